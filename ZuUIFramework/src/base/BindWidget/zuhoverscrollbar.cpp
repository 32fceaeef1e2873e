/*
 * Overlays a styled scroll bar on a scroll area whose own bar is switched off but still holds the
 * range and value. bind joins the two bars by signals and puts one event filter on both the area
 * and its viewport. Mouse events on the viewport become content drags that call setValue, and from
 * there the value reaches the area's bar. Resize, enter and leave events on the area go to
 * applyLook, which rebuilds the style sheet and geometry from the fields. The setters only store
 * values, so they show when applyLook next runs.
 */
#include "zuhoverscrollbar.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QVariant>

namespace {

// Beyond this many pixels a content drag counts as a drag, and its release is not a click.
constexpr int kDragThreshold = 25;

// Alpha is written as an integer from 0 to 255, like the other channels: the default bar colour
// becomes "rgba(219, 219, 219, 191)".
QString colourText(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

} // namespace

ZuHoverScrollBar::ZuHoverScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(parent)
    , m_orientation(orientation)
{
    // The base constructor used here makes a vertical bar, so a horizontal one needs this call.
    setOrientation(orientation);
    // With an empty range there is nothing to scroll, so the bar starts hidden and stays so until
    // slt_rangeChanged brings a maximum above 0.
    setRange(0, 0);
    hide();
}

ZuHoverScrollBar::~ZuHoverScrollBar() = default;

void ZuHoverScrollBar::bind(QAbstractScrollArea *area)
{
    if (!area)
        return;
    const bool vertical = m_orientation == Qt::Vertical;
    QScrollBar *own = vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
    // The policy only hides the area's bar. That bar goes on keeping the range, value and page
    // step, and this bar depends on it for all three.
    if (vertical)
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    else
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The two value connections form a loop that ends by itself, because setValue emits
    // valueChanged only when the value really changes.
    connect(own, &QScrollBar::valueChanged, this, &ZuHoverScrollBar::slt_valueChange_scrollBar);
    connect(this, &QScrollBar::valueChanged, own, &QScrollBar::setValue);
    connect(own, &QScrollBar::rangeChanged, this, &ZuHoverScrollBar::slt_rangeChanged);

    const char *property = vertical ? "CustomVScrollBar" : "CustomHScrollBar";
    // Guarded: a bar destroyed since it was bound reads as null here.
    const QPointer<QObject> earlier = area->property(property).value<QPointer<QObject>>();
    if (auto *earlierBar = qobject_cast<ZuHoverScrollBar *>(earlier.data()))
        area->removeEventFilter(earlierBar);
    area->setProperty(property, QVariant::fromValue(QPointer<QObject>(this)));
    area->installEventFilter(this);
    // Mouse events on the content arrive at the viewport, while resize, enter and leave are taken
    // from the area itself. eventFilter compares against m_viewport to tell the two apart.
    area->viewport()->installEventFilter(this);
    m_viewport = area->viewport();
}

void ZuHoverScrollBar::setVerticalScrollBarWidth(int width) { m_verticalWidth = width; }
void ZuHoverScrollBar::setVerticalScrollBarHoverWidth(int width) { m_verticalHoverWidth = width; }
void ZuHoverScrollBar::setHorizontalScrollBarHeight(int height) { m_horizontalHeight = height; }
void ZuHoverScrollBar::setHorizontalScrollBarHoverHeight(int height) { m_horizontalHoverHeight = height; }

void ZuHoverScrollBar::setArrowSize(QSize size)
{
    m_arrowSize = size;
    // Overwrites any earlier setTBPadding, so a caller who wants a different end padding must call
    // setTBPadding after this method.
    m_endPadding = size.height();
}

void ZuHoverScrollBar::setBorderWidth(int width) { m_borderWidth = width; }
void ZuHoverScrollBar::setPadding(int padding) { m_padding = padding; }
void ZuHoverScrollBar::setTBPadding(int padding) { m_endPadding = padding; }
void ZuHoverScrollBar::setScrollBarBackgroundColor(const QColor &color) { m_backgroundColor = color; }
void ZuHoverScrollBar::setScrollBarColor(const QColor &color) { m_barColor = color; }
void ZuHoverScrollBar::setScrollBarHoverColor(const QColor &color) { m_hoverColor = color; }

void ZuHoverScrollBar::slt_valueChange_scrollBar(int value) { setValue(value); }

void ZuHoverScrollBar::slt_rangeChanged(int min, int max)
{
    setMinimum(min);
    setRange(0, max);
    // A maximum of 0 means the content fits, and the bar disappears.
    setVisible(max > 0);
}

bool ZuHoverScrollBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport && m_viewport) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // Moves are computed from the value and position at the press, not from the previous
            // move, so rounding errors do not add up during a drag.
            m_pressValue = value();
            m_pressX = mouse->localPos().x();
            m_pressY = mouse->localPos().y();
            m_dragging = mouse->button() == Qt::LeftButton;
            m_dragged = false;
            break;
        }
        case QEvent::MouseMove:
            if (m_dragging) {
                // The vertical distance drives both orientations.
                const double dy = static_cast<QMouseEvent *>(event)->localPos().y() - m_pressY;
                // Once set, the flag lasts until the next press, so dragging back to the starting
                // point still does not count as a click.
                if (qAbs(dy) > kDragThreshold)
                    m_dragged = true;
                // The content follows the pointer: with a press at value 100, dragging 30 pixels
                // down gives 70 and dragging 30 up gives 130. setValue clamps to the range, and
                // valueChanged passes the result to the area's bar. Scrolling starts with the
                // first pixel, before the drag threshold is reached.
                setValue(int(m_pressValue - dy));
            }
            break;
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            if (m_dragged)
                return true; // the drag must not end in a click on an item
            break;
        default:
            break;
        }
    }
    if (watched != m_viewport && watched->isWidgetType()) {
        auto *area = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::Resize:
            // A resize puts the bar back to its resting thickness even under the pointer; the next
            // enter event widens it again.
            applyLook(area, Look::RestingOnResize);
            if (auto *scrollArea = qobject_cast<QAbstractScrollArea *>(area)) {
                QScrollBar *own = m_orientation == Qt::Vertical ? scrollArea->verticalScrollBar()
                                                                : scrollArea->horizontalScrollBar();
                // rangeChanged carries only the minimum and maximum, so the page step, which sets
                // the length of the handle, is copied separately.
                setPageStep(own->pageStep());
            }
            break;
        case QEvent::Enter:
            // The bar widens only when there is something to scroll; leaving narrows it in either
            // case.
            if (maximum() > 0)
                applyLook(area, Look::Hover);
            break;
        case QEvent::Leave:
            applyLook(area, Look::Resting);
            break;
        default:
            break;
        }
    }
    return QScrollBar::eventFilter(watched, event);
}

// Places the bar against the far edge of the area. For a 300 by 200 area and the default widths, a
// vertical bar gets (294, 0, 6, 200) on resize, (294, 1, 6, 198) at rest and (287, 1, 13, 198) on
// hover. The coordinates count from the area's corner, so the bar's parent must have the same
// origin as the area.
void ZuHoverScrollBar::applyLook(QWidget *area, Look look)
{
    const int aw = area->width();
    const int ah = area->height();
    if (m_orientation == Qt::Vertical) {
        const int t = look == Look::Hover ? m_verticalHoverWidth : m_verticalWidth;
        setStyleSheet(styleFor(t));
        if (look == Look::RestingOnResize)
            setGeometry(aw - t, 0, t, ah);
        else
            setGeometry(aw - t, 1, t, ah - 2);
    } else {
        const int t = look == Look::Hover ? m_horizontalHoverHeight : m_horizontalHeight;
        setStyleSheet(styleFor(t));
        if (look == Look::RestingOnResize)
            setGeometry(0, ah - t, aw, t);
        else
            setGeometry(1, ah - t, aw - 2, t);
    }
}

QString ZuHoverScrollBar::styleFor(int t) const
{
    // Half the thickness gives the handle round ends. The division is in integers: with no border
    // or padding, 13 gives 6 and 6 gives 3.
    const int radius = t / 2 - m_borderWidth - m_padding;
    const int arrow = m_arrowSize.height() - 2 * m_borderWidth;
    if (m_orientation == Qt::Vertical) {
        // The placeholders are %1 thickness, %2 radius, %3 side padding, %4 arrow size, %5 border,
        // %6 end padding, %7 track, %8 handle and %9 hovered handle. One arg call fills them all
        // in a single pass, so the order of its arguments must match these numbers.
        return QStringLiteral(
            "QScrollBar:vertical{border:%5px solid #E9EBF0;width:%1px;background:rgba(0, 0, 0, 0% );margin:0px;"
            "padding-top:%6px;padding-bottom:%6px;padding-left:%3px;padding-right:%3px;}"
            "QScrollBar::handle:vertical{width:%1px;background:%8;border-radius:%2px;min-height:20;}"
            "QScrollBar::handle:vertical:hover{width:%1px;background:%9;border-radius:%2px;min-height:20;}"
            "QScrollBar::add-line:vertical{height:%4px;width:%4px;border:none;subcontrol-position:bottom;"
            "image:url(:/GuidWidget/ic_down);}"
            "QScrollBar::sub-line:vertical{height:%4px;width:%4px;border:none;subcontrol-position:top;"
            "image:url(:/GuidWidget/ic_up);}"
            "QScrollBar::add-line:vertical:hover{height:%4px;width:%4px;border:%5px solid #E9EBF0;"
            "subcontrol-position:bottom;image:url(:/GuidWidget/ic_down_hover);}"
            "QScrollBar::sub-line:vertical:hover{height:%4px;width:%4px;border:%5px solid #E9EBF0;"
            "subcontrol-position:top;image:url(:/GuidWidget/ic_up_hover);}"
            "QScrollBar::add-page:vertical{width:%1px;background:%7;border-bottom-left-radius:%2px;"
            "border-bottom-right-radius:%2px;}"
            "QScrollBar::sub-page:vertical{width:%1px;background:%7;border-top-left-radius:%2px;"
            "border-top-right-radius:%2px;}")
            .arg(QString::number(t), QString::number(radius), QString::number(m_padding), QString::number(arrow),
                QString::number(m_borderWidth), QString::number(m_endPadding), colourText(m_backgroundColor),
                colourText(m_barColor), colourText(m_hoverColor));
    }
    // Uses the same numbers %1 to %6, but the end padding now goes left and right and the side
    // padding top and bottom. The colours are fixed in the text, so no colour arguments follow.
    return QStringLiteral(
        "QScrollBar:horizontal{border:%5px solid #E9EBF0;height:%1px;background:rgba(0, 0, 0, 0% );margin:0px;"
        "padding-top:%3px;padding-bottom:%3px;padding-left:%6px;padding-right:%6px;}"
        "QScrollBar::handle:horizontal{height:%1px;background:rgba(39, 55, 77, 20% );border-radius:%2px;"
        "min-width:20;}"
        "QScrollBar::handle:horizontal:hover{height:%1px;background:rgba(39, 55, 77, 20% );border-radius:%2px;"
        "min-width:20;}"
        "QScrollBar::add-line:horizontal{width:%4px;height:%4px;border:none;subcontrol-position:right;}"
        "QScrollBar::sub-line:horizontal{width:%4px;height:%4px;border:none;subcontrol-position:left;}"
        "QScrollBar::add-line:horizontal:hover{width:%4px;height:%4px;border:%5px solid #E9EBF0;"
        "subcontrol-position:right;}"
        "QScrollBar::sub-line:horizontal:hover{width:%4px;height:%4px;border:%5px solid #E9EBF0;"
        "subcontrol-position:left;}"
        "QScrollBar::add-page:horizontal{background:rgba(0, 0, 0, 4% );border-top-right-radius:%2px;"
        "border-bottom-right-radius:%2px;}"
        "QScrollBar::sub-page:horizontal{background:rgba(0, 0, 0, 4% );border-top-left-radius:%2px;"
        "border-bottom-left-radius:%2px;}")
        .arg(QString::number(t), QString::number(radius), QString::number(m_padding), QString::number(arrow),
            QString::number(m_borderWidth), QString::number(m_endPadding));
}
