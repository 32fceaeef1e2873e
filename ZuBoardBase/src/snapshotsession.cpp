#include "snapshotsession.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {
SnapshotSession *g_session = nullptr;

void shutdownSession()
{
    delete g_session;
    g_session = nullptr;
}
} // namespace

SnapshotThread::SnapshotThread(QObject *parent)
    : QThread(parent)
    , m_url(QStringLiteral("http://127.0.0.1/snapshots/newadd"))
{
}

SnapshotThread::~SnapshotThread() { shutdown(); }

void SnapshotThread::shutdown()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    quit();
    wait();
}

void SnapshotThread::setUrl(const QString &url)
{
    QMutexLocker lock(&m_mutex);
    m_url = url;
}

QString SnapshotThread::url() const
{
    QMutexLocker lock(&m_mutex);
    return m_url;
}

void SnapshotThread::addTask(const QJsonObject &record)
{
    addRequest(QString(), SnapshotSession::uploadBody(record));
}

void SnapshotThread::addRequest(const QString &url, const QJsonObject &body)
{
    const QByteArray token = qApp ? qApp->property("token").toString().toUtf8() : QByteArray();
    {
        QMutexLocker lock(&m_mutex);
        if (m_stopping)
            return;
        m_queue.append({ url.isEmpty() ? m_url : url, body, token });
        if (m_looping)
            return; // the running loop takes it: it re-checks the queue under this lock before ending
        m_looping = true;
    }
    wait(); // a previous run may still be leaving its event loop
    start();
}

void SnapshotThread::run()
{
    QNetworkAccessManager network;
    QTimer retry;
    retry.setSingleShot(true);
    connect(&retry, &QTimer::timeout, &network, [this] { nextTask(); });
    m_network = &network;
    m_retry = &retry;
    m_retryMs = kFirstRetryMs;
    QTimer::singleShot(0, &network, [this] { nextTask(); });
    exec();
    m_network = nullptr;
    m_retry = nullptr;
}

void SnapshotThread::nextTask()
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
        task = m_queue.first();
    }
    QNetworkRequest request { QUrl(task.url) };
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!task.token.isEmpty()) {
        request.setRawHeader("Authorization", "Bearer " + task.token);
        request.setRawHeader("access_token", task.token);
    }
    const QByteArray body = QJsonDocument(task.body).toJson(QJsonDocument::Compact);
    QNetworkReply *reply = m_network->post(request, body);
    connect(reply, &QNetworkReply::finished, m_network, [this, reply] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
            reply->readAll();
            uploadFinished(true, false);
        } else if (status >= 400 && status < 500) {
            qWarning() << "SnapshotThread upload refused, record dropped; status" << status;
            uploadFinished(false, true);
        } else {
            qDebug() << "SnapshotThread upload error;" << reply->error() << status;
            uploadFinished(false, false);
        }
    });
}

void SnapshotThread::uploadFinished(bool ok, bool drop)
{
    if (ok || drop) {
        QMutexLocker lock(&m_mutex);
        if (!m_queue.isEmpty())
            m_queue.removeFirst();
    }
    if (ok || drop) {
        m_retryMs = kFirstRetryMs;
        nextTask();
        return;
    }
    m_retry->start(m_retryMs);
    m_retryMs = qMin(m_retryMs * 2, kLastRetryMs);
}

SnapshotSession::SnapshotSession()
    : m_thread(new SnapshotThread(this))
{
}

SnapshotSession::~SnapshotSession() { m_thread->shutdown(); }

SnapshotSession *SnapshotSession::getInstance()
{
    static SnapshotSession *const made = [] {
        g_session = new SnapshotSession;
        // Join the upload thread while the application still exists.
        qAddPostRoutine(shutdownSession);
        return g_session;
    }();
    Q_UNUSED(made);
    return g_session;
}

void SnapshotSession::addTask(const QJsonObject &record) { m_thread->addTask(record); }
void SnapshotSession::addRequest(const QString &url, const QJsonObject &body) { m_thread->addRequest(url, body); }
void SnapshotSession::setUrl(const QString &url) { m_thread->setUrl(url); }
QString SnapshotSession::url() const { return m_thread->url(); }

QJsonObject SnapshotSession::uploadBody(const QJsonObject &record)
{
    const QString roomid = record.value(QStringLiteral("roomid")).toString();
    const QString officeid = record.value(QStringLiteral("officeid")).toString();
    const QJsonObject shot { { QStringLiteral("id"), record.value(QStringLiteral("dataid")).toString() },
        { QStringLiteral("roomid"), roomid }, { QStringLiteral("officeid"), officeid },
        { QStringLiteral("page"), record.value(QStringLiteral("page")).toInt() },
        { QStringLiteral("uuid"), record.value(QStringLiteral("messageid")).toString() },
        { QStringLiteral("brushstr"), QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)) } };
    return { { QStringLiteral("roomid"), roomid }, { QStringLiteral("officeid"), officeid },
        { QStringLiteral("shot"), QJsonArray { shot } } };
}
