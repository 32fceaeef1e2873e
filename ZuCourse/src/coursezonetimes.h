#pragma once
// Wall times of one time zone as date-times, for the rows of a long reply. Asking the zone's rules costs
// thousands of instructions a time, and so does every later toMSecsSinceEpoch of a date-time kept in a
// zone; here the UTC offset found for one time is reused for every time that lies two days or more from
// a change of offset on both sides, and the date-times carry that fixed offset. They name the same
// instants and wall times as date-times in the zone. Not for sharing between threads.
#include <QDateTime>
#include <QTimeZone>

class CourseZoneTimes
{
public:
    CourseZoneTimes(const QTimeZone &zone); // implicit: a zone passes where its times are asked for
    // date and time as a wall time of the zone; an invalid date-time for an invalid date or time.
    QDateTime at(const QDate &date, const QTime &time) const;

private:
    QDateTime fromRules(const QDate &date, const QTime &time) const;

    QTimeZone m_zone;
    // UTC milliseconds where m_offsetSecs holds with the margin kept; empty until a time is asked for.
    mutable qint64 m_fromMs = 0;
    mutable qint64 m_toMs = 0;
    mutable int m_offsetSecs = 0;
};
