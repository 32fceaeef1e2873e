// Streams and frames on the teacher's side, end to end: the test process is the teacher T (its own
// ZuSdk, Confera and loopback engine, publishing the engine's synthetic camera), session library test
// hosts are the members S1 and S2, publishing numbered frames through the media relay stand-in.
#include "frametap.h"
#include "videoroom.h"

#include "swsreference.h"

#include "videocontrol.h"
#include "zuvideoitemwidget.h"

#include "confera.h"
#include "mediasession.h"
#include "zuimagebutton.h"
#include "zusettingscontrol.h"
#include "zuuihelper.h"

#include <QTest>

#include <atomic>
#include <memory>

using namespace videoroom;
using ZuSdk::MediaSession;

namespace {

rtc::RtcMediaProfile profile(int types, int source, int width, int height)
{
    rtc::RtcMediaProfile p;
    p.setMediaType(static_cast<rtc::MediaType>(types));
    p.setVideoDataSource(static_cast<rtc::VideoDataSource>(source));
    p.setVideoWidth(width);
    p.setVideoHeight(height);
    return p;
}

// A tile fed as the grid feeds it: queued to the GUI thread.
void feed(ZuVideoItemWidget *tile, const QString &userId)
{
    QObject::connect(
        VideoControl::getInstance(), &VideoControl::dataChanged, tile,
        [tile, userId](const QString &id, int w, int h, const QByteArray &data) {
            if (id == userId)
                tile->setYuvData(w, h, data);
        },
        Qt::QueuedConnection);
}

bool playedOk(const QList<QVariant> &args, const QString &userId, int index, int type)
{
    return args.at(0).toBool() && args.at(3).toString() == userId && args.at(4).toInt() == index
        && args.at(5).toInt() == type;
}

} // namespace

class tst_VideoStreams : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void ownCameraReachesTheOwnTile();
    void smallStreamPlaysAtOnce();
    void bigStreamWaitsForAWideTile();
    void wholeFramesConvertLikeSwscale_data();
    void wholeFramesConvertLikeSwscale();
    void secondStreamIsAnnouncedAndEnds();
    void framesAreFiltered_data();
    void framesAreFiltered();
    void foreignStreamsAreIgnored_data();
    void foreignStreamsAreIgnored();
    void tileButtons();
    void playIsRetriedAfterTheDelay();
    void framesAfterClearAreDropped();

private:
    int plays(const QString &userId, int index, int type);

    VideoRoom m_room;
    std::unique_ptr<ZuSdkHost> m_s1;
    std::unique_ptr<ZuSdkHost> m_s2;
    std::unique_ptr<QSignalSpy> m_playResults;
};

void tst_VideoStreams::initTestCase()
{
    QVERIFY(m_room.start());
    ZuSettingsControl::getInstance()->setAutoStage(false);
    ZuUIHelper::setVideoItemSize(320, 180);
    m_playResults = std::make_unique<QSignalSpy>(MediaSession::getInstance(), &MediaSession::startPlayResult);
    VideoControl::getInstance();
    QVERIFY(m_room.joinSelf(QStringLiteral("T"), 1));
    m_s1 = m_room.newMember(QStringLiteral("S1"), 2);
    m_s2 = m_room.newMember(QStringLiteral("S2"), 2);
    QVERIFY(m_s1 && m_s2);
    QTRY_VERIFY_WITH_TIMEOUT(UserSession::getInstance()->contains("S1"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(UserSession::getInstance()->contains("S2"), 30000);
}

void tst_VideoStreams::cleanupTestCase()
{
    m_s2.reset();
    m_s1.reset();
    rtc::Confera::destroy();
}

int tst_VideoStreams::plays(const QString &userId, int index, int type)
{
    int n = 0;
    for (const QList<QVariant> &args : *m_playResults)
        n += playedOk(args, userId, index, type);
    return n;
}

// The engine's synthetic camera, published by T, comes back as localYuv and reaches T's own tile.
void tst_VideoStreams::ownCameraReachesTheOwnTile()
{
    FrameTap tap(QStringLiteral("T"));
    ZuVideoItemWidget tile;
    tile.setUser(UserSession::getInstance()->self());
    feed(&tile, QStringLiteral("T"));
    QCOMPARE(rtc::Confera::getInstance()->startPublish(kRoom.toStdString(), profile(2, 0, 320, 180), 0), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!tile.currentImage().isNull(), 30000);
    QCOMPARE(tile.currentImage().size(), QSize(320, 180));
    QCOMPARE(tile.currentPage(), 1);
    rtc::Confera::getInstance()->stopPublish(kRoom.toStdString(), 0, rtc::MediaVideo);
}

void tst_VideoStreams::smallStreamPlaysAtOnce()
{
    VideoControl *control = VideoControl::getInstance();
    FrameTap tap(QStringLiteral("S1"));
    QCOMPARE(m_s1->command(QStringLiteral("startPublish"),
                     { { "index", 0 }, { "types", 16 }, { "width", 320 }, { "height", 180 } })["result"]
                 .toInt(),
        0);
    QVERIFY(m_room.announce(QStringLiteral("S1"), 0, true));
    QTRY_COMPARE_WITH_TIMEOUT(control->streamKind("S1"), int(VideoControl::Small), 30000);
    QVERIFY(m_room.subscribed(QStringLiteral("S1"), 0, true));
    QVERIFY(pushUntil(*m_s1, { { "index", 0 }, { "type", 16 }, { "width", 320 }, { "height", 180 }, { "number", 1 } },
        [&] { return tap.count() > 0; }));
    int w = 0, h = 0;
    QVERIFY(isNumberedFrame(tap.last(&w, &h)));
    QCOMPARE(QSize(w, h), QSize(320, 180));
}

// S1's big stream is announced while its small one plays: kept back until T widens S1's tile to 640
// (639 is not enough); once the big one plays the small one is stopped.
void tst_VideoStreams::bigStreamWaitsForAWideTile()
{
    VideoControl *control = VideoControl::getInstance();
    QSignalSpy created(MediaSession::getInstance(), &MediaSession::streamCreate);
    m_s1->command(
        QStringLiteral("startPublish"), { { "index", 0 }, { "types", 2 }, { "width", 640 }, { "height", 360 } });
    QVERIFY(m_room.announce(QStringLiteral("S1"), 0, false));
    QTRY_VERIFY_WITH_TIMEOUT(!created.isEmpty(), 30000);
    control->changeVideo(5, QStringLiteral("S1"), 1280, 720, 0, 0, 639, 359, 0);
    control->changeVideo(2, QStringLiteral("S1"), 1280, 720, 0, 0, 639, 359, 0);
    // S2's small stream is played after S1's decisions: its result fences any play of S1's big one.
    m_s2->command(
        QStringLiteral("startPublish"), { { "index", 0 }, { "types", 16 }, { "width", 320 }, { "height", 180 } });
    QVERIFY(m_room.announce(QStringLiteral("S2"), 0, true));
    QTRY_COMPARE_WITH_TIMEOUT(plays("S2", 0, 16), 1, 30000);
    QCOMPARE(plays("S1", 0, 2), 0);
    QCOMPARE(control->streamKind("S1"), int(VideoControl::Small));

    control->changeVideo(1, QStringLiteral("S1"), 1280, 720, 10, 10, 640, 360, 0);
    control->changeVideo(4, QStringLiteral("S1"), 1280, 720, 10, 10, 640, 360, 1);
    QCOMPARE(control->streamKind("S1"), int(VideoControl::Small)); // moves and raises switch nothing
    control->changeVideo(2, QStringLiteral("S1"), 1280, 720, 10, 10, 640, 360, 1);
    QCOMPARE(control->streamKind("S1"), int(VideoControl::Big));
    QTRY_COMPARE_WITH_TIMEOUT(plays("S1", 0, 2), 1, 30000);
    QVERIFY(m_room.subscribed(QStringLiteral("S1"), 0, false));
    QVERIFY(m_room.unsubscribed(QStringLiteral("S1"), 0, true));
}

void tst_VideoStreams::wholeFramesConvertLikeSwscale_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("S1 big 640 x 360") << QStringLiteral("S1") << 2 << 640 << 360;
    QTest::newRow("S2 small 321 x 181") << QStringLiteral("S2") << 16 << 321 << 181;
}

// A member's numbered frames reach a tile, which shows the image sws_scale gives for the same bytes.
void tst_VideoStreams::wholeFramesConvertLikeSwscale()
{
    QFETCH(QString, userId);
    QFETCH(int, type);
    QFETCH(int, width);
    QFETCH(int, height);
    ZuSdkHost &host = userId == "S1" ? *m_s1 : *m_s2;
    FrameTap tap(userId);
    ZuVideoItemWidget tile;
    feed(&tile, userId);
    int w = 0, h = 0;
    QVERIFY(
        pushUntil(host, { { "index", 0 }, { "type", type }, { "width", width }, { "height", height }, { "number", 8 } },
            [&] { return !tile.currentImage().isNull(); }));
    const QByteArray frame = tap.last(&w, &h);
    QCOMPARE(QSize(w, h), QSize(width, height));
    QVERIFY(isNumberedFrame(frame));
    QCOMPARE(frame.size(), width * height + 2 * ((width + 1) / 2) * ((height + 1) / 2));
    const QImage reference = swsReference(width, height, frame);
    QVERIFY(sameBytes(tile.currentImage(), reference)); // every whole frame carries the same bytes
    QCOMPARE(tile.currentPage(), 1);
}

void tst_VideoStreams::secondStreamIsAnnouncedAndEnds()
{
    VideoControl *control = VideoControl::getInstance();
    QSignalSpy added(control, &VideoControl::secondAdd);
    QSignalSpy removed(control, &VideoControl::secondRemove);
    FrameTap frames { FrameTap::SecondStream() };
    UserSession::getInstance()->setDrawRight(kRoom, QStringLiteral("S2"), true); // T lets S2 share
    m_s2->command(
        QStringLiteral("startPublish"), { { "index", 1 }, { "types", 2 }, { "width", 320 }, { "height", 180 } });
    QVERIFY(m_room.announce(QStringLiteral("S2"), 1, false));
    QTRY_COMPARE_WITH_TIMEOUT(added.size(), 1, 30000);
    QCOMPARE(added.first(), QList<QVariant>({ "S2", "S2" }));
    QVERIFY(m_room.subscribed(QStringLiteral("S2"), 1, false));
    QVERIFY(pushUntil(*m_s2, { { "index", 1 }, { "type", 2 }, { "width", 320 }, { "height", 180 }, { "number", 3 } },
        [&] { return frames.count() > 0; }));
    int w = 0, h = 0;
    QVERIFY(isNumberedFrame(frames.last(&w, &h)));
    QCOMPARE(QSize(w, h), QSize(320, 180));
    m_s2->command(QStringLiteral("stopPublish"), { { "index", 1 }, { "types", 2 } });
    QVERIFY(m_room.withdraw(QStringLiteral("S2"), 1, false));
    QVERIFY(removed.wait(30000));
}

// Frames emitted as the media layer does; S1 plays big (kind 1) by now. Sizes of 2 x 2 tell these
// frames from the members' own.
void tst_VideoStreams::framesAreFiltered_data()
{
    QTest::addColumn<QString>("roomId");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("handedOn");
    QTest::newRow("the played kind") << "r1"
                                     << "S1" << 0 << 2 << true;
    QTest::newRow("the other kind") << "r1"
                                    << "S1" << 0 << 16 << false;
    QTest::newRow("another room") << "r2"
                                  << "S1" << 0 << 2 << false;
    QTest::newRow("a user without a stream kind") << "r1"
                                                  << "S9" << 0 << 2 << false;
    QTest::newRow("own camera, index 0") << "r1"
                                         << "T" << 0 << 0 << true;
    QTest::newRow("own camera, index 1") << "r1"
                                         << "T" << 1 << 0 << false;
}

void tst_VideoStreams::framesAreFiltered()
{
    QFETCH(QString, roomId);
    QFETCH(QString, userId);
    QFETCH(int, index);
    QFETCH(int, type);
    QFETCH(bool, handedOn);
    QCOMPARE(VideoControl::getInstance()->streamKind("S1"), int(VideoControl::Big));
    // Counted where the signal is emitted: the live room's engine threads emit real frames at the same
    // time, so a spy's list would grow under the loop that reads it. The count is shared, not on this
    // stack: a real frame's call may still be running when the connection goes.
    const auto tiny = std::make_shared<std::atomic<int>>(0);
    const QMetaObject::Connection counting = connect(VideoControl::getInstance(), &VideoControl::dataChanged,
        [tiny, userId](const QString &user, int width) { *tiny += width == 2 && user == userId; });
    const QByteArray frame(6, 'x');
    if (userId == "T")
        emit MediaSession::getInstance()->localYuv(roomId, index, frame, 6, 2, 2);
    else
        emit MediaSession::getInstance()->remoteYuv(roomId, userId, index, type, frame, 6, 2, 2);
    disconnect(counting);
    QCOMPARE(tiny->load(), handedOn ? 1 : 0);
}

void tst_VideoStreams::foreignStreamsAreIgnored_data()
{
    QTest::addColumn<QString>("roomId");
    QTest::addColumn<QString>("userId");
    QTest::newRow("the local user's stream") << "r1"
                                             << "T";
    QTest::newRow("another room's stream") << "r2"
                                           << "S9";
}

void tst_VideoStreams::foreignStreamsAreIgnored()
{
    QFETCH(QString, roomId);
    QFETCH(QString, userId);
    QSignalSpy seconds(VideoControl::getInstance(), &VideoControl::secondAdd);
    emit MediaSession::getInstance()->streamCreate(roomId, userId, 0, MediaSession::SmallVideo);
    emit MediaSession::getInstance()->streamCreate(roomId, userId, 1, MediaSession::Video);
    QCOMPARE(VideoControl::getInstance()->streamKind(userId), 0);
    QCOMPARE(seconds.size(), 0);
}

// The teacher's click on S1's camera flips the icon and sends S1 call 1 {"video": false}; a click on
// the own tile only asks for the own camera (openVideo).
void tst_VideoStreams::tileButtons()
{
    Sdk::User s1 = UserSession::getInstance()->getUserById("S1");
    s1.videoOn = true;
    ZuVideoItemWidget tile;
    tile.setUser(s1);
    tile.setButtonsVisible(true);
    tile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tile));
    QList<ZuImageButton *> buttons = tile.findChildren<ZuImageButton *>();
    QCOMPARE(buttons.size(), 2);
    QVERIFY(buttons[0]->isVisible() && buttons[0]->isEnabled());
    QVERIFY(buttons[0]->styleSheet().contains("videoOpen.svg"));
    QSignalSpy openVideo(VideoControl::getInstance(), &VideoControl::openVideo);
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    QVERIFY(buttons[0]->styleSheet().contains("videoMute.svg"));
    QCOMPARE(openVideo.size(), 0);
    QVERIFY(waitCallback(*m_s1, QStringLiteral("onRpcResponse"), [](const QJsonObject &l) { return l["type"] == 1; }));
    const QJsonObject call = callsAt(*m_s1, 1).first();
    QCOMPARE(call["sender"].toString(), QStringLiteral("T"));
    QCOMPARE(call["data"].toObject(), QJsonObject({ { "video", false } }));

    ZuVideoItemWidget own;
    own.setUser(UserSession::getInstance()->self());
    own.setButtonsVisible(true);
    own.show();
    QVERIFY(QTest::qWaitForWindowExposed(&own));
    QTest::mouseClick(own.findChildren<ZuImageButton *>().first(), Qt::LeftButton);
    QCOMPARE(openVideo.size(), 1);
    QVERIFY(m_room.fence(nullptr, m_s1.get(), QStringLiteral("S1")));
    QCOMPARE(callsAt(*m_s1, 1).size(), 1);
}

// The media layer asks for a retry: after the retry delay the play is started again, here S1's small
// stream, which the switch to the big one had stopped: the relay sees a second subscription.
void tst_VideoStreams::playIsRetriedAfterTheDelay()
{
    VideoControl *control = VideoControl::getInstance();
    control->setTimingsForTest(control->stageConfirmMs(), 200);
    QVERIFY(m_room.subscriptions(QStringLiteral("S1"), 0, true, 1));
    emit MediaSession::getInstance()->reStartPlay("r1", "S1", 0, MediaSession::SmallVideo);
    QTRY_COMPARE_WITH_TIMEOUT(plays("S1", 0, 16), 2, 30000);
    QVERIFY(m_room.subscriptions(QStringLiteral("S1"), 0, true, 2));
    control->setTimingsForTest(control->stageConfirmMs(), VideoControl::kDefaultPlayRetryMs);
}

void tst_VideoStreams::framesAfterClearAreDropped()
{
    VideoControl *control = VideoControl::getInstance();
    control->clear();
    QCOMPARE(control->streamKind("S1"), 0);
    QSignalSpy data(control, &VideoControl::dataChanged);
    emit MediaSession::getInstance()->remoteYuv("r1", "S1", 0, 2, QByteArray(6, 'x'), 6, 2, 2);
    emit MediaSession::getInstance()->localYuv("r1", 0, QByteArray(6, 'x'), 6, 2, 2);
    QCOMPARE(data.size(), 0);
    control->setActive();
}

QTEST_MAIN(tst_VideoStreams)
#include "tst_videostreams.moc"
