#pragma once

// Text logger of the media library. Each line goes to standard error and to the one listener (the
// engine object, which hands it to the host as sdkLog). Callable from any thread.

#include "listenerslot.h"

#include <string>

namespace rtc {

class RtcMediaLogListener
{
public:
    virtual ~RtcMediaLogListener() = default;
    virtual void onSdkLog(int level, const std::string &file, int line, const std::string &function,
                          const std::string &message) = 0;
};

class RtcMediaLog
{
public:
    static RtcMediaLog &instance();

    // Writes one line and hands (level 0, file, line, function, message) to the listener, on the
    // calling thread, outside any lock.
    void log(const std::string &file, int line, const std::string &function, const std::string &message);
    void setListener(RtcMediaLogListener *listener); // null removes
    // Whether lines also go to standard error (on at start).
    static void setStandardError(bool on);
    static bool standardError();

private:
    RtcMediaLog() = default;
    ListenerSlot<RtcMediaLogListener> m_listener;
};

} // namespace rtc
