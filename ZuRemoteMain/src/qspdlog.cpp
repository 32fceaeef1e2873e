/*
 * Sends Qt's messages through one spdlog logger. initLogging reads the setting and chooses sinks
 * and file name, init builds the sinks, publishes the logger in an atomic pointer and installs the
 * handler last, and messageHandler then turns each Qt message into a spdlog line on the thread
 * that logged it. The sinks are the _mt kinds, which lock internally, because several threads may
 * write at once.
 */
#include "qspdlog.h"

#include "coption.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

#include <spdlog/cfg/env.h>
#include <spdlog/sinks/daily_file_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr char kPattern[] = "[%Y%m%d %H:%M:%S.%e][TID %t][ET %o][%s:%# %!]: %v";
// 10485760 is 10 * 1024 * 1024, so a file is rotated at 10 MiB; with 100 older files kept, one log
// can grow to about 1 GiB.
constexpr std::size_t kRotateBytes = 10485760;
constexpr std::size_t kRotateFiles = 100;
constexpr uint16_t kDailyFiles = 7;

// Written once by init, before other threads log; the logger is never destroyed (the process ends
// through _exit), so the handler may keep reading it.
std::atomic<spdlog::logger *> g_logger { nullptr };

// The sink's constructor opens the file and throws when it cannot. The null result tells init to
// leave this sink out, and the report goes through fprintf because no logger exists yet.
spdlog::sink_ptr makeFileSink(int flag, const std::string &path)
{
    try {
        // The two zeros are the hour and minute of the daily change, so a new file starts at
        // midnight; false means an existing file is appended to, not emptied.
        if (flag == QSpdLog::DailyFile)
            return std::make_shared<spdlog::sinks::daily_file_sink_mt>(path, 0, 0, false, kDailyFiles);
        return std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, kRotateBytes, kRotateFiles, false);
    } catch (const spdlog::spdlog_ex &e) {
        std::fprintf(stderr, "log file %s cannot be opened: %s\n", path.c_str(), e.what());
        return nullptr;
    }
}

spdlog::sink_ptr makeSink(int flag, const std::string &path)
{
    switch (flag) {
    case QSpdLog::StdOut:
        return std::make_shared<spdlog::sinks::stdout_sink_mt>();
    case QSpdLog::StdOutColour:
        return std::make_shared<spdlog::sinks::stdout_color_sink_mt>(spdlog::color_mode::automatic);
    case QSpdLog::StdErr:
        return std::make_shared<spdlog::sinks::stderr_sink_mt>();
    case QSpdLog::StdErrColour:
        return std::make_shared<spdlog::sinks::stderr_color_sink_mt>(spdlog::color_mode::automatic);
    default:
        return makeFileSink(flag, path);
    }
}

// Returns false and leaves *level unset for a type outside the five listed, so the caller must
// test the result before it reads the level.
bool levelOf(QtMsgType type, spdlog::level::level_enum *level)
{
    switch (type) {
    case QtDebugMsg:
        *level = spdlog::level::debug;
        return true;
    case QtWarningMsg:
        *level = spdlog::level::warn;
        return true;
    case QtCriticalMsg:
        *level = spdlog::level::err;
        return true;
    case QtFatalMsg:
        *level = spdlog::level::critical;
        return true;
    case QtInfoMsg:
        *level = spdlog::level::info;
        return true;
    }
    return false;
}

} // namespace

QSpdLog *QSpdLog::instance()
{
    // Built at the first call. The object itself holds no state: the logger is in g_logger, which
    // the static handler can reach without an instance.
    static QSpdLog log;
    return &log;
}

void QSpdLog::init(const QString &path, int flags, int level, int consoleLevel)
{
    const std::string file = path.toUtf8().toStdString();
    const auto spdLevel = static_cast<spdlog::level::level_enum>(level);
    // spdlog levels rise with severity, so the larger number is the stricter one: level 0 with
    // consoleLevel 3 lets the file take everything and the terminal only warnings and above.
    const auto spdConsoleLevel = static_cast<spdlog::level::level_enum>(qMax(level, consoleLevel));
    std::vector<spdlog::sink_ptr> sinks;
    // Each flag is its own bit, so sinks can be combined: 0x44 gives both plain standard error and
    // the rotating file.
    for (int flag : { StdOut, StdOutColour, StdErr, StdErrColour, DailyFile, RotatingFile }) {
        if (!(flags & flag))
            continue;
        if (spdlog::sink_ptr sink = makeSink(flag, file)) {
            sink->set_pattern(kPattern);
            sink->set_level(flag == DailyFile || flag == RotatingFile ? spdLevel : spdConsoleLevel);
            sinks.push_back(std::move(sink));
        }
    }
    // Without the file it was meant for, a line still reaches standard error.
    if (sinks.empty() && (flags & (DailyFile | RotatingFile))) {
        auto sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        sink->set_pattern(kPattern);
        sink->set_level(spdConsoleLevel);
        sinks.push_back(std::move(sink));
    }
    auto *logger = new spdlog::logger("multi_sink", sinks.begin(), sinks.end());
    // A line has to pass the logger's level first and then each sink's own, so the logger must be
    // as open as its most detailed sink.
    logger->set_level(spdLevel);
    // A fatal message ends the process right after the handler: it must not stay in a buffer.
    logger->flush_on(spdlog::level::critical);
    // Published before the handler is installed, so the first message that arrives already finds a
    // logger.
    g_logger = logger;
    spdlog::cfg::load_env_levels();
    qInstallMessageHandler(&QSpdLog::messageHandler);
}

void QSpdLog::messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    spdlog::logger *logger = g_logger.load();
    spdlog::level::level_enum level;
    // A null logger means init has not run; the level is read only after levelOf has filled it.
    if (!logger || !levelOf(type, &level))
        return;
    // The view passed to log only points into this array, so it must live until the call returns.
    // The text goes in as a finished message and not as a format string, so braces in it are
    // printed as they are.
    const QByteArray text = message.toUtf8();
    const spdlog::source_loc location { context.file, context.line, context.function };
    logger->log(location, level, spdlog::string_view_t(text.constData(), std::size_t(text.size())));
}

void QSpdLog::flush()
{
    if (spdlog::logger *logger = g_logger.load())
        logger->flush();
}

QString initLogging(const QString &programPath)
{
    COption option(getSettingFile(programPath));
    const int log = option.getOption(QStringLiteral("system"), QStringLiteral("log"), 1).toInt();
    // Without a file the terminal gets what needs attention; with one, the file keeps every line and a start
    // that works prints nothing.
    const int console = spdlog::level::warn;
    // Here the path stays empty because only the standard error sink is asked for, and that one
    // ignores it.
    if (log != 1) {
        QSpdLog::instance()->init(QString(), QSpdLog::StdErr, 0, console);
        return QString();
    }
    const QString file = getLocalDataPath(programPath) + QStringLiteral("/logs/")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss")) + QLatin1Char('-')
        + QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".log");
    QSpdLog::instance()->init(file, QSpdLog::RotatingFile, 0, console);
    return file;
}
