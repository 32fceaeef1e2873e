#pragma once

#include "mediawire.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rtcengine {

// Puts the chunks of one video stream's frames back together. One frame is collected at a time: a
// chunk of a newer frame drops the incomplete one, chunks of older frames are ignored. Frame ids are
// ordered within a publication only: a chunk of another publication (the stream published again, its
// ids from 0) starts afresh, and chunks of the few publications it replaced are ignored. A chunk whose
// width and height do not give the frame's length as I420 (chroma planes of the rounded-up half sides)
// is ignored, so no such frame completes. Not locked: one receive thread feeds it.
class FrameReassembler
{
public:
    // Largest frame taken: 4096 x 2160 I420.
    static constexpr uint32_t kMaxFrameBytes = 4096u * 2160u * 3u / 2u;

    // True when this chunk completed its frame; frame() then holds it until the next add().
    bool add(const mediawire::VideoChunk &chunk);

    const uint8_t *frame() const { return m_buffer.data(); }
    int length() const { return int(m_length); }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Frames given up because a newer one began before all their chunks came.
    uint64_t droppedFrames() const { return m_dropped; }

private:
    static constexpr size_t kRetiredPublications = 4;

    void begin(const mediawire::VideoChunk &chunk);
    bool isRetired(uint32_t publication) const;

    std::vector<uint8_t> m_buffer;
    std::vector<bool> m_have;
    uint32_t m_publication = 0;
    std::array<uint32_t, kRetiredPublications> m_retired {}; // latest first
    size_t m_retiredCount = 0;
    uint32_t m_frameId = 0;
    uint32_t m_length = 0;
    uint16_t m_missing = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_collecting = false;
    bool m_started = false; // a frame id has been seen, so older ids can be told apart
    uint64_t m_dropped = 0;
};

} // namespace rtcengine
