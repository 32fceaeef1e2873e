/*
 * A left press records where it happened and asks the subclass which action it starts; each mouse
 * move then runs either the move path or the resize path until a release ends it. Moving is
 * computed afresh from the global cursor position and the press offset, while resizing accumulates
 * cursor steps in m_resizeRect, a rectangle kept apart from the real geometry. The movable
 * rectangle limits moves only; resizes are limited by the minimum and maximum size.
 */
#include "zumovableresizewidget.h"

#include <QDebug>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

ZuMovableResizeWidget::ZuMovableResizeWidget(QWidget *parent)
    : ZuBaseStyleWidget(parent)
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_movableRect = screen->virtualGeometry();
    // Moves now arrive with no button held as well, so mouseMoveEvent has to test m_pressed before
    // acting.
    setMouseTracking(true);
}

ZuMovableResizeWidget::~ZuMovableResizeWidget() = default;

void ZuMovableResizeWidget::setIsMovableResize(bool on) { m_movableResize = on; }

void ZuMovableResizeWidget::setMovableRect(const QRect &rect)
{
    m_movableRect = rect;
    move(adjustPoint(pos()));
}

// Clamps a top-left position so that the widget at its present size fits the rectangle. With a
// rectangle from x 0 of width 800 and a widget 200 wide, x 700 becomes 600. The right and bottom
// tests run last, so a widget larger than the rectangle is aligned to those edges and sticks out
// at the left or top.
QPoint ZuMovableResizeWidget::adjustPoint(QPoint point)
{
    const QRect &r = m_movableRect;
    if (point.x() < r.x())
        point.setX(r.x());
    if (point.x() + width() > r.x() + r.width())
        point.setX(r.x() + r.width() - width());
    if (point.y() < r.y())
        point.setY(r.y());
    if (point.y() + height() > r.y() + r.height())
        point.setY(r.y() + r.height() - height());
    return point;
}

void ZuMovableResizeWidget::setBorder(int border) { m_border = border; }
void ZuMovableResizeWidget::setEqualRatioSize(const QSize &size) { m_equalRatioSize = size; }
ZuMovableResizeWidget::Operate_Action ZuMovableResizeWidget::operateAction() { return m_action; }
void ZuMovableResizeWidget::setOperateAction(Operate_Action action) { m_action = action; }

// Encodes the position as a row in the tens and a column in the units, 22 being the middle. In a
// 200 by 100 widget with a border of 6, (3, 50) gives 21, the left edge, and (197, 98) gives 33,
// the bottom right corner.
int ZuMovableResizeWidget::moveArea(const QPoint &position) const
{
    const int row = position.y() < m_border ? 10 : (position.y() > height() - m_border ? 30 : 20);
    const int col = position.x() < m_border ? 1 : (position.x() > width() - m_border ? 3 : 2);
    return row + col;
}

void ZuMovableResizeWidget::setMouseStyle(int areaCode)
{
    switch (areaCode) {
    case 11:
    case 33:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case 13:
    case 31:
        setCursor(Qt::SizeBDiagCursor);
        break;
    case 12:
    case 32:
        setCursor(Qt::SizeVerCursor);
        break;
    case 21:
    case 23:
        setCursor(Qt::SizeHorCursor);
        break;
    default:
        setCursor(Qt::ArrowCursor);
        break;
    }
}

void ZuMovableResizeWidget::mousePressEvent(QMouseEvent *event)
{
    // buttons() must equal the left button alone, so a left press while another button is held
    // starts nothing.
    if (m_movableResize && event->buttons() == Qt::LeftButton) {
        m_pressed = true;
        m_pressX = event->pos().x();
        m_pressY = event->pos().y();
        // Resizing measures in global coordinates because positions relative to the widget shift
        // whenever its top-left corner moves.
        m_lastGlobalX = event->globalPos().x();
        m_lastGlobalY = event->globalPos().y();
        m_pressArea = moveArea(event->pos());
        m_action = operateActionAt(event->pos());
        m_resizeRect = geometry();
    }
    raise();
    ZuBaseStyleWidget::mousePressEvent(event);
}

void ZuMovableResizeWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_movableResize && m_pressed) {
        if (m_action == Action_Move || m_action == Action_Moving)
            moveStep(event);
        else
            resizeStep(event);
    }
    QWidget::mouseMoveEvent(event);
}

void ZuMovableResizeWidget::moveStep(QMouseEvent *event)
{
    // The 10 px dead zone only starts a drag: once moving, the widget follows every step of the pointer
    // (it sits under the pointer at its press offset, so the dead zone would hold it back each step).
    if (m_action != Action_Moving && qAbs(event->pos().x() - m_pressX) <= 10 && qAbs(event->pos().y() - m_pressY) <= 10)
        return;
    m_action = Action_Moving;
    // Keeps the grabbed point under the cursor. Cursor (500, 400) with press offset (20, 10) gives
    // (480, 390); for a child whose parent starts at (100, 100) that becomes (380, 290), since
    // move() takes parent coordinates there.
    QPoint target = event->globalPos() - QPoint(m_pressX, m_pressY);
    if (!isWindow() && parentWidget())
        target -= parentWidget()->mapToGlobal(QPoint(0, 0));
    move(adjustPoint(target));
    emit sigMouseMove();
    // Raised once per drag, after the first sigMouseMove; the release rearms it.
    if (!m_firstMoveDone) {
        m_firstMoveDone = true;
        emit sigFirstMove();
    }
}

void ZuMovableResizeWidget::resizeStep(QMouseEvent *event)
{
    const QPoint delta = event->globalPos() - QPoint(m_lastGlobalX, m_lastGlobalY);
    // A reference, so the corner edits add up over the whole drag, including steps whose result is
    // refused below.
    QRect &r = m_resizeRect;
    switch (m_action) {
    case Action_ResizeTopLeft:
        r.setTopLeft(r.topLeft() + delta);
        break;
    case Action_ResizeTopRight:
        r.setTopRight(r.topRight() + delta);
        break;
    case Action_ResizeBottomLeft:
        r.setBottomLeft(r.bottomLeft() + delta);
        break;
    case Action_ResizeBottomRight:
        r.setBottomRight(r.bottomRight() + delta);
        break;
    default:
        break;
    }
    QRect target = r;
    // Relies on the four corner actions having consecutive enum values.
    if (m_action >= Action_ResizeTopLeft && m_action <= Action_ResizeBottomRight) {
        // The aspect ratio applies to the area inside the border. With 16:9 and a border of 6, a
        // dragged size of 332 by 200 leaves 320 by 188, which fits 320 by 180, so the target is
        // 332 by 192.
        const QSize b(2 * m_border, 2 * m_border);
        const QSize size = m_equalRatioSize.scaled(r.size() - b, Qt::KeepAspectRatio) + b;
        target = QRect(QPoint(), size);
        // The fitted size is often smaller than the dragged one, so the corner opposite the
        // dragged one is pinned; otherwise it would drift during the resize.
        switch (m_action) {
        case Action_ResizeTopLeft:
            target.moveBottomRight(r.bottomRight());
            break;
        case Action_ResizeTopRight:
            target.moveBottomLeft(r.bottomLeft());
            break;
        case Action_ResizeBottomLeft:
            target.moveTopRight(r.topRight());
            break;
        default:
            target.moveTopLeft(r.topLeft());
            break;
        }
        if (m_action == Action_ResizeBottomRight) {
            qDebug() << "resize corner" << r.topLeft() << r.bottomRight();
            qDebug() << "resize size" << r.size() << target.size();
        }
    }
    // A size out of range is skipped, not clamped: setGeometry() would limit each side by itself
    // and lose the ratio.
    if (target.width() >= minimumWidth() && target.width() <= maximumWidth() && target.height() >= minimumHeight()
        && target.height() <= maximumHeight()) {
        setGeometry(target);
        emit sigSizeChanged();
    }
    // Updated even when the size was refused, so m_resizeRect keeps following the cursor and
    // resizing resumes once it is back in range.
    m_lastGlobalX = event->globalPos().x();
    m_lastGlobalY = event->globalPos().y();
}

void ZuMovableResizeWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_movableResize) {
        // m_action keeps its value, so slots of sigMouseRelease can still ask operateAction() what
        // has just ended.
        m_pressed = false;
        m_firstMoveDone = false;
    }
    emit sigMouseRelease();
    ZuBaseStyleWidget::mouseReleaseEvent(event);
}
