#pragma once
// The default transport: the client's packets as KCP messages in UDP datagrams. It owns no socket:
// its owner sends every datagram it emits (CKcpClientCb::OnSendData) and hands it every datagram that
// arrives (OnDatagram). Before KCP data flows, a handshake of control packets (CKcpPkg) gets the
// conversation id from the gateway; a tick thread drives the engine's clock (steady): while segments,
// acks or probes wait it runs Update at the engine's own next due time (at most 5 ms apart), and an idle
// connection sleeps until a send, a datagram or a new connection wakes it, so a quiet client costs no CPU.
//
// Reports (CNetResult Code / EMsg):
//   OnConnect    0 reply accepted; 1 "Connect Server HasDone!" (nothing changes); 9 "Build Kcp Connect Req
//                Failed!", "Wait Kcp Connect Timeout!", "Wait Kcp Connect Disconnect!" (also when the
//                engine cannot be made: the connection stays Disconnected)
//   OnDisconnect 0 local close; 1 "Disconnect Server HasDone!"
//   OnError      10 "Server To Disconnect!" (gateway command 3); 20 "Kcp InputData Failed!"
//
// Threads: the owner's UDP receive thread (OnDatagram and all it reports), the tick thread, the connect
// thread, and any sender. Stop and UnInit join the tick thread: never call them from OnSendData. The KCP lock guards the engine; it is held around the engine's output (and so
// OnSendData), never around the other callbacks.
#include "kcp/kcpengine.h"
#include "net/netconn.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

struct CKcpConf
{
    uint8_t bAsync = 1;
    uint8_t bOwnUdp = 0; // a socket of its own is not provided: always 0
    int32_t Mtu = 1400;
    int32_t NoDelay = 1;
    int32_t Interval = 5;
    int32_t Resend = 2;
    int32_t Nc = 1;
    int32_t SndWnd = 256;
    int32_t RcvWnd = 256;
    int32_t MinRto = 5;
    int32_t Stream = 0;
};

class CKcpClient : public CNetConn
{
public:
    static constexpr long kTickMs = 5;
    static constexpr int64_t kResendReqMs = 20; // the connect request goes out again at this pace

    CKcpClient(CKcpClientCb *callback, const CKcpConf &conf);
    ~CKcpClient() override;

    int Init() override;
    void UnInit() override;
    int Start() override;
    int Stop() override;
    // The handshake; waits (in both connect modes) until the reply, the time-out or StopConnect.
    int DoConnect() override;
    void Disconnect(bool notify) override;
    // The buffer's length once queued (it leaves at the next flush); -1 when not Connected or refused.
    int SendData(const std::shared_ptr<CZDataBuf> &buf) override;
    virtual void DisconnectNoLock(bool notify);

    // Every datagram of the owner's UDP connection; always 0.
    int OnDatagram(const std::shared_ptr<CZDataBuf> &buf);

    uint32_t Conv() const { return m_conv; }
    int SendSlice() const { return m_sendSlice; }

private:
    int WaitConnect(const std::shared_ptr<CZDataBuf> &req);
    void OnControl(const std::shared_ptr<CZDataBuf> &buf);
    void OnConnectRsp(uint32_t conv);
    int OnKcpData(const std::shared_ptr<CZDataBuf> &buf);
    int Deliver();
    bool CreateEngine(uint32_t conv);
    void ReleaseEngine(bool lock);
    void CloseLocal(bool notify, bool lock);
    // One Update when due; the milliseconds until the next one, or -1 when nothing is due until a wake.
    int64_t OnTick();
    void TickLoop();
    void StartTicks();
    void StopTicks();
    // Wakes the tick thread when it sleeps without a due time; a timed sleep ends on its own.
    void WakeTicks();
    void Report(void (CKcpClientCb::*event)(CNetConn *, CNetResult &), uint8_t notify, int code, const char *text);
    static int KcpOutput(const char *bytes, int length, CKcpEngine *engine, void *user);

    CKcpClientCb *m_callback;
    CKcpEngine *m_engine = nullptr;
    std::atomic<uint32_t> m_conv { 0 };
    std::atomic<int> m_sendSlice { 0 };
    std::mutex m_kcpMutex;
    const CKcpConf m_conf;
    std::mutex m_tickMutex;
    std::condition_variable m_tickCv;
    std::thread m_tickThread;
    bool m_tickStop = false;
    bool m_tickIdle = false; // the tick thread waits for a wake, not for a time
    bool m_tickWake = false;
};
