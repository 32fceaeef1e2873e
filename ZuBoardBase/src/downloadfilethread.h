#pragma once

// Downloads of the board's pictures: one at a time, in the order asked, on a thread of its own. Each
// request names the local file to write; a file that exists already is kept. The callback runs on the
// download thread.
//
// Only http and https addresses on the platform's or a resource service's host are fetched (hosts taken
// when the request is added), redirects too; a status outside 2xx fails, and a body over 20 MiB or a
// download over 30 s is aborted. The body is
// written to a temporary file beside the target and renamed into place, so a failed download leaves
// nothing behind; a file that cannot be written reports ok false.

#include "zuboardbase_global.h"
#include "zuhttplimit.h"

#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>

#include <functional>

class QNetworkAccessManager;

struct ZUBOARDBASE_EXPORT httpFileResult
{
    bool ok = false;
    QString url;
    QString path;
    QJsonObject data;
};

struct ZUBOARDBASE_EXPORT httpFileRequest
{
    QString url;
    QString path;
    QJsonObject data; // handed back unchanged
    std::function<void(const httpFileResult &)> callback;
};

class ZUBOARDBASE_EXPORT DownloadFileThread : public QThread
{
    Q_OBJECT
public:
    explicit DownloadFileThread(QObject *parent = nullptr);
    ~DownloadFileThread() override;

    void addTask(const httpFileRequest &request); // any thread
    void shutdown(); // ends the loop and joins; requests still queued are dropped without a callback

    static constexpr ZuHttpLimit::Limits kLimits = ZuHttpLimit::kBoardPicture;

protected:
    void run() override;

private:
    void nextTask();
    void finish(const httpFileRequest &request, bool ok);

    struct Task
    {
        httpFileRequest request;
        ZuHttpLimit::PlatformHosts hosts;
    };

    QMutex m_mutex; // guards the three below
    QList<Task> m_queue;
    bool m_looping = false; // a run owns the queue; addTask starts one otherwise
    bool m_stopping = false;

    QNetworkAccessManager *m_network = nullptr; // made and used on the thread during one run
};
