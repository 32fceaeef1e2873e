#pragma once
// Course fixtures lie minutes to hours around "now" and must all fall on today's list. Near midnight they
// would not: a test and the stand-ins it starts (which inherit the environment) run in a time zone where
// it is about noon now.
#include <QByteArray>
#include <QDateTime>

#include <cstdlib>
#include <ctime>

namespace zutest {

inline void liveAtNoon()
{
    const int hoursEast = 12 - QDateTime::currentDateTimeUtc().time().hour();
    // POSIX zones count hours west of UTC; the name needs three letters at least.
    const QByteArray zone = "ZUT" + QByteArray(hoursEast >= 0 ? "-" : "+") + QByteArray::number(std::abs(hoursEast));
    qputenv("TZ", zone);
    tzset();
}

} // namespace zutest
