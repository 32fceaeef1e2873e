#pragma once

// Sanitizer builds run several times slower than the release build: waits on a peer, a host or the
// client itself grow with them, as ctest's time-outs do. Bounds, not measurements.

namespace testsupport {

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int kSlowdown = 4;
#else
constexpr int kSlowdown = 1;
#endif

} // namespace testsupport
