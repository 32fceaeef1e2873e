#pragma once
// The clock under a device button: "hh:mm:ss" from a start value, one tick a second. The text wraps
// after 23:59:59 while the seconds go on counting (they are what the device is told). GUI thread.
#include <QObject>
#include <QTime>
#include <QTimer>

class DeviceClock : public QObject
{
    Q_OBJECT
public:
    explicit DeviceClock(QObject *parent = nullptr);

    void start(int seconds); // shows the start value at once
    void halt() { m_timer.stop(); } // keeps the time shown
    void stop(); // back to 00:00:00
    qint64 seconds() const { return m_seconds; }

signals:
    void textChanged(const QString &text);

private:
    void show();

    QTimer m_timer;
    QTime m_clock;
    qint64 m_seconds = 0;
};
