// Room messages through the whole stack: test host A (bin/peers/conferahost, one engine per process)
// sends 1 KB paint messages to its room through the in-process gateway stand-in, and test host B
// reports each as onGroupPaintMsg; beside it, two bare signalling clients in this process send the
// same messages with CSigport::Message through the same stand-in. Each message carries its send time
// (steady clock, shared by the processes) in its id, so every arrival gives a one-way latency. Both
// paths are timed at the same points: from the call that sends (host A stamps the id as it calls
// Confera, "msgIdAtNs") to the callback that delivers (host B's "atNs"), so the hosts' JSON lines and
// pipes stay outside the figure, as the bare path has none. Arg 1 sends one message at a time; arg 32
// sends 32 back to back. Each round waits for its messages.
//
// A KCP engine holds a message until its next flush, at the engine's own due time (the tick thread sleeps until
// then, and without anything in flight until a send wakes it), so a message can wait up to a flush interval,
// depending on where in that schedule it is sent. Sent the moment the last one arrived, every round would start
// at the same phase of those schedules, so a few hundred microseconds of work on the way decided, for a whole
// run, whether each message waited one flush or two (runs read 1.0x or 1.9x with the same code). So each round
// starts after a pause drawn from a seeded generator, the same pauses for both paths (not timed), and meets the
// sender's flush at any phase; and the gateway stand-in passes messages on at once, as the phase between its
// schedule and each sender's is a draw per connection, not a cost of the stack. That draw also sets how long the
// sender's own flushes keep a message, so with one connection per path a run read 0.8x to 1.5x; each iteration
// therefore makes fresh connections for both paths (not timed), and a run pools the draws of every iteration.
// What remains is the sender's flush wait, alike for both paths, and the stack's own work: with 32 back to back,
// mostly the two hand-offs per message that the bare path lacks (the engine's API pool before the signalling
// client, its callback pool after it).
//
// Six draws per path left the 32-message ratio wandering from 1.06 to 1.23 between runs of the same
// code, and the gateway stand-in keeps the sessions of every ended pair, so the benchmark that ran last
// met the busiest stand-in. So each benchmark runs six repetitions of three fresh-connection
// iterations, in random order among the four benchmarks, and the latencies pool all 18 draws per path
// (about 100 s a run).
#include "benchratio.h"
#include "conferabench.h"

#include <Poco/ThreadPool.h>

#include <algorithm>
#include <map>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace conferabench;

constexpr int kRounds = 100; // per iteration
constexpr int kIterations = 3; // each with fresh connections
constexpr int kRepetitions = 6; // interleaved at random with the other benchmarks' repetitions
constexpr int kPauseMaxUs = 10000; // one flush interval
constexpr int kContentBytes = 1024;
constexpr int kPaintType = 5;
const char *const kRoom = "bench-msg";

int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// The send time in a message id: "t<ns>".
int64_t sentAt(const std::string &text)
{
    const size_t at = text.find("\"t");
    return at == std::string::npos ? 0 : std::strtoll(text.c_str() + at + 2, nullptr, 10);
}

// When the receiving host's engine handed the message over: "atNs" of its callback line.
int64_t arrivedAt(const std::string &line)
{
    const size_t at = line.find("\"atNs\":");
    return at == std::string::npos ? 0 : std::strtoll(line.c_str() + at + 7, nullptr, 10);
}

struct Latencies
{
    double p50Us = 0, p99Us = 0;
};

// Every repetition's samples, pooled per path and messages per round.
std::map<std::string, std::vector<double>> g_samples;

Latencies latencies(std::vector<double> samples)
{
    Latencies l;
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        l.p50Us = samples[samples.size() / 2];
        l.p99Us = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    }
    return l;
}

void report(benchmark::State &state, const std::string &label, const std::vector<double> &samples)
{
    const Latencies l = latencies(samples);
    std::vector<double> &pooled = g_samples[label];
    pooled.insert(pooled.end(), samples.begin(), samples.end());
    state.counters["p50_us"] = l.p50Us;
    state.counters["p99_us"] = l.p99Us;
    state.counters["msgs_per_s"]
        = benchmark::Counter(double(state.iterations()) * kRounds * double(state.range(0)), benchmark::Counter::kIsRate);
}

// The pauses before the rounds: the same sequence for every benchmark.
class Pauses
{
public:
    void sleep() { std::this_thread::sleep_for(std::chrono::microseconds(m_draw(m_random))); }

private:
    std::mt19937 m_random { 20261215 };
    std::uniform_int_distribution<int> m_draw { 0, kPauseMaxUs - 1 };
};

// Each benchmark's pauses go on from one repetition to the next.
std::map<std::string, Pauses> g_pauses;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each pair of either path has a room and user names of its own, so no message reaches a member that an
// earlier pair left behind.
std::string pairName(const char *prefix, int serial)
{
    return std::string(prefix) + "-" + std::to_string(serial);
}

bool loginAndJoin(Host &host, const std::string &userId, const std::string &room)
{
    host.send(R"({"cmd":"login","userId":")" + userId + "\"}");
    if (!host.waitFor({ "\"onLoginCallBack\"", "\"ok\":true" }))
        return false;
    host.send(R"({"cmd":"joinRoom","roomId":")" + room + "\"}");
    return host.waitFor({ "\"onJoinRoomCallBack\"", "\"ok\":true" });
}

struct HostPair
{
    Host sender, receiver;
    std::string room;
    bool ready = false;
    explicit HostPair(int serial)
        : room(pairName(kRoom, serial))
    {
        Peers &p = peers();
        const std::string senderId = pairName("msg-a", serial);
        ready = p.ready && sender.start() && receiver.start() && connectHost(sender, p.httpPort)
            && connectHost(receiver, p.httpPort) && loginAndJoin(receiver, pairName("msg-b", serial), room)
            && loginAndJoin(sender, senderId, room) && receiver.waitFor({ "\"onUserIn\"", senderId.c_str() });
    }
};

int g_pairSerial = 0;

void BM_HostRoomMessage(benchmark::State &state)
{
    const int inFlight = int(state.range(0));
    std::vector<double> samples;
    Pauses &pauses = g_pauses["host/" + std::to_string(inFlight)];
    for (auto _ : state) {
        HostPair pair(++g_pairSerial);
        if (!pair.ready) {
            state.SkipWithError("the test hosts did not join the room");
            return;
        }
        const std::string command = R"({"cmd":"sendMsg","kind":"paint","target":"group","to":")" + pair.room
            + R"(","type":)" + std::to_string(kPaintType) + R"(,"data":")" + std::string(kContentBytes, 'p')
            + R"(","msgId":"t","msgIdAtNs":true})";
        double seconds = 0;
        for (int round = 0; round < kRounds; ++round) {
            pauses.sleep();
            const Clock::time_point start = Clock::now();
            for (int sent = 0; sent < inFlight; ++sent)
                pair.sender.send(command);
            for (int received = 0; received < inFlight; ++received) {
                std::string line;
                if (!pair.receiver.waitFor({ "\"onGroupPaintMsg\"" }, &line)) {
                    state.SkipWithError("a paint message did not arrive");
                    return;
                }
                samples.push_back(double(arrivedAt(line) - sentAt(line.substr(line.find("\"msgId\"") + 8))) / 1000.0);
            }
            seconds += secondsSince(start);
            pair.sender.drain(); // replies and acknowledgements, never read
        }
        state.SetIterationTime(seconds);
    }
    report(state, "host/" + std::to_string(inFlight), samples);
}

struct BarePair
{
    BareClient sender, receiver;
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<int64_t> arrivals; // send times of the messages that arrived
    bool ready = false;

    explicit BarePair(int serial)
    {
        Peers &p = peers();
        sender.groupId = receiver.groupId = pairName(kRoom, serial);
        receiver.onMessage = [this](const CSigMessage &msg) {
            const int64_t sent = std::strtoll(msg.MsgId.c_str() + 1, nullptr, 10);
            const int64_t now = nowNs();
            std::lock_guard<std::mutex> lock(mutex);
            arrivals.push_back(now - sent);
            arrived.notify_all();
        };
        ready = p.ready && start(sender, pairName("bare-a", serial)) && start(receiver, pairName("bare-b", serial));
    }
    ~BarePair()
    {
        for (BareClient *c : { &sender, &receiver }) {
            if (c->client) {
                c->client->SetCallback(nullptr);
                c->client->Stop();
                c->client->UnInit();
            }
        }
    }
    static bool start(BareClient &c, const std::string &userId)
    {
        c.userId = userId;
        SigportCreateSP(c.client);
        c.client->SetCallback(&c);
        CSigportConf conf;
        conf.MaxRelogin = 0;
        CAddr addr;
        addr.sIp = "127.0.0.1";
        addr.nPort = peers().gateway.port();
        if (c.client->Init(conf) != 0 || c.client->Start() < 0 || c.client->Connect(addr) < 0 || !c.wait(c.connected))
            return false;
        CSUInfo user;
        user.UIdx.AppId = "app";
        user.UIdx.OrganId = "org";
        user.UIdx.UserId = c.userId;
        CNetPkgIdx idx;
        c.client->Login(idx, user, CNetSendRule(), true);
        return c.wait(c.joined);
    }
};

void BM_BareRoomMessage(benchmark::State &state)
{
    const int inFlight = int(state.range(0));
    // The fields the engine fills in for a room paint message.
    CSigMessage msg;
    msg.AppId = "app";
    msg.OrganId = "org";
    msg.Content.assign(kContentBytes, 'p');
    msg.BTransmit = true;
    msg.MsgType = 2;
    msg.SrvType = 800 + kPaintType;
    CNetSendRule rule;
    rule.ReqFlag = 1;
    std::vector<double> samples;
    Pauses &pauses = g_pauses["bare/" + std::to_string(inFlight)];
    for (auto _ : state) {
        BarePair pair(++g_pairSerial);
        if (!pair.ready) {
            state.SkipWithError("the bare clients did not join the group");
            return;
        }
        msg.RecverId = pair.sender.groupId;
        msg.SenderId = pair.sender.userId;
        double seconds = 0;
        for (int round = 0; round < kRounds; ++round) {
            {
                std::lock_guard<std::mutex> lock(pair.mutex);
                pair.arrivals.clear();
            }
            pauses.sleep();
            const Clock::time_point start = Clock::now();
            for (int sent = 0; sent < inFlight; ++sent) {
                msg.MsgId = "t" + std::to_string(nowNs());
                CNetPkgIdx idx;
                pair.sender.client->Message(idx, msg, rule, false);
            }
            std::unique_lock<std::mutex> lock(pair.mutex);
            if (!pair.arrived.wait_for(lock, kBound, [&] { return int(pair.arrivals.size()) >= inFlight; })) {
                state.SkipWithError("a message did not arrive");
                return;
            }
            seconds += secondsSince(start);
            for (int64_t ns : pair.arrivals)
                samples.push_back(double(ns) / 1000.0);
        }
        state.SetIterationTime(seconds);
    }
    report(state, "bare/" + std::to_string(inFlight), samples);
}

// The same runs for both paths.
void roomMessageRuns(benchmark::internal::Benchmark *b)
{
    b->Arg(1)->Arg(32)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kIterations);
    b->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
}

} // namespace

BENCHMARK(BM_BareRoomMessage)->Apply(roomMessageRuns);
BENCHMARK(BM_HostRoomMessage)->Apply(roomMessageRuns);

int main(int argc, char **argv)
{
    Poco::ThreadPool::defaultPool().addCapacity(50);
    peers().gateway.setFlushOnSend(true);
    // Flags given on the command line come later and win.
    std::vector<char *> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + std::min(argc, 1), interleave);
    int count = int(args.size());
    args.push_back(nullptr);
    auto name = [](const char *benchmark, const char *inFlight) {
        return std::string(benchmark) + "/" + inFlight + "/iterations:" + std::to_string(kIterations)
            + "/repeats:" + std::to_string(kRepetitions) + "/manual_time";
    };
    const int result = zubench::runWithRatios(count, args.data(),
        { { name("BM_HostRoomMessage", "1"), name("BM_BareRoomMessage", "1") },
            { name("BM_HostRoomMessage", "32"), name("BM_BareRoomMessage", "32") } });
    std::printf("\none-way latency ratios (host / bare, all repetitions pooled, same run; below 1 is faster):\n");
    for (const char *inFlight : { "1", "32" }) {
        const Latencies host = latencies(g_samples[std::string("host/") + inFlight]);
        const Latencies bare = latencies(g_samples[std::string("bare/") + inFlight]);
        if (bare.p50Us > 0 && host.p50Us > 0)
            std::printf("  %2s per round: p50 %8.1f us / %8.1f us = %.3f   p99 %8.1f us / %8.1f us = %.3f\n", inFlight,
                host.p50Us, bare.p50Us, host.p50Us / bare.p50Us, host.p99Us, bare.p99Us,
                host.p99Us / std::max(bare.p99Us, 1e-9));
    }
    return result;
}
