// The WebSocket frame reader's own check: the frame headers of a byte stream of the input's choosing are
// read one after the other as the receive thread peeks at them (2, then 4 or 10 bytes), and every length
// is checked against the packet limit before a payload would be taken. The walk must never read past the
// bytes, and a length it accepts must lie within the limit.
#include "net/wsclient.h"

#include "fuzzinput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    size_t at = 0;
    while (at < size) {
        const size_t peek = std::min<size_t>(size - at, 10);
        const int64_t length = CWSClient::FramePayloadLength(data + at, peek);
        if (length < 0)
            return 0; // the header is not whole yet: the reader waits for more bytes
        if (length > int64_t(CWSClient::kMaxFramePayload))
            return 0; // refused: the connection ends
        const unsigned code = data[at + 1] & 0x7F;
        const size_t headerBytes = 2 + (code == 126 ? 2 : code == 127 ? 8 : 0) + ((data[at + 1] & 0x80) ? 4 : 0);
        if (headerBytes > 14 || (code < 126 && length != int64_t(code)) || (code == 126 && length > 0xFFFF))
            std::abort();
        if (size - at < headerBytes + uint64_t(length))
            return 0; // the payload has not come yet
        at += headerBytes + size_t(length);
    }
    return 0;
}
