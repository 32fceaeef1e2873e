/*
 * Keeps the full share history in m_all and shows the rows in m_shown, which is what rowCount and
 * data read. setHistory replaces both and so drops an earlier filter. filter rebuilds m_shown from
 * m_all, so a shorter filter brings rows back without a new request.
 */
#include "ccoursepushmodel.h"

CCoursePushModel::CCoursePushModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

CCoursePushModel::~CCoursePushModel() = default;

int CCoursePushModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shown.size();
}

QVariant CCoursePushModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_shown.size())
        return QVariant();
    const Entry &entry = m_shown.at(index.row());
    switch (role) {
    case PushIdRole:
        return entry.id;
    case PusherNameRole:
        return entry.name;
    case PusherTelRole:
        return entry.mobile;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> CCoursePushModel::roleNames() const
{
    return { { PushIdRole, "pushId" }, { PusherNameRole, "pusherName" }, { PusherTelRole, "pusherTel" } };
}

void CCoursePushModel::setHistory(const QVariantList &list)
{
    beginResetModel();
    m_all.clear();
    m_shown.clear();
    for (const QVariant &item : list) {
        const QVariantMap map = item.toMap();
        m_all.append({ map.value(QStringLiteral("id")).toString(), map.value(QStringLiteral("mobile")).toString(),
                       map.value(QStringLiteral("name")).toString() });
    }
    m_shown = m_all;
    endResetModel();
}

void CCoursePushModel::filter(const QString &filter)
{
    // A full reset instead of single row changes, so views drop their selection and current item
    // on each filter change.
    beginResetModel();
    m_shown.clear();
    for (const Entry &entry : qAsConst(m_all)) {
        // Matches anywhere in the number: "38" shows both 1380 and 5381. The order of m_all is
        // kept.
        if (filter.isEmpty() || entry.mobile.contains(filter, Qt::CaseSensitive))
            m_shown.append(entry);
    }
    endResetModel();
}
