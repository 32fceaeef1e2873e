#pragma once
// The random pick's link to the room. On the teacher's client it announces the pick (calls 8 start,
// 9 stop, 10 close) and asks the chosen student onto the stage (call 3); on every client it turns the
// master's announcements into signals, lists the members who can be picked and closes the pick when
// the teacher leaves. Announcements count only when their transport sender is the room's master.
// GUI thread.

#include "sdkrpc.h"
#include "sdkuser.h"

#include <QList>
#include <QObject>

class RandomSession : public QObject
{
    Q_OBJECT
public:
    static constexpr int kStageLimit = 6;

    explicit RandomSession(QObject *parent = nullptr);
    ~RandomSession() override;

    void sendRandomStart(const QString &userId);
    void sendRandomStop(const QString &userId);
    void sendRandomClose();
    void stageUser(const QString &userId);
    QList<Sdk::User> studentList() const;

signals:
    void randomStart(const QString &id);
    void randomStop(const QString &id);
    void randomClose();
    void errorString(const QString &error);

private slots:
    void onRpcResponse(const Sdk::Rpc &rpc);

private:
    void onUserOut(const Sdk::User &user);
    void sendGroup(int type, const QString &userId);
};
