/*
 * Declares the undo step for z-order moves, which works through the page with relative moves and
 * so needs the page as well as the items.
 */
#pragma once
#include "zuundocommand.h"
#include "zuzlayercontroller.h"

#include <QList>

#include <memory>

class QGraphicsItem;
class ZuGraphicsScene;

// A z-order move of items inside their layer, already made when the command is pushed.
class ZUGRAPHICSCORE_EXPORT ZuGraphicsItemZLevelUndoCommand : public ZuUndoCommand
{
public:
    // undo() compares oldZ with the last entry of items, so it has to be that item's value from
    // before the move.
    ZuGraphicsItemZLevelUndoCommand(ZuGraphicsScene *page, const QList<QGraphicsItem *> &items, double oldZ,
                                    ZuZLayerController::moveDestination destination);
    ZuGraphicsItemZLevelUndoCommand(ZuGraphicsScene *page, QGraphicsItem *item, double oldZ,
                                    ZuZLayerController::moveDestination destination);
    ~ZuGraphicsItemZLevelUndoCommand() override;
    void undo() override;
    void redo() override;
    int getType() const override; // 7

private:
    std::unique_ptr<class ZuGraphicsItemZLevelUndoCommandPrivate> const d;
};
