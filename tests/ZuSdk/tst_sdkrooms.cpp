// Room calls, kept calls, chat history, member updates and lists end to end: session library test
// hosts (one per member) against the gateway stand-in program, with the HTTP peer as scheduler and
// stream-id service. Teacher A and student B are in room r1 from the start; C joins later.
#include "sdkscenario.h"

#include <QSet>
#include <QTest>

#include <memory>

using namespace sdkscenario;

namespace {

std::function<bool(const QJsonObject &)> callOf(int type)
{
    return [type](const QJsonObject &l) { return l["type"].toInt() == type; };
}

} // namespace

class tst_SdkRooms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void userAndGroupCallsCarryTheTransportSender();
    void keptCallIsReadBackAsTheNewestRecord();
    void storedButNotLiveAndDeleted();
    void chatHistoryComesInPages();
    void memberUpdatesAndLists();
    void claimedRoleAndRightCountForNothing_data();
    void claimedRoleAndRightCountForNothing();
    void ownNameChangeIsTold();
    void boardDataReachesTheOthersOnly();
    void groupListCountsTheCurrentRoom();
    void everySignalOnTheGuiThread();

private:
    std::unique_ptr<ZuSdkHost> newMember(const QString &uuid, int role);
    // A group call 6 from sender that the receivers wait for: what sender sent before has been relayed.
    bool fence(ZuSdkHost &sender, const QList<ZuSdkHost *> &receivers);
    // The kept calls of a type, read by host under a request id the layer makes.
    QJsonObject history(ZuSdkHost &host, int type);

    QTemporaryDir m_home;
    std::unique_ptr<SigGatewayProcess> m_gateway;
    std::unique_ptr<HttpPeerProcess> m_peer;
    std::unique_ptr<ZuSdkHost> m_a;
    std::unique_ptr<ZuSdkHost> m_b;
    std::unique_ptr<ZuSdkHost> m_c;
    int m_fences = 0;
};

void tst_SdkRooms::initTestCase()
{
    QVERIFY(useOwnHome(m_home));
    m_gateway = std::make_unique<SigGatewayProcess>(QStringLiteral(SIGGATEWAY_PROGRAM));
    QVERIFY(m_gateway->start());
    m_peer = std::make_unique<HttpPeerProcess>(QStringLiteral(HTTPPEER_SCRIPT));
    QVERIFY(m_peer->start());
    QVERIFY(m_peer->set(kSchedPath, { { "json", schedReply({ m_gateway.get() }) } }));
    m_a = newMember(QStringLiteral("A"), 1);
    QVERIFY(m_a);
    m_b = newMember(QStringLiteral("B"), 2);
    QVERIFY(m_b);
}

void tst_SdkRooms::cleanupTestCase()
{
    m_c.reset();
    m_b.reset();
    m_a.reset();
    m_peer.reset();
    m_gateway.reset();
}

std::unique_ptr<ZuSdkHost> tst_SdkRooms::newMember(const QString &uuid, int role)
{
    auto host = std::make_unique<ZuSdkHost>(QStringLiteral(ZUSDKHOST_PROGRAM));
    // A is the teacher the course record names.
    if (!startMember(*host, m_peer->port(), uuid)
        || !joinRoom(*host, QStringLiteral("r1"), member(uuid, role), QStringLiteral("A")))
        return nullptr;
    for (int type : { 4, 6, 7, 17 })
        host->command(QStringLiteral("subscribe"), { { "type", type } });
    return host;
}

bool tst_SdkRooms::fence(ZuSdkHost &sender, const QList<ZuSdkHost *> &receivers)
{
    const QString mark = QString::number(++m_fences);
    sender.command(QStringLiteral("sendGroupRpc"), { { "type", 6 }, { "data", QJsonObject { { "fence", mark } } } });
    for (ZuSdkHost *host : receivers) {
        if (!waitCallback(*host, QStringLiteral("onRpcResponse"),
                [mark](const QJsonObject &l) { return l["data"].toObject()["fence"].toString() == mark; }))
            return false;
    }
    return true;
}

QJsonObject tst_SdkRooms::history(ZuSdkHost &host, int type)
{
    const QJsonObject reply
        = host.command(QStringLiteral("getGroupRpcHistory"), { { "type", type }, { "requestId", "" } });
    const QString requestId = reply["requestId"].toString();
    if (requestId.isEmpty())
        return QJsonObject();
    const auto answered
        = [requestId](const QJsonObject &l) { return l["history"].toObject()["requestId"].toString() == requestId; };
    if (!waitCallback(host, QStringLiteral("groupRpcHistory"), answered))
        return QJsonObject();
    return signalsAfter(host, 0, QStringLiteral("groupRpcHistory"), answered).last()["history"].toObject();
}

// A's Sdk::Rpc names another sender: the receivers see A, the transport's sender.
void tst_SdkRooms::userAndGroupCallsCarryTheTransportSender()
{
    const int seqA = m_a->lineCount();
    QCOMPARE(m_a->command(QStringLiteral("sendUserRpc"),
                    { { "type", 4 }, { "receiver", "B" }, { "sender", "mallory" },
                        { "data", QJsonObject { { "auth", true } } } })["result"]
                 .toInt(),
        0);
    QVERIFY(waitCallback(*m_b, QStringLiteral("onRpcResponse"), callOf(4)));
    const QJsonObject call = m_b->callbacks(QStringLiteral("onRpcResponse")).last();
    QCOMPARE(call["sender"].toString(), QStringLiteral("A"));
    QCOMPARE(call["receiver"].toString(), QStringLiteral("B"));
    QCOMPARE(call["data"].toObject()["auth"].toBool(), true);

    QVERIFY(fence(*m_a, { m_a.get(), m_b.get() })); // the group call reaches B and A itself
    const QJsonObject groupCall = signalsAfter(*m_b, 0, QStringLiteral("onRpcResponse"), callOf(6)).last();
    QCOMPARE(groupCall["sender"].toString(), QStringLiteral("A"));
    QVERIFY(groupCall["receiver"].toString().isEmpty());
    QVERIFY(signalsAfter(*m_a, seqA, QStringLiteral("onRpcResponse"), callOf(4)).isEmpty());
    // B learns A's role from the member list, which may arrive after the calls: wait on it.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_b->command(QStringLiteral("state"), { { "senderId", "A" } })["isMasterSender"].toBool(), 10000);
    QCOMPARE(m_a->command(QStringLiteral("state"), { { "senderId", "B" } })["isMasterSender"].toBool(), false);
}

// Call 7 is sent twice with storage 3: a member who joins later reads one record, the newest, under
// the request id its layer made.
void tst_SdkRooms::keptCallIsReadBackAsTheNewestRecord()
{
    for (bool allowed : { false, true }) {
        m_a->command(QStringLiteral("sendGroupRpc"),
            { { "type", 7 }, { "storage", 3 }, { "data", QJsonObject { { "room_chat", allowed } } } });
    }
    m_a->command(QStringLiteral("sendGroupRpc"),
        { { "type", 11 }, { "storage", 3 }, { "data", QJsonObject { { "layout", 2 } } } });
    QVERIFY(fence(*m_a, { m_b.get() }));
    m_c = newMember(QStringLiteral("C"), 2);
    QVERIFY(m_c);
    const QJsonObject kept = history(*m_c, 7);
    QCOMPARE(kept["code"].toInt(), 0);
    const QJsonArray list = kept["list"].toArray();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].toObject()["type"].toInt(), 7);
    QCOMPARE(list[0].toObject()["sender"].toString(), QStringLiteral("A"));
    QCOMPARE(list[0].toObject()["data"].toObject()["room_chat"].toBool(), true);
    QCOMPARE(history(*m_c, 11)["list"].toArray().size(), 1);
}

// live false keeps the call for the history without delivering it; deleteGroupRpc removes the record.
void tst_SdkRooms::storedButNotLiveAndDeleted()
{
    const int seqB = m_b->lineCount();
    m_a->command(QStringLiteral("sendGroupRpc"),
        { { "type", 17 }, { "storage", 3 }, { "live", false }, { "data", QJsonObject { { "w", 320 } } } });
    QVERIFY(fence(*m_a, { m_b.get(), m_a.get() }));
    QVERIFY(signalsAfter(*m_b, seqB, QStringLiteral("onRpcResponse"), callOf(17)).isEmpty());
    QCOMPARE(history(*m_b, 17)["list"].toArray().size(), 1);

    QCOMPARE(m_a->command(QStringLiteral("deleteGroupRpc"), { { "type", 17 } })["result"].toInt(), 0);
    const QJsonObject after = history(*m_a, 17); // same connection as the delete: answered after it
    QCOMPARE(after["code"].toInt(), 0);
    QVERIFY(after["list"].toArray().isEmpty());
}

// 150 stored messages: a page of 100, then from the last time on a page of 50, in order, no repeats.
void tst_SdkRooms::chatHistoryComesInPages()
{
    QVERIFY(m_c);
    const int seqB = m_b->lineCount();
    for (int i = 0; i < 150; ++i) {
        QCOMPARE(m_a->command(QStringLiteral("sendGroupChatMsg"),
                        { { "content", QStringLiteral("m%1").arg(i, 3, 10, QChar('0')) }, { "save", 1 } })["result"]
                     .toInt(),
            0);
    }
    QVERIFY(m_b->waitForCallback([seqB](const QJsonObject &l) {
        return l["seq"].toInt() >= seqB && l["name"].toString() == "roomChatMsg"
            && l["msg"].toObject()["content"].toString() == "m149";
    }));
    QStringList contents;
    double from = 0;
    QList<int> pageSizes;
    for (int page = 0; page < 3 && (page == 0 || pageSizes.last() == 100); ++page) {
        const QJsonObject reply
            = m_c->command(QStringLiteral("getGroupMsgHistory"), { { "from", from }, { "count", 100 } });
        const QString requestId = reply["requestId"].toString();
        QVERIFY(!requestId.isEmpty());
        const auto answered = [requestId](const QJsonObject &l) {
            return l["history"].toObject()["requestId"].toString() == requestId;
        };
        QVERIFY(waitCallback(*m_c, QStringLiteral("groupChatMsgHistory"), answered));
        const QJsonArray list = signalsAfter(*m_c, 0, QStringLiteral("groupChatMsgHistory"), answered)
                                    .last()["history"]
                                    .toObject()["list"]
                                    .toArray();
        pageSizes << list.size();
        for (const QJsonValue &msg : list) {
            contents << msg.toObject()["content"].toString();
            QCOMPARE(msg.toObject()["senderId"].toString(), QStringLiteral("A"));
            QVERIFY(msg.toObject()["time"].toDouble() > from);
            from = msg.toObject()["time"].toDouble();
        }
    }
    QCOMPARE(pageSizes, QList<int>({ 100, 50 }));
    QCOMPARE(contents.size(), 150);
    QCOMPARE(QSet<QString>(contents.begin(), contents.end()).size(), 150);
    QCOMPARE(contents.first(), QStringLiteral("m000"));
    QCOMPARE(contents.last(), QStringLiteral("m149"));
}

void tst_SdkRooms::memberUpdatesAndLists()
{
    QVERIFY(m_c);
    QJsonObject raised = member(QStringLiteral("B"), 2);
    raised["hand"] = true;
    QCOMPARE(m_b->command(QStringLiteral("updateUserinfo"), { { "user", raised } })["result"].toInt(), 0);
    for (ZuSdkHost *host : { m_a.get(), m_c.get() }) {
        QVERIFY(waitCallback(*host, QStringLiteral("userUpdate"), [](const QJsonObject &l) {
            return l["user"].toObject()["userId"].toString() == "B" && l["user"].toObject()["hand"].toBool();
        }));
    }
    // C joined last: its list holds every member, itself included.
    QSet<QString> listed;
    for (const QJsonValue &user : m_c->callbacks(QStringLiteral("userList")).last()["users"].toArray())
        listed << user.toObject()["userId"].toString();
    QCOMPARE(listed, QSet<QString>({ "A", "B", "C" }));
    QSet<QString> known;
    for (const QJsonValue &user : m_a->command(QStringLiteral("state"))["users"].toArray())
        known << user.toObject()["userId"].toString();
    QCOMPARE(known, QSet<QString>({ "A", "B", "C" }));
}

void tst_SdkRooms::claimedRoleAndRightCountForNothing_data()
{
    QTest::addColumn<QJsonObject>("claim"); // keys over B's own room information
    QTest::newRow("role 1") << QJsonObject { { "role", 1 } };
    QTest::newRow("the drawing right") << QJsonObject { { "auth", true } };
    QTest::newRow("a right list of its own") << QJsonObject { { "drawRights", QJsonArray { "B", "C" } } };
    QTest::newRow("all at once")
        << QJsonObject { { "role", 1 }, { "auth", true }, { "drawRights", QJsonArray { "B" } } };
}

// B claims the teacher's role or the drawing right in its own room information: C still lists it as a
// student without the right, and only the teacher's (A's) own record gives or takes the right.
void tst_SdkRooms::claimedRoleAndRightCountForNothing()
{
    QFETCH(QJsonObject, claim);
    QVERIFY(m_c);
    const auto listedOnC = [this](const QString &id) {
        for (const QJsonValue &user : m_c->command(QStringLiteral("state"))["users"].toArray()) {
            if (user["userId"].toString() == id)
                return user.toObject();
        }
        return QJsonObject();
    };
    const auto updateOf = [](const QString &id, const char *key, const QJsonValue &value) {
        return [id, key, value](const QJsonObject &l) {
            return l["user"].toObject()["userId"].toString() == id && l["user"].toObject()[key] == value;
        };
    };
    QJsonObject claimed = member(QStringLiteral("B"), 2);
    for (auto it = claim.begin(); it != claim.end(); ++it)
        claimed.insert(it.key(), it.value());
    claimed["headImg"] = QStringLiteral("claimed.png"); // C's update for B shows the claim arrived
    int seq = m_c->lineCount();
    QCOMPARE(m_b->command(QStringLiteral("updateUserinfo"), { { "user", claimed } })["result"].toInt(), 0);
    QVERIFY(waitCallback(*m_c, QStringLiteral("userUpdate"), after(seq, updateOf("B", "headImg", "claimed.png"))));
    QCOMPARE(listedOnC("B")["role"].toInt(), 2);
    QCOMPARE(listedOnC("B")["auth"].toBool(), false);
    QVERIFY(!m_c->command(QStringLiteral("state"), { { "senderId", "B" } })["isMasterSender"].toBool());
    QVERIFY(m_c->command(QStringLiteral("state"), { { "senderId", "A" } })["isMasterSender"].toBool());

    // The teacher gives B the right in its own record, then takes it back.
    QJsonObject teacher = member(QStringLiteral("A"), 1);
    for (bool granted : { true, false }) {
        teacher["drawRights"] = granted ? QJsonArray { "B" } : QJsonArray();
        seq = m_c->lineCount();
        QCOMPARE(m_a->command(QStringLiteral("updateUserinfo"), { { "user", teacher } })["result"].toInt(), 0);
        QVERIFY(waitCallback(*m_c, QStringLiteral("userUpdate"), after(seq, updateOf("B", "auth", granted))));
        QCOMPARE(listedOnC("B")["auth"].toBool(), granted);
        QCOMPARE(listedOnC("B")["role"].toInt(), 2);
        QCOMPARE(listedOnC("C")["auth"].toBool(), false);
    }
    QCOMPARE(m_b->command(QStringLiteral("updateUserinfo"), { { "user", member(QStringLiteral("B"), 2) } })["result"]
                 .toInt(),
        0);
}

// updateSelfName reaches the own user's logins as userNameChanged; the others' names are not theirs.
void tst_SdkRooms::ownNameChangeIsTold()
{
    const int seqB = m_b->lineCount();
    QCOMPARE(m_a->command(QStringLiteral("updateSelfName"), { { "name", "Anna" } })["result"].toInt(), 0);
    QVERIFY(waitCallback(*m_a, QStringLiteral("userNameChanged"),
        [](const QJsonObject &l) { return l["userName"].toString() == "Anna" && l["userId"].toString() == "A"; }));
    QVERIFY(fence(*m_a, { m_b.get() }));
    QVERIFY(signalsAfter(*m_b, seqB, QStringLiteral("userNameChanged")).isEmpty());
}

void tst_SdkRooms::boardDataReachesTheOthersOnly()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    const int seqA = m_a->lineCount();
    QCOMPARE(
        m_a->command(QStringLiteral("sendBoardData"), { { "bytes", QString::fromLatin1(bytes.toBase64()) } })["result"]
            .toInt(),
        0);
    QVERIFY(waitCallback(*m_b, QStringLiteral("groupPaintRpc")));
    const QJsonObject rpc = m_b->callbacks(QStringLiteral("groupPaintRpc")).last()["rpc"].toObject();
    QCOMPARE(QByteArray::fromBase64(rpc["bytes"].toString().toLatin1()), bytes);
    QCOMPARE(rpc["sender"].toString(), QStringLiteral("A"));
    QCOMPARE(rpc["type"].toInt(), 1);
    QVERIFY(fence(*m_a, { m_a.get() }));
    QVERIFY(signalsAfter(*m_a, seqA, QStringLiteral("groupPaintRpc")).isEmpty()); // no echo
}

// The room session asks after a relogin whether its user is still in the room: the count is the
// user's groups that are the current room, whatever other rooms it is in.
void tst_SdkRooms::groupListCountsTheCurrentRoom()
{
    ZuSdkHost other(QStringLiteral(ZUSDKHOST_PROGRAM));
    QVERIFY(startMember(other, m_peer->port(), QStringLiteral("D")));
    QVERIFY(joinRoom(other, QStringLiteral("r2"), member(QStringLiteral("D"), 2)));
    const auto listOf = [](const QString &userId) {
        return [userId](const QJsonObject &l) { return l["userId"].toString() == userId; };
    };
    QCOMPARE(m_b->command(QStringLiteral("getGroupList"), { { "userId", "B" } })["result"].toInt(), 0);
    QVERIFY(waitCallback(*m_b, QStringLiteral("userGroupList"), listOf(QStringLiteral("B"))));
    QCOMPARE(
        signalsAfter(*m_b, 0, QStringLiteral("userGroupList"), listOf(QStringLiteral("B"))).last()["count"].toInt(), 1);
    // D is in r2 only: none of its groups is B's current room.
    QCOMPARE(m_b->command(QStringLiteral("getGroupList"), { { "userId", "D" } })["result"].toInt(), 0);
    QVERIFY(waitCallback(*m_b, QStringLiteral("userGroupList"), listOf(QStringLiteral("D"))));
    QCOMPARE(
        signalsAfter(*m_b, 0, QStringLiteral("userGroupList"), listOf(QStringLiteral("D"))).last()["count"].toInt(), 0);
}

void tst_SdkRooms::everySignalOnTheGuiThread()
{
    for (ZuSdkHost *host : { m_a.get(), m_b.get(), m_c.get() }) {
        QVERIFY(host);
        QCOMPARE(offGuiThread(*host), QStringList());
    }
}

QTEST_GUILESS_MAIN(tst_SdkRooms)
#include "tst_sdkrooms.moc"
