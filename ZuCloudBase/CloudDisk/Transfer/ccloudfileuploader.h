#pragma once
#include "ccloudtransferi.h"
#include "cfiletransfercache.h"

#include <QVariantMap>

class LfMd5Check;
class QFile;
class QNetworkReply;
class QTimer;

// Uploads one local file into one cloud folder by its MD5: asks the platform what it holds
// ("/basic/oss/get/has/upload"), then merges at once, continues after the parts it has, or starts a
// new multipart upload; parts of blockSize bytes go one at a time and the record (md5.dat in the
// upload folder) is replaced after each. A new upload id starts again at part 1 and byte 0; a part
// in flight is never sent twice; replies after cancel change nothing. GUI thread.
class ZUCLOUDBASE_EXPORT CCloudFileUploader : public CCloudTransferI
{
    Q_OBJECT
public:
    using CloudDir = int; // sent as "loginFlag"; the upload queue passes 6

    explicit CCloudFileUploader(QObject *parent = nullptr);
    ~CCloudFileUploader() override;

    void addTask(const QString &path, const QString &folderId, CloudDir kind);
    // False (logged) when the record cannot be read or is damaged: no task should be made of it.
    bool addCache(const QString &recordPath);

    bool start() override;
    void pause() override;
    void resume() override;
    void cancel() override;
    void retry() override;

    QString fileName() const { return QString::fromUtf8(m_info.fileName); }
    QString filePath() const { return QString::fromUtf8(m_info.filePath); }
    qint64 fileSize() const { return m_info.totalSize; }
    QString fileSizeStr() const { return QString::number(m_info.totalSize); }
    QVariantMap cloudFile() const { return m_cloudFile; }
    UPLOAD_INFO uploadInfo() const { return m_info; }
    QString recordPath() const { return m_recordPath; }
    bool error() const { return m_info.step < 0; }
    double progress() const;
    QString progressSize() const;
    QString progressStr() const;
    QString rate() const;

private slots:
    void checkMd5Finished();
    void getFileMd5Result(const QString &md5);
    void getUploadIdResult(QNetworkReply *reply);
    void uploadFileResult(QNetworkReply *reply);
    void uploadProgress();
    void cancelUploadRS(QNetworkReply *reply);

private:
    void checkFile();
    void checkFileResult(QNetworkReply *reply);
    void getFileMd5();
    void getUploadId();
    void uploadFile();
    QByteArray readBuffer();
    void mergeFile();
    void mergeFileResult(QNetworkReply *reply);
    void cancelUploadRQ();
    void stop();
    void writeCache();
    void removeRecord();
    QNetworkReply *post(const QString &path, const QJsonObject &body);
    QString suffix() const;

    LfMd5Check *m_md5Check = nullptr;
    CFileTransferCache m_cache;
    QString m_recordPath;
    QFile *m_file = nullptr;
    UPLOAD_INFO m_info;
    qint64 m_lastSample = 0;
    QTimer *m_timer = nullptr;
    bool m_cancelling = false;
    QVariantMap m_cloudFile;
    bool m_recordPathReady = false;
    CloudDir m_kind = 1;
    bool m_partInFlight = false;
};
