#pragma once
#include "zucloudbase_global.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QVector>

#include <optional>

// The file page's view of the file list model: the rows of the current folder, or every row whose
// name contains the search text, shared rows first, then folders, then files, each group in the
// chosen order. It also keeps the trail of opened folders. GUI thread only.
// Names are compared by a Chinese collator in numeric mode (file2 before file10); each source row's
// sort key is computed once and kept until that row changes.
class ZUCLOUDBASE_EXPORT CCloudSortModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit CCloudSortModel(QObject *parent = nullptr);
    ~CCloudSortModel() override;

    void setSourceModel(QAbstractItemModel *model) override;

    void setSearchText(const QString &text);
    QString searchText() const { return m_searchText; }
    QString currentFolder() const { return m_currentFolder; }
    void enterFolder(const QString &id);
    void previousFolder();
    void nextFolder();
    void resetFolder(); // does not re-run the filter
    // kind: 0 none, 1 name, 2 size, 3 time; down: smaller values first.
    void setSort(int kind, bool down);
    bool isSubFolder() const;
    bool hasNextFolder() const;
    int folderIndex() const;
    QList<int> sourceRows() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    struct RowValues
    {
        explicit RowValues(const QCollatorSortKey &sortKey)
            : key(sortKey)
        {
        }
        QString pid;
        QString name;
        int status = 0;
        bool isFolder = false;
        qint64 size = 0;
        qint64 time = 0;
        QCollatorSortKey key;
    };
    const RowValues &valuesOf(int sourceRow) const;
    void forgetAll();
    void forgetRows(int first, int last);
    void insertRows(int first, int last);
    void removeRows(int first, int last);
    // Below, equal or above 0, as QCollator::compare would answer.
    int collate(const RowValues &left, const RowValues &right) const;

    int m_sortKind = 0;
    bool m_down = true;
    QString m_currentFolder = QStringLiteral("0");
    QString m_searchText;
    QStringList m_folderTrail { QStringLiteral("0") };

    QCollator m_collator;
    mutable QVector<std::optional<RowValues>> m_rows; // by source row
};
