#include "zuutility.h"

#include "processlist.h"
#include "zuversion.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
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

QString ZuUtility::downloadCacheDir()
{
    const QString path = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../DownloadCache"));
    QDir().mkpath(path);
    return QDir(path).absolutePath();
}

bool ZuUtility::isSafeName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._-]+$"));
    return pattern.match(name).hasMatch() && name != QLatin1String(".") && name != QLatin1String("..");
}

bool ZuUtility::cachedInstallerName(const QString &fileName, QString *appName, QString *version)
{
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
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}
