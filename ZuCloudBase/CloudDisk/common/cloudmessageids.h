#pragma once
#include "zucloudbase_global.h"

#include <QMetaType>
#include <QString>

// Message ids of the cloud library's own dispatcher (clouddispatcher.h); they live only there.
// The comment gives the payload and the delivery (sync: PostLfMessage, async: PostLfMessageAsync).
constexpr quint16 DEF_CLOUD_UPLOAD_FILES = 1001;       // sync, QStringList {folder id, local paths...}
constexpr quint16 DEF_CLOUD_UPLOAD_DONE = 1002;        // sync, QVariantMap: the uploaded file's cloud row
constexpr quint16 DEF_CLOUD_UPLOAD_ERROR = 1003;       // sync, QString: the task's file name
constexpr quint16 DEF_CLOUD_UPLOAD_CANCEL = 1004;      // sync, QString: a local file path
constexpr quint16 DEF_CLOUD_DOWNLOAD_FILES = 1011;     // sync, QVariantList of CLOUD_FILE
constexpr quint16 DEF_CLOUD_DOWNLOAD_DELETED = 1012;   // sync, QString: file id
constexpr quint16 DEF_CLOUD_DOWNLOAD_DONE = 1013;      // sync, QVariantMap {"fileId", "fileMd5", "filePath", "fileUrl"}
constexpr quint16 DEF_CLOUD_DOWNLOAD_RESTORED = 1014;  // sync, QString: file id of a restored task
constexpr quint16 DEF_CLOUD_TRANSFER_DONE = 1021;      // sync, QVariantMap: the finished transfer's record
constexpr quint16 DEF_CLOUD_HAS_SHARED = 1041;         // sync, bool: a row of the list is shared
constexpr quint16 DEF_CLOUD_OPEN_FILE = 1100;          // async, QStringList {file URL, local path, MD5}
constexpr quint16 DEF_CLOUD_SHARE_NOTICE = 1101;       // sync, QByteArray: the raw MQTT message

// One file to download (payload element of DEF_CLOUD_DOWNLOAD_FILES); registered as "CLOUD_FILE".
// fileSize is 64-bit: files of 4 GiB and more keep their size.
struct CLOUD_FILE
{
    QString fileId;
    QString fileName;
    qint64 fileSize = 0;
    QString filePath;
    QString fileUrl;
    QString fileMd5;
};
Q_DECLARE_METATYPE(CLOUD_FILE)
