// Messages, saved messages, information updates and relay requests end to end: test hosts (one engine
// per process) logged in through the gateway stand-in program, with the HTTP peer as scheduler and
// stream-id service. alice and bob are in room R; alice2 is alice's second login, in no room.
#include "conferascenario.h"

#include <QTest>

#include <memory>

using namespace scenario;

namespace {

using LinePredicate = std::function<bool(const QJsonObject &)>;

// Leaves waitCallback's remaining argument at its default. The hosts live through all the tests
// and their lines pile up, so a predicate has to single out its event by an id or a text no
// earlier test used.
bool hasCallback(ConferaHostProcess &host, const QString &name, const LinePredicate &pred)
{
    return waitCallback(host, name, pred);
}

// The id is captured by value, so the predicate stays valid after the argument is gone. A line
// without a message gives an empty id and matches no real one.
LinePredicate withMsgId(const QString &msgId)
{
    return [msgId](const QJsonObject &l) { return l["msg"].toObject()["msgId"].toString() == msgId; };
}

// 3 KB covering every byte value, zero bytes included.
QByteArray paintBytes()
{
    // Since 7 and 256 share no factor, i * 7 runs through all 256 byte values in each block of
    // 256. Adding i / 256 shifts each of the twelve blocks by one more: index 0 gives 0, index 1
    // gives 7 and index 256 gives 1. Blocks therefore differ, and one that is lost, repeated or
    // swapped shows up in the comparison.
    QByteArray bytes;
    for (int i = 0; i < 3072; ++i)
        bytes.append(char((i * 7 + i / 256) & 0xff));
    return bytes;
}

} // namespace

// The processes are started once and shared, so the tests are not independent: rooms joined, names
// changed and lines received carry over from one to the next. They run in the order of their
// declaration, and some rely on it.
class tst_ConferaMessageFlow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void binaryPaintMessageIsByteExact();
    void typeBounds_data();
    void typeBounds();
    void chatAndMessagesCarryTheirSender_data();
    void chatAndMessagesCarryTheirSender();
    void lateMemberObtainsAndDeletesSavedMessages();
    void roleAndMemberInformationReachTheRoom();
    // Must stay last, because it ends alice's process and the other tests send commands to her.
    void relayOnlyForOwnOtherLogin();

private:
    bool startHost(ConferaHostProcess &host, const QString &userId, QString *loginId);
    bool join(ConferaHostProcess &host, const QString &roomId);
    QJsonObject send(ConferaHostProcess &host, QJsonObject args)
    {
        return host.command(QStringLiteral("sendMsg"), args);
    }

    // The servers are declared before the hosts. Members are destroyed in reverse order, so the
    // hosts go first even without cleanupTestCase.
    std::unique_ptr<SigGatewayProcess> m_gateway;
    std::unique_ptr<HttpPeerProcess> m_peer;
    std::unique_ptr<ConferaHostProcess> m_alice;
    std::unique_ptr<ConferaHostProcess> m_bob;
    std::unique_ptr<ConferaHostProcess> m_alice2;
    // alice and alice2 have the same user id, so only the login id tells the two sessions apart.
    // Each is filled by startHost.
    QString m_aliceLogin;
    QString m_bobLogin;
    QString m_alice2Login;
    // Gives every row of typeBounds its own message id: 3 kinds with 6 types make bound-1 to
    // bound-18 in a full run. A message from one row can then not satisfy another.
    int m_nextId = 0;
};

// The order follows what each step needs. The scheduler's reply is built from the running gateway,
// the hosts need the peer's port, and a room can be joined only after login.
void tst_ConferaMessageFlow::initTestCase()
{
    m_gateway = std::make_unique<SigGatewayProcess>(QStringLiteral(SIGGATEWAY_PROGRAM));
    QVERIFY(m_gateway->start());
    m_peer = std::make_unique<HttpPeerProcess>(QStringLiteral(HTTPPEER_SCRIPT));
    QVERIFY(m_peer->start());
    QVERIFY(m_peer->set(kSchedPath, { { "json", schedReply({ m_gateway.get() }) } }));
    m_alice = std::make_unique<ConferaHostProcess>(QStringLiteral(CONFERAHOST_PROGRAM));
    m_bob = std::make_unique<ConferaHostProcess>(QStringLiteral(CONFERAHOST_PROGRAM));
    m_alice2 = std::make_unique<ConferaHostProcess>(QStringLiteral(CONFERAHOST_PROGRAM));
    QVERIFY(startHost(*m_alice, QStringLiteral("alice"), &m_aliceLogin));
    QVERIFY(startHost(*m_bob, QStringLiteral("bob"), &m_bobLogin));
    QVERIFY(startHost(*m_alice2, QStringLiteral("alice"), &m_alice2Login));
    // The role, member information and relay tests depend on the two logins of alice being
    // distinct.
    QVERIFY(m_aliceLogin != m_alice2Login);
    QVERIFY(join(*m_alice, QStringLiteral("R")));
    QVERIFY(join(*m_bob, QStringLiteral("R")));
    // Waits until alice has been told of bob, so that this notice is already behind her when the
    // first test starts. bob's own join was confirmed by the line above.
    QVERIFY(hasCallback(*m_alice, QStringLiteral("onUserIn"),
        [](const QJsonObject &l) { return l["user"].toObject()["userId"].toString() == "bob"; }));
}

// The hosts go before the servers, so that they are not left running with their connections cut,
// which would set them reconnecting.
void tst_ConferaMessageFlow::cleanupTestCase()
{
    m_alice.reset();
    m_bob.reset();
    m_alice2.reset();
    m_peer.reset();
    m_gateway.reset();
}

bool tst_ConferaMessageFlow::startHost(ConferaHostProcess &host, const QString &userId, QString *loginId)
{
    // The qualifier is needed: this member hides the free function of the same name, and a plain
    // call would look only at the member.
    const bool ok = scenario::startHost(host, m_peer->port(), userId);
    *loginId = loginIdOf(host);
    // The login id is written even when the start failed. A host that started but has no login id
    // counts as failed, since later checks would otherwise compare with an empty string.
    return ok && !loginId->isEmpty();
}

// Works in two steps: the command's result says only that the request was taken, while the
// callback says that the room was entered. Callers may send to the room as soon as this returns
// true.
bool tst_ConferaMessageFlow::join(ConferaHostProcess &host, const QString &roomId)
{
    if (host.command(QStringLiteral("joinRoom"), { { "roomId", roomId } }).value("result").toInt() != 0)
        return false;
    // alice and bob each join two rooms, so the room id is compared as well; otherwise the
    // callback for R could pass as the one for S.
    return hasCallback(host, QStringLiteral("onJoinRoomCallBack"),
        [roomId](const QJsonObject &l) { return l["roomId"].toString() == roomId && l["ok"].toBool(); });
}

// The bytes go to the host and come back as hex, because a JSON string cannot hold arbitrary
// bytes: 3072 bytes become 6144 digits. The very first byte is zero, so code that took the content
// for a C string would deliver nothing.
void tst_ConferaMessageFlow::binaryPaintMessageIsByteExact()
{
    const QByteArray bytes = paintBytes();
    const QJsonObject reply = send(*m_alice,
        { { "kind", "paint" }, { "target", "group" }, { "to", "R" }, { "type", 5 },
            { "dataHex", QString::fromLatin1(bytes.toHex()) }, { "binary", true }, { "msgId", "paint-1" } });
    QCOMPARE(reply["result"].toInt(), 0);
    QVERIFY(hasCallback(*m_bob, QStringLiteral("onGroupPaintMsg"), withMsgId("paint-1")));
    QJsonObject received;
    // Looks the line up again by its message id, because hasCallback only reports that it exists
    // and does not return it.
    for (const QJsonObject &line : m_bob->callbacks(QStringLiteral("onGroupPaintMsg"))) {
        if (withMsgId("paint-1")(line))
            received = line;
    }
    const QJsonObject msg = received["msg"].toObject();
    QCOMPARE(received["roomId"].toString(), QStringLiteral("R"));
    QCOMPARE(QByteArray::fromHex(msg["contentHex"].toString().toLatin1()), bytes);
    QCOMPARE(msg["type"].toInt(), 5);
    QVERIFY(msg["binary"].toBool());
    QCOMPARE(msg["senderId"].toString(), QStringLiteral("alice"));
    // The acknowledgement goes to the sender and repeats the type, the message id and, for a group
    // message, the room as receiver.
    QVERIFY(hasCallback(*m_alice, QStringLiteral("onGroupPaintMsgAck"), [](const QJsonObject &l) {
        return l["ok"].toBool() && l["type"].toInt() == 5 && l["receiverId"].toString() == "R"
            && l["msgId"].toString() == "paint-1";
    }));
}

// Chat takes types 1 to 99, messages and paint 1 to 197; the receiver sees the caller's type.
void tst_ConferaMessageFlow::typeBounds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("callback");
    // The callbacks are the room variants because typeBounds sends every message to R. Both upper
    // limits are listed here, so a changed limit also needs its neighbours in the list of types
    // below.
    const struct
    {
        const char *kind;
        int highest;
        const char *callback;
    } kinds[] = { { "chat", 99, "onGroupChatMsg" }, { "msg", 197, "onGroupMsg" }, { "paint", 197, "onGroupPaintMsg" } };
    for (const auto &kind : kinds) {
        // The values sit on and just outside each limit. Chat is accepted at 1 and 99 and refused
        // at 100, while msg and paint still accept 100 and 197; 0 and 198 are refused for all
        // three. That makes 10 accepted rows and 8 refused ones.
        for (int type : { 0, 1, 99, 100, 197, 198 }) {
            const bool accepted = type >= 1 && type <= kind.highest;
            QTest::newRow(qPrintable(
                QStringLiteral("%1 type %2 %3").arg(kind.kind).arg(type).arg(accepted ? "is delivered" : "is refused")))
                << kind.kind << type << accepted << kind.callback;
        }
    }
}

// A refused type is judged by the sender's result alone, which is -1 at once. An accepted one must
// also arrive at bob.
void tst_ConferaMessageFlow::typeBounds()
{
    QFETCH(QString, kind);
    QFETCH(int, type);
    QFETCH(bool, accepted);
    QFETCH(QString, callback);
    const QString msgId = QStringLiteral("bound-%1").arg(++m_nextId);
    const QJsonObject reply = send(*m_alice,
        { { "kind", kind }, { "target", "group" }, { "to", "R" }, { "type", type }, { "data", "b" },
            { "msgId", msgId } });
    QCOMPARE(reply["result"].toInt(), accepted ? 0 : -1);
    if (!accepted)
        return;
    // The id finds the message and the type is compared in the same predicate, so a message
    // delivered with an altered type counts as not delivered.
    QVERIFY(hasCallback(*m_bob, callback,
        [&](const QJsonObject &l) { return withMsgId(msgId)(l) && l["msg"].toObject()["type"].toInt() == type; }));
}

// Paint to the room has no row here, because binaryPaintMessageIsByteExact already covers that
// pair.
void tst_ConferaMessageFlow::chatAndMessagesCarryTheirSender_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("callback");
    QTest::addColumn<QString>("ackCallback");
    QTest::newRow("chat to a user") << "chat"
                                    << "user"
                                    << "onChatMsg"
                                    << "onChatMsgAck";
    QTest::newRow("chat to the room") << "chat"
                                      << "group"
                                      << "onGroupChatMsg"
                                      << "onGroupChatMsgAck";
    QTest::newRow("message to a user") << "msg"
                                       << "user"
                                       << "onUserMsg"
                                       << "onUserMsgAck";
    QTest::newRow("message to the room") << "msg"
                                         << "group"
                                         << "onGroupMsg"
                                         << "onGroupMsgAck";
    QTest::newRow("paint to a user") << "paint"
                                     << "user"
                                     << "onUserPaintMsg"
                                     << "onUserPaintMsgAck";
}

void tst_ConferaMessageFlow::chatAndMessagesCarryTheirSender()
{
    QFETCH(QString, kind);
    QFETCH(QString, target);
    QFETCH(QString, callback);
    QFETCH(QString, ackCallback);
    // The receiver is a user id or a room id depending on the target, and the same value is
    // expected back in the message and in the acknowledgement.
    const QString to = target == "user" ? QStringLiteral("bob") : QStringLiteral("R");
    // Type 12 lies inside the range of every kind. The accented letter takes two bytes in UTF-8,
    // so a wrong text conversion anywhere on the way changes the content.
    const QJsonObject reply
        = send(*m_alice, { { "kind", kind }, { "target", target }, { "to", to }, { "type", 12 }, { "data", "héllo" } });
    QCOMPARE(reply["result"].toInt(), 0);
    // No message id given: the engine made one, and the acknowledgement carries it back.
    QVERIFY(hasCallback(*m_bob, callback, [](const QJsonObject &l) {
        const QJsonObject msg = l["msg"].toObject();
        return msg["content"].toString() == QStringLiteral("héllo") && msg["type"].toInt() == 12;
    }));
    // All rows send the same text, but each has its own callback name, so a match can only come
    // from this row. The message is fetched whole because its generated id is not known in
    // advance.
    QJsonObject msg;
    for (const QJsonObject &line : m_bob->callbacks(callback)) {
        if (line["msg"].toObject()["content"].toString() == QStringLiteral("héllo"))
            msg = line["msg"].toObject();
    }
    QCOMPARE(msg["senderId"].toString(), QStringLiteral("alice"));
    // Holds only while alice still has her first name. roleAndMemberInformationReachTheRoom
    // changes it to "Alice A.", so this test has to run before that one.
    QCOMPARE(msg["senderName"].toString(), QStringLiteral("alice"));
    QCOMPARE(msg["receiverId"].toString(), to);
    const QString msgId = msg["msgId"].toString();
    // Only the length of the generated id is fixed here. Its value is checked by finding the same
    // id in alice's acknowledgement.
    QCOMPARE(msgId.size(), 36);
    QVERIFY(hasCallback(*m_alice, ackCallback, [&](const QJsonObject &l) {
        return l["ok"].toBool() && l["type"].toInt() == 12 && l["receiverId"].toString() == to
            && l["msgId"].toString() == msgId;
    }));
}

// alice leaves three messages in room S; bob joins later and reads them back in order, then deletes one.
void tst_ConferaMessageFlow::lateMemberObtainsAndDeletesSavedMessages()
{
    // bob must not be in S yet: messages sent before he joins can reach him only as saved ones,
    // through getSaveMsg.
    QVERIFY(join(*m_alice, QStringLiteral("S")));
    for (const char *id : { "saved-1", "saved-2", "saved-3" }) {
        QCOMPARE(send(*m_alice,
                     { { "kind", "msg" }, { "target", "group" }, { "to", "S" }, { "type", 7 }, { "data", id },
                         { "msgId", id }, { "saveType", 1 } })["result"]
                     .toInt(),
            0);
        // Each message is acknowledged before the next is sent, so the order in which they are
        // saved is certain and can be compared below.
        QVERIFY(hasCallback(*m_alice, QStringLiteral("onGroupMsgAck"),
            [id](const QJsonObject &l) { return l["msgId"].toString() == id; }));
    }
    QVERIFY(join(*m_bob, QStringLiteral("S")));
    // A count of 10 is more than the three messages saved, so a single answer has to hold them
    // all.
    const QJsonObject query { { "kind", "msg" }, { "target", "group" }, { "to", "S" }, { "type", 7 }, { "count", 10 },
        { "requestId", "q-1" } };
    QCOMPARE(m_bob->command(QStringLiteral("getSaveMsg"), query)["result"].toInt(), 0);
    // Builds a predicate for one query's answer. The ids q-1 and q-2 keep the two answers apart,
    // so the first cannot satisfy the wait for the second.
    auto answer = [](const QString &requestId) {
        return
            [requestId](const QJsonObject &l) { return l["respond"].toObject()["requestId"].toString() == requestId; };
    };
    QVERIFY(hasCallback(*m_bob, QStringLiteral("onGroupMsgSaveCallback"), answer("q-1")));
    // The list cannot be empty after the wait above, and bob has no other query outstanding, so
    // the last answer is the one to q-1.
    const QJsonObject respond = m_bob->callbacks(QStringLiteral("onGroupMsgSaveCallback")).last()["respond"].toObject();
    QCOMPARE(respond["code"].toInt(), 0);
    QCOMPARE(respond["roomId"].toString(), QStringLiteral("S"));
    QStringList ids;
    for (const QJsonValue &item : respond["msgList"].toArray()) {
        ids << item.toObject()["msgId"].toString();
        QCOMPARE(item.toObject()["senderId"].toString(), QStringLiteral("alice"));
        QCOMPARE(item.toObject()["type"].toInt(), 7);
    }
    // The list has to match completely: all three messages, oldest first, and nothing else.
    QCOMPARE(ids, QStringList({ "saved-1", "saved-2", "saved-3" }));

    // bob deletes a message that alice wrote. The receiver is the room, not a user, since that is
    // where the message was sent.
    const QJsonObject removal { { "kind", "msg" }, { "receiverId", "S" }, { "msgId", "saved-2" }, { "msgType", 2 },
        { "type", 7 }, { "requestId", "d-1" } };
    QCOMPARE(m_bob->command(QStringLiteral("deleteSaveMsg"), removal)["result"].toInt(), 0);
    QVERIFY(hasCallback(*m_bob, QStringLiteral("onDeleteSaveMsgCallback"), [](const QJsonObject &l) {
        return l["respond"].toObject()["requestId"].toString() == "d-1" && l["respond"].toObject()["code"].toInt() == 0;
    }));
    // A copy with only the request id changed, so a difference between the two answers can come
    // only from the deletion.
    QJsonObject again = query;
    again["requestId"] = "q-2";
    QCOMPARE(m_bob->command(QStringLiteral("getSaveMsg"), again)["result"].toInt(), 0);
    QVERIFY(hasCallback(*m_bob, QStringLiteral("onGroupMsgSaveCallback"), answer("q-2")));
    const QJsonArray left
        = m_bob->callbacks(QStringLiteral("onGroupMsgSaveCallback")).last()["respond"].toObject()["msgList"].toArray();
    // Three saved less one deleted leaves two. The size is checked before indexing, and index 1,
    // which held saved-2, must now hold saved-3.
    QCOMPARE(left.size(), 2);
    QCOMPARE(left[1].toObject()["msgId"].toString(), QStringLiteral("saved-3"));
}

// For each change, alice's call must succeed and the room's members must hear of it. Role and
// member information also name the login concerned, since one user can be logged in twice.
void tst_ConferaMessageFlow::roleAndMemberInformationReachTheRoom()
{
    QCOMPARE(m_alice
                 ->command(QStringLiteral("setGroupUserRole"),
                     { { "userId", "bob" }, { "loginId", m_bobLogin }, { "roomId", "R" }, { "role", 3 } })["result"]
                 .toInt(),
        0);
    // The caller gets the result of her request, while the member whose role changed gets a
    // notice.
    QVERIFY(hasCallback(*m_alice, QStringLiteral("OnSetGroupUserRole"),
        [](const QJsonObject &l) { return l["respond"].toObject()["roleLevel"].toInt() == 3; }));
    QVERIFY(hasCallback(*m_bob, QStringLiteral("OnGroupUserRoleSetNotify"), [this](const QJsonObject &l) {
        const QJsonObject n = l["notify"].toObject();
        // The notice separates who made the change (operId) from whom it concerns (userId and
        // loginId).
        return n["operId"].toString() == "alice" && n["userId"].toString() == "bob"
            && n["loginId"].toString() == m_bobLogin && n["roomId"].toString() == "R" && n["roleLevel"].toInt() == 3;
    }));

    // JSON text with inner quotes, which the engine has to carry as a plain string. The checks
    // compare it character by character, so parsing it and writing it out again could break them.
    const QString ext = QStringLiteral("{\"hand\":\"up\"}");
    QCOMPARE(m_alice
                 ->command(QStringLiteral("updateGroupUserInfo"),
                     { { "roomId", "R" }, { "extInfo", ext }, { "loginId", m_aliceLogin } })["result"]
                 .toInt(),
        0);
    auto notice = [&](const QJsonObject &l) { return l["notify"].toObject()["roomUserExtInfo"].toString() == ext; };
    // The login id is compared as well as the user id, because the user id alone would also fit
    // alice's second login.
    auto update = [&](const QJsonObject &l) {
        const QJsonObject user = l["user"].toObject();
        return l["roomId"].toString() == "R" && user["userId"].toString() == "alice"
            && user["loginId"].toString() == m_aliceLogin && user["roomUserExtInfo"].toString() == ext;
    };
    QVERIFY(hasCallback(*m_bob, QStringLiteral("OnGroupUserExtInfoSetNotify"), notice));
    QVERIFY(hasCallback(*m_bob, QStringLiteral("onUserUpdate"), update));
    // The member who made the change is told of the update as well, not just the others in the
    // room.
    QVERIFY(hasCallback(*m_alice, QStringLiteral("onUserUpdate"), update));
    // The notice reaches the host before the member update it causes.
    int noticeSeq = -1;
    // Both stay at -1 until the first match is found. A missing update then fails the final check
    // too, because no notice with a seq of 0 or more lies before -1.
    int updateSeq = -1;
    // Goes through all of bob's callbacks without a name filter, because the order between two
    // different callbacks is what counts.
    for (const QJsonObject &line : m_bob->callbacks()) {
        if (noticeSeq < 0 && line["name"].toString() == "OnGroupUserExtInfoSetNotify" && notice(line))
            noticeSeq = line["seq"].toInt();
        if (updateSeq < 0 && line["name"].toString() == "onUserUpdate" && update(line))
            updateSeq = line["seq"].toInt();
    }
    QVERIFY(noticeSeq >= 0 && noticeSeq < updateSeq);

    // Empty information is a valid value, which clears the text rather than being refused. The
    // notice is recognised by its room alone.
    QCOMPARE(m_alice->command(QStringLiteral("updateGroupExtInfo"), { { "roomId", "R" }, { "extInfo", "" } })["result"]
                 .toInt(),
        0);
    QVERIFY(hasCallback(*m_bob, QStringLiteral("OnGroupExtInfoSetNotify"),
        [](const QJsonObject &l) { return l["notify"].toObject()["roomId"].toString() == "R"; }));
    // This rename lasts for the rest of the run, so a later test that looks at alice's name will
    // see the new one.
    QCOMPARE(m_alice
                 ->command(QStringLiteral("updateLoginUserName"),
                     { { "name", "Alice A." }, { "loginId", m_aliceLogin } })["result"]
                 .toInt(),
        0);
    QVERIFY(hasCallback(*m_bob, QStringLiteral("OnUserNameSetNotify"),
        [](const QJsonObject &l) { return l["notify"].toObject()["userName"].toString() == "Alice A."; }));
}

// bob (a stranger to alice) asks alice to post into R: dropped. alice's other login asks the same: posted,
// and every member of R sees alice's new member information.
void tst_ConferaMessageFlow::relayOnlyForOwnOtherLogin()
{
    // The two texts differ in the sender's name, so a search for by-bob finds the refused
    // request's content and never that of the accepted one.
    const QString strangerData = QStringLiteral("{\"posted\":\"by-bob\"}");
    const QString ownData = QStringLiteral("{\"posted\":\"by-alice2\"}");
    // The data is itself JSON inside a JSON string, so its quotes get escaped, and again each time
    // it is wrapped. The checks for leaked content therefore look for by-bob, which no escaping
    // changes, and not for the whole text.
    auto request = [](const QString &roomId, const QString &data) {
        return QString::fromUtf8(
            QJsonDocument(QJsonObject { { "roomId", roomId }, { "data", data } }).toJson(QJsonDocument::Compact));
    };
    auto logged = [](const QString &text) {
        return [text](const QJsonObject &l) { return l["message"].toString().contains(text); };
    };
    // The result of 0 says only that bob's message was sent. The decision is made in alice's
    // engine, so the refusal is looked for in her log and not in bob's reply.
    QCOMPARE(m_bob
                 ->command(QStringLiteral("sendPrivateUserMsg"),
                     { { "to", "alice" }, { "srvType", 23 }, { "data", request("R", strangerData) } })["result"]
                 .toInt(),
        0);
    QVERIFY(hasCallback(
        *m_alice, QStringLiteral("sdkLog"), logged(QStringLiteral("relay request dropped: untrusted sender bob"))));
    // The sender is now acceptable but alice is not in room X, which shows that the room is
    // checked separately from the sender.
    QCOMPARE(m_alice2
                 ->command(QStringLiteral("sendPrivateUserMsg"),
                     { { "to", "alice" }, { "srvType", 23 }, { "data", request("X", ownData) } })["result"]
                 .toInt(),
        0);
    QVERIFY(hasCallback(
        *m_alice, QStringLiteral("sdkLog"), logged(QStringLiteral("relay request dropped: room not joined X"))));
    // The same sender and a room alice has joined: both conditions hold, so this is the one
    // request of the three that is carried out.
    QCOMPARE(m_alice2
                 ->command(QStringLiteral("sendPrivateUserMsg"),
                     { { "to", "alice" }, { "srvType", 23 }, { "data", request("R", ownData) } })["result"]
                 .toInt(),
        0);
    // Posting for alice shows up as new information on her own member entry, so the test looks for
    // her user id with the posted text.
    auto updatedTo = [](const QString &data) {
        return [data](const QJsonObject &l) {
            const QJsonObject user = l["user"].toObject();
            return user["userId"].toString() == "alice" && user["roomUserExtInfo"].toString() == data;
        };
    };
    QVERIFY(hasCallback(*m_bob, QStringLiteral("onUserUpdate"), updatedTo(ownData)));
    QVERIFY(hasCallback(*m_alice, QStringLiteral("onUserUpdate"), updatedTo(ownData)));
    // alice handled bob's request before alice2 sent: had it been posted, bob would have seen it first.
    for (const QJsonObject &line : m_bob->callbacks(QStringLiteral("onUserUpdate")))
        QVERIFY(!updatedTo(strangerData)(line));
    // The content reaches neither a log line, nor an event record, nor alice's standard error (the last
    // test here: alice ends with it).
    for (const QJsonObject &line : m_alice->callbacks(QStringLiteral("sdkLog")))
        QVERIFY2(
            !line["message"].toString().contains(QStringLiteral("by-bob")), "a relay request's content was logged");
    // The events are fetched by a command, so this has to come before finish, after which the
    // process no longer answers.
    const QByteArray events = QJsonDocument(m_alice->command(QStringLiteral("events"))).toJson();
    QVERIFY(events.contains("\"type\"")); // the records are there to look at
    QVERIFY2(!events.contains("by-bob"), "a relay request's content reached an event record");
    int exitCode = -1;
    QByteArray standardError;
    // The standard error is complete only once the process has ended, so its search covers what
    // alice wrote while closing as well.
    QVERIFY(m_alice->finish(&exitCode, &standardError));
    QVERIFY(standardError.contains("relay request dropped: untrusted sender bob")); // the log does go there
    QVERIFY2(!standardError.contains("by-bob"), "a relay request's content reached standard error");
}

QTEST_GUILESS_MAIN(tst_ConferaMessageFlow)
#include "tst_conferamessageflow.moc"
