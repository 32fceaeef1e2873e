#include "lfpopupcalendar.h"

#include "calendaritembase_p.h"

#include <QCoreApplication>
#include <QDate>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

class LfPopupCalendarItem : public CalendarItemBase
{
public:
    explicit LfPopupCalendarItem(QWidget *parent)
        : CalendarItemBase(parent, QStringLiteral("LfPopupCalendarItem"), QSize(74, 76))
    {
        setFixedSize(40, 40);
        m_labelTime->setFixedSize(30, 30);
        m_labelTime->setStyleSheet(QStringLiteral("QLabel{border:none;font-size:12px;color:#FFFFFF}"));
        auto *row = new QHBoxLayout(m_background);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch();
        row->addWidget(m_labelTime);
        row->addStretch();
    }

protected:
    void refreshLook() override
    {
        const QString radius = QStringLiteral("border-radius: %1px;").arg(m_labelTime->width() / 2);
        QString label;
        if (m_selected)
            label = QStringLiteral("QLabel#labelTime{color: #FFFFFF;font-size: 14px;background: #DE6F6F;%1}       "
                                   "                         #labelTime:disabled{color: #999999;}")
                        .arg(radius);
        else if (m_today)
            label = QStringLiteral("#labelTime{color: #FFFFFF;border:1px solid #DE6F6F;                          "
                                   "          %1font-size: 14px;}                                     "
                                   "#labelTime:disabled{color: #999999;}")
                        .arg(radius);
        else if (m_hovered)
            label = QStringLiteral("#labelTime{color: #FFFFFF;font-size: 14px;}                                  "
                                   "      #labelTime:disabled{color: #666666;}");
        else
            label = QStringLiteral("#labelTime{color: #FFFFFF;font-size: 14px;}                                  "
                                   "      #labelTime:disabled{color: #999999;}");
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
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);

    findChild<QPushButton *>(QStringLiteral("btn_LastYear"))->hide();
    findChild<QPushButton *>(QStringLiteral("btn_NextYear"))->hide();
    m_title->setStyleSheet(QStringLiteral("QWidget#lab_YearMonthHint{color: #FFFFFF;font-size: 14px;letter-spacing: "
                                          "4px;                                    font-family: \"Microsoft "
                                          "Yahei\";font-weight: 600;}"));
    findChild<QWidget *>(QStringLiteral("widgetTitle"))
        ->setStyleSheet(QStringLiteral("QWidget#widgetTitle{border:0px;}"));
    auto *week = findChild<QWidget *>(QStringLiteral("widgetWeek"));
    week->setStyleSheet(QStringLiteral("QWidget#widgetWeek{border-bottom:1 px solid rgba(235, 235, 235, 255);}"));
    for (int i = 0; i < 7; ++i) {
        auto *label = week->findChild<QLabel *>(QStringLiteral("lab_Day_%1").arg(i));
        label->setStyleSheet(QStringLiteral(
            "QLabel{color: #FFFFFF;font-size: 14px;font-weight: 400;font-family: \"Microsoft Yahei\";}"));
        label->setFixedSize(47, 25);
        label->setAlignment(Qt::AlignCenter);
    }
    auto *today = findChild<QPushButton *>(QStringLiteral("btnToday"));
    today->setStyleSheet(
        QStringLiteral("QPushButton{width: 80px;height: 25px;background:#19325C;border-radius: 4px;border: 1px solid "
                       "#2C7DFB;font-size: "
                       "14px;color: #2C7DFB}QPushButton:pressed{border:none;color: #FFFFFF;background:#2C7DFB}"));

    auto *grid = findChild<QGridLayout *>(QStringLiteral("gridLayoutDays"));
    grid->setSpacing(8);
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 7; ++column) {
            auto *item = new LfPopupCalendarItem(this);
            grid->addWidget(item, row, column, Qt::AlignCenter);
            m_items.append(item);
            connect(item, &CalendarItemBase::sigMouseClick, this, &LfPopupCalendar::slotMouseClickDay);
        }
    }
    initCalendarProperty();
    const QDate now = QDate::currentDate();
    setCurrentDateTime(now.year(), now.month(), now.day(), true, false);

    // The left button shows a down arrow and goes forward; the right one shows an up arrow.
    connect(findChild<QPushButton *>(QStringLiteral("btn_LastMonth")), &QPushButton::clicked, this,
        &LfPopupCalendar::onNextMonthClicked);
    connect(findChild<QPushButton *>(QStringLiteral("btn_NextMonth")), &QPushButton::clicked, this,
        &LfPopupCalendar::onLastMonthClicked);
    connect(findChild<QPushButton *>(QStringLiteral("btn_LastYear")), &QPushButton::clicked, this,
        [this] { setCurrentDateTime(m_year - 1, m_month, 1, true, false); });
    connect(findChild<QPushButton *>(QStringLiteral("btn_NextYear")), &QPushButton::clicked, this,
        [this] { setCurrentDateTime(m_year + 1, m_month, 1, true, false); });
    connect(today, &QPushButton::clicked, this, &LfPopupCalendar::onGoToday);
}

LfPopupCalendar::~LfPopupCalendar() = default;

void LfPopupCalendar::buildForm()
{
    setObjectName(QStringLiteral("LfPopupCalendar"));
    resize(512, 357);
    setStyleSheet(calendarFormStyle(0, 13, QStringLiteral("#FFFFFF"), 10));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("CalendarBg"));
    outer->addWidget(background);
    auto *column = new QVBoxLayout(background);
    column->setSpacing(0);
    column->setContentsMargins(4, 4, 4, 4);

    auto *title = new QWidget(background);
    title->setObjectName(QStringLiteral("widgetTitle"));
    title->setFixedHeight(25);
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(6, 0, 6, 0);
    titleRow->addWidget(titleButton(title, "btn_LastYear", QStringLiteral("《")));
    titleRow->addWidget(titleButton(title, "btn_NextYear", QStringLiteral("》")));
    m_title = new QLabel(title);
    m_title->setObjectName(QStringLiteral("lab_YearMonthHint"));
    m_title->setMinimumSize(90, 25);
    m_title->setMaximumHeight(25);
    titleRow->addWidget(m_title);
    titleRow->addStretch();
    QPushButton *down = titleButton(title, "btn_LastMonth", QString());
    down->setFlat(true);
    down->setStyleSheet(QStringLiteral("image: url(:/Calendar/res/img/ID_Cbx_Down.svg);"));
    titleRow->addWidget(down);
    QPushButton *up = titleButton(title, "btn_NextMonth", QString());
    up->setFlat(true);
    up->setStyleSheet(QStringLiteral("image: url(:/Calendar/res/img/ID_Cbx_Up.svg);"));
    titleRow->addWidget(up);
    column->addWidget(title);

    auto *week = new QWidget(background);
    week->setObjectName(QStringLiteral("widgetWeek"));
    week->setFixedHeight(25);
    auto *weekRow = new QHBoxLayout(week);
    weekRow->setSpacing(0);
    weekRow->setContentsMargins(0, 0, 0, 0);
    const QString names[7] = { QCoreApplication::translate("LfPopupCalendar", "日"),
        QCoreApplication::translate("LfPopupCalendar", "一"), QCoreApplication::translate("LfPopupCalendar", "二"),
        QCoreApplication::translate("LfPopupCalendar", "三"), QCoreApplication::translate("LfPopupCalendar", "四"),
        QCoreApplication::translate("LfPopupCalendar", "五"), QCoreApplication::translate("LfPopupCalendar", "六") };
    weekRow->addStretch();
    for (int i = 0; i < 7; ++i) {
        auto *label = new QLabel(names[i], week);
        label->setObjectName(QStringLiteral("lab_Day_%1").arg(i));
        weekRow->addWidget(label);
    }
    weekRow->addStretch();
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

    auto *todayRow = new QWidget(background);
    todayRow->setObjectName(QStringLiteral("widgetToday"));
    todayRow->setFixedHeight(30);
    auto *todayLayout = new QHBoxLayout(todayRow);
    todayLayout->setContentsMargins(0, 0, 0, 0);
    auto *today = new QPushButton(tr("今天"), todayRow);
    today->setObjectName(QStringLiteral("btnToday"));
    todayLayout->addStretch();
    todayLayout->addWidget(today);
    todayLayout->addStretch();
    column->addWidget(todayRow);
}

void LfPopupCalendar::setCurrentDateTime(int year, int month, int day, const bool &emitSignal, bool monthStep)
{
    initCalendarProperty();
    initCleanCourseDate();
    CLfCalendarI::setCurrentDateTime(year, month, day, emitSignal);
    for (CLfCalendarItemI *item : qAsConst(m_items)) {
        for (const CalendarClassStruct *course : qAsConst(m_courseDays)) {
            if (course && course->year == item->year() && course->month == item->month() && course->day == item->day())
                item->setClassTotal(course->total);
        }
    }
    m_title->setText(calendarMonthTitle("LfPopupCalendar", year, month));
    if (!emitSignal)
        return;
    if (monthStep)
        emit sigMonthClicked(QDate(year, month, day), m_clickKind);
    else
        emit sigClicked(QDate(year, month, day), m_clickKind);
}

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
    m_clickKind = 0;
    if (takeClickedDay(index, monthOffset))
        setCurrentDateTime(m_year, m_month, m_day, true, false);
}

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

void LfPopupCalendar::onGoToday()
{
    m_clickKind = 0;
    const QDate now = QDate::currentDate();
    setCurrentDateTime(now.year(), now.month(), now.day(), true, false);
}
