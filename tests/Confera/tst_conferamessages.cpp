// The engine object's messages, saved messages and information updates in process: received messages,
// acknowledgements, stored-message answers, set results and notices are handed to the engine as the
// signalling client would, and what reaches a recording host is checked. The facade's refusals before
// start-up are checked too.
#include "confera.h"
#include "conferaprivate.h"
#include "enginegate.h"
#include "rtclog.h"
#include "rtcroomobject.h"

#include <QTest>

#include <functional>
#include <future>
#include <mutex>

namespace {

// One host call: its name and its arguments by name.
using Call = QVariantMap;

// Flattens a message into a map, so a test can compare every field in one step. The content
// becomes a QByteArray built from the std::string with its full length, because it may hold zero
// bytes: "a\0b" stays three bytes long.
QVariantMap msgMap(const rtc::MsgInfo &m)
{
    return { { "senderId", QString::fromStdString(m.senderId) },
        { "senderDeviceId", QString::fromStdString(m.senderDeviceId) }, { "senderDeviceType", m.senderDeviceType },
        { "receiverId", QString::fromStdString(m.receiverId) },
        { "receiverDeviceId", QString::fromStdString(m.receiverDeviceId) },
        { "receiverDeviceType", m.receiverDeviceType }, { "senderName", QString::fromStdString(m.senderName) },
        { "msgId", QString::fromStdString(m.msgId) }, { "content", QByteArray::fromStdString(m.content) },
        { "type", m.type }, { "binary", m.binary }, { "createTime", qulonglong(m.createTime) },
        { "removeTime", qulonglong(m.removeTime) }, { "sequence", m.sequence } };
}

// Turns every callback it overrides into one named map in a single list, so a test can check which
// callback ran, how often, in what order and with which values. The callbacks arrive on the
// engine's callback pool while the test thread reads the list, so both sides go through m_mutex.
class RecordingHost : public rtc::RtcMediaCallback
{
public:
    // Swaps the list out under the lock and leaves an empty one behind, so each call is handed out
    // once and the next take() starts from nothing.
    QList<Call> take()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        QList<Call> calls;
        calls.swap(m_calls);
        return calls;
    }

    // The user variants record only the message. The group variants below go through group(),
    // which adds the room id the engine passes as a separate argument.
    void onUserMsg(const rtc::MsgInfo &m) override { add({ { "name", "onUserMsg" }, { "msg", msgMap(m) } }); }
    void onChatMsg(const rtc::MsgInfo &m) override { add({ { "name", "onChatMsg" }, { "msg", msgMap(m) } }); }
    void onUserPaintMsg(const rtc::MsgInfo &m) override { add({ { "name", "onUserPaintMsg" }, { "msg", msgMap(m) } }); }
    void onGroupMsg(const std::string &r, const rtc::MsgInfo &m) override { group("onGroupMsg", r, m); }
    void onGroupChatMsg(const std::string &r, const rtc::MsgInfo &m) override { group("onGroupChatMsg", r, m); }
    void onGroupPaintMsg(const std::string &r, const rtc::MsgInfo &m) override { group("onGroupPaintMsg", r, m); }
    // The acknowledgement overrides all end in ack() and differ only in the recorded name. The
    // chat variants take an rtc::ChatType, which converts to the int that ack() stores, so
    // expected types can be written as plain numbers.
    void onUserMsgAck(bool ok, const std::string &t, int type, const std::string &r, const std::string &id) override
    {
        ack("onUserMsgAck", ok, t, type, r, id);
    }
    void onGroupMsgAck(bool ok, const std::string &t, int type, const std::string &r, const std::string &id) override
    {
        ack("onGroupMsgAck", ok, t, type, r, id);
    }
    void onUserPaintMsgAck(
        bool ok, const std::string &t, int type, const std::string &r, const std::string &id) override
    {
        ack("onUserPaintMsgAck", ok, t, type, r, id);
    }
    void onGroupPaintMsgAck(
        bool ok, const std::string &t, int type, const std::string &r, const std::string &id) override
    {
        ack("onGroupPaintMsgAck", ok, t, type, r, id);
    }
    void onChatMsgAck(
        bool ok, const std::string &t, rtc::ChatType type, const std::string &r, const std::string &id) override
    {
        ack("onChatMsgAck", ok, t, type, r, id);
    }
    void onGroupChatMsgAck(
        bool ok, const std::string &t, rtc::ChatType type, const std::string &r, const std::string &id) override
    {
        ack("onGroupChatMsgAck", ok, t, type, r, id);
    }
    // The stored-message answers share saved() and the deletion answers share deleted(), so a
    // wrongly chosen callback shows up as a different "name" with otherwise equal fields.
    void onUserChatSaveCallback(const rtc::SaveMsgRespond &r) override { saved("onUserChatSaveCallback", r); }
    void onGroupChatSaveCallback(const rtc::SaveMsgRespond &r) override { saved("onGroupChatSaveCallback", r); }
    void onUserMsgSaveCallback(const rtc::SaveMsgRespond &r) override { saved("onUserMsgSaveCallback", r); }
    void onGroupMsgSaveCallback(const rtc::SaveMsgRespond &r) override { saved("onGroupMsgSaveCallback", r); }
    void onUserPaintMsgSaveCallback(const rtc::SaveMsgRespond &r) override { saved("onUserPaintMsgSaveCallback", r); }
    void onGroupPaintMsgSaveCallback(const rtc::SaveMsgRespond &r) override { saved("onGroupPaintMsgSaveCallback", r); }
    void onDeleteSaveMsgCallback(const rtc::MsgDeleteRespond &r) override { deleted("onDeleteSaveMsgCallback", r); }
    void onDeleteSavePaintMsgCallback(const rtc::MsgDeleteRespond &r) override
    {
        deleted("onDeleteSavePaintMsgCallback", r);
    }
    void onDeleteSaveChatCallback(const rtc::MsgDeleteRespond &r) override { deleted("onDeleteSaveChatCallback", r); }
    // In the set results and notices the changed item is stored under "value", whether it is a
    // name, an information string or a role level. Results carry "code" and "text"; notices carry
    // "operId" and "time" instead.
    void onSetUserName(const rtc::UserNameSetRespond &r) override
    {
        add({ { "name", "onSetUserName" }, { "code", r.code }, { "text", s(r.msg) }, { "userId", s(r.userId) },
            { "loginId", s(r.loginId) }, { "value", s(r.userName) } });
    }
    void OnSetUserExtInfo(const rtc::UserExtInfoSetRespond &r) override
    {
        add({ { "name", "OnSetUserExtInfo" }, { "code", r.code }, { "text", s(r.msg) }, { "userId", s(r.userId) },
            { "loginId", s(r.loginId) }, { "value", s(r.userExtInfo) } });
    }
    void OnSetGroupUserRole(const rtc::GroupUserRoleSetRespond &r) override
    {
        add({ { "name", "OnSetGroupUserRole" }, { "code", r.code }, { "text", s(r.msg) }, { "userId", s(r.userId) },
            { "loginId", s(r.loginId) }, { "roomId", s(r.roomId) }, { "value", r.roleLevel } });
    }
    void OnSetGroupUserExtInfo(const rtc::GroupUserExtInfoSetRespond &r) override
    {
        add({ { "name", "OnSetGroupUserExtInfo" }, { "code", r.code }, { "text", s(r.msg) }, { "userId", s(r.userId) },
            { "loginId", s(r.loginId) }, { "roomId", s(r.roomId) }, { "value", s(r.roomUserExtInfo) } });
    }
    void OnSetGroupExtInfo(const rtc::GroupExtInfoSetRespond &r) override
    {
        add({ { "name", "OnSetGroupExtInfo" }, { "code", r.code }, { "text", s(r.msg) }, { "roomId", s(r.roomId) },
            { "value", s(r.roomExtInfo) } });
    }
    void OnUserNameSetNotify(const rtc::UserNameSetNotify &n) override
    {
        add({ { "name", "OnUserNameSetNotify" }, { "operId", s(n.operId) }, { "userId", s(n.userId) },
            { "loginId", s(n.loginId) }, { "value", s(n.userName) }, { "time", qulonglong(n.setTime) } });
    }
    void OnUserExtInfoSetNotify(const rtc::UserExtInfoSetNotify &n) override
    {
        add({ { "name", "OnUserExtInfoSetNotify" }, { "operId", s(n.operId) }, { "userId", s(n.userId) },
            { "loginId", s(n.loginId) }, { "value", s(n.userExtInfo) }, { "time", qulonglong(n.setTime) } });
    }
    void OnGroupUserRoleSetNotify(const rtc::GroupUserRoleSetNotify &n) override
    {
        add({ { "name", "OnGroupUserRoleSetNotify" }, { "operId", s(n.operId) }, { "userId", s(n.userId) },
            { "loginId", s(n.loginId) }, { "roomId", s(n.roomId) }, { "value", n.roleLevel },
            { "time", qulonglong(n.setTime) } });
    }
    void OnGroupUserExtInfoSetNotify(const rtc::GroupUserExtInfoSetNotify &n) override
    {
        add({ { "name", "OnGroupUserExtInfoSetNotify" }, { "operId", s(n.operId) }, { "userId", s(n.userId) },
            { "loginId", s(n.loginId) }, { "roomId", s(n.roomId) }, { "value", s(n.roomUserExtInfo) },
            { "time", qulonglong(n.setTime) } });
    }
    void OnGroupExtInfoSetNotify(const rtc::GroupExtInfoSetNotify &n) override
    {
        add({ { "name", "OnGroupExtInfoSetNotify" }, { "operId", s(n.operId) }, { "roomId", s(n.roomId) },
            { "value", s(n.roomExtInfo) }, { "time", qulonglong(n.setTime) } });
    }

    // Runs inside onUserUpdate, as a host that reacts to the update would; its result is recorded.
    std::function<int()> onUserUpdateQuery;
    void onUserUpdate(const std::string &roomId, const rtc::GroupUserInfo &user) override
    {
        // The query runs before add() takes m_mutex, so the recorder's own lock is never held
        // while the host calls into the engine. Without a query the result is 0, which keeps a
        // refused query (-1) distinguishable from one that did not run.
        const int result = onUserUpdateQuery ? onUserUpdateQuery() : 0;
        add({ { "name", "onUserUpdate" }, { "roomId", s(roomId) }, { "loginId", s(user.loginId) },
            { "value", s(user.roomUserExtInfo) }, { "queryResult", result } });
    }

private:
    static QString s(const std::string &text) { return QString::fromStdString(text); }
    // Every override ends here, directly or through a helper. The lock covers just the append, so
    // the list order is the order in which the callbacks reached this point.
    void add(const Call &call)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_calls.append(call);
    }
    void group(const char *name, const std::string &roomId, const rtc::MsgInfo &m)
    {
        add({ { "name", name }, { "roomId", s(roomId) }, { "msg", msgMap(m) } });
    }
    void ack(const char *name, bool ok, const std::string &text, int type, const std::string &receiverId,
        const std::string &msgId)
    {
        add({ { "name", name }, { "ok", ok }, { "text", s(text) }, { "type", type }, { "receiverId", s(receiverId) },
            { "msgId", s(msgId) } });
    }
    // Keeps the stored messages in the order the engine delivered them, which lets a test check
    // that the order of the answer was not changed.
    void saved(const char *name, const rtc::SaveMsgRespond &r)
    {
        QVariantList list;
        for (const rtc::MsgInfo &m : r.msgList)
            list.append(msgMap(m));
        add({ { "name", name }, { "code", r.code }, { "text", s(r.msg) }, { "requestId", s(r.requestId) },
            { "roomId", s(r.roomId) }, { "userId", s(r.userId) }, { "requestCount", r.requestCount },
            { "msgList", list } });
    }
    void deleted(const char *name, const rtc::MsgDeleteRespond &r)
    {
        add({ { "name", name }, { "code", r.code }, { "text", s(r.msg) }, { "requestId", s(r.requestId) } });
    }

    // Guards m_calls only. onUserUpdateQuery is not covered: the test sets it before it hands over
    // the message and clears it after settle(), so the pool does not use it while it changes.
    std::mutex m_mutex;
    QList<Call> m_calls;
};

// Builds a message from alice with defaults that fit both targets: "R1" is the room when the
// target is a group and the receiver when it is a user. Tests overwrite only the fields they are
// about.
std::shared_ptr<CSigMessage> message(uint32_t msgType, uint32_t srvType)
{
    auto msg = std::make_shared<CSigMessage>();
    msg->MsgType = msgType;
    msg->SrvType = srvType;
    msg->RecverId = "R1";
    msg->SenderId = "alice";
    msg->SLoginId = "L1";
    msg->MsgId = "m-1";
    // The explicit length of 3 is needed: built from the literal alone, the string would end at
    // the zero byte and hold just "a". The content is also not valid JSON, which the relay-request
    // row relies on.
    msg->Content = std::string("a\0b", 3);
    return msg;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase() once at the
// start and init() before each test or data row. All of them share one process-wide engine and one
// host, so leftovers have to be drained between tests.
class tst_ConferaMessages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void refusedBeforeStartUp();
    void receivedMessageRouting_data();
    void receivedMessageRouting();
    void receivedMessageFields();
    void acknowledgementRouting_data();
    void acknowledgementRouting();
    void obtainResults_data();
    void obtainResults();
    void obtainRecordsEvent();
    void deleteResults_data();
    void deleteResults();
    void setResultsAndNotices();
    void memberNoticeForRoomNotJoinedOnlyNotifies();
    void hostMayQueryTheEngineFromAMemberUpdate();

private:
    // Dereferences the result of peek() without a check. initTestCase() has already verified it,
    // and Qt Test runs no test function when initTestCase() fails.
    rtc::ConferaPrivate &engine() { return *rtc::EngineGate::instance().peek(); }
    // Runs a barrier task on the callback pool: every task queued before it has run.
    QList<Call> settle();
    // Registered by address in initTestCase() and used by every test, so a test must collect its
    // calls with settle() before it looks at them.
    RecordingHost m_host;
};

// Getting the facade and giving it the host comes first; after that the gate must already hold an
// engine object, although nothing has been started up. The tests work on that object directly.
void tst_ConferaMessages::initTestCase()
{
    rtc::Confera::getInstance()->setCallback(&m_host);
    QVERIFY(rtc::EngineGate::instance().peek());
}

// The calls returned here are thrown away on purpose. Whatever an earlier test or data row left
// behind is gone, so a test that expects exactly one call counts only its own.
void tst_ConferaMessages::init() { settle(); }

// Waits for the callback pool and returns what the host has recorded since the last call. Tests
// need it after each hand-over, because the engine delivers host calls through the pool and
// reading the list at once could miss them.
QList<Call> tst_ConferaMessages::settle()
{
    // The promise is shared with the queued task. If the wait below gives up and this function
    // returns, a barrier that runs later still sets a live promise and not a destroyed local one.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ran = done->get_future();
    engine().queueCallbackTask("barrier", [done] { done->set_value(); });
    // The limit keeps a stuck pool from hanging the whole run. A time-out only warns; the calls
    // recorded so far are still returned, and the caller's own comparisons decide the result.
    if (ran.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
        qWarning("the callback pool did not run the barrier");
    return m_host.take();
}

// Without start-up no main client exists: every operation is refused, whatever its arguments.
void tst_ConferaMessages::refusedBeforeStartUp()
{
    rtc::Confera *c = rtc::Confera::getInstance();
    // Zero has to be cast, since a plain integer does not convert to an enumeration in C++.
    const auto save = rtc::MsgUserSaveType(0);
    const auto gsave = rtc::MsgGroupSaveType(0);
    QCOMPARE(c->sendUserMsg("bob", 5, "x", false, "", false, save), -1);
    QCOMPARE(c->sendUserPaintMsg("bob", 5, "x", false, "", false, save), -1);
    QCOMPARE(c->sendChatMsg("bob", rtc::ChatType(5), "x", save, "", false), -1);
    QCOMPARE(c->sendGroupMsg("R1", 5, "x", false, "", false, gsave, true), -1);
    QCOMPARE(c->sendGroupPaintMsg("R1", 5, "x", false, "", false, gsave, true), -1);
    QCOMPARE(c->sendGroupChatMsg("R1", rtc::ChatType(5), "x", gsave, "", false), -1);
    QCOMPARE(c->getSaveUserMsg("bob", 5, 0, 0, 10, 0, ""), -1);
    QCOMPARE(c->getSaveUserChatMsg("bob", rtc::ChatType(5), 0, 0, 10, 0, ""), -1);
    QCOMPARE(c->getSaveGroupMsg("R1", 5, 0, 0, 10, 0, ""), -1);
    QCOMPARE(c->getSaveGroupPaintMsg("R1", 5, 0, 0, 10, 0, ""), -1);
    QCOMPARE(c->deleteSaveMsg(rtc::MsgDeleteRequest()), -1);
    QCOMPARE(c->deleteSaveChatMsg(rtc::MsgDeleteRequest()), -1);
    QCOMPARE(c->updateLoginUserName("Alice", "L1", true), -1);
    QCOMPARE(c->updateLoginUserExtInfo("{}", "L1", true), -1);
    // The braces zero or default every field, so the request holds no indeterminate values when
    // only the room id is filled in.
    rtc::GroupUserRoleSetRequest role {};
    role.roomId = "R1";
    QCOMPARE(c->setGroupUserRole(role), -1);
    QCOMPARE(c->updateGroupUserInfo("R1", "{}", "L1", true), -1);
    QCOMPARE(c->updateGroupExtInfo("R1", "", true), -1);
    // A refusal is reported by the return value alone: none of the calls above may also produce a
    // host callback.
    QVERIFY(settle().isEmpty());
}

// The message type picks user (1) or group (2), the service type picks the kind, and the host
// receives the service type less the start of its range. Chat starts at 200, paint at 800 and
// plain messages at 1000.
void tst_ConferaMessages::receivedMessageRouting_data()
{
    QTest::addColumn<uint>("msgType");
    QTest::addColumn<uint>("srvType");
    QTest::addColumn<QString>("callback"); // empty: dropped
    QTest::addColumn<int>("type");
    QTest::newRow("group chat, lowest") << 2u << 200u << "onGroupChatMsg" << 0;
    // 350 - 200 = 150. Received types are accepted up to 399, so the receiving side must not reuse
    // the narrower limit for sending.
    QTest::newRow("group chat, above the send range") << 2u << 350u << "onGroupChatMsg" << 150;
    QTest::newRow("group chat, highest") << 2u << 399u << "onGroupChatMsg" << 199;
    QTest::newRow("group message, lowest") << 2u << 1000u << "onGroupMsg" << 0;
    QTest::newRow("group message, highest") << 2u << 1199u << "onGroupMsg" << 199;
    QTest::newRow("group paint") << 2u << 805u << "onGroupPaintMsg" << 5;
    // The upper edge of paint: 999 - 800 = 199, while 1000 already counts as a plain message of
    // type 0.
    QTest::newRow("group paint, highest") << 2u << 999u << "onGroupPaintMsg" << 199;
    QTest::newRow("group, other type, room not joined") << 2u << 600u << "" << 0;
    // Type 3 for a group carries member information. It concerns a member of a joined room, so
    // without the room nothing is told to the host; the last test shows the same type with a room
    // present.
    QTest::newRow("group member information, room not joined") << 2u << 3u << "" << 0;
    QTest::newRow("user chat") << 1u << 201u << "onChatMsg" << 1;
    QTest::newRow("user message") << 1u << 1197u << "onUserMsg" << 197;
    QTest::newRow("user paint, lowest") << 1u << 800u << "onUserPaintMsg" << 0;
    QTest::newRow("user, between paint and message") << 1u << 600u << "" << 0;
    // One past the last accepted value: 1199 would give type 199, 1200 belongs to no range and is
    // dropped.
    QTest::newRow("user, above the message range") << 1u << 1200u << "" << 0;
    // The text comes from message(), whose content is "a", a zero byte and "b". It cannot be
    // parsed as JSON, so the request ends without a host call.
    QTest::newRow("user relay request that is not JSON") << 1u << 23u << "" << 0;
    // 1005 would be a plain message of type 5 for a user or a group; the target 3 alone is what
    // makes the engine drop it.
    QTest::newRow("broadcast target") << 3u << 1005u << "" << 0;
}

void tst_ConferaMessages::receivedMessageRouting()
{
    QFETCH(uint, msgType);
    QFETCH(uint, srvType);
    QFETCH(QString, callback);
    QFETCH(int, type);
    auto msg = message(msgType, srvType);
    CNetPkgIdx idx;
    engine().OnMessage(nullptr, msg, idx);
    const QList<Call> calls = settle();
    // A dropped message must leave the list empty. The early return also keeps the checks below
    // from indexing an empty list.
    if (callback.isEmpty()) {
        QVERIFY(calls.isEmpty());
        return;
    }
    // QCOMPARE leaves the function when it fails, so calls[0] is read only when exactly one call
    // was recorded.
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0]["name"].toString(), callback);
    QCOMPARE(calls[0]["msg"].toMap()["type"].toInt(), type);
    // Only the group callbacks have a room id, and it is the receiver id of the message, here "R1"
    // from message().
    if (msgType == 2)
        QCOMPARE(calls[0]["roomId"].toString(), QStringLiteral("R1"));
}

// Gives each field its own value, so two swapped fields, such as the sender's and the receiver's
// device, cannot go unnoticed.
void tst_ConferaMessages::receivedMessageFields()
{
    auto msg = message(1, 1042);
    msg->SDeviceId = "dev-a";
    msg->SDeviceType = 3;
    msg->RDeviceId = "dev-b";
    msg->RDeviceType = 4;
    msg->SenderName = "Alice";
    msg->BMsgBinary = true;
    msg->TimeCreate = 1700000000123ull;
    msg->SequCreate = 77;
    CNetPkgIdx idx;
    engine().OnMessage(nullptr, msg, idx);
    const QList<Call> calls = settle();
    QCOMPARE(calls.size(), 1);
    // The type is 1042 - 1000 = 42 and the sequence comes from SequCreate. removeTime is expected
    // to be 0, since a live message is given no removal time here; stored messages do carry one.
    const QVariantMap expected { { "senderId", "alice" }, { "senderDeviceId", "dev-a" }, { "senderDeviceType", 3 },
        { "receiverId", "R1" }, { "receiverDeviceId", "dev-b" }, { "receiverDeviceType", 4 }, { "senderName", "Alice" },
        { "msgId", "m-1" }, { "content", QByteArray("a\0b", 3) }, { "type", 42 }, { "binary", true },
        { "createTime", 1700000000123ull }, { "removeTime", 0ull }, { "sequence", 77 } };
    // Comparing whole maps also fails on a missing or an additional key, which field-by-field
    // checks would miss.
    QCOMPARE(calls[0]["msg"].toMap(), expected);
}

// Acknowledgements use the same ranges as received messages, for example 299 - 200 = 99 and 1100 -
// 1000 = 100. The extra column is the server's code.
void tst_ConferaMessages::acknowledgementRouting_data()
{
    QTest::addColumn<uint>("msgType");
    QTest::addColumn<uint>("srvType");
    QTest::addColumn<uint>("code");
    QTest::addColumn<QString>("callback"); // empty: dropped
    QTest::addColumn<int>("type");
    QTest::newRow("group chat") << 2u << 299u << 0u << "onGroupChatMsgAck" << 99;
    QTest::newRow("group message") << 2u << 1001u << 0u << "onGroupMsgAck" << 1;
    QTest::newRow("group paint") << 2u << 805u << 0u << "onGroupPaintMsgAck" << 5;
    QTest::newRow("user chat") << 1u << 300u << 0u << "onChatMsgAck" << 100;
    QTest::newRow("user message") << 1u << 1100u << 0u << "onUserMsgAck" << 100;
    // A refusal still reaches the host through the same callback. The code 5 only turns "ok" to
    // false and brings the error text along.
    QTest::newRow("user paint refused by the server") << 1u << 805u << 5u << "onUserPaintMsgAck" << 5;
    // Member information is sent as a group message of type 3, and its acknowledgement falls in
    // none of the three ranges, so the host does not hear of it.
    QTest::newRow("relayed member information") << 2u << 3u << 0u << "" << 0;
    QTest::newRow("user, other type") << 1u << 500u << 0u << "" << 0;
    QTest::newRow("other target") << 0u << 1005u << 0u << "" << 0;
}

void tst_ConferaMessages::acknowledgementRouting()
{
    QFETCH(uint, msgType);
    QFETCH(uint, srvType);
    QFETCH(uint, code);
    QFETCH(QString, callback);
    QFETCH(int, type);
    auto ack = std::make_shared<CSigMessageAck>();
    ack->MsgType = msgType;
    ack->SrvType = srvType;
    ack->Code = code;
    ack->EMsg = code ? "refused" : "";
    ack->RecverId = "bob";
    ack->MsgId = "m-9";
    CNetPkgIdx idx;
    engine().OnMessageAck(nullptr, ack, idx);
    const QList<Call> calls = settle();
    if (callback.isEmpty()) {
        QVERIFY(calls.isEmpty());
        return;
    }
    QCOMPARE(calls.size(), 1);
    // The host never sees the numeric code, only whether it was 0, together with the error text.
    // With code 5 the expected call has "ok" false and the text "refused".
    const Call expected { { "name", callback }, { "ok", code == 0 }, { "text", code ? "refused" : "" },
        { "type", type }, { "receiverId", "bob" }, { "msgId", "m-9" } };
    QCOMPARE(calls[0], expected);
}

// Target and range together choose one of six callbacks. A service type outside the ranges or a
// target other than 1 and 2 drops the whole answer.
void tst_ConferaMessages::obtainResults_data()
{
    QTest::addColumn<uint>("msgType");
    QTest::addColumn<uint>("srvType");
    QTest::addColumn<QString>("callback"); // empty: dropped
    QTest::newRow("user chat") << 1u << 250u << "onUserChatSaveCallback";
    QTest::newRow("user message") << 1u << 1005u << "onUserMsgSaveCallback";
    QTest::newRow("user paint") << 1u << 805u << "onUserPaintMsgSaveCallback";
    QTest::newRow("group chat") << 2u << 250u << "onGroupChatSaveCallback";
    QTest::newRow("group message") << 2u << 1005u << "onGroupMsgSaveCallback";
    QTest::newRow("group paint") << 2u << 805u << "onGroupPaintMsgSaveCallback";
    QTest::newRow("group, other type") << 2u << 600u << "";
    QTest::newRow("other target") << 3u << 1005u << "";
}

void tst_ConferaMessages::obtainResults()
{
    QFETCH(uint, msgType);
    QFETCH(uint, srvType);
    QFETCH(QString, callback);
    auto rsp = std::make_shared<CSigMsgObtainRsp>();
    rsp->MsgType = msgType;
    rsp->SrvType = srvType;
    // A non-zero code is combined with a filled list on purpose: the engine must pass on both and
    // not drop the messages because of the code.
    rsp->Code = 9;
    rsp->EMsg = "partial";
    rsp->ReqId = "q-1";
    rsp->RecverId = "R1";
    rsp->OperId = "alice";
    rsp->PerCount = 20;
    // The larger offset comes first, so an engine that sorted the messages by type would fail the
    // order checks below.
    for (uint32_t offset : { 7u, 3u }) {
        auto stored = std::make_shared<CMsgInfo>();
        // For an answer of type 1005 the elements get 1005 - 5 + 7 = 1007 and 1003; for 250 they
        // get 207 and 203. They differ from the answer's own type, so using that type for the
        // elements would be noticed.
        stored->SrvType = srvType - srvType % 100 + offset; // the element's own type, counted from the base
        stored->MsgId = "s-" + std::to_string(offset);
        stored->TimeRemove = 5;
        stored->SequCreate = 8;
        rsp->MsgInfo.push_back(stored);
    }
    CNetPkgIdx idx;
    engine().OnMsgObtain(nullptr, rsp, idx);
    const QList<Call> calls = settle();
    if (callback.isEmpty()) {
        QVERIFY(calls.isEmpty());
        return;
    }
    QCOMPARE(calls.size(), 1);
    const Call &call = calls[0];
    QCOMPARE(call["name"].toString(), callback);
    QCOMPARE(call["code"].toInt(), 9);
    QCOMPARE(call["text"].toString(), QStringLiteral("partial"));
    QCOMPARE(call["requestId"].toString(), QStringLiteral("q-1"));
    QCOMPARE(call["requestCount"].toInt(), 20);
    // A group answer names its room, a user answer the operator (the asking user).
    QCOMPARE(call["roomId"].toString(), msgType == 2 ? QStringLiteral("R1") : QString());
    QCOMPARE(call["userId"].toString(), msgType == 1 ? QStringLiteral("alice") : QString());
    const QVariantList list = call["msgList"].toList();
    QCOMPARE(list.size(), 2);
    // Picks the start of the range from the highest down. With 805 the base is 800 and the first
    // type is 800 + 7 - 800 = 7. Rows outside the ranges have returned above, so 200 is left for
    // chat alone.
    const int base = srvType >= 1000 ? 1000 : srvType >= 800 ? 800 : 200;
    const int expectedFirst = int(srvType - srvType % 100) + 7 - base;
    QCOMPARE(list[0].toMap()["msgId"].toString(), QStringLiteral("s-7"));
    QCOMPARE(list[0].toMap()["type"].toInt(), expectedFirst);
    // The offsets 7 and 3 are 4 apart, so the second type is 3.
    QCOMPARE(list[1].toMap()["type"].toInt(), expectedFirst - 4);
    QCOMPARE(list[0].toMap()["removeTime"].toULongLong(), 5ull);
    // The stored element has SequCreate 8, yet the host is given 0: the sequence is filled for
    // live messages but not for stored ones.
    QCOMPARE(list[0].toMap()["sequence"].toInt(), 0);
}

void tst_ConferaMessages::obtainRecordsEvent()
{
    // The log is shared by the whole process and obtainResults() has already caused events of
    // these kinds, so it must be emptied before the first answer.
    rtc::RtcLog::instance().clearRecords();
    auto rsp = std::make_shared<CSigMsgObtainRsp>();
    rsp->MsgType = 2;
    rsp->SrvType = 805;
    rsp->RecverId = "R1";
    rsp->PerCount = 3;
    CNetPkgIdx idx;
    engine().OnMsgObtain(nullptr, rsp, idx);
    settle();
    // Copies the first answer into a new object, so PerCount stays 3 and RecverId stays "R1" while
    // the first one is left unchanged. Only the target, type, operator and error are replaced.
    auto refused = std::make_shared<CSigMsgObtainRsp>(*rsp);
    refused->MsgType = 1;
    refused->SrvType = 1002;
    refused->OperId = "alice";
    refused->Code = 4;
    refused->EMsg = "no";
    engine().OnMsgObtain(nullptr, refused, idx);
    settle();
    QStringList seen;
    for (const rtc::RtcEventRecord &record : rtc::RtcLog::instance().records()) {
        // Other parts of the engine may log as well; keeping just the two event types under test
        // makes the comparison independent of them.
        if (record.type == 11042 || record.type == 11026)
            seen << QStringLiteral("%1 %2 %3").arg(record.level).arg(record.type).arg(record.msg.c_str());
    }
    // The first number is the level: 1 for code 0, 2 for code 4. The types are relative again, 805
    // - 800 = 5 and 1002 - 1000 = 2. The user event names the operator "alice" and leaves out the
    // copied receiver "R1".
    QCOMPARE(seen,
        QStringList({ R"(1 11042 {"msg":"","requestCount":3,"ret":0,"roomId":"R1","tags":"Signal_GetGroupPaintListRes","type":5})",
            R"(2 11026 {"msg":"no","requestCount":3,"ret":4,"tags":"Signal_GetUserRpcListRes","type":2,"userId":"alice"})" }));
}

// Only the service type decides here. The row with target 7, which is neither a user nor a group,
// still gets its callback, unlike in the stored-message answers.
void tst_ConferaMessages::deleteResults_data()
{
    QTest::addColumn<uint>("msgType");
    QTest::addColumn<uint>("srvType");
    QTest::addColumn<QString>("callback"); // empty: dropped
    QTest::newRow("chat") << 1u << 300u << "onDeleteSaveChatCallback";
    QTest::newRow("message, any target") << 7u << 1005u << "onDeleteSaveMsgCallback";
    QTest::newRow("paint") << 2u << 999u << "onDeleteSavePaintMsgCallback";
    QTest::newRow("other type") << 2u << 23u << "";
}

void tst_ConferaMessages::deleteResults()
{
    QFETCH(uint, msgType);
    QFETCH(uint, srvType);
    QFETCH(QString, callback);
    auto rsp = std::make_shared<CSigMsgDeleteRsp>();
    rsp->MsgType = msgType;
    rsp->SrvType = srvType;
    rsp->Code = 0;
    rsp->ReqId = "d-1";
    CNetPkgIdx idx;
    engine().OnMsgDelete(nullptr, rsp, idx);
    const QList<Call> calls = settle();
    if (callback.isEmpty()) {
        QVERIFY(calls.isEmpty());
        return;
    }
    QCOMPARE(calls.size(), 1);
    // The error text was never set and must arrive as an empty string. The request id is what lets
    // a host match the answer to its deletion.
    QCOMPARE(calls[0], Call({ { "name", callback }, { "code", 0 }, { "text", "" }, { "requestId", "d-1" } }));
}

// Each result and notice reaches the host once, in arrival order, with its fields in place.
void tst_ConferaMessages::setResultsAndNotices()
{
    CNetPkgIdx idx;
    auto name = std::make_shared<CSigLUserNameSetRsp>();
    name->Code = 1;
    name->EMsg = "e";
    name->UserId = "alice";
    name->LoginId = "L1";
    name->UserName = "Alice";
    engine().OnLUserNameSet(nullptr, name, idx);
    // Code and EMsg are left alone from here on, so the expected 0 and empty text also check what
    // an untouched result looks like to the host.
    auto role = std::make_shared<CSigGURoleSetRsp>();
    role->UserId = "bob";
    role->LoginId = "L2";
    role->GroupId = "R1";
    role->GURoleLvl = 3;
    engine().OnGURoleSet(nullptr, role, idx);
    auto groupExt = std::make_shared<CSigGExtInfoSetRsp>();
    groupExt->GroupId = "R1";
    groupExt->GExtInfo = "{\"topic\":1}";
    engine().OnGExtInfoSet(nullptr, groupExt, idx);
    auto roleNotice = std::make_shared<CSigGURoleSetNty>();
    roleNotice->OperId = "alice";
    roleNotice->UserId = "bob";
    roleNotice->LoginId = "L2";
    roleNotice->GroupId = "R1";
    roleNotice->GURoleLvl = 3;
    roleNotice->TimeGURSet = 99;
    engine().OnGURoleSetNty(nullptr, roleNotice, idx);
    auto extNotice = std::make_shared<CSigLUExtInfoSetNty>();
    extNotice->OperId = "alice";
    extNotice->UserId = "alice";
    extNotice->LoginId = "L1";
    extNotice->UExtInfo = "x";
    extNotice->TimeLUISet = 12;
    engine().OnLUExtInfoSetNty(nullptr, extNotice, idx);
    // All five are handed over before the single wait, so the list shows whether the pool kept
    // their order. Waiting after each one would hide a reordering.
    const QList<Call> calls = settle();
    const QList<Call> expected {
        { { "name", "onSetUserName" }, { "code", 1 }, { "text", "e" }, { "userId", "alice" }, { "loginId", "L1" },
            { "value", "Alice" } },
        { { "name", "OnSetGroupUserRole" }, { "code", 0 }, { "text", "" }, { "userId", "bob" }, { "loginId", "L2" },
            { "roomId", "R1" }, { "value", 3 } },
        { { "name", "OnSetGroupExtInfo" }, { "code", 0 }, { "text", "" }, { "roomId", "R1" },
            { "value", "{\"topic\":1}" } },
        { { "name", "OnGroupUserRoleSetNotify" }, { "operId", "alice" }, { "userId", "bob" }, { "loginId", "L2" },
            { "roomId", "R1" }, { "value", 3 }, { "time", 99ull } },
        { { "name", "OnUserExtInfoSetNotify" }, { "operId", "alice" }, { "userId", "alice" }, { "loginId", "L1" },
            { "value", "x" }, { "time", 12ull } },
    };
    QCOMPARE(calls, expected);
}

void tst_ConferaMessages::memberNoticeForRoomNotJoinedOnlyNotifies()
{
    auto notice = std::make_shared<CSigGUExtInfoSetNty>();
    notice->OperId = "bob";
    notice->UserId = "bob";
    notice->LoginId = "L2";
    // No test adds this room, so the engine has no member to update. The notice must still be
    // passed on.
    notice->GroupId = "R-unknown";
    notice->GUExtInfo = "{\"hand\":1}";
    notice->TimeGUISet = 4;
    CNetPkgIdx idx;
    engine().OnGUExtInfoSetNty(nullptr, notice, idx);
    const QList<Call> calls = settle();
    // A count of one shows that the notice comes alone, without an onUserUpdate for a member the
    // engine does not know.
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0]["name"].toString(), QStringLiteral("OnGroupUserExtInfoSetNotify"));
    QCOMPARE(calls[0]["value"].toString(), QStringLiteral("{\"hand\":1}"));
}

// The member-information message updates the member under the engine's room-table lock; the host hears of
// it only after that lock is released, so it may call straight back into the engine (which takes the lock).
void tst_ConferaMessages::hostMayQueryTheEngineFromAMemberUpdate()
{
    rtc::RtcRoomSetup setup;
    setup.roomId = "R9";
    setup.ownUserId = "me";
    setup.joinInfo.roomId = "R9";
    setup.host = &m_host;
    // Puts the room into the engine's table directly, without joining through a server. The room
    // gets the host from the setup, so its updates are recorded like the engine's own calls.
    rtc::RtcRoomObject *room = engine().addRoomForTest(setup);
    rtc::GroupUserInfo alice;
    alice.userId = "alice";
    alice.loginId = "L1";
    // The member has to exist before the message arrives. Its user id and login id match the
    // sender alice and login "L1" that message() fills in.
    room->updateMember(alice);
    // Asks for something that needs the room table, from inside the callback. If the lock were
    // still held around the host call, the query could not finish and settle() would run into its
    // time limit.
    m_host.onUserUpdateQuery = [this] { return engine().getSaveGroupPaintMsg("R9", 5, rtc::RtcMsgQuery {}); };
    auto msg = message(2, 3); // a group message of the member-information type
    // Replaces the default "R1" with the room added above; the content must be JSON here, unlike
    // the default one.
    msg->RecverId = "R9";
    msg->Content = "{\"seat\":4}";
    CNetPkgIdx idx;
    engine().OnMessage(nullptr, msg, idx);
    const QList<Call> calls = settle();
    // Cleared only after settle(), when the callback has run, so later updates on the shared host
    // no longer call into the engine.
    m_host.onUserUpdateQuery = nullptr;
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0]["name"].toString(), QStringLiteral("onUserUpdate"));
    QCOMPARE(calls[0]["value"].toString(), QStringLiteral("{\"seat\":4}"));
    // -1 differs from the 0 recorded when no query is set, so this also proves that the query ran
    // and came back.
    QCOMPARE(calls[0]["queryResult"].toInt(), -1); // the room has no signalling client here
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_ConferaMessages)
#include "tst_conferamessages.moc"
