/*
 * Keeps the history entries in a flat list for Qt views and deletes an entry's record file along
 * with its row. Each change is wrapped in the matching begin/end call or followed by dataChanged,
 * which is how attached views stay in step with the list. The check marks live in the entries
 * themselves, and checkState condenses them into the flags that the controller announces.
 */
#include "ccloudhistorymodel.h"

#include "ccloudcontrolleri.h"
#include "ccloudutil.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

CCloudHistoryModel::CCloudHistoryModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

CCloudHistoryModel::~CCloudHistoryModel() = default;

int CCloudHistoryModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent reports zero rows.
    return parent.isValid() ? 0 : m_items.size();
}

QVariant CCloudHistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !inRange(index.row()))
        return QVariant();
    const History_info &info = m_items.at(index.row());
    switch (role) {
    case FileTypeRole:
        return info.type;
    case FileNameRole:
        return info.fileName;
    case FileCheckedRole:
        return info.checked;
    // Worked out from the file path on each request; the other roles return stored fields.
    case FileIconRole:
        return CCloudUtil::getFileIcon(info.filePath);
    case FileSizeStrRole:
        return info.fileSizeStr;
    case FilePathRole:
        return info.filePath;
    case FileTimeStrRole:
        return info.fileTime;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> CCloudHistoryModel::roleNames() const
{
    return { { FileTypeRole, "fileType" },       { FileNameRole, "fileName" }, { FileCheckedRole, "fileChecked" },
             { FileIconRole, "fileIcon" },       { FileSizeStrRole, "fileSizeStr" }, { FilePathRole, "filePath" },
             { FileTimeStrRole, "fileTimeStr" } };
}

void CCloudHistoryModel::appendItem(const History_info &info)
{
    const int row = m_items.size();
    // The new row's index equals the old size: with 3 entries, row 3 is announced before the
    // append makes the size 4.
    beginInsertRows(QModelIndex(), row, row);
    m_items.append(info);
    endInsertRows();
}

History_info CCloudHistoryModel::itemAt(int row) const
{
    return inRange(row) ? m_items.at(row) : History_info();
}

void CCloudHistoryModel::removeRecord(const History_info &info)
{
    // Only a file inside the history folder: an entry never names anything else.
    const QString path = CCloudUtil::joinInFolder(CCloudUtil::getHistoryPath(), QFileInfo(info.recordPath).fileName());
    // The path rebuilt from the bare file name must refer to the same file as the stored path; a
    // record path in another folder fails this comparison, and the && chain then stops before
    // anything is deleted.
    const bool removed = !path.isEmpty() && QFileInfo(path) == QFileInfo(info.recordPath) && QFile::remove(path);
    qInfo().noquote() << "removeItem" << removed << QFileInfo(info.recordPath).fileName();
}

void CCloudHistoryModel::removeItem(int row)
{
    if (!inRange(row))
        return;
    beginRemoveRows(QModelIndex(), row, row);
    // The entry is copied out because its record path is still needed once the row is gone; the
    // file is deleted after the views have been told.
    const History_info info = m_items.takeAt(row);
    endRemoveRows();
    removeRecord(info);
}

void CCloudHistoryModel::removeAll()
{
    // A single reset replaces one removal notice per row. The record files go first, since
    // clearing the list loses their paths.
    beginResetModel();
    for (const History_info &info : qAsConst(m_items))
        removeRecord(info);
    m_items.clear();
    endResetModel();
}

void CCloudHistoryModel::checkFile(int row, bool checked)
{
    if (!inRange(row))
        return;
    m_items[row].checked = checked;
    emit dataChanged(index(row, 0), index(row, 0));
}

void CCloudHistoryModel::checkSingle(int row)
{
    if (!inRange(row))
        return;
    for (int i = 0; i < m_items.size(); ++i) {
        // Checks the chosen row and unchecks all others; an out-of-range row returned earlier, so
        // it leaves the existing checks alone.
        m_items[i].checked = i == row;
        emit dataChanged(index(i, 0), index(i, 0));
    }
}

void CCloudHistoryModel::checkAll(bool checked)
{
    for (int i = 0; i < m_items.size(); ++i) {
        m_items[i].checked = checked;
        emit dataChanged(index(i, 0), index(i, 0));
    }
}

int CCloudHistoryModel::checkState() const
{
    int marked = 0;
    for (const History_info &info : m_items)
        marked += info.checked ? 1 : 0;
    // Tested before the comparison with the size, so an empty list (0 of 0) counts as unchecked
    // rather than all checked. With 3 rows, 2 marked gives ENUM_CHECKED, and 3 marked adds
    // ENUM_CHECKEDALL.
    if (marked == 0)
        return CCloudControllerI::ENUM_UNCHECKED;
    if (marked == m_items.size())
        return CCloudControllerI::ENUM_CHECKED | CCloudControllerI::ENUM_CHECKEDALL;
    return CCloudControllerI::ENUM_CHECKED;
}
