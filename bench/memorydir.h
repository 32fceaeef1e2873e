#pragma once
// Temporary folders for benchmarks that move large files: in memory (/dev/shm) where there is one. On a
// shared machine another program's writeback stalls every writer on the disk for seconds at a time, and
// neither side of a ratio decides when.
#include <QDir>
#include <QString>

namespace zubench {

inline QString memoryTempTemplate()
{
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return base + QStringLiteral("/zubench-XXXXXX");
}

} // namespace zubench
