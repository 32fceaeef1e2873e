#pragma once
#include "cfiletransfercache.h"
#include "zucloudbase_global.h"

#include <QAbstractListModel>
#include <QList>

// Finished uploads and downloads in the order they arrived; each entry keeps the record file it
// was written to or read from. GUI thread; rows out of range are ignored.
class ZUCLOUDBASE_EXPORT CCloudHistoryModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        FileTypeRole = Qt::UserRole + 1, // 257
        FileNameRole,
        FileCheckedRole,
        FileIconRole,
        FileSizeStrRole,
        FilePathRole,
        FileTimeStrRole, // 263
    };

    explicit CCloudHistoryModel(QObject *parent = nullptr);
    ~CCloudHistoryModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void appendItem(const History_info &info);
    History_info itemAt(int row) const;
    void removeItem(int row); // with its own record file
    void removeAll();         // the listed entries and their record files
    void checkFile(int row, bool checked);
    void checkSingle(int row);
    void checkAll(bool checked);
    int checkState() const;

private:
    bool inRange(int row) const { return row >= 0 && row < m_items.size(); }
    static void removeRecord(const History_info &info);

    QList<History_info> m_items;
};
