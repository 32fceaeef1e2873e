#pragma once
// The program's own picture hosts, for the HTTP limits of zuhttplimit.h: the platform's address
// (application property "zu-domain") and the resource service's hosts (setting [system] "resourceHosts"
// of the settings file). Both are read at every call, so a changed address holds from the next request.
#include "zucore_global.h"
#include "zuhttplimit.h"

namespace ZuHttpLimit {

// Taken on the GUI thread, used on any.
ZUCORE_EXPORT PlatformHosts currentPlatformHosts();

// currentPlatformHosts().allows(url). GUI thread.
ZUCORE_EXPORT bool isPlatformAddress(const QUrl &url);

} // namespace ZuHttpLimit
