/*
 * Computes the geometry of the selection rectangle. A change of the corners through setEnd or
 * moveBy ends in recompute, which refreshes the handle points that hit testing and tool bar
 * placement read.
 */
#include "zuscreenshotarea.h"

#include <algorithm>
#include <cstdlib>

ZuScreenShotArea::ZuScreenShotArea(int maxX, int maxY) : m_maxX(maxX), m_maxY(maxY) { recompute(); }

void ZuScreenShotArea::setBounds(int maxX, int maxY)
{
    m_maxX = maxX;
    m_maxY = maxY;
}

void ZuScreenShotArea::setEnd(int x, int y)
{
    m_end = QPoint(x, y);
    recompute();
}

void ZuScreenShotArea::recompute()
{
    // The drag may run in any direction: from (300, 200) to (100, 50) the top left is (100, 50)
    // and the bottom right (300, 200).
    const int left = std::min(m_start.x(), m_end.x()), right = std::max(m_start.x(), m_end.x());
    const int top = std::min(m_start.y(), m_end.y()), bottom = std::max(m_start.y(), m_end.y());
    m_topLeft = QPoint(left, top);
    m_topMiddle = QPoint((left + right) / 2, top);
    m_topRight = QPoint(right, top);
    m_middleLeft = QPoint(left, (top + bottom) / 2);
    m_middleRight = QPoint(right, (top + bottom) / 2);
    m_bottomLeft = QPoint(left, bottom);
    m_bottomMiddle = QPoint((left + right) / 2, bottom);
    m_bottomRight = QPoint(right, bottom);
}

// Crossing a screen border moves only the edge that meets it: the selection stretches to the border.
void ZuScreenShotArea::moveBy(int dx, int dy)
{
    const int nl = m_topLeft.x() + dx, nt = m_topLeft.y() + dy;
    const int nr = nl >= 0 ? m_bottomRight.x() + dx : m_bottomRight.x();
    const int nb = nt >= 0 ? m_bottomRight.y() + dy : m_bottomRight.y();
    // With m_maxX 1919, x from 1800 to 1900 and dx 30, nr is 1930: the start goes back to 1800 and
    // the end stops at 1919. With x from 10 to 110 and dx -30 the result is 0 to 110.
    m_start = QPoint(std::max(0, nl) - (nr > m_maxX ? dx : 0), std::max(0, nt) - (nb > m_maxY ? dy : 0));
    m_end = QPoint(std::min(m_maxX, nr), std::min(m_maxY, nb));
    recompute();
}

bool ZuScreenShotArea::isInside(int x, int y) const
{
    // For x from 100 to 300 this accepts 109 to 291; a selection under 18 pixels wide has no
    // inside.
    return m_topLeft.x() + Tolerance < x && x < m_bottomRight.x() - Tolerance && m_topLeft.y() + Tolerance < y
        && y < m_bottomRight.y() - Tolerance;
}

bool ZuScreenShotArea::isNearBorder(int x, int y) const
{
    const int l = m_topLeft.x(), t = m_topLeft.y(), r = m_bottomRight.x(), b = m_bottomRight.y();
    if (x < l - Tolerance || x > r + Tolerance || y < t - Tolerance || y > b + Tolerance)
        return false;
    return x <= l + Tolerance || x >= r - Tolerance || y <= t + Tolerance || y >= b - Tolerance;
}

ZuScreenShotArea::Zone ZuScreenShotArea::hitTest(const QPoint &p) const
{
    const auto near = [&p](const QPoint &c) {
        return std::abs(p.x() - c.x()) <= Tolerance && std::abs(p.y() - c.y()) <= Tolerance;
    };
    // Corners come first, since a corner point also passes the edge tests.
    if (near(m_topRight))
        return TopRightCorner;
    if (near(m_bottomRight))
        return BottomRightCorner;
    if (near(m_topLeft))
        return TopLeftCorner;
    if (near(m_bottomLeft))
        return BottomLeftCorner;
    // The edge tests look at one coordinate only, so a point far above the selection can still
    // give LeftEdge; isNearBorder sets that limit.
    if (std::abs(p.x() - m_topLeft.x()) <= Tolerance)
        return LeftEdge;
    if (std::abs(p.y() - m_topLeft.y()) <= Tolerance)
        return TopEdge;
    if (std::abs(p.x() - m_bottomRight.x()) <= Tolerance)
        return RightEdge;
    if (std::abs(p.y() - m_bottomRight.y()) <= Tolerance)
        return BottomEdge;
    return None;
}

int ZuScreenShotArea::toolBarPlace() const
{
    // With m_maxY 1079 a bottom at 1039 still gives Below; from 1040 on the top decides, and under
    // 30 it gives InsideTop.
    if (m_bottomRight.y() + 40 <= m_maxY)
        return Below;
    return m_topLeft.y() < 30 ? InsideTop : Above;
}
