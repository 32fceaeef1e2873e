#pragma once
// The date picker that drops down from date fields: a compact month grid, arrows that step months and
// a "今天" button. A picked day emits sigClicked, a month step sigMonthClicked. GUI thread only.
#include "clfcalendari.h"
#include "lfremotecalendar.h"

#include <QList>
#include <QWidget>

class QDate;
class QLabel;

class ZUUIFRAMEWORK_EXPORT LfPopupCalendar : public QWidget, public CLfCalendarI
{
    Q_OBJECT
public:
    explicit LfPopupCalendar(QWidget *parent = nullptr);
    ~LfPopupCalendar() override;

    // Shows the month; with emitSignal emits sigMonthClicked for a month step, else sigClicked.
    void setCurrentDateTime(int year, int month, int day, const bool &emitSignal, bool monthStep);
    using CLfCalendarI::setCurrentDateTime;
    // Keeps the pointers (the records must outlive their use) and redraws with sigClicked.
    void loadCourseDate(const QList<CalendarClassStruct *> &days);
    void initCleanCourseDate();

signals:
    void sigClicked(const QDate &date, int clickKind);
    void sigMonthClicked(const QDate &date, int clickKind);

public slots:
    void slotMouseClickDay(int index, int monthOffset);
    void onLastMonthClicked();
    void onNextMonthClicked();
    void onGoToday();

private:
    void buildForm();

    QList<CalendarClassStruct *> m_courseDays;
    int m_clickKind = 0;
    QLabel *m_title = nullptr;
};
