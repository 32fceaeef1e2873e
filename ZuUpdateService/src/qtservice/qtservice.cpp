/*
 * Turns the first command-line argument into one action: run in the foreground, write or remove
 * the systemd units, or signal a running instance. In the foreground, createApplication, start and
 * executeApplication run in that order. Signals take a detour through a pipe: onSignal writes the
 * number, a notifier in the event loop reads it, and handleSignal calls stop, pause or resume. The
 * other commands do their work without an application object and return 0 for success or 1 for
 * failure.
 */
#include "qtservice.h"

#include "processlist.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>
#include <systemd/sd-daemon.h>
#include <unistd.h>

namespace {

// Global because a signal handler receives only the signal number and no object. Index 0 is the
// reading end, 1 the writing end.
int g_signalPipe[2] = { -1, -1 };

void onSignal(int signalNumber)
{
    // write may change errno, and the interrupted code may be just about to read it.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    (void)::write(g_signalPipe[1], &byte, 1); // async-signal-safe; the event loop does the work
    errno = saved;
}

void message(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

QtServiceBase::QtServiceBase(int argc, char **argv, const QString &name)
    : m_argc(argc)
    , m_argv(argv)
    , m_name(name)
{
    // argv[0] is skipped, so index 0 is the command and index 1 the optional unit folder.
    for (int i = 1; i < argc; ++i)
        m_arguments << QString::fromLocal8Bit(argv[i]);
}

QtServiceBase::~QtServiceBase() = default;

int QtServiceBase::exec()
{
    const QString command = m_arguments.value(0);
    const QString folder = m_arguments.value(1, QStringLiteral("/etc/systemd/system"));
    if (command == QLatin1String("-e") || command == QLatin1String("-exec"))
        return runForeground();
    if (command == QLatin1String("-i") || command == QLatin1String("-install"))
        return install(folder);
    if (command == QLatin1String("-u") || command == QLatin1String("-uninstall"))
        return uninstall(folder);
    if (command == QLatin1String("-t") || command == QLatin1String("-terminate"))
        return signalRunning(SIGTERM);
    if (command == QLatin1String("-p") || command == QLatin1String("-pause"))
        return signalRunning(SIGUSR1);
    if (command == QLatin1String("-r") || command == QLatin1String("-resume"))
        return signalRunning(SIGUSR2);
    message(QStringLiteral("usage: %1 -e | -i [unit folder] | -u [unit folder] | -t | -p | -r").arg(m_name));
    // A call without arguments just asks for the usage text and succeeds; an unknown command gives
    // 2.
    return command.isEmpty() ? 0 : 2;
}

int QtServiceBase::handedOverSocket()
{
    // The argument 1 removes systemd's variables from the environment, so child processes do not
    // inherit them. A second call finds none and returns -1, so the caller must keep the first
    // result.
    const int count = sd_listen_fds(1);
    if (count < 1)
        return -1;
    // The result is positive on a match, 0 on a mismatch and negative on an error. Only the first
    // descriptor is looked at; any address family will do.
    if (sd_is_socket(SD_LISTEN_FDS_START, AF_UNSPEC, SOCK_DGRAM, -1) <= 0) {
        message(QStringLiteral("the handed-over socket is no datagram socket"));
        return -1;
    }
    return SD_LISTEN_FDS_START;
}

int QtServiceBase::runForeground()
{
    // Comes first because the notifier below needs the application's event dispatcher. The
    // application keeps a reference to argc, which is why the member is passed and not a local
    // copy.
    createApplication(m_argc, m_argv);
    // O_NONBLOCK lets the read loop below end at an empty pipe and keeps onSignal from hanging on
    // a full one; O_CLOEXEC hides the pipe from started programs.
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        message(QStringLiteral("cannot create the signal pipe"));
        return 1;
    }
    QSocketNotifier notifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [this] {
        unsigned char byte = 0;
        // Several signals may have arrived since the last activation; they are handled in the
        // order they were written.
        while (::read(g_signalPipe[0], &byte, 1) == 1)
            handleSignal(byte);
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by one of these signals are restarted where the system allows it,
    // instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signalNumber : { SIGTERM, SIGINT, SIGUSR1, SIGUSR2 })
        sigaction(signalNumber, &action, nullptr);
    // The handlers are already in place, so a signal arriving during start waits in the pipe until
    // the event loop runs.
    start();
    const int result = executeApplication();
    // The notifier ends with this method, so nobody would read the pipe any more; from here a
    // signal has its default effect again.
    for (int signalNumber : { SIGTERM, SIGINT, SIGUSR1, SIGUSR2 })
        std::signal(signalNumber, SIG_DFL);
    return result;
}

// Runs in the event loop and not in the signal handler, so the virtual methods may do ordinary
// work. Without CanBeSuspended, SIGUSR1 and SIGUSR2 are swallowed, whereas their default action
// would end the process.
void QtServiceBase::handleSignal(int signalNumber)
{
    if (signalNumber == SIGTERM || signalNumber == SIGINT) {
        stop();
        QCoreApplication::quit();
    } else if (signalNumber == SIGUSR1 && (m_flags & CanBeSuspended)) {
        pause();
    } else if (signalNumber == SIGUSR2 && (m_flags & CanBeSuspended)) {
        resume();
    }
}

QString QtServiceBase::serviceUnitText(
    const QString &name, const QString &programPath, StartupType type, const QStringList &writablePaths)
{
    // The service runs as root only to read the session user and drop to it: it gains nothing more, sees
    // the system read-only but for its state folder (systemd's /var/lib/<name>, handed over in
    // STATE_DIRECTORY), its own folders and /home (the notes go there as the user), keeps its own /tmp,
    // and opens only loopback/HTTP sockets, netlink (interface lookup) and local ones.
    QString text = QStringLiteral("[Unit]\nDescription=%1\nRequires=%1.socket\nAfter=%1.socket\n\n"
                                  "[Service]\nType=simple\nExecStart=\"%2\" -e\nRestart=on-failure\n"
                                  "StateDirectory=%1\n"
                                  "NoNewPrivileges=yes\nProtectSystem=strict\nPrivateTmp=yes\n"
                                  "RestrictAddressFamilies=AF_UNIX AF_INET AF_INET6 AF_NETLINK\n")
                       .arg(name, programPath);
    // Each path is quoted, so one with spaces remains a single entry: "/a b" and "/c" give
    // ReadWritePaths="/a b" "/c" -/home.
    QStringList writable;
    for (const QString &path : writablePaths)
        writable << QLatin1Char('"') + path + QLatin1Char('"');
    // The leading dash tells systemd to ignore the entry when the folder does not exist.
    writable << QStringLiteral("-/home");
    text += QStringLiteral("ReadWritePaths=%1\n").arg(writable.join(QLatin1Char(' ')));
    // Without this section systemd has nothing to enable for the service, which is then started
    // through its socket.
    if (type == AutoStartup)
        text += QStringLiteral("\n[Install]\nWantedBy=multi-user.target\n");
    return text;
}

QString QtServiceBase::socketUnitText(const QString &name, quint16 port)
{
    return QStringLiteral("[Unit]\nDescription=%1 requests\n\n[Socket]\nListenDatagram=127.0.0.1:%2\n"
                          "\n[Install]\nWantedBy=sockets.target\n")
        .arg(name)
        .arg(port);
}

bool QtServiceBase::systemctl(const QStringList &arguments)
{
    // A variable that is set but empty counts as unset.
    const QString program = qEnvironmentVariableIsEmpty("ZU_SYSTEMCTL") ? QStringLiteral("systemctl")
                                                                        : qEnvironmentVariable("ZU_SYSTEMCTL");
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    // Blocks for up to 30 seconds until the program starts and 120 more until it ends; a timeout,
    // a crash and a non-zero exit code all count as failure.
    if (!process.waitForStarted(30000) || !process.waitForFinished(120000)
        || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        message(QStringLiteral("systemctl %1 failed").arg(arguments.join(QLatin1Char(' '))));
        return false;
    }
    return true;
}

int QtServiceBase::install(const QString &folder)
{
    // The link leads to the binary running this command, so the unit starts the program from where
    // it lies now; moving it means installing again.
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    const QDir dir(folder);
    const QList<QPair<QString, QString>> units {
        { m_name + QStringLiteral(".service"), serviceUnitText(m_name, program, m_startupType, m_writablePaths) },
        { m_name + QStringLiteral(".socket"), socketUnitText(m_name, m_listenPort) },
    };
    for (const auto &unit : units) {
        QFile file(dir.filePath(unit.first));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(unit.second.toUtf8()) < 0) {
            message(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
            return 1;
        }
    }
    // A writable path that does not exist would stop the unit from starting; under ProtectSystem the
    // service could not make it itself.
    for (const QString &path : qAsConst(m_writablePaths)) {
        // mkpath also succeeds for a folder that is already there, so installing again is no
        // error.
        if (!QDir().mkpath(path)) {
            message(QStringLiteral("cannot create %1").arg(path));
            return 1;
        }
    }
    // The socket unit starts the service on the first request; enabling it keeps that across restarts.
    const QString socket = m_name + QStringLiteral(".socket");
    // systemd must read the new files before it can enable them, so a failed reload skips the
    // second step.
    if (!systemctl({ QStringLiteral("daemon-reload") })
        || !systemctl({ QStringLiteral("enable"), QStringLiteral("--now"), socket }))
        return 1;
    message(QStringLiteral("%1 installed in %2; %3 enabled and listening on 127.0.0.1:%4")
                .arg(m_name, folder, socket)
                .arg(m_listenPort));
    return 0;
}

// The socket goes before the service, or a request could start the service again. A failed
// systemctl step does not end the method: the files are removed all the same, and the failure
// shows in the exit code.
int QtServiceBase::uninstall(const QString &folder)
{
    // Stopped and disabled first: a running service would keep its files busy and its unit loaded.
    const bool stopped
        = systemctl({ QStringLiteral("disable"), QStringLiteral("--now"), m_name + QStringLiteral(".socket") })
        && systemctl({ QStringLiteral("stop"), m_name + QStringLiteral(".service") });
    const QDir dir(folder);
    bool removed = true;
    for (const QString &suffix : { QStringLiteral(".service"), QStringLiteral(".socket") }) {
        const QString path = dir.filePath(m_name + suffix);
        // A unit file that is already missing counts as removed.
        if (QFile::exists(path) && !QFile::remove(path)) {
            message(QStringLiteral("cannot remove %1").arg(path));
            removed = false;
        }
    }
    // After the removal, so that systemd drops the units whose files are gone.
    const bool reloaded = systemctl({ QStringLiteral("daemon-reload") });
    return stopped && removed && reloaded ? 0 : 1;
}

int QtServiceBase::signalRunning(int signalNumber)
{
    const QList<ProcessEntry> processes = listProcesses();
    int sent = 0;
    for (const ProcessEntry &process : processes) {
        // This command is itself a process of the same program, so its own pid is left out. Every
        // other match is signalled, and one success is enough for exit code 0.
        if (process.name == m_name && process.pid != ::getpid() && ::kill(pid_t(process.pid), signalNumber) == 0)
            ++sent;
    }
    if (sent == 0) {
        message(QStringLiteral("%1 is not running").arg(m_name));
        return 1;
    }
    return 0;
}
