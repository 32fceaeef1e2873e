// The meeting model end to end: the test process is the room's master T (its own ZuSdk, Confera and
// loopback engine), session library test hosts are the members, five of them on stage publishing their
// cameras through the media relay stand-in. Auto stage, pages of four, the wait for play results and
// its time-out, a shown member leaving the stage, the four-user error branch and the frame filter.
#include "videoroom.h"

#include "meetingcontrol.h"

#include "confera.h"
#include "mediasession.h"
#include "rtcnetworkdevicenotify.h"
#include "usersession.h"
#include "zusettingscontrol.h"

#include <QTest>

#include <atomic>
#include <memory>

using namespace videoroom;
using ZuSdk::MediaSession;

namespace {

QStringList idsOf(const QList<Sdk::User> &users)
{
    QStringList ids;
    for (const Sdk::User &user : users)
        ids << user.userId();
    return ids;
}

QStringList allIds() { return idsOf(MeetingControl::getInstance()->allUsers()); }
QStringList pageIds() { return idsOf(MeetingControl::getInstance()->pageUsers()); }

void setAutoStage(bool on)
{
    RoomOption option = ZuSettingsControl::getInstance()->getRoomOption();
    option.autoStage = on;
    ZuSettingsControl::getInstance()->setRoomOption(option);
}

// The member's own record on stage, as its client writes it on the teacher's call; the teacher (this
// process) puts it there first: a member's own flag counts only as the teacher made it.
QJsonObject onStage(const QString &uuid)
{
    UserSession::getInstance()->setStageRight(kRoom, uuid, true);
    QJsonObject info = member(uuid, 2);
    info["stage"] = true;
    info["video"] = true;
    return info;
}

QList<QVariant> pageChange(int cur, int max) { return { cur, max }; }

bool playResult(const QList<QVariant> &args, const QString &userId)
{
    return args.at(3).toString() == userId && args.at(4).toInt() == 0 && args.at(5).toInt() == 2;
}

} // namespace

class tst_MeetingPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void defaults_data();
    void defaults();
    void autoStageCallsOnlyMembersOffStage();
    void pagesOfFour();
    void pageWaitEndsAfterTheInterval();
    void framesAreFiltered_data();
    void framesAreFiltered();
    void mastersUpdateKeepsItsTile();
    void shownMemberLeavingTheStagePullsInTheNext();
    void fourUsersTakeTheErrorBranch();
    void clearStopsEverythingButTheRetry();

private:
    bool waitForAll(const QStringList &ids);

    VideoRoom m_room;
    std::unique_ptr<ZuSdkHost> m_members[5];
    std::unique_ptr<ZuSdkHost> m_offStage;
    std::unique_ptr<ZuSdkHost> m_early;
    std::unique_ptr<QSignalSpy> m_plays;
};

void tst_MeetingPages::initTestCase()
{
    QVERIFY(m_room.start());
    setAutoStage(true);
    m_plays = std::make_unique<QSignalSpy>(MediaSession::getInstance(), &MediaSession::startPlayResult);
    MeetingControl::getInstance();
    // Two members are in the room before T: S6 off stage, S7 on stage.
    m_offStage = m_room.newMember(QStringLiteral("S6"), 2);
    m_early = m_room.newMember(QStringLiteral("S7"), 2);
    QVERIFY(m_offStage && m_early);
    m_early->command(QStringLiteral("updateUserinfo"), { { "user", onStage("S7") } });
    QVERIFY(m_room.joinSelf(QStringLiteral("T"), 1));
    UserSession::getInstance()->setStageRight(kRoom, QStringLiteral("S7"), true); // the join began a new room
}

void tst_MeetingPages::cleanupTestCase()
{
    for (auto &member : m_members)
        member.reset();
    m_offStage.reset();
    m_early.reset();
    rtc::Confera::destroy(); // before the peers go: no callback runs into a closing pool
}

bool tst_MeetingPages::waitForAll(const QStringList &ids)
{
    if (QTest::qWaitFor([&] { return allIds() == ids; }, 30000))
        return true;
    qWarning() << "users" << allIds() << "expected" << ids;
    return false;
}

void tst_MeetingPages::defaults_data()
{
    QTest::addColumn<int>("actual");
    QTest::addColumn<int>("expected");
    QTest::newRow("page wait ms") << MeetingControl::getInstance()->pageWaitMs() << 10000;
    QTest::newRow("play retry ms") << MeetingControl::getInstance()->playRetryMs() << 1000;
    QTest::newRow("page size") << MeetingControl::kPageSize << 4;
}

void tst_MeetingPages::defaults()
{
    QFETCH(int, actual);
    QFETCH(int, expected);
    QCOMPARE(actual, expected);
}

// T's first user list holds S6 (off stage), S7 (on stage) and T itself: only S6 is called.
void tst_MeetingPages::autoStageCallsOnlyMembersOffStage()
{
    QVERIFY(waitForAll({ "T", "S7" })); // the list has come: the calls went out with it
    QVERIFY(waitCallback(*m_offStage, QStringLiteral("onRpcResponse"), [](const QJsonObject &l) {
        return l["type"].toInt() == 3 && l["sender"].toString() == "T" && l["data"].toObject()["stage"].toBool();
    }));
    QVERIFY(m_room.fence(nullptr, m_early.get(), QStringLiteral("S7")));
    QVERIFY(callsAt(*m_early, 3).isEmpty());
    QCOMPARE(callsAt(*m_offStage, 3).size(), 1);

    // From here on members join without being called; S7 leaves, so T is the first of the grid.
    setAutoStage(false);
    m_early->command(QStringLiteral("leaveRoom"));
    QVERIFY(waitForAll({ "T" }));
    QCOMPARE(pageIds(), QStringList({ "T" }));
}

// S1 to S5 go on stage and publish; T pages from 1-4 to 5-6 and back, and the buttons come back once
// the play results of the newly shown members are in.
void tst_MeetingPages::pagesOfFour()
{
    MeetingControl *model = MeetingControl::getInstance();
    QSignalSpy created(MediaSession::getInstance(), &MediaSession::streamCreate);
    QSignalSpy pages(model, &MeetingControl::pageChanged);
    QStringList expected { "T" };
    for (int i = 0; i < 5; ++i) {
        const QString id = QStringLiteral("S%1").arg(i + 1);
        m_members[i] = m_room.newMember(id, 2);
        QVERIFY(m_members[i]);
        m_members[i]->command(QStringLiteral("updateUserinfo"), { { "user", onStage(id) } });
        QVERIFY(waitForAll(expected << id));
    }
    QCOMPARE(pageIds(), QStringList({ "T", "S1", "S2", "S3" }));
    QCOMPARE(pages.last(), pageChange(1, 2)); // the fifth user on stage
    for (int i = 0; i < 5; ++i) {
        const QString id = QStringLiteral("S%1").arg(i + 1);
        QCOMPARE(m_members[i]->command(QStringLiteral("startPublish"),
                                 { { "index", 0 }, { "types", 2 }, { "width", 320 }, { "height", 180 } })["result"]
                     .toInt(),
            0);
        QVERIFY(m_room.announce(id, 0, false));
    }
    QTRY_COMPARE_WITH_TIMEOUT(created.size(), 5, 30000);
    for (const char *id : { "S1", "S2", "S3" })
        QCOMPARE(model->playedValue(id), 1);
    QCOMPARE(model->playedValue("S4"), 0); // not shown: not played

    QSignalSpy enabled(model, &MeetingControl::pageEnabled);
    const int resultsBefore = m_plays->size();
    model->pageDown();
    QCOMPARE(pageIds(), QStringList({ "S4", "S5" }));
    QCOMPARE(pages.last(), pageChange(2, 2));
    QVERIFY(model->isPaging());
    QVERIFY(enabled.wait(30000));
    QCOMPARE(enabled.size(), 1);
    int results = 0;
    for (int i = resultsBefore; i < m_plays->size(); ++i)
        results += playResult(m_plays->at(i), "S4") || playResult(m_plays->at(i), "S5");
    QVERIFY2(results >= 2, "pageEnabled came before both play results");
    QCOMPARE(model->playedValue("S1"), 0); // stopped with the page
    QCOMPARE(model->playedValue("S4"), 1);

    model->pageUp();
    QCOMPARE(pageIds(), QStringList({ "T", "S1", "S2", "S3" }));
    QCOMPARE(pages.last(), pageChange(1, 2));
    QTRY_COMPARE_WITH_TIMEOUT(enabled.size(), 2, 30000);
    QVERIFY(!model->isPaging());
}

// With the network down no play result ever comes: the wait ends after the page interval.
void tst_MeetingPages::pageWaitEndsAfterTheInterval()
{
    MeetingControl *model = MeetingControl::getInstance();
    model->setTimingsForTest(300, model->playRetryMs());
    QSignalSpy enabled(model, &MeetingControl::pageEnabled);
    rtc::RtcNetworkDeviceNotify::instance().setStateProbeForTest([] { return false; });
    // The notifier applies the probe on its own thread; paging before that would page with the network up.
    QTRY_VERIFY(!rtc::RtcNetworkDeviceNotify::instance().isConnected());
    model->pageDown();
    QVERIFY(model->isPaging());
    QVERIFY(enabled.wait(30000));
    QVERIFY(!model->isPaging());
    rtc::RtcNetworkDeviceNotify::instance().setStateProbeForTest([] { return true; });
    QTRY_VERIFY(rtc::RtcNetworkDeviceNotify::instance().isConnected());
    model->setTimingsForTest(MeetingControl::kDefaultPageWaitMs, model->playRetryMs());
    model->pageUp();
    QTRY_COMPARE_WITH_TIMEOUT(enabled.size(), 2, 30000);
    QCOMPARE(pageIds(), QStringList({ "T", "S1", "S2", "S3" }));
    QTRY_COMPARE_WITH_TIMEOUT(model->playedValue("S1"), 1, 30000);
}

// Frames emitted as the media layer does; sizes of 2 x 2 tell them from the members' own.
void tst_MeetingPages::framesAreFiltered_data()
{
    QTest::addColumn<QString>("roomId");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("camera");
    QTest::addColumn<int>("second");
    QTest::newRow("the played type") << "r1" << "S1" << 0 << 2 << 1 << 0;
    QTest::newRow("small stream of a big play") << "r1" << "S1" << 0 << 16 << 0 << 0;
    QTest::newRow("another room") << "r2" << "S1" << 0 << 2 << 0 << 0;
    QTest::newRow("a member not shown") << "r1" << "S5" << 0 << 2 << 0 << 0;
    QTest::newRow("second stream nobody was let share") << "r1" << "S5" << 1 << 2 << 0 << 0;
    QTest::newRow("own camera") << "r1" << "T" << 0 << 0 << 1 << 0;
    QTest::newRow("own second stream") << "r1" << "T" << 1 << 0 << 0 << 0;
}

void tst_MeetingPages::framesAreFiltered()
{
    QFETCH(QString, roomId);
    QFETCH(QString, userId);
    QFETCH(int, index);
    QFETCH(int, type);
    QFETCH(int, camera);
    QFETCH(int, second);
    // Counted where the signals are emitted: the members' engine threads may hand on real frames at the
    // same time, so a spy's list could grow under the loop that reads it. The counts are shared, not on
    // this stack: a real frame's call may still be running when the connections go.
    const auto tiny = std::make_shared<std::atomic<int>>(0);
    const auto tinySeconds = std::make_shared<std::atomic<int>>(0);
    MeetingControl *model = MeetingControl::getInstance();
    const QMetaObject::Connection counting = connect(model, &MeetingControl::dataChanged,
        [tiny, userId](const QString &user, int width) { *tiny += width == 2 && user == userId; });
    const QMetaObject::Connection countingSeconds
        = connect(model, &MeetingControl::secondYuv, [tinySeconds](int width) { *tinySeconds += width == 2; });
    const QByteArray frame(6, 'x');
    if (userId == "T")
        emit MediaSession::getInstance()->localYuv(roomId, index, frame, 6, 2, 2);
    else
        emit MediaSession::getInstance()->remoteYuv(roomId, userId, index, type, frame, 6, 2, 2);
    disconnect(counting);
    disconnect(countingSeconds);
    QCOMPARE(tiny->load(), camera);
    QCOMPARE(tinySeconds->load(), second);
}

// The master is in the grid for being the master, not for a stage flag: its own update (camera on,
// stage flag unset) keeps its tile.
void tst_MeetingPages::mastersUpdateKeepsItsTile()
{
    QSignalSpy updated(MeetingControl::getInstance(), &MeetingControl::userUpdate);
    QSignalSpy removed(MeetingControl::getInstance(), &MeetingControl::userRemove);
    Sdk::User self = UserSession::getInstance()->self();
    self.videoOn = true;
    self.onStage = false;
    QCOMPARE(UserSession::getInstance()->updateUserinfo(kRoom, self), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!updated.isEmpty() && updated.last().at(0).value<Sdk::User>().videoOn, 30000);
    QCOMPARE(removed.size(), 0);
    QCOMPARE(allIds(), QStringList({ "T", "S1", "S2", "S3", "S4", "S5" }));
    QCOMPARE(pageIds(), QStringList({ "T", "S1", "S2", "S3" }));
}

// S2 is shown and leaves the stage: its tile goes, its streams stop, and S4 follows the page's last.
void tst_MeetingPages::shownMemberLeavingTheStagePullsInTheNext()
{
    MeetingControl *model = MeetingControl::getInstance();
    QSignalSpy added(model, &MeetingControl::userAdd);
    QSignalSpy removed(model, &MeetingControl::userRemove);
    QJsonObject off = onStage(QStringLiteral("S2"));
    off["stage"] = false;
    m_members[1]->command(QStringLiteral("updateUserinfo"), { { "user", off } });
    QVERIFY(waitForAll({ "T", "S1", "S3", "S4", "S5" }));
    QCOMPARE(pageIds(), QStringList({ "T", "S1", "S3", "S4" }));
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.first().at(0).value<Sdk::User>().userId(), QStringLiteral("S2"));
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.first().at(0).value<Sdk::User>().userId(), QStringLiteral("S4"));
    QCOMPARE(model->playedValue("S2"), 0);
    QCOMPARE(model->playedValue("S4"), 1);
    QVERIFY(m_room.unsubscribed(QStringLiteral("S2"), 0, false));
}

// S5 leaves the room: four users remain, all shown, and paging either way only reports back.
void tst_MeetingPages::fourUsersTakeTheErrorBranch()
{
    MeetingControl *model = MeetingControl::getInstance();
    QSignalSpy pages(model, &MeetingControl::pageChanged);
    m_members[4]->command(QStringLiteral("leaveRoom"));
    QVERIFY(waitForAll({ "T", "S1", "S3", "S4" }));
    QCOMPARE(pages.last(), pageChange(1, 1));
    QSignalSpy enabled(model, &MeetingControl::pageEnabled);
    for (bool down : { true, false }) {
        pages.clear();
        enabled.clear();
        if (down)
            model->pageDown();
        else
            model->pageUp();
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages.first(), pageChange(1, 1));
        QCOMPARE(enabled.size(), 1);
        QVERIFY(!model->isPaging());
        QCOMPARE(pageIds(), QStringList({ "T", "S1", "S3", "S4" }));
    }
}

// Leaving the room stops every shown stream and empties the model; a restart the media side asked for
// still plays once after the retry delay.
void tst_MeetingPages::clearStopsEverythingButTheRetry()
{
    MeetingControl *model = MeetingControl::getInstance();
    QSignalSpy removed(model, &MeetingControl::userRemove);
    model->setTimingsForTest(model->pageWaitMs(), 200);
    model->clear();
    QCOMPARE(removed.size(), 4);
    QVERIFY(model->allUsers().isEmpty() && model->pageUsers().isEmpty());
    QCOMPARE(model->playedValue("S1"), 0);
    QVERIFY(m_room.unsubscribed(QStringLiteral("S1"), 0, false));
    QSignalSpy data(model, &MeetingControl::dataChanged);
    emit MediaSession::getInstance()->remoteYuv("r1", "S1", 0, 2, QByteArray(6, 'x'), 6, 2, 2);
    QCOMPARE(data.size(), 0);
    const int before = m_plays->size();
    emit MediaSession::getInstance()->reStartPlay("r1", "S3", 0, MediaSession::Video);
    QTRY_VERIFY_WITH_TIMEOUT(m_plays->size() > before && playResult(m_plays->last(), "S3"), 30000);
    model->setTimingsForTest(model->pageWaitMs(), MeetingControl::kDefaultPlayRetryMs);
    model->setActive();
}

QTEST_MAIN(tst_MeetingPages)
#include "tst_meetingpages.moc"
