// The teacher's board position (room call 22) between room members on loopback: each member is a
// process of its own (tests/peers/roomhost with the real ZuBoardWidget.so in its room window, or the
// session library's test host tests/peers/zusdkhost for made calls and as an observer), against the
// signalling gateway stand-in and the platform stand-in, which also serves the snapshot routes of the
// one "zu-domain". Hosts run offscreen.
#include "hostroom.h"

#include <QImage>
#include <QJsonArray>
#include <QUuid>
#include <QtTest>

using namespace sdkscenario;
using hostroom::Peers;

namespace {

const QString kBoardId = QStringLiteral("552bdff4-1895-4150-a62f-0abd3508a82e");

QJsonObject positionPayload(int pos, int vWidth)
{
    return { { "snapshotData",
        QJsonArray { QJsonObject { { "boardId", kBoardId }, { "pos", pos }, { "vWidth", vWidth } } } } };
}

} // namespace

class tst_BoardPosition : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void teacherScrollsSendOneCallEach();
    void lateMemberScrollsToTheKeptPosition_data();
    void lateMemberScrollsToTheKeptPosition();
    void replyToAnotherQueryIsIgnored();
    void teachersClearDeletesEveryPictureForTheRoom();

private:
    // teacher: the room's teacher as its course record names it, known to each host before it joins.
    std::unique_ptr<ZuSdkHost> roomHost(const QString &uuid, int role, const QString &room, const QString &teacher);
    QList<QJsonObject> positionCalls(ZuSdkHost &observer);
    bool historyApplied(ZuSdkHost &host, int seq);

    Peers m_peers;
};

void tst_BoardPosition::initTestCase()
{
    QVERIFY(m_peers.start());
    qputenv("QT_QPA_PLATFORM", "offscreen"); // the hosts' screens: 800 x 600
}

void tst_BoardPosition::cleanupTestCase() { m_peers.stop(); }

std::unique_ptr<ZuSdkHost> tst_BoardPosition::roomHost(
    const QString &uuid, int role, const QString &room, const QString &teacher)
{
    return m_peers.roomHost({ { "uuid", uuid }, { "role", role }, { "mode", 1 }, { "room", room },
        { "teacher", teacher }, { "plugins", QJsonArray { "ZuBoardWidget" } },
        { "properties", QJsonObject { { "zu-domain", "http://" + m_peers.platform->origin() } } } });
}

QList<QJsonObject> tst_BoardPosition::positionCalls(ZuSdkHost &observer)
{
    QList<QJsonObject> calls;
    for (const QJsonObject &line : observer.callbacks(QStringLiteral("onRpcResponse"))) {
        if (line["type"].toInt() == 22)
            calls << line;
    }
    return calls;
}

// The host's own history reply has come and the member list that judges its sender too.
bool tst_BoardPosition::historyApplied(ZuSdkHost &host, int seq)
{
    return waitCallback(host, QStringLiteral("groupRpcHistory"), after(seq, anyLine), 3)
        && waitCallback(host, QStringLiteral("userList"), after(seq, anyLine), 3);
}

void tst_BoardPosition::teacherScrollsSendOneCallEach()
{
    const QString room = QStringLiteral("pos-send");
    auto observer = m_peers.sdkHost(QStringLiteral("o1"), 2, room, QStringLiteral("t1"));
    QVERIFY(observer);
    observer->command(QStringLiteral("subscribe"), { { "type", 22 } });
    auto teacher = roomHost(QStringLiteral("t1"), 1, room, QStringLiteral("t1"));
    QVERIFY(teacher);
    auto student = roomHost(QStringLiteral("s1"), 2, room, QStringLiteral("t1"));
    QVERIFY(student);
    const int before = positionCalls(*observer).size();

    QList<QJsonObject> expected;
    for (int pos : { 300, 900, 2500 }) {
        teacher->command(QStringLiteral("scroll"), { { "pos", pos } });
        const QJsonObject board = teacher->command(QStringLiteral("board"));
        const double scale = board["scale"].toDouble();
        expected << positionPayload(int(board["scrollValue"].toInt() / scale - board["sceneTop"].toDouble()),
            int(board["viewWidth"].toInt() / scale));
        student->command(QStringLiteral("scroll"), { { "pos", pos + 40 } }); // a student's scroll sends nothing
    }
    // The teacher's last scroll comes after every student scroll but the last: one more teacher scroll
    // closes the sequence.
    teacher->command(QStringLiteral("scroll"), { { "pos", 100 } });
    const QJsonObject last = teacher->command(QStringLiteral("board"));
    expected << positionPayload(
        int(last["scrollValue"].toInt() / last["scale"].toDouble() - last["sceneTop"].toDouble()),
        int(last["viewWidth"].toInt() / last["scale"].toDouble()));
    QVERIFY(QTest::qWaitFor([&] { return positionCalls(*observer).size() >= before + expected.size(); }, 30000));
    const QList<QJsonObject> calls = positionCalls(*observer).mid(before);
    QCOMPARE(calls.size(), expected.size());
    for (int i = 0; i < calls.size(); ++i) {
        QCOMPARE(calls.at(i)["sender"].toString(), QStringLiteral("t1"));
        QCOMPARE(calls.at(i)["data"].toObject(), expected.at(i));
    }
    // Sent with keep 3: the room keeps the teacher's last position as the one record of call 22.
    const int seq = observer->lineCount();
    const QJsonObject query = observer->command(QStringLiteral("getGroupRpcHistory"),
        { { "roomId", room }, { "type", 22 }, { "to", double(QDateTime::currentMSecsSinceEpoch() + 60000) } });
    QVERIFY(waitCallback(*observer, QStringLiteral("groupRpcHistory"),
        after(seq,
            [&](const QJsonObject &l) {
                return l["history"]["requestId"].toString() == query["requestId"].toString();
            }),
        3));
    const QJsonObject history = observer->callbacks(QStringLiteral("groupRpcHistory")).last()["history"].toObject();
    QCOMPARE(history["list"].toArray().size(), 1);
    QCOMPARE(history["list"][0]["data"].toObject(), expected.last());
}

void tst_BoardPosition::lateMemberScrollsToTheKeptPosition_data()
{
    QTest::addColumn<int>("senderRole");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("moves");
    QTest::newRow("kept by the teacher") << 1 << true << true;
    QTest::newRow("kept by a student") << 2 << true << false;
    QTest::newRow("empty history") << 1 << false << false;
}

void tst_BoardPosition::lateMemberScrollsToTheKeptPosition()
{
    QFETCH(int, senderRole);
    QFETCH(bool, kept);
    QFETCH(bool, moves);
    const QString room = QStringLiteral("pos-late-%1").arg(QTest::currentDataTag()).replace(' ', '-');
    // The course record names k1 the teacher only in the rows where it is one.
    const QString teacher = senderRole == 1 ? QStringLiteral("k1") : QStringLiteral("t-elsewhere");
    auto maker = m_peers.sdkHost(QStringLiteral("k1"), senderRole, room, teacher);
    QVERIFY(maker);
    if (kept) {
        maker->command(QStringLiteral("sendGroupRpc"),
            { { "roomId", room }, { "type", 22 }, { "data", positionPayload(2000, 1600) }, { "storage", 3 },
                { "live", true } });
    }
    auto late = std::make_unique<ZuSdkHost>(QStringLiteral(ROOMHOST_PROGRAM));
    QVERIFY(late->start());
    const QJsonObject reply = late->command(QStringLiteral("start"),
        { { "schedPort", m_peers.platform->port() }, { "uuid", "late" }, { "role", 2 }, { "mode", 1 }, { "room", room },
            { "teacher", teacher }, { "plugins", QJsonArray { "ZuBoardWidget" } },
            { "properties", QJsonObject { { "zu-domain", "http://" + m_peers.platform->origin() } } } });
    QVERIFY2(reply["ok"].toBool(), qPrintable(QJsonDocument(reply).toJson()));
    QVERIFY(historyApplied(*late, 0));
    // The snapshot loads either way, for this room.
    QVERIFY(QTest::qWaitFor(
        [&] {
            for (const QJsonObject &request : m_peers.platform->requests(QStringLiteral("/snapshots/newselectpage"))) {
                if (request["body"].toString().contains(room))
                    return true;
            }
            return false;
        },
        20000));
    const QJsonObject board = late->command(QStringLiteral("board"));
    const int top = int(board["sceneTop"].toDouble());
    const int width = board["viewWidth"].toInt();
    QVERIFY(width > 0);
    QCOMPARE(board["scale"].toDouble(), 1.0);
    QCOMPARE(width, 800); // the host's offscreen screen is 800 wide, and so is its board
    QCOMPARE(board["scrollValue"].toInt(), moves ? top + 1000 : top);
}

void tst_BoardPosition::replyToAnotherQueryIsIgnored()
{
    const QString room = QStringLiteral("pos-other");
    auto teacher = m_peers.sdkHost(QStringLiteral("k2"), 1, room, QStringLiteral("k2"));
    QVERIFY(teacher);
    auto late = roomHost(QStringLiteral("late2"), 2, room, QStringLiteral("k2"));
    QVERIFY(late);
    QVERIFY(historyApplied(*late, 0));
    const int at = late->command(QStringLiteral("board"))["scrollValue"].toInt();
    teacher->command(QStringLiteral("sendGroupRpc"),
        { { "roomId", room }, { "type", 22 }, { "data", positionPayload(3000, 800) }, { "storage", 3 },
            { "live", true } });
    const int seq = late->lineCount();
    const QJsonObject query = late->command(QStringLiteral("history"), { { "type", 22 } });
    QVERIFY(waitCallback(*late, QStringLiteral("groupRpcHistory"),
        after(seq,
            [&](const QJsonObject &l) {
                return l["history"]["requestId"].toString() == query["requestId"].toString();
            }),
        3));
    QCOMPARE(late->command(QStringLiteral("board"))["scrollValue"].toInt(), at);
}

// Not position, but the same two kinds of member: the eraser pop-up's clear sends a delete for every
// picture, so the pictures that the documents plug-in placed on each member's board go everywhere.
void tst_BoardPosition::teachersClearDeletesEveryPictureForTheRoom()
{
    const QString room = QStringLiteral("clear-pictures");
    auto teacher = roomHost(QStringLiteral("t3"), 1, room, QStringLiteral("t3"));
    QVERIFY(teacher);
    auto student = roomHost(QStringLiteral("s3"), 2, room, QStringLiteral("t3"));
    QVERIFY(student);
    QImage image(120, 90, QImage::Format_ARGB32);
    image.fill(Qt::darkMagenta);
    const QString path = m_peers.home.filePath(QStringLiteral("shared.png"));
    QVERIFY(image.save(path));
    const QStringList uuids { QUuid::createUuid().toString(QUuid::WithoutBraces),
        QUuid::createUuid().toString(QUuid::WithoutBraces) };
    for (ZuSdkHost *host : { teacher.get(), student.get() }) {
        for (const QString &uuid : uuids) {
            host->command(QStringLiteral("event"),
                { { "topic", "org/chengling/ZuRemote/addImg" },
                    { "properties", QJsonObject { { "title", "addImg" }, { "content", path }, { "uuid", uuid } } } });
        }
        QVERIFY(QTest::qWaitFor(
            [&] { return host->command(QStringLiteral("board"))["pictures"].toArray().size() == 2; }, 20000));
    }
    teacher->command(QStringLiteral("input"), { { "objectName", "emptyBtn" } });
    QVERIFY(teacher->command(QStringLiteral("board"))["pictures"].toArray().isEmpty());
    QVERIFY(QTest::qWaitFor(
        [&] { return student->command(QStringLiteral("board"))["pictures"].toArray().isEmpty(); }, 20000));
}

QTEST_GUILESS_MAIN(tst_BoardPosition)
#include "tst_boardposition.moc"
