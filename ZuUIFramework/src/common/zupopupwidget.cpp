/*
 * Closing runs in two stages: the application-wide filter only calls hide(), and hideEvent decides
 * which signals go out, so a hide from elsewhere takes the same path. Both compare global
 * rectangles with the current cursor position. The owner pointers and the pressed flag live in the
 * private object.
 */
#include "zupopupwidget.h"
#include "zupopupwidget_p.h"
#include "zutoolaction.h"

#include <QApplication>
#include <QDebug>
#include <QGraphicsSvgItem>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

ZuPopupWidgetPrivate::ZuPopupWidgetPrivate(ZuPopupWidget *owner)
    : owner(owner)
{
}

ZuPopupWidgetPrivate::~ZuPopupWidgetPrivate() = default;

ZuPopupWidget::ZuPopupWidget(QWidget *parent)
    : QWidget(parent, Qt::Popup)
    , d(new ZuPopupWidgetPrivate(this))
{
    // Needs the QApplication to exist already; Qt drops the filter when this object is destroyed.
    qApp->installEventFilter(this);
}

ZuPopupWidget::~ZuPopupWidget() = default;

ZuPopupWidgetPrivate *ZuPopupWidget::d_func() const { return d.data(); }

void ZuPopupWidget::setToolAction(ZuToolAction *action) { d->toolAction = action; }
ZuToolAction *ZuPopupWidget::toolAction() { return d->toolAction; }
void ZuPopupWidget::setRelatedWidget(QWidget *widget) { d->relatedWidget = widget; }

// Both are needed: the item has no screen position without the view that shows it. The pointers
// are used at hide time and must still be valid then.
void ZuPopupWidget::setRelatedItem(QGraphicsSvgItem *item, QGraphicsView *view)
{
    d->relatedItem = item;
    d->relatedView = view;
}

QGraphicsSvgItem *ZuPopupWidget::relatedItem() { return d->relatedItem; }
QGraphicsView *ZuPopupWidget::relatedView() { return d->relatedView; }

namespace {

QRect globalRect(const QWidget *widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

} // namespace

bool ZuPopupWidget::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The cursor position is used because the event may belong to any window, with its own
    // coordinates. One click can pass here more than once; isVisible() ignores the repeats after
    // the hide.
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) && isVisible()
        && !globalRect(this).contains(QCursor::pos())) {
        hide();
    }
    return QWidget::eventFilter(watched, event);
}

void ZuPopupWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        d->pressed = true;
    QWidget::mousePressEvent(event);
}

void ZuPopupWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A popup grabs the mouse, so it can receive events whose position lies outside its own
    // rectangle.
    if (!rect().contains(event->pos()))
        emit hideByClickedOtherArea();
    QWidget::mouseDoubleClickEvent(event);
}

void ZuPopupWidget::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A plain QWidget subclass shows its style sheet background only if it draws PE_Widget itself.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.end();
    QWidget::paintEvent(event);
}

void ZuPopupWidget::showEvent(QShowEvent *event) { QWidget::showEvent(event); }

void ZuPopupWidget::hideEvent(QHideEvent *event)
{
    emit hidePopupWidget();
    qDebug() << "ZuPopupWidget hide, pressed" << d->pressed;
    if (d->pressed) {
        const QPoint cursor = QCursor::pos();
        QRect owner;
        // The tool action takes precedence over the widget, and the widget over the graphics item.
        if (d->toolAction)
            owner = globalRect(d->toolAction);
        else if (d->relatedWidget)
            owner = globalRect(d->relatedWidget);
        else if (d->relatedItem && d->relatedView) {
            // Scene rectangle to viewport rectangle, then to global through the viewport, since
            // mapFromScene() answers in viewport and not view coordinates.
            const QRect inView = d->relatedView->mapFromScene(d->relatedItem->sceneBoundingRect()).boundingRect();
            owner = QRect(d->relatedView->viewport()->mapToGlobal(inView.topLeft()), inView.size());
        }
        // With no owner set the rectangle is null and only hidePopupWidget is sent; the same holds
        // when the cursor is on the owner.
        if (!owner.isNull() && !owner.contains(cursor) && !globalRect(this).contains(cursor)) {
            qDebug() << "ZuPopupWidget hidden by a click outside";
            emit hideByClickedOtherArea();
        }
    }
    d->pressed = false;
    QWidget::hideEvent(event);
}
