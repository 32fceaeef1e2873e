// The board's view geometry: scaling into the owner's area, vertical mode, scroll positions and page
// numbers, and wheel and two- or three-finger touch scrolling on the viewport.
#include "zubroadbrushobject.h"

#include <zugraphicsscene.h>
#include <zugraphicsview.h>
#include <zupencore.h>

#include <QDebug>
#include <QScrollBar>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The tool set on the view while fingers scroll; the tool in use before is kept in m_savedStylus.
constexpr int kScrollStylus = 18;
constexpr qint64 kQuickStartMs = 300;
// A late start begins below the last finger, so the first update does not jump.
constexpr double kLateStartOffset = 20.0;

// Cut toward zero; positions from the room may lie outside what an int holds.
int truncatedInt(double value)
{
    // NaN has no place in a range and cannot be clamped, so it becomes 0. Otherwise -3.7 gives -3
    // and 1e12 gives the largest int; a plain cast would be undefined there.
    if (std::isnan(value))
        return 0;
    return int(std::clamp(std::trunc(value), double(std::numeric_limits<int>::min()),
        double(std::numeric_limits<int>::max())));
}

} // namespace

void ZuBroadBrushObject::setViewMove(int x, int y, int width, int height)
{
    m_view->resize(width, height);
    m_view->move(x, y);
}

// The size at which scaleView takes the scale to be 1. If it is never set, the view's size at the
// first scaleView call is used.
void ZuBroadBrushObject::setViewOriginSize(const QSize &size) { m_viewOriginSize = size; }

void ZuBroadBrushObject::setVerticalScrollBarVisible(bool on)
{
    m_view->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

// Lays the pages out as one tall scene with the first page centred on the origin. A 1600 x 900
// document without a given height gets the scene rect (-800, -450, 1600, 45000). The negative top
// is why scroll positions here are corrected by sceneRect().top().
void ZuBroadBrushObject::setViewVertical(int height)
{
    const QSize document = m_view->getDocumentSize();
    const int w = document.width();
    const int h = document.height();
    if (height < 1)
        height = h * 50; // room for fifty pages
    if (ZuGraphicsScene *page = m_view->zuScene())
        page->setSceneRect(-(w / 2), -(h / 2), w, height);
    m_verticalMode = true;
    m_verticalPageHeight = h;
}

// Rounded to two decimals, the same step scaleView uses, so 0.6666 reads as 0.67. A scale below
// 0.005 reads as 0, hence the zero checks before divisions.
double ZuBroadBrushObject::getViewm11() const { return QString::number(m_view->transform().m11(), 'f', 2).toDouble(); }

int ZuBroadBrushObject::getCurrentPage() const
{
    if (!m_verticalMode)
        return m_view->currentSceneIndex() + 1;
    return qRound(m_currentPage);
}

int ZuBroadBrushObject::scenePos() const { return m_view->verticalScrollBar()->value(); }

void ZuBroadBrushObject::setScenePos(int pos, bool fromRemote)
{
    QScrollBar *bar = m_view->verticalScrollBar();
    // Positions from the wheel, touch or the room can lie beyond the ends and are held to the
    // bar's range.
    if (pos <= bar->minimum())
        pos = bar->minimum();
    else if (pos >= bar->maximum())
        pos = bar->maximum();
    bar->setValue(pos);
    const int h = m_view->height();
    if (h > 0) {
        m_currentPage = double(pos + h / 2) / h + 1.0;
        emit sig_pageChanged(m_currentPage);
    }
    const double s = getViewm11();
    // Only the teacher's board reports its position, in scene units counted from the top of the
    // document. scrollValueOf does the reverse.
    if (m_role == 1 && s != 0)
        emit sig_scenePosChanged(int(m_view->width() / s), int(pos / s - m_view->sceneRect().top()));
    // Only a scroll made here is sent to the room; one that came from there must not go back.
    if (!fromRemote)
        sendHand(pos);
}

// Restores a kept position. It was taken in a view vWidth wide, so it is scaled like a received
// action: vWidth 800, a view of 1600 at scale 1 and pos 100 give 200. A width of 0 stands for the
// view's own width.
void ZuBroadBrushObject::setScenePosBySnapshot(int vWidth, int pos, int width)
{
    const double s = getViewm11();
    if (vWidth < 1 || s == 0)
        return;
    const int w = width == 0 ? m_view->width() : width;
    setScenePos(scrollValueOf(double(w) / vWidth / s * pos), true);
}

// The received Hand action and the teacher's kept position both carry a scene position; this view
// scrolls by it in its own pixels.
int ZuBroadBrushObject::scrollValueOf(double scenePos) const
{
    // The position counts from the document's top, the scroll bar from the scene origin. Position
    // 1000 with a top of -450 gives 550, and at scale 1.5 the bar goes to 825.
    const double q = std::trunc(truncatedInt(scenePos) + m_view->sceneRect().top());
    return truncatedInt(q * getViewm11());
}

void ZuBroadBrushObject::scaleView(int width, int height, bool fill)
{
    const int w0 = m_view->width();
    const int h0 = m_view->height();
    // A width of -1 means no reference size has been set yet; the present size becomes it before
    // anything is resized.
    if (m_viewOriginSize.width() == -1)
        m_viewOriginSize = m_view->size();
    if (m_verticalMode && width == w0 && height == h0)
        return;
    int targetWidth = width;
    int targetHeight = height;
    if (!fill) {
        // Compares the two shapes by cross-multiplying, in 64 bits so that large sizes cannot
        // overflow. A 1600 x 900 view put into 1600 x 600 keeps the height and becomes 1066 wide;
        // put into 1000 x 900 it keeps the width and becomes 562 high.
        if (qint64(h0) * width >= qint64(w0) * height)
            targetWidth = h0 > 0 ? int(qint64(w0) * height / h0) : width;
        else
            targetHeight = w0 > 0 ? int(qint64(h0) * width / w0) : height;
    }
    if (m_viewOriginSize.width() <= 0 || m_viewOriginSize.height() <= 0) {
        qWarning() << "scaleView: no reference size" << m_viewOriginSize;
        return;
    }
    const QString sx = QString::number(double(targetWidth) / m_viewOriginSize.width(), 'f', 2);
    const QString sy = QString::number(double(targetHeight) / m_viewOriginSize.height(), 'f', 2);
    // Scroll value and scale are read before the transform and size change, since both calls below
    // can alter them.
    const int v = scenePos();
    const double s = getViewm11();
    const QTransform t = m_view->transform();
    const qreal scale = sx.toFloat();
    // Both axes take the horizontal factor, so drawings keep their shape; the vertical factor is
    // only stored in m_scaleY.
    m_view->setTransform(QTransform(scale, t.m12(), t.m13(), t.m21(), scale, t.m23(), t.m31(), t.m32(), t.m33()));
    m_view->resize(targetWidth, targetHeight);
    m_scaleX = sx.toFloat();
    m_scaleY = sy.toFloat();
    // Keeps the same part of the document in sight: value 900 at scale 1 becomes 450 at scale 0.5.
    // Passed as remote, so a resize sends no Hand to the room.
    if (m_verticalMode && s != 0)
        setScenePos(int(float(v) * m_scaleX / s), true);
}

void ZuBroadBrushObject::onScrollValueChanged(int value)
{
    // Pixels from the top of the document: with a top of -450 at scale 1, a bar value of -450
    // gives 0.
    emit sig_scrollView(int(value - m_view->sceneRect().top() * getViewm11()));
}

bool ZuBroadBrushObject::eventFilter(QObject *watched, QEvent *event)
{
    // Without authorisation touch and wheel are left entirely to the view.
    if (!m_isAuthorize)
        return false;
    if (watched == m_view->viewport())
        touchScrollEvent(event);
    return QObject::eventFilter(watched, event); // never consumed: the view handles it as well
}

// Returns whether the event was one the board looks at.
bool ZuBroadBrushObject::touchScrollEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        // A saved tool of -1 means no finger scroll is under way. Hiding or deactivating the
        // window ends a scroll as well, since the closing touch event may then never arrive.
        if (m_savedStylus != -1) {
            m_view->setStylus(m_savedStylus);
            m_isTouchScroll = false;
            m_savedStylus = -1;
            m_scrollStartValue = -1;
        }
        m_touchStartTime = 0;
        return true;
    case QEvent::Wheel: {
        if (!m_verticalMode)
            return true;
        const int v = scenePos();
        const int h = m_view->height();
        // One wheel event moves a tenth of the view's height; turning the wheel up goes back
        // towards the top.
        const int target = static_cast<QWheelEvent *>(event)->angleDelta().y() > 0 ? v - h / 10 : v + h / 10;
        setScenePos(target, false);
        emit sig_scrollView(int(target - m_view->sceneRect().top() * getViewm11()));
        return true;
    }
    case QEvent::TouchBegin: {
        const QList<QTouchEvent::TouchPoint> points = static_cast<QTouchEvent *>(event)->touchPoints();
        if (!points.isEmpty())
            m_touchStartPos = points.first().pos();
        // The base for the whole gesture; each update adds its distance to this value.
        m_scrollStartValue = scenePos();
        return true;
    }
    case QEvent::TouchUpdate:
        break;
    default:
        return false;
    }
    // The clock starts with the first update of a touch, not with its beginning; 0 means it is not
    // running.
    if (m_touchStartTime == 0)
        m_touchStartTime = m_clock();
    if (!m_verticalMode)
        return true;
    const QList<QTouchEvent::TouchPoint> points = static_cast<QTouchEvent *>(event)->touchPoints();
    const int n = points.size();
    const qint64 t = m_clock() - m_touchStartTime;
    // Entered once per gesture. A second pass would save the scroll tool as the former one, and
    // the user's own tool would be lost.
    if ((n == 2 || n == 3) && !m_isTouchScroll) {
        m_isTouchScroll = true;
        m_savedStylus = m_view->getStylus();
        if (t <= kQuickStartMs) {
            m_view->setStylus(kScrollStylus);
            m_penCore->eraseScrollItem(); // the strokes the fingers began are taken back
        } else {
            // The stroke is ended before the tool changes, so that it closes under the tool that
            // drew it.
            m_penCore->foucesMouseRelease(); // drawn long enough to stay
            m_touchStartPos = points.last().pos() + QPointF(0, kLateStartOffset);
            m_view->setStylus(kScrollStylus);
        }
    }
    if (m_view->getStylus() == kScrollStylus && n > 0) {
        const QPointF p = points.first().pos();
        // Moving a finger from y 500 up to 420 gives 80 and scrolls 80 pixels further down. The
        // distance is always taken from the start, so rounding does not add up.
        const int delta = int(m_touchStartPos.y() - p.y());
        qDebug() << "pos ==============" << m_scrollStartValue << m_touchStartPos.y() << p.y() << delta;
        setScenePos(m_scrollStartValue + delta, false);
    }
    return true;
}
