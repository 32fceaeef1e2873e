#pragma once
#include "ccloudcontrolleri.h"
#include "cloudfileitem.h"

#include <QModelIndex>
#include <QStringList>
#include <QVariantList>

class CCloudFileModel;
class CCloudSortModel;
class QQmlContext;
class TreeModel;

// Controller of the cloud view's file page ("cloudListCtr"): turns the page's actions into cloud
// disk API calls (CCloudFileHandle) and transfer messages (cloudmessageids.h), applies the replies
// to its models and reports failures as tip texts (errorString). GUI thread. Every local path it
// builds from a cloud name goes through CCloudUtil's reduction, so nothing outside the chosen
// folder or the file cache is written or removed.
class ZUCLOUDBASE_EXPORT CCloudFileController : public CCloudControllerI
{
    Q_OBJECT
    Q_PROPERTY(int pageCtr READ pageCtr NOTIFY pageCtrChanged)
    Q_PROPERTY(int folderPageCtr READ folderPageCtr NOTIFY folderPageCtrChanged)
    Q_PROPERTY(bool folderCreate READ folderCreate NOTIFY folderCreateChanged)
public:
    static constexpr qint64 kDefaultQuotaBytes = 53687091200; // 50 GiB, until the cloud reports one

    explicit CCloudFileController(QObject *parent = nullptr);
    ~CCloudFileController() override;

    Q_INVOKABLE void getCloudFile();
    Q_INVOKABLE void getCloudFolder();
    Q_INVOKABLE void getMoveFolder(const QString &id);
    Q_INVOKABLE void addFile();
    Q_INVOKABLE void addFolder();
    Q_INVOKABLE void addFolder(const QModelIndex &index);
    Q_INVOKABLE void searchFile(const QString &text);
    Q_INVOKABLE void refresh(bool manual = true);
    Q_INVOKABLE void checkFile(int row, bool checked);
    Q_INVOKABLE void checkSingle(int row);
    Q_INVOKABLE void checkAll(bool checked);
    Q_INVOKABLE void touchSingle(int row);
    Q_INVOKABLE void touchNone();
    Q_INVOKABLE void editSingle(int row, bool edit);
    Q_INVOKABLE void editNone();
    Q_INVOKABLE void openFile(const QString &id, bool folder);
    Q_INVOKABLE void setPageForward();
    Q_INVOKABLE void setPageBackward();
    Q_INVOKABLE void sortFile(int sort, bool down);
    Q_INVOKABLE void moveFile(const QModelIndex &index, const QString &id);
    Q_INVOKABLE void moveFiles(const QModelIndex &index);
    Q_INVOKABLE void moveOpen() { }
    Q_INVOKABLE void moveClose() { }
    Q_INVOKABLE void copyFiles(const QModelIndex &) { }
    Q_INVOKABLE void downloadFile(const QString &id, const QString &dir = QString());
    Q_INVOKABLE void downloadFiles();
    Q_INVOKABLE void acceptFile(const QString &id);
    Q_INVOKABLE void ignoreFile(const QString &id);
    Q_INVOKABLE void renameFile(const QString &id, const QString &name);
    Q_INVOKABLE void removeFile(int row);
    Q_INVOKABLE void removeFiles();
    Q_INVOKABLE void setFolderNode(const QString &id);
    Q_INVOKABLE void setFolderForward();
    Q_INVOKABLE void setFolderBackward();
    Q_INVOKABLE void checkFolder(int row);
    Q_INVOKABLE void editFolder(int row, const QString &id, bool edit);
    Q_INVOKABLE bool invoking() const { return m_invoking; }
    Q_INVOKABLE QString node() const;

    int pageCtr() const { return m_pageCtr; }
    int folderPageCtr() const { return m_folderPageCtr; }
    bool folderCreate() const { return m_folderCreate; }

    // Set by the facade: the room form opens documents in the room and refuses media.
    void setRoomMode(bool room) { m_roomMode = room; }
    bool roomMode() const { return m_roomMode; }
    // Sets "cloudListModel" and "cloudFolderModel".
    void registerContext(QQmlContext *context);

    CCloudFileModel *fileModel() const { return m_fileModel; }
    CCloudSortModel *listModel() const { return m_listModel; }
    TreeModel *folderModel() const { return m_folderModel; }
    qint64 usedSize() const { return m_usedSize; }
    qint64 totalSize() const { return m_totalSize; }
    QStringList downloadingIds() const { return m_downloadingIds; }

signals:
    void pageCtrChanged(int pageCtr);
    void folderPageCtrChanged(int folderPageCtr);
    void folderCreateChanged(bool folderCreate);
    void cloudUsed(const QString &size, double value);

protected:
    bool event(QEvent *event) override;

private:
    void onCloudList(const QVariantList &rows);
    void onCloudUsed(qint64 used, qint64 total);
    void onCreatFolder(const QVariantMap &row, const QModelIndex &index);
    void onRenamed(bool ok, const QString &id, const QString &name, const QString &error);
    void onFilesDeleted(bool ok, const QStringList &ids, const QString &error);
    void onDownloadDone(const QVariantMap &map);

    void updateCheckState();
    void updatePage();
    void updateFolderPage();
    void updateCreate();
    void rebuildTree();
    void announceShared();
    int sourceRowOf(int viewRow) const;
    QList<int> shownRows() const;
    // Checked shown rows split into folder ids and (not pending-share) file ids.
    void checkedIds(QStringList *folders, QStringList *files) const;
    bool mayDelete(const CloudFileItem &item) const;
    QVariantList downloadEntries(const QString &folder, const QString &id);
    QString chooseFolder();
    static QString cachedCopyOf(const QString &md5, const QString &nameWithSuffix);

    CCloudFileModel *m_fileModel = nullptr;
    CCloudSortModel *m_listModel = nullptr;
    TreeModel *m_folderModel = nullptr;
    int m_pageCtr = 0;
    int m_folderPageCtr = 0;
    bool m_folderCreate = true;
    QString m_openingId;
    bool m_invoking = false;
    bool m_roomMode = false;
    qint64 m_usedSize = 0;
    qint64 m_totalSize = 0;
    QStringList m_downloadingIds;
};
