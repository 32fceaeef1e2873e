#pragma once
#include <QPainterPath>
#include <QString>

// Our own reader of SVG 1.1 path data ("d" attributes) into a painter path.
class ZuSvgPathReader
{
public:
    // Stops at the first character that is neither a command, a number nor a separator and returns
    // what was built so far.
    static QPainterPath read(const QString &text);

    // Appends an elliptical arc from `from` to `to` as cubic segments, one per started quarter turn.
    static void arcTo(QPainterPath &path, const QPointF &from, double rx, double ry, double xAxisRotationDeg,
                      bool largeArc, bool sweep, const QPointF &to);
};
