#pragma once
// The signalling service of the gateway stand-in, on top of SigGatewayPeer's per-command handlers:
// login, logout and version, logout notices on command; group join and leave with notices to every
// member; role and extension-information sets with notices; the user, group (all, or one user's),
// member and stream lists and counts with paging (PerCount, and TimeBegin on join times); room messages
// with BSendSelf and their acknowledgments; stored messages (obtain, count, delete).
//
// Stored messages carry the server's time of arrival, strictly increasing. Save type 3 keeps one record
// per room and service type; BTransmit false stores without relaying. An obtain takes a service type
// (a kind's base, 200/800/1000, means the whole kind) and the records strictly after TimeBegin up to
// TimeEnd (0: no end), oldest first; a delete of DeleteType 0 removes the room's records of a
// service type, DeleteType 1 the one MsgId.
//
// Listing: every member and listed stream gets a start time of its own, strictly increasing, and a
// page holds the entries strictly after TimeBegin. With shared times every entry gets one time and a
// page starts at TimeBegin inclusively, as a server with coarse times pages. A page limit caps every
// page; an answer cut by it names the limit as its PerCount, so the client asks on.
//
// Who acts is the session's logged-in user, never the payload: relayed messages and notices carry
// the session's UserId and LoginId as SenderId/SLoginId and OperId. With requireToken set, a login
// without that UserToken is refused (Code 2). A login is never answered with Code 1 unless scripted.
//
// Scripting per command: answer with another Code, answer late, drop the answer, or send extra
// packets after it. Every packet leaves through one outbox thread in order of its due time, so the
// peer's handlers (which run under the peer's lock) never call back into the peer.
#include "siggatewaypeer.h"
#include "sigmsg.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class SigGatewayService
{
public:
    struct Script
    {
        int code = -1; // -1: the normal answer's Code
        std::string text;
        uint32_t delayMs = 0;
        bool drop = false; // no answer at all
        std::vector<std::shared_ptr<CZDataBuf>> inject; // sent after the answer, to the requester
    };
    struct Seen
    {
        uint16_t cmd;
        uint32_t conv;
        std::string userId; // the session's user when the request arrived
        std::string detail; // ReqId of queries, GroupId of group requests, MsgId of messages
    };

    // Installs its handlers on the peer; close the peer before the service goes.
    explicit SigGatewayService(SigGatewayPeer &peer);
    ~SigGatewayService();

    void script(uint16_t cmd, const Script &script);
    void clearScript(uint16_t cmd);
    void requireToken(const std::string &token);
    void setPkgVer(uint16_t version);
    // Adds members that no client stands behind (for long member lists).
    void addPhantomMembers(const std::string &groupId, int count, size_t extBytes);
    // Adds count listed streams: publisher-<n> has an audio stream and a video stream, both index 0.
    void addListedStreams(const std::string &groupId, int count);
    void setPageLimit(uint32_t limit); // 0: no limit
    void setSharedTimes(bool shared);
    // Room messages reach their receivers this much later (0: at once) while notices such as a leave go
    // out at once: a message path slower than the presence path, so a message sent before a leave
    // arrives after it. The sender's acknowledgment is not held.
    void setRelayDelayMs(uint32_t delayMs);
    // Ends the session of userId with the disconnect command naming its conversation; the user leaves
    // every room, and the others hear it with the reason.
    bool closeSession(const std::string &userId, uint32_t reason);
    // Sends a logout notice naming loginId (empty: the receiving session's own login) to every session
    // of userId, as the server does when a login of that user is ended elsewhere. False when none is on.
    bool sendLogoutNotice(const std::string &userId, const std::string &loginId, uint32_t reason);
    // Sends a packet to the client of conv through the outbox.
    void push(uint32_t conv, const std::shared_ptr<CZDataBuf> &pkg, uint32_t delayMs = 0);
    uint32_t convOf(const std::string &userId) const; // 0 when not logged in
    // What the server sends when the media server reports a member's stream: a group message of
    // srvType (401 started, 402 stopped) from that member to the group's other members. The stream
    // list of the group follows: a start lists the stream with the report's description, kind and
    // ssrc as its UserData, StreamType and StreamId, a stop takes it off. False when the group or the
    // member is unknown.
    bool announceStream(const std::string &groupId, const std::string &userId, uint32_t srvType,
        const std::string &content);

    std::vector<Seen> seen() const;
    // Every room message and every delete of stored messages, in order of arrival.
    struct Journal
    {
        std::string kind; // "message" or "delete"
        std::string userId, groupId; // the session's user; the receiver (room) named
        uint32_t srvType = 0, saveType = 0;
        bool transmit = false;
        std::string content;
    };
    std::vector<Journal> journal() const;
    // The records the room groupId keeps now, oldest first.
    std::vector<std::shared_ptr<CMsgInfo>> stored(const std::string &groupId) const;
    bool waitFor(const std::function<bool(const std::vector<Seen> &)> &pred, uint32_t timeoutMs);

private:
    struct User
    {
        std::string appId, organId, userId, loginId, singleId, userName, uExtInfo, deviceId;
        uint32_t deviceType = 0;
        uint64_t timeLogin = 0;
    };
    struct Member
    {
        uint32_t conv = 0; // 0: a phantom
        User user;
        std::string guExtInfo;
        uint32_t roleLvl = 0;
        uint64_t timeGJoin = 0;
    };
    struct Stream
    {
        std::string userId;
        uint32_t streamType = 0; // 0 audio, 1 video
        uint32_t streamId = 0;
        uint64_t timeStart = 0;
        std::string userData; // the publisher's description; empty: a made-up one
        std::string report; // the start report that listed it; empty for made-up streams
    };
    struct Group
    {
        std::string appId, organId, gExtInfo;
        std::map<std::string, Member> members; // by UserId
        std::vector<Stream> streams; // in start time order
    };
    struct Outgoing
    {
        uint64_t dueMs;
        uint32_t conv;
        std::shared_ptr<CZDataBuf> pkg;
    };
    class Request;

    void install(uint16_t cmd, void (SigGatewayService::*handler)(Request &));
    void onLogin(Request &r);
    void onLogout(Request &r);
    void onPkgVer(Request &r);
    void onGroupJoin(Request &r);
    void onGroupLeave(Request &r);
    void onLUserNameSet(Request &r);
    void onLUExtInfoSet(Request &r);
    void onGURoleSet(Request &r);
    void onGUExtInfoSet(Request &r);
    void onGExtInfoSet(Request &r);
    void onLUserList(Request &r);
    void onLUserCount(Request &r);
    void onGroupList(Request &r);
    void onGroupCount(Request &r);
    void onGUserList(Request &r);
    void onGUserCount(Request &r);
    void onGStreamList(Request &r);
    void onGStreamCount(Request &r);
    void onMessage(Request &r);
    void onMsgDelete(Request &r);
    void onMsgObtain(Request &r);
    void onMsgCount(Request &r);

    void leaveAll(uint32_t conv, const std::string &userId, bool notify, uint32_t reason);
    static std::shared_ptr<CZDataBuf> leavePacket(
        const Group &group, const std::string &groupId, const Member &member, uint32_t reason, size_t count);
    uint64_t nextTime();
    uint64_t nextStoreTime();
    void store(const CSigMessage &msg);
    bool listedAfter(uint64_t time, uint64_t timeBegin) const;
    uint32_t pageSize(uint32_t perCount) const;
    void toMembers(const Group &group, const std::shared_ptr<CZDataBuf> &pkg);
    void listReported(Group &group, const std::string &userId, uint32_t srvType, const std::string &content);
    void queue(uint32_t conv, const std::shared_ptr<CZDataBuf> &pkg, uint32_t delayMs);
    void run();

    SigGatewayPeer &m_peer;
    mutable std::mutex m_mutex;
    std::condition_variable m_cond;
    std::map<uint16_t, Script> m_scripts;
    std::string m_token;
    bool m_tokenRequired = false;
    uint16_t m_pkgVer = 1;
    uint32_t m_nextLogin = 1;
    uint32_t m_pageLimit = 0;
    bool m_sharedTimes = false;
    uint32_t m_relayDelayMs = 0;
    uint64_t m_lastTime = 0;
    uint64_t m_lastStoreTime = 0;
    std::map<uint32_t, User> m_sessions; // logged-in users by conversation
    std::map<std::string, Group> m_groups; // by GroupId
    std::deque<std::shared_ptr<CMsgInfo>> m_stored;
    std::vector<Seen> m_seen;
    std::vector<Journal> m_journal;
    std::deque<Outgoing> m_outbox;
    bool m_running = true;
    std::thread m_sender;
};
