/*
 * Carries Confera's callbacks over to the session objects and turns its std types into the Qt and
 * Sdk ones. Most callbacks copy their arguments into a lambda and post it to the session
 * concerned, so that state changes and signals happen on that object's thread. Member events and
 * group calls are compared with the current room when they are delivered, not when they arrive.
 * Board data and picture frames skip the queue and are emitted on the calling thread. Once close()
 * has run, neither way passes on anything new.
 */
#include "sdkbridge.h"

#include "loginsession.h"
#include "mediasession.h"
#include "msgsession.h"
#include "rpcdispatcher.h"
#include "sdkmsg.h"
#include "smallstreamfeed.h"
#include "usersession.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QStringList>

#include <atomic>

namespace ZuSdk {

namespace {

QString text(const std::string &s) { return QString::fromStdString(s); }

// Copies by length, so zero bytes inside binary content survive.
QByteArray bytes(const std::string &s) { return QByteArray(s.data(), int(s.size())); }

// The member's room information with the transport's id and name over what the JSON says.
Sdk::User toUser(const rtc::GroupUserInfo &info)
{
    Sdk::User user = Sdk::User::fromJson(text(info.roomUserExtInfo));
    user.setUserId(text(info.userId));
    if (!info.userName.empty())
        user.setUserName(text(info.userName));
    return user;
}

// The receiver is passed in because a group call has none: the group callbacks give an empty
// string, onUserMsg the addressed user.
Sdk::Rpc toRpc(const rtc::MsgInfo &msg, const QString &receiver)
{
    Sdk::Rpc rpc(msg.type, text(msg.senderId), receiver);
    rpc.setBinary(bytes(msg.content));
    return rpc;
}

Sdk::Msg toMsg(const rtc::MsgInfo &msg)
{
    return Sdk::Msg(
        text(msg.senderId), text(msg.senderName), msg.type, text(msg.content), static_cast<qint64>(msg.createTime));
}

// A plain cast, so the two enums must keep the same numeric values, combined flags included.
MediaSession::MediaType mediaType(rtc::MediaType type) { return static_cast<MediaSession::MediaType>(type); }

std::atomic<bool> g_closed { false };

// Runs fn later on target's thread. fn must own all it uses, because the callback's references may
// be gone by then. The closed flag is tested only here, at posting: work queued before close()
// still runs if the event loop gets to it.
template<class Fn>
void post(QObject *target, Fn &&fn)
{
    if (g_closed.load())
        return;
    QMetaObject::invokeMethod(target, std::forward<Fn>(fn), Qt::QueuedConnection);
}

// Receives the media library's log lines on the GUI thread.
QObject *logRelay()
{
    // Created once and not deleted, so a late log line still has a valid target.
    static QObject *const relay = [] {
        auto *object = new QObject;
        if (QCoreApplication *app = QCoreApplication::instance())
            object->moveToThread(app->thread());
        return object;
    }();
    return relay;
}

LoginSession *login() { return LoginSession::getInstance(); }
UserSession *users() { return UserSession::getInstance(); }
MsgSession *messages() { return MsgSession::getInstance(); }
MediaSession *media() { return MediaSession::getInstance(); }

} // namespace

SdkBridge &SdkBridge::instance()
{
    static SdkBridge bridge;
    return bridge;
}

// There is no way back: nothing here sets the flag to false again.
void SdkBridge::close() { g_closed.store(true); }

// Delivers the log lines still queued for the relay without waiting for the event loop, and leaves
// other objects' events alone. Qt requires this call to be made on the relay's own thread.
void SdkBridge::deliverLogLines() { QCoreApplication::sendPostedEvents(logRelay(), QEvent::MetaCall); }

// Creates the relay and the sessions and registers the value types up front, so that the first
// callback, on whatever thread it comes, finds them ready.
void SdkBridge::prepare()
{
    logRelay();
    RpcDispatcher::init();
    login();
    users();
    messages();
    media();
}

void SdkBridge::onConnectResult(bool ok, const std::string &msg)
{
    post(login(), [ok, m = text(msg)] { login()->applyConnectResult(ok, m); });
}

void SdkBridge::onLoginCallBack(bool ok, const std::string &msg, const rtc::LoginUserInfo &user)
{
    post(login(), [ok, m = text(msg), id = text(user.loginId)] { login()->applyLoginResult(ok, m, id); });
}

void SdkBridge::onLogoutNotify(const rtc::LoginUserInfo &user)
{
    // Both ids go along because applyLogoutNotice reports a conflict only if the user and the
    // login id are the current ones.
    post(login(), [u = text(user.userId), l = text(user.loginId)] { login()->applyLogoutNotice(u, l); });
}

void SdkBridge::onGetGroupList(const rtc::GroupListRespond &respond)
{
    QStringList groups;
    for (const rtc::GroupInfo &group : respond.groupList)
        groups << text(group.groupId);
    post(login(), [u = text(respond.userId), groups] { login()->applyGroupList(u, groups); });
}

void SdkBridge::OnUserNameSetNotify(const rtc::UserNameSetNotify &notify)
{
    post(users(), [name = text(notify.userName), id = text(notify.userId)] {
        // Compared on delivery, so the own id is read on the thread that owns the session; other
        // members' renames are not signalled here.
        if (id == users()->self().userId())
            emit users()->userNameChanged(name, id);
    });
}

void SdkBridge::onJoinRoomCallBack(const std::string &roomId, bool ok, const std::string &msg)
{
    post(login(), [r = text(roomId), ok, m = text(msg)] {
        // Before the signal, so that publishing of the own media has been started or skipped by
        // the time listeners learn the result.
        login()->applyJoinResult(r, ok);
        emit login()->joinRoomResult(r, ok, m);
    });
}

void SdkBridge::onLeaveRoomCallBack(const std::string &roomId, bool ok, const std::string &msg)
{
    post(login(), [r = text(roomId), ok, m = text(msg)] { emit login()->leaveRoomResult(r, ok, m); });
}

void SdkBridge::onGetGroupUserListCallBack(const rtc::GroupUserListRespond &respond)
{
    QList<Sdk::User> page;
    for (const rtc::GroupUserInfo &info : respond.users)
        page << toUser(info);
    // A page that begins at time 0 is the first of a listing; one with any other begin time
    // continues it. applyUserPage is told which of the two it has.
    const bool first = respond.timeBegin == 0;
    post(users(), [r = text(respond.roomId), page, first] {
        // leaveRoom clears the current room id, so a page still queued from the room just left
        // fails this test and is dropped. The member events below rely on the same check.
        if (r == login()->roomId())
            users()->applyUserPage(page, first);
    });
}

void SdkBridge::onUserIn(const std::string &roomId, const rtc::GroupUserInfo &user)
{
    post(users(), [r = text(roomId), u = toUser(user)] {
        if (r == login()->roomId())
            users()->applyUserIn(u);
    });
}

void SdkBridge::onUserUpdate(const std::string &roomId, const rtc::GroupUserInfo &user)
{
    post(users(), [r = text(roomId), u = toUser(user)] {
        if (r == login()->roomId())
            users()->applyUserUpdate(u);
    });
}

void SdkBridge::onUserOut(const std::string &roomId, const rtc::GroupUserInfo &user, rtc::EOffReason reason)
{
    post(users(), [r = text(roomId), u = toUser(user), why = int(reason)] {
        if (r == login()->roomId())
            users()->applyUserOut(u, why);
    });
}

void SdkBridge::onGroupUserNumChanged(const std::string &roomId, unsigned int count)
{
    post(users(), [r = text(roomId), count] {
        if (r == login()->roomId())
            emit users()->userNumChanged(int(count));
    });
}

// Calls addressed to this user; the sender is the transport's.
void SdkBridge::onUserMsg(const rtc::MsgInfo &msg)
{
    post(messages(), [rpc = toRpc(msg, text(msg.receiverId))] {
        // A call for another receiver is dropped here, before the dispatcher, which looks only at
        // the call type.
        if (rpc.receiver() == users()->self().userId())
            RpcDispatcher::dispatch(rpc);
    });
}

void SdkBridge::onChatMsg(const rtc::MsgInfo &msg)
{
    // Direct chat belongs to no room, so there is no room check as there is in onGroupChatMsg.
    post(messages(), [m = toMsg(msg)] { emit messages()->chatMsg(m); });
}

void SdkBridge::onGroupMsg(const std::string &roomId, const rtc::MsgInfo &msg)
{
    post(messages(), [r = text(roomId), rpc = toRpc(msg, QString())] {
        if (r == login()->roomId())
            RpcDispatcher::dispatch(rpc);
    });
}

void SdkBridge::onGroupChatMsg(const std::string &roomId, const rtc::MsgInfo &msg)
{
    post(messages(), [r = text(roomId), m = toMsg(msg)] {
        if (r == login()->roomId())
            emit messages()->roomChatMsg(r, m);
    });
}

// Direct: the board's receivers take it on this thread and queue it themselves.
void SdkBridge::onGroupPaintMsg(const std::string &roomId, const rtc::MsgInfo &msg)
{
    // This runs outside post, so it makes both tests itself. roomId() takes the session's lock,
    // which allows reading it from this thread.
    if (g_closed.load() || text(roomId) != login()->roomId())
        return;
    emit messages()->groupPaintRpc(toRpc(msg, QString()));
}

void SdkBridge::onGroupChatSaveCallback(const rtc::SaveMsgRespond &respond)
{
    // An answer is passed on whatever its code, and without a room check; the request id is what
    // ties it to the getGroupMsgHistory call that asked for it.
    ChatMsgHistory history;
    history.code = respond.code;
    history.requestId = text(respond.requestId);
    for (const rtc::MsgInfo &msg : respond.msgList)
        history.list << toMsg(msg);
    post(messages(), [history] { emit messages()->groupChatMsgHistory(history); });
}

void SdkBridge::onGroupMsgSaveCallback(const rtc::SaveMsgRespond &respond)
{
    RpcMsgHistory history;
    history.code = respond.code;
    history.requestId = text(respond.requestId);
    for (const rtc::MsgInfo &msg : respond.msgList)
        history.list << toRpc(msg, QString());
    post(messages(), [history] { emit messages()->groupRpcHistory(history); });
}

// Only the order of group calls and deletes waits on these (MsgSession).
void SdkBridge::onGroupMsgAck(bool, const std::string &, int, const std::string &, const std::string &)
{
    // The result is ignored on purpose of order alone: a failed acknowledgment also ends the wait,
    // or a queued delete would stand until the timer fires.
    post(messages(), [] { messages()->groupCallAcknowledged(); });
}

void SdkBridge::onDeleteSaveMsgCallback(const rtc::MsgDeleteRespond &)
{
    // Any answer counts, a refusal too, since the steps queued behind the delete only need it to
    // be over.
    post(messages(), [] { messages()->deleteAnswered(); });
}

void SdkBridge::onDisconnect(int code, const std::string &msg)
{
    post(users(), [code, m = text(msg)] {
        // Marks the session as reconnecting before listeners hear of the loss; from then on
        // applyLoginResult keeps a failed relogin quiet.
        login()->applyDisconnect();
        emit users()->signalDisconnect(code, m);
    });
}

void SdkBridge::onStreamCreate(const std::string &roomId, const std::string &userId, int index, rtc::MediaType types)
{
    // Stream events are not filtered by room; the room id travels in the signal for the receivers
    // to compare.
    post(media(), [r = text(roomId), u = text(userId), index, t = mediaType(types)] {
        emit media()->streamCreate(r, u, index, t);
    });
}

void SdkBridge::onStreamDestory(const std::string &roomId, const std::string &userId, int index, rtc::MediaType types)
{
    post(media(), [r = text(roomId), u = text(userId), index, t = mediaType(types)] {
        emit media()->streamDestroy(r, u, index, t);
    });
}

void SdkBridge::onPlayResult(bool ok, const std::string &msg, const std::string &roomId, const std::string &userId,
    int index, rtc::MediaType type, MEDIAERRORCODE code)
{
    post(media(), [ok, m = text(msg), r = text(roomId), u = text(userId), index, t = mediaType(type), code] {
        emit media()->startPlayResult(ok, m, r, u, index, t);
        // The result goes out first, then the request to play again. A failure with
        // ErrorNotAnnounced brings no restart, any other failure does.
        if (MediaSession::restartsAfter(ok, code))
            emit media()->reStartPlay(r, u, index, t);
    });
}

void SdkBridge::onStopPlayResult(bool ok, const std::string &msg, const std::string &roomId, const std::string &userId,
    int index, rtc::MediaType type)
{
    post(media(), [ok, m = text(msg), r = text(roomId), u = text(userId), index, t = mediaType(type)] {
        emit media()->stopPlayResult(ok, m, r, u, index, t);
    });
}

void SdkBridge::onLocalVolumeLevel(unsigned int level)
{
    post(media(), [level] { emit media()->localVolumeLevel(level); });
}

void SdkBridge::onPlayFileVolumeLevel(unsigned int level)
{
    post(media(), [level] { emit media()->playFileVolumeLevel(level); });
}

void SdkBridge::onLocalYuv(const std::string &roomId, int index, unsigned char *data, int length, int width, int height)
{
    if (g_closed.load())
        return;
    // The small stream is fed from the library's buffer directly, within this callback and ahead
    // of the copy made for the signal.
    SmallStreamFeed::feed(roomId, index, data, length, width, height);
    // A deep copy, so receivers may keep the frame after the callback returns. Null data gives an
    // empty frame while length is passed on unchanged, so the two can differ.
    const QByteArray frame(reinterpret_cast<const char *>(data), data ? length : 0);
    emit media()->localYuv(text(roomId), index, frame, length, width, height);
}

void SdkBridge::onLocalCameraYuv(int cameraTestId, unsigned char *data, int length, int width, int height)
{
    if (g_closed.load())
        return;
    const QByteArray frame(reinterpret_cast<const char *>(data), data ? length : 0);
    emit media()->localCameraYuv(cameraTestId, frame, length, width, height);
}

void SdkBridge::onRemoteYuv(const std::string &roomId, const std::string &userId, int index, rtc::MediaType type,
    unsigned char *data, int length, int width, int height)
{
    // Frames do not go through post, so each frame callback tests the flag itself.
    if (g_closed.load())
        return;
    const QByteArray frame(reinterpret_cast<const char *>(data), data ? length : 0);
    emit media()->remoteYuv(text(roomId), text(userId), index, int(type), frame, length, width, height);
}

void SdkBridge::networkChanged(bool connected)
{
    post(login(), [connected] { emit login()->networkChanged(connected); });
}

void SdkBridge::sdkLog(
    int level, const std::string &file, int line, const std::string &function, const std::string &message)
{
    // Logged on the GUI thread: a message handler is replaced and torn down there (Qt Test closes its
    // output so as its last case ends), never while a pool thread is inside it.
    post(logRelay(), [level, where = text(file) + QLatin1Char(':') + QString::number(line), f = text(function),
                         m = text(message)] { qDebug().noquote() << "[Confera]" << level << where << f << m; });
}

} // namespace ZuSdk
