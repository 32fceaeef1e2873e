// The settings plug-in's gateway client against the platform stand-in on loopback.
#include "httppeerprocess.h"
#include "replylimits.h"
#include "zuappproperties.h"
#include "zumaincontroller.h"
#include "zusettinghttpsession.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Upper bound in milliseconds for one wait. The waits return as soon as their condition holds, so
// the full 30 seconds pass only in a run that is about to fail.
constexpr int kWaitMs = 30000;
// This path and the three after it carry no gateway prefix. The client puts one in front according
// to kZuService, so the tests prepend "/gateway" or the row's prefix when they set answers or read
// the request log.
const QString kTreePath = QStringLiteral("/edu/bld/getBldClassroomTree");
const QString kEquipmentPath = QStringLiteral("/edu/equipment/getByCondition");
const QString kFeedbackPath = QStringLiteral("/basic/feedbackManage/addFeedback");
const QString kCoursePath = QStringLiteral("/basic/pairCourse/client/valid/course");
// Already a full path, unlike the four above: the update check is expected under "/gateway/device"
// even though init() selects the plain gateway.
const QString kUpdatePath = QStringLiteral("/gateway/device/brisko/classroom/v1/appmanager/getupdate");
const QString kToken = QStringLiteral("tk-u1001"); // the stand-in's first demo account

// The four POST requests behind one call, so a table row names one.
void send(const QString &path, const QByteArray &body, const QMap<QString, QString> &headers = {})
{
    // A path that matches none of the first three falls through to validCourse(), so a further
    // path constant needs its own branch here and in the choice of the spy in replies().
    ZuSettingHttpSession *session = ZuSettingHttpSession::getInstance();
    if (path == kTreePath)
        session->getBldClassroomTree(body, headers);
    else if (path == kEquipmentPath)
        session->getEquipmentByCondition(body, headers);
    else if (path == kFeedbackPath)
        session->setFeedbackManageAddFeedback(body, headers);
    else
        session->validCourse(body, headers);
}

} // namespace

// All tests share one platform process and the one session returned by getInstance(). Nothing is
// rebuilt between rows, so init() puts the shared state back and each test makes its own spies
// before it sends.
class tst_ZuSettingHttpSession : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    // Qt Test pairs a slot with its table by name: baseAddress_data() fills the rows and
    // baseAddress() then runs once for each of them. Renaming one without the other loses the
    // rows.
    void baseAddress_data();
    void baseAddress();
    void headersInOrder();
    void replies_data();
    void replies();
    void transportFailures_data();
    void transportFailures();
    void twoInFlight();
    void updateCheck_data();
    void updateCheck();
    void updateCheckSilence_data();
    void updateCheckSilence();

private:
    HttpPeerProcess m_platform { QStringLiteral(PLATFORM_SCRIPT) };
    // Scheme and origin without a path, filled once the platform has started; init() copies it
    // into the application property before each row.
    QString m_domain;
};

void tst_ZuSettingHttpSession::initTestCase()
{
    QVERIFY(m_platform.start());
    m_domain = QStringLiteral("http://") + m_platform.origin();
    // Fixes the zone name, so that headersInOrder() can expect one exact Timezone header whatever
    // zone the machine is set to. It is set before the first request goes out.
    qputenv("TZ", "America/Argentina/Buenos_Aires");
}

void tst_ZuSettingHttpSession::init()
{
    // Runs before every data row, not just once per test function, so a knob or property set by
    // one row does not leak into the next.
    QVERIFY(m_platform.reset());
    qApp->setProperty(ZuAppProperty::kZuDomain, m_domain);
    // Zero selects the "/gateway" prefix, which the tests other than baseAddress() and the update
    // checks rely on when they address the platform.
    qApp->setProperty(ZuAppProperty::kZuService, 0);
    qApp->setProperty(ZuAppProperty::kToken, kToken);
    qApp->setProperty(ZuAppProperty::kZuAppId, QStringLiteral("app-7"));
}

void tst_ZuSettingHttpSession::baseAddress_data()
{
    // The column is a QVariant so that one table can hold a number, a text and no value at all.
    // Setting a dynamic property to an invalid QVariant removes it, which makes the last row a
    // truly unset property.
    QTest::addColumn<QVariant>("service");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("device gateway") << QVariant(1) << "/gateway/device";
    QTest::newRow("device gateway as text") << QVariant("1") << "/gateway/device";
    QTest::newRow("plain gateway") << QVariant(0) << "/gateway";
    QTest::newRow("other value") << QVariant(2) << "/gateway";
    QTest::newRow("unset") << QVariant() << "/gateway";
}

void tst_ZuSettingHttpSession::baseAddress()
{
    QFETCH(QVariant, service);
    QFETCH(QString, prefix);
    qApp->setProperty(ZuAppProperty::kZuService, service);
    // Several rows share a prefix, so the test compares the growth of the log, not its absolute
    // size.
    const int before = m_platform.requests(prefix + kTreePath).size();
    QCOMPARE(ZuSettingHttpSession::getInstance()->baseUrl(), m_domain + prefix);
    // The request goes where the base says and is answered there.
    QSignalSpy tree(ZuSettingHttpSession::getInstance(), &ZuSettingHttpSession::signalBldClassroomTree);
    send(kTreePath, R"({"schoolId":"SC1"})");
    QVERIFY(tree.wait(kWaitMs));
    QCOMPARE(m_platform.requests(prefix + kTreePath).size(), before + 1);
    // Argument 0 of the reply signals is the success flag, argument 1 the message and argument 2
    // the payload, here the array of buildings.
    QCOMPARE(tree.at(0).at(0).toBool(), true);
    QCOMPARE(tree.at(0).at(2).toJsonArray().at(0).toObject().value("name").toString(), QStringLiteral("Main"));
}

void tst_ZuSettingHttpSession::headersInOrder()
{
    QSignalSpy answer(ZuSettingHttpSession::getInstance(), &ZuSettingHttpSession::signalEquipmentByCondition);
    const QByteArray body = R"({"bldId":"b1","bldLevelId":"3","roomId":"301","schoolId":"SC1"})";
    // The extra headers are listed out of order on purpose. QMap iterates by key, so they are
    // expected on the wire as access_token, b-extra, zz-last.
    send(kEquipmentPath, body, { { "zz-last", "9" }, { "access_token", kToken }, { "b-extra", "x y" } });
    QVERIFY(answer.wait(kWaitMs));
    QCOMPARE(answer.at(0).at(0).toBool(), true);
    QCOMPARE(answer.at(0).at(2).toJsonObject().value("list").toArray().at(0).toObject().value("devIp").toString(),
        QStringLiteral("127.0.0.1"));

    const QJsonObject request = m_platform.requests("/gateway" + kEquipmentPath).value(0);
    // Compares the whole text, so a client that parsed and rewrote the JSON with other spacing or
    // key order would fail here.
    QCOMPARE(request.value("body").toString(), QString::fromUtf8(body));
    QCOMPARE(request.value("contentType").toString(), QStringLiteral("application/json"));
    QCOMPARE(HttpPeerProcess::header(request, "device_type"), QStringLiteral("client"));
    QCOMPARE(HttpPeerProcess::header(request, "Authorization"), kToken);
    QCOMPARE(HttpPeerProcess::header(request, "Timezone"), QStringLiteral("America/Argentina/Buenos_Aires"));
    // Keeps just the wanted names in order of arrival, because the network stack adds headers of
    // its own, such as Host. Names are lowercased since HTTP header names ignore case. A header
    // sent twice would appear twice and break the comparison.
    QStringList ours;
    const QStringList wanted { "device_type", "authorization", "timezone", "access_token", "b-extra", "zz-last" };
    for (const QJsonValue &pair : request.value("headers").toArray()) {
        const QString name = pair.toArray().at(0).toString().toLower();
        if (wanted.contains(name))
            ours << name;
    }
    QCOMPARE(ours, wanted);
}

// Each row: the path, the stand-in's answer (knob), and what the client reports.
void tst_ZuSettingHttpSession::replies_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("knob");
    QTest::addColumn<bool>("status");
    QTest::addColumn<QString>("msg");
    // Compared for the course path only, whose signal has the code as its third argument. In the
    // other rows it records the code behind the expected result.
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("logout");
    // The reply says "done" in msg while errorMsg is empty, and the expected message is empty: on
    // success the text in msg is not passed on.
    const QJsonObject okWithMsg { { "json", QJsonObject { { "code", 200 }, { "msg", "done" }, { "errorMsg", "" },
                                                           { "data", QJsonObject { { "id", 5 } } } } } };
    QTest::newRow("feedback 200 has an empty msg") << kFeedbackPath << okWithMsg << true << "" << 200 << false;
    // In the logout rows the status, message and code columns are not compared, since no reply
    // signal is expected to carry them.
    QTest::newRow("tree 403 is a device logout") << kTreePath << QJsonObject { { "codes", QJsonArray { 403 } } }
                                                 << false << "" << 403 << true;
    QTest::newRow("course 403 is a device logout") << kCoursePath << QJsonObject { { "codes", QJsonArray { 403 } } }
                                                   << false << "" << 403 << true;
    // The two texts differ so that the row shows which one is reported: "not yet" from errorMsg,
    // not "m" from msg.
    QTest::newRow("course 8002 reports errorMsg")
        << kCoursePath
        << QJsonObject { { "json", QJsonObject { { "code", 8002 }, { "msg", "m" }, { "errorMsg", "not yet" } } } }
        << false << "not yet" << 8002 << false;
    QTest::newRow("course 200") << kCoursePath << QJsonObject() << true << "" << 200 << false;
    QTest::newRow("equipment 500 reports msg") << kEquipmentPath << QJsonObject { { "codes", QJsonArray { 500 } } }
                                               << false << "code 500" << 500 << false;
    // replies() looks for "without token" in the row name to swap in an unknown token, so renaming
    // this row changes what it tests.
    QTest::newRow("equipment without token") << kEquipmentPath << QJsonObject() << false << "token invalid" << 401 << false;
    QTest::newRow("tree body no JSON") << kTreePath << QJsonObject { { "body", "<html>" } } << false
                                       << "json format error" << 0 << false;
    // An array is valid JSON but not an object. The course check is expected to report it with
    // code 0 and an empty message, where the tree request gives the text "json format error".
    QTest::newRow("course body no JSON") << kCoursePath << QJsonObject { { "body", "[1,2]" } } << false << ""
                                         << 0 << false;
}

void tst_ZuSettingHttpSession::replies()
{
    QFETCH(QString, path);
    QFETCH(QJsonObject, knob);
    QFETCH(bool, status);
    QFETCH(QString, msg);
    QFETCH(int, code);
    QFETCH(bool, logout);
    if (QByteArray(QTest::currentDataTag()).contains("without token"))
        qApp->setProperty(ZuAppProperty::kToken, QStringLiteral("tk-nobody"));
    // An empty knob leaves the platform's ordinary answer in place.
    if (!knob.isEmpty())
        QVERIFY(m_platform.set("/gateway" + path, knob));
    ZuSettingHttpSession *session = ZuSettingHttpSession::getInstance();
    // All signals are watched from before the request, so a stray one from the wrong request or a
    // second emission is counted too.
    QSignalSpy logouts(session, &ZuSettingHttpSession::signalDeviceLogout);
    QSignalSpy errors(session, &ZuSettingHttpSession::signalNetworkError);
    QSignalSpy tree(session, &ZuSettingHttpSession::signalBldClassroomTree);
    QSignalSpy equipment(session, &ZuSettingHttpSession::signalEquipmentByCondition);
    QSignalSpy feedback(session, &ZuSettingHttpSession::signalFeedbackManageAddFeedback);
    QSignalSpy course(session, &ZuSettingHttpSession::signalValidCourse);
    // The course check is the course API's own route: a section the platform knows, both token headers.
    send(path, R"({"courseSectionId":"s1011","bldId":"b1","roomId":"302"})", { { "access_token", kToken } });
    // A reference to the spy of the signal that belongs to this path, with the same fallback to
    // the course check as in send().
    QSignalSpy &own = path == kTreePath ? tree : path == kEquipmentPath ? equipment : path == kFeedbackPath ? feedback : course;
    // Either signal ends the wait, because a logout row never produces the request's own signal. A
    // network error does not count and would run into the timeout.
    QTRY_VERIFY_WITH_TIMEOUT(logouts.count() + own.count() > 0, kWaitMs);
    // A second request after it proves nothing else was on its way.
    QSignalSpy later(session, &ZuSettingHttpSession::signalFeedbackManageAddFeedback);
    // The token and the platform go back to normal before the follow-up request, so that it gets
    // an ordinary reply whatever the row had set up.
    qApp->setProperty(ZuAppProperty::kToken, kToken);
    QVERIFY(m_platform.reset());
    session->setFeedbackManageAddFeedback("{}", {});
    // This spy was made after the first reply, so in a feedback row it cannot be satisfied by the
    // signal already received.
    QVERIFY(later.wait(kWaitMs));

    QCOMPARE(errors.count(), 0);
    QCOMPARE(logouts.count(), logout ? 1 : 0);
    // The request's own signal exactly once (none on a logout), no other request's signal.
    const int laterFeedback = 1;
    // The follow-up also lands in the feedback spy. In a feedback row that spy holds 2 and 2 - 1
    // leaves 1 for the request itself; in a course row the course spy holds 1 and nothing is taken
    // off.
    const int ownCount = own.count() - (path == kFeedbackPath ? laterFeedback : 0);
    QCOMPARE(ownCount, logout ? 0 : 1);
    // Whatever remains after the follow-up and the own signal must be zero: a course row gives 0 +
    // 0 + 1 + 1 - 1 - 1, a logout row 0 + 0 + 1 + 0 - 1 - 0.
    QCOMPARE(tree.count() + equipment.count() + feedback.count() + course.count() - laterFeedback - ownCount, 0);
    if (logout)
        return;
    QCOMPARE(own.at(0).at(0).toBool(), status);
    QCOMPARE(own.at(0).at(1).toString(), msg);
    if (path == kCoursePath)
        QCOMPARE(own.at(0).at(2).toInt(), code);
    if (path == kFeedbackPath && status)
        QCOMPARE(own.at(0).at(2).toJsonObject().value("id").toInt(), 5);
}

void tst_ZuSettingHttpSession::transportFailures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("knob");
    QTest::newRow("connection reset") << kCoursePath << QJsonObject { { "close", true } };
    QTest::newRow("HTTP 502") << kCoursePath << QJsonObject { { "failTimes", 1 }, { "failStatus", 502 } };
    // Every request of the client shares one failure path for a reply past the shared limits.
    for (const QString &path : { kTreePath, kEquipmentPath, kFeedbackPath, kCoursePath }) {
        // The last path segment goes into the row name, as in "addFeedback, " plus the breach
        // name, so that the same breach stays distinguishable across the four paths.
        for (const replylimits::Breach &breach : replylimits::breaches())
            QTest::newRow(qPrintable(path.section('/', -1) + ", " + breach.name)) << path << breach.knobs;
    }
}

void tst_ZuSettingHttpSession::transportFailures()
{
    QFETCH(QString, path);
    QFETCH(QJsonObject, knob);
    QVERIFY(m_platform.set("/gateway" + path, knob));
    ZuSettingHttpSession *session = ZuSettingHttpSession::getInstance();
    QSignalSpy errors(session, &ZuSettingHttpSession::signalNetworkError);
    QSignalSpy logouts(session, &ZuSettingHttpSession::signalDeviceLogout);
    QSignalSpy course(session, &ZuSettingHttpSession::signalValidCourse);
    QSignalSpy tree(session, &ZuSettingHttpSession::signalBldClassroomTree);
    QSignalSpy equipment(session, &ZuSettingHttpSession::signalEquipmentByCondition);
    QSignalSpy feedback(session, &ZuSettingHttpSession::signalFeedbackManageAddFeedback);
    // Created from the row's knob before the request is sent and kept until the function returns,
    // so it spans the whole exchange.
    const replylimits::ShortDeadline deadline(knob);
    send(path, R"({"courseSectionId":"cs-1","schoolId":"SC1"})", {});
    QVERIFY(errors.wait(kWaitMs));
    // A transport failure is reported through signalNetworkError alone: no reply signal with a
    // false status and no logout may have come with it.
    QCOMPARE(course.count() + tree.count() + equipment.count() + feedback.count(), 0);
    QCOMPARE(logouts.count(), 0);
}

void tst_ZuSettingHttpSession::twoInFlight()
{
    // The tree answers late; the equipment reply overtakes it and each is answered on its own signal.
    QVERIFY(m_platform.set("/gateway" + kTreePath, { { "delayMs", 1500 } }));
    ZuSettingHttpSession *session = ZuSettingHttpSession::getInstance();
    QSignalSpy tree(session, &ZuSettingHttpSession::signalBldClassroomTree);
    QSignalSpy equipment(session, &ZuSettingHttpSession::signalEquipmentByCondition);
    QList<QString> order;
    // Two spies cannot tell which signal came first, so these connections note the order. Passing
    // this as the context object is what lets them be removed together below.
    connect(session, &ZuSettingHttpSession::signalBldClassroomTree, this, [&] { order << "tree"; });
    connect(session, &ZuSettingHttpSession::signalEquipmentByCondition, this, [&] { order << "equipment"; });
    session->getBldClassroomTree(R"({"schoolId":"SC1"})", {});
    // The second request waits until the tree request has reached the platform. The reversed order
    // of the replies then comes from the 1500 ms delay, not from a late start of the first
    // request.
    QVERIFY(m_platform.waitForRequests("/gateway" + kTreePath, 1));
    session->getEquipmentByCondition(R"({"roomId":"301"})", {});
    QTRY_COMPARE_WITH_TIMEOUT(tree.count() + equipment.count(), 2, kWaitMs);
    // The lambdas hold a reference to the local list, while the session lives on for later tests.
    // This drops the connections from the session to this object; the spies have their own and
    // keep counting.
    disconnect(session, nullptr, this, nullptr);
    QCOMPARE(order, QList<QString>({ "equipment", "tree" }));
    QCOMPARE(tree.count(), 1);
    QVERIFY(tree.at(0).at(0).toBool());
    QCOMPARE(equipment.at(0).at(2).toJsonObject().value("list").toArray().size(), 1);
}

void tst_ZuSettingHttpSession::updateCheck_data()
{
    QTest::addColumn<QStringList>("current");
    QTest::addColumn<QString>("remote");
    QTest::addColumn<bool>("hasUpdate");
    // Parts compare as numbers: 10 is above 9, although as text "1.2.10" would sort below "1.2.9".
    QTest::newRow("1.2.10 over 1.2.9") << QStringList { "1", "2", "9" } << "1.2.10" << true;
    QTest::newRow("1.2.10 under 1.3.0") << QStringList { "1", "3", "0" } << "1.2.10" << false;
    // The first differing part decides: 2 over 1 wins, although the second part is 0 against 10.
    QTest::newRow("2.0.0 over 1.10.0") << QStringList { "1", "10", "0" } << "2.0.0" << true;
    QTest::newRow("same version") << QStringList { "1", "2", "9" } << "1.2.9" << false;
    // The "x" counts as 0, so the installed version is 1.0.9 and the offered 1.0.10 is newer.
    QTest::newRow("non-numeric current part as 0") << QStringList { "1", "x", "9" } << "1.0.10" << true;
    // An empty remote version makes updateCheck() set no offer, so the platform's ordinary answer
    // must count as a successful check without an update.
    QTest::newRow("no version offered") << QStringList { "1", "2", "9" } << "" << false;
}

void tst_ZuSettingHttpSession::updateCheck()
{
    QFETCH(QStringList, current);
    QFETCH(QString, remote);
    QFETCH(bool, hasUpdate);
    // checkUpdate() takes no arguments, so the installed version is put into the controller first.
    // init() does not restore it; each row sets its own three parts.
    ZuMainController::getInstance()->setVersion(current.at(0), current.at(1), current.at(2));
    if (!remote.isEmpty())
        QVERIFY(m_platform.set(kUpdatePath, { { "offer", QJsonObject { { "app_version", remote }, { "app_size", 1024 },
                                                         { "app_force_update", 0 } } } }));
    QSignalSpy checked(ZuSettingHttpSession::getInstance(), &ZuSettingHttpSession::signalCheckUpdate);
    ZuSettingHttpSession::getInstance()->checkUpdate();
    QVERIFY(checked.wait(kWaitMs));
    // The first argument says that the check worked, the third whether there is something newer. A
    // row without an update still expects true here.
    QCOMPARE(checked.at(0).at(0).toBool(), true);
    QCOMPARE(checked.at(0).at(1).toString(), QString());
    QCOMPARE(checked.at(0).at(2).toBool(), hasUpdate);
    // The query string is part of the address looked up, so finding the request also proves that
    // the application id set in init() was sent.
    const QJsonObject request = m_platform.requests(kUpdatePath + "?appid=app-7").value(0);
    QCOMPARE(request.value("method").toString(), QStringLiteral("GET"));
    QCOMPARE(request.value("contentType").toString(), QStringLiteral("application/x-www-form-urlencoded"));
    // init() has set a token, yet the update check must go out without it.
    QVERIFY(!HttpPeerProcess::hasHeader(request, "Authorization"));
}

// No signal for anything but a code 200 envelope; the next good check is then the first answer.
void tst_ZuSettingHttpSession::updateCheckSilence_data()
{
    QTest::addColumn<QJsonObject>("knob");
    QTest::addColumn<QString>("appId");
    QTest::newRow("other code") << QJsonObject { { "codes", QJsonArray { 500 } } } << "app-7";
    // With an empty id the address ends in "?appid=" and the platform refuses by itself, so no
    // knob is needed.
    QTest::newRow("no app id (400)") << QJsonObject() << "";
    QTest::newRow("body no JSON") << QJsonObject { { "body", "oops" } } << "app-7";
    QTest::newRow("connection reset") << QJsonObject { { "close", true } } << "app-7";
    for (const replylimits::Breach &breach : replylimits::breaches())
        QTest::newRow(breach.name) << breach.knobs << "app-7";
}

void tst_ZuSettingHttpSession::updateCheckSilence()
{
    QFETCH(QJsonObject, knob);
    QFETCH(QString, appId);
    qApp->setProperty(ZuAppProperty::kZuAppId, appId);
    const QString asked = kUpdatePath + "?appid=" + appId;
    // The odd answer stays on this address only: Qt sends a request again when its connection is
    // closed unanswered, and every repetition must get the same odd answer.
    if (!knob.isEmpty())
        QVERIFY(m_platform.set(asked, knob));
    ZuSettingHttpSession *session = ZuSettingHttpSession::getInstance();
    QSignalSpy checked(session, &ZuSettingHttpSession::signalCheckUpdate);
    QSignalSpy errors(session, &ZuSettingHttpSession::signalNetworkError);
    // Several rows ask the same "app-7" address, so the wait below is for one request more than
    // the log already holds.
    const int before = m_platform.requests(asked).size();
    const replylimits::ShortDeadline deadline(knob);
    session->checkUpdate();
    // The odd check must have reached the platform under its own id before the property changes
    // for the good one.
    QVERIFY(m_platform.waitForRequests(asked, before + 1));
    // A good check under another application id is the only one answered.
    qApp->setProperty(ZuAppProperty::kZuAppId, QStringLiteral("app-good"));
    session->checkUpdate();
    QVERIFY(checked.wait(kWaitMs));
    // One answer after two checks: the good check's signal came and the odd one had produced none
    // by then.
    QCOMPARE(checked.count(), 1);
    QCOMPARE(errors.count(), 0);
    // The odd check has ended too (given up by the limits at the latest) before the next row: one still
    // under way at the end would have its network thread torn down after the application object.
    QTRY_VERIFY_WITH_TIMEOUT(session->findChildren<QNetworkAccessManager *>().isEmpty(),
        (ZuHttpLimit::kJsonReply.deadlineMs + kWaitMs) * testsupport::kSlowdown);
    // Asked again because the odd check may have ended only after the first comparison, and a late
    // failure must stay silent as well.
    QCOMPARE(errors.count(), 0);
}

// The test class is declared in this source file, so its moc output has to be included here for
// the Q_OBJECT code to be built.
QTEST_MAIN(tst_ZuSettingHttpSession)
#include "tst_zusettinghttpsession.moc"
