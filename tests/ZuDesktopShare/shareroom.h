#pragma once
// A classroom on loopback for the desktop share: the gateway stand-in, the HTTP peer as scheduler and
// stream-id service, the media relay; the test process is the teacher T (its own session and media
// libraries, RtcEngine in loopback mode) and a Confera test host (bin/peers/conferahost) is the member
// "bob", who plays what T publishes. The relay's publish reports reach the gateway as a media server's
// would: the test announces them (401) once the relay has seen the publish.
#include "conferascenario.h"
#include "httppeerprocess.h"
#include "mediarelayprocess.h"
#include "sdkscenario.h"
#include "sdkself.h"
#include "siggatewayprocess.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <memory>

namespace shareroom {

inline const QString kRoom = QStringLiteral("r1");

class ShareRoom
{
public:
    // Peers only; the test process's engine takes loopback mode from the environment when it is made.
    bool start()
    {
        qputenv("RTCENGINE_MODE", "loopback");
        if (!sdkscenario::useOwnHome(m_home))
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
        return m_peer->set(scenario::kSchedPath, { { "json", reply } });
    }

    bool joinSelf()
    {
        return sdkself::connectSelf(m_peer->port(), QStringLiteral("T"))
            && sdkself::joinSelf(kRoom, sdkscenario::member(QStringLiteral("T"), 1));
    }

    // bob logged in and in the room, knowing T as a member.
    bool joinBob()
    {
        m_bob = std::make_unique<ConferaHostProcess>(QStringLiteral(CONFERAHOST_PROGRAM));
        if (!scenario::startHost(*m_bob, m_peer->port(), QStringLiteral("bob")))
            return false;
        m_bob->command(QStringLiteral("joinRoom"), { { "roomId", kRoom } });
        return waitBob(QStringLiteral("onJoinRoomCallBack"), [](const QJsonObject &l) { return l["ok"].toBool(); });
    }

    // Waits for T's publish on index 1 at the relay, announces it and has bob play it.
    bool playShare()
    {
        const QString line = m_relay->line([](const QString &l) {
            if (l.section(' ', 0, 0) != QLatin1String("publish"))
                return false;
            const QJsonObject d = QJsonDocument::fromJson(l.section(' ', 3).toUtf8()).object();
            return d["name"].toString() == QLatin1String("T") && d["index"].toInt() == 1;
        });
        if (line.isEmpty())
            return false;
        m_ssrc = line.section(' ', 1, 1);
        m_description = QJsonDocument::fromJson(line.section(' ', 3).toUtf8()).object();
        const QJsonObject content { { "userData", line.section(' ', 3) }, { "type", "VIDEO" },
            { "ssrc", m_ssrc.toLongLong() } };
        if (!m_gateway->announce(401, kRoom, QStringLiteral("T"), QJsonDocument(content).toJson(QJsonDocument::Compact)))
            return false;
        if (!waitBob(QStringLiteral("onStreamCreate"), [](const QJsonObject &l) { return l["index"].toInt() == 1; }))
            return false;
        m_bob->command(QStringLiteral("startPlay"), { { "roomId", kRoom }, { "userId", "T" }, { "index", 1 }, { "types", 2 } });
        return waitBob(QStringLiteral("onPlayResult"), [](const QJsonObject &l) { return l["ok"].toBool(); });
    }

    // Whether the relay saw the publish of the share end.
    bool unpublished()
    {
        return !m_ssrc.isEmpty()
            && !m_relay->line([this](const QString &l) { return l == QStringLiteral("unpublish ") + m_ssrc; }).isEmpty();
    }

    bool waitBob(const QString &name, const std::function<bool(const QJsonObject &)> &pred)
    {
        return m_bob->waitForCallback([&](const QJsonObject &l) { return l["name"].toString() == name && pred(l); });
    }
    ConferaHostProcess &bob() { return *m_bob; }
    // The publish's description as the relay saw it ({"w", "h", "fps", "bits", "index", "name", ...}).
    QJsonObject description() const { return m_description; }

private:
    QTemporaryDir m_home;
    std::unique_ptr<SigGatewayProcess> m_gateway;
    std::unique_ptr<MediaRelayProcess> m_relay;
    std::unique_ptr<HttpPeerProcess> m_peer;
    std::unique_ptr<ConferaHostProcess> m_bob;
    QString m_ssrc;
    QJsonObject m_description;
};

} // namespace shareroom
