// A new user's way to the settings, as scripts/run starts the client, on an X server of its own:
// scripts/demo-platform's stand-ins, the built client signed in with a demo account, the hall's settings
// button with the real pointer, then the platform answering the next settings request with 403: the
// client shows the message, ends, and a new client stands at its login window. Screenshots land in the
// test artefacts.
#include "demoroad.h"
#include "xdesktop.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kStartMs = 120000; // generous: WebEngine loads on a loaded machine
const QSize kLoginWindow(937, 612);
const QSize kHall(1300, 740);
const QSize kSettings(779, 578);
const QSize kMessage(424, 284);

QString artefact(const QString &name) { return QStringLiteral(ZU_TEST_ARTEFACTS "/") + name; }

// The process owning the visible window of that size (0 when there is none).
qint64 ownerOf(const QSize &size)
{
    for (const xdesktop::WindowBox &box : xdesktop::visibleWindows()) {
        if (box.geometry.size() != size)
            continue;
        QByteArray pid;
        if (xdesktop::run("xdotool", { "getwindowpid", box.id }, &pid))
            return pid.trimmed().toLongLong();
    }
    return 0;
}

} // namespace

#define ROAD_WAIT(expr) DEMOROAD_WAIT(client.get(), home.path(), expr, kStartMs)

class tst_SettingsRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void settingsThenSignedInElsewhere();

private:
    bool control(const QJsonObject &line);

    DemoRoad m_road;
};

void tst_SettingsRoad::initTestCase()
{
    QString failure;
    QVERIFY2(m_road.start(QStringLiteral(REMOTEMAIN_PROGRAM), QStringLiteral(BUILD_DIR), QStringLiteral(DEMO_PLATFORM),
                 &failure),
        qPrintable(failure));
}

void tst_SettingsRoad::cleanupTestCase() { QVERIFY(m_road.stop()); }

bool tst_SettingsRoad::control(const QJsonObject &line)
{
    m_road.platform.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    return m_road.platform.waitForBytesWritten(10000);
}

void tst_SettingsRoad::settingsThenSignedInElsewhere()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // The school's own platform (service 0): there the settings window offers the recording device's
    // pairing, whose requests reach the settings API.
    auto client = m_road.client(home.path(), { { "system/service", 0 } });
    client->start(m_road.program(), { "13800000001", "-" });
    QVERIFY(client->waitForStarted(30000));
    client->write("demo-pass-1\n");
    client->closeWriteChannel();
    QRect hall;
    ROAD_WAIT((hall = xdesktop::windowOfSize(kHall)).isValid());
    QTest::qWait(1000);
    QVERIFY(!xdesktop::screenshot(artefact("settingsroad-hall.png")).isNull());

    // The gear at the foot of the hall's left column.
    QVERIFY(xdesktop::click(hall.topLeft() + QPoint(54, 698)));
    QRect settings;
    ROAD_WAIT((settings = xdesktop::windowOfSize(kSettings)).isValid());
    QTest::qWait(500);
    QVERIFY(!xdesktop::screenshot(artefact("settingsroad-window.png")).isNull());

    // The platform now reports the account signed in elsewhere; the terminal page's picker asks it.
    QVERIFY(control({ { "cmd", "set" }, { "path", "/gateway/edu/bld/getBldClassroomTree" },
        { "codes", QJsonArray { 403 } } }));
    QTest::qWait(300);
    QVERIFY(xdesktop::click(settings.topLeft() + QPoint(350, 118)));
    QRect message;
    ROAD_WAIT((message = xdesktop::windowOfSize(kMessage)).isValid());
    QTest::qWait(300);
    QVERIFY(!xdesktop::screenshot(artefact("settingsroad-signedinelsewhere.png")).isNull());
    QVERIFY(xdesktop::click(message.topLeft() + QPoint(212, 224))); // "Now I know"

    // The old client ends; the new one, started without arguments, asks for a login.
    QVERIFY(client->waitForFinished(60000));
    QCOMPARE(client->exitStatus(), QProcess::NormalExit);
    // The restarted client is not ours to watch: only the clock bounds this wait.
    QVERIFY(QTest::qWaitFor([] { return xdesktop::windowOfSize(kLoginWindow).isValid(); }, kStartMs));
    QVERIFY(!xdesktop::windowOfSize(kHall).isValid());
    QVERIFY(!xdesktop::screenshot(artefact("settingsroad-restarted.png")).isNull());
    const qint64 restarted = ownerOf(kLoginWindow);
    QVERIFY(restarted > 0 && restarted != client->processId());
    ::kill(pid_t(restarted), SIGTERM);
    QVERIFY(QTest::qWaitFor([] { return !xdesktop::windowOfSize(kLoginWindow).isValid(); }, 30000));
}

QTEST_GUILESS_MAIN(tst_SettingsRoad)
#include "tst_settingsroad.moc"
