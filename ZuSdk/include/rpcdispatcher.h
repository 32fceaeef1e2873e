#pragma once

// Delivers incoming room calls to their subscribers by type: invokeMethod by the slot's name,
// queued, with one Sdk::Rpc. Subscribers are held weakly; a deleted subscriber is skipped and
// dropped. GUI thread.

#include "sdkrpc.h"
#include "zusdk_global.h"

class QObject;

class ZUSDK_EXPORT RpcDispatcher
{
public:
    static void init(); // registers the value types; idempotent
    // method: the name of a slot taking one Sdk::Rpc, as "onRpcResponse". False for a null receiver or
    // a receiver without such a slot.
    static bool subscribe(int type, QObject *receiver, const char *method);
    static void unsubscribe(int type, QObject *receiver);
    // Queues one call per live subscriber of rpc.type().
    static void dispatch(const Sdk::Rpc &rpc);
};
