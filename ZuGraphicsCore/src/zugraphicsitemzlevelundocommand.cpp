/*
 * Replays or reverses a z-order move by asking the page to move the items again instead of writing
 * saved z values back. Redo repeats the recorded destination, while undo works out a number of
 * single steps and issues them in the opposite direction. These calls pass false for the page's
 * undo argument, so replaying a move pushes no further command.
 */
#include "zugraphicsitemzlevelundocommand.h"
#include "private/zuitemroles_p.h"
#include "zugraphicsscene.h"

#include <QGraphicsItem>
#include <QPointer>

#include <cmath>

class ZuGraphicsItemZLevelUndoCommandPrivate
{
public:
    // Becomes null when the page is destroyed; undo() and later redo() calls then return without
    // touching the items.
    QPointer<ZuGraphicsScene> page;
    QList<QGraphicsItem *> items;
    double oldZ = 0;
    ZuZLayerController::moveDestination destination = ZuZLayerController::up;
    bool firstRedo = true;
};

ZuGraphicsItemZLevelUndoCommand::ZuGraphicsItemZLevelUndoCommand(ZuGraphicsScene *page,
                                                                 const QList<QGraphicsItem *> &items, double oldZ,
                                                                 ZuZLayerController::moveDestination destination)
    : d(std::make_unique<ZuGraphicsItemZLevelUndoCommandPrivate>())
{
    d->page = page;
    d->items = items;
    d->oldZ = oldZ;
    d->destination = destination;
}

// A null item becomes an empty list, for which undo() returns early and redo() moves nothing.
ZuGraphicsItemZLevelUndoCommand::ZuGraphicsItemZLevelUndoCommand(ZuGraphicsScene *page, QGraphicsItem *item,
                                                                 double oldZ,
                                                                 ZuZLayerController::moveDestination destination)
    : ZuGraphicsItemZLevelUndoCommand(page, item ? QList<QGraphicsItem *> { item } : QList<QGraphicsItem *>(), oldZ,
                                      destination)
{
}

ZuGraphicsItemZLevelUndoCommand::~ZuGraphicsItemZLevelUndoCommand() = default;

void ZuGraphicsItemZLevelUndoCommand::redo()
{
    // Without this flag the first redo() would move the items a second time.
    if (d->firstRedo) { // the move was made before the push
        d->firstRedo = false;
        return;
    }
    if (!d->page)
        return;
    for (QGraphicsItem *item : qAsConst(d->items))
        d->page->changeZLevelTo(item, d->destination, false);
    d->page->update(d->page->sceneRect());
    d->page->updateSelectionFrame();
}

void ZuGraphicsItemZLevelUndoCommand::undo()
{
    if (!d->page || d->items.isEmpty())
        return;
    // The last item's distance sets the step count for the whole list. With oldZ 5 and a present
    // value of 7, each item moves two steps; a distance of 0.5 is rounded up to one.
    const double moved = std::fabs(d->items.last()->data(ZuRole::AssignedZ).toDouble() - d->oldZ);
    const int steps = int(std::ceil(moved));
    const bool wentUp = d->destination == ZuZLayerController::up || d->destination == ZuZLayerController::top;
    if (wentUp) {
        for (QGraphicsItem *item : qAsConst(d->items)) {
            for (int i = 0; i < steps; ++i)
                d->page->changeZLevelTo(item, ZuZLayerController::down, false);
        }
    } else {
        // Walks from the last item to the first, the reverse of the order redo() uses.
        for (auto it = d->items.crbegin(); it != d->items.crend(); ++it) {
            for (int i = 0; i < steps; ++i)
                d->page->changeZLevelTo(*it, ZuZLayerController::up, false);
        }
    }
}

int ZuGraphicsItemZLevelUndoCommand::getType() const
{
    return 7;
}
