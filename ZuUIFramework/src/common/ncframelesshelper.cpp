/*
 * Lets frameless widgets be moved and resized with the mouse. activateOn() makes one NcWidgetData
 * per widget and installs the helper as event filter; eventFilter() then looks up the record and
 * hands it each event. A left press fixes the grabbed edges and the drag offset, mouse moves
 * resize or move the widget or its rubber band, and the release ends the drag. The records read
 * the movable, resizable and rubber band settings from the shared private object at each event,
 * but keep their own copies of the global flag and default cursor.
 */
#include "ncframelesshelper.h"

#include <QHash>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWidget>

namespace {

// One value for all helpers, so setBorderWidth() on one of them changes the others too.
int s_borderWidth = 5;

// The borders a point lies on. A corner also sets its two side flags, so code that tells them
// apart must test the corners first.
struct Edges
{
    bool onEdge = false, left = false, right = false, top = false, bottom = false;
    bool topLeft = false, bottomLeft = false, topRight = false, bottomRight = false;

    // Point and frame must use the same coordinates. With a frame at x = 100, 800 wide, and a
    // border of 5, left covers 100 to 105 and right 895 to 900. Each axis is tested alone, so the
    // point is expected to lie within the frame already.
    void test(const QPoint &p, const QRect &frame)
    {
        const int x = p.x(), y = p.y(), l = frame.x(), t = frame.y(), w = frame.width(), h = frame.height();
        const int b = s_borderWidth;
        left = x >= l && x <= l + b;
        right = x >= l + w - b && x <= l + w;
        top = y >= t && y <= t + b;
        bottom = y >= t + h - b && y <= t + h;
        topLeft = top && left;
        bottomLeft = bottom && left;
        topRight = top && right;
        bottomRight = bottom && right;
        onEdge = left || right || top || bottom;
    }
    void clear() { *this = Edges(); }
};

} // namespace

struct NcWidgetData;

class NcFramelessHelperPrivate
{
public:
    // The helper owns the records, one per attached widget, and deletes them on removal, on the
    // widget's destruction or in its own destructor.
    QHash<QWidget *, NcWidgetData *> widgets;
    bool movable = true;
    bool resizable = true;
    bool rubberOnResize = false;
    bool rubberOnMove = false;
    bool global = true;
    QCursor defaultCursor;
};

// The drag state of one attached widget. Creating a record changes the widget's window flags and
// deleting it puts the saved ones back, so its lifetime is the time of attachment.
struct NcWidgetData
{
    NcWidgetData(NcFramelessHelperPrivate *helper, QWidget *w);
    ~NcWidgetData();

    QPoint position(QMouseEvent *event) const;
    void updateRubberBand();
    void handle(QEvent *event);
    void updateCursor(const QPoint &pos);
    void resizeTo(const QPoint &pos);

    NcFramelessHelperPrivate *d;
    QRubberBand *rubberBand = nullptr;
    bool leftPressed = false;
    QWidget *widget;
    // Mouse position on the screen minus the frame's corner, taken at the press.
    int dragX = 0, dragY = 0;
    Edges pressEdges, hoverEdges;
    bool cursorChanged = false;
    Qt::WindowFlags savedFlags;
    // Copied at attachment, so a later setIsGlobal() affects only widgets attached after it.
    bool global;
    QCursor defaultCursor;
};

NcWidgetData::NcWidgetData(NcFramelessHelperPrivate *helper, QWidget *w)
    : d(helper)
    , widget(w)
    , savedFlags(w->windowFlags())
    , global(helper->global)
    , defaultCursor(helper->defaultCursor)
{
    const bool visible = w->isVisible();
    // Without tracking, move events arrive only while a button is held, and the cursor could not
    // change over a border beforehand.
    w->setMouseTracking(true);
    w->setWindowFlags(savedFlags | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    // Makes Qt send the HoverMove events that handle() uses.
    w->setAttribute(Qt::WA_Hover);
    updateRubberBand();
    w->setVisible(visible); // new window flags hide the widget
}

NcWidgetData::~NcWidgetData()
{
    // The band is a window without a parent, so nothing else deletes it.
    delete rubberBand;
    if (!widget)
        return; // destroyed while attached: nothing to restore
    const bool visible = widget->isVisible();
    widget->setMouseTracking(false);
    widget->setWindowFlags(savedFlags);
    widget->setAttribute(Qt::WA_Hover, false);
    widget->setVisible(visible);
}

void NcWidgetData::updateRubberBand()
{
    // One band serves both moving and resizing, and goes only when neither uses it.
    if (!d->rubberOnMove && !d->rubberOnResize) {
        delete rubberBand;
        rubberBand = nullptr;
    } else if (!rubberBand) {
        rubberBand = new QRubberBand(QRubberBand::Rectangle);
    }
}

QPoint NcWidgetData::position(QMouseEvent *event) const
{
    // A top-level widget's frame is in screen coordinates. With global off, a child's position is
    // mapped to its parent, the system its frameGeometry() uses.
    if (global || !widget->parentWidget())
        return event->globalPos();
    return widget->mapToParent(event->pos());
}

void NcWidgetData::updateCursor(const QPoint &pos)
{
    // A maximised or full-screen window shows no resize cursors.
    if (widget->isFullScreen() || widget->isMaximized()) {
        if (cursorChanged)
            widget->unsetCursor();
        return;
    }
    hoverEdges.test(pos, widget->frameGeometry());
    // Corners come first, since a corner point also counts as being on two sides.
    if (hoverEdges.topLeft || hoverEdges.bottomRight) {
        widget->setCursor(Qt::SizeFDiagCursor);
    } else if (hoverEdges.topRight || hoverEdges.bottomLeft) {
        widget->setCursor(Qt::SizeBDiagCursor);
    } else if (hoverEdges.left || hoverEdges.right) {
        widget->setCursor(Qt::SizeHorCursor);
    } else if (hoverEdges.top || hoverEdges.bottom) {
        widget->setCursor(Qt::SizeVerCursor);
    } else {
        if (cursorChanged) {
            widget->unsetCursor();
            cursorChanged = false;
        }
        widget->setCursor(defaultCursor);
        return;
    }
    cursorChanged = true;
}

void NcWidgetData::resizeTo(const QPoint &pos)
{
    // With a band in use, each step continues from the band's last geometry; the widget itself
    // stays put until the release.
    const QRect start = d->rubberOnResize && rubberBand ? rubberBand->frameGeometry() : widget->frameGeometry();
    int left = start.left(), top = start.top(), right = start.right(), bottom = start.bottom();
    // The edges grabbed at the press count for the whole drag, even when the pointer has left the
    // border since.
    const Edges &e = pressEdges;
    if (e.topLeft) {
        left = pos.x();
        top = pos.y();
    } else if (e.bottomLeft) {
        left = pos.x();
        bottom = pos.y();
    } else if (e.topRight) {
        right = pos.x();
        top = pos.y();
    } else if (e.bottomRight) {
        right = pos.x();
        bottom = pos.y();
    } else if (e.left) {
        left = pos.x();
    } else if (e.right) {
        right = pos.x();
    } else if (e.top) {
        top = pos.y();
    } else if (e.bottom) {
        bottom = pos.y();
    }
    QRect rect(QPoint(left, top), QPoint(right, bottom));
    // Dragging a side past the opposite one gives an invalid rectangle; that step is ignored.
    if (!rect.isValid())
        return;
    // Below the minimum the side that moved goes back, so the window stops instead of shrinking.
    if (rect.width() < widget->minimumWidth()) {
        // An unchanged left side means the right one was dragged. With the right side at 499 and a
        // minimum of 200, moving the left from 100 to 350 leaves a width of 150, so the left goes
        // back to 100.
        if (left == start.left())
            rect.setRight(start.right());
        else
            rect.setLeft(start.left());
    }
    if (rect.height() < widget->minimumHeight()) {
        if (top == start.top())
            rect.setBottom(start.bottom());
        else
            rect.setTop(start.top());
    }
    if (d->rubberOnResize && rubberBand)
        rubberBand->setGeometry(rect);
    else
        widget->setGeometry(rect);
}

void NcWidgetData::handle(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        leftPressed = true;
        const QRect frame = widget->frameGeometry();
        pressEdges.test(position(mouse), frame);
        // Keeping the difference makes the widget follow the pointer's movement, for a window and
        // a child alike. A press at 520 on a frame at 500 gives 20, so a pointer at 560 puts the
        // frame at 540. A child at 30 in its parent gives 490 and moves to 70, also by 40.
        dragX = mouse->globalX() - frame.x();
        dragY = mouse->globalY() - frame.y();
        if (rubberBand && ((pressEdges.onEdge && d->rubberOnResize) || (!pressEdges.onEdge && d->rubberOnMove))) {
            rubberBand->setGeometry(frame);
            rubberBand->show();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            break;
        leftPressed = false;
        pressEdges.clear();
        // A visible band means the drag only moved the outline; the widget takes over its geometry
        // now.
        if (rubberBand && rubberBand->isVisible()) {
            rubberBand->hide();
            widget->setGeometry(rubberBand->geometry());
        }
        break;
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (leftPressed) {
            // A border press resizes. With resizing switched off, the same press moves the widget
            // instead.
            if (d->resizable && pressEdges.onEdge) {
                resizeTo(position(mouse));
            } else if (d->movable) {
                const QPoint topLeft(mouse->globalX() - dragX, mouse->globalY() - dragY);
                if (d->rubberOnMove && rubberBand)
                    rubberBand->move(topLeft);
                else
                    widget->move(topLeft);
            }
        } else if (d->resizable) {
            updateCursor(position(mouse));
        }
        break;
    }
    case QEvent::Leave:
        // During a drag the pointer may leave the widget, and the cursor must then keep its shape.
        if (!leftPressed)
            widget->unsetCursor();
        break;
    case QEvent::HoverMove:
        if (d->resizable) {
            const QPoint pos = static_cast<QHoverEvent *>(event)->pos();
            // Hover positions are local to the widget and are mapped by the same rule as in
            // position().
            updateCursor(global || !widget->parentWidget() ? widget->mapToGlobal(pos) : widget->mapToParent(pos));
        }
        break;
    default:
        break;
    }
}

NcFramelessHelper::NcFramelessHelper(QObject *parent)
    : QObject(parent)
    , d(new NcFramelessHelperPrivate)
{
}

NcFramelessHelper::~NcFramelessHelper()
{
    for (auto it = d->widgets.begin(); it != d->widgets.end(); ++it) {
        // The filter goes first, because deleting the record changes window flags and so sends the
        // widget events that must not reach it.
        it.key()->removeEventFilter(this);
        delete it.value();
    }
}

void NcFramelessHelper::activateOn(QWidget *w)
{
    if (!w)
        return;
    // A second call for the same widget makes no new record; it only hands over the current
    // default cursor, which is how a later setDefaultCursor() reaches a widget already attached.
    if (NcWidgetData *data = d->widgets.value(w)) {
        data->defaultCursor = d->defaultCursor;
        return;
    }
    d->widgets.insert(w, new NcWidgetData(d.get(), w));
    w->installEventFilter(this);
    // A widget destroyed while attached must not be restored later.
    connect(w, &QObject::destroyed, this, [this, w] {
        // The widget is being destroyed here, so w serves only as a key, and the null pointer
        // makes the record's destructor skip the restoring.
        if (NcWidgetData *data = d->widgets.take(w)) {
            data->widget = nullptr;
            delete data;
        }
    });
}

void NcFramelessHelper::removeFrom(QWidget *w)
{
    // take() gives null for a widget that is not attached, which makes the call do nothing.
    NcWidgetData *data = d->widgets.take(w);
    if (!data)
        return;
    w->removeEventFilter(this);
    // Otherwise attaching the widget again would leave two destroyed handlers for it.
    disconnect(w, &QObject::destroyed, this, nullptr);
    delete data;
}

void NcFramelessHelper::setWidgetMovable(bool movable) { d->movable = movable; }

bool NcFramelessHelper::isWidgetMovable() const { return d->movable; }

void NcFramelessHelper::setWidgetResizable(bool resizable) { d->resizable = resizable; }

bool NcFramelessHelper::isWidgetResizable() const { return d->resizable; }

void NcFramelessHelper::useRubberBandOnMove(bool use)
{
    d->rubberOnMove = use;
    // Records already attached need their band made or dropped now, as they otherwise check for it
    // only on creation.
    for (NcWidgetData *data : qAsConst(d->widgets))
        data->updateRubberBand();
}

bool NcFramelessHelper::isUsingRubberBandOnMove() const { return d->rubberOnMove; }

void NcFramelessHelper::useRubberBandOnResize(bool use)
{
    d->rubberOnResize = use;
    for (NcWidgetData *data : qAsConst(d->widgets))
        data->updateRubberBand();
}

bool NcFramelessHelper::isUsingRubberBandOnResisze() const { return d->rubberOnResize; }

void NcFramelessHelper::setBorderWidth(int width)
{
    // A negative width is ignored and the old one stays.
    if (width >= 0)
        s_borderWidth = width;
}

int NcFramelessHelper::borderWidth() const { return s_borderWidth; }

void NcFramelessHelper::setDefaultCursor(const QCursor &cursor) { d->defaultCursor = cursor; }

void NcFramelessHelper::setIsGlobal(bool global) { d->global = global; }

bool NcFramelessHelper::isGlobal() const { return d->global; }

bool NcFramelessHelper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched->isWidgetType()) {
        if (NcWidgetData *data = d->widgets.value(static_cast<QWidget *>(watched)))
            data->handle(event);
    }
    // The events are only observed: returning false lets the widget handle each one as usual.
    return false;
}
