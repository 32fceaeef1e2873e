#pragma once
// Steps shared by the tests that drive board test hosts (bin/peers/boardhost): pointer paths and the
// strokes a host's current page holds.

#include "conferahostprocess.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace boardhosts {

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
