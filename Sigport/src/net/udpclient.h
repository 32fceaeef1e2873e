#pragma once
// Datagrams to and from the gateway over one connected UDP socket (POCO), with a receive thread.
// Used only beneath the KCP connection. Connect is always direct; results: 0 connected, 1 already
// connected, -1 failed (each also reported through OnConnect). Receive failures disconnect without
// notification and then report OnError code 21 on the receive thread. Stop shuts the socket down
// before joining, so it never waits on a blocked read.
#include "net/netconn.h"

#include <Poco/Net/DatagramSocket.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class CUdpClient : public CNetConn
{
public:
    static constexpr uint32_t kDatagramBytes = 2048;

    explicit CUdpClient(CUdpClientCb *callback);
    ~CUdpClient() override;

    int Init() override;
    void UnInit() override;
    int Start() override;
    int Stop() override;
    int Connect(const CAddr &remote, uint32_t timeoutMs) override;
    void Disconnect(bool notify) override;
    // The count sent, or -1 (not Connected, or the socket failed: it is then opened anew).
    int SendData(const std::shared_ptr<CZDataBuf> &buf) override;

private:
    void RecvThread();
    int RecvOnce();
    int RecvAll(Poco::Net::DatagramSocket &socket);
    void OpenSocket();
    void RetireSocketLocked();
    void CloseRetiredLocked();

    CUdpClientCb *m_callback;
    std::atomic<bool> m_running { false };
    std::thread m_recvThread;
    std::mutex m_sendMutex; // around every write, and around opening and closing the socket
    std::condition_variable m_connectedCv; // with m_sendMutex: wakes a receive thread waiting for a connection
    Poco::Net::DatagramSocket m_udpSocket;
    // Sockets shut down but not yet closed: only the receive thread (or Stop, after joining it) closes
    // them, so a descriptor is never closed under a poll() of that thread.
    std::vector<Poco::Net::DatagramSocket> m_retired;
    std::atomic<bool> m_open { false };
    std::atomic<uint64_t> m_generation { 0 }; // counts the sockets opened
};
