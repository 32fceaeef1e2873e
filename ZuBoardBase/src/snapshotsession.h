#pragma once

// The process-wide snapshot upload queue: records of every teacher's board go to the snapshot service
// one at a time, in the order written, on a thread of its own. A failed upload is sent again after a
// pause (1 s, doubling to 30 s) and holds back every later record for the same service (scheme, host,
// port); a 4xx answer drops the record. Records for another service go on meanwhile: a service that
// is gone (an old "zu-domain") would otherwise hold back every board's records for good.
// addTask and setUrl run on any thread; the upload address and the token travel with each record.

#include "zuboardbase_global.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

class QNetworkAccessManager;
class QTimer;

class SnapshotThread : public QThread
{
    Q_OBJECT
public:
    explicit SnapshotThread(QObject *parent = nullptr);
    ~SnapshotThread() override;

    // A record goes to the upload address set now; a request (delete, clear) to its own address.
    void addTask(const QJsonObject &record);
    void addRequest(const QString &url, const QJsonObject &body);
    void setUrl(const QString &url);
    QString url() const;
    void shutdown(); // ends the loop and joins; records still queued are dropped

    static constexpr int kFirstRetryMs = 1000;
    static constexpr int kLastRetryMs = 30000;

protected:
    void run() override;

private:
    struct Task
    {
        quint64 id = 0;
        QString url;
        QString service; // scheme, host and port of url: order holds per service
        QJsonObject body;
        QByteArray token;
    };
    struct Backoff
    {
        qint64 readyAtMs = 0; // on m_clock
        int retryMs = kFirstRetryMs;
    };
    static QString serviceOf(const QString &url);
    bool takeReadyTask(Task *task, qint64 *waitMs); // under m_mutex
    void nextTask();
    void uploadFinished(const Task &task, bool ok, bool drop);

    mutable QMutex m_mutex; // guards everything below
    QList<Task> m_queue;
    quint64 m_lastId = 0;
    QString m_url;
    bool m_looping = false; // a run owns the queue; addTask starts one otherwise
    bool m_stopping = false;
    QObject *m_waker = nullptr; // lives on the thread while its loop runs; queued calls reach nextTask

    // Made and used on the thread during one run.
    QNetworkAccessManager *m_network = nullptr;
    QTimer *m_retry = nullptr;
    QElapsedTimer m_clock;
    QHash<QString, Backoff> m_backoff; // services whose first record failed last time
    bool m_sending = false; // a request is out
};

class ZUBOARDBASE_EXPORT SnapshotSession : public QObject
{
    Q_OBJECT
public:
    static SnapshotSession *getInstance();
    ~SnapshotSession() override;

    void addTask(const QJsonObject &record);
    void addRequest(const QString &url, const QJsonObject &body);
    void setUrl(const QString &url);
    QString url() const;

    // The upload body of one record: "roomid", "officeid" and "shot" with exactly one entry.
    static QJsonObject uploadBody(const QJsonObject &record);

private:
    SnapshotSession();
    SnapshotThread *m_thread;
};
