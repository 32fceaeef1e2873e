#pragma once
// KCP: reliable, ordered delivery of whole messages over datagrams (selective and cumulative acks, fast
// resend, window probing, congestion window), wire-compatible with other KCP implementations, but with
// retransmission time-outs that never exceed 100 ms.
//
// The engine owns no socket, thread or clock: the owner feeds it received datagrams (Input), the current
// time in ms (Update) and an output callback that sends one datagram. It takes no locks; the owner
// serialises every call. The output callback runs inside Update and Flush, and inside Input when
// acknowledgements move the window (Input then flushes at the time of the last Update).
//
// Segment on the wire (one datagram carries one or more segments back to back), little-endian:
//
// | offset | size | field | meaning                                                           |
// |--------|------|-------|-------------------------------------------------------------------|
// | 0      | 4    | conv  | conversation id; both ends agree                                  |
// | 4      | 1    | cmd   | 81 push, 82 ack, 83 window probe ask, 84 window size tell         |
// | 5      | 1    | frg   | fragments still following in the message (0 on the last/stream)  |
// | 6      | 2    | wnd   | sender's free receive window in segments                          |
// | 8      | 4    | ts    | sender's clock in ms (an ack echoes the acknowledged segment's)   |
// | 12     | 4    | sn    | sequence number (in an ack: of the acknowledged segment)          |
// | 16     | 4    | una   | next sequence number the sender expects (all below arrived)       |
// | 20     | 4    | len   | bytes of data that follow                                         |
//
// Sequence numbers and times compare by signed 32-bit difference, so they may wrap.

#include "kcpsegment_p.h"

#include <cstddef>
#include <cstdint>

class CKcpEngine
{
public:
    // (bytes, length, engine, user): sends the bytes as one datagram; the result is not used.
    using OutputFn = int (*)(const char *bytes, int length, CKcpEngine *engine, void *user);
    using LogFn = void (*)(const char *text, CKcpEngine *engine, void *user);
    using AllocFn = void *(*)(size_t);
    using FreeFn = void (*)(void *);

    static constexpr int kOverhead = 24; // segment header bytes
    static constexpr int kMaxFragments = 127; // a message that needs 128 or more segments is refused
    static constexpr uint32_t kRtoMaxMs = 100; // upper bound of every retransmission time-out
    static constexpr uint32_t kDeadLink = 0xFFFFFFFF;

    enum Cmd : uint8_t { CmdPush = 81, CmdAck = 82, CmdWindowAsk = 83, CmdWindowTell = 84 };
    enum LogMask : int {
        LogOutput = 1,
        LogInput = 2,
        LogRecv = 8,
        LogInData = 16,
        LogInAck = 32,
        LogInProbe = 64,
        LogInWins = 128
    };

    // A new engine with the initial values; null when memory runs out. Free it with Release.
    static CKcpEngine *Create(uint32_t conv, void *user);
    static void Release(CKcpEngine *engine);
    // The conversation id of a received datagram (its first u32); the caller checks it holds 4 bytes.
    static uint32_t GetConv(const void *datagram);
    // Replaces the heap functions of every engine made afterwards (default: malloc/free). Call it while no
    // engine exists: memory is freed with the function current at that moment.
    static void SetAllocator(AllocFn alloc, FreeFn free);
    // The largest message Send accepts at this MTU: 127 x (mtu - 24), 174752 at MTU 1400.
    static int MaxMessageBytesForMtu(int mtu) { return kMaxFragments * (mtu - kOverhead); }
    int MaxMessageBytes() const { return kMaxFragments * int(m_mss); }

    void SetOutput(OutputFn output) { m_output = output; }
    void SetLog(int mask, LogFn hook);
    // -1 below 50 (nothing changes), -2 when the new buffer cannot be had, else 0.
    int SetMtu(int mtu);
    // A negative argument keeps its value. nodelay also sets the minimum RTO (20 ms when on, else 40 ms);
    // interval is clamped to 10..5000 ms; resend 0 switches fast resend off; nc != 0 drops the
    // congestion window. Returns 0.
    int NoDelay(int nodelay, int interval, int resend, int nc);
    // snd > 0 sets the send window; rcv > 0 sets the receive window to max(rcv, 128). Returns 0.
    int WndSize(int snd, int rcv);
    int SetInterval(int interval);
    // Written after NoDelay by the connection; they stay until NoDelay is called again.
    void SetMinRto(int minRtoMs) { m_rxMinRto = uint32_t(minRtoMs); }
    void SetStream(bool stream) { m_stream = stream; }

    // Queues one message (nothing leaves before the next flush): 0, -1 when len < 0, -2 when it needs
    // more than kMaxFragments segments (nothing is queued then) or memory runs out.
    int Send(const char *data, int len);
    // Takes one datagram: 0; -1 null, short or another conv; -2 a len beyond the bytes left; -3 an unknown
    // cmd. Segments before a faulty one stay applied. When it acknowledges the oldest segments in flight,
    // it flushes (queued segments that now fit the window leave at once).
    int Input(const char *data, int size);
    // Copies the next whole message and removes it; len < 0 peeks with capacity -len; a null buffer
    // discards. The byte count, -1 nothing queued, -2 next message incomplete, -3 larger than len.
    int Recv(char *buffer, int len);
    // Size of the next whole message, -1 when none is complete.
    int PeekSize() const;
    // Sets the clock (ms, wrapping) and flushes when the interval is due.
    void Update(uint32_t current);
    void Flush();
    // The time of the next due Update.
    uint32_t Check(uint32_t current) const;
    // Segments not yet acknowledged: send queue plus send buffer.
    int WaitSnd() const { return int(m_sndQueue.count + m_sndBuf.count); }
    // Nothing for a flush to do until the next Send or Input: no segment queued or unacknowledged, no ack
    // or probe to write, and the peer's window open (a closed one is probed on the clock).
    bool IsIdle() const
    {
        return m_sndQueue.count == 0 && m_sndBuf.count == 0 && m_ackCount == 0 && m_probe == 0 && m_rmtWnd != 0;
    }

    uint32_t Conv() const { return m_conv; }
    void *User() const { return m_user; }
    int Mtu() const { return int(m_mtu); }
    int Mss() const { return int(m_mss); }
    int Interval() const { return int(m_interval); }
    int Rto() const { return int(m_rxRto); }
    int MinRto() const { return int(m_rxMinRto); }
    int SndWnd() const { return int(m_sndWnd); }
    int RcvWnd() const { return int(m_rcvWnd); }
    int RemoteWnd() const { return int(m_rmtWnd); }
    int Cwnd() const { return int(m_cwnd); }
    bool IsStream() const { return m_stream; }
    bool IsDeadLink() const { return m_state == kDeadLink; }
    uint32_t TotalRetransmissions() const { return m_xmit; }

private:
    CKcpEngine(uint32_t conv, void *user);
    ~CKcpEngine();
    CKcpEngine(const CKcpEngine &) = delete;
    CKcpEngine &operator=(const CKcpEngine &) = delete;

    int mergeIntoLastSegment(const char *&data, int &len);
    void inputSegment(const KcpSegmentHeader &header, const char *data);
    void growCongestionWindow();
    void updateRtt(int32_t rtt);
    void shrinkSendBuffer();
    void dropAckedBelow(uint32_t una);
    void dropAcked(uint32_t sn);
    void countFastAcks(uint32_t sn, uint32_t ts);
    void pushAck(uint32_t sn, uint32_t ts);
    void storeReceived(KcpSegment *segment);
    void moveReadyToReceiveQueue();
    uint32_t freeReceiveWindow() const;
    void flushProbes(KcpSegmentHeader &header, char *&ptr);
    uint32_t moveQueueToSendBuffer(uint32_t windowFree);
    void writeSegment(const KcpSegmentHeader &header, const char *data, char *&ptr);
    void output(const char *bytes, int length);
    bool canLog(int mask) const { return (mask & m_logMask) && m_logHook; }
    void log(int mask, const char *format, ...) __attribute__((format(printf, 3, 4)));

    uint32_t m_conv;
    uint32_t m_mtu = 1400;
    uint32_t m_mss = 1400 - kOverhead;
    uint32_t m_state = 0;
    uint32_t m_sndUna = 0, m_sndNxt = 0, m_rcvNxt = 0;
    uint32_t m_ssthresh = 2;
    int32_t m_rxRttVal = 0, m_rxSrtt = 0;
    uint32_t m_rxRto = 50, m_rxMinRto = 40;
    uint32_t m_sndWnd = 32, m_rcvWnd = 128, m_rmtWnd = 128, m_cwnd = 0, m_incr = 0;
    uint32_t m_probe = 0;
    uint32_t m_current = 0, m_interval = 100, m_tsFlush = 100;
    uint32_t m_xmit = 0;
    uint32_t m_nodelay = 0;
    bool m_updated = false;
    uint32_t m_tsProbe = 0, m_probeWait = 0;
    uint32_t m_deadLink = 20;
    KcpQueue m_sndQueue, m_sndBuf, m_rcvBuf, m_rcvQueue;
    uint32_t *m_ackList = nullptr; // (sn, ts) pairs
    uint32_t m_ackCount = 0, m_ackBlock = 0;
    void *m_user;
    char *m_buffer = nullptr; // (mtu + 24) x 3 bytes
    int m_fastResend = 0;
    int m_fastLimit = 5;
    bool m_noCwnd = false;
    bool m_stream = false;
    int m_logMask = 0;
    OutputFn m_output = nullptr;
    LogFn m_logHook = nullptr;
};
