/*
 * Hashes a file in chunks on a worker thread and reports by signals. startCheck stores the inputs
 * before the thread starts, and run polls the stop flag between chunks. A run stopped while
 * reading emits no result, and a failed one emits checkedFinished(false) without a digest.
 */
#include "lfmd5check.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QFile>

namespace {
constexpr qint64 kChunkBytes = 1048576;
}

LfMd5Check::LfMd5Check(QObject *parent)
    : QThread(parent)
{
}

LfMd5Check::~LfMd5Check()
{
    // The thread must end before the members it uses are destroyed; the flag keeps the wait to
    // about one chunk.
    m_stop = true;
    wait();
}

void LfMd5Check::startCheck(const QString &filePath, const QString &md5)
{
    m_filePath = filePath;
    m_md5 = md5;
    start(QThread::InheritPriority);
}

void LfMd5Check::stopCheck()
{
    m_stop = true;
}

void LfMd5Check::run()
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        emit checkedFinished(false);
        return;
    }
    const qint64 size = file.size();
    QCryptographicHash hash(QCryptographicHash::Md5);
    QByteArray buffer(int(kChunkBytes), Qt::Uninitialized);
    qint64 total = 0;
    bool gaveOut = false;
    // An empty file skips the loop and gives the MD5 of no data.
    while (!m_stop && total < size) {
        const qint64 read = file.read(buffer.data(), qMin(size - total, kChunkBytes));
        if (read <= 0) {
            // The file shrank (or failed) while being read: a digest of part of it would be wrong.
            gaveOut = true;
            break;
        }
        hash.addData(buffer.constData(), int(read));
        total += read;
        emit checkProgress(total, size);
    }
    file.close();
    if (m_stop)
        return;
    if (gaveOut) {
        qWarning().noquote() << "md5: file ended after" << total << "of" << size << "bytes";
        emit checkedFinished(false);
        return;
    }
    const QString digest = QString::fromLatin1(hash.result().toHex());
    qInfo().noquote() << "md5:" << digest;
    // Without an expected digest this reports false, so such callers rely on checkedResult.
    emit checkedFinished(digest == m_md5);
    emit checkedResult(digest);
}
