// Erasing: a 200-step eraser path over 500 strokes of 40 pieces (per step, with the erase actions
// it reports), beside QGraphicsScene::items(QRectF) over the same steps on the same scene.
#include "benchratio.h"
#include "penstrokes.h"

#include <zugraphicsscene.h>

#include <QApplication>

namespace {

constexpr int kStrokes = 500;
constexpr int kPieces = 40;
constexpr int kSteps = 200;

QPointF stepPoint(int i)
{
    return { 20 + i * 9.5, 40 + i * 5.0 }; // corner to corner of the page
}

void Erase(benchmark::State &state)
{
    int64_t steps = 0;
    int64_t actions = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<ZuGraphicsScene>();
        ZuPenObject pen;
        pen.setScene(page.get());
        penbench::fillPage(pen, kStrokes, kPieces);
        ZuPenObject eraser;
        eraser.setScene(page.get());
        eraser.setStylus(1);
        int reported = 0;
        QObject::connect(&eraser, &ZuPenObject::sig_eraseItem, [&reported](const QString &) { ++reported; });
        state.ResumeTiming();
        eraser.inputDevicePress(stepPoint(0), QUuid(), -1);
        for (int i = 1; i < kSteps; ++i)
            eraser.inputDeviceMove(stepPoint(i), QUuid(), -1);
        QJsonObject record;
        eraser.inputDeviceRelease(QUuid(), record, -1);
        state.PauseTiming();
        steps += kSteps;
        actions += reported;
        page.reset();
        state.ResumeTiming();
    }
    state.counters["time_per_step"]
        = benchmark::Counter(double(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["actions_per_step"] = double(actions) / double(steps);
}

// Only the hit query of each step, over the unchanged scene.
void ItemsInRect(benchmark::State &state)
{
    ZuGraphicsScene page;
    ZuPenObject pen;
    pen.setScene(&page);
    penbench::fillPage(pen, kStrokes, kPieces);
    for (auto _ : state) {
        int hits = 0;
        for (int i = 1; i < kSteps; ++i) {
            const QRectF box = QRectF(stepPoint(i - 1), stepPoint(i)).normalized().adjusted(-15, -15, 15, 15);
            hits += page.items(box).size();
        }
        benchmark::DoNotOptimize(hits);
    }
}

} // namespace

BENCHMARK(Erase)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ItemsInRect)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return zubench::runWithRatios(argc, argv, { { "Erase/iterations:5", "ItemsInRect" } });
}
