// The course API client against the platform stand-in and its course store: URLs and headers, every
// operation against every reply kind (one outcome per request object, exactly the catalogue's session
// signal), callers that each get their own reply, the update check, and what is logged.

#include "coption.h"
#include "coursefixture.h"
#include "replylimits.h"
#include "zucourseapi.h"
#include "zucoursehttpsession.h"
#include "zumaincontroller.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <map>
#include <memory>

using namespace coursefixture;
using Client = ZuCourseHttpSession;
using Outcome = ZuCourseRequest::Outcome;
// Lets this pointer-to-member type travel through a test data column to QFETCH. The macro has to
// stand outside the anonymous namespace, at global scope.
Q_DECLARE_METATYPE(Client::Request)

namespace {

// QJsonObject keeps its keys sorted, so the same content gives the same bytes, and a body can be
// compared with what the server received.
QByteArray compact(const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// Carries only the access_token header. The Authorization header has another source, the token
// given to setProperties, which is why a test that changes user has to change both.
Client::Headers tokenHeaders(const QString &token = kToken) { return { { QStringLiteral("access_token"), token } }; }

// Milliseconds since the epoch for a local time on a day counted from today, so that course times
// stay in step with the current date. Local means the zone that main sets before anything else
// runs.
qint64 msAt(int dayOffset, int hour, int minute)
{
    return QDateTime(QDate::currentDate().addDays(dayOffset), QTime(hour, minute)).toMSecsSinceEpoch();
}

// One finished request: its single outcome, as the finished signal carried it.
struct Finished
{
    // The defaults mark a request that never reported: count stays 0 and code stays -1, which
    // differs from the 0 expected for network errors and replies that are no JSON.
    int count = 0;
    Outcome outcome = Outcome::Failed;
    QString msg;
    QJsonValue data;
    int code = -1;
};

// Sends and waits until the request object reported and deleted itself (nothing can follow then).
Finished run(ZuCourseRequest *request)
{
    // Shared with the handler, because a request that outlasts the wait below may still call it
    // after this function has returned.
    auto seen = std::make_shared<Finished>();
    QObject::connect(request, &ZuCourseRequest::finished,
        [seen](Outcome outcome, const QString &msg, const QJsonValue &data, int code) {
            // The count is raised first and then copied into the new value, so a second report
            // shows up as 2 instead of being overwritten.
            ++seen->count;
            *seen = { seen->count, outcome, msg, data, code };
        });
    // The pointer turns null when the request deletes itself, which ends the wait early. Otherwise
    // it gives up after 300 rounds of 100 ms, about 30 seconds, and returns whatever has been seen
    // so far.
    QPointer<ZuCourseRequest> alive(request);
    for (int i = 0; i < 300 && alive; ++i)
        QTest::qWait(100);
    return *seen;
}

// A spy on every signal of the session, by name.
class SessionSpies
{
public:
    // Starts at methodOffset, so signals inherited from the base class, such as destroyed, are not
    // watched. The key is the bare name without arguments, so overloads of a signal would share
    // one entry.
    explicit SessionSpies(Client *client)
    {
        const QMetaObject *meta = client->metaObject();
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal)
                m_spies[method.name()] = std::make_unique<QSignalSpy>(client, method);
        }
    }
    // A name that is no signal of the session makes at() throw, where the map's own operator[]
    // would insert an empty pointer.
    QSignalSpy &operator[](const QByteArray &name) { return *m_spies.at(name); }
    // The names of the signals that came, with how often.
    QStringList fired() const
    {
        // The names come in the map's sorted order and not in the order of emission, so the result
        // shows which signals came and how often, but not their sequence.
        QStringList names;
        for (const auto &[name, spy] : m_spies) {
            if (!spy->isEmpty())
                names << QStringLiteral("%1 x%2").arg(QString::fromLatin1(name)).arg(spy->size());
        }
        return names;
    }

private:
    // Held by pointer because a QSignalSpy can be neither copied nor moved. The spies start empty
    // and end with this object, so a fresh one counts from zero.
    std::map<QByteArray, std::unique_ptr<QSignalSpy>> m_spies;
};

// One client call together with what the session is expected to announce for it; outcomes_data
// turns each entry into a row per reply kind.
struct Operation
{
    const char *name;
    // A pointer to a member function of the client, called as (client->*request)(body, headers).
    Client::Request request;
    const char *path;
    QByteArray body;
    QByteArray signal; // the catalogue's signal
    // The expected second argument of the signal, for code 200 here and for failure codes in
    // failText. Join search, the valid check and apply differ from this; outcomes_data handles
    // them.
    QString okText;
    QString failText;
    // When true, the caller receives the whole reply object with code, msg and data; when false,
    // only the value under "data".
    bool passesEnvelope;
};

QList<Operation> operations()
{
    // Add and edit share this body, a one-hour course five days from today.
    const QByteArray add = compact({ { "courseName", "Probe" }, { "coursePassword", "new-course-pass" },
        { "teachStime", msAt(5, 8, 0) }, { "teachEtime", msAt(5, 9, 0) }, { "violenceType", 0 } });
    const QByteArray deliver = R"({"deliverId":"d101"})";
    const QByteArray section = R"({"courseSectionId":"s1011"})";
    const QByteArray date = compact({ { "date", msAt(0, 0, 0) } });
    // Several entries use the same path: add and edit, the two course lists, course info with
    // series and temporary, mute with stage. A reply set for a path therefore serves all of them,
    // and the signal is what tells them apart.
    return {
        { "courseAdd", &Client::courseAdd, API_CLIENT_OPERATE, add, "signalCourseAdd",
            QStringLiteral("创建课程成功"), QStringLiteral("创建课程失败"), true },
        { "courseEdit", &Client::courseEdit, API_CLIENT_OPERATE, add, "signalCourseEdit",
            QStringLiteral("编辑课程成功"), QStringLiteral("编辑课程失败"), true },
        { "day list", &Client::getCourseCalendarList, API_GET_DAY_SECTION_LIST, date, "signalCourseCalendarList", {},
            {}, false },
        { "month count", &Client::getMonthSectionCount, API_GET_MONTH_SECTION_COUNT, date, "signalMonthSectionCount",
            {}, {}, false },
        { "course info", &Client::getCourseDetailCourseInfo, API_GET_COURSE_INFO, deliver,
            "signalCourseDetailCourseInfo", {}, {}, false },
        { "section info", &Client::getCourseDetailSectionInfo, API_GET_COURSE_SECTION_INFO, section,
            "signalCourseDetailSectionInfo", {}, {}, false },
        { "my courses", &Client::getCourseList, API_GET_MY_COURSE_LIST, "{}", "signalCourseList", {}, {}, false },
        { "my courses menu", &Client::getCourseListOnlyMenu, API_GET_MY_COURSE_LIST, "{}", "signalCourseListOnlyMenu",
            {}, {}, false },
        { "series", &Client::getCourseListSeries, API_GET_COURSE_INFO, deliver, "signalCourseListSeries", {}, {},
            false },
        { "temporary", &Client::getCourseListTemporary, API_GET_COURSE_INFO, deliver, "signalCourseListTemporary", {},
            {}, false },
        { "join search", &Client::getJoinSearch, API_GET_SIMPLE_COURSE_INFO, R"({"courseNumber":"100103"})",
            "signalJoinSearch", {}, {}, false },
        { "apply", &Client::getCourseApply, API_CLIENT_APPLY, R"({"deliverId":"d103","userSourceType":2})",
            "signalCourseApply", {}, {}, false },
        { "apply cancel", &Client::getCourseApplyCancel, API_CLIENT_APPLY_CANCEL, R"({"deliverId":"d103"})",
            "signalCourseApplyCancel", QStringLiteral("Successfully canceled the registration."),
            QStringLiteral("Failed to cancel the registration."), false },
        { "delete", &Client::getCourseDelete, API_DELETE_PAIR_COURSE, R"({"deliverId":"d-none"})",
            "signalCourseDelete", {}, {}, false },
        { "valid", &Client::validCourse, API_CLIENT_VALID_COURSE, section, "signalValidCourse", {}, {}, false },
        { "password", &Client::validCoursePasswrod, API_CLIENT_PASSWORD_VALID,
            R"({"deliverId":"d102","password":"typed-pass-5"})", "signalValidCoursePasswrod", {}, {}, true },
        { "mute", &Client::setCourseMute, API_CLIENT_ROOM_MODIFY, R"({"deliverId":"d101","autoSilentFlag":1})",
            "signalSetCourseMute", {}, QStringLiteral("抱歉！设置自动静音失败，请重试"), false },
        { "stage", &Client::setCourseStage, API_CLIENT_ROOM_MODIFY, R"({"deliverId":"d101","autoOnstageFlag":1})",
            "signalSetCourseStage", {}, QStringLiteral("抱歉！设置自动上台失败，请重试"), false },
    };
}

} // namespace

// Qt Test runs the slots in the order declared here, and a slot ending in _data fills the table
// for its namesake. init restores the platform before each row, so what one test stores or
// configures does not reach the next.
class tst_ZuCourseHttpSession : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void urlsAndHeaders_data();
    void urlsAndHeaders();
    void deleteSendsAFormWithTheIdInTheQuery_data();
    void deleteSendsAFormWithTheIdInTheQuery();
    void outcomes_data();
    void outcomes();
    void stallGivesOnlyNetworkErrors();
    void tokenCheck_data();
    void tokenCheck();
    void storeAnswers();
    void eachCallerGetsItsOwnCourse();
    void updateCheck_data();
    void updateCheck();
    void logsNoSecrets();

private:
    // The path as the server sees it: the prefix that belongs to the service number, then the API
    // path. The default 0 matches the service that init selects.
    QString gateway(const char *path, int service = 0) const
    {
        return PlatformPeer::gatewayPath(service) + QLatin1String(path);
    }

    // One peer serves the whole run: initTestCase starts it once and init only resets it.
    CoursePeer m_peer;
};

void tst_ZuCourseHttpSession::initTestCase()
{
    LogWatch::install(); // after the test library installed its own handler, which it keeps calling
    // A failure here makes Qt Test skip all the test functions, so none of them has to deal with a
    // server that is not there.
    QVERIFY(m_peer.start());
}

void tst_ZuCourseHttpSession::init()
{
    QVERIFY(m_peer.platform->reset());
    // Returns to service 0 and the default token, because urlsAndHeaders, tokenCheck and
    // storeAnswers set others.
    m_peer.setProperties(0);
}

void tst_ZuCourseHttpSession::urlsAndHeaders_data()
{
    QTest::addColumn<int>("service");
    QTest::addColumn<QString>("deviceType"); // empty: not set
    for (int service : { 0, 1, 2 }) {
        QTest::newRow(qPrintable(QStringLiteral("service %1, device type unset").arg(service))) << service << QString();
        QTest::newRow(qPrintable(QStringLiteral("service %1, device type set").arg(service)))
            << service << QStringLiteral("pad-x");
    }
}

void tst_ZuCourseHttpSession::urlsAndHeaders()
{
    QFETCH(int, service);
    QFETCH(QString, deviceType);
    // Replaces the service 0 that init has just chosen, before the request builds its URL.
    m_peer.setProperties(service);
    {
        // The inner block destroys the settings object before the request is sent, which writes
        // the change to the file.
        QSettings settings(getSettingFile(QString()), QSettings::IniFormat);
        // The key is removed and not set to an empty text, so that the row tests the fallback; the
        // header is then expected to be "client".
        if (deviceType.isEmpty())
            settings.remove(QStringLiteral("user/devicetype"));
        else
            settings.setValue(QStringLiteral("user/devicetype"), deviceType);
    }

    const QString path = gateway(API_CLIENT_VALID_COURSE, service);
    // The number of requests already recorded for this path. Skipping that many afterwards leaves
    // just the one sent by this row.
    const int before = m_peer.platform->requests(path).size();
    const Finished done = run(Client::getInstance()->validCourse(R"({"courseSectionId":"s1011"})", tokenHeaders()));
    QCOMPARE(done.count, 1);
    QCOMPARE(done.outcome, Outcome::Succeeded);

    const QList<QJsonObject> seen = m_peer.platform->requests(path).mid(before);
    QCOMPARE(seen.size(), 1);
    const QJsonObject &sent = seen.first();
    QCOMPARE(sent.value("method").toString(), QStringLiteral("POST"));
    QCOMPARE(sent.value("contentType").toString(), QStringLiteral("application/json"));
    QCOMPARE(sent.value("body").toString(), QStringLiteral(R"({"courseSectionId":"s1011"})"));
    QCOMPARE(HttpPeerProcess::header(sent, "device_type"), deviceType.isEmpty() ? QStringLiteral("client") : deviceType);
    // The test passed in only access_token, so the client must have added Authorization itself.
    // The value is the bare token, with no scheme word in front.
    QCOMPARE(HttpPeerProcess::header(sent, "Authorization"), kToken);
    QCOMPARE(HttpPeerProcess::header(sent, "access_token"), kToken);
    QCOMPARE(HttpPeerProcess::header(sent, "Timezone"), QStringLiteral("Asia/Shanghai")); // TZ set in main
}

void tst_ZuCourseHttpSession::deleteSendsAFormWithTheIdInTheQuery_data()
{
    QTest::addColumn<QString>("deliverId");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("outcome");
    // An empty id tells the test to create a course of its own first and to delete that one.
    QTest::newRow("own new course") << QString() << QString() << int(Outcome::Succeeded);
    // An id from outside stays one query value: "&" cannot add a parameter.
    QTest::newRow("id with query syntax") << QStringLiteral("d101&deliverId=d102") << QStringLiteral("d101%26deliverId%3Dd102")
                                          << int(Outcome::Failed);
}

void tst_ZuCourseHttpSession::deleteSendsAFormWithTheIdInTheQuery()
{
    QFETCH(QString, deliverId);
    QFETCH(QString, query);
    QFETCH(int, outcome);
    Client *client = Client::getInstance();
    if (deliverId.isEmpty()) {
        // violenceType 1 adds the course without the conflict question that storeAnswers shows for
        // 0, so a clash with a stored course cannot get in the way.
        const QByteArray add = compact({ { "courseName", "Doomed" }, { "teachStime", msAt(9, 8, 0) },
            { "teachEtime", msAt(9, 9, 0) }, { "violenceType", 1 } });
        const Finished added = run(client->courseAdd(add, tokenHeaders()));
        QCOMPARE(added.outcome, Outcome::Succeeded);
        // courseAdd hands over the whole reply object, so the new id is found under its "data"
        // key.
        deliverId = added.data.toObject().value("data").toString();
        query = deliverId;
        QVERIFY(!deliverId.isEmpty());
    }
    // The body keeps the id as it is, while the query must carry it percent-encoded: "&" as %26
    // and "=" as %3D.
    const QByteArray body = compact({ { "deliverId", deliverId } });
    const Finished done = run(client->getCourseDelete(body, tokenHeaders()));
    QCOMPARE(int(done.outcome), outcome);

    // The expected query is part of the lookup, so an id that was encoded in another way or split
    // into two parameters finds no request, and the size check fails.
    const QList<QJsonObject> seen =
        m_peer.platform->requests(gateway(API_DELETE_PAIR_COURSE) + QStringLiteral("?deliverId=") + query);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().value("contentType").toString(), QStringLiteral("application/x-www-form-urlencoded"));
    QCOMPARE(seen.first().value("body").toString().toUtf8(), body); // the body goes out unchanged
}

// Builds the product of operations and reply kinds: seven replies written out here plus one row
// for each breach of the reply limits. The expected values are worked out from the operation, with
// flags for the few that behave differently.
void tst_ZuCourseHttpSession::outcomes_data()
{
    QTest::addColumn<Client::Request>("request");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QJsonObject>("knobs");
    QTest::addColumn<QByteArray>("signal"); // the one session signal expected; empty: none
    QTest::addColumn<bool>("status");
    QTest::addColumn<QString>("text");      // the signal's second argument as text
    QTest::addColumn<QJsonValue>("data");   // the request's data; undefined: not compared
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("code");

    // Marks rows whose data is left open; outcomes skips the comparison when it finds an undefined
    // value.
    const QJsonValue unchecked(QJsonValue::Undefined);
    const QJsonObject probe { { "probe", "ok" } };
    // The month count answers with an array where the other operations answer with an object, so
    // it needs its own sample and its own empty value.
    const QJsonArray days { QJsonObject { { "courseDate", "2026-01-02" }, { "courseNum", 3 } } };
    const QString conflict = QStringLiteral("所选时间段与其他课程存在冲突");
    for (const Operation &op : operations()) {
        const QString path = QLatin1String("/gateway") + QLatin1String(op.path);
        // These flags name the exceptions: month count announces nothing on a failure code, the
        // valid check and apply repeat the reply's text, join search gives the code, and add and
        // edit turn 2005 into a question to the user.
        const bool isMonth = op.signal == "signalMonthSectionCount";
        const bool isValid = op.signal == "signalValidCourse";
        const bool isSearch = op.signal == "signalJoinSearch";
        const bool isApply = op.signal == "signalCourseApply";
        const bool isOperate = op.signal == "signalCourseAdd" || op.signal == "signalCourseEdit";
        // Starts a row with its first three columns, and the caller streams the remaining ones in
        // column order. It returns a pointer because a plain return would deduce a value, and
        // QTestData cannot be copied.
        auto row = [&](const char *kind) {
            return &(QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(op.name, kind)))
                << op.request << path << op.body);
        };
        // The failure branch of a code: the catalogue's text, or what the reply said where it passes that.
        auto failText = [&](int code, const QString &said) {
            // For code 500 the text is "code 500", the message in the reply; for a page that is no
            // JSON there is no message, and the text is empty.
            if (isValid)
                return said;
            // The code itself as text: "500" for code 500, and "0" for a page that is no JSON.
            if (isSearch)
                return QString::number(code);
            return isApply ? said : op.failText;
        };

        // The sample data holds a recognisable value, so a caller that got the wrong level of the
        // reply is noticed.
        const QJsonObject ok { { "code", 200 }, { "msg", "m" }, { "errorMsg", "" },
            { "data", isMonth ? QJsonValue(days) : QJsonValue(probe) } };
        // Month count yields the array, operations that pass the envelope yield the entire reply,
        // and the rest yield just {"probe": "ok"}.
        const QJsonValue okData = isMonth ? QJsonValue(days) : op.passesEnvelope ? QJsonValue(ok) : QJsonValue(probe);
        *row("200") << QJsonObject { { "json", ok } } << op.signal << true
                    << (isSearch ? QStringLiteral("200") : op.okText) << okData << int(Outcome::Succeeded) << 200;
        *row("403") << QJsonObject { { "codes", QJsonArray { 403 } } } << QByteArray("signalDeviceLogout") << false
                    << QString() << unchecked << int(Outcome::DeviceLogout) << 403;
        *row("500") << QJsonObject { { "codes", QJsonArray { 500 } } } << (isMonth ? QByteArray() : op.signal) << false
                    << failText(500, QStringLiteral("code 500")) << unchecked << int(Outcome::Failed) << 500;
        // For apply, 2004 means that the user has applied already and counts as success with an
        // empty object; for the other operations it is an ordinary failure code.
        if (isApply) {
            *row("2004") << QJsonObject { { "codes", QJsonArray { 2004 } } } << op.signal << true << QString()
                         << QJsonValue(QJsonObject()) << int(Outcome::Succeeded) << 2004;
        } else {
            *row("2004") << QJsonObject { { "codes", QJsonArray { 2004 } } } << (isMonth ? QByteArray() : op.signal)
                         << false << failText(2004, QStringLiteral("code 2004")) << unchecked << int(Outcome::Failed)
                         << 2004;
        }
        // On 2005, add and edit do not emit their own signal but signalCourseAddNeedConfirm with
        // the conflict text. The request object still reports Failed, so its caller has to look at
        // the code to know the difference.
        if (isOperate) {
            *row("2005") << QJsonObject { { "codes", QJsonArray { 2005 } } } << QByteArray("signalCourseAddNeedConfirm")
                         << false << conflict << unchecked << int(Outcome::Failed) << 2005;
        } else {
            *row("2005") << QJsonObject { { "codes", QJsonArray { 2005 } } } << (isMonth ? QByteArray() : op.signal)
                         << false << failText(2005, QStringLiteral("code 2005")) << unchecked << int(Outcome::Failed)
                         << 2005;
        }
        *row("no JSON") << QJsonObject { { "body", "<html>busy</html>" } } << (isMonth ? QByteArray() : op.signal)
                        << false << failText(0, QString()) << (isMonth ? QJsonValue(QJsonArray()) : QJsonValue(QJsonObject()))
                        << int(Outcome::Failed) << 0;
        *row("reset") << QJsonObject { { "close", true } } << QByteArray("signalNetworkError") << false << QString()
                      << unchecked << int(Outcome::NetworkError) << 0;
        // A reply that breaks a limit has to look just like a dropped connection: a network error,
        // code 0 and no signal of the operation itself.
        for (const replylimits::Breach &breach : replylimits::breaches())
            *row(breach.name) << breach.knobs << QByteArray("signalNetworkError") << false << QString() << unchecked
                              << int(Outcome::NetworkError) << 0;
    }
}

void tst_ZuCourseHttpSession::outcomes()
{
    QFETCH(Client::Request, request);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QJsonObject, knobs);
    QFETCH(QByteArray, signal);
    QFETCH(bool, status);
    QFETCH(QString, text);
    QFETCH(QJsonValue, data);
    QFETCH(int, outcome);
    QFETCH(int, code);
    // The reply is configured by path before the request goes out, and init clears it again for
    // the next row.
    QVERIFY(m_peer.platform->set(path, knobs));

    Client *client = Client::getInstance();
    // Created for each row, so the counts hold nothing from earlier requests to the shared client.
    SessionSpies spies(client);
    // Needs a name: a temporary would be destroyed at the end of this statement, before the
    // request is sent.
    const replylimits::ShortDeadline deadline(knobs);
    // run returns only after the request object is gone or the wait is over, so the spies below
    // are read when the reply has been handled.
    const Finished done = run((client->*request)(body, tokenHeaders()));
    QCOMPARE(done.count, 1);
    QCOMPARE(int(done.outcome), outcome);
    QCOMPARE(done.code, code);
    if (!data.isUndefined())
        QCOMPARE(done.data, data);

    const QStringList fired = spies.fired();
    // Compares the complete list, so an additional signal, a repeated one or a missing one all
    // fail the row.
    QCOMPARE(fired, signal.isEmpty() ? QStringList() : QStringList { QString::fromLatin1(signal) + " x1" });
    // The checks below expect a status and a text as arguments, which is not the form tested for
    // these two signals. With no signal expected there is also no spy to look up, and the lookup
    // would throw.
    if (signal.isEmpty() || signal == "signalNetworkError" || signal == "signalDeviceLogout")
        return;
    const QList<QVariant> args = spies[signal].first();
    QCOMPARE(args.at(0).toBool(), status);
    QCOMPARE(args.at(1).toString(), text);
    // The valid check carries the code as a third argument, so that is compared in place of the
    // caller's message.
    if (signal == "signalValidCourse")
        QCOMPARE(args.at(2).toInt(), code);
    else if (signal != "signalJoinSearch") // its second argument is the code itself
        QCOMPARE(done.msg, text);          // the caller hears what the session said
}

void tst_ZuCourseHttpSession::stallGivesOnlyNetworkErrors()
{
    // A 6 s stall passes the 5 s transfer time-out: every request ends as a network error, none waits on.
    Client *client = Client::getInstance();
    // The delay belongs to a path, so operations that share one simply set the same value again.
    for (const Operation &op : operations())
        QVERIFY(m_peer.platform->set(QLatin1String("/gateway") + QLatin1String(op.path), { { "delayMs", 6000 } }));
    SessionSpies spies(client);
    // All requests are sent before any waiting starts, unlike run, which would sit through the
    // time-outs one after another. Each request keeps its own record, so a double report cannot
    // hide behind a missing one.
    QList<std::shared_ptr<Finished>> outcomes;
    QList<QPointer<ZuCourseRequest>> requests;
    for (const Operation &op : operations()) {
        auto seen = std::make_shared<Finished>();
        ZuCourseRequest *request = (client->*op.request)(op.body, tokenHeaders());
        connect(request, &ZuCourseRequest::finished, [seen](Outcome outcome, const QString &, const QJsonValue &, int) {
            seen->outcome = outcome;
            ++seen->count;
        });
        outcomes << seen;
        requests << request;
    }
    // Waits for the request objects to be deleted and not just for their reports, so a late second
    // report would already have been counted.
    QTRY_VERIFY_WITH_TIMEOUT(std::none_of(requests.cbegin(), requests.cend(), [](auto &r) { return bool(r); }), 60000);
    for (const auto &seen : outcomes) {
        QCOMPARE(seen->count, 1);
        QCOMPARE(seen->outcome, Outcome::NetworkError);
    }
    // One network error per request and no other signal: operations that fail together are not
    // merged into a single notice.
    QCOMPARE(spies.fired(), QStringList { QStringLiteral("signalNetworkError x%1").arg(outcomes.size()) });
}

// The token travels in two headers, and the rows vary them independently. One wrong value in
// either header is enough to end in DeviceLogout.
void tst_ZuCourseHttpSession::tokenCheck_data()
{
    QTest::addColumn<QString>("authorization");
    QTest::addColumn<QString>("accessToken");
    QTest::addColumn<int>("outcome");
    QTest::newRow("login token") << kToken << kToken << int(Outcome::Succeeded);
    QTest::newRow("control-line token") << kControlToken << kControlToken << int(Outcome::Succeeded);
    QTest::newRow("forged") << QStringLiteral("tk-u9999") << QStringLiteral("tk-u9999") << int(Outcome::DeviceLogout);
    QTest::newRow("forged access_token") << kToken << QStringLiteral("tk-u9999") << int(Outcome::DeviceLogout);
    QTest::newRow("forged Authorization") << QStringLiteral("tk-u9999") << kToken << int(Outcome::DeviceLogout);
    QTest::newRow("no token") << QString() << QString() << int(Outcome::DeviceLogout);
}

void tst_ZuCourseHttpSession::tokenCheck()
{
    QFETCH(QString, authorization);
    QFETCH(QString, accessToken);
    QFETCH(int, outcome);
    // Sets the Authorization side; the access_token side goes in with the request's own headers
    // below.
    m_peer.setProperties(0, authorization);
    SessionSpies spies(Client::getInstance());
    const Finished done = run(Client::getInstance()->getCourseList("{}", tokenHeaders(accessToken)));
    QCOMPARE(int(done.outcome), outcome);
    // The list must hold exactly one signal, so a logout may not also announce a course list, nor
    // the other way round.
    QCOMPARE(spies.fired(),
        QStringList { outcome == int(Outcome::Succeeded) ? QStringLiteral("signalCourseList x1")
                                                         : QStringLiteral("signalDeviceLogout x1") });
}

void tst_ZuCourseHttpSession::storeAnswers()
{
    // The store's own codes reach the caller as the catalogue says.
    Client *client = Client::getInstance();
    // One set of spies covers all the steps of this test, so counts add up from step to step and
    // last() picks the newest emission.
    SessionSpies spies(client);
    Finished done = run(client->validCourse(R"({"courseSectionId":"s1051"})", tokenHeaders()));
    QCOMPARE(done.code, 8002);
    QCOMPARE(spies["signalValidCourse"].last().at(0).toBool(), false);
    done = run(client->validCourse(R"({"courseSectionId":"s1022"})", tokenHeaders()));
    QCOMPARE(done.outcome, Outcome::Succeeded); // the section in progress now
    done = run(client->getJoinSearch(R"({"courseNumber":"999999"})", tokenHeaders()));
    // For join search the second argument is the numeric code and not a text.
    QCOMPARE(spies["signalJoinSearch"].last().at(1).toInt(), 2001);

    // u1002 applies to u1001's course d104 twice: the second (2004) still counts as applied.
    m_peer.setProperties(0, kControlToken);
    // The identical body is sent twice for d105: the first answer is 200, the second 2004, and
    // both must tell the user that the application stands.
    const QByteArray apply = R"({"deliverId":"d105","userSourceType":2})";
    QCOMPARE(run(client->getCourseApply(apply, tokenHeaders(kControlToken))).code, 200);
    done = run(client->getCourseApply(apply, tokenHeaders(kControlToken)));
    QCOMPARE(done.code, 2004);
    QCOMPARE(done.outcome, Outcome::Succeeded);
    QCOMPARE(spies["signalCourseApply"].last().at(0).toBool(), true);

    // A course over u1001's Physics 3 (day +2, 10:00 to 10:45) conflicts until the user confirms.
    m_peer.setProperties(0);
    // The new course runs from 10:30 to 11:00 and the stored one until 10:45, so they overlap by
    // 15 minutes. violenceType 0 asks the store to report that.
    QJsonObject add { { "courseName", "Clash" }, { "teachStime", msAt(2, 10, 30) }, { "teachEtime", msAt(2, 11, 0) },
        { "violenceType", 0 } };
    done = run(client->courseAdd(compact(add), tokenHeaders()));
    QCOMPARE(done.code, 2005);
    QCOMPARE(spies["signalCourseAddNeedConfirm"].size(), 1);
    // The question replaces the usual signal, so a listener to signalCourseAdd hears nothing until
    // the course is settled.
    QCOMPARE(spies["signalCourseAdd"].size(), 0);
    // The user's confirmation is the same request again with this one value changed; the times
    // still overlap.
    add.insert("violenceType", 1);
    done = run(client->courseAdd(compact(add), tokenHeaders()));
    QCOMPARE(done.outcome, Outcome::Succeeded);
    QCOMPARE(spies["signalCourseAdd"].last().at(1).toString(), QStringLiteral("创建课程成功"));

    // Editing d101 onto that time conflicts too, and is refused as an edit of someone else's course.
    QJsonObject edit = add;
    // The copy keeps the overlapping times, so only the id decides how the two edits below are
    // answered.
    edit.insert("deliverId", "d101");
    edit.insert("violenceType", 0);
    done = run(client->courseEdit(compact(edit), tokenHeaders()));
    QCOMPARE(done.code, 2005);
    // The second question in this test: one came from the add above and one from this edit.
    QCOMPARE(spies["signalCourseAddNeedConfirm"].size(), 2);
    edit.insert("deliverId", "d103");
    done = run(client->courseEdit(compact(edit), tokenHeaders()));
    // The times still clash and nothing was confirmed, yet the answer is 2003 and not 2005: the
    // refusal to edit d103 comes before the conflict check.
    QCOMPARE(done.code, 2003);
    QCOMPARE(spies["signalCourseEdit"].last().at(1).toString(), QStringLiteral("编辑课程失败"));
}

void tst_ZuCourseHttpSession::eachCallerGetsItsOwnCourse()
{
    // d104's replies are delayed by the store: the second request is answered first.
    Client *client = Client::getInstance();
    QSignalSpy broadcast(client, &Client::signalCourseDetailCourseInfo);
    QStringList order;
    // The handlers append to these texts, so a request that reported twice would leave "d104d104"
    // and fail the comparison.
    QString firstGot, secondGot;
    // The handlers are connected after both requests were sent. That works as long as finished is
    // emitted from the event loop and never from inside the call itself.
    ZuCourseRequest *first = client->getCourseDetailCourseInfo(R"({"deliverId":"d104"})", tokenHeaders());
    ZuCourseRequest *second = client->getCourseDetailCourseInfo(R"({"deliverId":"d101"})", tokenHeaders());
    connect(first, &ZuCourseRequest::finished, this, [&](Outcome, const QString &, const QJsonValue &data, int) {
        firstGot += data.toObject().value("deliverId").toString();
        order << "first";
    });
    connect(second, &ZuCourseRequest::finished, this, [&](Outcome, const QString &, const QJsonValue &data, int) {
        secondGot += data.toObject().value("deliverId").toString();
        order << "second";
    });
    QTRY_COMPARE_WITH_TIMEOUT(order.size(), 2, 30000);
    // The reversed order proves that the replies really crossed, without which the two id checks
    // would say little about matching a reply to its caller.
    QCOMPARE(order, (QStringList { "second", "first" }));
    QCOMPARE(firstGot, QStringLiteral("d104"));
    QCOMPARE(secondGot, QStringLiteral("d101"));
    QCOMPARE(broadcast.size(), 2); // the session's signal still goes to every listener
}

// The versions are chosen so that parts must be compared as numbers, from left to right. With the
// dots dropped, 1.2.10 would read as 1210 and beat 130, and 2.0.0 would read as 200 and lose to
// 1100; both answers would be wrong.
void tst_ZuCourseHttpSession::updateCheck_data()
{
    QTest::addColumn<QJsonObject>("offer");   // the updateOffer control line; empty: none
    QTest::addColumn<QJsonObject>("knobs");
    QTest::addColumn<QStringList>("current"); // the program's version parts
    QTest::addColumn<int>("hasUpdate");       // -1: no signal

    const QStringList v130 { "1", "3", "0" };
    auto offer = [](const char *version) { return QJsonObject { { "version", version }, { "force", true } }; };
    QTest::newRow("1.2.10 against 1.3.0") << offer("1.2.10") << QJsonObject() << v130 << 0;
    QTest::newRow("2.0.0 against 1.10.0") << offer("2.0.0") << QJsonObject() << QStringList { "1", "10", "0" } << 1;
    QTest::newRow("1.3.0 against 1.3.0") << offer("1.3.0") << QJsonObject() << v130 << 0;
    // An offer with only two parts is accepted: 2 against 1 in the second place decides before the
    // absent third part matters.
    QTest::newRow("1.2 against 1.1.9") << offer("1.2") << QJsonObject() << QStringList { "1", "1", "9" } << 1;
    // With no offer set, the service answers that there is no update, and the signal still comes,
    // with its third argument false.
    QTest::newRow("has_update false") << QJsonObject() << QJsonObject() << v130 << 0;
    // The offered 9.0.0 is newer than the program, so if the client used a failed reply after all,
    // a signal would appear.
    QTest::newRow("code 500") << offer("9.0.0") << QJsonObject { { "codes", QJsonArray { 500 } } } << v130 << -1;
    QTest::newRow("no JSON") << offer("9.0.0") << QJsonObject { { "body", "<html>down</html>" } } << v130 << -1;
    for (const replylimits::Breach &breach : replylimits::breaches())
        QTest::newRow(breach.name) << offer("9.0.0") << breach.knobs << v130 << -1;
}

void tst_ZuCourseHttpSession::updateCheck()
{
    QFETCH(QJsonObject, offer);
    QFETCH(QJsonObject, knobs);
    QFETCH(QStringList, current);
    QFETCH(int, hasUpdate);
    // An empty offer becomes a command without a version, which leaves nothing on offer for that
    // row.
    offer.insert("cmd", "updateOffer");
    QVERIFY(m_peer.platform->command(offer));
    const QString path = QStringLiteral("/gateway/device/brisko/classroom/v1/appmanager/getupdate");
    if (!knobs.isEmpty())
        QVERIFY(m_peer.platform->set(path, knobs));
    // Sets the version the offer is measured against; the call takes three parts, so the rows must
    // supply three.
    ZuMainController::getInstance()->setVersion(current.at(0), current.at(1), current.at(2));

    Client *client = Client::getInstance();
    QSignalSpy answers(client, &Client::signalCheckUpdate);
    // The lookup includes the query, so the app id in the URL is checked along with the path.
    const int before = m_peer.platform->requests(path + "?appid=app-7").size();
    // Taken before the call, because the wait below looks for exactly one more line. Rows that
    // expect no signal have no other event to wait for.
    const int finishedBefore = LogWatch::count(QStringLiteral("///checkUpdate finished"));
    const replylimits::ShortDeadline deadline(knobs);
    client->checkUpdate();
    // Every reply is logged as it is handled: wait for that, then see whether a signal came.
    QTRY_COMPARE_WITH_TIMEOUT(LogWatch::count(QStringLiteral("///checkUpdate finished")), finishedBefore + 1, 30000);
    const QList<QJsonObject> seen = m_peer.platform->requests(path + "?appid=app-7").mid(before);
    // A reply cut off on a kept-alive connection may make Qt send the GET once more.
    QVERIFY(!seen.isEmpty());
    // Exactly one request is demanded only when the reply keeps within the limits.
    if (!replylimits::isPastTheLimits(knobs))
        QCOMPARE(seen.size(), 1);
    for (const QJsonObject &request : seen)
        QVERIFY(!HttpPeerProcess::hasHeader(request, "Authorization")); // no token for the update service
    if (hasUpdate < 0) {
        QCOMPARE(answers.size(), 0);
        return;
    }
    QCOMPARE(answers.size(), 1);
    // The first argument is true whenever a usable reply came, even with nothing to update; the
    // third tells whether the offer is newer.
    QCOMPARE(answers.first().at(0).toBool(), true);
    QCOMPARE(answers.first().at(2).toBool(), hasUpdate == 1);
}

void tst_ZuCourseHttpSession::logsNoSecrets()
{
    // Bodies and replies carry passwords; the token is in every request. The log keeps the rest.
    Client *client = Client::getInstance();
    // The log is shared by the whole run, so both starting points are needed to single out the
    // lines of the two requests below.
    const int postsBefore = LogWatch::count(QStringLiteral("post===="));
    const int linesBefore = LogWatch::lines().size();
    run(client->validCoursePasswrod(R"({"deliverId":"d102","password":"typed-pass-5"})", tokenHeaders()));
    run(client->getCourseDetailCourseInfo(R"({"deliverId":"d102"})", tokenHeaders())); // reply: "coursePassword"
    const QStringList lines = LogWatch::lines().mid(linesBefore);
    QCOMPARE(LogWatch::count(QStringLiteral("post====")) - postsBefore, 8);
    // This check and the next two make sure that the log still says something useful; a log that
    // had gone silent would pass the search for secrets.
    QVERIFY(!lines.filter(QStringLiteral("body:")).filter(QStringLiteral("d102")).isEmpty());
    // The token is represented by its length, which is enough to see that one was sent.
    QVERIFY(!lines.filter(QStringLiteral("token:")).filter(QString::number(kToken.size())).isEmpty());
    QVERIFY(!lines.filter(QStringLiteral("getCourseDetailCourseInfo")).filter(QStringLiteral("Physics")).isEmpty());
    for (const QString &line : lines) {
        // Compares all the new lines with all the known secrets, and a failure prints the line
        // that gave one away.
        for (const QString &secret : kSecrets)
            QVERIFY2(!line.contains(secret), qPrintable(line));
    }
}

int main(int argc, char **argv)
{
    // Comes first, so that the times from msAt and the Timezone header are both based on this
    // zone, wherever the test runs.
    qputenv("TZ", "Asia/Shanghai");
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ZuCourseTests"));
    tst_ZuCourseHttpSession test;
    // The test result passes through LogWatch, whose return value becomes the exit code of the
    // program.
    return LogWatch::verdict(QTest::qExec(&test, argc, argv));
}

#include "tst_zucoursehttpsession.moc"
