// The device dialog's preview path: 300 synthetic 1280 x 720 camera frames handed over as the session
// library's localCameraYuv to the dialog shown at 1920 x 1080 on the offscreen platform, each converted
// and repainted into the window's backing store as the screen would have it (what the frame made dirty),
// beside the bare work of it (the same conversion and one scaled drawImage per frame), in the same run.
#include "benchratio.h"
#include "mediasession.h"
#include "rtcengine_loopback.h"
#include "yuvimage.h"
#include "zuroomsetting.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

#include <vector>

namespace {

constexpr int kFrames = 300;
constexpr int kDistinct = 30; // frames cycle: 300 distinct 1280 x 720 frames would take 400 MB
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
const QSize kScreen(1920, 1080);

const std::vector<QByteArray> &frames()
{
    static const std::vector<QByteArray> made = [] {
        std::vector<QByteArray> list;
        for (int i = 0; i < kDistinct; ++i) {
            QByteArray frame(kWidth * kHeight * 3 / 2, Qt::Uninitialized);
            rtcengine::loopback::renderTestPattern(reinterpret_cast<uint8_t *>(frame.data()), kWidth, kHeight, uint32_t(i));
            list.push_back(frame);
        }
        return list;
    }();
    return made;
}

// Counts the dialog's own paint events: one a frame once the frame's repaint has run.
class PaintCounter : public QObject
{
public:
    int painted = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++painted;
        return QObject::eventFilter(watched, event);
    }
};

void BM_DialogPreview(benchmark::State &state)
{
    ZuRoomSetting dialog;
    dialog.resize(kScreen);
    dialog.show();
    PaintCounter counter;
    dialog.installEventFilter(&counter);
    QCoreApplication::processEvents(); // the first full paint
    ZuSdk::MediaSession *media = ZuSdk::MediaSession::getInstance();
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) {
            const QByteArray &frame = frames()[size_t(i % kDistinct)];
            const int before = counter.painted;
            // The dialog's own test id before any test: -1.
            emit media->localCameraYuv(dialog.cameraTestId(), frame, frame.size(), kWidth, kHeight);
            while (counter.painted == before)
                QCoreApplication::processEvents(); // the queued frame, then the repaint it asks for
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_ConvertAndDraw(benchmark::State &state)
{
    QImage target(kScreen, QImage::Format_RGB32);
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) {
            const QImage picture = yuv420ToQImage(frames()[size_t(i % kDistinct)], kWidth, kHeight);
            QPainter painter(&target);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.drawImage(target.rect(), picture);
        }
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

} // namespace

BENCHMARK(BM_DialogPreview)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertAndDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    frames();
    return zubench::runWithRatios(argc, argv, { { "BM_DialogPreview/real_time", "BM_ConvertAndDraw/real_time" } }, zubench::RatioTime::Cpu);
}
