#pragma once
// The client interface of the signalling library: the client CSigport, the callback interface
// CSigportCb that its user implements, and the factories.
//
// Use: create; SetCallback; Init; Start; Connect (or ConnectLogin); Login; requests. End with
// SetCallback(nullptr), Stop, UnInit, destroy. Operations return 0 done (sent, queued, accepted),
// -1 refused, 1 nothing to do. A refused request is also answered once, before the call returns
// and on the caller's thread, through the callback that would have carried the gateway's answer,
// with a response the library makes (codes 6001, 8, 12, 13, 6005, 6006 with their fixed texts).
//
// Threads: operations run on any thread. Callbacks run on the library's threads (connect, receive,
// timer, wait and auto-join threads) and, for local answers, on the caller's. OnDisconnect may run
// while the client holds its lock: a callback never calls into the same client synchronously.
// Every request operation has two forms: shared objects, or references (copied into new shared
// objects; only the copy of a group CSigMessage gets its RecverHash).
#include "caddr.h"
#include "logstate.h"
#include "netpkgidx.h"
#include "netresult.h"
#include "netsendrule.h"
#include "sigindex.h"
#include "sigmsg.h"
#include "sigportconf.h"

#include <cstdint>
#include <memory>

// Request operations: name, request object (after CSig), response object, answering callback.
// clang-format off
#define SIGPORT_REQUEST_OPS(X) \
    X(GroupJoin, GroupJoinReq, GroupJoinRsp, OnGroupJoin) \
    X(GroupLeave, GroupLeaveReq, GroupLeaveRsp, OnGroupLeave) \
    X(GroupList, GroupListReq, GroupListRsp, OnGroupList) \
    X(GroupCount, GroupCountReq, GroupCountRsp, OnGroupCount) \
    X(LUserNameSet, LUserNameSetReq, LUserNameSetRsp, OnLUserNameSet) \
    X(LUExtInfoSet, LUExtInfoSetReq, LUExtInfoSetRsp, OnLUExtInfoSet) \
    X(GURoleSet, GURoleSetReq, GURoleSetRsp, OnGURoleSet) \
    X(GUExtInfoSet, GUExtInfoSetReq, GUExtInfoSetRsp, OnGUExtInfoSet) \
    X(GExtInfoSet, GExtInfoSetReq, GExtInfoSetRsp, OnGExtInfoSet) \
    X(GUserList, GUserListReq, GUserListRsp, OnGUserList) \
    X(GUserCount, GUserCountReq, GUserCountRsp, OnGUserCount) \
    X(GStreamList, GStreamListReq, GStreamListRsp, OnGStreamList) \
    X(GStreamCount, GStreamCountReq, GStreamCountRsp, OnGStreamCount) \
    X(LUserList, LUserListReq, LUserListRsp, OnLUserList) \
    X(LUserCount, LUserCountReq, LUserCountRsp, OnLUserCount) \
    X(Message, Message, MessageAck, OnMessageAck) \
    X(MsgDelete, MsgDeleteReq, MsgDeleteRsp, OnMsgDelete) \
    X(MsgObtain, MsgObtainReq, MsgObtainRsp, OnMsgObtain) \
    X(MsgCount, MsgCountReq, MsgCountRsp, OnMsgCount)

// Callbacks that carry one received object and its packet index, in declaration order.
#define SIGPORT_OBJECT_CALLBACKS(X) \
    X(OnLoginNty, LoginNty) X(OnLogout, LogoutRsp) X(OnLogoutNty, LogoutNty) \
    X(OnGroupJoin, GroupJoinRsp) X(OnGroupJoinNty, GroupJoinNty) X(OnGroupLeave, GroupLeaveRsp) \
    X(OnGroupLeaveNty, GroupLeaveNty) X(OnGroupList, GroupListRsp) X(OnGroupCount, GroupCountRsp) \
    X(OnLUserNameSet, LUserNameSetRsp) X(OnLUExtInfoSet, LUExtInfoSetRsp) X(OnGURoleSet, GURoleSetRsp) \
    X(OnGUExtInfoSet, GUExtInfoSetRsp) X(OnGExtInfoSet, GExtInfoSetRsp) X(OnLUserNameSetNty, LUserNameSetNty) \
    X(OnLUExtInfoSetNty, LUExtInfoSetNty) X(OnGURoleSetNty, GURoleSetNty) X(OnGUExtInfoSetNty, GUExtInfoSetNty) \
    X(OnGExtInfoSetNty, GExtInfoSetNty) X(OnGUserList, GUserListRsp) X(OnGUserCount, GUserCountRsp) \
    X(OnGStreamList, GStreamListRsp) X(OnGStreamCount, GStreamCountRsp) X(OnLUserList, LUserListRsp) \
    X(OnLUserCount, LUserCountRsp) X(OnMsgDelete, MsgDeleteRsp) X(OnMsgObtain, MsgObtainRsp) \
    X(OnMsgCount, MsgCountRsp) X(OnSPkgVer, PkgVerRsp)
// clang-format on

class CSigport;

class SIGPORT_EXPORT CSigportCb
{
public:
    CSigportCb();
    CSigportCb(const CSigportCb &);
    CSigportCb &operator=(const CSigportCb &);
    virtual ~CSigportCb();

    // Code 0 connected, 1 "Connect Sig Server HasDone!", else the transport's code and text.
    virtual void OnConnect(CSigport *client, const CNetResult &result, uint32_t reloginCount) = 0;
    virtual void OnLogin(CSigport *client, std::shared_ptr<CSigLoginRsp> &rsp, const CNetPkgIdx &idx, uint32_t reloginCount)
        = 0;
#define SIGPORT_DECLARE_CALLBACK(Op, Obj)                                                                              \
    virtual void Op(CSigport *client, std::shared_ptr<CSig##Obj> &obj, const CNetPkgIdx &idx) = 0;
    SIGPORT_OBJECT_CALLBACKS(SIGPORT_DECLARE_CALLBACK)
#undef SIGPORT_DECLARE_CALLBACK
    virtual void OnRelogin(CSigport *client, uint32_t count) = 0; // an automatic relogin starts (1 first)
    virtual void OnDisconnect(CSigport *client, const CNetResult &result) = 0;
    // The final outcome of a request that went through the send cache; idx is that request's index.
    virtual void OnSendResult(CSigport *client, const CNetResult &result, const CNetPkgIdx &idx) = 0;
    virtual void OnMessage(CSigport *client, std::shared_ptr<CSigMessage> &msg, const CNetPkgIdx &idx) = 0;
    virtual void OnMessageAck(CSigport *client, std::shared_ptr<CSigMessageAck> &ack, const CNetPkgIdx &idx) = 0;
};

class SIGPORT_EXPORT CSigport
{
public:
    CSigport();
    CSigport(const CSigport &);
    CSigport &operator=(const CSigport &);
    virtual ~CSigport();

    virtual int Init(const CSigportConf &conf) = 0; // 0, or negative when a part cannot be initialised
    virtual int UnInit() = 0; // stops a started client first
    virtual int Start() = 0;
    virtual int Stop() = 0;
    virtual void SetCallback(CSigportCb *callback) = 0; // not owned; null removes it
    virtual void GetLoginState(int &state) = 0; // an ELogState value; unchanged before Init
    virtual bool IsConnected() = 0;
    // -1 failed, 0 connect started (outcome through OnConnect), 1 not disconnected (OnConnect code 1).
    virtual int Connect(const CAddr &addr) = 0;
    virtual int Disconnect() = 0;
    // The user's UserToken is sent with the login and never logged.
    virtual int Login(CNetPkgIdx &idx, const CSUInfo &user, std::shared_ptr<CNetSendRule> &rule, bool direct) = 0;
    int Login(CNetPkgIdx &idx, const CSUInfo &user, const CNetSendRule &rule, bool direct);
    virtual int Logout(CNetPkgIdx &idx, std::shared_ptr<CNetSendRule> &rule, bool direct) = 0;
    int Logout(CNetPkgIdx &idx, const CNetSendRule &rule, bool direct);
    virtual int ConnectLogin(const CSUInfo &user, const CAddr &addr, std::shared_ptr<CNetSendRule> &rule, bool direct)
        = 0;
    int ConnectLogin(const CSUInfo &user, const CAddr &addr, const CNetSendRule &rule, bool direct);
    virtual int LogoutDisconnect(CNetPkgIdx &idx, std::shared_ptr<CNetSendRule> &rule, bool direct) = 0;
    int LogoutDisconnect(CNetPkgIdx &idx, const CNetSendRule &rule, bool direct);

    // 0 sent, -1 failed, 1 "HasDone!" (answered through OnLogin, OnLogout).
    virtual int LoginReq(
        CNetPkgIdx &idx, std::shared_ptr<CSigLoginReq> &req, std::shared_ptr<CNetSendRule> &rule, bool direct)
        = 0;
    int LoginReq(CNetPkgIdx &idx, const CSigLoginReq &req, const CNetSendRule &rule, bool direct);
    virtual int LogoutReq(
        CNetPkgIdx &idx, std::shared_ptr<CSigLogoutReq> &req, std::shared_ptr<CNetSendRule> &rule, bool direct)
        = 0;
    int LogoutReq(CNetPkgIdx &idx, const CSigLogoutReq &req, const CNetSendRule &rule, bool direct);

#define SIGPORT_DECLARE_REQUEST(Op, Req, Rsp, Cb)                                                                      \
    virtual int Op(CNetPkgIdx &idx, std::shared_ptr<CSig##Req> &req, std::shared_ptr<CNetSendRule> &rule, bool direct) \
        = 0;                                                                                                           \
    int Op(CNetPkgIdx &idx, const CSig##Req &req, const CNetSendRule &rule, bool direct);
    SIGPORT_REQUEST_OPS(SIGPORT_DECLARE_REQUEST)
#undef SIGPORT_DECLARE_REQUEST

    virtual int GetVersion(uint16_t &version) = 0; // writes 1
    virtual int SPkgVer(CNetPkgIdx &idx, std::shared_ptr<CNetSendRule> &rule, bool direct) = 0;
    int SPkgVer(CNetPkgIdx &idx, const CNetSendRule &rule, bool direct);
};

// The factories, exported by name with C linkage.
extern "C" {
// Destroys what *client holds, then stores a new client (null when it cannot be made) and returns it.
SIGPORT_EXPORT CSigport *SigportCreate(CSigport **client);
SIGPORT_EXPORT void SigportDestroy(CSigport **client); // deletes and stores null; null does nothing
// Shared forms: a client goes with its last reference.
SIGPORT_EXPORT void SigportCreateSP(std::shared_ptr<CSigport> &client);
SIGPORT_EXPORT void SigportDestroySP(std::shared_ptr<CSigport> &client);
}
