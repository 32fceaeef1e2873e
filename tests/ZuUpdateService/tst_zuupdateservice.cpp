// The update service as systemd runs it ("-e", the socket handed over), fed datagrams by socat, fetching
// from nginx (ranges) or httppeer (a server that ignores Range), running fake installers as the session
// user: uid 65534 with a temporary home when the test runs as root.
#include "httppeer/httppeerprocess.h"
#include "nginx/nginxpeer.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <csignal>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kInstallerBytes = 3000000;
// Start, ranged download, check and install of kInstallerBytes by the service: generous, since sanitizer
// builds of the service take half a minute for it on a loaded machine.
constexpr int kInstallMs = 120000;

// A shell script of exactly kInstallerBytes: it notes "<uid> <first argument>" in $HOME and exits with
// exitCode; the padding after "exit" is never read.
QByteArray fakeInstaller(const QByteArray &tag, int exitCode)
{
    QByteArray script = "#!/bin/sh\nprintf '%s %s\\n' \"$(id -u)\" \"$1\" >> \"$HOME/installed-" + tag
        + ".txt\"\nexit " + QByteArray::number(exitCode) + "\n";
    while (script.size() < kInstallerBytes)
        script += QByteArray(qMin<qint64>(99, kInstallerBytes - script.size() - 1), '#') + '\n';
    return script.left(kInstallerBytes);
}

QString md5Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One service run in a temporary install root: <root>/ZuUpdateService_1.0.2/ZuUpdateService with its
// Config.ini, the cache in <root>/DownloadCache, the session user's home beside it.
class ServiceRun
{
public:
    bool start(const QString &host)
    {
        ::chmod(m_root.path().toLocal8Bit().constData(), 0755); // the session user reads the cache
        const QString appDir = m_root.filePath(QStringLiteral("ZuUpdateService_1.0.2"));
        const QString program = appDir + QStringLiteral("/ZuUpdateService");
        if (!QDir().mkpath(appDir) || !QFile::copy(QStringLiteral(ZU_SERVICE_HOST), program))
            return false;
        QSettings config(appDir + QStringLiteral("/Config.ini"), QSettings::IniFormat);
        config.setValue(QStringLiteral("Default/host"), host);
        config.sync();

        m_home = m_root.filePath(QStringLiteral("home"));
        QDir().mkpath(m_home);
        const uid_t uid = ::geteuid() == 0 ? 65534 : ::geteuid();
        if (::geteuid() == 0 && ::chown(m_home.toLocal8Bit().constData(), 65534, 65534) != 0)
            return false;

        // As systemd would: a bound datagram socket as descriptor 3, LISTEN_PID naming the service.
        m_socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return false;
        m_port = ntohs(address.sin_port);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(ZU_LIB_DIR));
        environment.insert(QStringLiteral("ZU_TEST_SESSION_UID"), QString::number(uid));
        environment.insert(QStringLiteral("ZU_TEST_SESSION_HOME"), m_home);
        environment.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral("/bin/bash"),
                        { QStringLiteral("-c"),
                          QStringLiteral("LISTEN_PID=$$ LISTEN_FDS=1 exec \"$0\" -e 3<&%1 %1<&-").arg(m_socket),
                          program });
        return m_process.waitForStarted(10000);
    }

    ~ServiceRun()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(5000);
        if (m_socket >= 0)
            ::close(m_socket);
    }

    // One datagram through socat, as any local program could send it.
    bool send(const QJsonObject &request)
    {
        QProcess socat;
        socat.start(QStringLiteral("socat"), { QStringLiteral("-u"), QStringLiteral("STDIN"),
                                               QStringLiteral("UDP-SENDTO:127.0.0.1:%1").arg(m_port) });
        socat.write(QJsonDocument(request).toJson(QJsonDocument::Compact));
        socat.closeWriteChannel();
        return socat.waitForFinished(10000) && socat.exitCode() == 0;
    }

    // Waits until the service's standard error holds text (bounded).
    bool waitForLog(const char *text)
    {
        // Bounded by time, not by reads: a talkative service wakes the wait for every line.
        for (QDeadlineTimer deadline(kInstallMs); !deadline.hasExpired();) {
            m_log += m_process.readAllStandardError();
            if (m_log.contains(text))
                return true;
            if (m_process.state() != QProcess::Running)
                return false;
            m_process.waitForReadyRead(100);
        }
        return false;
    }

    QString cache() const { return m_root.filePath(QStringLiteral("DownloadCache")); }
    QString home() const { return m_home; }
    QString notesPath() const { return m_home + QStringLiteral("/ctx/UpdateContext.ini"); }
    QByteArray log() const { return m_log; }
    qint64 pid() const { return m_process.processId(); }
    QProcess &process() { return m_process; }

private:
    QTemporaryDir m_root;
    QString m_home;
    QProcess m_process;
    QByteArray m_log;
    int m_socket = -1;
    quint16 m_port = 0;
};

QString sessionUid()
{
    return QString::number(::geteuid() == 0 ? 65534 : ::geteuid());
}

} // namespace

class tst_ZuUpdateService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void downloadsInRangesAndInstallsAsUser();
    void resumesAfterAnErrorOnChunkTwo();
    void serverIgnoringRangeGivesTheRightFile();
    void refusedRequestsLeaveNoNotes_data();
    void refusedRequestsLeaveNoNotes();
    void signalsReachTheService();
    void installWritesBothUnits();

private:
    QJsonObject request(const QString &url, const QByteArray &installer, const QString &appName = "ZuRemoteMain",
                        const QString &version = "1.0.7") const;

    QTemporaryDir m_docRoot;
    NginxPeer m_nginx;
    QByteArray m_good = fakeInstaller("ok", 0);
    QByteArray m_failing = fakeInstaller("failing", 3);
    QString m_contextDir;
};

void tst_ZuUpdateService::initTestCase()
{
    QVERIFY(writeFile(m_docRoot.filePath(QStringLiteral("setup.sh")), m_good));
    QVERIFY(writeFile(m_docRoot.filePath(QStringLiteral("failing.sh")), m_failing));
    QVERIFY(m_nginx.start(m_docRoot.path()));
}

QJsonObject tst_ZuUpdateService::request(const QString &url, const QByteArray &installer, const QString &appName,
                                         const QString &version) const
{
    return QJsonObject { { "ZuUpdaterTitle", "123213" }, { "installType", 0 }, { "appName", appName },
                         { "url", url }, { "version", version }, { "context", "notes" },
                         { "md5", md5Of(installer) }, { "totalSize", double(installer.size()) },
                         { "contextSaveDir", m_contextDir } };
}

void tst_ZuUpdateService::downloadsInRangesAndInstallsAsUser()
{
    ServiceRun service;
    QVERIFY(service.start(m_nginx.origin()));
    m_contextDir = service.home() + QStringLiteral("/ctx");
    QVERIFY(service.send(request(m_nginx.origin() + QStringLiteral("/setup.sh"), m_good)));

    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(service.notesPath()), kInstallMs);
    QCOMPARE(readFile(service.home() + QStringLiteral("/installed-ok.txt")), (sessionUid() + " /S\n").toUtf8());
    QStringList ranges = m_nginx.accessLog().filter(QStringLiteral("/setup.sh "));
    QCOMPARE(ranges, QStringList({ "/setup.sh 206 \"bytes=0-1048576\"", "/setup.sh 206 \"bytes=1048577-2097153\"",
                                   "/setup.sh 206 \"bytes=2097154-3000000\"" }));
    QCOMPARE(QDir(service.cache()).entryList(QDir::Files), QStringList());
    QSettings notes(service.notesPath(), QSettings::IniFormat);
    QCOMPARE(notes.childGroups(), QStringList { "Default" });
    QCOMPARE(notes.allKeys(), QStringList { "Default/1.0.7" });
    QCOMPARE(notes.value(QStringLiteral("Default/1.0.7")).toString(), QStringLiteral("notes"));
    QCOMPARE(QFileInfo(service.notesPath()).ownerId(), sessionUid().toUInt()); // written as the user
}

void tst_ZuUpdateService::resumesAfterAnErrorOnChunkTwo()
{
    ServiceRun service;
    QVERIFY(service.start(m_nginx.origin()));
    m_contextDir = service.home() + QStringLiteral("/ctx");
    QVERIFY(service.send(request(m_nginx.origin() + QStringLiteral("/flaky/setup.sh"), m_good, "Resumed")));
    QTRY_VERIFY_WITH_TIMEOUT(!m_nginx.accessLog().filter(QStringLiteral("/flaky/setup.sh 503")).isEmpty(), 30000);
    const QString partial = service.cache() + QStringLiteral("/Silent_Resumed_1.0.7.data");
    QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(partial).size(), qint64(1048577), 10000);

    const int before = m_nginx.accessLog().size();
    QVERIFY(service.send(request(m_nginx.origin() + QStringLiteral("/setup.sh?again"), m_good, "Resumed")));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(service.notesPath()), kInstallMs);
    const QStringList resumed = m_nginx.accessLog().mid(before).filter(QStringLiteral("/setup.sh?again "));
    QCOMPARE(resumed.value(0), QStringLiteral("/setup.sh?again 206 \"bytes=1048577-2097153\""));
    QCOMPARE(resumed.size(), 2);
}

void tst_ZuUpdateService::serverIgnoringRangeGivesTheRightFile()
{
    HttpPeerProcess peer(QStringLiteral(ZU_HTTPPEER));
    QVERIFY(peer.start());
    QVERIFY(peer.set(QStringLiteral("/whole.sh"), { { "body", QString::fromLatin1(m_good) } }));
    ServiceRun service;
    // A partial file of other bytes: the whole answer must replace it, not be appended.
    QVERIFY(QDir().mkpath(service.cache()));
    QVERIFY(writeFile(service.cache() + QStringLiteral("/Silent_Whole_1.0.7.data"), QByteArray(1048577, 'x')));
    const QString origin = QStringLiteral("http://") + peer.origin();
    QVERIFY(service.start(origin));
    m_contextDir = service.home() + QStringLiteral("/ctx");
    QVERIFY(service.send(request(origin + QStringLiteral("/whole.sh"), m_good, "Whole")));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(service.notesPath()), kInstallMs);
    QCOMPARE(readFile(service.home() + QStringLiteral("/installed-ok.txt")), (sessionUid() + " /S\n").toUtf8());
}

void tst_ZuUpdateService::refusedRequestsLeaveNoNotes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("appName");
    QTest::addColumn<QString>("md5"); // empty: the file's own
    QTest::addColumn<bool>("foreignHost");
    QTest::addColumn<QByteArray>("logLine");
    QTest::addColumn<QString>("keptFile"); // in the cache afterwards, empty: none
    // A failed installer is tried again after a back-off; a refused request never runs.
    QTest::newRow("wrong md5") << "/setup.sh" << "ZuRemoteMain" << QString(32, '0') << false
                               << QByteArray("md5 mismatch") << QString();
    QTest::newRow("foreign host") << "/setup.sh" << "ZuRemoteMain" << QString() << true
                                  << QByteArray("outside the configured host") << QString();
    QTest::newRow("climbing appName") << "/setup.sh" << "../x" << QString() << false
                                      << QByteArray("unsafe appName") << QString();
    QTest::newRow("failing installer") << "/failing.sh" << "ZuRemoteMain" << QString() << false
                                       << QByteArray("installer failed with 3") << "Silent_ZuRemoteMain_1.0.7.exe";
}

void tst_ZuUpdateService::refusedRequestsLeaveNoNotes()
{
    QFETCH(QString, path);
    QFETCH(QString, appName);
    QFETCH(QString, md5);
    QFETCH(bool, foreignHost);
    QFETCH(QByteArray, logLine);
    QFETCH(QString, keptFile);

    ServiceRun service;
    QVERIFY(service.start(m_nginx.origin()));
    m_contextDir = service.home() + QStringLiteral("/ctx");
    const QByteArray &installer = path == QLatin1String("/failing.sh") ? m_failing : m_good;
    const QString origin = foreignHost ? QStringLiteral("http://localhost:%1").arg(m_nginx.port()) : m_nginx.origin();
    QJsonObject sent = request(origin + path, installer, appName);
    if (!md5.isEmpty())
        sent.insert(QStringLiteral("md5"), md5);
    QVERIFY(service.send(sent));
    QVERIFY2(service.waitForLog(logLine.constData()), service.log().constData());

    QVERIFY(!QFile::exists(service.notesPath()));
    QVERIFY(!QFile::exists(service.home() + QStringLiteral("/installed-ok.txt")));
    QCOMPARE(QDir(service.cache()).entryList(QDir::Files), keptFile.isEmpty() ? QStringList() : QStringList { keptFile });
    if (!keptFile.isEmpty()) {
        const QString runs = service.home() + QStringLiteral("/installed-failing.txt");
        QTRY_COMPARE_WITH_TIMEOUT(readFile(runs).count('\n'), 2, 60000);
        QVERIFY(!QFile::exists(service.notesPath()));
    }
}

void tst_ZuUpdateService::signalsReachTheService()
{
    ServiceRun service;
    const int checksBefore = m_nginx.accessLog().filter(QStringLiteral("getupdate")).size();
    QVERIFY(service.start(m_nginx.origin()));
    // Once the self-updater has asked, start() has run and the signal handlers are in place.
    QTRY_VERIFY_WITH_TIMEOUT(m_nginx.accessLog().filter(QStringLiteral("getupdate")).size() > checksBefore, 30000);
    ::kill(pid_t(service.pid()), SIGUSR1);
    QVERIFY2(service.waitForLog("ZuServiceApplicaion::pause"), service.log().constData());
    ::kill(pid_t(service.pid()), SIGUSR2);
    QVERIFY2(service.waitForLog("ZuServiceApplicaion::resume"), service.log().constData());
    ::kill(pid_t(service.pid()), SIGTERM);
    QVERIFY(service.process().waitForFinished(10000));
    QCOMPARE(service.process().exitStatus(), QProcess::NormalExit);
    QVERIFY(service.waitForLog("ZuServiceApplicaion::stop") || service.log().contains("ZuServiceApplicaion::stop"));
}

void tst_ZuUpdateService::installWritesBothUnits()
{
    QTemporaryDir units;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(ZU_LIB_DIR));
    QProcess install;
    install.setProcessEnvironment(environment);
    install.start(QStringLiteral(ZU_SERVICE_HOST), { QStringLiteral("-i"), units.path() });
    QVERIFY(install.waitForFinished(10000));
    QCOMPARE(install.exitCode(), 0);
    const QByteArray service = readFile(units.filePath(QStringLiteral("ZuUpdateService.service")));
    QVERIFY2(service.contains("ExecStart=\"" + QFileInfo(QStringLiteral(ZU_SERVICE_HOST)).canonicalFilePath().toUtf8()
                              + "\" -e\n"), service.constData());
    QVERIFY(service.contains("WantedBy=multi-user.target"));
    QVERIFY(readFile(units.filePath(QStringLiteral("ZuUpdateService.socket"))).contains("ListenDatagram=127.0.0.1:32199\n"));

    QProcess uninstall;
    uninstall.setProcessEnvironment(environment);
    uninstall.start(QStringLiteral(ZU_SERVICE_HOST), { QStringLiteral("-u"), units.path() });
    QVERIFY(uninstall.waitForFinished(10000));
    QCOMPARE(uninstall.exitCode(), 0);
    QCOMPARE(QDir(units.path()).entryList(QDir::Files), QStringList());
}

QTEST_GUILESS_MAIN(tst_ZuUpdateService)
#include "tst_zuupdateservice.moc"
