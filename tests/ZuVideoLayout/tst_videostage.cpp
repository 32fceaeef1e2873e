// The teacher's side of the stage and of the layout sync, end to end: the test process is the teacher
// T (its own ZuSdk and Confera against the gateway stand-in), three session library test hosts are the
// members S1, S2 and S3, and the gateway's phantom members fill the stage.
#include "groupfence.h"
#include "videoroom.h"

#include "videocontrol.h"

#include "confera.h"
#include "messagedispatcher.h"
#include "zusettingscontrol.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using namespace videoroom;

namespace {

// Receives dispatcher message 2008 (stage full).
class TipReceiver : public QObject
{
public:
    QStringList texts;
    bool event(QEvent *e) override
    {
        if (e->type() == CLCustomEvent::kEventType && static_cast<CLCustomEvent *>(e)->type() == DEF_STAGE_FULL_TIP)
            texts << static_cast<CLCustomEvent *>(e)->data().toString();
        return QObject::event(e);
    }
};

QStringList shownIds()
{
    QStringList ids;
    for (const Sdk::User &user : VideoControl::getInstance()->shownUsers())
        ids << user.userId();
    return ids;
}

void postStage(const QString &userId) { GetMessageDispatcher()->PostLfMessage(DEF_USER_STAGE_ON, userId); }

bool stageCallFromT(const QJsonObject &l)
{
    return l["type"].toInt() == 3 && l["sender"].toString() == "T" && l["data"].toObject()["stage"].toBool();
}

} // namespace

class tst_VideoStage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void timingsDefaults_data();
    void timingsDefaults();
    void confirmedStageStopsTheTimer();
    void unconfirmedStageGoesWithAnError();
    void fullStageIsTold();
    void layoutCallsReachTheMembers();
    void layoutOutOfRangeSendsNothing_data();
    void layoutOutOfRangeSendsNothing();
    void tileChangesSwitchNothingWithoutStreams();
    void callsFromMembersAndOwnEchoesChangeNothing();
    void leavingDeletesTheKeptGeometry();

private:
    VideoRoom m_room;
    std::unique_ptr<ZuSdkHost> m_s1;
    std::unique_ptr<ZuSdkHost> m_s2;
    std::unique_ptr<ZuSdkHost> m_s3;
    TipReceiver m_tips;
    testsupport::GroupFence m_marks; // group call 6 as a fence
};

void tst_VideoStage::initTestCase()
{
    QVERIFY(m_room.start());
    ZuSettingsControl::getInstance()->setAutoStage(false);
    VideoControl *control = VideoControl::getInstance();
    GetMessageDispatcher()->Register(DEF_STAGE_FULL_TIP, &m_tips);
    QVERIFY(m_marks.subscribe());
    // Members that no client stands behind, listed to T when it joins: they fill the stage.
    QVERIFY(m_room.gateway().command(QStringLiteral("phantoms %1 4").arg(kRoom)));
    QVERIFY(m_room.joinSelf(QStringLiteral("T"), 1));
    QTRY_VERIFY_WITH_TIMEOUT(shownIds().contains("T"), 30000); // the master's own tile
    m_s1 = m_room.newMember(QStringLiteral("S1"), 2);
    m_s2 = m_room.newMember(QStringLiteral("S2"), 2);
    m_s3 = m_room.newMember(QStringLiteral("S3"), 2);
    QVERIFY(m_s1 && m_s2 && m_s3);
    for (const char *id : { "S1", "S2", "S3" })
        QTRY_VERIFY_WITH_TIMEOUT(UserSession::getInstance()->contains(id), 30000);
    QCOMPARE(shownIds(), QStringList({ "T" }));
    QVERIFY(control->isActive());
}

void tst_VideoStage::cleanupTestCase()
{
    m_s3.reset();
    m_s2.reset();
    m_s1.reset();
    rtc::Confera::destroy(); // before the peers go: no callback runs into a closing pool
}

void tst_VideoStage::timingsDefaults_data()
{
    QTest::addColumn<int>("actual");
    QTest::addColumn<int>("expected");
    QTest::newRow("stage confirmation ms") << VideoControl::getInstance()->stageConfirmMs() << 10000;
    QTest::newRow("play retry ms") << VideoControl::getInstance()->playRetryMs() << 1000;
    QTest::newRow("stage limit") << VideoControl::kStageLimit << 6;
    QTest::newRow("big stream from width") << VideoControl::kBigStreamWidth << 640;
    QTest::newRow("history calls read") << VideoControl::kHistoryCount << 100;
}

void tst_VideoStage::timingsDefaults()
{
    QFETCH(int, actual);
    QFETCH(int, expected);
    QCOMPARE(actual, expected);
}

// 2006 sends S1 call 3 from T's id and shows the tile at once; S1's own update with the stage flag
// ends the wait.
void tst_VideoStage::confirmedStageStopsTheTimer()
{
    VideoControl *control = VideoControl::getInstance();
    QVERIFY(m_s1->command(QStringLiteral("stageReply"), { { "on", true } })["result"].toBool());
    QSignalSpy added(control, &VideoControl::userAdd);
    postStage(QStringLiteral("S1"));
    QCOMPARE(added.size(), 1); // at once, before any answer
    QCOMPARE(added.first().first().value<Sdk::User>().userId(), QStringLiteral("S1"));
    QVERIFY(control->isStagePending("S1"));
    QVERIFY(waitCallback(*m_s1, QStringLiteral("onRpcResponse"), stageCallFromT));
    QCOMPARE(callsAt(*m_s1, 3).first()["receiver"].toString(), QStringLiteral("S1"));
    QTRY_VERIFY_WITH_TIMEOUT(!control->isStagePending("S1"), 30000);
    QVERIFY(UserSession::getInstance()->getUserById("S1").onStage);
    QCOMPARE(shownIds(), QStringList({ "T", "S1" }));
}

// Without S2's update the tile goes after the confirmation time, with "stage user error"; a second
// 2006 while the first waits sends nothing.
void tst_VideoStage::unconfirmedStageGoesWithAnError()
{
    VideoControl *control = VideoControl::getInstance();
    QSignalSpy removed(control, &VideoControl::userRemove);
    postStage(QStringLiteral("S2"));
    QVERIFY(control->isStagePending("S2"));
    QVERIFY(shownIds().contains("S2"));
    postStage(QStringLiteral("S2"));
    QVERIFY(m_room.fence(nullptr, m_s2.get(), QStringLiteral("S2")));
    QCOMPARE(callsAt(*m_s2, 3).size(), 1);
    QVERIFY(removed.wait(30000)); // the 10 s confirmation time
    QCOMPARE(removed.first().first().value<Sdk::User>().userId(), QStringLiteral("S2"));
    QVERIFY(!control->isStagePending("S2"));
    QCOMPARE(shownIds(), QStringList({ "T", "S1" }));
    QWidget *tip = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->findChild<QLabel *>())
            tip = widget;
    }
    QVERIFY(tip);
    QStringList texts;
    for (QLabel *label : tip->findChildren<QLabel *>())
        texts << label->text();
    QVERIFY2(texts.contains("stage user error"), qPrintable(texts.join('|')));
}

// Four phantom members make six shown users: the next 2006 posts 2008 and sends nothing.
void tst_VideoStage::fullStageIsTold()
{
    VideoControl *control = VideoControl::getInstance();
    QStringList phantoms;
    for (const Sdk::User &user : UserSession::getInstance()->getUserList()) {
        if (user.userId().startsWith("phantom-"))
            phantoms << user.userId();
    }
    QCOMPARE(phantoms.size(), 4);
    for (const QString &id : phantoms.mid(0, 4))
        postStage(id);
    QCOMPARE(control->shownUsers().size(), 6);
    postStage(QStringLiteral("S3"));
    QTRY_COMPARE_WITH_TIMEOUT(m_tips.texts.size(), 1, 30000);
    QCOMPARE(m_tips.texts.first(), QStringLiteral("The number of members on stage has reached its upper limit"));
    QVERIFY(!shownIds().contains("S3"));
    QVERIFY(m_room.fence(nullptr, m_s3.get(), QStringLiteral("S3")));
    QVERIFY(callsAt(*m_s3, 3).isEmpty());
    QVERIFY(!control->isStagePending("S3"));
}

// sendLayoutRpc (n, false, 3): call 11 {"layout": n + 1, ...} and an empty kept 17 at every member.
void tst_VideoStage::layoutCallsReachTheMembers()
{
    VideoControl *control = VideoControl::getInstance();
    for (ZuSdkHost *host : { m_s1.get(), m_s2.get() }) {
        for (int type : { 11, 17 })
            host->command(QStringLiteral("subscribe"), { { "type", type } });
    }
    control->changeVideo(5, QStringLiteral("S1"), 1280, 720, 10, 20, 320, 180, 1);
    QVERIFY(waitCallback(*m_s1, QStringLiteral("onRpcResponse"),
        [](const QJsonObject &l) { return l["type"].toInt() == 17 && l["data"].toObject().contains("currData"); }));
    const QJsonObject moved = callsAt(*m_s1, 17).last()["data"].toObject();
    const QJsonObject entry = moved["currData"].toObject();
    QCOMPARE(entry,
        QJsonObject({ { "action", 5 }, { "userId", "S1" }, { "parentWidth", 1280 }, { "parentHeight", 720 },
            { "x", 10 }, { "y", 20 }, { "z", 1 }, { "width", 320 }, { "height", 180 } }));
    QCOMPARE(moved["snapshotData"].toArray(), QJsonArray({ entry }));

    QVERIFY(m_room.fence(nullptr, m_s2.get(), QStringLiteral("S2"))); // the 17 above has reached S2
    const int seq = m_s2->lineCount();
    control->sendLayoutRpc(2, false, 3);
    QVERIFY(waitCallback(*m_s2, QStringLiteral("onRpcResponse"),
        after(seq, [](const QJsonObject &l) { return l["type"].toInt() == 11; })));
    const QJsonObject layout = callsAt(*m_s2, 11).last();
    QCOMPARE(layout["sender"].toString(), QStringLiteral("T"));
    QCOMPARE(layout["data"].toObject(), QJsonObject({ { "layout", 3 }, { "isHideVideo", false }, { "type", 3 } }));
    QVERIFY(control->tileGeometry().isEmpty());
    // The snapshot is kept, not delivered: a history read finds it empty.
    const QJsonObject reply
        = m_s2->command(QStringLiteral("getGroupRpcHistory"), { { "type", 17 }, { "requestId", "" } });
    const QString requestId = reply["requestId"].toString();
    const auto answered
        = [requestId](const QJsonObject &l) { return l["history"].toObject()["requestId"].toString() == requestId; };
    QVERIFY(waitCallback(*m_s2, QStringLiteral("groupRpcHistory"), answered));
    const QJsonArray kept = signalsAfter(*m_s2, 0, QStringLiteral("groupRpcHistory"), answered)
                                .last()["history"]
                                .toObject()["list"]
                                .toArray();
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept.first().toObject()["data"].toObject(), QJsonObject({ { "snapshotData", QJsonArray() } }));
    QVERIFY(signalsAfter(*m_s2, seq, QStringLiteral("onRpcResponse"), [](const QJsonObject &l) {
        return l["type"].toInt() == 17;
    }).isEmpty());
}

void tst_VideoStage::layoutOutOfRangeSendsNothing_data()
{
    QTest::addColumn<int>("layout");
    QTest::newRow("4") << 4;
    QTest::newRow("-1") << -1;
}

void tst_VideoStage::layoutOutOfRangeSendsNothing()
{
    QFETCH(int, layout);
    VideoControl *control = VideoControl::getInstance();
    control->changeVideo(1, QStringLiteral("S1"), 1280, 720, 0, 0, 320, 180, 0);
    QVERIFY(m_room.fence(nullptr, m_s1.get(), QStringLiteral("S1")));
    const int seq = m_s1->lineCount();
    control->sendLayoutRpc(layout, false, 3);
    QVERIFY(m_room.fence(nullptr, m_s1.get(), QStringLiteral("S1")));
    QVERIFY(signalsAfter(*m_s1, seq, QStringLiteral("onRpcResponse"), [](const QJsonObject &l) {
        return l["type"].toInt() == 11 || l["type"].toInt() == 17;
    }).isEmpty());
    QVERIFY(control->tileGeometry().contains("S1")); // nothing given up either
}

// Geometry entries are kept per user: a move keeps, a tile put back removes.
void tst_VideoStage::tileChangesSwitchNothingWithoutStreams()
{
    VideoControl *control = VideoControl::getInstance();
    control->changeVideo(2, QStringLiteral("S1"), 1280, 720, 0, 0, 640, 360, 0);
    QCOMPARE(control->tileGeometry().value("S1")["width"].toInt(), 640);
    QCOMPARE(control->streamKind("S1"), 0); // no stream announced: nothing to switch
    control->changeVideo(3, QStringLiteral("S1"), 1280, 720, 0, 0, 320, 180, 0);
    QVERIFY(!control->tileGeometry().contains("S1"));
}

// Calls 11 and 17 from a member, and the teacher's own calls coming back, change nothing here.
void tst_VideoStage::callsFromMembersAndOwnEchoesChangeNothing()
{
    VideoControl *control = VideoControl::getInstance();
    QSignalSpy layouts(control, &VideoControl::layoutChanged);
    QSignalSpy videos(control, &VideoControl::videoChanged);
    control->sendLayoutRpc(1, true, 2);
    control->changeVideo(4, QStringLiteral("S1"), 1280, 720, 0, 0, 320, 180, 2);
    m_s1->command(QStringLiteral("sendGroupRpc"),
        { { "type", 11 }, { "data", QJsonObject { { "layout", 2 }, { "isHideVideo", false }, { "type", 3 } } } });
    m_s1->command(QStringLiteral("sendGroupRpc"),
        { { "type", 17 },
            { "data", QJsonObject { { "currData", QJsonObject { { "userId", "S1" }, { "action", 1 } } } } } });
    // Each sender's mark (group call 6) comes back to T after that sender's calls.
    m_s1->command(QStringLiteral("sendGroupRpc"), { { "type", 6 }, { "data", QJsonObject { { "mark", "S1" } } } });
    Sdk::Rpc mark(6, QStringLiteral("T"), QString());
    mark.append(QStringLiteral("mark"), QStringLiteral("T"));
    MsgSession::getInstance()->sendGroupRpc(kRoom, mark, false, false, 0, true);
    QTRY_VERIFY_WITH_TIMEOUT(m_marks.marks.contains("S1") && m_marks.marks.contains("T"), 30000);
    QCOMPARE(layouts.size(), 0);
    QCOMPARE(videos.size(), 0);
}

// The teacher leaving (clear) deletes the kept 17 of the room; the kept 11 stays.
void tst_VideoStage::leavingDeletesTheKeptGeometry()
{
    VideoControl *control = VideoControl::getInstance();
    control->changeVideo(5, QStringLiteral("S1"), 1280, 720, 0, 0, 320, 180, 0);
    QVERIFY(m_room.fence(nullptr, m_s3.get(), QStringLiteral("S3"))); // the kept 17 is stored
    QSignalSpy removed(control, &VideoControl::userRemove);
    const int shown = control->shownUsers().size();
    control->clear();
    QCOMPARE(removed.size(), shown);
    QVERIFY(control->shownUsers().isEmpty());
    QVERIFY(!control->isActive());
    auto kept = [this](int type) {
        const QJsonObject reply
            = m_s3->command(QStringLiteral("getGroupRpcHistory"), { { "type", type }, { "requestId", "" } });
        const QString requestId = reply["requestId"].toString();
        const auto answered
            = [requestId](const QJsonObject &l) { return l["history"].toObject()["requestId"] == requestId; };
        if (!waitCallback(*m_s3, QStringLiteral("groupRpcHistory"), answered))
            return -1;
        return signalsAfter(*m_s3, 0, QStringLiteral("groupRpcHistory"), answered)
            .last()["history"]
            .toObject()["list"]
            .toArray()
            .size();
    };
    QTRY_COMPARE_WITH_TIMEOUT(kept(17), 0, 30000);
    QCOMPARE(kept(11), 1);
}

QTEST_MAIN(tst_VideoStage)
#include "tst_videostage.moc"
