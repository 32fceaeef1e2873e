#pragma once
#include "zudownloadtask.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>

class QTimer;
class SessionLookup;
class UserProcess;
using InstallTaskInfo = ZuDownloadTask::TaskInfo;

// Runs finished installers as "/bin/sh <file> /S" as the active session's user, never as root, one at a
// time, on a 2-second tick, and leaves the update notes in <contextSaveDir>/UpdateContext.ini. Event-loop thread
// only; an installer runs asynchronously and is killed after installTimeoutMs.
class ZuInstallTask : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 2000;

    // sessions is not owned and outlives the task.
    ZuInstallTask(SessionLookup *sessions, QObject *parent = nullptr);
    ~ZuInstallTask() override;

    void setInstallTimeoutMs(int timeoutMs) { m_installTimeoutMs = timeoutMs; }

public slots:
    void slotPrepareInstall(const InstallTaskInfo &info);
    void slotInstallTimeOut();

signals:
    // One per installer run that ended; exitCode -1 when it could not be started, crashed or timed out.
    void installerFinished(const QString &filePath, int exitCode);

private:
    struct Entry
    {
        InstallTaskInfo info;
        int failures = 0;
        QElapsedTimer sinceFailure;
    };
    bool isDue(const Entry &entry) const;
    void startInstaller(int index);
    void onInstallerEnded(const QString &filePath, int exitCode);
    void writeNotes(const InstallTaskInfo &info);

    QList<Entry> m_entries;
    QTimer *m_timer = nullptr;
    bool m_busy = false;
    SessionLookup *m_sessions;
    int m_installTimeoutMs = 30 * 60 * 1000;
};
