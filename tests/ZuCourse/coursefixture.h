#pragma once
// What the course tests share: own home and XDG folders, the platform stand-in (tests/peers/platform) with
// its course store, the application properties the course client reads, and one message handler over the
// whole test program that keeps every log line, so a test can read what was logged and main can refuse a
// run in which a token or a password reached the log.

#include "platformpeer.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <cstdio>

namespace coursefixture {

using platformpeer::kToken;
inline const QString kControlToken = QStringLiteral("tk-ctl-77aa"); // handed out by a control line
// Secrets the fixture's courses and the tests carry; none may ever reach a log line.
inline const QStringList kSecrets = { kToken, kControlToken, QStringLiteral("pw-102-secret"),
    QStringLiteral("ph24"), QStringLiteral("ch35"), QStringLiteral("typed-pass-5"), QStringLiteral("new-course-pass") };

class LogWatch
{
public:
    // Call once the test library runs (initTestCase): it replaces any handler installed before.
    static void install()
    {
        s_previous = qInstallMessageHandler(&LogWatch::handle);
    }
    static QStringList lines()
    {
        QMutexLocker lock(&s_mutex);
        return s_lines;
    }
    static int count(const QString &part) { return lines().filter(part).size(); }
    // 1 (and the offending lines on standard error) when a secret was logged, else rc.
    static int verdict(int rc)
    {
        int leaks = 0;
        for (const QString &line : lines()) {
            for (const QString &secret : kSecrets) {
                if (line.contains(secret)) {
                    std::fprintf(stderr, "SECRET LOGGED: %s\n", qPrintable(line));
                    ++leaks;
                }
            }
        }
        return leaks ? 1 : rc;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        {
            QMutexLocker lock(&s_mutex);
            s_lines.append(message);
        }
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_mutex;
    static inline QStringList s_lines;
};

// The platform stand-in, with a second user's token handed out by a control line and the application id.
class CoursePeer : public PlatformPeer
{
public:
    bool start()
    {
        return PlatformPeer::start()
            && platform->command({ { "cmd", "courseToken" }, { "token", kControlToken }, { "uuid", "u1002" } });
    }
    void setProperties(int service, const QString &token = kToken) const
    {
        PlatformPeer::setProperties(service, token);
        qApp->setProperty(ZuAppProperty::kZuAppId, QStringLiteral("app-7"));
    }
};

} // namespace coursefixture
