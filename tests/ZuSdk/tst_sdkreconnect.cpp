// The end of the retries after a lost connection, on the real stack in this process: Confera and
// Sigport against the gateway stand-in program, with a short reconnect limit through the Confera seam.
// The gateway is killed after the login: the session library says reconectFailed, never
// loginResult(false), and every queued signal arrives on the GUI thread.
#include "confera.h"
#include "conferalink.h"
#include "sdkscenario.h"
#include "signalrelay.h"

#include "loginsession.h"
#include "mediasession.h"
#include "msgsession.h"
#include "sdksession.h"
#include "usersession.h"

#include "rtcnetworkdevicenotify.h"

#include <QMutex>
#include <QTest>

using namespace scenario;

namespace {

// The real binding, with a reconnect limit a test can wait for.
class ShortLimitBinding : public ZuSdk::ConferaBinding
{
public:
    int initSdk(const std::string &app, const std::string &device, int, const std::string &host, int port) override
    {
        return ZuSdk::ConferaBinding::initSdk(app, device, 1, host, port);
    }
};

} // namespace

class tst_SdkReconnect : public QObject
{
    Q_OBJECT

private slots:
    void killedGatewayEndsInReconectFailed();
    void cleanupTestCase() { rtc::Confera::destroy(); } // its pools are joined before the process ends

private:
    QList<QJsonObject> lines(const QString &name = QString())
    {
        QMutexLocker lock(&m_mutex);
        QList<QJsonObject> out;
        for (const QJsonObject &line : m_lines) {
            if (name.isEmpty() || line["name"].toString() == name)
                out << line;
        }
        return out;
    }
    bool waitFor(const QString &name, int count = 1, int timeoutMs = 60000)
    {
        return QTest::qWaitFor([&] { return lines(name).size() >= count; }, timeoutMs);
    }

    QMutex m_mutex;
    QList<QJsonObject> m_lines;
};

void tst_SdkReconnect::killedGatewayEndsInReconectFailed()
{
    QTemporaryDir home;
    QVERIFY(sdkscenario::useOwnHome(home));
    SigGatewayProcess gateway(QStringLiteral(SIGGATEWAY_PROGRAM));
    QVERIFY(gateway.start());
    HttpPeerProcess peer(QStringLiteral(HTTPPEER_SCRIPT));
    QVERIFY(peer.start());
    QVERIFY(peer.set(kSchedPath, { { "json", schedReply({ &gateway }) } }));

    rtc::RtcNetworkDeviceNotify::instance().setStateProbeForTest([] { return true; });
    ZuSdk::setConferaLink(std::make_unique<ShortLimitBinding>());
    zusdkhost::SignalRelay relay([this](const QJsonObject &line) {
        QMutexLocker lock(&m_mutex);
        m_lines << line;
    });
    relay.relay(LoginSession::getInstance(), QStringLiteral("LoginSession"));
    relay.relay(UserSession::getInstance(), QStringLiteral("UserSession"));
    relay.relay(MsgSession::getInstance(), QStringLiteral("MsgSession"));
    relay.relay(ZuSdk::MediaSession::getInstance(), QStringLiteral("MediaSession"));

    qApp->setProperty("zu-appid", "app");
    qApp->setProperty("zu-schoolId", "school");
    QCOMPARE(SdkSession::initSdk(QStringLiteral("127.0.0.1"), peer.port()), 0);
    LoginSession *login = LoginSession::getInstance();
    login->startConnect();
    QVERIFY(waitFor(QStringLiteral("connectResult")));
    QVERIFY(lines(QStringLiteral("connectResult")).last()["ok"].toBool());
    login->login(QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("dev"));
    QVERIFY(waitFor(QStringLiteral("loginResult")));
    QVERIFY(lines(QStringLiteral("loginResult")).last()["ok"].toBool());

    gateway.kill();
    QVERIFY(waitFor(QStringLiteral("signalDisconnect"), 1, 90000));
    QVERIFY(waitFor(QStringLiteral("reconectFailed"), 1, 180000)); // a bound: each try may take 5 s
    QCOMPARE(lines(QStringLiteral("loginResult")).size(), 1);
    QCOMPARE(lines(QStringLiteral("connectResult")).size(), 1);
    for (const QJsonObject &line : lines())
        QVERIFY2(line["gui"].toBool(), qPrintable(line["name"].toString()));
}

QTEST_GUILESS_MAIN(tst_SdkReconnect)
#include "tst_sdkreconnect.moc"
