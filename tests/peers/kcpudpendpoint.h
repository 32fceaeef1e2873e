#pragma once
// A KCP engine on a plain UDP socket bound to 127.0.0.1:0, driven by its owner's loop on one thread:
// pump() reads every waiting datagram into the engine, update() gives it the steady clock. Outgoing
// datagrams may be dropped on purpose (lossRate) to simulate a lossy link. Shared by tests and benches.

#include "kcp/kcpengine.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

class KcpUdpEndpoint
{
public:
    explicit KcpUdpEndpoint(uint32_t conv, double lossRate = 0.0, uint32_t seed = 1)
        : m_lossRate(lossRate)
        , m_random(seed)
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local = loopback(0);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&local), sizeof local);
        int bufferBytes = 4 << 20;
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
        ::setsockopt(m_fd, SOL_SOCKET, SO_SNDBUF, &bufferBytes, sizeof bufferBytes);
        m_engine = CKcpEngine::Create(conv, this);
        m_engine->SetOutput(&KcpUdpEndpoint::output);
    }
    ~KcpUdpEndpoint()
    {
        CKcpEngine::Release(m_engine);
        ::close(m_fd);
    }
    KcpUdpEndpoint(const KcpUdpEndpoint &) = delete;
    KcpUdpEndpoint &operator=(const KcpUdpEndpoint &) = delete;

    bool isOpen() const { return m_fd >= 0 && m_engine; }
    uint16_t port() const
    {
        sockaddr_in local {};
        socklen_t length = sizeof local;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&local), &length);
        return ntohs(local.sin_port);
    }
    void setPeer(uint16_t port) { m_peer = loopback(port); }
    CKcpEngine *engine() const { return m_engine; }

    // The settings the signalling client runs KCP with.
    void configureAsClient(bool stream) { configureAsClient(m_engine, stream); }
    static void configureAsClient(CKcpEngine *engine, bool stream)
    {
        engine->SetMtu(1400);
        engine->NoDelay(1, 5, 2, 1);
        engine->WndSize(256, 256);
        engine->SetMinRto(5);
        engine->SetStream(stream);
    }

    // Waits up to waitMs for a datagram, then feeds every waiting one to the engine.
    void pump(int waitMs)
    {
        pollfd entry { m_fd, POLLIN, 0 };
        if (::poll(&entry, 1, waitMs) <= 0)
            return;
        char datagram[65536];
        for (;;) {
            const ssize_t got = ::recv(m_fd, datagram, sizeof datagram, MSG_DONTWAIT);
            if (got <= 0)
                return;
            m_engine->Input(datagram, int(got));
        }
    }
    void update() { m_engine->Update(nowMs()); }

    static uint32_t nowMs()
    {
        using namespace std::chrono;
        return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }

private:
    static sockaddr_in loopback(uint16_t port)
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }
    static int output(const char *bytes, int length, CKcpEngine *, void *user)
    {
        auto *self = static_cast<KcpUdpEndpoint *>(user);
        if (self->m_lossRate > 0 && std::uniform_real_distribution<double>(0, 1)(self->m_random) < self->m_lossRate)
            return 0;
        ::sendto(self->m_fd, bytes, size_t(length), 0, reinterpret_cast<const sockaddr *>(&self->m_peer),
            sizeof self->m_peer);
        return 0;
    }

    int m_fd = -1;
    CKcpEngine *m_engine = nullptr;
    sockaddr_in m_peer {};
    double m_lossRate;
    std::mt19937 m_random;
};
