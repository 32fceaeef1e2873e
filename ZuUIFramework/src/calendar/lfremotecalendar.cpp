/*
 * Shows a month grid in which days with classes carry a small dot under the number. Clicks and
 * month arrows use the shared helpers of CLfCalendarI, which call back into the setCurrentDateTime
 * override here. That override clears marks and dots, fills the grid, applies the stored records,
 * sets the title and emits sigClicked if asked. The calendar keeps its own copy of the records, so
 * each redraw can place the dots again without the caller.
 */
#include "lfremotecalendar.h"

#include "calendarform_p.h"
#include "calendaritembase_p.h"

#include <QCoreApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

class LfRemoteCalendarItem : public CourseCalendarItemBase
{
public:
    explicit LfRemoteCalendarItem(QWidget *parent)
        : CourseCalendarItemBase(
            parent, QStringLiteral("LfRemoteCalendarItem"), QSize(56, 51), QStringLiteral("rgba(222, 111, 111, 255)"))
    {
        m_labelClass = new QLabel(m_background);
        m_labelClass->setObjectName(QStringLiteral("labelClass"));
        m_labelClass->setFixedSize(8, 8);
        // A 4px radius on the 8 x 8 label makes it a round dot.
        m_labelClass->setStyleSheet(QStringLiteral("QLabel{border:none;font-size:10px;color:#FFFFFF;"
                                                   "background:rgba(44,125,251,0.4);border-radius: 4px;}"));
        // An explicit hide keeps the dot out of sight when the cell itself is shown, until
        // setClassTotal makes it visible.
        m_labelClass->hide();
        auto *column = new QVBoxLayout(m_background);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *dayRow = new QHBoxLayout;
        dayRow->addStretch();
        dayRow->addWidget(m_labelTime);
        dayRow->addStretch();
        auto *dotRow = new QHBoxLayout;
        dotRow->setContentsMargins(0, 1, 0, 0);
        dotRow->addStretch();
        dotRow->addWidget(m_labelClass);
        dotRow->addStretch();
        column->addLayout(dayRow);
        column->addLayout(dotRow);
        // The closing stretch takes the spare height, so the number and the dot stay together at
        // the top of the cell.
        column->addStretch();
    }

    // The dot tells only that there are classes, not how many; the number stays available through
    // classTotal(). Zero or less hides the dot, which is how initCleanCourseDate clears it.
    void setClassTotal(int total) override
    {
        CourseCalendarItemBase::setClassTotal(total);
        m_labelClass->setVisible(total > 0);
    }

    QLabel *dot() const { return m_labelClass; }

protected:
    // Sets the dot's style here and leaves the background and day label to the base class, which
    // knows the selected, today and hover states.
    void refreshLook() override
    {
        m_labelClass->setStyleSheet(
            QStringLiteral("QLabel{background-color: rgba(44,125,251,0.4);border-radius: 4px;font-size: 10px;"
                           "color: #FFFFFF;                            font-family: \"Microsoft YaHei\";}"));
        CourseCalendarItemBase::refreshLook();
    }

private:
    QLabel *m_labelClass = nullptr;
};

QPushButton *monthButton(QHBoxLayout *titleRow, const char *name, const QString &image)
{
    QPushButton *button = calendarTitleButton(titleRow, name, QString());
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // arg() fills in both places of %1, so one name needs two images: "leftCalendar" uses
    // leftCalendar.svg and, while pressed, leftCalendar_P.svg.
    button->setStyleSheet(
        QStringLiteral("QPushButton{image: url(:/Calendar/res/img/%1.svg);padding:4px 6px;}\n"
                       "QPushButton:pressed{image: url(:/Calendar/res/img/%1_P.svg);padding:4px 6px;}")
            .arg(image));
    return button;
}

} // namespace

LfRemoteCalendar::LfRemoteCalendar(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    applyCourseHeaderLook(this, m_title);
    m_items = addDayCells(
        this, [this] { return new LfRemoteCalendarItem(this); },
        [this](int index, int monthOffset) { slotMouseClickDay(index, monthOffset); });
    // Runs this class's own setCurrentDateTime, even from the constructor, so m_title and the
    // cells must exist by now. m_courseDays is still empty, so no dot appears yet.
    showToday();

    connectMonthButtons(
        this, [this] { onLastMonthClicked(); }, [this] { onNextMonthClicked(); });
    setMinimumSize(475, 480);
}

LfRemoteCalendar::~LfRemoteCalendar() = default;

void LfRemoteCalendar::buildForm()
{
    QVBoxLayout *column = buildCalendarForm(
        this, "LfRemoteCalendar", QSize(512, 286), calendarFormStyle(2, 14, QStringLiteral("#FFFFFF"), 14), 0, 10, 10);
    QHBoxLayout *titleRow = addCalendarStrip(column, "widgetTitle", 34);
    titleRow->setSpacing(30);
    titleRow->addStretch();
    calendarTitleButton(titleRow, "btn_LastYear", QStringLiteral("《"));
    monthButton(titleRow, "btn_LastMonth", QStringLiteral("leftCalendar"));
    m_title = new QLabel(titleRow->parentWidget());
    m_title->setObjectName(QStringLiteral("lab_YearMonthHint"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setMinimumSize(80, 34);
    titleRow->addWidget(m_title);
    monthButton(titleRow, "btn_NextMonth", QStringLiteral("rightCalendar"));
    calendarTitleButton(titleRow, "btn_NextYear", QStringLiteral("》"));
    titleRow->addStretch();

    // The names are only marked here; the context given to addWeekStrip must stay the same as in
    // these macros for a translation to be found.
    static const char *const kNames[7] = { QT_TRANSLATE_NOOP("LfRemoteCalendar", "日"),
        QT_TRANSLATE_NOOP("LfRemoteCalendar", "一"), QT_TRANSLATE_NOOP("LfRemoteCalendar", "二"),
        QT_TRANSLATE_NOOP("LfRemoteCalendar", "三"), QT_TRANSLATE_NOOP("LfRemoteCalendar", "四"),
        QT_TRANSLATE_NOOP("LfRemoteCalendar", "五"), QT_TRANSLATE_NOOP("LfRemoteCalendar", "六") };
    addWeekStrip(column, 30, 4, "LfRemoteCalendar", kNames, WeekDayLayout::Spread);
    followLanguage(
        m_title, [this] { return m_year > 0 ? calendarMonthTitle("LfRemoteCalendar", m_year, m_month) : QString(); });

    QHBoxLayout *separatorRow = addCalendarStrip(column, "widget", 1);
    separatorRow->setContentsMargins(4, 0, 4, 0);
    auto *line = new QLabel(separatorRow->parentWidget());
    line->setObjectName(QStringLiteral("label"));
    line->setStyleSheet(QStringLiteral("QLabel{border:nonel;background:#606060}"));
    separatorRow->addWidget(line);

    addDayGridStrip(column);
}

// Redraws without emitting, so a slot on sigClicked can load the records for the new month without
// being entered again. The shown month and selected day stay as they are.
void LfRemoteCalendar::loadCourseDate(const QList<CalendarClassStruct> &days)
{
    m_courseDays = days;
    setCurrentDateTime(m_year, m_month, m_day, false);
}

void LfRemoteCalendar::initCleanCourseDate()
{
    for (CLfCalendarItemI *item : qAsConst(m_items))
        item->setClassTotal(0);
}

// Gives the selected day, which after a month step is the 1st of the new month.
QDate LfRemoteCalendar::getCurrentData() const { return QDate(m_year, m_month, m_day); }

void LfRemoteCalendar::setCurrentDateTime(int year, int month, int day, const bool &emitSignal)
{
    initCalendarProperty();
    // Has to come before the records are applied. With a class on 5 March 2024 the dot sits in
    // cell 9; in April that cell shows the 9th and would keep the dot.
    initCleanCourseDate();
    CLfCalendarI::setCurrentDateTime(year, month, day, emitSignal);
    for (const CalendarClassStruct &course : qAsConst(m_courseDays))
        CLfCalendarI::setClassTotal(course.year, course.month, course.day, course.total); // a later record wins
    m_title->setText(calendarMonthTitle("LfRemoteCalendar", year, month));
    // Comes last, so a slot that reads the calendar finds the cells, totals and title already up
    // to date.
    if (emitSignal)
        emit sigClicked(QDate(year, month, day), m_clickKind);
}

void LfRemoteCalendar::slotMouseClickDay(int index, int monthOffset)
{
    // Set first, since showClickedDay leads to the signal that carries this value. An index
    // outside the grid emits nothing.
    m_clickKind = 0;
    showClickedDay(index, monthOffset);
}

// Both arrows select the 1st of the new month and report it through sigClicked, the same signal a
// picked day uses, so a listener cannot tell the two apart by the signal alone.
void LfRemoteCalendar::onLastMonthClicked() { showMonthStep(-1); }
void LfRemoteCalendar::onNextMonthClicked() { showMonthStep(1); }
