// A new user's way to the settings, as scripts/run starts the client, on an X server of its own:
// scripts/demo-platform's stand-ins, the built client signed in with a demo account, the hall's settings
// button with the real pointer, then the platform answering the next settings request with 403: the
// client shows the message, ends, and a new client stands at its login window. Screenshots land in the
// test artefacts.
#include "xdesktop.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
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

// The client as scripts/run starts it, with a fresh HOME whose settings name the stand-in platform. The
// school's own platform (service 0): there the settings window offers the recording device's pairing,
// whose requests reach the settings API.
std::unique_ptr<QProcess> clientIn(const QString &home, const QString &domain)
{
    QSettings settings(home + "/data/ZuRemoteMain/config/setting.ini", QSettings::IniFormat);
    settings.setValue("system/domain", domain);
    settings.setValue("system/service", 0);
    settings.sync();
    QDir().mkpath(home + "/run");
    QFile::setPermissions(home + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_CACHE_HOME", home + "/cache");
    env.insert("XDG_RUNTIME_DIR", home + "/run");
    env.insert("RTCENGINE_MODE", "loopback");
    env.insert("RTCENGINE_CAMERAS", "1");
    if (::geteuid() == 0)
        env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1"); // Chromium refuses its sandbox as root
    auto client = std::make_unique<QProcess>();
    client->setProcessEnvironment(env);
    client->setStandardOutputFile(QProcess::nullDevice());
    client->setStandardErrorFile(home + "/stderr.txt");
    return client;
}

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

class tst_SettingsRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void settingsThenSignedInElsewhere();

private:
    bool control(const QJsonObject &line);

    QProcess m_platform;
    QString m_domain;
    QTemporaryDir m_install; // bin/ZuRemoteMain with the build's plug-ins, lib/ beside
};

void tst_SettingsRoad::initTestCase()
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

void tst_SettingsRoad::cleanupTestCase()
{
    m_platform.closeWriteChannel();
    QVERIFY(m_platform.waitForFinished(30000));
}

bool tst_SettingsRoad::control(const QJsonObject &line)
{
    m_platform.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    return m_platform.waitForBytesWritten(10000);
}

void tst_SettingsRoad::settingsThenSignedInElsewhere()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    auto client = clientIn(home.path(), m_domain);
    client->start(m_install.path() + "/bin/ZuRemoteMain", { "13800000001", "-" });
    QVERIFY(client->waitForStarted(30000));
    client->write("demo-pass-1\n");
    client->closeWriteChannel();
    QRect hall;
    QTRY_VERIFY_WITH_TIMEOUT((hall = xdesktop::windowOfSize(kHall)).isValid(), kStartMs);
    QTest::qWait(1000);
    QVERIFY(!xdesktop::screenshot(artefact("settingsroad-hall.png")).isNull());

    // The gear at the foot of the hall's left column.
    QVERIFY(xdesktop::click(hall.topLeft() + QPoint(54, 698)));
    QRect settings;
    QTRY_VERIFY_WITH_TIMEOUT((settings = xdesktop::windowOfSize(kSettings)).isValid(), kStartMs);
    QTest::qWait(500);
    QVERIFY(!xdesktop::screenshot(artefact("settingsroad-window.png")).isNull());

    // The platform now reports the account signed in elsewhere; the terminal page's picker asks it.
    QVERIFY(control({ { "cmd", "set" }, { "path", "/gateway/edu/bld/getBldClassroomTree" },
        { "codes", QJsonArray { 403 } } }));
    QTest::qWait(300);
    QVERIFY(xdesktop::click(settings.topLeft() + QPoint(350, 118)));
    QRect message;
    QTRY_VERIFY_WITH_TIMEOUT((message = xdesktop::windowOfSize(kMessage)).isValid(), kStartMs);
    QTest::qWait(300);
    QVERIFY(!xdesktop::screenshot(artefact("settingsroad-signedinelsewhere.png")).isNull());
    QVERIFY(xdesktop::click(message.topLeft() + QPoint(212, 224))); // "Now I know"

    // The old client ends; the new one, started without arguments, asks for a login.
    QVERIFY(client->waitForFinished(60000));
    QCOMPARE(client->exitStatus(), QProcess::NormalExit);
    QTRY_VERIFY_WITH_TIMEOUT(xdesktop::windowOfSize(kLoginWindow).isValid(), kStartMs);
    QVERIFY(!xdesktop::windowOfSize(kHall).isValid());
    QVERIFY(!xdesktop::screenshot(artefact("settingsroad-restarted.png")).isNull());
    const qint64 restarted = ownerOf(kLoginWindow);
    QVERIFY(restarted > 0 && restarted != client->processId());
    ::kill(pid_t(restarted), SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(!xdesktop::windowOfSize(kLoginWindow).isValid(), 30000);
}

QTEST_GUILESS_MAIN(tst_SettingsRoad)
#include "tst_settingsroad.moc"
