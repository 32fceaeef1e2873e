// Who puts a member on the meeting grid: the test process is the student V (its own ZuSdk and Confera
// against the gateway stand-in, the meeting model), session library test hosts are the teacher T and
// the student S. S claims the stage in its own room information, with and without a stage list of its
// own, and sends V the teacher's stage call; none of it shows on V's grid. T's stage call does.
#include "groupfence.h"
#include "videoroom.h"

#include "meetingcontrol.h"

#include "confera.h"
#include "usersession.h"

#include <QJsonArray>
#include <QTest>

using namespace videoroom;

namespace {

bool onGrid(const QString &userId)
{
    for (const Sdk::User &user : MeetingControl::getInstance()->allUsers()) {
        if (user.userId() == userId)
            return true;
    }
    return false;
}

} // namespace

class tst_MeetingRights : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void onlyTheTeacherPutsOnStage_data();
    void onlyTheTeacherPutsOnStage();

private:
    VideoRoom m_room;
    std::unique_ptr<ZuSdkHost> m_t;
    std::unique_ptr<ZuSdkHost> m_s;
    testsupport::GroupFence m_fence;
};

void tst_MeetingRights::initTestCase()
{
    QVERIFY(m_room.start());
    m_t = m_room.newMember(QStringLiteral("T"), 1);
    QVERIFY(m_t);
    m_s = m_room.newMember(QStringLiteral("S"), 2);
    QVERIFY(m_s);
    MeetingControl::getInstance();
    QVERIFY(m_fence.subscribe());
    QVERIFY(m_room.joinSelf(QStringLiteral("V"), 2));
    QTRY_VERIFY_WITH_TIMEOUT(onGrid(QStringLiteral("T")), 30000); // the teacher is on every grid
    QTRY_VERIFY_WITH_TIMEOUT(UserSession::getInstance()->contains(QStringLiteral("S")), 30000);
    QVERIFY(!onGrid(QStringLiteral("S")));
}

void tst_MeetingRights::cleanupTestCase()
{
    m_s.reset();
    m_t.reset();
    rtc::Confera::destroy();
}

void tst_MeetingRights::onlyTheTeacherPutsOnStage_data()
{
    QTest::addColumn<QString>("sender"); // "S" or "T"
    // "info": a claim in the sender's own record; "stage": the sender puts watched on stage as the teacher's
    // client does (call 3 to it, and the stage list in the sender's own record)
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonObject>("claim");
    QTest::addColumn<QString>("watched"); // whose place on V's grid the row looks at
    QTest::newRow("field stage") << "S" << "info" << QJsonObject { { "stage", true }, { "video", true } } << "S";
    QTest::newRow("field stage with its own stageRights")
        << "S" << "info"
        << QJsonObject { { "stage", true }, { "video", true }, { "stageRights", QJsonArray { "S", "V" } } } << "S";
    QTest::newRow("call 3 from a student to V") << "S" << "stage" << QJsonObject() << "V";
    QTest::newRow("teacher: call 3 to S") << "T" << "stage" << QJsonObject() << "S";
}

void tst_MeetingRights::onlyTheTeacherPutsOnStage()
{
    QFETCH(QString, sender);
    QFETCH(QString, kind);
    QFETCH(QJsonObject, claim);
    QFETCH(QString, watched);
    QVERIFY(!onGrid(watched));
    QVERIFY(!UserSession::getInstance()->self().onStage);
    ZuSdkHost &host = sender == QLatin1String("T") ? *m_t : *m_s;
    // S's client confirms a stage call addressed to it as every member's does, whoever sent it.
    m_s->command(QStringLiteral("stageReply"), { { "on", true } });
    if (kind == QLatin1String("info")) {
        QJsonObject own = member(QStringLiteral("S"), 2);
        for (auto it = claim.begin(); it != claim.end(); ++it)
            own.insert(it.key(), it.value());
        QCOMPARE(m_s->command(QStringLiteral("updateUserinfo"), { { "user", own } })["result"].toInt(), 0);
    } else {
        QCOMPARE(host.command(QStringLiteral("stage"), { { "userId", watched } })["result"].toInt(), 0);
    }
    QVERIFY(m_fence.from(host));
    QVERIFY(m_fence.from(*m_s)); // and what S's client wrote in answer
    if (sender == QLatin1String("T")) {
        QTRY_VERIFY_WITH_TIMEOUT(onGrid(watched), 30000);
        QVERIFY(UserSession::getInstance()->getUserById(watched).onStage);
        // T takes S off again: S leaves V's grid.
        QCOMPARE(m_t->command(QStringLiteral("stage"), { { "userId", watched }, { "on", false } })["result"].toInt(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!onGrid(watched), 30000);
    } else {
        QVERIFY2(!onGrid(watched), "a student's claim or call put a member on the meeting grid");
        QVERIFY(!UserSession::getInstance()->self().onStage);
    }
    // S's record back to a plain student's, its stage list withdrawn.
    m_s->command(QStringLiteral("stageReply"), { { "on", false } });
    if (sender == QLatin1String("S") && kind == QLatin1String("stage"))
        m_s->command(QStringLiteral("stage"), { { "userId", watched }, { "on", false } });
    QCOMPARE(m_s->command(QStringLiteral("updateUserinfo"), { { "user", member(QStringLiteral("S"), 2) } })["result"]
                 .toInt(),
        0);
    QVERIFY(m_fence.from(*m_s));
}

QTEST_MAIN(tst_MeetingRights)
#include "tst_meetingrights.moc"
