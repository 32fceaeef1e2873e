#include "zuthreadpool.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace rtc {

namespace {

constexpr std::chrono::microseconds kSpin { 20 };

inline void cpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

} // namespace

struct ZuThreadPool::Worker
{
    std::thread thread;
    std::condition_variable wakeUp;
    bool woken = false; // under m_lock: taken off m_idle by a commit
};

ZuThreadPool::ZuThreadPool(unsigned int threadCount)
{
    if (threadCount == 0)
        threadCount = std::thread::hardware_concurrency();
    m_workers.reserve(threadCount);
    m_idle.reserve(threadCount);
    for (unsigned int i = 0; i < threadCount; ++i)
        m_workers.push_back(std::make_unique<Worker>());
    // Started once the list is complete: terminate_all_thread walks it.
    for (auto &worker : m_workers)
        worker->thread = std::thread([this, self = worker.get()] { schedual(self); });
}

ZuThreadPool::~ZuThreadPool()
{
    terminate_all_thread();
}

void ZuThreadPool::throwIfClosed() const
{
    if (m_commitClosed)
        throw std::runtime_error("task pool have closed commit.");
}

void ZuThreadPool::commit(const std::function<void()> &task, int limit)
{
    throwIfClosed();
    enqueue(task, limit);
}

void ZuThreadPool::enqueue(std::function<void()> task, int limit)
{
    Worker *wake = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Compared as unsigned: every negative limit means no bound.
        if (limit != -1 && static_cast<uint32_t>(m_tasks.size()) > static_cast<uint32_t>(limit))
            return;
        m_tasks.push_back(std::move(task));
        if (m_tasks.size() == 1)
            m_queued.store(true, std::memory_order_release);
        if (!m_idle.empty()) {
            wake = m_idle.back();
            m_idle.pop_back();
            wake->woken = true;
        }
    }
    if (wake)
        wake->wakeUp.notify_one();
}

bool ZuThreadPool::get_one_task(Worker *self, std::function<void()> &task)
{
    std::unique_lock<std::mutex> guard(m_lock);
    if (m_tasks.empty() && !m_stop) {
        // Commits come in bursts: a short spin usually finds the next task before this worker would
        // sleep, which saves its futex wait and the committer's wake-up call. Bounded, so an idle pool
        // costs nothing.
        guard.unlock();
        const auto until = std::chrono::steady_clock::now() + kSpin;
        bool racing = false;
        while (!m_stop) {
            if (m_queued.load(std::memory_order_acquire)
                && !m_racing.load(std::memory_order_relaxed)
                && !m_racing.exchange(true, std::memory_order_acq_rel)) {
                racing = true;
                break;
            }
            for (int i = 0; i < 64; ++i)
                cpuRelax();
            if (std::chrono::steady_clock::now() >= until)
                break;
        }
        guard.lock();
        if (racing)
            m_racing.store(false, std::memory_order_release);
    }
    while (m_tasks.empty() && !m_stop) {
        m_idle.push_back(self);
        self->wakeUp.wait(guard, [this, self] { return self->woken || m_stop; });
        if (!self->woken) // stopped while idle: still listed
            m_idle.erase(std::find(m_idle.begin(), m_idle.end(), self));
        self->woken = false;
    }
    if (m_stop)
        return false;
    task = std::move(m_tasks.front());
    m_tasks.pop_front();
    if (m_tasks.empty())
        m_queued.store(false, std::memory_order_release);
    return true;
}

void ZuThreadPool::schedual(Worker *self)
{
    while (!m_stop) {
        std::function<void()> task;
        if (get_one_task(self, task))
            task();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

void ZuThreadPool::clearTask()
{
    std::deque<std::function<void()>> dropped;
    std::lock_guard<std::mutex> guard(m_lock);
    m_tasks.swap(dropped);
    m_queued.store(false, std::memory_order_release);
}

void ZuThreadPool::close_commit()
{
    m_commitClosed = true;
}

void ZuThreadPool::open_commit()
{
    m_commitClosed = false;
}

bool ZuThreadPool::get_commit_flag() const
{
    return m_commitClosed;
}

int ZuThreadPool::get_current_task_num()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int>(m_tasks.size());
}

void ZuThreadPool::terminate_all_thread()
{
    {
        // Set under the lock so a worker between its empty-queue check and its wait still sees it.
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
    }
    for (auto &worker : m_workers)
        worker->wakeUp.notify_one();
    for (auto &worker : m_workers) {
        if (worker->thread.joinable())
            worker->thread.join();
    }
}

void ZuThreadPool::wait_and_terminate_all()
{
    // Without a running worker the queue would never drain: stop at once instead of polling forever.
    const bool canDrain = !m_stop && !m_workers.empty();
    while (canDrain && get_current_task_num() > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    terminate_all_thread();
}

ZuThreadPool &ZuThreadPool::getInstance()
{
    static ZuThreadPool pool(4);
    return pool;
}

ZuThreadPool &ZuThreadPool::getHttpInstance()
{
    static ZuThreadPool pool(1);
    return pool;
}

} // namespace rtc
