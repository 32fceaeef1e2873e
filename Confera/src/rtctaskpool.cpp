#include "rtctaskpool.h"

namespace rtc {

RtcTaskPool::RtcTaskPool(int threadCount)
{
    for (int i = 0; i < threadCount; ++i)
        m_workers.emplace_back([this] { runWorker(); });
}

RtcTaskPool::~RtcTaskPool()
{
    shutdown();
}

void RtcTaskPool::enqueue(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_stop)
            throw std::runtime_error("task pool have closed commit.");
        m_tasks.push_back(std::move(task));
    }
    m_wakeUp.notify_one();
}

void RtcTaskPool::runWorker()
{
    std::unique_lock<std::mutex> guard(m_mutex);
    for (;;) {
        m_wakeUp.wait(guard, [this] { return m_stop || !m_tasks.empty(); });
        if (m_stop)
            return;
        std::function<void()> task = std::move(m_tasks.front());
        m_tasks.pop_front();
        ++m_running;
        guard.unlock();
        try {
            task(); // a committed task is packaged: an exception lands in its future
        } catch (...) {
            // a posted task's: nobody waits for its outcome
        }
        task = nullptr;
        guard.lock();
        --m_running;
        if (m_tasks.empty() && m_running == 0)
            m_idle.notify_all();
    }
}

void RtcTaskPool::waitAndShutdown()
{
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        // Without a worker the queue would never drain.
        if (!m_stop && !m_workers.empty())
            m_idle.wait(guard, [this] { return m_tasks.empty() && m_running == 0; });
    }
    shutdown();
}

void RtcTaskPool::shutdown()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_stop = true;
        dropped.swap(m_tasks); // destroyed outside the lock: a task's captures may run code
    }
    m_wakeUp.notify_all();
    m_idle.notify_all();
    const std::thread::id self = std::this_thread::get_id();
    for (std::thread &worker : m_workers) {
        if (!worker.joinable())
            continue;
        if (worker.get_id() == self)
            worker.detach(); // a worker cannot join itself; it returns once its task ends
        else
            worker.join();
    }
}

int RtcTaskPool::threadCount() const
{
    return static_cast<int>(m_workers.size());
}

// Never destroyed: the engine's detached threads may still commit while the process exits, and must
// then meet a closed pool, not a destroyed one. Static destruction closes it where it was first made.
RtcTaskPool &RtcTaskPool::serverQueryPool()
{
    static RtcTaskPool *const pool = new RtcTaskPool(1);
    static const struct Closer {
        ~Closer() { pool->shutdown(); }
    } closer;
    return *pool;
}

} // namespace rtc
