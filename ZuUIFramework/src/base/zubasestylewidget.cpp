/*
 * A frameless, translucent dialog base that slides in and out, reports mouse actions as signals
 * and draws its background through the style. appear and disappear share one position animation:
 * appear sets its path and runs it forward, disappear runs the same path backward and then closes
 * the widget.
 */
#include "zubasestylewidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStyleOption>

ZuBaseStyleWidget::ZuBaseStyleWidget(QWidget *parent)
    : QDialog(parent, Qt::WindowFlags())
{
    // Replaces the dialog window type: with a parent this is an ordinary child widget.
    setWindowFlags(Qt::FramelessWindowHint);
    // The window has no background of its own, so what shows is what paintEvent and the children
    // draw.
    setAttribute(Qt::WA_TranslucentBackground);
}

ZuBaseStyleWidget::~ZuBaseStyleWidget() = default;

void ZuBaseStyleWidget::appear(Appear_Direction direction)
{
    m_appearDirection = direction;
    // Built on the first call and reused, so the finished handler is connected just once.
    if (!m_appearAnimation) {
        m_appearAnimation = new QPropertyAnimation(this, "pos", this);
        connect(m_appearAnimation, &QPropertyAnimation::finished, this, [this] {
            // Both directions end in finished, but only the way out may close the widget.
            if (m_appearAnimation->direction() == QAbstractAnimation::Backward)
                close();
        });
    }
    // The current position is taken as the destination, so the caller must place the widget before
    // calling appear.
    const QPoint place = pos();
    if (direction == Appear_FromLeft) {
        const QPoint start(place.x() - width(), place.y());
        // Moved before show() so that the widget does not flash at its destination. With width 200
        // and destination x 300 it starts at 100.
        move(start);
        m_appearAnimation->setStartValue(start);
    } else if (direction == Appear_FromBottom) {
        m_appearAnimation->setStartValue(QPoint(place.x(), place.y() + height()));
    }
    m_appearAnimation->setEndValue(place);
    m_appearAnimation->setDuration(300);
    m_appearAnimation->setDirection(QAbstractAnimation::Forward);
    m_appearAnimation->setEasingCurve(QEasingCurve::OutQuart);
    show();
    m_appearAnimation->start();
}

void ZuBaseStyleWidget::disappear()
{
    if (!m_appearAnimation)
        return;
    // A call while the widget is still sliding closes it at once instead of reversing.
    if (m_appearAnimation->state() == QAbstractAnimation::Running) {
        close();
        return;
    }
    m_appearAnimation->setDirection(QAbstractAnimation::Backward);
    m_appearAnimation->start();
}

bool ZuBaseStyleWidget::isHovering() const { return m_hovered; }

void ZuBaseStyleWidget::setUserData(const QVariant &data) { m_userData = data; }

QVariant ZuBaseStyleWidget::userData() const { return m_userData; }

void ZuBaseStyleWidget::setWidgetFixedSize(const QSize &size) { setFixedSize(size); }

QSize ZuBaseStyleWidget::widgetFixedSize() const { return size(); }

float ZuBaseStyleWidget::scaleFactor() const { return m_scaleFactor; }

void ZuBaseStyleWidget::setScaleFactor(float factor) { m_scaleFactor = factor; }

void ZuBaseStyleWidget::mousePressEvent(QMouseEvent *event)
{
    // An ignored press is offered to the parent widget.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    emit pressSignal();
    QDialog::mousePressEvent(event);
}

void ZuBaseStyleWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // A release outside the widget is no click, so the user can cancel by dragging off before
    // letting go.
    if (rect().contains(event->pos())) {
        event->accept();
        if (isEnabled())
            emit mouseClickSignal();
    } else {
        event->ignore();
    }
    QDialog::mouseReleaseEvent(event);
}

void ZuBaseStyleWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit mouseDoubleClickSignal();
    QDialog::mouseDoubleClickEvent(event);
}

void ZuBaseStyleWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        return; // these dialogs never close on Escape
    QDialog::keyPressEvent(event);
}

void ZuBaseStyleWidget::enterEvent(QEvent *event)
{
    // The signal goes out before the flag changes, so a directly connected slot still reads the
    // old isHovering() value; leaveEvent keeps the same order.
    emit enterSignal();
    m_hovered = true;
    QDialog::enterEvent(event);
}

void ZuBaseStyleWidget::leaveEvent(QEvent *event)
{
    emit leaveSignal();
    m_hovered = false;
    QDialog::leaveEvent(event);
}

void ZuBaseStyleWidget::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // Drawing PE_Widget lets a style sheet's background and border appear on subclasses, which a
    // plain custom widget would not paint by itself.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.end();
    QWidget::paintEvent(event);
}
