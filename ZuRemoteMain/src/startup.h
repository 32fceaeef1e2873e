#pragma once
// The start-up rules of the main program that do not need a running client.
#include <QString>
#include <QStringList>

class QObject;

namespace ZuStartup {

constexpr char kVersion[] = "1.0.6.0";
constexpr char kSeparator[] = "&*&*@@$#"; // between user name and password in the new-login message
constexpr int kExitAgain = -10086; // run another pass
constexpr int kExitRestart = -10085; // start again, detached, with the new credentials
// The process's exit status after a confirmed server settings change ended the login: the user (scripts/run)
// starts the program again.
constexpr int kExitServerSettingsChanged = 3;
constexpr char kStdinPassword[] = "-"; // second argument: the password follows on standard input

// Before the application object exists: the browser's command line (renderer limit and the switches kept)
// in QTWEBENGINE_CHROMIUM_FLAGS, after any flags already there; an explicit renderer limit is kept.
void setChromiumFlags();

// 3 from 2880 pixels, 2.5 from 2400, 2 from 1920, 1.5 from 1440, else 1.
double scaleFactorForHeight(int height);
// The shortest general form with six significant digits: "3", "2.5", "1".
QString scaleFactorText(double factor);

// "<app>_V<version>_yyyy-MM-dd-hh-mm-ss" from the compiler's __DATE__ ("Mar  3 2025") and __TIME__.
QString buildTag(const QString &appName, const QString &version, const char *compilerDate, const char *compilerTime);
// 32 lower-case hex digits of MD5(UTF-8 of tag + application folder).
QString pluginCacheKey(const QString &tag, const QString &appFolder);

struct CommandLine
{
    enum class Kind { Normal, Scheme, RunCtk, Credentials };
    Kind kind = Kind::Normal;
    QString scheme;
    QString userName;
    QString password;
    bool passwordOnStdin = false; // "<user> -": read the password from standard input
};
// arguments: the command line without the program path.
CommandLine parseCommandLine(const QStringList &arguments);
// The password a restart hands over on standard input: at most 4 KiB, up to the first line end.
QString readPasswordFromStdin();

// The catalogues for [system] "language" (0 Chinese, 1 English, 2 Japanese): Qt's own one, installed first, and
// the program's, installed after it so it is searched first. Empty: none for that value.
QString qtCatalogue(int language);
QString programCatalogue(int language);

// "zu-host1" to "zu-host4", "zu-appid", "zu-service" and "zu-domain" on the application object.
void setPlatformProperties(QObject *application, int service, int serviceSaas, const QString &domain);

// Starts program detached with the arguments (userName, "-") and writes password to its standard input
// through a pipe, so the password never shows on a command line. False when it could not be started.
bool startDetachedWithPassword(const QString &program, const QString &userName, const QString &password);

} // namespace ZuStartup
