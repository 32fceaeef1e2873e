#pragma once

// Shared steps of the session library's end-to-end scenarios: test hosts (bin/peers/zusdkhost, one
// ZuSdk per process) against the gateway stand-in program, with the HTTP peer as scheduler and
// stream-id service. The host speaks the line protocol of Confera's test host, so its driver and the
// scenario steps of Confera's tests serve here too.

#include "conferascenario.h"

#include <QJsonArray>
#include <QTemporaryDir>

namespace sdkscenario {

using namespace scenario;
using ZuSdkHost = ConferaHostProcess;

// The test and the hosts it starts use dir as their home and XDG folders.
inline bool useOwnHome(const QTemporaryDir &dir)
{
    if (!dir.isValid())
        return false;
    for (const char *name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
        qputenv(name, dir.path().toUtf8());
    return true;
}

inline QJsonObject member(const QString &uuid, int role)
{
    return { { "userId", uuid }, { "role", role }, { "name", uuid } };
}

// Lines of a signal from lineCount() on that satisfy pred.
inline QList<QJsonObject> signalsAfter(
    ZuSdkHost &host, int seq, const QString &name, const std::function<bool(const QJsonObject &)> &pred = anyLine)
{
    QList<QJsonObject> out;
    for (const QJsonObject &line : host.callbacks(name)) {
        if (line["seq"].toInt() >= seq && pred(line))
            out << line;
    }
    return out;
}

// Network seam on, the properties a login needs, initSdk against the scheduler, connect and login (name: the
// sign-in's name, which members see; the uuid when empty).
inline bool startMemberSteps(
    ZuSdkHost &host, quint16 schedPort, const QString &uuid, const QString &token, const QString &name = QString())
{
    if (!host.start() || host.command(QStringLiteral("network"), { { "connected", true } }).isEmpty())
        return false;
    host.command(QStringLiteral("setProperty"), { { "name", "zu-appid" }, { "value", "app" } });
    host.command(QStringLiteral("setProperty"), { { "name", "zu-schoolId" }, { "value", "school" } });
    if (!token.isEmpty())
        host.command(QStringLiteral("setProperty"), { { "name", "token" }, { "value", token } });
    if (!host.command(QStringLiteral("initSdk"), { { "host", "127.0.0.1" }, { "port", schedPort } })["initialised"]
             .toBool())
        return false;
    host.command(QStringLiteral("startConnect"));
    if (!waitCallback(host, QStringLiteral("connectResult"), okIs(true), 3))
        return false;
    const int seq = host.lineCount();
    host.command(QStringLiteral("login"), { { "uuid", uuid }, { "name", name.isEmpty() ? uuid : name } });
    return waitCallback(host, QStringLiteral("loginResult"), after(seq, anyLine), 3)
        && host.callbacks(QStringLiteral("loginResult")).last()["ok"].toBool();
}

// On failure the host's lines and state go to the test log, for the report.
inline bool startMember(ZuSdkHost &host, quint16 schedPort, const QString &uuid, const QString &token = QString(),
    const QString &name = QString())
{
    const bool ok = startMemberSteps(host, schedPort, uuid, token, name);
    if (!ok)
        logLines(host);
    return ok;
}

// teacher: the room's master as the course record names it, when the host must know it. On failure the
// host's lines and state go to the test log.
inline bool joinRoom(ZuSdkHost &host, const QString &roomId, const QJsonObject &user, const QString &teacher = QString())
{
    const int seq = host.lineCount();
    QJsonObject arguments { { "roomId", roomId }, { "user", user }, { "courseName", "course" } };
    if (!teacher.isEmpty())
        arguments.insert(QStringLiteral("teacher"), teacher);
    host.command(QStringLiteral("joinRoom"), arguments);
    const bool ok = waitCallback(host, QStringLiteral("joinRoomResult"),
        after(seq, [roomId](const QJsonObject &l) { return l["roomId"].toString() == roomId && l["ok"].toBool(); }), 3);
    if (!ok)
        logLines(host);
    return ok;
}

// Signals emitted off the GUI thread, other than the ones documented as direct.
inline QStringList offGuiThread(ZuSdkHost &host)
{
    static const QStringList direct { "groupPaintRpc", "localYuv", "remoteYuv", "localCameraYuv" };
    QStringList names;
    for (const QJsonObject &line : host.callbacks()) {
        if (line["event"].toString() == QLatin1String("signal") && !line["gui"].toBool()
            && !direct.contains(line["name"].toString()))
            names << line["name"].toString();
    }
    return names;
}

} // namespace sdkscenario
