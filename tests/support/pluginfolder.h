#pragma once
// The controller loads plug-ins from the program's own "wplugins" folder: a test program that lives in a
// folder of its own fills it with links to exactly the real plug-ins it wants loaded, and no fixture.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

inline bool linkIntoOwnPluginFolder(const QStringList &files)
{
    const QString plugins = QCoreApplication::applicationDirPath() + QStringLiteral("/wplugins");
    if (!QDir().mkpath(plugins))
        return false;
    for (const QString &file : files) {
        const QString link = plugins + QLatin1Char('/') + QFileInfo(file).fileName();
        QFile::remove(link);
        if (!QFile::link(file, link))
            return false;
    }
    return true;
}
