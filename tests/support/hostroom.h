#pragma once
// Room members as processes of their own on loopback: the signalling gateway stand-in, the platform
// stand-in (tests/peers/platform: the scheduler that names the gateway, course records, served files),
// session library test hosts (bin/peers/zusdkhost) and room hosts (bin/peers/roomhost, real room plug-ins
// in a room window). The test defines SIGGATEWAY_PROGRAM, PLATFORM_SCRIPT, ZUSDKHOST_PROGRAM and
// ROOMHOST_PROGRAM. GUI thread.
#include "sdkscenario.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>

#include <memory>

namespace hostroom {

using namespace sdkscenario;

struct Peers
{
    QTemporaryDir home; // the test's and its hosts' home and XDG folders
    std::unique_ptr<SigGatewayProcess> gateway;
    std::unique_ptr<HttpPeerProcess> platform;

    // The test's own home, the gateway, then the platform that names the gateway as the scheduler's answer.
    bool start()
    {
        if (!useOwnHome(home))
            return false;
        gateway = std::make_unique<SigGatewayProcess>(QStringLiteral(SIGGATEWAY_PROGRAM));
        if (!gateway->start())
            return false;
        platform = std::make_unique<HttpPeerProcess>(
            QStringLiteral(PLATFORM_SCRIPT), QStringList { QString::number(gateway->port()) });
        return platform->start();
    }

    void stop()
    {
        platform.reset();
        gateway.reset();
    }

    // A session library test host signed in and in room; teacher: the room's teacher as its course record
    // names it, known to the host before it joins.
    std::unique_ptr<ZuSdkHost> sdkHost(const QString &uuid, int role, const QString &room, const QString &teacher)
    {
        auto host = std::make_unique<ZuSdkHost>(QStringLiteral(ZUSDKHOST_PROGRAM));
        if (!startMember(*host, platform->port(), uuid) || !joinRoom(*host, room, member(uuid, role), teacher))
            return nullptr;
        return host;
    }

    // A room host given its "start" command with arguments and the scheduler's port; null, with the host's
    // reply in the log, when it did not start. With ownHome named, the host's process runs with a home of its
    // own under the test's (made if missing), and the test's own home is set again after.
    std::unique_ptr<ZuSdkHost> roomHost(QJsonObject arguments, const QString &ownHome = QString())
    {
        if (!ownHome.isEmpty()) {
            const QString path = home.filePath(ownHome);
            QDir().mkpath(path);
            for (const char *variable : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
                qputenv(variable, path.toUtf8());
        }
        auto host = std::make_unique<ZuSdkHost>(QStringLiteral(ROOMHOST_PROGRAM));
        const bool started = host->start();
        if (!ownHome.isEmpty())
            useOwnHome(home);
        if (!started)
            return nullptr;
        arguments.insert(QStringLiteral("schedPort"), platform->port());
        const QJsonObject reply = host->command(QStringLiteral("start"), arguments);
        if (!reply["ok"].toBool()) {
            qWarning() << "roomhost did not start" << reply;
            return nullptr;
        }
        return host;
    }
};

} // namespace hostroom
