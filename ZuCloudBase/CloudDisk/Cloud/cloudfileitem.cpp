/*
 * Derives display texts and typed values from a row map. Each getter looks its key up again on
 * every call, so a change to the map, through setFileName or directly, shows at once in the icon,
 * name and suffix.
 */
#include "cloudfileitem.h"

#include "ccloudutil.h"

#include <QCoreApplication>
#include <QDateTime>

QString CloudFileItem::fileId() const
{
    return map.value(QStringLiteral("fileId")).toString();
}

QString CloudFileItem::pid() const
{
    return map.value(QStringLiteral("pid")).toString();
}

QString CloudFileItem::fileName() const
{
    return map.value(QStringLiteral("fileName")).toString();
}

bool CloudFileItem::isFolder() const
{
    return map.value(QStringLiteral("is_folder")).toBool();
}

int CloudFileItem::status() const
{
    return map.value(QStringLiteral("status")).toInt();
}

void CloudFileItem::setFileName(const QString &name)
{
    map.insert(QStringLiteral("fileName"), name);
}

QString CloudFileItem::iconUrl() const
{
    if (isFolder())
        return QStringLiteral("qrc:/image/icon/folder.svg");
    // Without a dot lastIndexOf gives -1, so mid(0) passes the whole name as the suffix: "README"
    // asks for the icon of "README".
    const QString name = fileName();
    return CCloudUtil::getFileIcon(name.mid(name.lastIndexOf(QLatin1Char('.')) + 1));
}

QString CloudFileItem::sizeText() const
{
    return CCloudUtil::getFileSize(map.value(QStringLiteral("fileSize")).toLongLong());
}

QString CloudFileItem::timeText() const
{
    return timeTextAt(QDateTime::currentMSecsSinceEpoch());
}

QString CloudFileItem::timeTextAt(qint64 nowMs) const
{
    const qint64 updated = map.value(QStringLiteral("fileUpdateTime")).toLongLong();
    const qint64 age = nowMs - updated;
    // An update time later than nowMs gives a negative age and also reads "just". Divisions round
    // down: an age of 150000 ms shows 2 minutes.
    if (age < 60000)
        return QObject::tr("just");
    if (age < 3600000)
        return QString::number(age / 60000) + QObject::tr("min");
    if (age < 86400000)
        return QString::number(age / 3600000) + QObject::tr("hour");
    return QDateTime::fromMSecsSinceEpoch(updated).toString(QStringLiteral("yyyy.MM.dd hh:mm"));
}

QString CloudFileItem::namePart() const
{
    const QString name = fileName();
    // Only the last dot splits: "a.tar.gz" gives "a.tar" here and ".gz" in suffixPart, so the two
    // joined give the full name.
    const int dot = isFolder() ? -1 : name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString CloudFileItem::suffixPart() const
{
    const QString name = fileName();
    const int dot = isFolder() ? -1 : name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}
