/*
 * Runs a resend countdown on a one-second timer owned by the button. A click shows the count and
 * starts the timer, tick() lowers it, and stop() restores the starting state.
 */
#include "ctimerbutton.h"

#include <QTimer>

CTimerButton::CTimerButton(QWidget *parent)
    : QPushButton(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(1000);
    setCheckable(true);
    setChecked(false);
    setText(tr("Send Code"));
    connect(m_timer, &QTimer::timeout, this, &CTimerButton::tick);
    connect(this, &QPushButton::clicked, this, [this] {
        setText(tr("%1s after").arg(m_remaining));
        // A click during the countdown restarts the current second but not the count.
        m_timer->start();
    });
}

CTimerButton::~CTimerButton() = default;

bool CTimerButton::running() const { return m_timer->isActive(); }

void CTimerButton::stop()
{
    m_timer->stop();
    m_remaining = 60;
    setText(tr("Send Code"));
    setChecked(false);
}

void CTimerButton::tick()
{
    if (m_remaining == 0) {
        // Reset before the signal, so a listener already finds running() false and the count back
        // at 60.
        stop();
        emit sig_timeout();
        return;
    }
    --m_remaining;
    setText(tr("%1s after").arg(m_remaining));
}
