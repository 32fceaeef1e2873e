/*
 * Connects a room to its classroom device through an MQTT broker. open() builds the join message
 * and starts connecting; onConnected subscribes, sends the join once and then whatever send()
 * queued meanwhile; onMessage passes the device's commands to MsgSession and its leave answer to
 * LoginSession. A non-empty m_roomId means that a room is open, and the retry timer, the callbacks
 * and send() go by it. probe() stands apart: it asks one address for its device status with a
 * client of its own.
 */
#include "devicelink.h"

#include "devicetopics.h"
#include "loginsession.h"
#include "msgsession.h"
#include "sdksession.h"

#include "cmqttclient.h"
#include "zujson.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <utility>

namespace ZuSdk {

namespace {

constexpr int kRetryMs = 3000; // a lost broker is tried again while the room lasts
constexpr int kKeepAliveSeconds = 20;
constexpr int kProbeTimeoutMs = 5000;

void applyCredentials(CMqttClient *client)
{
    client->setPort(quint16(SdkSession::mqttPort));
    client->setUsername(SdkSession::mqttUser);
    client->setPassword(SdkSession::mqttPassword); // never logged
}

} // namespace

DeviceLink &DeviceLink::instance()
{
    // Never deleted, so its client and timer are not torn down during static destruction, after
    // the application object has gone.
    static DeviceLink *const link = new DeviceLink;
    return *link;
}

DeviceLink::DeviceLink()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        moveToThread(app->thread());
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        if (!m_roomId.isEmpty() && m_client && m_client->state() == CMqttClient::Disconnected)
            connectClient();
    });
}

DeviceLink::~DeviceLink() = default;

bool DeviceLink::open(const QString &roomId, const QVariantMap &joinMap)
{
    // Runs before the checks, so a refused open still leaves the previous room closed.
    close();
    if (SdkSession::mqttIp.isEmpty()) {
        qWarning("device link: no device address ([user] mqttip); room %s without it", qPrintable(roomId));
        return false;
    }
    if (!DeviceTopic::isTopicLevel(roomId)) {
        qWarning("device link: room id %s names no topic; no link", qPrintable(roomId));
        return false;
    }
    QJsonObject join = QJsonObject::fromVariantMap(joinMap);
    // Inserted after the conversion, so it replaces any roomid that joinMap carries.
    join.insert(QStringLiteral("roomid"), roomId);
    m_joinPayload = QJsonDocument(join).toJson(QJsonDocument::Compact);
    m_joinSent = false;
    m_roomId = roomId;
    // Made once and reused for later rooms; connecting the signals again on each open would run
    // every handler twice.
    if (!m_client) {
        m_client = new CMqttClient(this);
        m_client->setKeepAlive(kKeepAliveSeconds);
        // The broker forgets the subscription with each lost connection, which is why onConnected
        // subscribes every time.
        m_client->setCleanSession(true);
        connect(m_client, &CMqttClient::stateChanged, this, [this](CMqttClient::ClientState state) {
            if (state == CMqttClient::Connected)
                onConnected();
        });
        connect(m_client, &CMqttClient::disconnected, this, &DeviceLink::onDisconnected);
        connect(m_client, &CMqttClient::messageReceived, this, &DeviceLink::onMessage);
    }
    connectClient();
    return true;
}

void DeviceLink::connectClient()
{
    m_client->setHostname(SdkSession::mqttIp);
    applyCredentials(m_client);
    qInfo("device link: connecting to %s:%d for room %s", qPrintable(SdkSession::mqttIp), SdkSession::mqttPort,
        qPrintable(m_roomId));
    m_client->connectToHost();
    // Covers an attempt that fails at once. If onDisconnected has started the timer too, start()
    // merely restarts the one countdown.
    if (m_client->state() == CMqttClient::Disconnected)
        m_retry.start(); // refused at once (no route, bad address)
}

void DeviceLink::close()
{
    if (m_roomId.isEmpty())
        return;
    const QString roomId = m_roomId;
    // Cleared before disconnecting, so that onDisconnected takes the loss as intended and neither
    // warns nor starts the retry timer again.
    m_roomId.clear();
    m_retry.stop();
    // Commands still waiting are dropped; otherwise they would go out on the next room's
    // connection.
    m_pending.clear();
    if (m_client && m_client->state() == CMqttClient::Connected) {
        const QByteArray leave
            = QJsonDocument(QJsonObject { { QStringLiteral("roomid"), roomId } }).toJson(QJsonDocument::Compact);
        m_client->publish(DeviceTopic::command(roomId, DeviceTopic::toDevice(), DeviceTopic::roomType(),
                              DeviceTopic::leaveAction()),
            leave, DeviceTopic::kQos);
        m_client->unsubscribe(DeviceTopic::clientFilter(roomId));
    }
    if (m_client)
        m_client->disconnectFromHost();
    qInfo("device link: closed for room %s", qPrintable(roomId));
}

bool DeviceLink::send(const QString &type, const QString &action, const QByteArray &data)
{
    if (m_roomId.isEmpty()) {
        qWarning("device link: %s %s not sent: no device link", qPrintable(type), qPrintable(action));
        return false;
    }
    if (!DeviceTopic::isTopicLevel(type) || !DeviceTopic::isTopicLevel(action)) {
        qWarning("device link: %s %s names no topic; not sent", qPrintable(type), qPrintable(action));
        return false;
    }
    publish(DeviceTopic::command(m_roomId, DeviceTopic::toDevice(), type, action), data);
    // True covers a queued command as well; it does not say that the device received it.
    return true;
}

void DeviceLink::publish(const QString &topic, const QByteArray &payload)
{
    // m_joinSent keeps commands behind the join: if the client is connected but onConnected has
    // not run yet, they still queue. After a lost connection the flag stays true, and the state
    // alone decides.
    if (m_client && m_client->state() == CMqttClient::Connected && m_joinSent)
        m_client->publish(topic, payload, DeviceTopic::kQos);
    else
        m_pending.append({ topic, payload });
}

void DeviceLink::onConnected()
{
    if (m_roomId.isEmpty()) {
        m_client->disconnectFromHost();
        return;
    }
    // Subscribed ahead of the join so that an answer to it is not missed. With two commands
    // queued, the order is subscribe, join, first, second; a reconnect skips the join.
    m_client->subscribe(DeviceTopic::clientFilter(m_roomId), DeviceTopic::kQos);
    if (!m_joinSent) {
        m_client->publish(DeviceTopic::command(m_roomId, DeviceTopic::toDevice(), DeviceTopic::roomType(),
                              DeviceTopic::joinAction()),
            m_joinPayload, DeviceTopic::kQos);
        m_joinSent = true;
    }
    const auto pending = std::exchange(m_pending, {});
    for (const auto &message : pending)
        m_client->publish(message.first, message.second, DeviceTopic::kQos);
}

void DeviceLink::onDisconnected()
{
    if (m_roomId.isEmpty())
        return;
    qWarning("device link: broker lost (%s); trying again", qPrintable(CMqttClient::errorName(m_client->error())));
    m_retry.start();
}

void DeviceLink::onMessage(const QByteArray &payload, const QString &topic)
{
    // "zudevice/" room "/toclient/" type "/" action
    const QStringList levels = topic.split(QLatin1Char('/'));
    // The split removes the slash that prefix() ends with, so it is put back for the comparison:
    // zudevice/42/toclient/a/b gives five levels, with the room 42 at index 1.
    if (levels.size() != 5 || levels.at(0) + QLatin1Char('/') != DeviceTopic::prefix()
        || levels.at(2) != DeviceTopic::toClient() || levels.at(1) != m_roomId)
        return; // a late message of a left room
    const QString type = levels.at(3), action = levels.at(4);
    if (type == DeviceTopic::roomType()) {
        if (action == DeviceTopic::leaveAction()) {
            // A missing or non-numeric code counts as failure: {"code":0} reports true and "0",
            // while {} reports false and "-1".
            const int code = ZuJson::parse(payload).object().value(QStringLiteral("code")).toInt(-1);
            emit LoginSession::getInstance()->armLeaveRoomResult(m_roomId, code == 0, QString::number(code));
        }
        return;
    }
    emit MsgSession::getInstance()->mqttCmd(type, action, payload);
}

void DeviceLink::probe(const QString &ip)
{
    auto *client = new CMqttClient(this);
    client->setHostname(ip);
    applyCredentials(client);
    // A level of its own, so two probes on one broker never take each other's answer.
    const QString level = DeviceTopic::probePrefix() + QUuid::createUuid().toString(QUuid::Id128);
    const QString answerTopic
        = DeviceTopic::command(level, DeviceTopic::toClient(), DeviceTopic::deviceType(), DeviceTopic::statusAction());
    auto *guard = new QTimer(client);
    guard->setSingleShot(true);
    // Several paths can end a probe, and the disconnect below may itself raise another; the
    // property lets only the first one report. deleteLater is needed because this can run inside
    // the client's own signals.
    auto answer = [client, ip](int result, const QString &text) {
        if (client->property("answered").toBool())
            return;
        client->setProperty("answered", true);
        emit LoginSession::getInstance()->findMqttArmRS(result, ip, text);
        client->disconnectFromHost();
        client->deleteLater();
    };
    connect(client, &CMqttClient::stateChanged, client, [client, answer, answerTopic](CMqttClient::ClientState state) {
        if (state == CMqttClient::Connected)
            client->subscribe(answerTopic, DeviceTopic::kQos);
        else if (state == CMqttClient::Disconnected)
            answer(-1, CMqttClient::errorName(client->error()));
    });
    // Asked once the answer's topic is ours: the device cannot answer into the void.
    connect(client, &CMqttClient::subscribed, client, [client, level, answerTopic](const QString &topic) {
        if (topic == answerTopic)
            client->publish(DeviceTopic::command(
                                level, DeviceTopic::toDevice(), DeviceTopic::deviceType(), DeviceTopic::statusAction()),
                QByteArrayLiteral("{}"), DeviceTopic::kQos);
    });
    connect(client, &CMqttClient::messageReceived, client,
        [answer, answerTopic](const QByteArray &payload, const QString &topic) {
            if (topic != answerTopic)
                return;
            // A numeric status is passed on as it is: {"status":1} gives result 1, while the text
            // "1" gives -1 and "no status".
            const QJsonValue status = ZuJson::parse(payload).object().value(QStringLiteral("status"));
            if (!status.isDouble())
                answer(-1, QStringLiteral("no status"));
            else
                answer(status.toInt(), QStringLiteral("status %1").arg(status.toInt()));
        });
    connect(guard, &QTimer::timeout, client, [answer] { answer(-1, QStringLiteral("timeout")); });
    // One limit for connecting, subscribing and waiting for the answer together. The timer is the
    // client's child and goes with it.
    guard->start(kProbeTimeoutMs);
    client->connectToHost();
    // The client still exists here even if a state change has already answered, since deleteLater
    // waits for the event loop; a second answer is ignored.
    if (client->state() == CMqttClient::Disconnected)
        answer(-1, CMqttClient::errorName(client->error()));
}

} // namespace ZuSdk
