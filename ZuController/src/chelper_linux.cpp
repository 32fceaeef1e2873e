// The parts of CHelper that ask the system: /proc, sysfs, XDG autostart, pkexec.
#include "chelper.h"

#include "processlist.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTextStream>

#include <malloc.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// Tells getCpuUsage whether initCpu has already tried to take a first sample to measure against.
bool s_cpuOpened = false;

// Owned by root and writable by no one else; kind is S_IFREG or S_IFDIR.
bool isRootOnly(const QString &path, mode_t kind, QString *reason)
{
    // stat follows links, so the answer concerns the link's target; isSafeToElevate passes a
    // canonical path, where none are left. The reason is written only on failure.
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        *reason = path + QStringLiteral(" cannot be read");
        return false;
    }
    // The first test that fails supplies the reason: kind, then owner, then the group and other
    // write bits.
    if ((info.st_mode & S_IFMT) != kind)
        *reason = path + (kind == S_IFREG ? QStringLiteral(" is not a file") : QStringLiteral(" is not a folder"));
    else if (info.st_uid != 0)
        *reason = path + QStringLiteral(" does not belong to root");
    else if (info.st_mode & (S_IWGRP | S_IWOTH))
        *reason = path + QStringLiteral(" is writable by others than root");
    else
        return true;
    return false;
}

// Whether nobody but root can change what path runs: the file and each folder up to "/".
bool isSafeToElevate(const QString &canonical, QString *reason)
{
    if (!isRootOnly(canonical, S_IFREG, reason))
        return false;
    // Whoever may write to a folder can replace what lies in it, so the file's own rights are not
    // enough. For "/usr/bin/tool" this tests "/usr/bin", "/usr" and "/".
    for (QDir folder = QFileInfo(canonical).dir();; folder.cdUp()) {
        if (!isRootOnly(folder.absolutePath(), S_IFDIR, reason))
            return false;
        // Asked after the test, so the root folder is checked as well before the walk ends.
        if (folder.isRoot())
            return true;
    }
}

// Leaves out this process, so isRunProcess and isRunNums do not count the caller and killProcess
// does not end it.
QList<qint64> otherProcessesNamed(const QString &exeName)
{
    const qint64 self = ::getpid();
    QList<qint64> pids;
    for (const ProcessEntry &process : listProcesses()) {
        if (process.name == exeName && process.pid != self)
            pids.append(process.pid);
    }
    return pids;
}

// Only letters, digits, ".", "_" and "-", never a leading dot: the name cannot leave the folder.
QString autostartFile(const QString &name)
{
    // "My App/1" becomes "My_App_1" and "../x" becomes "_._x". Different names can therefore share
    // one file. An empty name gives an empty path, which callers treat as no entry.
    QString safe;
    for (const QChar c : name) {
        const bool allowed = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || c == QLatin1Char('.') || c == QLatin1Char('_') || c == QLatin1Char('-');
        safe += allowed ? c : QLatin1Char('_');
    }
    if (safe.isEmpty())
        return QString();
    if (safe.startsWith(QLatin1Char('.')))
        safe[0] = QLatin1Char('_');
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/")
        + safe + QStringLiteral(".desktop");
}

// Desktop entry string escapes, applied after the Exec quoting (the file format's rule).
QString escapeString(QString value)
{
    // Backslashes go first; otherwise those added by the later replacements would be doubled too.
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    value.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    value.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return value;
}

// One quoted Exec argument: inside the quotes ", `, $ and \ take a backslash; % is doubled.
QString execArgument(const QString &path)
{
    // A path /opt/a$b becomes "/opt/a\$b" with its quotes; escapeString then doubles the backslash
    // when the line is written.
    QString quoted;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
        // A single % would start a field code in an Exec line.
        if (c == QLatin1Char('%'))
            quoted += c;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

// The effective user decides, so a set-user-ID start counts as root as well.
bool CHelper::IsRunAsAdmin() { return ::geteuid() == 0; }

bool CHelper::runApplicationAsAdmin(const QString &program)
{
    // Nothing is started when the /proc link to the running executable cannot be read.
    if (QFile::symLinkTarget(QStringLiteral("/proc/self/exe")).isEmpty())
        return false;
    // Resolves every link and is empty for a missing file; the reason preset below covers that
    // case, as isSafeToElevate is then not called.
    const QString canonical = QFileInfo(program).canonicalFilePath();
    QString reason = program + QStringLiteral(" does not exist");
    if (canonical.isEmpty() || !isSafeToElevate(canonical, &reason)) {
        qWarning() << "runApplicationAsAdmin refused:" << reason;
        return false;
    }
    // The canonical path: a link swapped after the test cannot redirect the start.
    if (!QProcess::startDetached(QStringLiteral("/usr/bin/pkexec"), { canonical })) {
        qWarning() << "runApplicationAsAdmin: pkexec could not be started for" << canonical;
        return false;
    }
    // True says only that pkexec was launched. It runs detached, so a refused authorisation is not
    // reported here.
    return true;
}

void CHelper::AutoRunWithSystem(bool on, const QString &name, const QString &path)
{
    // Switching on and off and isAutoRun all derive the file from the name in the same way, so the
    // same name must be used for each.
    const QString file = autostartFile(name);
    if (file.isEmpty())
        return;
    if (!on) {
        QFile::remove(file);
        return;
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Writes to a temporary file that replaces the old entry on commit, so a failed write leaves
    // the previous entry intact.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return;
    QTextStream text(&out);
    text.setCodec("UTF-8");
    text << "[Desktop Entry]\nType=Application\nName=" << escapeString(name)
         << "\nExec=" << escapeString(execArgument(QDir::toNativeSeparators(path))) << '\n';
    // The stream buffers its text; without the flush, commit could put an incomplete file in
    // place.
    text.flush();
    out.commit();
}

bool CHelper::isAutoRun(const QString &name)
{
    QFile file(autostartFile(name));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        // "Exec=" alone is five characters long, so an entry without a command counts as off. The
        // first such line decides.
        if (line.startsWith("Exec="))
            return line.size() > 5;
    }
    return false;
}

bool CHelper::isRunProcess(const QString &exeName) { return !otherProcessesNamed(exeName).isEmpty(); }

int CHelper::isRunNums(const QString &exeName) { return otherProcessesNamed(exeName).size(); }

bool CHelper::killProcess(const QString &exeName)
{
    const QList<qint64> pids = otherProcessesNamed(exeName);
    // SIGTERM asks a process to end, and it may take time or ignore the signal. The result tells
    // whether any process matched, not whether it ended.
    for (qint64 pid : pids)
        ::kill(pid_t(pid), SIGTERM);
    return !pids.isEmpty();
}

bool CHelper::readCpuSample(quint64 *busy, quint64 *total)
{
    QFile stat(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly)) {
        // EIO stands in when errno is 0, so a failed read never leaves the status at 0, which
        // means success.
        m_lastStatus = errno ? errno : EIO;
        return false;
    }
    // "cpu  user nice system idle iowait irq softirq steal ...": guest time is inside user already.
    const QList<QByteArray> fields = stat.readLine().simplified().split(' ');
    // The label and the eight counters summed below make nine fields.
    if (fields.size() < 9 || fields.first() != "cpu") {
        m_lastStatus = EINVAL;
        return false;
    }
    // Idle and iowait, fields 4 and 5, count as not busy. Counters 100 0 50 800 50 0 0 0 give a
    // total of 1000 and a busy share of 150.
    quint64 sum = 0;
    for (int i = 1; i <= 8; ++i)
        sum += fields.at(i).toULongLong();
    *total = sum;
    *busy = sum - fields.at(4).toULongLong() - fields.at(5).toULongLong();
    m_lastStatus = 0;
    return true;
}

void CHelper::initCpu()
{
    // Set before the read, so a failed first sample does not send every later getCpuUsage call
    // back here.
    s_cpuOpened = true;
    if (!readCpuSample(&m_lastBusy, &m_lastTotal))
        std::printf("PdhCollectQueryData %lx\n", static_cast<unsigned long>(m_lastStatus));
}

double CHelper::getCpuUsage()
{
    if (!s_cpuOpened)
        initCpu();
    quint64 busy = 0;
    quint64 total = 0;
    if (!readCpuSample(&busy, &total)) {
        std::printf("PdhCollectQueryData %lx\n", static_cast<unsigned long>(m_lastStatus));
        return 0.0;
    }
    // The counters run since boot, so the usage covers the time since the previous sample, and the
    // interval between calls sets how smooth it is.
    const quint64 spent = total - m_lastTotal;
    // The cast drops the fraction: 30 busy ticks of 80 are 37.5 and give 37.0. No elapsed ticks
    // give 0.0 instead of a division by zero.
    m_lastValue = spent == 0 ? 0.0 : double(qint64(100.0 * double(busy - m_lastBusy) / double(spent)));
    m_lastBusy = busy;
    m_lastTotal = total;
    return m_lastValue;
}

qint64 CHelper::getCurrentMaxMemMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readLine().simplified().split(' ');
    // The second field is the resident set in pages; times the page size it is a number of bytes:
    // 2560 pages of 4096 give 10485760.
    return fields.size() < 2 ? 0 : fields.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

// Asks glibc to return free heap memory to the system; memory still allocated is untouched.
void CHelper::freeCurrentMemory() { ::malloc_trim(0); }

namespace {

// At least two "/"-separated parts, as "/" itself has; the nearest existing folder stands for the rest.
QString existingPathOf(const QString &path)
{
    if (QDir::toNativeSeparators(path).split(QDir::separator()).size() < 2)
        return QString();
    // Climbs until something exists: with only "/data" present, "/data/new/file" yields "/data".
    // This lets the free space be asked for a folder not yet made.
    QFileInfo info(path);
    while (!info.exists() && !info.isRoot() && !info.absolutePath().isEmpty()) {
        const QString parent = info.absolutePath();
        // A parent equal to the path itself means there is nowhere further to climb; without the
        // break the loop would not end.
        if (parent == info.absoluteFilePath())
            break;
        info = QFileInfo(parent);
    }
    return info.exists() ? info.absoluteFilePath() : QString();
}

} // namespace

quint64 CHelper::getDiskFree(const QString &path)
{
    const QString existing = existingPathOf(path);
    if (existing.isEmpty())
        return 0;
    const QStorageInfo storage(existing);
    // A result of 0 stands for a full volume as well as for an unknown or unready one.
    return storage.isValid() && storage.isReady() ? quint64(storage.bytesFree()) : 0;
}

bool CHelper::isRemovable(const QString &path)
{
    const QString existing = existingPathOf(path);
    struct stat info = {};
    if (existing.isEmpty() || ::stat(QFile::encodeName(existing).constData(), &info) != 0)
        return false;
    // sysfs lists block devices by number: 8:1 leads to "/sys/dev/block/8:1", a link whose target
    // is the device's own folder.
    const QString link = QStringLiteral("/sys/dev/block/%1:%2").arg(major(info.st_dev)).arg(minor(info.st_dev));
    QString device = QFileInfo(link).canonicalFilePath();
    if (device.isEmpty())
        return false; // no block device: tmpfs, overlay, network file systems
    // A partition's folder lies inside its disk's folder, so for sda1 the parent is sda.
    if (QFileInfo::exists(device + QStringLiteral("/partition")))
        device = QFileInfo(device).absolutePath(); // the flag sits on the whole disk
    QFile removable(device + QStringLiteral("/removable"));
    return removable.open(QIODevice::ReadOnly) && removable.readAll().trimmed() == "1";
}
