/*
 * Moves one item between two snapshots of its geometry. The constructor is given the old state and
 * reads the new one from the item, so the command has to be built after the edit has been applied.
 * Undo and redo share one routine that writes a snapshot back and then lets the item's page
 * refresh its selection frame.
 */
#include "zugraphicsitemtransformundocommand.h"
#include "zugraphicsitem.h"
#include "zugraphicsscene.h"

#include <QGraphicsItem>

namespace {

struct ItemState
{
    QPointF pos;
    QTransform transform;
    double z = 0;
    // Stays invalid in the after snapshot when the item is not a ZuResizableGraphicsItem; apply()
    // makes the same cast, so the value is not used then.
    QSizeF size;
};

} // namespace

class ZuGraphicsItemTransformUndoCommandPrivate
{
public:
    // Not owned and not guarded: the item must still exist whenever undo() or redo() runs. Null
    // turns both into no-ops.
    QGraphicsItem *item = nullptr;
    ItemState before;
    ItemState after;
    bool flag = false;
    int first = 0;
    int second = 1;

    void apply(const ItemState &state)
    {
        if (!item)
            return;
        item->setPos(state.pos);
        // false replaces the current transform instead of combining with it, so repeated undo and
        // redo do not accumulate.
        item->setTransform(state.transform, false);
        item->setZValue(state.z); // role 3 stays as it is
        if (ZuResizableGraphicsItem *resizable = dynamic_cast<ZuResizableGraphicsItem *>(item))
            resizable->resize(state.size);
        // The cast gives null for an item that is in no scene; its state is still restored and
        // just the frame refresh is skipped.
        if (ZuGraphicsScene *page = qobject_cast<ZuGraphicsScene *>(item->scene()))
            page->updateSelectionFrame();
    }
};

ZuGraphicsItemTransformUndoCommand::ZuGraphicsItemTransformUndoCommand(QGraphicsItem *item, const QPointF &oldPos,
                                                                       const QTransform &oldTransform,
                                                                       const double &oldZ, const QSizeF &oldSize,
                                                                       bool flag)
    : d(std::make_unique<ZuGraphicsItemTransformUndoCommandPrivate>())
{
    d->item = item;
    d->before = ItemState { oldPos, oldTransform, oldZ, oldSize };
    d->flag = flag;
    if (item) {
        d->after.pos = item->pos();
        d->after.transform = item->transform();
        d->after.z = item->zValue();
        if (ZuResizableGraphicsItem *resizable = dynamic_cast<ZuResizableGraphicsItem *>(item))
            d->after.size = resizable->size();
    }
}

ZuGraphicsItemTransformUndoCommand::~ZuGraphicsItemTransformUndoCommand() = default;

void ZuGraphicsItemTransformUndoCommand::redo()
{
    d->apply(d->after);
}

void ZuGraphicsItemTransformUndoCommand::undo()
{
    d->apply(d->before);
}

int ZuGraphicsItemTransformUndoCommand::getType() const
{
    return 2;
}

void ZuGraphicsItemTransformUndoCommand::setComplexInfo(const int &first, const int &second)
{
    d->first = first;
    d->second = second;
}

int ZuGraphicsItemTransformUndoCommand::complexFirst() const { return d->first; }
int ZuGraphicsItemTransformUndoCommand::complexSecond() const { return d->second; }
