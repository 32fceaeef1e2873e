#pragma once
// Month logic shared by the calendars: a 6 x 7 grid of day cells, weeks starting on Sunday. A calendar
// widget mixes in CLfCalendarI and owns its cells (child widgets); the item list only points at them.
// GUI thread only.
#include "zuuiframework_global.h"

#include <QList>

class ZUUIFRAMEWORK_EXPORT CLfCalendarItemI
{
public:
    CLfCalendarItemI();
    virtual ~CLfCalendarItemI() = 0;

    // The base implementations only store the value; the cells refresh their look on top.
    virtual void setDate(int year, int month, int day);
    virtual void setMonthOffset(int offset); // -1 previous month, 0 shown month, 1 next month
    virtual void setToday(bool today);
    virtual void setClassTotal(int total);
    virtual void setSelected(bool selected);
    virtual void setHovered(bool hovered);

    int year() const { return m_year; }
    int month() const { return m_month; }
    int day() const { return m_day; }
    int classTotal() const { return m_classTotal; }
    bool isToday() const { return m_today; }
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    int monthOffset() const { return m_monthOffset; }
    bool isSelected() const { return m_selected; }
    bool isHovered() const { return m_hovered; }

protected:
    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
    int m_classTotal = 0;
    bool m_today = false;
    int m_index = 0;
    int m_monthOffset = 0;
    bool m_selected = false;
    bool m_hovered = false;
};

class ZUUIFRAMEWORK_EXPORT CLfCalendarI
{
public:
    CLfCalendarI();
    CLfCalendarI(const CLfCalendarI &other);
    CLfCalendarI &operator=(const CLfCalendarI &other);
    virtual ~CLfCalendarI() = 0;

    // Resets every cell: not today, not selected, previous month, index = its place in the grid.
    virtual void initCalendarProperty();
    // Fills the grid for that month with that day selected; the base ignores emitSignal and never
    // clears marks, so callers reset the cells first.
    virtual void setCurrentDateTime(int year, int month, int day, const bool &emitSignal);
    // Hands the count to every cell that shows exactly that date.
    virtual void setClassTotal(int year, int month, int day, int total);

    const QList<CLfCalendarItemI *> &items() const { return m_items; }
    int year() const { return m_year; }
    int month() const { return m_month; }
    int day() const { return m_day; }

    static constexpr int kCellCount = 42;

protected:
    int getDayOfWeek(int year, int month, int day) const; // 0 Sunday .. 6 Saturday
    int getDaysOfMonth(int year, int month) const;
    // A click on a cell: stores the cell's day and steps the stored month by monthOffset. False for
    // an index outside the grid.
    bool takeClickedDay(int index, int monthOffset);
    // What a click on a cell and a month arrow show in a calendar that emits from setCurrentDateTime: the
    // clicked day, or the first day months after the shown month, with emitSignal set.
    void showClickedDay(int index, int monthOffset);
    void showMonthStep(int months);
    // Resets the cells and shows today's month with today selected, emitSignal set.
    void showToday();

    QList<CLfCalendarItemI *> m_items;
    int m_year = 1;
    int m_month = 1;
    int m_day = -1;
};
