/*
 * Holds one exported item as plain values that can be copied or moved.
 */
#include "zusavedataitem.h"

#include <utility>

ZuSaveDataItem::ZuSaveDataItem() = default;

ZuSaveDataItem::ZuSaveDataItem(const QString &uuid, int type, const QString &name, const QVariantMap &data)
    : uuid(uuid), type(type), name(name), data(data)
{
}

ZuSaveDataItem::ZuSaveDataItem(const ZuSaveDataItem &other) = default;

// Only the strings and the map are moved; type is an int, so the source keeps it.
ZuSaveDataItem::ZuSaveDataItem(ZuSaveDataItem &&other) noexcept
    : uuid(std::move(other.uuid)), type(other.type), name(std::move(other.name)), data(std::exchange(other.data, {}))
{
}

ZuSaveDataItem &ZuSaveDataItem::operator=(const ZuSaveDataItem &other) = default;

ZuSaveDataItem &ZuSaveDataItem::operator=(ZuSaveDataItem &&other) noexcept
{
    uuid = std::move(other.uuid);
    type = other.type;
    name = std::move(other.name);
    // std::exchange empties the source explicitly, since a plain move only promises a valid,
    // unspecified state.
    data = std::exchange(other.data, {});
    return *this;
}

ZuSaveDataItem::~ZuSaveDataItem() = default;
