// The client engine: request operations, their refusals, the receive handlers and the group rejoin.
#include "client/sigportimp.h"
#include "client/sigrefusal.h"
#include "proto/sigresult.h"

namespace {

// Refusals of these requests leave DeviceIdOpt at 0.
template<class Req>
constexpr bool kDropsDeviceIdOpt
    = std::is_same_v<Req,
          CSigGroupListReq> || std::is_same_v<Req, CSigGroupCountReq> || std::is_same_v<Req, CSigGUserListReq>;

// General form for the request types. A CSigMessage call picks the non-template overload below
// instead, because C++ prefers a non-template over an equally good template, so sendRequest needs
// no special case for messages.
template<class Req>
int buildPacket(CNetPkgIdx &idx, const std::shared_ptr<Req> &req, SigBuf &pkg)
{
    return CSigPkg::Instance()->Build(&idx, req, pkg);
}

int buildPacket(CNetPkgIdx &idx, const std::shared_ptr<CSigMessage> &msg, SigBuf &pkg)
{
    return CSigPkg::Instance()->Build(&idx, msg, SigBuf(), pkg); // the extension form, no extension
}

// Key of the rejoin list. It takes plain strings because a group message carries its group id in
// RecverId, not GroupId; groupOf below serves the objects that have a GroupId.
CSGIdx groupIdx(const std::string &appId, const std::string &organId, const std::string &groupId)
{
    CSGIdx idx;
    idx.AppId = appId;
    idx.OrganId = organId;
    idx.GroupId = groupId;
    return idx;
}

template<class Obj>
CSGIdx groupOf(const Obj &obj)
{
    return groupIdx(obj.AppId, obj.OrganId, obj.GroupId);
}

} // namespace

// Runs change only when a join manager exists and obj is about the saved login; otherwise it does
// nothing. The saved-login lock is released again before change runs, so that lock stays a leaf
// and is not held while the join manager works.
template<class Obj, class Change>
void CSigportImp::updateOwnJoin(const Obj &obj, Change &&change)
{
    auto joinMgr = m_joinMgr;
    if (joinMgr && isSavedLogin(obj.AppId, obj.OrganId, obj.UserId, obj.LoginId))
        change(*joinMgr, groupOf(obj));
}

// Test for who asked: the saved user must be the operator. LoginId plays no part, so a response to
// another login of the same user passes as well.
bool CSigportImp::isSavedOperator(const std::string &appId, const std::string &organId, const std::string &operId) const
{
    std::lock_guard<std::mutex> lock(m_savedMutex);
    return appId == m_savedUser.UIdx.AppId && organId == m_savedUser.UIdx.OrganId && operId == m_savedUser.UIdx.UserId;
}

// Test for whom an object is about. An empty loginId stands for every login of the user: with "L1"
// saved, "" and "L1" match while "L2" does not.
bool CSigportImp::isSavedLogin(
    const std::string &appId, const std::string &organId, const std::string &userId, const std::string &loginId) const
{
    std::lock_guard<std::mutex> lock(m_savedMutex);
    return appId == m_savedUser.UIdx.AppId && organId == m_savedUser.UIdx.OrganId && userId == m_savedUser.UIdx.UserId
        && (loginId.empty() || loginId == m_savedUser.LoginId);
}

// Builds the packet, then sends it at once (direct) or puts it in the send cache. True means the
// net client or the cache took it, not that the server answered. On false, refusal holds the code
// and text for the caller to report; this method never calls the user's callback itself.
template<class Req>
bool CSigportImp::sendRequest(CNetPkgIdx &idx, const std::shared_ptr<Req> &req,
    const std::shared_ptr<CNetSendRule> &rule, bool direct, const char *cacheText, Refusal &refusal)
{
    auto net = m_net;
    // Both fields are set before the build, because Build receives idx and the cache node below
    // copies it. A missing rule or net client gives 0.
    idx.ReqFlag = rule ? rule->ReqFlag : 0;
    idx.ConnId = net ? net->GetConnId() : 0;
    SigBuf pkg;
    if (buildPacket(idx, req, pkg) < 0) {
        refusal = { SigCode::kBuildFailed, BuildFailedText(SigTraits<Req>::kCmd) };
        return false;
    }
    // Starting at -1 makes a missing net client (direct) or a missing cache (queued) end in the
    // same refusal as a failed send or a failed Add.
    int sent = -1;
    if (direct) {
        sent = net ? net->SendData(pkg) : -1;
    } else if (auto cache = m_cache) {
        auto node = std::make_shared<CNetCacheNode>();
        node->Idx = idx;
        node->Conn = net;
        node->Buf = pkg;
        node->Rule = rule;
        sent = cache->Add(node);
    }
    if (sent < 0) {
        // A failed direct send is reported with this code and the caller's cacheText too, so the
        // code does not tell the two paths apart.
        refusal = { SigCode::kCacheFailed, cacheText };
        return false;
    }
    return true;
}

// The login family (the other source) sends through the same step.
template bool CSigportImp::sendRequest(CNetPkgIdx &, const std::shared_ptr<CSigLoginReq> &,
    const std::shared_ptr<CNetSendRule> &, bool, const char *, Refusal &);
// The template body is visible only in this source. Without these explicit instantiations the
// other source's calls for login and logout requests would not link.
template bool CSigportImp::sendRequest(CNetPkgIdx &, const std::shared_ptr<CSigLogoutReq> &,
    const std::shared_ptr<CNetSendRule> &, bool, const char *, Refusal &);

// Common path of the request operations: state checks, then extraStep, then the send. It returns 0
// once the packet is sent or queued. A refusal returns -1 and also reaches the user as an ordinary
// response with an error code, on the caller's thread and before this method returns.
template<class Req, class Rsp>
int CSigportImp::request(CNetPkgIdx &idx, std::shared_ptr<Req> &req, std::shared_ptr<CNetSendRule> &rule, bool direct,
    bool needLogin, bool needConnection, void (CSigportCb::*report)(CSigport *, std::shared_ptr<Rsp> &, const CNetPkgIdx &))
{
    // The one failure without a report: a refusal response is made from the fields of the request,
    // and here there is none.
    if (!req)
        return -1;
    Refusal refusal;
    auto logState = m_logState;
    // The first failing check decides the code: a GroupJoin with neither login nor connection
    // reports kNotLoginDone, not kNetDisconnect. extraStep must come before sendRequest, since for
    // a group message it fills in a field that the built packet has to carry.
    if (needLogin && (!logState || logState->IsNotState(ELogState::LoginDone)))
        refusal = { SigCode::kNotLoginDone, SigText::kNotLoginDone };
    else if (needConnection && !IsConnected())
        refusal = { SigCode::kNetDisconnect, SigText::kNetDisconnect };
    else if (extraStep(*req, refusal) && sendRequest(idx, req, rule, direct, SigText::kCachePacketFailed, refusal))
        return 0;
    // The atomic is read once into a local, so a SetCallback on another thread cannot swap in null
    // between the test and the call.
    if (CSigportCb *cb = m_callback) {
        auto rsp
            = sigrefusal::make<Rsp>(*req, refusal.code, refusal.text, kDropsDeviceIdOpt<Req> ? "DeviceIdOpt" : nullptr);
        (cb->*report)(this, rsp, idx);
    }
    return -1;
}

// Which requests need a login and a connection.
// clang-format off
#define SIGPORTIMP_REQUEST_CHECKS(X) \
    X(GroupJoin, true, true) X(GroupLeave, true, true) X(GroupList, false, true) X(GroupCount, false, true) \
    X(LUserNameSet, true, true) X(LUExtInfoSet, true, true) X(GURoleSet, true, true) X(GUExtInfoSet, true, true) \
    X(GExtInfoSet, true, true) X(GUserList, false, true) X(GUserCount, false, true) X(GStreamList, false, true) \
    X(GStreamCount, false, true) X(LUserList, false, false) X(LUserCount, false, false) X(Message, true, true) \
    X(MsgDelete, false, true) X(MsgObtain, false, true) X(MsgCount, false, true)
// clang-format on
#define SIGPORTIMP_CHECKS_OF(Op, login, connection) constexpr bool k##Op##Checks[] = { login, connection };
// Turns each row into a pair of flags, login first and connection second: X(GroupList, false,
// true) becomes kGroupListChecks = { false, true }. The request definitions below look the pair up
// by name, so an operation added to SIGPORT_REQUEST_OPS without a row here does not compile.
SIGPORTIMP_REQUEST_CHECKS(SIGPORTIMP_CHECKS_OF)
#undef SIGPORTIMP_CHECKS_OF

#define SIGPORTIMP_DEFINE_REQUEST(Op, Req, Rsp, Cb)                                                                    \
    int CSigportImp::Op(                                                                                               \
        CNetPkgIdx &idx, std::shared_ptr<CSig##Req> &req, std::shared_ptr<CNetSendRule> &rule, bool direct)            \
    {                                                                                                                  \
        return request(idx, req, rule, direct, k##Op##Checks[0], k##Op##Checks[1], &CSigportCb::Cb);                   \
    }
SIGPORT_REQUEST_OPS(SIGPORTIMP_DEFINE_REQUEST)
#undef SIGPORTIMP_DEFINE_REQUEST

int CSigportImp::SPkgVer(CNetPkgIdx &idx, std::shared_ptr<CNetSendRule> &rule, bool direct)
{
    // Does not go through request(), because a refusal has to end in deliverPkgVerResult rather
    // than straight in the user's callback. Only a connection is needed, so the check can run
    // before any login.
    auto req = std::make_shared<CSigPkgVerReq>();
    req->CPkgVer = 1;
    Refusal refusal;
    if (!IsConnected())
        refusal = { SigCode::kNetDisconnect, SigText::kNetDisconnect };
    else if (sendRequest(idx, req, rule, direct, SigText::kCachePacketFailed, refusal))
        return 0;
    if (m_callback) {
        auto rsp = std::make_shared<CSigPkgVerRsp>();
        rsp->Code = uint32_t(refusal.code);
        rsp->EMsg = refusal.text;
        deliverPkgVerResult(rsp, idx); // a failed version check also ends the login and the connection
    }
    return -1;
}

// Records a join of the saved login in the rejoin list, before the request is sent. A join for
// some other user or login is sent without a record, since this client must not repeat it after a
// relogin. It never refuses.
bool CSigportImp::extraStep(CSigGroupJoinReq &req, Refusal &)
{
    auto joinMgr = m_joinMgr;
    if (!joinMgr || !isSavedLogin(req.AppId, req.OrganId, req.UserId, req.LoginId))
        return true;
    auto info = std::make_shared<CSGJInfo>();
    info->GIdx = groupOf(req);
    // Takes no arguments, so GIdx has to be filled in first. Group messages later use the start of
    // this hash.
    info->MakeGroupHash();
    info->GExtInfo = req.GExtInfo;
    info->GUExtInfo = req.GUExtInfo;
    info->GURoleLvl = req.GURoleLvl;
    info->BSetGExtInfo = req.BSetGExtInfo;
    info->BMTUGroupSync = req.BMTUGroupSync;
    // Stays unconfirmed until a join response or notice arrives. With bRejoinConfirmed set,
    // OnJoinGroup skips such a record.
    info->BJoinConfirmed = false;
    joinMgr->Add(info, CSGJInfo::CopyAll);
    return true;
}

bool CSigportImp::extraStep(CSigGroupLeaveReq &req, Refusal &)
{
    if (auto joinMgr = m_joinMgr)
        joinMgr->Remove(groupOf(req));
    return true;
}

// A group message goes out only if the group is in this client's rejoin list, which supplies the
// hash. Other message types pass unchanged.
bool CSigportImp::extraStep(CSigMessage &msg, Refusal &refusal)
{
    if (msg.MsgType != uint32_t(EMsgType::MsgGroup))
        return true;
    std::shared_ptr<CSGJInfo> group;
    auto joinMgr = m_joinMgr;
    if (!joinMgr || joinMgr->Get(groupIdx(msg.AppId, msg.OrganId, msg.RecverId), group) < 0 || !group) {
        refusal = { SigCode::kGroupNotExist, SigText::kGroupNotExist };
        return false;
    }
    // RecverHash is exactly two characters. substr would quietly return fewer from a shorter hash,
    // so "a" is refused here while "a7f3" gives "a7".
    if (group->GroupHash.size() < 2) {
        refusal = { SigCode::kGroupHashError, SigText::kGroupHashError };
        return false;
    }
    // Written into the caller's own message object, which sendRequest then packs.
    msg.RecverHash = group->GroupHash.substr(0, 2);
    return true;
}

// Common path of the receive handlers. step does the filtering and updates the rejoin list, and it
// runs before the report, so the user's callback already finds the list up to date. If step
// returns false the object is dropped: the user hears nothing and the result is -1.
template<class Obj, class Step>
int CSigportImp::handle(std::shared_ptr<CNetConn> &conn, std::shared_ptr<Obj> &msg, CNetPkgIdx &idx,
    void (CSigportCb::*report)(CSigport *, std::shared_ptr<Obj> &, const CNetPkgIdx &), Step &&step)
{
    // The order matters: step dereferences msg, so the null tests have to come first.
    if (!conn || !msg || !step(*msg))
        return -1;
    if (CSigportCb *cb = m_callback)
        (cb->*report)(this, msg, idx);
    return 0;
}

// Handlers that only pass the object on.
#define SIGPORTIMP_PASS_ON(Name, Op)                                                                                   \
    int CSigportImp::Op(CNetPkgIdx &idx, std::shared_ptr<CNetConn> &conn, std::shared_ptr<CSig##Name> &msg)            \
    {                                                                                                                  \
        return handle(conn, msg, idx, &CSigportCb::Op, [](const CSig##Name &) { return true; });                       \
    }
// Handler and callback method share one name, so a single Op argument serves for both. Nothing is
// filtered by user here.
SIGPORTIMP_PASS_ON(GroupListRsp, OnGroupList)
SIGPORTIMP_PASS_ON(GroupCountRsp, OnGroupCount)
SIGPORTIMP_PASS_ON(LUserListRsp, OnLUserList)
SIGPORTIMP_PASS_ON(LUserCountRsp, OnLUserCount)
SIGPORTIMP_PASS_ON(GUserListRsp, OnGUserList)
SIGPORTIMP_PASS_ON(GUserCountRsp, OnGUserCount)
SIGPORTIMP_PASS_ON(GStreamListRsp, OnGStreamList)
SIGPORTIMP_PASS_ON(GStreamCountRsp, OnGStreamCount)
SIGPORTIMP_PASS_ON(LoginNty, OnLoginNty)
SIGPORTIMP_PASS_ON(LUserNameSetNty, OnLUserNameSetNty)
SIGPORTIMP_PASS_ON(LUExtInfoSetNty, OnLUExtInfoSetNty)
SIGPORTIMP_PASS_ON(Message, OnMessage)
SIGPORTIMP_PASS_ON(MessageAck, OnMessageAck)
SIGPORTIMP_PASS_ON(MsgDeleteRsp, OnMsgDelete)
SIGPORTIMP_PASS_ON(MsgObtainRsp, OnMsgObtain)
SIGPORTIMP_PASS_ON(MsgCountRsp, OnMsgCount)
#undef SIGPORTIMP_PASS_ON

// Responses dropped unless they answer the logged-in user's own request (test A).
#define SIGPORTIMP_OWN_ANSWER(Name, Op)                                                                                \
    int CSigportImp::Op(CNetPkgIdx &idx, std::shared_ptr<CNetConn> &conn, std::shared_ptr<CSig##Name> &msg)            \
    {                                                                                                                  \
        return handle(conn, msg, idx, &CSigportCb::Op,                                                                 \
            [this](const CSig##Name &m) { return isSavedOperator(m.AppId, m.OrganId, m.OperId); });                    \
    }
SIGPORTIMP_OWN_ANSWER(LUserNameSetRsp, OnLUserNameSet)
SIGPORTIMP_OWN_ANSWER(LUExtInfoSetRsp, OnLUExtInfoSet)
#undef SIGPORTIMP_OWN_ANSWER

int CSigportImp::OnGroupJoin(CNetPkgIdx &idx, std::shared_ptr<CNetConn> &conn, std::shared_ptr<CSigGroupJoinRsp> &msg)
{
    // Two separate tests apply. The operator test decides whether the response is reported at all,
    // the login test whether it changes the rejoin list. If the saved user A adds user B, OperId
    // is A and UserId is B: the user sees the response, but no rejoin record is made.
    return handle(conn, msg, idx, &CSigportCb::OnGroupJoin, [this](const CSigGroupJoinRsp &m) {
        if (!isSavedOperator(m.AppId, m.OrganId, m.OperId))
            return false;
        auto joinMgr = m_joinMgr;
        // A failed join is still reported, but it neither adds nor confirms a record.
        if (joinMgr && m.Code == 0 && isSavedLogin(m.AppId, m.OrganId, m.UserId, m.LoginId)) {
            auto info = std::make_shared<CSGJInfo>();
            info->GIdx = groupOf(m);
            info->MakeGroupHash();
            info->GExtInfo = m.GExtInfo;
            info->GUExtInfo = m.GUExtInfo;
            info->GURoleLvl = m.GURoleLvl;
            info->BMTUGroupSync = m.BMTUGroupSync;
            info->BJoinConfirmed = true;
            // The copy mode differs from the CopyAll of the request because this record is
            // incomplete: BSetGExtInfo, known only from the request, is not filled in here.
            joinMgr->Add(info, CSGJInfo::CopyJoinRsp);
        }
        return true;
    });
}

int CSigportImp::OnGroupLeave(CNetPkgIdx &idx, std::shared_ptr<CNetConn> &conn, std::shared_ptr<CSigGroupLeaveRsp> &msg)
{
    return handle(conn, msg, idx, &CSigportCb::OnGroupLeave, [this](const CSigGroupLeaveRsp &m) {
        if (!isSavedOperator(m.AppId, m.OrganId, m.OperId))
            return false;
        // Code is not tested, unlike in the setters below. The leave request has already removed
        // the record, and this second removal catches one that a late join response put back in
        // between.
        updateOwnJoin(m, [&](CSGJoinMgr &joins, const CSGIdx &group) { joins.Remove(group); });
        return true;
    });
}

int CSigportImp::OnGURoleSet(CNetPkgIdx &idx, std::shared_ptr<CNetConn> &conn, std::shared_ptr<CSigGURoleSetRsp> &msg)
{
    return handle(conn, msg, idx, &CSigportCb::OnGURoleSet, [this](const CSigGURoleSetRsp &m) {
        if (!isSavedOperator(m.AppId, m.OrganId, m.OperId))
            return false;
        // Only an accepted role is kept for the next rejoin. A refused one is reported and leaves
        // the record as it was.
        if (m.Code == 0)
            updateOwnJoin(m, [&](CSGJoinMgr &joins, const CSGIdx &group) { joins.SetGURoleLvl(group, m.GURoleLvl); });
        return true;
    });
}

int CSigportImp::OnGUExtInfoSet(
    CNetPkgIdx &idx, std::shared_ptr<CNetConn> &conn, std::shared_ptr<CSigGUExtInfoSetRsp> &msg)
{
    return handle(conn, msg, idx, &CSigportCb::OnGUExtInfoSet, [this](const CSigGUExtInfoSetRsp &m) {
        if (!isSavedOperator(m.AppId, m.OrganId, m.OperId))
            return false;
        if (m.Code == 0)
            updateOwnJoin(m, [&](CSGJoinMgr &joins, const CSGIdx &group) { joins.SetGUExtInfo(group, m.GUExtInfo); });
        return true;
    });
}

int CSigportImp::OnGExtInfoSet(
    CNetPkgIdx &idx, std::shared_ptr<CNetConn> &conn, std::shared_ptr<CSigGExtInfoSetRsp> &msg)
{
    return handle(conn, msg, idx, &CSigportCb::OnGExtInfoSet, [this](const CSigGExtInfoSetRsp &m) {
        if (!isSavedOperator(m.AppId, m.OrganId, m.OperId))
            return false;
        auto joinMgr = m_joinMgr;
        // GExtInfo belongs to the group and not to a member, so there is no test of the user, only
        // of the result.
        if (joinMgr && m.Code == 0)
            joinMgr->SetGExtInfo(groupOf(m), m.GExtInfo);
        return true;
    });
}

int CSigportImp::OnGroupJoinNty(
    CNetPkgIdx &idx, std::shared_ptr<CNetConn> &conn, std::shared_ptr<CSigGroupJoinNty> &msg)
{
    return handle(conn, msg, idx, &CSigportCb::OnGroupJoinNty, [this](const CSigGroupJoinNty &m) {
        auto joinMgr = m_joinMgr;
        if (!joinMgr)
            return true;
        // Only a notice about this very login becomes a rejoin record: another member's join
        // carries that member's attributes. It still tells the group's own GExtInfo.
        if (!isSavedLogin(m.AppId, m.OrganId, m.UserId, m.LoginId)) {
            joinMgr->SetGExtInfo(groupOf(m), m.GExtInfo);
            return true;
        }
        auto info = std::make_shared<CSGJInfo>();
        info->GIdx = groupOf(m);
        info->MakeGroupHash();
        info->GExtInfo = m.GExtInfo;
        info->GUExtInfo = m.GUExtInfo;
        info->GURoleLvl = m.GURoleLvl;
        info->BMTUGroupSync = m.BMTUGroupSync;
        // The notice itself proves the membership. The test above looks at UserId and not OperId,
        // so a join that another operator made for this login is recorded too.
        info->BJoinConfirmed = true;
        joinMgr->Add(info, CSGJInfo::CopyJoinNty);
        return true;
    });
}

int CSigportImp::OnGroupLeaveNty(
    CNetPkgIdx &idx, std::shared_ptr<CNetConn> &conn, std::shared_ptr<CSigGroupLeaveNty> &msg)
{
    return handle(conn, msg, idx, &CSigportCb::OnGroupLeaveNty, [this](const CSigGroupLeaveNty &m) {
        // Covers a removal by someone else: without it the next relogin would join the group
        // again. A notice with an empty LoginId counts for this login as well.
        updateOwnJoin(m, [&](CSGJoinMgr &joins, const CSGIdx &group) { joins.Remove(group); });
        return true;
    });
}

int CSigportImp::OnGURoleSetNty(
    CNetPkgIdx &idx, std::shared_ptr<CNetConn> &conn, std::shared_ptr<CSigGURoleSetNty> &msg)
{
    return handle(conn, msg, idx, &CSigportCb::OnGURoleSetNty, [this](const CSigGURoleSetNty &m) {
        // Keeps the record in step when another operator changes this login's role, so a rejoin
        // asks for the current level and not the one first requested.
        updateOwnJoin(m, [&](CSGJoinMgr &joins, const CSGIdx &group) { joins.SetGURoleLvl(group, m.GURoleLvl); });
        return true;
    });
}

int CSigportImp::OnGUExtInfoSetNty(
    CNetPkgIdx &idx, std::shared_ptr<CNetConn> &conn, std::shared_ptr<CSigGUExtInfoSetNty> &msg)
{
    return handle(conn, msg, idx, &CSigportCb::OnGUExtInfoSetNty, [this](const CSigGUExtInfoSetNty &m) {
        updateOwnJoin(m, [&](CSGJoinMgr &joins, const CSGIdx &group) { joins.SetGUExtInfo(group, m.GUExtInfo); });
        return true;
    });
}

int CSigportImp::OnGExtInfoSetNty(
    CNetPkgIdx &idx, std::shared_ptr<CNetConn> &conn, std::shared_ptr<CSigGExtInfoSetNty> &msg)
{
    return handle(conn, msg, idx, &CSigportCb::OnGExtInfoSetNty, [this](const CSigGExtInfoSetNty &m) {
        auto joinMgr = m_joinMgr;
        if (joinMgr && isSavedOperator(m.AppId, m.OrganId, m.OperId))
            joinMgr->SetGExtInfo(groupOf(m), m.GExtInfo);
        return true;
    });
}

// Start of a rejoin round, which OnJoinEnd closes. The rejoins in between are sent directly and so
// are not held up by the pause.
void CSigportImp::OnJoinBegin(CSGJoinMgr *)
{
    if (auto cache = m_cache)
        cache->Pause(); // queued requests follow the rejoins
}

void CSigportImp::OnJoinEnd(CSGJoinMgr *)
{
    // Counterpart of the Pause in OnJoinBegin; without it the queued requests would stay held
    // back.
    if (auto cache = m_cache)
        cache->Resume();
}

// Turns one record of the rejoin list back into a join request for the saved login. With
// bRejoinConfirmed set, groups whose join was never confirmed are left out.
void CSigportImp::OnJoinGroup(CSGJoinMgr *, std::shared_ptr<CSGJInfo> &group)
{
    if (!group || (m_conf.bRejoinConfirmed && !group->BJoinConfirmed))
        return;
    // A copy, so the request is filled in without holding the saved-login lock.
    const CSUInfo user = savedUser();
    CSigGroupJoinReq req;
    req.AppId = group->GIdx.AppId;
    req.OrganId = group->GIdx.OrganId;
    req.GroupId = group->GIdx.GroupId;
    // Operator and member are both the saved user, so the response passes both tests in
    // OnGroupJoin and confirms the record again.
    req.OperId = user.UIdx.UserId;
    req.UserId = user.UIdx.UserId;
    req.LoginId = user.LoginId;
    req.GExtInfo = group->GExtInfo;
    req.BSetGExtInfo = group->BSetGExtInfo;
    req.GUExtInfo = group->GUExtInfo;
    req.GURoleLvl = group->GURoleLvl;
    req.BMTUGroupSync = group->BMTUGroupSync;
    req.TimeGJoin = 0;
    CNetPkgIdx idx;
    // The last argument asks for a direct send, since the cache is paused during the round. The
    // CSigport:: prefix is needed because the GroupJoin declared in this class hides the base
    // overload that takes plain objects.
    CSigport::GroupJoin(idx, req, CNetSendRule(), true);
}
