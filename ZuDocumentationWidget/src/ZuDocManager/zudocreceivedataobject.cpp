/*
 * Subscribes to a fixed list of call types and turns each matching call into one receiveData()
 * signal. Constructor, destructor and filter share kTypes, so a type added there is subscribed,
 * passed on and unsubscribed alike.
 */
#include "zudocreceivedataobject.h"

#include "rpcdispatcher.h"

namespace {
const int kTypes[] = { 15, 16, 18, 19 };
}

ZuDocReceiveDataObject::ZuDocReceiveDataObject(QObject *parent)
    : QObject(parent)
{
    RpcDispatcher::init();
    for (int type : kTypes)
        RpcDispatcher::subscribe(type, this, "onRpcResponse");
}

ZuDocReceiveDataObject::~ZuDocReceiveDataObject()
{
    for (int type : kTypes)
        RpcDispatcher::unsubscribe(type, this);
}

void ZuDocReceiveDataObject::onRpcResponse(Sdk::Rpc rpc)
{
    for (int type : kTypes) {
        if (rpc.type() == type) {
            emit receiveData(rpc.type(), rpc.data(), rpc.sender());
            return;
        }
    }
}
