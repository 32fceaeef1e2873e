#pragma once

// The own camera's small stream. The engine sends a small stream only from frames pushed to it; the
// big one it takes from the camera itself. So each frame of the own big stream (index 0) goes on, halved,
// into the small stream of the room that publishes one. Threads: any; feed runs on the engine's thread.

#include <string>

namespace ZuSdk {

namespace SmallStreamFeed {

// The room whose small stream is fed from now on; empty: none.
void setRoom(const std::string &roomId);

// One frame of the own camera (I420, width x height) as the engine delivers it for roomId and index.
void feed(const std::string &roomId, int index, const unsigned char *data, int length, int width, int height);

} // namespace SmallStreamFeed

} // namespace ZuSdk
