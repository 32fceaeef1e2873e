/*
 * Holds a selection as two freely ordered corners plus points derived from them. A new selection
 * needs setStart and then setEnd, because setStart alone leaves the derived points as they were.
 * The tests and the size read those derived points.
 */
#pragma once

#include <QPoint>
#include <QRect>

// The selection of the screenshot overlay: two corners, the eight handle points derived from them, and the
// screen bounds that moves are clamped to.
class ZuScreenShotArea
{
public:
    // hitTest returns corners, edges or None; it does not return Inside.
    enum Zone { None, Inside, LeftEdge, TopEdge, RightEdge, BottomEdge,
                TopLeftCorner, TopRightCorner, BottomLeftCorner, BottomRightCorner };
    enum Place { Below = 2, Above = 3, InsideTop = 8 };
    static constexpr int Tolerance = 8;

    ZuScreenShotArea(int maxX, int maxY);

    void setBounds(int maxX, int maxY);
    void setStart(int x, int y) { m_start = QPoint(x, y); }
    void setEnd(int x, int y);
    void moveBy(int dx, int dy);
    Zone hitTest(const QPoint &p) const;
    bool isNearBorder(int x, int y) const;
    bool isInside(int x, int y) const;
    int toolBarPlace() const;

    QPoint start() const { return m_start; }
    QPoint end() const { return m_end; }
    QPoint topLeft() const { return m_topLeft; }
    QPoint topMiddle() const { return m_topMiddle; }
    QPoint topRight() const { return m_topRight; }
    QPoint middleLeft() const { return m_middleLeft; }
    QPoint middleRight() const { return m_middleRight; }
    QPoint bottomLeft() const { return m_bottomLeft; }
    QPoint bottomMiddle() const { return m_bottomMiddle; }
    QPoint bottomRight() const { return m_bottomRight; }
    int maxX() const { return m_maxX; }
    int maxY() const { return m_maxY; }
    // A difference of coordinates: from 100 to 300 the width is 200, while rect().width() gives
    // 201, as QRect counts both end pixels.
    int width() const { return m_bottomRight.x() - m_topLeft.x(); }
    int height() const { return m_bottomRight.y() - m_topLeft.y(); }
    QRect rect() const { return QRect(m_topLeft, m_bottomRight); }

private:
    void recompute();

    QPoint m_start, m_end;
    QPoint m_topLeft, m_topMiddle, m_topRight, m_middleLeft, m_middleRight, m_bottomLeft, m_bottomMiddle,
        m_bottomRight;
    // Largest coordinates allowed, inclusive: moveBy lets the end reach them.
    int m_maxX, m_maxY;
};
