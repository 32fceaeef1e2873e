#pragma once
#include "zuundocommand.h"

#include <QSet>

#include <memory>

class QGraphicsItem;
class ZuCoreGraphicsScene;

// Items added to and removed from a page. Removed items are kept, not deleted (the page keeps
// them). Item data role 356 carries each item's position while it is off the page.
class ZUGRAPHICSCORE_EXPORT ZuGraphicsBaseItemUndoCommand : public ZuUndoCommand
{
public:
    ZuGraphicsBaseItemUndoCommand(ZuCoreGraphicsScene *scene, const QSet<QGraphicsItem *> &removed,
                                  const QSet<QGraphicsItem *> &added);
    ZuGraphicsBaseItemUndoCommand(ZuCoreGraphicsScene *scene, QGraphicsItem *removed, QGraphicsItem *added);
    ~ZuGraphicsBaseItemUndoCommand() override;
    void undo() override;
    void redo() override;
    int getType() const override; // 3
    QSet<QGraphicsItem *> GetAddedList() const;
    QSet<QGraphicsItem *> GetRemovedList() const;

private:
    std::unique_ptr<class ZuGraphicsBaseItemUndoCommandPrivate> const d;
};
