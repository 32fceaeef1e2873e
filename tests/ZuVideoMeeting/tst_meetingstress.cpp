// The meeting's frame path under load, for the sanitizer builds: two members' engines push 30 frames a
// second into the test process (the master) while other members join and leave, the master pages and
// the tiles move to the share strip and back, for a fixed number of rounds. The model, the layouts and
// the route are the plug-in's own, over the session library's objects.
#include "videoroom.h"

#include "meetingcontrol.h"
#include "meetingroute.h"
#include "zumaingridlayout.h"
#include "zusharevlayout.h"
#include "zuvideoitemwidget.h"

#include "confera.h"
#include "mediasession.h"
#include "zusettingscontrol.h"
#include "zuuihelper.h"

#include <QTest>

using namespace videoroom;
using ZuSdk::MediaSession;

namespace {

constexpr int kRounds = 6;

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

int framesOf(const QList<ZuVideoItemWidget *> &tiles)
{
    int shown = 0;
    for (ZuVideoItemWidget *tile : tiles)
        shown += !tile->cameraImage().isNull();
    return shown;
}

} // namespace

class tst_MeetingStress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void framesWhileTheRoomChanges();

private:
    VideoRoom m_room;
    std::vector<std::unique_ptr<ZuSdkHost>> m_members;
};

void tst_MeetingStress::initTestCase()
{
    QVERIFY(m_room.start());
    RoomOption option = ZuSettingsControl::getInstance()->getRoomOption();
    option.autoStage = false;
    ZuSettingsControl::getInstance()->setRoomOption(option);
    ZuUIHelper::set16Ratio9WidgetSize(1280, 720);
    ZuUIHelper::setVideoItemSize(240, 135);
    MeetingControl::getInstance();
    QVERIFY(m_room.joinSelf(QStringLiteral("T"), 1));
}

void tst_MeetingStress::cleanupTestCase()
{
    m_members.clear();
    rtc::Confera::destroy();
}

void tst_MeetingStress::framesWhileTheRoomChanges()
{
    MeetingControl *model = MeetingControl::getInstance();
    QWidget area;
    auto *cell = new QGridLayout(&area);
    auto *grid = new ZuMainGridLayout;
    auto *strip = new ZuShareVLayout;
    cell->addLayout(grid, 0, 0);
    cell->addLayout(strip, 0, 0);
    strip->setStripVisible(false);
    MeetingRoute route(grid, strip);
    route.connectModel();
    area.resize(1280, 720);
    area.show();

    // S1 and S2: on stage, the engine's own camera at 30 frames a second.
    for (const char *id : { "S1", "S2" }) {
        auto host = m_room.newMember(QString::fromLatin1(id), 2);
        QVERIFY(host);
        host->command(QStringLiteral("updateUserinfo"), { { "user", onStage(QString::fromLatin1(id)) } });
        // On stage first, then the camera: a stream that comes before the stage plays only with a page.
        QTRY_COMPARE_WITH_TIMEOUT(model->pageUsers().size(), int(m_members.size()) + 2, 60000);
        QCOMPARE(host->command(QStringLiteral("startPublish"),
                          { { "index", 0 }, { "types", 2 }, { "source", 0 }, { "fps", 30 }, { "width", 320 },
                              { "height", 180 } })["result"]
                     .toInt(),
            0);
        QVERIFY(m_room.announce(QString::fromLatin1(id), 0, false));
        m_members.push_back(std::move(host));
    }
    QTRY_COMPARE_WITH_TIMEOUT(framesOf(grid->tiles()), 2, 60000);

    for (int round = 0; round < kRounds; ++round) {
        // Three more members come on stage: two pages.
        std::vector<std::unique_ptr<ZuSdkHost>> guests;
        for (int g = 0; g < 3; ++g) {
            const QString id = QStringLiteral("G%1x%2").arg(round).arg(g);
            auto guest = m_room.newMember(id, 2);
            QVERIFY(guest);
            guest->command(QStringLiteral("updateUserinfo"), { { "user", onStage(id) } });
            guests.push_back(std::move(guest));
        }
        QTRY_COMPARE_WITH_TIMEOUT(model->allUsers().size(), 6, 60000);
        model->pageDown();
        QTRY_VERIFY_WITH_TIMEOUT(!model->isPaging(), 60000);
        route.moveTiles(round % 2 == 0);
        model->pageUp();
        QTRY_VERIFY_WITH_TIMEOUT(!model->isPaging(), 60000);
        QTest::qWait(100); // frames keep arriving across the changes above
        for (auto &guest : guests)
            guest->command(QStringLiteral("leaveRoom"));
        QTRY_COMPARE_WITH_TIMEOUT(model->allUsers().size(), 3, 60000); // the hosts end once their leave is in
    }
    route.moveTiles(false);
    const QList<ZuVideoItemWidget *> tiles = grid->tiles();
    QCOMPARE(tiles.size(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(framesOf(grid->tiles()), 2, 60000);
    route.disconnectModel();
    model->clear();
}

QTEST_MAIN(tst_MeetingStress)
#include "tst_meetingstress.moc"
