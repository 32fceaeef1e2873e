/*
 * Turns gestures on the frame around an item into changes of that item's transform, size or
 * position. A press captures the item's geometry as angle, signed scales and offset, keeps the
 * press-time state and picks a tool from the handle that was hit. Moves then update the drag
 * values and either rebuild the transform or resize the item, and the release folds the drag into
 * the captured values and commits the undo step. Scaling by factor and moving linked frames use
 * the same state, so their start calls must come first. Laying out the frame and its handles
 * around the item is a separate pass that reads the item's scene transform.
 */
#include "zugraphicsdelegateframe.h"
#include "private/zuitemroles_p.h"
#include "zugraphicsitem.h"
#include "zugraphicsitemdelegate.h"
#include "zugraphicsscene.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSvgItem>
#include <QGraphicsView>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QtMath>

#include <array>
#include <cmath>

namespace {

const QString kResizeHandle = QStringLiteral(":/graphicscore/res/imgs/icon_resize.svg");
const QString kRotationHandle = QStringLiteral(":/graphicscore/res/imgs/icon_rota.svg");
const QString kRotationCursor = QStringLiteral(":/graphicscore/res/imgs/rotate@2x.png");
constexpr double kRotationMargin = 26;
constexpr double kItemFrameZ = 1000099; // the item frame layer's band

// Indexes the handles array. The order must match the cursor table in the frame's constructor.
enum Handle {
    RotationHandle = 0,
    TopLeftHandle,
    TopHandle,
    TopRightHandle,
    RightHandle,
    BottomRightHandle,
    BottomHandle,
    BottomLeftHandle,
    LeftHandle,
    HandleCount
};

bool isCornerTool(int tool)
{
    return tool == ZuGraphicsDelegateFrame::TopLeft || tool == ZuGraphicsDelegateFrame::TopRight
        || tool == ZuGraphicsDelegateFrame::BottomLeft || tool == ZuGraphicsDelegateFrame::BottomRight;
}

// The flags pick the corner in the rectangle's own axes, so right without bottom is the top right
// one.
QPointF corner(const QRectF &r, bool right, bool bottom)
{
    return QPointF(right ? r.right() : r.left(), bottom ? r.bottom() : r.top());
}

} // namespace

// Gesture state and its arithmetic. The angle, sx, sy, ox and oy describe the captured item, while
// kx, ky, tx and ty hold the running drag; build combines both groups and fold merges the second
// into the first. A rotation is the exception: it changes the angle directly.
class ZuGraphicsDelegateFramePrivate
{
public:
    explicit ZuGraphicsDelegateFramePrivate(ZuGraphicsDelegateFrame *frame)
        : q(frame)
    {
    }

    // Looked up through the delegate on each call, and null without one.
    QGraphicsItem *item() const { return delegate ? delegate->delegated() : nullptr; }
    bool locked() const { return item() && item()->data(ZuRole::Locked).toBool(); }
    void capture();
    QTransform build() const;
    void applyTransform(const QTransform &transform);
    void keepAnchor(const QPointF &local);
    void fold();
    int hitTest(const QPointF &framePos) const;
    void scaleMove(const QPointF &sceneDelta);
    void rotateMove(const QPointF &cursor);
    void resizeMove(const QPointF &sceneDelta);
    QPointF toItemAxes(const QPointF &sceneDelta) const;
    QRectF innerBox() const
    {
        // Undoes the margins that positionHandles adds when they are shown. With a half handle of
        // 9 and a rotation margin of 26, the top moves in by 35 and the other sides by 9.
        return q->rect().adjusted(handleHalf, rotationMargin + handleHalf, -handleHalf, -handleHalf);
    }

    ZuGraphicsDelegateFrame *q;
    ZuGraphicsItemDelegate *delegate = nullptr;
    QColor paletteColor { QStringLiteral("#DE6F6F") };
    bool marginsVisible = true;
    bool keepAspect = false;
    bool paintFrame = true;
    int mode = ZuGraphicsDelegateFrame::Scaling;
    // The members ending in 0 are unscaled sizes; setAntiScale derives their counterparts from
    // them, so repeated calls do not accumulate.
    double handleHalf0 = 9;
    double handleHalf = 9;
    double rotationMargin0 = 0;
    double rotationMargin = 0;
    // Compared with the transformed extent in build and scaleMove, but with the item's local size
    // in resizeMove.
    QSizeF minSize { 10, 10 };
    double offsetLeft = 0, offsetTop = 0, offsetRight = 0, offsetBottom = 0;
    // Degrees around a multiple of 45 or 30 within which a rotation snaps.
    double snapTolerance = 4.0;
    // Gesture state.
    int tool = ZuGraphicsDelegateFrame::None;
    QPointF pressPoint;
    // Scene position of the previous move. Rotation adds up steps from here, while scaling and
    // resizing measure the whole way from pressPoint.
    QPointF lastCursor;
    QTransform pressTransform;
    QSizeF pressSize;
    QPointF pressItemPos;
    // Degrees counter-clockwise, as QLineF reports them; build negates the value because
    // QTransform::rotate turns clockwise with y pointing down.
    double angle = 0;
    double sx = 1, sy = 1;
    double kx = 1, ky = 1;
    double tx = 0, ty = 0;
    double ox = 0, oy = 0;
    double escape = 0;
    bool inSnap = false;
    QPointF fixedPoint;
    bool mirroredH = false, mirroredV = false;
    // Not owned. The frames must stay alive as long as moveLinkedItems may walk this list.
    QList<ZuGraphicsDelegateFrame *> linkedFrames;
    // Child items of the frame, which deletes them; indexed by Handle.
    std::array<QGraphicsSvgItem *, HandleCount> handles {};
};

// The item's current geometry as angle, signed scales and the offset that reproduces its transform.
void ZuGraphicsDelegateFramePrivate::capture()
{
    QGraphicsItem *target = item();
    if (!target)
        return;
    const QTransform t = target->sceneTransform();
    const QRectF r = target->boundingRect();
    QPointF p1 = t.map(r.topLeft());
    QPointF p2 = t.map(r.topRight());
    QPointF p3 = t.map(r.bottomLeft());
    // Mirroring is read from where the corners land, so a half turn counts as mirrored on both
    // axes. A 100 by 50 item turned by 180 degrees has its top left corner to the right of its top
    // right one and below its bottom left one; it is captured with angle 0 and both scales -1,
    // which gives the same picture.
    mirroredH = p1.x() > p2.x();
    if (mirroredH) {
        std::swap(p1, p2);
        p3 = t.map(r.bottomRight());
    }
    mirroredV = p1.y() > p3.y();
    if (mirroredV && !mirroredH) {
        p1 = t.map(r.bottomLeft());
        p2 = t.map(r.bottomRight());
        p3 = t.map(r.topLeft());
    }
    angle = QLineF(p1, p2).angle();
    // An empty side has no measurable scale and gets 1 instead of a division by zero.
    sx = r.width() > 0 ? QLineF(p1, p2).length() / r.width() : 1;
    sy = r.height() > 0 ? QLineF(p1, p3).length() / r.height() : 1;
    if (mirroredH)
        sx = -sx;
    if (mirroredV)
        sy = -sy;
    // The offset is the gap between the item's own translation and that of a build without drag or
    // offset: if the neutral build has dx 10 and the item 35, ox becomes 25. The drag values are
    // put aside meanwhile and restored afterwards, so a capture leaves them unchanged.
    const double savedKx = kx, savedKy = ky, savedTx = tx, savedTy = ty;
    kx = ky = 1;
    tx = ty = ox = oy = 0;
    const int savedTool = tool;
    tool = ZuGraphicsDelegateFrame::Rotate; // no minimum-size correction in the neutral transform
    const QTransform neutral = build();
    tool = savedTool;
    kx = savedKx, ky = savedKy, tx = savedTx, ty = savedTy;
    ox = target->transform().dx() - neutral.dx();
    oy = target->transform().dy() - neutral.dy();
}

QTransform ZuGraphicsDelegateFramePrivate::build() const
{
    QGraphicsItem *target = item();
    if (!target)
        return QTransform();
    const QRectF r = target->boundingRect();
    const double scaleX = sx * kx, scaleY = sy * ky;
    const double cx = r.center().x(), cy = r.center().y();
    // The factors apply from left to right: scale, bring the scaled centre to the origin, turn,
    // move back, then add the offsets. The centre is thus the pivot, and the angle does not shift
    // it. For a centre of (50, 25) at scale 2 the pivot is (100, 50).
    QTransform t = QTransform::fromScale(scaleX, scaleY) * QTransform::fromTranslate(-scaleX * cx, -scaleY * cy)
        * QTransform().rotate(-angle) * QTransform::fromTranslate(scaleX * cx, scaleY * cy)
        * QTransform::fromTranslate(ox + tx, oy + ty);
    // A rotation must not change the size, and an empty rectangle would divide by zero below.
    if (tool == ZuGraphicsDelegateFrame::Rotate || r.width() <= 0 || r.height() <= 0)
        return t;
    const QRectF box = t.mapRect(r);
    // Width is tested first, and height only when the width is large enough. An unrotated item 100
    // wide at scale 0.05 shows 5 wide; with a minimum of 10, wanted is 0.1, f is 0.1 / 0.05 = 2,
    // and both axes double.
    double wanted = 0;
    if (box.width() < minSize.width())
        wanted = minSize.width() / r.width();
    else if (box.height() < minSize.height())
        wanted = minSize.height() / r.height();
    if (wanted <= 0)
        return t;
    // m11 is 0 at 90 and 270 degrees and negative when mirrored: divide by the x axis' length.
    const double axis = t.m11() != 0 ? qAbs(t.m11()) : std::hypot(t.m11(), t.m12());
    if (axis <= 0)
        return t;
    const double f = wanted / axis;
    // Multiplied from the left, the correction acts in the item's own coordinates and leaves the
    // translation part as it was.
    return QTransform::fromScale(f, f) * t;
}

// During a move the transform goes through setZuTransform, and an item that is not a
// ZuGraphicsItem stays put. Other tools replace the item's Qt transform outright.
void ZuGraphicsDelegateFramePrivate::applyTransform(const QTransform &transform)
{
    QGraphicsItem *target = item();
    if (!target)
        return;
    auto *zuItem = dynamic_cast<ZuGraphicsItem *>(target);
    if (tool == ZuGraphicsDelegateFrame::Move) {
        if (zuItem)
            zuItem->setZuTransform(transform, false);
        return;
    }
    target->setTransform(transform);
}

// Corrects the drag translation so that a local point stays where the press-time transform had it.
void ZuGraphicsDelegateFramePrivate::keepAnchor(const QPointF &local)
{
    const QPointF wanted = pressTransform.map(local);
    const QPointF now = build().map(local);
    // build already contains the current tx and ty, so the difference is added to them and not
    // assigned. If the point belongs at (10, 10) but now maps to (14, 10), tx drops by 4.
    tx += wanted.x() - now.x();
    ty += wanted.y() - now.y();
}

// Moves the drag into the captured values without changing what build returns, since it uses the
// products and sums of the same pairs. The next drag starts from ratio 1 and shift 0.
void ZuGraphicsDelegateFramePrivate::fold()
{
    sx *= kx;
    sy *= ky;
    ox += tx;
    oy += ty;
    kx = ky = 1;
    tx = ty = 0;
}

// Turns a scene vector into the item's rotated axes. Mirroring is left to the callers. At 90
// degrees an upward drag of (0, -10) becomes (10, 0), because the item's x axis then points up.
QPointF ZuGraphicsDelegateFramePrivate::toItemAxes(const QPointF &d) const
{
    const double a = qDegreesToRadians(angle);
    return QPointF(d.x() * std::cos(a) - d.y() * std::sin(a), d.x() * std::sin(a) + d.y() * std::cos(a));
}

// Takes a position in frame coordinates; the first hit wins, so the test order decides where
// handles overlap. Handles sit where they are seen, but edge tools name the item's own edges, so
// with mirroredH the right handle yields Left. Corner tools keep their seen names, and scaleMove
// allows for that.
int ZuGraphicsDelegateFramePrivate::hitTest(const QPointF &pos) const
{
    using F = ZuGraphicsDelegateFrame;
    auto hit = [&](int handle) {
        QGraphicsItem *h = handles[handle];
        return h && h->isVisible() && h->mapRectToParent(h->boundingRect()).contains(pos);
    };
    // RotationOnly leaves the left, right and rotation handles active.
    const bool onlySides = mode == F::RotationOnly;
    if (!onlySides) {
        if (hit(TopLeftHandle))
            return F::TopLeft;
        if (hit(TopHandle))
            return mirroredV ? F::Bottom : F::Top;
        if (hit(TopRightHandle))
            return F::TopRight;
    }
    if (hit(RightHandle))
        return mirroredH ? F::Left : F::Right;
    if (!onlySides) {
        if (hit(BottomRightHandle))
            return F::BottomRight;
        if (hit(BottomHandle))
            return mirroredV ? F::Top : F::Bottom;
        if (hit(BottomLeftHandle))
            return F::BottomLeft;
    }
    if (hit(LeftHandle))
        return mirroredH ? F::Right : F::Left;
    // The delegate is not null here, because mousePressEvent has already found an item through it.
    if (hit(RotationHandle) && delegate->testZuFlags(ZuRotatable))
        return F::Rotate;
    return F::None;
}

// Scaling mode: the handle's new extent along the item's own axes gives the drag ratios.
void ZuGraphicsDelegateFramePrivate::scaleMove(const QPointF &sceneDelta)
{
    using F = ZuGraphicsDelegateFrame;
    const QRectF r = item()->boundingRect();
    QPointF d = toItemAxes(sceneDelta);
    // Extents are measured unsigned; the drag happens on the handles as they are seen.
    const double w = r.width() * qAbs(sx), h = r.height() * qAbs(sy);
    // The ratios below divide by both extents.
    if (w <= 0 || h <= 0)
        return;
    // Edge tools name local edges, so the drag must follow the mirrored axes. Pulling the seen
    // right handle of a mirrored item out by 10 runs with the tool Left: d.x becomes -10, and w -
    // d.x grows by 10.
    if (!isCornerTool(tool)) {
        if (mirroredH)
            d.setX(-d.x());
        if (mirroredV)
            d.setY(-d.y());
    }
    double newW = w, newH = h;
    switch (tool) {
    case F::TopLeft:
        newW = w - d.x(), newH = h - d.y();
        break;
    case F::TopRight:
        newW = w + d.x(), newH = h - d.y();
        break;
    case F::BottomLeft:
        newW = w - d.x(), newH = h + d.y();
        break;
    case F::BottomRight:
        newW = w + d.x(), newH = h + d.y();
        break;
    case F::Top:
        newH = h - d.y();
        break;
    case F::Left:
        newW = w - d.x();
        break;
    case F::Right:
        newW = w + d.x();
        break;
    case F::Bottom:
        newH = h + d.y();
        break;
    default:
        return;
    }
    // Returning early keeps the ratios of the previous move, so the item stops at its last
    // accepted size.
    if (qAbs(newW) < minSize.width() || qAbs(newH) < minSize.height())
        return;
    double rx = newW / w, ry = newH / h;
    // Reached when a handle is pulled past the opposite edge by at least the minimum size; a drag
    // does not mirror the item.
    if (rx < 0 || ry < 0)
        return;
    // The smaller ratio serves both axes: 200 by 100 pulled to 300 by 120 gives 1.5 and 1.2, so
    // the result is 240 by 120.
    if (isCornerTool(tool) && keepAspect)
        rx = ry = qMin(qAbs(rx), qAbs(ry));
    kx = qAbs(rx);
    ky = qAbs(ry);
    // The corner opposite the dragged one, as seen, stays in place; mirroring swaps local corners.
    bool right = false, bottom = false;
    switch (tool) {
    case F::TopLeft:
        right = true, bottom = true;
        break;
    case F::TopRight:
        right = false, bottom = true;
        break;
    case F::BottomLeft:
        right = true, bottom = false;
        break;
    case F::BottomRight:
        right = false, bottom = false;
        break;
    case F::Top:
    case F::Left:
        right = true, bottom = true;
        break;
    default:
        break; // right and bottom edges keep the top-left corner
    }
    // Edge tools are left out because they already name local edges. For TopLeft with mirroredH,
    // the seen bottom right corner is the local bottom left one, so right turns false.
    if (isCornerTool(tool)) {
        right = right != mirroredH;
        bottom = bottom != mirroredV;
    }
    // Must follow the assignment of kx and ky, since keepAnchor builds the transform with them.
    keepAnchor(corner(r, right, bottom));
}

void ZuGraphicsDelegateFramePrivate::rotateMove(const QPointF &cursor)
{
    // A rotation carries no drag shift, so build turns the item about its centre.
    tx = ty = 0;
    const QPointF c = item()->sceneBoundingRect().center();
    // angleTo returns 0 to 360, so a small turn back appears as a large step: from 10 degrees, a
    // step of 358 gives 368, which fmod brings to 8.
    const double delta = QLineF(c, lastCursor).angleTo(QLineF(c, cursor));
    angle = std::fmod(angle + delta, 360.0);
    const double t = snapTolerance;
    bool snapped = false;
    // Multiples of 45 are tried before those of 30. With a tolerance of 4, an angle of 43 has the
    // remainder 43, at least 41, and snaps to 45; 57 has the remainder 12 here but 27 in the test
    // for 30, and snaps to 60. The fraction is cut off first, so 49.9 still snaps to 45.
    const int r45 = int(angle) % 45;
    if (r45 >= 45 - t || r45 <= t) {
        // The outer fmod turns a rounded 360 into 0.
        angle = std::fmod(qRound(angle / 45) * 45.0, 360.0);
        snapped = true;
    } else {
        const int r30 = int(angle) % 30;
        if (r30 >= 30 - t || r30 <= t) {
            angle = std::fmod(qRound(angle / 30) * 30.0, 360.0);
            snapped = true;
        }
    }
    // Pulling on while snapped collects the pull; past the tolerance it leaves the snap.
    if (snapped && inSnap) {
        // The step that enters the snap is not counted. From 45 degrees, three further steps of 2
        // bring escape to 6, past the tolerance of 4, and the angle jumps to 51, where the cursor
        // has really turned it. The upper bound covers pulling the other way, where the steps are
        // close to 360.
        escape += delta;
        const int e = int(escape) % 360;
        if (e > t && e < 360 - t) {
            angle = std::fmod(angle + escape, 360.0);
            escape = 0;
            snapped = false;
        }
    } else if (!snapped) {
        escape = 0;
    }
    inSnap = snapped;
}

// Resizing modes: the item gets a new size and the corner opposite the handle keeps its place.
void ZuGraphicsDelegateFramePrivate::resizeMove(const QPointF &sceneDelta)
{
    using F = ZuGraphicsDelegateFrame;
    QGraphicsItem *target = item();
    auto *resizable = dynamic_cast<ZuResizableGraphicsItem *>(target);
    const QPointF d = toItemAxes(sceneDelta);
    const double w0 = pressSize.width(), h0 = pressSize.height();
    // The drag is in rotated but unmirrored axes, so a negative scale flips its sign before it
    // changes the size.
    const double sigX = sx < 0 ? -1 : 1, sigY = sy < 0 ? -1 : 1;
    double newW = 0, newH = 0;
    bool right = false, bottom = false;
    bool changes = true;
    switch (tool) {
    case F::TopLeft:
        newW = w0 - sigX * d.x(), newH = h0 - sigY * d.y(), right = bottom = true;
        break;
    case F::TopRight:
        newW = w0 + sigX * d.x(), newH = h0 - sigY * d.y(), bottom = true;
        break;
    case F::BottomRight:
        // The bottom corners resize here only when the aspect ratio is kept, and edge tools fall
        // to the default and leave the size alone.
        newW = w0 + sigX * d.x(), newH = h0 + sigY * d.y(), changes = keepAspect;
        break;
    case F::BottomLeft:
        newW = w0 - sigX * d.x(), newH = h0 + sigY * d.y(), right = true, changes = keepAspect;
        break;
    default:
        changes = false;
        break;
    }
    auto tooSmall = [this](double w, double h) { return w < minSize.width() || h < minSize.height(); };
    if (changes && resizable && w0 > 0 && h0 > 0 && !tooSmall(newW, newH)) {
        if (keepAspect) {
            // Compares the two growth ratios by cross-multiplying and lets the smaller one win.
            // From 200 by 100 to 300 by 120, 24000 is less than 30000, so the width becomes 120 *
            // 200 / 100 = 240.
            if (qAbs(newH * w0) >= qAbs(newW * h0))
                newH = newW * h0 / w0;
            else
                newW = newH * w0 / h0;
        }
        // Matching the ratio can shrink one side below the minimum again, hence the second test.
        if (!tooSmall(newW, newH)) {
            const double a = angle;
            // A turned item keeps the diagonally opposite local corner. BottomLeft counts exactly
            // 90 degrees as turned, the other corners do not.
            const bool turned = tool == F::BottomLeft ? (a >= 90 && a < 270) : (a > 90 && a < 270);
            if (turned)
                right = !right, bottom = !bottom;
            // Relies on the item's bounding rectangle starting at its local origin.
            const QRectF before(QPointF(0, 0), pressSize);
            const QPointF anchor = pressItemPos + pressTransform.map(corner(before, right, bottom));
            resizable->resize(newW, newH);
            const QRectF after = target->boundingRect();
            const QPointF moved = target->pos() + target->transform().map(corner(after, right, bottom));
            // Shifts the item by the distance its kept corner moved: if that corner stood at (100,
            // 80) and now maps to (110, 80), the item goes left by 10. The target comes from
            // press-time values, so moves do not add up errors.
            target->setPos(target->pos() + anchor - moved);
        }
    }
    // Sent even when the size did not change.
    delegate->itemChange(QGraphicsItem::ItemPositionHasChanged, QVariant());
}

// ---- bottom tool bar

ZuDelegateButtonWidget::ZuDelegateButtonWidget(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        ".ZuDelegateButtonWidget{background: #FFFFFF;border-radius: 6px;border:1px solid #EEEEEE;margin:1px;}"));
    setFixedSize(240, 55);
}

ZuDelegateButtonWidget::~ZuDelegateButtonWidget() = default;

// Drawing PE_Widget through the style is how a custom QWidget subclass shows its style sheet
// background and border.
void ZuDelegateButtonWidget::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

ZuGraphicsDelegateBottomItem::ZuGraphicsDelegateBottomItem(QGraphicsItem *parent)
    : QGraphicsProxyWidget(parent)
{
    setData(ZuRole::LayerType, int(itemLayerType::FrameToolBarLayer));
    setData(ZuRole::Display, ZuRole::Hidden);
}

ZuGraphicsDelegateBottomItem::~ZuGraphicsDelegateBottomItem() = default;

// ---- frame

ZuGraphicsDelegateFrame::ZuGraphicsDelegateFrame(
    ZuGraphicsItemDelegate *delegate, QRectF rect, bool keepAspectRatio, bool rotatable)
    : d(std::make_unique<ZuGraphicsDelegateFramePrivate>(this))
{
    d->delegate = delegate;
    d->keepAspect = keepAspectRatio;
    // Without rotation there is no strip above the item for the rotation handle.
    d->rotationMargin0 = d->rotationMargin = rotatable ? kRotationMargin : 0;
    setData(ZuRole::Display, ZuRole::Hidden);
    setData(ZuRole::LayerType, int(itemLayerType::ItemFrameLayer));
    setFlag(QGraphicsItem::ItemSendsGeometryChanges);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    setAcceptTouchEvents(true);
    setZValue(kItemFrameZ);
    setPen(Qt::NoPen); // the outline is painted inside the rectangle, which is the bounding rectangle
    const std::array<Qt::CursorShape, HandleCount> cursors { Qt::ArrowCursor, Qt::SizeFDiagCursor, Qt::SizeVerCursor,
        Qt::SizeBDiagCursor, Qt::SizeHorCursor, Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
        Qt::SizeHorCursor };
    for (int i = 0; i < HandleCount; ++i) {
        auto *handle = new QGraphicsSvgItem(i == RotationHandle ? kRotationHandle : kResizeHandle, this);
        handle->setAcceptedMouseButtons(Qt::NoButton); // the frame takes the press
        handle->setData(ZuRole::Display, ZuRole::Hidden);
        if (i == RotationHandle) {
            const QPixmap cursor(kRotationCursor);
            handle->setCursor(QCursor(cursor, cursor.width() / 2, cursor.height() / 2));
        } else {
            handle->setCursor(cursors[i]);
        }
        d->handles[i] = handle;
    }
    d->handles[BottomRightHandle]->setZValue(d->handles[LeftHandle]->zValue() + 1);
    // The loaded image sets the real half size. It has to be known before setRect and
    // setAntiScale, which both derive from it.
    d->handleHalf0 = d->handles[TopLeftHandle]->boundingRect().width() / 2;
    setRect(rect.adjusted(d->handleHalf0, d->rotationMargin0 + d->handleHalf0, -d->handleHalf0, -d->handleHalf0));
    setAntiScale(1.0);
}

ZuGraphicsDelegateFrame::~ZuGraphicsDelegateFrame() = default;

QGraphicsItem *ZuGraphicsDelegateFrame::delegated() const { return d->item(); }
int ZuGraphicsDelegateFrame::type() const { return kType; }
void ZuGraphicsDelegateFrame::setOperationMode(OperationMode mode) { d->mode = mode; }
ZuGraphicsDelegateFrame::OperationMode ZuGraphicsDelegateFrame::operationMode() const { return OperationMode(d->mode); }
void ZuGraphicsDelegateFrame::setRespectRatio(bool respect) { d->keepAspect = respect; }
bool ZuGraphicsDelegateFrame::respectRatio() const { return d->keepAspect; }
void ZuGraphicsDelegateFrame::setIsPaintFrame(bool paint)
{
    d->paintFrame = paint;
    update();
}
bool ZuGraphicsDelegateFrame::isPaintFrame() const { return d->paintFrame; }
void ZuGraphicsDelegateFrame::setMinSize(const QSizeF &size) { d->minSize = size; }
QSizeF ZuGraphicsDelegateFrame::getMinSize() const { return d->minSize; }
void ZuGraphicsDelegateFrame::setPaletteColor(const QColor &color)
{
    d->paletteColor = color;
    update();
}
QColor ZuGraphicsDelegateFrame::getPaletteColor() const { return d->paletteColor; }
// Hides QGraphicsItem::setVisible for callers of this class. It only stores whether the margins
// count, and the next positionHandles applies it.
void ZuGraphicsDelegateFrame::setVisible(bool marginsVisible) { d->marginsVisible = marginsVisible; }
double ZuGraphicsDelegateFrame::handleHalfSize() const { return d->handleHalf; }
double ZuGraphicsDelegateFrame::rotationMargin() const { return d->rotationMargin; }
int ZuGraphicsDelegateFrame::currentTool() const { return d->tool; }
bool ZuGraphicsDelegateFrame::isResizing() const { return false; }

// Listed in Handle order with the rotation handle first; the frame keeps ownership.
QList<QGraphicsItem *> ZuGraphicsDelegateFrame::handles() const
{
    QList<QGraphicsItem *> out;
    for (QGraphicsSvgItem *handle : d->handles)
        out << handle;
    return out;
}

// Positive values pull the frame's edges inwards from the item's bounds, in local units before the
// item's transform.
void ZuGraphicsDelegateFrame::setFrameOffset(double left, double top, double right, double bottom)
{
    d->offsetLeft = left, d->offsetTop = top, d->offsetRight = right, d->offsetBottom = bottom;
    if (d->delegate)
        d->delegate->itemChange(QGraphicsItem::ItemPositionHasChanged, QVariant());
}

// Works from the unscaled sizes: with a base of 9, a factor of 0.5 gives 4.5 whatever was set
// before. The rectangle and handle positions stay as they are until positionHandles runs.
void ZuGraphicsDelegateFrame::setAntiScale(double antiScale)
{
    d->handleHalf = d->handleHalf0 * antiScale;
    d->rotationMargin = d->rotationMargin0 * antiScale;
    for (QGraphicsSvgItem *handle : d->handles)
        handle->setTransform(QTransform::fromScale(antiScale, antiScale));
}

// Lays an upright rectangle around the item's centre in scene coordinates and then turns the whole
// frame about that centre, so the handles can be placed with plain unrotated arithmetic.
void ZuGraphicsDelegateFrame::positionHandles()
{
    QGraphicsItem *target = d->item();
    if (!target)
        return;
    const QRectF r = target->boundingRect().adjusted(d->offsetLeft, d->offsetTop, -d->offsetRight, -d->offsetBottom);
    const QTransform t = target->sceneTransform();
    const QPointF tl = t.map(r.topLeft()), tr = t.map(r.topRight()), bl = t.map(r.bottomLeft());
    const QPointF c = t.map(r.center());
    // Reading the top edge from left to right keeps the frame from turning upside down with a
    // mirrored or half-turned item, so the rotation handle stays on the upper side as seen.
    const QLineF top = tl.x() <= tr.x() ? QLineF(tl, tr) : QLineF(tr, tl);
    const double alpha = top.angle();
    const int w = int(top.length());
    const int h = int(QLineF(tl, bl).length());
    const double m = d->handleHalf, n = d->rotationMargin;
    prepareGeometryChange();
    // For a 100 by 50 item centred at (200, 100), with m 9 and n 26, the rectangle starts at (141,
    // 40) and measures 118 by 94. Its inner box then runs from (150, 75) to (250, 125), exactly
    // the item.
    if (d->marginsVisible)
        setRect(QRectF(c.x() - m - w / 2.0, c.y() - m - n - h / 2, w + 2 * m, h + 2 * m + n));
    else
        setRect(QRectF(c.x() - w / 2.0, c.y() - h / 2, w, h));
    setTransform(QTransform::fromTranslate(-c.x(), -c.y()) * QTransform().rotate(-alpha)
        * QTransform::fromTranslate(c.x(), c.y()));
    const QRectF b = d->innerBox();
    const QRectF f = rect();
    // A handle is positioned by its top left corner, so subtracting half its size centres it on
    // its point.
    d->handles[RotationHandle]->setPos(f.center().x() - m, f.top());
    d->handles[TopLeftHandle]->setPos(b.left() - m, b.top() - m);
    d->handles[TopHandle]->setPos(b.center().x() - m, b.top() - m);
    d->handles[TopRightHandle]->setPos(b.right() - m, b.top() - m);
    d->handles[RightHandle]->setPos(b.right() - m, b.center().y() - m);
    d->handles[BottomRightHandle]->setPos(b.right() - m, b.bottom() - m);
    d->handles[BottomHandle]->setPos(b.center().x() - m, b.bottom() - m);
    d->handles[BottomLeftHandle]->setPos(b.left() - m, b.bottom() - m);
    d->handles[LeftHandle]->setPos(b.left() - m, b.center().y() - m);

    const bool locked = d->locked();
    const ZuGraphicsItemDelegate *delegate = d->delegate;
    const bool resizable = delegate->testZuFlags(ZuResizableEdges | ZuResizableCorners);
    // The aspect ratio flag alone brings up the corner handles but not those on the edges.
    const bool corners = resizable || delegate->testZuFlags(ZuKeepAspectRatio);
    d->handles[RotationHandle]->setVisible(!locked && d->paintFrame && delegate->testZuFlags(ZuRotatable));
    for (int i : { TopLeftHandle, TopRightHandle, BottomRightHandle, BottomLeftHandle })
        d->handles[i]->setVisible(!locked && d->paintFrame && corners);
    for (int i : { TopHandle, RightHandle, BottomHandle, LeftHandle })
        d->handles[i]->setVisible(!locked && d->paintFrame && resizable);
    d->delegate->updateBottomToolBarPosition();
}

// The hit area is a ring, so a press inside the item passes the frame and reaches what lies below.
QPainterPath ZuGraphicsDelegateFrame::shape() const
{
    QPainterPath ring;
    ring.addRect(rect());
    QPainterPath inner;
    inner.addRect(d->innerBox());
    ring = ring.subtracted(inner);
    // The parts of the visible handles inside the item keep taking the press.
    for (QGraphicsSvgItem *handle : d->handles) {
        if (!handle->isVisible())
            continue;
        QPainterPath disc;
        disc.addEllipse(handle->mapRectToParent(handle->boundingRect()));
        ring = ring.united(disc);
    }
    return ring;
}

void ZuGraphicsDelegateFrame::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!d->paintFrame)
        return;
    QPen pen(d->paletteColor, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const QRectF b = d->innerBox();
    if (rect().width() > 1 && rect().height() > 1)
        painter->drawRect(b);
    if (d->delegate->testZuFlags(ZuRotatable)) {
        // The handle's bounding rectangle ignores its scaling transform, so the ratio of current
        // to base size is applied by hand: at a factor of 0.5, a height of 18 counts as 9.
        const double handleHeight
            = d->handles[RotationHandle]->boundingRect().height() * d->handleHalf / d->handleHalf0;
        painter->drawLine(QPointF(b.center().x(), b.top()), QPointF(b.center().x(), rect().top() + handleHeight));
    }
}

bool ZuGraphicsDelegateFrame::sceneEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        event->accept();
        return true;
    default:
        return QGraphicsRectItem::sceneEvent(event);
    }
}

void ZuGraphicsDelegateFrame::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // An accepted press makes the frame the mouse grabber, which brings it the moves and the
    // release.
    event->accept();
    QGraphicsItem *target = d->item();
    if (!target)
        return;
    d->delegate->startUndoStep();
    d->pressPoint = d->lastCursor = event->scenePos();
    d->capture();
    d->kx = d->ky = 1;
    d->tx = d->ty = 0;
    d->escape = 0;
    d->inSnap = false;
    // Must precede build, which treats Rotate differently; otherwise the press-time transform
    // would depend on the previous gesture.
    d->tool = None;
    d->pressTransform = d->build();
    d->pressSize = target->boundingRect().size();
    d->pressItemPos = target->pos();
    // A locked or copy-checked item keeps the tool at None, so moves are ignored and the release
    // commits nothing.
    if (!d->locked() && !target->data(ZuRole::CopyChecked).toBool())
        d->tool = d->hitTest(event->pos());
}

void ZuGraphicsDelegateFrame::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (d->tool == None || d->locked() || !d->item())
        return;
    event->accept();
    const QPointF cursor = event->scenePos();
    // Measured from the press and not from the last move, because the scale and resize code starts
    // from press-time sizes.
    const QPointF delta = cursor - d->pressPoint;
    if (d->tool == Rotate) {
        d->rotateMove(cursor);
        d->lastCursor = cursor;
        d->applyTransform(d->build());
        return;
    }
    // hitTest does not return Move; the tool comes from prepareLinkedFrameToMove.
    if (d->tool == Move) {
        moveLinkedItems(QLineF(d->pressPoint, cursor), false);
        return;
    }
    if (d->mode == Scaling) {
        d->scaleMove(delta);
        d->applyTransform(d->build());
    } else {
        d->resizeMove(delta);
    }
    d->lastCursor = cursor;
}

void ZuGraphicsDelegateFrame::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    d->fold();
    if (d->tool != None)
        d->delegate->commitUndoStep(0, 1);
    d->tool = None;
    if (QGraphicsItem *target = d->item())
        target->setSelected(true);
    if (QGraphicsView *view = d->delegate->viewPort())
        view->viewport()->unsetCursor();
}

void ZuGraphicsDelegateFrame::startScale()
{
    d->delegate->startUndoStep();
    d->capture();
    // The press-time transform anchors the scaling; a stale one from an earlier gesture would move the item.
    d->pressTransform = d->build();
}

// The factor is relative to the state at startScale and not to the previous call, so 1.5 followed
// by 2 ends at twice the starting size. The local top left corner stays in place.
void ZuGraphicsDelegateFrame::scaleItem(double factor)
{
    if (!d->item())
        return;
    d->kx = d->ky = factor;
    d->keepAnchor(d->item()->boundingRect().topLeft());
    d->applyTransform(d->build());
}

void ZuGraphicsDelegateFrame::endScale()
{
    d->delegate->commitUndoStep(0, 1);
    d->fold();
}

// Has to run before moveLinkedItems. This frame's own item moves only if the frame is in the list.
void ZuGraphicsDelegateFrame::prepareFramesToMove(const QList<ZuGraphicsDelegateFrame *> &frames)
{
    d->linkedFrames = frames;
    for (ZuGraphicsDelegateFrame *frame : frames)
        frame->prepareLinkedFrameToMove();
}

void ZuGraphicsDelegateFrame::prepareLinkedFrameToMove()
{
    d->delegate->startUndoStep();
    d->capture();
    d->kx = d->ky = 1;
    d->tx = d->ty = 0;
    d->escape = 0;
    d->pressTransform = d->build();
    d->tool = Move;
}

// With self false the line goes to the linked frames, which call back with self true, so the
// recursion ends after one level. The line spans the whole drag and its vector is assigned, not
// added: from (10, 10) to (30, 15) the shift is (20, 5).
void ZuGraphicsDelegateFrame::moveLinkedItems(const QLineF &line, bool self)
{
    if (!self) {
        for (ZuGraphicsDelegateFrame *frame : qAsConst(d->linkedFrames))
            frame->moveLinkedItems(line, true);
        return;
    }
    d->tool = Move;
    d->tx = line.dx();
    d->ty = line.dy();
    d->applyTransform(d->build());
}

// Collects the frames of the other selected items in the same scene; the result is empty when the
// item is missing or in no scene.
QList<ZuGraphicsDelegateFrame *> ZuGraphicsDelegateFrame::getLinkedFrames() const
{
    QList<ZuGraphicsDelegateFrame *> frames;
    QGraphicsItem *own = d->item();
    QGraphicsScene *page = own ? own->scene() : nullptr;
    if (!page)
        return frames;
    const QList<QGraphicsItem *> selected = page->selectedItems();
    for (QGraphicsItem *item : selected) {
        auto *zuItem = dynamic_cast<ZuGraphicsItem *>(item);
        if (item == own || !zuItem || !zuItem->delegate() || !zuItem->delegate()->frame())
            continue;
        frames << zuItem->delegate()->frame();
    }
    return frames;
}

// Converts a drag into a size change for the edge tools; other tools give zero. Left with dx -10
// widens the item by 10. Left and Top flip their sign only when both axes are mirrored, while
// Right and Bottom look at their own axis alone.
QSizeF ZuGraphicsDelegateFrame::getResizeVector(double dx, double dy) const
{
    const bool both = d->mirroredH && d->mirroredV;
    switch (d->tool) {
    case Top:
        return QSizeF(0, both ? dy : -dy);
    case Left:
        return QSizeF(both ? dx : -dx, 0);
    case Right:
        return QSizeF(d->mirroredH ? -dx : dx, 0);
    case Bottom:
        return QSizeF(0, d->mirroredV ? -dy : dy);
    default:
        return QSizeF(0, 0);
    }
}

// Expects the total drag since the press, as it adds to the press-time size. Top and Left would
// otherwise grow from the wrong side, so a fixed point is measured before and after the resize and
// the item is moved by the difference. An item that cannot be resized returns an invalid size.
QSizeF ZuGraphicsDelegateFrame::resizeDelegate(double dx, double dy)
{
    auto *resizable = dynamic_cast<ZuResizableGraphicsItem *>(d->item());
    if (!resizable)
        return QSizeF();
    d->fixedPoint = getFixedPointFromPos();
    const QSizeF vector = getResizeVector(dx, dy);
    resizable->resize(d->pressSize + vector);
    const bool mirrored = d->mirroredH || d->mirroredV;
    if (d->tool == Top || d->tool == Left || (d->tool == BottomRight && mirrored)) {
        QGraphicsItem *target = d->item();
        const QPointF now = getFixedPointFromPos();
        target->setPos(target->pos() + d->fixedPoint - now);
    }
    return vector;
}

// Picks the corner of the scene bounding box that lies on the edge opposite the dragged one. For
// Top at 0 degrees that is the bottom left; at 90 degrees the item's bottom edge lies on the
// right, so it is the bottom right. Tools without a case return the origin, which makes the
// difference between two calls zero.
QPointF ZuGraphicsDelegateFrame::getFixedPointFromPos() const
{
    QGraphicsItem *target = d->item();
    if (!target)
        return QPointF();
    const QRectF b = target->sceneBoundingRect();
    const bool both = d->mirroredH && d->mirroredV;
    const double a = d->angle;
    if (d->tool == Top) {
        if (both)
            return a > 0 && a < 90 ? b.topLeft() : b.topRight();
        return a > 0 && a <= 90 ? b.bottomRight() : b.bottomLeft();
    }
    if (d->tool == Left) {
        if (both)
            return a > 0 && a < 90 ? b.bottomLeft() : b.topLeft();
        return a > 0 && a <= 90 ? b.topRight() : b.bottomRight();
    }
    return QPointF(0, 0);
}
