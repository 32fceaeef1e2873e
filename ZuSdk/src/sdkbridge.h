#pragma once

// The host callback of Confera: copies each notice into Qt values on the calling thread (a pool
// thread of Confera or the RTC engine) and queues it to the sessions on the GUI thread. Frames and
// board data go out directly, copied into QByteArray. Confera holds a pointer to the one bridge of
// the process until SdkSession::shutdown ends it.

#include "rtcmediacallback.h"

namespace ZuSdk {

class SdkBridge : public rtc::RtcMediaCallback
{
public:
    static SdkBridge &instance();
    // Creates the sessions on the calling (GUI) thread and registers the value types.
    static void prepare();
    // From now on every notice and log line is dropped here: nothing reaches the sessions or the
    // process's message handler once the host is going. Any thread; final.
    static void close();
    // Logs the media library's lines that are still queued. GUI thread.
    static void deliverLogLines();

    void onConnectResult(bool ok, const std::string &msg) override;
    void onLoginCallBack(bool ok, const std::string &msg, const rtc::LoginUserInfo &user) override;
    void onLogoutNotify(const rtc::LoginUserInfo &user) override;
    void onGetGroupList(const rtc::GroupListRespond &respond) override;
    void OnUserNameSetNotify(const rtc::UserNameSetNotify &notify) override;
    void onJoinRoomCallBack(const std::string &roomId, bool ok, const std::string &msg) override;
    void onLeaveRoomCallBack(const std::string &roomId, bool ok, const std::string &msg) override;
    void onGetGroupUserListCallBack(const rtc::GroupUserListRespond &respond) override;
    void onUserIn(const std::string &roomId, const rtc::GroupUserInfo &user) override;
    void onUserUpdate(const std::string &roomId, const rtc::GroupUserInfo &user) override;
    void onUserOut(const std::string &roomId, const rtc::GroupUserInfo &user, rtc::EOffReason reason) override;
    void onGroupUserNumChanged(const std::string &roomId, unsigned int count) override;
    void onUserMsg(const rtc::MsgInfo &msg) override;
    void onChatMsg(const rtc::MsgInfo &msg) override;
    void onGroupMsg(const std::string &roomId, const rtc::MsgInfo &msg) override;
    void onGroupChatMsg(const std::string &roomId, const rtc::MsgInfo &msg) override;
    void onGroupPaintMsg(const std::string &roomId, const rtc::MsgInfo &msg) override;
    void onGroupChatSaveCallback(const rtc::SaveMsgRespond &respond) override;
    void onGroupMsgSaveCallback(const rtc::SaveMsgRespond &respond) override;
    void onGroupMsgAck(bool ok, const std::string &msg, int type, const std::string &receiverId,
        const std::string &msgId) override;
    void onDeleteSaveMsgCallback(const rtc::MsgDeleteRespond &respond) override;
    void onDisconnect(int code, const std::string &msg) override;
    void onStreamCreate(const std::string &roomId, const std::string &userId, int index, rtc::MediaType types) override;
    void onStreamDestory(
        const std::string &roomId, const std::string &userId, int index, rtc::MediaType types) override;
    void onPlayResult(bool ok, const std::string &msg, const std::string &roomId, const std::string &userId, int index,
        rtc::MediaType type, MEDIAERRORCODE code) override;
    void onStopPlayResult(bool ok, const std::string &msg, const std::string &roomId, const std::string &userId,
        int index, rtc::MediaType type) override;
    void onLocalVolumeLevel(unsigned int level) override;
    void onPlayFileVolumeLevel(unsigned int level) override;
    void onLocalYuv(
        const std::string &roomId, int index, unsigned char *data, int length, int width, int height) override;
    void onLocalCameraYuv(int cameraTestId, unsigned char *data, int length, int width, int height) override;
    void onRemoteYuv(const std::string &roomId, const std::string &userId, int index, rtc::MediaType type,
        unsigned char *data, int length, int width, int height) override;
    void networkChanged(bool connected) override;
    // The media library's own lines: debug lines of the process log (its file), not the terminal,
    // written on the GUI thread.
    void sdkLog(int level, const std::string &file, int line, const std::string &function,
        const std::string &message) override;
};

} // namespace ZuSdk
