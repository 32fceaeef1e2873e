#pragma once
// The signalling byte stream inside WebSocket frames (RFC 6455, plain ws://) over POCO: the upgrade is a
// GET of "/" with the header "origin" set to the gateway's host text. Each packet goes out as binary
// frames; the payloads of binary and continuation frames are appended to the receive buffer and the
// owner cuts packets by their headers, so frame boundaries carry no meaning. A ping is answered with a
// pong; a close frame is answered with a close frame and ends the connection as a receive failure.
// Codes: receive failure 27 "WS Process RecvData Failed!", send failure 26 "WS SendData Failed!".
#include "net/streamclient.h"

#include <Poco/Buffer.h>

class CWSClient : public CStreamClientFor<CWSClientCb>
{
public:
    // bAsync: connect on a connect thread (the outcome arrives through OnConnect).
    CWSClient(CWSClientCb *callback, const uint8_t &bAsync);
    ~CWSClient() override;

    // A frame carries at most one packet's worth of payload; a header announcing more is refused.
    static constexpr uint32_t kMaxFramePayload = 0xA00000;
    // The payload length a frame header announces, or -1 while the bytes hold no whole length field.
    static int64_t FramePayloadLength(const uint8_t *bytes, size_t size);

protected:
    Link OpenLink() override;
    int ReadLink(Poco::Net::StreamSocket &link) override;
    int WriteLink(Poco::Net::StreamSocket &link, const uint8_t *bytes, int length) override;

private:
    int CheckNextFrame(Poco::Net::StreamSocket &link);
    int AppendPayload(int count);
    void Answer(Poco::Net::StreamSocket &link, int flags, int length);

    Poco::Buffer<char> m_frame { 0 }; // the payload of the frame last read; receive thread only
};
