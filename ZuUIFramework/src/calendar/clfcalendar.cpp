/*
 * Builds a frameless pop-up month calendar and keeps its title and day cells in step with one
 * stored date. Clicks, month arrows, year buttons and the constructor all end in
 * setCurrentDateTime, which resets the cells, lets CLfCalendarI fill them, sets the title and
 * emits sigClicked when asked to. The shared helpers in CLfCalendarI reach it through the virtual
 * call. The form has to be built first, because the shadow, the title and the button connections
 * use widgets created there.
 */
#include "clfcalendar.h"

#include "calendarform_p.h"
#include "calendaritembase_p.h"

#include <QDate>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

class CLfCalendarItem : public CalendarItemBase
{
public:
    explicit CLfCalendarItem(QWidget *parent)
        : CalendarItemBase(parent, QStringLiteral("CLfCalendarItem"), QSize(44, 43))
    {
        setStyleSheet(QStringLiteral("QLabel\n{\nfont-family: \"微软雅黑\";\nfont-size: 12px;\ncolor:#FFFFFF\n}\n"));
        auto *row = new QHBoxLayout(m_background);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(m_labelTime, 0, Qt::AlignCenter);
    }

protected:
    // Selected is tested before today, so today's cell looks like any other selected cell while it
    // is picked. Hover counts only for a cell that is neither, and changes only the disabled label
    // colour, from #999999 to #666666.
    void refreshLook() override
    {
        // Half the width turns the square cell into a disc: the 28 x 28 cells made by the
        // constructor get a 14px radius.
        const QString radius = QStringLiteral("border-radius: %1px;").arg(width() / 2);
        QString background;
        QString label;
        if (m_selected) {
            background = QStringLiteral("#CalendarItemBg {background: #00B0AE;%1}").arg(radius);
            label = QStringLiteral("#labelTime{color: #FFFFFF;} #labelTime:disabled{color: #999999;}");
        } else if (m_today) {
            background = QStringLiteral("#CalendarItemBg{background: transparent;%1}").arg(radius);
            label = QStringLiteral("#labelTime{color: #009688;} #labelTime:disabled{color: #999999;}");
        } else {
            background = QStringLiteral("#CalendarItemBg {background: transparent;%1}").arg(radius);
            label = m_hovered ? QStringLiteral("#labelTime{color: #FFFFFF;} #labelTime:disabled{color: #666666;}")
                              : QStringLiteral("#labelTime{color: #FFFFFF;} #labelTime:disabled{color: #999999;}");
        }
        m_background->setStyleSheet(background);
        m_labelTime->setStyleSheet(label);
    }
};

} // namespace

CLfCalendar::CLfCalendar(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    // The system shadow is switched off because the effect below draws its own, and the
    // translucent window lets that shadow fade out over whatever lies behind.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(0, 0, 0, 60));
    shadow->setBlurRadius(6);
    // The lookup depends on buildForm having created a widget named "CalendarBg"; the result is
    // used without a null check.
    findChild<QWidget *>(QStringLiteral("CalendarBg"))->setGraphicsEffect(shadow);

    m_items = addDayCells(
        this,
        [this] {
            auto *item = new CLfCalendarItem(this);
            item->setFixedSize(28, 28);
            return item;
        },
        [this](int index, int monthOffset) { slotMouseClickDay(index, monthOffset); });
    // At this point of construction the virtual call already lands in this class's
    // setCurrentDateTime, so the title is set as well. It needs m_title and m_items to be ready.
    // The sigClicked it emits comes before a caller can connect.
    showToday();

    connectMonthButtons(
        this, [this] { onLastMonthClicked(); }, [this] { onNextMonthClicked(); });
    connect(findChild<QPushButton *>(QStringLiteral("btn_LastYear")), &QPushButton::clicked, this,
        [this] { stepYear(-1); });
    connect(
        findChild<QPushButton *>(QStringLiteral("btn_NextYear")), &QPushButton::clicked, this, [this] { stepYear(1); });
    setFixedSize(280, 300);
}

CLfCalendar::~CLfCalendar() = default;

void CLfCalendar::buildForm()
{
    QVBoxLayout *column = buildCalendarForm(
        this, "CLfCalendar", QSize(), calendarFormStyle(5, 13, QStringLiteral("#00B0AE"), 10), 6, 10, 10);
    QHBoxLayout *titleRow = addCalendarStrip(column, "widgetTitle", 34);
    calendarTitleButton(titleRow, "btn_LastYear", QStringLiteral("《"));
    calendarTitleButton(titleRow, "btn_LastMonth", QStringLiteral("<"))->setFlat(true);
    m_title = new QLabel(QStringLiteral("2016年12月"), titleRow->parentWidget());
    m_title->setObjectName(QStringLiteral("lab_YearMonthHint"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setMinimumWidth(76);
    titleRow->addWidget(m_title, 1);
    calendarTitleButton(titleRow, "btn_NextMonth", QStringLiteral(">"))->setFlat(true);
    calendarTitleButton(titleRow, "btn_NextYear", QStringLiteral("》"));

    static const char *const kNames[7] = { "SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT" };
    addWeekStrip(column, 20, 4, nullptr, kNames, WeekDayLayout::Spread);
    // The text is worked out from the stored month at the moment of the call, untranslated
    // "2024Y3M" for March 2024. setCurrentDateTime builds the same format, so change both
    // together.
    followLanguage(m_title, [this] { return m_year > 0 ? tr("%1Y%2M").arg(m_year).arg(m_month) : QString(); });
    addDayGridStrip(column);
}

void CLfCalendar::setCurrentDateTime(int year, int month, int day, const bool &emitSignal)
{
    // The base fill only switches the today and selected marks on, so without this reset the
    // previous day would stay marked.
    initCalendarProperty();
    CLfCalendarI::setCurrentDateTime(year, month, day, emitSignal);
    m_title->setText(tr("%1Y%2M").arg(year).arg(month));
    if (emitSignal)
        emit sigClicked(QDate(year, month, day));
}

void CLfCalendar::slotMouseClickDay(int index, int monthOffset) { showClickedDay(index, monthOffset); }
void CLfCalendar::onLastMonthClicked() { showMonthStep(-1); }
void CLfCalendar::onNextMonthClicked() { showMonthStep(1); }

// Going to day 1 keeps the date valid in every year: from 29 February 2024 a step forward gives 1
// February 2025.
void CLfCalendar::stepYear(int years) { setCurrentDateTime(m_year + years, m_month, 1, true); }
