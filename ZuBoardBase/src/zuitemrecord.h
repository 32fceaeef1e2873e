#pragma once
// The snapshot keys that picture and SVG items share: "dataid", "url", "zValue" (as text), "dx", "dy".

#include <QGraphicsItem>
#include <QJsonObject>
#include <QString>
#include <QUuid>

inline void insertItemRecord(QJsonObject &record, const QGraphicsItem &item, const QUuid &uuid, const QString &url)
{
    record.insert(QStringLiteral("dataid"), uuid.toString(QUuid::WithoutBraces));
    record.insert(QStringLiteral("url"), url);
    record.insert(QStringLiteral("zValue"), QString::number(item.zValue(), 'g', 6));
    record.insert(QStringLiteral("dx"), item.pos().x());
    record.insert(QStringLiteral("dy"), item.pos().y());
}
