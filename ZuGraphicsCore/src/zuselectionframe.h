#pragma once
#include "zugraphicscore_global.h"
#include "zugraphicsitemdelegate.h"
#include "zuzlayercontroller.h"

#include <QColor>
#include <QFlags>
#include <QGraphicsRectItem>
#include <QObject>

class QGraphicsView;
class ZuDelegateButton;
class ZuGraphicsScene;

// The frame a page shows round a multi-selection (type 70003): encloses the items, moves or
// copy-drags them together, and runs remove, duplicate, colour, z-order and copy marking on all of
// them, each as one undo macro. Locked items and items without a delegate widen the frame but are
// not enclosed. The page owns it; GUI thread only.
class ZUGRAPHICSCORE_EXPORT ZuSelectionFrame : public QObject, public QGraphicsRectItem
{
    Q_OBJECT
public:
    static constexpr int kType = 70003;

    ZuSelectionFrame();
    ~ZuSelectionFrame() override;

    void setEnclosedItems(QList<QGraphicsItem *> items);
    QList<QGraphicsItem *> enclosedGraphicsItems() const;
    QList<ZuDelegateButton *> buttons() const;
    bool isEmpty() const;
    virtual void hideFrameItems();
    // true when every ZuGraphicsItem of the list is copy-marked; sets the copy button to the answer.
    bool checkContainsCopyItems(QList<QGraphicsItem *> items);
    void updateRect();
    void updateBottomToolBarPosition();
    QColor paletteColor() const;
    void setPaletteColor(const QColor &color);
    QGraphicsView *viewPort() const;
    ZuGraphicsScene *zuscene() const;
    void addSelectionUndo(QList<QGraphicsItem *> items, ZuZLayerController::moveDestination destination);
    // Ascending by stored z value (role 3); equal values come out in reverse input order.
    static QList<QGraphicsItem *> sortedByZ(const QList<QGraphicsItem *> &items);
    void translateItem(QGraphicsItem *item, const QPointF &offset);
    void updateScale();
    // The command slots of the frame's private part (remove, duplicate, setColor, color, z-order, copyItems).
    QObject *commands() const;

    virtual QList<ZuDelegateButton *> buttonsForFlags(QFlags<ZuGraphicsFlag> flags);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    class ZuSelectionFramePrivate *const d; // a QObject child of the frame
};
