// Frames through Confera's own paths:
// - 1080p pushes (Confera::pushPublishVideoData) at 30 fps while a puller takes the frame through the
//   engine's pull entry at 30 fps, beside two floors in the same run: the same hand-off through a plain
//   mutex-and-condition slot to one puller thread (the same copy in, the same copy out), and a plain
//   memcpy of one 3,110,400-byte frame;
// - played 320 x 240 streams (1 to 50) at 15 fps delivered through the engine's remote-frame entry to a
//   host that does nothing, beside the same number of direct calls of that host.
// The paced loops time only the work (manual time); the clock waits between frames are not counted.
#include "benchratio.h"
#include "confera.h"
#include "conferaengine.h"
#include "conferaprivate.h"
#include "enginegate.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFrameBytes = kWidth * kHeight * 3 / 2; // 3,110,400
constexpr int kPushFps = 30;
constexpr int kPlayFps = 15;
constexpr int kSmallBytes = 320 * 240 * 3 / 2;
constexpr int kPushStreamId = 30001;
constexpr int kFirstPlayId = 40000;

class NoOpHost : public rtc::RtcMediaCallback
{
public:
    void onRemoteYuv(const std::string &, const std::string &, int, rtc::MediaType, unsigned char *data, int length,
        int, int) override
    {
        benchmark::DoNotOptimize(data);
        benchmark::DoNotOptimize(length);
    }
};

NoOpHost g_host;

std::vector<unsigned char> pattern(size_t bytes)
{
    std::vector<unsigned char> frame(bytes);
    for (size_t i = 0; i < bytes; ++i)
        frame[i] = static_cast<unsigned char>(i * 7);
    return frame;
}

// Pulls through the engine entry at 30 fps, as the engine does, until stopped.
class Puller
{
public:
    Puller()
        : m_thread([this] { run(); })
    {
    }
    ~Puller()
    {
        m_stop.store(true);
        m_thread.join();
    }
    int64_t pulls() const { return m_pulls.load(); }

private:
    void run()
    {
        std::vector<unsigned char> dest(kFrameBytes);
        auto next = std::chrono::steady_clock::now();
        while (!m_stop.load()) {
            std::this_thread::sleep_until(next);
            next += std::chrono::microseconds(1000000 / kPushFps);
            int length = 0, width = 0, height = 0;
            int64_t extra = 0;
            rtc::engineCallbackTable().pullVideo(dest.data(), &length, kPushStreamId, &width, &height, &extra);
            m_pulls.fetch_add(length > 0 ? 1 : 0);
        }
    }
    std::atomic<bool> m_stop { false };
    std::atomic<int64_t> m_pulls { 0 };
    std::thread m_thread;
};

void BM_PushThroughConfera(benchmark::State &state)
{
    rtc::EngineUse engine;
    engine->addFrameBuffer(kPushStreamId, 1, "R_video", rtc::MediaVideo);
    std::vector<unsigned char> frame = pattern(kFrameBytes);
    Puller puller;
    auto next = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::this_thread::sleep_until(next);
        next += std::chrono::microseconds(1000000 / kPushFps);
        const auto start = std::chrono::steady_clock::now();
        rtc::Confera::getInstance()->pushPublishVideoData(
            frame.data(), kFrameBytes, kWidth, kHeight, "R_video", 1, rtc::MediaVideo);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["pulls"] = double(puller.pulls());
    engine->removeFrameBuffer(1, "R_video", rtc::MediaVideo);
}
BENCHMARK(BM_PushThroughConfera)->UseManualTime()->Iterations(90)->Unit(benchmark::kMicrosecond);

// The floor of the push hand-off: one slot under a mutex, a condition to wake the one puller, which
// copies the frame out.
class PlainFrameSlot
{
public:
    PlainFrameSlot()
        : m_frame(kFrameBytes)
        , m_thread([this] { run(); })
    {
    }
    ~PlainFrameSlot()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_stop = true;
        }
        m_cv.notify_one();
        m_thread.join();
    }
    void push(const unsigned char *data, int length)
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            std::memcpy(m_frame.data(), data, size_t(length));
            m_length = length;
            m_fresh = true;
        }
        m_cv.notify_one();
    }
    int64_t pulls() const { return m_pulls.load(); }

private:
    void run()
    {
        std::vector<unsigned char> dest(kFrameBytes);
        std::unique_lock<std::mutex> guard(m_mutex);
        for (;;) {
            m_cv.wait(guard, [this] { return m_stop || m_fresh; });
            if (m_stop)
                return;
            std::memcpy(dest.data(), m_frame.data(), size_t(m_length));
            m_fresh = false;
            m_pulls.fetch_add(1);
        }
    }
    std::vector<unsigned char> m_frame;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_length = 0;
    bool m_fresh = false;
    bool m_stop = false;
    std::atomic<int64_t> m_pulls { 0 };
    std::thread m_thread;
};

void BM_PushThroughPlainSlot(benchmark::State &state)
{
    std::vector<unsigned char> frame = pattern(kFrameBytes);
    PlainFrameSlot slot;
    auto next = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::this_thread::sleep_until(next);
        next += std::chrono::microseconds(1000000 / kPushFps);
        const auto start = std::chrono::steady_clock::now();
        slot.push(frame.data(), kFrameBytes);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["pulls"] = double(slot.pulls());
}
BENCHMARK(BM_PushThroughPlainSlot)->UseManualTime()->Iterations(90)->Unit(benchmark::kMicrosecond);

void BM_Memcpy1080pFrame(benchmark::State &state)
{
    const std::vector<unsigned char> frame = pattern(kFrameBytes);
    std::vector<unsigned char> block(kFrameBytes);
    for (auto _ : state) {
        std::memcpy(block.data(), frame.data(), frame.size());
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memcpy1080pFrame)->Unit(benchmark::kMicrosecond);

// One tick: one frame of each played stream, on the 15 fps clock.
void BM_DeliverPlayedStreams(benchmark::State &state)
{
    const int streams = int(state.range(0));
    rtc::EngineUse engine;
    for (int i = 0; i < streams; ++i)
        engine->addStreamId(
            kFirstPlayId + i, "R", "user" + std::to_string(i), rtc::MediaVideo, 0, false, rtc::RtcMediaProfile());
    std::vector<unsigned char> frame = pattern(kSmallBytes);
    auto next = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::this_thread::sleep_until(next);
        next += std::chrono::microseconds(1000000 / kPlayFps);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < streams; ++i)
            rtc::engineCallbackTable().remoteVideo(frame.data(), kSmallBytes, kFirstPlayId + i, 320, 240);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    for (int i = 0; i < streams; ++i)
        engine->removeStreamId(kFirstPlayId + i);
}
BENCHMARK(BM_DeliverPlayedStreams)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMicrosecond);

// The same host calls made directly, on the same clock: what the lookup of each frame's stream adds.
void BM_DirectHostCalls(benchmark::State &state)
{
    const int streams = int(state.range(0));
    std::vector<std::string> users;
    for (int i = 0; i < streams; ++i)
        users.push_back("user" + std::to_string(i));
    const std::string roomId = "R";
    std::vector<unsigned char> frame = pattern(kSmallBytes);
    rtc::RtcMediaCallback *host = &g_host;
    auto next = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::this_thread::sleep_until(next);
        next += std::chrono::microseconds(1000000 / kPlayFps);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < streams; ++i)
            host->onRemoteYuv(roomId, users[size_t(i)], 0, rtc::MediaVideo, frame.data(), kSmallBytes, 320, 240);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_DirectHostCalls)->Arg(1)->Arg(10)->Arg(50)->UseManualTime()->Iterations(30)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    rtc::Confera::getInstance()->setCallback(&g_host);
    const int result = zubench::runWithRatios(argc, argv,
        { { "BM_PushThroughConfera/iterations:90/manual_time", "BM_PushThroughPlainSlot/iterations:90/manual_time" },
            { "BM_PushThroughConfera/iterations:90/manual_time", "BM_Memcpy1080pFrame" },
            { "BM_DeliverPlayedStreams/1/iterations:30/manual_time", "BM_DirectHostCalls/1/iterations:30/manual_time" },
            { "BM_DeliverPlayedStreams/10/iterations:30/manual_time",
                "BM_DirectHostCalls/10/iterations:30/manual_time" },
            { "BM_DeliverPlayedStreams/50/iterations:30/manual_time",
                "BM_DirectHostCalls/50/iterations:30/manual_time" } });
    rtc::Confera::destroy();
    return result;
}
