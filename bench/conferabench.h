#pragma once
// What the Confera benches share: the gateway stand-in in this process with an HTTP scheduler and
// stream-id service pointing at it, test host processes (bin/peers/conferahost) driven over their
// standard input and output, and a signalling callback that ignores everything.
#include "csigport.h"
#include "siggatewayservice.h"

#include <httplib.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

extern char **environ;

namespace conferabench {

using Clock = std::chrono::steady_clock;
constexpr auto kBound = std::chrono::seconds(60);

// The gateway stand-in and an HTTP scheduler and stream-id service pointing at it.
struct Peers
{
    SigGatewayPeer gateway;
    std::unique_ptr<SigGatewayService> service;
    httplib::Server http;
    std::thread httpThread;
    int httpPort = 0;
    bool ready = false;

    Peers()
    {
        std::string error;
        if (!gateway.listen("127.0.0.1", 0, &error))
            return;
        service = std::make_unique<SigGatewayService>(gateway);
        const std::string port = std::to_string(gateway.port());
        const std::string sched = R"({"Code":0,"Data":{"rtppub":{"127.0.0.1":"9001"},"rtpsub":{"127.0.0.1":"9000"},)"
                                  R"("sigquery":{"127.0.0.1":")"
            + port + R"("},"signal":{"127.0.0.1":")" + port + "\"}}}";
        http.Post("/v1/newSchedServer",
            [sched](const httplib::Request &, httplib::Response &res) { res.set_content(sched, "application/json"); });
        http.Post("/snapshots/getstreamid", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(R"({"code":200,"data":[{"streamId":30001},{"streamId":30002},{"streamId":30003},)"
                            R"({"streamId":30004}]})",
                "application/json");
        });
        httpPort = http.bind_to_any_port("127.0.0.1");
        httpThread = std::thread([this] { http.listen_after_bind(); });
        ready = httpPort > 0;
    }
    ~Peers()
    {
        http.stop();
        if (httpThread.joinable())
            httpThread.join();
        gateway.close();
        service.reset();
    }
};

inline Peers &peers()
{
    static Peers instance;
    return instance;
}

// One test host process, driven over its standard input and output.
class Host
{
public:
    bool start()
    {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0); // the engine's own log lines
        char *argv[] = { const_cast<char *>(CONFERAHOST_PROGRAM), nullptr };
        const int spawned = posix_spawn(&m_pid, CONFERAHOST_PROGRAM, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        m_in = in[1];
        m_out = out[0];
        return spawned == 0;
    }
    ~Host()
    {
        if (m_in >= 0)
            ::close(m_in); // the host ends at the end of its input
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
        if (m_out >= 0)
            ::close(m_out);
    }
    void send(const std::string &line)
    {
        const std::string text = line + "\n";
        (void)!::write(m_in, text.data(), text.size());
    }
    // Reads lines until one contains every needle (given back in matched); false at the bound or the end
    // of the output.
    bool waitFor(std::initializer_list<const char *> needles, std::string *matched = nullptr)
    {
        const auto deadline = Clock::now() + kBound;
        for (;;) {
            // Lines are looked at in place: copying and erasing each from the front of a 100 KB read
            // cost the later messages of a burst more than the stack did.
            for (size_t end; (end = m_buffer.find('\n', m_pos)) != std::string::npos;) {
                const std::string_view line(m_buffer.data() + m_pos, end - m_pos);
                m_pos = end + 1;
                bool all = true;
                for (const char *needle : needles)
                    all = all && line.find(needle) != std::string_view::npos;
                if (all && matched)
                    matched->assign(line);
                if (all)
                    return true;
            }
            m_buffer.erase(0, m_pos);
            m_pos = 0;
            pollfd fd { m_out, POLLIN, 0 };
            if (Clock::now() > deadline || ::poll(&fd, 1, 1000) < 0)
                return false;
            char chunk[65536];
            const ssize_t got = fd.revents ? ::read(m_out, chunk, sizeof chunk) : 0;
            if (fd.revents && got <= 0)
                return false;
            m_buffer.append(chunk, size_t(std::max<ssize_t>(got, 0)));
        }
    }

    // Throws away whatever output waits, without blocking.
    void drain()
    {
        m_buffer.clear();
        m_pos = 0;
        char chunk[65536];
        for (pollfd fd { m_out, POLLIN, 0 }; ::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN);) {
            if (::read(m_out, chunk, sizeof chunk) <= 0)
                return;
        }
    }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_buffer;
    size_t m_pos = 0; // start of the first line not yet looked at
};

inline bool connectHost(Host &host, int schedPort)
{
    host.send(R"({"cmd":"network","connected":true})");
    host.send(R"({"cmd":"setCallback"})");
    host.send(R"({"cmd":"initSdk","app":"app","device":"dev","host":"127.0.0.1","port":)" + std::to_string(schedPort)
        + R"(,"maxReconnect":-1})");
    host.send(R"({"cmd":"startConnect"})");
    return host.waitFor({ "\"onConnectResult\"", "\"ok\":true" });
}

// Every callback ignored; BareClient overrides the ones it reads.
class IgnoreAll : public CSigportCb
{
public:
#define IGNOREALL_CALLBACK(Op, Obj)                                                                                    \
    void Op(CSigport *, std::shared_ptr<CSig##Obj> &, const CNetPkgIdx &) override { }
    SIGPORT_OBJECT_CALLBACKS(IGNOREALL_CALLBACK)
#undef IGNOREALL_CALLBACK
    void OnRelogin(CSigport *, uint32_t) override { }
    void OnDisconnect(CSigport *, const CNetResult &) override { }
    void OnSendResult(CSigport *, const CNetResult &, const CNetPkgIdx &) override { }
    void OnMessage(CSigport *, std::shared_ptr<CSigMessage> &, const CNetPkgIdx &) override { }
    void OnMessageAck(CSigport *, std::shared_ptr<CSigMessageAck> &, const CNetPkgIdx &) override { }
};

// A bare signalling client: login answer, then the join answer.
class BareClient : public IgnoreAll
{
public:
    void OnConnect(CSigport *, const CNetResult &result, uint32_t) override
    {
        mark(connected, result.Code == 0 || result.Code == 1);
    }
    void OnLogin(CSigport *, std::shared_ptr<CSigLoginRsp> &rsp, const CNetPkgIdx &, uint32_t) override
    {
        mark(loggedIn, rsp->Code == 0);
        CSigGroupJoinReq req;
        req.AppId = "app";
        req.OrganId = "org";
        req.UserId = req.OperId = userId;
        req.GroupId = groupId;
        CNetPkgIdx idx;
        client->GroupJoin(idx, req, CNetSendRule(), true);
    }
    void OnGroupJoin(CSigport *, std::shared_ptr<CSigGroupJoinRsp> &rsp, const CNetPkgIdx &) override
    {
        mark(joined, rsp->Code == 0);
    }

    bool wait(bool &flag)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cond.wait_for(lock, kBound, [&] { return flag; });
    }

    void OnMessage(CSigport *, std::shared_ptr<CSigMessage> &msg, const CNetPkgIdx &) override
    {
        if (onMessage)
            onMessage(*msg);
    }

    std::shared_ptr<CSigport> client;
    std::string userId;
    std::string groupId = "bench-bare";
    std::function<void(const CSigMessage &)> onMessage; // set before the login, on the receive thread
    bool connected = false, loggedIn = false, joined = false;

private:
    void mark(bool &flag, bool value)
    {
        std::lock_guard<std::mutex> lock(mutex);
        flag = value;
        cond.notify_all();
    }
    std::mutex mutex;
    std::condition_variable cond;
};

} // namespace conferabench
