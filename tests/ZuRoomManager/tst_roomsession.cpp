// The room session with the room window under Xvfb and the platform stand-in recording its course
// records. The session library's room signals are raised by the test (no room server here): what the
// session records and shows in answer, and where it leaves to. The teacher-only calls and the sign-out
// handshake need members listed by a room server: tst_roommembers covers them.

#include "loginsession.h"
#include "messagecapture.h"
#include "dispatchlistener.h"
#include "messagedispatcher.h"
#include "roomfixture.h"
#include "roomsession.h"
#include "usersession.h"
#include "zuclassrecordhttpsession.h"
#include "zuroommaincontrol.h"

#include <QDir>
#include <QScreen>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QtTest>

using namespace roomfixture;

class tst_RoomSession : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void joinRecordsThenKeepsAlive();
    void memberRemoval_data();
    void memberRemoval();
    void randomPickRecord();
    void studentBeforeTheTeacher();
    void networkDownInTheHallDoesNothing();
    void networkDownAndBackInARoom();
    void networkDownForTheIntervalEndsInTheLogin();
    void failedReloginKeepsReconnecting();
    void reconnectFailedStopsTheKeepAlive();

private:
    QString path(const char *p) const { return PlatformPeer::gatewayPath(0) + QLatin1String(p); }
    QList<QJsonObject> since(const char *p, int before) { return m_peer.platform->requests(path(p)).mid(before); }
    int count(const char *p) { return m_peer.platform->requests(path(p)).size(); }
    void joinRoom()
    {
        emit LoginSession::getInstance()->joinRoomResult(QStringLiteral("r1"), true, QString());
    }
    bool overlayShown() const
    {
        QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
        if (!room)
            return false;
        for (QLabel *label : room->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text() == QLatin1String("The broken line is being reconnected"))
                return true;
        }
        return false;
    }

    PlatformPeer m_peer;
    std::unique_ptr<RoomSession> m_session;
};

void tst_RoomSession::initTestCase()
{
    RoomTimings &timings = RoomTimings::current();
    timings.flushMs = 150;
    // Long enough that a loaded machine gets through a whole down-and-back test inside it.
    timings.reconnectMs = 8000;
    timings.tickMs = 10;
    QVERIFY(m_peer.start());
    m_peer.setProperties(0);
    QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS));
    m_session = std::make_unique<RoomSession>();
}

void tst_RoomSession::init()
{
    QVERIFY(ZuRoomMainControl::getInstance()->initRoom(QStringLiteral("cs-1")));
    ZuRoomMainControl::getInstance()->showRoom();
    m_session->resetReconnecting();
}

void tst_RoomSession::cleanup()
{
    m_session->exitCourse();
    m_session->stopSessionTimers();
    // Every record of this test answered before the next one counts its own.
    QTRY_VERIFY_WITH_TIMEOUT(
        ZuClassRecordHttpSession::getInstance()->findChildren<QNetworkAccessManager *>().isEmpty(), 20000);
    ZuRoomMainControl::getInstance()->freeRoom();
    QTRY_VERIFY(!ZuRoomMainControl::getInstance()->roomMainWidget());
}

void tst_RoomSession::joinRecordsThenKeepsAlive()
{
    const int joins = count(ZuClassRecordPath::kJoin), flushes = count(ZuClassRecordPath::kFlush);
    testsupport::MessageCapture capture;
    joinRoom();
    QVERIFY(m_session->inRoom());
    QTRY_COMPARE_WITH_TIMEOUT(since(ZuClassRecordPath::kJoin, joins).size(), 1, 15000);
    const QJsonObject join = since(ZuClassRecordPath::kJoin, joins).first();
    const QJsonObject body = PlatformPeer::body(join);
    QCOMPARE(body.value("courseSourceType").toInt(), 2);
    QVERIFY(body.contains("courseSectionId"));
    for (const char *header : { "Authorization", "access_token" })
        QCOMPARE(PlatformPeer::header(join, header), kToken);
    QCOMPARE(PlatformPeer::header(join, "device_type"), QStringLiteral("client"));
    QVERIFY(!PlatformPeer::header(join, "Timezone").isEmpty());
    // The answer starts the keep-alive: several of them follow, the same body each time.
    QTRY_VERIFY_WITH_TIMEOUT(since(ZuClassRecordPath::kFlush, flushes).size() >= 2, 15000);
    QCOMPARE(PlatformPeer::body(since(ZuClassRecordPath::kFlush, flushes).first()), body);
    QVERIFY(m_session->isKeepingAlive());
    // Leaving records the exit and ends the keep-alive.
    const int exits = count(ZuClassRecordPath::kExit);
    m_session->exitCourse();
    QTRY_COMPARE_WITH_TIMEOUT(since(ZuClassRecordPath::kExit, exits).size(), 1, 15000);
    QVERIFY(!m_session->isKeepingAlive());
    for (const QString &line : capture.lines())
        QVERIFY2(!line.contains(kToken), qPrintable(line));
}

void tst_RoomSession::memberRemoval_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("flag"); // -1: nothing sent
    QTest::newRow("allowed part") << QStringList { "u1002", "1" } << 1;
    QTest::newRow("not allowed") << QStringList { "u1002", "0" } << 0;
    QTest::newRow("one entry") << QStringList { "u1002" } << -1;
    QTest::newRow("three entries") << QStringList { "u1002", "1", "x" } << -1;
}

void tst_RoomSession::memberRemoval()
{
    QFETCH(QStringList, entries);
    QFETCH(int, flag);
    const int before = count(ZuClassRecordPath::kRemove);
    QSignalSpy answers(ZuClassRecordHttpSession::getInstance(), &ZuClassRecordHttpSession::signalSetRemoveCourse);
    QVERIFY(GetMessageDispatcher()->PostLfMessageAsync(DEF_MEMBER_REMOVED, entries));
    if (flag < 0) {
        QTest::qWait(300); // a request sent by mistake would be answered by now
        QCOMPARE(answers.size(), 0);
        QCOMPARE(since(ZuClassRecordPath::kRemove, before).size(), 0);
        return;
    }
    QVERIFY(answers.wait(15000));
    QVERIFY(answers.first().at(0).toBool()); // the stand-in checked the keys and their JSON types
    const QJsonObject body = PlatformPeer::body(since(ZuClassRecordPath::kRemove, before).first());
    QVERIFY(body.value("allowPartFlag").isDouble()); // "1" goes out as the number 1
    QCOMPARE(body.value("allowPartFlag").toInt(), flag);
    QCOMPARE(body.value("lisenMemberId").toString(), QStringLiteral("u1002"));
}

void tst_RoomSession::randomPickRecord()
{
    Sdk::User self = UserSession::getInstance()->self();
    const int before = count(ZuClassRecordPath::kPoint);
    QSignalSpy answers(ZuClassRecordHttpSession::getInstance(), &ZuClassRecordHttpSession::signalAddPointInfo);
    const QVariantMap picked { { "userId", "u1002" }, { "name", "Demo Student" }, { "headImg", "/head/u1002.png" } };
    QVERIFY(GetMessageDispatcher()->PostLfMessageAsync(DEF_RANDOM_PICKED, picked));
    QVERIFY(answers.wait(15000));
    QVERIFY(answers.first().at(0).toBool());
    const QJsonObject body = PlatformPeer::body(since(ZuClassRecordPath::kPoint, before).first());
    QCOMPARE(body.value("userId").toString(), QStringLiteral("u1002"));
    QCOMPARE(body.value("userName").toString(), QStringLiteral("Demo Student"));
    QCOMPARE(body.value("headPath").toString(), QStringLiteral("/head/u1002.png"));
    QCOMPARE(body.value("type").toInt(), 6);
    QCOMPARE(body.value("teaId").toString(), self.userId());
}

void tst_RoomSession::studentBeforeTheTeacher()
{
    // The own record is no master: joining marks the teacher absent.
    testsupport::DispatchListener absent(DEF_TEACHER_ABSENT);
    joinRoom();
    QTRY_COMPARE_WITH_TIMEOUT(absent.values.size(), 1, 10000);
    QCOMPARE(absent.values.first().toBool(), true);
}

void tst_RoomSession::networkDownInTheHallDoesNothing()
{
    m_session->stopSessionTimers(); // the room was left
    emit LoginSession::getInstance()->networkChanged(false);
    QVERIFY(!m_session->isWaitingForConnection());
    QVERIFY(!m_session->reconnecting());
    QVERIFY(!overlayShown());
}

void tst_RoomSession::networkDownAndBackInARoom()
{
    joinRoom();
    emit LoginSession::getInstance()->networkChanged(false);
    QVERIFY(m_session->isWaitingForConnection());
    QVERIFY(m_session->reconnecting());
    QTRY_VERIFY(overlayShown());
    // The overlay is a window of its own over the room: the screen shows both.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->inherits("ZuLoadingWithTextDialog"))
            QVERIFY(QTest::qWaitForWindowExposed(top));
    }
    QTest::qWait(100); // let the window manager-less server paint it
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    QVERIFY(shot.save(QStringLiteral(ZU_TEST_ARTEFACTS "/roommanager_reconnecting.png")));
    emit UserSession::getInstance()->signalDisconnect(1, QString()); // restarts the wait, still one overlay
    QVERIFY(m_session->reconnecting());
    QVERIFY(overlayShown());
    emit LoginSession::getInstance()->networkChanged(true);
    QVERIFY(!m_session->isWaitingForConnection());
    QVERIFY(!m_session->reconnecting());
    QTRY_VERIFY(!overlayShown());
    QVERIFY(m_session->inRoom());
}

void tst_RoomSession::networkDownForTheIntervalEndsInTheLogin()
{
    joinRoom();
    const int exits = count(ZuClassRecordPath::kExit);
    testsupport::MessageCapture capture;
    emit LoginSession::getInstance()->networkChanged(false);
    QTRY_VERIFY_WITH_TIMEOUT(capture.count(QStringLiteral("reconnect timeout")) == 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(since(ZuClassRecordPath::kExit, exits).size(), 1, 30000);
    QVERIFY(!m_session->reconnecting());
    QVERIFY(capture.count(QStringLiteral("gotoLogin")) >= 1); // no plug-in context here: the login is not run
}

void tst_RoomSession::failedReloginKeepsReconnecting()
{
    joinRoom();
    emit UserSession::getInstance()->signalDisconnect(1, QString());
    QVERIFY(m_session->reconnecting());
    emit LoginSession::getInstance()->loginResult(false, QStringLiteral("refused"), QString());
    QVERIFY(m_session->reconnecting());
    QVERIFY(m_session->isWaitingForConnection());
    emit LoginSession::getInstance()->loginResult(true, QString(), QStringLiteral("l2"));
    QVERIFY(!m_session->reconnecting());
    QVERIFY(!m_session->isWaitingForConnection());
}

void tst_RoomSession::reconnectFailedStopsTheKeepAlive()
{
    const int joins = count(ZuClassRecordPath::kJoin);
    joinRoom();
    QTRY_COMPARE_WITH_TIMEOUT(since(ZuClassRecordPath::kJoin, joins).size(), 1, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(m_session->isKeepingAlive(), 15000);
    emit UserSession::getInstance()->signalDisconnect(1, QString());
    testsupport::MessageCapture capture;
    emit UserSession::getInstance()->reconectFailed(1, QString());
    QVERIFY(!m_session->reconnecting());
    QVERIFY(!m_session->isWaitingForConnection());
    QVERIFY(!m_session->isKeepingAlive());
    QVERIFY(capture.count(QStringLiteral("gotoLogin")) >= 1);
    // A keep-alive sent before the failure may still be on its way: count from when none is.
    QTRY_VERIFY_WITH_TIMEOUT(
        ZuClassRecordHttpSession::getInstance()->findChildren<QNetworkAccessManager *>().isEmpty(), 20000);
    const int flushes = count(ZuClassRecordPath::kFlush);
    QTest::qWait(4 * RoomTimings::current().flushMs); // several keep-alive intervals: none may go out
    QCOMPARE(count(ZuClassRecordPath::kFlush), flushes);
}

QTEST_MAIN(tst_RoomSession)
#include "tst_roomsession.moc"
