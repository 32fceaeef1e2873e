/*
 * Subscribes to three RPC types and passes their responses on as receiveData with type, data and
 * sender. Types 12 and 13 pass unchecked; type 14 passes only when its receiver is this user.
 */
#include "zuclickerobject.h"

#include "rpcdispatcher.h"
#include "usersession.h"

#include <QDebug>

namespace {
const int kTypes[] = { 12, 13, 14 };
}

ZuClickerObject::ZuClickerObject(QObject *parent)
    : QObject(parent)
{
    RpcDispatcher::init();
    // The handler is named by a string the compiler does not check, so renaming onRpcResponse
    // means changing it here too.
    for (int type : kTypes)
        RpcDispatcher::subscribe(type, this, "onRpcResponse");
}

ZuClickerObject::~ZuClickerObject()
{
    // Withdraws the same types, so that the dispatcher does not call a destroyed object.
    for (int type : kTypes)
        RpcDispatcher::unsubscribe(type, this);
}

void ZuClickerObject::onRpcResponse(Sdk::Rpc rpc)
{
    switch (rpc.type()) {
    case 12:
        qDebug() << "rpc ===============;";
        emit receiveData(12, rpc.data(), rpc.sender());
        break;
    case 13:
        emit receiveData(13, rpc.data(), rpc.sender());
        break;
    case 14:
        // An answer counts only as a user call to this member; the handler names it by its sender.
        if (rpc.receiver().isEmpty() || rpc.receiver() != UserSession::getInstance()->self().userId()) {
            qInfo() << "quiz answer dropped: not a user call;" << rpc.sender();
            break;
        }
        qDebug() << "rpc ===============;RPC_DATIQI_SUBMIT" << rpc.data();
        emit receiveData(14, rpc.data(), rpc.sender());
        break;
    default:
        break;
    }
}
