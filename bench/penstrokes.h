#pragma once
// Recorded-like input for the pen benchmarks: 2,000-sample lines and scribbles, and pages full of strokes.
#include <zugraphicsstrokesgroup.h>
#include <zupenobject.h>

#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QUuid>
#include <QtMath>

namespace penbench {

// A steady line: samples about 3 units apart, as a pen moving at a moderate speed gives them.
inline QList<QPointF> line(int samples = 2000)
{
    QList<QPointF> points;
    for (int i = 0; i < samples; ++i)
        points.append({ 40 + i * 0.9, 500 + 60 * qSin(i / 90.0) + 0.4 * (i % 3) });
    return points;
}

// A scribble: back and forth over the same small area, so that late pieces meet many earlier ones.
inline QList<QPointF> scribble(int samples = 2000)
{
    QList<QPointF> points;
    for (int i = 0; i < samples; ++i)
        points.append({ 400 + 150 * qSin(i / 11.0) + i * 0.05, 400 + 120 * qSin(i / 17.0 + 0.7) });
    return points;
}

// One finished stroke of `pieces` pieces starting at origin.
inline void drawStroke(ZuPenObject &pen, const QPointF &origin, int pieces)
{
    const QUuid uuid = QUuid::createUuid();
    pen.inputDevicePress(origin, uuid, -1);
    for (int i = 1; i <= pieces; ++i)
        pen.inputDeviceMove(origin + QPointF(i * 11.0, 6 * qSin(i / 3.0)), uuid, -1);
    QJsonObject record;
    pen.inputDeviceRelease(uuid, record, -1);
}

// `count` strokes of `pieces` pieces spread over a 1920 x 1080 page (a fixed pattern, no randomness).
inline void fillPage(ZuPenObject &pen, int count, int pieces)
{
    for (int i = 0; i < count; ++i) {
        const double x = (i * 397) % 1400 + 20;
        const double y = (i * 211) % 1040 + 20;
        drawStroke(pen, { x, y }, pieces);
    }
}

} // namespace penbench
