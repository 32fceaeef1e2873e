#pragma once
#include "zugraphicscore_global.h"

#include <QColor>
#include <QGraphicsProxyWidget>
#include <QGraphicsRectItem>
#include <QLineF>
#include <QObject>
#include <QSizeF>
#include <QWidget>

#include <memory>

class ZuGraphicsItemDelegate;

// The white bar under a frame that holds its command buttons.
class ZUGRAPHICSCORE_EXPORT ZuDelegateButtonWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ZuDelegateButtonWidget(QWidget *parent = nullptr);
    ~ZuDelegateButtonWidget() override;

protected:
    void paintEvent(QPaintEvent *event) override; // lets the style sheet draw the class selector
};

// The proxy item of the bottom tool bar (layer type 6), a child item of its frame.
class ZUGRAPHICSCORE_EXPORT ZuGraphicsDelegateBottomItem : public QGraphicsProxyWidget
{
    Q_OBJECT
public:
    explicit ZuGraphicsDelegateBottomItem(QGraphicsItem *parent = nullptr);
    ~ZuGraphicsDelegateBottomItem() override;
};

// The resize and rotate frame round one edited item (type 70002). It follows the item's position,
// size and rotation and turns drags on its nine handles into a new item transform (scaling mode)
// or a new size (resizing modes, ZuResizableGraphicsItem). Each gesture commits one undo step
// through the delegate. Created and freed by the item's delegate; GUI thread only.
class ZUGRAPHICSCORE_EXPORT ZuGraphicsDelegateFrame : public QObject, public QGraphicsRectItem
{
    Q_OBJECT
public:
    static constexpr int kType = 70002;
    enum OperationMode { Scaling = 0, Resizing = 1, RotationOnly = 2 };
    // The handle under the press; 3 to 10 name corners and edges of the item's own rectangle.
    enum Tool { None = 0, Move, Rotate, TopLeft, Top, TopRight, Right, BottomLeft, Bottom, BottomRight, Left };

    ZuGraphicsDelegateFrame(ZuGraphicsItemDelegate *delegate, QRectF rect, bool keepAspectRatio, bool rotatable);
    ~ZuGraphicsDelegateFrame() override;

    QGraphicsItem *delegated() const;
    void positionHandles();
    void setOperationMode(OperationMode mode);
    OperationMode operationMode() const;
    void setRespectRatio(bool respect);
    bool respectRatio() const;
    void setIsPaintFrame(bool paint);
    bool isPaintFrame() const;
    void setMinSize(const QSizeF &size);
    QSizeF getMinSize() const;
    void setPaletteColor(const QColor &color);
    QColor getPaletteColor() const;
    void setVisible(bool marginsVisible); // the margins, not the item's visibility
    void setFrameOffset(double left, double top, double right, double bottom);
    double handleHalfSize() const;
    double rotationMargin() const;
    int currentTool() const;

    // Scaling from outside (two fingers on the frame): one undo step from startScale to endScale.
    void startScale();
    void scaleItem(double factor);
    void endScale();

    void prepareFramesToMove(const QList<ZuGraphicsDelegateFrame *> &frames);
    void prepareLinkedFrameToMove();
    void moveLinkedItems(const QLineF &line, bool self);
    QList<ZuGraphicsDelegateFrame *> getLinkedFrames() const;
    QSizeF getResizeVector(double dx, double dy) const;
    QSizeF resizeDelegate(double dx, double dy);
    QPointF getFixedPointFromPos() const;
    bool isResizing() const;

    // The nine handles: rotation, top-left, top, top-right, right, bottom-right, bottom,
    // bottom-left, left.
    QList<QGraphicsItem *> handles() const;

    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override;

protected:
    // Takes touch sequences that begin on it, so that the view keeps receiving them while two
    // fingers scale the item.
    bool sceneEvent(QEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

public:
    virtual void setAntiScale(double antiScale);

private:
    std::unique_ptr<class ZuGraphicsDelegateFramePrivate> const d;
};
