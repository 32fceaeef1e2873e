/*
 * Turns raw pen samples into a polyline smoothed with quadratic curves. addPoint keeps two lists,
 * the raw samples and the smoothed points, and hands back just the newest stretch for drawing.
 * Each curve runs between the midpoints of two neighbouring sample pairs, with the shared sample
 * as control point, so successive curves join without a kink.
 */
#include "zugraphicsstroke.h"

#include <QPainterPath>

namespace {
constexpr int kSmoothSegments = 10;
}

QList<QPointF> quadCurvePoints(const QPointF &start, const QPointF &control, const QPointF &end, int count)
{
    QList<QPointF> result;
    if (count <= 1)
        return result;
    QPainterPath path(start);
    path.quadTo(control, end);
    for (int i = 0; i <= count; ++i)
        result.append(path.pointAtPercent(double(i) / count));
    return result;
}

ZuGraphicsStroke::ZuGraphicsStroke() = default;

ZuGraphicsStroke::~ZuGraphicsStroke() = default;

QList<StrokePoint> ZuGraphicsStroke::addPoint(const QPointF &point, double width, bool smooth)
{
    const StrokePoint p { point.x(), point.y(), width };
    const int n = m_points.size();
    if (n == 0) {
        m_points.append(p);
        m_smoothPoints.append(p);
        return { p };
    }
    if (!smooth) {
        const StrokePoint last = m_points.last();
        m_points.append(p);
        m_smoothPoints.append(p);
        return { last, p };
    }
    // The first smooth step reaches only halfway: (0, 0) width 2 and (10, 0) width 4 give the
    // midpoint (5, 0) width 3, where the next curve starts.
    if (n == 1) {
        const StrokePoint f = m_points.first();
        const StrokePoint m { (f.x + p.x) * 0.5, (f.y + p.y) * 0.5, (f.width + p.width) * 0.5 };
        m_points.append(p);
        m_smoothPoints.append(m);
        return { f, m };
    }
    const StrokePoint a = m_points.at(n - 2);
    const StrokePoint b = m_points.at(n - 1);
    const QPointF start((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
    const QPointF end((b.x + p.x) * 0.5, (b.y + p.y) * 0.5);
    const QList<QPointF> curve = quadCurvePoints(start, QPointF(b.x, b.y), end, kSmoothSegments);
    // The width runs evenly from the last smoothed width to the new sample's: after 3, a sample of
    // width 4 gives 3.5 at k = 5.
    const double w0 = m_smoothPoints.last().width;
    QList<StrokePoint> fresh;
    for (int k = 0; k < curve.size(); ++k) {
        const double t = double(k) / (curve.size() - 1);
        fresh.append({ curve.at(k).x(), curve.at(k).y(), w0 + t * (p.width - w0) });
    }
    // The joint ends the old stretch and starts the new one, so its old entry is dropped; the
    // returned stretch still begins with it.
    const StrokePoint &last = m_smoothPoints.last();
    if (!fresh.isEmpty() && QPointF(fresh.first().x, fresh.first().y) == QPointF(last.x, last.y))
        m_smoothPoints.removeLast();
    m_smoothPoints.append(fresh);
    m_points.append(p);
    return fresh;
}

void ZuGraphicsStroke::addPolygonItem(ZuGraphicsPolygonItem *piece)
{
    m_polygonItems.removeOne(piece);
    m_polygonItems.append(piece);
}

void ZuGraphicsStroke::removePolygonItem(ZuGraphicsPolygonItem *piece) { m_polygonItems.removeOne(piece); }

QList<ZuGraphicsPolygonItem *> ZuGraphicsStroke::polygonItems() const { return m_polygonItems; }

QList<StrokePoint> ZuGraphicsStroke::points() const { return m_points; }

QList<StrokePoint> ZuGraphicsStroke::smoothPoints() const { return m_smoothPoints; }
