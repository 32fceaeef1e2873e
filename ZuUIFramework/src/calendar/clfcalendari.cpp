/*
 * Works out which date each cell of a month grid shows, and turns clicks, month steps and "today"
 * into a new stored date. showClickedDay, showMonthStep and showToday settle the date and call the
 * virtual setCurrentDateTime, so a calendar that overrides it can reset its cells, call the base
 * to fill them and then update its own parts.
 */
#include "clfcalendari.h"

#include <QDate>

CLfCalendarItemI::CLfCalendarItemI() = default;
// A pure virtual destructor still needs a body, since every derived destructor calls it.
CLfCalendarItemI::~CLfCalendarItemI() = default;

void CLfCalendarItemI::setDate(int year, int month, int day)
{
    m_year = year;
    m_month = month;
    m_day = day;
}

void CLfCalendarItemI::setMonthOffset(int offset) { m_monthOffset = offset; }
void CLfCalendarItemI::setToday(bool today) { m_today = today; }
void CLfCalendarItemI::setClassTotal(int total) { m_classTotal = total; }
void CLfCalendarItemI::setSelected(bool selected) { m_selected = selected; }
void CLfCalendarItemI::setHovered(bool hovered) { m_hovered = hovered; }

CLfCalendarI::CLfCalendarI() = default;
// Copies the cell pointers, not the cells, so both objects then refer to the same widgets.
CLfCalendarI::CLfCalendarI(const CLfCalendarI &other) = default;
CLfCalendarI &CLfCalendarI::operator=(const CLfCalendarI &other) = default;
CLfCalendarI::~CLfCalendarI() = default;

void CLfCalendarI::initCalendarProperty()
{
    for (int i = 0; i < m_items.size(); ++i) {
        CLfCalendarItemI *item = m_items.at(i);
        item->setToday(false);
        item->setIndex(i);
        item->setMonthOffset(-1);
        item->setSelected(false);
    }
}

// March 2024 starts on a Friday, so before is 5: cells 0 to 4 show 25 to 29 February, cells 5 to
// 35 show March, and cells 36 to 41 show 1 to 6 April.
void CLfCalendarI::setCurrentDateTime(int year, int month, int day, const bool &)
{
    m_year = year;
    m_month = month;
    m_day = day;
    const QDate first(year, month, 1);
    int before = getDayOfWeek(year, month, 1);
    // September 2024 starts on a Sunday, so cells 0 to 6 show 25 to 31 August and the 1st lands in
    // cell 7. Even then a 31-day month ends at cell 37, inside the grid.
    if (before == 0)
        before = 7; // a month starting on Sunday shows a full week of the previous one
    const int days = getDaysOfMonth(year, month);
    const QDate today = QDate::currentDate();
    const bool todaysMonth = today.year() == year && today.month() == month;
    for (int i = 0; i < m_items.size() && i < kCellCount; ++i) {
        CLfCalendarItemI *item = m_items.at(i);
        if (i < before) {
            const QDate date = first.addDays(i - before);
            item->setDate(date.year(), date.month(), date.day());
            item->setMonthOffset(-1);
        } else if (i < before + days) {
            const int k = i - before + 1;
            item->setDate(year, month, k);
            item->setMonthOffset(0);
            if (todaysMonth && today.day() == k)
                item->setToday(true);
            // A day the month does not have, such as the initial -1, selects nothing.
            if (k == day)
                item->setSelected(true);
        } else {
            const QDate date = first.addDays(i - before);
            item->setDate(date.year(), date.month(), date.day());
            item->setMonthOffset(1);
        }
    }
}

void CLfCalendarI::setClassTotal(int year, int month, int day, int total)
{
    for (CLfCalendarItemI *item : qAsConst(m_items)) {
        if (item->year() == year && item->month() == month && item->day() == day)
            item->setClassTotal(total);
    }
}

int CLfCalendarI::getDayOfWeek(int year, int month, int day) const
{
    // Zeller's congruence (Gregorian), shifted so that 0 is Sunday.
    int m = month;
    int y = year;
    // The formula counts January and February as months 13 and 14 of the year before.
    if (month == 1 || month == 2) {
        m = month + 12;
        y = year - 1;
    }
    // For 1 March 2024 the sum is 10 + 5 + 24 + 6 + 1 - 40 - 1 = 5, Friday. For 1 March 1900 it is
    // -24, whose remainder in C++ is -3, and the correction below makes that 4, Thursday.
    int h = (13 * (m + 1) / 5 + y / 400 + y % 100 + (y % 100) / 4 + day - 2 * (y / 100) - 1) % 7;
    if (h < 0)
        h += 7;
    return h;
}

int CLfCalendarI::getDaysOfMonth(int year, int month) const
{
    const QDate first(year, month, 1);
    // Finds the length by seeing when the date leaves the month: 1 February 2023 plus 28 days is 1
    // March, so 28.
    if (first.addDays(28).month() != month)
        return 28;
    if (first.addDays(29).month() != month)
        return 29;
    return first.addDays(30).month() == month ? 31 : 30;
}

void CLfCalendarI::showClickedDay(int index, int monthOffset)
{
    if (takeClickedDay(index, monthOffset))
        setCurrentDateTime(m_year, m_month, m_day, true);
}

void CLfCalendarI::showMonthStep(int months)
{
    // Starting from day 1 avoids any clamping to a shorter month, and addMonths carries the year:
    // December 2024 plus one is January 2025.
    const QDate first = QDate(m_year, m_month, 1).addMonths(months);
    setCurrentDateTime(first.year(), first.month(), 1, true);
}

void CLfCalendarI::showToday()
{
    initCalendarProperty();
    const QDate today = QDate::currentDate();
    setCurrentDateTime(today.year(), today.month(), today.day(), true);
}

bool CLfCalendarI::takeClickedDay(int index, int monthOffset)
{
    // value() gives a null pointer for an index outside the list, which leaves the stored date
    // untouched.
    CLfCalendarItemI *item = m_items.value(index);
    if (!item)
        return false;
    // The day must be read before the grid is refilled. With March 2024 shown, cell 36 with offset
    // 1 gives day 1, and the month then moves on to April.
    m_day = item->day();
    if (monthOffset == -1 || monthOffset == 1) {
        const QDate shown = QDate(m_year, m_month, 1).addMonths(monthOffset);
        m_year = shown.year();
        m_month = shown.month();
    }
    return true;
}
