/*
 * Answers the update service's questions about its folders, settings, cached installers and
 * running processes. stateDir() settles where the service writes; downloadCacheDir() and
 * configFile() build on it, so either creates that folder on its way. Nothing is kept between
 * calls except two compiled patterns.
 */
#include "zuutility.h"

#include "processlist.h"
#include "zuversion.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

SessionLookup::~SessionLookup() = default;

bool ZuUtility::isNewerVersion(const QString &current, const QString &candidate)
{
    return zu::isNewerVersion(current.toStdString(), candidate.toStdString());
}

bool ZuUtility::isProcessRunning(const QString &name)
{
    const QList<ProcessEntry> processes = listProcesses();
    for (const ProcessEntry &process : processes) {
        if (process.name.startsWith(name, Qt::CaseSensitive))
            return true;
    }
    return false;
}

QString ZuUtility::stateDir()
{
    // systemd lists one folder per StateDirectory entry, separated by ":"; the unit names one.
    QString path = qEnvironmentVariable("STATE_DIRECTORY").section(QLatin1Char(':'), 0, 0);
    if (path.isEmpty())
        path = QStringLiteral("/var/lib/ZuUpdateService");
    QDir().mkpath(path);
    // Cleaned and made absolute, so callers can append "/Config.ini" whatever form the variable
    // had.
    return QDir(QDir::cleanPath(path)).absolutePath();
}

QString ZuUtility::downloadCacheDir()
{
    const QString path = stateDir() + QStringLiteral("/DownloadCache");
    QDir().mkpath(path);
    return path;
}

QString ZuUtility::configFile(const QString &programDir)
{
    const QFileInfo shipped(programDir + QStringLiteral("/Config.ini"));
    const QString own = stateDir() + QStringLiteral("/Config.ini");
    const QFileInfo ownInfo(own);
    if (shipped.isFile() && (!ownInfo.exists() || shipped.lastModified() > ownInfo.lastModified())) {
        // QFile::copy() does not overwrite, so the old copy has to go first, along with any
        // settings edited in it.
        QFile::remove(own);
        QFile::copy(shipped.filePath(), own); // a failed copy leaves the defaults
        // The copy takes over the shipped file's permissions; a read-only original would leave its
        // owner no write permission.
        QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                | QFileDevice::ReadOther);
    }
    return own;
}

bool ZuUtility::isSafeName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._-]+$"));
    return pattern.match(name).hasMatch() && name != QLatin1String(".") && name != QLatin1String("..");
}

bool ZuUtility::cachedInstallerName(const QString &fileName, QString *appName, QString *version)
{
    // The greedy first group runs to the last "_": "Silent_Zu_Tool_1.2.3.exe" gives "Zu_Tool" and
    // "1.2.3".
    static const QRegularExpression pattern(QStringLiteral("^Silent_(.+)_([^_]+)\\.(data|exe)$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return false;
    if (appName)
        *appName = match.captured(1);
    if (version)
        *version = match.captured(2);
    return true;
}

QString ZuUtility::fileMd5(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    // Reads to the end in blocks, so a large installer is never held whole in memory; a failed
    // read gives no digest of a partial file.
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}
