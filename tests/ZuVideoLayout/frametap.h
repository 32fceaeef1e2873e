#pragma once

// Frames of the members' test hosts as the video model hands them on: the numbered pattern they carry,
// a tap on VideoControl::dataChanged for one user, and pushing until a frame has arrived.

#include "sdkscenario.h"
#include "videocontrol.h"

#include <QJsonObject>
#include <QMutex>
#include <QTest>

#include <functional>

namespace videoroom {

// The member's frames are numbered: byte i is i * 7 + n * 37 + (i >> 9), so every byte minus the first
// is i * 7 + (i >> 9) whatever the number.
inline bool isNumberedFrame(const QByteArray &frame)
{
    for (int i = 0; i < frame.size(); ++i) {
        if (uint8_t(frame[i] - frame[0]) != uint8_t(i * 7 + (i >> 9)))
            return false;
    }
    return !frame.isEmpty();
}

// The last frame VideoControl handed on for one user, from the delivering thread.
class FrameTap : public QObject
{
public:
    FrameTap(const QString &userId)
        : m_userId(userId)
    {
        connect(
            VideoControl::getInstance(), &VideoControl::dataChanged, this,
            [this](const QString &id, int w, int h, const QByteArray &data) {
                if (id != m_userId)
                    return;
                QMutexLocker lock(&m_mutex);
                m_width = w;
                m_height = h;
                m_last = data;
                ++m_count;
            },
            Qt::DirectConnection);
    }
    int count() const
    {
        QMutexLocker lock(&m_mutex);
        return m_count;
    }
    QByteArray last(int *w, int *h) const
    {
        QMutexLocker lock(&m_mutex);
        *w = m_width;
        *h = m_height;
        return m_last;
    }

private:
    QString m_userId;
    mutable QMutex m_mutex;
    int m_count = 0;
    int m_width = 0;
    int m_height = 0;
    QByteArray m_last;
};

// The engine takes pushed frames once the room has taken the publish, a moment after it is reported:
// the frame is pushed again each second until it has arrived.
inline bool pushUntil(sdkscenario::ZuSdkHost &host, const QJsonObject &frame, const std::function<bool()> &arrived)
{
    for (int round = 0; round < 30; ++round) {
        host.command(QStringLiteral("pushFrame"), frame);
        if (QTest::qWaitFor(arrived, 1000))
            return true;
    }
    return false;
}

} // namespace videoroom
