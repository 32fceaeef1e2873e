/*
 * Carries the random pick between the teacher's client and the others as group calls. The
 * constructor subscribes to the three pick calls; outgoing ones pass through sendGroup, and
 * incoming ones reach onRpcResponse, which filters by sender and raises a signal. stageUser checks
 * the chosen member against the user list before sending the stage call, and reports a refusal
 * through errorString.
 */
#include "randomsession.h"

#include "loginsession.h"
#include "msgsession.h"
#include "stagecall.h"
#include "rpcdispatcher.h"
#include "usersession.h"
#include "zumaincontroller.h"

#include <QDebug>

namespace {
constexpr int kStartCall = 8;
constexpr int kStopCall = 9;
constexpr int kCloseCall = 10;
} // namespace

RandomSession::RandomSession(QObject *parent)
    : QObject(parent)
{
    RpcDispatcher::init();
    // The slot is given by name as text, so the compiler will not notice if onRpcResponse is
    // renamed.
    for (int type : { kStartCall, kStopCall, kCloseCall })
        RpcDispatcher::subscribe(type, this, "onRpcResponse");
    connect(UserSession::getInstance(), &UserSession::userOut, this, &RandomSession::onUserOut);
}

RandomSession::~RandomSession() = default;

void RandomSession::sendGroup(int type, const QString &userId)
{
    Sdk::Rpc rpc(type, UserSession::getInstance()->self().userId(), QString());
    // Closing concerns no particular student, so that call carries no userId.
    if (type != kCloseCall)
        rpc.append(QStringLiteral("userId"), userId);
    MsgSession::getInstance()->sendGroupRpc(LoginSession::getInstance()->roomId(), rpc, false, true, 0, true);
}

void RandomSession::sendRandomStart(const QString &userId) { sendGroup(kStartCall, userId); }

void RandomSession::sendRandomStop(const QString &userId) { sendGroup(kStopCall, userId); }

void RandomSession::sendRandomClose() { sendGroup(kCloseCall, QString()); }

void RandomSession::stageUser(const QString &userId)
{
    UserSession *users = UserSession::getInstance();
    if (!users->contains(userId)) {
        emit errorString(tr("The member has left the class"));
        return;
    }
    if (users->getUserById(userId).onStage) {
        emit errorString(tr("The user is already on the stage"));
        return;
    }
    int onStage = 0;
    for (const Sdk::User &user : users->getUserList())
        onStage += user.onStage ? 1 : 0;
    // The limit applies only to room type 1: there, with 5 on stage the call goes out, and with 6
    // it is refused. The count takes in all members on stage, masters too.
    if (onStage >= kStageLimit && ZuMainController::getInstance()->roomType() == 1) {
        emit errorString(tr("the number of members on stage has reached its limit"));
        return;
    }
    ZuSdk::sendStageCall(userId, true);
}

QList<Sdk::User> RandomSession::studentList() const
{
    UserSession *users = UserSession::getInstance();
    QList<Sdk::User> list = users->getUserList();
    // Masters are gathered first and removed afterwards, because removing from the list inside the
    // loop over it would invalidate the iteration.
    QList<Sdk::User> masters;
    for (const Sdk::User &user : list) {
        if (users->isMaster(user))
            masters << user;
    }
    for (const Sdk::User &master : masters)
        list.removeAll(master);
    return list;
}

void RandomSession::onRpcResponse(const Sdk::Rpc &rpc)
{
    UserSession *users = UserSession::getInstance();
    // The pick is the teacher's: announcements from anyone else count for nothing.
    if (rpc.sender() == users->self().userId() || !users->isMasterSender(rpc.sender()))
        return;
    switch (rpc.type()) {
    case kStartCall:
        emit randomStart(rpc.value(QStringLiteral("userId")).toString());
        break;
    case kStopCall:
        emit randomStop(rpc.value(QStringLiteral("userId")).toString());
        break;
    case kCloseCall:
        emit randomClose();
        break;
    default:
        break;
    }
}

void RandomSession::onUserOut(const Sdk::User &user)
{
    UserSession *users = UserSession::getInstance();
    // On a master's own client the pick stays open whoever leaves.
    if (users->isMaster())
        return;
    if (users->isMaster(user))
        emit randomClose();
}
