#pragma once

// The operations of Confera that the session library calls, behind one small interface. The real
// binding forwards to rtc::Confera; ZuSdk's own tests put another in its place (setConferaLink) to
// produce what the stand-ins cannot: callbacks on a thread of the test's choice, a short reconnect
// limit. Threads: any (Confera checks and queues on the caller's thread).

#include "rtcmediacallback.h"
#include "rtcmediaprofile.h"
#include "rtcrecords.h"
#include "rtctypes.h"

#include <memory>
#include <string>

namespace ZuSdk {

class ConferaLink
{
public:
    virtual ~ConferaLink();
    virtual void setCallback(rtc::RtcMediaCallback *callback) = 0;
    virtual int initSdk(
        const std::string &appName, const std::string &deviceName, int maxReconnect, const std::string &host, int port)
        = 0;
    virtual int startConnect() = 0;
    virtual int disConnect() = 0;
    virtual int login(const rtc::LoginUserInfo &user) = 0;
    virtual int logout() = 0;
    virtual int joinRoom(const rtc::JoinRoomInfo &room) = 0;
    virtual int leaveRoom(const std::string &roomId) = 0;
    virtual int startPublish(const std::string &roomId, const rtc::RtcMediaProfile &profile, int index) = 0;
    virtual int getGroupList(const rtc::GroupListRequest &request) = 0;
    virtual int updateGroupUserInfo(
        const std::string &roomId, const std::string &extInfo, const std::string &loginId, bool notify)
        = 0;
    virtual int updateLoginUserName(const std::string &name, const std::string &loginId, bool notify) = 0;
    virtual int sendUserMsg(
        const std::string &userId, int type, const std::string &data, bool binary, bool sendSelf, int saveType)
        = 0;
    virtual int sendGroupMsg(const std::string &roomId, int type, const std::string &data, bool binary, bool sendSelf,
        int saveType, bool transmit)
        = 0;
    virtual int sendGroupPaintMsg(const std::string &roomId, int type, const std::string &data, bool binary,
        bool sendSelf, int saveType, bool transmit)
        = 0;
    virtual int sendGroupChatMsg(
        const std::string &roomId, int chatType, const std::string &content, int saveType, bool sendSelf)
        = 0;
    virtual int getSaveGroupMsg(const std::string &roomId, int type, uint64_t timeBegin, uint64_t timeEnd, int perCount,
        int deviceType, const std::string &requestId)
        = 0;
    virtual int getSaveGroupChatMsg(const std::string &roomId, int chatType, uint64_t timeBegin, uint64_t timeEnd,
        int perCount, int deviceType, const std::string &requestId)
        = 0;
    virtual int deleteSaveMsg(const rtc::MsgDeleteRequest &request) = 0;
    // An I420 frame for a pushed publish of the room (type 16: the small camera stream). A link without
    // one drops it.
    virtual void pushPublishVideoData(
        const unsigned char *data, int length, int width, int height, const std::string &roomId, int index, int type);
    // Ends the media library for the rest of the process (its pools drained and joined, no callback
    // after it returns). A link without one does nothing.
    virtual void destroy();
};

// Forwards every operation to rtc::Confera::getInstance().
class ConferaBinding : public ConferaLink
{
public:
    void setCallback(rtc::RtcMediaCallback *callback) override;
    int initSdk(const std::string &appName, const std::string &deviceName, int maxReconnect, const std::string &host,
        int port) override;
    int startConnect() override;
    int disConnect() override;
    int login(const rtc::LoginUserInfo &user) override;
    int logout() override;
    int joinRoom(const rtc::JoinRoomInfo &room) override;
    int leaveRoom(const std::string &roomId) override;
    int startPublish(const std::string &roomId, const rtc::RtcMediaProfile &profile, int index) override;
    int getGroupList(const rtc::GroupListRequest &request) override;
    int updateGroupUserInfo(
        const std::string &roomId, const std::string &extInfo, const std::string &loginId, bool notify) override;
    int updateLoginUserName(const std::string &name, const std::string &loginId, bool notify) override;
    int sendUserMsg(const std::string &userId, int type, const std::string &data, bool binary, bool sendSelf,
        int saveType) override;
    int sendGroupMsg(const std::string &roomId, int type, const std::string &data, bool binary, bool sendSelf,
        int saveType, bool transmit) override;
    int sendGroupPaintMsg(const std::string &roomId, int type, const std::string &data, bool binary, bool sendSelf,
        int saveType, bool transmit) override;
    int sendGroupChatMsg(
        const std::string &roomId, int chatType, const std::string &content, int saveType, bool sendSelf) override;
    int getSaveGroupMsg(const std::string &roomId, int type, uint64_t timeBegin, uint64_t timeEnd, int perCount,
        int deviceType, const std::string &requestId) override;
    int getSaveGroupChatMsg(const std::string &roomId, int chatType, uint64_t timeBegin, uint64_t timeEnd, int perCount,
        int deviceType, const std::string &requestId) override;
    int deleteSaveMsg(const rtc::MsgDeleteRequest &request) override;
    void pushPublishVideoData(const unsigned char *data, int length, int width, int height, const std::string &roomId,
        int index, int type) override;
    void destroy() override;
};

// The link in use; the real binding unless a test set another. Set it before the first session call.
ConferaLink &conferaLink();
void setConferaLink(std::unique_ptr<ConferaLink> link);

} // namespace ZuSdk
