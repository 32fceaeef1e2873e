#pragma once
// A signalling gateway of our own for tests: the KCP-over-UDP listener with the control handshake
// (one conversation per client address at a time), TCP and WebSocket listeners (one conversation per
// connection), keepalive answers, and per-command handlers that answer the packets whatever the
// transport (the default echoes each packet back). Scripting hooks: go silent, answer late, send
// the disconnect command, push packets, end a connection, close.
//
// One worker thread runs the UDP socket and every KCP engine; each TCP or WebSocket connection has a
// reader thread. Handlers run on those threads, under the peer's lock: they answer through the Reply
// they are given and must not call back into the peer.
#include "proto/netpkg.h"
#include "streamlistener.h"

#include <Poco/Net/DatagramSocket.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SigGatewayPeer
{
public:
    // What a handler answers with: packets for the conversation that sent the request.
    class Reply
    {
    public:
        virtual ~Reply() = default;
        virtual uint32_t conv() const = 0;
        virtual void send(const std::shared_ptr<CZDataBuf> &pkg) = 0;
    };
    using Handler = std::function<void(Reply &reply, const CNetPkgIdx &idx, const std::shared_ptr<CZDataBuf> &pkg)>;

    SigGatewayPeer();
    ~SigGatewayPeer();
    SigGatewayPeer(const SigGatewayPeer &) = delete;
    SigGatewayPeer &operator=(const SigGatewayPeer &) = delete;

    // Binds host:port (0: any free port) and starts the worker.
    bool listen(const std::string &host, uint16_t port, std::string *errorString);
    uint16_t port() const { return m_port; }
    // TCP and WebSocket listeners on host:port (0: any free port), beside the UDP one.
    bool listenTcp(const std::string &host, uint16_t port, std::string *errorString);
    bool listenWebSocket(const std::string &host, uint16_t port, std::string *errorString);
    uint16_t tcpPort() const { return m_tcp.port(); }
    uint16_t webSocketPort() const { return m_webSocket.port(); }
    // Stops the worker and the listeners and closes every socket: the ports are closed afterwards.
    void close();

    // A handler for one command id; replaces the echo for it.
    void setHandler(uint16_t cmd, Handler handler);
    // Silent: every datagram is read and dropped, nothing is sent (no handshake, no KCP acks).
    void setSilent(bool silent);
    // Answers (echo, handler replies, keepalive answers) leave this late.
    void setAnswerDelayMs(uint32_t delayMs);
    // KCP packets to clients leave at once instead of at the session's next 10 ms flush. For latency
    // benches: the phase of each session's flush schedule is a draw per connection, not a cost.
    void setFlushOnSend(bool flush);

    // Sends the disconnect command (3) naming arg1 to the client of conv; with dropSession the
    // gateway forgets the conversation, as a real gateway does.
    bool sendDisconnect(uint32_t conv, uint32_t arg1, bool dropSession);
    // Sends a connect reply (2) naming conv to the client of conv, as a stray or repeated reply.
    bool sendConnectReply(uint32_t conv, uint32_t arg1);
    // Pushes a packet to the client of conv over its transport.
    bool sendPacket(uint32_t conv, const std::shared_ptr<CZDataBuf> &pkg);
    // Ends the TCP or WebSocket connection of conv after what is queued: a FIN, or a close frame.
    bool closeConnection(uint32_t conv);

    struct Stats
    {
        uint64_t packets = 0; // packets handled, keepalives not counted
        uint64_t keepalives = 0;
        uint64_t connectRequests = 0;
        uint64_t streamConnections = 0; // TCP and WebSocket connections accepted
        size_t sessions = 0;
    };
    Stats stats() const;
    std::vector<uint32_t> conversations() const;
    // Waits up to timeoutMs until pred holds; it runs on the peer's figures under the peer's lock.
    bool waitFor(const std::function<bool(const Stats &)> &pred, uint32_t timeoutMs);

private:
    struct Session;
    struct Delayed
    {
        uint64_t dueMs;
        uint32_t conv;
        std::shared_ptr<CZDataBuf> pkg;
    };
    class SessionReply;

    void run();
    void onDatagram(const std::shared_ptr<CZDataBuf> &datagram, const Poco::Net::SocketAddress &from);
    void onControl(const std::shared_ptr<CZDataBuf> &datagram, const Poco::Net::SocketAddress &from);
    void onKcpData(Session &session, const std::shared_ptr<CZDataBuf> &datagram);
    void onPacket(Session &session, const CNetPkgIdx &idx, const std::shared_ptr<CZDataBuf> &pkg);
    void answer(uint32_t conv, const std::shared_ptr<CZDataBuf> &pkg);
    void sendKcp(Session &session, const std::shared_ptr<CZDataBuf> &pkg);
    void sendToClient(Session &session, const std::shared_ptr<CZDataBuf> &pkg);
    void setUpLink(StreamLink &link);
    void onStreamBytes(StreamLink &link, const uint8_t *bytes, size_t length);
    static std::string streamKey(const StreamLink &link);
    void sendTo(const Poco::Net::SocketAddress &to, const uint8_t *bytes, int length);
    Session *findByConv(uint32_t conv);
    void updateEngines();
    void flushDelayed();
    static int kcpOutput(const char *bytes, int length, class CKcpEngine *engine, void *user);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_worker;
    bool m_running = false;
    Poco::Net::DatagramSocket m_socket;
    uint16_t m_port = 0;
    bool m_silent = false;
    uint32_t m_answerDelayMs = 0;
    bool m_flushOnSend = false;
    uint32_t m_nextConv = 0x1001;
    std::map<std::string, std::unique_ptr<Session>> m_sessions; // by client address "ip:port"
    std::map<uint16_t, Handler> m_handlers;
    std::vector<Delayed> m_delayed;
    Stats statsLocked() const;

    Stats m_stats;
    StreamListener m_tcp;
    StreamListener m_webSocket;
};
