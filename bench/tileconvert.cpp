// The classroom tile's frame path: setYuvData of one I420 frame until its converted image is the
// renderer's (hand-over, conversion on the tile's thread, queued return), beside sws_scale alone of
// the same buffer into a preallocated image, at 320 x 180, 640 x 360, 1280 x 720 and 1920 x 1080, in
// the same run. The meeting's conversion beside the same baseline: its thread's setFrame to the
// finished image, its row-wise conversion alone, and the same formula written pixel by pixel.
// Offscreen platform: no X server needed.
#include "benchratio.h"

#include "zuvideoitemwidget.h"

// The meeting's classes carry the classroom's names; its conversion is built for this program under
// other ones (bench/CMakeLists.txt).
#define ConvertThread MeetingConvertThread
#define Worker MeetingWorker
#include "../ZuVideoMeeting/Src/UI/convertthread.h"
#undef ConvertThread
#undef Worker
#include "../tests/ZuVideoMeeting/meetingreference.h"

#include "zuuihelper.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QThread>

#include <ctime>

extern "C" {
#include <libswscale/swscale.h>
}

namespace {

const int kSizes[][2] = { { 320, 180 }, { 640, 360 }, { 1280, 720 }, { 1920, 1080 } };

QByteArray noiseFrame(int width, int height)
{
    QByteArray frame(width * height * 3 / 2, Qt::Uninitialized);
    QRandomGenerator random(42);
    for (char &byte : frame)
        byte = char(random.bounded(256));
    return frame;
}

void BM_TileSetYuvData(benchmark::State &state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const QByteArray frame = noiseFrame(width, height);
    ZuVideoItemWidget tile;
    auto convertOne = [&] {
        const qint64 before = tile.currentImage().cacheKey();
        tile.setYuvData(width, height, frame);
        while (tile.currentImage().cacheKey() == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    // The tile's first images are fresh memory (page faults); in a running stream they are reused.
    for (int i = 0; i < 4; ++i)
        convertOne();
    for (auto _ : state)
        convertOne();
}

// sws_scale of one I420 frame into a kept image.
class Swscale
{
public:
    Swscale(int width, int height, const QByteArray &frame)
        : m_height(height)
        , m_scaler(sws_getContext(width, height, AV_PIX_FMT_YUV420P, width, height, AV_PIX_FMT_RGB32, SWS_BILINEAR,
              nullptr, nullptr, nullptr))
        , m_image(width, height, QImage::Format_ARGB32)
    {
        const auto *luma = reinterpret_cast<const uint8_t *>(frame.constData());
        m_source[0] = luma;
        m_source[1] = luma + width * height;
        m_source[2] = luma + width * height * 5 / 4;
        m_sourceStrides[0] = width;
        m_sourceStrides[1] = m_sourceStrides[2] = width / 2;
        m_target[0] = m_image.bits();
        m_targetStrides[0] = int(m_image.bytesPerLine());
    }
    ~Swscale() { sws_freeContext(m_scaler); }
    Swscale(const Swscale &) = delete;
    Swscale &operator=(const Swscale &) = delete;

    void convert()
    {
        sws_scale(m_scaler, m_source, m_sourceStrides, 0, m_height, m_target, m_targetStrides);
        benchmark::DoNotOptimize(m_image.constBits());
    }

private:
    int m_height;
    SwsContext *m_scaler;
    QImage m_image;
    const uint8_t *m_source[3] {};
    int m_sourceStrides[3] {};
    uint8_t *m_target[1] {};
    int m_targetStrides[1] {};
};

void BM_SwscaleAlone(benchmark::State &state)
{
    const QByteArray frame = noiseFrame(int(state.range(0)), int(state.range(1)));
    Swscale scale(int(state.range(0)), int(state.range(1)), frame);
    for (auto _ : state)
        scale.convert();
}

// sws_scale behind the same two hand-overs as the meeting's thread: queued to a thread of its own, its
// result announced back through the GUI thread's event queue. At the smallest size those two wake-ups
// cost more than the conversion; beside this, the meeting's path shows what its own conversion adds.
void BM_SwscaleThread(benchmark::State &state)
{
    const QByteArray frame = noiseFrame(int(state.range(0)), int(state.range(1)));
    Swscale scale(int(state.range(0)), int(state.range(1)), frame);
    QThread thread;
    QObject worker;
    worker.moveToThread(&thread);
    thread.start();
    QObject announcer;
    int announced = 0;
    auto convertOne = [&] {
        const int before = announced;
        QMetaObject::invokeMethod(
            &worker,
            [&] {
                scale.convert();
                QMetaObject::invokeMethod(&announcer, [&] { ++announced; }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        while (announced == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    convertOne();
    for (auto _ : state)
        convertOne();
    thread.quit();
    thread.wait();
}

void BM_MeetingConvertThread(benchmark::State &state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const QByteArray frame = noiseFrame(width, height);
    MeetingConvertThread conversion;
    auto convertOne = [&] {
        const qint64 before = conversion.image().cacheKey();
        conversion.setFrame(width, height, frame);
        while (conversion.image().cacheKey() == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    convertOne();
    for (auto _ : state)
        convertOne();
}

double processCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The same path timed by the CPU time the whole process spends per frame (both threads, the wake-ups'
// system calls included, the waits not): what a stream of frames costs the machine, where the real
// time above is one frame's latency through two sleeping threads.
void BM_MeetingConvertThreadCpu(benchmark::State &state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const QByteArray frame = noiseFrame(width, height);
    MeetingConvertThread conversion;
    auto convertOne = [&] {
        const qint64 before = conversion.image().cacheKey();
        conversion.setFrame(width, height, frame);
        while (conversion.image().cacheKey() == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    convertOne();
    for (auto _ : state) {
        const double start = processCpuSeconds();
        convertOne();
        state.SetIterationTime(processCpuSeconds() - start);
    }
}

void BM_MeetingConvertRows(benchmark::State &state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const QByteArray frame = noiseFrame(width, height);
    for (auto _ : state)
        benchmark::DoNotOptimize(MeetingConvertThread::convertFrame(width, height, frame).constBits());
}

void BM_MeetingSetPixelForm(benchmark::State &state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const QByteArray frame = noiseFrame(width, height);
    for (auto _ : state)
        benchmark::DoNotOptimize(meetingReference(width, height, frame).constBits());
}

void frameSizes(benchmark::internal::Benchmark *bench)
{
    for (const auto &size : kSizes)
        bench->Args({ size[0], size[1] });
    bench->Unit(benchmark::kMicrosecond);
}

void sizes(benchmark::internal::Benchmark *bench)
{
    frameSizes(bench);
    bench->UseRealTime();
}

BENCHMARK(BM_TileSetYuvData)->Apply(sizes);
BENCHMARK(BM_SwscaleAlone)->Apply(sizes);
BENCHMARK(BM_SwscaleThread)->Apply(sizes);
BENCHMARK(BM_MeetingConvertThread)->Apply(sizes);
BENCHMARK(BM_MeetingConvertThreadCpu)->Apply(frameSizes)->UseManualTime();
BENCHMARK(BM_MeetingConvertRows)->Apply(sizes);
BENCHMARK(BM_MeetingSetPixelForm)->Apply(sizes);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ZuUIHelper::setVideoItemSize(320, 180);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto &size : kSizes) {
        const std::string args = "/" + std::to_string(size[0]) + "/" + std::to_string(size[1]) + "/real_time";
        pairs.emplace_back("BM_TileSetYuvData" + args, "BM_SwscaleAlone" + args);
        for (const char *meeting : { "BM_MeetingConvertThread", "BM_MeetingConvertRows", "BM_MeetingSetPixelForm" })
            pairs.emplace_back(meeting + args, "BM_SwscaleAlone" + args);
        pairs.emplace_back("BM_MeetingConvertThread" + args, "BM_SwscaleThread" + args);
        const std::string sizeArgs = "/" + std::to_string(size[0]) + "/" + std::to_string(size[1]);
        pairs.emplace_back("BM_MeetingConvertThreadCpu" + sizeArgs + "/manual_time", "BM_SwscaleAlone" + args);
    }
    return zubench::runWithRatios(argc, argv, pairs);
}
