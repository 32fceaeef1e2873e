#pragma once
// A file where the screenshot picture folder ("imageCache" under the application's data folder) must be
// made, so that no screenshot can be saved while it exists.
#include <QDir>
#include <QFile>
#include <QStandardPaths>

inline QString blockPictureFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    const QString blocker = base + QStringLiteral("/imageCache");
    if (!QDir().mkpath(base) || !QDir(blocker).removeRecursively())
        return QString();
    QFile file(blocker);
    return file.open(QIODevice::WriteOnly) ? blocker : QString();
}
