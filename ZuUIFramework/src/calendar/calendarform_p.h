#pragma once
// The form parts the three calendars build alike: the dark background, the title and week strips, the
// title buttons, the week-day labels and the grid of day cells. Each calendar chooses the sizes and
// adds its own parts. GUI thread only.
#include <QList>
#include <QString>
#include <Qt>

#include <functional>

class CalendarItemBase;
class CLfCalendarItemI;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSize;
class QVBoxLayout;
class QWidget;

// Names the form, gives it size (when valid) and styleSheet, then its only child "CalendarBg" (formMargin round it)
// with the column layout of the strips: spacing between them, margins 4 but bottomMargin below.
QVBoxLayout *buildCalendarForm(QWidget *form, const char *objectName, const QSize &size, const QString &styleSheet,
    int formMargin, int spacing, int bottomMargin);

// The next strip of the column (objectName "widgetTitle", "widgetWeek", ...), height pixels high, with a
// row layout for the caller to fill that spans its whole height (the style's side margins kept).
QHBoxLayout *addCalendarStrip(QVBoxLayout *column, const char *objectName, int height);

// A 20 x 20 button, the next of the title strip's row.
QPushButton *calendarTitleButton(QHBoxLayout *titleRow, const char *objectName, const QString &text);

// How the week-day labels sit in the week strip: sharing its width with centred texts, or side by side in
// its middle (the caller sizes them).
enum class WeekDayLayout { Spread, Packed };

// The week strip "widgetWeek", height pixels high, with the labels "lab_Day_0" (Sunday) to "lab_Day_6": the
// names translated in context (shown as they are without one), again at each language change.
void addWeekStrip(QVBoxLayout *column, int height, int spacing, const char *context, const char *const (&names)[7],
    WeekDayLayout layout);

// The month title shows title() now and again at each language change.
void followLanguage(QLabel *title, const std::function<QString()> &text);

// The "widgetDays" strip with the centred grid layout "gridLayoutDays", added to the column.
void addDayGridStrip(QVBoxLayout *column);

// Fills "gridLayoutDays" of form with six weeks of cells made by makeCell, each click handed to onClick.
// Returns the cells in reading order, for the calendar's item list.
QList<CLfCalendarItemI *> addDayCells(QWidget *form, const std::function<CalendarItemBase *()> &makeCell,
    const std::function<void(int index, int monthOffset)> &onClick);

// Clicks on "btn_LastMonth" and "btn_NextMonth" of form call onLastButton and onNextButton.
void connectMonthButtons(
    QWidget *form, const std::function<void()> &onLastButton, const std::function<void()> &onNextButton);

// The white title and week texts of the course and pop-up calendars, without the year buttons.
void applyCourseHeaderLook(QWidget *form, QLabel *title);
