#pragma once
// Qt WebEngine in a test process, or in the hosts it starts: before the application object, since the
// tests run as root on an X server of their own, where Chromium's sandbox cannot start.

#include <QByteArray>

#include <cstdio>
#include <unistd.h>

namespace webenginetest {

inline void prepare()
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
}

// Ends a test program that loaded the engine through a plug-in as the client ends, through _exit, once
// its application object is gone. The engine came by dlopen while other threads already ran: the address
// sanitizer's leak scan at exit reads their half-set dynamic TLS slots and crashes (its runtime against
// this glibc), which would fail a program whose cases all passed.
[[noreturn]] inline void endAsTheClient(int status)
{
    std::fflush(nullptr);
    ::_exit(status);
}

} // namespace webenginetest
