#include "net/wsclient.h"

#include "net/sigpipeblock.h"
#include "proto/sigresult.h"

#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/WebSocket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/ioctl.h>
#include <sys/socket.h>

namespace {

using Poco::Net::WebSocket;

constexpr int kSocketBufferBytes = 0x10000000;

// Link objects of this transport are always WebSockets.
WebSocket &asWebSocket(Poco::Net::StreamSocket &link) { return static_cast<WebSocket &>(link); }

} // namespace

CWSClient::CWSClient(CWSClientCb *callback, const uint8_t &bAsync)
    : CStreamClientFor<CWSClientCb>(callback, ENetProto::WS, bAsync != 0,
        { SigCode::kWSRecvFailed, SigText::kWSRecvFailed }, { SigCode::kWSSendFailed, SigText::kWSSendFailed })
{
}

CWSClient::~CWSClient() { UnInit(); }

// The connect time-out is not applied: the HTTP session's own time-out governs the upgrade.
CStreamClient::Link CWSClient::OpenLink()
{
    Poco::Net::HTTPClientSession session(m_remoteAddr.sIp, m_remoteAddr.nPort);
    Poco::Net::HTTPRequest request(Poco::Net::HTTPRequest::HTTP_GET, "/", Poco::Net::HTTPMessage::HTTP_1_1);
    request.set("origin", m_remoteAddr.sIp); // the host text as given: no scheme, no port
    request.setKeepAlive(false);
    Poco::Net::HTTPResponse response;
    auto socket = std::make_shared<WebSocket>(session, request, response);
    socket->setReceiveBufferSize(kSocketBufferBytes);
    socket->setSendBufferSize(kSocketBufferBytes);
    socket->setReuseAddress(true);
    socket->setKeepAlive(false);
    socket->setNoDelay(true);
    // POCO's own bound, for a frame that came with the upgrade answer; ReadLink checks every other one.
    socket->setMaxPayloadSize(int(kMaxFramePayload));
    return socket;
}

int64_t CWSClient::FramePayloadLength(const uint8_t *bytes, size_t size)
{
    if (size < 2)
        return -1;
    const unsigned lengthCode = bytes[1] & 0x7F;
    const size_t extended = lengthCode == 126 ? 2 : lengthCode == 127 ? 8 : 0;
    if (size < 2 + extended)
        return -1;
    if (extended == 0)
        return lengthCode;
    uint64_t length = 0;
    for (size_t i = 0; i < extended; ++i)
        length = (length << 8) | bytes[2 + i];
    return length > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(length);
}

// Peeks at the next frame's header in the socket and refuses a payload beyond the packet limit before
// anything is allocated for it: 1 within the limit, 0 to read again, -1 refused or ended.
int CWSClient::CheckNextFrame(Poco::Net::StreamSocket &link)
{
    const int fd = link.impl()->sockfd();
    int inSocket = 0;
    // Bytes POCO kept from the upgrade answer are not in the socket: POCO's bound covers that frame.
    if (::ioctl(fd, FIONREAD, &inSocket) == 0 && link.available() > inSocket)
        return 1;
    uint8_t header[10];
    size_t wanted = 2;
    for (;;) {
        const ssize_t got = ::recv(fd, header, wanted, MSG_PEEK | MSG_WAITALL);
        if (got < 0 && errno == EINTR)
            return 0;
        if (got < ssize_t(wanted))
            return -1; // closed or shut down: the read below would see the same end
        const int64_t length = FramePayloadLength(header, size_t(got));
        if (length >= 0)
            return length <= int64_t(kMaxFramePayload) ? 1 : -1;
        wanted = (header[1] & 0x7F) == 126 ? 4 : 10;
    }
}

int CWSClient::ReadLink(Poco::Net::StreamSocket &link)
{
    WebSocket &socket = asWebSocket(link);
    const int check = CheckNextFrame(link);
    if (check <= 0)
        return check;
    m_frame.resize(0);
    int flags = 0;
    const int count = socket.receiveFrame(m_frame, flags);
    if (count <= 0 && flags == 0)
        return -1; // the gateway closed the connection
    switch (flags & WebSocket::FRAME_OP_BITMASK) {
    case WebSocket::FRAME_OP_BINARY:
    case WebSocket::FRAME_OP_CONT:
        return AppendPayload(count);
    case WebSocket::FRAME_OP_PING:
        Answer(link, WebSocket::FRAME_FLAG_FIN | WebSocket::FRAME_OP_PONG, count);
        return 0;
    case WebSocket::FRAME_OP_CLOSE:
        // Complete the closing handshake, echoing the gateway's status code, then end the connection.
        Answer(link, WebSocket::FRAME_FLAG_FIN | WebSocket::FRAME_OP_CLOSE, std::min(count, 2));
        return -1;
    default:
        return 0; // text and pong frames carry no stream bytes
    }
}

int CWSClient::AppendPayload(int count)
{
    if (count > 0) {
        if (!ReserveRecv(uint32_t(count)))
            return -1;
        CZDataBuf &buf = *m_recvBuf;
        std::memcpy(buf.pData + buf.nLen, m_frame.begin(), size_t(count));
        buf.nLen += uint32_t(count);
    }
    if (m_frame.capacity() > kRecvBufBytes)
        m_frame.setCapacity(kRecvBufBytes, false); // a large frame does not pin its memory
    return count;
}

// Sends the first length bytes of the frame just read back with flags; a failure shows on the next read.
void CWSClient::Answer(Poco::Net::StreamSocket &link, int flags, int length)
{
    std::lock_guard<std::mutex> guard(SendMutex());
    try {
        CSigPipeBlock noSigPipe;
        asWebSocket(link).sendFrame(m_frame.begin(), length, flags);
    } catch (const Poco::Exception &) {
    }
}

int CWSClient::WriteLink(Poco::Net::StreamSocket &link, const uint8_t *bytes, int length)
{
    CSigPipeBlock noSigPipe;
    return asWebSocket(link).sendFrame(bytes, length, WebSocket::FRAME_BINARY); // 0x82: final, binary
}
