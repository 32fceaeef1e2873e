// Painting a page of 1,000 strokes offscreen at 1920 x 1080: the full frame, and the repaint of the
// changed area while one more stroke is drawn; beside one drawPath of a merged path per stroke.
#include "benchratio.h"
#include "penstrokes.h"

#include <zugraphicspolygonitem.h>
#include <zugraphicsscene.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

constexpr int kStrokes = 1000;
constexpr int kPieces = 40;
const QRectF kPage(0, 0, 1920, 1080);

struct Page
{
    Page()
    {
        scene.setSceneRect(kPage);
        pen.setScene(&scene);
        penbench::fillPage(pen, kStrokes, kPieces);
    }
    ZuGraphicsScene scene;
    ZuPenObject pen;
};

Page &page()
{
    static Page shared;
    return shared;
}

void FullFrame(benchmark::State &state)
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        page().scene.render(&painter, kPage, kPage);
    }
}

// Each move repaints what changed: the temporary piece and the new piece, as a view's update does.
void WhileDrawing(benchmark::State &state)
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    ZuPenObject &pen = page().pen;
    const QUuid uuid = QUuid::createUuid();
    pen.inputDevicePress({ 300, 300 }, uuid, -1);
    int i = 0;
    QPointF last(300, 300);
    for (auto _ : state) {
        const QPointF next(300 + (i % 400) * 3.0, 300 + 100 * qSin(i / 20.0));
        pen.inputDeviceMove(next, uuid, -1);
        const QRectF dirty = QRectF(last, next).normalized().adjusted(-12, -12, 12, 12);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(dirty);
        page().scene.render(&painter, dirty, dirty);
        last = next;
        ++i;
    }
    pen.cancelOpenStrokes();
}

// The same strokes as one merged path each, painted directly.
void MergedPaths(benchmark::State &state)
{
    QList<QPair<QPainterPath, QColor>> paths;
    for (QGraphicsItem *item : page().scene.items(Qt::AscendingOrder)) {
        auto *group = dynamic_cast<ZuGraphicsStrokesGroup *>(item);
        if (!group)
            continue;
        QPainterPath merged;
        merged.setFillRule(Qt::WindingFill);
        for (ZuGraphicsPolygonItem *piece : group->items())
            merged.addPolygon(piece->polygon());
        paths.append({ merged, group->color() });
    }
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (const auto &path : qAsConst(paths)) {
            painter.setBrush(path.second);
            painter.drawPath(path.first);
        }
    }
}

} // namespace

BENCHMARK(FullFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(WhileDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(MergedPaths)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return zubench::runWithRatios(argc, argv, { { "FullFrame", "MergedPaths" }, { "WhileDrawing", "MergedPaths" } });
}
