/*
 * Holds the cloud disk's entries as one flat list for the views, together with their checked,
 * touched and edited flags. Folder structure exists only through each item's parent id. Two
 * indexes speed up lookups, one from an id to its first row and one from a parent id to its rows,
 * and they must be rebuilt whenever rows shift or an item changes parent. Methods that take a row
 * list act on those rows alone, so flags elsewhere stay as they were; the row numbers refer to
 * this model, not to a sorted or filtered view.
 */
#include "ccloudfilemodel.h"

#include "ccloudcontrolleri.h"

namespace {
constexpr int kStatusNormal = CCloudControllerI::STATUS_NORMAL;
constexpr int kStatusShared = CCloudControllerI::STATUS_SHARED;
constexpr int kChecked = CCloudControllerI::ENUM_CHECKED;
constexpr int kCheckedFolder = CCloudControllerI::ENUM_CHECKED_FOLDER;
constexpr int kCheckedFolderOnly = CCloudControllerI::ENUM_CHECKED_FOLDER_ONLY;
constexpr int kCheckedAll = CCloudControllerI::ENUM_CHECKEDALL;
} // namespace

CCloudFileModel::CCloudFileModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

CCloudFileModel::~CCloudFileModel() = default;

int CCloudFileModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent has no children.
    return parent.isValid() ? 0 : m_files.size();
}

QVariant CCloudFileModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !inRange(index.row()))
        return QVariant();
    const CloudFileItem &item = m_files.at(index.row());
    switch (role) {
    case IdRole: return item.fileId();
    case PidRole: return item.pid();
    case StatusRole: return item.status();
    case NameRole: return item.fileName();
    case UrlRole: return item.map.value(QStringLiteral("fileUrl")).toString();
    case CheckedRole: return item.checked;
    case TouchedRole: return item.touched;
    case EditedRole: return item.edited;
    case IconRole: return item.iconUrl();
    case SizeRole: return item.map.value(QStringLiteral("fileSize")).toLongLong();
    case SizeStringRole: return item.sizeText();
    case TimeRole: return item.map.value(QStringLiteral("fileUpdateTime")).toLongLong();
    case TimeStringRole: return item.timeText();
    case IsFolderRole: return item.isFolder();
    case FileNamePartRole: return item.namePart();
    case FileSuffixRole: return item.suffixPart();
    default: return QVariant();
    }
}

QHash<int, QByteArray> CCloudFileModel::roleNames() const
{
    // QML delegates bind to these names, so renaming one breaks its bindings without a compile
    // error.
    return {
        { IdRole, "id" },
        { PidRole, "pid" },
        { StatusRole, "status" },
        { NameRole, "name" },
        { UrlRole, "url" },
        { CheckedRole, "itemChecked" },
        { TouchedRole, "itemTouched" },
        { EditedRole, "itemEdited" },
        { IconRole, "icon" },
        { SizeRole, "size" },
        { SizeStringRole, "sizeString" },
        { TimeRole, "time" },
        { TimeStringRole, "timeString" },
        { IsFolderRole, "isFolder" },
        { FileNamePartRole, "filename" },
        { FileSuffixRole, "filesuffix" },
    };
}

// An id can occur more than once, for example as an own file and as a share, and the first row
// wins. That holds only if rows are indexed in ascending order, as both callers do.
void CCloudFileModel::indexRow(int row)
{
    const CloudFileItem &item = m_files.at(row);
    const QString id = item.fileId();
    if (!m_firstRowById.contains(id))
        m_firstRowById.insert(id, row);
    m_rowsByPid[item.pid()].append(row);
}

// The old entries must be cleared first, since indexRow does not overwrite an id it already knows
// and stale row numbers would survive.
void CCloudFileModel::rebuildIndexes()
{
    m_firstRowById.clear();
    m_rowsByPid.clear();
    m_firstRowById.reserve(m_files.size());
    for (int row = 0; row < m_files.size(); ++row)
        indexRow(row);
}

// An empty role list tells views that every role may have changed. Callers check the range
// beforehand.
void CCloudFileModel::rowChanged(int row)
{
    const QModelIndex changed = index(row, 0);
    emit dataChanged(changed, changed, {});
}

// Replaces the whole content; no flags are carried over from the old items. The indexes are
// rebuilt before endResetModel() because views may query the model as soon as it signals.
void CCloudFileModel::setFiles(const QVariantList &rows)
{
    beginResetModel();
    m_files.clear();
    m_files.reserve(rows.size());
    for (const QVariant &row : rows)
        m_files.append(CloudFileItem(row.toMap())); // a non-map element gives an empty map
    rebuildIndexes();
    endResetModel();
}

// Does not look for an existing entry: an item with a known id becomes a second row, and fileById
// keeps returning the first.
void CCloudFileModel::appendFile(const CloudFileItem &item)
{
    const int row = m_files.size();
    beginInsertRows(QModelIndex(), row, row);
    m_files.append(item);
    indexRow(row);
    endInsertRows();
}

// Replaces the first row with the item's id, flags included, so a caller wanting to keep the flags
// must start from a copy of the current item. An unknown id is ignored.
void CCloudFileModel::updateFile(const CloudFileItem &item)
{
    const auto found = m_firstRowById.constFind(item.fileId());
    if (found == m_firstRowById.constEnd())
        return;
    const int row = *found;
    // Must be compared before the item is overwritten. Only the parent index can go stale here,
    // because the id is the same.
    const bool moved = m_files.at(row).pid() != item.pid();
    m_files[row] = item;
    if (moved)
        rebuildIndexes();
    rowChanged(row);
}

CloudFileItem CCloudFileModel::fileAt(int row) const
{
    return inRange(row) ? m_files.at(row) : CloudFileItem();
}

CloudFileItem CCloudFileModel::fileById(const QString &fileId) const
{
    const auto it = m_firstRowById.constFind(fileId);
    return it == m_firstRowById.constEnd() ? CloudFileItem() : m_files.at(*it);
}

// Gives direct children only, in row order; an unknown pid gives an empty list.
QList<CloudFileItem> CCloudFileModel::childrenOf(const QString &pid) const
{
    QList<CloudFileItem> children;
    for (int row : m_rowsByPid.value(pid))
        children.append(m_files.at(row));
    return children;
}

// The mask may combine status bits: kStatusNormal | kStatusShared returns own and shared folders
// together.
QList<CloudFileItem> CCloudFileModel::folders(int statusMask) const
{
    QList<CloudFileItem> result;
    for (const CloudFileItem &item : m_files) {
        if (item.isFolder() && (item.status() & statusMask))
            result.append(item);
    }
    return result;
}

QList<CloudFileItem> CCloudFileModel::checkedFiles(const QList<int> &rows) const
{
    QList<CloudFileItem> result;
    for (int row : rows) {
        if (inRange(row) && m_files.at(row).checked)
            result.append(m_files.at(row));
    }
    return result;
}

// Sums up the checked rows as flags for the page's buttons. Rows whose status is not normal, such
// as pending shares, are left out. With four own rows and one share, checking one own folder and
// one own file gives kChecked | kCheckedFolder; checking all four own rows adds kCheckedAll, since
// the total is 5 - 1 = 4.
int CCloudFileModel::checkStateOf(const QList<int> &rows) const
{
    if (rows.isEmpty())
        return 0;
    int total = rows.size();
    int checkedCount = 0;
    int folderCount = 0;
    for (int row : rows) {
        if (!inRange(row))
            continue; // stays counted in the total
        const CloudFileItem &item = m_files.at(row);
        if (item.status() != kStatusNormal) {
            --total;
            continue;
        }
        if (item.checked) {
            ++checkedCount;
            if (item.isFolder())
                ++folderCount;
        }
    }
    // Needed before the comparisons below: with nothing checked, folderCount == checkedCount would
    // hold as 0 == 0 and report a folder-only selection.
    if (checkedCount == 0)
        return 0;
    int state = kChecked;
    if (folderCount > 0)
        state |= kCheckedFolder;
    if (folderCount == checkedCount)
        state |= kCheckedFolderOnly;
    if (checkedCount == total)
        state |= kCheckedAll;
    return state;
}

void CCloudFileModel::checkRows(const QList<int> &rows, bool checked)
{
    for (int row : rows)
        checkRow(row, checked);
}

void CCloudFileModel::checkRow(int row, bool checked)
{
    if (!inRange(row))
        return;
    m_files[row].checked = checked;
    rowChanged(row);
}

// row must itself be in rows to end up checked. checkOnly(3, {1, 3, 5}) checks 3 and clears 1 and
// 5, while an invalid row changes nothing.
void CCloudFileModel::checkOnly(int row, const QList<int> &rows)
{
    if (!inRange(row))
        return;
    for (int other : rows) {
        if (inRange(other)) {
            m_files[other].checked = other == row;
            rowChanged(other);
        }
    }
}

void CCloudFileModel::clearEdited(const QList<int> &rows)
{
    for (int row : rows) {
        if (inRange(row)) {
            m_files[row].edited = false;
            rowChanged(row);
        }
    }
}

// With edit false this ends editing on all the given rows, row included.
void CCloudFileModel::editOnly(int row, bool edit, const QList<int> &rows)
{
    if (!inRange(row))
        return;
    for (int other : rows) {
        if (inRange(other)) {
            m_files[other].edited = other == row ? edit : false;
            rowChanged(other);
        }
    }
}

void CCloudFileModel::clearTouched(const QList<int> &rows)
{
    for (int row : rows) {
        if (inRange(row)) {
            m_files[row].touched = false;
            rowChanged(row);
        }
    }
}

void CCloudFileModel::touchOnly(int row, const QList<int> &rows)
{
    if (!inRange(row))
        return;
    for (int other : rows) {
        if (inRange(other)) {
            m_files[other].touched = other == row;
            rowChanged(other);
        }
    }
}

// Accepting and ignoring shares are rare: the two share lookups scan from the first row of the id.
qint64 CCloudFileModel::shareIdOf(const QString &fileId) const
{
    // An unknown id gives -1, which the loop condition turns into no iterations. Scanning on from
    // the first row is needed because an own entry with the same id may precede the share.
    const int first = m_firstRowById.value(fileId, -1);
    for (int row = qMax(first, 0); first >= 0 && row < m_files.size(); ++row) {
        const CloudFileItem &item = m_files.at(row);
        if (item.fileId() == fileId && (item.status() & kStatusShared)) {
            const QVariant shareId = item.map.value(QStringLiteral("shareId"));
            // The first shared row decides: if it has no share id the result is -1, the same as
            // for no share at all.
            return shareId.isValid() ? shareId.toLongLong() : -1;
        }
    }
    return -1;
}

bool CCloudFileModel::hasShared() const
{
    for (const CloudFileItem &item : m_files) {
        if (item.status() & kStatusShared)
            return true;
    }
    return false;
}

bool CCloudFileModel::removeShared(const QString &fileId)
{
    const int first = m_firstRowById.value(fileId, -1);
    for (int row = qMax(first, 0); first >= 0 && row < m_files.size(); ++row) {
        // The status must equal kStatusShared exactly, whereas shareIdOf only tests the bit. An
        // own entry with the same id is passed over.
        if (m_files.at(row).fileId() == fileId && m_files.at(row).status() == kStatusShared) {
            beginRemoveRows(QModelIndex(), row, row);
            m_files.removeAt(row);
            // Later rows move up by one, so removing row 2 turns row 3 into row 2. The indexes
            // must match before endRemoveRows() lets views read again.
            rebuildIndexes();
            endRemoveRows();
            return true;
        }
    }
    return false;
}
