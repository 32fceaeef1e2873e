// What a member's claims are worth on another member's screen, end to end: the test process is the
// student V (its own ZuSdk and Confera against the gateway stand-in, the classroom video model), session
// library test hosts are the teacher T and the student S. S claims the stage in its own room information
// and shares its desktop without the right; neither reaches V. T's stage call and T's grant do.
#include "frametap.h"
#include "groupfence.h"
#include "videoroom.h"

#include "videocontrol.h"

#include "confera.h"
#include "mediasession.h"

#include <QTest>

using namespace videoroom;

namespace {

VideoControl *control() { return VideoControl::getInstance(); }

bool isShown(const QString &userId) { return control()->isShown(userId); }

} // namespace

class tst_VideoRights : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void stageComesFromTheTeacherOnly();
    void secondStreamNeedsTheRight();

private:
    // host publishes a second stream (index 1) and the gateway announces it; true once V has the
    // announcement (streamCreate, handled by the model first: it connected first).
    bool shareFrom(ZuSdkHost &host, const QString &userId);

    VideoRoom m_room;
    std::unique_ptr<ZuSdkHost> m_t;
    std::unique_ptr<ZuSdkHost> m_s;
    testsupport::GroupFence m_fence;
};

void tst_VideoRights::initTestCase()
{
    QVERIFY(m_room.start());
    m_t = m_room.newMember(QStringLiteral("T"), 1);
    QVERIFY(m_t);
    m_s = m_room.newMember(QStringLiteral("S"), 2);
    QVERIFY(m_s);
    control();
    QVERIFY(m_fence.subscribe());
    QVERIFY(m_room.joinSelf(QStringLiteral("V"), 2));
    QTRY_VERIFY_WITH_TIMEOUT(isShown("T"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(UserSession::getInstance()->contains(QStringLiteral("S")), 30000);
}

void tst_VideoRights::cleanupTestCase()
{
    m_s.reset();
    m_t.reset();
    rtc::Confera::destroy();
}

bool tst_VideoRights::shareFrom(ZuSdkHost &host, const QString &userId)
{
    QSignalSpy created(ZuSdk::MediaSession::getInstance(), &ZuSdk::MediaSession::streamCreate);
    const QJsonObject reply = host.command(
        QStringLiteral("startPublish"), { { "index", 1 }, { "types", 2 }, { "width", 320 }, { "height", 180 } });
    if (reply["result"].toInt() != 0 || !m_room.announce(userId, 1, false))
        return false;
    return QTest::qWaitFor(
        [&] {
            for (const QList<QVariant> &args : created) {
                if (args.at(1).toString() == userId && args.at(2).toInt() == 1)
                    return true;
            }
            return false;
        },
        30000);
}

// S writes "stage": true into its own room information: V's stage is unchanged. T's call 3 (S's client
// confirms it as every member's does) puts S on stage on V's screen; T taking S off takes S off.
void tst_VideoRights::stageComesFromTheTeacherOnly()
{
    QSignalSpy added(control(), &VideoControl::userAdd);
    QJsonObject claim = member(QStringLiteral("S"), 2);
    claim["stage"] = true;
    claim["video"] = true;
    QCOMPARE(m_s->command(QStringLiteral("updateUserinfo"), { { "user", claim } })["result"].toInt(), 0);
    QVERIFY(m_fence.from(*m_s));
    QVERIFY(!UserSession::getInstance()->getUserById(QStringLiteral("S")).onStage);
    QVERIFY(!isShown("S"));
    QVERIFY(added.isEmpty());

    m_s->command(QStringLiteral("stageReply"), { { "on", true } });
    QCOMPARE(m_t->command(QStringLiteral("stage"), { { "userId", "S" } })["result"].toInt(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(isShown("S"), 30000);
    QVERIFY(UserSession::getInstance()->getUserById(QStringLiteral("S")).onStage);

    QCOMPARE(m_t->command(QStringLiteral("stage"), { { "userId", "S" }, { "on", false } })["result"].toInt(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!isShown("S"), 30000);
    m_s->command(QStringLiteral("stageReply"), { { "on", false } });
}

// S shares without the right: V neither announces nor plays it, and no frame of it reaches the share
// view. T's share is shown; so is S's once T has given S the right.
void tst_VideoRights::secondStreamNeedsTheRight()
{
    QSignalSpy shared(control(), &VideoControl::secondAdd);
    QSignalSpy frames(control(), &VideoControl::secondYuv);
    QVERIFY(shareFrom(*m_s, QStringLiteral("S")));
    const QJsonObject frame { { "index", 1 }, { "type", 2 }, { "width", 320 }, { "height", 180 }, { "number", 1 } };
    m_s->command(QStringLiteral("pushFrame"), frame);
    QVERIFY(m_fence.from(*m_s));
    QVERIFY(shared.isEmpty());
    QVERIFY(!m_room.subscribed(QStringLiteral("S"), 1, false));

    QVERIFY(shareFrom(*m_t, QStringLiteral("T")));
    QTRY_COMPARE_WITH_TIMEOUT(shared.size(), 1, 30000);
    QCOMPARE(shared.first().at(0).toString(), QStringLiteral("T"));
    QVERIFY(pushUntil(*m_t, frame, [&] { return !frames.isEmpty(); }));
    m_t->command(QStringLiteral("stopPublish"), { { "index", 1 }, { "types", 2 } });
    QVERIFY(m_room.withdraw(QStringLiteral("T"), 1, false));

    QCOMPARE(m_t->command(QStringLiteral("authorize"), { { "userId", "S" } })["result"].toInt(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(UserSession::getInstance()->mayShareDesktop(QStringLiteral("S")), 30000);
    m_s->command(QStringLiteral("stopPublish"), { { "index", 1 }, { "types", 2 } });
    QVERIFY(m_room.withdraw(QStringLiteral("S"), 1, false));
    QVERIFY(shareFrom(*m_s, QStringLiteral("S")));
    QTRY_COMPARE_WITH_TIMEOUT(shared.size(), 2, 30000);
    QCOMPARE(shared.last().at(0).toString(), QStringLiteral("S"));
    frames.clear();
    QJsonObject second = frame;
    second["number"] = 2;
    QVERIFY(pushUntil(*m_s, second, [&] { return !frames.isEmpty(); }));
}

QTEST_MAIN(tst_VideoRights)
#include "tst_videorights.moc"
