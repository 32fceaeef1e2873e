/*
 * Keeps the working state of a graphics view in one QObject: the pages and their thumbnails,
 * background and pen settings, and the bookkeeping for mouse, touch and gesture input. The input
 * handlers take Qt events and share that bookkeeping, so a press, its moves and its release can be
 * treated as one sequence. Items and pages are held by plain pointers, which do not keep them
 * alive.
 */
#pragma once
#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QPointF>
#include <QSet>
#include <QSize>

#include <functional>
#include <memory>

class QEvent;
class QGraphicsItem;
class QMouseEvent;
class QPanGesture;
class QPinchGesture;
class QTouchEvent;
class QUndoCommand;
class QUndoStack;
class ZuGraphicsScene;
class ZuGraphicsView;
class ZuRubberBand;

class ZuGraphicsViewPrivate : public QObject
{
public:
    explicit ZuGraphicsViewPrivate(ZuGraphicsView *view);

    // Input paths (zugraphicsviewinput.cpp)
    void mousePress(QMouseEvent *event);
    void mouseMove(QMouseEvent *event);
    void mouseRelease(QMouseEvent *event);
    bool touchEvent(QTouchEvent *event);
    bool gestureEvent(QEvent *event);
    void zoomStep(bool up);
    void applyZoom(double zoom);

    QPointF clampedScenePos(const QPointF &widgetPos) const;
    bool isTouchSynthesized(const QPointF &widgetPos) const;
    bool isOffScreen(const QPointF &widgetPos) const;
    bool nearSpecialItem(const QPointF &scenePos) const;
    void itemPress(QMouseEvent *event, const QPointF &scenePos);
    bool dragCopy(QMouseEvent *event);
    bool rubberBandMove(QMouseEvent *event);
    void handleItemMouseMove(QMouseEvent *event, const QPointF &scenePos);
    void dragOut();
    void forgetMovingItem();
    QGraphicsItem *movingItem() const;
    QGraphicsItem *getTopZuItem(QGraphicsItem *item) const;
    void endPointerSequence();
    bool touchDrawing(QTouchEvent *event);
    bool touchFrameScaling(QTouchEvent *event);
    void panTriggered(QPanGesture *gesture);
    void pinchTriggered(QPinchGesture *gesture);

    ZuGraphicsView *q;
    QList<ZuGraphicsScene *> pages;
    // Keyed by page address, so an entry has to go together with its page; otherwise a later page
    // allocated at the same address would find the old picture.
    QMap<ZuGraphicsScene *, QPixmap> thumbnails;
    QSize documentSize{1920, 1080};
    QColor backColor{QStringLiteral("#FF3F5F76")};
    QPixmap backPix;
    QPixmap texturePix;
    bool isBackColor = true;
    QColor addBackColor{QStringLiteral("#FF3F5F76")};
    QPixmap addBackPix;
    QPixmap addTexturePix;
    bool addIsBackColor = true;
    int stylus = 1;
    bool splitLineShown = false;
    QColor splitLineColor{QStringLiteral("#3E6475")};
    bool dropEnabled = false;
    bool dragEnabled = false;
    bool multiselection = false;
    int viewFlags = 0;
    int viewType = 2;
    QUndoStack *undoStack = nullptr;
    QUndoCommand *lastPushed = nullptr;

    // Pointer bookkeeping
    QPoint pressPos;
    QGraphicsItem *moving = nullptr;
    QPointer<QObject> movingObject; // set when the moving item is a QObject, to notice its end
    // A null movingObject has two meanings: the item was never a QObject, or it was one and has
    // been destroyed. This flag tells the two apart.
    bool movingIsObject = false;
    QPointF lastScenePos;
    bool mousePressed = false;
    bool penPressed = false;
    bool moved = false;
    bool pressNearSpecialItem = false;
    // Owned here because Qt's own event object ends with its delivery, so a press kept for later
    // must be a separate one. QMouseEvent is only forward-declared above, so code that creates or
    // destroys this class needs its full definition.
    std::unique_ptr<QMouseEvent> deferredPress;
    QPointF panPos;
    ZuRubberBand *rubberBand = nullptr;
    QSet<QGraphicsItem *> rubberBandItems;
    QList<QPointF> touchSynthesized;
    QList<QGraphicsItem *> dragItems;

    // Touch bookkeeping
    int trackedTouchId = -1;
    int touchCount = 0;
    int touchesDown = 0; // points of the last touch event not yet lifted
    bool frameScaling = false;
    QGraphicsItem *scalingItem = nullptr;
    QList<int> scalingIds;
    double largestScale = 0;
    double smallestScale = 1.0;
    double scalingBaseM11 = 1.0; // the item's m11 when two fingers took its frame
    bool palmErase = false;
    QList<int> palmIds;
    int eraseWidth = 0;
    int savedStylus = -1;
    qint64 touchBeginTime = 0;
    QList<int> releasedPalmIds; // kept per view, so views touched at once do not mix their counts
    // An empty std::function throws std::bad_function_call when called, so a time source must be
    // set before the first reading.
    std::function<qint64()> clock;
};
