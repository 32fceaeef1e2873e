#pragma once
// What the course tests share: own home and XDG folders, the platform stand-in (tests/peers/platform) with
// its course store, the application properties the course client reads, and one message handler over the
// whole test program that keeps every log line, so a test can read what was logged and main can refuse a
// run in which a token or a password reached the log.

#include "messagecapture.h"
#include "platformpeer.h"

#include <QCoreApplication>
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
    // Call once the test library runs (initTestCase): its own handler must be in place first.
    static void install() { capture(); }
    static QStringList lines() { return capture().lines(); }
    static int count(const QString &part) { return capture().count(part); }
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
    static testsupport::MessageCapture &capture()
    {
        static testsupport::MessageCapture whole;
        return whole;
    }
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
