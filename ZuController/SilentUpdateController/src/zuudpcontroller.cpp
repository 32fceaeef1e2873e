/*
 * Carries update requests over loopback UDP through one endpoint that owns a single socket. On the
 * sending side a request struct becomes JSON text and leaves as one datagram. On the listening
 * side startListen binds or adopts the socket and connects it to slotRcvMsg, which reads a
 * datagram, lets parseDatagram check it and emits the accepted object.
 */
#include "zuudpcontroller.h"

#include "silentupdateinfo.h"
#include "zujson.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace {
ZuUdpController *s_endpoint = nullptr;
void destroyEndpoint()
{
    delete s_endpoint; // its socket notifier must go while the event dispatcher still exists
    s_endpoint = nullptr;
}
} // namespace

ZuUdpController *ZuUdpController::instance()
{
    // The static makes creation and registration happen once. After the application object has
    // gone the initialiser does not run again, so instance() then returns null.
    static const bool created = [] {
        s_endpoint = new ZuUdpController;
        qAddPostRoutine(destroyEndpoint);
        return true;
    }();
    Q_UNUSED(created);
    return s_endpoint;
}

ZuUdpController::ZuUdpController(QObject *parent)
    : QObject(parent)
    , m_socket(new QUdpSocket(this))
{
}

ZuUdpController::~ZuUdpController() = default;

bool ZuUdpController::startListen(qintptr handedOverDescriptor)
{
    // Without this a second startListen would connect the slot twice and run it twice per
    // notification. It also leaves a failed start unconnected.
    disconnect(m_socket, &QUdpSocket::readyRead, this, &ZuUdpController::slotRcvMsg);
    // Drops any earlier binding, so that the socket can be bound again or take another descriptor.
    m_socket->abort();
    bool listening = false;
    if (handedOverDescriptor >= 0) {
        listening = m_socket->setSocketDescriptor(handedOverDescriptor, QAbstractSocket::BoundState);
    } else {
        listening = m_socket->bind(QHostAddress::LocalHost, m_port, QAbstractSocket::DontShareAddress);
    }
    if (!listening) {
        qWarning() << "ZuUdpController::startListen failed:" << m_socket->errorString();
        return false;
    }
    connect(m_socket, &QUdpSocket::readyRead, this, &ZuUdpController::slotRcvMsg);
    return true;
}

QByteArray ZuUdpController::requestText(const SilentUpdateInfo &info)
{
    // QJsonObject sorts its keys, so the object is written by hand to keep the table's order; each value
    // goes through QJsonDocument for its escaping.
    const auto value = [](const QJsonValue &v) {
        // QJsonDocument takes only an array or object at the top, so the value is wrapped in an
        // array and the brackets are cut off again: ["a"] gives "a" with its quotes and escapes
        // kept.
        const QByteArray wrapped = QJsonDocument(QJsonArray { v }).toJson(QJsonDocument::Compact);
        return wrapped.mid(1, wrapped.size() - 2);
    };
    const QList<QPair<const char *, QJsonValue>> members = {
        { kMarkerKey, QString::fromLatin1(kMarkerValue) },
        { "installType", info.installType },
        { "appName", info.appName },
        { "appid", info.appid },
        { "contextSaveDir", info.contextSaveDir },
    };
    QByteArray text = "{";
    for (const auto &member : members) {
        // A size above 1 means a member already follows the opening brace, so commas stand only
        // between members.
        if (text.size() > 1)
            text += ',';
        text += '"' + QByteArray(member.first) + "\":" + value(member.second);
    }
    return text + '}';
}

void ZuUdpController::sendMsg(const SilentUpdateInfo &info) { sendMsg(QString::fromUtf8(requestText(info))); }

void ZuUdpController::sendMsg(const QString &text)
{
    qDebug() << "ZuUdpController::sendMsg" << text;
    m_socket->writeDatagram(text.toUtf8(), QHostAddress::LocalHost, m_port);
}

void ZuUdpController::slotRcvMsg()
{
    if (!m_socket->hasPendingDatagrams())
        return;
    // Passing the pending size keeps the datagram from being cut short. It leaves the queue before
    // it is checked, so a malformed one cannot hold up those behind it.
    const QNetworkDatagram datagram = m_socket->receiveDatagram(m_socket->pendingDatagramSize());
    QJsonObject request;
    if (parseDatagram(datagram.data(), &request))
        emit sigRcvUpdateMsg(request);
}

bool ZuUdpController::parseDatagram(const QByteArray &datagram, QJsonObject *request)
{
    *request = QJsonObject();
    QJsonParseError error {};
    *request = ZuJson::parse(datagram, &error).object();
    // When only the marker is missing, request already holds the parsed object although the result
    // is false; use it only after true.
    return error.error == QJsonParseError::NoError && !request->isEmpty()
        && request->contains(QLatin1String(kMarkerKey));
}
