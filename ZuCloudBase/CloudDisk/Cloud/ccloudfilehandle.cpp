/*
 * Posts cloud-disk requests and turns the JSON replies into signals and flat row maps. Each
 * operation builds a request and a body and passes them to post(), which judges the reply and runs
 * the operation's own handler. Folders, files and shares pass through separate row builders, so
 * that list replies, new folders and pushed share notices end up with the same keys. Counts are
 * validated before a row is built, and an entry with a bad count is left out without failing the
 * rest of the list. The list and usage requests emit nothing on failure, while the other
 * operations report failure through their signal.
 */
#include "ccloudfilehandle.h"
#include "zujson.h"
#include "zunumber.h"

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

// Both rename handlers compare the reply's code with this to choose the duplicate-name text over
// the general failure text.
constexpr int kCodeDuplicateName = 2004;
// Written to the "status" key of the rows. The file model tests that status with bit masks, so the
// values must stay distinct bits.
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

// A size, id or time in milliseconds: a whole JSON number or decimal text within [0, 2^53] (what the rows
// carry exactly as JSON numbers); absent, null or empty text is 0. Anything else is refused with a log line
// naming the key, and its row or notice is dropped.
bool countOf(const QJsonObject &object, const char *key, qint64 *out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // Text is trimmed first, so "  " counts as empty and gives 0 without reaching toInt64.
    if (value.isString() && value.toString().trimmed().isEmpty()) {
        *out = 0;
        return true;
    }
    // The upper bound matters because callers cast the count to double for the row:
    // 9007199254740993 would come back as 9007199254740992, which for a share id would name
    // another share.
    if (ZuJson::toInt64(value, out, 0, ZuNumber::kMaxExactInteger))
        return true;
    qWarning().noquote() << "cloud: dropped an item whose" << key << "is no count within 2^53";
    return false;
}

// Platform times are local "yyyy-MM-dd hh:mm:ss"; anything else gives 0.
qint64 platformTime(const QJsonValue &value)
{
    // The format has no zone, so QDateTime reads the text as local time. A number or null turns
    // into empty text here, which does not parse and so gives 0.
    const QDateTime time = QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return time.isValid() ? time.toMSecsSinceEpoch() : 0;
}

// A missing key or a value that is not text gives an empty string; an id sent as a JSON number
// would therefore arrive empty.
QString text(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

// pid is supplied by the caller because a nested folder takes its parent from its place in the
// tree. The row has no size, address, MD5 or share keys, so readers must cope with their absence.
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

// False (the file left out) when its size is no count.
bool fileRow(const QJsonObject &file, const QString &pid, QJsonObject *row)
{
    // The size is checked before *row is assigned, so a refused file leaves the caller's object
    // untouched.
    qint64 size = 0;
    if (!countOf(file, "totalSize", &size))
        return false;
    *row = QJsonObject {
        { QStringLiteral("pid"), pid },
        { QStringLiteral("fileId"), text(file, "fileId") },
        { QStringLiteral("fileName"), text(file, "fileName") },
        { QStringLiteral("is_folder"), false },
        { QStringLiteral("fileUrl"), text(file, "accLocation") },
        { QStringLiteral("fileMd5"), text(file, "identifier") },
        { QStringLiteral("fileSize"), double(size) },
        { QStringLiteral("fileUpdateTime"), double(platformTime(file.value(QStringLiteral("updateTime")))) },
        { QStringLiteral("status"), kStatusNormal },
    };
    return true;
}

// False (the share left out) when its id or size is no count.
bool shareRow(const QJsonObject &share, QJsonObject *row)
{
    // Both counts must pass before *row is written. The share then goes under the root "0",
    // whatever folder it came from on the sharer's side.
    qint64 shareId = 0;
    qint64 size = 0;
    if (!countOf(share, "shareId", &shareId) || !countOf(share, "shareFilesize", &size))
        return false;
    // QJsonValue compares type as well as value: the text "2" marks a folder, while a number 2
    // would make the row a file. The result also decides which key supplies the id.
    const bool isFolder = share.value(QStringLiteral("shareType")) == QJsonValue(QStringLiteral("2"));
    *row = QJsonObject {
        { QStringLiteral("pid"), QStringLiteral("0") },
        { QStringLiteral("is_folder"), isFolder },
        { QStringLiteral("fileId"), text(share, isFolder ? "shareFolderid" : "shareFileid") },
        { QStringLiteral("fileName"), text(share, "shareFilename") },
        { QStringLiteral("fileUpdateTime"), double(platformTime(share.value(QStringLiteral("shareTime")))) },
        { QStringLiteral("shareId"), double(shareId) },
        { QStringLiteral("sharePerson"), text(share, "shareName") },
        { QStringLiteral("status"), kStatusShared },
        { QStringLiteral("fileSize"), double(size) },
    };
    return true;
}

void appendFile(QVariantList &rows, const QJsonObject &file, const QString &pid)
{
    QJsonObject row;
    if (fileRow(file, pid, &row))
        rows.append(row.toVariantMap());
}

// The folder's row, then its subfolders (each with its own contents), then its files.
void appendFolder(QVariantList &rows, const QJsonObject &folder, const QString &pid)
{
    // A parent's row is appended before its contents, so a reader going through the list in order
    // meets the folder first. Folder A holding subfolder B (with file b) and file a gives A, B, b,
    // a.
    rows.append(folderRow(folder, pid).toVariantMap());
    const QString id = text(folder, "folderId");
    // A missing list reads as an empty array, which ends the recursion at the innermost folder.
    for (const QJsonValue &sub : folder.value(QStringLiteral("fileVoList")).toArray())
        appendFolder(rows, sub.toObject(), id);
    for (const QJsonValue &file : folder.value(QStringLiteral("fileInfoList")).toArray())
        appendFile(rows, file.toObject(), id);
}

} // namespace

CCloudFileHandle::CCloudFileHandle() = default;
CCloudFileHandle::~CCloudFileHandle() = default;

CCloudFileHandle *CCloudFileHandle::getInstance()
{
    // The static is a plain pointer, so the object's lifetime is tied to the application object
    // and not to static destruction. The cleanup's own call to getInstance() returns the pointer
    // already made and creates nothing new. The pointer is not reset afterwards, so getInstance()
    // must not be used once the application object is gone.
    static CCloudFileHandle *instance = [] {
        auto *made = new CCloudFileHandle;
        // Released with the application object, while Qt's network stack is still there.
        qAddPostRoutine([] { delete CCloudFileHandle::getInstance(); });
        return made;
    }();
    return instance;
}

// onReply is copied into the connection and runs once, when the reply finishes. It receives only
// the judged result and never the reply itself, which is released right after it returns.
template<typename Handler>
void CCloudFileHandle::post(const QNetworkRequest &request, const QByteArray &body, Handler onReply)
{
    QNetworkReply *reply = postJson(request, body);
    // finished also follows a network error, so a failed transfer reaches onReply too. With this
    // as the context object, the handler no longer runs after the instance is destroyed.
    connect(reply, &QNetworkReply::finished, this, [this, reply, onReply] {
        OUTPUT_PARAM out;
        // readAll() drains the reply, so the body can be read only once. out is passed on even
        // when ok is false, because handlers take the error code or message from it.
        const bool ok = isNewSuccess(reply->readAll(), out);
        onReply(ok, out);
        deleteReply(reply);
    });
}

// Uses "0" as the parent id of top-level entries, the same value the share rows carry, so that
// root contents can be looked up by a single pid. Missing arrays add no rows, and an empty data
// object gives an empty list.
QVariantList CCloudFileHandle::flattenList(const QJsonObject &data)
{
    QVariantList rows;
    for (const QJsonValue &folder : data.value(QStringLiteral("fileFolder")).toArray())
        appendFolder(rows, folder.toObject(), QStringLiteral("0"));
    for (const QJsonValue &file : data.value(QStringLiteral("file")).toArray())
        appendFile(rows, file.toObject(), QStringLiteral("0"));
    for (const QJsonValue &share : data.value(QStringLiteral("shareList")).toArray()) {
        QJsonObject row;
        if (shareRow(share.toObject(), &row))
            rows.append(row.toVariantMap());
    }
    return rows;
}

// The body is captured only for the log line. A successful reply without data still emits an empty
// list, whereas a failed one emits no signal.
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
        qint64 used = 0;
        qint64 total = 0;
        // Both figures must be valid or neither is announced. An absent figure counts as 0, so a
        // receiver that divides by the total must allow for 0.
        if (countOf(data, "usedSize", &used) && countOf(data, "maxSize", &total))
            emit cloudUserdRS(used, total);
    });
}

// index is not used here, only handed back so that the receiver knows where in its tree the
// request began. It is a plain QModelIndex, which does not follow later changes to the model. An
// empty map means failure.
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
        // The parent id is taken from the reply, not from the parentId argument.
        emit creatFolderResult(folderRow(data, text(data, "folderParentidd")).toVariantMap(), index);
    });
}

// On success the signal repeats the requested id and name, not values from the reply. On failure
// both are empty and only the error text is set.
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

// parentId goes into the request but is not part of the signal.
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

// The signal carries no ids, so a receiver cannot tell from it which files moved. The destination
// key here is "folderId", while moveFolder uses "destId".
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

// The requested ids come back on failure as well, so a receiver must test the result before
// dropping rows.
void CCloudFileHandle::deleteFile(const QStringList &fileIds)
{
    const QJsonObject body { { QStringLiteral("fileIds"), textArray(fileIds) } };
    post(generateRequestV2(kDeleteFilePath), compact(body), [this, fileIds](bool ok, const OUTPUT_PARAM &out) {
        emit deleteFileResult(ok, fileIds, ok ? QString() : out.errorMsg);
    });
}

// Unlike deleteFile, the result does not name the deleted folders.
void CCloudFileHandle::deleteFolder(const QStringList &folderIds)
{
    const QJsonObject body { { QStringLiteral("folderIds"), textArray(folderIds) } };
    post(generateRequestV2(kDeleteFolderPath), compact(body), [this](bool ok, const OUTPUT_PARAM &out) {
        emit deleteFolderResult(ok, ok ? QString() : out.errorMsg);
    });
}

// The kind of share selects the key, "folderId" or "fileId"; under either one the ids are sent as
// an array.
void CCloudFileHandle::acceptFile(const QStringList &ids, qint64 shareId, bool isFolder)
{
    const QJsonObject body { { isFolder ? QStringLiteral("folderId") : QStringLiteral("fileId"), textArray(ids) },
                             { QStringLiteral("shareId"), shareId } };
    post(generateRequestV2(kAcceptPath), compact(body), [this](bool ok, const OUTPUT_PARAM &) {
        emit acceptFileRS(ok);
    });
}

// Only the share id is posted. id is kept to tell the receiver which row to drop, and is empty on
// failure.
void CCloudFileHandle::ignoreFile(const QString &id, qint64 shareId)
{
    const QJsonObject body { { QStringLiteral("shareId"), shareId } };
    post(generateRequestV2(kIgnorePath), compact(body), [this, id](bool ok, const OUTPUT_PARAM &) {
        emit ignoreFileRS(ok, ok ? id : QString());
    });
}

QVariant CCloudFileHandle::parseShareNotice(const QByteArray &payload)
{
    const QJsonDocument document = ZuJson::parse(payload);
    const QJsonObject data = document.object().value(QStringLiteral("data")).toObject();
    // These type checks come before countOf because it would accept a missing shareId as 0 or one
    // given as text. For a payload that is no object, data is simply empty, so reading it ahead of
    // the check does no harm.
    if (!document.isObject() || !data.value(QStringLiteral("id")).isString()
        || !data.value(QStringLiteral("shareId")).isDouble())
        return QVariant();
    qint64 size = 0;
    qint64 time = 0;
    qint64 shareId = 0;
    // The notice gives its time as a count, used directly as the row's time, unlike list replies,
    // whose date text goes through platformTime.
    if (!countOf(data, "fileSize", &size) || !countOf(data, "shareTime", &time) || !countOf(data, "shareId", &shareId))
        return QVariant();
    const QJsonObject row {
        { QStringLiteral("pid"), QStringLiteral("0") },
        { QStringLiteral("fileId"), text(data, "id") },
        { QStringLiteral("fileName"), text(data, "name") },
        { QStringLiteral("fileSize"), double(size) },
        { QStringLiteral("is_folder"), data.value(QStringLiteral("shareType")) == QJsonValue(QStringLiteral("2")) },
        { QStringLiteral("fileUpdateTime"), double(time) },
        { QStringLiteral("shareId"), double(shareId) },
        { QStringLiteral("sharePerson"), text(data, "sharers") },
        { QStringLiteral("status"), kStatusShared },
    };
    return row.toVariantMap();
}
