#pragma once

// The MQTT link to the classroom device of the current room (topics: devicetopics.h), over ZuCore's
// MQTT client on the GUI thread's event loop. Opened by LoginSession::joinMqttRoom, closed by
// leaveRoom; MsgSession::senMqttCmd sends through it. Device commands come out as MsgSession::mqttCmd,
// the device's end of the room as LoginSession::armLeaveRoomResult. GUI thread only.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>
#include <QVariantMap>

class CMqttClient;

namespace ZuSdk {

class DeviceLink : public QObject
{
    Q_OBJECT
public:
    static DeviceLink &instance();
    ~DeviceLink() override;

    // Connects to SdkSession::mqttIp at SdkSession::mqttPort (broker user and password when set),
    // subscribes to the room's client topic and publishes the join map. A link to another room is
    // closed first. False when there is no device address or the room id names no topic.
    bool open(const QString &roomId, const QVariantMap &joinMap);
    // Tells the device, unsubscribes and disconnects. Nothing when no link is open.
    void close();
    // Fire and forget; held until the connection is up. False without an open link or for a type or
    // action that names no topic.
    bool send(const QString &type, const QString &action, const QByteArray &data);
    // Asks the device behind the broker at ip (SdkSession::mqttPort) for its status:
    // LoginSession::findMqttArmRS (its status, or -1 without broker or answer; ip, text).
    void probe(const QString &ip);

    QString roomId() const { return m_roomId; }

private:
    DeviceLink();
    void connectClient();
    void onConnected();
    void onDisconnected();
    void onMessage(const QByteArray &payload, const QString &topic);
    void publish(const QString &topic, const QByteArray &payload);

    CMqttClient *m_client = nullptr;
    QString m_roomId; // empty: no link
    QByteArray m_joinPayload;
    bool m_joinSent = false;
    QList<QPair<QString, QByteArray>> m_pending; // published before the connection came up
    QTimer m_retry;
};

} // namespace ZuSdk
