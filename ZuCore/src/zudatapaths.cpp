#include "zudatapaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace ZuDataPaths {

namespace {

// Before the application object exists the local data location lacks the program's name; adding it here
// makes it the folder the application object will use later. folder: the program's folder, if given.
QString localDataLocation(const QString &programPath, QString *folder)
{
    QString location = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (programPath.isEmpty())
        return location;
    const QFileInfo program(programPath);
    *folder = program.absolutePath();
    const QString name = program.fileName();
    if (!location.contains(name))
        location += QLatin1Char('/') + name;
    return location;
}

void copyIfMissing(const QString &source, const QString &target)
{
    if (QFileInfo::exists(target))
        return;
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::copy(source, target); // a missing source leaves no file: QSettings starts empty
}

// The user's copy of the application folder's "/config/<name>": the program folder is only read.
QString userConfigFile(const QString &name, const QString &programPath)
{
    QString folder;
    const QString result = localDataLocation(programPath, &folder) + QStringLiteral("/config/") + name;
    copyIfMissing(dataPath(folder) + QStringLiteral("/config/") + name, result);
    return result;
}

} // namespace

QString dataPath(const QString &folder)
{
    // Before the application object exists Qt knows no program folder (and says so on the terminal).
    const QString appFolder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return appFolder.isEmpty() && !folder.isEmpty() ? folder : appFolder;
}

QString localDataPath(const QString &programPath)
{
    QString folder;
    return localDataLocation(programPath, &folder);
}

QString localDataFile(const QString &relative, const QString &programPath)
{
    QString folder;
    const QString target = localDataLocation(programPath, &folder) + QLatin1Char('/') + relative;
    // The program folder's file is only read (a shipped default, or what an older installation left):
    // copied once, never moved out or removed; the user's file, once there, is the one read.
    const QString shipped = dataPath(folder) + QLatin1Char('/') + relative;
    if (QFileInfo(shipped).isFile())
        copyIfMissing(shipped, target);
    return target;
}

QString settingFile(const QString &programPath) { return userConfigFile(QStringLiteral("setting.ini"), programPath); }

QString videoSettingFile(const QString &programPath)
{
    return userConfigFile(QStringLiteral("video.ini"), programPath);
}

} // namespace ZuDataPaths
