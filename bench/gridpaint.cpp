// The classroom tile grid's painting: 16 tiles made by the grid, each showing a converted 320 x 180
// frame, rendered into a 1280 x 720 image (four rows of four), beside QPainter drawing the same 16
// converted images into the same rectangles, in the same run. Offscreen platform: no X server needed.
#include "benchratio.h"

#include "zuvideoglayout.h"
#include "zuvideoitemwidget.h"

#include "zuuihelper.h"

#include <QApplication>
#include <QPainter>
#include <QRandomGenerator>

namespace {

constexpr int kTiles = 16;
constexpr int kW = 320;
constexpr int kH = 180;

QByteArray noiseFrame(quint32 seed)
{
    QByteArray frame(kW * kH * 3 / 2, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (char &byte : frame)
        byte = char(random.bounded(256));
    return frame;
}

QPoint cell(int i) { return QPoint((i % 4) * kW, (i / 4) * kH); }

// The grid with 16 users' tiles, each holding its converted frame.
struct Grid
{
    Grid()
        : layout(true)
    {
        for (int i = 0; i < kTiles; ++i) {
            const QString id = QStringLiteral("u%1").arg(i);
            layout.addVideo(Sdk::User(id, 2, id, true, true, false, false, false, false, true));
        }
        for (int i = 0; i < kTiles; ++i) {
            ZuVideoItemWidget *tile = layout.tiles().at(i);
            tile->setYuvData(kW, kH, noiseFrame(quint32(i)));
            while (tile->currentImage().isNull())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    ZuVideoGLayout layout;
};

void BM_GridTilesPaint(benchmark::State &state)
{
    Grid grid;
    QImage target(4 * kW, 4 * kH, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        for (int i = 0; i < kTiles; ++i)
            grid.layout.tiles().at(i)->render(&painter, cell(i));
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}

void BM_PainterAlone(benchmark::State &state)
{
    Grid grid;
    QList<QImage> images;
    for (ZuVideoItemWidget *tile : grid.layout.tiles())
        images << tile->currentImage();
    QImage target(4 * kW, 4 * kH, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        for (int i = 0; i < kTiles; ++i)
            painter.drawImage(QRect(cell(i), QSize(kW, kH)), images.at(i));
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}

BENCHMARK(BM_GridTilesPaint)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PainterAlone)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ZuUIHelper::setVideoItemSize(kW, kH);
    ZuUIHelper::set16Ratio9WidgetSize(1920, 1080);
    return zubench::runWithRatios(
        argc, argv, { { "BM_GridTilesPaint/real_time", "BM_PainterAlone/real_time" } }, zubench::RatioTime::Cpu);
}
