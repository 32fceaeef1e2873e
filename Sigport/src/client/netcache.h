#pragma once
// The send cache between the client engine and its net client, on both paths.
//
// Outbound: Add queues a request packet; one send worker sends the queue in order while the
// packet's connection is up and reports every send (queued mode). In rule mode (bWaitAck) packets
// wait in an acknowledgment map and their send rules (retry, acknowledgment time-out) apply.
// Inbound: OnRecv cuts whole packets off the front of a connection's receive buffer, drops
// keepalives and acknowledgments and hands every other packet to the owner, inline or through a
// receive worker.
//
// Threads: Add, Pause, Resume and Clear run on any thread; OnRecv on the connection's receive
// thread. Reports run on the send worker (queued and rule mode), on the caller of Add (without
// bSendThread), and received packets on the receive thread or the receive worker. No lock is held
// during a send or a report, so a report may call Add.
#include "base/zdatabuf.h"
#include "net/netconncb.h"
#include "netpkgidx.h"
#include "netsendrule.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

struct CNetCacheConf
{
    uint8_t bRecvKeepalive = 0; // on a received packet, send a keepalive after 2000 ms without sending
    uint8_t bRecvThread = 0; // deliver received packets (copied) on a receive worker
    uint8_t bSendThread = 0; // Add queues for the send worker; else it sends at once
    uint8_t bWaitAck = 0; // with bSendThread: rule mode
    uint8_t bSendAck = 0; // acknowledge every received packet but keepalives and acknowledgments
    uint8_t bRecvDedup = 0; // with bRecvThread: drop a packet whose index is among the last 20
    uint8_t bSpare = 0;
};

class CNetCacheNode
{
public:
    CNetPkgIdx Idx; // first member: a node also serves as its packet's index
    std::shared_ptr<CNetConn> Conn;
    std::shared_ptr<CZDataBuf> Buf; // the whole packet
    std::shared_ptr<CNetSendRule> Rule; // may be empty
};

using CNetCacheNodePtr = std::shared_ptr<CNetCacheNode>;

class CNetCacheCb
{
public:
    virtual ~CNetCacheCb();
    // One received packet (a view into the connection's buffer unless the receive worker delivers it).
    virtual int OnRecvPkg(CNetPkgIdx &idx, std::shared_ptr<CNetConn> &conn, const std::shared_ptr<CZDataBuf> &pkg) = 0;
    // The outcome of one send; result.Notify is 1.
    virtual void OnSendResult(const CNetCacheNodePtr &node, CNetResult &result) = 0;
};

class CNetCache
{
public:
    static constexpr uint32_t kWorkerWaitMs = 50;
    static constexpr size_t kRecentIndices = 20;

    CNetCache(CNetCacheCb *owner, const CNetCacheConf &conf); // owner not owned
    // Stops the workers and empties everything.
    virtual ~CNetCache();
    CNetCache(const CNetCache &) = delete;
    CNetCache &operator=(const CNetCache &) = delete;

    int Init();
    void UnInit();
    int Start(); // starts the workers the flags ask for; 0
    void Stop(); // ends and joins the workers; the queues stay
    void Clear(); // drops every pending packet, without reports
    void Pause();
    void Resume(); // wakes the send worker at once
    bool IsPaused() const { return m_paused; }

    int Add(const CNetCacheNodePtr &node); // 0
    // 0, or negative when the buffer cannot be framed (a header that can never be valid): its bytes
    // are dropped and the caller resets the connection, which is the only way back into step.
    int OnRecv(const std::shared_ptr<CNetConn> &conn, const std::shared_ptr<CZDataBuf> &buf);

private:
    void sendLoop();
    void drainQueue();
    void rulePass();
    bool checkRule(const CNetCacheNodePtr &node, uint64_t nowMs); // true: the node is done
    static bool sendNode(const CNetCacheNodePtr &node);
    void report(const CNetCacheNodePtr &node, int code, const char *text);
    void onPacket(const std::shared_ptr<CNetConn> &conn, CNetPkgIdx &idx, const std::shared_ptr<CZDataBuf> &pkg);
    void recvLoop();
    bool recentSeen(const CNetPkgIdx &idx);
    bool sendIdle();

    CNetCacheCb *const m_owner;
    const CNetCacheConf m_conf;
    std::atomic<bool> m_paused { false };

    std::mutex m_sendMutex; // guards the two send queues, the clear count and the wake flag
    std::condition_variable m_sendCond;
    std::deque<CNetCacheNodePtr> m_sendQueue; // producers append here
    std::deque<CNetCacheNodePtr> m_drainQueue; // the worker's own; swapped in when empty
    bool m_sendWake = false;
    std::atomic<bool> m_sendRunning { false };
    std::thread m_sendWorker;

    std::mutex m_mapMutex;
    std::map<CNetPkgIdx, CNetCacheNodePtr> m_ackMap;

    std::mutex m_recvMutex;
    std::condition_variable m_recvCond;
    std::deque<CNetCacheNodePtr> m_recvQueue;
    bool m_recvWake = false;
    std::atomic<bool> m_recvRunning { false };
    std::thread m_recvWorker;

    std::mutex m_ringMutex;
    std::deque<CNetPkgIdx> m_recent;
};
