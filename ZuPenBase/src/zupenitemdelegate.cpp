/*
 * Forwards to ZuGraphicsItemDelegate, turning the typed flags into the int its constructor takes.
 */
#include "zupenitemdelegate.h"

ZuPenItemDelegate::ZuPenItemDelegate(QGraphicsItem *item, QObject *parent, QFlags<ZuGraphicsFlag> flags)
    : ZuGraphicsItemDelegate(item, parent, int(flags))
{
}

ZuPenItemDelegate::~ZuPenItemDelegate() = default;

void ZuPenItemDelegate::freeControls() { ZuGraphicsItemDelegate::freeControls(); }
