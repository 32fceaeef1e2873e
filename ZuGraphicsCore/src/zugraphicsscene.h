#pragma once
#include "zucoregraphicsscene.h"
#include "zuitem.h"
#include "zuzlayercontroller.h"

#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QSize>

class QMenu;
class ZuGraphicsItem;

// One page of a board: z values for every item it receives, the items in arrival order, the
// items removed from it (kept for undo, deleted with the page), backgrounds, nominal size, the
// view state kept while the page is not shown, a split line, a stage curtain and the Delete key.
class ZUGRAPHICSCORE_EXPORT ZuGraphicsScene : public ZuCoreGraphicsScene, public ZuItem
{
    Q_OBJECT
public:
    class ZUGRAPHICSCORE_EXPORT SceneViewState
    {
    public:
        SceneViewState();
        SceneViewState(double zoomFactor, int horizontalPosition, int verticalPostition, QPointF lastSceneCenter,
                       QRectF viewSceneRect);
        QPointF lastSceneCenter() const;
        void setLastSceneCenter(const QPointF &center);
        double zoomFactor() const;
        void setZoomFactor(double factor);
        int horizontalPosition() const;
        void setHorizontalPosition(int position);
        int verticalPostition() const;
        void setVerticalPostition(int position);
        QRectF getViewSceneRect() const;
        void setViewSceneRect(const QRectF &rect);

    private:
        QPointF m_lastSceneCenter;
        double m_zoomFactor = 1.0;
        int m_horizontalPosition = 0;
        int m_verticalPostition = 0;
        QRectF m_viewSceneRect;
    };

    explicit ZuGraphicsScene(QObject *parent = nullptr);
    ~ZuGraphicsScene() override;

    using ZuCoreGraphicsScene::addItem;
    // Keeps a free z value (and raises its layer to it); z 0, a taken z or the error value get a
    // fresh value of the item's layer.
    void addItem(QGraphicsItem *item) override;
    // Never deletes: without dropIt the item is kept in the removed items for undo.
    void removeItem(QGraphicsItem *item, bool dropIt) override;
    double changeZLevelTo(QGraphicsItem *item, ZuZLayerController::moveDestination destination, bool withUndo);
    void notifyZChanged(QGraphicsItem *item, double z);
    void setSelectedZLevel(QGraphicsItem *item);
    ZuGraphicsItem *duplicateItem(ZuItem *item); // pushes its own undo step
    QGraphicsItem *multipleDuplicateItem(ZuItem *item);
    void multipleDuplicateItemPushUndoStack(QGraphicsItem *copy);
    QGraphicsItem *frame() const; // the selection frame, null while there is none
    QList<QGraphicsItem *> getFastAccessItems() const;
    QList<QGraphicsItem *> getRemoveItems() const;
    void deselectAllItems() override;
    bool inputDeviceRelease() override;
    using ZuCoreGraphicsScene::inputDeviceRelease;
    void updateSelectionFrame() override;

    void setBackColor(const QColor &color);
    QColor getBackColor() const;
    void setBackPix(const QPixmap &pixmap);
    QPixmap getBackPix() const;
    void setIsBackColor(bool colorBackground);
    bool getIsBackColor() const;
    void setTextureBackPix(const QPixmap &pixmap);
    QPixmap getTextureBackPix() const;
    void setNominalSize(const QSize &size);
    QSize getNominalSize() const;
    // The nominal page united with the visible items, widened or heightened to aspect (> 0).
    QRectF normalizedSceneRect(double aspect) const;
    void renderSceneThumb(QPainter *painter, const QRectF &target);
    void setViewState(const SceneViewState &state);
    SceneViewState viewState() const;
    void setLastCenter(const QPointF &center);
    QPointF lastCenter() const;
    void setSplitScreenLine(bool shown, const QColor &color);
    // Added straight to the Qt scene at z 1010001, above every band; null only clears the flag.
    void addStageCurtainItem(QGraphicsItem *item);
    bool hasStageCurtainItem() const;

    ZuItem *deepCopy() const override; // a new empty page without parent
    void copyItemParameters(ZuItem *target) const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Its one action pastes through the first tool that takes a format of the clipboard, at the
    // scene position stored in the menu's "posF" property by whoever shows the menu.
    QMenu *pasteMenu() const;

private:
    class ZuGraphicsScenePrivate *const d; // a QObject child of the page
};
