#pragma once

// Host callbacks never run under an internal lock. A scope opened before a lock is taken holds back the
// host calls made on its thread while it is open; when the outermost scope closes (after the locks taken
// inside it were released) it runs them in the order they were made. Without an open scope a call runs at
// once. A held-back call sees copies of its arguments, taken when it was made.

#include <functional>
#include <mutex>

namespace rtc {

class RtcMediaCallback;

class RtcHostCalls
{
public:
    RtcHostCalls();
    ~RtcHostCalls();
    RtcHostCalls(const RtcHostCalls &) = delete;
    RtcHostCalls &operator=(const RtcHostCalls &) = delete;

    // call(*host) now, or when this thread's outermost open scope closes; nothing for a null host.
    static void call(RtcMediaCallback *host, std::function<void(RtcMediaCallback &)> call);
};

// The engine's room-table lock inside a host-call scope: what the rooms report under it reaches the host
// after it is released, so a host may call back into the engine from any callback.
class RtcRoomTableLock
{
public:
    explicit RtcRoomTableLock(std::mutex &mutex)
        : m_guard(mutex)
    {
    }

private:
    RtcHostCalls m_calls; // first: it closes after the lock is released
    std::lock_guard<std::mutex> m_guard;
};

} // namespace rtc
