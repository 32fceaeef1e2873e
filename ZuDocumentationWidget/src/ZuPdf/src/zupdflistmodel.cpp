/*
 * Serves page picture paths to a view, one row per path under the display role, and grows only at
 * the end.
 */
#include "zupdflistmodel.h"

ZuPdfListModel::ZuPdfListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

ZuPdfListModel::~ZuPdfListModel() = default;

int ZuPdfListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_pages.size(); }

QVariant ZuPdfListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_pages.size() || role != Qt::DisplayRole)
        return QVariant();
    return m_pages.at(index.row());
}

void ZuPdfListModel::appendPage(const QString &path)
{
    const int row = m_pages.size();
    // Views must hear of the row before the list changes, hence the begin and end pair.
    beginInsertRows(QModelIndex(), row, row);
    m_pages.append(path);
    endInsertRows();
}
