#pragma once
#include "cnetworkhandle.h"
#include "zucloudbase_global.h"

#include <QModelIndex>
#include <QStringList>
#include <QVariant>

// Client of the platform's cloud-disk API: one JSON POST per operation, each answered by one signal
// on the GUI thread. The list reply's nested folder tree is flattened into row maps in pre-order
// (subfolders before files at every level, then root files, then shares). Row map keys: "pid",
// "fileId", "fileName", "is_folder", "fileUrl", "fileMd5", "fileSize", "fileUpdateTime" (ms since
// 1970, platform times read as local time), "status" (1 own, 2 shared with the user), "shareId",
// "sharePerson". One process-wide instance; every request is independent.
class ZUCLOUDBASE_EXPORT CCloudFileHandle : public CNetWorkHandle
{
    Q_OBJECT
public:
    static CCloudFileHandle *getInstance();
    ~CCloudFileHandle() override;

    void getCloudList();
    void getCloudUsed();
    void creatFolder(const QString &parentId, const QString &name, const QModelIndex &index);
    void changeFileName(const QString &fileId, const QString &name);
    void changeFolderName(const QString &folderId, const QString &parentId, const QString &name);
    void moveFile(const QStringList &fileIds, const QString &destId);
    void moveFolder(const QStringList &folderIds, const QString &destId);
    void deleteFile(const QStringList &fileIds);
    void deleteFolder(const QStringList &folderIds);
    void acceptFile(const QStringList &ids, qint64 shareId, bool isFolder);
    void ignoreFile(const QString &id, qint64 shareId);

    // The row of a share notice pushed over MQTT. Only a JSON object whose "data" holds a text "id"
    // and a number "shareId" is taken (any broker client may publish), and only when its id, size and time
    // are counts within 2^53; else an invalid variant.
    static QVariant parseShareNotice(const QByteArray &payload);
    // The flat row list of a list reply's "data" object: each folder, then its subfolders, then its files;
    // then the top-level files and the received shares.
    static QVariantList flattenList(const QJsonObject &data);

signals:
    void cloudListRestult(const QVariantList &list);
    void cloudUserdRS(qint64 used, qint64 total);
    void deleteFolderResult(bool result, const QString &err);
    void deleteFileResult(bool result, const QStringList &list, const QString &err);
    void moveFolderResult(bool result, const QString &err);
    void moveFileResult(bool result, const QString &err);
    void creatFolderResult(const QVariantMap &map, const QModelIndex &index);
    void changeFileNameResult(bool result, const QString &id, const QString &name, const QString &err);
    void changeFolderNameResult(bool result, const QString &id, const QString &name, const QString &err);
    void acceptFileRS(bool result);
    void ignoreFileRS(bool result, const QString &id);

private:
    CCloudFileHandle();
    // Posts body to path and hands the judged reply to onReply, then releases the reply.
    template<typename Handler>
    void post(const QNetworkRequest &request, const QByteArray &body, Handler onReply);
};
