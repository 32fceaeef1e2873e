#pragma once
// Pressing a dialog's button from a test that runs outside any event loop.
#include <QAbstractButton>
#include <QThread>
#include <QTimer>

// Clicks button once a dialog's own event loop runs (the test body runs outside any): the clip dialog is
// splash-like and runs events while it shows, before its loop can take an accept.
inline void clickInLoop(QAbstractButton *button)
{
    auto *poll = new QTimer(button);
    QObject::connect(poll, &QTimer::timeout, button, [poll, button] {
        if (QThread::currentThread()->loopLevel() < 1 || !button->window()->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        button->click();
    });
    poll->start(10);
}
