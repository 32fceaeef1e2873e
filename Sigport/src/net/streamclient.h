#pragma once
// What the TCP and WebSocket transports share: one stream socket to the gateway, a receive thread that
// appends what arrives to the receive buffer and hands it to the owner, and whole-packet sends.
//
// Results: DoConnect 0 connected, 1 already connected, -1 failed (each also reported through OnConnect);
// SendData 0 or -1. A receive failure (the gateway closed its side, a socket error, a stream that cannot
// be framed) disconnects without notification and then reports OnError on the receive thread; a send
// failure does the same on the sending thread. Stop shuts the socket down before joining the receive
// thread, so it never waits on a blocked read.
//
// The receive buffer grows to the length in the header at its front (up to the header's maximum), so a
// packet larger than 64 KiB completes; it returns to 64 KiB once the owner has emptied it.
#include "net/netconn.h"

#include <Poco/Net/StreamSocket.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class CStreamClient : public CNetConn
{
public:
    ~CStreamClient() override;

    int Init() override;
    void UnInit() override;
    int Start() override;
    int Stop() override;
    int DoConnect() override;
    void Disconnect(bool notify) override;
    int SendData(const std::shared_ptr<CZDataBuf> &buf) override;

protected:
    using Link = std::shared_ptr<Poco::Net::StreamSocket>;
    struct Failure
    {
        int code;
        const char *text;
    };

    CStreamClient(ENetProto proto, bool async, Failure recvFailure, Failure sendFailure);

    // The connected socket, with its options set; throws Poco::Exception on failure.
    virtual Link OpenLink() = 0;
    // Reads once from the link and appends stream bytes to the receive buffer: the count appended, 0 when
    // nothing was (a control frame), -1 when the stream has ended. Throws Poco::Exception on errors.
    virtual int ReadLink(Poco::Net::StreamSocket &link) = 0;
    // Writes from bytes under the send lock: the count taken, or negative. Throws Poco::Exception.
    virtual int WriteLink(Poco::Net::StreamSocket &link, const uint8_t *bytes, int length) = 0;

    virtual void ReportConnect(CNetResult &result) = 0;
    virtual void ReportDisconnect(CNetResult &result) = 0;
    virtual int ReportRecvData() = 0;
    virtual void ReportError(CNetResult &result) = 0;

    // Held around every write, so that the receive thread's own answers (WebSocket control frames)
    // never land inside a packet.
    std::mutex &SendMutex() { return m_sendMutex; }

private:
    void run(); // the receive thread
    int RecvOnce();
    int RecvAll(Poco::Net::StreamSocket &link);
    bool SendAll(const CZDataBuf &buf);
    void FailConnection(const Failure &failure);
    void ShutdownLink();
    void ReleaseLink();
    static void Shutdown(const Link &link);
    bool HasLink() const;

    const Failure m_recvFailure;
    const Failure m_sendFailure;
    std::atomic<bool> m_running { false };
    std::thread m_recvThread; // joinable until joined: a thread past its last line is still joined
    std::mutex m_sendMutex; // around each whole packet, so two senders' packets never interleave
    mutable std::mutex m_linkMutex; // guards m_link and m_generation, never held across socket calls
    Link m_link;
    uint64_t m_generation = 0; // counts the links opened
    uint64_t m_readGeneration = 0; // the link whose bytes the receive buffer holds; receive thread only
};

// Binds the shared transport to one callback interface (CTcpClientCb or CWSClientCb).
template<class Callback>
class CStreamClientFor : public CStreamClient
{
protected:
    CStreamClientFor(Callback *callback, ENetProto proto, bool async, Failure recvFailure, Failure sendFailure)
        : CStreamClient(proto, async, recvFailure, sendFailure)
        , m_callback(callback)
    {
    }

    void ReportConnect(CNetResult &result) override
    {
        if (m_callback)
            m_callback->OnConnect(this, result);
    }
    void ReportDisconnect(CNetResult &result) override
    {
        if (m_callback)
            m_callback->OnDisconnect(this, result);
    }
    int ReportRecvData() override { return m_callback ? m_callback->OnRecvData(this, m_recvBuf) : 0; }
    void ReportError(CNetResult &result) override
    {
        if (m_callback)
            m_callback->OnError(this, result);
    }

    Callback *const m_callback;
};
