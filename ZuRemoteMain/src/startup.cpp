/*
 * Holds the rules applied around program start: browser switches, display scale, build tag,
 * command line, catalogues and server properties. Most of the functions only compute a value from
 * their arguments, while setChromiumFlags changes the environment and setPlatformProperties the
 * application object. Two functions work together across processes: startDetachedWithPassword
 * starts a program with "-" in place of the password and writes the password into a pipe; in the
 * new process parseCommandLine recognises the "-" and readPasswordFromStdin reads up to the line
 * end the sender added.
 */
#include "startup.h"

#include "zuappproperties.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QObject>
#include <QVariant>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char **environ;

namespace ZuStartup {

void setChromiumFlags()
{
    // Switches that opened local files to pages or weakened site isolation are left out on purpose.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QByteArray ours = "--renderer-process-limit=1 --enable-aggressive-domstorage-flushing "
                            "--disable-features=BlinkGenPropertyTrees,TranslateUI";
    // A renderer limit already in the variable keeps out the whole set, not just the limit;
    // otherwise the set goes after the existing flags, parted by a space.
    if (!flags.contains("--renderer-process-limit"))
        flags = flags.isEmpty() ? ours : flags + ' ' + ours;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

namespace {
// Loopback until a deployment sets [system] "domain": nothing leaves the machine by default.
constexpr char kDefaultHost[] = "https://127.0.0.1";
constexpr qint64 kMaxPasswordBytes = 4096;
} // namespace

double scaleFactorForHeight(int height)
{
    if (height >= 2880)
        return 3.0;
    if (height / 2.5 >= 960)
        return 2.5;
    if (height >= 1920)
        return 2.0;
    if (height / 1.5 >= 960)
        return 1.5;
    return 1.0;
}

QString scaleFactorText(double factor) { return QString::number(factor, 'g', 6); }

QString buildTag(const QString &appName, const QString &version, const char *compilerDate, const char *compilerTime)
{
    QString dateText = QString::fromLatin1(compilerDate);
    // The compiler pads a one-digit day with a space. Replacing the double space turns "Mar  3
    // 2025" into "Mar 03 2025", which the two-digit dd field can read.
    dateText.replace(QStringLiteral("  "), QStringLiteral(" 0"));
    // The compiler writes English month names whatever the user's language is, so the locale is
    // fixed here.
    const QDate date = QLocale(QLocale::English).toDate(dateText, QStringLiteral("MMM dd yyyy"));
    QString timeText = QString::fromLatin1(compilerTime);
    timeText.replace(QLatin1Char(':'), QLatin1Char('-'));
    return appName + QStringLiteral("_V") + version + QLatin1Char('_') + date.toString(QStringLiteral("yyyy-MM-dd"))
        + QLatin1Char('-') + timeText;
}

// The folder is part of the hashed text, so two installations of the same build get different
// keys, as do two builds in one folder.
QString pluginCacheKey(const QString &tag, const QString &appFolder)
{
    return QString::fromLatin1(QCryptographicHash::hash((tag + appFolder).toUtf8(), QCryptographicHash::Md5).toHex());
}

CommandLine parseCommandLine(const QStringList &arguments)
{
    CommandLine line;
    // "runCtk" must match exactly, while "coursenumber" may stand anywhere in the argument and in
    // any case; the scheme text is kept unchanged. Any other argument count than one or two leaves
    // the kind Normal.
    if (arguments.size() == 1 && arguments.first() == QLatin1String("runCtk")) {
        line.kind = CommandLine::Kind::RunCtk;
    } else if (arguments.size() == 1 && arguments.first().toLower().contains(QLatin1String("coursenumber"))) {
        line.kind = CommandLine::Kind::Scheme;
        line.scheme = arguments.first();
    } else if (arguments.size() == 2) {
        line.kind = CommandLine::Kind::Credentials;
        line.userName = arguments.at(0);
        // With "-" the password field stays empty, and the caller has to fetch the password from
        // standard input.
        line.passwordOnStdin = arguments.at(1) == QLatin1String(kStdinPassword);
        if (!line.passwordOnStdin)
            line.password = arguments.at(1);
    }
    return line;
}

QString readPasswordFromStdin()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = in.read(kMaxPasswordBytes);
    // Without a line end, all the bytes read count as the password.
    const int end = bytes.indexOf('\n');
    return QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
}

// A given domain wins over the host choice. Otherwise service 0 takes host 1, and for other
// services serviceSaas 0, 1 and 2 take hosts 2, 3 and 4: serviceSaas 1 reads hosts[2], which is
// kZuHost3. Any other serviceSaas leaves the domain property untouched.
void setPlatformProperties(QObject *application, int service, int serviceSaas, const QString &domain)
{
    using namespace ZuAppProperty;
    const char *hosts[] = { kZuHost1, kZuHost2, kZuHost3, kZuHost4 };
    for (const char *host : hosts)
        application->setProperty(host, QString::fromLatin1(kDefaultHost));
    application->setProperty(kZuAppId, QStringLiteral("103"));
    application->setProperty(kZuService, service);
    const char *chosen = nullptr;
    if (!domain.isEmpty()) {
        application->setProperty(kZuDomain, domain);
        return;
    }
    if (service == 0)
        chosen = kZuHost1;
    else if (serviceSaas >= 0 && serviceSaas <= 2)
        chosen = hosts[serviceSaas + 1];
    if (chosen)
        application->setProperty(kZuDomain, application->property(chosen));
}

bool startDetachedWithPassword(const QString &program, const QString &userName, const QString &password)
{
    int fds[2];
    // Close-on-exec keeps the write end out of the child. If the child held a copy, it would never
    // see the end of its own standard input.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO); // dup2 clears close-on-exec
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID); // outlives this process and its session
    // argv points into these two arrays, so they must stay alive until posix_spawn returns.
    const QByteArray path = QFile::encodeName(program);
    const QByteArray user = userName.toLocal8Bit();
    char *argv[] = { const_cast<char *>(path.constData()), const_cast<char *>(user.constData()),
        const_cast<char *>(kStdinPassword), nullptr };
    pid_t child = 0;
    // posix_spawn returns the error number itself, so the result is compared with 0 and errno is
    // not consulted.
    const int result = posix_spawn(&child, path.constData(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(fds[0]);
    if (result != 0) {
        ::close(fds[1]);
        return false;
    }
    // A child that exits early closes the pipe: no SIGPIPE for us, just a failed write.
    struct sigaction ignore
    {
    }, previous {};
    // The signal setting belongs to the whole process, so the previous one is kept and put back
    // after the write.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    const QByteArray secret = password.toUtf8() + '\n';
    const char *data = secret.constData();
    qsizetype left = secret.size();
    // write may take only part of the data, so the loop moves on by what was accepted. An
    // interrupted call is repeated, and any other failure ends the loop.
    while (left > 0) {
        const ssize_t written = ::write(fds[1], data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        data += written;
        left -= written;
    }
    sigaction(SIGPIPE, &previous, nullptr);
    ::close(fds[1]);
    // True means the child was started; it does not say that the whole password reached it.
    return true;
}

} // namespace ZuStartup

QString ZuStartup::qtCatalogue(int language)
{
    // English needs none; a value outside 0..2 keeps Qt's Chinese.
    switch (language) {
    case 1:
        return QString();
    case 2:
        return QStringLiteral(":/translation/qt_ja.qm");
    default:
        return QStringLiteral(":/translation/qt_zh_CN.qm");
    }
}

QString ZuStartup::programCatalogue(int language)
{
    // The order must follow the language numbers, since the value is used directly as the index.
    static const char *const kFiles[] = { ":/translation/ZuRemoteClass_zh_CN.qm",
        ":/translation/ZuRemoteClass_en_US.qm", ":/translation/ZuRemoteClass_ja_JP.qm" };
    return language >= 0 && language <= 2 ? QString::fromLatin1(kFiles[language]) : QString();
}
