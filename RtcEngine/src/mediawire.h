#pragma once

// Datagrams between the loopback engine and the media relay (UDP). Every multi-byte field is big-endian
// (network order) except the PCM samples, which travel as the engine handed them (16-bit little-endian).
// The relay forwards media datagrams unchanged; only the engine reassembles video.
//
// Common header, every datagram:
// | offset | size | meaning                                                                  |
// |--------|------|--------------------------------------------------------------------------|
// | 0      | 4    | magic 0x5A4D5231 ("ZMR1")                                                |
// | 4      | 1    | type (MessageType)                                                       |
// | 5      | 1    | status: Ack 0 accepted / 1 refused; Pong 0 alive / 1 unknown; else 0     |
// | 6      | 2    | reserved, 0                                                              |
// | 8      | 4    | ssrc: the published stream's id                                         |
//
// Publish (engine -> relay), answered by Ack:
// | 12 | 4 | request id | 16 | 1 | kind (1 audio, 2 video, 16 small video) | 17 | 1 | reserved 0 |
// | 18 | 2 | description length n | 20 | n | description bytes (the stream's JSON text)           |
// Subscribe (engine -> relay), answered by Ack:
// | 12 | 4 | request id | 16 | 1 | kind | 17 | 3 | reserved 0 |
// Unpublish, Unsubscribe (engine -> relay), answered by Ack (the engine does not wait for it):
// | 12 | 4 | request id |
// Ack (relay -> engine): | 12 | 4 | request id of the message answered |
// Video chunk (publisher -> relay -> subscribers):
// | 12 | 4 | frame id (counts up from 0 within a publication) | 16 | 2 | chunk index | 18 | 2 | chunk count |
// | 20 | 2 | width  | 22 | 2 | height | 24 | 4 | frame length (I420 bytes) | 28 | 4 | chunk offset |
// | 32 | 4 | publication: drawn by the publisher for each publish of the ssrc, so that a stream published
// |    |   | again (its frame ids counting from 0 again) is told from late frames of the one before |
// | 36 | m | chunk bytes, m <= kMaxChunkBytes; every chunk but the last carries exactly kMaxChunkBytes |
// Audio block (publisher -> relay -> subscribers):
// | 12 | 4 | sequence | 16 | 4 | sample rate (48000) | 20 | 1 | channels (2) | 21 | 1 | reserved 0 |
// | 22 | 2 | PCM length p | 24 | p | PCM bytes (one 10 ms block is 1920 bytes)                    |
// Ping (engine -> relay, every kPingIntervalMs per stream) and Pong (relay -> engine):
// | 12 | 1 | role: 1 the sender's publish of ssrc, 2 its subscription to ssrc |
// Broken (relay -> engine, when the relay drops a stream): | 12 | 1 | role, as for Ping |

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace mediawire {

constexpr uint32_t kMagic = 0x5A4D5231;
constexpr size_t kHeaderBytes = 12;
constexpr size_t kVideoHeaderBytes = 36;
constexpr size_t kAudioHeaderBytes = 24;
constexpr size_t kMaxChunkBytes = 60000; // loopback carries 64 KiB datagrams whole
constexpr size_t kMaxDescriptionBytes = 4096;
constexpr size_t kMaxPcmBytes = 16384;
constexpr int kPingIntervalMs = 250;

enum class MessageType : uint8_t {
    Publish = 1,
    Unpublish = 2,
    Subscribe = 3,
    Unsubscribe = 4,
    Ack = 5,
    Video = 6,
    Audio = 7,
    Ping = 8,
    Pong = 9,
    Broken = 10,
};

enum class Role : uint8_t { Publisher = 1, Subscriber = 2 };

enum class AckStatus : uint8_t { Accepted = 0, Refused = 1 };
enum class PongStatus : uint8_t { Alive = 0, Unknown = 1 };

inline void put16(uint8_t *at, uint16_t v)
{
    at[0] = uint8_t(v >> 8);
    at[1] = uint8_t(v);
}

inline void put32(uint8_t *at, uint32_t v)
{
    at[0] = uint8_t(v >> 24);
    at[1] = uint8_t(v >> 16);
    at[2] = uint8_t(v >> 8);
    at[3] = uint8_t(v);
}

inline uint16_t get16(const uint8_t *at) { return uint16_t(at[0] << 8 | at[1]); }
inline uint32_t get32(const uint8_t *at)
{
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | uint32_t(at[3]);
}

struct Header
{
    MessageType type = MessageType::Ack;
    uint8_t status = 0;
    uint32_t ssrc = 0;
};

inline void writeHeader(uint8_t *out, MessageType type, uint32_t ssrc, uint8_t status = 0)
{
    put32(out, kMagic);
    out[4] = uint8_t(type);
    out[5] = status;
    put16(out + 6, 0);
    put32(out + 8, ssrc);
}

// False for anything too short or without the magic.
inline bool readHeader(const uint8_t *data, size_t size, Header *header)
{
    if (size < kHeaderBytes || get32(data) != kMagic)
        return false;
    header->type = MessageType(data[4]);
    header->status = data[5];
    header->ssrc = get32(data + 8);
    return true;
}

// Control messages: Publish (with kind and description), Subscribe (with kind), Unpublish, Unsubscribe.
inline std::vector<uint8_t> control(MessageType type, uint32_t ssrc, uint32_t requestId, uint8_t kind = 0,
    const std::string &description = std::string())
{
    const size_t descriptionBytes = type == MessageType::Publish ? description.size() : 0;
    const bool hasKind = type == MessageType::Publish || type == MessageType::Subscribe;
    std::vector<uint8_t> out(kHeaderBytes + 4 + (hasKind ? 4 : 0) + descriptionBytes);
    writeHeader(out.data(), type, ssrc);
    put32(&out[12], requestId);
    if (hasKind) {
        out[16] = kind;
        out[17] = 0;
        put16(&out[18], uint16_t(descriptionBytes));
        if (descriptionBytes)
            std::memcpy(&out[20], description.data(), descriptionBytes);
    }
    return out;
}

struct Control
{
    uint32_t requestId = 0;
    uint8_t kind = 0;
    std::string description;
};

inline bool readControl(const uint8_t *data, size_t size, MessageType type, Control *control)
{
    if (size < kHeaderBytes + 4)
        return false;
    control->requestId = get32(data + 12);
    if (type != MessageType::Publish && type != MessageType::Subscribe)
        return true;
    if (size < 20)
        return false;
    control->kind = data[16];
    const size_t descriptionBytes = type == MessageType::Publish ? get16(data + 18) : 0;
    if (descriptionBytes > kMaxDescriptionBytes || size < 20 + descriptionBytes)
        return false;
    control->description.assign(reinterpret_cast<const char *>(data + 20), descriptionBytes);
    return true;
}

inline std::vector<uint8_t> ack(uint32_t ssrc, uint32_t requestId, AckStatus status)
{
    std::vector<uint8_t> out(kHeaderBytes + 4);
    writeHeader(out.data(), MessageType::Ack, ssrc, uint8_t(status));
    put32(&out[12], requestId);
    return out;
}

// Ping, Pong and Broken share one layout.
inline std::vector<uint8_t> roleMessage(MessageType type, uint32_t ssrc, Role role, uint8_t status = 0)
{
    std::vector<uint8_t> out(kHeaderBytes + 1);
    writeHeader(out.data(), type, ssrc, status);
    out[12] = uint8_t(role);
    return out;
}

inline bool readRole(const uint8_t *data, size_t size, Role *role)
{
    if (size < kHeaderBytes + 1 || (data[12] != uint8_t(Role::Publisher) && data[12] != uint8_t(Role::Subscriber)))
        return false;
    *role = Role(data[12]);
    return true;
}

struct VideoChunk
{
    uint32_t publication = 0;
    uint32_t frameId = 0;
    uint16_t chunkIndex = 0;
    uint16_t chunkCount = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t frameLength = 0;
    uint32_t chunkOffset = 0;
    const uint8_t *bytes = nullptr;
    size_t byteCount = 0;
};

inline uint16_t chunkCountFor(size_t frameLength)
{
    return uint16_t(frameLength == 0 ? 1 : (frameLength + kMaxChunkBytes - 1) / kMaxChunkBytes);
}

// Writes chunk `index` of a frame into out (resized to fit); out is reused across chunks.
inline void videoChunk(std::vector<uint8_t> &out, uint32_t ssrc, uint32_t publication, uint32_t frameId, uint16_t index,
    uint16_t width, uint16_t height, const uint8_t *frame, size_t frameLength)
{
    const size_t offset = size_t(index) * kMaxChunkBytes;
    const size_t bytes = std::min(kMaxChunkBytes, frameLength - offset);
    out.resize(kVideoHeaderBytes + bytes);
    writeHeader(out.data(), MessageType::Video, ssrc);
    put32(&out[12], frameId);
    put16(&out[16], index);
    put16(&out[18], chunkCountFor(frameLength));
    put16(&out[20], width);
    put16(&out[22], height);
    put32(&out[24], uint32_t(frameLength));
    put32(&out[28], uint32_t(offset));
    put32(&out[32], publication);
    std::memcpy(&out[kVideoHeaderBytes], frame + offset, bytes);
}

// Checks the chunk's own consistency; the reassembler checks it against its frame.
inline bool readVideoChunk(const uint8_t *data, size_t size, VideoChunk *chunk)
{
    if (size < kVideoHeaderBytes)
        return false;
    chunk->frameId = get32(data + 12);
    chunk->chunkIndex = get16(data + 16);
    chunk->chunkCount = get16(data + 18);
    chunk->width = get16(data + 20);
    chunk->height = get16(data + 22);
    chunk->frameLength = get32(data + 24);
    chunk->chunkOffset = get32(data + 28);
    chunk->publication = get32(data + 32);
    chunk->bytes = data + kVideoHeaderBytes;
    chunk->byteCount = size - kVideoHeaderBytes;
    const size_t expectedOffset = size_t(chunk->chunkIndex) * kMaxChunkBytes;
    const size_t expectedBytes
        = chunk->frameLength > expectedOffset ? std::min(kMaxChunkBytes, chunk->frameLength - expectedOffset) : 0;
    return chunk->chunkCount == chunkCountFor(chunk->frameLength) && chunk->chunkIndex < chunk->chunkCount
        && chunk->chunkOffset == expectedOffset && chunk->byteCount == expectedBytes;
}

struct AudioBlock
{
    uint32_t sequence = 0;
    uint32_t sampleRate = 0;
    uint8_t channels = 0;
    const uint8_t *pcm = nullptr;
    size_t pcmBytes = 0;
};

inline std::vector<uint8_t> audioBlock(
    uint32_t ssrc, uint32_t sequence, uint32_t sampleRate, uint8_t channels, const uint8_t *pcm, size_t pcmBytes)
{
    std::vector<uint8_t> out(kAudioHeaderBytes + pcmBytes);
    writeHeader(out.data(), MessageType::Audio, ssrc);
    put32(&out[12], sequence);
    put32(&out[16], sampleRate);
    out[20] = channels;
    out[21] = 0;
    put16(&out[22], uint16_t(pcmBytes));
    if (pcmBytes)
        std::memcpy(&out[kAudioHeaderBytes], pcm, pcmBytes);
    return out;
}

inline bool readAudioBlock(const uint8_t *data, size_t size, AudioBlock *block)
{
    if (size < kAudioHeaderBytes)
        return false;
    block->sequence = get32(data + 12);
    block->sampleRate = get32(data + 16);
    block->channels = data[20];
    block->pcmBytes = get16(data + 22);
    block->pcm = data + kAudioHeaderBytes;
    return size == kAudioHeaderBytes + block->pcmBytes;
}

} // namespace mediawire
