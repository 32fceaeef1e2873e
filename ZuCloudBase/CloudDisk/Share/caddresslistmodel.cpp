/*
 * Turns the contacts reply into a sorted, flat list model and three parallel string lists.
 * setAddressList rebuilds all of them inside one model reset, so row i of the model and element i
 * of each list describe the same contact. Views read the rows through roleNames and data.
 */
#include "caddresslistmodel.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>

#include <algorithm>
#include <vector>

CAddressListModel::CAddressListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

CAddressListModel::~CAddressListModel() = default;

int CAddressListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is itself a row, and a row has no children.
    return parent.isValid() ? 0 : m_entries.size();
}

QVariant CAddressListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_entries.size())
        return QVariant();
    const Entry &entry = m_entries.at(index.row());
    switch (role) {
    case PersonIdRole:
        return entry.id;
    case PersonNameRole:
        return entry.name;
    case PersonTelRole:
        return entry.username;
    case CheckedRole:
        return entry.checked;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> CAddressListModel::roleNames() const
{
    return { { PersonIdRole, "personId" }, { PersonNameRole, "personName" }, { PersonTelRole, "personTel" },
             { CheckedRole, "checked" } };
}

int CAddressListModel::checkedCount() const
{
    return int(std::count_if(m_entries.cbegin(), m_entries.cend(), [](const Entry &e) { return e.checked; }));
}

void CAddressListModel::setCheckedCount(int count)
{
    m_checkedCount = count;
    emit checkedCountChanged(count);
}

void CAddressListModel::setAddressList(const QVariantList &list)
{
    beginResetModel();
    m_entries.clear();
    m_names.clear();
    m_tels.clear();
    m_remarks.clear();
    for (const QVariant &item : list) {
        const QVariantMap map = item.toMap();
        // The values follow the order of Entry's fields. A key missing from the map gives an empty
        // string, and every contact starts unchecked after a new list.
        m_entries.append({ map.value(QStringLiteral("id")).toString(), map.value(QStringLiteral("username")).toString(),
                           map.value(QStringLiteral("name")).toString(), map.value(QStringLiteral("noteName")).toString(),
                           false });
    }
    // One sort key per name, not one collation per comparison.
    QCollator collator { QLocale(QLocale::Chinese, QLocale::China) };
    // Each key carries the index of its entry, so the sort moves only these pairs. If the indexes
    // come out as 2, 0, 1, the entry read third from the reply becomes the first row.
    std::vector<std::pair<QCollatorSortKey, int>> keys;
    keys.reserve(m_entries.size());
    for (int i = 0; i < m_entries.size(); ++i)
        keys.emplace_back(collator.sortKey(m_entries.at(i).name), i);
    // std::sort is not stable, so contacts with equal keys may end up in either order.
    std::sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
    QList<Entry> sorted;
    sorted.reserve(m_entries.size());
    for (const auto &key : keys)
        sorted.append(m_entries.at(key.second));
    m_entries = sorted;
    // Filled from the sorted entries, not from the reply, to keep the indexes equal to the rows.
    for (const Entry &entry : qAsConst(m_entries)) {
        m_names.append(entry.name);
        m_tels.append(entry.username);
        m_remarks.append(entry.noteName);
    }
    emit dataReady();
    endResetModel();
}
