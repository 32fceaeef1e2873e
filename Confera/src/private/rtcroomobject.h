#pragma once

// The state of one joined room inside the engine object: its members, the streams the other members
// announce and this machine plays, the restart records, the stream-id and hisi id pools and the join
// record; and the room's own member and stream queries.
//
// Threads and locks: every call from the engine object is made with the engine's room-table lock held
// (member and stream-list answers on the callback pool, plays and leaving on the API pool). Inside,
// at most one short-held lock of the room is taken at a time; host callbacks are raised with no room
// lock held. The stream-list and comparison tables belong to the callback pool's thread.

#include "rtcmediacallback.h"
#include "rtcmediaprivatecallback.h"
#include "rtcmsgkind.h"
#include "rtcpublishtables.h"
#include "rtcreconnectmap.h"
#include "rtcstreamtables.h"

#include "csigport.h"

#include <json/value.h>

#include <atomic>
#include <condition_variable>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rtc {

// What the own join notice gives a new room.
struct RtcRoomSetup
{
    JoinRoomInfo joinInfo;
    bool sendDirect = false;
    std::string roomId;
    std::string ownUserId;
    CSUInfo ownUser;
    std::string ownLoginId;
    std::string streamIdBase; // base address of the stream-id service
    bool networkConnected = true;
    RtcMediaPrivateCallback *engine = nullptr;
    RtcMediaCallback *host = nullptr;
    bool queryConnected = false;
    std::shared_ptr<CSigport> queryClient;
    std::shared_ptr<CSigport> mainClient;
};

class RtcRoomObject
{
public:
    static constexpr int kHisiIds = 65; // 0 to 64

    explicit RtcRoomObject(const RtcRoomSetup &setup);
    ~RtcRoomObject(); // ends every stream of the room; the host hears no more from it
    RtcRoomObject(const RtcRoomObject &) = delete;
    RtcRoomObject &operator=(const RtcRoomObject &) = delete;

    const std::string &roomId() const { return m_roomId; }
    const std::string &displayName() const { return m_displayName; }
    int role() const { return m_role; }
    JoinRoomInfo joinRecord() const;
    void setSelfExtInfo(const std::string &extInfo);

    // Members (by login id).
    GroupUserInfo getMember(const std::string &userId) const;
    void updateMember(const GroupUserInfo &member);
    std::map<std::string, GroupUserInfo> members() const;
    void onMemberJoin(const std::shared_ptr<CSigGroupJoinNty> &notice, const CNetPkgIdx &idx);
    void onMemberLeave(const std::shared_ptr<CSigGroupLeaveNty> &notice, const CNetPkgIdx &idx);
    unsigned memberCount() const { return m_memberCount.load(); }

    // Connection marks. false for the signalling mark also resets the three cursors and empties the
    // member table.
    void setSignalConnected(bool connected);
    void setQueryConnected(bool connected) { m_queryConnected.store(connected); }
    void setNetworkConnected(bool connected) { m_networkConnected.store(connected); }
    bool isSignalConnected() const { return m_signalConnected.load(); }
    bool isNetworkConnected() const { return m_networkConnected.load(); }

    // Stream-id pool.
    bool hasStreamIds() const;
    void appendStreamIds(const std::vector<int> &ids);
    std::vector<int> streamIds() const;

    // Room queries: the first member page and stream page after the join is confirmed.
    void startRoomQueries();
    int getMoreUsers(int count, int deviceType);
    int getRoomUserInfo(const std::string &userId, int deviceType);
    int searchRoomUsers(const std::string &text, int count, int deviceType);
    int getMoreStreams(int count, int deviceType);
    void onGetGUserList(const std::shared_ptr<CSigGUserListRsp> &rsp, const CNetPkgIdx &idx);
    void OnGetGStreamList(const std::shared_ptr<CSigGStreamListRsp> &rsp, const CNetPkgIdx &idx);
    uint64_t memberCursor() const;
    uint64_t streamCursor() const;

    // Remote stream tables.
    void insertPlayInfo(const std::string &userId, int index, const RtcStreamInfo &info, int kinds, bool listed);
    RtcStreamInfo getStreamInfo(const std::string &userId, int index, int kinds) const;
    bool hasStream(const std::string &userId, int index, int kinds) const;
    void removeStreamInfo(const std::string &userId, int index, int kinds);
    void setPlayInfo(const std::string &userId, int index, const RtcStreamInfo &info, int kinds);
    RtcStreamInfo getPlayInfo(const std::string &userId, int index, int kinds) const;
    bool isPlaying(const std::string &userId, int index, int kinds) const;
    void removePlayInfo(const std::string &userId, int index, int kinds);
    bool isPlayReconnecting(const std::string &userId, int index, int kinds) const;
    bool isListed(const std::string &userId, int index, int kinds) const;
    size_t announcedCount(int kind) const { return m_streams.announcedCount(kind); }

    // Reconnect records.
    void setReconnectInfo(int id, const RtcReconnectInfo &info) { m_reconnects.set(id, info); }
    RtcReconnectInfo getReconnectInfoById(int id) const { return m_reconnects.byId(id); }
    RtcReconnectInfo getReconnectInfo(const std::string &userId, int index, int kind, bool publish) const
    {
        return m_reconnects.find(userId, index, kind, publish);
    }
    bool isPublishReconnecting(int index, int kinds) const { return m_reconnects.isPublishReconnecting(index, kinds); }
    void removeReconnectInfo(int id);
    void removePlayReconnect(const std::string &userId, int index, int kinds);
    void removePublishReconnect(int index, int kinds);

    // Broken streams (rtcroomreconnect.cpp): called on the callback pool with the room-table lock held;
    // the reconnect thread restarts pending entries under the play or publish lock.
    void reconnectPlay(int id);
    void reconnectPublish(int id);
    void runReconnectThread();

    // Hisi ids of played video: the smallest free id, or -2 when none is free.
    int getHisiId();

    // Playing and stopping remote streams (rtcroomplay.cpp). startPlay, startPrivatePlay and stopPlay
    // run under the room's play lock; the engine calls and the host reports run with it held.
    int startPlay(const std::string &userId, int base, int index, int kinds, void *renderTarget, int codec);
    int startPrivatePlay(
        const std::string &userId, int base, int index, int kinds, bool notify, void *renderTarget, int codec);
    void setHisiInfo(int localId, RtcHisiInfo info);
    void recordPlayEvent(int ret, bool start, const std::string &userId, int index, int kind, int localId, int remoteId,
        const std::string &ip, int port, int width, int height, int fps, int bits);
    // Writes the local ids of the kinds it stops or drops into the outs (callers set them to 0).
    int stopPlay(int *videoId, int *audioId, int *smallVideoId, const std::string &userId, int index, int kinds);
    // Silent: no report, the reconnect entry stays. Callers hold the play lock.
    int stopPrivatePlay(const std::string &userId, int index, int kind);
    void releaseHisiId(int localId);

    // Publishing local streams (rtcroompublish.cpp). startPublish and stopPublish run under the room's
    // publish lock. Results: 0 started or stopped, -1 failed and reported, -2 already (or not) published.
    int startPublish(const RtcMediaProfile &profile, int *videoId, int *audioId, int *smallVideoId, int index);
    int startPrivatePublish(const RtcMediaProfile &profile, int videoId, int audioId, int smallVideoId, int index,
        bool report, RtcStreamInfo record);
    int stopPublish(int *videoId, int *audioId, int *smallVideoId, int index, int kinds);
    int stopPrivatePublish(int index, int kinds);
    void setPublishInfo(int index, const RtcStreamInfo &info, int kinds) { m_publishes.set(index, info, kinds, false); }
    void setPublishedInfo(int index, const RtcStreamInfo &info, int kinds)
    {
        m_publishes.set(index, info, kinds, true);
    }
    bool hasPublishInfo(int index, int kinds) const { return m_publishes.holds(index, kinds, false); }
    bool isPublishing(int index, int kinds) const { return m_publishes.holds(index, kinds, true); }
    void removePublishInfo(int index, int kinds) { m_publishes.remove(index, kinds, false); }
    void removePublishedInfo(int index, int kinds) { m_publishes.remove(index, kinds, true); }
    RtcStreamInfo getPublishInfo(int index, int kinds) const { return m_publishes.get(index, kinds); }
    int takeStreamId();
    void recordPublishEvent(int ret, bool start, int index, int kind, int width, int height, int bits, int fps,
        int deviceId, int id, const std::string &ip, int port, bool isEx);
    void stopAllPublishes();
    bool isMicMuted() const { return m_micMute.load(); }
    void setMicMuteFlag(bool mute) { m_micMute.store(mute); }
    // Whether a live video publish captures from a camera whose uuid contains key.
    bool publishesFromCamera(const std::string &key) const;

    // Stream announcements (rtcroomannounce.cpp): service types 401 (start) and 402 (stop); false for
    // any other type. Called on the callback pool with the engine's room-table lock held.
    bool onMediaMessage(const CSigMessage &msg);
    void parseMediaMsg(const std::string &userId, const std::string &loginId, const std::string &text, bool start);

    // Ending streams.
    void stopPlay(const std::string &userId, int index, int kinds);
    void stopUserStreams(const std::string &userId);
    void stopAllPlays();
    void privateQuitRoom(const std::string &roomId);
    void getAllStreamEnd();

    // Room messages and saved-message queries. onMessage takes the group messages outside the chat,
    // message and paint ranges; updateMemberExtInfo replaces the member information of the member with
    // that login id (and, when userId is given, only when that login is that user's) and raises
    // onUserUpdate. The queries return the send result, or -1 without a main client.
    void onMessage(const std::shared_ptr<CSigMessage> &msg, const CNetPkgIdx &idx);
    bool updateMemberExtInfo(const std::string &loginId, const std::string *userId, const std::string &extInfo);
    int getSaveGroupChatMsg(int type, const RtcMsgQuery &query);
    int getSaveGroupMsg(int type, const RtcMsgQuery &query, int base);

private:
    int sendUserList(const CSigGUserListReq &req);
    CSigport *queryClient() const;
    void roomEvent(int type, int ret, Json::Value message) const;
    void log(int line, const char *function, const std::string &message) const;
    RtcMediaCallback *host() const { return m_host.load(); }
    // onPlayResult through RtcHostCalls: held back while a lock of the caller's is open.
    void reportPlay(bool ok, const std::string &text, const std::string &userId, int index, int kinds, int code) const;
    struct StreamDescription
    {
        int index = 0;
        RtcStreamInfo info;
    };
    static bool readStreamDescription(const Json::Value &description, int &index, RtcStreamInfo &info);
    void fileListedStream(const CGStreamInfo &stream, const std::string &groupId, const StreamDescription &read);
    bool readListedStreams(const CSigGStreamListRsp &rsp);
    void dropWithdrawnReconnects();
    void playLog(int line, const char *function, const std::string &message) const { log(line, function, message); }
    bool startPlayKind(const std::string &userId, int base, int index, int kind, bool notify, void *renderTarget,
        int codec, const RtcServerAddr &server, bool lastServer, int *ret);
    void movePendingPlay(const std::string &userId, int index, int kind, int base);
    bool startPublishKind(const RtcMediaProfile &profile, const RtcStreamInfo &record, int kind, int id, int index,
        bool report, const RtcServerAddr &server, bool lastServer);
    void stopPublishedKind(const RtcStreamInfo &entry, int kind, int id, int index, bool quiet);
    std::string streamDescription(const RtcMediaProfile &profile, int index) const;
    RtcStreamInfo publishRecord(const RtcMediaProfile &profile, int videoId, int audioId, int smallVideoId) const;
    std::vector<RtcServerAddr> servers(bool publish) const;
    void rotateServer(bool publish);
    bool reconnectNetworkUp() const;
    bool readyForReconnect() const;
    bool markBroken(int id, bool publish, RtcReconnectInfo *entry);
    void brokenEvent(int type, Json::Value message) const;
    void reconnectLoop();
    void reconnectPause(int ms);
    void restartPublish(const RtcReconnectInfo &copy);
    void restartPlay(int key);
    void endReconnectThread();
    int obtainGroupMsgs(int srvType, const RtcMsgQuery &query, int eventType, const char *tags, const char *failure);

    mutable std::mutex m_poolMutex;
    std::list<int> m_streamIdPool;
    std::string m_streamIdBase;
    std::atomic<bool> m_streamIdRequested { false };

    const std::string m_roomId;
    const std::string m_ownUserId;
    std::string m_displayName;
    std::string m_userInfo;
    std::atomic<RtcMediaCallback *> m_host { nullptr };
    std::atomic<RtcMediaPrivateCallback *> m_engine { nullptr };

    mutable std::mutex m_memberMutex;
    std::map<std::string, GroupUserInfo> m_members; // by login id
    // Cursors and the last search text: under the member lock.
    uint64_t m_memberCursor = 0;
    uint64_t m_streamCursor = 0;
    uint64_t m_streamPageBegin = 0; // TimeBegin of the last stream page asked for (callback pool only)
    uint64_t m_searchCursor = 0;
    std::string m_lastSearch;
    std::atomic<unsigned> m_memberCount { 0 };

    const std::shared_ptr<CSigport> m_mainClient;
    const std::shared_ptr<CSigport> m_queryClient;
    RtcStreamTables m_streams;
    RtcReconnectMap m_reconnects;
    std::mutex m_reconnectThreadMutex; // the thread handle and the pauses' wake-up
    std::condition_variable m_reconnectWake;
    std::thread m_reconnectThread;
    bool m_reconnectStarted = false;
    std::atomic<bool> m_reconnectRunning { false };
    std::atomic<bool> m_reconnectPending { false };

    std::atomic<bool> m_signalConnected { true };
    std::atomic<bool> m_queryConnected { false };
    std::atomic<bool> m_networkConnected { true };

    mutable std::mutex m_hisiMutex; // the id pool
    std::vector<int> m_hisiPool;
    mutable std::mutex m_hisiMapMutex;
    std::map<uint32_t, RtcHisiInfo> m_hisiMap; // by local stream id

    std::mutex m_playMutex;
    std::mutex m_publishMutex;
    RtcPublishTables m_publishes;
    std::atomic<bool> m_micMute { false };
    mutable std::mutex m_cameraMutex;
    std::map<int, std::string> m_publishCameras; // camera uuid of each index's video publish

    mutable std::mutex m_joinMutex; // the join record's userInfo follows the own member ext info
    JoinRoomInfo m_joinInfo;
    const CSUInfo m_ownUser;
    const std::string m_ownLoginId;
    const int m_role;
    const bool m_sendDirect;
};

} // namespace rtc
