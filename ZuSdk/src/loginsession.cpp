#include "loginsession.h"
#include "zuappproperties.h"

#include "conferalink.h"
#include "devicelink.h"
#include "sdkuser.h"
#include "usersession.h"

#include "rpcdispatcher.h"
#include "rtcdeviceinfo.h"
#include "rtcmediaprofile.h"
#include "sdksession.h"
#include "smallstreamfeed.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>

class LoginSessionPrivate
{
public:
    mutable QMutex mutex; // roomId and loginId are read from other threads (board data)
    QString roomId;
    QString loginId;
    QString courseName;
    Sdk::User joinedAs; // the own record the last join sent: what to publish once the room takes it
    // A login succeeded and nothing ended the session since: a failed connect then means the
    // retries after a lost connection ran out.
    bool loggedIn = false;
    bool reconnecting = false;
};

LoginSession *LoginSession::getInstance()
{
    static LoginSession *const instance = new LoginSession;
    return instance;
}

LoginSession::LoginSession()
    : d(std::make_unique<LoginSessionPrivate>())
{
    RpcDispatcher::init(); // the value types travel in queued signals and variants from the start
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    moveToThread(app->thread());
    // The program ends (its window closed, SIGTERM): the room and the platform learn it now, not at the
    // gateway's idle time-out. The media library sends both while the program pauses before it exits.
    // Only the main program sets "leaveOnQuit": a test that runs a loop of its own goes on signed in.
    connect(app, &QCoreApplication::aboutToQuit, this, [this] {
        if (!d->loggedIn || !qApp->property("leaveOnQuit").toBool())
            return;
        bool inRoom = false;
        {
            QMutexLocker lock(&d->mutex);
            inRoom = !d->roomId.isEmpty();
        }
        if (inRoom)
            leaveRoom();
        logout();
    });
}

LoginSession::~LoginSession() = default;

int LoginSession::startConnect() { return ZuSdk::conferaLink().startConnect(); }

int LoginSession::login(const QString &uuid, const QString &name, const QString &deviceId)
{
    QCoreApplication *app = QCoreApplication::instance();
    auto property = [app](const char *key) { return app ? app->property(key).toString() : QString(); };
    rtc::LoginUserInfo user;
    user.appId = property(ZuAppProperty::kZuAppId).toStdString();
    user.organId = property(ZuAppProperty::kZuSchoolId).toStdString();
    user.userId = uuid.toStdString();
    user.userName = name.toStdString();
    user.deviceId = deviceId.toStdString();
    user.singleId = user.deviceId;
    user.deviceType = 1;
    user.token = property(ZuAppProperty::kToken).toStdString(); // never logged
    Sdk::User &self = UserSession::getInstance()->self();
    self.setUserId(uuid);
    self.setUserName(name);
    const int rc = ZuSdk::conferaLink().login(user);
    qInfo("LoginSession::login %s result %d", qPrintable(uuid), rc);
    return rc;
}

int LoginSession::joinRoom(const QString &roomId, const QString &userJson, const QString &courseName)
{
    const Sdk::User user = Sdk::User::fromJson(userJson);
    rtc::JoinRoomInfo join;
    join.roomId = roomId.toStdString();
    join.userInfo = userJson.toStdString();
    join.loginId = loginId().toStdString();
    join.role = user.role;
    join.rejoin = 0; // the room session decides rejoins (getGroupList); Confera's own would race it
    join.roomName = courseName.toStdString();
    {
        QMutexLocker lock(&d->mutex);
        if (d->roomId != roomId)
            UserSession::getInstance()->resetRoom();
        d->roomId = roomId;
        d->courseName = courseName;
        d->joinedAs = user;
    }
    const int rc = ZuSdk::conferaLink().joinRoom(join);
    qInfo("LoginSession::joinRoom %s result %d", qPrintable(roomId), rc);
    return rc;
}

int LoginSession::joinMqttRoom(const QString &roomId, const QString &userJson, const QVariantMap &map)
{
    const int rc = joinRoom(roomId, userJson, map.value(QStringLiteral("roomname")).toString());
    ZuSdk::DeviceLink::instance().open(roomId, map);
    return rc;
}

namespace {

void publishOwn(const QString &roomId, int kinds, const std::vector<rtc::RtcDeviceInfo> &cameras)
{
    rtc::RtcMediaProfile profile;
    profile.setMediaType(static_cast<rtc::MediaType>(kinds));
    profile.setVideoDataSource(rtc::VideoSourceCamera);
    if (!cameras.empty())
        profile.setCameraInfo(cameras.front());
    // A rejoin of a room still published answers -2 (already published) and changes nothing.
    const int rc = ZuSdk::conferaLink().startPublish(roomId.toStdString(), profile, 0);
    qInfo("LoginSession own media %s types %d result %d", qPrintable(roomId), kinds, rc);
}

} // namespace

void LoginSession::applyJoinResult(const QString &roomId, bool ok)
{
    Sdk::User user;
    {
        QMutexLocker lock(&d->mutex);
        if (!ok || roomId != d->roomId)
            return;
        user = d->joinedAs;
    }
    // In a device room the classroom device sends the picture and the sound, not this machine.
    if (SdkSession::openDeviceRoom)
        return;
    int kinds = 0;
    if (user.audioOn && !user.audioMuted)
        kinds |= rtc::MediaAudio;
    std::vector<rtc::RtcDeviceInfo> cameras;
    if (user.videoOn && !user.videoMuted) {
        cameras = rtc::RtcDeviceInfo::getCameraList();
        if (!cameras.empty())
            kinds |= rtc::MediaVideo;
    }
    if (kinds == 0)
        return;
    // The stream description's small-video flag is the profile's: published in one profile, the big
    // camera stream would be announced as a second small one, and members who play the big stream (the
    // meeting grid) would never see the camera. The small stream goes in a profile of its own, and first:
    // members play it first, and broken streams are restarted in ascending stream id order, one a second,
    // so it takes the lowest id to come back before the microphone and the big stream after a media
    // server is lost.
    if (kinds & rtc::MediaVideo)
        publishOwn(roomId, rtc::MediaSmallVideo, cameras);
    publishOwn(roomId, kinds, cameras);
    if (kinds & rtc::MediaVideo)
        ZuSdk::SmallStreamFeed::setRoom(roomId.toStdString());
}

int LoginSession::leaveRoom()
{
    QString roomId;
    {
        QMutexLocker lock(&d->mutex);
        roomId = d->roomId;
        d->roomId.clear(); // nothing of the left room is delivered any more
    }
    UserSession::getInstance()->resetRoom();
    ZuSdk::DeviceLink::instance().close();
    ZuSdk::SmallStreamFeed::setRoom(std::string());
    return roomId.isEmpty() ? -1 : ZuSdk::conferaLink().leaveRoom(roomId.toStdString());
}

int LoginSession::reJoinRoom(const QString &userJson)
{
    QString roomId, courseName;
    {
        QMutexLocker lock(&d->mutex);
        roomId = d->roomId;
        courseName = d->courseName;
    }
    return roomId.isEmpty() ? -1 : joinRoom(roomId, userJson, courseName);
}

int LoginSession::disConnect()
{
    d->loggedIn = false;
    d->reconnecting = false;
    {
        QMutexLocker lock(&d->mutex);
        d->loginId.clear();
    }
    return ZuSdk::conferaLink().disConnect();
}

int LoginSession::logout()
{
    d->loggedIn = false;
    d->reconnecting = false;
    {
        QMutexLocker lock(&d->mutex);
        d->loginId.clear();
    }
    return ZuSdk::conferaLink().logout();
}

int LoginSession::getGroupList(const QString &userId)
{
    rtc::GroupListRequest request;
    request.userId = userId.toStdString();
    return ZuSdk::conferaLink().getGroupList(request);
}

int LoginSession::findMqttArm(const QString &deviceIp)
{
    ZuSdk::DeviceLink::instance().probe(deviceIp);
    return 0;
}

QString LoginSession::roomId() const
{
    QMutexLocker lock(&d->mutex);
    return d->roomId;
}

QString LoginSession::loginId() const
{
    QMutexLocker lock(&d->mutex);
    return d->loginId;
}

// Confera never reports the end of its retries on its own; after a login, a failed connect is it.
void LoginSession::applyConnectResult(bool ok, const QString &msg)
{
    if (!ok && d->loggedIn) {
        d->loggedIn = false;
        d->reconnecting = false;
        emit UserSession::getInstance()->reconectFailed(-1, msg);
        return;
    }
    emit connectResult(ok, msg);
}

void LoginSession::applyLoginResult(bool ok, const QString &msg, const QString &loginId)
{
    if (!ok && d->reconnecting)
        return; // a relogin that failed: the retries go on, or end in reconectFailed
    if (ok) {
        d->loggedIn = true;
        d->reconnecting = false;
        QMutexLocker lock(&d->mutex);
        d->loginId = loginId;
    }
    emit loginResult(ok, msg, loginId);
}

void LoginSession::applyDisconnect() { d->reconnecting = d->loggedIn; }

void LoginSession::applyGroupList(const QString &userId, const QStringList &groupIds)
{
    // Before any join there is no current room: every room the account is in counts.
    const QString room = roomId();
    emit userGroupList(userId, room.isEmpty() ? int(groupIds.size()) : int(groupIds.count(room)));
}

void LoginSession::applyLogoutNotice(const QString &userId, const QString &loginId)
{
    if (userId == UserSession::getInstance()->self().userId() && loginId == this->loginId() && !loginId.isEmpty())
        emit loginConflict(userId, loginId);
}
