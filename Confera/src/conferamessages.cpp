// Messages of the engine object: the user and group sends, the routing of received messages and of
// their acknowledgements to the host, and the relay request.
#include "conferaprivate.h"

#include "rtcjson.h"
#include "rtcroomobject.h"
#include "rtcutils.h"
#include "rtchostcalls.h"

#include <json/value.h>

namespace rtc {

namespace {

constexpr int kRelaySaveType = 2;

// Request flag 1; the other fields of the rule keep their defaults (retry interval 100 ms, 5 tries).
CNetSendRule messageRule()
{
    CNetSendRule rule;
    rule.ReqFlag = 1;
    return rule;
}

MsgInfo toMsgInfo(const CSigMessage &msg, int base)
{
    MsgInfo info;
    info.senderId = msg.SenderId;
    info.senderDeviceId = msg.SDeviceId;
    info.senderDeviceType = static_cast<int32_t>(msg.SDeviceType);
    info.receiverId = msg.RecverId;
    info.receiverDeviceId = msg.RDeviceId;
    info.receiverDeviceType = static_cast<int32_t>(msg.RDeviceType);
    info.senderName = msg.SenderName;
    info.msgId = msg.MsgId;
    info.content = msg.Content;
    info.type = static_cast<int32_t>(msg.SrvType) - base;
    info.binary = msg.BMsgBinary;
    info.createTime = msg.TimeCreate;
    info.sequence = static_cast<int32_t>(msg.SequCreate);
    return info;
}

// {"roomId": text, "data": text}; false when the content is not a JSON object or either is not text.
bool parseRelayRequest(const std::string &content, std::string &roomId, std::string &data)
{
    Json::Value root;
    roomId.clear();
    data.clear();
    return parseJsonObject(content, root) && readJsonString(root, "roomId", roomId) != JsonRead::Bad
        && readJsonString(root, "data", data) != JsonRead::Bad;
}

} // namespace

int ConferaPrivate::sendPrivateUserMsg(const std::string &userId, int srvType, const std::string &content, bool binary,
    const std::string &msgId, bool sendSelf, int saveType)
{
    CSigMessage msg;
    msg.RecverId = userId;
    msg.MsgId = idOrNewGuid(msgId);
    msg.Content = content;
    msg.BMsgBinary = binary;
    msg.BSendSelf = sendSelf;
    msg.BTransmit = true;
    msg.MsgType = kUserTarget;
    msg.SrvType = static_cast<uint32_t>(srvType);
    msg.SaveType = static_cast<uint32_t>(saveType);
    queueApiTask([this, msg = std::move(msg)]() mutable { sendMsgTask(msg); });
    return 0;
}

int ConferaPrivate::sendPrivateGroupMsg(const std::string &roomId, int srvType, const std::string &content, bool binary,
    const std::string &msgId, bool sendSelf, int saveType, bool transmit)
{
    CSigMessage msg;
    msg.RecverId = roomId;
    msg.MsgId = idOrNewGuid(msgId);
    msg.Content = content;
    msg.BMsgBinary = binary;
    msg.BSendSelf = sendSelf;
    msg.BTransmit = transmit;
    msg.MsgType = kGroupTarget;
    msg.SrvType = static_cast<uint32_t>(srvType);
    msg.SaveType = static_cast<uint32_t>(saveType);
    queueApiTask([this, msg = std::move(msg)]() mutable { sendMsgTask(msg); });
    return 0;
}

// API pool: the sender fields come from the login; the gateway stamps its own over them anyway. The
// task owns its message and fills it in place: a burst of 1 KB board messages queues behind this one
// thread, so each copy of a message or of the whole login record delays every message after it.
void ConferaPrivate::sendMsgTask(CSigMessage &msg)
{
    {
        std::lock_guard<std::mutex> guard(m_mtxIdentity);
        msg.AppId = m_clUserInfo.UIdx.AppId;
        msg.OrganId = m_clUserInfo.UIdx.OrganId;
        msg.SenderId = m_strUserId;
        msg.SLoginId = m_clLoginInfo.loginId;
        msg.SDeviceId = m_clUserInfo.DeviceId;
        msg.SDeviceType = m_clUserInfo.DeviceType;
        msg.SenderName = m_clUserInfo.UserName;
    }
    CNetPkgIdx idx;
    const int rc = m_pclSigport->Message(idx, msg, messageRule(), m_bSendDirect.load());
    if (rc < 0) {
        log(__LINE__, "rtc::ConferaPrivate::sendPrivateMsg",
            msg.MsgType == kUserTarget ? "SendMsg User Failed!" : "SendMsg Group Chat Failed!");
    }
}

void ConferaPrivate::setTrustedRelayUsers(const std::set<std::string> &userIds)
{
    m_oRelayPolicy.setTrustedUsers(userIds);
}

// Callback pool.
void ConferaPrivate::signalTask(const std::shared_ptr<CSigMessage> &msg, const CNetPkgIdx &idx)
{
    const int base = kindBase(msg->SrvType);
    RtcMediaCallback *host = m_pclCallback.load();
    if (msg->MsgType == kGroupTarget && base == 0) {
        roomMessage(msg, idx);
    } else if (msg->MsgType == kGroupTarget) {
        const MsgInfo info = toMsgInfo(*msg, base);
        if (!host)
            return;
        if (base == kChatBase)
            host->onGroupChatMsg(msg->RecverId, info);
        else if (base == kMessageBase)
            host->onGroupMsg(msg->RecverId, info);
        else
            host->onGroupPaintMsg(msg->RecverId, info);
    } else if (msg->MsgType == kUserTarget && msg->SrvType == kRelayRequestType) {
        relayRequest(*msg);
    } else if (msg->MsgType == kUserTarget && base != 0) {
        const MsgInfo info = toMsgInfo(*msg, base);
        if (!host)
            return;
        if (base == kChatBase)
            host->onChatMsg(info);
        else if (base == kMessageBase)
            host->onUserMsg(info);
        else
            host->onUserPaintMsg(info);
    }
}

void ConferaPrivate::roomMessage(const std::shared_ptr<CSigMessage> &msg, const CNetPkgIdx &idx)
{
    RtcRoomTableLock guard(m_mtxRooms);
    const auto room = m_mapRooms.find(msg->RecverId);
    if (room != m_mapRooms.end())
        room->second->onMessage(msg, idx);
}

// Only a trusted sender may make this client post, and only into a room it is in. The content is
// never logged: it is whatever the sender chose to post.
void ConferaPrivate::relayRequest(const CSigMessage &request)
{
    std::string roomId;
    std::string data;
    if (!parseRelayRequest(request.Content, roomId, data)) {
        log(__LINE__, "rtc::ConferaPrivate::OnMessage", "relay request dropped: malformed from " + request.SenderId);
        return;
    }
    const RtcIdentity self = identity();
    if (!m_oRelayPolicy.isTrusted(request.SenderId, request.SLoginId, self.userId, self.login.loginId)) {
        log(__LINE__, "rtc::ConferaPrivate::OnMessage", "relay request dropped: untrusted sender " + request.SenderId);
        return;
    }
    bool joined = false;
    {
        RtcRoomTableLock guard(m_mtxRooms);
        joined = m_mapRooms.count(roomId) != 0;
    }
    if (!joined) {
        log(__LINE__, "rtc::ConferaPrivate::OnMessage", "relay request dropped: room not joined " + roomId);
        return;
    }
    sendPrivateGroupMsg(roomId, kMemberExtType, data, false, std::string(), true, kRelaySaveType, true);
}

void ConferaPrivate::signalTask(const std::shared_ptr<CSigMessageAck> &ack)
{
    const int base = kindBase(ack->SrvType);
    RtcMediaCallback *host = m_pclCallback.load();
    if (!host || base == 0 || (ack->MsgType != kUserTarget && ack->MsgType != kGroupTarget))
        return;
    const bool ok = ack->Code == 0;
    const int type = static_cast<int>(ack->SrvType) - base;
    const bool group = ack->MsgType == kGroupTarget;
    if (base == kChatBase && group)
        host->onGroupChatMsgAck(ok, ack->EMsg, static_cast<ChatType>(type), ack->RecverId, ack->MsgId);
    else if (base == kChatBase)
        host->onChatMsgAck(ok, ack->EMsg, static_cast<ChatType>(type), ack->RecverId, ack->MsgId);
    else if (base == kMessageBase && group)
        host->onGroupMsgAck(ok, ack->EMsg, type, ack->RecverId, ack->MsgId);
    else if (base == kMessageBase)
        host->onUserMsgAck(ok, ack->EMsg, type, ack->RecverId, ack->MsgId);
    else if (group)
        host->onGroupPaintMsgAck(ok, ack->EMsg, type, ack->RecverId, ack->MsgId);
    else
        host->onUserPaintMsgAck(ok, ack->EMsg, type, ack->RecverId, ack->MsgId);
}

} // namespace rtc
