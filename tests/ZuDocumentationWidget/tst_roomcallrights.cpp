// The README's table of room calls, walked for the receivers that live in the room plug-ins: the
// student V is a room host (tests/peers/roomhost) with the real room manager, board and documents
// plug-ins; the teacher T (the course record's) and the student S, who has no drawing right, are
// session library test hosts (tests/peers/zusdkhost); all against the signalling gateway stand-in and
// the platform stand-in (served PDFs, course records, board snapshots). S sends each teacher-only call
// and none takes effect on V; the teacher's same call does, so each check can see the effect. Kept
// calls are read from the room's history when V joins: each such row has a room of its own.
// Class end from a student is walked in tests/ZuRoomManager/tst_roommembers.cpp.
#include "hostroom.h"

#include <QDir>
#include <QJsonArray>
#include <QUuid>
#include <QtTest>

using namespace sdkscenario;
using hostroom::Peers;

namespace {

const QString kTeacher = QStringLiteral("t");
const QString kStudent = QStringLiteral("s");
const QString kSelf = QStringLiteral("v");
const QString kBoardId = QStringLiteral("552bdff4-1895-4150-a62f-0abd3508a82e"); // the class board's
const QString kWindow = QStringLiteral("$window"); // in a row's payload: the window the row acts on
constexpr int kDrawRightMessage = 2000;

// What a row's call would change on V.
enum class Effect {
    DrawRight, // V is given the drawing right (dispatcher message 2000, its own record)
    QuizOpened, // the answer sheet shows
    QuizClosed, // the shown answer sheet goes
    WindowOpened, // a document window of the payload's uuid opens
    WindowChanged, // the row's document window moves, resizes, hides or closes
    SeatTaken, // V leaves the room for another login of its account
    Rejoined, // V joins the room again
    BoardMoved, // the class board scrolls to the kept position
    WindowScrolled, // the document window's pen board scrolls to the kept position
};

QJsonObject windowRecord(const QString &uuid, const QString &url)
{
    return { { "type", 0 }, { "name", "lesson.pdf" }, { "url", url }, { "uuid", uuid }, { "x", 200 }, { "y", 100 },
        { "width", 832 }, { "height", 468 }, { "pWidth", 1600 }, { "pHeight", 900 }, { "z", 0 } };
}

// The payload with every "$window" text replaced by uuid, also inside kept lists.
QJsonValue withWindow(const QJsonValue &value, const QString &uuid)
{
    if (value.isString())
        return value.toString() == kWindow ? QJsonValue(uuid) : value;
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &item : value.toArray())
            out.append(withWindow(item, uuid));
        return out;
    }
    if (value.isObject()) {
        QJsonObject out = value.toObject();
        for (auto it = out.begin(); it != out.end(); ++it)
            it.value() = withWindow(it.value(), uuid);
        return out;
    }
    return value;
}

bool shown(const QJsonObject &reply) { return reply["found"].toBool() && reply["visible"].toBool(); }

} // namespace

Q_DECLARE_METATYPE(Effect)

class tst_RoomCallRights : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void liveCallsFromTheTeacherOnly_data();
    void liveCallsFromTheTeacherOnly();
    void keptCallsFromTheTeacherOnly_data();
    void keptCallsFromTheTeacherOnly();

private:
    // The student uuid in room, with the named plug-ins; calls of type 6 delivered to it are written as lines.
    std::unique_ptr<ZuSdkHost> roomHost(
        const QString &uuid, const QString &room, const QString &teacher, const QJsonArray &plugins);
    QString served() const { return "http://" + m_peers.platform->origin() + "/oss/files/pages.pdf?n=6"; }
    // Everything host sent before has been handled by V's plug-ins (they subscribed before V's recorder).
    bool fence(ZuSdkHost &host);
    // V's own round trip to the gateway: an answer to whatever V asked for before has arrived.
    bool roundTrip(ZuSdkHost &v);
    // The teacher opens a fresh document window and V shows it.
    QString openWindow(ZuSdkHost &teacher, ZuSdkHost &v);
    static QJsonObject windowOf(ZuSdkHost &v, const QString &uuid);
    static QJsonObject quizSheet(ZuSdkHost &v)
    {
        return v.command(QStringLiteral("text"), { { "objectName", "option_1_0" } });
    }

    Peers m_peers;
    std::unique_ptr<ZuSdkHost> m_t, m_s, m_v, m_vOther; // m_vOther: a second login of V's account
    int m_fences = 0;
};

void tst_RoomCallRights::initTestCase()
{
    QVERIFY(m_peers.start());
    qputenv("QT_QPA_PLATFORM", "offscreen"); // the hosts' screens
    const QString room = QStringLiteral("walk");
    m_t = m_peers.sdkHost(kTeacher, 1, room, kTeacher);
    m_s = m_peers.sdkHost(kStudent, 2, room, kTeacher);
    QVERIFY(m_t && m_s);
    m_v = roomHost(kSelf, room, kTeacher, { "ZuRoomManager", "ZuBoardWidget", "ZuDocumentationWidget" });
    QVERIFY(m_v);
    QVERIFY(m_v->command(QStringLiteral("listen"), { { "id", kDrawRightMessage } })["ok"].toBool());
    QVERIFY(waitCallback(*m_v, QStringLiteral("userList"), [](const QJsonObject &l) {
        return l["users"].toArray().size() >= 3;
    }));
    m_vOther = std::make_unique<ZuSdkHost>(QStringLiteral(ZUSDKHOST_PROGRAM));
    QVERIFY(startMember(*m_vOther, m_peers.platform->port(), kSelf)); // signed in, in no room
}

void tst_RoomCallRights::cleanupTestCase()
{
    m_vOther.reset();
    m_v.reset();
    m_s.reset();
    m_t.reset();
    m_peers.stop();
}

std::unique_ptr<ZuSdkHost> tst_RoomCallRights::roomHost(
    const QString &uuid, const QString &room, const QString &teacher, const QJsonArray &plugins)
{
    const QJsonObject properties { { "zu-domain", "http://" + m_peers.platform->origin() }, { "zu-service", 0 },
        { "token", "tk-" + uuid } };
    // A home of its own per room host: each owns its documents' "docTemp".
    auto host = m_peers.roomHost({ { "uuid", uuid }, { "role", 2 }, { "mode", 1 }, { "room", room },
                                     { "teacher", teacher }, { "plugins", plugins }, { "properties", properties } },
        room);
    if (host)
        host->command(QStringLiteral("subscribe"), { { "type", 6 } });
    return host;
}

bool tst_RoomCallRights::fence(ZuSdkHost &host)
{
    const QString mark = QStringLiteral("f%1").arg(++m_fences);
    host.command(QStringLiteral("sendGroupRpc"), { { "type", 6 }, { "data", QJsonObject { { "mark", mark } } } });
    return m_v->waitForCallback([&](const QJsonObject &l) {
        return l["name"].toString() == QLatin1String("onRpcResponse") && l["type"].toInt() == 6
            && l["data"]["mark"].toString() == mark;
    });
}

bool tst_RoomCallRights::roundTrip(ZuSdkHost &v)
{
    const QString requestId = v.command(QStringLiteral("history"), { { "type", 6 } })["requestId"].toString();
    return waitCallback(v, QStringLiteral("groupRpcHistory"),
        [&](const QJsonObject &l) { return l["history"]["requestId"].toString() == requestId; });
}

QJsonObject tst_RoomCallRights::windowOf(ZuSdkHost &v, const QString &uuid)
{
    for (const QJsonValue &window : v.command(QStringLiteral("documents"))["windows"].toArray()) {
        if (window["uuid"].toString() == uuid)
            return window.toObject();
    }
    return {};
}

QString tst_RoomCallRights::openWindow(ZuSdkHost &teacher, ZuSdkHost &v)
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    teacher.command(QStringLiteral("sendGroupRpc"), { { "type", 15 }, { "data", windowRecord(uuid, served()) } });
    if (!QTest::qWaitFor([&] { return windowOf(v, uuid)["visible"].toBool(); }, 30000))
        return QString();
    return uuid;
}

void tst_RoomCallRights::liveCallsFromTheTeacherOnly_data()
{
    QTest::addColumn<QString>("sender"); // "S", "T", or "V2" (another login of V's account)
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("user"); // a user call to V, else a group call to the room
    QTest::addColumn<QJsonObject>("data");
    QTest::addColumn<Effect>("effect");
    const QJsonObject quiz { { "type", 1 }, { "titleNum", 2 }, { "optionsNumber", 4 } };
    const QJsonObject hide { { "type", 2 }, { "boardId", kWindow }, { "z", 0 }, { "role", 1 } };
    const QJsonObject close { { "type", 3 }, { "boardId", kWindow }, { "z", 0 }, { "role", 1 } };
    const QJsonObject move { { "boardId", kWindow }, { "x", 5 }, { "y", 5 }, { "pWidth", 1600 }, { "pHeight", 900 },
        { "role", 1 } };
    const QJsonObject scale { { "boardId", kWindow }, { "width", 300 }, { "height", 200 }, { "pWidth", 1600 },
        { "pHeight", 900 }, { "role", 1 } };
    const QJsonObject record = windowRecord(QStringLiteral("$new"), QStringLiteral("$served"));
    const QJsonObject otherLogin { { "loginId", "another-login" } };
    QTest::newRow("call 4 auth") << "S" << 4 << true << QJsonObject { { "auth", true } } << Effect::DrawRight;
    QTest::newRow("call 12 quiz start") << "S" << 12 << false << quiz << Effect::QuizOpened;
    QTest::newRow("call 13 quiz end") << "S" << 13 << false << QJsonObject() << Effect::QuizClosed;
    QTest::newRow("call 15 document opened") << "S" << 15 << false << record << Effect::WindowOpened;
    QTest::newRow("call 16 document hidden") << "S" << 16 << false << hide << Effect::WindowChanged;
    QTest::newRow("call 16 document closed") << "S" << 16 << false << close << Effect::WindowChanged;
    QTest::newRow("call 18 document moved") << "S" << 18 << false << move << Effect::WindowChanged;
    QTest::newRow("call 19 document scaled") << "S" << 19 << false << scale << Effect::WindowChanged;
    QTest::newRow("call 24 sign-out asked by another account") << "S" << 24 << true << otherLogin << Effect::SeatTaken;
    QTest::newRow("call 25 sign-out answered by another account")
        << "S" << 25 << true << otherLogin << Effect::Rejoined;
    // The same effects, real: the checks see them.
    QTest::newRow("teacher: call 12 quiz start") << "T" << 12 << false << quiz << Effect::QuizOpened;
    QTest::newRow("teacher: call 13 quiz end") << "T" << 13 << false << QJsonObject() << Effect::QuizClosed;
    QTest::newRow("teacher: call 15 document opened") << "T" << 15 << false << record << Effect::WindowOpened;
    QTest::newRow("teacher: call 16 document hidden") << "T" << 16 << false << hide << Effect::WindowChanged;
    QTest::newRow("teacher: call 18 document moved") << "T" << 18 << false << move << Effect::WindowChanged;
    QTest::newRow("teacher: call 19 document scaled") << "T" << 19 << false << scale << Effect::WindowChanged;
    QTest::newRow("own account: call 25 sign-out answered") << "V2" << 25 << true << otherLogin << Effect::Rejoined;
    QTest::newRow("teacher: call 4 auth") << "T" << 4 << true << QJsonObject { { "auth", true } } << Effect::DrawRight;
}

void tst_RoomCallRights::liveCallsFromTheTeacherOnly()
{
    QFETCH(QString, sender);
    QFETCH(int, type);
    QFETCH(bool, user);
    QFETCH(QJsonObject, data);
    QFETCH(Effect, effect);
    ZuSdkHost &v = *m_v;
    ZuSdkHost &from = sender == QLatin1String("T") ? *m_t : sender == QLatin1String("S") ? *m_s : *m_vOther;
    // What the row acts on, made by the teacher.
    QString window;
    if (effect == Effect::WindowChanged) {
        window = openWindow(*m_t, v);
        QVERIFY(!window.isEmpty());
    }
    if (effect == Effect::QuizClosed) {
        m_t->command(QStringLiteral("sendGroupRpc"),
            { { "type", 12 }, { "data", QJsonObject { { "type", 1 }, { "titleNum", 2 }, { "optionsNumber", 4 } } } });
        QVERIFY(QTest::qWaitFor([&] { return shown(quizSheet(v)); }, 30000));
    }
    data = withWindow(data, window).toObject();
    if (data["uuid"] == QLatin1String("$new")) { // a window of the row's own, at an address of its own
        data["uuid"] = QUuid::createUuid().toString(QUuid::WithoutBraces);
        data["url"] = served() + "&row=" + data["uuid"].toString();
    }
    const QString fetched = QUrl(data["url"].toString()).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    // A window as the row can change it: there, where, how big, shown.
    const auto place = [&v](const QString &uuid) {
        const QJsonObject shown = windowOf(v, uuid);
        return shown.isEmpty() ? QJsonArray() : QJsonArray { shown["geometry"], shown["visible"] };
    };
    const QJsonArray before = place(window);
    const auto tookEffect = [&, seq = v.lineCount()] {
        switch (effect) {
        case Effect::DrawRight:
            return !signalsAfter(v, seq, QStringLiteral("message"), [](const QJsonObject &l) {
                return l["id"].toInt() == kDrawRightMessage;
            }).isEmpty() || v.command(QStringLiteral("self"))["self"].toObject()["auth"].toBool();
        case Effect::QuizOpened:
            return shown(quizSheet(v));
        case Effect::QuizClosed:
            return !shown(quizSheet(v));
        case Effect::WindowOpened: // shown, or on its way: the document is fetched first
            return !windowOf(v, data["uuid"].toString()).isEmpty() || !m_peers.platform->requests(fetched).isEmpty();
        case Effect::WindowChanged:
            return place(window) != before;
        case Effect::SeatTaken: {
            const QJsonObject windows = v.command(QStringLiteral("windows"));
            return !windows["room"].toBool() || windows.contains("modal");
        }
        case Effect::Rejoined:
            return !signalsAfter(v, seq, QStringLiteral("joinRoomResult")).isEmpty();
        default:
            return false;
        }
    };
    QVERIFY(!tookEffect());
    QJsonObject call { { "type", type }, { "data", data } };
    if (user)
        call["receiver"] = kSelf;
    QCOMPARE(from.command(user ? QStringLiteral("sendUserRpc") : QStringLiteral("sendGroupRpc"), call)["result"].toInt(),
        0);
    if (sender == QLatin1String("S")) {
        QVERIFY(fence(from));
        QVERIFY(roundTrip(v)); // and what V asked the gateway for in answer
        // A document opens once fetched: a window the teacher opens later shows after it would have.
        if (effect == Effect::WindowOpened)
            QVERIFY(!(window = openWindow(*m_t, v)).isEmpty());
        QVERIFY2(!tookEffect(), "a student's call took effect on another member");
    } else {
        QVERIFY(QTest::qWaitFor(tookEffect, 30000));
    }
    // Back to the room as it was: the teacher closes the row's windows and quiz.
    for (const QString &uuid : { window, data["uuid"].toString() }) {
        if (!uuid.isEmpty() && !windowOf(v, uuid).isEmpty()) {
            m_t->command(QStringLiteral("sendGroupRpc"),
                { { "type", 16 }, { "data", QJsonObject { { "type", 3 }, { "boardId", uuid }, { "z", 0 } } } });
            QVERIFY(QTest::qWaitFor([&] { return windowOf(v, uuid).isEmpty(); }, 30000));
        }
    }
    if (shown(quizSheet(v))) {
        m_t->command(QStringLiteral("sendGroupRpc"), { { "type", 13 }, { "data", QJsonObject() } });
        QVERIFY(QTest::qWaitFor([&] { return !shown(quizSheet(v)); }, 30000));
    }
}

void tst_RoomCallRights::keptCallsFromTheTeacherOnly_data()
{
    QTest::addColumn<QString>("sender"); // "S" or "T"
    QTest::addColumn<int>("type");
    QTest::addColumn<QJsonObject>("data");
    QTest::addColumn<Effect>("effect");
    const QJsonObject board { { "snapshotData",
        QJsonArray { QJsonObject { { "boardId", kBoardId }, { "pos", 2000 }, { "vWidth", 1600 } } } } };
    const QJsonObject scroll { { "snapshotData",
        QJsonArray { QJsonObject { { "boardId", kWindow }, { "pos", 900 }, { "vWidth", 800 }, { "role", 1 } } } } };
    const QJsonObject move { { "snapshotData",
        QJsonArray { QJsonObject { { "boardId", kWindow }, { "x", 5 }, { "y", 5 }, { "pWidth", 1600 },
            { "pHeight", 900 }, { "role", 1 } } } } };
    QTest::newRow("kept call 22 board position") << "S" << 22 << board << Effect::BoardMoved;
    QTest::newRow("kept call 23 PDF scroll") << "S" << 23 << scroll << Effect::WindowScrolled;
    QTest::newRow("kept call 18 document moved") << "S" << 18 << move << Effect::WindowChanged;
    QTest::newRow("teacher: kept call 22 board position") << "T" << 22 << board << Effect::BoardMoved;
    QTest::newRow("teacher: kept call 23 PDF scroll") << "T" << 23 << scroll << Effect::WindowScrolled;
    QTest::newRow("teacher: kept call 18 document moved") << "T" << 18 << move << Effect::WindowChanged;
}

// T keeps a document window, the sender keeps the row's call, then V joins and reads them back.
void tst_RoomCallRights::keptCallsFromTheTeacherOnly()
{
    QFETCH(QString, sender);
    QFETCH(int, type);
    QFETCH(QJsonObject, data);
    QFETCH(Effect, effect);
    // Members of their own, so that no sign-in of the walk's members is taken over.
    const QString room = QStringLiteral("kept-%1-%2").arg(sender).arg(type);
    const QString teacherId = kTeacher + "-" + room;
    auto teacher = m_peers.sdkHost(teacherId, 1, room, teacherId);
    auto student = m_peers.sdkHost(kStudent + "-" + room, 2, room, teacherId);
    QVERIFY(teacher && student);
    const QString window = QUuid::createUuid().toString(QUuid::WithoutBraces);
    teacher->command(QStringLiteral("sendGroupRpc"),
        { { "type", 15 }, { "data", QJsonObject { { "snapshotData", QJsonArray { windowRecord(window, served()) } } } },
            { "storage", 3 }, { "live", false } });
    ZuSdkHost &from = sender == QLatin1String("T") ? *teacher : *student;
    QCOMPARE(from.command(QStringLiteral("sendGroupRpc"),
                     { { "type", type }, { "data", withWindow(data, window) }, { "storage", 3 }, { "live", false } })["result"]
                 .toInt(),
        0);
    // Kept in the room before V asks: the sends and the queries may take different ways to the gateway.
    const auto kept = [&] {
        const QString requestId
            = from.command(QStringLiteral("getGroupRpcHistory"),
                      { { "type", type }, { "to", double(QDateTime::currentMSecsSinceEpoch() + 60000) } })["requestId"]
                  .toString();
        QJsonObject reply;
        from.waitForCallback([&](const QJsonObject &l) {
            if (l["name"].toString() != QLatin1String("groupRpcHistory")
                || l["history"]["requestId"].toString() != requestId)
                return false;
            reply = l;
            return true;
        });
        return !reply["history"].toObject()["list"].toArray().isEmpty();
    };
    QVERIFY(QTest::qWaitFor(kept, 30000));

    auto v = roomHost(kSelf + "-" + room, room, teacherId, { "ZuBoardWidget", "ZuDocumentationWidget" });
    QVERIFY(v);
    QVERIFY(QTest::qWaitFor([&] { return windowOf(*v, window)["visible"].toBool(); }, 30000));
    // V's own query of the row's type has been answered (after its member list, which judges the sender).
    QVERIFY(waitCallback(*v, QStringLiteral("userList"), [](const QJsonObject &l) {
        return l["users"].toArray().size() >= 3;
    }));
    QVERIFY(waitCallback(*v, QStringLiteral("groupRpcHistory"), [&](const QJsonObject &l) {
        const QJsonArray list = l["history"]["list"].toArray();
        return !list.isEmpty() && list.at(0)["type"].toInt() == type;
    }));
    const QJsonObject record = windowRecord(window, served());
    const auto tookEffect = [&] {
        switch (effect) {
        case Effect::BoardMoved: {
            const QJsonObject board = v->command(QStringLiteral("board"));
            return board["scrollValue"].toInt() != int(board["sceneTop"].toDouble());
        }
        case Effect::WindowScrolled:
            return windowOf(*v, window)["scroll"].toInt() > 0; // from the top, which is above 0, down
        case Effect::WindowChanged: {
            // Where V shows the kept window record: x and y scaled from the teacher's area to V's.
            const QJsonArray content = v->command(QStringLiteral("documents"))["content"].toArray();
            const double ratio = content.at(0).toDouble() / record["pWidth"].toInt();
            const QJsonArray at = windowOf(*v, window)["geometry"].toArray();
            return at.at(0).toInt() != int(record["x"].toInt() * ratio)
                || at.at(1).toInt() != int(record["y"].toInt() * ratio);
        }
        default:
            return false;
        }
    };
    if (sender == QLatin1String("T")) {
        QVERIFY2(QTest::qWaitFor(tookEffect, 30000),
            qPrintable(QJsonDocument(windowOf(*v, window)).toJson(QJsonDocument::Compact)));
    } else {
        QVERIFY(roundTrip(*v));
        QVERIFY2(!tookEffect(), qPrintable(QJsonDocument(windowOf(*v, window)).toJson(QJsonDocument::Compact)));
    }
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    tst_RoomCallRights test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_roomcallrights.moc"
