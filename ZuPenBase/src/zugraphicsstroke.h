#pragma once
#include "zupenbase_global.h"

#include <QList>
#include <QPointF>

class ZuGraphicsPolygonItem;

// One sample of a stroke: scene position and the stroke width there (scene units).
struct ZUPENBASE_EXPORT StrokePoint
{
    double x = 0;
    double y = 0;
    double width = 0;
};

// The quadratic curve start -> control -> end at i / count, i = 0 .. count; empty for count <= 1.
ZUPENBASE_EXPORT QList<QPointF> quadCurvePoints(
    const QPointF &start, const QPointF &control, const QPointF &end, int count);

// Samples of one stroke and their smoothed polyline. Shared by the stroke's pieces, which do not
// own it: the piece that leaves it last deletes it. GUI thread only.
class ZUPENBASE_EXPORT ZuGraphicsStroke
{
public:
    ZuGraphicsStroke();
    virtual ~ZuGraphicsStroke();
    ZuGraphicsStroke(const ZuGraphicsStroke &) = delete;
    ZuGraphicsStroke &operator=(const ZuGraphicsStroke &) = delete;

    // Records the sample and returns the new stretch of smoothed polyline to draw.
    QList<StrokePoint> addPoint(const QPointF &point, double width, bool smooth);
    void addPolygonItem(ZuGraphicsPolygonItem *piece); // listed once, last
    void removePolygonItem(ZuGraphicsPolygonItem *piece);
    QList<ZuGraphicsPolygonItem *> polygonItems() const;
    QList<StrokePoint> points() const;
    QList<StrokePoint> smoothPoints() const;

private:
    QList<ZuGraphicsPolygonItem *> m_polygonItems;
    QList<StrokePoint> m_points;
    QList<StrokePoint> m_smoothPoints;
};
