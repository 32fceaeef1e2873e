// CPU cost of one idle signalling client over KCP for 10 s (engine tick that sleeps while nothing waits,
// 1 s keepalive, UDP receive thread), connected to the gateway stand-in running as a separate process, and
// of a started but disconnected client, beside a baseline thread that only wakes every 5 ms. The figure of each benchmark
// is the process CPU time (getrusage) spent during the window; the gateway's CPU is its own process's.
#include "benchratio.h"
#include "net/netclient.h"
#include "proto/netpkg.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

extern char **environ;

namespace {

constexpr auto kWindow = std::chrono::seconds(10);

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class Recorder : public CNetClientCb
{
public:
    void OnConnect(CNetClient *, CNetResult &r) override { set(r.Code == 0); }
    void OnDisconnect(CNetClient *, CNetResult &) override { }
    int OnRecvData(CNetClient *, const CZDataBufPtr &buf) override
    {
        return CNetPkg::Instance()->CutPkgs(buf, [](CNetPkgIdx &, const CZDataBufPtr &) {});
    }
    void OnError(CNetClient *, CNetResult &) override { }
    bool waitConnected()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_connected; });
    }

private:
    void set(bool connected)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_connected = connected;
        m_changed.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_connected = false;
};

// The gateway stand-in as a child process on a free port; its first line names the port.
struct GatewayProcess
{
    pid_t pid = -1;
    uint16_t port = 0;

    bool start()
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        char port0[] = "0";
        char *argv[] = { const_cast<char *>(SIGGATEWAY_PROGRAM), port0, nullptr };
        const int spawned = posix_spawn(&pid, SIGGATEWAY_PROGRAM, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        FILE *out = fdopen(pipeFds[0], "r");
        char line[256] = {};
        const bool read = spawned == 0 && out && std::fgets(line, sizeof line, out);
        if (out)
            std::fclose(out);
        const char *colon = std::strrchr(line, ':');
        port = read && colon ? uint16_t(std::atoi(colon + 1)) : 0;
        return port != 0;
    }
    ~GatewayProcess()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// The process CPU time spent while the main thread sleeps through the window.
void measureWindow(benchmark::State &state)
{
    for (auto _ : state) {
        const double before = cpuSeconds();
        std::this_thread::sleep_for(kWindow);
        const double cpu = cpuSeconds() - before;
        state.SetIterationTime(cpu);
        state.counters["core_percent"] = cpu / std::chrono::duration<double>(kWindow).count() * 100.0;
    }
}

void BM_IdleConnectedClient(benchmark::State &state)
{
    GatewayProcess gateway;
    if (!gateway.start()) {
        state.SkipWithError("the gateway stand-in did not start");
        return;
    }
    Recorder recorder;
    CNetClient client(&recorder, CSigportConf());
    client.Init();
    client.Start();
    client.Connect("127.0.0.1", gateway.port, 3000);
    if (!recorder.waitConnected()) {
        state.SkipWithError("no connection to the gateway stand-in");
        return;
    }
    measureWindow(state);
    client.Stop();
    client.UnInit();
}

void BM_IdleDisconnectedClient(benchmark::State &state)
{
    Recorder recorder;
    CNetClient client(&recorder, CSigportConf());
    client.Init();
    client.Start();
    measureWindow(state);
    client.Stop();
    client.UnInit();
}

// Baseline: one thread that wakes every 5 ms and does nothing else.
void BM_Baseline5msTicker(benchmark::State &state)
{
    std::atomic<bool> running { true };
    std::thread ticker([&running] {
        while (running)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    measureWindow(state);
    running = false;
    ticker.join();
}

} // namespace

BENCHMARK(BM_Baseline5msTicker)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleConnectedClient)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleDisconnectedClient)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return zubench::runWithRatios(argc, argv,
        { { "BM_IdleConnectedClient/iterations:1/manual_time", "BM_Baseline5msTicker/iterations:1/manual_time" },
            { "BM_IdleDisconnectedClient/iterations:1/manual_time",
                "BM_Baseline5msTicker/iterations:1/manual_time" } });
}
