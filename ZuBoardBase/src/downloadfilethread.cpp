#include "downloadfilethread.h"

#include "zuplatformhosts.h"

#include <QDebug>
#include <QFileInfo>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

// One download on the thread: the body streams into a temporary file beside the target.
struct Transfer
{
    explicit Transfer(const QString &path)
        : file(path)
    {
    }
    QSaveFile file;
    bool refused = false; // too large, or an answer that is not a success: nothing is kept
};

} // namespace

DownloadFileThread::DownloadFileThread(QObject *parent)
    : QThread(parent)
{
}

DownloadFileThread::~DownloadFileThread() { shutdown(); }

void DownloadFileThread::shutdown()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    quit();
    wait();
}

void DownloadFileThread::addTask(const httpFileRequest &request)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_stopping)
            return;
        // Taken on the requester's (GUI) thread: the download thread reads no settings.
        m_queue.append({ request, ZuHttpLimit::currentPlatformHosts() });
        if (m_looping)
            return; // the running loop takes it: it re-checks the queue under this lock before ending
        m_looping = true;
    }
    wait(); // a previous run may still be leaving its event loop
    start();
}

void DownloadFileThread::run()
{
    QNetworkAccessManager network;
    m_network = &network;
    QTimer::singleShot(0, &network, [this] { nextTask(); });
    exec();
    m_network = nullptr;
}

void DownloadFileThread::nextTask()
{
    Task task;
    {
        QMutexLocker lock(&m_mutex);
        if (m_queue.isEmpty() || m_stopping) {
            m_looping = false;
            lock.unlock();
            quit();
            return;
        }
        task = m_queue.takeFirst();
    }
    const httpFileRequest &request = task.request;
    if (!task.hosts.allows(QUrl(request.url))) {
        qWarning() << "picture download refused: not an http(s) address of the platform or a resource host";
        finish(request, false);
        return;
    }
    QNetworkRequest get { QUrl(request.url) };
    get.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    ZuHttpLimit::prepare(get);
    QNetworkReply *reply = ZuHttpLimit::guard(m_network->get(get), kLimits);
    auto transfer = std::make_shared<Transfer>(request.path);
    connect(reply, &QNetworkReply::redirected, reply, [reply, hosts = task.hosts](const QUrl &target) {
        if (hosts.allows(target)) {
            emit reply->redirectAllowed();
            return;
        }
        qWarning() << "picture download refused: redirected off the platform's and resource hosts";
        reply->abort();
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, transfer] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (transfer->refused || status < 200 || status >= 300) {
            reply->readAll(); // a redirect's or an error's body is not the file
            return;
        }
        if (!transfer->file.isOpen() && !transfer->file.open(QIODevice::WriteOnly)) {
            qWarning() << "picture file could not be written:" << transfer->file.errorString();
            transfer->refused = true;
        } else if (transfer->file.write(reply->readAll()) < 0 || transfer->file.size() > kLimits.maxBytes) {
            transfer->refused = true; // the progress count may lag behind what was written
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, reply, [this, reply, transfer, request, hosts = task.hosts] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300
            && hosts.allows(reply->url()) && !transfer->refused;
        if (!ok) {
            qDebug() << "picture download failed;" << reply->error() << status;
            transfer->file.cancelWriting();
        } else if (QFileInfo::exists(request.path)) {
            transfer->file.cancelWriting(); // a file that is there already is kept as it is
        } else {
            if (!transfer->file.isOpen())
                transfer->file.open(QIODevice::WriteOnly);
            transfer->file.write(reply->readAll());
            ok = transfer->file.commit();
            if (!ok)
                qWarning() << "picture file could not be written:" << transfer->file.errorString();
        }
        finish(request, ok);
    });
}

void DownloadFileThread::finish(const httpFileRequest &request, bool ok)
{
    if (request.callback)
        request.callback({ ok, request.url, request.path, request.data });
    nextTask();
}
