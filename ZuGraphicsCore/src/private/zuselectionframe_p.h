/*
 * Declares the state and the actions behind a selection frame: item delegates, buttons, and the
 * points, angle and copies that belong to a drag. The actions are slots, so signals can be
 * connected straight to them, while the geometry and macro helpers are plain methods.
 */
#pragma once
#include "zuselectionframe.h"

#include <QObject>
#include <QPointF>
#include <QPointer>

class ZuCheckDelegateButton;
class ZuGraphicsDelegateBottomItem;

class ZuSelectionFramePrivate : public QObject
{
    Q_OBJECT
public:
    explicit ZuSelectionFramePrivate(ZuSelectionFrame *frame);
    ~ZuSelectionFramePrivate() override;

    enum DragMode { NoDrag = 0, MoveDrag = 1, RotateDrag = 2 };

    QRectF unionOf(const QList<QGraphicsItem *> &items) const;
    void clearButtons();
    void placeButtons();
    void refit();
    void sortByZ();
    void changeZ(ZuZLayerController::moveDestination destination);
    void beginMacro(const QString &text);
    void endMacro();

public slots:
    void setAntiScaleRatio(double ratio);
    void onZoomChanged(double zoom);
    void remove();
    void duplicate();
    void setColor(const QColor &color);
    QColor color();
    void increaseZlevelUp();
    void increaseZlevelTop();
    void increaseZlevelDown();
    void increaseZlevelBottom();
    void groupItems();
    void copyItems();

public:
    ZuSelectionFrame *q;
    QList<ZuGraphicsItemDelegate *> delegates;
    QList<ZuDelegateButton *> buttons;
    ZuDelegateButton *deleteButton = nullptr;
    ZuCheckDelegateButton *copyButton = nullptr;
    ZuDelegateButton *topButton = nullptr;
    ZuGraphicsDelegateBottomItem *bottomToolBar = nullptr;
    QColor paletteColor { QStringLiteral("#DE6F6F") };
    int spacing = 20;
    double antiScale = 1.0;
    // Drag state.
    QPointF pressPoint;
    QPointF lastPoint;
    QPointF lastDelta;
    double angle = 0;
    // Holds a DragMode value as a plain int, so the compiler does not stop a number outside the
    // enum, and turning it back into a DragMode needs a cast.
    int mode = NoDrag;
    bool copyRan = false;
    QList<QGraphicsItem *> copies;
};
