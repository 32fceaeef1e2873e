// Members leaving and being dropped, the logout notice and the token login end to end: session library
// test hosts against the gateway stand-in program and the HTTP peer.
#include "sdkscenario.h"

#include <QTest>

#include <memory>

using namespace sdkscenario;

class tst_SdkPresence : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void leaveAndDropAreTold();
    void logoutNoticeOfTheOwnLogin();
    void tokenLoginAndNoLogLineHoldsIt();

private:
    QTemporaryDir m_home;
    std::unique_ptr<SigGatewayProcess> m_gateway;
    std::unique_ptr<HttpPeerProcess> m_peer;
};

void tst_SdkPresence::init()
{
    QVERIFY(useOwnHome(m_home));
    m_gateway = std::make_unique<SigGatewayProcess>(QStringLiteral(SIGGATEWAY_PROGRAM));
    QVERIFY(m_gateway->start());
    m_peer = std::make_unique<HttpPeerProcess>(QStringLiteral(HTTPPEER_SCRIPT));
    QVERIFY(m_peer->start());
    QVERIFY(m_peer->set(kSchedPath, { { "json", schedReply({ m_gateway.get() }) } }));
}

void tst_SdkPresence::leaveAndDropAreTold()
{
    ZuSdkHost a(QStringLiteral(ZUSDKHOST_PROGRAM));
    ZuSdkHost b(QStringLiteral(ZUSDKHOST_PROGRAM));
    QVERIFY(startMember(a, m_peer->port(), QStringLiteral("A")));
    QVERIFY(startMember(b, m_peer->port(), QStringLiteral("B")));
    QVERIFY(joinRoom(a, QStringLiteral("r1"), member(QStringLiteral("A"), 1)));
    QVERIFY(joinRoom(b, QStringLiteral("r1"), member(QStringLiteral("B"), 2)));
    const auto isB = [](const QJsonObject &l) { return l["user"].toObject()["userId"].toString() == "B"; };
    QVERIFY(waitCallback(a, QStringLiteral("userIn"), isB));

    int seq = a.lineCount();
    b.command(QStringLiteral("leaveRoom"));
    QVERIFY(waitCallback(a, QStringLiteral("userOut"), after(seq, isB)));
    QVERIFY(signalsAfter(a, seq, QStringLiteral("userAbnormal")).isEmpty());

    QVERIFY(joinRoom(b, QStringLiteral("r1"), member(QStringLiteral("B"), 2)));
    QVERIFY(waitCallback(a, QStringLiteral("userIn"), after(seq, isB)));
    seq = a.lineCount();
    QVERIFY(m_gateway->command(QStringLiteral("close B 1"))); // the session ends on a network reason
    QVERIFY(waitCallback(a, QStringLiteral("userAbnormal"), after(seq, isB)));
    QVERIFY(signalsAfter(a, seq, QStringLiteral("userOut")).isEmpty());
    for (const QJsonValue &user : a.command(QStringLiteral("state"))["users"].toArray())
        QVERIFY(user.toObject()["userId"].toString() != QLatin1String("B"));
    QCOMPARE(offGuiThread(a), QStringList());
}

// The server ends this login (another login took the seat): loginConflict names it.
void tst_SdkPresence::logoutNoticeOfTheOwnLogin()
{
    ZuSdkHost a(QStringLiteral(ZUSDKHOST_PROGRAM));
    QVERIFY(startMember(a, m_peer->port(), QStringLiteral("A")));
    const QString loginId = a.command(QStringLiteral("state"))["loginId"].toString();
    QVERIFY(!loginId.isEmpty());
    QVERIFY(m_gateway->command(QStringLiteral("logoutnotice A L-other")));
    QVERIFY(m_gateway->command(QStringLiteral("logoutnotice A")));
    QVERIFY(waitCallback(a, QStringLiteral("loginConflict")));
    const QList<QJsonObject> conflicts = a.callbacks(QStringLiteral("loginConflict"));
    QCOMPARE(conflicts.size(), 1); // the notice about another login came first and was not one
    QCOMPARE(conflicts.first()["loginId"].toString(), loginId);
    QCOMPARE(conflicts.first()["userId"].toString(), QStringLiteral("A"));
}

// The gateway requires a token: a login without the "token" property is refused, one with it is
// accepted, and the token appears on no line of either host, standard error included.
void tst_SdkPresence::tokenLoginAndNoLogLineHoldsIt()
{
    const QString token = QStringLiteral("tok-5f1c9e");
    QVERIFY(m_gateway->command(QStringLiteral("token ") + token));
    ZuSdkHost without(QStringLiteral(ZUSDKHOST_PROGRAM));
    QVERIFY(!startMember(without, m_peer->port(), QStringLiteral("A")));
    const QList<QJsonObject> refused = without.callbacks(QStringLiteral("loginResult"));
    QVERIFY(!refused.isEmpty() && !refused.last()["ok"].toBool());
    ZuSdkHost with(QStringLiteral(ZUSDKHOST_PROGRAM));
    QVERIFY(startMember(with, m_peer->port(), QStringLiteral("A"), token));
    QVERIFY(joinRoom(with, QStringLiteral("r1"), member(QStringLiteral("A"), 1)));
    for (ZuSdkHost *host : { &without, &with }) {
        QByteArray lines;
        for (const QJsonObject &line : host->callbacks())
            lines += QJsonDocument(line).toJson();
        int exitCode = 0;
        QByteArray standardError;
        QVERIFY(host->finish(&exitCode, &standardError));
        QVERIFY(!standardError.isEmpty()); // the hosts do log
        QVERIFY(!standardError.contains(token.toUtf8()));
        QVERIFY(!lines.contains(token.toUtf8()));
    }
}

QTEST_GUILESS_MAIN(tst_SdkPresence)
#include "tst_sdkpresence.moc"
