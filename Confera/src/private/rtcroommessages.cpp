// The room object's messages: member-information messages, member-information updates from notices,
// and the room's saved-message queries.
#include "rtcroomobject.h"

#include "rtchostcalls.h"

#include <json/value.h>

namespace rtc {

// Called with the engine's room-table lock held, on the callback pool.
void RtcRoomObject::onMessage(const std::shared_ptr<CSigMessage> &msg, const CNetPkgIdx &)
{
    if (onMediaMessage(*msg))
        return;
    if (msg->SrvType != kMemberExtType)
        return;
    // The gateway stamps SenderId and SLoginId from the sending session: the message applies only to
    // the member record of that very login, and only when the login is the sender's.
    if (!updateMemberExtInfo(msg->SLoginId, &msg->SenderId, msg->Content))
        log(__LINE__, "rtc::RtcRoomObject::onMessage", "member info ignored: sender not a member " + msg->SenderId);
}

bool RtcRoomObject::updateMemberExtInfo(
    const std::string &loginId, const std::string *userId, const std::string &extInfo)
{
    GroupUserInfo member;
    {
        std::lock_guard<std::mutex> guard(m_memberMutex);
        const auto found = m_members.find(loginId);
        if (found == m_members.end() || (userId && found->second.userId != *userId))
            return false;
        member = found->second;
    }
    if (member.userId.empty())
        return false;
    member.roomUserExtInfo = extInfo;
    updateMember(member);
    RtcHostCalls::call(host(), [roomId = m_roomId, member](RtcMediaCallback &h) { h.onUserUpdate(roomId, member); });
    if (member.userId == m_ownUserId)
        setSelfExtInfo(extInfo);
    return true;
}

int RtcRoomObject::getSaveGroupChatMsg(int type, const RtcMsgQuery &query)
{
    return obtainGroupMsgs(kChatBase + type, query, 11037, "Signal_GetGroupChatList", "getSaveGroupChatMsg Failed!");
}

int RtcRoomObject::getSaveGroupMsg(int type, const RtcMsgQuery &query, int base)
{
    return obtainGroupMsgs(base + type, query, 11039, "Signal_GetGroupRpcList", "getSaveGroupMsg Failed!");
}

int RtcRoomObject::obtainGroupMsgs(
    int srvType, const RtcMsgQuery &query, int eventType, const char *tags, const char *failure)
{
    if (!m_mainClient)
        return -1;
    CSigMsgObtainReq req;
    req.ReqId = idOrNewGuid(query.requestId);
    req.AppId = m_ownUser.UIdx.AppId;
    req.OrganId = m_ownUser.UIdx.OrganId;
    req.OperId = m_ownUserId;
    req.RecverId = m_roomId;
    req.SDeviceType = static_cast<uint32_t>(query.deviceType);
    req.MsgId = guidToString(createGuid());
    req.MsgType = kGroupTarget;
    req.SrvType = static_cast<uint32_t>(srvType);
    req.PerCount = static_cast<uint32_t>(query.perCount);
    req.TimeBegin = query.timeBegin;
    req.TimeEnd = query.timeEnd;
    req.BOrderASC = true;
    CNetPkgIdx idx;
    const int rc = queryClient()->MsgObtain(idx, req, CNetSendRule(), m_sendDirect);
    Json::Value text(Json::objectValue);
    text["tags"] = tags;
    roomEvent(eventType, rc, text);
    if (rc < 0)
        log(__LINE__, "rtc::RtcRoomObject::getSaveGroupMsg", failure);
    return rc;
}

} // namespace rtc
