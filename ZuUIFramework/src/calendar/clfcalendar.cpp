#include "clfcalendar.h"

#include "calendaritembase_p.h"

#include <QDate>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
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
    void refreshLook() override
    {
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

QPushButton *titleButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(20, 20);
    return button;
}

} // namespace

CLfCalendar::CLfCalendar(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(0, 0, 0, 60));
    shadow->setBlurRadius(6);
    findChild<QWidget *>(QStringLiteral("CalendarBg"))->setGraphicsEffect(shadow);

    auto *grid = findChild<QGridLayout *>(QStringLiteral("gridLayoutDays"));
    grid->setSpacing(8);
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 7; ++column) {
            auto *item = new CLfCalendarItem(this);
            item->setFixedSize(28, 28);
            grid->addWidget(item, row, column, Qt::AlignCenter);
            m_items.append(item);
            connect(item, &CalendarItemBase::sigMouseClick, this, &CLfCalendar::slotMouseClickDay);
        }
    }
    initCalendarProperty();
    const QDate today = QDate::currentDate();
    setCurrentDateTime(today.year(), today.month(), today.day(), true);

    connect(findChild<QPushButton *>(QStringLiteral("btn_LastMonth")), &QPushButton::clicked, this,
        &CLfCalendar::onLastMonthClicked);
    connect(findChild<QPushButton *>(QStringLiteral("btn_NextMonth")), &QPushButton::clicked, this,
        &CLfCalendar::onNextMonthClicked);
    connect(findChild<QPushButton *>(QStringLiteral("btn_LastYear")), &QPushButton::clicked, this,
        [this] { stepYear(-1); });
    connect(
        findChild<QPushButton *>(QStringLiteral("btn_NextYear")), &QPushButton::clicked, this, [this] { stepYear(1); });
    setFixedSize(280, 300);
}

CLfCalendar::~CLfCalendar() = default;

void CLfCalendar::buildForm()
{
    setObjectName(QStringLiteral("CLfCalendar"));
    setStyleSheet(calendarFormStyle(5, 13, QStringLiteral("#00B0AE"), 10));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("CalendarBg"));
    outer->addWidget(background);
    auto *column = new QVBoxLayout(background);
    column->setSpacing(10);
    column->setContentsMargins(4, 4, 4, 10);

    auto *title = new QWidget(background);
    title->setObjectName(QStringLiteral("widgetTitle"));
    title->setFixedHeight(34);
    auto *titleRow = new QHBoxLayout(title);
    titleRow->addWidget(titleButton(title, "btn_LastYear", QStringLiteral("《")));
    QPushButton *lastMonth = titleButton(title, "btn_LastMonth", QStringLiteral("<"));
    lastMonth->setFlat(true);
    titleRow->addWidget(lastMonth);
    m_title = new QLabel(QStringLiteral("2016年12月"), title);
    m_title->setObjectName(QStringLiteral("lab_YearMonthHint"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setMinimumWidth(76);
    titleRow->addWidget(m_title, 1);
    QPushButton *nextMonth = titleButton(title, "btn_NextMonth", QStringLiteral(">"));
    nextMonth->setFlat(true);
    titleRow->addWidget(nextMonth);
    titleRow->addWidget(titleButton(title, "btn_NextYear", QStringLiteral("》")));
    column->addWidget(title);

    auto *week = new QWidget(background);
    week->setObjectName(QStringLiteral("widgetWeek"));
    week->setFixedHeight(20);
    auto *weekRow = new QHBoxLayout(week);
    weekRow->setSpacing(4);
    weekRow->setContentsMargins(0, 0, 0, 0);
    const char *const names[7] = { "SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT" };
    for (int i = 0; i < 7; ++i) {
        auto *label = new QLabel(QString::fromLatin1(names[i]), week);
        label->setObjectName(QStringLiteral("lab_Day_%1").arg(i));
        label->setAlignment(Qt::AlignCenter);
        weekRow->addWidget(label);
    }
    column->addWidget(week);

    auto *days = new QWidget(background);
    days->setObjectName(QStringLiteral("widgetDays"));
    auto *daysRow = new QHBoxLayout(days);
    daysRow->setContentsMargins(0, 0, 0, 0);
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayoutDays"));
    daysRow->addStretch();
    daysRow->addLayout(grid);
    daysRow->addStretch();
    column->addWidget(days, 1);
}

void CLfCalendar::setCurrentDateTime(int year, int month, int day, const bool &emitSignal)
{
    initCalendarProperty();
    CLfCalendarI::setCurrentDateTime(year, month, day, emitSignal);
    m_title->setText(tr("%1Y%2M").arg(year).arg(month));
    if (emitSignal)
        emit sigClicked(QDate(year, month, day));
}

void CLfCalendar::slotMouseClickDay(int index, int monthOffset)
{
    if (takeClickedDay(index, monthOffset))
        setCurrentDateTime(m_year, m_month, m_day, true);
}

void CLfCalendar::onLastMonthClicked()
{
    const QDate first = QDate(m_year, m_month, 1).addMonths(-1);
    setCurrentDateTime(first.year(), first.month(), 1, true);
}

void CLfCalendar::onNextMonthClicked()
{
    const QDate first = QDate(m_year, m_month, 1).addMonths(1);
    setCurrentDateTime(first.year(), first.month(), 1, true);
}

void CLfCalendar::stepYear(int years) { setCurrentDateTime(m_year + years, m_month, 1, true); }
