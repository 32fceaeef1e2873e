#pragma once
// The test process as a room member: its own session library over Confera's objects (the test links
// ZuSdkObjects and ConferaObjects, for Confera's network seam), logged in against the scheduler at
// 127.0.0.1:schedPort, then joined to rooms. The session library is initialised once per process.

#include "loginsession.h"
#include "sdksession.h"
#include "usersession.h"

#include "rtcnetworkdevicenotify.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

namespace sdkself {

// name: the sign-in's name, which members see (the uuid when empty).
inline bool connectSelf(quint16 schedPort, const QString &uuid, const QString &name = QString())
{
    rtc::RtcNetworkDeviceNotify::instance().setStateProbeForTest([] { return true; });
    QCoreApplication::instance()->setProperty("zu-appid", QStringLiteral("app"));
    QCoreApplication::instance()->setProperty("zu-schoolId", QStringLiteral("school"));
    LoginSession *login = LoginSession::getInstance();
    QSignalSpy connected(login, &LoginSession::connectResult);
    QSignalSpy loggedIn(login, &LoginSession::loginResult);
    if (SdkSession::initSdk(QStringLiteral("127.0.0.1"), schedPort) != 0)
        return false;
    login->startConnect();
    if (!connected.wait(30000) || !connected.last().at(0).toBool())
        return false;
    login->login(uuid, name.isEmpty() ? uuid : name, QStringLiteral("device-test"));
    return loggedIn.wait(30000) && loggedIn.last().at(0).toBool();
}

// info: the member's room information ({"userId", "role", "name", ...}), which also becomes the own record.
// teacher: the room's master as the course record names it; empty: the own id when info has role 1, else
// nobody.
inline bool joinSelf(const QString &room, const QJsonObject &info, const QString &teacher = QString())
{
    LoginSession *login = LoginSession::getInstance();
    QSignalSpy joined(login, &LoginSession::joinRoomResult);
    UserSession::getInstance()->setUser(Sdk::User::fromVariantMap(info.toVariantMap()));
    UserSession::getInstance()->setRoomMaster(
        !teacher.isEmpty() || info["role"].toInt() != 1 ? teacher : info["userId"].toString());
    login->joinRoom(room, QString::fromUtf8(QJsonDocument(info).toJson(QJsonDocument::Compact)), "course");
    return joined.wait(30000) && joined.last().at(1).toBool();
}

} // namespace sdkself
