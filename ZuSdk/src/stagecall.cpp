/*
 * Moves this client on or off the stage when the room's master calls for it, and sends such calls
 * to other members. An incoming call is applied if its sender is the listed master, refused if the
 * sender is another listed member, and kept if the sender is not listed yet. CallKeeper goes
 * through the kept calls again whenever the member list signals a change.
 */
#include "stagecall.h"

#include "loginsession.h"
#include "msgsession.h"
#include "usersession.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>

namespace ZuSdk {

namespace {

struct KeptCall
{
    Sdk::Rpc rpc;
    // Reads as null once the object is destroyed, which retry and apply rely on.
    QPointer<QObject> context;
    std::function<void()> applied;
    QString roomId; // a call kept in one room is not applied in the next
    QElapsedTimer age;
};

QString currentRoom() { return LoginSession::getInstance()->roomId(); }

UserSession *users() { return UserSession::getInstance(); }

// An empty own id is refused, as it would otherwise match a call with an empty receiver.
bool addressedToSelf(const Sdk::Rpc &rpc)
{
    const QString self = users()->self().userId();
    return rpc.type() == kStageCallType && !self.isEmpty() && rpc.receiver() == self && rpc.sender() != self;
}

// self() is a reference, so the flag is changed in place before the record is published. A call
// without "stage" reads as false and takes this client off the stage.
void apply(const KeptCall &call)
{
    users()->self().onStage = call.rpc.value(QStringLiteral("stage")).toBool();
    users()->updateUserinfo(currentRoom(), users()->self());
    if (call.context && call.applied)
        call.applied();
}

// Calls whose sender the member list did not name yet, tried again at every change of the list.
class CallKeeper : public QObject
{
public:
    static CallKeeper &instance()
    {
        static CallKeeper *keeper = new CallKeeper; // lives until the process ends, like the sessions
        return *keeper;
    }

    // One call per context: an "on" followed by an "off" leaves just the "off", with its own age.
    void keep(KeptCall call)
    {
        for (KeptCall &kept : m_calls) {
            if (kept.context == call.context) {
                kept = std::move(call);
                return;
            }
        }
        m_calls.append(std::move(call));
    }

private:
    CallKeeper()
    {
        connect(users(), &UserSession::userList, this, [this] { retry(); });
        connect(users(), &UserSession::userIn, this, [this] { retry(); });
    }

    void retry()
    {
        // Works on a copy, since an applied callback may keep a new call and so change m_calls
        // during the loop.
        const QList<KeptCall> calls = m_calls;
        m_calls.clear();
        for (const KeptCall &call : calls) {
            if (!call.context || call.age.hasExpired(kStageCallWaitMs) || call.roomId != currentRoom()
                || !addressedToSelf(call.rpc))
                continue;
            // Tested before the master check, which is also false for an unlisted sender. The call
            // goes back with its age running on, so retries do not extend the wait.
            if (!users()->contains(call.rpc.sender()))
                m_calls.append(call);
            else if (users()->isMasterSender(call.rpc.sender()))
                apply(call);
            else
                qDebug() << "stage call refused from" << call.rpc.sender();
        }
    }

    QList<KeptCall> m_calls;
};

} // namespace

void applyStageCall(const Sdk::Rpc &rpc, QObject *context, std::function<void()> applied)
{
    if (!addressedToSelf(rpc)) {
        qDebug() << "stage call refused from" << rpc.sender() << "to" << rpc.receiver();
        return;
    }
    KeptCall call { rpc, context, std::move(applied), currentRoom(), QElapsedTimer() };
    call.age.start();
    // False for a master the list does not name yet; that case falls to the next branch.
    if (users()->isMasterSender(rpc.sender())) {
        apply(call);
    } else if (!users()->contains(rpc.sender())) {
        qDebug() << "stage call from" << rpc.sender() << "kept until the member list names it";
        CallKeeper::instance().keep(std::move(call));
    } else {
        qDebug() << "stage call refused from" << rpc.sender();
    }
}

// The call makes the member claim the stage, and setStageRight names it in the master's record,
// without which the claim does not count. The result is that of the sending alone.
int sendStageCall(const QString &userId, bool onStage)
{
    Sdk::Rpc rpc(kStageCallType, users()->self().userId(), userId);
    rpc.append(QStringLiteral("stage"), onStage);
    const int result = MsgSession::getInstance()->sendUserRpc(rpc, false, true, 0);
    users()->setStageRight(currentRoom(), userId, onStage);
    return result;
}

} // namespace ZuSdk
