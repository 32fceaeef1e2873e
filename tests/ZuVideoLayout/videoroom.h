#pragma once

// A classroom on loopback for the video layout's tests: the gateway stand-in, the HTTP peer as
// scheduler and stream-id service, the media relay as play and publish server, the test process as
// one member (its own ZuSdk over Confera, RtcEngine in loopback mode) and session library test hosts
// (bin/peers/zusdkhost) as the others. The relay's publish reports reach the gateway as a media
// server's would: the test announces them (401) once the relay has seen the publish.

#include "sdkscenario.h"

#include "mediarelayprocess.h"
#include "sdkself.h"

#include "msgsession.h"

#include <QJsonDocument>
#include <QSet>

#include <memory>

namespace videoroom {

using namespace sdkscenario;

inline const QString kRoom = QStringLiteral("r1");
inline const QString kTeacher = QStringLiteral("T"); // the teacher the room's course record names

class VideoRoom
{
public:
    // Before anything touches Confera: the engine takes its mode from the environment when made.
    bool start()
    {
        qputenv("RTCENGINE_MODE", "loopback");
        if (!useOwnHome(m_home))
            return false;
        m_gateway = std::make_unique<SigGatewayProcess>(QStringLiteral(SIGGATEWAY_PROGRAM));
        m_relay = std::make_unique<MediaRelayProcess>(QStringLiteral(MEDIARELAY_PROGRAM));
        m_peer = std::make_unique<HttpPeerProcess>(QStringLiteral(HTTPPEER_SCRIPT));
        if (!m_gateway->start() || !m_relay->start() || !m_peer->start())
            return false;
        const QJsonObject media { { "127.0.0.1", QString::number(m_relay->port()) } };
        const QJsonObject gateway { { "127.0.0.1", QString::number(m_gateway->port()) } };
        const QJsonObject reply { { "Code", 0 },
            { "Data",
                QJsonObject {
                    { "rtpsub", media }, { "rtppub", media }, { "signal", gateway }, { "sigquery", gateway } } } };
        return m_peer->set(kSchedPath, { { "json", reply } });
    }

    // The test process logs in as uuid and joins the room with the given role (1: the teacher); like
    // every member, it knows kTeacher as the teacher from the course record.
    bool joinSelf(const QString &uuid, int role)
    {
        return sdkself::connectSelf(m_peer->port(), uuid) && sdkself::joinSelf(kRoom, member(uuid, role), kTeacher);
    }

    // A member host logged in and in the room; it records calls of the given types.
    std::unique_ptr<ZuSdkHost> newMember(const QString &uuid, int role, const QList<int> &calls = { 1, 3, 4 })
    {
        auto host = std::make_unique<ZuSdkHost>(QStringLiteral(ZUSDKHOST_PROGRAM));
        if (!startMember(*host, m_peer->port(), uuid)
            || !joinRoom(*host, kRoom, member(uuid, role), kTeacher)) {
            logLines(*host);
            return nullptr;
        }
        for (int type : calls)
            host->command(QStringLiteral("subscribe"), { { "type", type } });
        return host;
    }

    // Waits for the relay to see userId's publish on index (sv 1: the small stream) and announces it.
    bool announce(const QString &userId, int index, bool small)
    {
        const QString line = m_relay->line([&](const QString &l) {
            if (l.section(' ', 0, 0) != QLatin1String("publish") || m_announced.contains(l.section(' ', 1, 1)))
                return false;
            const QJsonObject d = QJsonDocument::fromJson(l.section(' ', 3).toUtf8()).object();
            return d["name"].toString() == userId && d["index"].toInt() == index && d["sv"].toInt() == int(small);
        });
        if (line.isEmpty())
            return false;
        const QString ssrc = line.section(' ', 1, 1);
        m_announced.insert(ssrc);
        m_ssrcs.insert(key(userId, index, small), ssrc);
        const QJsonObject content { { "userData", line.section(' ', 3) },
            { "type", line.section(' ', 2, 2) == QLatin1String("1") ? "AUDIO" : "VIDEO" },
            { "ssrc", ssrc.toLongLong() } };
        m_contents.insert(key(userId, index, small), QJsonDocument(content).toJson(QJsonDocument::Compact));
        return m_gateway->announce(401, kRoom, userId, m_contents.value(key(userId, index, small)));
    }

    // The media server's report that an announced stream stopped (402).
    bool withdraw(const QString &userId, int index, bool small)
    {
        const QByteArray content = m_contents.value(key(userId, index, small));
        return !content.isEmpty() && m_gateway->announce(402, kRoom, userId, content);
    }

    // Whether the relay has a subscription to userId's announced stream.
    bool subscribed(const QString &userId, int index, bool small)
    {
        const QString ssrc = m_ssrcs.value(key(userId, index, small));
        return !ssrc.isEmpty() && !m_relay->line([&](const QString &l) { return l == "subscribe " + ssrc; }).isEmpty();
    }
    // Whether the relay has seen count subscriptions to that stream so far.
    bool subscriptions(const QString &userId, int index, bool small, int count)
    {
        const QString ssrc = m_ssrcs.value(key(userId, index, small));
        return !ssrc.isEmpty() && m_relay->lines([&](const QString &l) { return l == "subscribe " + ssrc; }, count);
    }
    // Whether the relay has seen count unsubscriptions from that stream so far.
    bool unsubscriptions(const QString &userId, int index, bool small, int count)
    {
        const QString ssrc = m_ssrcs.value(key(userId, index, small));
        return !ssrc.isEmpty() && m_relay->lines([&](const QString &l) { return l == "unsubscribe " + ssrc; }, count);
    }
    bool unsubscribed(const QString &userId, int index, bool small)
    {
        const QString ssrc = m_ssrcs.value(key(userId, index, small));
        return !ssrc.isEmpty()
            && !m_relay->line([&](const QString &l) { return l == "unsubscribe " + ssrc; }).isEmpty();
    }
    // A user call from sender to receiver, recorded there: what sender sent before it has arrived.
    bool fence(ZuSdkHost *sender, ZuSdkHost *receiver, const QString &receiverId)
    {
        const QString mark = QString::number(++m_fences);
        if (sender) {
            sender->command(QStringLiteral("sendUserRpc"),
                { { "type", 4 }, { "receiver", receiverId }, { "data", QJsonObject { { "fence", mark } } } });
        } else {
            Sdk::Rpc rpc(4, UserSession::getInstance()->self().userId(), receiverId);
            rpc.append(QStringLiteral("fence"), mark);
            MsgSession::getInstance()->sendUserRpc(rpc, false, true, 0);
        }
        return waitCallback(*receiver, QStringLiteral("onRpcResponse"),
            [mark](const QJsonObject &l) { return l["data"].toObject()["fence"].toString() == mark; });
    }

    // Kills the relay as a crash would and starts another in its place (the same port), given the commands
    // at once: the members' streams are unknown to it until they publish and subscribe again.
    bool restartRelay(const QStringList &commands = {})
    {
        const int port = m_relay->port();
        if (!m_relay->kill())
            return false;
        m_relay = std::make_unique<MediaRelayProcess>(QStringLiteral(MEDIARELAY_PROGRAM));
        m_announced.clear();
        return m_relay->start(port, commands);
    }

    SigGatewayProcess &gateway() { return *m_gateway; }
    // The scheduler's port, for members that log in by themselves (room hosts).
    quint16 schedPort() const { return m_peer->port(); }
    MediaRelayProcess &relay() { return *m_relay; }

private:
    static QString key(const QString &userId, int index, bool small)
    {
        return QStringLiteral("%1/%2/%3").arg(userId).arg(index).arg(int(small));
    }

    QTemporaryDir m_home;
    std::unique_ptr<SigGatewayProcess> m_gateway;
    std::unique_ptr<MediaRelayProcess> m_relay;
    std::unique_ptr<HttpPeerProcess> m_peer;
    QSet<QString> m_announced;
    QHash<QString, QString> m_ssrcs;
    QHash<QString, QByteArray> m_contents;
    int m_fences = 0;
};

// Calls of a type that host has received so far.
inline QList<QJsonObject> callsAt(ZuSdkHost &host, int type)
{
    return signalsAfter(
        host, 0, QStringLiteral("onRpcResponse"), [type](const QJsonObject &l) { return l["type"].toInt() == type; });
}

} // namespace videoroom
