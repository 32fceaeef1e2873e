#pragma once
// What the capture thread asks of a screen source: set up one output, its size, and grabs of its
// current image as 32-bit BGRA rows of exactly width x 4 bytes. Used by one thread at a time.
#include <QtGlobal>

// Result codes of set-up and grabs.
enum GrabResult : int {
    GrabSuccess = 0,
    GrabExpectedError = 1, // the source cannot work here (no shared memory, no such output); not logged
    GrabUnexpectedError = 2,
};

class ScreenGrabber
{
public:
    virtual ~ScreenGrabber();
    virtual int initDuplication(int outputIndex) = 0;
    virtual int outputWidth() const = 0;
    virtual int outputHeight() const = 0;
    // buffer null: only the size of the current image (a probe). Else buffer holds width x height x 4 bytes.
    virtual int grabFrame(uchar *buffer, int *width, int *height) = 0;
    virtual void releaseResources() = 0;
};
