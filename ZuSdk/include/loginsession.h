#pragma once

// Connection, login and rooms of the session library. GUI thread, except roomId() and loginId(),
// which any thread may read. int results: 0 accepted, -1 refused (they are only logged by callers).

#include "zusdk_global.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace ZuSdk {
class SdkBridge;
}

class ZUSDK_EXPORT LoginSession : public QObject
{
    Q_OBJECT
public:
    static LoginSession *getInstance();
    ~LoginSession() override;

    int startConnect();
    // appId from the application property "zu-appid", organId from "zu-schoolId", the platform token
    // from "token" (sent, never logged); singleId is the device id.
    int login(const QString &uuid, const QString &name, const QString &deviceId);
    // The member's room information is userJson (Sdk::User::toJson); Confera's own rejoin stays off.
    int joinRoom(const QString &roomId, const QString &userJson, const QString &courseName);
    // The join plus the classroom device's MQTT link (devicetopics.h): connect, subscribe to this
    // room's commands, publish map (courseid, roomname, teachername, mode, autostage, muteaudio,
    // begintime, duration). Without a device address the join alone runs.
    int joinMqttRoom(const QString &roomId, const QString &userJson, const QVariantMap &map);
    // Also closes the device link (unsubscribes).
    int leaveRoom();
    // joinRoom again into the current room, with new room information.
    int reJoinRoom(const QString &userJson);
    int disConnect();
    int logout();
    int getGroupList(const QString &userId);
    // Asks the device behind the broker at deviceIp for its status (devicetopics.h); answered by
    // findMqttArmRS (0 free, 1 or 2 in a class, 3 starting up; -1 no broker or no answer).
    int findMqttArm(const QString &deviceIp);

    QString roomId() const;
    QString loginId() const;

signals:
    void connectResult(bool ok, const QString &msg);
    // Never emitted with false while a lost connection is being retried.
    void loginResult(bool ok, const QString &msg, const QString &loginId);
    void joinRoomResult(const QString &roomId, bool ok, const QString &msg);
    void leaveRoomResult(const QString &roomId, bool ok, const QString &msg);
    // count: the user's groups that are the current room; with no current room, all of them.
    void userGroupList(const QString &userId, int count);
    // A logout notice named this very login: (user id, login id).
    void loginConflict(const QString &userId, const QString &loginId);
    void networkChanged(bool connected);
    // The device ended the room: ok, or code "-1" (device offline) / "-2" (device used elsewhere).
    void armLeaveRoomResult(const QString &roomId, bool ok, const QString &code);
    void findMqttArmRS(int result, const QString &ip, const QString &msg);

private:
    friend class ZuSdk::SdkBridge;
    LoginSession();
    void applyConnectResult(bool ok, const QString &msg);
    void applyLoginResult(bool ok, const QString &msg, const QString &loginId);
    void applyDisconnect();
    // A successful join of the current room publishes the own camera and microphone as joined.
    void applyJoinResult(const QString &roomId, bool ok);
    void applyGroupList(const QString &userId, const QStringList &groupIds);
    void applyLogoutNotice(const QString &userId, const QString &loginId);

    std::unique_ptr<class LoginSessionPrivate> const d;
};
