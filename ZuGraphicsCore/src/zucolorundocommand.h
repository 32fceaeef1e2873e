#pragma once
#include "zuundocommand.h"

#include <QColor>

class ZuItem;

// An item's colour change, already made when the command is pushed.
class ZUGRAPHICSCORE_EXPORT ZuColorUndoCommand : public ZuUndoCommand
{
public:
    ZuColorUndoCommand(ZuItem *item, const QColor &oldColor, const QColor &newColor);
    ~ZuColorUndoCommand() override;
    void undo() override;
    void redo() override;

private:
    ZuItem *m_item;
    QColor m_oldColor;
    QColor m_newColor;
    bool m_firstRedo = true;
};
