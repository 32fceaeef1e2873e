/*
 * Lets the pointer move and resize a rubber band directly. A press stores the zone that was hit,
 * the global pointer position and the geometry at that moment; each move builds a new geometry
 * from those stored values, and a release ends the drag. Moves that arrive without a press go to
 * the base class.
 */
#include "zurubberband.h"

#include <QGraphicsView>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleFactory>

ZuRubberBand::ZuRubberBand(QRubberBand::Shape shape, QWidget *parent) : QRubberBand(shape, parent)
{
    // setStyle does not take ownership, so the style is made a child of the band and dies with it.
    // create returns null for an unknown key, and the band then keeps its default style.
    if (QStyle *windows = QStyleFactory::create(QStringLiteral("windows"))) {
        windows->setParent(this);
        setStyle(windows);
    }
    setMouseTracking(true);
    // QRubberBand sets this attribute itself; left on, the mouse handlers below would receive no
    // events.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

ZuRubberBand::~ZuRubberBand() = default;

void ZuRubberBand::setView(QGraphicsView *view) { m_view = view; }
QGraphicsView *ZuRubberBand::view() const { return m_view; }

int ZuRubberBand::zoneAt(const QPoint &pos) const
{
    const int b = m_borderWidth;
    const int w = width();
    const int h = height();
    // With b = 20 and a 200 by 100 band, the top strip is x 20 to 179, y 0 to 19, and the
    // top-right corner starts at x 180.
    const QRect zones[] = {
        QRect(b, 0, w - 2 * b, b),     QRect(0, 0, b, b),         QRect(w - b, 0, b, b),
        QRect(b, h - b, w - 2 * b, b), QRect(0, h - b, b, b),     QRect(w - b, h - b, b, b),
        QRect(0, b, b, h - 2 * b),     QRect(w - b, b, b, h - 2 * b)};
    // Tested in the zone order 1, 4, 7, 8, then the corners 2, 3, 5, 6.
    const int strips[] = {0, 3, 6, 7, 1, 2, 4, 5};
    const int numbers[] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int index : strips) {
        if (zones[index].contains(pos))
            return numbers[index];
    }
    return 0;
}

void ZuRubberBand::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    m_zone = zoneAt(event->pos());
    // Global coordinates, because the band moves under the pointer and local positions would shift
    // with it.
    m_pressPoint = event->globalPos();
    m_lastPoint = m_pressPoint;
    m_pressGeometry = geometry();
    if (m_zone == 0)
        setCursor(Qt::SizeAllCursor);
    event->accept();
}

void ZuRubberBand::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        QRubberBand::mouseMoveEvent(event);
        return;
    }
    // Measured from the press rather than the last move, so steps do not add up: a top edge
    // pressed at 100 and dragged 15 down is 115 after however many events.
    const QPoint fromPress = event->globalPos() - m_pressPoint;
    QRect g = m_pressGeometry;
    switch (m_zone) {
    case 0: g.translate(fromPress); break;
    case 1: g.setTop(g.top() + fromPress.y()); break;
    case 2: g.setTopLeft(g.topLeft() + fromPress); break;
    case 3: g.setTop(g.top() + fromPress.y()); g.setRight(g.right() + fromPress.x()); break;
    case 4: g.setBottom(g.bottom() + fromPress.y()); break;
    case 5: g.setLeft(g.left() + fromPress.x()); g.setBottom(g.bottom() + fromPress.y()); break;
    case 6: g.setBottomRight(g.bottomRight() + fromPress); break;
    case 7: g.setLeft(g.left() + fromPress.x()); break;
    case 8: g.setRight(g.right() + fromPress.x()); break;
    default: break;
    }
    // An edge dragged past its opposite gives a negative size; normalized swaps the two edges.
    setGeometry(g.normalized());
    m_lastPoint = event->globalPos();
    event->accept();
}

void ZuRubberBand::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    unsetCursor();
    event->accept();
}
