// ChatSession on its own, fed the session library's signals over a fake link: room messages that
// wait for the history are delivered only when newer than the page load; a failed history page ends
// the history; a second page load changes nothing; each session takes only its own history answers;
// direct messages wait for the page; the unread count.
#include "fakelink.h"

#include "chatsession.h"
#include "loginsession.h"
#include "msgsession.h"
#include "sdksession.h"
#include "usersession.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

namespace {

FakeLink *g_link = nullptr;

// The request id of the last chat history query the fake link saw.
QString lastHistoryId()
{
    const QStringList calls = g_link->calls().filter(QStringLiteral("getSaveGroupChatMsg"));
    return calls.isEmpty() ? QString() : calls.last().section(QLatin1Char(' '), 2);
}

int historyQueries() { return g_link->calls().filter(QStringLiteral("getSaveGroupChatMsg")).size(); }

void answer(int code, const QList<Sdk::Msg> &list, const QString &requestId = lastHistoryId())
{
    ChatMsgHistory history;
    history.code = code;
    history.requestId = requestId;
    history.list = list;
    emit MsgSession::getInstance()->groupChatMsgHistory(history);
}

// Loads the page of a new session and waits for its queued work.
bool load(ChatSession &session)
{
    QSignalSpy finished(&session, &ChatSession::finished);
    session.zuLoadFinished();
    return finished.wait(5000);
}

QStringList texts(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &call : spy)
        out << QJsonDocument::fromJson(call.at(0).toString().toUtf8())["message"].toString();
    return out;
}

} // namespace

class tst_ChatSession : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        auto link = std::make_unique<FakeLink>();
        g_link = link.get();
        ZuSdk::setConferaLink(std::move(link));
        SdkSession::initSdk(QStringLiteral("127.0.0.1"), 1);
        LoginSession::getInstance()->joinRoom(QStringLiteral("r1"), QString(), QString());
        UserSession::getInstance()->setUser(Sdk::User("me", 2, "me", false, false, false, false, false, false, false));
    }

    void waitingMessagesAndTheLoadTime_data()
    {
        QTest::addColumn<qint64>("offsetMs");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("older than the load") << qint64(-1) << false;
        QTest::newRow("at the load") << qint64(0) << false;
        QTest::newRow("newer than the load") << qint64(1) << true;
    }

    void waitingMessagesAndTheLoadTime()
    {
        QFETCH(qint64, offsetMs);
        QFETCH(bool, delivered);
        ChatSession session;
        QVERIFY(load(session));
        QSignalSpy live(&session, &ChatSession::chatMsg);
        QSignalSpy pages(&session, &ChatSession::chatHistory);
        emit MsgSession::getInstance()->roomChatMsg(
            "r1", Sdk::Msg("gone", "Gone", 1, "waiting", session.loadTimeMs() + offsetMs));
        QVERIFY(live.isEmpty()); // held while the history loads
        answer(0, { Sdk::Msg("s1", "S1", 1, "stored", session.loadTimeMs() - 10) });
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages.first().at(1).toBool(), true);
        QCOMPARE(texts(live), delivered ? QStringList { "waiting" } : QStringList());
        if (delivered) { // a sender no longer in the room: no id; a stored one keeps the sender's
            QCOMPARE(QJsonDocument::fromJson(live.first().at(0).toString().toUtf8())["id"].toString(), QString());
            const QJsonArray stored = QJsonDocument::fromJson(pages.first().at(0).toString().toUtf8()).array();
            QCOMPARE(stored.first()["id"].toString(), QStringLiteral("s1"));
        }
        // From now on room messages go straight through.
        emit MsgSession::getInstance()->roomChatMsg("r1", Sdk::Msg("s1", "S1", 1, "later", 1));
        QCOMPARE(texts(live).last(), QStringLiteral("later"));
    }

    void fullPagesAskForMore()
    {
        ChatSession session;
        QVERIFY(load(session));
        QSignalSpy pages(&session, &ChatSession::chatHistory);
        QList<Sdk::Msg> full;
        for (int i = 0; i < ChatSession::kHistoryPage; ++i)
            full << Sdk::Msg("s1", "S1", 1, QString::number(i), 1000 + i);
        const int before = historyQueries();
        answer(0, full);
        QCOMPARE(historyQueries(), before + 1); // the next page
        answer(0, {});
        QCOMPARE(historyQueries(), before + 1);
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages.at(0).at(1).toBool(), false);
        QCOMPARE(pages.at(1).at(0).toString(), QStringLiteral("[]"));
        QCOMPARE(pages.at(1).at(1).toBool(), true);
    }

    void failedHistoryEndsIt()
    {
        ChatSession session;
        QVERIFY(load(session));
        QSignalSpy live(&session, &ChatSession::chatMsg);
        QSignalSpy pages(&session, &ChatSession::chatHistory);
        emit MsgSession::getInstance()->roomChatMsg("r1", Sdk::Msg("s1", "S1", 1, "waiting", session.loadTimeMs() + 5));
        answer(7, {});
        QVERIFY(pages.isEmpty()); // no closing history call
        QCOMPARE(texts(live), QStringList { "waiting" });
    }

    void secondLoadChangesNothing()
    {
        ChatSession session;
        QSignalSpy finished(&session, &ChatSession::finished);
        const int before = historyQueries();
        session.zuLoadFinished();
        session.zuLoadFinished();
        QTRY_COMPARE(finished.size(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(historyQueries(), before + 1);
    }

    void eachSessionTakesItsOwnHistory()
    {
        ChatSession first;
        QVERIFY(load(first));
        const QString firstId = lastHistoryId();
        ChatSession second;
        QVERIFY(load(second));
        QVERIFY(lastHistoryId() != firstId);
        QSignalSpy firstPages(&first, &ChatSession::chatHistory);
        QSignalSpy secondPages(&second, &ChatSession::chatHistory);
        answer(0, {}, firstId);
        QCOMPARE(firstPages.size(), 1);
        QCOMPARE(secondPages.size(), 0);
    }

    void directMessagesWaitForThePage()
    {
        ChatSession session;
        QSignalSpy live(&session, &ChatSession::chatMsg);
        emit MsgSession::getInstance()->chatMsg(Sdk::Msg("s1", "S1", 1, "direct", 5));
        QVERIFY(live.isEmpty());
        QCOMPARE(session.unreadCount(), 1); // counted whether the chat is open or not
        QVERIFY(load(session));
        emit MsgSession::getInstance()->roomChatMsg("r1", Sdk::Msg("s1", "S1", 1, "room", session.loadTimeMs() + 1));
        answer(0, {});
        QCOMPARE(texts(live), (QStringList { "room", "direct" })); // after the history, room messages first
        QCOMPARE(session.unreadCount(), 2);
        session.setChatHidden(false);
        QCOMPARE(session.unreadCount(), 0);
        emit MsgSession::getInstance()->roomChatMsg("r1", Sdk::Msg("s1", "S1", 1, "open", 1));
        QCOMPARE(session.unreadCount(), 0); // not counted while open
        emit MsgSession::getInstance()->chatMsg(Sdk::Msg("s1", "S1", 1, "direct open", 5));
        QCOMPARE(session.unreadCount(), 1); // direct ones always count
    }
};

QTEST_MAIN(tst_ChatSession)
#include "tst_chatsession.moc"
