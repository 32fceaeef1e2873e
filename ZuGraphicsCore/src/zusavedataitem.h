#pragma once
#include "zugraphicscore_global.h"

#include <QString>
#include <QVariantMap>

// One exported item: its uuid without braces, item type, kind label and exportItem map.
// A move leaves the source's map empty.
class ZUGRAPHICSCORE_EXPORT ZuSaveDataItem
{
public:
    ZuSaveDataItem();
    ZuSaveDataItem(const QString &uuid, int type, const QString &name, const QVariantMap &data);
    ZuSaveDataItem(const ZuSaveDataItem &other);
    ZuSaveDataItem(ZuSaveDataItem &&other) noexcept;
    ZuSaveDataItem &operator=(const ZuSaveDataItem &other);
    ZuSaveDataItem &operator=(ZuSaveDataItem &&other) noexcept;
    ~ZuSaveDataItem();

    QString uuid;
    int type = 0;
    QString name;
    QVariantMap data;
};
