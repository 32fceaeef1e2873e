#pragma once

// The media library's facade: the one exported class through which the host logs in, joins rooms,
// sends messages, plays and publishes. It holds no data; every operation forwards to the single engine
// object of the process, which the first operation (other than getInstance and getVersion) creates.
//
// Calling order: setCallback; initSdk; startConnect; after a successful onConnectResult, login; after
// a successful onLoginCallBack, joinRoom; then publishing and playing; leaveRoom; logout; disConnect;
// destroy last. After destroy every operation returns at once (-1 where it returns a code).
//
// Operations may be called from any thread. They check on the caller's thread and queue the work; the
// outcome arrives later through RtcMediaCallback. Synchronous results: 0 accepted, -1 refused (not
// initialised, argument missing or out of range), -3 the network is down (play and publish).

#include "confera_global.h"
#include "rtcdeviceinfo.h"
#include "rtcmediacallback.h"
#include "rtcmediaprofile.h"
#include "rtcrecords.h"
#include "rtctypes.h"

#include <cstdint>
#include <list>
#include <string>

namespace rtc {

// Result of a device test: (ok, the user pointer given to the start call).
using RtcTestResultFn = void (*)(bool ok, void *user);

class CONFERA_EXPORT Confera
{
public:
    static Confera *getInstance();
    // "1.0.1.0_" + the library's build date and time (1.0.1.0_2023-05-07-09:30:05). Creates nothing.
    static std::string getVersion();
    // Ends the engine object: both pools are drained and joined, no host callback follows. Final.
    static void destroy();
    // Whether the library's own lines and event records are also written to standard error (the default).
    // A host that keeps them through RtcMediaCallback::sdkLog turns it off: event records then reach
    // sdkLog too. Any thread.
    static void setStandardErrorLog(bool on);

    ~Confera();
    Confera &operator=(const Confera &other); // no effect

    // Not owned; null removes the host. Set it once, before initSdk.
    void setCallback(RtcMediaCallback *callback);
    int initSdk(const std::string &appName, const std::string &deviceName, int maxReconnect,
        const std::string &schedHost, int schedPort, bool sendDirect, bool ignoreDeviceChoice);
    void changeServer(const std::string &host, int port);
    int startConnect();
    int disConnect();
    bool isNetworkConnected();
    void startNetworkTest(int packetBytes, int packetsPerSecond);
    void stopNetworkTest();

    int login(const LoginUserInfo &user);
    int logout();
    int getLoginUserList(const std::string &userId);
    int getGroupList(const GroupListRequest &request);
    int updateLoginUserName(const std::string &name, const std::string &loginId, bool notify);
    int updateLoginUserExtInfo(const std::string &extInfo, const std::string &loginId, bool notify);
    int setGroupUserRole(const GroupUserRoleSetRequest &request);
    int updateGroupUserInfo(
        const std::string &roomId, const std::string &extInfo, const std::string &loginId, bool notify);
    int updateGroupExtInfo(const std::string &roomId, const std::string &extInfo, bool notify);

    int sendUserMsg(const std::string &userId, int type, const std::string &data, bool binary, const std::string &msgId,
        bool sendSelf, MsgUserSaveType saveType);
    int sendUserPaintMsg(const std::string &userId, int type, const std::string &data, bool binary,
        const std::string &msgId, bool sendSelf, MsgUserSaveType saveType);
    int sendChatMsg(const std::string &userId, ChatType type, const std::string &content, MsgUserSaveType saveType,
        const std::string &msgId, bool sendSelf);
    int sendGroupMsg(const std::string &roomId, int type, const std::string &data, bool binary,
        const std::string &msgId, bool sendSelf, MsgGroupSaveType saveType, bool transmit);
    int sendGroupPaintMsg(const std::string &roomId, int type, const std::string &data, bool binary,
        const std::string &msgId, bool sendSelf, MsgGroupSaveType saveType, bool transmit);
    int sendGroupChatMsg(const std::string &roomId, ChatType type, const std::string &content,
        MsgGroupSaveType saveType, const std::string &msgId, bool sendSelf);

    int getSaveUserMsg(const std::string &userId, int type, uint64_t timeBegin, uint64_t timeEnd, int perCount,
        int deviceType, const std::string &requestId);
    int getSaveUserPaintMsg(const std::string &userId, int type, uint64_t timeBegin, uint64_t timeEnd, int perCount,
        int deviceType, const std::string &requestId);
    int getSaveUserChatMsg(const std::string &userId, ChatType type, uint64_t timeBegin, uint64_t timeEnd, int perCount,
        int deviceType, const std::string &requestId);
    int getSaveGroupMsg(const std::string &roomId, int type, uint64_t timeBegin, uint64_t timeEnd, int perCount,
        int deviceType, const std::string &requestId);
    int getSaveGroupChatMsg(const std::string &roomId, ChatType type, uint64_t timeBegin, uint64_t timeEnd,
        int perCount, int deviceType, const std::string &requestId);
    int getSaveGroupPaintMsg(const std::string &roomId, int type, uint64_t timeBegin, uint64_t timeEnd, int perCount,
        int deviceType, const std::string &requestId);
    int deleteSaveMsg(const MsgDeleteRequest &request);
    int deleteSavePaintMsg(const MsgDeleteRequest &request);
    int deleteSaveChatMsg(const MsgDeleteRequest &request);

    int joinRoom(const JoinRoomInfo &room);
    int leaveRoom(const std::string &roomId);
    int getRoomUserList(const GroupUserListRequest &request);
    int getRoomMoreUsers(const std::string &roomId, int page, int perCount);
    int getRoomUserInfo(const std::string &roomId, const std::string &userId, int deviceType);
    int searchRoomUsers(const std::string &roomId, const std::string &nameKey, int page, int perCount);

    int setMicDevice(const RtcDeviceInfo &device);
    int setPlayDevice(const RtcDeviceInfo &device);
    void setAecStatus(bool on);
    void setAgcStatus(bool on);
    void setNsStatus(bool on);
    void setAutoDtd(bool on);
    void setStreamDelay(int delayMs);
    int pushInputRecordPcm(unsigned char *data, unsigned int length, unsigned int sampleRate, unsigned int channels);
    int pushMixMicData(unsigned char *data, int length, int sampleRate, int channels);
    void startMicTest(const RtcDeviceInfo &device, RtcTestResultFn result, void *user);
    void stopMicTest();
    void startSoundTest(
        const RtcDeviceInfo &device, const std::string &soundFilePath, RtcTestResultFn result, void *user);
    void stopSoundTest();
    void startCameraTest(const RtcMediaProfile &profile, int &testId, RtcTestResultFn result, void *user);
    void stopCameraTest(int testId);

    int startPlay(const std::string &roomId, const std::string &userId, int index, MediaType types, void *renderTarget,
        H264CodecType codec);
    int stopPlay(const std::string &roomId, const std::string &userId, int index, MediaType types);
    int startPublish(const std::string &roomId, const RtcMediaProfile &profile, int index);
    int stopPublish(const std::string &roomId, int index, MediaType types);
    int setMicMute(const std::string &roomId, bool mute, int index);
    int reconfigPublishVideo(const std::string &roomId, const RtcMediaProfile &profile, int index);
    int changePublishCamera(const std::string &roomId, const RtcDeviceInfo &camera, int index, int type);
    int setPublishSoundCaputrue(const std::string &roomId, int index, bool on);
    int setPublishMixMic(const std::string &roomId, int index, bool on);
    // An I420 frame for the publish of roomId, index and kind (2 video, 16 small video). Frames whose
    // length is negative, above one 1920 x 1080 frame or below width x height x 3 / 2 are dropped.
    void pushPublishVideoData(
        unsigned char *data, int length, int width, int height, const std::string &roomId, int index, int type);
    void setVideoLayout(const std::list<VideoLayout> &layouts, int a, int b, int c, int d, int e);

    int pushVideoEncodeData(unsigned char *data, int length, int64_t timestamp, const std::string &roomId, int index,
        int type); // no effect: 0
    int rotateCapturedFrames(const std::string &roomId, int index, int rotation); // no effect: -1
    int changeIosCamera(const std::string &roomId, int index); // no effect: -1
    void changeVideoToSecondScreen(const std::string &a, const std::string &b, int c, int d); // no effect
    void cancelVideoToSecondScreen(); // no effect

private:
    Confera();
    Confera(const Confera &) = delete;
};

} // namespace rtc
