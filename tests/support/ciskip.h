#pragma once
// A test that needs a tool from outside the build (a Go toolchain, a sound server) skips where the tool is
// missing, but fails under CI (CI=true): scripts/install-deps installs every such tool there, so a skip in
// CI would hide a check that never ran.
#include <QTest>

#define ZU_SKIP_UNLESS_CI(reason)                                                                                     \
    do {                                                                                                               \
        if (qEnvironmentVariable("CI") == QLatin1String("true"))                                                      \
            QFAIL(reason);                                                                                             \
        QSKIP(reason);                                                                                                 \
    } while (false)
