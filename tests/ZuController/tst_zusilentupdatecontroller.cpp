// The silent update client against the HTTP stand-in: which offers become a datagram to the update
// service's port (setting.ini [update] "servicePort", here a free one), and what the datagram holds, read
// back by /usr/bin/python3.
#include "zusilentupdatecontroller.h"

#include "coption.h"
#include "httppeerprocess.h"
#include "messagecapture.h"
#include "replylimits.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkDatagram>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

namespace {
const QString kQueryPath = QStringLiteral("/gateway/device/brisko/classroom/v1/appmanager/getupdate");
const QString kPath = kQueryPath + QStringLiteral("?appid=103");

QJsonObject offer(const QJsonObject &updateInfo, int code = 200)
{
    return QJsonObject { { "code", code },
        { "data", QJsonObject { { "has_update", true }, { "update_info", updateInfo } } } };
}

QJsonObject forcedOffer(const QString &version)
{
    return QJsonObject { { "app_url", "http://127.0.0.1:9/ZuRemoteSetup.exe" }, { "app_size", 1048576 },
        { "app_version", version }, { "app_update_desc", "notes" }, { "md5", "d41d8cd98f00b204e9800998ecf8427e" },
        { "app_force_update", 1 } };
}
} // namespace

class tst_ZuSilentUpdateController : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void constructionFindsTheRunningService();
    void forcedOfferSendsOneDatagram();
    void nothingSent_data();
    void nothingSent();
    void twoPartVersionMakesNoRequest();

private:
    enum class Check { NoRequest, Released, NotReleased };
    // Runs one check and waits (bounded) until its reply is released.
    Check checkAndWait(const QString &version, const QString &appid);
    void drainCapture() // a failed row leaves nothing behind for the next
    {
        while (m_capture.hasPendingDatagrams())
            m_capture.receiveDatagram();
    }
    QJsonObject readByPython(const QByteArray &datagram, QStringList *keys);

    QTemporaryDir m_dir;
    HttpPeerProcess m_peer { QStringLiteral(HTTPPEER_SCRIPT) };
    QUdpSocket m_capture; // stands where the update service listens
    QProcess m_fakeService;
};

void tst_ZuSilentUpdateController::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("data")));
    QVERIFY(m_peer.start());
    QVERIFY(m_capture.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
    COption(getSettingFile()).setOption(QStringLiteral("update"), QStringLiteral("servicePort"), m_capture.localPort());

    // A process whose executable is named like the service, so the check finds it by its exe link.
    const QString fake = m_dir.filePath("ZuUpdateService");
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), fake));
    m_fakeService.start(fake, { QStringLiteral("600") });
    QVERIFY(m_fakeService.waitForStarted(10000));
}

void tst_ZuSilentUpdateController::cleanupTestCase()
{
    m_fakeService.kill();
    m_fakeService.waitForFinished(10000);
}

void tst_ZuSilentUpdateController::constructionFindsTheRunningService()
{
    testsupport::MessageCapture log;
    ZuSilentUpdateController::getInstance();
    QCOMPARE(log.count(QStringLiteral("ZuUpdateService is running")), 1);
    QCOMPARE(log.count(QStringLiteral("ZuUpdateService is not running")), 0);
}

tst_ZuSilentUpdateController::Check tst_ZuSilentUpdateController::checkAndWait(
    const QString &version, const QString &appid)
{
    ZuSilentUpdateController *controller = ZuSilentUpdateController::getInstance();
    controller->checkUpdate(1, version, appid, QStringLiteral("http://") + m_peer.origin());
    auto *manager = controller->findChild<QNetworkAccessManager *>();
    const QList<QNetworkReply *> replies
        = manager ? manager->findChildren<QNetworkReply *>() : QList<QNetworkReply *>();
    if (replies.isEmpty())
        return Check::NoRequest;
    QPointer<QNetworkReply> reply = replies.last();
    return QTest::qWaitFor([&] { return reply.isNull(); }, 10000) ? Check::Released : Check::NotReleased;
}

QJsonObject tst_ZuSilentUpdateController::readByPython(const QByteArray &datagram, QStringList *keys)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"),
            QStringLiteral("import json,sys; p=json.loads(sys.stdin.buffer.read().decode('utf-8'), "
                           "object_pairs_hook=list); print(json.dumps({'keys':[k for k,_ in p], "
                           "'values':dict(p)}))") });
    python.waitForStarted(10000);
    python.write(datagram);
    python.closeWriteChannel();
    python.waitForFinished(10000);
    const QJsonObject parsed = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    *keys = parsed.value("keys").toVariant().toStringList();
    return parsed.value("values").toObject();
}

// The datagram only asks the service to look for the update of the application id: the package's
// address, version, size and digest stay with the server, which the service asks itself.
void tst_ZuSilentUpdateController::forcedOfferSendsOneDatagram()
{
    drainCapture();
    QVERIFY(m_peer.set(kPath, { { "json", offer(forcedOffer(QStringLiteral("1.0.7"))) } }));
    QCOMPARE(checkAndWait(QStringLiteral("1.0.6.0"), QStringLiteral("103")), Check::Released);

    QTRY_VERIFY_WITH_TIMEOUT(m_capture.hasPendingDatagrams(), 10000);
    QByteArray datagram(int(m_capture.pendingDatagramSize()), '\0');
    m_capture.readDatagram(datagram.data(), datagram.size());
    QVERIFY(!m_capture.hasPendingDatagrams()); // sent in the same call as the first: exactly one

    QStringList keys;
    const QJsonObject request = readByPython(datagram, &keys);
    QCOMPARE(keys, QStringList({ "ZuUpdaterTitle", "installType", "appName", "appid", "contextSaveDir" }));
    QCOMPARE(request.value("ZuUpdaterTitle").toString(), QStringLiteral("123213"));
    QCOMPARE(request.value("installType").toDouble(), 1.0);
    QCOMPARE(request.value("appName").toString(), QCoreApplication::applicationName());
    QCOMPARE(request.value("appid").toString(), QStringLiteral("103"));
    const QString localData = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QVERIFY(localData.startsWith(m_dir.filePath("data")));
    QCOMPARE(request.value("contextSaveDir").toString(), localData);
}

void tst_ZuSilentUpdateController::nothingSent_data()
{
    QTest::addColumn<QJsonObject>("knobs");
    QTest::addColumn<QString>("current");
    QJsonObject notForced = forcedOffer("1.0.7");
    notForced.insert("app_force_update", 0);
    QJsonObject forceMissing = forcedOffer("1.0.7");
    forceMissing.remove("app_force_update");
    QJsonObject noVersion = forcedOffer("");
    QTest::newRow("not forced") << QJsonObject { { "json", offer(notForced) } } << "1.0.6.0";
    QTest::newRow("force flag missing") << QJsonObject { { "json", offer(forceMissing) } } << "1.0.6.0";
    QTest::newRow("code other than 200") << QJsonObject { { "json", offer(forcedOffer("1.0.7"), 500) } } << "1.0.6.0";
    QTest::newRow("body is no JSON") << QJsonObject { { "body", "<html>busy</html>" } } << "1.0.6.0";
    QTest::newRow("HTTP error") << QJsonObject { { "json", offer(forcedOffer("1.0.7")) }, { "status", 503 } }
                                << "1.0.6.0";
    QTest::newRow("1.0.6.1 against 1.0.6.0") << QJsonObject { { "json", offer(forcedOffer("1.0.6.1")) } } << "1.0.6.0";
    QTest::newRow("1.5.0 against 2.0.0") << QJsonObject { { "json", offer(forcedOffer("1.5.0")) } } << "2.0.0";
    QTest::newRow("1.0.5 against 1.0.6") << QJsonObject { { "json", offer(forcedOffer("1.0.5")) } } << "1.0.6";
    QTest::newRow("empty offered version") << QJsonObject { { "json", offer(noVersion) } } << "1.0.6.0";
    // A forced offer the limits give up: dripped past the deadline, declared past 1 MiB, without end.
    for (const replylimits::Breach &breach : replylimits::httpPeerBreaches()) {
        QJsonObject knobs = breach.knobs;
        knobs.insert("json", offer(forcedOffer("1.0.7")));
        QTest::newRow(breach.name) << knobs << "1.0.6.0";
    }
}

void tst_ZuSilentUpdateController::nothingSent()
{
    QFETCH(QJsonObject, knobs);
    QFETCH(QString, current);
    drainCapture();
    QVERIFY(m_peer.reset());
    QVERIFY(m_peer.set(kPath, knobs));
    const replylimits::ShortDeadline deadline(knobs);
    testsupport::MessageCapture log;
    QCOMPARE(checkAndWait(current, QStringLiteral("103")), Check::Released); // released on every path
    // Given up by the limits, not only refused by the JSON bound afterwards.
    if (replylimits::isPastTheLimits(knobs))
        QVERIFY(replylimits::hasGuardAbort(log.lines(QtWarningMsg)));
    // The datagram would have been written inside the handler that has returned by now.
    QVERIFY(!m_capture.hasPendingDatagrams());
}

void tst_ZuSilentUpdateController::twoPartVersionMakesNoRequest()
{
    QCOMPARE(checkAndWait(QStringLiteral("1.0"), QStringLiteral("twoparts")), Check::NoRequest);
    // A later request on the same peer has been answered; the two-part one never reached it.
    QCOMPARE(checkAndWait(QStringLiteral("1.0.0"), QStringLiteral("later")), Check::Released);
    QCOMPARE(m_peer.requests(kQueryPath + QStringLiteral("?appid=later")).size(), 1);
    QCOMPARE(m_peer.requests(kQueryPath + QStringLiteral("?appid=twoparts")).size(), 0);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ZuRemoteMain"));
    tst_ZuSilentUpdateController test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zusilentupdatecontroller.moc"
