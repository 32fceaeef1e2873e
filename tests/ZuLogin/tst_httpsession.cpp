// The login chain of HttpSession end to end: the platform stand-in (tests/peers/platform, which decrypts
// the login body with python3-cryptography), the signalling gateway stand-in and the real session library
// over Confera. A message handler watches every log line of the program for secrets.

#include "httpsession.h"
#include "loginfixture.h"
#include "loginpaths.h"
#include "loginsession.h"
#include "messagecapture.h"
#include "qaesencryption.h"
#include "replylimits.h"

#include "confera.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QUuid>
#include <QtTest>

using namespace loginfixture;

class tst_HttpSession : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test runs the slots in the order of declaration, and two of them rest on it:
    // failedConnect() needs the first connect of the process, and deviceIdIsMadeOnce() needs
    // settings that hold no device id yet. Add new cases below these two.
    void failedConnect();
    void deviceIdIsMadeOnce();
    void chain_data();
    void chain();
    void organisationLogin_data();
    void organisationLogin();
    void stallAtEachStepGivesOnlyNetworkError_data();
    void stallAtEachStepGivesOnlyNetworkError();
    void cipherKeySetting_data();
    void cipherKeySetting();
    void resultsAfterTheLoginEndedAreDropped();
    void errorTypeIsThatOfTheLastAttempt();

private:
    // A fresh client with zu-service set and, under the device gateway, its tenant id fetched.
    std::unique_ptr<HttpSession> makeSession(int service)
    {
        // The properties belong to the application and outlive a session, so what an earlier login
        // stored has to go before the new session is made.
        LoginPeers::resetProperties(service);
        auto session = std::make_unique<HttpSession>();
        // Set by hand because answers of the session library are dropped while it is false;
        // resultsAfterTheLoginEndedAreDropped() shows both states.
        session->m_loginActive = true;
        // The tenant id arrives some time after construction, and chain() expects it as a header
        // on each request under service 1. Null means it did not come within 15 s, so callers
        // check the pointer before they use it. Service 0 does not wait.
        if (service == 1 && !QTest::qWaitFor([&] { return !session->m_tenantId.isEmpty(); }, 15000))
            return nullptr;
        return session;
    }
    // The prefix differs between the two services, so a scripted reply or a request count must be
    // asked for with the service the session was made with.
    QString path(int service, const QString &step) const { return m_peers.gatewayPath(service) + step; }
    // The requests of each chain step so far.
    QList<QList<QJsonObject>> stepRequests(int service)
    {
        // The order of the steps here is the order of the chain, and chainRequestsSince() keeps
        // it: phone check, login, personal info, account info.
        QList<QList<QJsonObject>> out;
        for (const char *step : { ZuLoginPath::kPhoneIsUse, ZuLoginPath::kLogin, ZuLoginPath::kPersonalInfo,
                 ZuLoginPath::kAccountInfo })
            out << m_peers.platform->requests(path(service, QLatin1String(step)));
        return out;
    }
    // The chain requests sent since before (a stepRequests result), in step order.
    QList<QJsonObject> chainRequestsSince(int service, const QList<QList<QJsonObject>> &before)
    {
        // For each step the requests already there are skipped and the rest appended. If the four
        // steps had 3, 3, 2 and 2 requests and now have 4, 4, 2 and 2, the result has two entries:
        // at(0) the phone check and at(1) the login. The order is by step and not by time, so an
        // index equals a step as long as each step is sent once.
        QList<QJsonObject> out;
        const QList<QList<QJsonObject>> now = stepRequests(service);
        for (int step = 0; step < now.size(); ++step)
            out += now.at(step).mid(before.at(step).size());
        return out;
    }
    // Waits for the one loginResult, or for sigNetworkError.
    bool waitForEnd(QSignalSpy &results, QSignalSpy &networkErrors)
    {
        // Watching both spies lets an attempt that ends the wrong way fail on the counts at once
        // instead of after 30 s. qWaitFor() tests its condition before it waits, so a signal that
        // came during the login call counts too.
        return QTest::qWaitFor([&] { return results.size() + networkErrors.size() > 0; }, 30000);
    }

    std::unique_ptr<testsupport::MessageCapture> m_capture; // installed after Qt Test's own handler
    LoginPeers m_peers;
    QStringList m_cipherTexts; // the encrypted login fields, to look for in the log
};

void tst_HttpSession::initTestCase()
{
    // Capturing starts ahead of the peers, so lines logged during their start are searched as
    // well.
    m_capture = std::make_unique<testsupport::MessageCapture>();
    qRegisterMetaType<HttpSession::VerifyType>();
    QVERIFY(m_peers.start());
    // ECB takes no initialisation vector: the same text under the same key gives the same bytes
    // each time. That is why the encrypted fields can be worked out here once and later searched
    // for in the log as Base64.
    QAESEncryption aes(QAESEncryption::Bits128, QAESEncryption::Ecb, QAESEncryption::Pkcs7Padding);
    for (const QString &text : { kAccount1, kPassword1, kAccount2, kPassword2 })
        m_cipherTexts << QString::fromLatin1(aes.encrypt(text.toLocal8Bit(), ZuLoginPath::kDefaultCipherKey).toBase64());
}

void tst_HttpSession::cleanupTestCase()
{
    // The two literal keys are those cipherKeySetting() configures. A new row with another
    // password, token or key is covered by this search once its value is listed here.
    const QStringList secrets = QStringList { kPassword1, kPassword2, QStringLiteral("tk-u1001"),
                                    QStringLiteral("tk-u1002"), QLatin1String(ZuLoginPath::kDefaultCipherKey),
                                    QStringLiteral("0123456789abcdef"), QStringLiteral("short-key") }
        + m_cipherTexts;
    const QStringList lines = m_capture->lines();
    QVERIFY(lines.size() > 20); // the handler did see the program's lines
    // The failure message leaves the value out, so that a failing run does not print the secret
    // itself.
    for (const QString &secret : secrets)
        QVERIFY2(lines.filter(secret).isEmpty(), qPrintable(QStringLiteral("a log line holds a secret")));
    m_capture.reset();
    rtc::Confera::destroy(); // its pools are joined before the process ends
}

void tst_HttpSession::deviceIdIsMadeOnce()
{
    // With an id already stored, the test would pass without one ever being made.
    QVERIFY(LoginPeers::settingValue("user", "deviceid").toString().isEmpty());
    QVERIFY(m_peers.gateway.command(QStringLiteral("token tk-u1001")));
    QString deviceId;
    // Each round uses a new HttpSession, so the second can know the id from the settings but not
    // from the first object's members.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto session = makeSession(1);
        QVERIFY(session);
        QSignalSpy results(session.get(), &HttpSession::loginResult);
        session->login(kAccount1, kPassword1);
        QVERIFY(results.wait(30000));
        QCOMPARE(results.first().at(0).toBool(), true);
        const QString stored = LoginPeers::settingValue("user", "deviceid").toString();
        // QUuid::fromString() reads a UUID with or without braces, so the check after this one is
        // what pins the form without them.
        QVERIFY(!QUuid::fromString(stored).isNull());
        QVERIFY(!stored.startsWith(QLatin1Char('{')));
        if (attempt == 0)
            deviceId = stored;
        QCOMPARE(stored, deviceId);
        LoginSession::getInstance()->logout(); // so that the next login reaches the gateway again
    }
    // The gateway notes the user id followed by the device id. Two matching lines show that both
    // logins sent the stored id and not just that it was stored.
    const QStringList logins = m_peers.gateway.seen().filter(QStringLiteral(" u1001 ") + deviceId);
    QCOMPARE(logins.size(), 2);
}

// Each row is one password login. The requests column tells how far the chain got: 1 means it
// ended at the phone check, 2 at the login, 3 at the personal info and 4 that all steps were sent.
// A row with ok set and an empty expected map is held against the full property table in chain();
// a filled map checks just the properties it names.
void tst_HttpSession::chain_data()
{
    QTest::addColumn<int>("service");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("knobStep"); // a gateway path whose reply is scripted, or empty
    QTest::addColumn<QJsonObject>("knobs");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("err");
    QTest::addColumn<int>("errorType");
    QTest::addColumn<int>("requests"); // chain requests the platform saw
    QTest::addColumn<QVariantMap>("expected"); // properties (besides the user record's, checked by ok)

    const QString account = ZuLoginPath::kAccountInfo;
    const QString personal = ZuLoginPath::kPersonalInfo;
    QTest::newRow("device gateway: success") << 1 << kAccount1 << kPassword1 << QString() << QJsonObject() << true
                                             << QString() << 0 << 4 << QVariantMap();
    QTest::newRow("plain gateway: success") << 0 << kAccount2 << kPassword2 << QString() << QJsonObject() << true
                                            << QString() << 0 << 4 << QVariantMap();
    // A phone check that fails as a request keeps error type 0; the next row, where the check
    // succeeds and reports an unknown number, gives type 1.
    QTest::newRow("account check fails: login failed")
        << 1 << kAccount1 << kPassword1 << QString(ZuLoginPath::kPhoneIsUse) << QJsonObject { { "codes", QJsonArray { 500 } } }
        << false << "Login failed" << 0 << 1 << QVariantMap();
    QTest::newRow("unknown phone: data \"0\"") << 1 << "13900000000" << kPassword1 << QString() << QJsonObject() << false
                                                << "Mobile phone number is not registered" << 1 << 1 << QVariantMap();
    // The same envelope with the number 0 in place of the text "0" does not count as unregistered,
    // so all four steps follow.
    QTest::newRow("phone check data is the number 0: goes on")
        << 1 << kAccount1 << kPassword1 << QString(ZuLoginPath::kPhoneIsUse)
        << QJsonObject { { "json", QJsonObject { { "code", 200 }, { "data", 0 } } } } << true << QString() << 0 << 4
        << QVariantMap();
    // The scripted "1" lets an unknown number past the phone check, so that the login step is the
    // one to refuse it. Hence 2 requests, and another message than for an unregistered number.
    QTest::newRow("2008: account does not exist")
        << 1 << "13900000077" << kPassword1 << QString(ZuLoginPath::kPhoneIsUse)
        << QJsonObject { { "json", QJsonObject { { "code", 200 }, { "data", "1" } } } } << false
        << "The account does not exist or has been deleted" << 0 << 2 << QVariantMap();
    QTest::newRow("wrong password") << 1 << kAccount1 << "wrong" << QString() << QJsonObject() << false
                                    << "Account password error" << 0 << 2 << QVariantMap();
    QTest::newRow("non-JSON at step 1") << 0 << kAccount1 << kPassword1 << QString(ZuLoginPath::kPhoneIsUse)
                                        << QJsonObject { { "body", "<html>" } } << false << "Login failed" << 0 << 1
                                        << QVariantMap();
    // Token and uuid are both stored by the time step 3 runs. Its failure takes back the token and
    // leaves the uuid, so code that asks whether someone is signed in cannot go by the uuid.
    QTest::newRow("non-JSON at step 3: token cleared")
        << 0 << kAccount1 << kPassword1 << personal << QJsonObject { { "body", "<html>" } } << false
        << "Account password error" << 0 << 3 << QVariantMap { { "token", QString() }, { "uuid", "u1001" } };
    // The subject id was stored before step 4 and stays, while the token is cleared.
    QTest::newRow("non-JSON at step 4: json format error, token cleared")
        << 1 << kAccount1 << kPassword1 << account << QJsonObject { { "body", "not json" } } << false
        << "json format error" << 0 << 4 << QVariantMap { { "token", QString() }, { "zu-subjectId", "S1" } };
    QTest::newRow("step 4 fails: its msg") << 1 << kAccount1 << kPassword1 << account
                                           << QJsonObject { { "json", QJsonObject { { "code", 500 }, { "msg", "no account" } } } }
                                           << false << "no account" << 0 << 4 << QVariantMap { { "token", QString() } };
    // isAdmin is taken as a number and gives role 1, but the numeric roleLevel 2 ends up as 0. The
    // scripted reply names no area and has "aff" for the school, so the area is A10 and the school
    // AFF-1, where the plain success row has AREA-7 and SC1.
    QTest::newRow("roleLevel as a number reads 0")
        << 1 << kAccount1 << kPassword1 << account
        << QJsonObject { { "json",
               QJsonObject { { "code", 200 }, { "data", QJsonObject { { "isAdmin", 1 }, { "roleLevel", 2 }, { "aff", "AFF-1" } } } } } }
        << true << QString() << 0 << 4
        << QVariantMap { { "zu-roleLevel", 0 }, { "zu-schoolId", "AFF-1" }, { "zu-areaId", "A10" }, { "zu-role", 1 } };
}

// Runs one row of chain_data(): script the platform, log in, then check the result signal, the
// requests and the properties in that order.
void tst_HttpSession::chain()
{
    QFETCH(int, service);
    QFETCH(QString, username);
    QFETCH(QString, password);
    QFETCH(QString, knobStep);
    QFETCH(QJsonObject, knobs);
    QFETCH(bool, ok);
    QFETCH(QString, err);
    QFETCH(int, errorType);
    QFETCH(int, requests);
    QFETCH(QVariantMap, expected);

    QVERIFY(m_peers.platform->reset());
    // The snapshot comes before the session is made, so whatever the row sends on these paths is
    // counted.
    const auto seenBefore = stepRequests(service);
    if (!knobStep.isEmpty())
        QVERIFY(m_peers.platform->set(path(service, knobStep), knobs));
    // Any number but kAccount1 falls to the second user here. For the unregistered numbers the
    // choice has no effect, since those rows end before a token is used.
    const bool first = username == kAccount1;
    QVERIFY(m_peers.gateway.command(QStringLiteral("token ") + (first ? "tk-u1001" : "tk-u1002")));
    auto session = makeSession(service);
    QVERIFY(session);
    QSignalSpy results(session.get(), &HttpSession::loginResult);
    QSignalSpy networkErrors(session.get(), &HttpSession::sigNetworkError);
    QSignalSpy heads(session.get(), &HttpSession::sigHeadImageDownloadFinished);
    session->login(username, password);
    QVERIFY(waitForEnd(results, networkErrors));
    // Bad codes and unreadable bodies count as answers and end in loginResult. Time-outs and
    // oversized replies are the business of stallAtEachStepGivesOnlyNetworkError().
    QCOMPARE(networkErrors.size(), 0);
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().at(0).toBool(), ok);
    QCOMPARE(results.first().at(1).toString(), err);
    // False for a password login even when it fails; organisationLogin() expects true here on a
    // failure.
    QCOMPARE(results.first().at(2).toBool(), false);
    QCOMPARE(session->m_loginErrorType, errorType);
    QCOMPARE(session->m_username, username);
    QCOMPARE(session->m_password, password);

    const QList<QJsonObject> seen = chainRequestsSince(service, seenBefore);
    // The indexes below rest on this count: a failing QCOMPARE leaves the function, so at(0) and
    // at(1) are not reached with too few entries.
    QCOMPARE(seen.size(), requests);
    for (const QJsonObject &request : seen) {
        // The tenant id goes with the device gateway. Under service 0 the header has to read as
        // empty.
        QCOMPARE(LoginPeers::header(request, "tenant-id"),
            service == 1 ? QStringLiteral("tenant-") + m_peers.platform->origin() : QString());
        QCOMPARE(LoginPeers::header(request, "device_type"), QStringLiteral("client"));
    }
    QVERIFY(!LoginPeers::hasHeader(seen.at(0), "Authorization")); // steps 1 and 2 carry no token
    if (requests >= 2) {
        const QJsonObject loginBody = QJsonDocument::fromJson(seen.at(1).value("body").toString().toUtf8()).object();
        QCOMPARE(loginBody.value("platformCode").toString(), QStringLiteral("206"));
        if (service == 1) {
            // What was typed reached the platform, which decrypted it on its own.
            QCOMPARE(seen.at(1).value("account").toString(), username);
            QVERIFY(loginBody.value("password").toString() != password);
        } else {
            // The plain gateway gets the password as typed, while the device gateway must never
            // see it in that form in the body.
            QCOMPARE(loginBody.value("password").toString(), password);
        }
    }
    // Steps 3 and 4 carry the token under both header names. For rows that ended earlier, mid(2)
    // is empty and the loop does nothing.
    for (const QJsonObject &request : seen.mid(2)) {
        const QString token = first ? QStringLiteral("tk-u1001") : QStringLiteral("tk-u1002");
        QCOMPARE(LoginPeers::header(request, "Authorization"), token);
        QCOMPARE(LoginPeers::header(request, "access_token"), token);
    }

    QVariantMap actual = LoginPeers::properties();
    if (ok && expected.isEmpty()) {
        // The whole property table of a sign-in, and nothing else.
        QTRY_COMPARE_WITH_TIMEOUT(heads.size(), 1, 15000);
        actual = LoginPeers::properties();
        const QString uuid = first ? "u1001" : "u1002";
        // The address of the picture follows the service: straight from the platform's origin
        // under the device gateway, and below /gateway on the domain under the plain one.
        const QString head = service == 1
            ? QStringLiteral("http://%1/resDir/head/%2.png").arg(m_peers.platform->origin(), uuid)
            : QStringLiteral("%1/gateway/resDir/head/%2.png").arg(m_peers.domain(), uuid);
        const QVariantMap table { { "zu-service", service }, { "zu-appid", "app" }, { "zu-domain", m_peers.domain() },
            { "token", first ? "tk-u1001" : "tk-u1002" }, { "uuid", uuid },
            { "userName", first ? "Demo Teacher" : "Demo Student" }, { "viaurl", head }, { "account", username },
            { "zu-areaId", first ? "AREA-7" : "A11" }, { "zu-pwd", password },
            { "zu-subjectId", first ? "S1" : "S2" }, { "zu-subjectName", first ? "Mathematics" : "Physics" },
            { "zu-schoolId", first ? "SC1" : "SCH-9" }, { "zu-isAdmin", first ? 1 : 0 },
            { "zu-roleLevel", first ? 2 : 5 }, { "zu-role", first ? 1 : 2 }, { "isViaLocal", true },
            { "viaLocal",
                QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/imageCache/via/" + uuid
                    + ".png" } };
        // Comparing whole maps makes an extra property fail as well as a missing one, so a
        // property newly set at sign-in needs an entry in the table.
        QCOMPARE(actual, table);
        QCOMPARE(session->m_user.role, first ? 1 : 2);
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(actual.value(it.key()), it.value());
    // A login that fails at step 4 has already stored a uuid and a subject; zu-role is the
    // property that must not appear before the chain has succeeded.
    if (!ok)
        QVERIFY(!actual.contains("zu-role"));
}

void tst_HttpSession::organisationLogin_data()
{
    QTest::addColumn<QString>("openId");
    QTest::addColumn<QJsonObject>("knobs");
    QTest::addColumn<QList<int>>("loginTypes"); // as sent, in order
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("err");
    QTest::addColumn<bool>("popWidget");
    QTest::addColumn<int>("errorType");
    QTest::newRow("bound with type 1: success") << "open-1001" << QJsonObject() << QList<int> { 1 } << true << QString()
                                                << false << 0;
    QTest::newRow("1004 is retried once with 2") << "open-1002" << QJsonObject() << QList<int> { 1, 2 } << true
                                                 << QString() << false << 0;
    // The second 1004 ends the login: the list stays at two attempts, so there is no loop of
    // retries.
    QTest::newRow("1004 twice: account password error")
        << "open-1002" << QJsonObject { { "codes", QJsonArray { 1004, 1004 } } } << QList<int> { 1, 2 } << false
        << "Account password error" << false << 0;
    // An unbound account has no error text; the pop-up flag and error type 2 carry the outcome
    // instead.
    QTest::newRow("2002: not bound, pop-up") << "open-unknown" << QJsonObject() << QList<int> { 1 } << false << QString()
                                             << true << 2;
    QTest::newRow("2008") << "open-1001" << QJsonObject { { "codes", QJsonArray { 2008 } } } << QList<int> { 1 } << false
                          << "The account does not exist or has been deleted" << false << 0;
}

void tst_HttpSession::organisationLogin()
{
    QFETCH(QString, openId);
    QFETCH(QJsonObject, knobs);
    QFETCH(QList<int>, loginTypes);
    QFETCH(bool, ok);
    QFETCH(QString, err);
    QFETCH(bool, popWidget);
    QFETCH(int, errorType);

    QVERIFY(m_peers.platform->reset());
    const QString organPath = path(1, ZuLoginPath::kOrganLogin);
    // Counted after reset() and before the login, so that mid(before) below holds this row's
    // attempts alone.
    const int before = m_peers.platform->requests(organPath).size();
    if (!knobs.isEmpty())
        QVERIFY(m_peers.platform->set(organPath, knobs));
    // These two settings come back as openId and deviceId in the request body, so they must be
    // written before organLogin() runs.
    LoginPeers::setSetting("login", "userId", openId);
    LoginPeers::setSetting("login", "tolvashDeviceId", "tolvash-7");
    QVERIFY(m_peers.gateway.command(QStringLiteral("token ") + (openId == "open-1002" ? "tk-u1002" : "tk-u1001")));
    auto session = makeSession(1);
    QVERIFY(session);
    QSignalSpy results(session.get(), &HttpSession::loginResult);
    QSignalSpy networkErrors(session.get(), &HttpSession::sigNetworkError);
    // The argument is the login type tried first, the leading 1 in each row.
    session->organLogin(1);
    QVERIFY(waitForEnd(results, networkErrors));
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().at(0).toBool(), ok);
    QCOMPARE(results.first().at(1).toString(), err);
    QCOMPARE(results.first().at(2).toBool(), !ok);
    QCOMPARE(results.first().at(3).toBool(), popWidget);
    QCOMPARE(session->m_loginErrorType, errorType);

    const QList<QJsonObject> sent = m_peers.platform->requests(organPath).mid(before);
    QCOMPARE(sent.size(), loginTypes.size());
    for (int i = 0; i < sent.size(); ++i) {
        const QJsonObject body = QJsonDocument::fromJson(sent.at(i).value("body").toString().toUtf8()).object();
        // toInt(-1) gives -1 for a missing field and for a text such as "1", so a match means a
        // real JSON number.
        QCOMPARE(body.value("loginType").toInt(-1), loginTypes.at(i));
        QVERIFY(body.value("loginType").isDouble());
        QCOMPARE(body.value("openId").toString(), openId);
        QCOMPARE(body.value("deviceId").toString(), QStringLiteral("tolvash-7"));
        QCOMPARE(body.value("platformCode").toString(), QStringLiteral("206"));
    }
    if (ok) // no password in an organisation login
        QVERIFY(!QCoreApplication::instance()->property(ZuAppProperty::kZuPwd).isValid());
}

void tst_HttpSession::stallAtEachStepGivesOnlyNetworkError_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QJsonObject>("knobs");
    // The platform answers after 6 s: the client's 5 s transfer time-out ends the attempt. A reply past
    // the shared limits takes the same path: a dripping one, or one past 1 MiB.
    const QList<QPair<const char *, QString>> steps { { "step 1", ZuLoginPath::kPhoneIsUse },
        { "step 2", ZuLoginPath::kLogin }, { "step 3", ZuLoginPath::kPersonalInfo },
        { "step 4", ZuLoginPath::kAccountInfo } };
    for (int i = 0; i < steps.size(); ++i) {
        // A stalled step has still been sent, so it counts: a stall at step 3 (i = 2) leaves 3
        // requests. Each step gets this row and one more for each breach of the reply limits.
        QTest::newRow(steps.at(i).first) << steps.at(i).second << i + 1 << QJsonObject { { "delayMs", 6000 } };
        for (const replylimits::Breach &breach : replylimits::breaches())
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(steps.at(i).first, breach.name)))
                << steps.at(i).second << i + 1 << breach.knobs;
    }
}

// A reply that does not arrive in full must end the attempt with one sigNetworkError and no
// loginResult, or a caller would handle the same failure twice.
void tst_HttpSession::stallAtEachStepGivesOnlyNetworkError()
{
    QFETCH(QString, step);
    QFETCH(int, requests);
    QFETCH(QJsonObject, knobs);
    QVERIFY(m_peers.platform->reset());
    const auto before = stepRequests(1);
    QVERIFY(m_peers.platform->set(path(1, step), knobs));
    auto session = makeSession(1);
    QVERIFY(session);
    QSignalSpy results(session.get(), &HttpSession::loginResult);
    QSignalSpy networkErrors(session.get(), &HttpSession::sigNetworkError);
    // Needs a name: the object has to live until the end of the function to cover the login, and
    // an unnamed temporary would be gone before login() is called.
    const replylimits::ShortDeadline deadline(knobs);
    session->login(kAccount1, kPassword1);
    QVERIFY(networkErrors.wait(30000));
    QCOMPARE(networkErrors.size(), 1);
    QCOMPARE(results.size(), 0);
    QCOMPARE(chainRequestsSince(1, before).size(), requests); // nothing after the failed step
}

void tst_HttpSession::cipherKeySetting_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("err");
    QTest::addColumn<int>("requests");
    QTest::newRow("a configured 16-byte key is used") << "0123456789abcdef" << true << QString() << 4;
    // The phone check goes out and passes; the nine-character key then stops the login before step
    // 2 is sent, hence 1 request.
    QTest::newRow("a key of another length fails the login") << "short-key" << false << "Login failed" << 1;
}

void tst_HttpSession::cipherKeySetting()
{
    QFETCH(QString, key);
    QFETCH(bool, ok);
    QFETCH(QString, err);
    QFETCH(int, requests);
    QVERIFY(m_peers.platform->reset());
    // Platform and client need the same key, one to decrypt and the other to encrypt, so both are
    // told.
    QVERIFY(m_peers.platform->command({ { "cmd", "cipherKey" }, { "key", key } }));
    LoginPeers::setSetting("login", "cipherKey", key);
    QVERIFY(m_peers.gateway.command(QStringLiteral("token tk-u1001")));
    const auto before = stepRequests(1);
    // Counted beforehand because the capture holds the lines of the whole run; only the increase
    // belongs to this row.
    const int keyLines = m_capture->count(QStringLiteral("cipherKey"));
    auto session = makeSession(1);
    QVERIFY(session);
    QSignalSpy results(session.get(), &HttpSession::loginResult);
    session->login(kAccount1, kPassword1);
    QVERIFY(results.wait(30000));
    // Both sides return to the default key ahead of the comparisons. A failing QCOMPARE would
    // leave the function, and the later cases would then log in with this row's key.
    LoginPeers::setSetting("login", "cipherKey", QLatin1String(ZuLoginPath::kDefaultCipherKey));
    QVERIFY(m_peers.platform->command({ { "cmd", "cipherKey" }, { "key", ZuLoginPath::kDefaultCipherKey } }));
    QCOMPARE(results.first().at(0).toBool(), ok);
    QCOMPARE(results.first().at(1).toString(), err);
    QCOMPARE(chainRequestsSince(1, before).size(), requests);
    QCOMPARE(m_capture->count(QStringLiteral("cipherKey")) - keyLines, ok ? 0 : 1); // named, never shown
}

// The session library's answers count only while the plug-in serves a login.
void tst_HttpSession::resultsAfterTheLoginEndedAreDropped()
{
    QVERIFY(m_peers.platform->reset());
    QVERIFY(m_peers.gateway.command(QStringLiteral("token tk-u1001")));
    auto session = makeSession(1);
    QVERIFY(session);
    session->m_loginActive = false;
    QSignalSpy results(session.get(), &HttpSession::loginResult);
    // The spy sits on the shared LoginSession. Waiting for its connectResult proves that an answer
    // did come, so the empty results below mean it was dropped and not that it was late.
    QSignalSpy connects(LoginSession::getInstance(), &LoginSession::connectResult);
    session->login(kAccount1, kPassword1);
    QVERIFY(connects.wait(30000));
    QCOMPARE(results.size(), 0);
    // With no session login sent, a later connect answer while active still drives the chain.
    session->m_loginActive = true;
    // 0 means the connect was started; its answer then runs the rest of the chain with the token
    // stored by the login above.
    QCOMPARE(LoginSession::getInstance()->startConnect(), 0);
    QVERIFY(results.wait(30000));
    QCOMPARE(results.first().at(0).toBool(), true);
}

// The login page routes a failure by m_loginErrorType: an earlier attempt's kind must not stick.
void tst_HttpSession::errorTypeIsThatOfTheLastAttempt()
{
    QVERIFY(m_peers.platform->reset());
    auto session = makeSession(1);
    QVERIFY(session);
    QSignalSpy results(session.get(), &HttpSession::loginResult);
    // Both attempts use one session object, since a new one would start with a fresh error type
    // and prove nothing. The unregistered number sets 1, and the wrong password must bring it back
    // to 0.
    session->login(QStringLiteral("13900000055"), kPassword1);
    QVERIFY(results.wait(30000));
    QCOMPARE(session->m_loginErrorType, 1);
    session->login(kAccount1, QStringLiteral("wrong"));
    QVERIFY(results.wait(30000));
    QCOMPARE(results.last().at(1).toString(), QStringLiteral("Account password error"));
    QCOMPARE(session->m_loginErrorType, 0);
}

// First in the program: the media library asks the scheduler before its first connect only.
void tst_HttpSession::failedConnect()
{
    // Code 1 makes the scheduler refuse, so the login steps themselves succeed and the failure
    // comes from the connect.
    QVERIFY(m_peers.platform->set(QStringLiteral("/v1/newSchedServer"), { { "json", QJsonObject { { "Code", 1 } } } }));
    QVERIFY(m_peers.gateway.command(QStringLiteral("token tk-u1001")));
    auto session = makeSession(1);
    QVERIFY(session);
    QSignalSpy results(session.get(), &HttpSession::loginResult);
    session->login(kAccount1, kPassword1);
    // Allows 60 s, twice the limit of the other logins, for the media library to give up.
    QVERIFY(QTest::qWaitFor([&] { return results.size() > 0; }, 60000));
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().at(0).toBool(), false);
    QCOMPARE(results.first().at(1).toString(), QStringLiteral("connect signal failed."));
    // Lets the scheduler answer normally again. deviceIdIsMadeOnce() runs next and does no reset
    // of its own, so its connect depends on this line.
    QVERIFY(m_peers.platform->reset());
}

QTEST_GUILESS_MAIN(tst_HttpSession)
#include "tst_httpsession.moc"
