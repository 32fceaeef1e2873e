// The course record client against the platform stand-in: the six requests' paths, headers and bodies,
// the reply envelope, network errors, and what it logs.

#include "messagecapture.h"
#include "replylimits.h"
#include "roomfixture.h"
#include "zuclassrecordhttpsession.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimeZone>
#include <QtTest>

using namespace roomfixture;
using Client = ZuClassRecordHttpSession;
using Request = void (Client::*)(const QByteArray &, const Client::Headers &);
using Answer = void (Client::*)(bool, const QString &, const QJsonObject &);
// QtTest keeps table cells as QVariant, so the two member-pointer types must be metatypes before
// addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(Request)
Q_DECLARE_METATYPE(Answer)

class tst_ZuClassRecordHttpSession : public QObject
{
    Q_OBJECT
private slots:
    // QtTest finds the tests through the private slots: initTestCase runs once, init before each
    // row of each test, and a slot named with _data fills the table for its namesake.
    void initTestCase();
    void init();
    void requests_data();
    void requests();
    void envelope_data();
    void envelope();
    void networkErrorGivesOnlyItsSignal_data();
    void networkErrorGivesOnlyItsSignal();
    void emptyTokenStillSendsTheHeaders();

private:
    // The extra text lands just before the closing brace, so it has to bring its own leading
    // comma: ",\"lengthTime\":15" gives
    // {"courseSectionId":"cs-77","courseSourceType":2,"lengthTime":15}.
    static QByteArray courseBody(const char *extra = "")
    {
        return QByteArray("{\"courseSectionId\":\"cs-77\",\"courseSourceType\":2") + extra + "}";
    }
    // Only access_token comes from the caller. The Authorization, device_type and Timezone headers
    // that requests() checks are therefore put in without the test passing them.
    static Client::Headers tokenHeaders(const QString &token = kToken)
    {
        return { { QStringLiteral("access_token"), token } };
    }

    PlatformPeer m_peer;
};

void tst_ZuClassRecordHttpSession::initTestCase()
{
    QVERIFY(m_peer.start());
}

void tst_ZuClassRecordHttpSession::init()
{
    QVERIFY(m_peer.platform->reset());
    // Puts back service 0 and the usual token, which requests() and the empty token test replace.
    m_peer.setProperties(0);
}

// Builds 13 rows: six requests under services 0 and 1, plus one join under service 2. The service
// number in the row name keeps the names distinct.
void tst_ZuClassRecordHttpSession::requests_data()
{
    QTest::addColumn<Request>("request");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("logged");
    QTest::addColumn<int>("service");

    // Written out whole because it has no courseSourceType. It keeps the section id cs-77, which
    // requests() expects back in every answer.
    const QByteArray point = "{\"courseSectionId\":\"cs-77\",\"headPath\":\"/h.png\",\"teaId\":\"u1001\","
                             "\"type\":6,\"userId\":\"u1002\",\"userName\":\"S\"}";
    for (int service : { 0, 1 }) {
        const QByteArray s = QByteArray::number(service);
        // A streamed value must have exactly its column's type, hence the casts to Request and
        // Answer.
        QTest::newRow("join " + s) << Request(&Client::setJoinCourse) << Answer(&Client::signalSetJoinCourse)
                                   << ZuClassRecordPath::kJoin << courseBody() << true << service;
        // The only request with logged false: requests() then expects no "post====" line at all.
        QTest::newRow("flush " + s) << Request(&Client::setFlushCourse) << Answer(&Client::signalSetFlushCourse)
                                    << ZuClassRecordPath::kFlush << courseBody() << false << service;
        QTest::newRow("exit " + s) << Request(&Client::setExitCourse) << Answer(&Client::signalSetExitCourse)
                                   << ZuClassRecordPath::kExit << courseBody() << true << service;
        QTest::newRow("remove " + s) << Request(&Client::setRemoveCourse) << Answer(&Client::signalSetRemoveCourse)
                                     << ZuClassRecordPath::kRemove
                                     << courseBody(",\"allowPartFlag\":1,\"lisenMemberId\":\"u1002\"") << true
                                     << service;
        QTest::newRow("extend " + s) << Request(&Client::setExtendCourse) << Answer(&Client::signalSetExtendCourse)
                                     << ZuClassRecordPath::kExtend << courseBody(",\"lengthTime\":15") << true
                                     << service;
        QTest::newRow("point " + s) << Request(&Client::addPointInfo) << Answer(&Client::signalAddPointInfo)
                                    << ZuClassRecordPath::kPoint << point << true << service;
    }
    // Any zu-service but 1 keeps "/device" out.
    QTest::newRow("join service 2") << Request(&Client::setJoinCourse) << Answer(&Client::signalSetJoinCourse)
                                    << ZuClassRecordPath::kJoin << courseBody() << true << 2;
}

void tst_ZuClassRecordHttpSession::requests()
{
    QFETCH(Request, request);
    QFETCH(Answer, answer);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(bool, logged);
    QFETCH(int, service);
    // Must come before the call and use the same number as fullPath, or the request would be
    // looked up under the wrong path.
    m_peer.setProperties(service);
    const QString fullPath = PlatformPeer::gatewayPath(service) + path;

    Client *client = Client::getInstance();
    // Both spies exist before the call, so no signal can be missed. A network error gives no
    // answer signal, so it would show up as the wait below timing out.
    QSignalSpy answers(client, answer);
    QSignalSpy errors(client, &Client::signalNetworkError);
    // Counting first makes the check independent of earlier requests on this path: with 3 already
    // there, mid(3) leaves only what this call sent.
    const int before = m_peer.platform->requests(fullPath).size();
    testsupport::MessageCapture capture;
    (client->*request)(body, tokenHeaders());
    QVERIFY(answers.wait(15000));
    QCOMPARE(errors.size(), 0);
    // The stand-in checks the token, the keys and their JSON types: status true only for a sound request.
    QCOMPARE(answers.at(0).at(0).toBool(), true);
    QCOMPARE(answers.at(0).at(2).toJsonObject().value("courseSectionId").toString(), QStringLiteral("cs-77"));

    const QList<QJsonObject> seen = m_peer.platform->requests(fullPath).mid(before);
    QCOMPARE(seen.size(), 1);
    const QJsonObject &sent = seen.first();
    QCOMPARE(sent.value("method").toString(), QStringLiteral("POST"));
    QCOMPARE(sent.value("contentType").toString(), QStringLiteral("application/json"));
    // Compared as text, not as parsed JSON: the body has to arrive with its key order and spacing
    // untouched.
    QCOMPARE(sent.value("body").toString().toUtf8(), body);
    QCOMPARE(PlatformPeer::header(sent, "device_type"), QStringLiteral("client"));
    QCOMPARE(PlatformPeer::header(sent, "Authorization"), kToken);
    QCOMPARE(PlatformPeer::header(sent, "access_token"), kToken);
    QCOMPARE(PlatformPeer::header(sent, "Timezone"), QStringLiteral("Asia/Tokyo")); // TZ set in main

    // Four lines before a logged request, none for the keep-alive; the token itself never.
    const QStringList posts = capture.lines().filter(QStringLiteral("post===="));
    QCOMPARE(posts.size(), logged ? 4 : 0);
    // Goes through all captured lines, not just the "post====" ones, so it also covers the
    // keep-alive row.
    for (const QString &line : capture.lines())
        QVERIFY2(!line.contains(kToken), qPrintable(line));
    if (logged) {
        QVERIFY(posts.at(0).contains(m_peer.domain() + fullPath));
        // Debug output of a QString escapes its quotes, so the body is searched for in that form:
        // {"type":6} would be logged as {\"type\":6}.
        QVERIFY(posts.at(1).contains(QString::fromUtf8(body).replace('"', "\\\"")));
        // The third line is expected to show the token's length in place of its text.
        QVERIFY(posts.at(2).contains(QString::number(kToken.size())));
        QVERIFY(posts.at(3).contains(QStringLiteral("Asia/Tokyo")));
    }
}

void tst_ZuClassRecordHttpSession::envelope_data()
{
    QTest::addColumn<QJsonObject>("knobs");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("status");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QJsonObject>("data");

    QTest::newRow("200 without data") << QJsonObject { { "json", QJsonObject { { "code", 200 } } } } << courseBody()
                                      << true << QString() << QJsonObject();
    // Data of the wrong type is no failure: the status stays true and the receiver gets an empty
    // object.
    QTest::newRow("data not an object")
        << QJsonObject { { "json", QJsonObject { { "code", 200 }, { "data", "text" } } } } << courseBody() << true
        << QString() << QJsonObject();
    // This 500 is the code inside a reply that arrives, so it ends in the answer signal. The "http
    // 500" row of the network error test ends in signalNetworkError.
    QTest::newRow("other code") << QJsonObject { { "codes", QJsonArray { 500 } } } << courseBody() << false
                                << QStringLiteral("code 500") << QJsonObject();
    QTest::newRow("not json") << QJsonObject { { "body", "<html>oops</html>" } } << courseBody() << false
                              << QStringLiteral("json format error") << QJsonObject();
    // Valid JSON, yet refused like plain text, because the envelope has to be an object.
    QTest::newRow("json array") << QJsonObject { { "body", "[200]" } } << courseBody() << false
                                << QStringLiteral("json format error") << QJsonObject();
    QTest::newRow("failure keeps its data")
        << QJsonObject { { "json", QJsonObject { { "code", 401 }, { "errorMsg", "token invalid" },
                                       { "data", QJsonObject { { "why", 1 } } } } } }
        << courseBody() << false << QStringLiteral("token invalid") << QJsonObject { { "why", 1 } };
    // The stand-in's own check: a string where a number belongs.
    QTest::newRow("stand-in refuses a text type") << QJsonObject()
                                                  << QByteArray("{\"courseSectionId\":\"cs-77\",\"courseSourceType\":\"2\"}")
                                                  << false << QStringLiteral("courseSourceType") << QJsonObject();
}

// Uses the exit request for every row and checks all three signal arguments: status, message and
// data.
void tst_ZuClassRecordHttpSession::envelope()
{
    QFETCH(QJsonObject, knobs);
    QFETCH(QByteArray, body);
    QFETCH(bool, status);
    QFETCH(QString, msg);
    QFETCH(QJsonObject, data);
    const QString path = PlatformPeer::gatewayPath(0) + ZuClassRecordPath::kExit;
    if (!knobs.isEmpty())
        QVERIFY(m_peer.platform->set(path, knobs));
    Client *client = Client::getInstance();
    QSignalSpy answers(client, &Client::signalSetExitCourse);
    client->setExitCourse(body, tokenHeaders());
    QVERIFY(answers.wait(15000));
    QCOMPARE(answers.at(0).at(0).toBool(), status);
    QCOMPARE(answers.at(0).at(1).toString(), msg);
    QCOMPARE(answers.at(0).at(2).toJsonObject(), data);
}

void tst_ZuClassRecordHttpSession::networkErrorGivesOnlyItsSignal_data()
{
    QTest::addColumn<QJsonObject>("knobs");
    QTest::newRow("http 500") << QJsonObject { { "failTimes", 1 } };
    QTest::newRow("closed") << QJsonObject { { "close", true } };
    QTest::newRow("stalls past 5 s") << QJsonObject { { "delayMs", 8000 } };
    for (const replylimits::Breach &breach : replylimits::breaches())
        QTest::newRow(breach.name) << breach.knobs;
}

// Sends a join that fails, then a good one on the same client, which also shows that an error does
// not block later requests.
void tst_ZuClassRecordHttpSession::networkErrorGivesOnlyItsSignal()
{
    QFETCH(QJsonObject, knobs);
    const QString path = PlatformPeer::gatewayPath(0) + ZuClassRecordPath::kJoin;
    QVERIFY(m_peer.platform->set(path, knobs));
    // A named object, so it lasts until the function returns and spans both requests.
    const replylimits::ShortDeadline deadline(knobs);
    Client *client = Client::getInstance();
    QSignalSpy answers(client, &Client::signalSetJoinCourse);
    QSignalSpy errors(client, &Client::signalNetworkError);
    client->setJoinCourse(courseBody(), tokenHeaders());
    // The wait has to outlast the slowest row, where the reply is held back for 8000 ms.
    QVERIFY(errors.wait(20000));
    // A later good request's answer is the only join answer: the failed one never emitted its own.
    QVERIFY(m_peer.platform->reset());
    client->setJoinCourse(courseBody(), tokenHeaders());
    QVERIFY(answers.wait(15000));
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers.at(0).at(0).toBool(), true);
    // Still one: the failure was reported once and the good request added no error.
    QCOMPARE(errors.size(), 1);
}

void tst_ZuClassRecordHttpSession::emptyTokenStillSendsTheHeaders()
{
    // The token is emptied here and in the headers passed below, so neither place can supply one.
    m_peer.setProperties(0, QString());
    const QString path = PlatformPeer::gatewayPath(0) + ZuClassRecordPath::kFlush;
    Client *client = Client::getInstance();
    QSignalSpy answers(client, &Client::signalSetFlushCourse);
    const int before = m_peer.platform->requests(path).size();
    client->setFlushCourse(courseBody(), tokenHeaders(QString()));
    QVERIFY(answers.wait(15000));
    QCOMPARE(answers.at(0).at(0).toBool(), false); // the stand-in wants a token
    const QList<QJsonObject> seen = m_peer.platform->requests(path).mid(before);
    QCOMPARE(seen.size(), 1);
    // Presence is checked apart from the value, as an empty value alone would not prove that the
    // header went out.
    QVERIFY(PlatformPeer::hasHeader(seen.first(), "Authorization"));
    QVERIFY(PlatformPeer::hasHeader(seen.first(), "access_token"));
    QCOMPARE(PlatformPeer::header(seen.first(), "Authorization"), QString());
    QCOMPARE(PlatformPeer::header(seen.first(), "access_token"), QString());
}

// Written by hand instead of QTEST_MAIN because the time zone has to be set before the application
// object exists.
int main(int argc, char **argv)
{
    // Fixes the zone that requests() expects in the header and the log, whatever the machine's own
    // setting.
    qputenv("TZ", "Asia/Tokyo");
    QApplication app(argc, argv);
    tst_ZuClassRecordHttpSession test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zuclassrecordhttpsession.moc"
