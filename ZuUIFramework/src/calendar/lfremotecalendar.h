#pragma once
// The course plug-in's month calendar: a dark pop-up grid in which every day with courses carries a
// blue dot. sigClicked reports the date whenever the user picks a day or steps the month. GUI thread only.
#include "clfcalendari.h"

#include <QList>
#include <QWidget>

class QDate;
class QLabel;

// One course day, built by the course plug-in.
struct CalendarClassStruct
{
    int reserved = 0; // not read by the calendars
    int year = 0;
    int month = 0;
    int day = 0;
    int total = 0; // courses on that date
};

class ZUUIFRAMEWORK_EXPORT LfRemoteCalendar : public QWidget, public CLfCalendarI
{
    Q_OBJECT
public:
    explicit LfRemoteCalendar(QWidget *parent = nullptr);
    ~LfRemoteCalendar() override;

    // Keeps a copy of the course days and redraws the shown month with its selection; emits nothing.
    void loadCourseDate(const QList<CalendarClassStruct> &days);
    void initCleanCourseDate();
    QDate getCurrentData() const;

    void setCurrentDateTime(int year, int month, int day, const bool &emitSignal) override;

signals:
    // clickKind is always 0; the course plug-in also emits this itself to make its listener refresh.
    void sigClicked(const QDate &date, int clickKind);

public slots:
    void slotMouseClickDay(int index, int monthOffset);
    void onLastMonthClicked();
    void onNextMonthClicked();

private:
    void buildForm();

    QList<CalendarClassStruct> m_courseDays;
    int m_clickKind = 0;
    QLabel *m_title = nullptr;
};
