/*
 * Shrinks the own camera's frames to half size by dropping pixels and pushes them as the small
 * video of the room set by setRoom. The room is shared between threads under a mutex; the scaled
 * picture lives in a buffer of the calling thread.
 */
#include "smallstreamfeed.h"

#include "conferalink.h"

#include "rtctypes.h"

#include <mutex>
#include <vector>

namespace ZuSdk {

namespace SmallStreamFeed {

namespace {

std::mutex g_mutex;
std::string g_room;

// Every second pixel of every second row of one plane.
void halvePlane(const unsigned char *source, int sourceWidth, unsigned char *target, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const unsigned char *row = source + size_t(2 * y) * size_t(sourceWidth);
        unsigned char *out = target + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x)
            out[x] = row[2 * x];
    }
}

} // namespace

void setRoom(const std::string &roomId)
{
    std::lock_guard<std::mutex> guard(g_mutex);
    g_room = roomId;
}

void feed(const std::string &roomId, int index, const unsigned char *data, int length, int width, int height)
{
    // A 640 x 360 frame needs 345600 bytes; the product is taken in 64 bits so large sides cannot
    // overflow it.
    if (index != 0 || !data || width < 4 || height < 4 || width % 2 || height % 2
        || static_cast<long long>(length) < static_cast<long long>(width) * height * 3 / 2)
        return;
    {
        // Held for the comparison alone: a frame already past it is still pushed if setRoom
        // changes the room meanwhile.
        std::lock_guard<std::mutex> guard(g_mutex);
        if (roomId.empty() || roomId != g_room)
            return;
    }
    // Even sides, so the half picture has whole chroma samples.
    const int halfWidth = (width / 2) & ~1;
    // 642 x 362 halves to 321 x 181 and is rounded down to 320 x 180.
    const int halfHeight = (height / 2) & ~1;
    const size_t lumaBytes = size_t(width) * size_t(height);
    const size_t halfLuma = size_t(halfWidth) * size_t(halfHeight);
    thread_local std::vector<unsigned char> half;
    half.resize(halfLuma * 3 / 2);
    halvePlane(data, width, half.data(), halfWidth, halfHeight);
    // Each chroma plane is a quarter of the luma: at 640 x 360 they start at 230400 and 288000, in
    // the half picture at 57600 and 72000.
    halvePlane(data + lumaBytes, width / 2, half.data() + halfLuma, halfWidth / 2, halfHeight / 2);
    halvePlane(data + lumaBytes + lumaBytes / 4, width / 2, half.data() + halfLuma + halfLuma / 4, halfWidth / 2,
        halfHeight / 2);
    conferaLink().pushPublishVideoData(
        half.data(), int(half.size()), halfWidth, halfHeight, roomId, 0, int(rtc::MediaSmallVideo));
}

} // namespace SmallStreamFeed

} // namespace ZuSdk
