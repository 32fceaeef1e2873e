// HttpSession's QR-code login and the account requests of the registration and forgotten-password pages,
// against the platform stand-in; a confirmed QR login runs on through the signalling gateway stand-in and
// the real session library. QR timer intervals are injected so that 60 ticks pass quickly.

#include "httpsession.h"
#include "loginfixture.h"
#include "loginpaths.h"
#include "messagecapture.h"

#include "confera.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace loginfixture;

// Exercises two groups of HttpSession calls under the device gateway: the QR login, which fetches
// an id, polls its status and renews it on a countdown, and the requests for verification codes,
// registration and new passwords. Each case scripts the platform, starts the operation and
// compares the signals with the requests the platform recorded. Showing that nothing more happens
// is the harder half, so cases send a query of their own behind the client's and count only after
// its answer. The platform is reset before each case, while the gateway keeps the one token it is
// given at the start.
class tst_HttpSessionQr : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void confirmedAtThirdPoll();
    void lateSecondConfirmationChangesNothing();
    void idIsRenewedAfterSixtyTicks();
    void statusWithoutTokenKeepsPolling();
    void idRequestFailures_data();
    void idRequestFailures();
    void accountRequests_data();
    void accountRequests();

private:
    QString gw(const char *step) const { return m_peers.gatewayPath(1) + QLatin1String(step); }
    std::unique_ptr<HttpSession> makeSession()
    {
        // Properties of an earlier login would otherwise survive, and confirmedAtThirdPoll()
        // checks that no password property exists.
        LoginPeers::resetProperties(1);
        auto session = std::make_unique<HttpSession>();
        session->m_loginActive = true;
        // The requests go through the device gateway, so the tenant id has to be there first. Null
        // stands for a time-out of 15 s.
        if (!QTest::qWaitFor([&] { return !session->m_tenantId.isEmpty(); }, 15000))
            return nullptr;
        return session;
    }
    // Sends one more status query straight to the platform and waits for its answer: with the same
    // delay it comes after the answers to every query the client sent before it.
    bool barrier()
    {
        // The query goes through a manager of its own and not through the session. It is recorded
        // like the client's polls, so status counts taken afterwards include one extra request.
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(m_peers.domain() + gw(ZuLoginPath::kQrLoginStatus)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply *reply = manager.post(request, R"({"qrCodeId":"barrier"})");
        QSignalSpy done(reply, &QNetworkReply::finished);
        // finished is also emitted for a failed request, so true means the exchange is over and
        // not that it succeeded. It comes from the event loop, so a spy made after post() does not
        // miss it.
        const bool ok = done.wait(30000);
        delete reply;
        return ok;
    }

    std::unique_ptr<testsupport::MessageCapture> m_capture; // installed after Qt Test's own handler
    LoginPeers m_peers;
};

void tst_HttpSessionQr::initTestCase()
{
    m_capture = std::make_unique<testsupport::MessageCapture>();
    // QSignalSpy can store an argument of this type once the type is registered; accountRequests()
    // reads it back from the first argument.
    qRegisterMetaType<HttpSession::VerifyType>();
    QVERIFY(m_peers.start());
    // The QR logins here are confirmed as kAccount1, whose token this is. One command is enough,
    // since init() resets the platform and leaves the gateway alone.
    QVERIFY(m_peers.gateway.command(QStringLiteral("token tk-u1001")));
}

// No token or password of the QR login and the account requests reached a log line.
void tst_HttpSessionQr::cleanupTestCase()
{
    const QStringList lines = m_capture->lines();
    // Shows that the client's requests were logged at all; without such lines the search below
    // would pass on an empty log.
    QVERIFY(!lines.filter(QStringLiteral("HttpSession: POST")).isEmpty());
    // "new-pass-" is the common start of the passwords accountRequests() builds, so one entry
    // covers them whatever the phone number.
    for (const QString &secret : { QStringLiteral("tk-u1001"), QStringLiteral("new-pass-") })
        QVERIFY2(lines.filter(secret).isEmpty(), "a log line holds a secret");
    m_capture.reset();
    rtc::Confera::destroy(); // its pools are joined before the process ends
}

// Qt Test calls this before each test function and each data row, so no scripted reply reaches the
// next row. Unless a case says otherwise, the third status query is answered as confirmed.
void tst_HttpSessionQr::init()
{
    QVERIFY(m_peers.platform->reset());
    QVERIFY(m_peers.platform->command({ { "cmd", "qr" }, { "confirmAt", 3 }, { "username", kAccount1 } }));
}

void tst_HttpSessionQr::confirmedAtThirdPoll()
{
    auto session = makeSession();
    QVERIFY(session);
    // The first interval is the countdown tick, the second the poll. Sixty ticks of 60 s make an
    // hour, so no renewal gets in the way, and the third poll comes about 450 ms after polling
    // starts.
    session->setQrIntervals(60000, 150);
    QSignalSpy ids(session.get(), &HttpSession::loginQRRs);
    QSignalSpy results(session.get(), &HttpSession::loginResult);
    session->startQR();
    QVERIFY(ids.wait(15000));
    QCOMPARE(ids.first().at(0).toBool(), true);
    QVERIFY(ids.first().at(1).toString().startsWith(QStringLiteral("qr-")));
    QVERIFY(results.wait(30000));
    // A poll may still be under way when the login succeeds. Its answer has to be in before the
    // results are counted, or a second loginResult could go unseen.
    QVERIFY(barrier());
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().at(0).toBool(), true);
    // A confirmed login must end the QR flow: with the id or a timer left over, polling or renewal
    // would go on behind the signed-in user.
    QVERIFY(session->m_qrCodeId.isEmpty());
    QVERIFY(!session->m_qrPollTimer->isActive());
    QVERIFY(!session->m_qrCountdownTimer->isActive());
    QCOMPARE(QCoreApplication::instance()->property(ZuAppProperty::kZuIsApp), QVariant(1));
    QCOMPARE(QCoreApplication::instance()->property(ZuAppProperty::kToken).toString(), QStringLiteral("tk-u1001"));
    QCOMPARE(QCoreApplication::instance()->property(ZuAppProperty::kUuid).toString(), QStringLiteral("u1001"));
    // A QR login has no typed password, so the property must not exist at all.
    QVERIFY(!QCoreApplication::instance()->property(ZuAppProperty::kZuPwd).isValid());
    QVERIFY(m_peers.platform->requests(gw(ZuLoginPath::kQrLoginStatus)).size() >= 4); // three, and the barrier
    // An absolute count, which fits because this is the first case of the program to log in. The
    // next case takes a difference instead.
    QCOMPARE(m_peers.platform->requests(gw(ZuLoginPath::kPersonalInfo)).size(), 1);
    QCOMPARE(ids.size(), 1);
}

// Status queries go out at every tick without waiting; answers arrive late, several of them confirmed.
void tst_HttpSessionQr::lateSecondConfirmationChangesNothing()
{
    // Overrides the 3 set by init(), so that the confirmation comes early and many later polls are
    // confirmed too.
    QVERIFY(m_peers.platform->command({ { "cmd", "qr" }, { "confirmAt", 2 } }));
    // With a poll every 100 ms and answers 800 ms late, the second query leaves at about 200 ms
    // and its confirmation arrives at about 1000 ms. By then some nine or ten queries are out, and
    // those after the second will be confirmed as well.
    QVERIFY(m_peers.platform->set(gw(ZuLoginPath::kQrLoginStatus), { { "delayMs", 800 } }));
    const int personalBefore = m_peers.platform->requests(gw(ZuLoginPath::kPersonalInfo)).size();
    auto session = makeSession();
    QVERIFY(session);
    session->setQrIntervals(60000, 100);
    QSignalSpy results(session.get(), &HttpSession::loginResult);
    session->startQR();
    QVERIFY(results.wait(30000));
    QVERIFY(barrier());
    QVERIFY(m_peers.platform->requests(gw(ZuLoginPath::kQrLoginStatus)).size() >= 4); // confirmations in flight
    QCOMPARE(results.size(), 1);
    // One more personal info request means the chain ran once; a second confirmation taken at face
    // value would have sent another.
    QCOMPARE(m_peers.platform->requests(gw(ZuLoginPath::kPersonalInfo)).size() - personalBefore, 1);
    QVERIFY(session->m_qrCodeId.isEmpty());
    QVERIFY(!session->m_qrPollTimer->isActive());
}

void tst_HttpSessionQr::idIsRenewedAfterSixtyTicks()
{
    auto session = makeSession();
    QVERIFY(session);
    // Sixty ticks of 5 ms renew the id after about 300 ms. The poll interval of ten minutes keeps
    // status queries, and with them a confirmation, out of this case.
    session->setQrIntervals(5, 600000);
    QSignalSpy ids(session.get(), &HttpSession::loginQRRs);
    session->startQR();
    // Both timers exist as soon as startQR() returns. The pointers are kept to show further down
    // that a second start reuses them; new timers beside the old ones would tick twice.
    QTimer *countdown = session->m_qrCountdownTimer;
    QTimer *poll = session->m_qrPollTimer;
    QVERIFY(countdown && poll);
    QVERIFY(ids.wait(15000));
    const QString first = ids.at(0).at(1).toString();
    QVERIFY(QTest::qWaitFor([&] { return ids.size() >= 2; }, 15000));
    QCOMPARE(ids.at(1).at(0).toBool(), true);
    QVERIFY(ids.at(1).at(1).toString() != first);
    // Polling must ask about the id on display, so the stored id has to follow the renewal.
    QCOMPARE(session->m_qrCodeId, ids.at(1).at(1).toString());
    // At least two, since the countdown keeps running and a further renewal may already have been
    // sent.
    QCOMPARE(m_peers.platform->requests(gw(ZuLoginPath::kCreateQrCodeId)).size() >= 2, true);
    // Stops the renewals first, so that the count taken next stands still until the second start.
    session->stopQR();
    // A second start keeps the timers and asks for a new id.
    const int created = m_peers.platform->requests(gw(ZuLoginPath::kCreateQrCodeId)).size();
    session->startQR();
    // stopQR() empties the id, so a filled one can only be the answer to the new request.
    QVERIFY(QTest::qWaitFor([&] { return !session->m_qrCodeId.isEmpty(); }, 15000));
    QCOMPARE(session->m_qrCountdownTimer, countdown);
    QCOMPARE(session->m_qrPollTimer, poll);
    QCOMPARE(m_peers.platform->requests(gw(ZuLoginPath::kCreateQrCodeId)).size(), created + 1);
    session->stopQR();
    // Stopping must leave neither an id nor a running timer, whichever stage the flow was in.
    QVERIFY(session->m_qrCodeId.isEmpty() && !countdown->isActive() && !poll->isActive());
}

void tst_HttpSessionQr::statusWithoutTokenKeepsPolling()
{
    // The reply succeeds and carries a status but an empty token. There is nothing to log in with,
    // so the flow has to treat it as not yet confirmed.
    QVERIFY(m_peers.platform->set(gw(ZuLoginPath::kQrLoginStatus),
        { { "json", QJsonObject { { "code", 200 }, { "data", QJsonObject { { "qrCodeStatus", "1" }, { "token", "" } } } } } }));
    auto session = makeSession();
    QVERIFY(session);
    session->setQrIntervals(60000, 50);
    QSignalSpy results(session.get(), &HttpSession::loginResult);
    const int before = m_peers.platform->requests(gw(ZuLoginPath::kQrLoginStatus)).size();
    session->startQR();
    // Five more queries at 50 ms take about a quarter of a second. A client that took the status
    // alone as a confirmation would stop its poll timer and report a result.
    QVERIFY(QTest::qWaitFor(
        [&] { return m_peers.platform->requests(gw(ZuLoginPath::kQrLoginStatus)).size() >= before + 5; }, 20000));
    QCOMPARE(results.size(), 0);
    QVERIFY(!session->m_qrCodeId.isEmpty());
    QVERIFY(session->m_qrPollTimer->isActive());
    session->stopQR();
}

void tst_HttpSessionQr::idRequestFailures_data()
{
    QTest::addColumn<QJsonObject>("knobs");
    QTest::addColumn<QString>("message");
    // A failed connection gives a fixed text, while a reply with a failure code passes on the text
    // the platform sent.
    QTest::newRow("network error") << QJsonObject { { "failTimes", 1 } } << "Network Exception Click Retry";
    QTest::newRow("failed envelope: its errorMsg") << QJsonObject { { "codes", QJsonArray { 1500 } } } << "code 1500";
}

void tst_HttpSessionQr::idRequestFailures()
{
    QFETCH(QJsonObject, knobs);
    QFETCH(QString, message);
    QVERIFY(m_peers.platform->set(gw(ZuLoginPath::kCreateQrCodeId), knobs));
    auto session = makeSession();
    QVERIFY(session);
    QSignalSpy ids(session.get(), &HttpSession::loginQRRs);
    session->startQR();
    QVERIFY(ids.wait(15000));
    // The second argument of loginQRRs has two meanings: the id when the first is true, the
    // message to show when it is false.
    QCOMPARE(ids.first().at(0).toBool(), false);
    QCOMPARE(ids.first().at(1).toString(), message);
    // After a failure nothing is left running that would ask again by itself; a new id takes
    // another startQR().
    QVERIFY(!session->m_qrCountdownTimer->isActive());
    QVERIFY(session->m_qrCodeId.isEmpty());
}

// Each row is one operation with its outcome and the paths it may send. With network set, ok and
// err are not looked at, since no result signal is expected. The sent column must be complete:
// accountRequests() also fails on a request to a known path that is not listed.
void tst_HttpSessionQr::accountRequests_data()
{
    QTest::addColumn<QString>("op"); // get, check, set; "check" and "set" first get a code
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("code"); // for check and set
    QTest::addColumn<QString>("knobPath");
    QTest::addColumn<QJsonObject>("knobs");
    QTest::addColumn<bool>("network"); // ends in sigNetworkError alone
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QStringList>("sent"); // paths the operation itself sent, in order

    const int forget = HttpSession::ForgetPassword;
    const int reg = HttpSession::Register;
    const QString isUse = ZuLoginPath::kPhoneIsUse;
    const QString forgetCode = QString(ZuLoginPath::kForgetPassCode) + "/";
    const QString regCode = QString(ZuLoginPath::kRegisterPhoneCaptcha) + "/";
    const QJsonObject none;
    // Registering needs a free number and a forgotten password a registered one, so the same phone
    // check is read in opposite ways by these first four rows. The register rows with a free
    // number each have their own, so what one leaves on the platform cannot change another.
    QTest::newRow("register code: free phone")
        << "get" << reg << "13900000001" << "" << "" << none << false << true << "" << QStringList { isUse, regCode + "13900000001" };
    QTest::newRow("register code: phone in use") << "get" << reg << kAccount1 << "" << "" << none << false << false
                                                 << "Phone is use" << QStringList { isUse };
    QTest::newRow("forget code: unregistered phone")
        << "get" << forget << "13900000002" << "" << "" << none << false << false
        << "Mobile phone number is not registered" << QStringList { isUse };
    QTest::newRow("forget code: registered phone")
        << "get" << forget << kAccount2 << "" << "" << none << false << true << "" << QStringList { isUse, forgetCode + kAccount2 };
    // A failed phone check gives a fixed text, and no code is requested after it. When the code
    // request itself fails, as in the next row, the platform's own message is passed on.
    QTest::newRow("phone check fails") << "get" << reg << "13900000003" << "" << isUse
                                       << QJsonObject { { "codes", QJsonArray { 500 } } } << false << false
                                       << "Captcha retrieval failed" << QStringList { isUse };
    QTest::newRow("code request fails: its msg")
        << "get" << forget << kAccount2 << "" << forgetCode + kAccount2 << QJsonObject { { "codes", QJsonArray { 1009 } } }
        << false << false << "code 1009" << QStringList { isUse, forgetCode + kAccount2 };
    QTest::newRow("phone check network error") << "get" << reg << "13900000004" << "" << isUse
                                               << QJsonObject { { "failTimes", 1 } } << true << false << ""
                                               << QStringList { isUse };
    QTest::newRow("code request network error")
        << "get" << reg << "13900000005" << "" << regCode + "13900000005" << QJsonObject { { "failTimes", 1 } } << true
        << false << "" << QStringList { isUse, regCode + "13900000005" };
    QTest::newRow("forget check: right code") << "check" << forget << kAccount2 << "246810" << "" << none << false << true
                                              << "" << QStringList { ZuLoginPath::kCheckForgetPasswordCode };
    QTest::newRow("register check: wrong code") << "check" << reg << "13900000006" << "111111" << "" << none << false
                                                << false << "Captcha error" << QStringList { ZuLoginPath::kCheckRegisterCode };
    QTest::newRow("register check: network error")
        << "check" << reg << "13900000007" << "246810" << ZuLoginPath::kCheckRegisterCode << QJsonObject { { "failTimes", 1 } }
        << true << false << "" << QStringList { ZuLoginPath::kCheckRegisterCode };
    QTest::newRow("register: new account") << "set" << reg << "13900000008" << "246810" << "" << none << false << true
                                           << "" << QStringList { ZuLoginPath::kRegisterPhone };
    // A wrong code is refused here, yet the message is the one about a registered number whatever
    // the cause. The new-password row with the same wrong code reports the platform's text
    // instead.
    QTest::newRow("register fails: always \"registered\"")
        << "set" << reg << "13900000009" << "000000" << "" << none << false << false
        << "The phone number has been registered" << QStringList { ZuLoginPath::kRegisterPhone };
    QTest::newRow("new password") << "set" << forget << kAccount2 << "246810" << "" << none << false << true << ""
                                  << QStringList { ZuLoginPath::kForgetPassUpdate };
    QTest::newRow("new password fails: its msg") << "set" << forget << kAccount1 << "000000" << "" << none << false
                                                 << false << "wrong code" << QStringList { ZuLoginPath::kForgetPassUpdate };
}

// Prepares a code where the operation needs one, counts the requests, runs the operation and
// compares signal, paths and body.
void tst_HttpSessionQr::accountRequests()
{
    QFETCH(QString, op);
    QFETCH(int, type);
    QFETCH(QString, phone);
    QFETCH(QString, code);
    QFETCH(QString, knobPath);
    QFETCH(QJsonObject, knobs);
    QFETCH(bool, network);
    QFETCH(bool, ok);
    QFETCH(QString, err);
    QFETCH(QStringList, sent);
    const auto verifyType = HttpSession::VerifyType(type);
    auto session = makeSession();
    QVERIFY(session);
    // This preparation comes before the scripted reply, the counts and the spies. A failTimes of 1
    // can thus not be used up by it, and neither its requests nor its getVerifyCodeRs are taken
    // for those of the operation.
    if (op != QLatin1String("get")) {
        QSignalSpy got(session.get(), &HttpSession::getVerifyCodeRs);
        session->getVerifyCode(verifyType, phone); // the platform "sends" its code, where it may
        QVERIFY(got.wait(15000));
    }
    if (!knobPath.isEmpty())
        QVERIFY(m_peers.platform->set(gw(knobPath.toLatin1().constData()), knobs));
    // The paths that any of these operations may use. The two code requests end in the phone
    // number, so the list has to be built for each row.
    const QStringList flowPaths { QString(ZuLoginPath::kPhoneIsUse), QString(ZuLoginPath::kForgetPassCode) + "/" + phone,
        QString(ZuLoginPath::kRegisterPhoneCaptcha) + "/" + phone, QString(ZuLoginPath::kCheckForgetPasswordCode),
        QString(ZuLoginPath::kCheckRegisterCode), QString(ZuLoginPath::kForgetPassUpdate),
        QString(ZuLoginPath::kRegisterPhone) };
    auto counts = [&] {
        QList<int> out;
        for (const QString &path : flowPaths)
            out << m_peers.platform->requests(gw(path.toLatin1().constData())).size();
        return out;
    };
    const QList<int> before = counts();

    QSignalSpy networkErrors(session.get(), &HttpSession::sigNetworkError);
    std::unique_ptr<QSignalSpy> results;
    // Keep the "new-pass-" prefix: cleanupTestCase() searches the log for it.
    const QString password = QStringLiteral("new-pass-%1").arg(phone);
    if (op == QLatin1String("get")) {
        results = std::make_unique<QSignalSpy>(session.get(), &HttpSession::getVerifyCodeRs);
        session->getVerifyCode(verifyType, phone);
    } else if (op == QLatin1String("check")) {
        results = std::make_unique<QSignalSpy>(session.get(), &HttpSession::checkVerifyCodeRs);
        session->checkVerifyCode(verifyType, phone, code);
    } else {
        results = std::make_unique<QSignalSpy>(session.get(), &HttpSession::setUserPwdRs);
        session->setUserPwd(verifyType, phone, password, code);
    }
    QVERIFY(QTest::qWaitFor([&] { return results->size() + networkErrors.size() > 0; }, 20000));
    QVERIFY(barrier()); // a further request of the flow would have been seen by now
    // An operation ends in one signal: sigNetworkError or its own result, never both.
    QCOMPARE(networkErrors.size(), network ? 1 : 0);
    if (!network) {
        QCOMPARE(results->size(), 1);
        QCOMPARE(results->first().at(0).value<HttpSession::VerifyType>(), verifyType);
        QCOMPARE(results->first().at(1).toBool(), ok);
        QCOMPARE(results->first().at(2).toString(), err);
    } else {
        QCOMPARE(results->size(), 0);
    }
    const QList<int> after = counts();
    // A listed path must have grown by exactly one and the others not at all. For "phone check
    // fails" that is 1 for the phone check and 0 for the other six, which shows that no code was
    // requested after it.
    for (int i = 0; i < flowPaths.size(); ++i)
        QVERIFY2(after.at(i) - before.at(i) == (sent.contains(flowPaths.at(i)) ? 1 : 0), qPrintable(flowPaths.at(i)));
    // The bodies of the flow, as the platform saw them.
    const QString last = sent.last();
    // The code requests carry the number in the path and are left out here. The other operations
    // send it as username in a JSON body.
    if (!last.contains(QLatin1Char('/') + phone)) {
        // barrier() posts to the status path, so the last request on this path is still the one
        // the operation sent.
        const QJsonObject body = QJsonDocument::fromJson(
            m_peers.platform->requests(gw(last.toLatin1().constData())).last().value("body").toString().toUtf8())
                                     .object();
        QCOMPARE(body.value("username").toString(), phone);
        // QJsonObject::keys() returns the names sorted, so the expected lists are alphabetical.
        // Comparing whole lists makes an extra field fail too.
        if (op == QLatin1String("check"))
            QCOMPARE(body.keys(), (QStringList { "code", "username" }));
        // The same code is called captcha when registering and code when setting a new password,
        // so the two bodies cannot share one set of names. pfId must be text: toString() gives an
        // empty string for a JSON number.
        if (op == QLatin1String("set") && type == HttpSession::Register) {
            QCOMPARE(body.keys(), (QStringList { "captcha", "password", "pfId", "username" }));
            QCOMPARE(body.value("pfId").toString(), QStringLiteral("11"));
        }
        if (op == QLatin1String("set") && type == HttpSession::ForgetPassword)
            QCOMPARE(body.keys(), (QStringList { "code", "password", "username" }));
    }
}

QTEST_GUILESS_MAIN(tst_HttpSessionQr)
#include "tst_httpsessionqr.moc"
