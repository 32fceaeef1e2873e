// A process that ends with its engine alive while the engine's scheduler thread still waits for the
// network: the network comes back only once static destruction has passed the scheduler's pool, so the
// thread's query meets a closed pool; the engine itself must then end before the process does. Prints
// "dropped" when the engine reported the query dropped (a late commit that escapes the thread aborts
// instead) and "engine ended" when exit has destroyed the engine.
#include "confera.h"
#include "conferaprivate.h"
#include "enginegate.h"
#include "rtcmediacallback.h"
#include "rtcnetworkdevicenotify.h"
#include "rtctaskpool.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

std::atomic<bool> g_network { false };

class DropWatch : public rtc::RtcMediaCallback
{
public:
    void sdkLog(int, const std::string &, int, const std::string &, const std::string &message) override
    {
        if (message.find("sched query dropped") != std::string::npos)
            dropped.store(true);
    }
    std::atomic<bool> dropped { false };
};

// Made before the scheduler's pool, so destroyed after it.
struct LateNetwork
{
    explicit LateNetwork(DropWatch &watch)
        : watch(watch)
    {
    }
    ~LateNetwork()
    {
        g_network.store(true);
        rtc::RtcNetworkDeviceNotify::instance().recheck();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!watch.dropped.load() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::printf("%s\n", watch.dropped.load() ? "dropped" : "no report");
        std::fflush(stdout);
    }
    DropWatch &watch;
};

} // namespace

int main()
{
    rtc::ConferaPrivate::setTaskObserverForTest([](const char *step) {
        if (std::strcmp(step, "destroy: clients released") == 0) {
            std::printf("engine ended\n");
            std::fflush(stdout);
        }
    });
    rtc::RtcNetworkDeviceNotify::instance().setStateProbeForTest([] { return g_network.load(); });
    // The notifier applies the probe on its own thread and reports the machine's state until then: a
    // scheduler thread started before that would not wait at all, and on a loaded machine its query
    // could reach the pool just before exit closes it and be discarded unlogged.
    const auto downBy = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (rtc::RtcNetworkDeviceNotify::instance().isConnected()) {
        if (std::chrono::steady_clock::now() >= downBy) {
            std::printf("network still up\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    static DropWatch watch;
    rtc::Confera::getInstance()->setCallback(&watch);
    static LateNetwork late(watch);
    rtc::RtcTaskPool::serverQueryPool();
    rtc::EngineGate::instance().peek()->getServer(0, false);
    std::printf("waiting\n");
    std::fflush(stdout);
    return 0;
}
