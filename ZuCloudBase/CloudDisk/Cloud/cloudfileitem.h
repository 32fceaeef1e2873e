#pragma once
#include "zucloudbase_global.h"

#include <QMetaType>
#include <QString>
#include <QVariantMap>

// One row of the cloud file list: the row map of a list reply (ccloudfilehandle.h) plus three view
// flags. A plain value; the map is shared on copy. A missing key reads as "", false or 0.
struct ZUCLOUDBASE_EXPORT CloudFileItem
{
    CloudFileItem() = default;
    explicit CloudFileItem(const QVariantMap &rowMap)
        : map(rowMap)
    {
    }

    QString fileId() const;
    QString pid() const;
    QString fileName() const;
    bool isFolder() const;
    int status() const;
    void setFileName(const QString &name);

    QString iconUrl() const;
    QString sizeText() const;
    // Age of "fileUpdateTime" against the current time, or against nowMs (ms since 1970):
    // "just", minutes + "min", hours + "hour", else the local "yyyy.MM.dd hh:mm" (translated texts).
    QString timeText() const;
    QString timeTextAt(qint64 nowMs) const;
    // The name before its last "." and the suffix from that "." on; folders have no suffix.
    QString namePart() const;
    QString suffixPart() const;

    QVariantMap map;
    bool checked = false;
    bool touched = false;
    bool edited = false;
};
Q_DECLARE_METATYPE(CloudFileItem)
