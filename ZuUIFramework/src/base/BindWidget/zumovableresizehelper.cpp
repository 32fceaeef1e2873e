/*
 * Turns a left press, the moves after it and the release into new positions for the bound widget.
 * pressStep stores the grab point, and moveStep waits for a minimum offset, then places the widget
 * through adjustPoint, which setMovableRect also uses. m_pressed ties the steps together, so a
 * move without an accepted press does nothing.
 */
#include "zumovableresizehelper.h"

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QDesktopWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>

ZuMovableResizeHelper::ZuMovableResizeHelper(QObject *parent)
    : QObject(parent)
    , m_movableRect(QApplication::desktop()->geometry())
{
    qRegisterMetaType<ZuMovableResizeHelper *>("ZuMovableResizeHelper*");
}

ZuMovableResizeHelper::~ZuMovableResizeHelper() = default;

void ZuMovableResizeHelper::bind(QWidget *widget)
{
    if (!widget)
        return;
    // Guarded: a helper destroyed since it was bound reads as null here.
    const QPointer<QObject> earlier = widget->property("CustomMovableResizeHelper").value<QPointer<QObject>>();
    auto *earlierHelper = qobject_cast<ZuMovableResizeHelper *>(earlier.data());
    // Binding the same helper again must not schedule its own deletion, hence the second test.
    if (earlierHelper && earlierHelper != this) {
        widget->removeEventFilter(earlierHelper);
        earlierHelper->deleteLater();
    }
    widget->setProperty("CustomMovableResizeHelper", QVariant::fromValue(QPointer<QObject>(this)));
    widget->installEventFilter(this);
    // Moves now arrive without a button held as well; moveStep rejects them by m_pressed.
    widget->setAttribute(Qt::WA_MouseTracking);
    m_widget = widget;
    qDebug() << "installEventFilter";
}

void ZuMovableResizeHelper::setIsMovable(bool movable)
{
    m_movable = movable;
    if (m_widget)
        m_widget->setCursor(movable ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

void ZuMovableResizeHelper::setMovableRect(const QRect &rect)
{
    m_movableRect = rect;
    if (m_widget)
        m_widget->move(adjustPoint(m_widget->pos()));
}

// Clamps a top-left position so that the whole widget lies in the rectangle. In a rectangle (0, 0,
// 800, 600), a 200 by 100 widget asked to go to (700, -20) lands at (600, 0). The right and bottom
// checks come last, so a widget larger than the rectangle lines up with those edges and overhangs
// the left and top.
QPoint ZuMovableResizeHelper::adjustPoint(QPoint point)
{
    const int width = m_widget ? m_widget->width() : 0;
    const int height = m_widget ? m_widget->height() : 0;
    const QRect &r = m_movableRect;
    if (point.x() < r.x())
        point.setX(r.x());
    if (point.x() + width > r.x() + r.width())
        point.setX(r.x() + r.width() - width);
    if (point.y() < r.y())
        point.setY(r.y());
    if (point.y() + height > r.y() + r.height())
        point.setY(r.y() + r.height() - height);
    return point;
}

void ZuMovableResizeHelper::setBorder(int border) { m_border = border; }
void ZuMovableResizeHelper::setEqualRatioSize(const QSize &size) { m_equalRatioSize = size; }
void ZuMovableResizeHelper::setIsResize(bool resize) { m_resize = resize; }
ZuMovableResizeHelper::Operate_Action ZuMovableResizeHelper::operateAction() { return m_action; }

bool ZuMovableResizeHelper::eventFilter(QObject *watched, QEvent *event)
{
    const bool isWidget = watched->isWidgetType();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        qDebug() << "MouseButtonPress";
        qDebug() << "eventFilter" << watched;
        if (isWidget)
            pressStep(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseMove:
        if (isWidget)
            moveStep(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseButtonRelease:
        if (isWidget) {
            if (m_movable) {
                m_pressed = false;
                m_firstMoveDone = false;
            }
            // Emitted for any button and also after a plain click, so it does not prove that a
            // drag took place.
            emit sigMouseRelease();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ZuMovableResizeHelper::pressStep(QMouseEvent *event)
{
    qDebug() << "handleMousePressEvent";
    // buttons() holds all pressed buttons, so a left press with another button already down starts
    // nothing.
    if (event->buttons() != Qt::LeftButton || !m_movable)
        return;
    m_pressed = true;
    m_pressPosition = event->pos();
    m_lastGlobalPosition = event->globalPos();
    m_action = Action_Move;
}

void ZuMovableResizeHelper::moveStep(QMouseEvent *event)
{
    if (!m_movable || !m_pressed || !m_widget)
        return;
    // The position is relative to the widget, which moves along, so the offset is measured again
    // from its new place. An offset of (10, 4) is ignored; (11, 0) moves the widget.
    const QPoint d = event->pos() - m_pressPosition;
    if (qAbs(d.x()) <= 10 && qAbs(d.y()) <= 10)
        return;
    m_action = Action_Moving;
    QWidget *parent = m_widget->parentWidget();
    const QPoint parentOrigin = parent ? parent->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    // Cursor minus grab point is the wanted global corner, and subtracting the parent's origin
    // makes it local: 500 - 20 - 100 gives x = 380.
    m_widget->move(adjustPoint(QCursor::pos() - m_pressPosition - parentOrigin));
    emit sigMouseMove();
    if (!m_firstMoveDone) {
        m_firstMoveDone = true;
        emit sigFirstMove();
    }
}
