// Cost of stepping the course calendar through 24 months (each refill sets the style sheets of its 42
// day cells) beside the same 6 x 7 grid of day labels updated by palette only, in the same run.
// Needs an X display (xvfb-run).
#include "benchratio.h"
#include "lfremotecalendar.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QLabel>

namespace {

void CourseCalendar_24MonthSteps(benchmark::State &state)
{
    LfRemoteCalendar calendar;
    calendar.loadCourseDate({ { 0, 2024, 3, 5, 2 }, { 0, 2024, 9, 12, 1 }, { 0, 2025, 1, 20, 3 } });
    calendar.show();
    // Handles the events posted by the first show before timing starts. The loop itself processes
    // none, so repaints waiting in the queue are not part of its time.
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // Starts every iteration from the same month; 24 steps lead from January 2024 to January
        // 2026.
        calendar.setCurrentDateTime(2024, 1, 15, false);
        for (int step = 0; step < 24; ++step)
            calendar.onNextMonthClicked();
    }
}

// The same grid: day texts, greyed neighbours, a selected and a today cell, all through palettes.
class PaletteGrid : public QWidget
{
public:
    PaletteGrid()
    {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QColor(QStringLiteral("#19325C")));
        setPalette(palette);
        setAutoFillBackground(true);
        auto *grid = new QGridLayout(this);
        grid->setSpacing(8);
        for (int i = 0; i < 42; ++i) {
            auto *cell = new QLabel(this);
            cell->setFixedSize(56, 51);
            cell->setAlignment(Qt::AlignCenter);
            // Without this a plain label would not paint its Window colour, and the selected and
            // today marks would not show.
            cell->setAutoFillBackground(true);
            grid->addWidget(cell, i / 7, i % 7);
            m_cells[i] = cell;
        }
    }

    // Expects the first day of a month; fills all 42 cells, including the neighbouring months'
    // days.
    void showMonth(const QDate &first, int selectedDay)
    {
        // Weeks start on Sunday, and at least one day of the previous month is shown. January 2024
        // begins on a Monday, so cell 0 is 31 December; September 2024 begins on a Sunday, so the
        // whole first row is August. Even 7 + 31 days fit in 42 cells.
        const int before = first.dayOfWeek() % 7 == 0 ? 7 : first.dayOfWeek() % 7;
        const QDate today = QDate::currentDate();
        for (int i = 0; i < 42; ++i) {
            const QDate date = first.addDays(i - before);
            const bool inMonth = date.month() == first.month();
            QPalette palette = m_cells[i]->palette();
            palette.setColor(QPalette::WindowText, inMonth ? Qt::white : QColor(QStringLiteral("#999999")));
            const bool selected = inMonth && date.day() == selectedDay;
            // Set for every cell on each call, which also clears the mark left by the month shown
            // before.
            palette.setColor(QPalette::Window, selected ? QColor(222, 111, 111) : QColor(QStringLiteral("#19325C")));
            // Selection wins over today when both fall on one cell.
            if (date == today && !selected)
                palette.setColor(QPalette::Window, QColor(QStringLiteral("#2C7DFB")));
            m_cells[i]->setPalette(palette);
            m_cells[i]->setText(QString::asprintf("%02d", date.day()));
        }
    }

private:
    QLabel *m_cells[42] = {};
};

void PaletteGrid_24MonthSteps(benchmark::State &state)
{
    PaletteGrid grid;
    grid.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QDate first(2024, 1, 1);
        // One full fill plus 24 steps, matching the calendar's reset and its 24 clicks.
        grid.showMonth(first, 15);
        for (int step = 0; step < 24; ++step) {
            first = first.addMonths(1);
            grid.showMonth(first, 1);
        }
    }
}

} // namespace

BENCHMARK(CourseCalendar_24MonthSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(PaletteGrid_24MonthSteps)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Widgets need the application object, so it is created before any benchmark runs.
    QApplication app(argc, argv);
    return zubench::runWithRatios(argc, argv, { { "CourseCalendar_24MonthSteps", "PaletteGrid_24MonthSteps" } });
}
