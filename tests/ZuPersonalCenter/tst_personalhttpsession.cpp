// The personal centre's HTTP session against the platform stand-in on loopback: one signal per answer,
// the device log-out, transport failures, the addresses, the header order, the multipart upload as it
// arrived, and a log that never holds the token, a password or a code.
#include "messagecapture.h"
#include "platformpeer.h"
#include "replylimits.h"
#include "zupersonalhttpsession.h"

#include <QFile>
#include <QJsonArray>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kWaitMs = 30000;
// Kept without "/gateway", because baseAddress puts different prefixes before it.
const QString kAccountPath = QStringLiteral("/user/edu/cloud/get/account/by/userId");
// The passwords and the code are unusual strings on purpose of the log search: a hit in
// logHoldsNoSecret can then only come from a request.
const QString kPassword = QStringLiteral("demo-pass-1");
const QString kNewPassword = QStringLiteral("fresh-pass-9");
const QString kCode = QStringLiteral("246810");

using Headers = ZuPersonalHttpSession::Headers;

// Only access_token is given by the caller; the Authorization header seen in headersInOrder is
// added by the session.
Headers tokenHeader() { return { { QStringLiteral("access_token"), platformpeer::kToken } }; }

// One spy on every signal of the session, so a row can say which one answered and that no other did.
class AllSignals
{
public:
    // Must be built before the request is sent, as a spy records only what is emitted after its
    // construction. The spies are keyed by name, so of two overloads with one name only the last
    // would be kept.
    AllSignals()
    {
        const QMetaObject *meta = ZuPersonalHttpSession::getInstance()->metaObject();
        // Starting at methodOffset() leaves out signals inherited from the base class, such as
        // destroyed(), which are no answers.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() != QMetaMethod::Signal)
                continue;
            m_spies.insert(QString::fromLatin1(method.name()),
                QSharedPointer<QSignalSpy>::create(ZuPersonalHttpSession::getInstance(), method));
        }
    }
    int total() const
    {
        int sum = 0;
        for (const auto &spy : m_spies)
            sum += spy->count();
        return sum;
    }
    // Returns at the first signal, or at once if one has already come. It does not linger for a
    // second one; names() shows what had arrived by then.
    bool wait() const { return QTest::qWaitFor([this] { return total() > 0; }, kWaitMs); }
    // The names of the signals that came, each as often as it came.
    QStringList names() const
    {
        // A signal that came twice is listed twice, so comparing with a one-element list also
        // catches a doubled answer.
        QStringList fired;
        for (auto it = m_spies.cbegin(); it != m_spies.cend(); ++it) {
            for (int i = 0; i < it.value()->count(); ++i)
                fired << it.key();
        }
        return fired;
    }
    // Gives the arguments of the first emission, or an empty list if there was none. The name must
    // be a signal of the session, since an unknown one yields a null spy; callers compare names()
    // first.
    QList<QVariant> arguments(const QString &name) const { return m_spies.value(name)->value(0); }

private:
    QMap<QString, QSharedPointer<QSignalSpy>> m_spies;
};

// Lets a data row name its operation as text. The name must be a key of the table: value() gives a
// null member pointer for another one, and calling through that is undefined.
void call(const QString &operation, const QByteArray &body)
{
    ZuPersonalHttpSession *session = ZuPersonalHttpSession::getInstance();
    const Headers headers = tokenHeader();
    static const QMap<QString, void (ZuPersonalHttpSession::*)(const QByteArray &, const Headers &)> operations {
        { "getAccountByUserId", &ZuPersonalHttpSession::getAccountByUserId },
        { "modAccount", &ZuPersonalHttpSession::modAccount },
        { "updateHeader", &ZuPersonalHttpSession::updateHeader },
        { "modMobile", &ZuPersonalHttpSession::modMobile },
        { "modPassword", &ZuPersonalHttpSession::modPassword },
        { "getEmailCode", &ZuPersonalHttpSession::getEmailCode },
        { "bindEmail", &ZuPersonalHttpSession::bindEmail },
        { "getRegisterPhoneCaptcha", &ZuPersonalHttpSession::getRegisterPhoneCaptcha },
        { "loginout", &ZuPersonalHttpSession::loginout },
    };
    (session->*operations.value(operation))(body, headers);
}

QByteArray json(const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

} // namespace

// The session is a singleton used by all cases, so nothing of it is rebuilt between them; init()
// resets the platform and the application properties instead. The log is kept over the whole run,
// for the last case.
class tst_PersonalHttpSession : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void answers_data();
    void answers();
    void transportFailures_data();
    void transportFailures();
    void baseAddress_data();
    void baseAddress();
    void captchaIsOneSegment_data();
    void captchaIsOneSegment();
    void headersInOrder();
    void twoReceivers();
    void uploadAsItArrived();
    void logHoldsNoSecret();

private:
    // Installed in initTestCase, after the test library's own handler, which it passes lines on to.
    std::unique_ptr<testsupport::MessageCapture> m_log;
    PlatformPeer m_peer;
};

void tst_PersonalHttpSession::initTestCase()
{
    m_log = std::make_unique<testsupport::MessageCapture>();
    QVERIFY(m_peer.start());
}

// Runs before each data row too, so a scripted answer or a service number set by one row does not
// reach the next.
void tst_PersonalHttpSession::init()
{
    QVERIFY(m_peer.platform->reset());
    m_peer.setProperties(0);
    qApp->setProperty(ZuAppProperty::kUuid, QStringLiteral("u1001"));
}

// Rows with empty knobs take the platform's own answer, the others a scripted one. The body
// matters only where the platform judges it; the scripted rows mostly send an empty object.
void tst_PersonalHttpSession::answers_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("path"); // under "/gateway"; scripted when knobs is not empty
    QTest::addColumn<QJsonObject>("knobs");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QVariant>("first"); // status, or the code of signalModMobile; invalid: no arguments
    QTest::addColumn<QString>("msg");

    const QJsonObject none;
    const QJsonObject account { { "userId", "u1001" } };
    // The "json" knob wraps the object that the platform is to send as its answer.
    const auto reply = [](const QJsonObject &object) { return QJsonObject { { "json", object } }; };
    // The message "x" tells where a text comes from. A row expecting "x" shows the server's
    // message passed on; "name: 500" expects the session's own sentence in its place.
    const auto code = [](int c) { return QJsonObject { { "code", c }, { "msg", "x" } }; };
    QTest::newRow("account at the stand-in") << "getAccountByUserId" << kAccountPath << none << account
                                             << "signalAccountByUserId" << QVariant(true) << QString();
    // Code 200 alone counts as success; missing data does not turn the status to false.
    QTest::newRow("account: 200 without data") << "getAccountByUserId" << kAccountPath
                                               << reply({ { "code", 200 } }) << account << "signalAccountByUserId"
                                               << QVariant(true) << QString();
    QTest::newRow("account: 500") << "getAccountByUserId" << kAccountPath << reply(code(500)) << account
                                  << "signalAccountByUserId" << QVariant(false) << QString();
    // Code 403 is answered by signalDeviceLogout instead of the operation's own signal. That
    // signal has no arguments, hence the invalid QVariant; "e-mail: 403" expects the same of
    // another operation.
    QTest::newRow("account: 403") << "getAccountByUserId" << kAccountPath << reply(code(403)) << account
                                  << "signalDeviceLogout" << QVariant() << QString();
    // Codes 1005 and 1002 each have a signal of their own, while another failure such as 500 comes
    // through signalModPassword with false.
    QTest::newRow("password: 1005") << "modPassword" << "/user/edu/cloud/mod/password" << reply(code(1005)) << none
                                    << "signalModPasswordErrorFormat" << QVariant(false) << "x";
    QTest::newRow("password: 1002") << "modPassword" << "/user/edu/cloud/mod/password" << reply(code(1002)) << none
                                    << "signalModPasswordErrorPwd" << QVariant(false) << "x";
    QTest::newRow("password: 500") << "modPassword" << "/user/edu/cloud/mod/password" << reply(code(500)) << none
                                   << "signalModPassword" << QVariant(false) << "x";
    // Sends "not-demo-pass-1" as the old password, so the refusal comes from the platform's own
    // check and carries its message.
    QTest::newRow("password: wrong old one at the stand-in")
        << "modPassword" << "/user/edu/cloud/mod/password" << none
        << QJsonObject { { "oldPassword", "not-" + kPassword }, { "newPassword", kNewPassword }, { "uuid", "u1001" } }
        << "signalModPasswordErrorPwd" << QVariant(false) << "wrong password";
    // Old and new password are the same, so a successful change leaves the platform's password as
    // it was.
    QTest::newRow("password: changed at the stand-in")
        << "modPassword" << "/user/edu/cloud/mod/password" << none
        << QJsonObject { { "oldPassword", kPassword }, { "newPassword", kPassword }, { "uuid", "u1001" } }
        << "signalModPassword" << QVariant(true) << "修改密码成功";
    QTest::newRow("name: changed at the stand-in")
        << "modAccount" << "/user/edu/cloud/mod/account" << none
        << QJsonObject { { "userId", "u1001" }, { "name", "Demo Teacher" } } << "signalModAccount" << QVariant(true)
        << "修改成功";
    QTest::newRow("name: 500") << "modAccount" << "/user/edu/cloud/mod/account" << reply(code(500)) << none
                               << "signalModAccount" << QVariant(false) << "抱歉！修改失败，请重试";
    QTest::newRow("head: refused") << "updateHeader" << "/user/edu/cloud/mod/account" << reply(code(500)) << none
                                   << "signalUpdateHeader" << QVariant(false) << "抱歉！更新头像失败，请重试";
    // signalModMobile carries the numeric code rather than a status, so the caller can tell 3000
    // from other failures.
    QTest::newRow("mobile: 3000 at the stand-in")
        << "modMobile" << "/user/edu/cloud/mod/mobile" << none
        << QJsonObject { { "mobile", "13900000009" }, { "verCode", "000000" } } << "signalModMobile" << QVariant(3000)
        << "抱歉！修改手机号失败，请重试";
    // An answer that is no JSON gives code 0, with the same sentence as a refusal.
    QTest::newRow("mobile: no JSON") << "modMobile" << "/user/edu/cloud/mod/mobile"
                                     << QJsonObject { { "body", "<html>busy</html>" } } << none << "signalModMobile"
                                     << QVariant(0) << "抱歉！修改手机号失败，请重试";
    // The server's "x" is not passed on here: a failed code request reports an empty message.
    QTest::newRow("e-mail code: 500") << "getEmailCode" << "/user/user/send/email" << reply(code(500)) << none
                                      << "signalEmailCode" << QVariant(false) << QString();
    QTest::newRow("e-mail: 500") << "bindEmail" << "/user/edu/cloud/bind/email" << reply(code(500)) << none
                                 << "signalBindEmail" << QVariant(false) << "x";
    QTest::newRow("e-mail: 403") << "bindEmail" << "/user/edu/cloud/bind/email" << reply(code(403)) << none
                                 << "signalDeviceLogout" << QVariant() << QString();
    QTest::newRow("log-out at the stand-in")
        << "loginout" << "/user/user/logout" << none << none << "signalLoginout" << QVariant(true) << QString();
    // An empty body is an HTTP success but no JSON, so the operation's own signal reports it, not
    // signalNetworkError.
    QTest::newRow("log-out: no JSON") << "loginout" << "/user/user/logout" << QJsonObject { { "body", "" } } << none
                                      << "signalLoginout" << QVariant(false) << "json format error";
}

// Sends one request per row and expects exactly one signal, the row's, from the whole session.
void tst_PersonalHttpSession::answers()
{
    QFETCH(QString, operation);
    QFETCH(QString, path);
    QFETCH(QJsonObject, knobs);
    QFETCH(QJsonObject, body);
    QFETCH(QString, signal);
    QFETCH(QVariant, first);
    QFETCH(QString, msg);
    if (!knobs.isEmpty())
        QVERIFY(m_peer.platform->set(QStringLiteral("/gateway") + path, knobs));
    AllSignals signalsSeen;
    call(operation, json(body));
    QVERIFY(signalsSeen.wait());
    QCOMPARE(signalsSeen.names(), QStringList { signal });
    // An invalid value marks a signal without arguments, where at(0) would be out of range.
    if (first.isValid()) {
        const QList<QVariant> arguments = signalsSeen.arguments(signal);
        // Compared as text, so one column can hold a status or a code. The kinds stay apart: false
        // gives "false" and code 0 gives "0".
        QCOMPARE(arguments.at(0).toString(), first.toString());
        QCOMPARE(arguments.at(1).toString(), msg);
    }
    // Ties the answer to its address. In rows without a script nothing else would show which path
    // the operation used.
    QVERIFY(m_peer.platform->waitForRequests(QStringLiteral("/gateway") + path, 1));
}

// These rows fail below the level of a JSON answer: an HTTP error, a dropped connection, or a
// reply beyond the shared limits.
void tst_PersonalHttpSession::transportFailures_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("knobs");
    QTest::newRow("HTTP 500") << "getAccountByUserId" << kAccountPath << QJsonObject { { "failTimes", 1 } };
    QTest::newRow("connection reset") << "getAccountByUserId" << kAccountPath << QJsonObject { { "close", true } };
    // Posts and gets share one failure path for a reply past the shared limits.
    const QList<QPair<QString, QString>> requests { { "getAccountByUserId", kAccountPath },
        { "modPassword", "/user/edu/cloud/mod/password" }, { "loginout", "/user/user/logout" } };
    // Crosses the three requests with each breach, so one breach gives three rows, named by
    // operation and breach, such as "loginout, " followed by the breach's name.
    for (const auto &[operation, path] : requests) {
        for (const replylimits::Breach &breach : replylimits::breaches())
            QTest::newRow(qPrintable(operation + ", " + breach.name)) << operation << path << breach.knobs;
    }
}

void tst_PersonalHttpSession::transportFailures()
{
    QFETCH(QString, operation);
    QFETCH(QString, path);
    QFETCH(QJsonObject, knobs);
    QVERIFY(m_peer.platform->set(QStringLiteral("/gateway") + path, knobs));
    AllSignals signalsSeen;
    // Made before the request and kept to the end of the function, so it covers the whole wait for
    // the reply.
    const replylimits::ShortDeadline deadline(knobs);
    call(operation, json({ { "userId", "u1001" } }));
    QVERIFY(signalsSeen.wait());
    // The operation's own signal must stay silent, so a receiver is not told of one failure twice.
    QCOMPARE(signalsSeen.names(), QStringList { "signalNetworkError" });
}

// Only service 1 adds "/device"; 0 and 2 both give the plain gateway, so the check is for the
// value 1 and not for any non-zero number.
void tst_PersonalHttpSession::baseAddress_data()
{
    QTest::addColumn<int>("service");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("zu-service 1") << 1 << "/gateway/device";
    QTest::newRow("zu-service 0") << 0 << "/gateway";
    QTest::newRow("zu-service 2") << 2 << "/gateway";
}

void tst_PersonalHttpSession::baseAddress()
{
    QFETCH(int, service);
    QFETCH(QString, prefix);
    m_peer.setProperties(service);
    // The same session object serves each row, so its address has to follow a property changed
    // after the session was created.
    QCOMPARE(ZuPersonalHttpSession::getInstance()->baseUrl(), m_peer.domain() + prefix);
    AllSignals signalsSeen;
    call(QStringLiteral("getAccountByUserId"), json({ { "userId", "u1001" } }));
    QVERIFY(signalsSeen.wait());
    QCOMPARE(signalsSeen.names(), QStringList { "signalAccountByUserId" });
    // The third argument, after status and message, holds the account's data.
    QCOMPARE(signalsSeen.arguments("signalAccountByUserId").at(2).toJsonObject().value("name").toString(),
        QStringLiteral("Demo Teacher"));
    // Asks for the request under the row's prefix, so the address is proved by what arrived and
    // not just by baseUrl().
    QVERIFY(m_peer.platform->waitForRequests(prefix + kAccountPath, 1));
}

// A number goes into the path as one segment. In "1/../../x" each slash becomes %2F while the dots
// stay, giving "1%2F..%2F..%2Fx"; left as they are, the slashes would lead to another address.
void tst_PersonalHttpSession::captchaIsOneSegment_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("status");
    QTest::newRow("a new number") << "12345" << "/gateway/user/user/register/phoneCaptcha/12345" << true;
    QTest::newRow("a registered number") << "13800000002" << "/gateway/user/user/register/phoneCaptcha/13800000002"
                                         << false;
    QTest::newRow("slashes stay in the segment") << "1/../../x"
                                                 << "/gateway/user/user/register/phoneCaptcha/1%2F..%2F..%2Fx" << true;
}

// The phone number is handed over in a JSON body like the other operations' input, but has to
// leave as a GET with the number in the path and no body.
void tst_PersonalHttpSession::captchaIsOneSegment()
{
    QFETCH(QString, phone);
    QFETCH(QString, path);
    QFETCH(bool, status);
    AllSignals signalsSeen;
    call(QStringLiteral("getRegisterPhoneCaptcha"), json({ { "phoneNum", phone } }));
    QVERIFY(signalsSeen.wait());
    QCOMPARE(signalsSeen.names(), QStringList { "signalRegisterPhoneCaptcha" });
    // True stands for a number that is not yet registered; the registered one gives false through
    // the same signal.
    QCOMPARE(signalsSeen.arguments("signalRegisterPhoneCaptcha").at(0).toBool(), status);
    QVERIFY(m_peer.platform->waitForRequests(path, 1));
    const QJsonObject request = m_peer.platform->requests(path).constFirst();
    QCOMPARE(request.value("method").toString(), QStringLiteral("GET"));
    QCOMPARE(request.value("body").toString(), QString());
}

// Looks at the headers as they arrived, in their order on the wire, not as the session set them.
void tst_PersonalHttpSession::headersInOrder()
{
    AllSignals signalsSeen;
    call(QStringLiteral("getAccountByUserId"), json({ { "userId", "u1001" } }));
    QVERIFY(signalsSeen.wait());
    const QJsonObject request = m_peer.platform->requests(QStringLiteral("/gateway") + kAccountPath).constFirst();
    const QStringList ours = { "content-type", "device_type", "authorization", "access_token" };
    QStringList order;
    for (const QJsonValue &pair : request.value("headers").toArray()) {
        // Header names do not depend on case, so they are lowered before the comparison. Headers
        // outside the list, such as Host, are skipped; one of ours sent twice would appear twice
        // and fail.
        const QString name = pair.toArray().at(0).toString().toLower();
        if (ours.contains(name))
            order << name;
    }
    QCOMPARE(order, ours);
    QCOMPARE(PlatformPeer::header(request, "Content-Type"), QStringLiteral("application/json"));
    QCOMPARE(PlatformPeer::header(request, "device_type"), QStringLiteral("client"));
    // Both headers carry the same token: this one comes from the session, access_token from the
    // caller's list.
    QCOMPARE(PlatformPeer::header(request, "Authorization"), platformpeer::kToken);
    QCOMPARE(PlatformPeer::header(request, "access_token"), platformpeer::kToken);
    QCOMPARE(PlatformPeer::body(request), QJsonObject({ { "userId", "u1001" } }));
}

void tst_PersonalHttpSession::twoReceivers()
{
    // Serving as connection contexts, these objects end both connections when the function
    // returns. The session lives on, and its later signals must not reach lambdas that refer to
    // these counters.
    QObject first, second;
    int firstSeen = 0, secondSeen = 0;
    connect(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalAccountByUserId, &first,
        [&] { ++firstSeen; });
    connect(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalAccountByUserId, &second,
        [&] { ++secondSeen; });
    call(QStringLiteral("getAccountByUserId"), json({ { "userId", "u1001" } }));
    QTRY_COMPARE_WITH_TIMEOUT(firstSeen, 1, kWaitMs);
    // Needs no wait of its own: both direct connections run within one emission, so the second has
    // been called by the time the first count is seen from the event loop.
    QCOMPARE(secondSeen, 1);
}

// uploadHeader hands back the reply itself instead of answering by a signal, so the caller waits,
// checks for a network error, reads the body, judges it and releases the reply, in that order.
void tst_PersonalHttpSession::uploadAsItArrived()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("1700000000.png"));
    QImage square(70, 70, QImage::Format_ARGB32);
    square.fill(QColor(QStringLiteral("#2C7DFB")));
    QVERIFY(square.save(file, "PNG"));
    QFile source(file);
    QVERIFY(source.open(QIODevice::ReadOnly));
    // Read before the upload, to be compared byte for byte with the part that arrived.
    const QByteArray bytes = source.readAll();

    QNetworkReply *reply = ZuPersonalHttpSession::getInstance()->uploadHeader(file);
    QVERIFY(reply);
    // No event loop has run since the upload started, so the finished signal cannot have been
    // missed.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(kWaitMs));
    QVERIFY(!ZuPersonalHttpSession::getInstance()->isNetworkError(reply));
    OUTPUT_PARAM out;
    // readAll() empties the reply, so the body is read just once and the parsed object is taken
    // from out.
    QVERIFY(ZuPersonalHttpSession::getInstance()->isSuccess(reply->readAll(), out));
    QVERIFY(out.json.value("data").toObject().value("accessUrl").toString().startsWith("/resDir/upload/"));
    // Comes after the last use of the reply; the checks below work on the platform's record alone.
    ZuPersonalHttpSession::releaseReply(reply);

    const QList<QJsonObject> uploads = m_peer.platform->uploads();
    QCOMPARE(uploads.size(), 1);
    const QJsonObject upload = uploads.constFirst();
    QCOMPARE(upload.value("path").toString(), QStringLiteral("/gateway/basic/upload/brisko/file"));
    // The boundary is a fixed text, not one made up per request, so it can be compared literally;
    // wellFormed then covers the framing of the parts around it.
    QCOMPARE(upload.value("boundary").toString(), QStringLiteral("--------GI3Ef1ei4KM7KM7ae0ei4ei4ei4ae0"));
    QVERIFY(upload.value("wellFormed").toBool());
    QCOMPARE(PlatformPeer::header(upload, "access_token"), platformpeer::kToken);
    QCOMPARE(PlatformPeer::header(upload, "device_type"), QStringLiteral("client"));
    // Unlike the JSON requests, the upload carries the token in access_token only.
    QVERIFY(!PlatformPeer::hasHeader(upload, "Authorization"));
    const QJsonArray parts = upload.value("parts").toArray();
    QCOMPARE(parts.size(), 1);
    const QJsonObject part = parts.at(0).toObject();
    const QJsonArray headers = part.value("headers").toArray();
    // The part has exactly these two headers, the disposition first; field name and file name are
    // checked from their parsed values.
    QCOMPARE(headers.size(), 2);
    QCOMPARE(headers.at(0).toArray().at(0).toString(), QStringLiteral("Content-Disposition"));
    QCOMPARE(headers.at(1).toArray(), QJsonArray({ "Content-Type", "image/png" }));
    QCOMPARE(part.value("name").toString(), QStringLiteral("file"));
    // The name sent is the last part of the local path, without the temporary directory.
    QCOMPARE(part.value("filename").toString(), QStringLiteral("1700000000.png"));
    // The record is JSON and cannot hold raw bytes, so the platform keeps the part's body in
    // Base64.
    QCOMPARE(QByteArray::fromBase64(part.value("body").toString().toLatin1()), bytes);
}

// Has to stay the last case, because it searches the lines gathered since initTestCase. Run alone,
// it would not find enough logged requests and would fail.
void tst_PersonalHttpSession::logHoldsNoSecret()
{
    // Every secret the earlier cases sent: passwords, a code, the token; the session logged their requests.
    AllSignals signalsSeen;
    // The code is sent only here; the passwords went out in the rows of answers() and the token
    // with each request.
    call(QStringLiteral("bindEmail"), json({ { "emailAddress", "t@example.org" }, { "verCode", kCode } }));
    QVERIFY(signalsSeen.wait());
    const QStringList lines = m_log->lines();
    // Shows that request bodies really are logged. With an empty log the search below would find
    // nothing and pass without having proved anything.
    QVERIFY(lines.filter(QStringLiteral("post body")).size() > 5);
    for (const QString &secret : { platformpeer::kToken, kPassword, kNewPassword, kCode })
        QVERIFY2(lines.filter(secret).isEmpty(), qPrintable(lines.filter(secret).value(0)));
}

QTEST_MAIN(tst_PersonalHttpSession)
#include "tst_personalhttpsession.moc"
