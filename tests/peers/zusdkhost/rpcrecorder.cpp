/*
 * Turns each delivered room call into one JSON line for emitLine, noting whether delivery ran on
 * the GUI thread.
 */
#include "rpcrecorder.h"

#include "signalrelay.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace zusdkhost {

void RpcRecorder::onRpcResponse(const Sdk::Rpc &rpc)
{
    // A payload that is not a JSON object leaves "data" an empty object.
    QJsonObject line { { "event", "signal" }, { "session", "RpcDispatcher" }, { "name", "onRpcResponse" },
        { "gui", QThread::currentThread() == QCoreApplication::instance()->thread() }, { "type", rpc.type() },
        { "sender", rpc.sender() }, { "receiver", rpc.receiver() },
        { "data", QJsonDocument::fromJson(rpc.binary()).object() } };
    line["text"] = rpc.data(); // the payload exactly as it arrived
    emitLine(line);
}

} // namespace zusdkhost
