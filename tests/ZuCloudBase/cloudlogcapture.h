#pragma once
// Keeps every Qt message of a test program, so a test can check that a secret never reached a log
// line. Install once in initTestCase; messages still go to standard error.

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>

namespace cloudtest {

inline QMutex &logMutex()
{
    static QMutex mutex;
    return mutex;
}

inline QStringList &logLines()
{
    static QStringList lines;
    return lines;
}

inline void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    {
        QMutexLocker guard(&logMutex());
        logLines().append(message);
    }
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

inline void installLogCapture()
{
    qInstallMessageHandler(captureMessage);
}

// Lines that contain text.
inline QStringList linesWith(const QString &text)
{
    QMutexLocker guard(&logMutex());
    QStringList found;
    for (const QString &line : logLines()) {
        if (line.contains(text))
            found.append(line);
    }
    return found;
}

} // namespace cloudtest
