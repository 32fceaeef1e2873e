// The room object's restart of broken streams: a broken report marks the stream's reconnect entry
// pending and stops the stream silently; the room's reconnect thread restarts pending entries one at a
// time through the same start operations that first started them.
#include "rtcroomobject.h"

#include "rtchostcalls.h"

#include "rtclog.h"
#include "rtcmedialog.h"
#include "rtcutils.h"

namespace rtc {

namespace {

constexpr int kCheckStepMs = 100; // readiness checks and the pause after a pass
constexpr int kRestartPauseMs = 1000; // after each pending entry a pass handles
constexpr int kAttempts = 2;

const char *kindName(int kind)
{
    switch (kind) {
    case 1:
        return "audio";
    case 2:
        return "video";
    case 16:
        return "smallVideo";
    default:
        return "";
    }
}

} // namespace

bool RtcRoomObject::reconnectNetworkUp() const
{
    RtcMediaPrivateCallback *engine = m_engine.load();
    return engine ? engine->isNetworkConnected() : m_networkConnected.load();
}

// Steps shared by both breaks: the entry marked pending and its server moved to the end of its list.
// False when there is no entry or it is already pending.
bool RtcRoomObject::markBroken(int id, bool publish, RtcReconnectInfo *entry)
{
    *entry = getReconnectInfoById(id);
    if (entry->index == -1 || entry->pending)
        return false;
    RtcMediaPrivateCallback *engine = m_engine.load();
    if (engine && reconnectNetworkUp()) {
        if (publish)
            engine->changePublishServerList(entry->server);
        else
            engine->changePlayServerList(entry->server);
    }
    log(__LINE__, publish ? "rtc::RtcRoomObject::reconnectPublish" : "rtc::RtcRoomObject::reconnectPlay",
        "id:" + std::to_string(id));
    entry->pending = true;
    setReconnectInfo(id, *entry);
    return true;
}

void RtcRoomObject::brokenEvent(int type, Json::Value message) const
{
    const JoinRoomInfo join = joinRecord();
    RtcLog::instance().roomError(type, compactJson(message), m_roomId, join.roomName, m_role);
}

void RtcRoomObject::reconnectPlay(int id)
{
    RtcHostCalls heldBack; // host calls run once the lock below is released
    std::lock_guard<std::mutex> guard(m_playMutex);
    RtcReconnectInfo entry;
    if (!markBroken(id, false, &entry))
        return;
    stopPrivatePlay(entry.userId, entry.index, entry.kind);
    m_reconnectPending.store(true);
    runReconnectThread();
    Json::Value message(Json::objectValue);
    message["id"] = id;
    message["playId"] = entry.localStreamId;
    message["remoteId"] = entry.remoteSsrc;
    message["tags"] = "Media_PlayDisconnect";
    message["type"] = kindName(entry.kind);
    brokenEvent(12007, message);
}

void RtcRoomObject::reconnectPublish(int id)
{
    RtcHostCalls heldBack; // host calls run once the lock below is released
    std::lock_guard<std::mutex> guard(m_publishMutex);
    RtcReconnectInfo entry;
    if (!markBroken(id, true, &entry))
        return;
    stopPrivatePublish(entry.index, entry.kind);
    m_reconnectPending.store(true);
    runReconnectThread();
    Json::Value message(Json::objectValue);
    message["id"] = id;
    message["tags"] = "Media_PublishDisconnect";
    message["type"] = kindName(entry.kind);
    brokenEvent(12006, message);
}

void RtcRoomObject::runReconnectThread()
{
    std::lock_guard<std::mutex> guard(m_reconnectThreadMutex);
    if (m_reconnectStarted)
        return;
    m_reconnectStarted = true;
    log(__LINE__, "rtc::RtcRoomObject::runReconnectThread", "start reconect trhead");
    m_reconnectRunning.store(true);
    m_reconnectThread = std::thread([this] { reconnectLoop(); });
}

// Clears the running flag and waits for a pass under way to end.
void RtcRoomObject::endReconnectThread()
{
    std::thread thread;
    {
        std::lock_guard<std::mutex> guard(m_reconnectThreadMutex);
        m_reconnectRunning.store(false);
        thread = std::move(m_reconnectThread);
    }
    m_reconnectWake.notify_all();
    if (thread.joinable())
        thread.join();
}

// A pause that quitting cuts short.
void RtcRoomObject::reconnectPause(int ms)
{
    std::unique_lock<std::mutex> guard(m_reconnectThreadMutex);
    m_reconnectWake.wait_for(guard, std::chrono::milliseconds(ms), [this] { return !m_reconnectRunning.load(); });
}

bool RtcRoomObject::readyForReconnect() const
{
    if (!hasStreamIds() || !reconnectNetworkUp() || !m_signalConnected.load())
        return false;
    RtcMediaPrivateCallback *engine = m_engine.load();
    return engine && !engine->getPlayServers().empty() && !engine->getPublishServers().empty();
}

void RtcRoomObject::reconnectLoop()
{
    while (m_reconnectRunning.load()) {
        if (!m_reconnectPending.load()) {
            reconnectPause(kCheckStepMs);
            continue;
        }
        while (!readyForReconnect()) {
            if (!m_reconnectRunning.load())
                return;
            reconnectPause(kCheckStepMs);
        }
        if (!m_reconnectRunning.load())
            return;
        for (const auto &item : m_reconnects.copy()) {
            if (!item.second.pending)
                continue;
            if (item.second.publish)
                restartPublish(item.second);
            else
                restartPlay(item.first);
            reconnectPause(kRestartPauseMs);
        }
        reconnectPause(kCheckStepMs);
    }
}

void RtcRoomObject::restartPublish(const RtcReconnectInfo &copy)
{
    log(__LINE__, "rtc::RtcRoomObject::reconnectLoop", "start reconnect publish");
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        RtcHostCalls heldBack; // host calls run once the lock below is released
        std::lock_guard<std::mutex> guard(m_publishMutex);
        const RtcReconnectInfo fresh = getReconnectInfoById(copy.key);
        if (fresh.key <= 0 || !fresh.pending || !m_signalConnected.load())
            return;
        if (startPrivatePublish(copy.profile, copy.videoStreamId, copy.audioStreamId, copy.smallVideoStreamId,
                copy.index, false, RtcStreamInfo())
            == 0)
            return;
    }
}

void RtcRoomObject::restartPlay(int key)
{
    const RtcReconnectInfo entry = getReconnectInfoById(key);
    log(__LINE__, "rtc::RtcRoomObject::reconnectLoop",
        "start reconnect play userId:" + entry.userId + " index:" + std::to_string(entry.index)
            + " type:" + std::to_string(entry.kind) + " locale id:" + std::to_string(entry.localStreamId)
            + " remote id:" + std::to_string(entry.remoteSsrc) + " reconnectId:" + std::to_string(entry.key)
            + " isReconnect:" + std::to_string(entry.pending ? 1 : 0));
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        RtcHostCalls heldBack; // host calls run once the lock below is released
        std::lock_guard<std::mutex> guard(m_playMutex);
        const RtcReconnectInfo fresh = getReconnectInfoById(entry.key);
        if (!hasStream(entry.userId, entry.index, entry.kind) || fresh.key <= 0 || !fresh.pending
            || !m_signalConnected.load())
            return;
        if (startPrivatePlay(
                entry.userId, entry.audioStreamId, entry.index, entry.kind, false, entry.renderTarget, entry.codec)
            == 0)
            return;
    }
}

} // namespace rtc
