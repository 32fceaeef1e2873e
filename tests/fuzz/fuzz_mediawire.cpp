// The media wire reader of the loopback engine: datagrams of the input's choosing go through the header,
// control, role, audio and video readers, and video chunks into one frame reassembler, as the receive
// thread hands them on. A completed frame must be the I420 size its width and height give (chroma planes of
// the rounded-up half sides).
#include "framereassembler.h"
#include "mediawire.h"

#include "fuzzinput.h"

#include <cstdlib>

namespace wire = mediawire;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    rtcengine::FrameReassembler reassembler;
    while (!input.empty()) {
        const std::string datagram = input.bytes(input.u16());
        const auto *bytes = reinterpret_cast<const uint8_t *>(datagram.data());
        wire::Header header;
        if (!wire::readHeader(bytes, datagram.size(), &header))
            continue;
        wire::Control control;
        wire::readControl(bytes, datagram.size(), header.type, &control);
        wire::Role role;
        wire::readRole(bytes, datagram.size(), &role);
        wire::AudioBlock block;
        if (header.type == wire::MessageType::Audio && wire::readAudioBlock(bytes, datagram.size(), &block)
            && block.pcmBytes > wire::kMaxPcmBytes)
            std::abort();
        wire::VideoChunk chunk;
        if (header.type == wire::MessageType::Video && wire::readVideoChunk(bytes, datagram.size(), &chunk)
            && reassembler.add(chunk)) {
            const uint64_t w = uint64_t(reassembler.width());
            const uint64_t h = uint64_t(reassembler.height());
            const uint64_t i420 = w * h + 2 * ((w + 1) / 2) * ((h + 1) / 2); // chroma of the rounded-up halves
            if (i420 != uint64_t(reassembler.length()))
                std::abort();
        }
    }
    return 0;
}
