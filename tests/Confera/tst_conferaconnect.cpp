// Connection scenarios end to end: a test host (one engine per process) against gateway stand-in
// programs listed by the HTTP peer as scheduler; the network seam; the probe against a UDP echo.
#include "conferascenario.h"
#include "udpechopeer.h"

#include <QTest>

using namespace scenario;

namespace {

int mainConnectEvents(ConferaHostProcess &host)
{
    int count = 0;
    for (const QJsonValue &record : host.command(QStringLiteral("events"))["records"].toArray()) {
        const QJsonObject r = record.toObject();
        if (r["type"].toInt() == 11003 && r["msg"].toString().contains("\"type\":\"main\""))
            ++count;
    }
    return count;
}

bool seenLoginOf(SigGatewayProcess &gateway, const QString &userId)
{
    for (int attempt = 0; attempt < 3; ++attempt) { // a seen list that could not be read is asked again
        for (const QString &line : gateway.seen()) {
            if (line.startsWith(QStringLiteral("1 ") + userId + ' '))
                return true;
        }
    }
    return false;
}

} // namespace

class tst_ConferaConnect : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void killedGatewayFailsOverToTheNext();
    void reconnectLimitEndsWithFailure();
    void networkSeamReachesTheHost();
    void probeReportsLossAgainstEcho();

private:
    std::unique_ptr<HttpPeerProcess> m_peer;
};

void tst_ConferaConnect::init()
{
    m_peer = std::make_unique<HttpPeerProcess>(QStringLiteral(HTTPPEER_SCRIPT));
    QVERIFY(m_peer->start());
}

void tst_ConferaConnect::killedGatewayFailsOverToTheNext()
{
    SigGatewayProcess first(QStringLiteral(SIGGATEWAY_PROGRAM), QStringLiteral("127.0.0.1"));
    SigGatewayProcess second(QStringLiteral(SIGGATEWAY_PROGRAM), QStringLiteral("127.0.0.3"));
    QVERIFY(first.start());
    QVERIFY(second.start());
    QVERIFY(m_peer->set(kSchedPath, { { "json", schedReply({ &first, &second }) } }));
    ConferaHostProcess host(QStringLiteral(CONFERAHOST_PROGRAM));
    QVERIFY(startHost(host, m_peer->port(), QStringLiteral("alice")));
    QVERIFY(seenLoginOf(first, QStringLiteral("alice")));
    QVERIFY(!seenLoginOf(second, QStringLiteral("alice")));

    const int seq = host.lineCount();
    first.kill();
    QVERIFY(waitCallback(host, QStringLiteral("onDisconnect"), after(seq, anyLine), 3));
    // The next connect goes to the second gateway (the failed one moved to the end), and the user
    // is logged in there again.
    QVERIFY(waitCallback(host, QStringLiteral("onConnectResult"), after(seq, okIs(true)), 2));
    QVERIFY(waitCallback(host, QStringLiteral("onLoginCallBack"), after(seq, okIs(true)), 2));
    QVERIFY2(seenLoginOf(second, QStringLiteral("alice")), qPrintable(second.seen().join('|')));
}

void tst_ConferaConnect::reconnectLimitEndsWithFailure()
{
    SigGatewayProcess gateway(QStringLiteral(SIGGATEWAY_PROGRAM));
    QVERIFY(gateway.start());
    QVERIFY(m_peer->set(kSchedPath, { { "json", schedReply({ &gateway }) } }));
    ConferaHostProcess host(QStringLiteral(CONFERAHOST_PROGRAM));
    QVERIFY(initHost(host, m_peer->port(), 2));
    QVERIFY(connectHost(host));
    // The record is written after the asynchronous connect has returned: wait for it, not for the report.
    QTRY_COMPARE_WITH_TIMEOUT(mainConnectEvents(host), 1, 30000);

    const int seq = host.lineCount();
    gateway.kill();
    QVERIFY(waitCallback(host, QStringLiteral("onDisconnect"), after(seq, anyLine), 3));
    // Limit 2: the third failed attempt ends reconnecting, with a failure report and no more tries.
    QVERIFY(waitCallback(host, QStringLiteral("onConnectResult"), after(seq, okIs(false)), 6));
    QTRY_COMPARE_WITH_TIMEOUT(mainConnectEvents(host), 1 + 3, 30000);
    const QList<QJsonObject> results = host.callbacks(QStringLiteral("onConnectResult"));
    QCOMPARE(results.size(), 2);
    QVERIFY(!results.last()["msg"].toString().isEmpty());
}

void tst_ConferaConnect::networkSeamReachesTheHost()
{
    QVERIFY(m_peer->set(kSchedPath, { { "json", schedReply({}) } }));
    ConferaHostProcess host(QStringLiteral(CONFERAHOST_PROGRAM));
    QVERIFY(initHost(host, m_peer->port()));
    host.command(QStringLiteral("network"), { { "connected", false } });
    QVERIFY(waitCallback(
        host, QStringLiteral("networkChanged"), [](const QJsonObject &l) { return !l["connected"].toBool(); }));
    host.command(QStringLiteral("network"), { { "connected", true } });
    QVERIFY(waitCallback(
        host, QStringLiteral("networkChanged"), [](const QJsonObject &l) { return l["connected"].toBool(); }));
    const QList<QJsonObject> changes = host.callbacks(QStringLiteral("networkChanged"));
    QCOMPARE(changes.size(), 2);
    QVERIFY(!changes.first()["connected"].toBool());
}

// The probe goes to port 14100 of the first publish server: the echo has a loopback address of its own.
void tst_ConferaConnect::probeReportsLossAgainstEcho()
{
    const QString echoAddress = QStringLiteral("127.0.0.2");
    UdpEchoPeer echo;
    QVERIFY(echo.listen(echoAddress.toStdString(), 14100));
    QVERIFY(m_peer->set(kSchedPath, { { "json", schedReply({}, echoAddress) } }));
    ConferaHostProcess host(QStringLiteral(CONFERAHOST_PROGRAM));
    QVERIFY(initHost(host, m_peer->port()));
    QVERIFY(m_peer->waitForRequests(kSchedPath, 1));
    // The publish list arrives with the scheduler's reply: the probe starts once that reply is taken.
    QVERIFY(waitCallback(host, QStringLiteral("sdkLog"),
        [](const QJsonObject &l) { return l["message"].toString().startsWith(QLatin1String("getServer:")); }));
    auto report = [](int lowPercent, int highPercent) {
        return [=](const QJsonObject &l) {
            return l["lossPercent"].toInt() >= lowPercent && l["lossPercent"].toInt() <= highPercent;
        };
    };
    // The scheduler thread logs its reply before it stores the lists, so a probe started on that line can
    // still find no publish server and do nothing; a second start replaces a running probe.
    bool reported = false;
    for (int attempt = 0; attempt < 12 && !reported; ++attempt) {
        host.command(QStringLiteral("startNetworkTest"), { { "size", 200 }, { "rate", 20 } });
        reported = host.waitForCallback(
            [&](const QJsonObject &l) { return isNamed(l, QStringLiteral("rtcNetworkStatus")) && report(0, 0)(l); },
            5000);
    }
    QVERIFY(reported);
    const QJsonObject clean = host.callbacks(QStringLiteral("rtcNetworkStatus")).last();
    QVERIFY(clean["averageRttMs"].toInt() >= 0);

    echo.setAnswerEvery(2);
    const int seq = host.lineCount();
    QVERIFY(waitCallback(host, QStringLiteral("rtcNetworkStatus"), after(seq, report(35, 65)), 3));
    host.command(QStringLiteral("stopNetworkTest"));
}

QTEST_GUILESS_MAIN(tst_ConferaConnect)
#include "tst_conferaconnect.moc"
