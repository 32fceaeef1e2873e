#pragma once

#include "framereassembler.h"
#include "mediawire.h"
#include "rtcengine.h"
#include "udpsocket.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rtcengine {

using Clock = std::chrono::steady_clock;

// Results of the loopback engine's calls.
enum class LoopbackResult : int {
    Ok = 0,
    Failed = -1, // no engine, bad argument, unknown stream
    ServerFailed = -22 // the relay refused or did not answer: another server may be tried
};

// The loopback engine: real media over UDP through the media relay stand-in. A publish registers its
// stream id as ssrc and sends raw I420 frames (camera: synthetic test pattern; pushed: pulled through
// entry 13 at the profile's frame rate) or 10 ms blocks of 48 kHz stereo PCM; a play subscribes to an
// ssrc and hands what arrives to entries 10 and 15. Broken streams raise entries 0 and 1 once each; the
// streams at one relay are pinged together, so a relay that is lost breaks them together, in id order.
//
// Threads: start calls block the caller until the relay answers (bounded by the answer time-out); a
// receive thread delivers remote media, a worker thread produces local media and watches liveness.
// Entries are never called under the engine's lock. One per process.
class LoopbackEngine
{
public:
    static LoopbackEngine &instance();
    ~LoopbackEngine();

    int create(const AveCallbackTable *table);
    void setTimeouts(int ackTimeoutMs, int silenceTimeoutMs);

    int openCamera(int testId, int fps, int width, int height);
    int closeCamera(int testId);
    // Device tests by handle: every 100 ms a recording test raises entry 3 with the synthetic
    // microphone's level, a playout test entry 5 with the level of the file's next 100 ms (the file
    // repeats; raw 48 kHz 16-bit stereo). Levels run from 0 to 10. Nothing after the close.
    int openRecordingTest(int handle);
    int openPlayoutTest(int handle, const char *soundFilePath);
    int closeLevelTest(int handle);

    int startPublishAudio(int streamId, const char *description, const char *address, int port);
    int startPublishVideo(int streamId, uint8_t kind, bool pushedFrames, int width, int height, int fps,
        const char *description, const char *address, int port);
    int stopPublish(int streamId);
    int setMute(int streamId, bool mute);
    int setExternalPcm(int streamId, bool on);
    int pushPcm(const unsigned char *data, int length, int streamId);
    int reconfigureVideo(int streamId, int width, int height, int fps);
    int hasVideoPublish(int streamId);

    int startPlay(int localId, int ssrc, uint8_t kind, const char *address, int port);
    int stopPlay(int localId, int ssrc);

private:
    struct Liveness
    {
        Clock::time_point lastHeard;
        Clock::time_point nextPing;
        bool broken = false;
    };
    // A stream to be reported broken: by entry 0 (a publish) or entry 1 (a play).
    struct Broken
    {
        int id = 0; // the publish's stream id or the play's local id
        bool publish = false;
    };
    struct Answer
    {
        mediawire::Endpoint relay; // only the relay asked may answer
        int status = -1; // mediawire::AckStatus, -1 while waiting
    };
    struct Publish;
    struct Play;
    struct Camera;
    struct LevelTest;

    LoopbackEngine() = default;
    int awaitAck(const mediawire::Endpoint &relay, const std::vector<uint8_t> &request, uint32_t requestId);
    int startPublish(std::shared_ptr<Publish> publish, const std::string &description);
    uint32_t nextRequestId();

    struct VideoJob
    {
        std::shared_ptr<Publish> publish;
        bool pushed;
        int width;
        int height;
    };
    struct AudioJob
    {
        std::shared_ptr<Publish> publish;
        bool external;
        bool muted;
        std::deque<std::vector<uint8_t>> pcm;
    };
    struct DueWork
    {
        AveCallbackTable table {};
        std::vector<std::pair<mediawire::Endpoint, std::vector<uint8_t>>> pings;
        std::vector<VideoJob> video;
        std::vector<AudioJob> audio;
        std::vector<std::shared_ptr<Camera>> cameras;
        std::vector<std::pair<int, std::shared_ptr<LevelTest>>> levelTests; // by handle
        std::vector<Broken> broken; // in stream id order
    };

    AveCallbackTable table();
    void receiveLoop();
    void handleDatagram(const uint8_t *data, size_t size, const mediawire::Endpoint &from);
    void handleAck(const mediawire::Header &header, const uint8_t *data, size_t size, const mediawire::Endpoint &from);
    void handleVideo(
        const mediawire::Header &header, const uint8_t *data, size_t size, const mediawire::Endpoint &from);
    void handleAudio(const mediawire::Header &header, uint8_t *data, size_t size, const mediawire::Endpoint &from);
    void handleLiveness(
        const mediawire::Header &header, const uint8_t *data, size_t size, const mediawire::Endpoint &from);
    std::shared_ptr<Play> playFor(uint32_t ssrc, bool audio, const mediawire::Endpoint &from);
    void raiseBroken(const std::vector<Broken> &broken);

    void workLoop();
    static void advance(Clock::time_point &next, Clock::duration period, Clock::time_point now);
    Clock::time_point collectDueWork(Clock::time_point now, DueWork *work);
    Clock::time_point watchRelays(Clock::time_point now, DueWork *work);
    Clock::time_point runDueWork(Clock::time_point now);
    void produceVideo(const VideoJob &job, const AveCallbackTable &entries);
    void produceAudio(AudioJob &job, const AveCallbackTable &entries);
    void produceCamera(Camera &camera, const AveCallbackTable &entries);
    void produceLevel(LevelTest &test, const AveCallbackTable &entries);
    int openLevelTest(int handle, std::shared_ptr<LevelTest> test);
    void sendFrame(Publish &publish, const uint8_t *frame, int length, int width, int height);

    std::mutex m_mutex;
    std::condition_variable m_changed; // answers arrived, streams changed, stop
    const AveCallbackTable *m_table = nullptr;
    mediawire::UdpSocket m_socket;
    std::map<int, std::shared_ptr<Publish>> m_publishes; // by stream id (= ssrc)
    std::map<int, std::shared_ptr<Play>> m_plays; // by local stream id
    std::map<int, std::shared_ptr<Camera>> m_cameras; // by camera-test id
    std::map<int, std::shared_ptr<LevelTest>> m_levelTests; // by device-test handle
    int m_raisingLevelOf = -1; // the handle whose level the worker raises now
    std::condition_variable m_levelRaised;
    std::map<uint32_t, Answer> m_answers; // by request id
    uint32_t m_requestId = 0;
    int m_ackTimeoutMs = 2000;
    int m_silenceTimeoutMs = 3000;
    bool m_workChanged = false; // wakes the worker early: a stream or camera came
    bool m_stop = false;
    std::thread m_receiver;
    std::thread m_worker;
};

} // namespace rtcengine
