// Child process of the log tests: installs the log, emits a known set of messages and then ends the way
// its first argument says. Each message it emits is first described on stdout as one JSON line, so the
// test can rebuild the expected log line (file, line and function come from the same expansion).
//
// logprobe <exit|segv|abort|fatal|throw|nodump> [--hide-log] [--folder PATH]
//   exit    returns from main right after a burst of lines (they must all reach the file)
//   segv    null dereference        abort  std::abort()        fatal  qFatal()
//   throw   uncaught exception      nodump removes the crash folder, then a null dereference
#include "qlogcontrol.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <atomic>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct Marker
{
    char path[PATH_MAX];
};
Marker g_marker;
Marker g_sysconfMarker;
std::atomic<bool> g_crashing { false };

void touch(const char *path, const char *text)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
        ssize_t ignored = ::write(fd, text, std::strlen(text));
        (void)ignored;
        ::close(fd);
    }
}

// Runs inside the crash handler: no allocation, only open/write/close.
void onDump(const QString &dumpPath, void *user)
{
    const auto *marker = static_cast<const Marker *>(user);
    char text[PATH_MAX + 8] = "dump:";
    size_t length = 5;
    for (const QChar c : dumpPath) {
        if (length + 1 >= sizeof text)
            break;
        text[length++] = c.unicode() < 128 ? char(c.unicode()) : '?';
    }
    const int fd = ::open(marker->path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
        ssize_t ignored = ::write(fd, text, length);
        (void)ignored;
        ::close(fd);
    }
}

void describe(const char *type, const char *file, int line, const char *function, const char *text, bool kept)
{
    const QJsonObject object { { "type", type }, { "file", file }, { "line", line }, { "function", function },
        { "text", text }, { "kept", kept } };
    std::fputs(QJsonDocument(object).toJson(QJsonDocument::Compact).append('\n').constData(), stdout);
    std::fflush(stdout);
}

} // namespace

// Stands in for libc's sysconf in this process (exported, so the libraries bind to it), noting a call once
// the probe is crashing: the crash handler may make no such call.
extern "C" __attribute__((visibility("default"))) long sysconf(int name)
{
    using Sysconf = long (*)(int);
    // No guarded static: a sanitizer runtime calls this during its own start-up, before it can take a
    // guard's bookkeeping.
    static std::atomic<Sysconf> real { nullptr };
    Sysconf call = real.load(std::memory_order_acquire);
    if (!call) {
        call = reinterpret_cast<Sysconf>(dlsym(RTLD_NEXT, "sysconf"));
        real.store(call, std::memory_order_release);
    }
    if (g_crashing.load())
        touch(g_sysconfMarker.path, "sysconf called at crash time");
    return call(name);
}

// __LINE__ is the line of the invocation, so the description and the message share it.
#define PROBE_EMIT(type, emitter, kept, text)                                                                          \
    do {                                                                                                               \
        describe(type, __FILE__, __LINE__, Q_FUNC_INFO, text, kept);                                                   \
        emitter("%s", text);                                                                                           \
    } while (false)

static void emitMessages()
{
    PROBE_EMIT("debug", qDebug, true, "probe debug line");
    PROBE_EMIT("info", qInfo, true, "probe info line");
    PROBE_EMIT("warning", qWarning, true, "probe warning line");
    PROBE_EMIT("critical", qCritical, true, "probe critical line");
    PROBE_EMIT("warning", qWarning, false, "libpng warning: iCCP: known incorrect sRGB profile");
    PROBE_EMIT("debug", qDebug, true, "libpng debug is kept");
    PROBE_EMIT("critical", qCritical, true, "libpng critical is kept");
    PROBE_EMIT("warning", qWarning, false, "QPainter::setRenderHint: Painter must be active to set rendering hints");
    PROBE_EMIT("debug", qDebug, false, "QPainter::setRenderHint in a debug message");
    PROBE_EMIT("debug", qDebug, true, "unicode: \xc3\xa4\xe4\xb8\xad");
}

static void emitBurst()
{
    for (int i = 0; i < 200; ++i)
        qDebug("burst %d", i);
    PROBE_EMIT("debug", qDebug, true, "last line before exit");
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    const int folderAt = args.indexOf(QStringLiteral("--folder"));
    const QString folder = folderAt > 0 ? args.value(folderAt + 1) : QString();

    const QByteArray markerPath = QFile::encodeName(app.applicationDirPath() + QStringLiteral("/crash-marker"));
    std::strncpy(g_marker.path, markerPath.constData(), sizeof g_marker.path - 1);
    const QByteArray sysconfMarkerPath = QFile::encodeName(app.applicationDirPath() + QStringLiteral("/sysconf-marker"));
    std::strncpy(g_sysconfMarker.path, sysconfMarkerPath.constData(), sizeof g_sysconfMarker.path - 1);

    qDebug("before installLog");
    QLog::QLogControl *log = QLog::QLogControl::instance();
    log->setShowLog(!args.contains(QStringLiteral("--hide-log")));
    log->installLog(folder, onDump, &g_marker);
    emitMessages();

    if (mode == QLatin1String("exit")) {
        emitBurst();
        return 0;
    }
    g_crashing = true;
    if (mode == QLatin1String("fatal"))
        PROBE_EMIT("fatal", qFatal, true, "fatal probe stop");
    if (mode == QLatin1String("abort"))
        std::abort();
    if (mode == QLatin1String("throw"))
        throw std::runtime_error("uncaught in the probe");
    if (mode == QLatin1String("nodump"))
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/logs/crashes"))
            .removeRecursively();
    if (mode == QLatin1String("segv") || mode == QLatin1String("nodump")) {
        volatile int *volatile nowhere = nullptr;
        *nowhere = 1;
    }
    return 3; // unknown mode
}
