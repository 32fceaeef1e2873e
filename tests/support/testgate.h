#pragma once
// Small synchronisation fixtures shared by the worker-pool tests: a gate that holds tasks until it is
// opened, and a journal that records what ran. Every wait is bounded by kTestBound.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace testsupport {

constexpr auto kTestBound = std::chrono::seconds(10); // generous: a bound, not a measurement

// Tasks block in wait() until open(); waitEntered() tells when the given number arrived.
class Gate
{
public:
    void wait()
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        ++m_entered;
        m_changed.notify_all();
        m_changed.wait(guard, [this] { return m_open; });
    }
    // Like wait, but gives up after the bound; true when the gate was open.
    template <class Duration>
    bool waitFor(Duration bound)
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        ++m_entered;
        m_changed.notify_all();
        return m_changed.wait_for(guard, bound, [this] { return m_open; });
    }
    void open()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    bool waitEntered(int count)
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        return m_changed.wait_for(guard, kTestBound, [&] { return m_entered >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_entered = 0;
    bool m_open = false;
};

// Thread-safe record of which tasks ran, in order.
class Journal
{
public:
    void add(int value)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_values.push_back(value);
        m_changed.notify_all();
    }
    bool waitSize(size_t size)
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        return m_changed.wait_for(guard, kTestBound, [&] { return m_values.size() >= size; });
    }
    std::vector<int> values()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_values;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_values;
};

} // namespace testsupport
