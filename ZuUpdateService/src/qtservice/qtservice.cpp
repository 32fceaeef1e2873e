#include "qtservice.h"

#include "processlist.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>
#include <systemd/sd-daemon.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = { -1, -1 };

void onSignal(int signalNumber)
{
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
    return command.isEmpty() ? 0 : 2;
}

int QtServiceBase::handedOverSocket()
{
    const int count = sd_listen_fds(1);
    if (count < 1)
        return -1;
    if (sd_is_socket(SD_LISTEN_FDS_START, AF_UNSPEC, SOCK_DGRAM, -1) <= 0) {
        message(QStringLiteral("the handed-over socket is no datagram socket"));
        return -1;
    }
    return SD_LISTEN_FDS_START;
}

int QtServiceBase::runForeground()
{
    createApplication(m_argc, m_argv);
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        message(QStringLiteral("cannot create the signal pipe"));
        return 1;
    }
    QSocketNotifier notifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [this] {
        unsigned char byte = 0;
        while (::read(g_signalPipe[0], &byte, 1) == 1)
            handleSignal(byte);
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : { SIGTERM, SIGINT, SIGUSR1, SIGUSR2 })
        sigaction(signalNumber, &action, nullptr);
    start();
    const int result = executeApplication();
    for (int signalNumber : { SIGTERM, SIGINT, SIGUSR1, SIGUSR2 })
        std::signal(signalNumber, SIG_DFL);
    return result;
}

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

QString QtServiceBase::serviceUnitText(const QString &name, const QString &programPath, StartupType type)
{
    QString text = QStringLiteral("[Unit]\nDescription=%1\nRequires=%1.socket\nAfter=%1.socket\n\n"
                                  "[Service]\nType=simple\nExecStart=\"%2\" -e\nRestart=on-failure\n")
                       .arg(name, programPath);
    if (type == AutoStartup)
        text += QStringLiteral("\n[Install]\nWantedBy=multi-user.target\n");
    return text;
}

QString QtServiceBase::socketUnitText(const QString &name)
{
    return QStringLiteral("[Unit]\nDescription=%1 requests\n\n[Socket]\nListenDatagram=127.0.0.1:32199\n"
                          "\n[Install]\nWantedBy=sockets.target\n")
        .arg(name);
}

int QtServiceBase::install(const QString &folder)
{
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    const QDir dir(folder);
    const QList<QPair<QString, QString>> units {
        { m_name + QStringLiteral(".service"), serviceUnitText(m_name, program, m_startupType) },
        { m_name + QStringLiteral(".socket"), socketUnitText(m_name) },
    };
    for (const auto &unit : units) {
        QFile file(dir.filePath(unit.first));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(unit.second.toUtf8()) < 0) {
            message(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
            return 1;
        }
    }
    message(QStringLiteral("%1 installed in %2; enable it with: systemctl enable --now %1.socket").arg(m_name, folder));
    return 0;
}

int QtServiceBase::uninstall(const QString &folder)
{
    const QDir dir(folder);
    bool removed = true;
    for (const QString &suffix : { QStringLiteral(".service"), QStringLiteral(".socket") }) {
        const QString path = dir.filePath(m_name + suffix);
        if (QFile::exists(path) && !QFile::remove(path)) {
            message(QStringLiteral("cannot remove %1").arg(path));
            removed = false;
        }
    }
    return removed ? 0 : 1;
}

int QtServiceBase::signalRunning(int signalNumber)
{
    const QList<ProcessEntry> processes = listProcesses();
    int sent = 0;
    for (const ProcessEntry &process : processes) {
        if (process.name == m_name && process.pid != ::getpid() && ::kill(pid_t(process.pid), signalNumber) == 0)
            ++sent;
    }
    if (sent == 0) {
        message(QStringLiteral("%1 is not running").arg(m_name));
        return 1;
    }
    return 0;
}
