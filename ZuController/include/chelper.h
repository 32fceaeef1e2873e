#pragma once
#include "zucontroller_global.h"

#include <QObject>
#include <QString>

class QFont;
class QWidget;

// Static helpers for files, processes, system figures and small text tasks. GUI thread, except where a
// helper touches nothing of Qt's GUI (files, processes, figures).
class ZUCONTROLLER_EXPORT CHelper : public QObject
{
    Q_OBJECT
public:
    // The one instance, for the CPU counter only; created on first use, never destroyed.
    static CHelper *instance();
    ~CHelper() override;

    // Processes events until ms milliseconds have passed; at once for ms <= 0.
    static void mSleep(int ms);

    // Whether the process runs as root. Never throws.
    static bool IsRunAsAdmin();
    // Starts program through pkexec, detached, only when the file and every folder above it (after
    // resolving links) belong to root and are writable by no one else; otherwise false with a log line
    // and nothing started.
    static bool runApplicationAsAdmin(const QString &program);

    // XDG autostart entry "<name>.desktop" (name reduced to a safe file name) running path; off removes it.
    static void AutoRunWithSystem(bool on, const QString &name, const QString &path);
    static bool isAutoRun(const QString &name);

    // No such registry or system here: always false.
    static bool isInstallOffice();
    static bool isInstallPPT();
    static bool isInstallWord();
    static bool isSystemWin10();

    // Processes other than this one whose executable file name is exactly exeName (case-sensitive).
    static bool isRunProcess(const QString &exeName);
    static int isRunNums(const QString &exeName);
    // Sends SIGTERM to each of them; true when at least one was found.
    static bool killProcess(const QString &exeName);

    // Busy share of all processors in percent since the previous call (0 on the first), from /proc/stat.
    double getCpuUsage();
    void initCpu();

    // Resident size of this process in bytes.
    static qint64 getCurrentMaxMemMb();
    // Returns freed heap memory to the system.
    static void freeCurrentMemory();

    // Free bytes of the file system holding path; 0 for a path of fewer than two "/"-separated parts.
    static quint64 getDiskFree(const QString &path);
    static double getDiskFreeGb(const QString &path);
    static double getDiskFreeMb(const QString &path);
    // Whether that file system sits on a block device whose sysfs "removable" is 1.
    static bool isRemovable(const QString &path);

    static QString getAppDataPath();
    static QString getBaseDataPath();
    static bool copyDirectoryFiles(const QString &fromDir, const QString &toDir, bool coverFileIfExist);
    static bool copyFileToPath(QString sourceDir, QString toDir, bool coverFileIfExist);
    static void mkPath(const QString &path);
    static void mkFilePath(const QString &filePath);
    static void FormInCenter(QWidget *widget);
    static bool IsIP(QString ip);
    static void SetChinese(const QString &file);
    static void SetStyle(const QString &file);
    static QString getStyleString(const QString &file);
    static QString updateText(const QString &text, int width, const QFont &font);
    // "512.0B", "1.50KB", ... "1.00TB"
    static QString bytesToHuman(quint64 bytes);
    // UTF-8, hex, hex again, Base64; decode reverses it.
    static QString encode(const QString &text);
    static QString decode(const QString &text);
    // Nothing to hook on X11 and nothing calls them: they do nothing.
    static void hookKeys();
    static void unHookKeys();
    static void SetUTF8Code();

private:
    explicit CHelper(QObject *parent = nullptr);
    bool readCpuSample(quint64 *busy, quint64 *total);

    quint64 m_lastBusy = 0;
    quint64 m_lastTotal = 0;
    int m_lastStatus = 0; // errno of the last failed read of /proc/stat, 0 after a good one
    double m_lastValue = 0.0;
};
