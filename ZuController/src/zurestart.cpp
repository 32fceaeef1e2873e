/*
 * Restarts the application by quitting and launching its own executable detached, unless a hook is
 * set, which then runs instead.
 */
#include "zurestart.h"

#include <QCoreApplication>
#include <QDebug>
#include <QProcess>

namespace ZuRestart {

namespace {
std::function<void()> &hook()
{
    static std::function<void()> current;
    return current;
}
} // namespace

void restartApplication()
{
    if (hook()) {
        hook()();
        return;
    }
    // This only asks the event loop to end, so the launch below still happens.
    QCoreApplication::quit();
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), QStringList()))
        qWarning() << "ZuRestart: cannot start" << QCoreApplication::applicationFilePath();
}

void setRestartHook(std::function<void()> newHook) { hook() = std::move(newHook); }

} // namespace ZuRestart
