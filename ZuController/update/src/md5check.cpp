#include "md5check.h"

#include "filedigest.h"

#include <QDebug>

Md5Check::Md5Check(QObject *parent)
    : QThread(parent)
{
}

Md5Check::~Md5Check()
{
    wait(); // a run cannot be interrupted; its owner outlives it
}

void Md5Check::setFilePath(const QString &path) { m_filePath = path; }

void Md5Check::setExpectedMd5(const QString &md5) { m_expectedMd5 = md5; }

void Md5Check::run()
{
    const zu::FileDigest digest = zu::md5OfFile(
        m_filePath, 1048576, [this](qint64 hashed, qint64 total) { emit checkProgress(hashed, total); });
    if (!digest.opened) {
        emit checkedFinished(false);
        return;
    }
    qDebug() << "md5:" << digest.hex;
    // A file that ended early is a mismatch, whatever its partial digest.
    emit checkedFinished(digest.complete && QString::fromLatin1(digest.hex) == m_expectedMd5);
}
