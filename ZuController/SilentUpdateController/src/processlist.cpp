/*
 * Names the running processes by walking the numeric folders of /proc, trying the exe link first
 * and the command line second; a process that ends during the walk yields no name and is left out.
 */
#include "processlist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString nameFromExeLink(const QString &procDir)
{
    QString target = QFile::symLinkTarget(procDir + QStringLiteral("/exe"));
    if (target.isEmpty())
        return QString();
    const QString deleted = QStringLiteral(" (deleted)");
    if (target.endsWith(deleted))
        target.chop(deleted.size());
    return QFileInfo(target).fileName();
}

QString nameFromCommandLine(const QString &procDir)
{
    QFile file(procDir + QStringLiteral("/cmdline"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray line = file.read(4096);
    // Arguments are separated by NUL bytes, so "/usr/bin/foo\0-x" gives "/usr/bin/foo" and then
    // "foo".
    const QByteArray first = line.left(line.indexOf('\0'));
    return QFileInfo(QFile::decodeName(first)).fileName();
}

} // namespace

QList<ProcessEntry> listProcesses()
{
    QList<ProcessEntry> processes;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        // /proc also holds folders that are no processes, such as "sys" or "net"; their names do
        // not convert to a number.
        if (!isPid)
            continue;
        const QString procDir = QStringLiteral("/proc/") + entry;
        QString name = nameFromExeLink(procDir);
        if (name.isEmpty())
            name = nameFromCommandLine(procDir);
        if (!name.isEmpty())
            processes.append({ pid, name });
    }
    return processes;
}
