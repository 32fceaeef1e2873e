#pragma once
#include "zugraphicsstroke.h"
#include "zupenbase_global.h"

#include <QLineF>
#include <QPolygonF>

// Outline of a smoothed run: half the width either side, optional round caps. One point gives a disc.
ZUPENBASE_EXPORT QPolygonF strokeOutlinePolygon(const QList<StrokePoint> &points, bool startCap, bool endCap);
// Segment with round ends of the two diameters; a == b gives a circle.
ZUPENBASE_EXPORT QPolygonF capsulePolygon(const QLineF &line, const double &width1, const double &width2);
ZUPENBASE_EXPORT QPolygonF capsulePolygon(
    const QPointF &a, const QPointF &b, const double &widthA, const double &widthB);
