#pragma once
// Qt WebEngine in a test process, or in the hosts it starts: before the application object, since the
// tests run as root on an X server of their own, where Chromium's sandbox cannot start.

#include <QByteArray>

#include <unistd.h>

namespace webenginetest {

inline void prepare()
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
}

} // namespace webenginetest
