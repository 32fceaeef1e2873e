#pragma once
// The classroom on loopback of the video layout's tests (videoroom.h: gateway, scheduler and relay
// stand-ins; the test process is a member over its own session and media libraries), with the test
// process as the teacher T and a Confera test host (bin/peers/conferahost) as the member "bob", who
// plays what T shares.
#include "videoroom.h"

#include "conferahostprocess.h"

#include <memory>

namespace shareroom {

inline const QString kRoom = videoroom::kRoom;

class ShareRoom
{
public:
    bool start() { return m_room.start(); }
    bool joinSelf() { return m_room.joinSelf(QStringLiteral("T"), 1); }

    // bob logged in and in the room, knowing T as a member.
    bool joinBob()
    {
        m_bob = std::make_unique<ConferaHostProcess>(QStringLiteral(CONFERAHOST_PROGRAM));
        if (!scenario::startHost(*m_bob, m_room.schedPort(), QStringLiteral("bob")))
            return false;
        m_bob->command(QStringLiteral("joinRoom"), { { "roomId", kRoom } });
        return waitBob(QStringLiteral("onJoinRoomCallBack"), [](const QJsonObject &l) { return l["ok"].toBool(); });
    }

    // Waits for T's publish on index 1 at the relay, announces it and has bob play it.
    bool playShare()
    {
        const QString line = m_room.relay().line([](const QString &l) {
            const QJsonObject d = QJsonDocument::fromJson(l.section(' ', 3).toUtf8()).object();
            return l.section(' ', 0, 0) == QLatin1String("publish") && d["name"].toString() == QLatin1String("T")
                && d["index"].toInt() == 1;
        });
        m_ssrc = line.section(' ', 1, 1);
        m_description = QJsonDocument::fromJson(line.section(' ', 3).toUtf8()).object();
        if (line.isEmpty() || !m_room.announce(QStringLiteral("T"), 1, false))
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
            && !m_room.relay().line([this](const QString &l) { return l == QStringLiteral("unpublish ") + m_ssrc; }).isEmpty();
    }

    bool waitBob(const QString &name, const std::function<bool(const QJsonObject &)> &pred)
    {
        return m_bob->waitForCallback([&](const QJsonObject &l) { return l["name"].toString() == name && pred(l); });
    }
    // The publish's description as the relay saw it ({"w", "h", "fps", "bits", "index", "name", ...}).
    QJsonObject description() const { return m_description; }

private:
    videoroom::VideoRoom m_room;
    std::unique_ptr<ConferaHostProcess> m_bob;
    QString m_ssrc;
    QJsonObject m_description;
};

} // namespace shareroom
