// Login to joined: N test hosts (bin/peers/conferahost, one engine per process) log in and join one
// room of the in-process gateway stand-in, timed from the login command to the last
// onJoinRoomCallBack; beside it, N bare signalling clients in this process log in and join the same
// way (login answer, then the join answer). Hosts are started, initialised and connected outside the
// timed part. N is 1 and 10: ten engine processes keep a 2-core machine busy enough.
#include "benchratio.h"
#include "conferabench.h"

#include <Poco/ThreadPool.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace conferabench;

void BM_HostLoginToJoined(benchmark::State &state)
{
    Peers &p = peers();
    const int count = int(state.range(0));
    for (auto _ : state) {
        std::vector<std::unique_ptr<Host>> hosts;
        for (int i = 0; i < count; ++i) {
            hosts.push_back(std::make_unique<Host>());
            if (!p.ready || !hosts.back()->start() || !connectHost(*hosts.back(), p.httpPort)) {
                state.SkipWithError("a test host did not connect");
                return;
            }
        }
        const auto begin = Clock::now();
        for (int i = 0; i < count; ++i)
            hosts[i]->send(R"({"cmd":"login","userId":"host-)" + std::to_string(i) + "\"}");
        // The host joins after its login answer, as the calling order asks.
        for (auto &host : hosts) {
            if (!host->waitFor({ "\"onLoginCallBack\"", "\"ok\":true" })) {
                state.SkipWithError("a test host did not log in");
                return;
            }
            host->send(R"({"cmd":"joinRoom","roomId":"bench"})");
        }
        for (auto &host : hosts) {
            if (!host->waitFor({ "\"onJoinRoomCallBack\"", "\"ok\":true" })) {
                state.SkipWithError("a test host did not join");
                return;
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    }
}

void BM_BareLoginToJoined(benchmark::State &state)
{
    Peers &p = peers();
    const int count = int(state.range(0));
    for (auto _ : state) {
        std::vector<std::unique_ptr<BareClient>> clients;
        CAddr addr;
        addr.sIp = "127.0.0.1";
        addr.nPort = p.gateway.port();
        for (int i = 0; i < count; ++i) {
            auto c = std::make_unique<BareClient>();
            c->userId = "bare-" + std::to_string(i);
            SigportCreateSP(c->client);
            c->client->SetCallback(c.get());
            CSigportConf conf;
            conf.MaxRelogin = 0;
            if (!p.ready || c->client->Init(conf) != 0 || c->client->Start() < 0 || c->client->Connect(addr) < 0
                || !c->wait(c->connected)) {
                state.SkipWithError("a bare client did not connect");
                return;
            }
            clients.push_back(std::move(c));
        }
        const auto begin = Clock::now();
        for (auto &c : clients) {
            CSUInfo user;
            user.UIdx.AppId = "app";
            user.UIdx.OrganId = "org";
            user.UIdx.UserId = c->userId;
            CNetPkgIdx idx;
            c->client->Login(idx, user, CNetSendRule(), true);
        }
        for (auto &c : clients) {
            if (!c->wait(c->joined)) {
                state.SkipWithError("a bare client did not join");
                return;
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
        for (auto &c : clients) {
            c->client->SetCallback(nullptr);
            c->client->Stop();
            c->client->UnInit();
        }
    }
}

} // namespace

BENCHMARK(BM_BareLoginToJoined)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_HostLoginToJoined)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char **argv)
{
    // Each signalling client takes threads of Poco's default pool: room for ten of them at once.
    Poco::ThreadPool::defaultPool().addCapacity(200);
    return zubench::runWithRatios(argc, argv,
        { { "BM_HostLoginToJoined/1/iterations:3/manual_time", "BM_BareLoginToJoined/1/iterations:3/manual_time" },
            { "BM_HostLoginToJoined/10/iterations:3/manual_time",
                "BM_BareLoginToJoined/10/iterations:3/manual_time" } });
}
