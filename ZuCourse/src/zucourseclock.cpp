/*
 * Keeps one replaceable time source in a function-local static; now() calls it, or the system
 * clock when empty.
 */
#include "zucourseclock.h"

namespace {
std::function<QDateTime()> &courseClock()
{
    static std::function<QDateTime()> c;
    return c;
}
} // namespace

namespace ZuCourseClock {

QDateTime now() { return courseClock() ? courseClock()() : QDateTime::currentDateTime(); }

void setClock(std::function<QDateTime()> c) { courseClock() = std::move(c); }

} // namespace ZuCourseClock
