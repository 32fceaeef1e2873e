#pragma once
#include "zugraphicsitemdelegate.h"

#include <QPointF>
#include <QTransform>

class QGraphicsProxyWidget;

class ZuGraphicsItemDelegatePrivate
{
public:
    QGraphicsItem *item = nullptr; // owns the delegate
    ZuGraphicsFlags flags;
    ZuGraphicsDelegateFrame *frame = nullptr; // null while no controls exist
    QGraphicsProxyWidget *bottomToolBar = nullptr;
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
