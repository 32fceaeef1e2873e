#pragma once
// The program's own picture hosts, for the HTTP limits of zuhttplimit.h: the platform's address
// (application property "zu-domain") and the resource service's hosts (setting [system] "resourceHosts").
#include "zucontroller_global.h"
#include "zuhttplimit.h"

namespace ZuHttpLimit {

// Taken on the GUI thread, used on any.
ZUCONTROLLER_EXPORT PlatformHosts currentPlatformHosts();

// currentPlatformHosts().allows(url). GUI thread.
ZUCONTROLLER_EXPORT bool isPlatformAddress(const QUrl &url);

} // namespace ZuHttpLimit
