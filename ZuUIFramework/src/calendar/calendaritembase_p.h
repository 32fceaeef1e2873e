#pragma once
// The day cell the three calendars share: "CalendarItemBg" holding the day label "labelTime", hover
// tracking and the press signal. Each calendar's cell adds its own form parts and look.
#include "clfcalendari.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;

class CalendarItemBase : public QWidget, public CLfCalendarItemI
{
    Q_OBJECT
public:
    ~CalendarItemBase() override;

    void setDate(int year, int month, int day) override;
    void setMonthOffset(int offset) override;
    void setToday(bool today) override;
    void setSelected(bool selected) override;

    QLabel *dayLabel() const { return m_labelTime; }

signals:
    void sigMouseClick(int index, int monthOffset);

protected:
    // formName: the object name when none is set; the form's initial size is 74 x 76 or 44 x 43.
    CalendarItemBase(QWidget *parent, const QString &formName, const QSize &formSize);
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    virtual void refreshLook() = 0;

    QWidget *m_background = nullptr;
    QLabel *m_labelTime = nullptr;
};

// The day cell of the course and pop-up calendars: a cell of cellSize with a 30 x 30 day label, drawn as a
// disc of accent when selected, a ring of it for today, a darker grey for a neighbouring month's day under
// the pointer. The cell lays the label out itself.
class CourseCalendarItemBase : public CalendarItemBase
{
    Q_OBJECT
public:
    ~CourseCalendarItemBase() override;

protected:
    CourseCalendarItemBase(QWidget *parent, const QString &formName, const QSize &cellSize, const QString &accent);
    void refreshLook() override;

private:
    QString m_accent;
};

// The form style sheet of a calendar, from the table every calendar shares.
QString calendarFormStyle(int backgroundRadius, int titlePixelSize, const QString &hoverColour, int weekPixelSize);

// tr("%1%2%3%4") of year, "Year", the month's short name and "Month", in the given context (the month's name in
// LfRemoteCalendar's, where the names are listed).
QString calendarMonthTitle(const char *context, int year, int month);
