/*
 * Stores the item pointers without owning them and leaves the choice of buttons for the given
 * flags to the base frame.
 */
#include "zupenselectframe.h"

ZuPenSelectFrame::ZuPenSelectFrame() = default;
ZuPenSelectFrame::~ZuPenSelectFrame() = default;

void ZuPenSelectFrame::setItems(QList<QGraphicsItem *> items) { m_items = items; }
QList<QGraphicsItem *> ZuPenSelectFrame::items() const { return m_items; }

QList<ZuDelegateButton *> ZuPenSelectFrame::buttonsForFlags(QFlags<ZuGraphicsFlag> flags)
{
    return ZuSelectionFrame::buttonsForFlags(flags);
}
