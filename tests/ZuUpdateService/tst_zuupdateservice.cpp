// The update service as systemd runs it ("-e", the socket handed over), fed datagrams by socat, asking the
// platform stand-in for the offer (behind nginx, one origin) and fetching from nginx (ranges) or httppeer
// (a server that ignores Range), running fake installers as the session user: uid 65534 with a temporary
// home when the test runs as root.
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
#include <QUdpSocket>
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

const QString kQueryPath = QStringLiteral("/gateway/device/brisko/classroom/v1/appmanager/getupdate");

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
// Config.ini, its state folder (systemd's STATE_DIRECTORY) with the cache in <root>/state, the session
// user's home beside it.
class ServiceRun
{
public:
    // configuredPort: no socket handed over; the service binds Config.ini's "port" itself.
    bool start(const QString &host, quint16 configuredPort = 0)
    {
        ::chmod(m_root.path().toLocal8Bit().constData(), 0755); // the session user reads the cache
        const QString appDir = m_root.filePath(QStringLiteral("ZuUpdateService_1.0.2"));
        const QString program = appDir + QStringLiteral("/ZuUpdateService");
        if (!QDir().mkpath(appDir) || !QFile::copy(QStringLiteral(ZU_SERVICE_HOST), program))
            return false;
        QSettings config(appDir + QStringLiteral("/Config.ini"), QSettings::IniFormat);
        config.setValue(QStringLiteral("Default/host"), host);
        if (configuredPort != 0)
            config.setValue(QStringLiteral("Default/port"), configuredPort);
        config.sync();

        m_home = m_root.filePath(QStringLiteral("home"));
        QDir().mkpath(m_home);
        const uid_t uid = ::geteuid() == 0 ? 65534 : ::geteuid();
        if (::geteuid() == 0 && ::chown(m_home.toLocal8Bit().constData(), 65534, 65534) != 0)
            return false;

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(ZU_LIB_DIR));
        environment.insert(QStringLiteral("ZU_TEST_SESSION_UID"), QString::number(uid));
        environment.insert(QStringLiteral("ZU_TEST_SESSION_HOME"), m_home);
        environment.insert(QStringLiteral("STATE_DIRECTORY"), state());
        environment.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        m_process.setProcessEnvironment(environment);
        if (configuredPort != 0) {
            m_port = configuredPort;
            m_process.start(program, { QStringLiteral("-e") });
            return m_process.waitForStarted(10000);
        }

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

    // Datagrams from one socket of the test, back to back, as a flooding local program sends them.
    bool sendBurst(const QList<QJsonObject> &requests)
    {
        QUdpSocket socket;
        for (const QJsonObject &request : requests) {
            const QByteArray bytes = QJsonDocument(request).toJson(QJsonDocument::Compact);
            if (socket.writeDatagram(bytes, QHostAddress::LocalHost, m_port) != bytes.size())
                return false;
        }
        return true;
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

    QString root() const { return m_root.path(); }
    QString state() const { return m_root.filePath(QStringLiteral("state")); }
    QString cache() const { return state() + QStringLiteral("/DownloadCache"); }
    QString appDir() const { return m_root.filePath(QStringLiteral("ZuUpdateService_1.0.2")); }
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

// A free UDP port on loopback (free now; the service binds it a moment later).
quint16 freeUdpPort()
{
    QUdpSocket probe;
    return probe.bind(QHostAddress(QHostAddress::LocalHost), 0) ? probe.localPort() : 0;
}

// The product the requests name. Install type 0 waits while a process of that name runs: a name of this
// run, so a client running on the machine (a user's demo) keeps no installation waiting.
QString appName()
{
    static const QString name = QStringLiteral("ZuTestApp%1").arg(QCoreApplication::applicationPid());
    return name;
}

// The update check's reply with one forced offer, as the platform's update server answers it.
QJsonObject offerOf(const QString &url, const QByteArray &installer, const QString &version = "1.0.7")
{
    return QJsonObject { { "app_url", url }, { "app_version", version }, { "app_update_desc", "notes" },
        { "md5", md5Of(installer) }, { "app_size", double(installer.size()) }, { "app_force_update", 1 } };
}

} // namespace

class tst_ZuUpdateService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void downloadsInRangesAndInstallsAsUser();
    void datagramPackageFieldsAreIgnored();
    void resumesAfterAnErrorOnChunkTwo();
    void serverIgnoringRangeGivesTheRightFile();
    void refusedRequestsLeaveNoNotes_data();
    void refusedRequestsLeaveNoNotes();
    void burstForOneApplicationAsksOnce_data();
    void burstForOneApplicationAsksOnce();
    void oversizeFieldsAskNothing_data();
    void oversizeFieldsAskNothing();
    void listensOnTheConfiguredPort();
    void signalsReachTheService();
    void installEnablesTheSocketUnit();

private:
    // The datagram: it asks for the update of appid 103 and names nothing of the package.
    QJsonObject request(const QString &app = appName()) const;
    bool offer(const QJsonObject &updateInfo);
    // The query strings of the update checks the platform saw in this test.
    QStringList queriesSeen();

    QTemporaryDir m_docRoot;
    HttpPeerProcess m_platform { QStringLiteral(ZU_PLATFORM) };
    NginxPeer m_nginx;
    QByteArray m_good = fakeInstaller("ok", 0);
    QByteArray m_failing = fakeInstaller("failing", 3);
    QByteArray m_evil = fakeInstaller("evil", 0);
    QString m_contextDir;
    int m_requestsBefore = 0; // the platform's requests of earlier tests
};

void tst_ZuUpdateService::initTestCase()
{
    QVERIFY(writeFile(m_docRoot.filePath(QStringLiteral("setup.sh")), m_good));
    QVERIFY(writeFile(m_docRoot.filePath(QStringLiteral("failing.sh")), m_failing));
    QVERIFY(writeFile(m_docRoot.filePath(QStringLiteral("evil.sh")), m_evil));
    QVERIFY(m_platform.start());
    QVERIFY(m_nginx.start(m_docRoot.path(), m_platform.port()));
}

void tst_ZuUpdateService::init()
{
    QVERIFY(m_platform.reset());
    m_requestsBefore = m_platform.allRequests().size();
}

QJsonObject tst_ZuUpdateService::request(const QString &app) const
{
    return QJsonObject { { "ZuUpdaterTitle", "123213" }, { "installType", 0 }, { "appName", app },
        { "appid", "103" }, { "contextSaveDir", m_contextDir } };
}

bool tst_ZuUpdateService::offer(const QJsonObject &updateInfo)
{
    return m_platform.set(kQueryPath, { { "offer", updateInfo } });
}

QStringList tst_ZuUpdateService::queriesSeen()
{
    QStringList seen;
    for (const QJsonObject &event : m_platform.allRequests().mid(m_requestsBefore)) {
        const QString path = event.value(QStringLiteral("path")).toString();
        if (path.startsWith(kQueryPath))
            seen << path.mid(kQueryPath.size());
    }
    return seen;
}

void tst_ZuUpdateService::downloadsInRangesAndInstallsAsUser()
{
    ServiceRun service;
    // Downloads of other products, whose names merely contain the application's, stay in the cache.
    const QStringList others { "Silent_" + appName() + "Helper_1.0.5.exe", "Silent_My" + appName() + "_1.0.5.data",
        "Silent_" + appName() + "-beta_1.0.5.exe" };
    QVERIFY(QDir().mkpath(service.cache()));
    for (const QString &name : others + QStringList { "Silent_" + appName().toLower() + "_1.0.5.exe" })
        QVERIFY(writeFile(service.cache() + QLatin1Char('/') + name, "old"));
    QVERIFY(offer(offerOf(m_nginx.origin() + QStringLiteral("/setup.sh"), m_good)));
    QVERIFY(service.start(m_nginx.origin()));
    const QByteArray shippedConfig = readFile(service.appDir() + QStringLiteral("/Config.ini"));
    m_contextDir = service.home() + QStringLiteral("/ctx");
    QVERIFY(service.send(request()));

    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(service.notesPath()), kInstallMs);
    QCOMPARE(readFile(service.home() + QStringLiteral("/installed-ok.txt")), (sessionUid() + " /S\n").toUtf8());
    QVERIFY(queriesSeen().contains(QStringLiteral("?appid=103")));
    QStringList ranges = m_nginx.accessLog().filter(QStringLiteral("/setup.sh "));
    QCOMPARE(ranges, QStringList({ "/setup.sh 206 \"bytes=0-1048576\"", "/setup.sh 206 \"bytes=1048577-2097153\"",
                                   "/setup.sh 206 \"bytes=2097154-3000000\"" }));
    QStringList kept = others;
    kept.sort();
    QCOMPARE(QDir(service.cache()).entryList(QDir::Files, QDir::Name), kept); // the other version went
    QSettings notes(service.notesPath(), QSettings::IniFormat);
    QCOMPARE(notes.childGroups(), QStringList { "Default" });
    QCOMPARE(notes.allKeys(), QStringList { "Default/1.0.7" });
    QCOMPARE(notes.value(QStringLiteral("Default/1.0.7")).toString(), QStringLiteral("notes"));
    QCOMPARE(QFileInfo(service.notesPath()).ownerId(), sessionUid().toUInt()); // written as the user
    // Nothing written in or beside the program folder (the root lets any write show): the service's
    // own settings and cache are in its state folder.
    const auto entries = [](const QString &folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    };
    QCOMPARE(entries(service.appDir()), QStringList({ "Config.ini", "ZuUpdateService" }));
    QCOMPARE(readFile(service.appDir() + QStringLiteral("/Config.ini")), shippedConfig);
    QCOMPARE(entries(service.root()), QStringList({ "ZuUpdateService_1.0.2", "home", "state" }));
    QSettings own(service.state() + QStringLiteral("/Config.ini"), QSettings::IniFormat);
    QCOMPARE(own.value(QStringLiteral("Default/host")).toString(), m_nginx.origin());
    QVERIFY(own.contains(QStringLiteral("Default/log"))); // written back to the service's own copy
}

// Any local user can send a datagram: a package address, version, size and digest of its own make the
// service ask the update server, and with no offer there, nothing is fetched or run.
void tst_ZuUpdateService::datagramPackageFieldsAreIgnored()
{
    ServiceRun service;
    QVERIFY(service.start(m_nginx.origin()));
    m_contextDir = service.home() + QStringLiteral("/ctx");
    QJsonObject forged = request();
    forged.insert(QStringLiteral("url"), m_nginx.origin() + QStringLiteral("/evil.sh"));
    forged.insert(QStringLiteral("version"), QStringLiteral("9.9.9"));
    forged.insert(QStringLiteral("md5"), md5Of(m_evil));
    forged.insert(QStringLiteral("totalSize"), double(m_evil.size()));
    QVERIFY(service.send(forged));
    QVERIFY2(service.waitForLog("no forced update"), service.log().constData());
    QTRY_COMPARE_WITH_TIMEOUT(queriesSeen(), QStringList { "?appid=103" }, 10000); // its report may come later

    QVERIFY(m_nginx.accessLog().filter(QStringLiteral("/evil.sh")).isEmpty());
    QVERIFY(!QFile::exists(service.home() + QStringLiteral("/installed-evil.txt")));
    QVERIFY(!QFile::exists(service.notesPath()));
    QCOMPARE(QDir(service.cache()).entryList(QDir::Files), QStringList());
}

void tst_ZuUpdateService::resumesAfterAnErrorOnChunkTwo()
{
    ServiceRun service;
    QVERIFY(offer(offerOf(m_nginx.origin() + QStringLiteral("/flaky/setup.sh"), m_good)));
    QVERIFY(service.start(m_nginx.origin()));
    m_contextDir = service.home() + QStringLiteral("/ctx");
    QVERIFY(service.send(request("Resumed")));
    QTRY_VERIFY_WITH_TIMEOUT(!m_nginx.accessLog().filter(QStringLiteral("/flaky/setup.sh 503")).isEmpty(), 30000);
    const QString partial = service.cache() + QStringLiteral("/Silent_Resumed_1.0.7.data");
    QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(partial).size(), qint64(1048577), 10000);

    const int before = m_nginx.accessLog().size();
    QVERIFY(offer(offerOf(m_nginx.origin() + QStringLiteral("/setup.sh?again"), m_good)));
    QVERIFY(service.send(request("Resumed")));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(service.notesPath()), kInstallMs);
    const QStringList resumed = m_nginx.accessLog().mid(before).filter(QStringLiteral("/setup.sh?again "));
    QCOMPARE(resumed.value(0), QStringLiteral("/setup.sh?again 206 \"bytes=1048577-2097153\""));
    QCOMPARE(resumed.size(), 2);
}

void tst_ZuUpdateService::serverIgnoringRangeGivesTheRightFile()
{
    HttpPeerProcess peer(QStringLiteral(ZU_HTTPPEER));
    QVERIFY(peer.start());
    const QString origin = QStringLiteral("http://") + peer.origin();
    const QJsonObject reply { { "code", 200 },
        { "data", QJsonObject { { "has_update", true }, { "update_info", offerOf(origin + "/whole.sh", m_good) } } } };
    QVERIFY(peer.set(kQueryPath + QStringLiteral("?appid=103"), { { "json", reply } }));
    QVERIFY(peer.set(QStringLiteral("/whole.sh"), { { "body", QString::fromLatin1(m_good) } }));
    ServiceRun service;
    // A partial file of other bytes: the whole answer must replace it, not be appended.
    QVERIFY(QDir().mkpath(service.cache()));
    QVERIFY(writeFile(service.cache() + QStringLiteral("/Silent_Whole_1.0.7.data"), QByteArray(1048577, 'x')));
    QVERIFY(service.start(origin));
    m_contextDir = service.home() + QStringLiteral("/ctx");
    QVERIFY(service.send(request("Whole")));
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
    QTest::newRow("offer's md5 differs") << "/setup.sh" << appName() << QString(32, '0') << false
                                         << QByteArray("md5 mismatch") << QString();
    QTest::newRow("offer on a foreign host")
        << "/setup.sh" << appName() << QString() << true << QByteArray("outside the configured host") << QString();
    QTest::newRow("climbing appName") << "/setup.sh"
                                      << "../x" << QString() << false << QByteArray("without a usable appid or appName")
                                      << QString();
    QTest::newRow("failing installer") << "/failing.sh" << appName() << QString() << false
                                       << QByteArray("installer failed with 3") << "Silent_" + appName() + "_1.0.7.exe";
}

void tst_ZuUpdateService::refusedRequestsLeaveNoNotes()
{
    QFETCH(QString, path);
    QFETCH(QString, appName);
    QFETCH(QString, md5);
    QFETCH(bool, foreignHost);
    QFETCH(QByteArray, logLine);
    QFETCH(QString, keptFile);

    const QByteArray &installer = path == QLatin1String("/failing.sh") ? m_failing : m_good;
    const QString origin = foreignHost ? QStringLiteral("http://localhost:%1").arg(m_nginx.port()) : m_nginx.origin();
    QJsonObject updateInfo = offerOf(origin + path, installer);
    if (!md5.isEmpty())
        updateInfo.insert(QStringLiteral("md5"), md5);
    QVERIFY(offer(updateInfo));
    ServiceRun service;
    QVERIFY(service.start(m_nginx.origin()));
    m_contextDir = service.home() + QStringLiteral("/ctx");
    QVERIFY(service.send(request(appName)));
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

// Datagrams for an application whose query is still out are dropped, whichever of its name and id they
// repeat: the host holds its answer until the whole burst has been read.
void tst_ZuUpdateService::burstForOneApplicationAsksOnce_data()
{
    QTest::addColumn<bool>("sameName");
    QTest::addColumn<bool>("sameId");
    QTest::newRow("the same datagram") << true << true;
    QTest::newRow("one name, other ids") << true << false;
    QTest::newRow("one id, other names") << false << true;
}

void tst_ZuUpdateService::burstForOneApplicationAsksOnce()
{
    QFETCH(bool, sameName);
    QFETCH(bool, sameId);
    constexpr int kDatagrams = 40;
    QVERIFY(m_platform.set(kQueryPath, { { "delayMs", 4000 } }));
    ServiceRun service;
    QVERIFY(service.start(m_nginx.origin()));
    m_contextDir = service.home() + QStringLiteral("/ctx");
    QList<QJsonObject> burst;
    for (int i = 0; i < kDatagrams; ++i) {
        QJsonObject datagram = request(sameName ? appName() : appName() + QString::number(i));
        datagram.insert(QStringLiteral("appid"), sameId ? QStringLiteral("103") : QString::number(103 + i));
        burst << datagram;
    }
    QVERIFY(service.sendBurst(burst));
    QVERIFY2(service.waitForLog("no forced update"), service.log().constData());

    QCOMPARE(queriesSeen(), QStringList { "?appid=103" });
    QCOMPARE(service.log().count("request dropped, a query for"), kDatagrams - 1);
}

// A field past its bound (names and ids of at most 64 characters, the notes folder a path of at most 4096)
// asks nothing; the well-formed request behind it is asked for.
void tst_ZuUpdateService::oversizeFieldsAskNothing_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("id of 60,000 characters") << "appid" << QString(60000, QLatin1Char('7'));
    QTest::newRow("id of 65 characters") << "appid" << QString(65, QLatin1Char('7'));
    QTest::newRow("name of 65 characters") << "appName" << QString(65, QLatin1Char('Z'));
    QTest::newRow("notes folder of 4097 characters") << "contextSaveDir" << "/" + QString(4096, QLatin1Char('d'));
}

void tst_ZuUpdateService::oversizeFieldsAskNothing()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    ServiceRun service;
    QVERIFY(service.start(m_nginx.origin()));
    m_contextDir = service.home() + QStringLiteral("/ctx");
    QJsonObject oversize = request(QStringLiteral("Oversize"));
    oversize.insert(key, value);
    QJsonObject wellFormed = request(QStringLiteral("WellFormed"));
    wellFormed.insert(QStringLiteral("appid"), QStringLiteral("104"));
    QVERIFY(service.sendBurst({ oversize, wellFormed }));
    QVERIFY2(service.waitForLog("no forced update"), service.log().constData());

    QCOMPARE(queriesSeen(), QStringList { "?appid=104" });
    QVERIFY(service.log().contains("request with a field past its bound dropped"));
}

// Started without a handed-over socket, the service binds Config.ini's "port", not the fixed one.
void tst_ZuUpdateService::listensOnTheConfiguredPort()
{
    const quint16 port = freeUdpPort();
    QVERIFY(port != 0);
    ServiceRun service;
    QVERIFY(service.start(m_nginx.origin(), port));
    // The service binds after start-up: repeat the datagram until it has asked the server once.
    m_contextDir = service.home() + QStringLiteral("/ctx");
    QVERIFY(QTest::qWaitFor([&] { return service.send(request()) && !queriesSeen().isEmpty(); }, 30000));
    QCOMPARE(queriesSeen().first(), QStringLiteral("?appid=103"));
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

// "-i" writes both units with the configured port, the hardening and the state folder, and enables and
// starts the socket unit; "-u" stops and disables it before removing the units. systemctl is a stand-in
// that notes its arguments: the machine's own systemd is never touched.
void tst_ZuUpdateService::installEnablesTheSocketUnit()
{
    QTemporaryDir root;
    const QString appDir = root.filePath(QStringLiteral("ZuUpdateService_1.0.2"));
    const QString program = appDir + QStringLiteral("/ZuUpdateService");
    QVERIFY(QDir().mkpath(appDir) && QFile::copy(QStringLiteral(ZU_SERVICE_HOST), program));
    QSettings config(appDir + QStringLiteral("/Config.ini"), QSettings::IniFormat);
    config.setValue(QStringLiteral("Default/port"), 40123);
    config.sync();
    const QString units = root.filePath(QStringLiteral("units"));
    QVERIFY(QDir().mkpath(units));
    const QString calls = root.filePath(QStringLiteral("systemctl.log"));
    const QString systemctl = root.filePath(QStringLiteral("systemctl"));
    QVERIFY(writeFile(systemctl, "#!/bin/sh\necho \"$*\" >> '" + calls.toUtf8() + "'\n"));
    QVERIFY(QFile::setPermissions(systemctl, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(ZU_LIB_DIR));
    environment.insert(QStringLiteral("ZU_SYSTEMCTL"), systemctl);
    environment.insert(QStringLiteral("STATE_DIRECTORY"), root.filePath(QStringLiteral("state")));
    const auto run = [&](const QString &command) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, { command, units });
        return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    };
    QCOMPARE(run(QStringLiteral("-i")), 0);
    QCOMPARE(readFile(calls), QByteArray("daemon-reload\nenable --now ZuUpdateService.socket\n"));
    const QByteArray service = readFile(units + QStringLiteral("/ZuUpdateService.service"));
    for (const QByteArray &line : { "ExecStart=\"" + QFileInfo(program).canonicalFilePath().toUtf8() + "\" -e\n",
             QByteArray("NoNewPrivileges=yes\n"), QByteArray("ProtectSystem=strict\n"), QByteArray("PrivateTmp=yes\n"),
             QByteArray("RestrictAddressFamilies=AF_UNIX AF_INET AF_INET6 AF_NETLINK\n"),
             QByteArray("StateDirectory=ZuUpdateService\n"), QByteArray("ReadWritePaths=-/home\n"),
             QByteArray("WantedBy=multi-user.target\n") })
        QVERIFY2(service.contains(line), service.constData());
    // systemd makes the state folder: nothing is made beside the program.
    QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("DownloadCache"))));
    QVERIFY(readFile(units + QStringLiteral("/ZuUpdateService.socket")).contains("ListenDatagram=127.0.0.1:40123\n"));
    // systemd's own reading of both units: no unknown key, no value it refuses.
    QProcess verify;
    verify.setWorkingDirectory(units);
    verify.start(QStringLiteral("systemd-analyze"),
        { QStringLiteral("verify"), QStringLiteral("--man=no"), QStringLiteral("./ZuUpdateService.service"),
            QStringLiteral("./ZuUpdateService.socket") });
    QVERIFY(verify.waitForFinished(60000));
    const QByteArray complaints = verify.readAllStandardError();
    QVERIFY2(verify.exitCode() == 0 && complaints.isEmpty(), complaints.constData());

    QVERIFY(QFile::remove(calls));
    QCOMPARE(run(QStringLiteral("-u")), 0);
    QCOMPARE(readFile(calls),
        QByteArray("disable --now ZuUpdateService.socket\nstop ZuUpdateService.service\n"
                   "daemon-reload\n"));
    QCOMPARE(QDir(units).entryList(QDir::Files), QStringList());

    // A systemctl that fails makes "-i" fail: the installer must not report a service nobody can reach.
    QVERIFY(writeFile(systemctl, "#!/bin/sh\nexit 1\n"));
    QCOMPARE(run(QStringLiteral("-i")), 1);
}

QTEST_GUILESS_MAIN(tst_ZuUpdateService)
#include "tst_zuupdateservice.moc"
