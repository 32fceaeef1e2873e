// The client run from a read-only copy of its program folder (chmod -R a-w, as an installed one is for
// its users), on an X server of its own against scripts/demo-platform: a teacher signs in, starts the
// course of the day and enters its room, then SIGTERM ends the client. Nothing in the program folder
// changes (compared file by file: root, as in CI, writes into read-only folders anyway), the shipped
// ZuConfig.ini is read into the user's own copy, and the start-up and room lines are in the user's log,
// none on the terminal.
#include "demoroad.h"
#include "noonzone.h"
#include "xdesktop.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int kStartMs = 120000; // generous: WebEngine loads on a loaded machine
const QSize kHall(1300, 740);
const QByteArray kShippedConfig = "[grubtype]\ngdi=false\n";

QString artefact(const QString &name) { return QStringLiteral(ZU_TEST_ARTEFACTS "/") + name; }

} // namespace

#define ROAD_WAIT(expr) DEMOROAD_WAIT(client.get(), home.path(), expr, kStartMs)

class tst_ReadOnlyInstall : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void signInAndEnterARoom();

private:
    QString bin() const { return m_road.install.path() + QStringLiteral("/bin"); }

    DemoRoad m_road;
};

void tst_ReadOnlyInstall::initTestCase()
{
    zutest::liveAtNoon(); // the demo courses of today stay today's however late the test runs
    QString failure;
    QVERIFY2(m_road.startReadOnly(QStringLiteral(REMOTEMAIN_PROGRAM), QStringLiteral(BUILD_DIR),
                 QStringLiteral(DEMO_PLATFORM), { { QStringLiteral("ZuConfig.ini"), kShippedConfig } }, &failure),
        qPrintable(failure));
    QVERIFY(QFileInfo::exists(bin() + QStringLiteral("/wplugins/ZuRoomManager.so")));
}

void tst_ReadOnlyInstall::cleanupTestCase() { QVERIFY(m_road.stop()); }

void tst_ReadOnlyInstall::signInAndEnterARoom()
{
    const auto before = DemoRoad::filesUnder(bin());
    QTemporaryDir home;
    QVERIFY(home.isValid());
    auto client = m_road.client(home.path());
    client->start(m_road.program(), { "13800000001", "-" });
    QVERIFY(client->waitForStarted(30000));
    client->write("demo-pass-1\n");
    client->closeWriteChannel();
    QRect hall;
    ROAD_WAIT((hall = xdesktop::windowOfSize(kHall)).isValid());
    // The first course of the day, its start button at the row's right end; the device check's "Enter Room".
    const QPoint start = hall.topLeft() + QPoint(1198, 198);
    ROAD_WAIT(xdesktop::screenshot(artefact("readonly-course.png")).pixelColor(start).blue() > 200);
    QVERIFY(xdesktop::click(start));
    const QSize screen = xdesktop::screenshot(artefact("readonly-devicecheck.png")).size();
    const QPoint panel(screen.width() - 535, (screen.height() - 536) / 2);
    ROAD_WAIT(
        xdesktop::screenshot(artefact("readonly-devicecheck.png")).pixelColor(panel + QPoint(320, 501)).blue() > 200);
    QVERIFY(xdesktop::click(panel + QPoint(320, 501)));
    // The classroom: the board's colour fills the middle of the screen.
    const QColor board(0x45, 0x6E, 0x80);
    const QPoint middle(screen.width() / 2, screen.height() / 2);
    ROAD_WAIT([&] {
        const QColor shown = xdesktop::screenshot(artefact("readonly-room.png")).pixelColor(middle);
        return qAbs(shown.red() - board.red()) < 12 && qAbs(shown.green() - board.green()) < 12
            && qAbs(shown.blue() - board.blue()) < 12;
    }());
    // SIGTERM leaves the room in order and ends the program, its log written out.
    client->terminate();
    QVERIFY(client->waitForFinished(60000));
    QCOMPARE(client->exitStatus(), QProcess::NormalExit);
    QCOMPARE(client->exitCode(), 0);

    QCOMPARE(DemoRoad::filesUnder(bin()), before);
    const QString data = home.path() + QStringLiteral("/data/ZuRemoteMain");
    // The shipped default is read into the user's copy, which the room's desktop share took.
    QCOMPARE(QSettings(data + QStringLiteral("/ZuConfig.ini"), QSettings::IniFormat).childGroups(),
        QStringList { QStringLiteral("grubtype") });
    const QStringList logs = QDir(data + QStringLiteral("/logs")).entryList({ "*.log" }, QDir::Files);
    QCOMPARE(logs.size(), 1);
    QFile file(data + QStringLiteral("/logs/") + logs.first());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray log = file.readAll();
    QVERIFY2(log.contains("][main.cpp:") && log.contains("remove ctk configuration"), "no start-up line");
    QVERIFY2(log.contains("ZuExtendCourseObject::joinRoom(const QString&)]: getCourseInfo ++++"), "no room line");
    QVERIFY2(log.contains("signal 15 received: leaving in order"), "no line of the end");
    // A run that works prints nothing on the terminal: its lines are in the log, and nothing of Qt, the
    // browser engine or the room's libraries speaks up there.
    QFile terminal(home.path() + QStringLiteral("/stderr.txt"));
    QVERIFY(terminal.open(QIODevice::ReadOnly));
    const QByteArray printed = terminal.readAll();
    QVERIFY2(printed.isEmpty(), printed.left(3000).constData());
}

QTEST_GUILESS_MAIN(tst_ReadOnlyInstall)
#include "tst_readonlyinstall.moc"
