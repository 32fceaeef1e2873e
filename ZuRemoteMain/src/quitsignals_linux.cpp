#include "quitsignals.h"

#include "zuroommaincontrol.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = { -1, -1 };
volatile sig_atomic_t g_received = 0;

// Async-signal-safe: one write, errno kept for the interrupted code. A second signal ends the process at
// once, as without this handler: the way out for a program that no longer serves its loop.
void onSignal(int number)
{
    if (g_received) {
        ::signal(number, SIG_DFL);
        ::raise(number);
        return;
    }
    g_received = 1;
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

bool QuitSignals::install()
{
    if (g_pipe[0] >= 0)
        return true;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
{
    if (g_pipe[0] < 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [] {
        char bytes[16];
        ssize_t count;
        int last = 0;
        while ((count = ::read(g_pipe[0], bytes, sizeof bytes)) > 0)
            last = bytes[count - 1];
        if (last == 0)
            return;
        qWarning() << "signal" << last << "received: leaving in order";
        quitInOrder();
    });
}

QuitSignals::~QuitSignals() = default;

void QuitSignals::quitInOrder()
{
    // Its close event is the room session's cue to leave the room and end the loop.
    QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
    if (room && room->isVisible())
        room->close();
    QCoreApplication::quit();
}
