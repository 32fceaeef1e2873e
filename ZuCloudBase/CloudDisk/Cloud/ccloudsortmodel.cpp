/*
 * Filters and orders the cloud file rows for display and keeps the trail of opened folders. Filter
 * and comparison both read a source row through valuesOf, which fills a cache on first use;
 * handlers on the source model's signals drop or shift cache entries when rows change. Entering,
 * stepping and searching change the members the filter reads and then re-run it, while setSort
 * re-runs the sorting too.
 */
#include "ccloudsortmodel.h"

#include "ccloudfilemodel.h"

#include "ccloudcontrolleri.h"

#include <QLocale>

namespace {
constexpr int kSortName = CCloudControllerI::SORT_NAME;
constexpr int kSortSize = CCloudControllerI::SORT_SIZE;
constexpr int kSortTime = CCloudControllerI::SORT_TIME;
constexpr int kStatusShared = CCloudControllerI::STATUS_SHARED;
} // namespace

CCloudSortModel::CCloudSortModel(QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_collator(QLocale(QLocale::Chinese))
{
    // Set before the first sort key is made: kept keys are compared with each other, so they must
    // all come from the same collator settings.
    m_collator.setNumericMode(true);
    setDynamicSortFilter(true);
    // Without a sort column the proxy would keep source order. Ascending lets a true answer from
    // lessThan put the left row first; a descending proxy would also turn round the shared and
    // folder groups, so direction is handled in lessThan.
    sort(0, Qt::AscendingOrder);
}

CCloudSortModel::~CCloudSortModel() = default;

void CCloudSortModel::setSourceModel(QAbstractItemModel *model)
{
    // The handlers below have this object as their context, so this call removes them too;
    // otherwise the old model would go on changing the cache.
    if (QAbstractItemModel *old = sourceModel())
        disconnect(old, nullptr, this, nullptr);
    forgetAll();
    // Connected before the base class connects its own handlers, so that the kept values are
    // corrected before the proxy re-filters and re-sorts on the same signal.
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &CCloudSortModel::forgetAll);
        connect(model, &QAbstractItemModel::layoutChanged, this, &CCloudSortModel::forgetAll);
        connect(model, &QAbstractItemModel::rowsMoved, this, &CCloudSortModel::forgetAll);
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &parent, int first, int last) {
                    if (!parent.isValid())
                        insertRows(first, last);
                });
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex &parent, int first, int last) {
                    if (!parent.isValid())
                        removeRows(first, last);
                });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                    forgetRows(topLeft.row(), bottomRight.row());
                });
    }
    QSortFilterProxyModel::setSourceModel(model);
}

void CCloudSortModel::forgetAll()
{
    m_rows.clear();
}

void CCloudSortModel::forgetRows(int first, int last)
{
    for (int row = qMax(first, 0); row <= last && row < m_rows.size(); ++row)
        m_rows[row].reset();
}

// The cache may be shorter than the source, because valuesOf sizes it on demand. An insertion past
// its end needs nothing, as those rows come in empty at the next growth; one inside it shifts the
// later entries so that they stay with their rows.
void CCloudSortModel::insertRows(int first, int last)
{
    if (first <= m_rows.size())
        m_rows.insert(first, last - first + 1, std::nullopt);
}

void CCloudSortModel::removeRows(int first, int last)
{
    // Only the cached part can be cut: with 5 entries and rows 3 to 9 removed, min(9, 4) - 3 + 1 =
    // 2 entries go.
    if (first < m_rows.size())
        m_rows.remove(first, qMin(last, m_rows.size() - 1) - first + 1);
}

const CCloudSortModel::RowValues &CCloudSortModel::valuesOf(int sourceRow) const
{
    // Grows to the full row count in one step, so that lessThan can hold the left row's reference
    // while it fetches the right one: the second call finds the vector large enough and moves
    // nothing.
    if (m_rows.size() <= sourceRow)
        m_rows.resize(sourceModel()->rowCount());
    std::optional<RowValues> &slot = m_rows[sourceRow];
    if (!slot) {
        const QModelIndex index = sourceModel()->index(sourceRow, 0);
        const QString name = index.data(CCloudFileModel::NameRole).toString();
        RowValues values(m_collator.sortKey(name));
        values.name = name;
        values.pid = index.data(CCloudFileModel::PidRole).toString();
        values.status = index.data(CCloudFileModel::StatusRole).toInt();
        values.isFolder = index.data(CCloudFileModel::IsFolderRole).toBool();
        values.size = index.data(CCloudFileModel::SizeRole).toLongLong();
        values.time = index.data(CCloudFileModel::TimeRole).toLongLong();
        slot = std::move(values);
    }
    return *slot;
}

int CCloudSortModel::collate(const RowValues &left, const RowValues &right) const
{
    return left.key.compare(right.key);
}

void CCloudSortModel::setSearchText(const QString &text)
{
    m_searchText = text;
    invalidateFilter();
}

void CCloudSortModel::enterFolder(const QString &id)
{
    if (!m_searchText.isEmpty())
        m_searchText.clear();
    const int position = m_folderTrail.indexOf(m_currentFolder);
    if (position < 0)
        return;
    // Drops the forward part: trail 0, a, b with a current becomes 0, a, c on entering c.
    m_folderTrail.erase(m_folderTrail.begin() + position + 1, m_folderTrail.end());
    m_folderTrail.append(id);
    m_currentFolder = id;
    invalidateFilter();
}

void CCloudSortModel::previousFolder()
{
    const int position = m_folderTrail.indexOf(m_currentFolder);
    // 0 is the top folder and -1 a folder outside the trail. The trail itself is left whole, so
    // that nextFolder can return.
    if (position <= 0)
        return;
    m_currentFolder = m_folderTrail.at(position - 1);
    invalidateFilter();
}

void CCloudSortModel::nextFolder()
{
    const int position = m_folderTrail.indexOf(m_currentFolder);
    if (position < 0 || position + 1 >= m_folderTrail.size())
        return;
    m_currentFolder = m_folderTrail.at(position + 1);
    invalidateFilter();
}

// The rows shown stay as they were until something else re-filters, such as setSort or a source
// reset.
void CCloudSortModel::resetFolder()
{
    m_folderTrail = QStringList { QStringLiteral("0") };
    m_currentFolder = QStringLiteral("0");
    m_searchText.clear();
}

void CCloudSortModel::setSort(int kind, bool down)
{
    m_sortKind = kind;
    m_down = down;
    invalidate();
}

bool CCloudSortModel::isSubFolder() const
{
    return m_currentFolder != QLatin1String("0");
}

bool CCloudSortModel::hasNextFolder() const
{
    const int position = m_folderTrail.indexOf(m_currentFolder);
    return position >= 0 && position + 1 < m_folderTrail.size();
}

int CCloudSortModel::folderIndex() const
{
    return m_folderTrail.indexOf(m_currentFolder);
}

QList<int> CCloudSortModel::sourceRows() const
{
    QList<int> rows;
    const int count = rowCount();
    rows.reserve(count);
    for (int row = 0; row < count; ++row)
        rows.append(mapToSource(index(row, 0)).row());
    return rows;
}

bool CCloudSortModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (sourceParent.isValid())
        return false;
    const RowValues &row = valuesOf(sourceRow);
    if (!m_searchText.isEmpty())
        return row.name.contains(m_searchText, Qt::CaseInsensitive);
    return row.pid == m_currentFolder;
}

bool CCloudSortModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const RowValues &l = valuesOf(left.row());
    const RowValues &r = valuesOf(right.row());

    const bool leftShared = l.status == kStatusShared;
    const bool rightShared = r.status == kStatusShared;
    if (leftShared != rightShared)
        return leftShared;
    if (leftShared) {
        if (l.time != r.time)
            return l.time > r.time;
        return l.name > r.name; // plain code-unit order between shared rows
    }
    if (l.isFolder != r.isFolder)
        return l.isFolder;

    if (m_sortKind == kSortName) {
        const int order = collate(l, r);
        return m_down ? order < 0 : order > 0;
    }
    // Under the size sort folders skip this branch and are ordered by time below; files of equal
    // size stop here and get no second criterion.
    if (m_sortKind == kSortSize && !l.isFolder) {
        if (l.size == r.size)
            return false;
        return m_down ? l.size < r.size : l.size > r.size;
    }
    if (m_sortKind == kSortTime) {
        if (l.time != r.time)
            return m_down ? l.time < r.time : l.time > r.time;
    } else if (l.time != r.time) {
        // Reached when no known kind is chosen and for folders under the size sort; m_down has no
        // effect here.
        return l.time > r.time; // newest first
    }
    // Equal times: folders show the higher name first; files have no required order.
    return l.isFolder && collate(l, r) > 0;
}
