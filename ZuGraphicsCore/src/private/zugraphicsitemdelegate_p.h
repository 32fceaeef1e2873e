#pragma once
#include "zugraphicsitemdelegate.h"

#include <QPointF>
#include <QPointer>
#include <QTransform>

#include "zugraphicsdelegateframe.h"

class ZuGraphicsItemDelegatePrivate
{
public:
    QGraphicsItem *item = nullptr; // owns the delegate
    ZuGraphicsFlags flags;
    // Guarded: a page that is being destroyed may delete them before the item goes.
    QPointer<ZuGraphicsDelegateFrame> frame; // null while no controls exist
    QPointer<ZuGraphicsDelegateBottomItem> bottomToolBar;
    QList<ZuDelegateButton *> buttons;
    ZuDelegateButton *deleteButton = nullptr;
    ZuDelegateButton *copyButton = nullptr;
    ZuDelegateButton *topButton = nullptr;
    QWidget *toolBarWidget = nullptr;
    QGraphicsItem *toolBarAnchor = nullptr;
    QSizeF minSize { 10, 10 };
    double antiScaleRatio = 1.0;
    double titleButtonSpacing = 4.0;
    // Undo snapshot taken by startUndoStep.
    QPointF savedPos;
    QTransform savedTransform;
    double savedZ = 0;
    QSizeF savedSize;
    QPointF pressPos;
    QMimeData *mimeData = nullptr;
    QPixmap dragPixmap;
    bool canTransformUndo = true;
};
