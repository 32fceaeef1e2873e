#pragma once
// Ending this run of the program and starting its own executable again, detached and without arguments:
// after a log-out and when the platform reports the account signed in elsewhere. GUI thread.
#include "zucontroller_global.h"

#include <functional>

namespace ZuRestart {

// Quits the application's event loop and starts the program's own executable detached without
// arguments; runs the hook instead when one is set.
ZUCONTROLLER_EXPORT void restartApplication();

// Tests put their hook in place of the restart; an empty function restores it.
ZUCONTROLLER_EXPORT void setRestartHook(std::function<void()> hook);

} // namespace ZuRestart
