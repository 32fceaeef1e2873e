#pragma once

// Subscribed to room calls (RpcDispatcher::subscribe with "onRpcResponse"): each delivery becomes a line
// {"event":"signal","session":"RpcDispatcher","name":"onRpcResponse","gui","type","sender","receiver",
// "data"} with the payload as an object ("data") and as the text that arrived ("text").

#include "sdkrpc.h"

#include <QObject>

namespace zusdkhost {

class RpcRecorder : public QObject
{
    Q_OBJECT
public slots:
    void onRpcResponse(const Sdk::Rpc &rpc);
};

} // namespace zusdkhost
