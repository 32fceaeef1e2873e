#pragma once
#include "ccloudtransferi.h"
#include "cfiletransfercache.h"
#include "cloudmessageids.h"

#include <QCryptographicHash>
#include <QPointer>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Downloads one cloud file in ranges of blockSize bytes, one request at a time, all on one network
// access manager (one connection per transfer). After each range the data is flushed, then the
// record (fileId.dat in the download folder) is replaced, so a killed download resumes where its
// record says. A range counts only when it is a 206 whose Content-Range starts at receivedSize with
// exactly the asked length; a range reply past that length or stalled (zuhttplimit.h) fails the
// transfer as a network error does. A finished file whose MD5 differs from a 32-digit fileMd5 fails and
// starts again at byte 0. GUI thread.
class ZUCLOUDBASE_EXPORT CFileDownloader : public CCloudTransferI
{
    Q_OBJECT
public:
    explicit CFileDownloader(QObject *parent = nullptr);
    ~CFileDownloader() override;

    // The local name is the entry's fileName reduced to one safe component in the chosen folder.
    void addTask(const CLOUD_FILE &file);
    // False (logged) when the record cannot be read or is damaged: no task should be made of it.
    bool addCache(const QString &recordPath);
    Download_Info downloadInfo() const { return m_info; }
    QString recordPath() const { return m_recordPath; }

    bool error() const { return m_error; }
    double progress() const;      // 0.00 to 1.00
    QString progressStr() const;  // whole percent, truncated
    QString progressSize() const; // "1.5MB/10.0MB"
    QString rate() const;         // "1.5MB/s", "512KB/s"

    bool start() override;
    void pause() override;
    void resume() override;
    void cancel() override;
    void retry() override;

    // The free name for a new download: the counter goes before the complete suffix.
    static QString freeFileName(const QString &path);

private slots:
    void downloadProgress();

private:
    bool openDataFile();
    void requestNext();
    void onRangeFinished(QNetworkReply *reply, qint64 offset, qint64 length);
    bool rangeMatches(QNetworkReply *reply, const QByteArray &body, qint64 offset, qint64 length) const;
    void failTransfer(const QString &logText);
    void finishDownload();
    void writeRecord();
    void removeRecord();

    Download_Info m_info;
    QFile *m_file = nullptr;
    CFileTransferCache m_cache;
    QString m_recordPath;
    qint64 m_lastSample = 0;
    bool m_error = false;
    QTimer *m_timer = nullptr;
    bool m_inFlight = false;
    bool m_pathChosen = false; // the data file is this task's own (free name taken, or restored)
    bool m_cancelled = false;
    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QCryptographicHash m_hash { QCryptographicHash::Md5 }; // of the data file's first receivedSize bytes
};
