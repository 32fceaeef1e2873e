#pragma once

// A host's room steps done as the client does them, for the hosts that share them.

#include <QJsonObject>
#include <QString>

namespace zusdkhost {

// The join of command joinRoom {roomId, user, courseName, teacher}: the course record's teacher id (when
// given) is set before the join, and the own record (user) kept as the join's, as the course page does.
// Returns LoginSession::joinRoom's result.
int joinRoom(const QJsonObject &arguments);

// What the teacher's member window does to give or take a member's drawing right: call 4 to the member,
// and the right recorded and published with the own room information, where the other clients read it.
// Returns the call's send result (0: sent). Only a client that is the room's master publishes anything.
int grantDrawRight(const QString &userId, bool on);

// What the teacher's client does to put a member on stage or take it off: call 3 to the member, and the
// stage recorded and published with the own room information (ZuSdk::sendStageCall).
int stageMember(const QString &userId, bool on);

} // namespace zusdkhost
