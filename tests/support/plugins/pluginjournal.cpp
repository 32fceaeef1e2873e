/*
 * Keeps one process-wide record behind a single lock: fixtures append their calls and fetch their
 * answers, while the test reads the list and sets those answers. Each function locks the
 * non-recursive mutex itself, so none may call another while holding it.
 */
#include "pluginjournal.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct State
{
    QMutex mutex;
    QStringList entries;
    bool enabled = true;
    QHash<QString, bool> initResults;
    QHash<QString, int> activators;
};

State &state()
{
    static State s;
    return s;
}

} // namespace

void PluginJournal::add(const QString &entry)
{
    QMutexLocker lock(&state().mutex);
    if (!state().enabled)
        return;
    state().entries.append(entry);
    // A test that runs the fixtures in another process reads the journal from this file.
    static const QString mirror = qEnvironmentVariable("ZU_PLUGIN_JOURNAL");
    // The variable is read once, at the first recorded entry, so setting it later has no effect.
    // Writing under the lock keeps this process's lines in list order.
    if (!mirror.isEmpty()) {
        QFile file(mirror);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write(entry.toUtf8() + '\n');
    }
}

QStringList PluginJournal::entries()
{
    QMutexLocker lock(&state().mutex);
    return state().entries;
}

// Activator numbers, the enabled flag and the mirror file are left as they are.
void PluginJournal::clear()
{
    QMutexLocker lock(&state().mutex);
    state().entries.clear();
    state().initResults.clear();
}

void PluginJournal::setEnabled(bool enabled)
{
    QMutexLocker lock(&state().mutex);
    state().enabled = enabled;
}

bool PluginJournal::enabled()
{
    QMutexLocker lock(&state().mutex);
    return state().enabled;
}

void PluginJournal::setInitInterfaceResult(const QString &plugin, bool result)
{
    QMutexLocker lock(&state().mutex);
    state().initResults.insert(plugin, result);
}

bool PluginJournal::initInterfaceResult(const QString &plugin)
{
    QMutexLocker lock(&state().mutex);
    return state().initResults.value(plugin, true);
}

int PluginJournal::nextActivatorNumber(const QString &plugin)
{
    QMutexLocker lock(&state().mutex);
    // An unknown name is inserted as 0, so its first activator gets 1.
    return ++state().activators[plugin];
}
