#pragma once
#include "updatetaskinfo.h"

#include <QList>
#include <QObject>
#include <QUrl>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

// Downloads one installer at a time into the download cache with a chain of ~1 MiB range requests,
// keeping "Silent_<appName>_<version>.data" across failures so that a later request resumes it.
// Event-loop thread only.
class ZuDownloadTask : public QObject
{
    Q_OBJECT
public:
    using TaskInfo = UpdateTaskInfo;
    static constexpr qint64 kChunkBytes = 1048576;

    // allowedHost: only URLs with this scheme, host and port are downloaded (Config.ini's "host").
    explicit ZuDownloadTask(const QUrl &allowedHost, QObject *parent = nullptr);
    ~ZuDownloadTask() override;

    void addTask(const TaskInfo &info);
    void next();

    // The process-wide manager the self-updater shares.
    static QNetworkAccessManager *networkManager();
    // "bytes=<size>-<end>" as the chain asks it.
    static QString rangeHeaderValue(qint64 size, qint64 totalSize);

signals:
    void sigDownloadFinished(const ZuDownloadTask::TaskInfo &info);

private slots:
    void slotDownloadRequestFinished();

private:
    bool isAcceptable(const TaskInfo &info) const;
    void startRequest();
    void finishDownload();
    void dropCurrent();

    QList<TaskInfo> m_queue;
    TaskInfo m_current;
    QString m_dataPath;
    QString m_exePath;
    QFile *m_file = nullptr;
    QUrl m_allowedHost;
};
