#pragma once
// Frames reach the GUI thread from the media threads in Qt's queued events, and from there a conversion
// thread through a std::mutex. ThreadSanitizer cannot see the locks of Qt's event queue, so it takes the
// conversion thread's first read of a frame for a race with the media thread that made it. These marks
// name that hand-over to it; in every other build they are empty.
#include <QByteArray>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace FrameHandOver {

// On the thread that made the frame, before it is queued.
inline void sent(const QByteArray &frame)
{
#if defined(__SANITIZE_THREAD__)
    if (!frame.isEmpty())
        __tsan_release(const_cast<char *>(frame.constData()));
#else
    Q_UNUSED(frame)
#endif
}

// On the thread that received it from the queue.
inline void received(const QByteArray &frame)
{
#if defined(__SANITIZE_THREAD__)
    if (!frame.isEmpty())
        __tsan_acquire(const_cast<char *>(frame.constData()));
#else
    Q_UNUSED(frame)
#endif
}

} // namespace FrameHandOver
