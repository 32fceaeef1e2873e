// The subjective answer board's submit picture: 20 pages rendered into one 983 x 11060 picture and
// encoded as PNG, beside zlib's compress at level 6 of the same raw pixels.
#include "benchratio.h"
#include "questionsubject.h"
#include "zubroadbrushobject.h"
#include "zugraphicsview.h"

#include <QApplication>
#include <QBuffer>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPainterPath>
#include <QPushButton>
#include <QtMath>
#include <zlib.h>

namespace {

// Builds the filled board on first use and keeps it for the whole process, so both benchmarks work
// on the same pages. The QApplication must exist by then, because this creates widgets.
QuestionSubject &board()
{
    static QuestionSubject *shared = [] {
        auto *window = new QuestionSubject;
        for (int page = 0; page < QuestionSubject::kMaxPages; ++page) {
            // The window opens with its first page, so a click is needed only from the second on.
            // The scene is then fetched again, so the strokes go to the page now shown.
            if (page > 0)
                window->findChild<QPushButton *>(QStringLiteral("newPageBtn"))->click();
            QGraphicsScene *scene = window->board()->view()->scene();
            for (int stroke = 0; stroke < 20; ++stroke) {
                QPainterPath path(QPointF(40, 30 + stroke * 25));
                // Each stroke has 150 line points, x from 40 to 934; the page number shifts the
                // wave, so pages differ.
                for (int x = 40; x < 940; x += 6)
                    path.lineTo(x, 30 + stroke * 25 + 8 * qSin((x + page * 13) / 17.0));
                scene->addPath(path, QPen(Qt::white, 2));
            }
            auto *text = scene->addText(QStringLiteral("Answer of page %1").arg(page + 1));
            text->setDefaultTextColor(Qt::white);
            text->setPos(60, 500);
        }
        return window;
    }();
    return *shared;
}

void RenderAndEncodePng(benchmark::State &state)
{
    for (auto _ : state) {
        // Rendering is timed along with encoding.
        const QImage picture = board().renderPages();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        benchmark::DoNotOptimize(png.size());
    }
}

void ZlibLevel6SamePixels(benchmark::State &state)
{
    // Rendered outside the loop: here only the compression is timed.
    const QImage picture = board().renderPages();
    // compressBound gives the worst-case size, so the output always fits.
    std::vector<Bytef> out(compressBound(uLong(picture.sizeInBytes())));
    for (auto _ : state) {
        // compress2 reads this as the capacity and overwrites it with the result size, so it is
        // reset each time.
        uLongf size = uLongf(out.size());
        compress2(out.data(), &size, picture.constBits(), uLong(picture.sizeInBytes()), 6);
        benchmark::DoNotOptimize(size);
    }
}

} // namespace

BENCHMARK(RenderAndEncodePng)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibLevel6SamePixels)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return zubench::runWithRatios(argc, argv, { { "RenderAndEncodePng", "ZlibLevel6SamePixels" } }, zubench::RatioTime::Cpu);
}
