#pragma once

// Shared steps of the end-to-end scenarios: test hosts (one engine per process) against gateway
// stand-in programs and the HTTP peer as scheduler and stream-id service.

#include "conferahostprocess.h"
#include "httppeerprocess.h"
#include "siggatewayprocess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <functional>

namespace scenario {

inline const QString kSchedPath = QStringLiteral("/v1/newSchedServer");
inline const QString kStreamIdPath = QStringLiteral("/snapshots/getstreamid");

// A scheduler reply that lists the gateways as main and query signalling servers, in their order.
inline QJsonObject schedReply(const QList<const SigGatewayProcess *> &gateways, const QString &pubHost = "127.0.0.1")
{
    QJsonObject signal;
    for (const SigGatewayProcess *gateway : gateways)
        signal.insert(gateway->host(), QString::number(gateway->port()));
    return { { "Code", 0 },
        { "Data",
            QJsonObject { { "rtpsub", QJsonObject { { "127.0.0.1", "9000" } } },
                { "rtppub", QJsonObject { { pubHost, "9001" } } }, { "signal", signal }, { "sigquery", signal } } } };
}

inline bool isNamed(const QJsonObject &line, const QString &name)
{
    return line.value(QStringLiteral("name")).toString() == name;
}

// Waits for a callback; a few rounds of the host's 10 s bound, for flows that take longer.
inline bool waitCallback(
    ConferaHostProcess &host, const QString &name,
    const std::function<bool(const QJsonObject &)> &pred = [](const QJsonObject &) { return true; }, int rounds = 1)
{
    for (int round = 0; round < rounds; ++round) {
        if (host.waitForCallback([&](const QJsonObject &l) { return isNamed(l, name) && pred(l); }))
            return true;
    }
    return false;
}

inline bool anyLine(const QJsonObject &) { return true; }

inline std::function<bool(const QJsonObject &)> okIs(bool ok)
{
    return [ok](const QJsonObject &l) { return l.value(QStringLiteral("ok")).toBool() == ok; };
}

// Lines from lineCount() on: a line's "seq" is its place among all lines.
inline std::function<bool(const QJsonObject &)> after(int lineCount, std::function<bool(const QJsonObject &)> pred)
{
    return [lineCount, pred](
               const QJsonObject &l) { return l.value(QStringLiteral("seq")).toInt() >= lineCount && pred(l); };
}

// Network seam on, callback set, initSdk against the scheduler, initialised.
inline bool initHost(ConferaHostProcess &host, quint16 schedPort, int maxReconnect = -1,
    const QString &schedHost = QStringLiteral("127.0.0.1"))
{
    if (!host.start() || host.command(QStringLiteral("network"), { { "connected", true } }).isEmpty())
        return false;
    host.command(QStringLiteral("setCallback"));
    host.command(QStringLiteral("initSdk"),
        { { "app", "app" }, { "device", "dev" }, { "host", schedHost }, { "port", schedPort },
            { "maxReconnect", maxReconnect } });
    return host.command(QStringLiteral("waitInitialised")).value(QStringLiteral("initialised")).toBool();
}

inline bool connectHost(ConferaHostProcess &host)
{
    host.command(QStringLiteral("startConnect"));
    return waitCallback(host, QStringLiteral("onConnectResult"), okIs(true), 3);
}

inline bool login(ConferaHostProcess &host, QJsonObject args)
{
    const int seq = host.lineCount();
    host.command(QStringLiteral("login"), args);
    return waitCallback(host, QStringLiteral("onLoginCallBack"), after(seq, okIs(true)), 3);
}

// The host's lines so far to the test log, for the report of a failed step.
inline void logLines(ConferaHostProcess &host)
{
    for (const QJsonObject &line : host.callbacks())
        qWarning("%s", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
    qWarning("host %s", qPrintable(host.state()));
}

// Start-up, connect and login of one host; true when the login was answered with success. On failure
// the host's lines go to the test log, for the report.
inline bool startHost(ConferaHostProcess &host, quint16 schedPort, const QString &userId)
{
    const bool ok = initHost(host, schedPort) && connectHost(host) && login(host, { { "userId", userId } });
    if (!ok)
        logLines(host);
    return ok;
}

// The login id the gateway gave the host's last successful login; empty when none.
inline QString loginIdOf(ConferaHostProcess &host)
{
    const QList<QJsonObject> logins = host.callbacks(QStringLiteral("onLoginCallBack"));
    return logins.isEmpty() ? QString() : logins.last()["user"].toObject()["loginId"].toString();
}

inline bool joinRoom(ConferaHostProcess &host, const QString &roomId)
{
    const int seq = host.lineCount();
    if (host.command(QStringLiteral("joinRoom"), { { "roomId", roomId }, { "rejoin", 1 } }).value("result").toInt()
        != 0)
        return false;
    return waitCallback(host, QStringLiteral("onJoinRoomCallBack"),
        after(seq, [roomId](const QJsonObject &l) { return l["roomId"].toString() == roomId && l["ok"].toBool(); }));
}

} // namespace scenario
