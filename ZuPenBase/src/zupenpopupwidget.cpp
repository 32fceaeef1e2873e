/*
 * Turns clicks anywhere in the application into hides and into signals that tell why. The
 * constructor installs the pop-up as an event filter on the application; a press or release
 * outside the pop-up and its tool button calls hide(), and hideEvent then works out from the
 * cursor position and the remembered left press which signals to emit. A related widget or scene
 * item takes the button's part only in hideEvent, not in the filter. The private object holds
 * these targets as guarded pointers, so each is tested before use.
 */
#include "zupenpopupwidget.h"

#include <QApplication>
#include <QCursor>
#include <QGraphicsSvgItem>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QToolButton>

class ZuPenPopupWidgetPrivate : public QObject
{
public:
    explicit ZuPenPopupWidgetPrivate(ZuPenPopupWidget *widget)
        : q(widget)
    {
    }

    ZuPenPopupWidget *q;
    // Guarded: the tool bar may delete its buttons while the pop-up lives on, and the filter runs on
    // every click of the process.
    QPointer<QToolButton> toolAction;
    QPointer<QWidget> relatedWidget;
    bool leftPressed = false;
    QPointer<QGraphicsSvgItem> relatedItem;
    QPointer<QGraphicsView> relatedView;
};

namespace {

QRect globalRectOf(const QWidget *widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

} // namespace

ZuPenPopupWidget::ZuPenPopupWidget(QWidget *parent)
    : QWidget(parent, Qt::Popup)
    , d(std::make_shared<ZuPenPopupWidgetPrivate>(this))
{
    qApp->installEventFilter(this);
}

ZuPenPopupWidget::~ZuPenPopupWidget() { d.reset(); }

void ZuPenPopupWidget::setToolAction(QToolButton *button) { d->toolAction = button; }

QToolButton *ZuPenPopupWidget::toolAction() const { return d->toolAction; }

void ZuPenPopupWidget::setRelatedWidget(QWidget *widget) { d->relatedWidget = widget; }

void ZuPenPopupWidget::setRelatedItem(QGraphicsSvgItem *item, QGraphicsView *view)
{
    d->relatedItem = item;
    d->relatedView = view;
}

QGraphicsSvgItem *ZuPenPopupWidget::relatedItem() const { return d->relatedItem; }

QGraphicsView *ZuPenPopupWidget::relatedView() const { return d->relatedView; }

QRect ZuPenPopupWidget::globalRect() const { return globalRectOf(this); }

bool ZuPenPopupWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The filter also runs while the pop-up is hidden; hide() then sends no hide event, so one
    // click that passes here several times does not repeat the signals.
    if (d && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        const QPoint cursor = QCursor::pos();
        const bool overButton = d->toolAction && globalRectOf(d->toolAction).contains(cursor);
        if (!overButton && !globalRect().contains(cursor))
            hide();
    }
    // The base returns false, so the click that hid the pop-up still goes on to its receiver.
    return QWidget::eventFilter(watched, event);
}

void ZuPenPopupWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        d->leftPressed = true;
    QWidget::mousePressEvent(event);
}

void ZuPenPopupWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A pop-up window grabs the mouse, so a double click outside it can arrive here with a
    // position beyond rect().
    if (!rect().contains(event->pos()))
        emit hideByClickedOtherArea();
    QWidget::mouseDoubleClickEvent(event);
}

void ZuPenPopupWidget::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A QWidget subclass shows its style sheet background only if it draws PE_Widget itself.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}

void ZuPenPopupWidget::showEvent(QShowEvent *event) { QWidget::showEvent(event); }

// Whether the cursor lies outside what plays the tool button's part; false when nothing does.
bool ZuPenPopupWidget::outsideRelated(const QPoint &cursor) const
{
    if (d->relatedWidget)
        return !globalRectOf(d->relatedWidget).contains(cursor);
    if (!d->relatedItem || !d->relatedView)
        return false;
    QGraphicsView *view = d->relatedView;
    // Both sides are compared in viewport coordinates, so scrolling and zoom are accounted for; in
    // a rotated view the bounding rectangle is larger than the item.
    const QRect itemArea = view->mapFromScene(d->relatedItem->sceneBoundingRect()).boundingRect();
    return !itemArea.contains(view->viewport()->mapFromGlobal(cursor));
}

void ZuPenPopupWidget::hideEvent(QHideEvent *event)
{
    emit hidePopupWidget();
    const QPoint cursor = QCursor::pos();
    const bool outsidePopup = !globalRect().contains(cursor);
    if (d->leftPressed) {
        if (d->toolAction) {
            if (outsidePopup && !globalRectOf(d->toolAction).contains(cursor)) {
                emit hideByClickedOtherArea();
                emit sigClickedOtherArea();
            }
        } else if (outsidePopup && outsideRelated(cursor)) {
            emit hideByClickedOtherArea();
        }
    } else if (outsidePopup) {
        emit hideByClickedOtherArea();
    }
    // The flag lasts from a left press to the end of the next hide.
    d->leftPressed = false;
    QWidget::hideEvent(event);
}
