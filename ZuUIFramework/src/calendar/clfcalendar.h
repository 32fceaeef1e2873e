#pragma once
// The plain month calendar: a pop-up grid of 42 day cells with month and year steps and a title.
// Shows today's month with today selected from construction on. GUI thread only.
#include "clfcalendari.h"

#include <QWidget>

class QDate;
class QLabel;

class ZUUIFRAMEWORK_EXPORT CLfCalendar : public QWidget, public CLfCalendarI
{
    Q_OBJECT
public:
    explicit CLfCalendar(QWidget *parent = nullptr);
    ~CLfCalendar() override;

    // Resets and refills the cells, sets the title and, with emitSignal, emits sigClicked.
    void setCurrentDateTime(int year, int month, int day, const bool &emitSignal) override;

signals:
    void sigClicked(const QDate &date);

public slots:
    void slotMouseClickDay(int index, int monthOffset);
    void onLastMonthClicked();
    void onNextMonthClicked();

private:
    void buildForm();
    void stepYear(int years);

    QLabel *m_title = nullptr;
};
