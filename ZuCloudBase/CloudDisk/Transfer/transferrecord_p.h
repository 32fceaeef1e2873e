#pragma once
// The record file of an upload or download task: read back when the lists restore the task, rewritten as
// it goes, removed when it ends. GUI thread.
#include "cfiletransfercache.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Info: UPLOAD_INFO or Download_Info. False, with a log line naming the kind ("upload", "download"), for a
// record that cannot be opened; false without one for a record that does not read whole.
template<typename Info>
bool readTransferRecord(const QString &recordPath, const char *kind, Info *info)
{
    CFileTransferCache reader;
    if (!reader.open(recordPath, QIODevice::ReadOnly)) {
        qWarning().noquote() << "[Error]:" << kind << "record not readable:" << reader.errorString();
        return false;
    }
    const bool read = reader.read(*info);
    reader.close();
    return read;
}

// Writes info over the record, opening (and emptying) the file first when cache is not open yet. Failures
// are logged; the task goes on.
template<typename Info>
void writeTransferRecord(CFileTransferCache *cache, const QString &recordPath, const Info &info)
{
    if (!cache->isOpen() && !cache->open(recordPath, QIODevice::ReadWrite | QIODevice::Truncate)) {
        qWarning().noquote() << "[Error]:" << cache->errorString();
        return;
    }
    if (!cache->write(info))
        qWarning().noquote() << "[Error]:" << cache->errorString();
}

// Closes the record and removes its file; an empty recordPath removes nothing.
inline void removeTransferRecord(CFileTransferCache *cache, const QString &recordPath)
{
    cache->close();
    if (!recordPath.isEmpty() && QFileInfo(recordPath).isFile())
        qInfo().noquote() << "remove record" << QFile::remove(recordPath);
}
