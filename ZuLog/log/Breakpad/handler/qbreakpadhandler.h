#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

// The process's crash handler: once armed with a dump folder, a crash writes "<uuid>.dmp" there (layout
// in crashdumper.h), calls the dump callback and ends the process with a failure status. sendDumps
// uploads the folder's dumps, one multipart request each.
//
// One per process, created on first use and never destroyed. setDumpPath and setUploadUrl are called
// on one thread; sendDumps runs on the thread that invokes it and needs that thread's event loop.
class QBreakpadHandler : public QObject
{
    Q_OBJECT
public:
    // Called at crash time inside the signal handler: only async-signal-safe work.
    using DumpCallback = void (*)(const QString &dumpPath, void *user);

    static QBreakpadHandler *instance();

    // A relative folder lies under the user's application-local data folder. Creates the folder and arms
    // the handler; a folder that cannot be created leaves the process without crash dumps.
    void setDumpPath(const QString &path, DumpCallback callback, void *user);
    QString dumpPath() const { return m_dumpPath; }

    // Where sendDumps posts to; nothing in the client sets it.
    void setUploadUrl(const QUrl &url) { m_uploadUrl = url; }
    QUrl uploadUrl() const { return m_uploadUrl; }

public slots:
    void sendDumps();

private:
    QBreakpadHandler();
    ~QBreakpadHandler() override;
    static void onDumpDone(const char *dumpPath, bool written, void *context);

    bool m_armed = false;
    QString m_dumpPath;
    QUrl m_uploadUrl;
    DumpCallback m_callback = nullptr;
    void *m_user = nullptr;
    QString m_nextDumpFile; // prepared before a crash: no allocation at crash time
};
