#pragma once

// Worker pool of the media library. Kept apart from ZuCore's pool (the library links no Qt library)
// and hidden in Confera, so the two never bind to each other.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

namespace rtc {

// Fixed workers taking tasks from one FIFO queue: with one worker, tasks run one at a time in queue
// order. commit may be called from any thread, including a worker; shutdown and waitAndShutdown must
// not be called from a worker of the same pool.
class RtcTaskPool
{
public:
    explicit RtcTaskPool(int threadCount);
    ~RtcTaskPool(); // shutdown()
    RtcTaskPool(const RtcTaskPool &) = delete;
    RtcTaskPool &operator=(const RtcTaskPool &) = delete;

    // Queues the task and returns at once; callers may drop the future. Throws std::runtime_error
    // "task pool have closed commit." once the pool was shut down.
    template<class F>
    auto commit(F &&task) -> std::future<std::invoke_result_t<std::decay_t<F> &>>
    {
        using Result = std::invoke_result_t<std::decay_t<F> &>;
        // std::function needs a copyable target; the packaged task is move-only.
        auto job = std::make_shared<std::packaged_task<Result()>>(std::forward<F>(task));
        std::future<Result> future = job->get_future();
        enqueue([job] { (*job)(); });
        return future;
    }

    // As commit, for a task whose result nobody waits for: no future and no shared state to build and
    // signal per task. An exception it throws is dropped, as a dropped future would drop it.
    void post(std::function<void()> task) { enqueue(std::move(task)); }

    // Waits until no task is queued or running, then shuts down.
    void waitAndShutdown();
    // Sets the stop flag once, wakes and joins the workers; tasks still queued are dropped.
    void shutdown();

    int threadCount() const;

    // The process-wide one-thread pool on which scheduler queries run; closed, never destroyed, at exit.
    static RtcTaskPool &serverQueryPool();

private:
    void enqueue(std::function<void()> task);
    void runWorker();

    std::vector<std::thread> m_workers;
    std::deque<std::function<void()>> m_tasks;
    mutable std::mutex m_mutex;
    std::condition_variable m_wakeUp;
    std::condition_variable m_idle;
    int m_running = 0;
    bool m_stop = false;
};

} // namespace rtc
