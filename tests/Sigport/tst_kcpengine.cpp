// CKcpEngine on a simulated clock: bulk transfer through a seeded lossy, reordering channel, the
// time-out rules, the wire format, window handling and the refusals.
#include "kcp/kcpengine.h"

#include <QTest>

#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::string;

// A datagram channel between two engines: each datagram is dropped with the loss rate or delivered after a
// random 5..30 ms delay, which reorders them. Seeded, so a failure repeats.
class SimChannel
{
public:
    SimChannel(double lossRate, uint32_t seed)
        : m_lossRate(lossRate)
        , m_random(seed)
    {
    }
    // Times are ticks of the test (64-bit), not the engines' wrapping clock.
    void send(int to, const char *bytes, int length, uint64_t now)
    {
        if (std::uniform_real_distribution<double>(0, 1)(m_random) < m_lossRate)
            return;
        const uint64_t due = now + std::uniform_int_distribution<uint64_t>(5, 30)(m_random);
        m_inFlight.emplace(std::make_pair(due, m_order++), Datagram { to, Bytes(bytes, size_t(length)) });
    }
    // Hands every datagram due at now to deliver(to, bytes).
    void deliverDue(uint64_t now, const std::function<void(int, const Bytes &)> &deliver)
    {
        while (!m_inFlight.empty() && m_inFlight.begin()->first.first <= now) {
            const Datagram datagram = m_inFlight.begin()->second;
            m_inFlight.erase(m_inFlight.begin());
            deliver(datagram.to, datagram.bytes);
        }
    }

private:
    struct Datagram
    {
        int to;
        Bytes bytes;
    };
    double m_lossRate;
    std::mt19937 m_random;
    std::map<std::pair<uint64_t, uint64_t>, Datagram> m_inFlight;
    uint64_t m_order = 0;
};

// Two engines (0 and 1) joined by a channel, on a clock the test moves.
class EnginePair
{
public:
    EnginePair(double lossRate, uint32_t seed, uint32_t startMs)
        : channel(lossRate, seed)
        , now(startMs)
    {
        for (int side = 0; side < 2; ++side) {
            m_ends[side] = { this, 1 - side };
            engines[side] = CKcpEngine::Create(0x5A5A0001, &m_ends[side]);
            engines[side]->SetOutput(&EnginePair::output);
        }
    }
    ~EnginePair()
    {
        for (CKcpEngine *engine : engines)
            CKcpEngine::Release(engine);
    }
    void configureAsClient(bool stream)
    {
        for (CKcpEngine *engine : engines) {
            engine->SetMtu(1400);
            engine->NoDelay(1, 5, 2, 1);
            engine->WndSize(256, 256);
            engine->SetMinRto(5);
            engine->SetStream(stream);
        }
    }
    // One millisecond: deliver what is due, then update both engines.
    void tick()
    {
        ++now;
        ++ticks;
        channel.deliverDue(
            ticks, [this](int to, const Bytes &bytes) { engines[to]->Input(bytes.data(), int(bytes.size())); });
        for (CKcpEngine *engine : engines)
            engine->Update(now);
    }

    SimChannel channel;
    CKcpEngine *engines[2] = {};
    uint32_t now; // the engines' clock, which may wrap
    uint64_t ticks = 0; // the channel's clock
    std::map<int, int> segmentsSent[2]; // per side, by cmd

private:
    struct End
    {
        EnginePair *pair;
        int peer;
    };
    static int output(const char *bytes, int length, CKcpEngine *, void *user)
    {
        auto *end = static_cast<End *>(user);
        auto &counts = end->pair->segmentsSent[1 - end->peer];
        for (int at = 0; at + 24 <= length;) {
            uint32_t len;
            std::memcpy(&len, bytes + at + 20, 4);
            ++counts[static_cast<unsigned char>(bytes[at + 4])];
            at += 24 + int(len);
        }
        end->pair->channel.send(end->peer, bytes, length, end->pair->ticks);
        return 0;
    }
    End m_ends[2];
};

// An engine whose output is recorded with the time it left.
class RecordingEngine
{
public:
    explicit RecordingEngine(uint32_t conv = 7)
        : engine(CKcpEngine::Create(conv, this))
    {
        engine->SetOutput(&RecordingEngine::output);
    }
    ~RecordingEngine() { CKcpEngine::Release(engine); }
    void runUntil(uint32_t endMs)
    {
        for (; now <= endMs; ++now) {
            engine->Update(now);
            engine->Flush(); // every millisecond, so that a due resend leaves exactly on time
        }
    }
    std::vector<uint32_t> timesOfSn(uint32_t sn) const
    {
        std::vector<uint32_t> times;
        for (const auto &sent : datagrams) {
            for (size_t at = 0; at + 24 <= sent.second.size();) {
                const auto *p = reinterpret_cast<const unsigned char *>(sent.second.data() + at);
                uint32_t segmentSn, len;
                std::memcpy(&segmentSn, p + 12, 4);
                std::memcpy(&len, p + 20, 4);
                if (p[4] == CKcpEngine::CmdPush && segmentSn == sn)
                    times.push_back(sent.first);
                at += 24 + len;
            }
        }
        return times;
    }

    CKcpEngine *engine;
    uint32_t now = 0;
    std::vector<std::pair<uint32_t, Bytes>> datagrams;

private:
    static int output(const char *bytes, int length, CKcpEngine *, void *user)
    {
        auto *self = static_cast<RecordingEngine *>(user);
        self->datagrams.emplace_back(self->now, Bytes(bytes, size_t(length)));
        return 0;
    }
};

Bytes segmentBytes(
    uint32_t conv, uint8_t cmd, uint8_t frg, uint16_t wnd, uint32_t ts, uint32_t sn, uint32_t una, const Bytes &data)
{
    Bytes out(24, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    put32(0, conv);
    out[4] = char(cmd);
    out[5] = char(frg);
    out[6] = char(wnd & 0xFF);
    out[7] = char(wnd >> 8);
    put32(8, ts);
    put32(12, sn);
    put32(16, una);
    put32(20, uint32_t(data.size()));
    return out + data;
}

Bytes randomBytes(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes bytes(size, '\0');
    for (char &byte : bytes)
        byte = char(random());
    return bytes;
}

} // namespace

Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::vector<uint32_t>)

class tst_KcpEngine : public QObject
{
    Q_OBJECT

private slots:
    void bulkTransfer_data();
    void bulkTransfer();
    void wireFormatOfPush();
    void initialValuesAndSettings();
    void sendLimits_data();
    void sendLimits();
    void streamRefusalLeavesQueueUntouched();
    void retransmitSchedule_data();
    void retransmitSchedule();
    void rttEstimate_data();
    void rttEstimate();
    void deadLinkAfterTwentyTransmissions();
    void badDatagrams_data();
    void badDatagrams();
    void recvRefusals();
    void fullReceiveWindowProbesAndRecovers();
    void sendWindowLimitsInFlight();
    void ackThatSlidesTheWindowSendsAtOnce();
    void fastAcksCountPerAck_data();
    void fastAcksCountPerAck();
    void idleOnlyWhenNothingWaits();
};

void tst_KcpEngine::bulkTransfer_data()
{
    QTest::addColumn<bool>("stream");
    QTest::addColumn<double>("lossRate");
    QTest::addColumn<uint>("startMs");
    QTest::newRow("message mode, no loss") << false << 0.0 << 0u;
    QTest::newRow("message mode, 10 % loss") << false << 0.10 << 0u;
    QTest::newRow("message mode, 30 % loss") << false << 0.30 << 0u;
    QTest::newRow("stream mode, no loss") << true << 0.0 << 0u;
    QTest::newRow("stream mode, 10 % loss") << true << 0.10 << 0u;
    QTest::newRow("stream mode, 30 % loss") << true << 0.30 << 0u;
    QTest::newRow("message mode, clock wraps") << false << 0.10 << 0xFFFFF000u;
}

// 10 MiB of random messages (among them some of the largest size) arrive whole, in order, byte-identical.
void tst_KcpEngine::bulkTransfer()
{
    QFETCH(bool, stream);
    QFETCH(double, lossRate);
    QFETCH(uint, startMs);
    EnginePair pair(lossRate, 42, startMs);
    pair.configureAsClient(stream);
    CKcpEngine *sender = pair.engines[0];
    CKcpEngine *receiver = pair.engines[1];

    const Bytes data = randomBytes(10 << 20, 7);
    std::mt19937 sizes(11);
    const int largest = sender->MaxMessageBytes();
    QCOMPARE(largest, 127 * 1376);
    std::vector<size_t> messageEnds;
    for (size_t at = 0; at < data.size();) {
        const size_t size = messageEnds.size() % 40 == 39 ? size_t(largest) : 1 + sizes() % 20000;
        at = std::min(at + size, data.size());
        messageEnds.push_back(at);
    }

    size_t sent = 0, nextMessage = 0, received = 0, receivedMessages = 0;
    std::vector<char> buffer(static_cast<size_t>(largest));
    const uint32_t deadline = startMs + 600000; // simulated time
    while (received < data.size()) {
        QVERIFY2(int32_t(pair.now - deadline) < 0, "transfer stalled");
        while (nextMessage < messageEnds.size() && sender->WaitSnd() < 512) {
            const size_t end = messageEnds[nextMessage++];
            QCOMPARE(sender->Send(data.data() + sent, int(end - sent)), 0);
            sent = end;
        }
        pair.tick();
        for (int size; (size = receiver->PeekSize()) > 0;) {
            QCOMPARE(receiver->Recv(buffer.data(), int(buffer.size())), size);
            QVERIFY(received + size_t(size) <= data.size());
            if (!stream)
                QCOMPARE(received + size_t(size), messageEnds[receivedMessages++]);
            QVERIFY(std::memcmp(buffer.data(), data.data() + received, size_t(size)) == 0);
            received += size_t(size);
        }
    }
    if (lossRate > 0)
        QVERIFY(sender->TotalRetransmissions() > 0);
}

void tst_KcpEngine::wireFormatOfPush()
{
    RecordingEngine recorder(0x01020304);
    recorder.engine->NoDelay(-1, -1, -1, 1); // the congestion window starts at 0 and would hold it back a flush
    QCOMPARE(recorder.engine->Send("abc", 3), 0);
    recorder.now = 1000;
    recorder.engine->Update(1000);
    QCOMPARE(recorder.datagrams.size(), size_t(1));
    const Bytes expected("\x04\x03\x02\x01"
                         "\x51"
                         "\x00"
                         "\x80\x00"
                         "\xE8\x03\x00\x00"
                         "\x00\x00\x00\x00"
                         "\x00\x00\x00\x00"
                         "\x03\x00\x00\x00"
                         "abc",
        27);
    QCOMPARE(
        QByteArray::fromStdString(recorder.datagrams[0].second).toHex(), QByteArray::fromStdString(expected).toHex());
    QCOMPARE(CKcpEngine::GetConv(recorder.datagrams[0].second.data()), 0x01020304u);
}

void tst_KcpEngine::initialValuesAndSettings()
{
    RecordingEngine recorder;
    CKcpEngine *engine = recorder.engine;
    QCOMPARE(engine->Mtu(), 1400);
    QCOMPARE(engine->Mss(), 1376);
    QCOMPARE(engine->SndWnd(), 32);
    QCOMPARE(engine->RcvWnd(), 128);
    QCOMPARE(engine->RemoteWnd(), 128);
    QCOMPARE(engine->Rto(), 50);
    QCOMPARE(engine->MinRto(), 40);
    QCOMPARE(engine->Interval(), 100);

    QCOMPARE(engine->NoDelay(1, 5, 2, 1), 0);
    QCOMPARE(engine->Interval(), 10);
    QCOMPARE(engine->MinRto(), 20);
    engine->SetMinRto(5);
    QCOMPARE(engine->NoDelay(-1, -1, -1, -1), 0);
    QCOMPARE(engine->MinRto(), 5); // a negative nodelay keeps the written value
    QCOMPARE(engine->NoDelay(0, 6000, -1, -1), 0);
    QCOMPARE(engine->MinRto(), 40);
    QCOMPARE(engine->Interval(), 5000);

    QCOMPARE(engine->WndSize(256, 64), 0);
    QCOMPARE(engine->SndWnd(), 256);
    QCOMPARE(engine->RcvWnd(), 128);
    QCOMPARE(engine->WndSize(0, 300), 0);
    QCOMPARE(engine->SndWnd(), 256);
    QCOMPARE(engine->RcvWnd(), 300);

    QCOMPARE(engine->SetMtu(49), -1);
    QCOMPARE(engine->Mtu(), 1400);
    QCOMPARE(engine->SetMtu(50), 0);
    QCOMPARE(engine->Mss(), 26);
    QCOMPARE(engine->SetInterval(1), 0);
    QCOMPARE(engine->Interval(), 10);
}

void tst_KcpEngine::sendLimits_data()
{
    QTest::addColumn<int>("mtu");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("result");
    QTest::newRow("negative length") << 1400 << -1 << -1;
    QTest::newRow("empty message") << 1400 << 0 << 0;
    QTest::newRow("127 fragments at MTU 1400") << 1400 << 174752 << 0;
    QTest::newRow("one byte more") << 1400 << 174753 << -2;
    QTest::newRow("the connection's old slice, 128 x MTU") << 1400 << 179200 << -2;
    QTest::newRow("127 fragments at MTU 576") << 576 << 127 * 552 << 0;
    QTest::newRow("one byte more at MTU 576") << 576 << 127 * 552 + 1 << -2;
}

void tst_KcpEngine::sendLimits()
{
    QFETCH(int, mtu);
    QFETCH(int, length);
    QFETCH(int, result);
    RecordingEngine recorder;
    QCOMPARE(recorder.engine->SetMtu(mtu), 0);
    QCOMPARE(CKcpEngine::MaxMessageBytesForMtu(mtu), recorder.engine->MaxMessageBytes());
    const Bytes data(size_t(std::max(length, 0)), 'x');
    QCOMPARE(recorder.engine->Send(data.data(), length), result);
    const int segments = result == 0 ? std::max(1, (length + mtu - 25) / (mtu - 24)) : 0;
    QCOMPARE(recorder.engine->WaitSnd(), segments);
}

// In stream mode the new bytes first fill the last queued segment; a refusal must not leave them there.
void tst_KcpEngine::streamRefusalLeavesQueueUntouched()
{
    RecordingEngine recorder;
    CKcpEngine *engine = recorder.engine;
    engine->SetStream(true);
    QCOMPARE(engine->Send("0123456789", 10), 0);
    const Bytes tooMuch(size_t(engine->MaxMessageBytes() + engine->Mss() - 10 + 1), 'x');
    QCOMPARE(engine->Send(tooMuch.data(), int(tooMuch.size())), -2);
    QCOMPARE(engine->WaitSnd(), 1);
    QCOMPARE(engine->Send(tooMuch.data(), int(tooMuch.size()) - 1), 0); // fills the first, then 127 more
    QCOMPARE(engine->WaitSnd(), 128);
}

void tst_KcpEngine::retransmitSchedule_data()
{
    QTest::addColumn<int>("nodelay");
    QTest::addColumn<std::vector<uint32_t>>("sendTimes");
    // Initial RTO 50. nodelay 0: margin RTO/8, each time-out doubles (not capped).
    QTest::newRow("nodelay 0 doubles without cap") << 0 << std::vector<uint32_t> { 0, 56, 156, 356, 756 };
    // nodelay 1: grows by half its own RTO, capped at 100 ms: 50, 75, 112 -> 100, 100.
    QTest::newRow("nodelay 1 grows by half, capped at 100") << 1 << std::vector<uint32_t> { 0, 50, 125, 225, 325 };
    // nodelay 2: grows by half the current RTO (50): 50, 75, 100, 125 -> 100.
    QTest::newRow("nodelay 2 grows by half the current RTO, capped")
        << 2 << std::vector<uint32_t> { 0, 50, 125, 225, 325 };
}

void tst_KcpEngine::retransmitSchedule()
{
    QFETCH(int, nodelay);
    QFETCH(std::vector<uint32_t>, sendTimes);
    RecordingEngine recorder;
    recorder.engine->NoDelay(nodelay, 10, 0, 1);
    QCOMPARE(recorder.engine->Send("x", 1), 0);
    recorder.runUntil(sendTimes.back());
    QCOMPARE(recorder.timesOfSn(0), sendTimes);
    QCOMPARE(recorder.engine->TotalRetransmissions(), uint32_t(sendTimes.size() - 1));
}

void tst_KcpEngine::rttEstimate_data()
{
    QTest::addColumn<int>("minRto");
    QTest::addColumn<std::vector<uint32_t>>("samples");
    QTest::addColumn<int>("rto");
    // interval 10: RTO = max(min RTO, srtt + max(10, 4 x rttvar)), at most 100.
    QTest::newRow("one 20 ms sample") << 20 << std::vector<uint32_t> { 20 } << 60;
    QTest::newRow("20 then 40 ms") << 20 << std::vector<uint32_t> { 20, 40 } << 70;
    QTest::newRow("1000 ms samples are capped at 100") << 20 << std::vector<uint32_t> { 1000, 1000, 1000 } << 100;
    QTest::newRow("a 1 ms sample is raised to the minimum") << 20 << std::vector<uint32_t> { 1 } << 20;
    QTest::newRow("a minimum above the cap still gives 100") << 150 << std::vector<uint32_t> { 1 } << 100;
    // An ack may echo any stamp: samples beyond a minute leave the estimate alone (no signed overflow).
    QTest::newRow("a far sample after 20 ms is ignored") << 20 << std::vector<uint32_t> { 20, 0x7fffff00 } << 60;
    QTest::newRow("two far samples are ignored") << 20 << std::vector<uint32_t> { 0x7fffff00, 0x7fffff00 } << 50;
    QTest::newRow("a one-minute sample counts") << 20 << std::vector<uint32_t> { 60000 } << 100;
}

void tst_KcpEngine::rttEstimate()
{
    QFETCH(int, minRto);
    QFETCH(std::vector<uint32_t>, samples);
    QFETCH(int, rto);
    RecordingEngine recorder(9);
    CKcpEngine *engine = recorder.engine;
    engine->NoDelay(1, 10, 0, 1);
    engine->SetMinRto(minRto);
    uint32_t sn = 0;
    for (uint32_t sample : samples) {
        QCOMPARE(engine->Send("x", 1), 0);
        const uint32_t sentAt = recorder.now;
        engine->Update(sentAt);
        engine->Flush();
        recorder.now = sentAt + sample;
        engine->Update(recorder.now);
        const Bytes ack = segmentBytes(9, CKcpEngine::CmdAck, 0, 128, sentAt, sn++, 0, Bytes());
        QCOMPARE(engine->Input(ack.data(), int(ack.size())), 0);
    }
    QCOMPARE(engine->Rto(), rto);
    QCOMPARE(engine->WaitSnd(), 0);
}

// A segment sent 20 times without an answer marks the link dead; the engine keeps trying.
void tst_KcpEngine::deadLinkAfterTwentyTransmissions()
{
    RecordingEngine recorder;
    recorder.engine->NoDelay(1, 10, 0, 1);
    QCOMPARE(recorder.engine->Send("x", 1), 0);
    while (recorder.timesOfSn(0).size() < 19)
        recorder.runUntil(recorder.now);
    QVERIFY(!recorder.engine->IsDeadLink());
    while (recorder.timesOfSn(0).size() < 20)
        recorder.runUntil(recorder.now);
    QVERIFY(recorder.engine->IsDeadLink());
    const uint32_t twentieth = recorder.now;
    recorder.runUntil(twentieth + 200);
    QVERIFY(recorder.timesOfSn(0).size() > 20);
}

void tst_KcpEngine::badDatagrams_data()
{
    QTest::addColumn<Bytes>("datagram");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("peekSize"); // what became readable
    const Bytes push = segmentBytes(3, CKcpEngine::CmdPush, 0, 128, 0, 0, 0, "hello");
    QTest::newRow("another conversation") << segmentBytes(4, CKcpEngine::CmdPush, 0, 128, 0, 0, 0, "hello") << -1 << -1;
    QTest::newRow("shorter than a header") << push.substr(0, 23) << -1 << -1;
    QTest::newRow("len beyond the bytes") << push.substr(0, push.size() - 1) << -2 << -1;
    QTest::newRow("cmd 85 after a valid push") << push + segmentBytes(3, 85, 0, 128, 0, 1, 0, Bytes()) << -3 << 5;
    QTest::newRow("another conv after a valid push")
        << push + segmentBytes(5, CKcpEngine::CmdPush, 0, 128, 0, 1, 0, "x") << -1 << 5;
    QTest::newRow("valid push with trailing garbage") << push + Bytes(10, '\x7f') << 0 << 5;
}

void tst_KcpEngine::badDatagrams()
{
    QFETCH(Bytes, datagram);
    QFETCH(int, result);
    QFETCH(int, peekSize);
    RecordingEngine recorder(3);
    recorder.engine->Update(0);
    QCOMPARE(recorder.engine->Input(datagram.data(), int(datagram.size())), result);
    QCOMPARE(recorder.engine->PeekSize(), peekSize);
    QCOMPARE(recorder.engine->Input(nullptr, 100), -1);
}

void tst_KcpEngine::recvRefusals()
{
    RecordingEngine recorder(3);
    CKcpEngine *engine = recorder.engine;
    engine->Update(0);
    char buffer[16];
    QCOMPARE(engine->Recv(buffer, sizeof buffer), -1);
    // Two fragments of "abcdef"; the second arrives first.
    Bytes second = segmentBytes(3, CKcpEngine::CmdPush, 0, 128, 0, 1, 0, "def");
    QCOMPARE(engine->Input(second.data(), int(second.size())), 0);
    QCOMPARE(engine->Recv(buffer, sizeof buffer), -1); // out of order: nothing ready yet
    Bytes first = segmentBytes(3, CKcpEngine::CmdPush, 1, 128, 0, 0, 0, "abc");
    QCOMPARE(engine->Input(first.data(), int(first.size())), 0);
    QCOMPARE(engine->PeekSize(), 6);
    QCOMPARE(engine->Recv(buffer, 5), -3);
    QCOMPARE(engine->Recv(buffer, -6), 6); // peek
    QCOMPARE(engine->Recv(buffer, 6), 6);
    QCOMPARE(Bytes(buffer, 6), Bytes("abcdef"));
    QCOMPARE(engine->Recv(buffer, 6), -1);
    // The first of three fragments alone: queued but incomplete.
    Bytes lone = segmentBytes(3, CKcpEngine::CmdPush, 2, 128, 0, 2, 0, "ghi");
    QCOMPARE(engine->Input(lone.data(), int(lone.size())), 0);
    QCOMPARE(engine->PeekSize(), -1);
    QCOMPARE(engine->Recv(buffer, sizeof buffer), -2);
}

// A reader that stops reading closes its window; the sender stops, probes after 7 s, and all data
// arrives once the reader reads again.
void tst_KcpEngine::fullReceiveWindowProbesAndRecovers()
{
    EnginePair pair(0.0, 5, 0);
    pair.configureAsClient(false);
    CKcpEngine *sender = pair.engines[0];
    CKcpEngine *receiver = pair.engines[1];
    const Bytes data = randomBytes(400 * 1000, 3);
    for (size_t at = 0; at < data.size(); at += 1000)
        QCOMPARE(sender->Send(data.data() + at, 1000), 0);
    for (int i = 0; i < 2000; ++i)
        pair.tick();
    QCOMPARE(sender->RemoteWnd(), 0);
    const int waiting = sender->WaitSnd();
    // Reordered acks carry older, larger windows, and the reader keeps a window's worth of out-of-order
    // segments beyond its queue, so more than 256 may have gone; but not all.
    QVERIFY(waiting > 0);
    const uint32_t retransmissions = sender->TotalRetransmissions();
    QCOMPARE(pair.segmentsSent[0][CKcpEngine::CmdWindowAsk], 0);
    for (int i = 0; i < 9000; ++i) // past the first probe at 7 s
        pair.tick();
    QVERIFY(pair.segmentsSent[0][CKcpEngine::CmdWindowAsk] >= 1);
    QVERIFY(pair.segmentsSent[1][CKcpEngine::CmdWindowTell] >= 1);
    QCOMPARE(sender->WaitSnd(), waiting);
    QCOMPARE(sender->RemoteWnd(), 0);
    QCOMPARE(sender->TotalRetransmissions(), retransmissions); // acked data is not resent

    Bytes received;
    char buffer[2000];
    const uint32_t deadline = pair.now + 60000;
    while (received.size() < data.size() && int32_t(pair.now - deadline) < 0) {
        for (int size; (size = receiver->Recv(buffer, sizeof buffer)) > 0;)
            received.append(buffer, size_t(size));
        pair.tick();
    }
    QCOMPARE(received.size(), data.size());
    QVERIFY(received == data);
}

// Without answers only min(send window, remote window) segments go out; the rest waits.
void tst_KcpEngine::sendWindowLimitsInFlight()
{
    RecordingEngine recorder;
    recorder.engine->NoDelay(1, 10, 2, 1);
    recorder.engine->WndSize(32, 128);
    for (int i = 0; i < 100; ++i)
        QCOMPARE(recorder.engine->Send("y", 1), 0);
    recorder.runUntil(5);
    QVERIFY(!recorder.timesOfSn(31).empty());
    QVERIFY(recorder.timesOfSn(32).empty());
    QCOMPARE(recorder.engine->WaitSnd(), 100);
}

// Queued segments leave inside Input once an ack moves the window, not at the next interval; a selective
// ack that leaves the oldest segment open moves nothing.
void tst_KcpEngine::ackThatSlidesTheWindowSendsAtOnce()
{
    RecordingEngine recorder(7);
    CKcpEngine *engine = recorder.engine;
    engine->NoDelay(1, 10, 0, 1);
    engine->WndSize(2, 128);
    for (const char *message : { "a", "b", "c" })
        QCOMPARE(engine->Send(message, 1), 0);
    engine->Update(0);
    QCOMPARE(recorder.timesOfSn(1), std::vector<uint32_t> { 0 });
    QVERIFY(recorder.timesOfSn(2).empty());

    recorder.now = 3; // no Update: only Input may send
    const Bytes selective = segmentBytes(7, CKcpEngine::CmdAck, 0, 128, 0, 1, 0, Bytes());
    QCOMPARE(engine->Input(selective.data(), int(selective.size())), 0);
    QVERIFY(recorder.timesOfSn(2).empty());
    const Bytes cumulative = segmentBytes(7, CKcpEngine::CmdAck, 0, 128, 0, 0, 2, Bytes());
    QCOMPARE(engine->Input(cumulative.data(), int(cumulative.size())), 0);
    QCOMPARE(recorder.timesOfSn(2), std::vector<uint32_t> { 3 });
    QCOMPARE(engine->WaitSnd(), 1);
}

// The connection's tick sleeps while the engine is idle: each thing a flush still has to do keeps it busy.
void tst_KcpEngine::idleOnlyWhenNothingWaits()
{
    EnginePair pair(0.0, 1, 100);
    pair.configureAsClient(false);
    CKcpEngine *sender = pair.engines[0];
    CKcpEngine *receiver = pair.engines[1];
    pair.tick();
    QVERIFY(sender->IsIdle());
    QVERIFY(receiver->IsIdle());

    QCOMPARE(sender->Send("hello", 5), 0);
    QVERIFY(!sender->IsIdle()); // queued
    bool ackPendingSeen = false;
    bool inFlightSeen = false;
    for (int i = 0; i < 200 && !(sender->IsIdle() && receiver->IsIdle()); ++i) {
        ++pair.now;
        ++pair.ticks;
        pair.channel.deliverDue(pair.ticks, [&](int to, const Bytes &bytes) {
            pair.engines[to]->Input(bytes.data(), int(bytes.size()));
            if (to == 1 && !receiver->IsIdle())
                ackPendingSeen = true; // the push's ack waits for the receiver's next flush
        });
        for (CKcpEngine *engine : pair.engines)
            engine->Update(pair.now);
        inFlightSeen = inFlightSeen || sender->WaitSnd() > 0;
    }
    QVERIFY(ackPendingSeen);
    QVERIFY(inFlightSeen);
    QVERIFY(sender->IsIdle());
    QVERIFY(receiver->IsIdle());

    // A closed remote window is probed on the clock, so it is not idle.
    RecordingEngine recorder(7);
    recorder.engine->Update(0);
    QVERIFY(recorder.engine->IsIdle());
    const Bytes closed = segmentBytes(7, CKcpEngine::CmdWindowTell, 0, 0, 0, 0, 0, Bytes());
    QCOMPARE(recorder.engine->Input(closed.data(), int(closed.size())), 0);
    QVERIFY(!recorder.engine->IsIdle());
    // A window ask must be answered by the next flush.
    RecordingEngine asked(7);
    asked.engine->Update(0);
    const Bytes ask = segmentBytes(7, CKcpEngine::CmdWindowAsk, 0, 128, 0, 0, 0, Bytes());
    QCOMPARE(asked.engine->Input(ask.data(), int(ask.size())), 0);
    QVERIFY(!asked.engine->IsIdle());
    asked.engine->Flush();
    QVERIFY(asked.engine->IsIdle());
}

void tst_KcpEngine::fastAcksCountPerAck_data()
{
    QTest::addColumn<std::vector<uint32_t>>("firstAcks"); // sn acked in the datagram at 1 ms (all sent at 0)
    QTest::addColumn<std::vector<uint32_t>>("laterAcks"); // sn acked in the datagram at 2 ms
    QTest::addColumn<std::vector<uint32_t>>("sendTimesOfSn0");
    // Fast resend after 2: each ack that skips sn 0 counts, also two in one datagram.
    QTest::newRow("two acks in one datagram") << std::vector<uint32_t> { 1, 2 } << std::vector<uint32_t> {}
                                              << std::vector<uint32_t> { 0, 1 };
    QTest::newRow("one ack is not enough") << std::vector<uint32_t> { 2 } << std::vector<uint32_t> {}
                                           << std::vector<uint32_t> { 0 };
    // After its resend at 1 ms, acks of segments sent at 0 ms say nothing new about sn 0.
    QTest::newRow("acks of older transmissions do not count again")
        << std::vector<uint32_t> { 1, 2 } << std::vector<uint32_t> { 3, 4 } << std::vector<uint32_t> { 0, 1 };
}

void tst_KcpEngine::fastAcksCountPerAck()
{
    QFETCH(std::vector<uint32_t>, firstAcks);
    QFETCH(std::vector<uint32_t>, laterAcks);
    QFETCH(std::vector<uint32_t>, sendTimesOfSn0);
    RecordingEngine recorder(8);
    CKcpEngine *engine = recorder.engine;
    engine->NoDelay(1, 10, 2, 1);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(engine->Send("z", 1), 0);
    engine->Update(0);
    uint32_t at = 0;
    for (const std::vector<uint32_t> &acks : { firstAcks, laterAcks }) {
        recorder.now = ++at;
        engine->Update(at); // not yet due: the clock only
        Bytes datagram;
        for (uint32_t sn : acks)
            datagram += segmentBytes(8, CKcpEngine::CmdAck, 0, 128, 0, sn, 0, Bytes());
        if (!datagram.empty())
            QCOMPARE(engine->Input(datagram.data(), int(datagram.size())), 0);
        engine->Flush();
    }
    QCOMPARE(recorder.timesOfSn(0), sendTimesOfSn0);
}

QTEST_GUILESS_MAIN(tst_KcpEngine)
#include "tst_kcpengine.moc"
