#pragma once

#include "zucore_global.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

// A small MQTT 3.1.1 client over libmosquitto, driven by the owner thread's event loop (socket
// notifiers and a housekeeping timer; no thread of its own), so every signal is emitted on that
// thread. Connect, disconnect, subscribe, unsubscribe, publish, receive: what the cloud library's share
// notices and the session library's device link need. No automatic reconnect: the owner decides when
// to connect again. The password is never logged.
class ZUCORE_EXPORT CMqttClient : public QObject
{
    Q_OBJECT
public:
    enum ClientState { Disconnected = 0, Connecting = 1, Connected = 2 };
    Q_ENUM(ClientState)
    // Connection refusals as the broker codes them (1-5), then transport and other failures.
    enum ClientError {
        NoError = 0,
        InvalidProtocolVersion = 1,
        IdRejected = 2,
        ServerUnavailable = 3,
        BadUsernameOrPassword = 4,
        NotAuthorized = 5,
        TransportInvalid = 256,
        ProtocolViolation = 257,
        UnknownError = 258,
    };
    Q_ENUM(ClientError)

    explicit CMqttClient(QObject *parent = nullptr);
    ~CMqttClient() override;

    void setHostname(const QString &host) { m_host = host; }
    void setPort(quint16 port) { m_port = port; }
    void setKeepAlive(int seconds) { m_keepAliveSeconds = seconds; }
    void setCleanSession(bool clean) { m_cleanSession = clean; }
    void setUsername(const QString &user) { m_user = user; }
    void setPassword(const QString &password) { m_password = password; }
    QString hostname() const { return m_host; }
    int keepAlive() const { return m_keepAliveSeconds; }
    QString clientId() const { return m_clientId; }
    ClientState state() const { return m_state; }
    ClientError error() const { return m_error; }
    static QString errorName(ClientError error);

    // Starts a connection (name resolution may block briefly); the result arrives as stateChanged.
    void connectToHost();
    // Safe from slots of this client's own signals too (then done once control is back in the event loop).
    void disconnectFromHost();
    // True when the request went out; the broker's grant arrives as subscribed.
    bool subscribe(const QString &topic, int qos);
    bool unsubscribe(const QString &topic);
    // Queued for sending while connected; false when not connected or refused (topic with wildcards).
    bool publish(const QString &topic, const QByteArray &payload, int qos);

signals:
    void stateChanged(CMqttClient::ClientState state);
    void disconnected();
    void subscribed(const QString &topic, int grantedQos);
    void messageReceived(const QByteArray &message, const QString &topic); // queued, in arrival order

private:
    struct Private;
    void setState(ClientState state);
    void lost(ClientError error);
    void watchSocket();
    void dropSocket();
    void updateWriteInterest();

    std::unique_ptr<Private> d;
    QString m_host;
    quint16 m_port = 1883;
    int m_keepAliveSeconds = 60;
    bool m_cleanSession = true;
    QString m_user;
    QString m_password;
    QString m_clientId;
    ClientState m_state = Disconnected;
    ClientError m_error = NoError;
};
