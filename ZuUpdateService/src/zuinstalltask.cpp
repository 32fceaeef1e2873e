#include "zuinstalltask.h"

#include "zuutility.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTimer>

#include <cerrno>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

// A QProcess that drops to the session user between fork and exec.
class UserProcess : public QProcess
{
public:
    UserProcess(const SessionUser &user, QObject *parent)
        : QProcess(parent)
        , m_uid(user.uid)
        , m_gid(user.gid)
        , m_name(user.name.toLocal8Bit())
    {
    }

protected:
    void setupChildProcess() override
    {
        if (m_uid == 0 || initgroups(m_name.constData(), m_gid) != 0 || setgid(m_gid) != 0 || setuid(m_uid) != 0)
            _exit(127); // never run the installer with the service's rights
    }

private:
    uid_t m_uid;
    gid_t m_gid;
    QByteArray m_name;
};

namespace {

bool dropTo(const SessionUser &user)
{
    const QByteArray name = user.name.toLocal8Bit();
    return initgroups(name.constData(), user.gid) == 0 && setgid(user.gid) == 0 && setuid(user.uid) == 0;
}

// Whether path, or the nearest folder above it that exists, lies inside home once links are resolved.
// The part that does not exist yet has no links: cleanPath has already taken out its "..".
bool isInsideHome(const QString &home, const QString &path)
{
    QString existing = QDir::cleanPath(path);
    while (!QFileInfo::exists(existing) && existing.size() > 1)
        existing = QFileInfo(existing).absolutePath();
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return !canonical.isEmpty() && (canonical == home || canonical.startsWith(home + QLatin1Char('/')));
}

// Runs in a child that already is the user: the folder counts only inside the user's home, checked
// before any folder is made and again once it exists.
int writeNotesAsUser(const SessionUser &user, const InstallTaskInfo &info)
{
    const QString home = QFileInfo(user.home).canonicalFilePath();
    if (home.isEmpty() || !QDir::isAbsolutePath(info.contextSaveDir) || !isInsideHome(home, info.contextSaveDir))
        return 2;
    if (!QDir().mkpath(info.contextSaveDir))
        return 1;
    const QString folder = QFileInfo(info.contextSaveDir).canonicalFilePath();
    if (!folder.startsWith(home + QLatin1Char('/')) && folder != home)
        return 2;
    QSettings settings(folder + QStringLiteral("/UpdateContext.ini"), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    settings.beginGroup(QStringLiteral("Default"));
    settings.remove(QString());
    settings.setValue(info.version, info.context);
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError ? 0 : 3;
}

} // namespace

ZuInstallTask::ZuInstallTask(SessionLookup *sessions, QObject *parent)
    : QObject(parent)
    , m_sessions(sessions)
{
}

ZuInstallTask::~ZuInstallTask() = default;

void ZuInstallTask::slotPrepareInstall(const InstallTaskInfo &info)
{
    qDebug() << "ZuInstallTask::slotPrepareInstall";
    if (info.filePath.isEmpty())
        return;
    for (const Entry &entry : qAsConst(m_entries)) {
        if (entry.info.filePath == info.filePath)
            return;
    }
    m_entries.append(Entry { info, 0, {} });
    qDebug() << "ZuInstallTask::slotPrepareInstall" << info.filePath;
    if (m_timer)
        return;
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &ZuInstallTask::slotInstallTimeOut);
    m_timer->start(kTickMs);
    slotInstallTimeOut();
}

bool ZuInstallTask::isDue(const Entry &entry) const
{
    if (entry.failures == 0)
        return true;
    // Back-off after a failed run: 2 s, 4 s, ... up to 10 minutes.
    const qint64 waitMs = qMin<qint64>(qint64(kTickMs) << qMin(entry.failures, 9), 600000);
    return entry.sinceFailure.elapsed() >= waitMs;
}

void ZuInstallTask::slotInstallTimeOut()
{
    if (m_entries.isEmpty() || m_busy)
        return;
    for (int i = m_entries.size() - 1; i >= 0; --i) {
        const Entry &entry = m_entries.at(i);
        if (entry.info.installType == 0 && ZuUtility::isProcessRunning(entry.info.appName))
            continue;
        if (!isDue(entry))
            continue;
        startInstaller(i);
        return; // one installer at a time; the busy flag holds until it ends
    }
}

void ZuInstallTask::startInstaller(int index)
{
    Entry &entry = m_entries[index];
    const QString filePath = entry.info.filePath;
    // Only the exact bytes the request named run, with whatever rights they get.
    const QString md5 = ZuUtility::fileMd5(filePath);
    if (md5.isEmpty() || md5.compare(entry.info.md5, Qt::CaseInsensitive) != 0) {
        qWarning() << "ZuInstallTask: md5 mismatch, installer removed:" << filePath;
        QFile::remove(filePath);
        m_entries.removeAt(index);
        emit installerFinished(filePath, -1);
        return;
    }
    SessionUser user;
    if (!m_sessions || !m_sessions->activeUser(&user)) {
        qWarning() << "GetCurrentUserToken error.";
        entry.failures++;
        entry.sinceFailure.start();
        emit installerFinished(filePath, -1);
        return;
    }
    if (user.uid == 0) {
        // An installer never runs as root, whoever sits at the seat.
        qWarning() << "ZuInstallTask: the session user is root, installer not run:" << filePath;
        entry.failures++;
        entry.sinceFailure.start();
        emit installerFinished(filePath, -1);
        return;
    }
    auto *process = new UserProcess(user, this);
    process->setProcessEnvironment(user.environment);
    process->setWorkingDirectory(user.home);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    auto *timeout = new QTimer(process);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, process, [process] {
        qWarning() << "ZuInstallTask: installer timed out, killed";
        process->kill();
    });
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            [this, process, filePath](int exitCode, QProcess::ExitStatus status) {
                process->deleteLater();
                onInstallerEnded(filePath, status == QProcess::NormalExit ? exitCode : -1);
            });
    connect(process, &QProcess::errorOccurred, this, [this, process, filePath](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        onInstallerEnded(filePath, -1);
    });
    m_busy = true;
    qDebug() << "runProgAsCurUser, command:"
             << "/S" << filePath << "as" << user.name;
    timeout->start(m_installTimeoutMs);
    process->start(QStringLiteral("/bin/sh"), { filePath, QStringLiteral("/S") });
}

void ZuInstallTask::onInstallerEnded(const QString &filePath, int exitCode)
{
    m_busy = false;
    int index = -1;
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).info.filePath == filePath)
            index = i;
    }
    if (index >= 0) {
        if (exitCode == 0) {
            const InstallTaskInfo info = m_entries.takeAt(index).info;
            QFile::remove(filePath);
            if (!info.contextSaveDir.isEmpty())
                writeNotes(info);
        } else {
            // A failed installer keeps its file and retries later; no notes for an update that did not happen.
            qWarning() << "ZuInstallTask: installer failed with" << exitCode << filePath;
            m_entries[index].failures++;
            m_entries[index].sinceFailure.start();
        }
    }
    emit installerFinished(filePath, exitCode);
}

void ZuInstallTask::writeNotes(const InstallTaskInfo &info)
{
    qDebug() << "ZuInstallTask: write UpdateContext.ini";
    SessionUser user;
    if (!m_sessions || !m_sessions->activeUser(&user))
        return;
    // The file lies in the user's folder: a child with the user's rights writes it, so no link or
    // folder the user controls can make root write elsewhere.
    const pid_t pid = fork();
    if (pid < 0)
        return;
    if (pid == 0) {
        if (!dropTo(user))
            _exit(126);
        _exit(writeNotesAsUser(user, info));
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        qWarning() << "ZuInstallTask: UpdateContext.ini not written, code" << status;
}
