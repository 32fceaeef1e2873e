/*
 * Queues JSON posts and sends them from a thread that runs only while there is work. The singleton
 * forwards to addRequest, which stamps a post with its address and token and then wakes the
 * current run or starts one. On the thread, nextTask picks a post through takeReadyTask; the post
 * stays queued until uploadFinished removes it, or sets a pause after a failure, and calls
 * nextTask again. The queue, address and loop flags are shared under m_mutex, while pauses and the
 * sending flag belong to the loop.
 */
#include "snapshotsession.h"
#include "zuhttplimit.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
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
    m_clock.start();
}

SnapshotThread::~SnapshotThread() { shutdown(); }

void SnapshotThread::shutdown()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    // The lock is released first because the loop needs m_mutex to leave run; joining while
    // holding it would deadlock.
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
    // Read now and not at sending, so a retry goes out with the token that was current when the
    // post was queued.
    const QByteArray token = qApp ? qApp->property("token").toString().toUtf8() : QByteArray();
    {
        QMutexLocker lock(&m_mutex);
        if (m_stopping)
            return;
        Task task;
        task.id = ++m_lastId;
        task.url = url.isEmpty() ? m_url : url;
        task.service = serviceOf(task.url);
        task.body = body;
        task.token = token;
        m_queue.append(task);
        if (m_looping) {
            // The running loop takes it; wake it in case it waits out another service's pause.
            if (m_waker)
                QMetaObject::invokeMethod(m_waker, [this] { nextTask(); }, Qt::QueuedConnection);
            return;
        }
        m_looping = true;
    }
    // start() does nothing on a thread that is still running, which would leave the new post
    // without a loop to send it.
    wait(); // a previous run may still be leaving its event loop
    start();
}

QString SnapshotThread::serviceOf(const QString &url)
{
    const QUrl parsed(url);
    // Two paths on one host with port 8443 share a key ending in ":8443"; an address that names no
    // port gets ":-1".
    return parsed.scheme() + QLatin1String("://") + parsed.host() + QLatin1Char(':')
        + QString::number(parsed.port(-1));
}

void SnapshotThread::run()
{
    QNetworkAccessManager network;
    QTimer retry;
    retry.setSingleShot(true);
    connect(&retry, &QTimer::timeout, &network, [this] { nextTask(); });
    m_network = &network;
    m_retry = &retry;
    m_sending = false;
    {
        QMutexLocker lock(&m_mutex);
        m_waker = &network;
    }
    QTimer::singleShot(0, &network, [this] { nextTask(); });
    exec();
    {
        // addRequest posts to m_waker under this lock, so it is cleared before network, a local of
        // run, is destroyed.
        QMutexLocker lock(&m_mutex);
        m_waker = nullptr;
    }
    m_network = nullptr;
    m_retry = nullptr;
}

// The first record of each service goes out unless that service is pausing after a failure; with every
// waiting service paused, the retry timer wakes the loop when the first pause ends.
bool SnapshotThread::takeReadyTask(Task *task, qint64 *waitMs)
{
    // With A1, A2, B1 queued and A pausing for 4000 ms more, A1 sets waitMs to 4000, A2 is skipped
    // and B1 is taken. If B pauses too, for 1500 ms, nothing is taken and waitMs ends at 1500. The
    // caller passes -1 for "no wait found yet".
    const qint64 now = m_clock.elapsed();
    QSet<QString> seen;
    for (const Task &candidate : qAsConst(m_queue)) {
        if (seen.contains(candidate.service))
            continue; // an earlier record of this service goes first
        seen.insert(candidate.service);
        const auto backoff = m_backoff.constFind(candidate.service);
        if (backoff == m_backoff.cend() || backoff->readyAtMs <= now) {
            *task = candidate;
            return true;
        }
        const qint64 left = backoff->readyAtMs - now;
        if (*waitMs < 0 || left < *waitMs)
            *waitMs = left;
    }
    return false;
}

void SnapshotThread::nextTask()
{
    if (m_sending)
        return; // one request at a time; its end calls again
    Task task;
    qint64 waitMs = -1;
    {
        QMutexLocker lock(&m_mutex);
        if (m_queue.isEmpty() || m_stopping) {
            // Cleared under the same lock as the empty check: a post added earlier is seen by that
            // check, and one added later finds m_looping false and starts a new run.
            m_looping = false;
            m_waker = nullptr;
            lock.unlock();
            quit();
            return;
        }
        if (!takeReadyTask(&task, &waitMs)) {
            lock.unlock();
            m_retry->start(int(qMax<qint64>(waitMs, 0)));
            return;
        }
    }
    m_retry->stop();
    m_sending = true;
    QNetworkRequest request { QUrl(task.url) };
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // A redirect is not followed, so the token stays with the addressed host; the 3xx status then
    // counts as a failure and is retried.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!task.token.isEmpty()) {
        request.setRawHeader("Authorization", "Bearer " + task.token);
        request.setRawHeader("access_token", task.token);
    }
    const QByteArray body = QJsonDocument(task.body).toJson(QJsonDocument::Compact);
    ZuHttpLimit::prepare(request);
    QNetworkReply *reply = ZuHttpLimit::guard(m_network->post(request, body), ZuHttpLimit::kUpload);
    connect(reply, &QNetworkReply::finished, m_network, [this, reply, task] {
        reply->deleteLater();
        // Without an HTTP answer this is 0, which fits neither range below, so the post is
        // retried.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
            reply->readAll();
            uploadFinished(task, true, false);
        } else if (status >= 400 && status < 500) {
            qWarning() << "SnapshotThread upload refused, record dropped; status" << status;
            uploadFinished(task, false, true);
        } else {
            qDebug() << "SnapshotThread upload error;" << reply->error() << status;
            uploadFinished(task, false, false);
        }
    });
}

void SnapshotThread::uploadFinished(const Task &task, bool ok, bool drop)
{
    m_sending = false;
    if (ok || drop) {
        {
            QMutexLocker lock(&m_mutex);
            // Searched by id because the post need not be first when another service is pausing,
            // and shutdown may have emptied the queue meanwhile.
            for (int i = 0; i < m_queue.size(); ++i) {
                if (m_queue.at(i).id == task.id) {
                    m_queue.removeAt(i);
                    break;
                }
            }
        }
        m_backoff.remove(task.service);
    } else {
        Backoff &backoff = m_backoff[task.service];
        // A new entry starts at 1000 ms, so repeated failures wait 1, 2, 4, 8 and 16 s; the next
        // doubling, 32 s, is cut to 30 s. Success or a refusal removes the entry and the count
        // starts over.
        backoff.readyAtMs = m_clock.elapsed() + backoff.retryMs;
        backoff.retryMs = qMin(backoff.retryMs * 2, kLastRetryMs);
    }
    nextTask();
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
    // The static initialiser runs once, so after shutdownSession this returns null and makes no
    // second session; code running that late must check for it.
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
    // "brushstr" holds the whole record as JSON text, so fields not copied here still travel. A
    // missing or non-text id becomes an empty string.
    const QJsonObject shot { { QStringLiteral("id"), record.value(QStringLiteral("dataid")).toString() },
        { QStringLiteral("roomid"), roomid }, { QStringLiteral("officeid"), officeid },
        { QStringLiteral("page"), record.value(QStringLiteral("page")).toInt() },
        { QStringLiteral("uuid"), record.value(QStringLiteral("messageid")).toString() },
        { QStringLiteral("brushstr"), QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)) } };
    return { { QStringLiteral("roomid"), roomid }, { QStringLiteral("officeid"), officeid },
        { QStringLiteral("shot"), QJsonArray { shot } } };
}
