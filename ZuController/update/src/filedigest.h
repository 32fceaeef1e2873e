#pragma once
// MD5 of a file in fixed blocks, shared by the updater's own check and its digest worker.
#include <QByteArray>
#include <QString>

#include <functional>

namespace zu {

struct FileDigest
{
    bool opened = false; // false: the file could not be opened
    bool complete = false; // false: a read ended early (the file shrank or failed)
    QByteArray hex; // lower-case hex of what was hashed
};

// Hashes the size the file had when it was opened, blockSize bytes at a time; progress (hashed, total)
// after each block. A read that yields nothing before that size stops the walk with complete false.
FileDigest md5OfFile(
    const QString &path, qint64 blockSize, const std::function<void(qint64, qint64)> &progress = nullptr);

} // namespace zu
