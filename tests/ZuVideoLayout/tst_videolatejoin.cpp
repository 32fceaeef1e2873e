// A member who joins after the others' streams are announced, end to end: session library test hosts
// S1 and S2 join room r1 and publish through the media relay stand-in, the gateway stand-in announces
// their streams (and one stop), and only then does the test process L (its own ZuSdk, Confera and
// loopback engine) join. What L learns of the streams comes from the room's stream list alone.
#include "frametap.h"
#include "videoroom.h"

#include "videocontrol.h"

#include "confera.h"
#include "mediasession.h"
#include "zusettingscontrol.h"
#include "zuuihelper.h"

#include <QTest>

using namespace videoroom;
using ZuSdk::MediaSession;

namespace {

// "user/index/type" of every streamCreate so far, in order.
QStringList created(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << QStringLiteral("%1/%2/%3").arg(args.at(1).toString()).arg(args.at(2).toInt()).arg(args.at(3).toInt());
    return out;
}

} // namespace

class tst_VideoLateJoin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void streamsOfTheRoomAreToldOnceSmallFirst();
    void smallStreamPlaysWithPictures();

private:
    bool publish(ZuSdkHost &host, const QString &userId, int types, int width, int height);

    VideoRoom m_room;
    std::unique_ptr<ZuSdkHost> m_s1;
    std::unique_ptr<ZuSdkHost> m_s2;
    std::unique_ptr<QSignalSpy> m_created;
    std::unique_ptr<QSignalSpy> m_playResults;
    std::unique_ptr<FrameTap> m_tap;
};

bool tst_VideoLateJoin::publish(ZuSdkHost &host, const QString &userId, int types, int width, int height)
{
    const QJsonObject reply = host.command(QStringLiteral("startPublish"),
        { { "index", 0 }, { "types", types }, { "width", width }, { "height", height } });
    return reply["result"].toInt() == 0 && m_room.announce(userId, 0, types == 16);
}

void tst_VideoLateJoin::initTestCase()
{
    QVERIFY(m_room.start());
    ZuSettingsControl::getInstance()->setAutoStage(false);
    ZuUIHelper::setVideoItemSize(320, 180);
    m_s1 = m_room.newMember(QStringLiteral("S1"), 1);
    m_s2 = m_room.newMember(QStringLiteral("S2"), 2);
    QVERIFY(m_s1 && m_s2);
    // S1: the small stream, then the big one; S2: a small stream that stops again before L comes.
    QVERIFY(publish(*m_s1, QStringLiteral("S1"), 16, 320, 180));
    QVERIFY(publish(*m_s1, QStringLiteral("S1"), 2, 640, 360));
    QVERIFY(publish(*m_s2, QStringLiteral("S2"), 16, 320, 180));
    QVERIFY(m_room.withdraw(QStringLiteral("S2"), 0, true));

    m_created = std::make_unique<QSignalSpy>(MediaSession::getInstance(), &MediaSession::streamCreate);
    m_playResults = std::make_unique<QSignalSpy>(MediaSession::getInstance(), &MediaSession::startPlayResult);
    m_tap = std::make_unique<FrameTap>(QStringLiteral("S1"));
    QVERIFY(m_room.joinSelf(QStringLiteral("L"), 2));
}

void tst_VideoLateJoin::cleanupTestCase()
{
    m_s2.reset();
    m_s1.reset();
    rtc::Confera::destroy();
    m_tap.reset();
}

// S1's streams reach L's session library as announced streams, the small one first, each once; S2's
// stopped stream is not among them.
void tst_VideoLateJoin::streamsOfTheRoomAreToldOnceSmallFirst()
{
    QTRY_COMPARE_WITH_TIMEOUT(m_created->size(), 2, 30000);
    QCOMPARE(m_created->first().at(0).toString(), kRoom);
    QCOMPARE(created(*m_created), QStringList({ "S1/0/16", "S1/0/2" }));
    // The play of the small stream fences anything more from the listing.
    QTRY_VERIFY_WITH_TIMEOUT(!m_playResults->isEmpty(), 30000);
    QCOMPARE(created(*m_created), QStringList({ "S1/0/16", "S1/0/2" }));
}

// L's video model plays S1's small stream, not the big one, and S1's frames reach it.
void tst_VideoLateJoin::smallStreamPlaysWithPictures()
{
    VideoControl *control = VideoControl::getInstance();
    QTRY_COMPARE_WITH_TIMEOUT(control->streamKind("S1"), int(VideoControl::Small), 30000);
    QVERIFY(m_room.subscribed(QStringLiteral("S1"), 0, true));
    QTRY_VERIFY_WITH_TIMEOUT(!m_playResults->isEmpty(), 30000);
    const QList<QVariant> result = m_playResults->first();
    QVERIFY(result.at(0).toBool());
    QCOMPARE(result.at(3).toString(), QStringLiteral("S1"));
    QCOMPARE(result.at(5).toInt(), int(MediaSession::SmallVideo));
    QCOMPARE(m_playResults->size(), 1); // nothing of S1's big stream, nothing of S2

    QVERIFY(pushUntil(*m_s1, { { "index", 0 }, { "type", 16 }, { "width", 320 }, { "height", 180 }, { "number", 3 } },
        [&] { return m_tap->count() > 0; }));
    int w = 0, h = 0;
    QVERIFY(isNumberedFrame(m_tap->last(&w, &h)));
    QCOMPARE(QSize(w, h), QSize(320, 180));
}

QTEST_GUILESS_MAIN(tst_VideoLateJoin)
#include "tst_videolatejoin.moc"
