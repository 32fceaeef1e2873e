// The room object's plays: starting a member's audio, video and small video on up to three play
// servers, the silent and the reported stop, the hisi records and the "play" event records.
#include "rtcroomobject.h"

#include "rtchostcalls.h"

#include "rtclog.h"
#include "rtcutils.h"

#include "rtcengine.h"

#include <algorithm>

namespace rtc {

namespace {

// Kinds are bit flags: a request combines them, so 19 asks for all three, while the helpers below
// and the per-kind methods take exactly one bit.
constexpr int kAudio = 1;
constexpr int kVideo = 2;
constexpr int kSmallVideo = 16;
// The one result that moves a play on to the next server; any other non-zero result ends the
// attempt for that kind at once.
constexpr int kServerFailed = -22; // this server failed; another may be tried
constexpr int kMaxServers = 3;
constexpr int kPlayDelayMs = 3000;
constexpr int kPlayMode = 2;

const char *kindName(int kind)
{
    switch (kind) {
    case kAudio:
        return "audio";
    case kVideo:
        return "video";
    case kSmallVideo:
        return "smallVideo";
    default:
        return "";
    }
}

// Returns a reference into info, so info must outlive its use. Whatever is neither audio nor video
// falls through to small video, so a combined mask such as 3 would pick the wrong field.
int32_t &localIdOf(RtcStreamInfo &info, int kind)
{
    return kind == kAudio ? info.localAudioId : kind == kVideo ? info.localVideoId : info.localSmallVideoId;
}

uint32_t ssrcOf(const RtcStreamInfo &info, int kind)
{
    return kind == kAudio ? info.audioSsrc : kind == kVideo ? info.videoSsrc : info.smallVideoSsrc;
}

int *outOf(int kind, int *videoId, int *audioId, int *smallVideoId)
{
    return kind == kAudio ? audioId : kind == kVideo ? videoId : smallVideoId;
}

} // namespace

std::vector<RtcServerAddr> RtcRoomObject::servers(bool publish) const
{
    // The atomic pointer is loaded once, so the null check and the call use the same value.
    // Without an engine the list is empty, which startPlay reports as a missing play server.
    RtcMediaPrivateCallback *engine = m_engine.load();
    if (!engine)
        return {};
    return publish ? engine->getPublishServers() : engine->getPlayServers();
}

// After a -22 while the network is up: the first server goes to the end, not counted as failed.
void RtcRoomObject::rotateServer(bool publish)
{
    // With the network down the order stays as it is. startPrivatePlay walks its own copy of the
    // list, so a rotation does not shift the servers of a request under way. If A and B fail in
    // turn, A,B,C becomes B,C,A and then C,A,B for the next request.
    RtcMediaPrivateCallback *engine = m_engine.load();
    if (!engine || !engine->isNetworkConnected())
        return;
    if (publish)
        engine->changePublishServerList(RtcServerAddr());
    else
        engine->changePlayServerList(RtcServerAddr());
}

void RtcRoomObject::reportPlay(
    bool ok, const std::string &text, const std::string &userId, int index, int kinds, int code) const
{
    // Everything is captured by value because the call may be held back until after this method
    // and its caller's locals are gone.
    RtcHostCalls::call(host(), [ok, text, roomId = m_roomId, userId, index, kinds, code](RtcMediaCallback &h) {
        h.onPlayResult(ok, text, roomId, userId, index, static_cast<MediaType>(kinds),
            static_cast<RtcMediaCallback::MEDIAERRORCODE>(code));
    });
}

int RtcRoomObject::startPlay(const std::string &userId, int base, int index, int kinds, void *renderTarget, int codec)
{
    // Must be declared before the guard: locals are destroyed in reverse order, so the lock is
    // released first and the held-back calls run afterwards. Swapped, the host would be called
    // with the play lock held.
    RtcHostCalls heldBack; // the results reach the host once the play lock is released
    std::lock_guard<std::mutex> guard(m_playMutex);
    static const char *const kMissing[] = { "not exist audio", "not exist video", "not exist small video" };
    for (int slot = 0; slot < 3; ++slot) {
        const int kind = kMediaKinds[slot];
        // One missing kind refuses the whole request before anything starts. With kinds 3, audio
        // announced and video not, the host gets one failure with kinds 3 and code 4, and the
        // audio is not started either.
        if ((kinds & kind) && !hasStream(userId, index, kind)) {
            reportPlay(false, kMissing[slot], userId, index, kinds, 4);
            return -1;
        }
    }
    if (servers(false).empty()) {
        log(__LINE__, "rtc::RtcRoomObject::startPlay", "get play server ip failed");
        reportPlay(false, "get play server ip failed", userId, index, kinds, 1);
        return -1;
    }
    int toStart = 0;
    for (int kind : kMediaKinds) {
        if (!(kinds & kind))
            continue;
        // A kind waiting for a restart is not started here, or it would be started twice; its
        // record only takes over the ids of this request.
        if (isPlayReconnecting(userId, index, kind)) {
            log(__LINE__, "rtc::RtcRoomObject::startPlay",
                "play exist reconnect:" + userId + " index:" + std::to_string(index) + " type:" + std::to_string(kind));
            movePendingPlay(userId, index, kind, base);
            continue;
        }
        toStart |= kind;
    }
    // The result is ignored because startPrivatePlay returns 0 in every case. A return of 0 from
    // here means the request was taken; whether each kind plays is told by onPlayResult.
    if (toStart != 0)
        startPrivatePlay(userId, base, index, toStart, true, renderTarget, codec);
    return 0;
}

// The play task registers this request's ids for the stream, which drops the ids registered before: a
// pending replay moves to them, or it would play under an id whose frames reach nobody.
void RtcRoomObject::movePendingPlay(const std::string &userId, int index, int kind, int base)
{
    RtcReconnectInfo entry = getReconnectInfo(userId, index, kind, false);
    const int localId = kind == kAudio ? base : kind == kVideo ? base + 1 : base + 2;
    // An index of -1 means no record was found. A record that is not pending, or is already filed
    // under the new id, stays untouched.
    if (entry.index == -1 || !entry.pending || entry.key == localId)
        return;
    // Records are filed by local id, so a new id means removing the old record and setting a new
    // one. With base 100, a pending video moves to 101, with audioStreamId 100, videoStreamId 101
    // and smallVideoStreamId 0.
    m_reconnects.remove(entry.key);
    entry.localStreamId = localId;
    entry.audioStreamId = base;
    entry.videoStreamId = kind == kVideo ? base + 1 : 0;
    entry.smallVideoStreamId = kind == kSmallVideo ? base + 2 : 0;
    setReconnectInfo(localId, entry);
}

// Expects the play lock to be held already. The mutex is not recursive, so taking it here would
// deadlock when startPlay is the caller.
int RtcRoomObject::startPrivatePlay(
    const std::string &userId, int base, int index, int kinds, bool notify, void *renderTarget, int codec)
{
    static const char *const kPlaying[] = { "is playing audio:", "is playing video:", "is playing smallvideo:" };
    for (int slot = 0; slot < 3; ++slot) {
        const int kind = kMediaKinds[slot];
        if ((kinds & kind) && isPlaying(userId, index, kind)) {
            log(__LINE__, "rtc::RtcRoomObject::startPrivatePlay", kPlaying[slot] + userId);
            // A kind that already plays is stopped without a report and then started anew, so a
            // repeated request replaces the play instead of adding a second one.
            stopPrivatePlay(userId, index, kind);
        }
    }
    const std::vector<RtcServerAddr> list = servers(false);
    const int count = std::min(int(list.size()), kMaxServers);
    // Shared by all kinds and never reset: if audio gets -22 on server 0 and starts on server 1,
    // video begins at server 1.
    int server = 0;
    for (int kind : kMediaKinds) {
        if (!(kinds & kind))
            continue;
        // A -22 on a server that is not the last moves this kind and the ones after it to the next server.
        int ret = 0;
        // The last server always makes startPlayKind return true, so the index stays below count
        // and later kinds still get their try there. The bound keeps an empty list from being
        // indexed.
        while (server < count
            && !startPlayKind(userId, base, index, kind, notify, renderTarget, codec, list[size_t(server)],
                server == count - 1, &ret)) {
            ++server;
        }
    }
    return 0;
}

// True when the kind is done (started or given up); false when the next server is to be tried.
bool RtcRoomObject::startPlayKind(const std::string &userId, int base, int index, int kind, bool notify,
    void *renderTarget, int codec, const RtcServerAddr &server, bool lastServer, int *ret)
{
    // A copy of the announced stream supplies the ssrc, description and picture size; the local
    // ids of this play are filled in below.
    RtcStreamInfo rec = getStreamInfo(userId, index, kind);
    // The three kinds take consecutive ids from base: with base 100, audio is 100, video 101 and
    // small video 102. movePendingPlay uses the same rule, so both must change together.
    const int localId = kind == kAudio ? base : kind == kVideo ? base + 1 : base + 2;
    rec.localAudioId = kind == kAudio ? base : 0;
    rec.localVideoId = kind == kVideo ? localId : 0;
    if (kind == kSmallVideo)
        rec.localSmallVideoId = localId;
    rec.kinds = kind;
    // The engine calls and the event record take it as int with the same 32 bits, while the logs
    // print it unsigned: 4000000000 in a log is -294967296 in the event.
    const uint32_t ssrc = ssrcOf(rec, kind);
    // Built from user and index only, so the audio and video of one stream pass the same name to
    // the engine.
    const std::string sync = "sync_" + userId + "_" + std::to_string(index);
    if (kind == kAudio) {
        *ret = AveStartPlayAudio(
            localId, int(ssrc), 1, sync.c_str(), rec.description, server.address.c_str(), server.port);
    } else {
        rec.renderTarget = renderTarget;
        rec.codec = codec;
        *ret = AveStartPlayVideo(localId, int(ssrc), 1, sync.c_str(), renderTarget, codec, kPlayDelayMs,
            rec.description, server.address.c_str(), server.port, kPlayMode);
    }
    // Recorded for each attempt, before the result is examined: a play that fails on two servers
    // and starts on the third leaves three start events.
    recordPlayEvent(*ret, true, rec.userId, index, kind, localId, int(ssrc), server.address, server.port, rec.width,
        rec.height, rec.fps, rec.bits);
    const std::string call = kind == kAudio ? "AveStartPlayAudio audio"
        : kind == kVideo                    ? "AveStartPlayVideo video"
                                            : "AveStartPlayVideo Smallvideo";
    const std::string where
        = " index:" + std::to_string(index) + " ip:" + server.address + " port:" + std::to_string(server.port);
    // A failed start is still stopped in the engine, because the next server is tried with the
    // same local id.
    if (*ret != 0) {
        if (kind == kAudio)
            AveStopPlayAudio(localId, int(ssrc));
        else
            AveStopPlayVideo(localId, int(ssrc));
        log(__LINE__, "rtc::RtcRoomObject::startPrivatePlay",
            call + " failed ret:" + std::to_string(*ret) + "locale:" + std::to_string(localId)
                + " reomte:" + std::to_string(ssrc) + where);
        // The rotation also happens when the last server fails, so it comes before the test for a
        // remaining server.
        if (*ret == kServerFailed)
            rotateServer(false);
        if (*ret == kServerFailed && !lastServer)
            return false;
        // Reached when no further server will be tried: code 2 if the last one gave -22, 100 for
        // any other engine error. Without notify, the failure shows only in the log and the event
        // record.
        if (notify)
            reportPlay(false, "", userId, index, kind, *ret == kServerFailed ? 2 : 100);
        return true;
    }
    log(__LINE__, "rtc::RtcRoomObject::startPrivatePlay",
        call + " succesed locale:" + std::to_string(localId) + " remote:" + std::to_string(ssrc) + where);
    // Holds what a later restart needs, including the server that worked. audioStreamId carries
    // base for video kinds too, while the other two ids are set only for their own kind; stopPlay
    // reads the matching one for a pending play.
    RtcReconnectInfo entry;
    entry.userId = userId;
    entry.index = index;
    entry.kind = kind;
    entry.renderTarget = renderTarget;
    entry.localStreamId = localId;
    entry.remoteSsrc = int32_t(ssrc);
    entry.audioStreamId = base;
    entry.videoStreamId = kind == kVideo ? base + 1 : 0;
    entry.smallVideoStreamId = kind == kSmallVideo ? base + 2 : 0;
    entry.codec = codec;
    entry.server = server;
    // Both tables are filled before success is reported, so by then isPlaying and the stop methods
    // already find the play.
    setReconnectInfo(localId, entry);
    setPlayInfo(userId, index, rec, kind);
    if (kind != kAudio) {
        // Running out of ids does not fail the play: it goes on without a hisi record, and
        // releaseHisiId later finds nothing for it.
        const int hisiId = getHisiId();
        if (hisiId >= 0)
            setHisiInfo(localId, RtcHisiInfo { false, index, kind, hisiId, userId });
    }
    // Video successes are reported also for a replay; audio only when asked to.
    if (notify || kind != kAudio)
        reportPlay(true, "", userId, index, kind, 0);
    return true;
}

void RtcRoomObject::setHisiInfo(int localId, RtcHisiInfo info)
{
    // The engine is told before the map lock is taken, so no hisi lock is held during the call.
    // The record is stored even without an engine, replacing an earlier one for the same local id.
    if (RtcMediaPrivateCallback *engine = m_engine.load())
        engine->addHisiStream(m_roomId, info.userId, info.index, info.kind, localId, info.hisiId);
    std::lock_guard<std::mutex> guard(m_hisiMapMutex);
    m_hisiMap[uint32_t(localId)] = info;
}

void RtcRoomObject::releaseHisiId(int localId)
{
    // Filled from a copy, so the map lock is free again before the engine is called and before the
    // pool lock is taken.
    RtcHisiInfo info;
    {
        std::lock_guard<std::mutex> guard(m_hisiMapMutex);
        const auto found = m_hisiMap.find(uint32_t(localId));
        if (found != m_hisiMap.end())
            info = found->second;
    }
    // Plays that got no hisi id have no record, and info keeps its defaults. A default RtcHisiInfo
    // must therefore hold a negative id, or a bogus one would enter the pool.
    if (info.hisiId < 0)
        return;
    // Comes before the id returns to the pool; otherwise a new play could draw the id while the
    // engine still links it to the old stream.
    if (RtcMediaPrivateCallback *engine = m_engine.load())
        engine->removeHisiStream(info.hisiId);
    {
        std::lock_guard<std::mutex> guard(m_hisiMutex);
        m_hisiPool.push_back(info.hisiId);
        // Keeps the pool ascending, as handing out the smallest free id needs: returning 1 to 3,5
        // gives 1,3,5.
        std::sort(m_hisiPool.begin(), m_hisiPool.end());
    }
    std::lock_guard<std::mutex> guard(m_hisiMapMutex);
    m_hisiMap.erase(uint32_t(localId));
}

void RtcRoomObject::recordPlayEvent(int ret, bool start, const std::string &userId, int index, int kind, int localId,
    int remoteId, const std::string &ip, int port, int width, int height, int fps, int bits)
{
    Json::Value message(Json::objectValue);
    message["tags"] = "play";
    message["userId"] = userId;
    message["index"] = index;
    message["type"] = kindName(kind);
    message["local"] = localId;
    message["remote"] = remoteId;
    message["ip"] = ip;
    message["port"] = port;
    message["w"] = width;
    message["h"] = height;
    message["fps"] = fps;
    message["bits"] = bits;
    // 12004 marks a start attempt, successful or not, and 12005 a stop; ret tells the outcome.
    // Stops pass an empty ip and port 0.
    roomEvent(start ? 12004 : 12005, ret, message);
}

int RtcRoomObject::stopPlay(
    int *videoId, int *audioId, int *smallVideoId, const std::string &userId, int index, int kinds)
{
    RtcHostCalls heldBack; // host calls run once the lock below is released
    std::lock_guard<std::mutex> guard(m_playMutex);
    // Filled by slot in the first loop and read in the second, where noted tells which slots are
    // valid. All table entries are thus gone before the first engine stop.
    RtcStreamInfo stopped[3];
    int noted = 0;
    for (int slot = 0; slot < 3; ++slot) {
        const int kind = kMediaKinds[slot];
        if (!(kinds & kind))
            continue;
        int *out = outOf(kind, videoId, audioId, smallVideoId);
        if (isPlaying(userId, index, kind)) {
            noted |= kind;
            // Copied before the removal, since the ids and ssrc are still needed to stop the
            // stream in the engine.
            stopped[slot] = getPlayInfo(userId, index, kind);
            removePlayInfo(userId, index, kind);
            *out = localIdOf(stopped[slot], kind);
            // Without this the stream would keep its restart record after the caller had asked for
            // it to end.
            removeReconnectInfo(*out);
        } else if (isPlayReconnecting(userId, index, kind)) {
            // A play waiting for a restart is not added to noted: dropping its record is enough,
            // and there is no engine stop, event or onStopPlayResult. The caller learns of it
            // through the out id alone.
            const RtcReconnectInfo entry = getReconnectInfo(userId, index, kind, false);
            *out = kind == kAudio ? entry.audioStreamId
                : kind == kVideo  ? entry.videoStreamId
                                  : entry.smallVideoStreamId;
            removePlayReconnect(userId, index, kind);
        }
    }
    static const char *const kStart[]
        = { "start AveStopPlayAudio audio", "start AveStopPlayVideo ", "start AveStopPlayVideo small" };
    static const char *const kFailed[]
        = { "AveStopPlayStream audio failed", "AveStopPlayStream video failed", "AveStopPlayStream Smallvideo failed" };
    for (int slot = 0; slot < 3; ++slot) {
        const int kind = kMediaKinds[slot];
        if (!(noted & kind))
            continue;
        RtcStreamInfo &rec = stopped[slot];
        const int localId = localIdOf(rec, kind);
        const uint32_t ssrc = ssrcOf(rec, kind);
        log(__LINE__, "rtc::RtcRoomObject::stopPlay",
            kStart[slot] + userId + " lId:" + std::to_string(localId) + " rId:" + std::to_string(ssrc));
        // The play is already out of the tables, so a failed stop is not undone; it is logged,
        // recorded and passed to the host as ok false.
        const int ret = kind == kAudio ? AveStopPlayAudio(localId, int(ssrc)) : AveStopPlayVideo(localId, int(ssrc));
        // Only the two video kinds are given hisi ids, so audio has none to return.
        if (kind != kAudio)
            releaseHisiId(localId);
        recordPlayEvent(
            ret, false, rec.userId, index, kind, localId, int(ssrc), "", 0, rec.width, rec.height, rec.fps, rec.bits);
        if (ret != 0)
            log(__LINE__, "rtc::RtcRoomObject::stopPlay", kFailed[slot]);
        // One report for each stopped kind, unlike startPlay's refusals, which carry the whole
        // mask. The values are copied because heldBack delays the call until the lock is released.
        RtcHostCalls::call(host(), [roomId = m_roomId, userId, index, kind, ok = ret == 0](RtcMediaCallback &h) {
            h.onStopPlayResult(ok, "", roomId, userId, index, static_cast<MediaType>(kind));
        });
    }
    return 0;
}

int RtcRoomObject::stopPrivatePlay(const std::string &userId, int index, int kind)
{
    // Gives -1 without touching the engine, the same value as a failed stop, so callers cannot
    // tell the two apart.
    if (!isPlaying(userId, index, kind))
        return -1;
    RtcStreamInfo rec = getPlayInfo(userId, index, kind);
    removePlayInfo(userId, index, kind);
    const int localId = localIdOf(rec, kind);
    const uint32_t ssrc = ssrcOf(rec, kind);
    const std::string name = kind == kAudio ? "AveStopPlayAudio audio"
        : kind == kVideo                    ? "AveStopPlayVideo video"
                                            : "AveStopPlayVideo smallvideo";
    const int engineRet = kind == kAudio ? AveStopPlayAudio(localId, int(ssrc)) : AveStopPlayVideo(localId, int(ssrc));
    if (kind != kAudio)
        releaseHisiId(localId);
    // Any engine error becomes -1, and the event below records that, whereas stopPlay records the
    // engine's own code.
    const int result = engineRet == 0 ? 0 : -1;
    if (result != 0) {
        log(__LINE__, "rtc::RtcRoomObject::stopPrivatePlay", name + " failed:" + std::to_string(ssrc));
    } else {
        log(__LINE__, "rtc::RtcRoomObject::stopPrivatePlay",
            name + " succesed locale:" + std::to_string(localId) + " remote:" + std::to_string(ssrc)
                + " index:" + std::to_string(index));
    }
    recordPlayEvent(
        result, false, rec.userId, index, kind, localId, int(ssrc), "", 0, rec.width, rec.height, rec.fps, rec.bits);
    return result;
}

} // namespace rtc
