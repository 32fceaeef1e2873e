#pragma once
#include <QProcessEnvironment>
#include <QString>

// The logged-on user an installer runs for.
struct SessionUser
{
    uid_t uid = 0;
    gid_t gid = 0;
    QString name;
    QString home;
    QProcessEnvironment environment;
};

// Finds the user of the active graphical session. logind in the service; tests hand in a fixed user.
class SessionLookup
{
public:
    virtual ~SessionLookup();
    // False when no session is active or its user cannot be resolved.
    virtual bool activeUser(SessionUser *user) = 0;
};

// logind's active seat session (sd-login), else the first active session; the environment is the
// user's own minimal one (HOME, USER, LOGNAME, SHELL, PATH, XDG_RUNTIME_DIR), never the service's.
class LogindSessionLookup : public SessionLookup
{
public:
    bool activeUser(SessionUser *user) override;
};

namespace ZuUtility {

// Whether candidate is newer than current by their first three parts (zuversion.h).
bool isNewerVersion(const QString &current, const QString &candidate);
// Whether a process's executable name starts with name, case-sensitively (/proc).
bool isProcessRunning(const QString &name);
// The service's own folder for everything it writes (the program folder is only read): systemd's
// StateDirectory as the unit hands it over in STATE_DIRECTORY, else "/var/lib/ZuUpdateService". Created
// when missing.
QString stateDir();
// stateDir() + "/DownloadCache", created when missing.
QString downloadCacheDir();
// The service's Config.ini: stateDir() + "/Config.ini", taken from programDir's shipped Config.ini when
// missing or older than it (an edited or newly installed one). The shipped file is only read.
QString configFile(const QString &programDir);
// The account's name, group, home and a minimal environment of its own.
bool userFromUid(uid_t uid, SessionUser *user);
// Whether name may become part of a file name: [A-Za-z0-9._-]+ and not "." or "..".
bool isSafeName(const QString &name);
// Whether fileName is a download of the cache, "Silent_<appName>_<version>.data" or ".exe"; fills the two
// parts (either may be null). Versions hold no "_", so the last one ends the application's name.
bool cachedInstallerName(const QString &fileName, QString *appName, QString *version);
// Lower-case hex MD5 of a file, empty when it cannot be read.
QString fileMd5(const QString &path);

} // namespace ZuUtility
