#pragma once
#include "zulog_global.h"

#include <QMap>
#include <QObject>
#include <QString>

namespace QLog {

class QLogControlPrivate;

// The process's log: every Qt message becomes a line of a dated log file, crashes leave a dump in
// "<base>/logs/crashes", and log records go to the log server. <base> is the user's application-local
// data folder (QStandardPaths::AppLocalDataLocation), never the program's folder.
//
// Threads: the first caller of instance() must run a Qt event loop (the uploader's timer and replies
// are handled there); installLog, setShowLog, setUploadInfo and setUploadUserInfo are called on that
// thread; the upload* operations and Qt's message functions may be used from any thread.
class ZULOG_EXPORT QLogControl : public QObject
{
    Q_OBJECT
public:
    // Runs inside the crash handler of the crashing thread: only async-signal-safe work (open, write,
    // _exit). dumpPath is the full path of the ".dmp" that was written.
    using DumpCallback = void (*)(const QString &dumpPath, void *user);

    // The process-wide control, created on first use and destroyed at process exit.
    static QLogControl *instance();
    ~QLogControl() override;

    // Starts file logging into folderPath (empty: "<base>/logs/") and arms the crash handler. Once per
    // process; later calls are ignored.
    void installLog(const QString &folderPath, DumpCallback callback, void *user);
    // Whether each line is also echoed to standard error (on by default).
    void setShowLog(bool show);

    void setUploadInfo(const QString &appName, const QString &deviceKind, const QString &os, const QString &osVersion,
        const QString &clientVersion, const QString &serverAddress);
    void setUploadUserInfo(const QString &userName, const QString &userId);

    // Sent at once, alone.
    void uploadErrorLog(int type, const QString &message);
    // The map's entries become further string members of the record; the record's own keys win.
    void uploadErrorLog(int type, const QString &message, const QMap<QString, QString> &extra);
    // Batched: posted with the 11th pending record or by the one-minute pass.
    void uploadNormalLog(int type, const QString &message);
    // sendNow posts the pending batch, this record included, at once.
    void uploadNormalLog(int type, const QString &message, bool sendNow, const QMap<QString, QString> &extra);

private:
    explicit QLogControl(QObject *parent = nullptr);
    QLogControlPrivate *const d;
};

} // namespace QLog
