#pragma once

// The member's side of a stage call (user call 3 {"stage": bool}): the member's client writes the asked
// flag into its own record and sends that record to the room as a user update. That update is how the
// master (and everyone else) learns that the member is on stage or off it; without it the master's
// stage request is never confirmed. GUI thread.

#include "sdkrpc.h"
#include "zusdk_global.h"

#include <functional>

class QObject;

namespace ZuSdk {

inline constexpr int kStageCallType = 3;
// How long a stage call from a sender the member list does not name yet is kept for that list.
inline constexpr int kStageCallWaitMs = 30000;

// Applies a stage call addressed to this user whose transport sender is the room's master: the own
// record's stage flag := the payload's "stage", the record goes to the room, then applied() runs. A
// master's call can outrun the member list when the member joins (the master calls at once on seeing the
// member): a call from a sender the list does not name yet is kept (the last one per context, at most
// kStageCallWaitMs) and applied when the list names its sender as the master. Any other call changes
// nothing. applied() is dropped with its context.
ZUSDK_EXPORT void applyStageCall(const Sdk::Rpc &rpc, QObject *context, std::function<void()> applied);

// The master's side: user call 3 {"stage": onStage} to the member (MsgSession::sendUserRpc (rpc, false,
// true, 0)), and the stage recorded in the master's own room information (UserSession::setStageRight),
// where every other client reads it. Returns the send's result. On a client that is not the master the
// call still goes out, and every receiver refuses it.
ZUSDK_EXPORT int sendStageCall(const QString &userId, bool onStage);

} // namespace ZuSdk
