#pragma once
#include "zucloudbase_global.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

class QFile;

// State of one unfinished download; file fileId.dat in the download folder.
struct ZUCLOUDBASE_EXPORT Download_Info
{
    QString fileId;
    QString fileName;
    QString fileMd5;
    QString filePath;
    QString fileUrl;
    qint64 totalSize = 0;
    qint64 receivedSize = 0;
    qint32 speed = 0;          // not stored
    qint32 blockSize = 1048576;
    qint32 remainingTime = 0;  // not stored
};

// One finished transfer of the history.
struct ZUCLOUDBASE_EXPORT History_info
{
    qint32 type = 0; // 0 upload, 1 download
    QString fileName;
    QString fileMd5;
    QString filePath;
    QString fileSizeStr;
    QString fileTime;    // "yyyy.MM.dd"
    bool checked = false; // not stored
    QString recordPath;   // not stored: the record file this entry was written to or read from
};

// State of one unfinished upload; file fileMd5.dat in the upload folder. Texts are UTF-8 in memory.
struct ZUCLOUDBASE_EXPORT UPLOAD_INFO
{
    QByteArray fileName;
    QByteArray fileMd5;
    QByteArray filePath;
    QByteArray uploadId;
    QByteArray folderId = QByteArrayLiteral("0");
    QByteArray fileUrl;
    qint64 totalSize = 0;
    qint64 uploadedSize = 0;
    qint32 speed = 0;         // not stored
    qint32 remainingTime = 0; // not stored
    qint32 blockSize = 1048576;
    qint32 partNumber = 1;
    bool isNew = true;        // not stored; false once read back
    qint64 createTime = 0;    // seconds since 1970-01-01 UTC
    qint32 step = 0;
};

// Reads and writes one record file. A file is the bare sequence of its fields in a big-endian
// QDataStream (QString: u32 byte count or 0xFFFFFFFF for null, then UTF-16BE; qint32/qint64 BE):
//   download: fileId, fileName, filePath, fileMd5, fileUrl (texts), totalSize, receivedSize (i64), blockSize (i32)
//   history:  type (i32), fileName, fileMd5, filePath, fileSizeStr, fileTime (texts)
//   upload:   fileName, fileMd5, filePath, uploadId, fileUrl (texts), totalSize, uploadedSize (i64),
//             blockSize, partNumber (i32), createTime (i64), step (i32), folderId (text)
// A writer (open mode with WriteOnly) replaces the record file whole on each write: the bytes go to
// a hidden file beside it, which is flushed and renamed over it, so a killed process leaves the old
// record or the new one, never a mix. A read fails (false, logged) when the stream runs short or
// the sizes cannot be true. GUI thread; not copyable.
class ZUCLOUDBASE_EXPORT CFileTransferCache
{
public:
    CFileTransferCache();
    ~CFileTransferCache();
    CFileTransferCache(const CFileTransferCache &) = delete;
    CFileTransferCache &operator=(const CFileTransferCache &) = delete;

    // The first call fixes the path; later calls reopen that path in the given mode.
    bool open(const QString &path, QIODevice::OpenMode mode);
    void close();
    bool isOpen() const;

    bool read(Download_Info &info);
    bool read(History_info &info);
    bool read(UPLOAD_INFO &info);
    bool write(const Download_Info &info);
    bool write(const History_info &info);
    bool write(const UPLOAD_INFO &info);

    QString errorString() const;

    // The record bytes alone, as written to a file.
    static QByteArray encode(const Download_Info &info);
    static QByteArray encode(const History_info &info);
    static QByteArray encode(const UPLOAD_INFO &info);

private:
    bool writeBytes(const QByteArray &bytes);
    bool readable();

    std::unique_ptr<QFile> m_file;
    QString m_path;
    bool m_writer = false;
    bool m_writerOpen = false;
    QString m_errorString;
};
