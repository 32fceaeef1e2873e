/*
 * Finds the user at the machine through logind and the password database. activeUser() goes from
 * seat0's active session to its uid and hands that to userFromUid(), which fills in the account
 * and builds the environment. On failure the caller's SessionUser stays untouched.
 */
#include "zuutility.h"

#include <QDebug>

#include <pwd.h>
#include <systemd/sd-login.h>
#include <cstdlib>

bool ZuUtility::userFromUid(uid_t uid, SessionUser *user)
{
    struct passwd entry;
    struct passwd *found = nullptr;
    // The entry's strings point into this buffer, so they are copied into QStrings before it goes.
    QByteArray buffer(16384, Qt::Uninitialized);
    // An unknown uid is no error: the call returns 0 and leaves found null.
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    user->uid = entry.pw_uid;
    user->gid = entry.pw_gid;
    user->name = QString::fromLocal8Bit(entry.pw_name);
    user->home = QString::fromLocal8Bit(entry.pw_dir);
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), user->home);
    environment.insert(QStringLiteral("USER"), user->name);
    environment.insert(QStringLiteral("LOGNAME"), user->name);
    environment.insert(QStringLiteral("SHELL"), QString::fromLocal8Bit(entry.pw_shell));
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("/run/user/%1").arg(uid));
    user->environment = environment;
    return true;
}

bool LogindSessionLookup::activeUser(SessionUser *user)
{
    char *session = nullptr;
    if (sd_seat_get_active("seat0", &session, nullptr) < 0 || !session) {
        qWarning() << "runProgAsCurUser: no active session";
        return false;
    }
    uid_t uid = 0;
    const int result = sd_session_get_uid(session, &uid);
    // The caller owns the session string; freeing it before the check covers both outcomes.
    std::free(session);
    if (result < 0) {
        qWarning() << "sd_session_get_uid error, code:" << -result;
        return false;
    }
    return ZuUtility::userFromUid(uid, user);
}
