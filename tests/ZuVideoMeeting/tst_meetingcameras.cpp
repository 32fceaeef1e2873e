// Every member's camera seen in the meeting grid, end to end: the test process is the room's master T
// (its own ZuSdk, Confera and loopback engine), session library test hosts are members who publish
// numbered frames through the media relay stand-in, and a room host (bin/peers/roomhost with the real
// ZuVideoMeeting.so) is a member who joins while auto stage is on. Whatever comes first, the camera's
// announcement or the member's place on the page, the shown member's camera plays.
#include "videoroom.h"

#include "meetingcontrol.h"

#include "confera.h"
#include "usersession.h"
#include "zusettingscontrol.h"

#include <QJsonArray>
#include <QMutex>
#include <QTest>

#include <vector>

using namespace videoroom;

namespace {

constexpr int kUserListRequest = 0x303; // the gateway command of the room member list

MeetingControl *control() { return MeetingControl::getInstance(); }

bool onPage(const QString &userId)
{
    for (const Sdk::User &user : control()->pageUsers()) {
        if (user.userId() == userId)
            return true;
    }
    return false;
}

bool listed(const QString &userId)
{
    for (const Sdk::User &user : control()->allUsers()) {
        if (user.userId() == userId)
            return true;
    }
    return false;
}

void setAutoStage(bool on)
{
    RoomOption option = ZuSettingsControl::getInstance()->getRoomOption();
    option.autoStage = on;
    ZuSettingsControl::getInstance()->setRoomOption(option);
}

// Frames the model hands on for one user (dataChanged, on the delivering thread).
class MeetingTap
{
public:
    explicit MeetingTap(const QString &userId)
        : m_state(std::make_shared<State>())
    {
        m_connection = QObject::connect(control(), &MeetingControl::dataChanged,
            [state = m_state, userId](const QString &id, int, int, const QByteArray &) {
                if (id == userId) {
                    QMutexLocker lock(&state->mutex);
                    ++state->count;
                }
            });
    }
    ~MeetingTap() { QObject::disconnect(m_connection); }
    int count() const
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->count;
    }

private:
    struct State
    {
        QMutex mutex;
        int count = 0;
    };
    std::shared_ptr<State> m_state;
    QMetaObject::Connection m_connection;
};

// The engine takes pushed frames once the room has taken the publish, a moment after it is reported:
// the frame is pushed again each second until one has arrived.
bool pushUntilSeen(ZuSdkHost &host, const QJsonObject &frame, const MeetingTap &tap)
{
    for (int round = 0; round < 30; ++round) {
        host.command(QStringLiteral("pushFrame"), frame);
        if (QTest::qWaitFor([&] { return tap.count() > 0; }, 1000))
            return true;
    }
    return false;
}

} // namespace

class tst_MeetingCameras : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void shownMemberPlaysTheCamera_data();
    void shownMemberPlaysTheCamera();
    void joiningMemberGoesOnStage();

private:
    VideoRoom m_room;
    std::vector<std::unique_ptr<ZuSdkHost>> m_hosts;
};

void tst_MeetingCameras::initTestCase()
{
    QVERIFY(m_room.start());
    setAutoStage(false);
    control();
    QVERIFY(m_room.joinSelf(QStringLiteral("T"), 1));
    QTRY_VERIFY_WITH_TIMEOUT(onPage(QStringLiteral("T")), 30000);
}

void tst_MeetingCameras::cleanupTestCase()
{
    m_hosts.clear();
    rtc::Confera::destroy(); // before the peers go: no callback runs into a closing pool
}

void tst_MeetingCameras::shownMemberPlaysTheCamera_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<bool>("streamFirst");
    QTest::newRow("shown before the stream") << "A" << false;
    QTest::newRow("stream before shown") << "B" << true;
}

// The member goes on stage (its own update with the stage flag) before or after its camera is announced;
// the page has room, so it is shown at once and its camera plays.
void tst_MeetingCameras::shownMemberPlaysTheCamera()
{
    QFETCH(QString, userId);
    QFETCH(bool, streamFirst);
    m_hosts.push_back(m_room.newMember(userId, 2));
    ZuSdkHost *host = m_hosts.back().get();
    QVERIFY(host);
    QTRY_VERIFY_WITH_TIMEOUT(UserSession::getInstance()->contains(userId), 30000);
    QVERIFY(!listed(userId));

    auto publish = [&] {
        const QJsonObject reply = host->command(
            QStringLiteral("startPublish"), { { "index", 0 }, { "types", 2 }, { "width", 320 }, { "height", 180 } });
        return reply["result"].toInt() == 0 && m_room.announce(userId, 0, false);
    };
    auto goOnStage = [&] {
        UserSession::getInstance()->setStageRight(kRoom, userId, true); // the teacher's word, then the member's
        QJsonObject info = member(userId, 2);
        info["stage"] = true;
        info["video"] = true;
        host->command(QStringLiteral("updateUserinfo"), { { "user", info } });
        return QTest::qWaitFor([&] { return onPage(userId); }, 30000);
    };
    if (streamFirst) {
        QVERIFY(publish());
        QVERIFY(goOnStage());
    } else {
        QVERIFY(goOnStage());
        QVERIFY(publish());
    }

    MeetingTap tap(userId);
    QVERIFY(pushUntilSeen(
        *host, { { "index", 0 }, { "type", 2 }, { "width", 320 }, { "height", 180 }, { "number", 1 } }, tap));
    QCOMPARE(control()->playedValue(userId), 1);
    QVERIFY(m_room.subscribed(userId, 0, false));
}

// With auto stage on, T's model calls a member who joins onto the stage; the member's client (the real
// plug-in in a room host) writes the flag and sends its record to the room, so T's grid takes it in. T's
// call goes out as T sees the member come in and reaches the member before the member list that names T
// (the gateway answers the list late).
void tst_MeetingCameras::joiningMemberGoesOnStage()
{
    QVERIFY(m_room.gateway().command(QStringLiteral("late %1 2000").arg(kUserListRequest)));
    setAutoStage(true);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    m_hosts.push_back(std::make_unique<ZuSdkHost>(QStringLiteral(ROOMHOST_PROGRAM)));
    ZuSdkHost *member = m_hosts.back().get();
    QVERIFY(member->start());
    const QJsonObject started = member->command(QStringLiteral("start"),
        { { "schedPort", m_room.schedPort() }, { "uuid", "R" }, { "role", 2 }, { "mode", 0 }, { "room", kRoom },
            { "teacher", kTeacher },
            { "plugins", QJsonArray { "ZuVideoMeeting" } }, { "autoStage", false } });
    QVERIFY2(started["ok"].toBool(), qPrintable(QJsonDocument(started).toJson()));
    QTRY_VERIFY_WITH_TIMEOUT(listed(QStringLiteral("R")), 30000);
    QVERIFY(UserSession::getInstance()->getUserById(QStringLiteral("R")).onStage);
    QVERIFY(onPage(QStringLiteral("R")));
    QVERIFY(m_room.gateway().command(QStringLiteral("late %1 0").arg(kUserListRequest)));
    setAutoStage(false);
}

QTEST_MAIN(tst_MeetingCameras)
#include "tst_meetingcameras.moc"
