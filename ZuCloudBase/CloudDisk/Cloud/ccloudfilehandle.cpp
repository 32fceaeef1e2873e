#include "ccloudfilehandle.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QNetworkReply>

namespace {

const QString kListPath = QStringLiteral("/basic/uploader/selectFileList");
const QString kUsedPath = QStringLiteral("/basic/uploader/countCloudDiskSize");
const QString kNewFolderPath = QStringLiteral("/basic/uploader/newFileFolder");
const QString kFileRenamePath = QStringLiteral("/basic/uploader/fileRename");
const QString kFolderRenamePath = QStringLiteral("/basic/uploader/changeFileFolder");
const QString kMoveFilePath = QStringLiteral("/basic/uploader/moveFile");
const QString kMoveFolderPath = QStringLiteral("/basic/uploader/moveFileFolder");
const QString kDeleteFilePath = QStringLiteral("/basic/uploader/deleteFile");
const QString kDeleteFolderPath = QStringLiteral("/basic/uploader/delFileFolder");
const QString kAcceptPath = QStringLiteral("/basic/uploader/acceptFile");
const QString kIgnorePath = QStringLiteral("/basic/uploader/ignoreFile");

constexpr int kCodeDuplicateName = 2004;
constexpr int kStatusNormal = 1;
constexpr int kStatusShared = 2;

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonArray textArray(const QStringList &texts)
{
    return QJsonArray::fromStringList(texts);
}

// A JSON number, or a text holding one; anything else is 0.
qint64 integerOf(const QJsonValue &value)
{
    if (value.isDouble())
        return qint64(value.toDouble());
    if (value.isString())
        return value.toString().toLongLong();
    return 0;
}

// Platform times are local "yyyy-MM-dd hh:mm:ss"; anything else gives 0.
qint64 platformTime(const QJsonValue &value)
{
    const QDateTime time = QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return time.isValid() ? time.toMSecsSinceEpoch() : 0;
}

QString text(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

QJsonObject folderRow(const QJsonObject &folder, const QString &pid)
{
    return QJsonObject {
        { QStringLiteral("pid"), pid },
        { QStringLiteral("fileId"), text(folder, "folderId") },
        { QStringLiteral("fileName"), text(folder, "folderName") },
        { QStringLiteral("is_folder"), true },
        { QStringLiteral("fileUpdateTime"), double(platformTime(folder.value(QStringLiteral("folderUpdatetime")))) },
        { QStringLiteral("status"), kStatusNormal },
    };
}

QJsonObject fileRow(const QJsonObject &file, const QString &pid)
{
    return QJsonObject {
        { QStringLiteral("pid"), pid },
        { QStringLiteral("fileId"), text(file, "fileId") },
        { QStringLiteral("fileName"), text(file, "fileName") },
        { QStringLiteral("is_folder"), false },
        { QStringLiteral("fileUrl"), text(file, "accLocation") },
        { QStringLiteral("fileMd5"), text(file, "identifier") },
        { QStringLiteral("fileSize"), double(integerOf(file.value(QStringLiteral("totalSize")))) },
        { QStringLiteral("fileUpdateTime"), double(platformTime(file.value(QStringLiteral("updateTime")))) },
        { QStringLiteral("status"), kStatusNormal },
    };
}

QJsonObject shareRow(const QJsonObject &share)
{
    const bool isFolder = share.value(QStringLiteral("shareType")) == QJsonValue(QStringLiteral("2"));
    return QJsonObject {
        { QStringLiteral("pid"), QStringLiteral("0") },
        { QStringLiteral("is_folder"), isFolder },
        { QStringLiteral("fileId"), text(share, isFolder ? "shareFolderid" : "shareFileid") },
        { QStringLiteral("fileName"), text(share, "shareFilename") },
        { QStringLiteral("fileUpdateTime"), double(platformTime(share.value(QStringLiteral("shareTime")))) },
        { QStringLiteral("shareId"), double(integerOf(share.value(QStringLiteral("shareId")))) },
        { QStringLiteral("sharePerson"), text(share, "shareName") },
        { QStringLiteral("status"), kStatusShared },
        { QStringLiteral("fileSize"), double(integerOf(share.value(QStringLiteral("shareFilesize")))) },
    };
}

// The folder's row, then its subfolders (each with its own contents), then its files.
void appendFolder(QVariantList &rows, const QJsonObject &folder, const QString &pid)
{
    rows.append(folderRow(folder, pid).toVariantMap());
    const QString id = text(folder, "folderId");
    for (const QJsonValue &sub : folder.value(QStringLiteral("fileVoList")).toArray())
        appendFolder(rows, sub.toObject(), id);
    for (const QJsonValue &file : folder.value(QStringLiteral("fileInfoList")).toArray())
        rows.append(fileRow(file.toObject(), id).toVariantMap());
}

} // namespace

CCloudFileHandle::CCloudFileHandle() = default;
CCloudFileHandle::~CCloudFileHandle() = default;

CCloudFileHandle *CCloudFileHandle::getInstance()
{
    static CCloudFileHandle *instance = [] {
        auto *made = new CCloudFileHandle;
        // Released with the application object, while Qt's network stack is still there.
        qAddPostRoutine([] { delete CCloudFileHandle::getInstance(); });
        return made;
    }();
    return instance;
}

template<typename Handler>
void CCloudFileHandle::post(const QNetworkRequest &request, const QByteArray &body, Handler onReply)
{
    QNetworkReply *reply = postJson(request, body);
    connect(reply, &QNetworkReply::finished, this, [this, reply, onReply] {
        OUTPUT_PARAM out;
        const bool ok = isNewSuccess(reply->readAll(), out);
        onReply(ok, out);
        deleteReply(reply);
    });
}

QVariantList CCloudFileHandle::flattenList(const QJsonObject &data)
{
    QVariantList rows;
    for (const QJsonValue &folder : data.value(QStringLiteral("fileFolder")).toArray())
        appendFolder(rows, folder.toObject(), QStringLiteral("0"));
    for (const QJsonValue &file : data.value(QStringLiteral("file")).toArray())
        rows.append(fileRow(file.toObject(), QStringLiteral("0")).toVariantMap());
    for (const QJsonValue &share : data.value(QStringLiteral("shareList")).toArray())
        rows.append(shareRow(share.toObject()).toVariantMap());
    return rows;
}

void CCloudFileHandle::getCloudList()
{
    const QByteArray body = compact({ { QStringLiteral("loginFlag"), 6 } });
    post(generateRequestV2(kListPath), body, [this, body](bool ok, const OUTPUT_PARAM &out) {
        if (!ok) {
            qWarning().noquote() << "getCloudList err" << body;
            return;
        }
        emit cloudListRestult(flattenList(out.jsonObject.value(QStringLiteral("data")).toObject()));
    });
}

void CCloudFileHandle::getCloudUsed()
{
    post(generateRequest(kUsedPath, QString()), compact({}), [this](bool ok, const OUTPUT_PARAM &out) {
        if (!ok)
            return;
        const QJsonObject data = out.jsonObject.value(QStringLiteral("data")).toObject();
        emit cloudUserdRS(integerOf(data.value(QStringLiteral("usedSize"))),
                          integerOf(data.value(QStringLiteral("maxSize"))));
    });
}

void CCloudFileHandle::creatFolder(const QString &parentId, const QString &name, const QModelIndex &index)
{
    const QJsonObject body { { QStringLiteral("folderParentidd"), parentId },
                             { QStringLiteral("folderName"), name },
                             { QStringLiteral("loginFlag"), 6 } };
    post(generateRequestV2(kNewFolderPath), compact(body), [this, index](bool ok, const OUTPUT_PARAM &out) {
        if (!ok) {
            emit creatFolderResult(QVariantMap(), index);
            return;
        }
        const QJsonObject data = out.jsonObject.value(QStringLiteral("data")).toObject();
        emit creatFolderResult(folderRow(data, text(data, "folderParentidd")).toVariantMap(), index);
    });
}

void CCloudFileHandle::changeFileName(const QString &fileId, const QString &name)
{
    const QJsonObject body { { QStringLiteral("id"), fileId }, { QStringLiteral("filename"), name } };
    const QByteArray indented = QJsonDocument(body).toJson(QJsonDocument::Indented);
    post(generateRequestV2(kFileRenamePath), indented, [this, fileId, name](bool ok, const OUTPUT_PARAM &out) {
        if (ok) {
            emit changeFileNameResult(true, fileId, name, QString());
            return;
        }
        const QString err = out.code == kCodeDuplicateName
            ? QCoreApplication::translate("CCloudFileHandle", "文件名重复")
            : QCoreApplication::translate("CCloudFileHandle", "文件重命名失败");
        emit changeFileNameResult(false, QString(), QString(), err);
    });
}

void CCloudFileHandle::changeFolderName(const QString &folderId, const QString &parentId, const QString &name)
{
    const QJsonObject body { { QStringLiteral("folderId"), folderId },
                             { QStringLiteral("folderName"), name },
                             { QStringLiteral("folderParentidd"), parentId } };
    post(generateRequestV2(kFolderRenamePath), compact(body), [this, folderId, name](bool ok, const OUTPUT_PARAM &out) {
        if (ok) {
            emit changeFolderNameResult(true, folderId, name, QString());
            return;
        }
        const QString err = out.code == kCodeDuplicateName
            ? QCoreApplication::translate("CCloudFileHandle", "文件夹名重复")
            : QCoreApplication::translate("CCloudFileHandle", "文件夹重命名失败");
        emit changeFolderNameResult(false, QString(), QString(), err);
    });
}

void CCloudFileHandle::moveFile(const QStringList &fileIds, const QString &destId)
{
    const QJsonObject body { { QStringLiteral("fileIds"), textArray(fileIds) }, { QStringLiteral("folderId"), destId } };
    post(generateRequestV2(kMoveFilePath), compact(body), [this](bool ok, const OUTPUT_PARAM &out) {
        emit moveFileResult(ok, ok ? QString() : out.errorMsg);
    });
}

void CCloudFileHandle::moveFolder(const QStringList &folderIds, const QString &destId)
{
    const QJsonObject body { { QStringLiteral("destId"), destId }, { QStringLiteral("sourceIds"), textArray(folderIds) } };
    post(generateRequestV2(kMoveFolderPath), compact(body), [this](bool ok, const OUTPUT_PARAM &out) {
        emit moveFolderResult(ok, ok ? QString() : out.errorMsg);
    });
}

void CCloudFileHandle::deleteFile(const QStringList &fileIds)
{
    const QJsonObject body { { QStringLiteral("fileIds"), textArray(fileIds) } };
    post(generateRequestV2(kDeleteFilePath), compact(body), [this, fileIds](bool ok, const OUTPUT_PARAM &out) {
        emit deleteFileResult(ok, fileIds, ok ? QString() : out.errorMsg);
    });
}

void CCloudFileHandle::deleteFolder(const QStringList &folderIds)
{
    const QJsonObject body { { QStringLiteral("folderIds"), textArray(folderIds) } };
    post(generateRequestV2(kDeleteFolderPath), compact(body), [this](bool ok, const OUTPUT_PARAM &out) {
        emit deleteFolderResult(ok, ok ? QString() : out.errorMsg);
    });
}

void CCloudFileHandle::acceptFile(const QStringList &ids, qint64 shareId, bool isFolder)
{
    const QJsonObject body { { isFolder ? QStringLiteral("folderId") : QStringLiteral("fileId"), textArray(ids) },
                             { QStringLiteral("shareId"), shareId } };
    post(generateRequestV2(kAcceptPath), compact(body), [this](bool ok, const OUTPUT_PARAM &) {
        emit acceptFileRS(ok);
    });
}

void CCloudFileHandle::ignoreFile(const QString &id, qint64 shareId)
{
    const QJsonObject body { { QStringLiteral("shareId"), shareId } };
    post(generateRequestV2(kIgnorePath), compact(body), [this, id](bool ok, const OUTPUT_PARAM &) {
        emit ignoreFileRS(ok, ok ? id : QString());
    });
}

QVariant CCloudFileHandle::parseShareNotice(const QByteArray &payload)
{
    const QJsonDocument document = QJsonDocument::fromJson(payload);
    const QJsonObject data = document.object().value(QStringLiteral("data")).toObject();
    if (!document.isObject() || !data.value(QStringLiteral("id")).isString()
        || !data.value(QStringLiteral("shareId")).isDouble())
        return QVariant();
    const QJsonObject row {
        { QStringLiteral("pid"), QStringLiteral("0") },
        { QStringLiteral("fileId"), text(data, "id") },
        { QStringLiteral("fileName"), text(data, "name") },
        { QStringLiteral("fileSize"), double(integerOf(data.value(QStringLiteral("fileSize")))) },
        { QStringLiteral("is_folder"), data.value(QStringLiteral("shareType")) == QJsonValue(QStringLiteral("2")) },
        { QStringLiteral("fileUpdateTime"), double(integerOf(data.value(QStringLiteral("shareTime")))) },
        { QStringLiteral("shareId"), double(integerOf(data.value(QStringLiteral("shareId")))) },
        { QStringLiteral("sharePerson"), text(data, "sharers") },
        { QStringLiteral("status"), kStatusShared },
    };
    return row.toVariantMap();
}
