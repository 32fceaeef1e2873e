#pragma once

// The MQTT topics and answers of the classroom device link, written down once: the session library,
// its tests and the device simulator (tests/peers/devicesim) follow this header.
//
// A command (type, action, data) travels as one message whose topic names the room, the direction,
// the type and the action, and whose payload is the data bytes unchanged (compact JSON by convention;
// the link passes whatever arrives):
//
//   client to device:  "zudevice/" roomId "/todevice/" type "/" action
//   device to client:  "zudevice/" roomId "/toclient/" type "/" action
//
// A client subscribes to "zudevice/" roomId "/toclient/#" of its current room only, so commands of
// other rooms never reach it. Room ids, types and actions holding "/", "+" or "#" (or empty) have no
// topic: such a join or command is refused.
//
// The link's own messages, type "room":
//   "room" "join"   client to device, on joinMqttRoom: the join map (courseid, roomname, teachername, mode,
//                   autostage, muteaudio, begintime, duration) plus "roomid"
//   "room" "leave"  client to device, on leaveRoom: {"roomid"}
//   "room" "leave"  device to client: the device ends the room, {"roomid", "code"}; code 0 is ok
//                   (armLeaveRoomResult(roomId, true, "0")), -1 the device went offline and -2 the device
//                   is used by another room (armLeaveRoomResult(roomId, false, "-1" / "-2")). Not re-emitted
//                   as mqttCmd.
// Every other device-to-client message is re-emitted as MsgSession::mqttCmd.
//
// The pairing probe (LoginSession::findMqttArm), outside any room: on its own connection the client
// subscribes to its probe level's client topic and asks
//   "device" "status"  client to device, {} on level "probe-" + a fresh id;
//   "device" "status"  device to client on the same level: {"status": n}; 0 free, 1 in a class, 2 in a
//                   class that records or streams, 3 starting up (other values: states the client leaves
//                   alone). The probe answers n; no broker, no answer in time or no number: -1.

#include <QLatin1String>
#include <QString>

namespace DeviceTopic {

constexpr int kDefaultPort = 1883;
constexpr int kQos = 1; // commands arrive once the broker has them, also across a short outage

inline QLatin1String prefix() { return QLatin1String("zudevice/"); }
inline QLatin1String toDevice() { return QLatin1String("todevice"); }
inline QLatin1String toClient() { return QLatin1String("toclient"); }
inline QLatin1String roomType() { return QLatin1String("room"); }
inline QLatin1String joinAction() { return QLatin1String("join"); }
inline QLatin1String leaveAction() { return QLatin1String("leave"); }
inline QLatin1String deviceType() { return QLatin1String("device"); }
inline QLatin1String statusAction() { return QLatin1String("status"); }
inline QLatin1String probePrefix() { return QLatin1String("probe-"); }

// True when text can stand as one topic level.
inline bool isTopicLevel(const QString &text)
{
    return !text.isEmpty() && !text.contains(QLatin1Char('/')) && !text.contains(QLatin1Char('+'))
        && !text.contains(QLatin1Char('#'));
}

inline QString command(const QString &roomId, QLatin1String direction, const QString &type, const QString &action)
{
    return prefix() + roomId + QLatin1Char('/') + direction + QLatin1Char('/') + type + QLatin1Char('/') + action;
}

inline QString clientFilter(const QString &roomId) { return prefix() + roomId + QLatin1Char('/') + toClient() + "/#"; }

} // namespace DeviceTopic
