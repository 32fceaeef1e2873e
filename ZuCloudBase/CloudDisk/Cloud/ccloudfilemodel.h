#pragma once
#include "cloudfileitem.h"
#include "zucloudbase_global.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QVector>

// Every file, folder and received share of the user's cloud disk as one flat list, in the order the
// rows were added; a row knows its folder only by its "pid". GUI thread only. Rows passed to the
// operations are rows of this model; rows out of range are ignored. Lookups by id and by parent use
// hash indexes but answer exactly what a scan from the first row would.
class ZUCLOUDBASE_EXPORT CCloudFileModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1, // 257
        PidRole,
        StatusRole,
        NameRole,
        UrlRole,
        CheckedRole,
        TouchedRole,
        EditedRole,
        IconRole,
        SizeRole,
        SizeStringRole,
        TimeRole,
        TimeStringRole,
        IsFolderRole,
        FileNamePartRole,
        FileSuffixRole, // 272
    };

    explicit CCloudFileModel(QObject *parent = nullptr);
    ~CCloudFileModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setFiles(const QVariantList &rows);
    void appendFile(const CloudFileItem &item);
    void updateFile(const CloudFileItem &item);
    CloudFileItem fileAt(int row) const;
    CloudFileItem fileById(const QString &fileId) const;
    QList<CloudFileItem> childrenOf(const QString &pid) const;
    QList<CloudFileItem> folders(int statusMask) const;
    QList<CloudFileItem> checkedFiles(const QList<int> &rows) const;
    // Selection bits: 1 checked, 2 a checked folder, 4 only folders checked, 8 all own rows checked.
    int checkStateOf(const QList<int> &rows) const;
    void checkRows(const QList<int> &rows, bool checked);
    void checkRow(int row, bool checked);
    void checkOnly(int row, const QList<int> &rows);
    void clearEdited(const QList<int> &rows);
    void editOnly(int row, bool edit, const QList<int> &rows);
    void clearTouched(const QList<int> &rows);
    void touchOnly(int row, const QList<int> &rows);
    qint64 shareIdOf(const QString &fileId) const; // -1 when none
    bool hasShared() const;
    bool removeShared(const QString &fileId);

private:
    bool inRange(int row) const { return row >= 0 && row < m_files.size(); }
    void rowChanged(int row);
    void rebuildIndexes();
    void indexRow(int row);

    QList<CloudFileItem> m_files;
    QHash<QString, int> m_firstRowById;       // the first row of each "fileId"
    QHash<QString, QVector<int>> m_rowsByPid; // ascending rows per "pid"
};
