/*
 * Undo step for items that join and leave a scene. Redo puts the added set on and takes the
 * removed set off, undo swaps those roles, and both end with a repaint and a refresh of the
 * selection frame. An item's position travels in its own data slot, written on the way off and
 * read on the way back.
 */
#include "zugraphicsbaseitemundocommand.h"
#include "private/zuitemroles_p.h"
#include "zucoregraphicsscene.h"

#include <QGraphicsItem>
#include <QPointer>

class ZuGraphicsBaseItemUndoCommandPrivate
{
public:
    QPointer<ZuCoreGraphicsScene> scene;
    QSet<QGraphicsItem *> removed;
    QSet<QGraphicsItem *> added;

    void putBack(const QSet<QGraphicsItem *> &items)
    {
        for (QGraphicsItem *item : items) {
            scene->addItem(item);
            // An invalid value means no position was stored, so the item keeps its current one.
            const QVariant at = item->data(ZuRole::RemovedPos);
            if (at.isValid())
                item->setPos(at.toPointF());
        }
    }

    void takeOff(const QSet<QGraphicsItem *> &items)
    {
        for (QGraphicsItem *item : items) {
            // Deselecting and saving the position come before the removal; the slot is overwritten
            // on each pass, so putBack restores the latest position.
            item->setSelected(false);
            item->setData(ZuRole::RemovedPos, item->pos());
            scene->removeItem(item, false);
        }
    }

    void finish()
    {
        scene->update(scene->sceneRect());
        scene->updateSelectionFrame();
    }
};

ZuGraphicsBaseItemUndoCommand::ZuGraphicsBaseItemUndoCommand(ZuCoreGraphicsScene *scene,
                                                             const QSet<QGraphicsItem *> &removed,
                                                             const QSet<QGraphicsItem *> &added)
    : d(std::make_unique<ZuGraphicsBaseItemUndoCommandPrivate>())
{
    d->scene = scene;
    d->removed = removed;
    d->added = added;
}

ZuGraphicsBaseItemUndoCommand::ZuGraphicsBaseItemUndoCommand(ZuCoreGraphicsScene *scene, QGraphicsItem *removed,
                                                             QGraphicsItem *added)
    : d(std::make_unique<ZuGraphicsBaseItemUndoCommandPrivate>())
{
    d->scene = scene;
    if (removed)
        d->removed.insert(removed);
    if (added)
        d->added.insert(added);
}

ZuGraphicsBaseItemUndoCommand::~ZuGraphicsBaseItemUndoCommand() = default;

void ZuGraphicsBaseItemUndoCommand::redo()
{
    // The guarded pointer turns null once the scene is destroyed, and the step then does nothing.
    if (!d->scene)
        return;
    d->putBack(d->added);
    d->takeOff(d->removed);
    d->finish();
}

void ZuGraphicsBaseItemUndoCommand::undo()
{
    if (!d->scene)
        return;
    d->takeOff(d->added);
    // The removed set comes last here as in redo, so it decides for an item in both sets.
    d->putBack(d->removed);
    d->finish();
}

int ZuGraphicsBaseItemUndoCommand::getType() const
{
    return 3;
}

QSet<QGraphicsItem *> ZuGraphicsBaseItemUndoCommand::GetAddedList() const
{
    return d->added;
}

QSet<QGraphicsItem *> ZuGraphicsBaseItemUndoCommand::GetRemovedList() const
{
    return d->removed;
}
