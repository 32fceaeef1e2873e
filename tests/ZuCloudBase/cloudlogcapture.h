#pragma once
// Keeps every Qt message of a test program, so a test can check that a secret never reached a log
// line. Install once in initTestCase; messages still go to standard error.

#include "messagecapture.h"

namespace cloudtest {

inline testsupport::MessageCapture &processLog()
{
    static testsupport::MessageCapture capture;
    return capture;
}

inline void installLogCapture() { processLog(); }

// Lines that contain text.
inline QStringList linesWith(const QString &text) { return processLog().lines().filter(text); }

} // namespace cloudtest
