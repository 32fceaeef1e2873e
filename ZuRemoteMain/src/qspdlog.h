#pragma once
// The main program's log sinks: every Qt message of the process goes through one spdlog logger
// ("multi_sink") to the sinks chosen at start. Set up once, before the first application object; the
// message handler runs on whichever thread logs.
#include <QObject>
#include <QString>
#include <QtGlobal>

class QSpdLog : public QObject
{
    Q_OBJECT
public:
    // Sink flags of init (0x08 means nothing).
    enum Sink {
        StdOut = 0x01,
        StdOutColour = 0x02,
        StdErr = 0x04,
        StdErrColour = 0x10,
        DailyFile = 0x20,
        RotatingFile = 0x40,
    };

    static QSpdLog *instance();

    // Builds the sinks of flags (file sinks at path, UTF-8) with level as the logger's and every sink's
    // spdlog level (0 = trace), and installs the message handler. consoleLevel, when higher, is the level
    // of the standard output and error sinks. A file that cannot be opened leaves that sink out, with one
    // line on standard error; left without any sink, the lines go to standard error at consoleLevel.
    void init(const QString &path, int flags, int level, int consoleLevel = 0);
    static void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);
    // Writes what the sinks still buffer; called before the process ends through _exit.
    static void flush();

private:
    QSpdLog() = default;
};

// The program's set-up step: [system] "log" 1 (default) writes every line to
// "<user's data folder>/logs/yyyy-MM-dd-hh-mm-ss-<process id>.log" (one file per process, however many
// start in the same second), and nothing to the terminal unless that file cannot be opened; any other value
// warnings and errors to standard error only. The program folder is only read. Returns the file's path, or empty text without a file.
QString initLogging(const QString &programPath);
