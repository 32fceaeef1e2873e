#pragma once

// The engine layer's loopback mode: real raw media over UDP through the media relay stand-in
// (tests/peers/mediarelay). The relay is the server that the start calls name by address and port.
// Selected per process, before AveCreate: by enable() or by the environment variable
// RTCENGINE_MODE=loopback. The fake mode stays the default. In loopback mode every call is still
// recorded (rtcengine_fake.h), but the media calls are answered by the loopback engine:
//
//   start publish/play   0 accepted by the relay; -22 refused or unanswered (another server may be
//                        tried); -1 no engine or a bad argument (address not dotted IPv4, camera size)
//   stop publish/play    0 stopped; -1 not started
//   AveEnableMixMicMute, ExternalPcmCapture, InPutPCMToMix: 0, or -1 for a stream that is not an
//                        audio publish (InPutPCMToMix also: external capture off, queue of 500 full)
//
// Entries raised: 0 (0, publish stream id) and 1 (0, local play id) once per stream when the relay
// drops it or stays silent past the silence time-out; 9 for every synthetic camera frame (camera-test
// id, or the publish stream id of a camera publish); 10 for every complete remote frame (local play
// id); 13 for every frame of a pushed-frame publish (video data source 1, and every small video) at
// the publish's frame rate; 14 for every 10 ms block sent (48000, 2); 15 for every block received
// (sample rate, channels, local play id as the 64-bit value). Audio is 48 kHz 16-bit stereo.
// Device tests: every 100 ms an open recording device raises 3 with the synthetic microphone's level
// and an open playout device 5 with the level of its sound file's next 100 ms (the file repeats; a
// file that cannot be read fails the open), both from 0 to 10; nothing after their close.

#include "rtcengine.h"

#include <cstdint>

namespace rtcengine::loopback {

RTCENGINE_EXPORT void enable();
RTCENGINE_EXPORT bool isEnabled();
// How long a start call waits for the relay's answer (2000 ms), and how long a stream may hear nothing
// from the relay before its broken entry fires (3000 ms).
RTCENGINE_EXPORT void setTimeouts(int ackTimeoutMs, int silenceTimeoutMs);
// The synthetic camera's frame number n at that size (even width and height), i420 bytes into out.
RTCENGINE_EXPORT void renderTestPattern(uint8_t *out, int width, int height, uint32_t frameNumber);

} // namespace rtcengine::loopback
