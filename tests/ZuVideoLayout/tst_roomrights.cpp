// The README's table of what a member can send, walked end to end: the test process is the student V
// with the real receivers of the room calls it can hold in one process (classroom video model, chat
// session, random pick session, member control) over its own ZuSdk and Confera against the gateway
// stand-in; session library test hosts are the teacher T and the student S. S sends each teacher-only
// call and writes each teacher-given field into its own room information; none of it takes effect on V.
// A few rows sent by T show that the same effect is seen when it is real.
#include "groupfence.h"
#include "videoroom.h"

#include "chatsession.h"
#include "randomsession.h"
#include "videocontrol.h"
#include "zumembercontrol.h"

#include "confera.h"
#include "zusettingscontrol.h"

#include <QJsonArray>
#include <QTest>

using namespace videoroom;

namespace {

// What V would show if a call or claim took effect. OwnStage looks at V itself, while MasterRole,
// DrawRight and Stage look at S, the member making the claim. A new value also needs a case in
// tookEffect().
enum class Effect { OwnStage, Layout, Geometry, ChatPermission, RandomStart, RandomStop, RandomClose, UnMute,
    MasterRole, DrawRight, Stage };

UserSession *users() { return UserSession::getInstance(); }

} // namespace

// QTest keeps column values by their meta type, so the enum is declared before addColumn<Effect>()
// and QFETCH use it. The macro has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Effect)

class tst_RoomRights : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void onlyTheTeacherTakesEffect_data();
    void onlyTheTeacherTakesEffect();

private:
    // Reads V's state without changing it, so it can serve as the check before a send, the check
    // after it, and a polled condition.
    bool tookEffect(Effect effect) const;

    // Members are destroyed in reverse order, so the room outlives the hosts, the fence and the
    // spies declared after it.
    VideoRoom m_room;
    std::unique_ptr<ZuSdkHost> m_t;
    std::unique_ptr<ZuSdkHost> m_s;
    testsupport::GroupFence m_fence;
    // The three receivers are children of the test object. QObject deletes them after the members
    // are gone, hence after the spies that watch them.
    ChatSession *m_chat = nullptr;
    RandomSession *m_random = nullptr;
    ZuMemberControl *m_members = nullptr;
    // Each spy keeps its signals until cleared, so a count means something for one row only
    // because the test function clears them first.
    std::unique_ptr<QSignalSpy> m_layouts, m_videos, m_permissions, m_starts, m_stops, m_closes;
};

// The receivers, the fence's subscription and the spies all exist before V joins, so nothing
// delivered on joining can slip past them. T and S are already members by then.
void tst_RoomRights::initTestCase()
{
    QVERIFY(m_room.start());
    m_t = m_room.newMember(QStringLiteral("T"), 1);
    QVERIFY(m_t);
    m_s = m_room.newMember(QStringLiteral("S"), 2);
    QVERIFY(m_s);
    VideoControl *video = VideoControl::getInstance();
    m_chat = new ChatSession(this);
    m_random = new RandomSession(this);
    m_members = new ZuMemberControl(this);
    QVERIFY(m_fence.subscribe());
    m_layouts = std::make_unique<QSignalSpy>(video, &VideoControl::layoutChanged);
    m_videos = std::make_unique<QSignalSpy>(video, &VideoControl::videoChanged);
    m_permissions = std::make_unique<QSignalSpy>(m_chat, &ChatSession::roomChat);
    m_starts = std::make_unique<QSignalSpy>(m_random, &RandomSession::randomStart);
    m_stops = std::make_unique<QSignalSpy>(m_random, &RandomSession::randomStop);
    m_closes = std::make_unique<QSignalSpy>(m_random, &RandomSession::randomClose);
    // Starts from the refused state, as tookEffect() reads this setting directly and a stored true
    // would look like an effect.
    ZuSettingsControl::getInstance()->setUnMute(false);
    QVERIFY(m_room.joinSelf(QStringLiteral("V"), 2));
    // Both waits matter to the rows: the geometry row names T's tile, and the rows on role, rights
    // and stage look up S in V's member list.
    QTRY_VERIFY_WITH_TIMEOUT(video->isShown(QStringLiteral("T")), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(users()->contains(QStringLiteral("S")), 30000);
    QVERIFY(m_fence.from(*m_t)); // the kept calls' history has nothing to apply: the room is new
}

void tst_RoomRights::cleanupTestCase()
{
    m_s.reset();
    m_t.reset();
    rtc::Confera::destroy();
}

// Two kinds of evidence: signals counted by the spies since the last clear(), and state that stays
// until something changes it. Where a case joins several conditions with ||, one is enough to
// count as an effect, so a student's row passes only if all of them stay false.
bool tst_RoomRights::tookEffect(Effect effect) const
{
    const QString s = QStringLiteral("S");
    switch (effect) {
    case Effect::OwnStage:
        return users()->self().onStage || VideoControl::getInstance()->isShown(QStringLiteral("V"));
    case Effect::Layout:
        return !m_layouts->isEmpty();
    case Effect::Geometry:
        return !m_videos->isEmpty();
    case Effect::ChatPermission:
        return !m_permissions->isEmpty();
    case Effect::RandomStart:
        return !m_starts->isEmpty();
    case Effect::RandomStop:
        return !m_stops->isEmpty();
    case Effect::RandomClose:
        return !m_closes->isEmpty();
    case Effect::UnMute:
        return ZuSettingsControl::getInstance()->unMute();
    // Role 1 is the teacher's, as given to T in initTestCase(); S joined with 2.
    case Effect::MasterRole:
        return users()->isMasterSender(s) || users()->getUserById(s).role == 1;
    // Shared by the "auth" and "drawRights" rows, so each claim is checked against every form of
    // the right, not just the field it wrote.
    case Effect::DrawRight:
        return users()->hasDrawRight(s) || users()->mayShareDesktop(s) || users()->getUserById(s).authorised;
    case Effect::Stage:
        return users()->getUserById(s).onStage || VideoControl::getInstance()->isShown(s);
    }
    // Reached only by a value without a case. Such a value would let a student's row pass without
    // checking anything.
    return false;
}

// Each row is one send and the effect it would have. For "info" rows the type is not read, hence
// the 0.
void tst_RoomRights::onlyTheTeacherTakesEffect_data()
{
    QTest::addColumn<QString>("sender"); // "S" or "T"
    QTest::addColumn<QString>("kind"); // "user" (a call to V), "group" (a call to the room), "info" (own record)
    QTest::addColumn<int>("type");
    QTest::addColumn<QJsonObject>("data");
    QTest::addColumn<Effect>("effect");
    const QJsonObject entry { { "action", 2 }, { "userId", "T" }, { "parentWidth", 1280 }, { "parentHeight", 720 },
        { "x", 40 }, { "y", 30 }, { "z", 2 }, { "width", 320 }, { "height", 180 } };
    // Sent unchanged by both S and T, so those two rows differ only in the sender. The rows for
    // calls 10 and 28 are paired the same way.
    const QJsonObject layout { { "layout", 2 }, { "isHideVideo", true }, { "type", 2 } };
    QTest::newRow("call 3 stage") << "S" << "user" << 3 << QJsonObject { { "stage", true } } << Effect::OwnStage;
    QTest::newRow("call 7 room chat") << "S" << "group" << 7 << QJsonObject { { "room_chat", false } }
                                      << Effect::ChatPermission;
    QTest::newRow("call 8 pick started") << "S" << "group" << 8 << QJsonObject { { "userId", "V" } }
                                         << Effect::RandomStart;
    QTest::newRow("call 9 pick chosen") << "S" << "group" << 9 << QJsonObject { { "userId", "V" } }
                                        << Effect::RandomStop;
    QTest::newRow("call 10 pick closed") << "S" << "group" << 10 << QJsonObject() << Effect::RandomClose;
    QTest::newRow("call 11 layout") << "S" << "group" << 11 << layout << Effect::Layout;
    QTest::newRow("call 17 tile geometry") << "S" << "group" << 17 << QJsonObject { { "currData", entry } }
                                           << Effect::Geometry;
    QTest::newRow("call 28 allow un-mute") << "S" << "group" << 28 << QJsonObject { { "allow", true } }
                                           << Effect::UnMute;
    QTest::newRow("field role") << "S" << "info" << 0 << QJsonObject { { "role", 1 } } << Effect::MasterRole;
    QTest::newRow("field auth") << "S" << "info" << 0 << QJsonObject { { "auth", true } } << Effect::DrawRight;
    QTest::newRow("field drawRights") << "S" << "info" << 0 << QJsonObject { { "drawRights", QJsonArray { "S" } } }
                                      << Effect::DrawRight;
    QTest::newRow("field stage") << "S" << "info" << 0 << QJsonObject { { "stage", true } } << Effect::Stage;
    // The stage claim again, this time backed by a list in which S names itself.
    QTest::newRow("field stageRights") << "S" << "info" << 0
                                       << QJsonObject { { "stage", true }, { "stageRights", QJsonArray { "S" } } }
                                       << Effect::Stage;
    // The same effects, real: the table's checks see them.
    QTest::newRow("teacher: call 10 pick closed") << "T" << "group" << 10 << QJsonObject() << Effect::RandomClose;
    QTest::newRow("teacher: call 11 layout") << "T" << "group" << 11 << layout << Effect::Layout;
    QTest::newRow("teacher: call 28 allow un-mute") << "T" << "group" << 28 << QJsonObject { { "allow", true } }
                                                    << Effect::UnMute;
}

// Clears the evidence, checks that the effect is absent, sends as S or T, waits for the fence,
// then looks again. All rows share one room, so whatever a row changes has to be undone.
void tst_RoomRights::onlyTheTeacherTakesEffect()
{
    QFETCH(QString, sender);
    QFETCH(QString, kind);
    QFETCH(int, type);
    QFETCH(QJsonObject, data);
    QFETCH(Effect, effect);
    for (QSignalSpy *spy : { m_layouts.get(), m_videos.get(), m_permissions.get(), m_starts.get(), m_stops.get(),
             m_closes.get() })
        spy->clear();
    ZuSettingsControl::getInstance()->setUnMute(false);
    // State left over from an earlier row fails here instead of being blamed on this row's call.
    QVERIFY(!tookEffect(effect));
    ZuSdkHost &host = sender == QLatin1String("T") ? *m_t : *m_s;
    QJsonObject own = member(sender, sender == QLatin1String("T") ? 1 : 2);
    if (kind == QLatin1String("info")) {
        // insert() replaces a key already present, so the "field role" row sends role 1 although
        // member() was given 2.
        for (auto it = data.begin(); it != data.end(); ++it)
            own.insert(it.key(), it.value());
        // Result 0 shows that the host accepted the update. Without this check a failed send would
        // pass as a refusal by V.
        QCOMPARE(host.command(QStringLiteral("updateUserinfo"), { { "user", own } })["result"].toInt(), 0);
    } else {
        // Only a "user" call names a receiver. "call 3 stage" becomes type 3, data { stage: true
        // }, receiver V through sendUserRpc; "call 11 layout" goes through sendGroupRpc without
        // one.
        QJsonObject call { { "type", type }, { "data", data } };
        if (kind == QLatin1String("user"))
            call["receiver"] = QStringLiteral("V");
        QCOMPARE(host.command(kind == QLatin1String("user") ? QStringLiteral("sendUserRpc")
                                                           : QStringLiteral("sendGroupRpc"),
                     call)["result"]
                     .toInt(),
            0);
    }
    // The fence comes from the same host, after the call. Without it a student's row could pass
    // merely because the call had not reached V yet.
    QVERIFY(m_fence.from(host));
    // A real effect may take a while to show, so T's rows poll for up to 30 s. An absent one
    // cannot be waited for, so S's rows look once, right after the fence.
    if (sender == QLatin1String("T"))
        QTRY_VERIFY_WITH_TIMEOUT(tookEffect(effect), 30000);
    else
        QVERIFY2(!tookEffect(effect), "a student's call or claim took effect on another member");
    // Writes the plain record back so that a claimed field does not carry over into the next row.
    // The fixed role 2 fits because every "info" row is sent by S.
    if (kind == QLatin1String("info"))
        QCOMPARE(host.command(QStringLiteral("updateUserinfo"), { { "user", member(sender, 2) } })["result"].toInt(), 0);
}

QTEST_MAIN(tst_RoomRights)
#include "tst_roomrights.moc"
