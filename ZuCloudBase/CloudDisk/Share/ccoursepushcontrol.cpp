/*
 * Connects the share dialog to the process-wide HTTP handle and to one MQTT client. Requests go
 * out through CCoursePushHandle, and its signals come back either to the dialog or straight into
 * the two models. login stores the id and then connects to the broker; once connected,
 * onStateChanged subscribes to the topic of that id, and onMessage posts what arrives to the
 * CloudDispatcher. After a lost connection a timer tries again.
 */
#include "ccoursepushcontrol.h"

#include "caddresslistmodel.h"
#include "ccoursepushhandle.h"
#include "ccoursepushmodel.h"
#include "clouddispatcher.h"
#include "cloudmessageids.h"
#include "cmqttclient.h"
#include "zudatapaths.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QQmlContext>
#include <QRandomGenerator>
#include <QSettings>
#include <QTimer>

namespace {

const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kPasswordLength = 4;
constexpr int kPrivateLink = 1;
constexpr int kKeepAliveSeconds = 6;
// QoS 2 is MQTT's exactly-once delivery. A broker may grant less, which is why the granted level
// is logged when the subscription is answered.
constexpr int kNoticeQos = 2;

} // namespace

CCoursePushControl::CCoursePushControl(QObject *parent)
    : QObject(parent)
    , m_pushModel(new CCoursePushModel(this))
    , m_addressModel(new CAddressListModel(this))
{
    // The handle is shared by the whole process, so a reply reaches every control that exists,
    // whichever one sent the request.
    CCoursePushHandle *handle = CCoursePushHandle::getInstance();
    connect(handle, &CCoursePushHandle::pushUrlRS, this, &CCoursePushControl::pushUrlRS);
    connect(handle, &CCoursePushHandle::pushHistory, m_pushModel, &CCoursePushModel::setHistory);
    connect(handle, &CCoursePushHandle::addressList, m_addressModel, &CAddressListModel::setAddressList);
    connect(handle, &CCoursePushHandle::pushTelRS, this, &CCoursePushControl::pushTelRS);
}

CCoursePushControl::~CCoursePushControl()
{
    // The client is null as long as no login has found a broker host.
    if (m_client)
        m_client->disconnectFromHost();
}

void CCoursePushControl::getPushHistory() { CCoursePushHandle::getInstance()->getPushHistory(); }

void CCoursePushControl::getAddressList() { CCoursePushHandle::getInstance()->getAddressList(); }

void CCoursePushControl::pushTel(bool folder, const QString &id, const QString &tel)
{
    qInfo() << "pushTel" << folder << id << tel;
    CCoursePushHandle::getInstance()->pushCourseTel(folder, id, { tel });
}

QString CCoursePushControl::makeLinkPassword()
{
    // sizeof counts the closing zero of the alphabet too: 37 - 1 = 36, and bounded(36) gives 0 to
    // 35, so the index stays on a digit or a letter.
    QString password;
    for (int i = 0; i < kPasswordLength; ++i)
        password.append(QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(int(sizeof(kAlphabet) - 1))]));
    return password;
}

void CCoursePushControl::pushUrl(bool folder, const QString &id, int type, int validity)
{
    // The password is made here and comes back with the link in pushUrlRS, so the dialog gets the
    // two as a pair.
    const QString password = type == kPrivateLink ? makeLinkPassword() : QString();
    qInfo() << "pushUrl" << folder << id << type << validity << (password.isEmpty() ? "no password" : "password set");
    CCoursePushHandle::getInstance()->pushCourseUrl(folder, id, type, validity, password);
}

void CCoursePushControl::pushAddress(bool folder, const QString &id, const QStringList &tels)
{
    qInfo() << "pppppppppppp" << tels;
    // With nobody chosen no request is sent, so no pushTelRS follows either.
    if (tels.isEmpty())
        return;
    CCoursePushHandle::getInstance()->pushCourseTel(folder, id, tels);
}

void CCoursePushControl::clipBoard(const QString &text)
{
    // The whole text as Unicode: no fixed-size block to overflow, no code-page guess.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

void CCoursePushControl::filterHistory(const QString &filter) { m_pushModel->filter(filter); }

void CCoursePushControl::registerContext(QQmlContext *context)
{
    if (!context)
        return;
    // The context does not take ownership: both models are children of this control and live as
    // long as it does.
    context->setContextProperty(QStringLiteral("pushListModel"), m_pushModel);
    context->setContextProperty(QStringLiteral("addressListModel"), m_addressModel);
}

void CCoursePushControl::login(const QString &id)
{
    // Stored before connecting, because the topic is built from it as soon as the client is
    // connected.
    m_loginId = id;
    mqttClient();
}

// Runs at every login and reads the settings anew, so a changed broker entry counts from the next
// login on.
void CCoursePushControl::mqttClient()
{
    QSettings settings(ZuDataPaths::settingFile(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("cloud"));
    const QString host = settings.value(QStringLiteral("mqttHost")).toString();
    if (host.isEmpty()) {
        qInfo().noquote() << "share notices off: no [cloud] mqttHost; login id" << m_loginId;
        return;
    }
    // The topic is subscribed on entering Connected, so a new login id needs a fresh connection.
    if (m_client && m_client->state() == CMqttClient::Connected)
        m_client->disconnectFromHost();
    // The client is made once and reused. Connecting its signals again at a second login would
    // handle each message twice.
    if (!m_client) {
        m_client = new CMqttClient(this);
        // With a clean session the broker keeps no subscriptions from earlier connections, so
        // onStateChanged has to subscribe after every connect.
        m_client->setCleanSession(true);
        m_client->setKeepAlive(kKeepAliveSeconds);
        connect(m_client, &CMqttClient::stateChanged, this, [this](CMqttClient::ClientState s) { onStateChanged(s); });
        connect(m_client, &CMqttClient::disconnected, this, &CCoursePushControl::onDisconnected);
        connect(m_client, &CMqttClient::messageReceived, this, &CCoursePushControl::onMessage);
        connect(m_client, &CMqttClient::subscribed, this, [](const QString &topic, int granted) {
            qInfo().noquote() << "mqtt subscribed" << topic << "granted qos" << granted;
        });
    }
    m_client->setHostname(host);
    m_client->setPort(quint16(settings.value(QStringLiteral("mqttPort"), 1883).toUInt()));
    m_client->setUsername(settings.value(QStringLiteral("mqttUser")).toString());
    m_client->setPassword(settings.value(QStringLiteral("mqttPassword")).toString());
    m_client->connectToHost();
}

void CCoursePushControl::onStateChanged(int state)
{
    if (state != CMqttClient::Connected)
        return;
    // Login id 42 gives the topic /wkshare/1/42.
    const QString topic = QStringLiteral("/wkshare/1/%1").arg(m_loginId);
    const bool requested = m_client->subscribe(topic, kNoticeQos);
    qInfo().noquote() << "mqtt subscribe" << topic << "client id" << m_client->clientId() << "state"
                      << (requested ? "pending" : "failed") << "qos" << kNoticeQos << "keep-alive"
                      << m_client->keepAlive();
}

void CCoursePushControl::onDisconnected()
{
    qInfo().noquote() << "mqtt disconnected" << CMqttClient::errorName(m_client->error());
    CMqttClient *client = m_client;
    // The client is the timer's context, so a pending retry is dropped if the client is destroyed.
    // The state is checked again because a login during the pause may already have started a
    // connection.
    QTimer::singleShot(m_retryMs, client, [client] {
        if (client->state() == CMqttClient::Disconnected)
            client->connectToHost();
    });
}

void CCoursePushControl::onMessage(const QByteArray &message, const QString &topic)
{
    qInfo().noquote() << "mqtt msg" << message << topic;
    // The payload goes on as it came, unparsed; the topic is only logged.
    CloudDispatcher::PostLfMessage(DEF_CLOUD_SHARE_NOTICE, message);
}
