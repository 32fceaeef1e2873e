#include "downloadfilethread.h"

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

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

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
        m_queue.append(request);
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
    httpFileRequest request;
    {
        QMutexLocker lock(&m_mutex);
        if (m_queue.isEmpty() || m_stopping) {
            m_looping = false;
            lock.unlock();
            quit();
            return;
        }
        request = m_queue.takeFirst();
    }
    const QUrl url(request.url);
    if (!isWebAddress(url)) {
        qWarning() << "picture download refused: only http and https addresses are fetched";
        finish(request, false);
        return;
    }
    QNetworkRequest get(url);
    get.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_network->get(get);
    auto transfer = std::make_shared<Transfer>(request.path);
    QTimer::singleShot(kTimeoutMs, reply, [reply] {
        qWarning() << "picture download took too long; aborted";
        reply->abort();
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, transfer](qint64 received, qint64 total) {
        if (!transfer->refused && (received > kMaxBytes || total > kMaxBytes)) {
            qWarning() << "picture download larger than" << kMaxBytes << "bytes; aborted";
            transfer->refused = true;
            reply->abort();
        }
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
        } else
            transfer->file.write(reply->readAll());
    });
    connect(reply, &QNetworkReply::finished, reply, [this, reply, transfer, request] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300
            && isWebAddress(reply->url()) && !transfer->refused;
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
