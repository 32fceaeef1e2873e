#pragma once

// The engine object behind the facade: one per process. It owns the two signalling clients, the API
// pool (every task a facade operation queues, in call order) and the callback pool (every task that a
// signalling callback, a listener or a broken-stream engine callback queues, in arrival order), and the
// pointer to the host's RtcMediaCallback, which every task reads when it runs.
//
// Lifetime: created by the first facade operation through EngineGate, deleted by Confera::destroy.
// After destroy the gate answers null, so exports and engine entries return at once.

#include "confera.h"
#include "rtcdeviceinfo.h"
#include "rtcframebuffer.h"
#include "rtchotdevicenotify.h"
#include "rtcmediacallback.h"
#include "rtcmedialog.h"
#include "rtcmediaprivatecallback.h"
#include "rtcmsgkind.h"
#include "rtcnetworkdevicenotify.h"
#include "rtcrecords.h"
#include "rtcrelaypolicy.h"
#include "rtcserverlist.h"
#include "rtcstreamidtable.h"

#include "caddr.h"
#include "csigport.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace rtc {

class CSpeedTest;
class RtcPublishLookup;
class RtcTaskPool;
class RtcRoomObject;
struct RtcRoomSetup;
struct RtcHttpResult;
struct RtcSchedReply;

// The logged-in user as every request carries it, copied out under the identity lock.
struct RtcIdentity
{
    CSUInfo user; // m_clUserInfo
    LoginUserInfo login; // m_clLoginInfo
    std::string userId; // m_strUserId
};

struct RtcSdkArgs
{
    std::string appName;
    std::string deviceName;
    int maxReconnect = -1;
    std::string schedHost;
    int schedPort = 0;
};

class ConferaPrivate : public CSigportCb,
                       public RtcNetworkListener,
                       public RtcHotListener,
                       public RtcMediaPrivateCallback,
                       public RtcMediaLogListener
{
public:
    static constexpr int kNoTestHandle = 10086;
    static constexpr int kConnectTimeoutMs = 5000;
    static constexpr int kSchedTimeoutSeconds = 15;

    ConferaPrivate();
    ~ConferaPrivate() override;
    ConferaPrivate(const ConferaPrivate &) = delete;
    ConferaPrivate &operator=(const ConferaPrivate &) = delete;

    // Facade operations owned by the engine object itself.
    void setCallback(RtcMediaCallback *callback) { m_pclCallback.store(callback); }
    RtcMediaCallback *callback() const { return m_pclCallback.load(); }
    int initSdk(const RtcSdkArgs &args, bool sendDirect, bool ignoreDeviceChoice);
    bool isInitialised() const { return m_initialised.load(); }
    void queueApiNoop();
    void pushPublishVideoData(
        const unsigned char *data, int length, int width, int height, const std::string &name, int index, int type);

    // Start-up (API pool).
    void initSdkTask(const RtcSdkArgs &args);
    int initMedia();
    int initMainSignal(int connectTimeoutMs);
    int initQuerySignal(int connectTimeoutMs);

    // Scheduler query: starts one query on a thread of its own unless one is under way.
    void getServer(int delayMs, bool signalNeeded);
    void reGetServer(int delayMs, bool signalNeeded);
    void changeSignalServerList();
    std::vector<RtcServerAddr> getSignalServers() const { return m_oSignalServers.servers(); }
    std::vector<RtcServerAddr> getQuerySignalServers() const { return m_oQueryServers.servers(); }
    void changeServer(const std::string &host, int port);

    // Connection (5000 ms connect time-out; 2000 ms before a retry, 500 ms before a relogin).
    int startConnect();
    int disConnect();
    void privateConnect(bool main, bool query);
    void failedConnected(const std::string &text);
    void startNetworkTest(int packetBytes, int packetsPerSecond);
    void stopNetworkTest();

    // Login and logout.
    int login(const LoginUserInfo &user);
    int logout();
    void privateLogout(bool sendDirect);
    int getLoginUserList(const std::string &userId);
    int getGroupList(const GroupListRequest &request);
    RtcIdentity identity() const;

    // Rooms and members.
    int joinRoom(const JoinRoomInfo &info);
    int leaveRoom(const std::string &roomId);
    int getRoomUserList(const GroupUserListRequest &request);
    int getRoomMoreUsers(const std::string &roomId, int count);
    int getRoomUserInfo(const std::string &roomId, const std::string &userId);
    int searchRoomUsers(const std::string &roomId, const std::string &text, int count);
    // Test seam: the room's announced streams per kind and member count, -1 when there is no room.
    std::vector<long> roomStateForTest(const std::string &roomId);
    // Test seam: files a room object made from setup, as a join does, and returns it (owned by the table).
    RtcRoomObject *addRoomForTest(const RtcRoomSetup &setup);

    // Playing, stopping, publishing (conferaplay.cpp, conferapublish.cpp). The exports check and queue;
    // the tasks run on the API pool with the room-table lock held.
    int startPlay(
        const std::string &roomId, const std::string &userId, int index, int kinds, void *renderTarget, int codec);
    int stopPlay(const std::string &roomId, const std::string &userId, int index, int kinds);
    int startPublish(const std::string &roomId, const RtcMediaProfile &profile, int index);
    int stopPublish(const std::string &roomId, int index, int kinds);
    // Pushed-frame buffers of published video, by engine stream id. Any thread.
    void addFrameBuffer(int streamId, int index, const std::string &name, int kind);
    void removeFrameBuffer(int index, const std::string &name, int kind);
    // Leaving: the room's frame buffers (also those of its shared screen) and stream-id records go.
    void removeRoomMedia(const std::string &roomId);
    void pullVideo(unsigned char *dest, int *length, int streamId, int *width, int *height, int64_t *extra);
    void engineStreamLevel(int streamId, unsigned level);
    void engineStreamBandwidth(int streamId, long bandwidth);
    void engineRemoteVideo(unsigned char *data, int length, int streamId, int width, int height);
    int playCounterForTest() const { return m_nNextStreamId; }
    std::vector<int> frameBufferIdsForTest();
    // Messages, saved messages and information updates. The send operations take the full service
    // type (the kind's base already added); an empty message or request id becomes a new GUID text.
    int sendPrivateUserMsg(const std::string &userId, int srvType, const std::string &content, bool binary,
        const std::string &msgId, bool sendSelf, int saveType);
    int sendPrivateGroupMsg(const std::string &roomId, int srvType, const std::string &content, bool binary,
        const std::string &msgId, bool sendSelf, int saveType, bool transmit);
    // Relay requests are honoured for this user's other logins and for these users (empty by default).
    void setTrustedRelayUsers(const std::set<std::string> &userIds);
    int getSaveUserMsg(const std::string &userId, int base, int type, const RtcMsgQuery &query);
    int getSaveGroupMsg(const std::string &roomId, int base, int type, const RtcMsgQuery &query);
    int getSaveGroupPaintMsg(const std::string &roomId, int type, const RtcMsgQuery &query); // caller's thread
    int deleteSaveMsg(const MsgDeleteRequest &request, int base);
    int updateLoginUserName(const std::string &name, const std::string &loginId, bool notify);
    int updateLoginUserExtInfo(const std::string &extInfo, const std::string &loginId, bool notify);
    int setGroupUserRole(const GroupUserRoleSetRequest &request);
    int updateGroupUserInfo(
        const std::string &roomId, const std::string &extInfo, const std::string &loginId, bool notify);
    int updateGroupExtInfo(const std::string &roomId, const std::string &extInfo, bool notify);

    // RtcMediaPrivateCallback: the rooms' face of the engine object.
    void onQuitRoom(const std::string &roomId) override;
    std::vector<RtcServerAddr> getPublishServers() override { return m_oPublishServers.servers(); }
    void changePlayServerList(const RtcServerAddr &failed) override;
    void changePublishServerList(const RtcServerAddr &failed) override;
    std::vector<RtcServerAddr> getPlayServers() override { return m_oPlayServers.servers(); }
    bool isNetworkConnected() override;
    void addHisiStream(const std::string &, const std::string &, int, int, int, int) override { }
    void removeHisiStream(int) override { }
    void getStreamId(const std::string &roomId, const std::string &userId, const std::string &base) override;
    void onPublishStarted() override { }
    void onPublishStopped() override { }

    // CSigportCb: every handler copies what it received into a task on the callback pool.
    void OnConnect(CSigport *client, const CNetResult &result, uint32_t reloginCount) override;
    void OnLogin(CSigport *client, std::shared_ptr<CSigLoginRsp> &rsp, const CNetPkgIdx &idx, uint32_t reloginCount) override;
#define CONFERA_DECLARE_HANDLER(Op, Obj)                                                                               \
    void Op(CSigport *client, std::shared_ptr<CSig##Obj> &obj, const CNetPkgIdx &idx) override;
    SIGPORT_OBJECT_CALLBACKS(CONFERA_DECLARE_HANDLER)
#undef CONFERA_DECLARE_HANDLER
    void OnRelogin(CSigport *client, uint32_t count) override;
    void OnDisconnect(CSigport *client, const CNetResult &result) override;
    void OnSendResult(CSigport *client, const CNetResult &result, const CNetPkgIdx &idx) override;
    void OnMessage(CSigport *client, std::shared_ptr<CSigMessage> &msg, const CNetPkgIdx &idx) override;
    void OnMessageAck(CSigport *client, std::shared_ptr<CSigMessageAck> &ack, const CNetPkgIdx &idx) override;

    // Listeners.
    void networkDisconnect() override;
    void networkConnect() override;
    void onAudioDeviceChange(bool arrived, const std::string &endpointId) override;
    void onCameraDeviceChange(bool arrived, const std::string &devicePath) override;
    void onDefaultAudioDeviceChange(int code) override;
    void onSdkLog(
        int level, const std::string &file, int line, const std::string &function, const std::string &message) override;

    // Engine entries that reach the host directly, on the engine's threads.
    void rtcAlarmLog(int level, unsigned type, const char *text, int textLength);
    void engineLocalVolume(unsigned level);
    void enginePlayFileVolume(unsigned level);
    void engineBandwidth(long first, long second);
    void engineLocalAudio(unsigned char *data, int length, int a, int b);
    void engineRemoteAudio(unsigned char *data, int length, int a, int b, int64_t c);

    // Queues on a pool; after the pool was shut down (only during destruction) the task is dropped.
    void queueApiTask(std::function<void()> task);
    void queueCallbackTask(const char *name, std::function<void()> task);

    // Test seams: every callback-pool task reports its name here before it runs (set before any work);
    // the first play stream id drawn at creation.
    // Test seam: the observer hears the name of every callback-pool task as it starts, and the steps of
    // destroy ("destroy: host cleared", "destroy: pools drained", "destroy: clients released") and of the
    // rejoin thread after a relogin ("rejoin: start", "rejoin: done").
    static void setTaskObserverForTest(std::function<void(const char *)> observer);
    static void observeStepForTest(const char *step);
    int nextStreamIdForTest() const { return m_nNextStreamId; }
    std::vector<long> poolThreadIdsForTest(); // kernel thread ids of the API and the callback pool
    bool isLogoutingForTest() const { return m_bLogouting.load(); }
    void setLogoutingForTest(bool on) { m_bLogouting.store(on); }
    void setReloginPendingForTest(bool on) { m_bReloginPending.store(on); }
    std::string schedUrl() const;
    std::string serverAddr() const;

    // Devices, device tests and publish settings. The facade side checks and queues on the API pool;
    // the current devices and the mix state are guarded by m_mtxDevices, readers take copies.
    int requestMicDevice(const RtcDeviceInfo &device); // 0; queues setMicDeivce unless choices are ignored
    int requestPlayDevice(const RtcDeviceInfo &device);
    void setMicDeivce(const RtcDeviceInfo &device); // API pool
    void setPlayDevice(const RtcDeviceInfo &device); // API pool
    RtcDeviceInfo currentMicDevice() const;
    RtcDeviceInfo currentPlayDevice() const;
    void startMicTest(const RtcDeviceInfo &device, RtcTestResultFn result, void *user);
    void stopMicTest();
    void startSoundTest(const RtcDeviceInfo &device, const std::string &path, RtcTestResultFn result, void *user);
    void stopSoundTest();
    int startCameraTest(const RtcMediaProfile &profile, RtcTestResultFn result, void *user); // the test's id
    void stopCameraTest(int testId);
    int pushMixMicData(unsigned char *data, int length, int a, int b);
    int pushInputRecordPcm(const unsigned char *data, unsigned int length);
    void engineLocalVideo(unsigned char *data, int length, int streamId, int width, int height);
    int setMicMute(const std::string &roomId, bool mute, int index);
    int setPublishSoundCaputrue(const std::string &roomId, int index, bool on);
    int setPublishMixMic(const std::string &roomId, int index, bool on);
    int reconfigPublishVideo(const std::string &roomId, const RtcMediaProfile &profile, int index);
    int changePublishCamera(const std::string &roomId, const RtcDeviceInfo &camera, int index, int kind);
    void addStreamId(int streamId, const std::string &roomId, const std::string &userId, int kind, int index,
        bool isLocal, const RtcMediaProfile &profile);
    RtcStreamIdInfo getStreamIdInfo(int streamId) const { return m_oStreamIds.get(streamId); }
    // Engine entries 0 and 1: the stream's room restarts it (conferareconnect.cpp).
    void queueBrokenStream(int streamId, bool publish);
    void brokenStreamTask(int streamId, bool publish); // callback pool
    void removeStreamId(int streamId) { m_oStreamIds.remove(streamId); }
    std::vector<int> openCameraTestsForTest();

private:
    void log(int line, const char *function, const std::string &message);
    void eventRecord(int type, int rc, const char *tags, const char *clientType);
    int initSignal(std::shared_ptr<CSigport> &client, bool isQuery, int connectTimeoutMs);
    void releaseClient(std::shared_ptr<CSigport> &client);
    void openPcmDumps();
    void querySched(const std::string &body, bool signalNeeded);
    void onSchedReply(const RtcHttpResult &result, bool signalNeeded);
    static int drawFirstStreamId();

    // Tasks of the callback pool. A received object without a task of its own is handled by the
    // template, which does nothing; the flows of connection, login, rooms, members, messages, devices
    // and network add an overload for each object they handle.
    template<class Obj>
    void signalTask(const std::shared_ptr<Obj> &obj)
    {
    }
    template<class Obj>
    void signalTask(const std::shared_ptr<Obj> &obj, const CNetPkgIdx &idx)
    {
    }
    void signalTask(const std::shared_ptr<CSigLoginRsp> &rsp);
    void signalTask(const std::shared_ptr<CSigLogoutRsp> &rsp);
    void signalTask(const std::shared_ptr<CSigLoginNty> &notice);
    void signalTask(const std::shared_ptr<CSigLogoutNty> &notice);
    void signalTask(const std::shared_ptr<CSigLUserListRsp> &rsp);
    void signalTask(const std::shared_ptr<CSigGroupListRsp> &rsp);
    void signalTask(const std::shared_ptr<CSigGroupJoinRsp> &rsp);
    void signalTask(const std::shared_ptr<CSigGroupJoinNty> &notice, const CNetPkgIdx &idx);
    void signalTask(const std::shared_ptr<CSigGroupLeaveRsp> &rsp);
    void signalTask(const std::shared_ptr<CSigGroupLeaveNty> &notice, const CNetPkgIdx &idx);
    void signalTask(const std::shared_ptr<CSigGUserListRsp> &rsp, const CNetPkgIdx &idx);
    void signalTask(const std::shared_ptr<CSigGStreamListRsp> &rsp, const CNetPkgIdx &idx);
    // Plays, publishes and announcements.
    RtcRoomObject *findPublishRoomLocked(const std::string &roomId);
    void playTask(
        const std::string &roomId, const std::string &userId, int index, int kinds, void *renderTarget, int codec);
    void stopPlayTask(const std::string &roomId, const std::string &userId, int index, int kinds);
    void publishTask(const std::string &roomId, const RtcMediaProfile &profile, int index);
    void stopPublishTask(const std::string &roomId, int index, int kinds);

    // Messages, saved messages and information updates.
    void sendMsgTask(CSigMessage &msg);
    void relayRequest(const CSigMessage &request);
    void roomMessage(const std::shared_ptr<CSigMessage> &msg, const CNetPkgIdx &idx);
    void signalTask(const std::shared_ptr<CSigMessage> &msg, const CNetPkgIdx &idx);
    void signalTask(const std::shared_ptr<CSigMessageAck> &ack);
    void signalTask(const std::shared_ptr<CSigMsgObtainRsp> &rsp);
    void signalTask(const std::shared_ptr<CSigMsgDeleteRsp> &rsp);
    void signalTask(const std::shared_ptr<CSigLUserNameSetRsp> &rsp);
    void signalTask(const std::shared_ptr<CSigLUExtInfoSetRsp> &rsp);
    void signalTask(const std::shared_ptr<CSigGURoleSetRsp> &rsp);
    void signalTask(const std::shared_ptr<CSigGUExtInfoSetRsp> &rsp);
    void signalTask(const std::shared_ptr<CSigGExtInfoSetRsp> &rsp);
    void signalTask(const std::shared_ptr<CSigLUserNameSetNty> &notice);
    void signalTask(const std::shared_ptr<CSigLUExtInfoSetNty> &notice);
    void signalTask(const std::shared_ptr<CSigGURoleSetNty> &notice);
    void signalTask(const std::shared_ptr<CSigGUExtInfoSetNty> &notice);
    void signalTask(const std::shared_ptr<CSigGExtInfoSetNty> &notice);
    void infoSendResult(int rc, int eventType, const char *tags, const char *function, const char *failure);
    void applySchedReply(const RtcSchedReply &reply, const std::string &resultText, bool signalNeeded);
    void schedFailed(const std::string &logText, const std::string &resultText, bool event, bool signalNeeded);
    void connectTask(bool main, bool query);
    bool waitForServerLists(bool main, bool query);
    void connectClient(bool isQuery);
    void startDelayed(int delayMs, bool waitNetwork, std::function<void(ConferaPrivate &)> work);
    void mainDisconnected(int code, const std::string &text);
    void queryDisconnected(int code);
    void loginTask(const LoginUserInfo &user);
    void reloginFailed(const std::string &msg, uint32_t code);
    void rejoinRooms();
    void joinTask(const JoinRoomInfo &info);
    void ownJoinNotice(const std::shared_ptr<CSigGroupJoinNty> &notice, const CNetPkgIdx &idx);
    RtcRoomObject *createRoom(const JoinRoomInfo &info, const CSigGroupJoinNty &notice);
    bool waitForStreamIds(const std::string &roomId);
    void leaveTask(const std::string &roomId);
    void streamIdQuery(const std::string &roomId, const std::string &userId, const std::string &base);
    void destroyRooms();
    template<class Fn>
    int roomTask(const std::string &roomId, Fn fn);
    CSigport *queryClient() const;
    void connectResultTask(CSigport *client, int code, const std::string &text);
    void disconnectTask(CSigport *client, int code, const std::string &text);
    void reloginTask(CSigport *client, uint32_t count);
    void networkLostTask();
    void networkBackTask();
    void updateAudioStatus(bool arrived, const std::string &endpointId);
    void updateCameraStatus(bool arrived, const std::string &devicePath);
    void updateDefaultAudioDevice(int code);
    void sdkLogTask(
        int level, const std::string &file, int line, const std::string &function, const std::string &message);

    // Devices, device tests and publish settings.
    void deviceLog(int line, const char *function, const std::string &message);
    void cameraTestTask(int testId, const RtcMediaProfile &profile, RtcTestResultFn result, void *user);
    void cameraTestStopTask(int testId);
    std::string ownUserId();
    // Runs op on the publish tables of the joined room (or the room of a shared screen's id), under
    // the room-table lock; -1 without the room.
    int withRoomPublishing(const std::string &roomId, const std::function<int(RtcPublishLookup &)> &op);
    bool roomPublishesFromCamera(const std::string &key);
    mutable std::mutex m_mtxDevices;
    RtcStreamIdTable m_oStreamIds;

    std::mutex m_mtxFrameBuffers;
    std::map<int, std::unique_ptr<RtcFrameBuffer>> m_mapFrameBuffers;
    mutable std::mutex m_mtxIdentity; // m_strUserId, m_clUserInfo, m_clLoginInfo: written and read on both pools
    std::string m_strUserId;
    mutable std::mutex m_mtxServerAddr; // m_strServerAddr and m_strSchedUrl: written on the API pool, read by queries
    std::string m_strServerAddr = "http://127.0.0.1:8080";
    std::unique_ptr<RtcTaskPool> m_pclApiPool;
    std::unique_ptr<RtcTaskPool> m_pclCallbackPool;
    RtcDeviceInfo m_oMicTestDevice;
    int m_nMicTestHandle = kNoTestHandle;
    RtcDeviceInfo m_oSoundTestDevice;
    int m_nSoundTestHandle = kNoTestHandle;
    std::mutex m_mtxCameraTests;
    int m_nCameraTestId = 0;
    std::map<int, int> m_mapCameraTests;
    CAddr m_oMainAddr;
    CAddr m_oQueryAddr;
    CSUInfo m_clUserInfo;
    LoginUserInfo m_clLoginInfo;
    std::shared_ptr<CSigport> m_pclSigport;
    std::shared_ptr<CSigport> m_pclQuerySigport;
    std::atomic<bool> m_initialised { false }; // m_pclSigport exists: read by exports on host threads
    std::atomic<bool> m_bQueryConnected { false };
    std::atomic<bool> m_bMainConnected { false };
    std::atomic<bool> m_bReloginPending { false };
    std::atomic<bool> m_bFirstConnect { false };
    std::atomic<bool> m_bStopConnect { false };
    std::atomic<bool> m_bLogined { false };
    std::atomic<bool> m_bServerFailed { false };
    std::atomic<bool> m_bLogouting { false };
    std::atomic<bool> m_bSendDirect { false };
    int m_nMaxReconnect = -1;
    std::atomic<int> m_nReconnectCount { 0 };
    std::atomic<RtcMediaCallback *> m_pclCallback { nullptr };
    std::atomic<int> m_nNextStreamId { 0 }; // written on the API pool, read by test hooks
    RtcDeviceInfo m_oPlayDevice;
    std::string m_strPlayUuid;
    RtcDeviceInfo m_oMicDevice;
    std::string m_strMicUuid;
    std::string m_strSchedUrl;
    std::mutex m_mtxRooms;
    std::map<std::string, std::unique_ptr<RtcRoomObject>> m_mapRooms;
    RtcServerList m_oPublishServers;
    RtcServerList m_oPlayServers;
    RtcServerList m_oSignalServers;
    RtcServerList m_oQueryServers;
    std::mutex m_mtxPendingJoins;
    std::list<JoinRoomInfo> m_lstPendingJoins;
    std::unique_ptr<CSpeedTest> m_pclSpeedTest;
    int m_nMixMicStreamId = 0;
    bool m_bMixMic = false;
    std::atomic<bool> m_bIgnoreDeviceChoice { false };
    std::atomic<bool> m_bGettingServer { false };
    std::atomic<int> m_nGetServerCount { 0 };
    RtcRelayPolicy m_oRelayPolicy;
    std::FILE *m_fpInputPcm = nullptr;
    std::FILE *m_fpOutputPcm = nullptr;
};

} // namespace rtc
