// A member's side of the classroom video model, end to end: the test process is the member M (its own
// ZuSdk and Confera against the gateway stand-in), a session library test host is the teacher T and
// another the member N, which claims the teacher's role in its own room information (the course record
// names T). T keeps a layout and a tile geometry in the room before M joins.
#include "groupfence.h"
#include "videoroom.h"

#include "videocontrol.h"

#include "confera.h"
#include "messagedispatcher.h"

#include <QApplication>
#include <QTest>

using namespace videoroom;

namespace {

QJsonObject entry(const QString &userId, int action, int width)
{
    return { { "action", action }, { "userId", userId }, { "parentWidth", 1280 }, { "parentHeight", 720 }, { "x", 40 },
        { "y", 30 }, { "z", 2 }, { "width", width }, { "height", width * 9 / 16 } };
}

bool isShown(const QString &userId) { return VideoControl::getInstance()->isShown(userId); }

} // namespace

class tst_VideoMember : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void lateJoinerAppliesTheKeptCalls();
    void stageRequestsOfAMemberDoNothing();
    void teacherStagesTheMember();
    void callsFromAMemberChangeNothing();
    void liveCallsOfTheTeacherApply();
    void teacherLeavingHidesTheOwnTile();
    void droppedTeacherKeepsTheOwnTile();

private:
    VideoRoom m_room;
    std::unique_ptr<ZuSdkHost> m_t;
    std::unique_ptr<ZuSdkHost> m_n;
    testsupport::GroupFence m_fence;
    std::unique_ptr<QSignalSpy> m_layouts;
    std::unique_ptr<QSignalSpy> m_videos;
};

void tst_VideoMember::initTestCase()
{
    QVERIFY(m_room.start());
    m_t = m_room.newMember(QStringLiteral("T"), 1);
    QVERIFY(m_t);
    m_t->command(QStringLiteral("sendGroupRpc"),
        { { "type", 11 }, { "storage", 3 },
            { "data", QJsonObject { { "layout", 2 }, { "isHideVideo", true }, { "type", 2 } } } });
    const QJsonArray kept { entry("M", 1, 640), entry("T", 2, 320) };
    m_t->command(QStringLiteral("sendGroupRpc"),
        { { "type", 17 }, { "storage", 3 },
            { "data", QJsonObject { { "currData", entry("T", 2, 320) }, { "snapshotData", kept } } } });
    // Answered on the same connection after the calls: they are kept.
    const QJsonObject reply
        = m_t->command(QStringLiteral("getGroupRpcHistory"), { { "type", 17 }, { "requestId", "" } });
    QVERIFY(waitCallback(*m_t, QStringLiteral("groupRpcHistory"),
        [&](const QJsonObject &l) { return l["history"].toObject()["requestId"] == reply["requestId"]; }));
    m_n = m_room.newMember(QStringLiteral("N"), 1);
    QVERIFY(m_n);

    VideoControl *control = VideoControl::getInstance();
    QVERIFY(m_fence.subscribe());
    m_layouts = std::make_unique<QSignalSpy>(control, &VideoControl::layoutChanged);
    m_videos = std::make_unique<QSignalSpy>(control, &VideoControl::videoChanged);
    QVERIFY(m_room.joinSelf(QStringLiteral("M"), 2));
    QTRY_VERIFY_WITH_TIMEOUT(isShown("T"), 30000);
}

void tst_VideoMember::cleanupTestCase()
{
    m_n.reset();
    m_t.reset();
    rtc::Confera::destroy();
}

// The kept 11 is applied as a chosen layout (3, whatever was sent); every kept 17 entry as taken out
// of the strip (5), stored only for a shown user.
void tst_VideoMember::lateJoinerAppliesTheKeptCalls()
{
    QTRY_COMPARE_WITH_TIMEOUT(m_layouts->size(), 1, 30000);
    QCOMPARE(m_layouts->first().at(0).toInt(), 1);
    QCOMPARE(m_layouts->first().at(1).toBool(), true);
    QCOMPARE(m_layouts->first().at(2).value<VideoControl::LayoutAction>(), VideoControl::LayoutChosen);
    QTRY_COMPARE_WITH_TIMEOUT(m_videos->size(), 2, 30000);
    const QList<QVariant> first = m_videos->at(0);
    QCOMPARE(first.at(0).toString(), QStringLiteral("M"));
    QCOMPARE(first.at(1).toInt(), int(VideoControl::VideoOut));
    QCOMPARE((QList<int> { first.at(2).toInt(), first.at(3).toInt(), first.at(4).toInt(), first.at(5).toInt(),
                 first.at(6).toInt(), first.at(7).toInt(), first.at(8).toInt() }),
        (QList<int> { 1280, 720, 40, 30, 640, 360, 2 }));
    QCOMPARE(m_videos->at(1).at(0).toString(), QStringLiteral("T"));
    QCOMPARE(m_videos->at(1).at(1).toInt(), int(VideoControl::VideoOut));
    QCOMPARE(VideoControl::getInstance()->tileGeometry().keys(), QStringList({ "T" }));
    m_layouts->clear();
    m_videos->clear();
}

// On a member's client 2006 neither shows a tile nor sends call 3.
void tst_VideoMember::stageRequestsOfAMemberDoNothing()
{
    QSignalSpy added(VideoControl::getInstance(), &VideoControl::userAdd);
    GetMessageDispatcher()->PostLfMessage(DEF_USER_STAGE_ON, QStringLiteral("N"));
    QVERIFY(m_room.fence(nullptr, m_n.get(), QStringLiteral("N")));
    QVERIFY(callsAt(*m_n, 3).isEmpty());
    QCOMPARE(added.size(), 0);
    QVERIFY(!isShown("N"));
}

void tst_VideoMember::teacherStagesTheMember()
{
    QSignalSpy added(VideoControl::getInstance(), &VideoControl::userAdd);
    m_t->command(QStringLiteral("stage"), { { "userId", "M" } }); // call 3, the stage in T's own record
    QVERIFY(added.wait(30000));
    QCOMPARE(added.first().first().value<Sdk::User>().userId(), QStringLiteral("M"));
    QVERIFY(UserSession::getInstance()->self().onStage);
    QVERIFY(isShown("M"));
    // M's own record goes to the room with the flag: T's stage request is confirmed by it.
    QVERIFY(waitCallback(*m_t, QStringLiteral("userUpdate"), [](const QJsonObject &l) {
        const QJsonObject user = l["user"].toObject();
        return user["userId"].toString() == "M" && user["stage"].toBool();
    }));
}

// N is no master, whatever role it claims: its call 3, 11 and 17 are refused, also when it names T as
// their sender.
void tst_VideoMember::callsFromAMemberChangeNothing()
{
    QSignalSpy removed(VideoControl::getInstance(), &VideoControl::userRemove);
    m_n->command(QStringLiteral("sendUserRpc"),
        { { "type", 3 }, { "receiver", "M" }, { "sender", "T" }, { "data", QJsonObject { { "stage", false } } } });
    m_n->command(QStringLiteral("sendGroupRpc"),
        { { "type", 11 }, { "sender", "T" },
            { "data", QJsonObject { { "layout", 4 }, { "isHideVideo", false }, { "type", 3 } } } });
    m_n->command(QStringLiteral("sendGroupRpc"),
        { { "type", 17 }, { "data", QJsonObject { { "currData", entry("M", 2, 640) } } } });
    QVERIFY(m_fence.from(*m_n));
    QCOMPARE(removed.size(), 0);
    QVERIFY(isShown("M"));
    QVERIFY(UserSession::getInstance()->self().onStage);
    QCOMPARE(m_layouts->size(), 0);
    QCOMPARE(m_videos->size(), 0);
}

void tst_VideoMember::liveCallsOfTheTeacherApply()
{
    m_t->command(QStringLiteral("sendGroupRpc"),
        { { "type", 11 }, { "data", QJsonObject { { "layout", 5 }, { "isHideVideo", false }, { "type", 3 } } } });
    m_t->command(QStringLiteral("sendGroupRpc"),
        { { "type", 11 }, { "data", QJsonObject { { "layout", 4 }, { "isHideVideo", false }, { "type", 2 } } } });
    m_t->command(QStringLiteral("sendGroupRpc"),
        { { "type", 17 },
            { "data", QJsonObject { { "currData", entry("M", 2, 640) }, { "snapshotData", QJsonArray() } } } });
    m_t->command(QStringLiteral("sendGroupRpc"),
        { { "type", 17 }, { "data", QJsonObject { { "currData", entry("T", 3, 320) } } } });
    QVERIFY(m_fence.from(*m_t));
    QCOMPARE(m_layouts->size(), 1); // layout 5 is no layout
    QCOMPARE(m_layouts->first().at(0).toInt(), 3);
    QCOMPARE(m_layouts->first().at(2).value<VideoControl::LayoutAction>(), VideoControl::LayoutArrow);
    QCOMPARE(m_videos->size(), 2);
    QCOMPARE(m_videos->at(0).at(0).toString(), QStringLiteral("M"));
    QCOMPARE(m_videos->at(0).at(1).toInt(), int(VideoControl::VideoResized));
    QCOMPARE(m_videos->at(1).at(1).toInt(), int(VideoControl::VideoBack));
    // The resized entry is kept, the one put back is gone.
    QCOMPARE(VideoControl::getInstance()->tileGeometry().keys(), QStringList({ "M" }));
    QCOMPARE(VideoControl::getInstance()->tileGeometry().value("M")["width"].toInt(), 640);
}

void tst_VideoMember::teacherLeavingHidesTheOwnTile()
{
    QSignalSpy removed(VideoControl::getInstance(), &VideoControl::userRemove);
    m_t->command(QStringLiteral("leaveRoom"));
    QTRY_VERIFY_WITH_TIMEOUT(!isShown("M"), 30000);
    QVERIFY(!isShown("T"));
    QStringList ids;
    for (const QList<QVariant> &args : removed)
        ids << args.first().value<Sdk::User>().userId();
    QCOMPARE(ids, QStringList({ "T", "M" }));
}

// T comes back and stages M again; its host then ends without leaving and the gateway drops it.
void tst_VideoMember::droppedTeacherKeepsTheOwnTile()
{
    QVERIFY(joinRoom(*m_t, kRoom, member(QStringLiteral("T"), 1)));
    QTRY_VERIFY_WITH_TIMEOUT(isShown("T"), 30000);
    m_t->command(QStringLiteral("sendUserRpc"),
        { { "type", 3 }, { "receiver", "M" }, { "data", QJsonObject { { "stage", true } } } });
    QTRY_VERIFY_WITH_TIMEOUT(isShown("M"), 30000);
    QSignalSpy dropped(UserSession::getInstance(), &UserSession::userAbnormal);
    m_t.reset();
    QVERIFY(m_room.gateway().command(QStringLiteral("close T 1")));
    QVERIFY(dropped.wait(30000));
    QTRY_VERIFY_WITH_TIMEOUT(!isShown("T"), 30000);
    QVERIFY(isShown("M"));
}

QTEST_MAIN(tst_VideoMember)
#include "tst_videomember.moc"
