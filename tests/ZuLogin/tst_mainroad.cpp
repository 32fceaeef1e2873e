// The way scripts/run takes, on an X server of its own: scripts/demo-platform starts the stand-in
// platform, and the built client, with a fresh HOME whose settings name that platform, signs in with a
// demo account and opens the hall, once with the password on standard input and once typed into the
// login window with the real pointer and keyboard. Screenshots land in the test artefacts.
#include "xdesktop.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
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

class tst_MainRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void signInToTheHall_data();
    void signInToTheHall();

private:
    QProcess m_platform;
    QString m_domain;
    QTemporaryDir m_install; // bin/ZuRemoteMain with the build's plug-ins, lib/ beside: saved accounts stay here
};

void tst_MainRoad::initTestCase()
{
    QVERIFY(m_install.isValid());
    const QString buildBin = QFileInfo(QStringLiteral(REMOTEMAIN_PROGRAM)).absolutePath();
    QVERIFY(QDir().mkpath(m_install.path() + "/bin"));
    QVERIFY(QFile::copy(REMOTEMAIN_PROGRAM, m_install.path() + "/bin/ZuRemoteMain"));
    QVERIFY(QFile::link(buildBin + "/wplugins", m_install.path() + "/bin/wplugins"));
    QVERIFY(QFile::link(QStringLiteral(BUILD_DIR "/lib"), m_install.path() + "/lib"));
    m_platform.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_platform.start(QStringLiteral(DEMO_PLATFORM), { QStringLiteral(BUILD_DIR) });
    QVERIFY(m_platform.waitForStarted(30000));
    while (!m_platform.canReadLine())
        QVERIFY(m_platform.waitForReadyRead(60000));
    const QString ready = QString::fromUtf8(m_platform.readLine()).trimmed();
    QVERIFY2(ready.startsWith("platform http://127.0.0.1:"), qPrintable(ready));
    m_domain = ready.mid(QStringLiteral("platform ").size());
}

// Its input closing stops it and the three stand-ins.
void tst_MainRoad::cleanupTestCase()
{
    m_platform.closeWriteChannel();
    QVERIFY(m_platform.waitForFinished(30000));
    QCOMPARE(m_platform.exitCode(), 0);
}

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
    QSettings(home.path() + "/data/ZuRemoteMain/config/setting.ini", QSettings::IniFormat)
        .setValue("system/domain", m_domain);
    QDir().mkpath(home.path() + "/run");
    QFile::setPermissions(home.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_CACHE_HOME", home.path() + "/cache");
    env.insert("XDG_RUNTIME_DIR", home.path() + "/run");
    env.insert("RTCENGINE_MODE", "loopback");
    if (::geteuid() == 0)
        env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1"); // Chromium refuses its sandbox as root
    auto client = std::make_unique<QProcess>();
    client->setProcessEnvironment(env);
    client->setStandardOutputFile(QProcess::nullDevice());
    client->setStandardErrorFile(home.path() + "/stderr.txt");
    const QString tag = throughWindow ? "window" : "stdin";
    if (throughWindow) {
        client->start(m_install.path() + "/bin/ZuRemoteMain", QStringList());
        QVERIFY(client->waitForStarted(30000));
        QRect login;
        QTRY_VERIFY_WITH_TIMEOUT((login = xdesktop::windowOfSize(kLoginWindow)).isValid(), kStartMs);
        QVERIFY(!xdesktop::screenshot(artefact("mainroad-login.png")).isNull());
        // The phone and password fields and the login button, at their places on the page.
        // The earlier row saved the account: each field is selected whole and typed over.
        QVERIFY(xdesktop::click(login.topLeft() + QPoint(646, 231)));
        QVERIFY(xdesktop::run("xdotool", { "key", "ctrl+a", "type", "--delay", "30", "13800000001" }));
        QVERIFY(xdesktop::click(login.topLeft() + QPoint(646, 309)));
        QVERIFY(xdesktop::run("xdotool", { "key", "ctrl+a", "type", "--delay", "30", "demo-pass-1" }));
        QVERIFY(xdesktop::click(login.topLeft() + QPoint(621, 441)));
    } else {
        client->start(m_install.path() + "/bin/ZuRemoteMain", { "13800000001", "-" });
        QVERIFY(client->waitForStarted(30000));
        client->write("demo-pass-1\n");
        client->closeWriteChannel();
    }
    QRect hall;
    QTRY_VERIFY_WITH_TIMEOUT((hall = xdesktop::windowOfSize(kHall)).isValid(), kStartMs);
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

QTEST_GUILESS_MAIN(tst_MainRoad)
#include "tst_mainroad.moc"
