/*
 * Places items from left to right and starts a new line when the next one does not fit. doLayout()
 * does the work in two modes: heightForWidth() only measures, while setGeometry() moves the items
 * and reports a changed total height through sglHeightChange. Negative spacings are resolved from
 * the parent or, failing that, from the style of the widget being placed. The layout owns the
 * items in m_items, not the widgets behind them.
 */
#include "zuflowlayout.h"

#include <QWidget>

ZuFlowLayout::ZuFlowLayout(QWidget *parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent)
    , m_hSpacing(hSpacing)
    , m_vSpacing(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

ZuFlowLayout::ZuFlowLayout(int margin, int hSpacing, int vSpacing)
    : m_hSpacing(hSpacing)
    , m_vSpacing(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

ZuFlowLayout::~ZuFlowLayout()
{
    // takeAt() hands over ownership and returns null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void ZuFlowLayout::addItem(QLayoutItem *item) { m_items.append(item); }
int ZuFlowLayout::count() const { return m_items.size(); }

QLayoutItem *ZuFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *ZuFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations ZuFlowLayout::expandingDirections() const { return {}; }
bool ZuFlowLayout::hasHeightForWidth() const { return true; }

int ZuFlowLayout::heightForWidth(int width) const { return doLayout(QRect(0, 0, width, 0), true); }

QSize ZuFlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(2 * margins.left(), 2 * margins.top());
}

QSize ZuFlowLayout::sizeHint() const { return minimumSize(); }

void ZuFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const int height = doLayout(rect, false);
    if (height != m_lastHeight) {
        // Stored before the signal, so a slot that triggers another layout pass of the same height
        // causes no further emit.
        m_lastHeight = height;
        emit sglHeightChange(height);
    }
}

int ZuFlowLayout::horizontalSpacing() const
{
    return m_hSpacing >= 0 ? m_hSpacing : smartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int ZuFlowLayout::verticalSpacing() const
{
    return m_vSpacing >= 0 ? m_vSpacing : smartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

void ZuFlowLayout::setHorizontalSpacing(int spacing)
{
    if (spacing >= 0)
        m_hSpacing = spacing;
}

void ZuFlowLayout::setVerticalSpacing(int spacing)
{
    if (spacing >= 0)
        m_vSpacing = spacing;
}

int ZuFlowLayout::smartSpacing(QStyle::PixelMetric metric) const
{
    QObject *owner = parent();
    // With no parent to ask, -1 makes doLayout() use the spacing of each widget's style.
    if (!owner)
        return -1;
    if (owner->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(owner);
        return widget->style()->pixelMetric(metric, nullptr, widget);
    }
    return static_cast<QLayout *>(owner)->spacing();
}

int ZuFlowLayout::doLayout(const QRect &rect, bool testOnly) const
{
    const QMargins m = contentsMargins();
    const QRect effective = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = effective.x();
    int y = effective.y();
    int lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        QWidget *widget = item->widget();
        // isHidden() instead of !isVisible(), because children of a window not yet shown still
        // have to be measured and placed.
        if (widget && widget->isHidden())
            continue;
        int sx = horizontalSpacing();
        int sy = verticalSpacing();
        if (widget && sx == -1)
            sx = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal);
        if (widget && sy == -1)
            sy = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Vertical);
        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + sx;
        // right() is one less than the true edge, hence the + 1: in an area from 0 to 100, an item
        // ending at 100 stays and one ending at 101 wraps. A lineHeight of 0 marks the start of a
        // line, where an item that is too wide stays instead of leaving an empty line.
        if (nextX - sx > effective.right() + 1 && lineHeight > 0) {
            x = effective.x();
            y = y + lineHeight + sy;
            nextX = x + hint.width() + sx;
            lineHeight = 0;
        }
        if (!testOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x = nextX;
        lineHeight = qMax(lineHeight, hint.height());
    }
    // y already includes the top margin. With margins of 5, two lines of 20 and a spacing of 10, y
    // is 35 and the result 60.
    return y + lineHeight - rect.y() + m.bottom();
}
