// The way scripts/run takes, on an X server of its own: scripts/demo-platform starts the stand-in
// platform, and the built client, with a fresh HOME whose settings name that platform, signs in with a
// demo account and opens the hall, once with the password on standard input and once typed into the
// login window with the real pointer and keyboard. Screenshots land in the test artefacts.
#include "demoroad.h"
#include "noonzone.h"
#include "xdesktop.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <unistd.h>

namespace {

constexpr int kStartMs = 120000; // generous: WebEngine loads on a loaded machine
const QSize kLoginWindow(937, 612);
const QSize kHall(1300, 740);

QString artefact(const QString &name) { return QStringLiteral(ZU_TEST_ARTEFACTS "/") + name; }

} // namespace

#define ROAD_WAIT(expr) DEMOROAD_WAIT(client.get(), home.path(), expr, kStartMs)

class tst_MainRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void signInToTheHall_data();
    void signInToTheHall();
    void startACourse();

private:
    DemoRoad m_road;
};

void tst_MainRoad::initTestCase()
{
    zutest::liveAtNoon(); // the demo courses of today stay today's however late the test runs
    QString failure;
    QVERIFY2(m_road.start(QStringLiteral(REMOTEMAIN_PROGRAM), QStringLiteral(BUILD_DIR), QStringLiteral(DEMO_PLATFORM),
                 &failure),
        qPrintable(failure));
}

// Its input closing stops it and the three stand-ins.
void tst_MainRoad::cleanupTestCase() { QVERIFY(m_road.stop()); }

void tst_MainRoad::signInToTheHall_data()
{
    QTest::addColumn<bool>("throughWindow");
    QTest::newRow("password on standard input") << false;
    QTest::newRow("typed into the login window") << true;
}

void tst_MainRoad::signInToTheHall()
{
    QFETCH(bool, throughWindow);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    auto client = m_road.client(home.path());
    const QString tag = throughWindow ? "window" : "stdin";
    if (throughWindow) {
        client->start(m_road.program(), QStringList());
        QVERIFY(client->waitForStarted(30000));
        QRect login;
        ROAD_WAIT((login = xdesktop::windowOfSize(kLoginWindow)).isValid());
        QVERIFY(!xdesktop::screenshot(artefact("mainroad-login.png")).isNull());
        // The phone and password fields and the login button, at their places on the page.
        // The earlier row saved the account: each field is selected whole and typed over.
        QVERIFY(xdesktop::click(login.topLeft() + QPoint(646, 231)));
        QVERIFY(xdesktop::run("xdotool", { "key", "ctrl+a", "type", "--delay", "30", "13800000001" }));
        QVERIFY(xdesktop::click(login.topLeft() + QPoint(646, 309)));
        QVERIFY(xdesktop::run("xdotool", { "key", "ctrl+a", "type", "--delay", "30", "demo-pass-1" }));
        QVERIFY(xdesktop::click(login.topLeft() + QPoint(621, 441)));
    } else {
        client->start(m_road.program(), { "13800000001", "-" });
        QVERIFY(client->waitForStarted(30000));
        client->write("demo-pass-1\n");
        client->closeWriteChannel();
    }
    QRect hall;
    ROAD_WAIT((hall = xdesktop::windowOfSize(kHall)).isValid());
    QVERIFY(!xdesktop::windowOfSize(kLoginWindow).isValid());
    const QImage shot = xdesktop::screenshot(artefact("mainroad-hall-" + tag + ".png"));
    QVERIFY(!shot.isNull());
    QVERIFY(shot.pixelColor(hall.center()) != QColor(Qt::black));
    // The hall's close button ends the program.
    QVERIFY(xdesktop::click(hall.topLeft() + QPoint(1258, 38)));
    QVERIFY(client->waitForFinished(60000));
    QCOMPARE(client->exitStatus(), QProcess::NormalExit);
    QCOMPARE(client->exitCode(), 0);
}

// The teacher's road on: the first course of the day's start button, the device check's "Enter Room", the
// classroom with its board and the teacher's own camera in its tile, and the member list and chat opened from
// its tool bar.
void tst_MainRoad::startACourse()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    auto client = m_road.client(home.path());
    client->start(m_road.program(), { "13800000001", "-" });
    QVERIFY(client->waitForStarted(30000));
    client->write("demo-pass-1\n");
    client->closeWriteChannel();
    QRect hall;
    ROAD_WAIT((hall = xdesktop::windowOfSize(kHall)).isValid());
    // The day list fills from the platform; its first row's button stands at the row's right end.
    const QPoint start = hall.topLeft() + QPoint(1198, 198);
    ROAD_WAIT(xdesktop::screenshot(artefact("mainroad-course.png")).pixelColor(start).blue() > 200);
    QVERIFY(xdesktop::click(start));
    // The device check: a 525 x 536 panel at the screen's right, "Enter Room" near its foot.
    const QSize screen = xdesktop::screenshot(artefact("mainroad-devicecheck.png")).size();
    const QPoint panel(screen.width() - 535, (screen.height() - 536) / 2);
    ROAD_WAIT(
        xdesktop::screenshot(artefact("mainroad-devicecheck.png")).pixelColor(panel + QPoint(320, 501)).blue() > 200);
    QVERIFY(xdesktop::click(panel + QPoint(320, 501)));
    // The classroom: the board's colour fills the middle of the screen.
    const QColor board(0x45, 0x6E, 0x80);
    const QPoint middle(screen.width() / 2, screen.height() / 2);
    auto boardAt = [&](const QString &name) {
        const QColor shown = xdesktop::screenshot(artefact(name)).pixelColor(middle);
        return qAbs(shown.red() - board.red()) < 12 && qAbs(shown.green() - board.green()) < 12
            && qAbs(shown.blue() - board.blue()) < 12;
    };
    ROAD_WAIT(boardAt("mainroad-room.png"));
    // The teacher's own tile, centred at the top of the 16:9 area, shows the synthetic camera: its
    // moving gradient gives nearly every sampled point a colour of its own, where the "no picture"
    // tile has its flat background, one icon and one line of text.
    const int top = (screen.height() - qMin(screen.height(), screen.width() * 9 / 16)) / 2;
    auto ownPictureShown = [&] {
        const QImage shot = xdesktop::screenshot(artefact("mainroad-owntile.png"));
        QSet<QRgb> colours;
        for (int y = top + 45; y <= top + 135; y += 10) {
            for (int x = middle.x() - 100; x <= middle.x() + 100; x += 4)
                colours.insert(shot.pixel(x, y));
        }
        return colours.size() >= 200;
    };
    ROAD_WAIT(ownPictureShown());
    // The tool bar at the foot of the 16:9 area: the member list, then the chat, each over the middle.
    const int barY = (screen.height() + qMin(screen.height(), screen.width() * 9 / 16)) / 2 - 30;
    QVERIFY(xdesktop::click(QPoint(middle.x() + 147, barY)));
    ROAD_WAIT(!boardAt("mainroad-members.png"));
    QVERIFY(xdesktop::click(QPoint(middle.x() + 88, barY)));
    // The chat page's blue send button at the window's bottom right.
    ROAD_WAIT([&] {
        const QColor send = xdesktop::screenshot(artefact("mainroad-chat.png")).pixelColor(middle + QPoint(276, 282));
        return send.blue() > 200 && send.red() < 100;
    }());
    client->terminate();
    if (!client->waitForFinished(30000))
        client->kill();
}

QTEST_GUILESS_MAIN(tst_MainRoad)
#include "tst_mainroad.moc"
