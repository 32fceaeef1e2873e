// The session library ends with the application object, in a program that returns from main as in one
// whose event loop ends: a host signed in through the gateway stand-in leaves while the media library's
// pools are busy logging, and ends with status 0, its last line written, no line of the media library
// after its log closed, every line of it logged on the main thread. (A test program used to abort now and
// then after its last case: the pools still logged through Qt Test's output as it closed.)
#include "conferascenario.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace scenario;

class tst_SdkExit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void endsWithTheApplicationObject_data();
    void endsWithTheApplicationObject();

private:
    QTemporaryDir m_home;
    SigGatewayProcess m_gateway { QStringLiteral(SIGGATEWAY_PROGRAM) };
    HttpPeerProcess m_sched { QStringLiteral(HTTPPEER_SCRIPT) };
};

void tst_SdkExit::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(m_gateway.start());
    QVERIFY(m_sched.start());
    QVERIFY(m_sched.set(kSchedPath, { { "json", schedReply({ &m_gateway }) } }));
}

void tst_SdkExit::endsWithTheApplicationObject_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("main leaves the application's scope") << "scope";
    QTest::newRow("the event loop ends first") << "loop";
}

void tst_SdkExit::endsWithTheApplicationObject()
{
    QFETCH(QString, way);
    const QString log = m_home.filePath(way + ".log");
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
        env.insert(name, m_home.path());
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(SDKEXITPROBE_PROGRAM), { QString::number(m_sched.port()), log, way });
    QVERIFY(probe.waitForFinished(180000)); // a bound: sign-in and the drained pools on a loaded machine
    const QByteArray errors = probe.readAllStandardError();
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QVERIFY2(probe.exitCode() == 0, errors.constData());

    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    QCOMPARE(lines.last(), QByteArray("sdkexitprobe: the application object is gone"));
    QVERIFY(lines.contains("sdkexitprobe: the application object goes"));
    QVERIFY(lines.contains("SdkSession::shutdown: the media library has ended"));
    // The media library did log through the host while it ran.
    QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QByteArray &l) { return l.startsWith("[Confera]"); }));
}

QTEST_GUILESS_MAIN(tst_SdkExit)
#include "tst_sdkexit.moc"
