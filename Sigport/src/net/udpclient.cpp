#include "net/udpclient.h"

#include "base/ztime.h"
#include "proto/sigresult.h"

#include <Poco/Exception.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/SocketAddress.h>

#include <cerrno>
#include <system_error>

namespace {

constexpr int kSocketBufferBytes = 0x10000000;

} // namespace

CUdpClient::CUdpClient(CUdpClientCb *callback)
    : CNetConn(ENetProto::UDP)
    , m_callback(callback)
{
}

CUdpClient::~CUdpClient() { UnInit(); }

int CUdpClient::Init()
{
    UpdateRecvTime();
    return 0;
}

void CUdpClient::UnInit() { Stop(); }

int CUdpClient::Start()
{
    if (m_running.exchange(true))
        return 0;
    try {
        m_recvThread = std::thread([this] { RecvThread(); });
    } catch (const std::system_error &) {
        return -1;
    }
    return 0;
}

int CUdpClient::Stop()
{
    {
        // Shut the socket down before joining: the receive thread may be waiting in poll().
        std::lock_guard<std::mutex> guard(m_sendMutex);
        RetireSocketLocked();
    }
    {
        std::lock_guard<std::mutex> guard(m_sendMutex);
        m_running = false;
        m_connectedCv.notify_all();
    }
    if (m_recvThread.joinable())
        m_recvThread.join();
    const bool wasLive = ChangeState(ENConnState::Disconnected);
    {
        std::lock_guard<std::mutex> guard(m_sendMutex);
        CloseRetiredLocked();
    }
    if (wasLive && m_callback) {
        CNetResult result = MakeNetResult(1, SigCode::kOk, "");
        m_callback->OnDisconnect(this, result);
    }
    return 0;
}

int CUdpClient::Connect(const CAddr &remote, uint32_t timeoutMs)
{
    m_remoteAddr = remote;
    m_connectTimeoutMs = timeoutMs;
    CNetResult result;
    int value = 0;
    if (!IsDisconnected()) {
        result = MakeNetResult(1, SigCode::kHasDone, SigText::kConnectHasDone);
        value = 1;
    } else if (m_open) {
        result = MakeNetResult(1, SigCode::kSocketFailed, SigText::kSocketInitFailed);
        value = -1;
    } else {
        bool opened = false;
        {
            std::lock_guard<std::mutex> guard(m_sendMutex);
            OpenSocket();
            opened = m_open;
        }
        if (opened) {
            UpdateRecvTime();
            m_recvBuf->nLen = 0;
            SetState(ENConnState::Connected);
            std::lock_guard<std::mutex> guard(m_sendMutex);
            m_connectedCv.notify_all();
        } else {
            result = MakeNetResult(1, SigCode::kSocketFailed, SigText::kSocketConnectFailed);
            value = -1;
        }
    }
    if (m_callback)
        m_callback->OnConnect(this, result);
    return value;
}

// Under the send lock. Connecting the datagram socket fixes the peer and binds a local port.
void CUdpClient::OpenSocket()
{
    RetireSocketLocked();
    try {
        Poco::Net::DatagramSocket socket;
        socket.connect(Poco::Net::SocketAddress(m_remoteAddr.sIp, m_remoteAddr.nPort));
        socket.setReceiveBufferSize(kSocketBufferBytes);
        socket.setSendBufferSize(kSocketBufferBytes);
        socket.setReuseAddress(true);
        socket.setBlocking(false);
        m_udpSocket = socket;
        m_open = true;
        ++m_generation;
    } catch (const Poco::Exception &) {
    }
}

// Under the send lock: shuts the current socket down (waking a poll() on it) and hands it to the
// receive thread to close; without a receive thread it is closed at once.
void CUdpClient::RetireSocketLocked()
{
    if (!m_open)
        return;
    m_open = false;
    try {
        m_udpSocket.impl()->shutdown();
    } catch (const Poco::Exception &) {
    }
    m_retired.push_back(m_udpSocket);
    m_udpSocket = Poco::Net::DatagramSocket();
    if (!m_running)
        CloseRetiredLocked();
}

void CUdpClient::CloseRetiredLocked()
{
    for (auto &socket : m_retired) {
        try {
            socket.close();
        } catch (const Poco::Exception &) {
        }
    }
    m_retired.clear();
}

void CUdpClient::Disconnect(bool notify)
{
    CNetResult result;
    if (ChangeState(ENConnState::Disconnected)) {
        std::lock_guard<std::mutex> guard(m_sendMutex);
        RetireSocketLocked();
    } else {
        result = MakeNetResult(0, SigCode::kHasDone, SigText::kDisconnectHasDone);
    }
    result.Notify = notify ? 1 : 0;
    if (m_callback)
        m_callback->OnDisconnect(this, result);
}

int CUdpClient::SendData(const std::shared_ptr<CZDataBuf> &buf)
{
    if (!IsConnected() || !buf)
        return -1;
    int sent = 0;
    bool failed = false;
    {
        std::lock_guard<std::mutex> guard(m_sendMutex);
        try {
            sent = m_open ? m_udpSocket.sendBytes(buf->pData, int(buf->nLen), 0) : -1;
            failed = sent < 0;
        } catch (const Poco::TimeoutException &) {
            sent = 0;
        } catch (const Poco::IOException &e) {
            sent = 0;
            failed = e.code() != EINTR;
        } catch (const Poco::Exception &) {
            failed = true;
        }
        if (failed && IsConnected())
            OpenSocket(); // a refused datagram leaves an error on the socket: start over with a fresh one
    }
    if (failed)
        return -1;
    UpdateSendTime();
    AddSendBytes(buf->nLen);
    return sent;
}

void CUdpClient::RecvThread()
{
    while (m_running) {
        {
            std::unique_lock<std::mutex> guard(m_sendMutex);
            CloseRetiredLocked();
            if (!IsConnected()) {
                // Connect wakes it; the bound only closes sockets retired meanwhile.
                m_connectedCv.wait_for(guard, std::chrono::seconds(1), [this] { return !m_running || IsConnected(); });
                continue;
            }
        }
        if (RecvOnce() < 0 && IsConnected()) {
            Disconnect(false);
            if (m_callback) {
                CNetResult result = MakeNetResult(1, SigCode::kUdpRecvFailed, SigText::kUdpRecvFailed);
                m_callback->OnError(this, result, false);
            }
        }
    }
}

// -1 only for a failure of the socket that is still current: a socket replaced meanwhile (a reconnect, a
// send failure) was closed on purpose.
int CUdpClient::RecvOnce()
{
    Poco::Net::DatagramSocket socket;
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> guard(m_sendMutex);
        if (!m_open)
            return 0;
        socket = m_udpSocket; // shares the socket, so a concurrent close cannot free it under the poll
        generation = m_generation;
    }
    int result = 0;
    try {
        if (socket.poll(Poco::Timespan(1, 0), Poco::Net::Socket::SELECT_READ))
            result = RecvAll(socket);
    } catch (const Poco::Exception &) {
        result = -1;
    }
    return (result < 0 && generation == m_generation) ? -1 : 0;
}

int CUdpClient::RecvAll(Poco::Net::DatagramSocket &socket)
{
    auto buf = std::make_shared<CZDataBuf>(kDatagramBytes);
    while (m_running && IsConnected()) {
        int count = 0;
        try {
            count = socket.receiveBytes(buf->pData, int(kDatagramBytes), 0);
        } catch (const Poco::IOException &e) {
            if (e.code() == EINTR)
                continue;
            return -1;
        } catch (const Poco::Exception &) {
            return -1;
        }
        if (count <= 0)
            return 0; // nothing more queued, or the socket was shut down
        buf->nLen = uint32_t(count);
        UpdateRecvTime();
        AddRecvBytes(uint64_t(count));
        if (m_callback && m_callback->OnRecvData(this, buf) < 0)
            return -1;
    }
    return 0;
}
