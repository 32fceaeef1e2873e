// Throughput and latency of 1 KiB messages through our KCP engine over loopback UDP (the signalling
// client's settings; 0 % and 10 % of datagrams dropped on purpose in both directions), beside the
// reference KCP (kcp-go's bare engine, run by bench/kcpref in a child process on the same workload,
// settings and seeded loss) and TCP on loopback, in the same run. One iteration moves a batch of
// messages with a bounded number in flight; the latency of a message runs from its Send to its arrival
// at the other engine.
//
// Reading the p50 at 0 % loss: the window is full, so new messages wait for the receiver's next ack
// flush (every 10 ms). The loop notices a due flush only when its 1 ms poll ends, so a cycle between
// flushes spans nine or ten turns of the loop, and the samples fall into two groups about one turn apart
// (near 9.5 and 10.4 ms) with the median in the valley between them. A turn of the idle loop takes about
// 1.05 ms, right at 10 ms over 9.5 turns, where nine- and ten-turn cycles come out even, so a few us per turn
// decide which group holds the median: ours read 9.9 or 10.2 ms between runs, and 9.8 to 9.9 ms in four
// runs of four with 10 to 20 us of extra spin per turn (200 us per burst took it to 9.5 ms). The figure
// compares how long each side's loop turn takes as much as engines. The mean is steadier: with the window
// full, messages in flight over throughput gives it (Little's law), so it follows the engines' throughput.
#include "benchratio.h"
#include "kcpudpendpoint.h"

#include <netinet/tcp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kMessageBytes = 1024;
constexpr int kBatch = 2000;
constexpr int kInFlight = 256; // messages sent but not yet received: the send window

using Clock = std::chrono::steady_clock;

int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Each message carries its send time in its first 8 bytes.
void stamp(char *message)
{
    const int64_t sent = nowNs();
    std::memcpy(message, &sent, sizeof sent);
}

double latencyUs(const char *message)
{
    int64_t sent;
    std::memcpy(&sent, message, sizeof sent);
    return double(nowNs() - sent) / 1000.0;
}

struct Latencies
{
    double p50Us = 0;
    double p99Us = 0;
    double meanUs = 0;
};
std::map<std::string, Latencies> g_latencies;

void report(benchmark::State &state, std::vector<double> &samples, const std::string &label)
{
    std::sort(samples.begin(), samples.end());
    Latencies latencies;
    if (!samples.empty()) {
        latencies.p50Us = samples[samples.size() / 2];
        latencies.p99Us = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
        double sum = 0;
        for (const double sample : samples)
            sum += sample;
        latencies.meanUs = sum / double(samples.size());
    }
    state.counters["p50_us"] = latencies.p50Us;
    state.counters["p99_us"] = latencies.p99Us;
    state.counters["msgs_per_s"] = benchmark::Counter(double(state.iterations()) * kBatch, benchmark::Counter::kIsRate);
    state.SetBytesProcessed(int64_t(state.iterations()) * kBatch * kMessageBytes);
    g_latencies[label] = latencies;
}

void BM_KcpUdp(benchmark::State &state)
{
    const double loss = double(state.range(0)) / 100.0;
    KcpUdpEndpoint sender(0x4B435031, loss, 1), receiver(0x4B435031, loss, 2);
    sender.configureAsClient(false);
    receiver.configureAsClient(false);
    sender.setPeer(receiver.port());
    receiver.setPeer(sender.port());
    std::vector<char> message(kMessageBytes, 'k');
    std::vector<double> samples;
    for (auto _ : state) {
        int sent = 0, received = 0;
        while (received < kBatch) {
            while (sent < kBatch && sent - received < kInFlight) {
                stamp(message.data());
                sender.engine()->Send(message.data(), kMessageBytes);
                ++sent;
            }
            sender.update();
            receiver.update();
            sender.pump(0);
            receiver.pump(1);
            while (receiver.engine()->Recv(message.data(), kMessageBytes) == kMessageBytes) {
                samples.push_back(latencyUs(message.data()));
                ++received;
            }
        }
    }
    report(state, samples, "KCP, " + std::to_string(state.range(0)) + " % loss");
}

// The reference program as a child: commands on its standard input, one answer line each.
class ReferenceProcess
{
public:
    explicit ReferenceProcess(const std::vector<std::string> &args)
    {
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(toChild[0], 0);
            ::dup2(fromChild[1], 1);
            ::close(toChild[1]);
            ::close(fromChild[0]);
            std::vector<char *> argv;
            for (const std::string &arg : args)
                argv.push_back(const_cast<char *>(arg.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_in = ::fdopen(toChild[1], "w");
        m_out = ::fdopen(fromChild[0], "r");
    }
    ~ReferenceProcess()
    {
        if (m_in)
            std::fclose(m_in); // end of input ends the child
        if (m_out)
            std::fclose(m_out);
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
    }
    // Sends one command and returns the answer line without its line feed; empty when the child is gone.
    std::string ask(const char *command)
    {
        if (!m_in || !m_out)
            return std::string();
        std::fprintf(m_in, "%s\n", command);
        std::fflush(m_in);
        char line[256];
        if (!std::fgets(line, sizeof line, m_out))
            return std::string();
        std::string answer(line);
        while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r'))
            answer.pop_back();
        return answer;
    }

private:
    pid_t m_pid = -1;
    FILE *m_in = nullptr;
    FILE *m_out = nullptr;
};

void BM_KcpGoUdp(benchmark::State &state)
{
#ifdef KCPREF_PROGRAM
    const double loss = double(state.range(0)) / 100.0;
    ReferenceProcess reference({ KCPREF_PROGRAM, "-loss", std::to_string(loss), "-batch", std::to_string(kBatch),
        "-inflight", std::to_string(kInFlight), "-bytes", std::to_string(kMessageBytes), "-minrto", "5" });
    for (auto _ : state) {
        if (reference.ask("run") != "done") {
            state.SkipWithError("the reference program did not answer");
            return;
        }
    }
    Latencies latencies;
    std::sscanf(reference.ask("stats").c_str(), "%lf %lf %lf", &latencies.p50Us, &latencies.p99Us, &latencies.meanUs);
    state.counters["p50_us"] = latencies.p50Us;
    state.counters["p99_us"] = latencies.p99Us;
    state.counters["msgs_per_s"] = benchmark::Counter(double(state.iterations()) * kBatch, benchmark::Counter::kIsRate);
    state.SetBytesProcessed(int64_t(state.iterations()) * kBatch * kMessageBytes);
    g_latencies["kcp-go, " + std::to_string(state.range(0)) + " % loss"] = latencies;
#else
    state.SkipWithError("go or Debian's golang-github-xtaci-kcp-dev was missing at configure time");
#endif
}

// A connected pair of TCP sockets on loopback, both non-blocking.
struct TcpPair
{
    int writer = -1, reader = -1;
    TcpPair()
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(listener, 1);
        ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
        writer = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(writer, reinterpret_cast<sockaddr *>(&address), sizeof address);
        reader = ::accept(listener, nullptr, nullptr);
        ::close(listener);
        int on = 1;
        ::setsockopt(writer, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        int flags = 1;
        ::ioctl(writer, FIONBIO, &flags);
        ::ioctl(reader, FIONBIO, &flags);
    }
    ~TcpPair()
    {
        ::close(writer);
        ::close(reader);
    }
};

void BM_TcpLoopback(benchmark::State &state)
{
    TcpPair pair;
    std::vector<char> out(kMessageBytes, 't'), in(kMessageBytes);
    std::vector<double> samples;
    size_t outDone = kMessageBytes, inDone = 0; // bytes of the current message written / read
    for (auto _ : state) {
        int sent = 0, received = 0;
        while (received < kBatch) {
            while ((sent < kBatch && sent - received < kInFlight) || outDone < size_t(kMessageBytes)) {
                if (outDone == size_t(kMessageBytes)) {
                    stamp(out.data());
                    outDone = 0;
                    ++sent;
                }
                const ssize_t wrote = ::send(pair.writer, out.data() + outDone, kMessageBytes - outDone, 0);
                if (wrote <= 0)
                    break;
                outDone += size_t(wrote);
            }
            pollfd entry { pair.reader, POLLIN, 0 };
            ::poll(&entry, 1, 1);
            for (ssize_t got; (got = ::recv(pair.reader, in.data() + inDone, kMessageBytes - inDone, 0)) > 0;) {
                inDone += size_t(got);
                if (inDone == size_t(kMessageBytes)) {
                    samples.push_back(latencyUs(in.data()));
                    inDone = 0;
                    ++received;
                }
            }
        }
    }
    report(state, samples, "TCP");
}

BENCHMARK(BM_KcpUdp)->Arg(0)->Arg(10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KcpGoUdp)->Arg(0)->Arg(10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TcpLoopback)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

void printLatencyRatio(const char *candidate, const char *baseline)
{
    const auto ours = g_latencies.find(candidate);
    const auto base = g_latencies.find(baseline);
    if (ours == g_latencies.end() || base == g_latencies.end() || base->second.p50Us <= 0)
        return;
    std::printf("  %-16s p50 %8.1f us / %-16s %8.1f us = %.3f   p99 %8.1f us / %8.1f us = %.3f   mean %8.1f us / %8.1f us = "
                "%.3f\n",
        candidate, ours->second.p50Us, baseline, base->second.p50Us, ours->second.p50Us / base->second.p50Us,
        ours->second.p99Us, base->second.p99Us, ours->second.p99Us / std::max(base->second.p99Us, 1e-9),
        ours->second.meanUs, base->second.meanUs, ours->second.meanUs / std::max(base->second.meanUs, 1e-9));
}

} // namespace

int main(int argc, char **argv)
{
    ::signal(SIGPIPE, SIG_IGN); // a reference program that died shows as a failed run, not a dead bench
    const int result = zubench::runWithRatios(argc, argv,
        { { "BM_KcpUdp/0/real_time", "BM_KcpGoUdp/0/real_time" },
            { "BM_KcpUdp/10/real_time", "BM_KcpGoUdp/10/real_time" },
            { "BM_KcpUdp/0/real_time", "BM_TcpLoopback/0/real_time" },
            { "BM_KcpUdp/10/real_time", "BM_TcpLoopback/0/real_time" } });
    std::printf("\nlatency ratios (same run; below 1 is faster):\n");
    printLatencyRatio("KCP, 0 % loss", "kcp-go, 0 % loss");
    printLatencyRatio("KCP, 10 % loss", "kcp-go, 10 % loss");
    printLatencyRatio("KCP, 0 % loss", "TCP");
    printLatencyRatio("KCP, 10 % loss", "TCP");
    std::printf("\nTCP over a lossy link: not measured (dropping TCP segments on loopback needs netem, which needs "
                "privileges)\n");
    return result;
}
