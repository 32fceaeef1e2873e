/*
 * Checks the month arithmetic, selection, course marks, titles, signals and drawn colours of three
 * calendar widgets that share the CLfCalendarI logic. Grid runs that logic over cells without
 * widgets, for the tests of weekdays, month lengths and the 42-cell layout. The other tests build
 * real calendars, turn a date into a cell index and the cell into its widget, click it, and read
 * the outcome back through items(), signal spies or grabbed images. A new calendar starts on
 * today, so tests that need a known month call setCurrentDateTime() first. Translators are
 * installed for the whole application and are taken out again within the test that uses them.
 */
#include "clfcalendar.h"
#include "clfcalendari.h"
#include "lfpopupcalendar.h"
#include "lfremotecalendar.h"

#include <QDate>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <memory>
#include <vector>

namespace {

// The month logic alone, over plain cells.
class Cell : public CLfCalendarItemI
{
};

class Grid : public CLfCalendarI
{
public:
    // The list is filled to kCellCount before initCalendarProperty() runs, so the base class finds
    // every cell in place.
    Grid()
    {
        for (int i = 0; i < kCellCount; ++i) {
            m_cells.push_back(std::make_unique<Cell>());
            m_items.append(m_cells.back().get());
        }
        initCalendarProperty();
    }
    using CLfCalendarI::getDayOfWeek;
    using CLfCalendarI::getDaysOfMonth;

private:
    // Owns the cells, while the base class's m_items holds plain pointers to them. Those pointers
    // stay good as the vector grows, because moving a unique_ptr does not move the object it owns.
    std::vector<std::unique_ptr<Cell>> m_cells;
};

QDate dateOf(const CLfCalendarItemI *item) { return QDate(item->year(), item->month(), item->day()); }

// Casts sideways from the cell interface to the widget that implements it. The result is null for
// a cell that is not a widget, so this is for the real calendars and not for Grid.
QWidget *cellWidget(const CLfCalendarI &calendar, int index)
{
    return dynamic_cast<QWidget *>(calendar.items().at(index));
}

// Returns the first cell with the date, or -1 if it is not among the cells on show. Most callers
// pass the result straight to items().at(), so the date must lie in the grid of the month they
// have set.
int indexOf(const CLfCalendarI &calendar, const QDate &date)
{
    for (int i = 0; i < calendar.items().size(); ++i) {
        if (dateOf(calendar.items().at(i)) == date)
            return i;
    }
    return -1;
}

// Exactly one cell may be selected, and it must have the given date. A QCOMPARE that fails in here
// marks the test as failed but returns only from this helper, so the calling test runs on.
void checkMarks(const CLfCalendarI &calendar, const QDate &selected)
{
    int selectedCount = 0;
    int todayCount = 0;
    for (const CLfCalendarItemI *item : calendar.items()) {
        selectedCount += item->isSelected();
        todayCount += item->isToday();
        if (item->isSelected())
            QCOMPARE(dateOf(item), selected);
        if (item->isToday())
            QCOMPARE(dateOf(item), QDate::currentDate());
    }
    QCOMPARE(selectedCount, 1);
    const QDate today = QDate::currentDate();
    // Today is marked only while its own month is shown. If today is 1 March and February is on
    // show, the greyed cell for 1 March must not count as today, so 0 is expected.
    QCOMPARE(todayCount, calendar.year() == today.year() && calendar.month() == today.month() ? 1 : 0);
}

bool dotShown(const CLfCalendarI &calendar, int index)
{
    auto *dot = cellWidget(calendar, index)->findChild<QLabel *>(QStringLiteral("labelClass"));
    // Asks isHidden() because isVisible() is false for every child of a calendar that has not been
    // shown, and most tests never show theirs.
    return dot && !dot->isHidden();
}

QString artefactsDir()
{
    const QString dir = QStringLiteral(ZU_TEST_ARTEFACTS);
    QDir().mkpath(dir);
    return dir;
}

// A catalogue that writes the month before the year and has no word for "Year" or "Month", as English does.
class MonthFirst : public QTranslator
{
public:
    // A QTranslator with nothing loaded calls itself empty, and installTranslator() then returns
    // false and sends no language change. The texts here come from code, so the answer has to be
    // overridden.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // A null string means "no translation here", so texts of other classes fall through to the
        // next translator or to the source text.
        if (qstrcmp(context, "LfRemoteCalendar") != 0 && qstrcmp(context, "LfPopupCalendar") != 0)
            return QString();
        // The places are year, "Year", month and "Month" in that order; moving %3 to the front
        // puts the month before the year.
        if (qstrcmp(source, "%1%2%3%4") == 0)
            return QStringLiteral("%3 %1%2%4");
        if (qstrcmp(source, "Year") == 0 || qstrcmp(source, "Month") == 0)
            return QStringLiteral(" ");
        return QString();
    }
};

} // namespace

class tst_Calendar : public QObject
{
    Q_OBJECT
private slots:
    // QTest runs a slot ending in _data first to fill a table, then calls the slot of the same
    // name once for each row.
    void dayOfWeek_data();
    void dayOfWeek();
    void daysOfMonth_data();
    void daysOfMonth();
    void tablesAgreeWithQDate();
    void monthGrid_data();
    void monthGrid();
    void oneSelectionAfterEveryStep();
    void plainCalendarClicksAndTitle();
    void courseDots();
    void courseClickAndMonthStep();
    void courseTitle();
    void titleMonthFirst();
    void titleOnTheArrowsLine_data();
    void titleOnTheArrowsLine();
    void popupSignals();
    void popupCountsChangeNoLook();
    void screenshots();
};

void tst_Calendar::dayOfWeek_data()
{
    QTest::addColumn<QDate>("date");
    // Weekdays count from Sunday as 0 to Saturday as 6.
    QTest::addColumn<int>("weekday");
    QTest::newRow("2016-12-01 Thursday") << QDate(2016, 12, 1) << 4;
    QTest::newRow("2000-02-29 Tuesday") << QDate(2000, 2, 29) << 2;
    // 1900 was not a leap year, so 1 March follows Wednesday 28 February. Logic that added a 29th
    // would give 5 here instead of 4.
    QTest::newRow("1900-03-01 Thursday") << QDate(1900, 3, 1) << 4;
    QTest::newRow("2024-09-01 Sunday") << QDate(2024, 9, 1) << 0;
    QTest::newRow("2024-01-06 Saturday, January") << QDate(2024, 1, 6) << 6;
}

void tst_Calendar::dayOfWeek()
{
    QFETCH(QDate, date);
    QFETCH(int, weekday);
    QCOMPARE(Grid().getDayOfWeek(date.year(), date.month(), date.day()), weekday);
}

void tst_Calendar::daysOfMonth_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("days");
    QTest::newRow("February 2000, divisible by 400") << 2000 << 2 << 29;
    QTest::newRow("February 1900, a century") << 1900 << 2 << 28;
    QTest::newRow("February 2024") << 2024 << 2 << 29;
    QTest::newRow("April") << 2024 << 4 << 30;
    QTest::newRow("December") << 2024 << 12 << 31;
}

void tst_Calendar::daysOfMonth()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, days);
    QCOMPARE(Grid().getDaysOfMonth(year, month), days);
}

void tst_Calendar::tablesAgreeWithQDate()
{
    Grid grid;
    // The range takes in both kinds of century: 1900 and 2100 have no 29 February, 2000 has one.
    for (int year = 1900; year <= 2100; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const QDate first(year, month, 1);
            QCOMPARE(grid.getDaysOfMonth(year, month), first.daysInMonth());
            // QDate counts Monday as 1 to Sunday as 7; the remainder turns 7 into 0 and leaves the
            // other days alone.
            for (int day = 1; day <= first.daysInMonth(); ++day)
                QCOMPARE(grid.getDayOfWeek(year, month, day), QDate(year, month, day).dayOfWeek() % 7);
        }
    }
}

void tst_Calendar::monthGrid_data()
{
    QTest::addColumn<QDate>("month");
    // The number of greyed cells ahead of day 1. A month that starts on a Sunday gets a whole week
    // of them, 7 and not 0, so the first row always belongs to the previous month at least in
    // part.
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("February 2015: Sunday start, 28 days") << QDate(2015, 2, 1) << 7 << 7;
    QTest::newRow("September 2024: Sunday start") << QDate(2024, 9, 1) << 7 << 5;
    QTest::newRow("June 2024: Saturday start") << QDate(2024, 6, 1) << 6 << 6;
    QTest::newRow("March 2024: Friday start") << QDate(2024, 3, 1) << 5 << 6;
    // Starts on a Saturday, so 6 cells come first and the grid opens on 26 December 1999: 6 + 31 +
    // 5 = 42.
    QTest::newRow("January 2000: across the year") << QDate(2000, 1, 1) << 6 << 5;
}

void tst_Calendar::monthGrid()
{
    QFETCH(QDate, month);
    QFETCH(int, before);
    QFETCH(int, after);
    Grid grid;
    grid.setCurrentDateTime(month.year(), month.month(), 1, false);
    const QList<CLfCalendarItemI *> &items = grid.items();
    QCOMPARE(before + month.daysInMonth() + after, 42);
    for (int i = 0; i < 42; ++i) {
        QCOMPARE(dateOf(items.at(i)), month.addDays(i - before)); // consecutive days through the grid
        // For February 2015 with 7 cells before, indexes 0 to 6 give -1, 7 to 34 give 0 and 35 to
        // 41 give 1.
        const int offset = i < before ? -1 : (i < before + month.daysInMonth() ? 0 : 1);
        QCOMPARE(items.at(i)->monthOffset(), offset);
        QCOMPARE(items.at(i)->index(), i);
    }
}

void tst_Calendar::oneSelectionAfterEveryStep()
{
    LfRemoteCalendar course;
    LfPopupCalendar popup;
    CLfCalendar plain;
    checkMarks(course, QDate::currentDate());
    checkMarks(popup, QDate::currentDate());
    checkMarks(plain, QDate::currentDate());
    // Fourteen steps cross a year boundary from any starting month. A step must move the selection
    // to day 1, and the expected date uses the calendar's own year and month, so the check holds
    // whichever way a slot steps.
    for (int step = 0; step < 14; ++step) {
        course.onNextMonthClicked();
        plain.onLastMonthClicked();
        popup.onNextMonthClicked();
        checkMarks(course, QDate(course.year(), course.month(), 1));
        checkMarks(plain, QDate(plain.year(), plain.month(), 1));
        checkMarks(popup, QDate(popup.year(), popup.month(), 1));
    }
    // Greyed cells of both neighbours, then a day of the month, then back to today.
    for (int index : { 0, 41, 20 }) {
        // The date is read before the click, because the click can put another month into the same
        // cells. The indexes suit any month: at most 7 cells come before day 1, so cell 0 is
        // always in the previous month, cell 20 in the shown one and cell 41 in the next.
        const QDate clicked = dateOf(course.items().at(index));
        QTest::mouseClick(cellWidget(course, index), Qt::LeftButton);
        checkMarks(course, clicked);
        const QDate popupClicked = dateOf(popup.items().at(index));
        QTest::mouseClick(cellWidget(popup, index), Qt::LeftButton);
        checkMarks(popup, popupClicked);
    }
    popup.onGoToday();
    checkMarks(popup, QDate::currentDate());
}

void tst_Calendar::plainCalendarClicksAndTitle()
{
    CLfCalendar calendar;
    auto *title = calendar.findChild<QLabel *>(QStringLiteral("lab_YearMonthHint"));
    calendar.setCurrentDateTime(2016, 12, 1, false);
    // With no catalogue installed the title is built from the source texts.
    QCOMPARE(title->text(), QStringLiteral("2016Y12M"));

    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/ZuUIFramework/translations/zuuiframework_zh_CN.qm")));
    QCoreApplication::installTranslator(&translator);
    calendar.setCurrentDateTime(2016, 12, 1, false);
    QCOMPARE(title->text(), QStringLiteral("2016年12月"));
    QCoreApplication::removeTranslator(&translator);

    // A greyed day of the next month switches to that month with the day selected.
    QSignalSpy clicked(&calendar, &CLfCalendar::sigClicked);
    const int index = indexOf(calendar, QDate(2017, 1, 3));
    // 1 December 2016 is a Thursday, so 4 cells come before it and 4 + 31 = 35 is the first cell
    // of January; 3 January is at 37. The check also stops the test on -1, before the index is
    // used.
    QVERIFY(index >= 35);
    QTest::mouseClick(cellWidget(calendar, index), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toDate(), QDate(2017, 1, 3));
    QCOMPARE(calendar.month(), 1);
    checkMarks(calendar, QDate(2017, 1, 3));
    QTest::mouseClick(calendar.findChild<QPushButton *>(QStringLiteral("btn_NextYear")), Qt::LeftButton);
    // A step by year selects day 1 of the same month, so the 3rd chosen above is not carried over.
    QCOMPARE(clicked.last().at(0).toDate(), QDate(2018, 1, 1));
}

void tst_Calendar::courseDots()
{
    LfRemoteCalendar calendar;
    calendar.setCurrentDateTime(2015, 2, 10, false);
    QSignalSpy clicked(&calendar, &LfRemoteCalendar::sigClicked);
    // After the first number a record holds year, month, day and number of courses. The 20th and
    // 21st are listed twice, once going down to 0 and once up from 0.
    calendar.loadCourseDate({ { 0, 2015, 2, 3, 2 }, { 0, 2015, 2, 17, 0 }, { 0, 2015, 3, 4, 1 }, { 0, 2015, 2, 20, 1 },
        { 0, 2015, 2, 20, 0 }, { 0, 2015, 2, 21, 0 }, { 0, 2015, 2, 21, 3 } });
    // Loading courses here sends no signal and leaves the selection on the 10th.
    QCOMPARE(clicked.count(), 0);
    checkMarks(calendar, QDate(2015, 2, 10));

    QCOMPARE(calendar.items().at(indexOf(calendar, QDate(2015, 2, 3)))->classTotal(), 2);
    QVERIFY(dotShown(calendar, indexOf(calendar, QDate(2015, 2, 3))));
    QVERIFY(!dotShown(calendar, indexOf(calendar, QDate(2015, 2, 17))));
    // A greyed cell of the next month takes its dot as well, not only the days of the month on
    // show.
    const int nextMonthCell = indexOf(calendar, QDate(2015, 3, 4));
    QCOMPARE(calendar.items().at(nextMonthCell)->monthOffset(), 1);
    QVERIFY(dotShown(calendar, nextMonthCell));
    // The later record for a date wins, in both directions.
    QVERIFY(!dotShown(calendar, indexOf(calendar, QDate(2015, 2, 20))));
    QCOMPARE(calendar.items().at(indexOf(calendar, QDate(2015, 2, 21)))->classTotal(), 3);
    QVERIFY(dotShown(calendar, indexOf(calendar, QDate(2015, 2, 21))));
    int dots = 0;
    for (int i = 0; i < 42; ++i)
        dots += dotShown(calendar, i);
    // Only 3 February, 21 February and 4 March have a last count above 0. Counting all 42 cells
    // also catches a dot on a day that has no record.
    QCOMPARE(dots, 3);
}

void tst_Calendar::courseClickAndMonthStep()
{
    LfRemoteCalendar calendar;
    calendar.setCurrentDateTime(2015, 2, 10, false);
    calendar.loadCourseDate({ { 0, 2015, 2, 3, 2 }, { 0, 2015, 3, 18, 1 } });
    QSignalSpy clicked(&calendar, &LfRemoteCalendar::sigClicked);
    QTest::mouseClick(cellWidget(calendar, indexOf(calendar, QDate(2015, 2, 17))), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toDate(), QDate(2015, 2, 17));
    // The second argument is 0 for the 17th, a day with no record in the list.
    QCOMPARE(clicked.at(0).at(1).toInt(), 0);
    QCOMPARE(calendar.getCurrentData(), QDate(2015, 2, 17));
    QVERIFY(dotShown(calendar, indexOf(calendar, QDate(2015, 2, 3))));

    QTest::mouseClick(calendar.findChild<QPushButton *>(QStringLiteral("btn_NextMonth")), Qt::LeftButton);
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked.at(1).at(0).toDate(), QDate(2015, 3, 1));
    QVERIFY(dotShown(calendar, indexOf(calendar, QDate(2015, 3, 18)))); // the course list is kept
    // 3 February and 3 March 2015 fall on the same cell, index 9, as both months start on a
    // Sunday. The dot it showed for February must be gone once the cell stands for March.
    QVERIFY(!dotShown(calendar, indexOf(calendar, QDate(2015, 3, 3))));
    QTest::mouseClick(calendar.findChild<QPushButton *>(QStringLiteral("btn_LastMonth")), Qt::LeftButton);
    QCOMPARE(clicked.at(2).at(0).toDate(), QDate(2015, 2, 1));
}

void tst_Calendar::courseTitle()
{
    LfRemoteCalendar calendar;
    calendar.setCurrentDateTime(2016, 12, 5, false);
    // Without a catalogue the four parts are simply joined: "2016", "Year", "Dec." and "Month".
    QCOMPARE(
        calendar.findChild<QLabel *>(QStringLiteral("lab_YearMonthHint"))->text(), QStringLiteral("2016YearDec.Month"));
    calendar.setCurrentDateTime(2016, 9, 5, false);
    QCOMPARE(calendar.findChild<QLabel *>(QStringLiteral("lab_YearMonthHint"))->text(),
        QStringLiteral("2016YearSept.Month"));

    // The library's Chinese catalogue, which the main program installs for zh_CN, names both calendars' months.
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/ZuUIFramework/translations/zuuiframework_zh_CN.qm")));
    QCoreApplication::installTranslator(&translator);
    calendar.setCurrentDateTime(2016, 12, 5, false);
    QCOMPARE(calendar.findChild<QLabel *>(QStringLiteral("lab_YearMonthHint"))->text(), QStringLiteral("2016年12月"));
    LfPopupCalendar popup;
    popup.setCurrentDateTime(2021, 9, 1, false, false);
    QCOMPARE(popup.findChild<QLabel *>(QStringLiteral("lab_YearMonthHint"))->text(), QStringLiteral("2021年9月"));
    QCoreApplication::removeTranslator(&translator);
}

void tst_Calendar::titleMonthFirst()
{
    MonthFirst translator;
    QCoreApplication::installTranslator(&translator);
    LfRemoteCalendar calendar;
    calendar.setCurrentDateTime(2016, 12, 5, false);
    LfPopupCalendar popup;
    popup.setCurrentDateTime(2021, 9, 1, false, false);
    const QString course = calendar.findChild<QLabel *>(QStringLiteral("lab_YearMonthHint"))->text();
    const QString picker = popup.findChild<QLabel *>(QStringLiteral("lab_YearMonthHint"))->text();
    // Both titles were copied out above, so the comparisons below do not depend on the translator
    // still being installed.
    QCoreApplication::removeTranslator(&translator);
    // The pattern yields "Dec. ", then "2016", then the two blanks that stand for "Year" and
    // "Month". The expected text has no blanks at its end, so the calendar has to drop them.
    QCOMPARE(course, QStringLiteral("Dec. 2016"));
    QCOMPARE(picker, QStringLiteral("Sept. 2021"));
}

void tst_Calendar::titleOnTheArrowsLine_data()
{
    QTest::addColumn<QString>("calendar");
    QTest::newRow("course calendar") << "course";
    QTest::newRow("date picker") << "picker";
    QTest::newRow("plain calendar") << "plain";
}

// The month title is drawn whole in its strip, on one line with the month arrows beside it.
void tst_Calendar::titleOnTheArrowsLine()
{
    QFETCH(QString, calendar);
    // Held as a plain QWidget so that one test body serves all three classes; the parts are then
    // found by object names they have in common.
    std::unique_ptr<QWidget> widget;
    if (calendar == QLatin1String("course"))
        widget = std::make_unique<LfRemoteCalendar>();
    else if (calendar == QLatin1String("picker"))
        widget = std::make_unique<LfPopupCalendar>();
    else
        widget = std::make_unique<CLfCalendar>();
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    auto *title = widget->findChild<QLabel *>(QStringLiteral("lab_YearMonthHint"));
    QVERIFY(title);
    // The overlap with the parent equals the title's own rectangle only if no edge sticks out and
    // gets cut off.
    QCOMPARE(title->geometry().intersected(title->parentWidget()->rect()), title->geometry());
    for (const char *name : { "btn_LastMonth", "btn_NextMonth" }) {
        auto *arrow = widget->findChild<QPushButton *>(QLatin1String(name));
        QVERIFY(arrow);
        // QRect::center() rounds to whole pixels, so heights of 20 and 21 from the same top give
        // centres 9 and 10. One pixel of difference is therefore allowed. Each geometry() is
        // relative to the parent, so the title and arrows must share one for this to mean
        // anything.
        QVERIFY2(qAbs(arrow->geometry().center().y() - title->geometry().center().y()) <= 1,
            qPrintable(QStringLiteral("%1 centred at y %2, the title at %3")
                           .arg(QLatin1String(name))
                           .arg(arrow->geometry().center().y())
                           .arg(title->geometry().center().y())));
    }
}

void tst_Calendar::popupSignals()
{
    LfPopupCalendar popup;
    popup.setCurrentDateTime(2024, 3, 12, false, false);
    QSignalSpy clicked(&popup, &LfPopupCalendar::sigClicked);
    QSignalSpy month(&popup, &LfPopupCalendar::sigMonthClicked);

    // The left button shows a down arrow and goes forward.
    QTest::mouseClick(popup.findChild<QPushButton *>(QStringLiteral("btn_LastMonth")), Qt::LeftButton);
    QCOMPARE(month.count(), 1);
    QCOMPARE(month.at(0).at(0).toDate(), QDate(2024, 4, 1));
    QCOMPARE(month.at(0).at(1).toInt(), 0);
    // In this calendar a month step reports through sigMonthClicked alone, whereas the course
    // calendar sends sigClicked for it.
    QCOMPARE(clicked.count(), 0);
    QTest::mouseClick(popup.findChild<QPushButton *>(QStringLiteral("btn_NextMonth")), Qt::LeftButton);
    QCOMPARE(month.at(1).at(0).toDate(), QDate(2024, 3, 1));

    // A greyed day of the previous month.
    QTest::mouseClick(cellWidget(popup, indexOf(popup, QDate(2024, 2, 27))), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toDate(), QDate(2024, 2, 27));
    QCOMPARE(popup.month(), 2);

    QTest::mouseClick(popup.findChild<QPushButton *>(QStringLiteral("btnToday")), Qt::LeftButton);
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked.at(1).at(0).toDate(), QDate::currentDate());
    QCOMPARE(clicked.at(1).at(1).toInt(), 0);

    // This calendar takes pointers to the records, so the record has to exist for as long as the
    // call uses it.
    CalendarClassStruct course { 0, 2024, 5, 6, 2 };
    popup.setCurrentDateTime(2024, 5, 9, false, false);
    popup.loadCourseDate({ &course });
    // Setting the date and loading the courses together add exactly one sigClicked, with the
    // selected 9 May and not the course's date. The month signal stays at its two earlier steps.
    QCOMPARE(clicked.count(), 3);
    QCOMPARE(clicked.at(2).at(0).toDate(), QDate(2024, 5, 9));
    QCOMPARE(month.count(), 2);
    QCOMPARE(popup.items().at(indexOf(popup, QDate(2024, 5, 6)))->classTotal(), 2);
}

void tst_Calendar::popupCountsChangeNoLook()
{
    LfPopupCalendar popup;
    popup.setCurrentDateTime(2024, 5, 9, false, false);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    // Taken once the window is exposed, so the first picture already has the final layout and
    // styles and any later difference comes from the courses.
    const QImage before = popup.grab().toImage();
    QStringList sheets;
    for (int i = 0; i < 42; ++i)
        sheets << cellWidget(popup, i)->findChild<QLabel *>(QStringLiteral("labelTime"))->styleSheet();
    // The third record falls in June, on a greyed cell of the May grid, so both kinds of cell are
    // covered.
    CalendarClassStruct courses[] = { { 0, 2024, 5, 6, 2 }, { 0, 2024, 5, 20, 5 }, { 0, 2024, 6, 2, 1 } };
    popup.loadCourseDate({ &courses[0], &courses[1], &courses[2] });
    for (int i = 0; i < 42; ++i)
        QCOMPARE(cellWidget(popup, i)->findChild<QLabel *>(QStringLiteral("labelTime"))->styleSheet(), sheets.at(i));
    // The sheets cover only the day labels; comparing every pixel also catches a change drawn
    // anywhere else.
    QCOMPARE(popup.grab().toImage(), before);
}

void tst_Calendar::screenshots()
{
    LfRemoteCalendar course;
    course.setCurrentDateTime(2015, 2, 10, false);
    course.loadCourseDate({ { 0, 2015, 2, 3, 2 }, { 0, 2015, 2, 12, 1 }, { 0, 2015, 2, 17, 0 }, { 0, 2015, 2, 24, 4 },
        { 0, 2015, 3, 4, 1 } });
    course.show();
    QVERIFY(QTest::qWaitForWindowExposed(&course));
    const QImage courseImage = course.grab().toImage();
    QVERIFY(courseImage.save(artefactsDir() + QStringLiteral("/calendar_course_2015-02.png")));

    // The Parts' colours: the dark background, the red disc of the selected day, the blue dot.
    auto centreOf = [&](QWidget *widget) { return widget->mapTo(&course, widget->rect().center()); };
    QCOMPARE(courseImage.pixelColor(8, 8), QColor(QStringLiteral("#19325C")));
    QWidget *selected = cellWidget(course, indexOf(course, QDate(2015, 2, 10)))->findChild<QLabel *>("labelTime");
    // Nine pixels left of the centre the sample is still on the disc but clear of the digits,
    // whose colour would spoil an exact match.
    QCOMPARE(courseImage.pixelColor(centreOf(selected) + QPoint(-9, 0)), QColor(222, 111, 111));
    QWidget *dot = cellWidget(course, indexOf(course, QDate(2015, 2, 3)))->findChild<QLabel *>("labelClass");
    const QColor dotColour = courseImage.pixelColor(centreOf(dot));
    // The background #19325C has blue 0x5C, which is 92, so asking for more than 132 tells the dot
    // from bare background. The limit on red excludes the disc colour and white.
    QVERIFY2(dotColour.blue() > 0x5C + 40 && dotColour.red() < 60, qPrintable(dotColour.name()));

    LfPopupCalendar popup;
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    const QImage popupImage = popup.grab().toImage();
    QVERIFY(popupImage.save(artefactsDir() + QStringLiteral("/calendar_popup_today.png")));
    QCOMPARE(popupImage.pixelColor(popup.width() / 2, 14), QColor(QStringLiteral("#19325C")));
    // No date is set for this popup, so today is its selected day and has the same red disc:
    // #DE6F6F is 222, 111, 111.
    QWidget *today = cellWidget(popup, indexOf(popup, QDate::currentDate()))->findChild<QLabel *>("labelTime");
    QCOMPARE(popupImage.pixelColor(today->mapTo(&popup, today->rect().center()) + QPoint(-9, 0)), QColor("#DE6F6F"));

    CLfCalendar plain;
    plain.setCurrentDateTime(2015, 2, 10, false);
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    const QImage plainImage = plain.grab().toImage();
    QVERIFY(plainImage.save(artefactsDir() + QStringLiteral("/calendar_plain_2015-02.png")));
    QWidget *plainSelected = cellWidget(plain, indexOf(plain, QDate(2015, 2, 10)));
    // The plain calendar marks its selection in another colour, and the sample is measured from
    // the centre of the whole cell and not of a label inside it.
    QCOMPARE(plainImage.pixelColor(plainSelected->mapTo(&plain, plainSelected->rect().center()) + QPoint(-9, 0)),
        QColor(QStringLiteral("#00B0AE")));
}

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(tst_Calendar)
#include "tst_calendar.moc"
