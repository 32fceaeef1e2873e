#include "kcp/kcpclient.h"

#include "base/ztime.h"
#include "kcp/kcppkg.h"
#include "proto/sigresult.h"

#include <algorithm>

CKcpClient::CKcpClient(CKcpClientCb *callback, const CKcpConf &conf)
    : CNetConn(ENetProto::KCP)
    , m_callback(callback)
    , m_conf(conf)
{
    m_async = conf.bAsync != 0;
}

CKcpClient::~CKcpClient()
{
    UnInit();
    ReleaseEngine(true);
}

int CKcpClient::Init()
{
    UpdateRecvTime();
    return 0;
}

void CKcpClient::UnInit()
{
    StopConnect();
    StopTicks();
}

int CKcpClient::Start()
{
    StartTicks();
    return 0;
}

int CKcpClient::Stop()
{
    StopConnect();
    StopTicks();
    if (ChangeState(ENConnState::Disconnected)) {
        ReleaseEngine(true);
        Report(&CKcpClientCb::OnDisconnect, 1, SigCode::kOk, "");
    }
    return 0;
}

void CKcpClient::Report(
    void (CKcpClientCb::*event)(CNetConn *, CNetResult &), uint8_t notify, int code, const char *text)
{
    if (!m_callback)
        return;
    CNetResult result;
    result.Notify = notify;
    result.Code = code;
    result.EMsg = text;
    (m_callback->*event)(this, result);
}

int CKcpClient::DoConnect()
{
    if (!SetStateIf(ENConnState::Disconnected, ENConnState::Connecting)) {
        // A live connection stays as it is.
        Report(&CKcpClientCb::OnConnect, 1, SigCode::kHasDone, SigText::kConnectHasDone);
        return 1;
    }
    std::shared_ptr<CZDataBuf> req;
    const char *failure = SigText::kBuildKcpConnectReqFailed;
    if (CKcpPkg::Instance()->BuildConnectReq(req) == 0 && req && req->nLen > 0) {
        const int waited = WaitConnect(req);
        if (waited == 0)
            return 0; // the reply handler has reported
        failure = waited == 1 ? SigText::kWaitKcpConnectDisconnect : SigText::kWaitKcpConnectTimeout;
    }
    // A reply that won the race has already made the connection and reported it.
    if (!SetStateUnless(ENConnState::Connected, ENConnState::Disconnected))
        return 0;
    ReleaseEngine(true);
    Report(&CKcpClientCb::OnConnect, 1, SigCode::kSocketFailed, failure);
    return -1;
}

// 0 connected, 1 the state fell to Disconnected, -1 time-out or abandoned (StopConnect).
int CKcpClient::WaitConnect(const std::shared_ptr<CZDataBuf> &req)
{
    const uint64_t start = SteadyMs();
    const uint32_t timeoutMs = m_connectTimeoutMs;
    while (IsConnectWanted()) {
        if (IsConnected())
            return 0;
        if (IsDisconnected())
            return 1;
        if (m_callback)
            m_callback->OnSendData(this, req);
        if (timeoutMs != 0 && SteadyMs() - start >= timeoutMs)
            return -1;
        SleepMs(kResendReqMs);
    }
    return -1;
}

int CKcpClient::OnDatagram(const std::shared_ptr<CZDataBuf> &buf)
{
    if (!buf || buf->nLen < 4)
        return 0;
    const uint32_t first = CKcpEngine::GetConv(buf->pData);
    if (first == 0)
        return 0;
    if (first == CKcpPkg::kMark) {
        OnControl(buf);
        return 0;
    }
    if (OnKcpData(buf) < 0) {
        CloseLocal(false, true);
        Report(&CKcpClientCb::OnError, 1, SigCode::kKcpInputFailed, SigText::kKcpInputFailed);
    }
    return 0;
}

void CKcpClient::OnControl(const std::shared_ptr<CZDataBuf> &buf)
{
    CKcpCmdRsp rsp;
    if (CKcpPkg::Instance()->ParseRsp(rsp, buf) != 0)
        return;
    if (rsp.Cmd == CKcpPkg::ConnectRsp) {
        OnConnectRsp(rsp.Arg1);
    } else if (rsp.Cmd == CKcpPkg::Disconnect) {
        // Only a command for this conversation (or for none in particular) ends it.
        if (IsDisconnected() || (rsp.Arg1 != 0 && rsp.Arg1 != m_conv))
            return;
        CloseLocal(false, true);
        Report(&CKcpClientCb::OnError, 1, SigCode::kServerDisconnect, SigText::kServerDisconnect);
    }
}

void CKcpClient::OnConnectRsp(uint32_t conv)
{
    if (!IsState(ENConnState::Connecting))
        return; // a late or repeated reply
    if (!CreateEngine(conv)) {
        // The handshake's wait sees Disconnected and reports code 9.
        SetStateIf(ENConnState::Connecting, ENConnState::Disconnected);
        return;
    }
    UpdateRecvTime();
    m_recvBuf->nLen = 0;
    ShrinkRecvIfEmpty();
    if (!SetStateIf(ENConnState::Connecting, ENConnState::Connected)) {
        ReleaseEngine(true); // the handshake gave up meanwhile and has reported
        return;
    }
    WakeTicks();
    Report(&CKcpClientCb::OnConnect, 1, SigCode::kOk, "");
}

bool CKcpClient::CreateEngine(uint32_t conv)
{
    std::lock_guard<std::mutex> guard(m_kcpMutex);
    if (m_engine)
        CKcpEngine::Release(m_engine);
    m_engine = CKcpEngine::Create(conv, this);
    if (!m_engine) {
        m_conv = 0;
        return false;
    }
    m_engine->SetMtu(m_conf.Mtu);
    m_engine->SetOutput(&CKcpClient::KcpOutput);
    m_engine->NoDelay(m_conf.NoDelay, m_conf.Interval, m_conf.Resend, m_conf.Nc);
    m_engine->WndSize(m_conf.SndWnd, m_conf.RcvWnd);
    m_engine->SetMinRto(m_conf.MinRto);
    m_engine->SetStream(m_conf.Stream != 0);
    // The engine refuses a message of more than 127 fragments; larger buffers go out in slices.
    m_sendSlice = m_engine->MaxMessageBytes();
    m_conv = conv;
    return true;
}

void CKcpClient::ReleaseEngine(bool lock)
{
    std::unique_lock<std::mutex> guard(m_kcpMutex, std::defer_lock);
    if (lock)
        guard.lock();
    m_conv = 0;
    if (!m_engine)
        return;
    m_engine->Flush();
    CKcpEngine::Release(m_engine);
    m_engine = nullptr;
}

int CKcpClient::KcpOutput(const char *bytes, int length, CKcpEngine *, void *user)
{
    auto *self = static_cast<CKcpClient *>(user);
    if (!self->m_callback)
        return 0;
    auto datagram = std::make_shared<CZDataBuf>(0);
    datagram->Attach(reinterpret_cast<uint8_t *>(const_cast<char *>(bytes)), uint32_t(length), uint32_t(length),
        false); // borrowed: the engine's own buffer, sent before Output returns
    self->m_callback->OnSendData(self, datagram);
    return 0;
}

int CKcpClient::OnKcpData(const std::shared_ptr<CZDataBuf> &buf)
{
    if (!IsConnected())
        return 0;
    {
        std::lock_guard<std::mutex> guard(m_kcpMutex);
        if (!m_engine)
            return 0;
        m_engine->Input(reinterpret_cast<const char *>(buf->pData), int(buf->nLen));
    }
    WakeTicks(); // acks of pushed segments go out at the next flush
    UpdateRecvTime();
    const int delivered = Deliver();
    WakeTicks(); // taking messages may have reopened our window, which the next flush tells the peer
    return delivered;
}

// Moves every whole message into the receive buffer and hands the buffer to the owner, who consumes the
// whole packets at its front. A message that does not fit first lets the owner consume what is there,
// then grows the buffer (PeekSize), so a message of any size makes progress.
int CKcpClient::Deliver()
{
    uint32_t fresh = 0; // bytes added since the owner last saw the buffer
    for (;;) {
        int got = 0;
        bool handOver = false;
        {
            std::lock_guard<std::mutex> guard(m_kcpMutex);
            if (!m_engine)
                return 0;
            const int size = m_engine->PeekSize();
            if (size < 0)
                break;
            CZDataBuf &rb = *m_recvBuf;
            if (rb.nCap - rb.nLen < uint32_t(size) && fresh > 0) {
                handOver = true;
            } else {
                if (!ReserveRecv(uint32_t(size)))
                    return -1;
                got = m_engine->Recv(reinterpret_cast<char *>(rb.pData + rb.nLen), size);
                if (got < 0)
                    return -1; // PeekSize promised a whole message
                rb.nLen += uint32_t(got);
            }
        }
        if (handOver) {
            if (m_callback && m_callback->OnRecvData(this, m_recvBuf) < 0)
                return -1;
            fresh = 0;
            continue;
        }
        AddRecvBytes(uint64_t(got));
        fresh += uint32_t(got);
    }
    if (fresh > 0 && m_callback && m_callback->OnRecvData(this, m_recvBuf) < 0)
        return -1;
    ShrinkRecvIfEmpty();
    return 0;
}

int CKcpClient::SendData(const std::shared_ptr<CZDataBuf> &buf)
{
    if (!IsConnected() || !buf)
        return -1;
    {
        // One packet's slices stay together: no other sender's message may come between them.
        std::lock_guard<std::mutex> guard(m_kcpMutex);
        if (!m_engine)
            return -1;
        const uint32_t slice = uint32_t(std::max(1, m_sendSlice.load()));
        for (uint32_t offset = 0; offset < buf->nLen;) {
            const uint32_t bytes = std::min(buf->nLen - offset, slice);
            if (m_engine->Send(reinterpret_cast<const char *>(buf->pData + offset), int(bytes)) < 0)
                return -1;
            offset += bytes;
        }
    }
    WakeTicks();
    UpdateSendTime();
    AddSendBytes(buf->nLen);
    return int(buf->nLen);
}

void CKcpClient::CloseLocal(bool notify, bool lock)
{
    if (ChangeState(ENConnState::Disconnected)) {
        ReleaseEngine(lock);
        Report(&CKcpClientCb::OnDisconnect, notify, SigCode::kOk, "");
    } else {
        Report(&CKcpClientCb::OnDisconnect, notify, SigCode::kHasDone, SigText::kDisconnectHasDone);
    }
}

void CKcpClient::Disconnect(bool notify) { CloseLocal(notify, true); }

void CKcpClient::DisconnectNoLock(bool notify) { CloseLocal(notify, false); }

int64_t CKcpClient::OnTick()
{
    if (!IsConnected())
        return -1;
    std::lock_guard<std::mutex> guard(m_kcpMutex);
    if (!m_engine)
        return -1;
    const uint32_t now = uint32_t(SteadyMs());
    m_engine->Update(now);
    if (m_engine->IsIdle())
        return -1;
    // The engine's own next due time, never later than the tick the connection always ran at.
    const int32_t due = int32_t(m_engine->Check(now) - now);
    return std::clamp<int64_t>(due, 1, kTickMs);
}

void CKcpClient::TickLoop()
{
    std::unique_lock<std::mutex> lock(m_tickMutex);
    while (!m_tickStop) {
        m_tickWake = false;
        lock.unlock();
        const int64_t waitMs = OnTick();
        lock.lock();
        if (m_tickStop || m_tickWake)
            continue; // a send or datagram came in during the update: look again
        if (waitMs < 0) {
            m_tickIdle = true;
            m_tickCv.wait(lock, [this] { return m_tickStop || m_tickWake; });
            m_tickIdle = false;
        } else {
            m_tickCv.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return m_tickStop; });
        }
    }
}

void CKcpClient::WakeTicks()
{
    std::lock_guard<std::mutex> lock(m_tickMutex);
    m_tickWake = true;
    if (m_tickIdle)
        m_tickCv.notify_one();
}

void CKcpClient::StartTicks()
{
    std::lock_guard<std::mutex> lock(m_tickMutex);
    if (m_tickThread.joinable())
        return;
    m_tickStop = false;
    m_tickThread = std::thread([this] { TickLoop(); });
}

void CKcpClient::StopTicks()
{
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(m_tickMutex);
        m_tickStop = true;
        m_tickCv.notify_one();
        if (m_tickThread.joinable() && m_tickThread.get_id() == std::this_thread::get_id())
            m_tickThread.detach(); // called from its own output: it ends when this call returns to its loop
        else if (m_tickThread.joinable())
            thread = std::move(m_tickThread);
    }
    if (thread.joinable())
        thread.join();
}
