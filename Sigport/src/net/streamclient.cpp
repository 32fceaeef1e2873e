#include "net/streamclient.h"

#include "base/ztime.h"
#include "proto/sigresult.h"

#include <Poco/Exception.h>
#include <Poco/Net/NetException.h>

#include <cerrno>
#include <system_error>

namespace {

// A send that times out this many times in a row fails.
constexpr int kMaxSendTimeouts = 3;

} // namespace

CStreamClient::CStreamClient(ENetProto proto, bool async, Failure recvFailure, Failure sendFailure)
    : CNetConn(proto)
    , m_recvFailure(recvFailure)
    , m_sendFailure(sendFailure)
{
    SetAsyncConnect(async);
}

// Each transport runs UnInit in its own destructor: the receive thread calls into its overrides.
CStreamClient::~CStreamClient() = default;

int CStreamClient::Init()
{
    UpdateRecvTime();
    return 0;
}

void CStreamClient::UnInit() { Stop(); }

int CStreamClient::Start()
{
    if (m_running.exchange(true))
        return 0;
    try {
        m_recvThread = std::thread([this] { run(); });
    } catch (const std::system_error &) {
        m_running = false;
        return -1;
    }
    return 0;
}

int CStreamClient::Stop()
{
    StopConnect();
    m_running = false;
    // Disconnected first, so that neither the woken reader nor a failing sender reports the end.
    const bool wasLive = ChangeState(ENConnState::Disconnected);
    // Shut the socket down before joining: the receive thread may be blocked in a read.
    ShutdownLink();
    if (m_recvThread.joinable())
        m_recvThread.join();
    ReleaseLink();
    if (wasLive) {
        CNetResult result = MakeNetResult(1, SigCode::kOk, "");
        ReportDisconnect(result);
    }
    return 0;
}

int CStreamClient::DoConnect()
{
    CNetResult result;
    int value = 0;
    if (!IsDisconnected()) {
        result = MakeNetResult(1, SigCode::kHasDone, SigText::kConnectHasDone);
        value = 1;
    } else if (HasLink()) {
        result = MakeNetResult(1, SigCode::kSocketFailed, SigText::kSocketInitFailed);
        value = -1;
    } else {
        Link link;
        try {
            link = OpenLink();
        } catch (const Poco::Exception &) {
            link.reset(); // closes whatever was opened
        }
        if (link) {
            {
                std::lock_guard<std::mutex> guard(m_linkMutex);
                m_link = link;
                ++m_generation;
            }
            UpdateRecvTime(); // the receive thread drops an earlier link's bytes when it takes this one
            SetState(ENConnState::Connected);
        } else {
            result = MakeNetResult(1, SigCode::kSocketFailed, SigText::kSocketConnectFailed);
            value = -1;
        }
    }
    ReportConnect(result);
    return value;
}

void CStreamClient::Disconnect(bool notify)
{
    CNetResult result;
    if (ChangeState(ENConnState::Disconnected))
        ReleaseLink();
    else
        result = MakeNetResult(0, SigCode::kHasDone, SigText::kDisconnectHasDone);
    result.Notify = notify ? 1 : 0;
    ReportDisconnect(result);
}

int CStreamClient::SendData(const std::shared_ptr<CZDataBuf> &buf)
{
    if (!IsConnected() || !buf)
        return -1;
    if (!SendAll(*buf)) {
        FailConnection(m_sendFailure);
        return -1;
    }
    UpdateSendTime();
    AddSendBytes(buf->nLen);
    return 0;
}

bool CStreamClient::SendAll(const CZDataBuf &buf)
{
    std::lock_guard<std::mutex> guard(m_sendMutex);
    Link link;
    {
        std::lock_guard<std::mutex> linkGuard(m_linkMutex);
        link = m_link;
    }
    if (!link)
        return false;
    uint32_t sent = 0;
    int timeouts = 0;
    while (sent < buf.nLen) {
        try {
            const int count = WriteLink(*link, buf.pData + sent, int(buf.nLen - sent));
            if (count < 0)
                return false;
            sent += uint32_t(count);
            timeouts = 0;
        } catch (const Poco::TimeoutException &) {
            if (++timeouts > kMaxSendTimeouts)
                return false;
        } catch (const Poco::IOException &e) {
            if (e.code() != EINTR)
                return false;
        } catch (const Poco::Exception &) {
            return false;
        }
    }
    return true;
}

// Reports only the end it caused itself: a Disconnect or Stop that came first has reported already.
void CStreamClient::FailConnection(const Failure &failure)
{
    if (!ChangeState(ENConnState::Disconnected))
        return;
    ReleaseLink();
    CNetResult disconnected = MakeNetResult(0, SigCode::kOk, "");
    ReportDisconnect(disconnected);
    CNetResult error = MakeNetResult(1, failure.code, failure.text);
    ReportError(error);
}

void CStreamClient::run()
{
    while (m_running) {
        if (!IsConnected()) {
            SleepMs(100);
            continue;
        }
        if (RecvOnce() < 0)
            FailConnection(m_recvFailure);
    }
}

// -1 only for a failure of the link that is still current: a link replaced meanwhile was closed on purpose.
int CStreamClient::RecvOnce()
{
    Link link;
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> guard(m_linkMutex);
        link = m_link; // shares the socket, so a concurrent release cannot close it under the read
        generation = m_generation;
    }
    if (!link)
        return 0;
    if (generation != m_readGeneration) {
        // The receive buffer is this thread's alone: bytes of an earlier link are dropped here, never
        // by the connecting thread while a report may still be reading them.
        m_readGeneration = generation;
        m_recvBuf->nLen = 0;
        ShrinkRecvIfEmpty();
    }
    int result = 0;
    try {
        // Bytes that came with the upgrade answer wait in the WebSocket's own buffer, not in the socket.
        if (link->available() > 0 || link->poll(Poco::Timespan(1, 0), Poco::Net::Socket::SELECT_READ))
            result = RecvAll(*link);
    } catch (const Poco::Exception &) {
        result = -1;
    }
    std::lock_guard<std::mutex> guard(m_linkMutex);
    return (result < 0 && generation == m_generation) ? -1 : 0;
}

int CStreamClient::RecvAll(Poco::Net::StreamSocket &link)
{
    while (m_running && IsConnected()) {
        int count = 0;
        try {
            count = ReadLink(link);
        } catch (const Poco::IOException &e) {
            if (e.code() == EINTR)
                continue;
            return -1;
        } catch (const Poco::Exception &) {
            return -1;
        }
        if (count < 0)
            return -1;
        if (count == 0)
            continue;
        UpdateRecvTime();
        AddRecvBytes(uint64_t(count));
        if (ReportRecvData() < 0)
            return -1;
        ShrinkRecvIfEmpty();
    }
    return 0;
}

void CStreamClient::ShutdownLink()
{
    Link link;
    {
        std::lock_guard<std::mutex> guard(m_linkMutex);
        link = m_link;
    }
    Shutdown(link);
}

// The socket closes once the receive thread, which may still hold it, lets it go.
void CStreamClient::ReleaseLink()
{
    Link link;
    {
        std::lock_guard<std::mutex> guard(m_linkMutex);
        link.swap(m_link);
    }
    Shutdown(link);
}

// The TCP shutdown, also under a WebSocket (no close frame): it wakes a blocked read or write at once.
void CStreamClient::Shutdown(const Link &link)
{
    if (!link)
        return;
    try {
        link->impl()->shutdown();
    } catch (const Poco::Exception &) {
    }
}

bool CStreamClient::HasLink() const
{
    std::lock_guard<std::mutex> guard(m_linkMutex);
    return m_link != nullptr;
}
