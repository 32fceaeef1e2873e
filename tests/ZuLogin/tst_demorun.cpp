// scripts/run as a newcomer uses it, on an X server of its own and this build as it is (through a build
// folder of the test's own, so a user's run of the same build beside it shares nothing): the stand-ins stay
// while any client of the run lives (the one a log-out restarts too) and stop after the last; a second run
// beside the first gets a client of its own user against the same stand-ins; every client keeps its log
// file and saved accounts in its user's folder and writes nothing beside the program; a SIGTERM leaves the
// room at once; one Ctrl-C in the first run's terminal ends every client of the run, then the stand-ins; a
// change confirmed in the login window's settings of a client that a log-out restarted, in the first run
// and in a second run beside it, brings that client back at its login window against the same stand-ins.
// Screenshots land in the test artefacts.
#include "demoroad.h"
#include "noonzone.h"
#include "sdkscenario.h"
#include "xdesktop.h"
#include "xserver.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kStartMs = 120000; // generous: WebEngine loads on a loaded machine
const QSize kLoginWindow(937, 612);
const QSize kHall(1300, 740);
const QSize kPasswordDialog(400, 260);
const QSize kMessage(424, 284);
const QSize kServerSettings(544, 388);
// From the login window's corner: its settings button; from the settings dialog's corner: its OK.
const QPoint kSettingsButton(866, 33);
const QPoint kSettingsConfirm(342, 328);

QString artefact(const QString &name) { return QStringLiteral(ZU_TEST_ARTEFACTS "/") + name; }

QStringList logsOf(const QString &home)
{
    return QDir(home + "/data/ZuRemoteMain/logs").entryList({ "*.log" }, QDir::Files, QDir::Name);
}

QStringList savedAccounts(const QString &home)
{
    return QSettings(home + "/data/ZuRemoteMain/config/account.ini", QSettings::IniFormat)
        .value("config/account")
        .toStringList();
}

// Types into the login window's phone and password fields (each selected whole first) and signs in.
bool signIn(const QRect &login, const QString &phone, const QString &password)
{
    return xdesktop::click(login.topLeft() + QPoint(646, 231))
        && xdesktop::run("xdotool", { "key", "ctrl+a", "type", "--delay", "30", phone })
        && xdesktop::click(login.topLeft() + QPoint(646, 309))
        && xdesktop::run("xdotool", { "key", "ctrl+a", "type", "--delay", "30", password })
        && xdesktop::click(login.topLeft() + QPoint(621, 441));
}

// The last line of the log that the client with process id pid wrote (logs/<date>-<pid>.log).
QByteArray lastLogLine(const QString &home, qint64 pid)
{
    for (const QString &name : logsOf(home)) {
        if (!name.endsWith(QStringLiteral("-%1.log").arg(pid)))
            continue;
        QFile file(home + "/data/ZuRemoteMain/logs/" + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().split('\n').last() : QByteArray();
    }
    return QByteArray();
}

QString domainSetting(const QString &home)
{
    return QSettings(home + "/data/ZuRemoteMain/config/setting.ini", QSettings::IniFormat)
        .value("system/domain")
        .toString();
}

// The helpers xdesktop runs reach the X server named, until the scope ends.
class Display
{
public:
    explicit Display(const QString &display) : m_saved(qgetenv("DISPLAY")) { qputenv("DISPLAY", display.toLocal8Bit()); }
    ~Display() { qputenv("DISPLAY", m_saved); }

private:
    QByteArray m_saved;
};

} // namespace

class tst_DemoRun : public QObject
{
    Q_OBJECT
public:
    // Six client starts in one function: longer than Qt Test's five minutes on a loaded machine.
    tst_DemoRun() { qputenv("QTEST_FUNCTION_TIMEOUT", "1500000"); }

private slots:
    void initTestCase();
    void cleanup();
    void logOutThenTheStudentJoins();
    void twoClientsInTheSameSecond();
    void ctrlCEndsEveryClient();
    void settingsChangeAfterLogOutStartsAgain();

private:
    bool logOutAndChangeSettings(const QString &name, const QString &phone, const QString &password,
        const QString &domain, QProcess &run);
    QString user(const QString &name) const { return QStringLiteral("road-%1-%2").arg(::getpid()).arg(name); }
    QString home(const QString &name) const { return m_build.path() + "/demo/" + user(name); }
    QString program() const { return m_build.path() + "/bin/ZuRemoteMain"; }
    std::unique_ptr<QProcess> run(const QString &name, const QStringList &arguments = {}, bool inOwnGroup = false)
    {
        return DemoRoad::scriptsRun(QStringLiteral(SCRIPTS_RUN), m_build.path(), user(name), arguments,
            m_errors.filePath(name + "-stderr.txt"), inOwnGroup);
    }
    bool twoHalls() const
    {
        int halls = 0;
        for (const xdesktop::WindowBox &box : xdesktop::visibleWindows())
            halls += box.geometry.size() == kHall;
        return halls == 2;
    }
    QByteArray errors(const QString &name) const
    {
        QFile file(m_errors.filePath(name + "-stderr.txt"));
        return file.open(QIODevice::ReadOnly) ? "run's standard error:\n" + file.readAll().right(4000) : QByteArray();
    }

    QTemporaryDir m_errors;
    QTemporaryDir m_build; // the build as scripts/run sees it: its demo/ folder and locks are the test's
    QStringList m_users;
};

void tst_DemoRun::initTestCase()
{
    zutest::liveAtNoon(); // the demo courses of today stay today's however late the test runs
    QVERIFY(m_errors.isValid());
    QVERIFY(m_build.isValid());
    QVERIFY(DemoRoad::formInstall(QStringLiteral(REMOTEMAIN_PROGRAM), QStringLiteral(BUILD_DIR), m_build.path()));
}

// Every client of this test is gone, and so are its users' folders.
void tst_DemoRun::cleanup()
{
    for (const QString &name : m_users) {
        for (qint64 pid : DemoRoad::clientsOf(program(), home(name)))
            ::kill(pid_t(pid), SIGKILL);
        QDir(home(name)).removeRecursively();
    }
    m_users.clear();
}

// The README's road: scripts/run, the teacher signs in and logs out, the client restarts itself, the
// student signs in there and joins the course in progress with the README's password, where the teacher
// (a session library host through the gateway stand-in) is already in the room. SIGTERM to the student's
// client then drops it from the teacher's member list long before the gateway's 30 s idle time-out, and
// with its last client gone the run stops the stand-ins.
void tst_DemoRun::logOutThenTheStudentJoins()
{
    m_users << "a";
    auto runA = run("a");
    const QString domain = DemoRoad::runDomain(*runA, kStartMs);
    QVERIFY2(!domain.isEmpty(), errors("a").constData());
    const QString clientHome = home("a");

    // The teacher of the course in progress ("Physics 2") waits in its room.
    sdkscenario::ZuSdkHost teacher(QStringLiteral(ZUSDKHOST_PROGRAM));
    QVERIFY(sdkscenario::startMember(teacher, quint16(QUrl(domain).port()), QStringLiteral("u1001")));
    QVERIFY(sdkscenario::joinRoom(teacher, QStringLiteral("s1022"), sdkscenario::member("u1001", 1)));

    auto waitFor = [&](const std::function<bool()> &done, int ms = kStartMs) {
        return QTest::qWaitFor([&] { return done() || runA->state() == QProcess::NotRunning; }, ms)
            && runA->state() == QProcess::Running;
    };
    QRect login;
    QVERIFY2(waitFor([&] { return (login = xdesktop::windowOfSize(kLoginWindow)).isValid(); }), errors("a"));
    const QList<qint64> first = DemoRoad::clientsOf(program(), clientHome);
    QCOMPARE(first.size(), 1);
    QVERIFY(signIn(login, "13800000001", "demo-pass-1"));
    QRect hall;
    QVERIFY2(waitFor([&] { return (hall = xdesktop::windowOfSize(kHall)).isValid(); }), errors("a"));
    QTest::qWait(1000);
    QVERIFY(!xdesktop::screenshot(artefact("demorun-teacher-hall.png")).isNull());

    // The head picture at the hall's top right opens the account page; "Logout", then the question's OK.
    QVERIFY(xdesktop::click(hall.topLeft() + QPoint(50, 60)));
    QTest::qWait(1000);
    QVERIFY(!xdesktop::screenshot(artefact("demorun-account.png")).isNull());
    QVERIFY(xdesktop::click(hall.topLeft() + QPoint(285, 306)));
    QRect question;
    QVERIFY(waitFor([&] { return (question = xdesktop::windowOfSize(kMessage)).isValid(); }, 30000));
    QVERIFY(!xdesktop::screenshot(artefact("demorun-logout.png")).isNull());
    QVERIFY(xdesktop::click(question.topLeft() + QPoint(280, 224)));

    // A new process stands at the login window; the run and its stand-ins stay.
    QList<qint64> restarted;
    QVERIFY2(waitFor([&] {
        restarted = DemoRoad::clientsOf(program(), clientHome);
        return restarted.size() == 1 && restarted.first() != first.first()
            && (login = xdesktop::windowOfSize(kLoginWindow)).isValid();
    }),
        errors("a"));
    QVERIFY(DemoRoad::platformAnswers(domain));
    QVERIFY(!xdesktop::screenshot(artefact("demorun-restarted.png")).isNull());
    QVERIFY(signIn(login, "13800000002", "demo-pass-2"));
    QVERIFY2(waitFor([&] { return (hall = xdesktop::windowOfSize(kHall)).isValid(); }), errors("a"));
    QVERIFY(!xdesktop::windowOfSize(kMessage).isValid()); // no "Network exception"

    // The day's first row is the course in progress; it asks for its password.
    const QPoint start = hall.topLeft() + QPoint(1198, 198);
    QVERIFY(waitFor([&] {
        return xdesktop::screenshot(artefact("demorun-student-hall.png")).pixelColor(start).blue() > 200;
    }));
    QVERIFY(xdesktop::click(start));
    QRect password;
    QVERIFY(waitFor([&] { return (password = xdesktop::windowOfSize(kPasswordDialog)).isValid(); }, 30000));
    QVERIFY(xdesktop::click(password.topLeft() + QPoint(243, 126)));
    QVERIFY(xdesktop::run("xdotool", { "type", "--delay", "30", "ph24" }));
    QVERIFY(!xdesktop::screenshot(artefact("demorun-password.png")).isNull());
    QVERIFY(xdesktop::click(password.topLeft() + QPoint(262, 181)));

    // The device check, then the classroom: the board's colour fills the middle of the screen, and the
    // teacher's tile stands above it.
    const QSize screen = xdesktop::screenshot(artefact("demorun-devicecheck.png")).size();
    const QPoint panel(screen.width() - 535, (screen.height() - 536) / 2);
    QVERIFY(waitFor([&] {
        return xdesktop::screenshot(artefact("demorun-devicecheck.png")).pixelColor(panel + QPoint(320, 501)).blue()
            > 200;
    }));
    // The loopback engine's synthetic microphone is listed and its level moves in the device test.
    QVERIFY(waitFor([&] {
        const QImage shot = xdesktop::screenshot(artefact("demorun-devicecheck.png"));
        const QColor level = shot.pixelColor(panel + QPoint(140, 209));
        return level.blue() > 200 && level.red() < 100;
    }, 30000));
    QVERIFY(xdesktop::click(panel + QPoint(320, 501)));
    const QColor board(0x45, 0x6E, 0x80);
    const QPoint middle(screen.width() / 2, screen.height() / 2);
    QVERIFY2(waitFor([&] {
        const QColor shown = xdesktop::screenshot(artefact("demorun-room.png")).pixelColor(middle);
        return qAbs(shown.red() - board.red()) < 12 && qAbs(shown.green() - board.green()) < 12
            && qAbs(shown.blue() - board.blue()) < 12;
    }),
        errors("a"));
    QVERIFY(sdkscenario::waitCallback(teacher, QStringLiteral("userIn"),
        [](const QJsonObject &l) { return l["user"].toObject()["userId"].toString() == "u1002"; }, 3));
    QVERIFY(DemoRoad::platformAnswers(domain));

    // SIGTERM: the teacher sees the student leave; 20 s is well inside the gateway's 30 s idle time-out.
    const int seq = teacher.lineCount();
    ::kill(pid_t(restarted.first()), SIGTERM);
    QVERIFY(QTest::qWaitFor(
        [&] {
            return !sdkscenario::signalsAfter(teacher, seq, QStringLiteral("userOut"), [](const QJsonObject &l) {
                return l["user"].toObject()["userId"].toString() == "u1002";
            }).isEmpty();
        },
        20000));
    QVERIFY(runA->waitForFinished(60000));
    QCOMPARE(runA->exitCode(), 0);
    QVERIFY(!DemoRoad::platformAnswers(domain));
}

// Two runs started together, a teacher and a student: one starts the stand-ins, the other uses them. Each
// client writes its own log file and its own saved accounts in its user's folder, nothing under build/bin.
void tst_DemoRun::twoClientsInTheSameSecond()
{
    m_users << "t" << "s";
    // The stand-ins' programs are not the client's to write.
    const QStringList others { "peers/" };
    const QString bin = m_build.path() + "/bin";
    const auto before = DemoRoad::filesUnder(bin, others);
    auto runT = run("t", { "13800000001", "-" });
    auto runS = run("s", { "13800000002", "-" });
    runT->write("demo-pass-1\n");
    runS->write("demo-pass-2\n");
    runT->closeWriteChannel();
    runS->closeWriteChannel();
    const QString domainT = DemoRoad::runDomain(*runT, kStartMs);
    const QString domainS = DemoRoad::runDomain(*runS, kStartMs);
    QVERIFY2(!domainT.isEmpty(), errors("t").constData());
    QCOMPARE(domainS, domainT);

    QVERIFY2(QTest::qWaitFor([this] { return twoHalls(); }, kStartMs), errors("t") + errors("s"));
    QVERIFY(!xdesktop::screenshot(artefact("demorun-two-halls.png")).isNull());

    const QList<qint64> teacher = DemoRoad::clientsOf(program(), home("t"));
    const QList<qint64> student = DemoRoad::clientsOf(program(), home("s"));
    QCOMPARE(teacher.size(), 1);
    QCOMPARE(student.size(), 1);
    QCOMPARE(logsOf(home("t")).size(), 1);
    QCOMPARE(logsOf(home("s")).size(), 1);
    QVERIFY(logsOf(home("t")).first().endsWith(QStringLiteral("-%1.log").arg(teacher.first())));
    QVERIFY(logsOf(home("s")).first().endsWith(QStringLiteral("-%1.log").arg(student.first())));
    QCOMPARE(savedAccounts(home("t")), QStringList { "13800000001" });
    QCOMPARE(savedAccounts(home("s")), QStringList { "13800000002" });
    QCOMPARE(DemoRoad::filesUnder(bin, others), before);

    // The stand-ins stay while either client lives (whichever run started them) and stop after the last.
    ::kill(pid_t(student.first()), SIGTERM);
    QVERIFY(QTest::qWaitFor(
        [&] { return DemoRoad::clientsOf(program(), home("s")).isEmpty(); }, 60000));
    QVERIFY(DemoRoad::platformAnswers(domainT));
    ::kill(pid_t(teacher.first()), SIGTERM);
    QVERIFY(runT->waitForFinished(60000));
    QVERIFY(runS->waitForFinished(60000));
    QCOMPARE(runT->exitCode(), 0);
    QCOMPARE(runS->exitCode(), 0);
    QVERIFY(!DemoRoad::platformAnswers(domainT));
    QCOMPARE(DemoRoad::filesUnder(bin, others), before);
}

// The README's two terminals: the teacher's run, then a student's run beside it. One Ctrl-C in the first
// terminal (SIGINT to its foreground process group: the run and what it started there) ends both clients,
// each in order (status 0, which its run passes on as its own), and only then the stand-ins.
void tst_DemoRun::ctrlCEndsEveryClient()
{
    m_users << "i" << "j";
    auto runI = run("i", { "13800000001", "-" }, true);
    runI->write("demo-pass-1\n");
    runI->closeWriteChannel();
    const QString domain = DemoRoad::runDomain(*runI, kStartMs);
    QVERIFY2(!domain.isEmpty(), errors("i").constData());
    auto runJ = run("j", { "13800000002", "-" });
    runJ->write("demo-pass-2\n");
    runJ->closeWriteChannel();
    QCOMPARE(DemoRoad::runDomain(*runJ, kStartMs), domain);
    QVERIFY2(QTest::qWaitFor([this] { return twoHalls(); }, kStartMs), errors("i") + errors("j"));
    const auto clients = [this] { return DemoRoad::clientsOf(program(), home("i")) + DemoRoad::clientsOf(program(), home("j")); };
    QCOMPARE(clients().size(), 2);

    QCOMPARE(::kill(-pid_t(runI->processId()), SIGINT), 0);
    // The stand-ins serve the clients while they leave: the platform refuses no connection while a client
    // still runs (a slow answer is no stop).
    const auto refused = [url = QUrl(domain)] {
        QTcpSocket socket;
        socket.connectToHost(url.host(), quint16(url.port()));
        return !socket.waitForConnected(10000) && socket.error() == QAbstractSocket::ConnectionRefusedError;
    };
    bool standInsFirst = false;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     if (refused() && !clients().isEmpty())
                         standInsFirst = true;
                     return runI->state() == QProcess::NotRunning && runJ->state() == QProcess::NotRunning;
                 },
                 120000),
        errors("i") + errors("j"));
    QVERIFY2(!standInsFirst, "the stand-ins stopped before the clients");
    QCOMPARE(runI->exitStatus(), QProcess::NormalExit);
    QCOMPARE(runJ->exitStatus(), QProcess::NormalExit);
    QVERIFY2(runI->exitCode() == 0, errors("i").constData());
    QVERIFY2(runJ->exitCode() == 0, errors("j").constData());
    QVERIFY(clients().isEmpty());
    QVERIFY(!DemoRoad::platformAnswers(domain));
}

// In a client that a log-out restarted, a change confirmed in the login window's server settings ends it
// with status 3 (so its log's last line says); the run starts it again at its login window, and signing in
// there reaches the hall through the same stand-ins. Both the teacher's run and a student's run beside it,
// each on an X server of its own; then the runs end with their clients, the stand-ins after the last.
void tst_DemoRun::settingsChangeAfterLogOutStartsAgain()
{
    m_users << "teacher" << "student";
    XServer teacherScreen;
    XServer studentScreen;
    QVERIFY(teacherScreen.start(QSize(1600, 1000)));
    QVERIFY(studentScreen.start(QSize(1600, 1000)));
    const auto startRun = [this](const QString &name, const QString &phone, const QString &password,
                              const XServer &screen) {
        auto process = DemoRoadRuns::scriptsRunWith(QStringLiteral(SCRIPTS_RUN), m_build.path(), user(name),
            { phone, "-" }, m_errors.filePath(name + "-stderr.txt"), { { QStringLiteral("DISPLAY"), screen.display() } });
        process->write(password.toUtf8() + '\n');
        process->closeWriteChannel();
        return process;
    };
    auto teacher = startRun("teacher", "13800000001", "demo-pass-1", teacherScreen);
    const QString domain = DemoRoad::runDomain(*teacher, kStartMs);
    QVERIFY2(!domain.isEmpty(), errors("teacher").constData());
    auto student = startRun("student", "13800000002", "demo-pass-2", studentScreen);
    QCOMPARE(DemoRoad::runDomain(*student, kStartMs), domain);

    {
        Display on(teacherScreen.display());
        QVERIFY(logOutAndChangeSettings("teacher", "13800000001", "demo-pass-1", domain, *teacher));
    }
    {
        Display on(studentScreen.display());
        QVERIFY(logOutAndChangeSettings("student", "13800000002", "demo-pass-2", domain, *student));
    }

    const QList<qint64> clients = DemoRoad::clientsOf(program(), home("teacher")) + DemoRoad::clientsOf(program(), home("student"));
    QCOMPARE(clients.size(), 2);
    for (qint64 pid : clients)
        ::kill(pid_t(pid), SIGTERM);
    QVERIFY2(student->waitForFinished(60000), errors("student"));
    QVERIFY2(teacher->waitForFinished(60000), errors("teacher"));
    QCOMPARE(student->exitCode(), 0);
    QCOMPARE(teacher->exitCode(), 0);
    QVERIFY(!DemoRoad::platformAnswers(domain));
}

// On the X server in DISPLAY: the client of the user name in its hall, signed in as phone, logs out; in the
// client that the log-out restarted, the settings dialog's OK; the run starts a new client at the login
// window, with the run's platform as its domain, which signs in to the hall again.
bool tst_DemoRun::logOutAndChangeSettings(
    const QString &name, const QString &phone, const QString &password, const QString &domain, QProcess &run)
{
    bool done = false;
    [&] {
        const QString clientHome = home(name);
        const QString shot = artefact(QStringLiteral("demorun-settings-%1-%2.png").arg(name));
        auto waitFor = [&](const std::function<bool()> &condition, int ms = kStartMs) {
            return QTest::qWaitFor([&] { return condition() || run.state() == QProcess::NotRunning; }, ms)
                && run.state() == QProcess::Running;
        };
        QRect hall;
        QVERIFY2(waitFor([&] { return (hall = xdesktop::windowOfSize(kHall)).isValid(); }), errors(name));
        const QList<qint64> first = DemoRoad::clientsOf(program(), clientHome);
        QCOMPARE(first.size(), 1);

        // The head picture, "Logout" once the account page shows it, the question's OK: a new process at the
        // login window.
        const QPoint logout = hall.topLeft() + QPoint(285, 306);
        const QColor before = xdesktop::screenshot(shot).pixelColor(logout);
        QVERIFY(xdesktop::click(hall.topLeft() + QPoint(50, 60)));
        QVERIFY(waitFor([&] { return xdesktop::screenshot(shot).pixelColor(logout) != before; }, 30000));
        QVERIFY(xdesktop::click(logout));
        QRect question;
        QVERIFY(waitFor([&] { return (question = xdesktop::windowOfSize(kMessage)).isValid(); }, 30000));
        QVERIFY(xdesktop::click(question.topLeft() + QPoint(280, 224)));
        QList<qint64> restarted;
        QRect login;
        QVERIFY2(waitFor([&] {
            restarted = DemoRoad::clientsOf(program(), clientHome);
            return restarted.size() == 1 && restarted.first() != first.first()
                && (login = xdesktop::windowOfSize(kLoginWindow)).isValid();
        }),
            errors(name));

        // The settings dialog's OK: the tip, then the client ends with status 3.
        QVERIFY(xdesktop::click(login.topLeft() + kSettingsButton));
        QRect settings;
        QVERIFY(waitFor([&] { return (settings = xdesktop::windowOfSize(kServerSettings)).isValid(); }, 30000));
        QVERIFY(!xdesktop::screenshot(shot).isNull());
        QVERIFY(xdesktop::click(settings.topLeft() + kSettingsConfirm));
        QList<qint64> again;
        QVERIFY2(waitFor([&] {
            again = DemoRoad::clientsOf(program(), clientHome);
            return again.size() == 1 && again.first() != restarted.first()
                && (login = xdesktop::windowOfSize(kLoginWindow)).isValid();
        }),
            errors(name));
        QVERIFY(!xdesktop::screenshot(shot).isNull());
        const QByteArray last = lastLogLine(clientHome, restarted.first());
        QVERIFY2(last.endsWith("]: ZuRemoteMain ends with status 3"), last.constData());
        QCOMPARE(domainSetting(clientHome), domain);

        QVERIFY(signIn(login, phone, password));
        QVERIFY2(waitFor([&] { return xdesktop::windowOfSize(kHall).isValid(); }), errors(name));
        QVERIFY(!xdesktop::windowOfSize(kMessage).isValid()); // no "Network exception"
        QVERIFY(!xdesktop::screenshot(shot).isNull());
        done = true;
    }();
    return done;
}

QTEST_GUILESS_MAIN(tst_DemoRun)
#include "tst_demorun.moc"
