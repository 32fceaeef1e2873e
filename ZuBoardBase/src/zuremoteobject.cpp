/*
 * Passes board bytes to the message session and back, using one data type number in both
 * directions so that other group traffic is ignored.
 */
#include "zuremoteobject.h"

#include "loginsession.h"
#include "msgsession.h"
#include "sdkrpc.h"

namespace {

constexpr int kBoardDataType = 1;

} // namespace

ZuRemoteObject::ZuRemoteObject(QObject *parent)
    : QObject(parent)
{
    // Direct: the handler runs on the session library's thread and only queues the bytes on.
    connect(MsgSession::getInstance(), &MsgSession::groupPaintRpc, this, &ZuRemoteObject::onGroupPaintRpc,
        Qt::DirectConnection);
}

ZuRemoteObject::~ZuRemoteObject() = default;

void ZuRemoteObject::sendData(const QByteArray &bytes)
{
    MsgSession *messages = MsgSession::getInstance();
    // Looked up per call, so a batch goes to the room current at that moment.
    const QString roomId = LoginSession::getInstance()->roomId();
    messages->sendBoardData(roomId, kBoardDataType, bytes, true, false, 0, true);
}

void ZuRemoteObject::onGroupPaintRpc(const Sdk::Rpc &rpc)
{
    if (rpc.type() != kBoardDataType)
        return;
    // Held during the emission: a directly connected receiver must not re-enter this handler on
    // the same thread, as the mutex is not recursive.
    std::lock_guard<std::mutex> lock(m_mutex);
    emit receiveData(rpc.binary(), rpc.sender());
}
