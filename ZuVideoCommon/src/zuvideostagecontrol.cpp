/*
 * Filters the media session's frames for the tiles, starts and stops streams, and sends the camera
 * and microphone calls. The frame handlers run on the delivering thread, so the own id, the sharer
 * and the subclass's played streams are read under m_lock. openSecondStream() records the sharer,
 * onRemoteYuv() passes second-stream frames from that member alone, and closeSecondStream() clears
 * the record. Local frames carry the id that syncSelfId() last stored.
 */
#include "zuvideostagecontrol.h"

#include "framehandover.h"

#include "loginsession.h"
#include "mediasession.h"
#include "msgsession.h"
#include "sdkrpc.h"
#include "usersession.h"

#include "confera.h"

#include <QDebug>
#include <QMutexLocker>
#include <QTimer>

using ZuSdk::MediaSession;

ZuVideoStageControl::ZuVideoStageControl()
    : m_media(rtc::Confera::getInstance())
{
    // Frames are filtered on the delivering thread: nothing is queued for a frame that is dropped.
    MediaSession *media = MediaSession::getInstance();
    connect(
        media, &MediaSession::localYuv, this,
        [this](const QString &r, int index, const QByteArray &frame, int, int width, int height) {
            onLocalYuv(r, index, frame, width, height);
        },
        Qt::DirectConnection);
    connect(
        media, &MediaSession::remoteYuv, this,
        [this](const QString &r, const QString &user, int index, int type, const QByteArray &frame, int, int width,
            int height) { onRemoteYuv(r, user, index, type, frame, width, height); },
        Qt::DirectConnection);
}

ZuVideoStageControl::~ZuVideoStageControl() = default;

QString ZuVideoStageControl::roomId() { return LoginSession::getInstance()->roomId(); }

QString ZuVideoStageControl::selfId() { return UserSession::getInstance()->self().userId(); }

void ZuVideoStageControl::setActive()
{
    // The id goes in before the flag, so frames that an inactive model held back start with the
    // current one.
    syncSelfId();
    m_active = true;
}

void ZuVideoStageControl::syncSelfId()
{
    // Fetched before locking, so the delivering thread waits for no more than the assignment.
    const QString id = selfId();
    QMutexLocker lock(&m_lock);
    m_selfId = id;
}

// Two empty ids would compare equal, so an empty one is ruled out first.
bool ZuVideoStageControl::isSelf(const QString &userId) const { return !userId.isEmpty() && userId == selfId(); }

void ZuVideoStageControl::frameDropped(int, int) const {}

bool ZuVideoStageControl::openSecondStream(const QString &userId, int index, int type)
{
    if (index != 1)
        return false;
    // Only a member the share button would let share is shown; anyone else's second stream is not played.
    if (!UserSession::getInstance()->mayShareDesktop(userId)) {
        qInfo() << "second stream refused: no right to share;" << userId;
        // True means the stream was dealt with here, not that it plays.
        return true;
    }
    {
        QMutexLocker lock(&m_lock);
        // Set before playing starts, or onRemoteYuv() would drop the first frames. A later sharer
        // replaces an earlier one: after A then B, closing A finds B here and announces nothing.
        m_sharerId = userId;
    }
    startPlayStream(userId, 1, type);
    emit secondAdd(userId, UserSession::getInstance()->getUserById(userId).userName());
    return true;
}

bool ZuVideoStageControl::closeSecondStream(const QString &userId, int index)
{
    if (index != 1)
        return false;
    {
        QMutexLocker lock(&m_lock);
        // With nobody sharing m_sharerId is empty, and an empty userId would match it.
        if (userId.isEmpty() || userId != m_sharerId)
            return true; // a refused (or the own) second stream was never announced
        m_sharerId.clear();
    }
    if (!isSelf(userId))
        emit secondRemove();
    return true;
}

void ZuVideoStageControl::onReStartPlay(const QString &room, const QString &userId, int index, int type)
{
    // With this as context, a pending retry is dropped when the model is destroyed.
    QTimer::singleShot(m_playRetryMs, this, [this, room, userId, index, type] {
        qDebug() << "try play" << userId << type;
        startPlayIn(room, userId, index, type);
    });
}

void ZuVideoStageControl::startPlayIn(const QString &room, const QString &userId, int index, int type)
{
    m_media->startPlay(room.toStdString(), userId.toStdString(), index, static_cast<rtc::MediaType>(type), nullptr,
        rtc::H264CodecDefault);
}

void ZuVideoStageControl::stopPlayIn(const QString &room, const QString &userId, int index, int type, bool keep)
{
    // The mask is 2 | 16 = 18: type 19 (all kinds) gives 18 and forgets the camera, while type 1
    // (audio alone) gives 0 and leaves its record.
    if (!keep && index == 0 && (type & (kVideo | kSmallVideo))) {
        QMutexLocker lock(&m_lock);
        forgetPlayed(userId);
    }
    m_media->stopPlay(room.toStdString(), userId.toStdString(), index, static_cast<rtc::MediaType>(type));
}

void ZuVideoStageControl::sendVideo(const QString &userId, bool muted)
{
    Sdk::Rpc rpc(1, selfId(), userId);
    // The call carries the state wanted, not the muted flag: muted true sends "video" as false.
    rpc.append(QStringLiteral("video"), !muted);
    MsgSession::getInstance()->sendUserRpc(rpc, false, true, 0);
}

void ZuVideoStageControl::sendAudio(const QString &userId, bool muted)
{
    Sdk::Rpc rpc(2, selfId(), userId);
    rpc.append(QStringLiteral("audio"), !muted);
    MsgSession::getInstance()->sendUserRpc(rpc, false, true, 0);
}

void ZuVideoStageControl::onLocalYuv(const QString &room, int index, const QByteArray &frame, int width, int height)
{
    if (!m_active || index != 0 || room != roomId())
        return;
    QString self;
    {
        QMutexLocker lock(&m_lock);
        // Copied so that the signal goes out unlocked; a directly connected slot that took this
        // non-recursive mutex would otherwise deadlock.
        self = m_selfId;
    }
    FrameHandOver::sent(frame);
    emit dataChanged(self, width, height, frame);
}

void ZuVideoStageControl::onRemoteYuv(
    const QString &room, const QString &userId, int index, int type, const QByteArray &frame, int width, int height)
{
    if (!m_active || room != roomId())
        return;
    int kind;
    {
        QMutexLocker lock(&m_lock);
        if (index == 1 && userId != m_sharerId)
            return; // a second stream that was refused
        // For a second stream 0 is just a filler, since that branch returns before kind is tested.
        kind = index == 1 ? 0 : playedKind(userId);
    }
    if (index == 1) {
        FrameHandOver::sent(frame);
        emit secondYuv(width, height, frame);
        return;
    }
    if (kind == 0)
        return;
    // While the big stream (kind 1) is played, type 2 is expected, and a small frame of type 16
    // ends in frameDropped(16, 2).
    const int expected = kind == 1 ? kVideo : kSmallVideo;
    if (type != expected) {
        frameDropped(type, expected);
        return;
    }
    FrameHandOver::sent(frame);
    emit dataChanged(userId, width, height, frame);
}
