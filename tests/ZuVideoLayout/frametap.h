#pragma once

// Frames of the members' test hosts as the video model hands them on: the numbered pattern they carry,
// a tap on VideoControl::dataChanged for one user, and pushing until a frame has arrived.

#include "sdkscenario.h"
#include "videocontrol.h"

#include <QJsonObject>
#include <QMutex>
#include <QTest>

#include <functional>
#include <memory>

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

// The last frame VideoControl handed on for one user (dataChanged) or of the second stream (secondYuv),
// taken on the delivering thread. The state is shared with the connection: a frame being delivered while
// the tap goes keeps it alive to the end of the call.
class FrameTap
{
public:
    struct SecondStream
    {
    };

    explicit FrameTap(const QString &userId)
        : m_state(std::make_shared<State>())
    {
        m_connection = QObject::connect(VideoControl::getInstance(), &VideoControl::dataChanged,
            [state = m_state, userId](const QString &id, int w, int h, const QByteArray &data) {
                if (id == userId)
                    state->take(w, h, data);
            });
    }
    explicit FrameTap(SecondStream)
        : m_state(std::make_shared<State>())
    {
        m_connection = QObject::connect(VideoControl::getInstance(), &VideoControl::secondYuv,
            [state = m_state](int w, int h, const QByteArray &data) { state->take(w, h, data); });
    }
    ~FrameTap() { QObject::disconnect(m_connection); }
    FrameTap(const FrameTap &) = delete;
    FrameTap &operator=(const FrameTap &) = delete;

    int count() const
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->count;
    }
    QByteArray last(int *w, int *h) const
    {
        QMutexLocker lock(&m_state->mutex);
        *w = m_state->width;
        *h = m_state->height;
        return m_state->last;
    }

private:
    struct State
    {
        QMutex mutex;
        int count = 0;
        int width = 0;
        int height = 0;
        QByteArray last;

        void take(int w, int h, const QByteArray &data)
        {
            QMutexLocker lock(&mutex);
            width = w;
            height = h;
            last = data;
            ++count;
        }
    };
    std::shared_ptr<State> m_state;
    QMetaObject::Connection m_connection;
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
