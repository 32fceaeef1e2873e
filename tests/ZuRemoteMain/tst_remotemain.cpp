// The main program as installed: a copy of ZuRemoteMain in a temporary folder with lib/ beside bin/ and
// fixture plug-ins in bin/wplugins, its own HOME and XDG folders, on an X server of its own. It reaches
// the hall, writes its log file, fills the plug-in cache, reports a crash at the next start and hands a
// second start's credentials to the running instance, which restarts with them.
#include "logserverprocess.h"
#include "qtlocalpeer.h"
#include "xdesktop.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <csignal>
#include <memory>

namespace {

using xdesktop::click;
using xdesktop::run;
using xdesktop::windowOfSize;

constexpr int kStartMs = 120000; // generous: WebEngine and the plug-ins load on a loaded machine
const QString kHallEntry = QStringLiteral(R"(ZuCourse initContext {"role":0})");

// One installation: <root>/bin/ZuRemoteMain, <root>/bin/wplugins/*.so, <root>/lib -> the build's lib/.
class Install
{
public:
    bool create(const QString &root)
    {
        m_root = root;
        const QDir plugins(QStringLiteral(REMOTEMAIN_PLUGINS));
        if (!QDir().mkpath(bin() + "/wplugins") || !QFile::copy(REMOTEMAIN_PROGRAM, program())
            || !QFile::link(REMOTEMAIN_LIBDIR, root + "/lib"))
            return false;
        for (const QString &name : plugins.entryList({ "*.so" }, QDir::Files)) {
            if (!QFile::copy(plugins.filePath(name), bin() + "/wplugins/" + name))
                return false;
        }
        return true;
    }
    QString bin() const { return m_root + "/bin"; }
    QString program() const { return bin() + "/ZuRemoteMain"; }

private:
    QString m_root;
};

// The user's side: HOME, XDG folders, the fixtures' journal file.
class Home
{
public:
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString settingsFile() const { return m_dir.path() + "/data/ZuRemoteMain/config/setting.ini"; }
    void setSetting(const QString &key, const QVariant &value) const
    {
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.setValue("system/" + key, value);
    }
    QVariant setting(const QString &key) const
    {
        return QSettings(settingsFile(), QSettings::IniFormat).value("system/" + key);
    }
    QStringList journal() const
    {
        QFile file(m_dir.path() + "/journal.txt");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    int hallEntries() const { return journal().count(kHallEntry); }
    QString standardErrorFile() const { return m_dir.path() + "/stderr.txt"; }
    QString logFolder() const { return m_dir.path() + "/data/ZuRemoteMain/logs"; }
    QByteArray standardError() const
    {
        QFile file(standardErrorFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString home = m_dir.path();
        QDir().mkpath(home + "/run");
        QFile::setPermissions(home + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert("HOME", home);
        env.insert("XDG_DATA_HOME", home + "/data");
        env.insert("XDG_CONFIG_HOME", home + "/config");
        env.insert("XDG_CACHE_HOME", home + "/cache");
        env.insert("XDG_RUNTIME_DIR", home + "/run");
        env.remove("XDG_SESSION_ID");
        env.insert("ZU_PLUGIN_JOURNAL", home + "/journal.txt");
        if (::geteuid() == 0)
            env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1"); // Chromium refuses its sandbox as root
        return env;
    }

private:
    QTemporaryDir m_dir;
};

std::unique_ptr<QProcess> startClient(const Install &install, const Home &home, const QStringList &arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(home.environment());
    // Into a file, not a pipe: a pipe that the test drains only now and then would stall the client.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(home.standardErrorFile(), QIODevice::Append);
    process->start(install.program(), arguments);
    return process;
}

bool endedWithZero(QProcess &process)
{
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(30000);
}

QImage screenshot(const QString &name)
{
    return xdesktop::screenshot(QStringLiteral(ZU_TEST_ARTEFACTS "/") + name);
}

// Processes running the given program (by /proc/<pid>/exe), with their command lines.
QMap<int, QByteArray> processesOf(const QString &program)
{
    QMap<int, QByteArray> found;
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool isPid = false;
        const int pid = entry.toInt(&isPid);
        if (!isPid || QFile::symLinkTarget("/proc/" + entry + "/exe") != program)
            continue;
        QFile cmdline("/proc/" + entry + "/cmdline");
        if (cmdline.open(QIODevice::ReadOnly))
            found.insert(pid, cmdline.readAll());
    }
    return found;
}

QStringList logFiles(const Home &home)
{
    return QDir(home.logFolder()).entryList({ "*.log" }, QDir::Files, QDir::Name);
}

// The last line the program wrote to its log: whatever the way out, the program's own end.
QByteArray lastLogLine(const Home &home)
{
    const QStringList files = logFiles(home);
    QFile file(home.logFolder() + "/" + files.value(files.size() - 1));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().split('\n').last() : QByteArray();
}

QByteArray allLogs(const Home &home)
{
    QByteArray all;
    for (const QString &name : logFiles(home)) {
        QFile file(home.logFolder() + "/" + name);
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}

// The hall's close button, at the right end of its title bar.
bool closeHall()
{
    const QRect hall = windowOfSize(QSize(1300, 740));
    return hall.isValid() && click(hall.topLeft() + QPoint(1258, 38));
}

} // namespace

class tst_RemoteMain : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(m_install.create(m_root.path() + "/inst"));
    }
    void cleanup()
    {
        for (int pid : processesOf(m_install.program()).keys())
            ::kill(pid, SIGKILL); // a restarted instance that the test did not start itself
    }

    // No arguments: the stand-in login signs in and the hall opens with its plug-ins; closing the hall
    // ends the program with 0 and the log file of this start holds its lines in the sinks' pattern.
    void reachesTheHallAndLogs()
    {
        Home home;
        QVERIFY(home.isValid());
        auto client = startClient(m_install, home, {});
        QTRY_COMPARE_WITH_TIMEOUT(home.hallEntries(), 1, kStartMs);
        QTRY_VERIFY_WITH_TIMEOUT(windowOfSize(QSize(1300, 740)).isValid(), 30000);
        const QImage shot = screenshot("remotemain-hall.png");
        QVERIFY(!shot.isNull());
        const qint64 pid = client->processId();
        // No page shown yet, so nothing of the browser engine (nor its shared GL context) is loaded.
        QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY(mapped.contains("libQt5Widgets"));
        QVERIFY(!mapped.contains("libQt5WebEngineCore"));
        QVERIFY(closeHall());
        QVERIFY(endedWithZero(*client));
        QVERIFY2(lastLogLine(home).endsWith("]: ZuRemoteMain ends with status 0"), lastLogLine(home).constData());

        const QStringList files = logFiles(home);
        QCOMPARE(files.size(), 1);
        QCOMPARE(files.first(),
            QRegularExpression(R"(^\d{4}-\d{2}-\d{2}-\d{2}-\d{2}-\d{2}-)").match(files.first()).captured(0)
                + QString::number(pid) + ".log");
        QVERIFY(!QFileInfo::exists(m_install.bin() + "/logs")); // the program folder is only read
        const QList<QByteArray> lines = allLogs(home).split('\n');
        const QRegularExpression pattern(
            R"(^\[\d{8} \d{2}:\d{2}:\d{2}\.\d{3}\]\[TID \d+\]\[ET \d+\]\[[^:\]]*:\d* [^\]]*\]: )");
        int ours = 0;
        for (const QByteArray &line : lines) {
            if (line.isEmpty())
                continue;
            QVERIFY2(pattern.match(QString::fromUtf8(line)).hasMatch(), line.constData());
            if (line.contains("][main.cpp:"))
                ++ours;
        }
        QVERIFY(ours > 0);
        // The file keeps the debug lines; the terminal gets warnings and errors only.
        QVERIFY(allLogs(home).contains("remove ctk configuration"));
        QVERIFY(!home.standardError().contains("remove ctk configuration"));
    }

    // SIGTERM and SIGINT end the program the way the window's close does: the loop ends, the process
    // ends with 0, and the log file holds the lines up to the program's own last one.
    void signalsEndInOrder_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void signalsEndInOrder()
    {
        QFETCH(int, number);
        Home home;
        auto client = startClient(m_install, home, {});
        QTRY_COMPARE_WITH_TIMEOUT(home.hallEntries(), 1, kStartMs);
        QTRY_VERIFY_WITH_TIMEOUT(windowOfSize(QSize(1300, 740)).isValid(), 30000);
        ::kill(pid_t(client->processId()), number);
        QVERIFY(endedWithZero(*client));
        QVERIFY(allLogs(home).contains(QStringLiteral("signal %1 received: leaving in order").arg(number).toUtf8()));
        QVERIFY2(lastLogLine(home).endsWith("]: ZuRemoteMain ends with status 0"), lastLogLine(home).constData());
    }

    void logZeroWritesNoFile()
    {
        Home home;
        home.setSetting("log", 0);
        auto client = startClient(m_install, home, {});
        QTRY_COMPARE_WITH_TIMEOUT(home.hallEntries(), 1, kStartMs);
        QTRY_VERIFY_WITH_TIMEOUT(windowOfSize(QSize(1300, 740)).isValid(), 30000);
        QVERIFY(closeHall());
        QVERIFY(endedWithZero(*client));
        QVERIFY(!QFileInfo::exists(m_install.bin() + "/logs"));
        QVERIFY(!QFileInfo::exists(home.logFolder()));
    }

    // "runCtk" starts every plug-in but the login and ends; the caches go when the build tag or the
    // folder changes, and stay otherwise.
    void runCtkAndThePluginCache()
    {
        Home home;
        const QString configuration = home.path() + "/data/ZuRemoteMain/configuration"; // the user's cache
        const QString commontk = home.path() + "/.commontk";
        const auto runCtk = [&](const Install &install) {
            QDir().mkpath(configuration);
            QDir().mkpath(commontk);
            auto client = startClient(install, home, { "runCtk" });
            return endedWithZero(*client);
        };

        QVERIFY(runCtk(m_install));
        QStringList started = home.journal().filter(QRegularExpression(" start \\d+$"));
        for (QString &entry : started)
            entry = entry.section(' ', 0, 0);
        started.sort();
        QCOMPARE(started, QStringList({ "ZuCourse", "ZuCourseSetting", "ZuPersonalCenter" }));
        QVERIFY(!QFileInfo::exists(configuration));
        QVERIFY(!QFileInfo::exists(commontk));
        const QString key = home.setting("softVerMd5").toString();
        QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(key).hasMatch());

        QVERIFY(runCtk(m_install)); // same build, same folder: kept
        QVERIFY(QFileInfo::exists(configuration));
        QVERIFY(QFileInfo::exists(commontk));
        QCOMPARE(home.setting("softVerMd5").toString(), key);

        Install moved;
        QVERIFY(moved.create(m_root.path() + "/moved"));
        QVERIFY(runCtk(moved));
        QVERIFY(!QFileInfo::exists(commontk));
        QVERIFY(home.setting("softVerMd5").toString() != key);
        QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(home.setting("softVerMd5").toString()).hasMatch());
        QDir(configuration).removeRecursively();
    }

    // A SIGSEGV leaves a dump with the run's build tag; the next start posts it to the log server.
    void crashIsReportedAtTheNextStart()
    {
        LogServerProcess server;
        QVERIFY(server.start());
        Home home;
        home.setSetting("crashDsn", "http://0123456789abcdef0123456789abcdef@" + server.address() + "/8");
        auto first = startClient(m_install, home, {});
        QTRY_COMPARE_WITH_TIMEOUT(home.hallEntries(), 1, kStartMs);
        ::kill(pid_t(first->processId()), SIGSEGV);
        QVERIFY(first->waitForFinished(60000));
        QCOMPARE(first->exitStatus(), QProcess::CrashExit);
        QVERIFY(server.records("report").isEmpty());

        auto second = startClient(m_install, home, {});
        QJsonObject crash;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const QJsonObject &record : server.records("report")) {
                    if (record.value("json").toObject().value("kind") == "crash")
                        crash = record.value("json").toObject();
                }
                return !crash.isEmpty();
            }(),
            kStartMs);
        QVERIFY(crash.value("version").toString().startsWith("ZuRemoteMain_V1.0.6.0_"));
        QCOMPARE(crash.value("release").toString(), QStringLiteral("zuremote-win@1.0.6.0"));
        QCOMPARE(crash.value("signal").toInt(), SIGSEGV);
        QVERIFY(QByteArray::fromBase64(crash.value("dump").toString().toLatin1()).startsWith("ZUDUMP01"));
        QTRY_COMPARE_WITH_TIMEOUT(home.hallEntries(), 2, kStartMs);
        stop(*second);
    }

    // A second start hands its credentials over and ends with 0; the first asks. "取消" keeps it running
    // and serving; "确定" restarts it as the new user, the password never on a command line or in a log.
    void secondStartHandsOverCredentials()
    {
        Home home;
        auto first = startClient(m_install, home, { "user1", "secret1" });
        QTRY_COMPARE_WITH_TIMEOUT(home.hallEntries(), 1, kStartMs);

        // Raw clients that stop early or go silent leave it serving.
        const QString socketName = home.path() + "/run/" + QtLocalPeer::socketNameFor(m_install.program().toLower());
        QLocalSocket early, silent;
        early.connectToServer(socketName);
        QVERIFY(early.waitForConnected(10000));
        early.write(QByteArray("\0\0", 2));
        early.disconnectFromServer();
        silent.connectToServer(socketName);
        QVERIFY(silent.waitForConnected(10000));
        uchar header[4];
        qToBigEndian<quint32>(50, header);
        silent.write(reinterpret_cast<const char *>(header), 4);
        silent.write("short");
        silent.flush();

        auto second = startClient(m_install, home, { "user2", "secret2" });
        QVERIFY(endedWithZero(*second));
        QRect ask;
        QTRY_VERIFY_WITH_TIMEOUT((ask = windowOfSize(QSize(380, 241))).isValid(), 30000);
        screenshot("remotemain-ask.png");
        QVERIFY(click(ask.topLeft() + QPoint(147, 192))); // "取消"
        QTRY_VERIFY_WITH_TIMEOUT(!windowOfSize(QSize(380, 241)).isValid(), 30000);
        QCOMPARE(first->state(), QProcess::Running);

        auto third = startClient(m_install, home, { "user2", "secret2" });
        QVERIFY(endedWithZero(*third));
        QTRY_VERIFY_WITH_TIMEOUT((ask = windowOfSize(QSize(380, 241))).isValid(), 30000);
        QVERIFY(click(ask.topLeft() + QPoint(253, 192))); // "确定"
        QVERIFY(endedWithZero(*first));

        QMap<int, QByteArray> restarted;
        QTRY_VERIFY_WITH_TIMEOUT(!(restarted = processesOf(m_install.program())).isEmpty(), 30000);
        const QByteArray commandLine = restarted.first();
        QCOMPARE(commandLine.split('\0').mid(1, 2), QList<QByteArray>({ "user2", "-" }));
        QVERIFY(!commandLine.contains("secret2"));
        QTRY_COMPARE_WITH_TIMEOUT(home.hallEntries(), 2, kStartMs);

        const QByteArray logs = allLogs(home) + home.standardError();
        QVERIFY(logs.contains("username ==== \"user2\""));
        QVERIFY(!logs.contains("secret1"));
        QVERIFY(!logs.contains("secret2"));
        QCOMPARE(logFiles(home).size(), 4); // each process start its own file, the restarted one too
    }

private:
    QTemporaryDir m_root;
    Install m_install;
};

QTEST_GUILESS_MAIN(tst_RemoteMain)
#include "tst_remotemain.moc"
