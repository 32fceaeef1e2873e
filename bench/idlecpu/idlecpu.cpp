// The client at rest: the CPU time of the client's process tree (the program and its browser processes)
// over a window of 60 s, signed in as the demo student and left alone in the hall, then in the room of
// the course in progress with the teacher (a session library host through the gateway stand-in) and no
// camera; beside a minimal QWebEngineView program (bench_idleview) over the same window. The stand-ins
// are scripts/demo-platform's, the client is started as scripts/run starts it (tests/support/demoroad.h).
// The hall and the room are reached with the real pointer, so the client needs an X server to itself:
// without DISPLAY the bench starts its own Xvfb, and runs under xvfb-run -a as well.
// --window=SECONDS shortens the window for trying; the figures of the README use 60.
#include "benchratio.h"

#include "demoroad.h"
#include "noonzone.h"
#include "sdkscenario.h"
#include "xdesktop.h"
#include "xserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

int g_windowSeconds = 60;
constexpr int kSettleMs = 15000; // start-up work (pages, first frames, joins) ends before the window
constexpr int kStartMs = 120000;
const QSize kHall(1300, 740);
const QSize kPasswordDialog(400, 260);

// utime + stime of pid and every process below it, in seconds.
double treeCpuSeconds(qint64 root)
{
    std::multimap<qint64, qint64> children;
    std::map<qint64, double> cpu;
    const double tick = double(sysconf(_SC_CLK_TCK));
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            continue;
        // After the name: state, ppid (field 4 of the line), ... utime (14), stime (15).
        children.emplace(fields.at(1).toLongLong(), pid);
        cpu[pid] = (fields.at(11).toDouble() + fields.at(12).toDouble()) / tick;
    }
    double sum = 0;
    QList<qint64> todo { root };
    while (!todo.isEmpty()) {
        const qint64 pid = todo.takeLast();
        sum += cpu[pid];
        const auto range = children.equal_range(pid);
        for (auto it = range.first; it != range.second; ++it)
            todo.append(it->second);
    }
    return sum;
}

// The tree's CPU over the window, as the iteration's time; core_percent beside it.
void measureWindow(benchmark::State &state, qint64 pid)
{
    QTest::qWait(kSettleMs);
    for (auto _ : state) {
        const double before = treeCpuSeconds(pid);
        QTest::qWait(g_windowSeconds * 1000);
        const double cpu = treeCpuSeconds(pid) - before;
        state.SetIterationTime(cpu);
        state.counters["core_percent"] = cpu / g_windowSeconds * 100.0;
    }
}

struct Client
{
    DemoRoad road;
    QTemporaryDir home;
    std::unique_ptr<QProcess> process;
    std::unique_ptr<sdkscenario::ZuSdkHost> teacher;
    QString failure;
    bool inHall = false;
    bool inRoom = false;

    bool running() const { return process && process->state() == QProcess::Running; }
    bool waitFor(const std::function<bool()> &done, int ms = kStartMs)
    {
        return DemoRoad::waitFor(*process, done, ms);
    }

    bool toHall()
    {
        if (inHall)
            return true;
        if (!road.start(QStringLiteral(REMOTEMAIN_PROGRAM), QStringLiteral(BUILD_DIR), QStringLiteral(DEMO_PLATFORM),
                &failure))
            return false;
        process = road.client(home.path());
        QProcessEnvironment env = process->processEnvironment();
        env.insert("RTCENGINE_CAMERAS", "0"); // no camera: nothing to capture or send
        process->setProcessEnvironment(env);
        process->start(road.program(), { "13800000002", "-" });
        if (!process->waitForStarted(30000))
            return fail("the client did not start");
        process->write("demo-pass-2\n");
        process->closeWriteChannel();
        QRect hall;
        if (!waitFor([&] { return (hall = xdesktop::windowOfSize(kHall)).isValid(); }))
            return fail("no hall");
        inHall = true;
        return true;
    }

    // The course in progress ("Physics 2", the day's first row) with its password, the device check's
    // "Enter Room", and the board in the middle of the screen; its teacher waits there already.
    bool toRoom()
    {
        if (inRoom)
            return true;
        if (!toHall())
            return false;
        teacher = std::make_unique<sdkscenario::ZuSdkHost>(QStringLiteral(ZUSDKHOST_PROGRAM));
        if (!sdkscenario::startMember(*teacher, quint16(QUrl(road.domain).port()), QStringLiteral("u1001"))
            || !sdkscenario::joinRoom(*teacher, QStringLiteral("s1022"), sdkscenario::member("u1001", 1)))
            return fail("the teacher did not join");
        const QRect hall = xdesktop::windowOfSize(kHall);
        const QString shot = home.path() + "/shot.png";
        const QPoint start = hall.topLeft() + QPoint(1198, 198);
        if (!waitFor([&] { return xdesktop::screenshot(shot).pixelColor(start).blue() > 200; }))
            return fail("no course row");
        xdesktop::click(start);
        QRect password;
        if (!waitFor([&] { return (password = xdesktop::windowOfSize(kPasswordDialog)).isValid(); }, 30000))
            return fail("no password dialog");
        xdesktop::click(password.topLeft() + QPoint(243, 126));
        xdesktop::run("xdotool", { "type", "--delay", "30", "ph24" });
        xdesktop::click(password.topLeft() + QPoint(262, 181));
        const QSize screen = xdesktop::screenshot(shot).size();
        const QPoint panel(screen.width() - 535, (screen.height() - 536) / 2);
        if (!waitFor([&] { return xdesktop::screenshot(shot).pixelColor(panel + QPoint(320, 501)).blue() > 200; }))
            return fail("no device check");
        xdesktop::click(panel + QPoint(320, 501));
        const QColor board(0x45, 0x6E, 0x80);
        const QPoint middle(screen.width() / 2, screen.height() / 2);
        if (!waitFor([&] {
                const QColor shown = xdesktop::screenshot(shot).pixelColor(middle);
                return qAbs(shown.red() - board.red()) < 12 && qAbs(shown.green() - board.green()) < 12
                    && qAbs(shown.blue() - board.blue()) < 12;
            }))
            return fail("no room");
        inRoom = true;
        return true;
    }

    bool fail(const char *why)
    {
        failure = QString::fromUtf8(why) + "\n" + QString::fromUtf8(DemoRoad::clientLog(home.path()));
        return false;
    }

    ~Client()
    {
        if (process) {
            process->terminate();
            if (!process->waitForFinished(30000))
                process->kill();
        }
        teacher.reset();
        road.stop();
    }
};

Client &client()
{
    static Client made;
    return made;
}

void MinimalWebView(benchmark::State &state)
{
    QProcess view;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (::geteuid() == 0)
        env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    view.setProcessEnvironment(env);
    view.start(QCoreApplication::applicationDirPath() + "/bench_idleview", QStringList());
    if (!view.waitForStarted(30000)) {
        state.SkipWithError("bench_idleview did not start");
        return;
    }
    measureWindow(state, view.processId());
    view.terminate();
    if (!view.waitForFinished(30000))
        view.kill();
}

void ClientInTheHall(benchmark::State &state)
{
    Client &c = client();
    if (!c.toHall()) {
        state.SkipWithError(qPrintable(c.failure));
        return;
    }
    measureWindow(state, c.process->processId());
}

void ClientInARoomOfTwo(benchmark::State &state)
{
    Client &c = client();
    if (!c.toRoom()) {
        state.SkipWithError(qPrintable(c.failure));
        return;
    }
    measureWindow(state, c.process->processId());
}

} // namespace

BENCHMARK(MinimalWebView)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ClientInTheHall)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ClientInARoomOfTwo)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    std::vector<char *> kept;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--window=", 9) == 0)
            g_windowSeconds = std::max(1, std::atoi(argv[i] + 9));
        else
            kept.push_back(argv[i]);
    }
    int keptCount = int(kept.size());
    zutest::liveAtNoon(); // the demo courses of today stay today's
    QCoreApplication app(keptCount, kept.data());
    XServer screen;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        if (!screen.start(QSize(1920, 1080))) {
            std::fprintf(stderr, "bench_idlecpu: Xvfb did not start\n");
            return 1;
        }
        qputenv("DISPLAY", screen.display().toLocal8Bit());
    }
    // No session bus, as under scripts/test: the client's first window fails to reach one at once
    // instead of forking a launcher to look for it.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QDir::temp().filePath("no-session-bus").toLocal8Bit());
    return zubench::runWithRatios(keptCount, kept.data(),
        { { "ClientInTheHall/iterations:1/manual_time", "MinimalWebView/iterations:1/manual_time" },
            { "ClientInARoomOfTwo/iterations:1/manual_time", "MinimalWebView/iterations:1/manual_time" } });
}
