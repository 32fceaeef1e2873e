#pragma once
// The life of the room the user is in: course records, teacher presence, drawing right, reconnection,
// the class end, a second login of the same account, and every way out of the room. One per process,
// made at the first room entry and kept. GUI thread.
#include "sdkrpc.h"
#include "sdkuser.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSoundEffect>
#include <QTimer>
#include <functional>

class ZuExtendCourseObject;
#include "zumessagedialog.h"

class RoomSession : public QObject
{
    Q_OBJECT
public:
    RoomSession();
    ~RoomSession() override;

    void stopSessionTimers();
    void resetReconnecting();
    void exitCourse();
    void flushCourse();
    void removeCourse(int allowPartFlag, const QString &memberId);
    void randomUser(const QMap<QString, QVariant> &user);

    bool inRoom() const { return m_inRoom; }
    bool reconnecting() const { return m_reconnecting; }
    ZuExtendCourseObject *courseTimeKeeper() const { return m_courseTimeKeeper; }
    ZuMessageDialog *classEndDialog() const { return m_classEndDialog.data(); }
    bool isKeepingAlive() const { return m_flushTimer.isActive(); }
    bool isWaitingForConnection() const { return m_reconnectTimer.isActive(); }

    // The enter sound goes through this when set (machines without a sound device).
    static void setEnterSoundPlayer(std::function<void()> player);

signals:
    void sigNoticeCourseEndDialogShow();

public slots:
    void onRpcResponse(const Sdk::Rpc &rpc);

protected:
    bool event(QEvent *event) override;

private:
    void onLoginResult(bool ok);
    void onUserGroupList(const QString &userId, int count);
    void onJoinRoomResult(bool ok);
    void onUserIn(const Sdk::User &user);
    void onUserList(const QList<Sdk::User> &users);
    void onUserOut(const Sdk::User &user);
    void onDisconnect();
    void onNetworkChanged(bool up);
    void setTeacherAbsent(bool absent);
    void showReconnecting(bool show);
    void askSwitchAccount();
    void onSignOutRequest(const Sdk::Rpc &rpc);
    void onSignOutAnswer(const Sdk::Rpc &rpc);
    void onAuthorise(const Sdk::Rpc &rpc);
    void onClassEndCall(const Sdk::Rpc &rpc);
    void onClassEnd();
    void quitCountdownStep();
    void rejoin();
    void leaveToHall(int reason);
    void reconnectTimedOut();
    void reconnectFailed();
    void courseEnded();
    void armLeaveRoomResult(bool ok, const QString &code);
    void stopKeepAliveAndKeeper();
    QJsonObject courseBody() const;

    bool m_inRoom = false;
    bool m_reconnecting = false;
    QSoundEffect m_enterSound;
    QString m_courseSectionId;
    QTimer m_flushTimer;
    QTimer m_rejoinTimer;
    QTimer m_reconnectTimer;
    ZuExtendCourseObject *m_courseTimeKeeper = nullptr;
    QPointer<ZuMessageDialog> m_classEndDialog;
    QTimer m_quitTimer;
    int m_quitCountdown = 30;
};
