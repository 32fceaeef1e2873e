#pragma once
#include "zucore_global.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace rtc {

// Fixed set of worker threads taking tasks from one FIFO queue. Every operation may be called
// from any thread except terminate_all_thread/wait_and_terminate_all, which must not run on one
// of the pool's own workers (a thread cannot join itself).
class ZUCORE_EXPORT ZuThreadPool
{
public:
    // 0 workers means hardware_concurrency(); when that reports 0, no worker starts.
    explicit ZuThreadPool(unsigned int threadCount = 0);
    ~ZuThreadPool();
    ZuThreadPool(const ZuThreadPool &) = delete;
    ZuThreadPool &operator=(const ZuThreadPool &) = delete;

    // Queues a copy of task unless more than limit tasks already wait (any negative limit: no
    // bound); an over-limit task is dropped silently. Throws std::runtime_error
    // "task pool have closed commit." while committing is closed.
    void commit(const std::function<void()> &task, int limit);

    // Queues task without a limit and returns its future; the caller may drop the future.
    // Takes exactly one callable, so commit(callable, int) always selects the limit form above.
    template<class F, class = std::enable_if_t<std::is_invocable_v<std::decay_t<F> &>>>
    auto commit(F &&task) -> std::future<std::invoke_result_t<std::decay_t<F> &>>
    {
        using Result = std::invoke_result_t<std::decay_t<F> &>;
        throwIfClosed();
        // std::function needs a copyable target; the packaged task is move-only.
        auto job = std::make_shared<std::packaged_task<Result()>>(std::forward<F>(task));
        std::future<Result> future = job->get_future();
        enqueue([job] { (*job)(); }, -1);
        return future;
    }

    void clearTask();
    void close_commit();
    void open_commit();
    bool get_commit_flag() const;
    int get_current_task_num();
    void terminate_all_thread();
    void wait_and_terminate_all();

    static ZuThreadPool &getInstance();     // 4 workers
    static ZuThreadPool &getHttpInstance(); // 1 worker

private:
    void throwIfClosed() const;
    void enqueue(std::function<void()> task, int limit);
    struct Worker;
    void schedual(Worker *self);
    bool get_one_task(Worker *self, std::function<void()> &task);

    std::vector<std::unique_ptr<Worker>> m_workers;
    std::deque<std::function<void()>> m_tasks;
    std::mutex m_lock;
    // Waiting workers, the last to wait on top. A commit wakes exactly one of them, by its own condition
    // variable: a shared one makes every signal a system call and wakes workers that find nothing to do.
    std::vector<Worker *> m_idle;
    // Whether m_tasks holds anything, written under m_lock only when that changes, read by spinning
    // workers without it. A line of its own: the spinners' reads must not pull the lock's line away from
    // the committer.
    alignas(64) std::atomic<bool> m_queued { false };
    // Set by the one spinning worker on its way to the lock: a commit draws one spinner, not all.
    std::atomic<bool> m_racing { false };
    alignas(64) std::atomic<bool> m_commitClosed { false };
    std::atomic<bool> m_stop { false };
};

} // namespace rtc
