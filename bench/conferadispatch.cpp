// Host callbacks through the engine object's callback pool (a signalling response handler queues the
// task, the pool's thread runs it and calls the host) beside two floors in the same run: the same
// hand-off through a plain mutex-and-condition queue to one thread (a task holding copies of the same
// texts), and the host call made directly in a loop on the calling thread. The host does nothing but
// count.
#include "benchratio.h"
#include "confera.h"
#include "conferaprivate.h"
#include "enginegate.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace {

class NoopHost : public rtc::RtcMediaCallback
{
public:
    void sdkLog(int, const std::string &, int, const std::string &, const std::string &) override
    {
        if (m_calls.fetch_add(1, std::memory_order_relaxed) + 1 == m_target.load(std::memory_order_relaxed)) {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_done.notify_all();
        }
    }
    void expect(int64_t count)
    {
        m_calls.store(0);
        m_target.store(count);
    }
    void wait()
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_done.wait(guard, [this] { return m_calls.load() >= m_target.load(); });
    }

private:
    std::atomic<int64_t> m_calls { 0 };
    std::atomic<int64_t> m_target { -1 };
    std::mutex m_mutex;
    std::condition_variable m_done;
};

NoopHost g_host;

const std::string kFile = "Confera/Confera";
const std::string kFunction = "bench";
const std::string kMessage = "a log line of ordinary length for the host";

void BM_ThroughCallbackPool(benchmark::State &state)
{
    rtc::Confera::getInstance()->setCallback(&g_host);
    rtc::ConferaPrivate *engine = rtc::EngineGate::instance().peek();
    const int64_t batch = state.range(0);
    for (auto _ : state) {
        g_host.expect(batch);
        for (int64_t i = 0; i < batch; ++i)
            engine->onSdkLog(0, kFile, int(i), kFunction, kMessage);
        g_host.wait();
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_ThroughCallbackPool)->Arg(1000)->UseRealTime();

// The floor of a hand-off: one queue, one consumer thread, notify_one per task.
class PlainQueue
{
public:
    PlainQueue()
        : m_thread([this] { run(); })
    {
    }
    ~PlainQueue()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_stop = true;
        }
        m_cv.notify_one();
        m_thread.join();
    }
    void post(std::function<void()> task)
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_cv.notify_one();
    }

private:
    void run()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> guard(m_mutex);
                m_cv.wait(guard, [this] { return m_stop || !m_tasks.empty(); });
                if (m_tasks.empty())
                    return;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_tasks;
    bool m_stop = false;
    std::thread m_thread;
};

void BM_PlainQueueHandOff(benchmark::State &state)
{
    PlainQueue queue;
    rtc::RtcMediaCallback *host = &g_host;
    const int64_t batch = state.range(0);
    for (auto _ : state) {
        g_host.expect(batch);
        for (int64_t i = 0; i < batch; ++i) {
            queue.post([host, file = kFile, line = int(i), function = kFunction, message = kMessage] {
                host->sdkLog(0, file, line, function, message);
            });
        }
        g_host.wait();
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_PlainQueueHandOff)->Arg(1000)->UseRealTime();

void BM_DirectHostCall(benchmark::State &state)
{
    rtc::RtcMediaCallback *host = &g_host;
    const int64_t batch = state.range(0);
    for (auto _ : state) {
        g_host.expect(batch);
        for (int64_t i = 0; i < batch; ++i)
            host->sdkLog(0, kFile, int(i), kFunction, kMessage);
        g_host.wait();
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_DirectHostCall)->Arg(1000)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    const int rc = zubench::runWithRatios(argc, argv,
        { { "BM_ThroughCallbackPool/1000/real_time", "BM_PlainQueueHandOff/1000/real_time" },
            { "BM_ThroughCallbackPool/1000/real_time", "BM_DirectHostCall/1000/real_time" } });
    rtc::Confera::destroy();
    return rc;
}
