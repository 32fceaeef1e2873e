// Login scenarios end to end: a test host against the gateway stand-in program, which records the
// requests it saw and can require a token, drop answers and close sessions.
#include "conferascenario.h"

#include <QTest>

using namespace scenario;

namespace {

const QString kToken = QStringLiteral("tok-7f3a9c51e2");

// The gateway's record of requests: command ids with their user, in arrival order.
QStringList requestsOf(SigGatewayProcess &gateway, const QSet<QString> &commands)
{
    QStringList picked;
    for (const QString &line : gateway.seen()) {
        const QStringList fields = line.split(QLatin1Char(' '));
        if (fields.size() >= 2 && commands.contains(fields.at(0)))
            picked.append(fields.at(0) + ' ' + fields.at(1));
    }
    return picked;
}

} // namespace

class tst_ConferaLogin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void otherUserLogsOutFirst();
    void gatewayCloseBringsReloginAndRejoin();
    void tokenReachesTheGatewayAndNoLog();
    void unansweredLogoutDoesNotHoldTheLogin();
    void mainDropClearsTheLogoutMark();

private:
    std::unique_ptr<HttpPeerProcess> m_peer;
    std::unique_ptr<SigGatewayProcess> m_gateway;
};

void tst_ConferaLogin::init()
{
    m_gateway = std::make_unique<SigGatewayProcess>(QStringLiteral(SIGGATEWAY_PROGRAM));
    QVERIFY(m_gateway->start());
    m_peer = std::make_unique<HttpPeerProcess>(QStringLiteral(HTTPPEER_SCRIPT));
    QVERIFY(m_peer->start());
    QVERIFY(m_peer->set(kSchedPath, { { "json", schedReply({ m_gateway.get() }) } }));
}

void tst_ConferaLogin::cleanup()
{
    m_peer.reset();
    m_gateway.reset();
}

void tst_ConferaLogin::otherUserLogsOutFirst()
{
    ConferaHostProcess host(QStringLiteral(CONFERAHOST_PROGRAM));
    QVERIFY(startHost(host, m_peer->port(), QStringLiteral("a")));
    QVERIFY(login(host, { { "userId", "b" } }));
    QCOMPARE(requestsOf(*m_gateway, { "1", "3" }), QStringList({ "1 a", "3 a", "1 b" }));
}

// The gateway's disconnect command reaches the engine as a drop (the signalling client reports it
// with its own code): the engine reconnects, logs in again and joins the room again.
void tst_ConferaLogin::gatewayCloseBringsReloginAndRejoin()
{
    ConferaHostProcess host(QStringLiteral(CONFERAHOST_PROGRAM));
    QVERIFY(startHost(host, m_peer->port(), QStringLiteral("alice")));
    QVERIFY(joinRoom(host, QStringLiteral("R")));
    const int seq = host.lineCount();
    QVERIFY(m_gateway->command(QStringLiteral("close alice")));
    QVERIFY(waitCallback(host, QStringLiteral("onDisconnect"), after(seq, anyLine)));
    QVERIFY(waitCallback(host, QStringLiteral("onLoginCallBack"), after(seq, okIs(true)), 2));
    QVERIFY(waitCallback(host, QStringLiteral("onJoinRoomCallBack"),
        after(seq, [](const QJsonObject &l) { return l["roomId"].toString() == "R" && l["ok"].toBool(); }), 2));
    QCOMPARE(requestsOf(*m_gateway, { "1", "257" }), QStringList({ "1 alice", "257 alice", "1 alice", "257 alice" }));
}

void tst_ConferaLogin::tokenReachesTheGatewayAndNoLog()
{
    QVERIFY(m_gateway->command(QStringLiteral("token ") + kToken));
    ConferaHostProcess host(QStringLiteral(CONFERAHOST_PROGRAM));
    QVERIFY(initHost(host, m_peer->port()));
    QVERIFY(connectHost(host));
    int seq = host.lineCount();
    host.command(QStringLiteral("login"), { { "userId", "alice" } });
    QVERIFY(waitCallback(host, QStringLiteral("onLoginCallBack"), after(seq, okIs(false))));
    seq = host.lineCount();
    host.command(QStringLiteral("login"), { { "userId", "alice" }, { "deviceId", "" }, { "token", kToken } });
    QVERIFY(waitCallback(host, QStringLiteral("onLoginCallBack"), after(seq, okIs(false)))); // refused at once
    QVERIFY(login(host, { { "userId", "alice" }, { "token", kToken } }));
    // The host prints every field of the login record, the token's included: it is there, and empty.
    const QList<QJsonObject> logins = host.callbacks(QStringLiteral("onLoginCallBack"));
    QCOMPARE(logins.size(), 3);
    for (const QJsonObject &line : logins) {
        QVERIFY(line["user"].toObject().contains(QStringLiteral("token")));
        QCOMPARE(line["user"].toObject()["token"].toString(), QString());
    }

    // Neither a log line, nor an event record, nor the host's standard error carries the token.
    const QJsonObject events = host.command(QStringLiteral("events"));
    QVERIFY(!QJsonDocument(events).toJson().contains(kToken.toUtf8()));
    for (const QJsonObject &line : host.callbacks())
        QVERIFY2(!QJsonDocument(line).toJson().contains(kToken.toUtf8()), qPrintable(line["name"].toString()));
    QVERIFY(!host.callbacks(QStringLiteral("sdkLog")).isEmpty());
    int exitCode = -1;
    QByteArray standardError;
    QVERIFY(host.finish(&exitCode, &standardError));
    QVERIFY(!standardError.contains(kToken.toUtf8()));
}

// A logout that is never answered holds the next login only for a bounded time.
void tst_ConferaLogin::unansweredLogoutDoesNotHoldTheLogin()
{
    QVERIFY(m_gateway->command(QStringLiteral("drop 3")));
    ConferaHostProcess host(QStringLiteral(CONFERAHOST_PROGRAM));
    QVERIFY(startHost(host, m_peer->port(), QStringLiteral("a")));
    const int seq = host.lineCount();
    host.command(QStringLiteral("login"), { { "userId", "b" } });
    QVERIFY(waitCallback(host, QStringLiteral("onLoginCallBack"), after(seq, okIs(true)), 2));
    QCOMPARE(requestsOf(*m_gateway, { "1", "3" }), QStringList({ "1 a", "3 a", "1 b" }));
    // The signalling client itself gives up on the answer (the login did not wait for that) and reports
    // the logout as failed.
    QVERIFY(waitCallback(host, QStringLiteral("onLogoutCallBack"), [](const QJsonObject &) { return true; }, 3));
    for (const QJsonObject &line : host.callbacks(QStringLiteral("onLogoutCallBack")))
        QVERIFY(!line["ok"].toBool());
}

void tst_ConferaLogin::mainDropClearsTheLogoutMark()
{
    QVERIFY(m_gateway->command(QStringLiteral("drop 3")));
    ConferaHostProcess host(QStringLiteral(CONFERAHOST_PROGRAM));
    QVERIFY(startHost(host, m_peer->port(), QStringLiteral("alice")));
    host.command(QStringLiteral("logout"));
    QVERIFY(host.command(QStringLiteral("logouting"))["logouting"].toBool());
    const int seq = host.lineCount();
    QVERIFY(m_gateway->command(QStringLiteral("close alice")));
    QVERIFY(waitCallback(host, QStringLiteral("onDisconnect"), after(seq, anyLine)));
    QVERIFY(!host.command(QStringLiteral("logouting"))["logouting"].toBool());
}

QTEST_GUILESS_MAIN(tst_ConferaLogin)
#include "tst_conferalogin.moc"
