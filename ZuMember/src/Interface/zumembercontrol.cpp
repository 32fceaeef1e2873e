/*
 * Feeds the member list from the room's sessions and turns actions on a member into calls to that
 * member or the room. Arrivals, departures and updates from UserSession go into the MemberModel
 * reached through the proxy; handlers that need it do nothing until setProxyModel has supplied
 * one. The permission to unmute takes a path of its own: it is requested from the call history
 * after a join, kept in m_keptAllow, and applied once its sender is known as the room's master.
 * Live calls and room commands arrive separately.
 */
#include "zumembercontrol.h"

#include "imagesavethread.h"
#include "loginsession.h"
#include "membermodel.h"
#include "messagedispatcher.h"
#include "messageids.h"
#include "msgsession.h"
#include "stagecall.h"
#include "rpcdispatcher.h"
#include "sdksession.h"
#include "usersession.h"
#include "zumaincontroller.h"
#include "zuplatformhosts.h"
#include "zusettingscontrol.h"
#include "zujson.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>
#include <QUuid>

namespace {
// The call type whose "allow" value says whether members may unmute; the subscription, the history
// request and the checks on incoming calls must agree on it.
constexpr int kAllowUnmuteCall = 28;
} // namespace

ZuMemberControl::ZuMemberControl(QObject *parent)
    : QObject(parent)
    , m_imageSaver(new ImageSaveThread(this))
{
    LoginSession *login = LoginSession::getInstance();
    UserSession *users = UserSession::getInstance();
    MsgSession *msgs = MsgSession::getInstance();
    connect(login, &LoginSession::joinRoomResult, this, &ZuMemberControl::onJoinRoomResult);
    connect(msgs, &MsgSession::groupRpcHistory, this, &ZuMemberControl::onGroupRpcHistory);
    connect(msgs, &MsgSession::mqttCmd, this, &ZuMemberControl::onMqttCmd);
    connect(users, &UserSession::userList, this, &ZuMemberControl::onUserList);
    connect(users, &UserSession::userIn, this, &ZuMemberControl::onUserIn);
    connect(users, &UserSession::userOut, this, &ZuMemberControl::onUserOut);
    // A member lost abnormally is removed and announced just like one who left.
    connect(users, &UserSession::userAbnormal, this, &ZuMemberControl::onUserOut);
    connect(users, &UserSession::userUpdate, this, &ZuMemberControl::onUserUpdate);
    connect(users, &UserSession::selfChanged, this, &ZuMemberControl::onSelfChanged);
    // addUsers skips ids it already holds, so rows left from a lost connection would keep their
    // old state when the list arrives again.
    connect(users, &UserSession::signalDisconnect, this, [this] {
        if (model())
            model()->clear();
    });
    RpcDispatcher::init();
    // The handler is given by name as a string, so renaming onRpcResponse means changing it here
    // too; the compiler will not notice.
    RpcDispatcher::subscribe(kAllowUnmuteCall, this, "onRpcResponse");
}

ZuMemberControl::~ZuMemberControl() = default;

void ZuMemberControl::setProxyModel(MemberSortProxyModel *proxy) { m_proxy = proxy; }

// Null until a proxy is set, which is why callers test it first.
MemberModel *ZuMemberControl::model() const { return m_proxy ? m_proxy->memberModel() : nullptr; }

// Asks through a message on the remote topic; no device is touched here and no answer is awaited.
void ZuMemberControl::openSelfVideo()
{
    ZuMainController::getInstance()->sendCtkMsg(QStringLiteral("org/chengling/ZuRemote/user"),
        { { QStringLiteral("title"), QStringLiteral("openVideo") }, { QStringLiteral("data"), QString() } });
}

void ZuMemberControl::openSelfAudio()
{
    ZuMainController::getInstance()->sendCtkMsg(QStringLiteral("org/chengling/ZuRemote/user"),
        { { QStringLiteral("title"), QStringLiteral("openAudio") }, { QStringLiteral("data"), QString() } });
}

// Sends a single flag from the local user to one member. The type and the key belong together: 1
// with video, 2 with audio, 4 with auth, 5 with kick.
void ZuMemberControl::sendUserCall(int type, const Sdk::User &user, const QString &key, bool value)
{
    Sdk::Rpc rpc(type, UserSession::getInstance()->self().userId(), user.userId());
    rpc.append(key, value);
    MsgSession::getInstance()->sendUserRpc(rpc, false, true, 0);
}

void ZuMemberControl::disableVideo(const Sdk::User &user)
{
    // Toggles by sending the muted flag as it stands: a muted member gets video=true, one who is
    // not muted gets video=false.
    sendUserCall(1, user, QStringLiteral("video"), user.videoMuted);
}

void ZuMemberControl::disableAudio(const Sdk::User &user)
{
    qDebug() << "dddddddisableAudio" << user.audioMuted << SdkSession::openDeviceRoom
             << LoginSession::getInstance()->roomId();
    sendUserCall(2, user, QStringLiteral("audio"), user.audioMuted);
}

// The room learns who may draw from the master's own record, not from the member's.
void ZuMemberControl::authorizeUser(const Sdk::User &user)
{
    // The state after the toggle, used for both the member's call and the room's record so that
    // the two agree.
    const bool granted = !user.authorised;
    sendUserCall(4, user, QStringLiteral("auth"), granted);
    UserSession::getInstance()->setDrawRight(LoginSession::getInstance()->roomId(), user.userId(), granted);
}

// Toggles a member's place on stage. Room type 0 uses the stage call in both directions, and other
// types use it just to take a member down. Bringing one up there depends on openDeviceRoom: when
// set, the right is recorded and a stage command is sent; otherwise a message with the user id is
// posted. For example, room type 1 with the member off stage and openDeviceRoom false ends in
// DEF_USER_STAGE_ON.
void ZuMemberControl::stageUser(const Sdk::User &user)
{
    // The room learns who is on stage from the master's own record, not from the member's.
    if (ZuMainController::getInstance()->roomType() == 0) {
        ZuSdk::sendStageCall(user.userId(), !user.onStage);
    } else if (user.onStage) {
        ZuSdk::sendStageCall(user.userId(), false);
    } else if (SdkSession::openDeviceRoom) {
        UserSession::getInstance()->setStageRight(LoginSession::getInstance()->roomId(), user.userId(), true);
        const QJsonObject json { { QStringLiteral("userid"), user.userId() },
            { QStringLiteral("roomid"), LoginSession::getInstance()->roomId() } };
        MsgSession::getInstance()->senMqttCmd(
            QStringLiteral("stage"), QStringLiteral("on"), QJsonDocument(json).toJson(QJsonDocument::Compact));
    } else {
        GetMessageDispatcher()->PostLfMessageAsync(DEF_USER_STAGE_ON, user.userId());
    }
}

void ZuMemberControl::kickUser(const Sdk::User &user) { sendUserCall(5, user, QStringLiteral("kick"), true); }

void ZuMemberControl::muteAll(bool mute)
{
    // Built without a receiver, unlike the calls to one member: the room id addresses the group.
    Sdk::Rpc rpc(6, UserSession::getInstance()->self().userId());
    rpc.append(QStringLiteral("room_mute"), mute);
    MsgSession::getInstance()->sendGroupRpc(LoginSession::getInstance()->roomId(), rpc, false, false, 0, true);
    // The local settings and the dispatcher are told directly, without relying on the group call
    // coming back to its sender.
    ZuSettingsControl::getInstance()->setAutoMute(mute);
    GetMessageDispatcher()->PostLfMessageAsync(DEF_ROOM_AUTOMUTE, mute);
}

void ZuMemberControl::onJoinRoomResult(const QString &, bool ok, const QString &)
{
    if (!ok)
        return;
    emit joined();
    // A new id for each successful join lets onGroupRpcHistory discard a late answer to an earlier
    // request. The kept call is emptied as well, so one from a previous room cannot take effect in
    // this one.
    m_requestId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_keptAllow = Sdk::Rpc();
    // Passing a copy keeps m_requestId intact for the later comparison, whatever the call does
    // with its argument.
    QString requestId = m_requestId;
    MsgSession::getInstance()->getGroupRpcHistory(
        LoginSession::getInstance()->roomId(), kAllowUnmuteCall, 0, 0, requestId, 0, 100);
}

// Takes the first entry of a successful answer to the latest request and ignores the rest of the
// list.
void ZuMemberControl::onGroupRpcHistory(const RpcMsgHistory &history)
{
    if (history.code != 0 || history.list.isEmpty() || history.requestId != m_requestId)
        return;
    const Sdk::Rpc &kept = history.list.first();
    if (kept.type() != kAllowUnmuteCall)
        return;
    m_keptAllow = kept;
    // Works at once if the master is already known; otherwise the list, arrival and update
    // handlers try again.
    applyKeptAllow();
}

// A kept call counts once its sender is listed as the room's master; the history may answer before
// the member list names the master, so the call waits for the list.
void ZuMemberControl::applyKeptAllow()
{
    if (m_keptAllow.type() != kAllowUnmuteCall || !UserSession::getInstance()->isMasterSender(m_keptAllow.sender()))
        return;
    const bool allow = m_keptAllow.value(QStringLiteral("allow")).toBool();
    // Emptied before the setting is changed, so that later member updates do not apply the same
    // call again over a newer decision.
    m_keptAllow = Sdk::Rpc();
    qDebug() << "aaaaaaaaaaaaallowunmute" << allow;
    ZuSettingsControl::getInstance()->setUnMute(allow);
    emit allowMuteChanged(allow);
}

// Handles a live permission call. Unlike a call from the history, one whose sender is not known as
// master at this moment is dropped, not kept for later.
void ZuMemberControl::onRpcResponse(const Sdk::Rpc &rpc)
{
    UserSession *users = UserSession::getInstance();
    if (rpc.type() != kAllowUnmuteCall || rpc.sender() == users->self().userId()
        || !users->isMasterSender(rpc.sender()))
        return;
    ZuSettingsControl::getInstance()->setUnMute(rpc.value(QStringLiteral("allow")).toBool());
}

void ZuMemberControl::onMqttCmd(const QString &cmd, const QString &action, const QByteArray &json)
{
    // A command without a room id reads as an empty string, which would equal the local id while
    // no room is joined; the separate test for an empty id rejects that case.
    const QJsonObject object = ZuJson::parse(json).object();
    // Commands name their room; one for another room is not ours to act on.
    if (object.value(QStringLiteral("roomid")).toString() != LoginSession::getInstance()->roomId()
        || LoginSession::getInstance()->roomId().isEmpty())
        return;
    if (cmd == QLatin1String("roomaudio")) {
        emit roomAudioChanged(action == QLatin1String("open"));
    } else if (cmd == QLatin1String("stage") && action == QLatin1String("error")) {
        const int code = object.value(QStringLiteral("code")).toInt();
        QString text;
        if (code == -1)
            text = tr("stage user error");
        else if (code == -2)
            text = tr("Maximum number of members on stage");
        // Codes other than -1 and -2 are still reported, with an empty text.
        emit errorString(text);
    } else if (cmd == QLatin1String("unmute")) {
        emit allowMuteChanged(action == QLatin1String("open"));
    }
}

// Arrival and departure notices are for the master alone, never about the master's own record, and
// can be switched off by the accessTips room option.
bool ZuMemberControl::noticeFor(const Sdk::User &user) const
{
    UserSession *users = UserSession::getInstance();
    return users->isMaster() && user != users->self() && ZuSettingsControl::getInstance()->getRoomOption().accessTips;
}

void ZuMemberControl::onUserList(const QList<Sdk::User> &users)
{
    qDebug() << "llllllllllll" << users.size();
    if (!model())
        return;
    model()->addUsers(users);
    for (const Sdk::User &user : users)
        cacheHeadImage(user);
    // Counted from the model, not from the incoming list, because held ids are skipped: 3 rows
    // plus a list of 5 with 2 already held give 6.
    emit countChanged(model()->rowCount());
    // The list may have just named the master for whom a kept call was waiting.
    applyKeptAllow();
}

void ZuMemberControl::onUserIn(const Sdk::User &user)
{
    if (!model())
        return;
    model()->addUser(user);
    emit countChanged(model()->rowCount());
    if (noticeFor(user))
        emit notifyMsg(user.userName() + tr(" enter course"));
    cacheHeadImage(user);
    applyKeptAllow();
}

void ZuMemberControl::onUserOut(const Sdk::User &user)
{
    if (!model())
        return;
    model()->removeUser(user);
    emit countChanged(model()->rowCount());
    if (noticeFor(user))
        emit notifyMsg(user.userName() + tr(" leave course"));
}

void ZuMemberControl::onUserUpdate(const Sdk::User &user)
{
    if (!model())
        return;
    if (model()->contains(user))
        model()->updateUser(user);
    // Asks the whole model instead of this one record: when one member lowers a hand while
    // another's is still up, the signal must stay true.
    if (UserSession::getInstance()->isMaster())
        emit handUser(model()->hasHand());
    applyKeptAllow();
}

// The model holds its own copy of the local user, so a change of self has to be written into that
// row as well.
void ZuMemberControl::onSelfChanged()
{
    const Sdk::User self = UserSession::getInstance()->self();
    if (model() && model()->contains(self))
        model()->updateUser(self);
}

// Fetches a member's head picture unless a file already stands at its cache path. Presence is the
// whole test, so a stored picture is not downloaded again while its file remains.
void ZuMemberControl::cacheHeadImage(const Sdk::User &user)
{
    const QString path = Sdk::headImageCachePath(user.headImg());
    if (path.isEmpty() || QFileInfo::exists(path))
        return;
    // A member writes its own address: only the platform's and the resource service's hosts are asked,
    // never a file, another scheme or a machine of the local network.
    const QUrl url(user.headImg());
    if (!ZuHttpLimit::isPlatformAddress(url)) {
        qWarning() << "member head picture not fetched: not on the platform or a resource host";
        return;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto *manager = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    ZuHttpLimit::prepare(request);
    QNetworkReply *reply = ZuHttpLimit::guard(manager->get(request), ZuHttpLimit::kPicture);
    // Reads the bytes here and leaves decoding and writing to the saver's thread. Each download
    // has its own manager, so both it and the reply are released at the end, on failure too;
    // deletion is deferred because the reply is still emitting its signal.
    connect(reply, &QNetworkReply::finished, this, [this, reply, manager, path] {
        // An error page is no picture of the member: the default one stays, the next arrival tries again.
        if (reply->error() == QNetworkReply::NoError)
            emit m_imageSaver->operate(reply->readAll(), path);
        reply->deleteLater();
        manager->deleteLater();
    });
}
