/*
 * Hands user calls, group calls, chat, board data and history requests to Confera, and device
 * commands to the device link. Group calls and deletes of saved calls share one order: a delete
 * waits until the earlier group calls are acknowledged, and what follows it waits until it is
 * answered. Steps that cannot go at once queue up, and pumpOrdered sends them on when an
 * acknowledgment, an answer or the timer comes in. This state has no lock, so it belongs to the
 * session's own thread. The other sends bypass the queue.
 */
#include "msgsession.h"

#include "conferalink.h"
#include "devicelink.h"

#include "rpcdispatcher.h"

#include <QCoreApplication>
#include <QTimer>
#include <QUuid>

#include <deque>
#include <functional>

namespace {

QString newRequestId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

} // namespace

// Group calls and deletes in the order they were made; see sendGroupRpc in the header.
class MsgSessionOrder
{
public:
    struct Step
    {
        bool isDelete = false;
        // Owns copies of its arguments, since it may run long after the send that made it has
        // returned; a result of 0 means the link took it.
        std::function<int()> issue;
    };
    std::deque<Step> waiting;
    int unacknowledged = 0; // group calls handed to the link and not yet acknowledged
    bool deleteOpen = false; // a delete handed to the link and not yet answered
    QTimer bound; // a lost acknowledgment or answer stalls nothing for longer than this
};

MsgSession *MsgSession::getInstance()
{
    static MsgSession *const instance = new MsgSession;
    return instance;
}

MsgSession::MsgSession()
    : d(std::make_unique<MsgSessionOrder>())
{
    d->bound.setParent(this); // moves to the GUI thread with the session
    d->bound.setSingleShot(true);
    d->bound.setInterval(kOrderWaitMs);
    // On time-out the outstanding replies count as lost, so that the queue moves again; an
    // acknowledgment that still comes in later cannot take the counter below 0.
    connect(&d->bound, &QTimer::timeout, this, [this] {
        d->unacknowledged = 0;
        d->deleteOpen = false;
        pumpOrdered();
    });
    RpcDispatcher::init(); // the value types travel in queued signals and variants from the start
    if (QCoreApplication *app = QCoreApplication::instance())
        moveToThread(app->thread());
}

MsgSession::~MsgSession() = default;

int MsgSession::sendUserRpc(const Sdk::Rpc &rpc, bool binary, bool sendSelf, int save)
{
    const QByteArray data = rpc.binary();
    return ZuSdk::conferaLink().sendUserMsg(rpc.receiver().toStdString(), rpc.type(),
        std::string(data.constData(), size_t(data.size())), binary, sendSelf, save);
}

// Send-to-self is always on: own group calls come back to the sender.
int MsgSession::sendGroupRpc(const QString &roomId, const Sdk::Rpc &rpc, bool binary, bool, int storage, bool live)
{
    const QByteArray data = rpc.binary();
    auto issue = [room = roomId.toStdString(), type = rpc.type(), bytes = std::string(data.constData(), size_t(data.size())),
                     binary, storage, live] {
        return ZuSdk::conferaLink().sendGroupMsg(room, type, bytes, binary, true, storage, live);
    };
    // Unacknowledged group calls do not hold up another one, only an open delete or a queued step
    // does. In that case the 0 returned below means queued, not sent.
    if (d->waiting.empty() && !d->deleteOpen) {
        const int rc = issue();
        if (rc == 0)
            ++d->unacknowledged;
        return rc;
    }
    d->waiting.push_back({ false, std::move(issue) });
    d->bound.start();
    return 0;
}

int MsgSession::getGroupRpcHistory(
    const QString &roomId, int type, qint64 from, qint64 to, QString &requestId, int devType, int count)
{
    if (requestId.isEmpty())
        requestId = newRequestId(); // Confera would make its own, which the caller never learns
    // A negative time is raised to 0 first: cast directly, -1 would become 18446744073709551615.
    return ZuSdk::conferaLink().getSaveGroupMsg(roomId.toStdString(), type, uint64_t(qMax<qint64>(from, 0)),
        uint64_t(qMax<qint64>(to, 0)), count, devType, requestId.toStdString());
}

int MsgSession::deleteGroupRpc(const QString &roomId, int type)
{
    rtc::MsgDeleteRequest request;
    request.receiverId = roomId.toStdString();
    request.msgType = 2; // a group's records
    request.type = type;
    request.deleteType = 0; // every record of the type
    auto issue = [request] { return ZuSdk::conferaLink().deleteSaveMsg(request); };
    // Example: call A is unacknowledged, so delete D queues, and call B queues behind D. A's
    // acknowledgment releases D, and D's answer releases B.
    if (d->waiting.empty() && !d->deleteOpen && d->unacknowledged == 0) {
        const int rc = issue();
        d->deleteOpen = rc == 0;
        if (d->deleteOpen)
            d->bound.start();
        return rc;
    }
    d->waiting.push_back({ true, std::move(issue) });
    d->bound.start();
    return 0;
}

void MsgSession::groupCallAcknowledged()
{
    if (d->unacknowledged > 0)
        --d->unacknowledged;
    pumpOrdered();
}

void MsgSession::deleteAnswered()
{
    d->deleteOpen = false;
    pumpOrdered();
}

void MsgSession::pumpOrdered()
{
    while (!d->waiting.empty() && !d->deleteOpen) {
        MsgSessionOrder::Step &step = d->waiting.front();
        if (step.isDelete && d->unacknowledged > 0)
            break;
        // Copied out because pop_front destroys the step that the reference points to.
        const bool isDelete = step.isDelete;
        const int rc = step.issue();
        d->waiting.pop_front();
        // A step the link refuses has no reply to wait for, so it is dropped without being
        // counted; its caller was already given 0 when it was queued.
        if (rc == 0 && isDelete)
            d->deleteOpen = true;
        else if (rc == 0)
            ++d->unacknowledged;
    }
    // The full wait starts again on each pass while something is outstanding, so the bound runs
    // from the latest progress, not from the first send.
    if (d->waiting.empty() && !d->deleteOpen && d->unacknowledged == 0)
        d->bound.stop();
    else
        d->bound.start();
}

int MsgSession::sendGroupChatMsg(const QString &roomId, const Sdk::Msg &msg, bool sendSelf, int save)
{
    return ZuSdk::conferaLink().sendGroupChatMsg(
        roomId.toStdString(), msg.type(), msg.content().toStdString(), save, sendSelf);
}

int MsgSession::getGroupMsgHistory(
    const QString &roomId, int type, qint64 from, qint64 to, int count, QString &requestId, int devType)
{
    if (requestId.isEmpty())
        requestId = newRequestId();
    return ZuSdk::conferaLink().getSaveGroupChatMsg(roomId.toStdString(), type, uint64_t(qMax<qint64>(from, 0)),
        uint64_t(qMax<qint64>(to, 0)), count, devType, requestId.toStdString());
}

int MsgSession::sendBoardData(
    const QString &roomId, int type, const QByteArray &data, bool binary, bool sendSelf, int save, bool live)
{
    return ZuSdk::conferaLink().sendGroupPaintMsg(
        roomId.toStdString(), type, std::string(data.constData(), size_t(data.size())), binary, sendSelf, save, live);
}

int MsgSession::senMqttCmd(const QString &type, const QString &action, const QByteArray &json)
{
    // 0 means the link accepted the command, which may still be held until the connection is up.
    return ZuSdk::DeviceLink::instance().send(type, action, json) ? 0 : -1;
}
