// The KCP engine's input: up to 8 datagrams per run, each either raw bytes or 1 to 4 segments whose
// header fields the input chooses (the conversation id kept, so they get past the first check), fed to an
// engine with data in flight, on a clock the input moves, with Recv and Update between them. Any peer can
// send such datagrams; nothing may overflow, read out of bounds or leak.
#include "kcp/kcpengine.h"

#include "fuzzinput.h"

namespace {

constexpr uint32_t kConv = 7;

int discard(const char *, int, CKcpEngine *, void *) { return 0; }

void put32(std::string &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char(v >> (8 * i)));
}

// One segment: conv, cmd, frg, wnd, ts, sn, una, len (little-endian), then up to len bytes of data.
std::string segment(FuzzInput &input)
{
    std::string out;
    put32(out, kConv);
    out.push_back(char(CKcpEngine::CmdPush + input.byte() % 4));
    out.push_back(char(input.byte() % 4));
    const uint16_t wnd = input.u16();
    out.push_back(char(wnd));
    out.push_back(char(wnd >> 8));
    put32(out, input.u32()); // ts: an ack echoes whatever stamp the peer likes
    put32(out, input.u32() % 64); // sn near the window
    put32(out, input.u32() % 64);
    const uint32_t len = input.u16() % 1400;
    const std::string data = input.bytes(len);
    put32(out, input.byte() % 8 == 0 ? len : uint32_t(data.size())); // now and then a length that lies
    return out + data;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    CKcpEngine *engine = CKcpEngine::Create(kConv, nullptr);
    if (!engine)
        return 0;
    engine->SetOutput(discard);
    const int nodelay = input.byte() % 3;
    const int resend = input.byte() % 4;
    const int nc = input.byte() % 2;
    engine->NoDelay(nodelay, 10, resend, nc);
    engine->WndSize(32, 32);
    engine->SetStream(input.byte() % 2 == 1);
    uint32_t now = input.u32();
    engine->Update(now);
    const std::string payload(3000, 'x');
    engine->Send(payload.data(), int(payload.size()));
    engine->Flush();
    char received[4096];
    for (int round = 0; round < 8 && !input.empty(); ++round) {
        now += input.u16();
        std::string datagram;
        if (input.byte() % 4 == 0) {
            datagram = input.bytes(input.u16() % 1500);
        } else {
            for (int count = input.byte() % 4 + 1; count > 0 && !input.empty(); --count)
                datagram += segment(input);
        }
        engine->Input(datagram.data(), int(datagram.size()));
        engine->Update(now);
        while (engine->PeekSize() > 0 && engine->Recv(received, int(sizeof received)) > 0) {
        }
    }
    CKcpEngine::Release(engine);
    return 0;
}
