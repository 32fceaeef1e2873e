#pragma once
#include "zuundocommand.h"

#include <QPointF>
#include <QSizeF>
#include <QTransform>

#include <memory>

class QGraphicsItem;

// One item's position, transform, z value and (for resizable items) size before and after an
// interactive edit. The new state is read from the item at construction.
class ZUGRAPHICSCORE_EXPORT ZuGraphicsItemTransformUndoCommand : public ZuUndoCommand
{
public:
    ZuGraphicsItemTransformUndoCommand(QGraphicsItem *item, const QPointF &oldPos, const QTransform &oldTransform,
                                       const double &oldZ, const QSizeF &oldSize, bool flag);
    ~ZuGraphicsItemTransformUndoCommand() override;
    void undo() override;
    void redo() override;
    int getType() const override; // 2
    // Stored for callers; the command itself does not read them.
    void setComplexInfo(const int &first, const int &second);
    int complexFirst() const;  // index of the item in its group step, 0 by default
    int complexSecond() const; // items in the group step, 1 by default

private:
    std::unique_ptr<class ZuGraphicsItemTransformUndoCommandPrivate> const d;
};
