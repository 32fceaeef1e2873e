#pragma once
// The client engine behind CSigport: owns the net client, the send cache, the receive dispatcher,
// the group auto-join manager, the login state and the client timer, implements the callback
// interface of each and reports to the user's CSigportCb.
//
// Locks: the client mutex (not recursive) serialises the login and relogin state changes; it is
// taken before any lock of a part. It is never held around a net client Connect (a direct connect
// reports inside it, and that report may go on to a login that takes the mutex). OnDisconnect may
// reach the user while it is held. The saved login (user, address, rule, direct flag) sits under a
// leaf lock of its own, since the timer, connect and receive threads read it.
#include "client/gwlogstate.h"
#include "client/netcache.h"
#include "client/sgjoinmgr.h"
#include "csigport.h"
#include "net/netclient.h"
#include "proto/spkgproc.h"

#include <atomic>
#include <mutex>

class CPoTimer;

class CSigportImp : public CSigport,
                    public CNetCacheCb,
                    public CNetClientCb,
                    public CGWLogStateCb,
                    public CSPkgProcCb,
                    public CSGJoinMgrCb
{
public:
    CSigportImp();
    ~CSigportImp() override; // UnInit first

    int Init(const CSigportConf &conf) override;
    int UnInit() override;
    int Start() override;
    int Stop() override;
    void SetCallback(CSigportCb *callback) override { m_callback = callback; }
    void GetLoginState(int &state) override;
    bool IsConnected() override;
    int Connect(const CAddr &addr) override;
    int Disconnect() override;
    int Login(CNetPkgIdx &idx, const CSUInfo &user, std::shared_ptr<CNetSendRule> &rule, bool direct) override;
    int Logout(CNetPkgIdx &idx, std::shared_ptr<CNetSendRule> &rule, bool direct) override;
    int ConnectLogin(const CSUInfo &user, const CAddr &addr, std::shared_ptr<CNetSendRule> &rule, bool direct) override;
    int LogoutDisconnect(CNetPkgIdx &idx, std::shared_ptr<CNetSendRule> &rule, bool direct) override;
    int LoginReq(
        CNetPkgIdx &idx, std::shared_ptr<CSigLoginReq> &req, std::shared_ptr<CNetSendRule> &rule, bool direct) override;
    int LogoutReq(CNetPkgIdx &idx, std::shared_ptr<CSigLogoutReq> &req, std::shared_ptr<CNetSendRule> &rule,
        bool direct) override;
#define SIGPORTIMP_DECLARE_REQUEST(Op, Req, Rsp, Cb)                                                                   \
    int Op(CNetPkgIdx &idx, std::shared_ptr<CSig##Req> &req, std::shared_ptr<CNetSendRule> &rule, bool direct) override;
    SIGPORT_REQUEST_OPS(SIGPORTIMP_DECLARE_REQUEST)
#undef SIGPORTIMP_DECLARE_REQUEST
    int GetVersion(uint16_t &version) override;
    int SPkgVer(CNetPkgIdx &idx, std::shared_ptr<CNetSendRule> &rule, bool direct) override;

    virtual int Reconnect();
    virtual int LoginSaved(CNetPkgIdx &idx);
    virtual int LogoutSaved(CNetPkgIdx &idx, std::shared_ptr<CNetSendRule> &rule, bool direct);

    // CNetClientCb
    void OnConnect(CNetClient *client, CNetResult &result) override;
    void OnDisconnect(CNetClient *client, CNetResult &result) override;
    int OnRecvData(CNetClient *client, const CZDataBufPtr &buf) override;
    void OnError(CNetClient *client, CNetResult &result) override;
    // CNetCacheCb
    int OnRecvPkg(CNetPkgIdx &idx, std::shared_ptr<CNetConn> &conn, const std::shared_ptr<CZDataBuf> &pkg) override;
    void OnSendResult(const CNetCacheNodePtr &node, CNetResult &result) override;
    // CGWLogStateCb
    int OnLoginResTimeout(const CNetPkgIdx &idx) override;
    int OnLogoutResTimeout(const CNetPkgIdx &idx) override;
    // CSPkgProcCb
#define SIGPORTIMP_DECLARE_HANDLER(Cmd, Name, Op)                                                                      \
    int Op(CNetPkgIdx &idx, std::shared_ptr<CNetConn> &conn, std::shared_ptr<CSig##Name> &msg) override;
    SPKGPROC_COMMANDS(SIGPORTIMP_DECLARE_HANDLER)
#undef SIGPORTIMP_DECLARE_HANDLER
    // CSGJoinMgrCb
    void OnJoinBegin(CSGJoinMgr *mgr) override;
    void OnJoinEnd(CSGJoinMgr *mgr) override;
    void OnJoinGroup(CSGJoinMgr *mgr, std::shared_ptr<CSGJInfo> &group) override;

private:
    struct Refusal
    {
        int code = 0;
        std::string text;
    };

    // Helpers of the login and relogin logic; "locked" ones expect the client mutex held.
    void resetLogin(bool disconnect, bool notify);
    void clearGroupsAndCache();
    void stopRelogin();
    bool reloginExhausted() const;
    void deliverLoginResult(std::shared_ptr<CSigLoginRsp> &rsp, CNetPkgIdx &idx);
    void deliverLogoutResult(std::shared_ptr<CSigLogoutRsp> &rsp, CNetPkgIdx &idx);
    void deliverPkgVerResult(std::shared_ptr<CSigPkgVerRsp> &rsp, CNetPkgIdx &idx);
    void onClientTimer();
    void settleNewConnection(); // a successful connect report that does not go on to the saved login
    void settleFailedConnect();
    void reloginAttempt();
    std::shared_ptr<CSigLoginRsp> loginAnswer(int code, const std::string &text, const CSigLoginReq &req) const;
    void dropLoginLocked(); // logout notice, failed version check: everything about the login ends

    // The send step: 0, or the refusal (12 with buildText, 13 with cacheText).
    template<class Req>
    bool sendRequest(CNetPkgIdx &idx, const std::shared_ptr<Req> &req, const std::shared_ptr<CNetSendRule> &rule,
        bool direct, const char *cacheText, Refusal &refusal);
    template<class Req, class Rsp>
    int request(CNetPkgIdx &idx, std::shared_ptr<Req> &req, std::shared_ptr<CNetSendRule> &rule, bool direct,
        bool needLogin, bool needConnection,
        void (CSigportCb::*report)(CSigport *, std::shared_ptr<Rsp> &, const CNetPkgIdx &));
    bool extraStep(CSigGroupJoinReq &req, Refusal &refusal);
    bool extraStep(CSigGroupLeaveReq &req, Refusal &refusal);
    bool extraStep(CSigMessage &req, Refusal &refusal);
    template<class Req>
    bool extraStep(Req &, Refusal &)
    {
        return true;
    }
    template<class Obj, class Step>
    int handle(std::shared_ptr<CNetConn> &conn, std::shared_ptr<Obj> &msg, CNetPkgIdx &idx,
        void (CSigportCb::*report)(CSigport *, std::shared_ptr<Obj> &, const CNetPkgIdx &), Step &&step);
    bool isSavedOperator(const std::string &appId, const std::string &organId, const std::string &operId) const;
    bool isSavedLogin(const std::string &appId, const std::string &organId, const std::string &userId,
        const std::string &loginId) const;
    // Applies change to this client's rejoin list when obj names the saved login (defined where used).
    template<class Obj, class Change>
    void updateOwnJoin(const Obj &obj, Change &&change);
    CSUInfo savedUser() const;

    std::atomic<CSigportCb *> m_callback { nullptr };
    CSigportConf m_conf;

    mutable std::mutex m_savedMutex; // leaf lock: the four saved login items
    CSUInfo m_savedUser;
    CAddr m_savedAddr;
    bool m_loginDirect = false;
    std::shared_ptr<CNetSendRule> m_loginRule;

    std::atomic<bool> m_disconnectAfterLogout { false };
    std::atomic<bool> m_connectLogin { false };
    std::atomic<bool> m_reloginLogin { false };
    std::atomic<bool> m_reloginActive { false };
    std::atomic<bool> m_wasConnected { false };
    std::atomic<uint32_t> m_reloginCount { 0 };

    std::shared_ptr<CPoTimer> m_clientTimer;
    std::shared_ptr<CNetCache> m_cache;
    std::shared_ptr<CNetClient> m_net;
    std::shared_ptr<CSPkgProc> m_dispatcher;
    std::shared_ptr<CSGJoinMgr> m_joinMgr;
    std::shared_ptr<CGWLogState> m_logState;
    std::mutex m_mutex; // the client mutex
};
