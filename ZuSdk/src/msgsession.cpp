#include "msgsession.h"

#include "conferalink.h"
#include "devicelink.h"

#include "rpcdispatcher.h"

#include <QCoreApplication>
#include <QUuid>

namespace {

QString newRequestId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

} // namespace

MsgSession *MsgSession::getInstance()
{
    static MsgSession *const instance = new MsgSession;
    return instance;
}

MsgSession::MsgSession()
{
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
    return ZuSdk::conferaLink().sendGroupMsg(roomId.toStdString(), rpc.type(),
        std::string(data.constData(), size_t(data.size())), binary, true, storage, live);
}

int MsgSession::getGroupRpcHistory(
    const QString &roomId, int type, qint64 from, qint64 to, QString &requestId, int devType, int count)
{
    if (requestId.isEmpty())
        requestId = newRequestId(); // Confera would make its own, which the caller never learns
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
    return ZuSdk::conferaLink().deleteSaveMsg(request);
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
    return ZuSdk::DeviceLink::instance().send(type, action, json) ? 0 : -1;
}
