#pragma once
#include <QByteArray>

namespace QLog {

// Appends the local time of msecsSinceEpoch as "yyyy-MM-dd hh:mm:ss-zzz", the bytes that
// QDateTime::toString gives for that pattern. The calendar part is cached per thread and second:
// a new second asks the C library again (tzset, localtime_r), so a changed time zone or a daylight
// saving switch shows from the next second on, and the lines of one second cost no zone lookup.
void appendLogTime(QByteArray &out, qint64 msecsSinceEpoch);

// The wall clock in ms since the epoch (CLOCK_REALTIME, no zone lookup).
qint64 logClockNowMs();

} // namespace QLog
