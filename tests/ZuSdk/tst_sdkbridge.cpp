// The bridge between Confera's callbacks and the session library's signals, through the Confera seam:
// notices raised on a foreign thread, as Confera's pools raise them, and the rules that turn them into
// signals (the reconnect limit, the logout notice, leave reasons, the current room, subscribers).
#include "fakelink.h"
#include "signalrelay.h"

#include "loginsession.h"
#include "mediasession.h"
#include "msgsession.h"
#include "rpcdispatcher.h"
#include "sdksession.h"
#include "usersession.h"

#include <QJsonObject>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QThread>

#include <functional>
#include <thread>

namespace {

using Raise = std::function<void(rtc::RtcMediaCallback &)>;

// Subscribed to room calls; records each delivery and its thread.
class Subscriber : public QObject
{
    Q_OBJECT
public:
    // Filled on whichever thread runs the slot and read by the test afterwards without a lock,
    // which holds as long as deliveries come on the test's own thread.
    QList<Sdk::Rpc> calls;
    // Starts true and stays true when nothing arrives, so it means something only after the number
    // of calls has been checked.
    bool onGuiThread = true;
public slots:
    // Subscribers are registered with this slot's name as a string, so a rename here has to be
    // repeated in each subscribe call; the compiler won't notice a mismatch.
    void onRpcResponse(const Sdk::Rpc &rpc)
    {
        // The running value is part of the condition, so one delivery on a wrong thread leaves it
        // false whatever follows.
        onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
        calls << rpc;
    }
};

// Builds a transport message. The receiver is a room id for group messages and a user id for user
// messages. The content is JSON for room calls, plain text for chat and raw bytes for board data,
// which std::string carries even with NUL bytes in it.
rtc::MsgInfo message(const std::string &sender, const std::string &receiver, int type, const std::string &content)
{
    rtc::MsgInfo msg;
    msg.senderId = sender;
    msg.receiverId = receiver;
    msg.type = type;
    msg.content = content;
    return msg;
}

// A member record as the transport would hand it over, tied to room r1. For "a" it gives login id
// "L-a" and name "name a"; the role travels only inside the JSON of roomUserExtInfo.
rtc::GroupUserInfo member(const std::string &userId, int role = 2)
{
    rtc::GroupUserInfo info;
    info.userId = userId;
    info.roomId = "r1";
    info.loginId = "L-" + userId;
    info.userName = "name " + userId;
    info.roomUserExtInfo
        = Sdk::User(QString::fromStdString(userId), role, QString(), false, false, false, false, false, false, false)
              .toJson()
              .toStdString();
    return info;
}

} // namespace

// All cases run in one process on the same session singletons and the same FakeLink. The link's
// list of calls keeps growing from case to case, so cases that count calls first take a baseline
// and look only at what came after it.
class tst_SdkBridge : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void everySignalOnTheGuiThread();
    void framesAndBoardDataGoOutDirectAsCopies();
    void failedConnectAfterLogin_data();
    void failedConnectAfterLogin();
    void logoutNotice_data();
    void logoutNotice();
    void leaveReason_data();
    void leaveReason();
    void callsOfTheCurrentRoomOnly_data();
    void callsOfTheCurrentRoomOnly();
    void deletedSubscriberIsSkipped();
    void historyRequestIdsWrittenBack();
    void deletesKeepTheirPlaceAmongGroupCalls();
    void ownMediaPublishedOnJoin_data();
    void ownMediaPublishedOnJoin();
    void ownCameraFeedsTheSmallStream();

private:
    // Raises on a thread of its own and waits for it, as a pool of Confera would.
    void raise(const Raise &fn)
    {
        // The join lets callers capture locals by reference, since the callback has returned
        // before raise() does. Signals queued to the test's thread are still undelivered then;
        // settle() is what brings them in.
        std::thread thread([this, fn] { fn(*m_link->callback()); });
        thread.join();
    }
    // Raises a sentinel and waits until it arrives: every signal queued before it has arrived too.
    bool settle()
    {
        // The count is taken before raising, so a networkChanged left from an earlier settle()
        // can't satisfy the wait.
        const int before = count(QStringLiteral("networkChanged"));
        raise([](rtc::RtcMediaCallback &cb) { cb.networkChanged(true); });
        // qWaitFor runs the event loop, without which queued signals would never reach this
        // thread. It returns false after ten seconds, so callers wrap settle() in QVERIFY.
        return QTest::qWaitFor([&] { return count(QStringLiteral("networkChanged")) > before; }, 10000);
    }
    // Returns a copy made under the lock, because signals emitted directly add lines from the
    // raising thread. An empty name selects the lines of all signals, in order of arrival.
    QList<QJsonObject> lines(const QString &name = QString())
    {
        QMutexLocker lock(&m_mutex);
        QList<QJsonObject> out;
        for (const QJsonObject &line : m_lines) {
            if (name.isEmpty() || line["name"].toString() == name)
                out << line;
        }
        return out;
    }
    int count(const QString &name) { return lines(name).size(); }
    // Logs in and plays the server's positive answer. Returns false if the session hasn't taken
    // over loginId within ten seconds.
    bool signIn(const QString &userId, const std::string &loginId);

    // Not owned: initTestCase() passes ownership to ZuSdk and keeps this pointer to inspect the
    // calls and reach the callback.
    FakeLink *m_link = nullptr;
    std::unique_ptr<zusdkhost::SignalRelay> m_relay;
    // Guards m_lines, which is written on the test's thread for queued signals and on the raising
    // thread for direct ones.
    QMutex m_mutex;
    QList<QJsonObject> m_lines;
};

void tst_SdkBridge::initTestCase()
{
    // One synthetic camera for the own camera's publish; nothing else here reaches the engine.
    qputenv("RTCENGINE_MODE", "loopback");
    qputenv("RTCENGINE_CAMERAS", "1");
    auto link = std::make_unique<FakeLink>();
    // Taken before the move on the next line, which leaves link empty.
    m_link = link.get();
    // The link has to be in place before initSdk(), whose call is expected in this link's record a
    // few lines below.
    ZuSdk::setConferaLink(std::move(link));
    // The host is given with leading slashes on purpose: the link must receive "sched.example"
    // without them, together with the port and the reconnect limit.
    QCOMPARE(SdkSession::initSdk(QStringLiteral("//sched.example"), 8088), 0);
    QVERIFY(SdkSession::isInitSdk());
    QVERIFY(m_link->calls().contains(QStringLiteral("initSdk sched.example 8088 %1").arg(SdkSession::kReconnectLimit)));
    // raise() dereferences this pointer without a check, so every later case depends on it being
    // set by now.
    QVERIFY(m_link->callback());
    // The lambda runs on the thread that emitted the signal, hence the lock around the append.
    m_relay = std::make_unique<zusdkhost::SignalRelay>([this](const QJsonObject &line) {
        QMutexLocker lock(&m_mutex);
        m_lines << line;
    });
    m_relay->relay(LoginSession::getInstance(), QStringLiteral("LoginSession"));
    m_relay->relay(UserSession::getInstance(), QStringLiteral("UserSession"));
    m_relay->relay(MsgSession::getInstance(), QStringLiteral("MsgSession"));
    m_relay->relay(ZuSdk::MediaSession::getInstance(), QStringLiteral("MediaSession"));
}

// Each case starts logged out, in room r1, with no signals seen.
void tst_SdkBridge::init()
{
    // The order matters: settle() has to follow the logout and the join, so that signals they or
    // the previous case left in the queue arrive before the list is cleared and aren't counted in
    // the new case.
    LoginSession::getInstance()->logout();
    LoginSession::getInstance()->joinRoom(QStringLiteral("r1"), Sdk::User().toJson(), QString());
    QVERIFY(settle());
    QMutexLocker lock(&m_mutex);
    m_lines.clear();
}

// Two halves of a sign-in: login() is the application's request, the raised callback is the
// server's answer carrying the login id. The id is polled with the event loop running, since the
// answer comes from another thread.
bool tst_SdkBridge::signIn(const QString &userId, const std::string &loginId)
{
    LoginSession::getInstance()->login(userId, userId, QStringLiteral("dev"));
    rtc::LoginUserInfo user;
    user.userId = userId.toStdString();
    user.loginId = loginId;
    raise([user](rtc::RtcMediaCallback &cb) { cb.onLoginCallBack(true, "", user); });
    return QTest::qWaitFor(
        [&] { return LoginSession::getInstance()->loginId() == QString::fromStdString(loginId); }, 10000);
}

// Raises the callbacks in one burst from a foreign thread, then checks two things: each recorded
// line was emitted on the GUI thread, and each expected signal name turned up at least once.
void tst_SdkBridge::everySignalOnTheGuiThread()
{
    QVERIFY(signIn(QStringLiteral("me"), "L1"));
    Subscriber subscriber;
    // Type 6 matches the onGroupMsg raised below, the only group call in the burst, so exactly one
    // delivery is expected.
    RpcDispatcher::subscribe(6, &subscriber, "onRpcResponse");
    raise([](rtc::RtcMediaCallback &cb) {
        cb.onConnectResult(true, "");
        cb.onJoinRoomCallBack("r1", true, "");
        cb.onUserIn("r1", member("a"));
        cb.onUserUpdate("r1", member("a"));
        rtc::GroupUserListRespond page;
        page.roomId = "r1";
        page.users = { member("me"), member("a") };
        cb.onGetGroupUserListCallBack(page);
        cb.onGroupUserNumChanged("r1", 2);
        cb.onUserOut("r1", member("a"), rtc::EOffReason(0));
        // A room call reaches its subscriber through the dispatcher, so it is checked by the
        // Subscriber and has no entry in the list of expected signals.
        cb.onGroupMsg("r1", message("a", "r1", 6, R"({"room_mute":true})"));
        cb.onChatMsg(message("a", "me", 1, "hi"));
        cb.onGroupChatMsg("r1", message("a", "r1", 1, "all"));
        rtc::SaveMsgRespond saved;
        saved.msgList = { message("a", "r1", 7, "{}") };
        cb.onGroupMsgSaveCallback(saved);
        cb.onGroupChatSaveCallback(saved);
        rtc::GroupListRespond groups;
        groups.userId = "me";
        groups.groupList = { rtc::GroupInfo { "app", "org", "r1", 0 } };
        cb.onGetGroupList(groups);
        cb.OnUserNameSetNotify(rtc::UserNameSetNotify { "me", "me", "L1", "New", 0 });
        cb.onStreamCreate("r1", "a", 0, rtc::MediaVideo);
        // The only play result in the burst. The list below expects both startPlayResult and
        // reStartPlay, so a failure for want of a server has to yield the result and the request
        // to play again.
        cb.onPlayResult(false, "no server", "r1", "a", 0, rtc::MediaVideo, rtc::RtcMediaCallback::ErrorNoServer);
        cb.onStopPlayResult(true, "", "r1", "a", 0, rtc::MediaVideo);
        cb.onStreamDestory("r1", "a", 0, rtc::MediaVideo);
        cb.onLocalVolumeLevel(3);
        cb.onPlayFileVolumeLevel(4);
        // Leaving comes after the room's other callbacks because group calls of a room that isn't
        // current are dropped, and the subscriber would then get nothing.
        cb.onLeaveRoomCallBack("r1", true, "");
        cb.onDisconnect(5, "lost");
    });
    QVERIFY(settle());
    // networkChanged is in the list although the burst doesn't raise it; it comes from the
    // sentinel of settle().
    const QStringList expected { "connectResult", "joinRoomResult", "userIn", "userUpdate", "userList",
        "userNumChanged", "userOut", "chatMsg", "roomChatMsg", "groupRpcHistory", "groupChatMsgHistory",
        "userGroupList", "userNameChanged", "streamCreate", "startPlayResult", "reStartPlay", "stopPlayResult",
        "streamDestroy", "localVolumeLevel", "playFileVolumeLevel", "leaveRoomResult", "signalDisconnect",
        "networkChanged" };
    // A set, because neither the order nor the number of repeats matters here.
    QSet<QString> seen;
    for (const QJsonObject &line : lines()) {
        QVERIFY2(line["gui"].toBool(), qPrintable(line["name"].toString()));
        seen << line["name"].toString();
    }
    for (const QString &name : expected)
        QVERIFY2(seen.contains(name), qPrintable(name + " not in " + QStringList(seen.values()).join(' ')));
    // The dispatcher queues a call of its own for the subscriber, one step behind the signals, so
    // settle() alone doesn't guarantee that it has arrived.
    QTRY_COMPARE_WITH_TIMEOUT(subscriber.calls.size(), 1, 10000);
    QVERIFY(subscriber.onGuiThread);
    QCOMPARE(lines(QStringLiteral("userGroupList")).first()["count"].toInt(), 1);
}

// Board data and frames skip the queue, so the slot runs on the raising thread, and the bytes must
// be copies because the caller reuses its buffer as soon as the callback returns. Both halves
// overwrite the buffer after the callback and then compare with the original bytes.
void tst_SdkBridge::framesAndBoardDataGoOutDirectAsCopies()
{
    QByteArray received;
    Qt::HANDLE emitter = nullptr;
    QMetaObject::Connection c = connect(
        MsgSession::getInstance(), &MsgSession::groupPaintRpc, this,
        [&](const Sdk::Rpc &rpc) {
            received = rpc.binary();
            emitter = QThread::currentThreadId();
        },
        Qt::DirectConnection);
    // The length is explicit because the first byte is NUL, where a plain conversion would stop.
    // Ten bytes are the nine written characters plus the literal's closing NUL.
    std::string board("\x00\x01\xff board", 10);
    Qt::HANDLE raiser = nullptr;
    raise([&](rtc::RtcMediaCallback &cb) {
        raiser = QThread::currentThreadId();
        cb.onGroupPaintMsg("r2", message("a", "r2", 1, "other room")); // not the current room
        cb.onGroupPaintMsg("r1", message("a", "r1", 1, board));
        board.assign(board.size(), 'x'); // the caller's buffer is reused
    });
    // The lambda refers to locals of this function while the session singleton lives on, so the
    // connection must not outlast the test.
    disconnect(c);
    QCOMPARE(received, QByteArray("\x00\x01\xff board", 10));
    // Equal thread ids show that the signal was emitted inside the callback and not passed through
    // an event loop.
    QCOMPARE(emitter, raiser);

    // Six bytes are a full 2 x 2 frame with quarter-size chroma: four for Y, one for U and one for
    // V.
    std::vector<unsigned char> frame(6, 7);
    QByteArray remote;
    c = connect(
        ZuSdk::MediaSession::getInstance(), &ZuSdk::MediaSession::remoteYuv, this,
        [&](const QString &, const QString &, int, int, const QByteArray &bytes) { remote = bytes; },
        Qt::DirectConnection);
    raise([&](rtc::RtcMediaCallback &cb) {
        cb.onRemoteYuv("r1", "a", 0, rtc::MediaVideo, frame.data(), int(frame.size()), 2, 2);
        std::fill(frame.begin(), frame.end(), 0);
    });
    disconnect(c);
    QCOMPARE(remote, QByteArray(6, 7));
    // No settle() is needed before this: the relay recorded the line on the raising thread, which
    // has already been joined.
    QVERIFY(!lines(QStringLiteral("remoteYuv")).first()["gui"].toBool());
}

// Confera never raises onReconectFailed: after a login, a failed connect means its retries ran out.
void tst_SdkBridge::failedConnectAfterLogin_data()
{
    // Each step is a word that failedConnectAfterLogin() turns into a call or a raised callback. A
    // name in emitted must occur exactly once; one in notEmitted must not occur as a failure.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("emitted");
    QTest::addColumn<QStringList>("notEmitted");

    QTest::newRow("before any login") << QStringList { "connect false" } << QStringList { "connectResult" }
                                      << QStringList { "reconectFailed" };
    QTest::newRow("after a login") << QStringList { "login", "disconnect", "connect false" }
                                   << QStringList { "reconectFailed" } << QStringList { "connectResult" };
    // Compare with the next row: the same refusal is silent after an earlier login and a
    // disconnect, but is reported when there was no login before.
    QTest::newRow("a relogin refused while retrying") << QStringList { "login", "disconnect",
        "relogin false" } << QStringList {} << QStringList { "loginResult", "reconectFailed" };
    QTest::newRow("a first login refused")
        << QStringList { "relogin false" } << QStringList { "loginResult" } << QStringList {};
    // A logout ends the state "after a login", so the failed connect is an ordinary connectResult
    // again.
    QTest::newRow("after a logout") << QStringList { "login", "logout", "connect false" }
                                    << QStringList { "connectResult" } << QStringList { "reconectFailed" };
}

void tst_SdkBridge::failedConnectAfterLogin()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, emitted);
    QFETCH(QStringList, notEmitted);
    for (const QString &step : steps) {
        if (step == QLatin1String("login")) {
            QVERIFY(signIn(QStringLiteral("me"), "L1"));
        } else if (step == QLatin1String("logout")) {
            LoginSession::getInstance()->logout();
        } else {
            // The step words are told apart here; anything that is neither "connect false" nor
            // "disconnect" raises a refused login.
            raise([step](rtc::RtcMediaCallback &cb) {
                if (step == QLatin1String("connect false"))
                    cb.onConnectResult(false, "start connect failed");
                else if (step == QLatin1String("disconnect"))
                    cb.onDisconnect(16, "Keepalive Timeout!");
                else
                    cb.onLoginCallBack(false, "refused", rtc::LoginUserInfo());
            });
        }
    }
    QVERIFY(settle());
    for (const QString &name : emitted)
        QVERIFY2(count(name) == 1, qPrintable(name));
    for (const QString &name : notEmitted) {
        // A line without an "ok" field reads as false, so a signal that carries no result fails
        // here as soon as it occurs once.
        for (const QJsonObject &line : lines(name))
            QVERIFY2(line["ok"].toBool(), qPrintable(name)); // loginResult(true) of the sign-in may be there
    }
    // The loop above lets successful results pass. No step connects successfully, so together the
    // two loops rule out a connectResult altogether where it is listed in notEmitted.
    for (const QJsonObject &line : lines(QStringLiteral("connectResult")))
        QVERIFY(!line["ok"].toBool());
}

void tst_SdkBridge::logoutNotice_data()
{
    // The signed-in login is user "me" with id "L1". Only the row in which both match is a
    // conflict; a match of one alone must be ignored.
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("loginId");
    QTest::addColumn<bool>("conflict");
    QTest::newRow("this very login") << "me"
                                     << "L1" << true;
    QTest::newRow("another login of the same user") << "me"
                                                    << "L2" << false;
    QTest::newRow("another user's login of that id") << "you"
                                                     << "L1" << false;
}

void tst_SdkBridge::logoutNotice()
{
    QFETCH(QString, userId);
    QFETCH(QString, loginId);
    QFETCH(bool, conflict);
    QVERIFY(signIn(QStringLiteral("me"), "L1"));
    rtc::LoginUserInfo notice;
    notice.userId = userId.toStdString();
    notice.loginId = loginId.toStdString();
    raise([notice](rtc::RtcMediaCallback &cb) { cb.onLogoutNotify(notice); });
    QVERIFY(settle());
    // The zero is meaningful only after settle(): a conflict signal queued by the notice would
    // have arrived before the sentinel.
    QCOMPARE(count(QStringLiteral("loginConflict")), conflict ? 1 : 0);
}

void tst_SdkBridge::leaveReason_data()
{
    // Reason 0 is the one ordinary departure; 1 and 2 both lead to userAbnormal.
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("signal");
    QTest::newRow("left the room") << 0 << "userOut";
    QTest::newRow("network drop") << 1 << "userAbnormal";
    QTest::newRow("ended by the server") << 2 << "userAbnormal";
}

void tst_SdkBridge::leaveReason()
{
    QFETCH(int, reason);
    QFETCH(QString, signal);
    raise([reason](rtc::RtcMediaCallback &cb) {
        // The member has to be in the room first, otherwise the final check that it was removed
        // would hold without any removal.
        cb.onUserIn("r1", member("a"));
        cb.onUserOut("r1", member("a"), rtc::EOffReason(reason));
    });
    QVERIFY(settle());
    // The sum makes the two signals exclusive: one departure must not be reported both ways. The
    // next check then tells which one it was.
    QCOMPARE(count(QStringLiteral("userOut")) + count(QStringLiteral("userAbnormal")), 1);
    QCOMPARE(lines(signal).size(), 1);
    QCOMPARE(lines(signal).first()["user"].toObject()["userId"].toString(), QStringLiteral("a"));
    QVERIFY(!UserSession::getInstance()->contains(QStringLiteral("a")));
}

void tst_SdkBridge::callsOfTheCurrentRoomOnly_data()
{
    // An empty room makes the test raise onUserMsg with the receiver column as the addressee.
    // Otherwise onGroupMsg is raised and the room itself is the receiver.
    QTest::addColumn<QString>("room"); // empty: a user call
    QTest::addColumn<QString>("receiver");
    QTest::addColumn<bool>("delivered");
    QTest::newRow("group call of the room") << "r1"
                                            << "" << true;
    QTest::newRow("group call of another room") << "r2"
                                                << "" << false;
    QTest::newRow("user call to us") << ""
                                     << "me" << true;
    QTest::newRow("user call to someone else") << ""
                                               << "you" << false;
}

void tst_SdkBridge::callsOfTheCurrentRoomOnly()
{
    QFETCH(QString, room);
    QFETCH(QString, receiver);
    QFETCH(bool, delivered);
    // The user calls are judged by their receiver, so the session has to know that it is "me".
    QVERIFY(signIn(QStringLiteral("me"), "L1"));
    Subscriber subscriber;
    RpcDispatcher::subscribe(4, &subscriber, "onRpcResponse");
    // The payload names another sender: the transport's sender counts.
    const rtc::MsgInfo msg
        = message("a", (room.isEmpty() ? receiver : room).toStdString(), 4, R"({"auth":true,"sender":"teacher"})");
    raise([room, msg](rtc::RtcMediaCallback &cb) {
        if (room.isEmpty())
            cb.onUserMsg(msg);
        else
            cb.onGroupMsg(room.toStdString(), msg);
    });
    QVERIFY(settle());
    if (!delivered) {
        QCoreApplication::processEvents(); // the dispatcher's own queued call, had there been one
        QCOMPARE(subscriber.calls.size(), 0);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(subscriber.calls.size(), 1, 10000);
        // The JSON says "teacher" and the transport says "a"; the other payload fields, such as
        // auth, still come through.
        QCOMPARE(subscriber.calls.first().sender(), QStringLiteral("a"));
        QCOMPARE(subscriber.calls.first().value(QStringLiteral("auth")).toBool(), true);
    }
}

void tst_SdkBridge::deletedSubscriberIsSkipped()
{
    // On the heap, since each is deleted at a different moment: gone before the call is raised,
    // late between queueing and delivery, kept at the end.
    auto *kept = new Subscriber;
    auto *gone = new Subscriber;
    auto *late = new Subscriber;
    QPointer<Subscriber> watch(late);
    for (Subscriber *s : { kept, gone, late })
        RpcDispatcher::subscribe(7, s, "onRpcResponse");
    delete gone; // deleted without unsubscribing
    raise([](rtc::RtcMediaCallback &cb) { cb.onGroupMsg("r1", message("a", "r1", 7, R"({"room_chat":false})")); });
    QVERIFY(settle());
    // The bridge's delivery ran: the dispatcher queued one call per live subscriber. Deleting one now
    // drops its queued call with it.
    delete late;
    QTRY_COMPARE_WITH_TIMEOUT(kept->calls.size(), 1, 10000);
    QVERIFY(watch.isNull());
    // Dispatched straight from the test's thread while the entries of two deleted subscribers were
    // never unsubscribed; kept must still receive its second call.
    RpcDispatcher::dispatch(Sdk::Rpc(7, QStringLiteral("a")));
    QTRY_COMPARE_WITH_TIMEOUT(kept->calls.size(), 2, 10000);
    delete kept;
}

void tst_SdkBridge::historyRequestIdsWrittenBack()
{
    MsgSession *msgs = MsgSession::getInstance();
    QString made;
    // The request id is passed by reference: an empty one is replaced by a generated id, which the
    // link must receive as well, so the caller can match the answer to its request.
    QCOMPARE(msgs->getGroupRpcHistory(QStringLiteral("r1"), 7, 0, 0, made, 0, 100), 0);
    QVERIFY(!made.isEmpty());
    QVERIFY(m_link->calls().contains(QStringLiteral("getSaveGroupMsg 7 ") + made));
    // An id chosen by the caller must come back unchanged.
    QString given = QStringLiteral("member-list-1");
    msgs->getGroupRpcHistory(QStringLiteral("r1"), 28, 0, 0, given, 0, 100);
    QCOMPARE(given, QStringLiteral("member-list-1"));
    QString chat;
    msgs->getGroupMsgHistory(QStringLiteral("r1"), 0, 0, 0, 100, chat, 0);
    // The ids of the two kinds of history must differ, or an answer could be taken for that of the
    // other request.
    QVERIFY(!chat.isEmpty() && chat != made);
    QVERIFY(m_link->calls().contains(QStringLiteral("getSaveGroupChatMsg 0 ") + chat));
}

// A delete goes on another connection than the calls: it waits for the acknowledgment of the calls
// before it, and a call after it waits for its answer, so the room applies them in the order made.
void tst_SdkBridge::deletesKeepTheirPlaceAmongGroupCalls()
{
    MsgSession *msgs = MsgSession::getInstance();
    // Earlier cases left calls in the link's record; since() shows only those made from here on.
    const int before = m_link->calls().size();
    auto since = [&] { return m_link->calls().mid(before); };
    Sdk::Rpc list(16, QStringLiteral("u1"));
    list.setData(QStringLiteral("{\"snapshotData\":[]}"));
    // A result of 0 means the call was accepted, not that it was sent: all three return 0, yet
    // only the first has reached the link.
    QCOMPARE(msgs->sendGroupRpc(QStringLiteral("r1"), list, false, false, 3, false), 0);
    QCOMPARE(msgs->deleteGroupRpc(QStringLiteral("r1"), 16), 0);
    QCOMPARE(msgs->sendGroupRpc(QStringLiteral("r1"), list, false, false, 3, false), 0);
    QCOMPARE(since(), QStringList { "sendGroupMsg" });

    // The acknowledgment of the first call releases the delete, and only that.
    raise([](rtc::RtcMediaCallback &cb) { cb.onGroupMsgAck(true, "", 16, "r1", "m1"); });
    QVERIFY(QTest::qWaitFor([&] { return since().size() == 2; }, 10000));
    QCOMPARE(since(), QStringList({ "sendGroupMsg", "deleteSaveMsg" }));
    QVERIFY(settle());
    QCOMPARE(since().size(), 2); // the later call waits for the delete's answer

    raise([](rtc::RtcMediaCallback &cb) { cb.onDeleteSaveMsgCallback(rtc::MsgDeleteRespond()); });
    QVERIFY(QTest::qWaitFor([&] { return since().size() == 3; }, 10000));
    QCOMPARE(since(), QStringList({ "sendGroupMsg", "deleteSaveMsg", "sendGroupMsg" }));
    // Acknowledges the last call too. Without it the next delete would have to wait behind that
    // call.
    raise([](rtc::RtcMediaCallback &cb) { cb.onGroupMsgAck(true, "", 16, "r1", "m2"); });
    QVERIFY(settle());
    // Nothing waits now: a delete goes out at once.
    QCOMPARE(msgs->deleteGroupRpc(QStringLiteral("r1"), 16), 0);
    // Checked without running the event loop, so the delete must have gone out within
    // deleteGroupRpc() itself.
    QCOMPARE(since().size(), 4);
    // Answers the last delete, so that no group call of a later case is held back by it.
    raise([](rtc::RtcMediaCallback &cb) { cb.onDeleteSaveMsgCallback(rtc::MsgDeleteRespond()); });
    QVERIFY(settle());
}

void tst_SdkBridge::ownMediaPublishedOnJoin_data()
{
    QTest::addColumn<Sdk::User>("user");
    QTest::addColumn<bool>("deviceRoom");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("resultRoom");
    QTest::addColumn<QStringList>("published"); // the startPublish calls, in order
    // Takes the four flags that vary between rows, in the order camera on, microphone on, camera
    // muted, microphone muted.
    const auto user = [](bool video, bool audio, bool videoMuted, bool audioMuted) {
        return Sdk::User(
            QStringLiteral("me"), 1, QStringLiteral("Me"), video, audio, videoMuted, audioMuted, false, false, true);
    };
    const QString r1 = QStringLiteral("r1");
    // The small stream has a profile of its own: a stream's description says "small" by its profile.
    const QString small = QStringLiteral("startPublish r1 0 16");
    // The last number is the stream type. The rows show 1 for the microphone, 2 for the camera,
    // and 3, their sum, when one stream carries both; 16 is the small stream, which goes with the
    // camera only.
    QTest::newRow("camera and microphone") << user(true, true, false, false) << false << true << r1
                                           << QStringList { small, QStringLiteral("startPublish r1 0 3") };
    QTest::newRow("camera only") << user(true, false, false, false) << false << true << r1
                                 << QStringList { small, QStringLiteral("startPublish r1 0 2") };
    QTest::newRow("microphone only") << user(false, true, false, false) << false << true << r1
                                     << QStringList { QStringLiteral("startPublish r1 0 1") };
    // Devices that are on but muted count as off, so this row publishes no more than the one with
    // nothing on.
    QTest::newRow("muted microphone, muted camera")
        << user(true, true, true, true) << false << true << r1 << QStringList();
    QTest::newRow("nothing on") << user(false, false, false, false) << false << true << r1 << QStringList();
    QTest::newRow("device room") << user(true, true, false, false) << true << true << r1 << QStringList();
    QTest::newRow("join refused") << user(true, true, false, false) << false << false << r1 << QStringList();
    QTest::newRow("result of another room")
        << user(true, true, false, false) << false << true << QStringLiteral("r9") << QStringList();
}

// A successful join of the current room publishes the own camera (small in a profile of its own first,
// so that it takes the lowest stream id, then big) and microphone as the joining record says; a device
// room, a refused join or another room's result publishes nothing.
void tst_SdkBridge::ownMediaPublishedOnJoin()
{
    QFETCH(Sdk::User, user);
    QFETCH(bool, deviceRoom);
    QFETCH(bool, ok);
    QFETCH(QString, resultRoom);
    QFETCH(QStringList, published);
    // filter() keeps the order of the calls, so the comparison at the end also checks that the
    // small stream is published before the big one.
    const auto publishes = [this] { return m_link->calls().filter(QStringLiteral("startPublish")); };
    const QStringList before = publishes();
    // A static flag of the whole process, so it is put back after the result has been handled;
    // left on, it would stop publishing in later cases.
    SdkSession::openDeviceRoom = deviceRoom;
    // Joins r1 again with this row's user, because the join result carries only the room id and
    // the media flags come from the record given here.
    LoginSession::getInstance()->joinRoom(QStringLiteral("r1"), user.toJson(), QString());
    const std::string room = resultRoom.toStdString();
    raise([room, ok](rtc::RtcMediaCallback &cb) { cb.onJoinRoomCallBack(room, ok, ""); });
    QVERIFY(settle());
    SdkSession::openDeviceRoom = false;
    const QStringList added = publishes().mid(before.size());
    QCOMPARE(added, published);
}

// The small stream is sent only from pushed frames: each own camera frame of the published room goes on,
// halved (every second pixel of every second row of each plane), and nothing else does.
void tst_SdkBridge::ownCameraFeedsTheSmallStream()
{
    // Camera on, microphone off, nothing muted: the join result then publishes the small stream
    // that the frames below are to feed.
    const Sdk::User user(
        QStringLiteral("me"), 1, QStringLiteral("Me"), true, false, false, false, false, false, true);
    LoginSession::getInstance()->joinRoom(QStringLiteral("r1"), user.toJson(), QString());
    raise([](rtc::RtcMediaCallback &cb) { cb.onJoinRoomCallBack("r1", true, ""); });
    QVERIFY(settle());
    // An 8 x 4 frame whose every byte is its own offset: Y rows of 8, then U and V rows of 4.
    std::vector<unsigned char> frame(8 * 4 * 3 / 2);
    // The buffer has 48 bytes: 32 for Y, 8 for U from offset 32 and 8 for V from offset 40. All
    // offsets fit in a byte, so each output byte names the pixel it was taken from.
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<unsigned char>(i);
    const auto pushes = [this] { return m_link->calls().filter(QStringLiteral("pushPublishVideoData")); };
    const int before = pushes().size();
    rtc::RtcMediaCallback *cb = m_link->callback();
    // Called on the test's own thread and checked at once, so the push has to happen inside the
    // callback. Halving 8 x 4 gives 4 x 2: eight Y bytes, then two each for U and V; the second Y
    // row starts at offset 16, hex 10.
    cb->onLocalYuv("r1", 0, frame.data(), int(frame.size()), 8, 4);
    // Y (0,0) (2,0) (4,0) (6,0) and (0,2)...; U at 32 + (0,0) (2,0); V at 40 + (0,0) (2,0).
    QCOMPARE(pushes().mid(before),
        QStringList { QStringLiteral("pushPublishVideoData r1 0 16 4x2 0002040610121416") + "2022" + "282a" });
    cb->onLocalYuv("r1", 1, frame.data(), int(frame.size()), 8, 4);    // a second stream
    cb->onLocalYuv("r9", 0, frame.data(), int(frame.size()), 8, 4);    // another room
    cb->onLocalYuv("r1", 0, frame.data(), int(frame.size()) - 1, 8, 4); // shorter than its size
    // One push in total, from the first frame; the second stream, the other room and the frame of
    // 47 bytes instead of 48 add none.
    QCOMPARE(pushes().size(), before + 1);
    // Leaving ends the feeding at once: the same frame that was pushed before must now be dropped,
    // with no event loop run in between.
    LoginSession::getInstance()->leaveRoom();
    cb->onLocalYuv("r1", 0, frame.data(), int(frame.size()), 8, 4);
    QCOMPARE(pushes().size(), before + 1);
}

// Creates a QCoreApplication, so the test needs no display. The GUI thread meant in these cases is
// the main thread on which that object lives.
QTEST_GUILESS_MAIN(tst_SdkBridge)
#include "tst_sdkbridge.moc"
