/*
 * Switches an item's colour between two stored values; with a null item, undo and redo do nothing.
 */
#include "zucolorundocommand.h"
#include "zuitem.h"

ZuColorUndoCommand::ZuColorUndoCommand(ZuItem *item, const QColor &oldColor, const QColor &newColor)
    : m_item(item), m_oldColor(oldColor), m_newColor(newColor)
{
}

ZuColorUndoCommand::~ZuColorUndoCommand() = default;

void ZuColorUndoCommand::redo()
{
    // QUndoStack::push calls redo at once, so the first call is skipped.
    if (m_firstRedo) {
        m_firstRedo = false;
        return;
    }
    if (m_item)
        m_item->setColor(m_newColor);
}

void ZuColorUndoCommand::undo()
{
    if (m_item)
        m_item->setColor(m_oldColor);
}
