#pragma once

// What the classroom layout's and the meeting grid's models share: the signals their tiles and layouts
// take (users shown and changed, frames handed on, the own camera or microphone asked for), the user
// calls 1 and 2 that switch another member's camera or microphone, and the frame filter.
//
// The frame handlers run on the thread that delivers frames and emit dataChanged and secondYuv there.
// The lock guards the own id and what a subclass reads under it in playedKind; everything else runs on
// the GUI thread.

#include "sdkuser.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>

namespace rtc {
class Confera;
}

class ZuVideoStageControl : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultPlayRetryMs = 1000;

    ~ZuVideoStageControl() override;

    void setActive();
    bool isActive() const { return m_active.load(); }
    int playRetryMs() const { return m_playRetryMs; }
    void sendVideo(const QString &userId, bool muted);
    void sendAudio(const QString &userId, bool muted);

signals:
    void openVideo();
    void openAudio();
    void userAdd(const Sdk::User &user);
    void userRemove(const Sdk::User &user);
    void userUpdate(const Sdk::User &user);
    void dataChanged(const QString &userId, int width, int height, const QByteArray &arr);
    void secondAdd(const QString &userId, const QString &userName);
    void secondRemove();
    void secondYuv(int width, int height, const QByteArray &arr);

protected:
    // Media types of the session library's streams.
    static constexpr int kAudio = 1;
    static constexpr int kVideo = 2;
    static constexpr int kSmallVideo = 16;
    static constexpr int kAllKinds = kAudio | kVideo | kSmallVideo;

    ZuVideoStageControl();

    static QString roomId();
    static QString selfId();

    // Called with m_lock held, on the delivering thread: the camera stream played for the user, 1 for
    // the big one (media type 2), 2 for the small one (media type 16), 0 for none.
    virtual int playedKind(const QString &userId) const = 0;
    // A remote camera frame of another media type than the one played; nothing by default.
    virtual void frameDropped(int type, int expected) const;
    // Called with m_lock held, on the GUI thread: the user's camera stream is stopped for good.
    virtual void forgetPlayed(const QString &userId) = 0;

    // Plays one of another user's streams (index 0 the camera and microphone, 1 the second stream).
    virtual void startPlayStream(const QString &userId, int index, int type) = 0;
    // A stream of index 1 (a shared screen) is played and announced with its sender's name when the
    // sender may share (UserSession::mayShareDesktop), else refused with a log line; false for a stream
    // of another index.
    bool openSecondStream(const QString &userId, int index, int type);
    // A stream of index 1 ended: announced when it was the one shown; false for another index.
    bool closeSecondStream(const QString &userId, int index);

    // The media library's play calls. Stopping a camera stream without keep forgets it (forgetPlayed)
    // first; the lock is never held across the call, as the delivering thread may be waiting for it.
    void startPlayIn(const QString &room, const QString &userId, int index, int type);
    void stopPlayIn(const QString &room, const QString &userId, int index, int type, bool keep);
    // The media library asks for a stream to be played again: startPlayIn after m_playRetryMs.
    void onReStartPlay(const QString &room, const QString &userId, int index, int type);

    void syncSelfId();
    bool isSelf(const QString &userId) const;

    std::atomic<bool> m_active { true };
    int m_playRetryMs = kDefaultPlayRetryMs;
    rtc::Confera *m_media = nullptr;
    mutable QMutex m_lock;
    QString m_selfId; // under m_lock: the frame handlers read it off the GUI thread
    QString m_sharerId; // under m_lock: the member whose second stream is shown

private:
    void onLocalYuv(const QString &roomId, int index, const QByteArray &frame, int width, int height);
    void onRemoteYuv(const QString &roomId, const QString &userId, int index, int type, const QByteArray &frame,
        int width, int height);
};
