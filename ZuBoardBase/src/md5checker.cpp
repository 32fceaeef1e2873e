/*
 * Hashes files off the caller's thread: the checker's signals reach a worker through queued
 * connections, and its answer returns the same way. Requests emitted one after another are
 * therefore worked off in order.
 */
#include "md5checker.h"

#include <QCryptographicHash>
#include <QFile>

Md5Checker::Md5Checker()
{
    auto *worker = new md5checker::Worker;
    worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(this, &Md5Checker::start, worker, &md5checker::Worker::start);
    connect(this, &Md5Checker::stop, worker, &md5checker::Worker::stop);
    connect(worker, &md5checker::Worker::checkedResult, this, &Md5Checker::result);
    m_thread.start();
}

Md5Checker::~Md5Checker()
{
    m_thread.quit();
    m_thread.wait();
}

void md5checker::Worker::start(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        emit checkedResult(QString());
        return;
    }
    if (m_stop)
        return;
    QCryptographicHash hash(QCryptographicHash::Md5);
    const qint64 size = file.size();
    qint64 done = 0;
    while (done < size && !m_stop) {
        const QByteArray piece = file.read(Md5Checker::kPieceBytes);
        if (piece.isEmpty())
            break; // the file shrank or could not be read
        hash.addData(piece);
        done += piece.size();
    }
    if (m_stop)
        return;
    // A file of 2.5 MiB takes three reads before done reaches size. An empty file skips the loop
    // with 0 == 0 and answers the MD5 of no data, not an empty text.
    emit checkedResult(done == size ? QString::fromLatin1(hash.result().toHex()) : QString());
}

void md5checker::Worker::stop() { m_stop = true; }
