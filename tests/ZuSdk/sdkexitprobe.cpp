// A host of the session library that ends as test programs and the main program do, for tst_sdkexit:
// signed in through the gateway stand-in, the media library's pools kept busy logging, then the
// application object goes ("scope": main leaves its scope; "loop": the event loop ends first).
// Arguments: the scheduler's port, the log file, "scope" or "loop". Every log line goes to the file.
// Once the application object is gone the program writes its last line and closes the file, as Qt Test
// closes its output: a line that arrives after that ends the program with status 3 (in a test program
// it would write through a closed stream). Status 4: the media library still ran after the application
// object; 5 and 6: no connect or no sign-in; 7: a line of the media library was logged on one of its own
// threads (Qt Test replaces and tears down its handler on the main thread while such a line may be in it).

#include "enginegate.h"
#include "loginsession.h"
#include "rtcnetworkdevicenotify.h"
#include "sdksession.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <atomic>

#include <cstdio>
#include <unistd.h>

namespace {

// Each connect of a signed-in session logs on the media library's threads and answers through them.
constexpr int kBusyConnects = 300;

QMutex g_mutex;
std::FILE *g_log = nullptr;
QThread *g_mainThread = nullptr;
std::atomic<bool> g_poolLine { false };

void toFile(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (message.startsWith(QLatin1String("[Confera]")) && QThread::currentThread() != g_mainThread)
        g_poolLine.store(true);
    QMutexLocker lock(&g_mutex);
    if (!g_log) {
        std::fprintf(stderr, "sdkexitprobe: a line after the log closed: %s\n", message.toUtf8().constData());
        std::fflush(stderr);
        ::_exit(3);
    }
    std::fprintf(g_log, "%s\n", message.toUtf8().constData());
    std::fflush(g_log);
}

int signInAndKeepBusy(QCoreApplication &app, quint16 schedPort, bool runLoop)
{
    rtc::RtcNetworkDeviceNotify::instance().setStateProbeForTest([] { return true; });
    app.setProperty("zu-appid", "app");
    app.setProperty("zu-schoolId", "school");
    if (SdkSession::initSdk(QStringLiteral("127.0.0.1"), schedPort) != 0)
        return 5;
    LoginSession *login = LoginSession::getInstance();
    QSignalSpy connected(login, &LoginSession::connectResult);
    login->startConnect();
    if (!connected.wait(60000) || !connected.last().at(0).toBool())
        return 5;
    QSignalSpy signedIn(login, &LoginSession::loginResult);
    login->login(QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("dev"));
    if (!signedIn.wait(60000) || !signedIn.last().at(0).toBool())
        return 6;
    for (int i = 0; i < kBusyConnects; ++i)
        login->startConnect();
    if (runLoop) {
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
        app.exec();
    }
    qInfo("sdkexitprobe: the application object goes");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    g_log = std::fopen(argv[2], "w");
    if (!g_log)
        return 2;
    g_mainThread = QThread::currentThread();
    qInstallMessageHandler(toFile);
    int status = 0;
    {
        QCoreApplication app(argc, argv);
        status = signInAndKeepBusy(app, quint16(QByteArray(argv[1]).toUInt()), QByteArray(argv[3]) == "loop");
    }
    const bool engineEnded = rtc::EngineGate::instance().peek() == nullptr;
    qInfo("sdkexitprobe: the application object is gone");
    {
        QMutexLocker lock(&g_mutex);
        std::fclose(g_log);
        g_log = nullptr;
    }
    if (status == 0 && !engineEnded) {
        std::fprintf(stderr, "sdkexitprobe: the media library still runs after the application object\n");
        status = 4;
    }
    if (status == 0 && g_poolLine.load()) {
        std::fprintf(stderr, "sdkexitprobe: a line of the media library was logged on one of its threads\n");
        status = 7;
    }
    return status;
}
