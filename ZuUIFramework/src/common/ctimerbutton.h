#pragma once
// Send-code button: a click counts down from 60 seconds, one step a second; the tick after 0 resets it and
// emits sig_timeout.
#include "zuuiframework_global.h"

#include <QPushButton>

class QTimer;

class ZUUIFRAMEWORK_EXPORT CTimerButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CTimerButton(QWidget *parent = nullptr);
    ~CTimerButton() override;

    bool running() const;
    void stop(); // resets without sig_timeout

signals:
    void sig_timeout();

private:
    void tick();
    QTimer *m_timer;
    int m_remaining = 60;
};
