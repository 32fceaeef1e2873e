/*
 * Counts up from a start value once a second: start seeds both the wrapping time and the plain
 * second count, each tick raises both, and stop zeroes them and emits 00:00:00.
 */
#include "deviceclock.h"

namespace {
const QTime kZero(0, 0, 0);
} // namespace

DeviceClock::DeviceClock(QObject *parent)
    : QObject(parent)
    , m_clock(kZero)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_clock = m_clock.addSecs(1);
        ++m_seconds;
        show();
    });
}

void DeviceClock::start(int seconds)
{
    m_clock = kZero.addSecs(seconds);
    m_seconds = seconds;
    show();
    m_timer.start();
}

void DeviceClock::stop()
{
    m_timer.stop();
    m_clock = kZero;
    m_seconds = 0;
    show();
}

void DeviceClock::show() { emit textChanged(m_clock.toString(QStringLiteral("hh:mm:ss"))); }
