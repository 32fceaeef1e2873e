#pragma once
// The course pages' notion of "now" (near start and end times, the create dialog's first times). Tests set
// their own clock; everything else reads the system's local time. GUI thread.
#include <QDateTime>

#include <functional>

namespace ZuCourseClock {

QDateTime now();
// An empty function goes back to the system clock.
void setClock(std::function<QDateTime()> clock);

} // namespace ZuCourseClock
