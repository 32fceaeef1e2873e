/*
 * Builds closed outlines for strokes of varying width. Each point is pushed half its width to both
 * sides of the local direction; the path runs along the left side, round or straight across the
 * end, back along the right side and across the start. The caps are half circles whose start angle
 * has to match the side offset, or arcTo would add a connecting line. The returned polygon carries
 * no fill rule, so whoever fills it chooses one.
 */
#include "zustrokeoutline.h"

#include <QPainterPath>
#include <QTransform>

namespace {

QRectF discRect(const QPointF &centre, double diameter)
{
    return QRectF(centre.x() - diameter * 0.5, centre.y() - diameter * 0.5, diameter, diameter);
}

QPointF offset(const QLineF &direction, double halfWidth)
{
    // For a direction of (10, 0) and a half width of 2 this gives (0, -2), upwards on the screen.
    // The direction must not have zero length, since setLength cannot stretch a null line.
    QLineF normal = direction.normalVector();
    normal.setLength(halfWidth);
    return normal.p2() - normal.p1();
}

} // namespace

QPolygonF capsulePolygon(const QLineF &line, const double &width1, const double &width2)
{
    return capsulePolygon(line.p1(), line.p2(), width1, width2);
}

QPolygonF capsulePolygon(const QPointF &a, const QPointF &b, const double &widthA, const double &widthB)
{
    const QLineF ab(a, b);
    const double angle = a == b ? 0.0 : ab.angle();
    // For a == b a horizontal direction stands in, matching the angle 0 above, so the two half
    // circles still join into a full one.
    const QPointF da = offset(a == b ? QLineF(a, a + QPointF(1, 0)) : ab, widthA * 0.5);
    const QPointF db = offset(a == b ? QLineF(b, b + QPointF(1, 0)) : ab, widthB * 0.5);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.moveTo(a + da);
    path.lineTo(b + db);
    path.arcTo(discRect(b, widthB), angle + 90, -180);
    path.lineTo(a - da);
    path.arcTo(discRect(a, widthA), angle - 90, -180);
    path.closeSubpath();
    return path.toFillPolygon(QTransform());
}

QPolygonF strokeOutlinePolygon(const QList<StrokePoint> &points, bool startCap, bool endCap)
{
    const int n = points.size();
    if (n == 0)
        return {};
    auto pos = [&points](int i) { return QPointF(points.at(i).x, points.at(i).y); };
    if (n == 1)
        return capsulePolygon(pos(0), pos(0), points.at(0).width, points.at(0).width);
    QVector<QPointF> left(n), right(n);
    for (int i = 0; i < n; ++i) {
        // Inner points take the direction from the previous to the next point, which halves the
        // turn at a corner. For (0,0), (10,0), (10,10) and width 4 the middle point gets the
        // offset (1.41, -1.41).
        const QLineF direction = i == 0 ? QLineF(pos(0), pos(1))
            : i == n - 1                ? QLineF(pos(n - 2), pos(n - 1))
                                        : QLineF(pos(i - 1), pos(i + 1));
        // When the neighbours coincide, the offset is zero and both sides meet in the point.
        const QPointF d = direction.length() > 0 ? offset(direction, points.at(i).width * 0.5) : QPointF();
        left[i] = pos(i) + d;
        right[i] = pos(i) - d;
    }
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.moveTo(left[0]);
    for (int i = 1; i < n; ++i)
        path.lineTo(left[i]);
    if (endCap)
        path.arcTo(discRect(pos(n - 1), points.at(n - 1).width), QLineF(pos(n - 2), pos(n - 1)).angle() + 90, -180);
    else
        path.lineTo(right[n - 1]);
    for (int i = n - 1; i >= 0; --i)
        path.lineTo(right[i]);
    if (startCap)
        path.arcTo(discRect(pos(0), points.at(0).width), QLineF(pos(0), pos(1)).angle() - 90, -180);
    else
        path.lineTo(left[0]);
    return path.toFillPolygon(QTransform());
}
