#include "coursezonetimes.h"

#include <limits>

namespace {

// Further than any offset change reaches (the rules look 16 hours either side).
constexpr qint64 kMarginMs = 48 * 3600 * 1000LL;
constexpr qint64 kMsPerDay = 24 * 3600 * 1000LL;
const qint64 kEpochDay = QDate(1970, 1, 1).toJulianDay();

qint64 wallMs(const QDate &date, const QTime &time)
{
    return (date.toJulianDay() - kEpochDay) * kMsPerDay + time.msecsSinceStartOfDay();
}

} // namespace

CourseZoneTimes::CourseZoneTimes(const QTimeZone &zone)
    : m_zone(zone)
{
}

QDateTime CourseZoneTimes::at(const QDate &date, const QTime &time) const
{
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    const qint64 utcMs = wallMs(date, time) - qint64(m_offsetSecs) * 1000;
    if (utcMs >= m_fromMs && utcMs < m_toMs)
        return QDateTime(date, time, Qt::OffsetFromUTC, m_offsetSecs);
    return fromRules(date, time);
}

// The zone's own answer, which also sets the span around it where its offset holds.
QDateTime CourseZoneTimes::fromRules(const QDate &date, const QTime &time) const
{
    const QDateTime zoned(date, time, m_zone);
    if (!zoned.isValid())
        return QDateTime();
    const int offsetSecs = zoned.offsetFromUtc();
    if (m_zone.isValid() && m_zone.hasTransitions()) {
        const QTimeZone::OffsetData before = m_zone.previousTransition(zoned);
        const QTimeZone::OffsetData after = m_zone.nextTransition(zoned);
        const qint64 utcMs = zoned.toMSecsSinceEpoch();
        m_fromMs = before.atUtc.isValid() ? before.atUtc.toMSecsSinceEpoch() + kMarginMs
                                          : std::numeric_limits<qint64>::min();
        m_toMs = after.atUtc.isValid() ? after.atUtc.toMSecsSinceEpoch() - kMarginMs
                                       : std::numeric_limits<qint64>::max();
        m_offsetSecs = offsetSecs;
        // Near a change, or right at one (whose own offset the transition before does not carry): this
        // time alone, the rules are asked again next time.
        const bool heldSince = !before.atUtc.isValid() || before.offsetFromUtc == offsetSecs;
        if (!heldSince || utcMs < m_fromMs || utcMs >= m_toMs)
            m_fromMs = m_toMs = 0;
    }
    // The zone's wall time, which differs from the one asked for inside a gap of a change forward.
    return QDateTime(zoned.date(), zoned.time(), Qt::OffsetFromUTC, offsetSecs);
}
