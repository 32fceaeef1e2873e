#pragma once

// The own record and the members of the current room. GUI thread.

#include "sdkuser.h"
#include "zusdk_global.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

namespace ZuSdk {
class SdkBridge;
}

class ZUSDK_EXPORT UserSession : public QObject
{
    Q_OBJECT
public:
    enum MicState { MicDisabled = 0, MicOpen = 1, MicClose = 2, MicMute = 3, MicHand = 4, MicHanding = 5 };
    enum CameraState { CameraDisabled = 0, CameraOpen = 1, CameraClose = 2, CameraMute = 3 };

    static UserSession *getInstance();
    ~UserSession() override;

    Sdk::User &self();
    void setUser(const Sdk::User &user); // replaces the own record
    Sdk::User getUserById(const QString &userId) const; // an empty record when not listed
    QList<Sdk::User> getUserList() const; // self included once listed by the room
    bool contains(const QString &userId) const;
    // Roles and rights come from the platform, never from a member's own room information: the own
    // record's role is the join's (the course record's presenter flag), and the room's master is the
    // course record's teacher id, set before the join. A member that claims role 1 or "auth" about
    // itself gains nothing: records from the room arrive with role 1 only for that id, and with the
    // authorised flag only when the master's own record lists the member in "drawRights", and with the
    // stage flag only when the member's own record says so and the master's lists it in "stageRights".
    void setRoomMaster(const QString &userId);
    QString roomMaster() const;
    bool isMaster() const;
    bool isMaster(const Sdk::User &user) const; // by the user id alone
    // Whether a call's transport sender (Sdk::Rpc::sender) is the room's master and listed. Receivers
    // of teacher-only calls accept a call only when this holds.
    bool isMasterSender(const QString &senderId) const;
    // The master, or a member the master has given the drawing right.
    bool hasDrawRight(const QString &userId) const;
    // On the master's client: records the right it gives or takes with call 4 and publishes it in the
    // own room information (roomId: the room to publish in). Elsewhere it does nothing.
    void setDrawRight(const QString &roomId, const QString &userId, bool granted);
    // On the master's client: records that it puts a member on stage or takes it off (call 3, or the
    // device's stage command) and publishes it in the own room information. Elsewhere it does nothing.
    void setStageRight(const QString &roomId, const QString &userId, bool onStage);
    // Whether a member may share its desktop (a second stream, index 1): the master, or a member with
    // the drawing right. The share button and every receiver of a second stream ask this.
    bool mayShareDesktop(const QString &userId) const;

    // In this order, first match: no user id: disabled; audio muted with a raised hand: handing;
    // audio muted: mute; a raised hand: hand; audio on: open; otherwise close.
    static int micState(const Sdk::User &user);
    // No user id: disabled; video muted: mute; video on: open; otherwise close.
    static int cameraState(const Sdk::User &user);

    int updateUserinfo(const QString &roomId, const Sdk::User &user);
    int updateSelfName(const QString &name, const QString &unused);

signals:
    void userIn(const Sdk::User &user);
    void userOut(const Sdk::User &user); // left the room
    void userAbnormal(const Sdk::User &user); // dropped by the server (any leave reason but 0)
    void userUpdate(const Sdk::User &user);
    void userList(const QList<Sdk::User> &users); // every member listed so far, after each page
    void userNumChanged(int count);
    void selfChanged();
    void signalDisconnect(int code, const QString &msg);
    // The connection was lost after a login and the retries ran out.
    void reconectFailed(int code, const QString &msg);
    void userNameChanged(const QString &userName, const QString &userId);

private:
    friend class ZuSdk::SdkBridge;
    friend class LoginSession;
    UserSession();
    void resetRoom();
    void applyUserIn(const Sdk::User &user);
    void applyUserUpdate(const Sdk::User &user);
    void applyUserOut(const Sdk::User &user, int reason);
    void applyUserPage(const QList<Sdk::User> &users, bool firstPage);
    void publishRight(
        const QString &roomId, const QString &userId, bool granted, QStringList &rights, QSet<QString> &grants);

    std::unique_ptr<class UserSessionPrivate> const d;
};
