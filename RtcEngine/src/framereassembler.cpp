#include "framereassembler.h"

#include <algorithm>
#include <cstring>

namespace rtcengine {

namespace {

// Serial-number order, so that the 32-bit frame id may wrap.
bool isNewer(uint32_t id, uint32_t than) { return int32_t(id - than) > 0; }

// The host reads width x height I420 out of the frame: the luma plane, then two chroma planes of
// ceil(width / 2) x ceil(height / 2). Sizes that do not describe its length are not taken.
bool isI420Of(uint32_t length, int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    const uint64_t chroma = uint64_t((width + 1) / 2) * uint64_t((height + 1) / 2);
    return uint64_t(width) * uint64_t(height) + 2 * chroma == length;
}

} // namespace

bool FrameReassembler::isRetired(uint32_t publication) const
{
    return std::find(m_retired.begin(), m_retired.begin() + long(m_retiredCount), publication)
        != m_retired.begin() + long(m_retiredCount);
}

void FrameReassembler::begin(const mediawire::VideoChunk &chunk)
{
    if (m_collecting && m_missing > 0)
        ++m_dropped;
    if (m_started && chunk.publication != m_publication) {
        std::copy_backward(m_retired.begin(), m_retired.end() - 1, m_retired.end());
        m_retired[0] = m_publication;
        m_retiredCount = std::min(m_retiredCount + 1, m_retired.size());
    }
    m_publication = chunk.publication;
    m_frameId = chunk.frameId;
    m_length = chunk.frameLength;
    m_width = chunk.width;
    m_height = chunk.height;
    m_missing = chunk.chunkCount;
    m_have.assign(chunk.chunkCount, false);
    if (m_buffer.size() < m_length)
        m_buffer.resize(m_length);
    m_collecting = true;
    m_started = true;
}

bool FrameReassembler::add(const mediawire::VideoChunk &chunk)
{
    if (chunk.frameLength == 0 || chunk.frameLength > kMaxFrameBytes
        || !isI420Of(chunk.frameLength, chunk.width, chunk.height))
        return false;
    if (m_started && chunk.publication != m_publication) {
        if (isRetired(chunk.publication))
            return false; // late, from a publication that was replaced
        begin(chunk);
    } else if (!m_started || isNewer(chunk.frameId, m_frameId)) {
        begin(chunk);
    } else if (chunk.frameId != m_frameId || !m_collecting) {
        return false; // an older frame, or one already delivered
    }
    if (chunk.frameLength != m_length || chunk.width != m_width || chunk.height != m_height
        || chunk.chunkCount != m_have.size() || m_have[chunk.chunkIndex])
        return false;
    std::memcpy(m_buffer.data() + chunk.chunkOffset, chunk.bytes, chunk.byteCount);
    m_have[chunk.chunkIndex] = true;
    if (--m_missing > 0)
        return false;
    m_collecting = false;
    return true;
}

} // namespace rtcengine
