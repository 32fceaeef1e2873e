// The room object's stream work against the engine layer's fake mode: announcements and their kinds,
// a replay when a playing stream is announced again, hisi ids, the reported stop, and publishing over
// one or two servers with -22 answers.
#include "rtclog.h"
#include "rtcroomobject.h"
#include "rtcroompublishlookup.h"

#include "rtcengine_fake.h"

#include "linerecorder.h"

#include <QTest>

#include <atomic>
#include <memory>
#include <mutex>

namespace {

// Turns each callback of the room into one line of text, so that a test compares the order and the
// values of all reports in one go. Flags print as 0 or 1 and kinds as their number: "play bob 1 2
// 0" is user, ok, kind 2, code 0. The ids the room hands over are left out of the lines, so tests
// that care about them check the out parameters or the recorded engine calls.
class Recorder : public rtc::RtcMediaCallback, public LineRecorder
{
public:
    void onPlayResult(bool ok, const std::string &, const std::string &, const std::string &userId, int,
        rtc::MediaType type, MEDIAERRORCODE code) override
    {
        add(QStringLiteral("play %1 %2 %3 %4").arg(userId.c_str()).arg(ok).arg(int(type)).arg(int(code)));
    }
    void onStopPlayResult(
        bool ok, const std::string &, const std::string &, const std::string &userId, int, rtc::MediaType type) override
    {
        add(QStringLiteral("stop %1 %2 %3").arg(userId.c_str()).arg(ok).arg(int(type)));
    }
    void onStreamCreate(const std::string &, const std::string &userId, int index, rtc::MediaType types) override
    {
        add(QStringLiteral("create %1 %2 %3").arg(userId.c_str()).arg(index).arg(int(types)));
    }
    void onStreamDestory(const std::string &, const std::string &userId, int index, rtc::MediaType types) override
    {
        add(QStringLiteral("destroy %1 %2 %3").arg(userId.c_str()).arg(index).arg(int(types)));
    }
    void onPublishResult(
        bool ok, const std::string &, const std::string &, int index, rtc::MediaType type, MEDIAERRORCODE code) override
    {
        add(QStringLiteral("publish %1 %2 %3 %4").arg(index).arg(ok).arg(int(type)).arg(int(code)));
    }
};

// Stands in for the engine's owner: it hands the room its server lists, moves them on when the
// room asks, and answers whether the network is up. Tests set the lists before they start a stream
// and read them back afterwards.
class EngineSide : public rtc::RtcMediaPrivateCallback
{
public:
    void onQuitRoom(const std::string &) override { }
    std::vector<rtc::RtcServerAddr> getPublishServers() override { return publish; }
    // The server passed in is ignored here and below; the front entry moves whichever server the
    // room names.
    void changePlayServerList(const rtc::RtcServerAddr &) override { rotate(play); }
    void changePublishServerList(const rtc::RtcServerAddr &) override { rotate(publish); }
    std::vector<rtc::RtcServerAddr> getPlayServers() override { return play; }
    bool isNetworkConnected() override { return network->load(); }
    void addHisiStream(const std::string &, const std::string &, int, int, int, int hisiId) override
    {
        hisi << QStringLiteral("+%1").arg(hisiId);
    }
    void removeHisiStream(int hisiId) override { hisi << QStringLiteral("-%1").arg(hisiId); }
    void getStreamId(const std::string &, const std::string &, const std::string &) override { }
    void onPublishStarted() override { }
    void onPublishStopped() override { }

    // Moves the front entry to the end: { A, B } becomes { B, A }, and a list of one stays as it
    // is. The check for an empty list is needed because begin() + 1 would lie past the end.
    static void rotate(std::vector<rtc::RtcServerAddr> &list)
    {
        if (!list.empty())
            std::rotate(list.begin(), list.begin() + 1, list.end());
    }
    std::vector<rtc::RtcServerAddr> play { { "10.0.0.1", 1 } };
    std::vector<rtc::RtcServerAddr> publish { { "10.0.0.1", 1 } };
    // Hisi ids in the order they were added ("+3") and removed ("-3").
    QStringList hisi;
    // Held through a pointer because an atomic cannot be copied or moved, and init() assigns a
    // fresh EngineSide over the old one. Each fresh object gets its own flag, which starts as
    // true.
    std::shared_ptr<std::atomic<bool>> network = std::make_shared<std::atomic<bool>>(true); // read by restarts
};

// Builds a message to room R1, the room id that init() sets. In these tests 401 announces a
// stream, 402 withdraws it, and 400 is a type the room does not take.
CSigMessage announcement(uint32_t srvType, const std::string &senderId, const std::string &text)
{
    CSigMessage msg;
    msg.MsgType = 2;
    msg.SrvType = srvType;
    msg.RecverId = "R1";
    msg.SenderId = senderId;
    msg.Content = text;
    return msg;
}

// The description is JSON inside a JSON string, so its quotes are escaped once for C++ and once
// more for the outer text. The arguments are filled in by the number of their marker, type, ssrc,
// index, sv, which is not the order of the parameters.
std::string streamText(const char *type, int sv, int ssrc, int index = 0)
{
    // {"type":T,"ssrc":S,"userData":"{\"index\":I,\"sv\":V,\"w\":640,\"name\":\"Bob\"}"}
    return QStringLiteral("{\"type\":\"%1\",\"ssrc\":%2,\"userData\":"
                          "\"{\\\"index\\\":%3,\\\"sv\\\":%4,\\\"w\\\":640,\\\"name\\\":\\\"Bob\\\"}\"}")
        .arg(type)
        .arg(ssrc)
        .arg(index)
        .arg(sv)
        .toStdString();
}

// The first argument (the stream id) and the server of each recorded call of that name.
QStringList callsOf(const std::string &name)
{
    QStringList calls;
    // Each recorded call needs at least one argument here, as at(0) throws otherwise. Calls that
    // carry no server, such as the stops, end in a bare "@", as in "501@".
    for (const rtcengine::fake::Call &call : rtcengine::fake::calls(name))
        calls << QStringLiteral("%1@%2").arg(call.args.at(0).c_str(), call.server.c_str());
    return calls;
}

} // namespace

// Each test drives a fresh room from one side, by announcements or by play and publish calls, and
// checks the other two: the lines in m_host and the calls the fake engine recorded.
class tst_RtcRoomStreams : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void announcementKinds_data();
    void announcementKinds();
    void malformedAnnouncementsAreDropped_data();
    void malformedAnnouncementsAreDropped();
    void announcedAgainWhilePlayingReplaysUnderTheSameIds();
    void hisiIdsSmallestFreeFirst();
    void stopReportsEachPlayedKindInOrder();
    void publishRetriesRefusedAudioOnTheNextServer();
    void publishGivesUpAudioOnTheLastServerAndGoesOn();
    void stopPublishReportsTheStoppedKinds();
    void muteIsAppliedAgainAfterARestartAndClearedByTheStop();
    void brokenPlayIsStoppedOnceAndPlayedAgainOnceTheNetworkIsBack();
    void brokenPublishIsPublishedAgainUnderItsIdOnTheNextServer();

private:
    // The room keeps working with pointers to this and to m_engine, so both are declared before
    // m_room: members are destroyed in reverse order, and the room goes first.
    Recorder m_host;
    EngineSide m_engine;
    std::unique_ptr<rtc::RtcRoomObject> m_room;
};

// Qt Test runs this before every test function and every data row. The fake and the engine side
// are set back before the room is built, so that the room starts with no recorded calls, one
// server and a working network.
void tst_RtcRoomStreams::init()
{
    rtcengine::fake::reset();
    m_engine = EngineSide();
    rtc::RtcRoomSetup setup;
    setup.roomId = "R1";
    setup.ownUserId = "me";
    setup.ownLoginId = "L-me";
    setup.ownUser.UserName = "Me";
    setup.joinInfo.roomId = "R1";
    setup.host = &m_host;
    setup.engine = &m_engine;
    m_room = std::make_unique<rtc::RtcRoomObject>(setup);
    // Publishing takes its ids from this stock in order: with audio and video asked for, audio
    // gets 501 and video 502.
    m_room->appendStreamIds({ 501, 502, 503, 504, 505, 506, 507, 508 });
    rtc::GroupUserInfo bob;
    bob.userId = "bob";
    bob.loginId = "Lb";
    m_room->updateMember(bob);
}

void tst_RtcRoomStreams::cleanup()
{
    rtc::RtcLog::instance().clearRecords();
    // The room goes before the recorder is emptied, so lines it may add while it is destroyed do
    // not reach the next test.
    m_room.reset();
    m_host.take();
}

// Kinds are bits that can be added up: 1 is audio, 2 video and 16 small video. The sv value turns
// only VIDEO into small video; AUDIO stays 1 whatever it says.
void tst_RtcRoomStreams::announcementKinds_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("sv");
    QTest::addColumn<int>("kinds");
    QTest::newRow("video") << "VIDEO" << 0 << 2;
    QTest::newRow("small video") << "VIDEO" << 1 << 16;
    QTest::newRow("audio whose description says small video") << "AUDIO" << 1 << 1;
    QTest::newRow("unknown type") << "DATA" << 0 << 0;
}

// Announces one stream, checks what was stored for each kind, then withdraws it again.
void tst_RtcRoomStreams::announcementKinds()
{
    QFETCH(QString, type);
    QFETCH(int, sv);
    QFETCH(int, kinds);
    QVERIFY(m_room->onMediaMessage(announcement(401, "bob", streamText(qPrintable(type), sv, 1234))));
    // An unknown type is still reported, with kind 0, although no stream is stored for it.
    QCOMPARE(m_host.take(), QStringList { QStringLiteral("create bob 0 %1").arg(kinds) });
    // Only the announced kind may hold the ssrc; the others must stay 0, so a value stored under
    // the wrong kind shows up here.
    for (int kind : rtc::kMediaKinds) {
        const rtc::RtcStreamInfo info = m_room->getStreamInfo("bob", 0, kind);
        QCOMPARE(m_room->hasStream("bob", 0, kind), kind == kinds);
        const uint32_t ssrc = kind == 1 ? info.audioSsrc : kind == 2 ? info.videoSsrc : info.smallVideoSsrc;
        QCOMPARE(ssrc, kind == kinds ? 1234u : 0u);
    }
    // The withdrawal is reported only if a kind was known: kind 2 gives "destroy bob 0 2", kind 0
    // gives no line.
    QVERIFY(m_room->onMediaMessage(announcement(402, "bob", streamText(qPrintable(type), sv, 1234))));
    QCOMPARE(m_host.take(), kinds ? QStringList { QStringLiteral("destroy bob 0 %1").arg(kinds) } : QStringList());
    QVERIFY(!m_room->onMediaMessage(announcement(400, "bob", streamText(qPrintable(type), sv, 1234))));
    // Text that cannot be read may be refused or taken, but if it is taken it must not be
    // reported.
    QVERIFY(!m_room->onMediaMessage(announcement(401, "bob", "not json")) || m_host.take().isEmpty());
}

// Each row spoils one value of an otherwise readable announcement, except the last, which is
// broken as a whole.
void tst_RtcRoomStreams::malformedAnnouncementsAreDropped_data()
{
    QTest::addColumn<QString>("text");
    const QString description = QStringLiteral(R"(\"index\":0,\"w\":640)");
    // This local name hides the function announcement() inside this method. The ssrc goes in
    // without quotes, so a row can pass a number, a quoted text or an object. The backslashes in
    // the raw strings stay in the text and keep userData a JSON string.
    const auto announcement = [&](const QString &ssrc, const QString &userData) {
        return QStringLiteral(R"({"type":"VIDEO","ssrc":%1,"userData":"{%2}"})").arg(ssrc, userData);
    };
    // One more than 4294967295, the largest value of 32 bits without a sign.
    QTest::newRow("ssrc beyond 32 bits") << announcement("4294967296", description);
    QTest::newRow("negative ssrc") << announcement("-1", description);
    QTest::newRow("ssrc of text") << announcement(R"("12")", description);
    QTest::newRow("ssrc an object") << announcement("{}", description);
    // One more than 2147483647, the largest int.
    QTest::newRow("index beyond an int") << announcement("5", R"(\"index\":2147483648)");
    QTest::newRow("width an array") << announcement("5", R"(\"index\":0,\"w\":[1])");
    QTest::newRow("name a number") << announcement("5", R"(\"index\":0,\"name\":7)");
    QTest::newRow("sv beyond 64 bits") << announcement("5", R"(\"sv\":1e300)");
    QTest::newRow("type a number") << QStringLiteral(R"({"type":2,"ssrc":5,"userData":"{}"})");
    QTest::newRow("userData an object") << QStringLiteral(R"({"type":"VIDEO","ssrc":5,"userData":{"index":0}})");
    // The outer text is fine here; the nesting shows only when the userData string is parsed in
    // its turn.
    QTest::newRow("userData nested beyond the parser's limit")
        << QStringLiteral(R"({"type":"VIDEO","ssrc":5,"userData":"%1"})").arg(QString(5000, '['));
    QTest::newRow("announcement nested beyond the parser's limit") << QString(5000, '{');
}

// Whatever a member announces is read without an exception; a value of the wrong type or range drops
// the announcement.
void tst_RtcRoomStreams::malformedAnnouncementsAreDropped()
{
    QFETCH(QString, text);
    // The withdrawal takes the same text, so it has to stand the same bad values. The message
    // still counts as handled, which is why true is expected.
    for (uint32_t type : { 401u, 402u })
        QVERIFY(m_room->onMediaMessage(announcement(type, "bob", text.toStdString())));
    QCOMPARE(m_host.take(), QStringList());
    for (int kind : rtc::kMediaKinds)
        QVERIFY(!m_room->hasStream("bob", 0, kind));
}

// The second announcement has the same user, index and kind but a new ssrc. The room has to stop
// the old stream, report the new one and play it, in that order, without another startPlay from
// the caller.
void tst_RtcRoomStreams::announcedAgainWhilePlayingReplaysUnderTheSameIds()
{
    m_room->onMediaMessage(announcement(401, "bob", streamText("VIDEO", 0, 77)));
    // 100 is the base of the play ids: audio would use 100 itself, video uses 101.
    QCOMPARE(m_room->startPlay("bob", 100, 0, 2, nullptr, 1), 0);
    m_host.take();
    m_room->onMediaMessage(announcement(401, "bob", streamText("VIDEO", 0, 78)));
    QCOMPARE(m_host.take(), QStringList({ "stop bob 1 2", "create bob 0 2", "play bob 1 2 0" }));
    QCOMPARE(callsOf("AveStartPlayVideo"), QStringList({ "101@10.0.0.1:1", "101@10.0.0.1:1" }));
    // The second argument is the ssrc, so the replay has to use 78 and not the 77 it started with.
    QCOMPARE(rtcengine::fake::calls("AveStartPlayVideo").back().args.at(1), std::string("78"));
}

// Five plays take the ids 0 to 4. The stops free 3 and then 1, and the next play gets 1, the
// smaller one, although 3 was free earlier.
void tst_RtcRoomStreams::hisiIdsSmallestFreeFirst()
{
    for (int user = 0; user < 5; ++user) {
        const std::string id = "u" + std::to_string(user);
        m_room->onMediaMessage(announcement(401, id, streamText("VIDEO", 0, 10 + user)));
        // The bases lie ten apart (0, 10, 20 and so on), so the play ids of different users cannot
        // meet.
        m_room->startPlay(id, 10 * user, 0, 2, nullptr, 1);
    }
    m_room->stopPlay("u3", 0, 2);
    m_room->stopPlay("u1", 0, 2);
    m_room->onMediaMessage(announcement(401, "u9", streamText("VIDEO", 0, 99)));
    m_room->startPlay("u9", 90, 0, 2, nullptr, 1);
    QCOMPARE(m_engine.hisi, QStringList({ "+0", "+1", "+2", "+3", "+4", "-3", "-1", "+1" }));
}

// Kinds 3 are audio and video (1 + 2), played as 200 and 201. The stop asks for 19 (1 + 2 + 16),
// but small video was never played, so it gives no line and its id stays 0.
void tst_RtcRoomStreams::stopReportsEachPlayedKindInOrder()
{
    m_room->onMediaMessage(announcement(401, "bob", streamText("AUDIO", 0, 5)));
    m_room->onMediaMessage(announcement(401, "bob", streamText("VIDEO", 0, 6)));
    m_room->startPlay("bob", 200, 0, 3, nullptr, 1);
    m_host.take();
    int videoId = 0, audioId = 0, smallVideoId = 0;
    // The out parameters come in the order video, audio, small video, while the reports come audio
    // first.
    m_room->stopPlay(&videoId, &audioId, &smallVideoId, "bob", 0, 19);
    QCOMPARE(m_host.take(), QStringList({ "stop bob 1 1", "stop bob 1 2" }));
    QCOMPARE(audioId, 200);
    QCOMPARE(videoId, 201);
    QCOMPARE(smallVideoId, 0);
    // Nothing is left to stop, so a repeated stop must stay silent.
    m_room->stopPlay(&videoId, &audioId, &smallVideoId, "bob", 0, 19);
    QVERIFY(m_host.take().isEmpty());
}

// The first server answers -22 for audio, so the list moves on and audio starts on the second
// under the same id 501. Video then starts straight on the second server, which is now in front.
// The refused try is not reported; the host sees only the final result.
void tst_RtcRoomStreams::publishRetriesRefusedAudioOnTheNextServer()
{
    m_engine.publish = { { "10.0.0.1", 1 }, { "10.0.0.2", 2 } };
    // The result holds for this one server; the form without a server, used in the next test,
    // holds for all of them.
    rtcengine::fake::setResult("AveStartPublishAudio", "10.0.0.1:1", -22);
    rtc::RtcMediaProfile profile;
    profile.setMediaType(static_cast<rtc::MediaType>(3));
    int videoId = 0, audioId = 0, smallVideoId = 0;
    QCOMPARE(m_room->startPublish(profile, &videoId, &audioId, &smallVideoId, 0), 0);
    QCOMPARE(audioId, 501);
    QCOMPARE(videoId, 502);
    QCOMPARE(callsOf("AveStartPublishAudio"), QStringList({ "501@10.0.0.1:1", "501@10.0.0.2:2" }));
    QCOMPARE(callsOf("AveStartPublishVideo"), QStringList({ "502@10.0.0.2:2" }));
    QCOMPARE(m_host.take(), QStringList({ "publish 0 1 1 0", "publish 0 1 2 0" }));
    QVERIFY(m_room->isPublishing(0, 1) && m_room->isPublishing(0, 2));
    // Both kinds are being published already, so the call answers -2 and reports nothing.
    QCOMPARE(m_room->startPublish(profile, &videoId, &audioId, &smallVideoId, 0), -2);
    QVERIFY(m_host.take().isEmpty());
}

// With a single server there is no next one to try, so audio is reported as failed with code 2.
// Video and small video are published all the same, and the call as a whole returns 0.
void tst_RtcRoomStreams::publishGivesUpAudioOnTheLastServerAndGoesOn()
{
    rtcengine::fake::setResult("AveStartPublishAudio", -22);
    rtc::RtcMediaProfile profile;
    profile.setMediaType(static_cast<rtc::MediaType>(19));
    int videoId = 0, audioId = 0, smallVideoId = 0;
    QCOMPARE(m_room->startPublish(profile, &videoId, &audioId, &smallVideoId, 0), 0);
    QCOMPARE(m_host.take(), QStringList({ "publish 0 0 1 2", "publish 0 1 2 0", "publish 0 1 16 0" }));
    // The failed audio leaves no entry behind, and its id 501 is stopped in the engine.
    QVERIFY(!m_room->hasPublishInfo(0, 1));
    QCOMPARE(callsOf("AveStopPublishAudio"), QStringList({ "501@" }));
    // The small video is always fed by pushed frames (fourth argument 1).
    QCOMPARE(rtcengine::fake::calls("AveStartPublishVideo").back().args.at(3), std::string("1"));
}

// Unlike a stopped play, which gives a line for each kind, a stopped publish gives one line with
// the kinds added up: 1 + 2 = 3. It names the user's own id from init().
void tst_RtcRoomStreams::stopPublishReportsTheStoppedKinds()
{
    rtc::RtcMediaProfile profile;
    profile.setMediaType(static_cast<rtc::MediaType>(3));
    int videoId = 0, audioId = 0, smallVideoId = 0;
    m_room->startPublish(profile, &videoId, &audioId, &smallVideoId, 0);
    m_host.take();
    // Set back to 0 so that the checks below prove that stopPublish writes the ids itself.
    videoId = audioId = 0;
    QCOMPARE(m_room->stopPublish(&videoId, &audioId, &smallVideoId, 0, 3), 0);
    QCOMPARE(m_host.take(), QStringList { "destroy me 0 3" });
    QCOMPARE(audioId, 501);
    QCOMPARE(videoId, 502);
    QCOMPARE(m_room->stopPublish(&videoId, &audioId, &smallVideoId, 0, 3), -2);
    QVERIFY(m_host.take().isEmpty());
}

void tst_RtcRoomStreams::muteIsAppliedAgainAfterARestartAndClearedByTheStop()
{
    rtc::RtcMediaProfile profile;
    profile.setMediaType(static_cast<rtc::MediaType>(3));
    profile.setCameraInfo(rtc::RtcDeviceInfo(0, "cam", "usb-cam-7", rtc::RtcDeviceInfo::Camera));
    int videoId = 0, audioId = 0, smallVideoId = 0;
    m_room->startPublish(profile, &videoId, &audioId, &smallVideoId, 0);
    // "cam-7" is only a part of the device id "usb-cam-7" and has to match; "cam-8" must not.
    QVERIFY(m_room->publishesFromCamera("cam-7"));
    QVERIFY(!m_room->publishesFromCamera("cam-8"));
    rtc::RtcRoomPublishLookup lookup(*m_room);
    QCOMPARE(rtc::publishsettings::setMicMute(lookup, true, 0), 0);
    QVERIFY(m_room->isMicMuted());
    // A restart (as the reconnect thread makes it) applies the mute to the audio of index 0 again.
    QCOMPARE(m_room->stopPrivatePublish(0, 1), 0);
    // A copy of the profile cut down to audio, as only audio was stopped above; video keeps
    // running.
    rtc::RtcMediaProfile audio = profile;
    audio.setMediaType(rtc::MediaAudio);
    // The old audio id is passed in, so the restarted audio runs under 501 again.
    m_room->startPrivatePublish(audio, 0, audioId, 0, 0, false, rtc::RtcStreamInfo());
    const auto mutes = rtcengine::fake::calls("AveEnableMixMicMute");
    // One call comes from setMicMute and one from the restart. The last one carries the id 501 and
    // "1" for muted.
    QCOMPARE(int(mutes.size()), 2);
    QCOMPARE(mutes.back().args, std::vector<std::string>({ "501", "1" }));
    // The stop by the user ends the mute and the camera's use, whereas the private stop above had
    // to keep the mute for the restart.
    m_room->stopPublish(&videoId, &audioId, &smallVideoId, 0, 3);
    QVERIFY(!m_room->isMicMuted());
    QVERIFY(!m_room->publishesFromCamera("cam-7"));
}

// A second report of the same break does nothing; without network the server list stays as it is and
// nothing restarts until the network is back.
void tst_RtcRoomStreams::brokenPlayIsStoppedOnceAndPlayedAgainOnceTheNetworkIsBack()
{
    // Two servers, so that a move of the list would be visible in the front entry.
    m_engine.play = { { "10.0.0.1", 1 }, { "10.0.0.2", 2 } };
    m_room->onMediaMessage(announcement(401, "bob", streamText("VIDEO", 0, 77)));
    m_room->startPlay("bob", 100, 0, 2, nullptr, 1);
    m_host.take();
    // The network is taken down before the break is reported, so the restart has to wait and the
    // checks below see the state in between.
    m_engine.network->store(false);
    m_room->reconnectPlay(101);
    m_room->reconnectPlay(101);
    m_room->reconnectPlay(999); // no entry: nothing
    QCOMPARE(callsOf("AveStopPlayVideo").size(), 1);
    // The host is not told of the break; the stream just counts as reconnecting.
    QVERIFY(m_host.take().isEmpty());
    QVERIFY(m_room->isPlayReconnecting("bob", 0, 2));
    QCOMPARE(m_engine.play.front().address, std::string("10.0.0.1"));
    QCOMPARE(callsOf("AveStartPlayVideo").size(), 1);

    m_engine.network->store(true);
    // The restart happens in the background, so the test polls for up to ten seconds for the
    // second start.
    QTRY_COMPARE_WITH_TIMEOUT(callsOf("AveStartPlayVideo").size(), 2, 10000);
    QCOMPARE(callsOf("AveStartPlayVideo").back(), QStringLiteral("101@10.0.0.1:1"));
    QCOMPARE(rtcengine::fake::calls("AveStartPlayVideo").back().args.at(1), std::string("77"));
    // The engine call can be seen before the room has finished the restart, so this is waited for
    // separately before the state and the report are checked.
    QTRY_VERIFY_WITH_TIMEOUT(!m_room->isPlayReconnecting("bob", 0, 2), 10000);
    QVERIFY(m_room->isPlaying("bob", 0, 2));
    QCOMPARE(m_host.take(), QStringList({ "play bob 1 2 0" }));
    int breaks = 0;
    // Other events may be in the log, so only those of type 12007 are counted. Three reports were
    // made, one of them for an unknown id, yet a single record is expected.
    for (const rtc::RtcEventRecord &record : rtc::RtcLog::instance().records()) {
        if (record.type != 12007)
            continue;
        ++breaks;
        QCOMPARE(record.level, 2);
        QCOMPARE(record.msg,
            std::string(R"({"id":101,"playId":101,"remoteId":77,"tags":"Media_PlayDisconnect","type":"video"})"));
    }
    QCOMPARE(breaks, 1);
}

void tst_RtcRoomStreams::brokenPublishIsPublishedAgainUnderItsIdOnTheNextServer()
{
    // The network stays up here, so unlike in the play test the list moves on and the restart uses
    // the second server.
    m_engine.publish = { { "10.0.0.1", 1 }, { "10.0.0.2", 2 } };
    rtc::RtcMediaProfile profile;
    profile.setMediaType(static_cast<rtc::MediaType>(1));
    int videoId = 0, audioId = 0, smallVideoId = 0;
    QCOMPARE(m_room->startPublish(profile, &videoId, &audioId, &smallVideoId, 0), 0);
    m_host.take();
    m_room->reconnectPublish(audioId);
    // The stop is checked without waiting: it has to be done by the time reconnectPublish returns.
    QCOMPARE(callsOf("AveStopPublishAudio"), QStringList({ "501@" }));
    QTRY_COMPARE_WITH_TIMEOUT(callsOf("AveStartPublishAudio").size(), 2, 10000);
    // The broken server went to the end of the list.
    QCOMPARE(callsOf("AveStartPublishAudio"), QStringList({ "501@10.0.0.1:1", "501@10.0.0.2:2" }));
    QTRY_VERIFY_WITH_TIMEOUT(m_room->isPublishing(0, 1), 10000);
    QVERIFY(!m_room->getReconnectInfoById(501).pending);
    QVERIFY(m_host.take().isEmpty()); // an audio restart is not reported
}

// Makes a main() with an event loop but no GUI. The moc file is included below because the class
// with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(tst_RtcRoomStreams)
#include "tst_rtcroomstreams.moc"
