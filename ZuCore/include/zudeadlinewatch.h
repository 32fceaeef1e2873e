#pragma once
// Runs a call once if a deadline passes before the watch is destroyed. A blocking client's per-read
// time-outs let a peer that sends a byte now and then hold the caller for ever; the call (typically the
// client's stop) ends the request from outside. The call runs on the watch's own thread.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

class ZuDeadlineWatch
{
public:
    ZuDeadlineWatch(std::chrono::steady_clock::duration limit, std::function<void()> onExpiry)
        : m_onExpiry(std::move(onExpiry))
        , m_watch([this, limit] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_done.wait_for(lock, limit, [this] { return m_finished; }))
                m_onExpiry();
        })
    {
    }
    ~ZuDeadlineWatch()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_watch.join();
    }
    ZuDeadlineWatch(const ZuDeadlineWatch &) = delete;
    ZuDeadlineWatch &operator=(const ZuDeadlineWatch &) = delete;

private:
    std::function<void()> m_onExpiry;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_watch; // last: starts once the members it reads exist
};
