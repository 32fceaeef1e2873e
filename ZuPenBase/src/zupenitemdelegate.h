#pragma once
#include "zupenbase_global.h"

#include <zugraphicsitemdelegate.h>

// The delegate of every strokes group: the core delegate under a name of its own.
class ZUPENBASE_EXPORT ZuPenItemDelegate : public ZuGraphicsItemDelegate
{
    Q_OBJECT
public:
    ZuPenItemDelegate(QGraphicsItem *item, QObject *parent, QFlags<ZuGraphicsFlag> flags);
    ~ZuPenItemDelegate() override;

    void freeControls() override;
};
