#pragma once
// Steps shared by the tests that drive board test hosts (bin/peers/boardhost): the room they meet in
// (the gateway stand-in program, the HTTP peer as scheduler), pointer paths and the strokes a host's
// current page holds.

#include "sdkscenario.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace boardhosts {

const QString kBoard = QStringLiteral("0123456789abcdef0123456789abcdef");

// The gateway and the HTTP peer of room "r1", with the test's own home folders; members are board
// test hosts, each logged in and in the room.
struct BoardRoom
{
    bool start(const QString &gatewayProgram, const QString &peerScript)
    {
        if (!sdkscenario::useOwnHome(home))
            return false;
        gateway = std::make_unique<SigGatewayProcess>(gatewayProgram);
        peer = std::make_unique<HttpPeerProcess>(peerScript);
        return gateway->start() && peer->start()
            && peer->set(scenario::kSchedPath, { { "json", scenario::schedReply({ gateway.get() }) } });
    }

    // Each host knows the teacher from the course record, as the client does before it joins.
    // authorised: the member's own room information says it holds the drawing right, as its client's
    // does after the teacher's grant; the others believe it only after grant().
    std::unique_ptr<ConferaHostProcess> member(
        const QString &program, const QString &uuid, int role, bool authorised, const QString &token = QString())
    {
        auto host = std::make_unique<ConferaHostProcess>(program);
        QJsonObject user = sdkscenario::member(uuid, role);
        user["auth"] = authorised;
        if (!sdkscenario::startMember(*host, peer->port(), uuid, token)
            || !sdkscenario::joinRoom(*host, QStringLiteral("r1"), user, teacher))
            return nullptr;
        return host;
    }

    // The teacher's host gives (or takes) the member's drawing right as the member window does.
    static bool grant(ConferaHostProcess &teacherHost, const QString &uuid, bool on = true)
    {
        return teacherHost.command(QStringLiteral("authorize"), { { "userId", uuid }, { "on", on } })["result"].toInt()
            == 0;
    }

    // The hosts go first, then the peers.
    void stop()
    {
        peer.reset();
        gateway.reset();
    }

    QString teacher = QStringLiteral("A"); // the course record's teacher id
    QTemporaryDir home;
    std::unique_ptr<SigGatewayProcess> gateway;
    std::unique_ptr<HttpPeerProcess> peer;
};

// Board kBoard on host, a vertical one (one tall scene, so that a scroll can be followed).
inline bool verticalBoard(ConferaHostProcess &host, int role, int width, int height)
{
    const QJsonObject reply = host.command(QStringLiteral("board"),
        { { "uuid", kBoard }, { "role", role }, { "remote", true }, { "authorise", true }, { "vertical", true },
            { "width", width }, { "height", height } });
    return reply["uuid"].toString() == kBoard && !reply.contains("error");
}

// steps + 1 points from (x0, y0) to (x1, y1), in view pixels.
inline QJsonArray line(int x0, int y0, int x1, int y1, int steps)
{
    QJsonArray points;
    for (int i = 0; i <= steps; ++i)
        points.append(QJsonArray { x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps });
    return points;
}

inline QJsonObject itemOf(ConferaHostProcess &host, const QString &uuid)
{
    for (const QJsonValue &item : host.command(QStringLiteral("items"))["items"].toArray())
        if (item.toObject()["uuid"].toString() == uuid)
            return item.toObject();
    return QJsonObject();
}

inline QStringList uuidsOf(ConferaHostProcess &host)
{
    QStringList uuids;
    for (const QJsonValue &item : host.command(QStringLiteral("items"))["items"].toArray())
        uuids << item.toObject()["uuid"].toString();
    return uuids;
}

// The uuid of the one stroke host has and before did not.
inline QString newItem(ConferaHostProcess &host, const QStringList &before)
{
    QStringList now = uuidsOf(host);
    for (const QString &uuid : before)
        now.removeAll(uuid);
    return now.size() == 1 ? now.first() : QString();
}

} // namespace boardhosts
