/*
 * Runs a drop-down date picker whose cells also carry class totals. Day clicks, month and year
 * steps, the today button and newly loaded records all go through the five-argument
 * setCurrentDateTime. It resets marks and totals, fills the grid, applies the stored records
 * again, sets the title and then emits sigMonthClicked for a month step or sigClicked otherwise.
 * The records are held as pointers and read again on each of these redraws, so they must stay
 * alive as long as they are loaded.
 */
#include "lfpopupcalendar.h"

#include "calendarform_p.h"
#include "calendaritembase_p.h"
#include "zuretranslate.h"

#include <QCoreApplication>
#include <QDate>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

class LfPopupCalendarItem : public CourseCalendarItemBase
{
public:
    explicit LfPopupCalendarItem(QWidget *parent)
        : CourseCalendarItemBase(
            parent, QStringLiteral("LfPopupCalendarItem"), QSize(40, 40), QStringLiteral("#DE6F6F"))
    {
        // The two stretches share the spare width equally, which centres the day label in the
        // cell.
        auto *row = new QHBoxLayout(m_background);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch();
        row->addWidget(m_labelTime);
        row->addStretch();
    }
};

} // namespace

LfPopupCalendar::LfPopupCalendar(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(0, 0);
    shadow->setColor(Qt::gray);
    shadow->setBlurRadius(10);
    setGraphicsEffect(shadow);
    // This call replaces the whole set of window flags, so these are the ones that hold. The
    // system shadow is off because the graphics effect draws one.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);

    applyCourseHeaderLook(this, m_title);
    auto *week = findChild<QWidget *>(QStringLiteral("widgetWeek"));
    for (int i = 0; i < 7; ++i) {
        // The labels are found by the names lab_Day_0 to lab_Day_6 and used without a null check,
        // so the week strip must exist under those names before this loop.
        auto *label = week->findChild<QLabel *>(QStringLiteral("lab_Day_%1").arg(i));
        label->setFixedSize(47, 25);
        label->setAlignment(Qt::AlignCenter);
    }
    auto *today = findChild<QPushButton *>(QStringLiteral("btnToday"));
    today->setStyleSheet(
        QStringLiteral("QPushButton{width: 80px;height: 25px;background:#19325C;border-radius: 4px;border: 1px solid "
                       "#2C7DFB;font-size: "
                       "14px;color: #2C7DFB}QPushButton:pressed{border:none;color: #FFFFFF;background:#2C7DFB}"));

    m_items = addDayCells(
        this, [this] { return new LfPopupCalendarItem(this); },
        [this](int index, int monthOffset) { slotMouseClickDay(index, monthOffset); });
    initCalendarProperty();
    const QDate now = QDate::currentDate();
    // No records are loaded yet, so the first grid has no totals. The sigClicked from this call
    // comes before a caller can connect.
    setCurrentDateTime(now.year(), now.month(), now.day(), true, false);

    // The left button shows a down arrow and goes forward; the right one shows an up arrow.
    connectMonthButtons(
        this, [this] { onNextMonthClicked(); }, [this] { onLastMonthClicked(); });
    // A year step passes false for monthStep, so it is reported through sigClicked like a picked
    // day. It selects the 1st, a day that every month has.
    connect(findChild<QPushButton *>(QStringLiteral("btn_LastYear")), &QPushButton::clicked, this,
        [this] { setCurrentDateTime(m_year - 1, m_month, 1, true, false); });
    connect(findChild<QPushButton *>(QStringLiteral("btn_NextYear")), &QPushButton::clicked, this,
        [this] { setCurrentDateTime(m_year + 1, m_month, 1, true, false); });
    connect(today, &QPushButton::clicked, this, &LfPopupCalendar::onGoToday);
}

LfPopupCalendar::~LfPopupCalendar() = default;

void LfPopupCalendar::buildForm()
{
    QVBoxLayout *column = buildCalendarForm(
        this, "LfPopupCalendar", QSize(512, 357), calendarFormStyle(0, 13, QStringLiteral("#FFFFFF"), 10), 6, 0, 4);
    QHBoxLayout *titleRow = addCalendarStrip(column, "widgetTitle", 25);
    titleRow->setContentsMargins(6, 0, 6, 0);
    calendarTitleButton(titleRow, "btn_LastYear", QStringLiteral("《"));
    calendarTitleButton(titleRow, "btn_NextYear", QStringLiteral("》"));
    m_title = new QLabel(titleRow->parentWidget());
    m_title->setObjectName(QStringLiteral("lab_YearMonthHint"));
    m_title->setMinimumSize(90, 25);
    m_title->setMaximumHeight(25);
    titleRow->addWidget(m_title);
    titleRow->addStretch();
    QPushButton *down = calendarTitleButton(titleRow, "btn_LastMonth", QString());
    down->setFlat(true);
    down->setStyleSheet(QStringLiteral("image: url(:/Calendar/res/img/ID_Cbx_Down.svg);"));
    QPushButton *up = calendarTitleButton(titleRow, "btn_NextMonth", QString());
    up->setFlat(true);
    up->setStyleSheet(QStringLiteral("image: url(:/Calendar/res/img/ID_Cbx_Up.svg);"));

    // The macro only marks the names for translation and leaves the strings as they are, so its
    // context has to match the one passed to addWeekStrip. The order starts with Sunday, as the
    // grid does.
    static const char *const kNames[7] = { QT_TRANSLATE_NOOP("LfPopupCalendar", "日"),
        QT_TRANSLATE_NOOP("LfPopupCalendar", "一"), QT_TRANSLATE_NOOP("LfPopupCalendar", "二"),
        QT_TRANSLATE_NOOP("LfPopupCalendar", "三"), QT_TRANSLATE_NOOP("LfPopupCalendar", "四"),
        QT_TRANSLATE_NOOP("LfPopupCalendar", "五"), QT_TRANSLATE_NOOP("LfPopupCalendar", "六") };
    addWeekStrip(column, 25, 0, "LfPopupCalendar", kNames, WeekDayLayout::Packed);
    // Reads the stored month when called, so m_year and m_month must already hold the month on
    // show. setCurrentDateTime sets the title from the same helper.
    followLanguage(
        m_title, [this] { return m_year > 0 ? calendarMonthTitle("LfPopupCalendar", m_year, m_month) : QString(); });
    addDayGridStrip(column);

    QHBoxLayout *todayLayout = addCalendarStrip(column, "widgetToday", 30);
    todayLayout->setContentsMargins(0, 0, 0, 0);
    auto *today = new QPushButton(todayLayout->parentWidget());
    ZuRetranslate::bind(today, [today] { today->setText(tr("今天")); });
    today->setObjectName(QStringLiteral("btnToday"));
    todayLayout->addStretch();
    todayLayout->addWidget(today);
    todayLayout->addStretch();
}

// This is an overload, not an override. The four-argument version inherited from CLfCalendarI
// fills the cells but leaves totals, title and signals alone. showClickedDay, showMonthStep and
// showToday call that one, which is why the slots here work out the date themselves and call this
// version.
void LfPopupCalendar::setCurrentDateTime(int year, int month, int day, const bool &emitSignal, bool monthStep)
{
    initCalendarProperty();
    // initCalendarProperty leaves totals alone, so without this a cell would carry the total of
    // its old date over to the new one.
    initCleanCourseDate();
    CLfCalendarI::setCurrentDateTime(year, month, day, emitSignal);
    // Null entries are skipped. Matching goes by full date, so a record for 1 April 2024 marks
    // cell 36 while March is shown and cell 1 while April is shown. If two records share a date,
    // the later total stays.
    for (const CalendarClassStruct *course : qAsConst(m_courseDays)) {
        if (course)
            CLfCalendarI::setClassTotal(course->year, course->month, course->day, course->total);
    }
    m_title->setText(calendarMonthTitle("LfPopupCalendar", year, month));
    if (!emitSignal)
        return;
    if (monthStep)
        emit sigMonthClicked(QDate(year, month, day), m_clickKind);
    else
        emit sigClicked(QDate(year, month, day), m_clickKind);
}

// Redraws the month on show with its selected day and emits sigClicked, so a slot directly
// connected to that signal is entered again if it calls this.
void LfPopupCalendar::loadCourseDate(const QList<CalendarClassStruct *> &days)
{
    m_courseDays = days;
    setCurrentDateTime(m_year, m_month, m_day, true, false);
}

void LfPopupCalendar::initCleanCourseDate()
{
    for (CLfCalendarItemI *item : qAsConst(m_items))
        item->setClassTotal(0);
}

void LfPopupCalendar::slotMouseClickDay(int index, int monthOffset)
{
    // Set before the redraw because the signal emitted there carries it.
    m_clickKind = 0;
    if (takeClickedDay(index, monthOffset))
        setCurrentDateTime(m_year, m_month, m_day, true, false);
}

// Selects the 1st of the month before and reports it through sigMonthClicked: from January 2024
// this gives 1 December 2023.
void LfPopupCalendar::onLastMonthClicked()
{
    const QDate first = QDate(m_year, m_month, 1).addMonths(-1);
    setCurrentDateTime(first.year(), first.month(), 1, true, true);
}

void LfPopupCalendar::onNextMonthClicked()
{
    const QDate first = QDate(m_year, m_month, 1).addMonths(1);
    setCurrentDateTime(first.year(), first.month(), 1, true, true);
}

// Counts as picking a day: it emits sigClicked even when today is already selected.
void LfPopupCalendar::onGoToday()
{
    m_clickKind = 0;
    const QDate now = QDate::currentDate();
    setCurrentDateTime(now.year(), now.month(), now.day(), true, false);
}
