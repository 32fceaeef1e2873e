// Text forms of board geometry: our SVG path reader beside QtSvg's parser on the same path data,
// and the polygon text of a long stroke beside Qt's binary stream of the same points.
#include "benchratio.h"
#include "zuqtconvert.h"

#include <QByteArray>
#include <QDataStream>
#include <QGuiApplication>
#include <QPolygonF>
#include <QSvgRenderer>
#include <QtMath>

namespace {

// A long wavy stroke: 2,000 samples, as a pen tool records them.
QPolygonF stroke()
{
    QPolygonF points;
    for (int i = 0; i < 2000; ++i)
        points << QPointF(i * 0.75, 300 + 80 * qSin(i / 37.0) + 0.125 * (i % 7));
    return points;
}

QString pathData()
{
    QPainterPath path;
    const QPolygonF points = stroke();
    path.moveTo(points.first());
    for (int i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(points[i], points[i + 1], points[i + 2]);
    return ZuQtConvert::painterPathToString(path);
}

void PathRead_Ours(benchmark::State &state)
{
    const QString data = pathData();
    for (auto _ : state)
        benchmark::DoNotOptimize(ZuQtConvert::stringToPainterPath(data).elementCount());
}

// QtSvg parses the same data when it loads a document holding one path.
void PathRead_QtSvg(benchmark::State &state)
{
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='1600' height='600'><path d='"
        + pathData().toUtf8() + "'/></svg>";
    for (auto _ : state) {
        QSvgRenderer renderer(svg);
        benchmark::DoNotOptimize(renderer.isValid());
    }
}

void PolygonWrite_Text(benchmark::State &state)
{
    const QPolygonF points = stroke();
    for (auto _ : state)
        benchmark::DoNotOptimize(ZuQtConvert::polygonFToString(points).size());
}

void PolygonWrite_DataStream(benchmark::State &state)
{
    const QPolygonF points = stroke();
    for (auto _ : state) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << points;
        benchmark::DoNotOptimize(bytes.size());
    }
}

void PolygonRead_Text(benchmark::State &state)
{
    const QString text = ZuQtConvert::polygonFToString(stroke());
    for (auto _ : state)
        benchmark::DoNotOptimize(ZuQtConvert::stringToPolygonF(text).size());
}

void PolygonRead_DataStream(benchmark::State &state)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << stroke();
    }
    for (auto _ : state) {
        QDataStream in(bytes);
        QPolygonF points;
        in >> points;
        benchmark::DoNotOptimize(points.size());
    }
}

} // namespace

BENCHMARK(PathRead_Ours);
BENCHMARK(PathRead_QtSvg);
BENCHMARK(PolygonWrite_Text);
BENCHMARK(PolygonWrite_DataStream);
BENCHMARK(PolygonRead_Text);
BENCHMARK(PolygonRead_DataStream);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // QtSvg needs the GUI types
    const std::vector<std::pair<std::string, std::string>> pairs = {
        { "PathRead_Ours", "PathRead_QtSvg" },
        { "PolygonWrite_Text", "PolygonWrite_DataStream" },
        { "PolygonRead_Text", "PolygonRead_DataStream" },
    };
    return zubench::runWithRatios(argc, argv, pairs);
}
