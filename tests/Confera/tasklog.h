#pragma once

// The names the engine's test observer hears (callback-pool tasks and marked steps), in order.

#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>

// Names of the callback-pool tasks as they run.
class TaskLog
{
public:
    void add(const char *name)
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_names.push_back(QString::fromLatin1(name));
        }
        m_changed.notify_all();
    }
    bool waitFor(const QString &name)
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        return m_changed.wait_for(guard, std::chrono::seconds(10), [&] { return m_names.contains(name); });
    }
    QStringList take(const QString &prefix)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        QStringList matching;
        for (const QString &name : m_names) {
            if (name.startsWith(prefix))
                matching << name;
        }
        m_names.clear();
        return matching;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QStringList m_names;
};
