#pragma once

// The media relay stand-in: the server that the loopback engine publishes to and plays from. It speaks
// the wire format of mediawire.h over UDP: registers publishes and subscriptions, answers requests and
// pings, and forwards every media datagram of a stream unchanged to the stream's subscribers. Knobs
// make it refuse requests (the engine answers -22), drop a stream (Broken to its publisher and
// subscribers), or go silent (it ignores everything). Runs one receive thread of its own.

#include "mediawire.h"
#include "udpsocket.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class MediaRelay
{
public:
    MediaRelay();
    ~MediaRelay();

    // Binds address:port (0: any free port) and starts receiving; port() then gives the port it got.
    bool start(const std::string &address, std::string *errorString, uint16_t port = 0);
    uint16_t port() const { return m_socket.port(); }

    void setRefusePublish(bool refuse);
    void setRefuseSubscribe(bool refuse);
    void setSilent(bool silent);
    // Forgets the stream and its subscriptions and tells its publisher and subscribers; false when unknown.
    bool dropStream(uint32_t ssrc);

    // One line per change ("publish <ssrc> <kind> <description>", "unpublish <ssrc>", "subscribe <ssrc>",
    // "unsubscribe <ssrc>"), called on the relay's thread outside its lock.
    void setEventSink(std::function<void(const std::string &)> sink);

    bool waitForPublish(uint32_t ssrc, int timeoutMs);
    bool waitForSubscribers(uint32_t ssrc, size_t count, int timeoutMs);
    std::string description(uint32_t ssrc);

private:
    struct Stream
    {
        mediawire::Endpoint publisher;
        uint8_t kind = 0;
        std::string description;
    };

    void receiveLoop();
    void report(const std::string &event);
    std::string handle(const uint8_t *data, size_t size, const mediawire::Endpoint &from);
    std::string handleControl(
        const mediawire::Header &header, const uint8_t *data, size_t size, const mediawire::Endpoint &from);
    void forward(const mediawire::Header &header, const uint8_t *data, size_t size, const mediawire::Endpoint &from);
    void answerPing(const mediawire::Header &header, const uint8_t *data, size_t size, const mediawire::Endpoint &from);
    void send(const mediawire::Endpoint &to, const std::vector<uint8_t> &datagram);

    mediawire::UdpSocket m_socket;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<uint32_t, Stream> m_streams;
    std::map<uint32_t, std::set<mediawire::Endpoint>> m_subscribers;
    bool m_refusePublish = false;
    bool m_refuseSubscribe = false;
    bool m_silent = false;
    std::function<void(const std::string &)> m_sink;
    std::thread m_receiver;
};
