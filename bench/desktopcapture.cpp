// One shared-screen frame: a 1280 x 1024 screen grabbed (XShm, pointer drawn in), letter-boxed and
// converted to a 1920 x 1080 I420 frame and pushed into Confera, through the capture thread's own loop,
// beside the floor in the same run: a bare xcb_shm_get_image of the screen plus sws_scale to the same
// picture size. The program starts its own Xvfb at 1280 x 1024.
//
// The capture loop runs on its thread at 1 frame per second with a clock that sleeps not at all and
// keeps what the loop measured for each frame (the period less the sleep it asks for): the work of one
// frame, timed by the loop itself.
#include "benchratio.h"
#include "confera.h"
#include "conferaprivate.h"
#include "enginegate.h"
#include "screencapture.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
constexpr int kPushStreamId = 30101;
const std::string kStream = "R_video";

pid_t g_xvfb = 0;

// Xvfb on a display it picks itself; DISPLAY names it.
bool startXvfb()
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    g_xvfb = ::fork();
    if (g_xvfb == 0) {
        ::close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x1024x24",
            static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    char display[32] = {};
    const ssize_t n = ::read(fds[0], display, sizeof display - 1);
    ::close(fds[0]);
    if (n <= 0)
        return false;
    const std::string name = ":" + std::string(display, size_t(n)).substr(0, std::string(display).find('\n'));
    ::setenv("DISPLAY", name.c_str(), 1);
    return true;
}

void stopXvfb()
{
    if (g_xvfb > 0) {
        ::kill(g_xvfb, SIGTERM);
        ::waitpid(g_xvfb, nullptr, 0);
    }
}

// Real time, no sleeping: each requested sleep is the period less the frame's work.
class WorkClock : public CaptureClock
{
public:
    void sleepUs(int64_t us) override
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_workUs.push_back(1000000 - us);
        }
        m_cv.notify_one();
    }
    int64_t nextWorkUs()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait(lock, [this] { return !m_workUs.empty(); });
        const int64_t us = m_workUs.front();
        m_workUs.pop_front();
        return us;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<int64_t> m_workUs;
};

void BM_CaptureFramePushedIntoConfera(benchmark::State &state)
{
    rtc::EngineUse engine;
    engine->addFrameBuffer(kPushStreamId, 1, kStream, rtc::MediaVideo);
    auto clock = std::make_shared<WorkClock>();
    ScreenCapture capture(nullptr, "/dev/null/none"); // no ZuConfig.ini: the shared-memory path
    capture.setClock(clock);
    capture.setFrameSink([](const QByteArray &frame, int width, int height) {
        rtc::Confera::getInstance()->pushPublishVideoData(
            reinterpret_cast<unsigned char *>(const_cast<char *>(frame.constData())), frame.size(), width, height,
            kStream, 1, rtc::MediaVideo);
    });
    capture.startCapture(0, 1, 1920, 1080);
    clock->nextWorkUs(); // the first frame warms the caches
    for (auto _ : state)
        state.SetIterationTime(double(clock->nextWorkUs()) / 1e6);
    capture.stopCapture();
    engine->removeFrameBuffer(1, kStream, rtc::MediaVideo);
}
BENCHMARK(BM_CaptureFramePushedIntoConfera)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// The floor: the screen through one xcb_shm_get_image and sws_scale into a 1350 x 1080 I420 picture.
void BM_ShmGetImageAndScale(benchmark::State &state)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const size_t bytes = size_t(kScreenWidth) * kScreenHeight * 4;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    auto *memory = static_cast<uint8_t *>(shmat(id, nullptr, 0));
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    std::free(xcb_request_check(c, xcb_shm_attach_checked(c, segment, uint32_t(id), 0)));
    shmctl(id, IPC_RMID, nullptr);
    const int w = 1350, h = 1080;
    std::vector<uint8_t> y(size_t(w) * h), u(size_t(w / 2) * (h / 2)), v(u.size());
    SwsContext *sws = sws_getContext(kScreenWidth, kScreenHeight, AV_PIX_FMT_BGRA, w, h, AV_PIX_FMT_YUV420P,
        SWS_BICUBIC, nullptr, nullptr, nullptr);
    uint8_t *planes[3] = { y.data(), u.data(), v.data() };
    const int strides[3] = { w, w / 2, w / 2 };
    const uint8_t *source[1] = { memory };
    const int sourceStride[1] = { kScreenWidth * 4 };
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::free(xcb_shm_get_image_reply(c,
            xcb_shm_get_image(c, screen->root, 0, 0, kScreenWidth, kScreenHeight, ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                segment, 0),
            nullptr));
        sws_scale(sws, source, sourceStride, 0, kScreenHeight, planes, strides);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    sws_freeContext(sws);
    xcb_shm_detach(c, segment);
    shmdt(memory);
    xcb_disconnect(c);
}
BENCHMARK(BM_ShmGetImageAndScale)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!startXvfb()) {
        std::fprintf(stderr, "bench_desktopcapture: Xvfb did not start\n");
        return 1;
    }
    const int result = zubench::runWithRatios(
        argc, argv, { { "BM_CaptureFramePushedIntoConfera/iterations:60/manual_time", "BM_ShmGetImageAndScale/iterations:60/manual_time" } });
    stopXvfb();
    return result;
}
