#pragma once
#include "zuundocommand.h"

#include <QRectF>

class QGraphicsView;

// A pan or zoom of a view: its scene rectangle before and at construction.
class ZUGRAPHICSCORE_EXPORT ZuViewWanderUndoCommand : public ZuUndoCommand
{
public:
    ZuViewWanderUndoCommand(QGraphicsView *view, const QRectF &oldRect);
    ~ZuViewWanderUndoCommand() override;
    void undo() override;
    void redo() override;

private:
    QGraphicsView *m_view = nullptr;
    QRectF m_oldRect;
    QRectF m_newRect;
};
