#pragma once
#include "zupenbase_global.h"

#include <zuselectionframe.h>

// The selection frame the pen tool puts round several selected strokes: the core frame under a
// name of its own, remembering the strokes it was handed.
class ZUPENBASE_EXPORT ZuPenSelectFrame : public ZuSelectionFrame
{
    Q_OBJECT
public:
    ZuPenSelectFrame();
    ~ZuPenSelectFrame() override;

    void setItems(QList<QGraphicsItem *> items);
    QList<QGraphicsItem *> items() const;
    QList<ZuDelegateButton *> buttonsForFlags(QFlags<ZuGraphicsFlag> flags) override;

private:
    QList<QGraphicsItem *> m_items;
};
