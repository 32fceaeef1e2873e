#pragma once
// The system's on-screen keyboard behind open and close. The Linux form starts "onboard" when it is
// installed and closes only a keyboard process it started itself. GUI thread.

#include <QObject>

class QProcess;

class OnScreenKeyboard
{
public:
    virtual ~OnScreenKeyboard() = default;
    virtual void open() = 0;
    virtual void close() = 0;
};

class OnboardKeyboard : public QObject, public OnScreenKeyboard
{
    Q_OBJECT
public:
    explicit OnboardKeyboard(QObject *parent = nullptr);
    ~OnboardKeyboard() override;
    void open() override;
    void close() override;

private:
    QProcess *m_process = nullptr;
};
