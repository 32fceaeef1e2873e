// Every member's camera seen in the classroom, end to end: the test process is the teacher T (its own
// ZuSdk, Confera and loopback engine), session library test hosts are members who publish numbered frames
// through the media relay stand-in, and a room host (bin/peers/roomhost with the real ZuVideoLayout.so) is
// a member who joins while auto stage is on. Whatever comes first, the camera's announcement or the
// member's tile, the shown tile gets the member's pictures.
#include "frametap.h"
#include "videoroom.h"

#include "videocontrol.h"

#include "confera.h"
#include "messagedispatcher.h"
#include "zusettingscontrol.h"
#include "zuuihelper.h"

#include <QJsonArray>
#include <QTest>

#include <vector>

using namespace videoroom;

namespace {

constexpr int kUserListRequest = 0x303; // the gateway command of the room member list

VideoControl *control() { return VideoControl::getInstance(); }

void postStage(const QString &userId) { GetMessageDispatcher()->PostLfMessage(DEF_USER_STAGE_ON, userId); }

// Shown, and its own update with the stage flag has ended the wait.
bool confirmedOnStage(const QString &userId)
{
    return QTest::qWaitFor([&] { return control()->isShown(userId) && !control()->isStagePending(userId); }, 30000);
}

} // namespace

class tst_VideoCameras : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void shownTilePlaysTheCamera_data();
    void shownTilePlaysTheCamera();
    void joiningMemberGoesOnStage();

private:
    bool publishSmall(ZuSdkHost &host, const QString &userId);

    VideoRoom m_room;
    std::vector<std::unique_ptr<ZuSdkHost>> m_hosts;
};

void tst_VideoCameras::initTestCase()
{
    QVERIFY(m_room.start());
    ZuSettingsControl::getInstance()->setAutoStage(false);
    ZuUIHelper::setVideoItemSize(320, 180);
    control();
    QVERIFY(m_room.joinSelf(QStringLiteral("T"), 1));
    QTRY_VERIFY_WITH_TIMEOUT(control()->isShown(QStringLiteral("T")), 30000);
}

void tst_VideoCameras::cleanupTestCase()
{
    m_hosts.clear();
    rtc::Confera::destroy(); // before the peers go: no callback runs into a closing pool
}

bool tst_VideoCameras::publishSmall(ZuSdkHost &host, const QString &userId)
{
    const QJsonObject reply = host.command(
        QStringLiteral("startPublish"), { { "index", 0 }, { "types", 16 }, { "width", 320 }, { "height", 180 } });
    return reply["result"].toInt() == 0 && m_room.announce(userId, 0, true);
}

void tst_VideoCameras::shownTilePlaysTheCamera_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<bool>("streamFirst");
    QTest::addColumn<bool>("stagedAgain");
    QTest::newRow("shown before the stream") << "A" << false << false;
    QTest::newRow("stream before shown") << "B" << true << false;
    QTest::newRow("shown again after leaving the stage") << "C" << true << true;
}

// T puts the member on stage (2006; the member's host confirms) before or after the member's small
// stream is announced. A member who left the stage had its streams stopped; nothing announces them again
// when T puts it back, yet its tile plays them.
void tst_VideoCameras::shownTilePlaysTheCamera()
{
    QFETCH(QString, userId);
    QFETCH(bool, streamFirst);
    QFETCH(bool, stagedAgain);
    m_hosts.push_back(m_room.newMember(userId, 2));
    ZuSdkHost *host = m_hosts.back().get();
    QVERIFY(host);
    host->command(QStringLiteral("stageReply"), { { "on", true } });
    QTRY_VERIFY_WITH_TIMEOUT(UserSession::getInstance()->contains(userId), 30000);

    if (streamFirst)
        QVERIFY(publishSmall(*host, userId));
    postStage(userId);
    QVERIFY(confirmedOnStage(userId));
    if (!streamFirst)
        QVERIFY(publishSmall(*host, userId));
    int number = 0;
    const QJsonObject frame { { "index", 0 }, { "type", 16 }, { "width", 320 }, { "height", 180 } };
    if (stagedAgain) {
        FrameTap before(userId);
        QJsonObject first = frame;
        first["number"] = ++number;
        QVERIFY(pushUntil(*host, first, [&] { return before.count() > 0; }));
        QJsonObject offStage = member(userId, 2);
        offStage["stage"] = false;
        host->command(QStringLiteral("updateUserinfo"), { { "user", offStage } });
        QTRY_VERIFY_WITH_TIMEOUT(!control()->isShown(userId), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(m_room.unsubscribed(userId, 0, true), 30000);
        QCOMPARE(control()->streamKind(userId), 0);
        postStage(userId);
        QVERIFY(confirmedOnStage(userId));
    }

    FrameTap tap(userId);
    QJsonObject numbered = frame;
    numbered["number"] = ++number;
    QVERIFY(pushUntil(*host, numbered, [&] { return tap.count() > 0; }));
    int w = 0, h = 0;
    QVERIFY(isNumberedFrame(tap.last(&w, &h)));
    QCOMPARE(QSize(w, h), QSize(320, 180));
    QCOMPARE(control()->streamKind(userId), int(VideoControl::Small));
    QVERIFY(m_room.subscriptions(userId, 0, true, stagedAgain ? 2 : 1));
}

// With auto stage on, T asks a member who joins onto the stage; the member's client (the real plug-in
// in a room host) writes the flag and sends its record to the room, which confirms the stage on T's side
// before the confirmation time runs out. T's call goes out as T sees the member come in and reaches the
// member before the member list that names T (the gateway answers the list late).
void tst_VideoCameras::joiningMemberGoesOnStage()
{
    QVERIFY(m_room.gateway().command(QStringLiteral("late %1 2000").arg(kUserListRequest)));
    ZuSettingsControl::getInstance()->setAutoStage(true);
    QSignalSpy removed(control(), &VideoControl::userRemove);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    m_hosts.push_back(std::make_unique<ZuSdkHost>(QStringLiteral(ROOMHOST_PROGRAM)));
    ZuSdkHost *member = m_hosts.back().get();
    QVERIFY(member->start());
    const QJsonObject started = member->command(QStringLiteral("start"),
        { { "schedPort", m_room.schedPort() }, { "uuid", "R" }, { "role", 2 }, { "mode", 1 }, { "room", kRoom },
            { "teacher", kTeacher },
            { "plugins", QJsonArray { "ZuVideoLayout" } }, { "autoStage", false } });
    QVERIFY2(started["ok"].toBool(), qPrintable(QJsonDocument(started).toJson()));
    QTRY_VERIFY_WITH_TIMEOUT(control()->isShown(QStringLiteral("R")), 30000);
    QVERIFY(confirmedOnStage(QStringLiteral("R")));
    QVERIFY(UserSession::getInstance()->getUserById(QStringLiteral("R")).onStage);
    QVERIFY(control()->isShown(QStringLiteral("R")));
    for (const QList<QVariant> &args : removed)
        QVERIFY(args.first().value<Sdk::User>().userId() != QLatin1String("R"));
    QVERIFY(m_room.gateway().command(QStringLiteral("late %1 0").arg(kUserListRequest)));
    ZuSettingsControl::getInstance()->setAutoStage(false);
}

QTEST_MAIN(tst_VideoCameras)
#include "tst_videocameras.moc"
