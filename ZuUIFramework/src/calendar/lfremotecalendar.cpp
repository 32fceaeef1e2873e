#include "lfremotecalendar.h"

#include "calendaritembase_p.h"

#include <QCoreApplication>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

class LfRemoteCalendarItem : public CalendarItemBase
{
public:
    explicit LfRemoteCalendarItem(QWidget *parent)
        : CalendarItemBase(parent, QStringLiteral("LfRemoteCalendarItem"), QSize(74, 76))
    {
        setFixedSize(56, 51);
        m_labelTime->setFixedSize(30, 30);
        m_labelTime->setStyleSheet(QStringLiteral("QLabel{border:none;font-size:12px;color:#FFFFFF}"));
        m_labelClass = new QLabel(m_background);
        m_labelClass->setObjectName(QStringLiteral("labelClass"));
        m_labelClass->setFixedSize(8, 8);
        m_labelClass->setStyleSheet(QStringLiteral("QLabel{border:none;font-size:10px;color:#FFFFFF;"
                                                   "background:rgba(44,125,251,0.4);border-radius: 4px;}"));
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
        column->addStretch();
    }

    void setClassTotal(int total) override
    {
        CalendarItemBase::setClassTotal(total);
        m_labelClass->setVisible(total > 0);
    }

    QLabel *dot() const { return m_labelClass; }

protected:
    void refreshLook() override
    {
        const QString radius = QStringLiteral("border-radius: %1px;").arg(m_labelTime->width() / 2);
        m_labelClass->setStyleSheet(
            QStringLiteral("QLabel{background-color: rgba(44,125,251,0.4);border-radius: 4px;font-size: 10px;"
                           "color: #FFFFFF;                            font-family: \"Microsoft YaHei\";}"));
        QString label;
        if (m_selected)
            label = QStringLiteral("QLabel#labelTime{color: #FFFFFF;font-size: 14px;background: rgba(222, 111, "
                                   "111, 255);%1}                                #labelTime:disabled{color: #999999;}")
                        .arg(radius);
        else if (m_today)
            label = QStringLiteral("#labelTime{color: #FFFFFF;border:1px solid rgba(222, 111, 111, 255);         "
                                   "                           %1font-size: 14px;}                                  "
                                   "   #labelTime:disabled{color: #999999;}")
                        .arg(radius);
        else if (m_hovered)
            label = QStringLiteral("#labelTime{color: #FFFFFF;font-size: 14px;}                                  "
                                   "      #labelTime:disabled{color: #666666;}");
        else
            label = QStringLiteral("#labelTime{color: #FFFFFF;font-size: 14px;}                                  "
                                   "      #labelTime:disabled{color: #999999;}");
        m_labelTime->setStyleSheet(label);
    }

private:
    QLabel *m_labelClass = nullptr;
};

QPushButton *titleButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(20, 20);
    return button;
}

QPushButton *monthButton(QWidget *parent, const char *name, const QString &image)
{
    QPushButton *button = titleButton(parent, name, QString());
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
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
    findChild<QPushButton *>(QStringLiteral("btn_LastYear"))->hide();
    findChild<QPushButton *>(QStringLiteral("btn_NextYear"))->hide();
    m_title->setStyleSheet(QStringLiteral("QWidget#lab_YearMonthHint{color: #FFFFFF;font-size: 14px;letter-spacing: "
                                          "4px;                                    font-family: \"Microsoft "
                                          "Yahei\";font-weight: 600;}"));
    findChild<QWidget *>(QStringLiteral("widgetTitle"))
        ->setStyleSheet(QStringLiteral("QWidget#widgetTitle{border:0px;}"));
    auto *week = findChild<QWidget *>(QStringLiteral("widgetWeek"));
    week->setStyleSheet(QStringLiteral("QWidget#widgetWeek{border-bottom:1 px solid rgba(235, 235, 235, 255);}"));
    for (int i = 0; i < 7; ++i)
        week->findChild<QLabel *>(QStringLiteral("lab_Day_%1").arg(i))
            ->setStyleSheet(QStringLiteral(
                "QLabel{color: #FFFFFF;font-size: 14px;font-weight: 400;font-family: \"Microsoft Yahei\";}"));

    auto *grid = findChild<QGridLayout *>(QStringLiteral("gridLayoutDays"));
    grid->setSpacing(8);
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 7; ++column) {
            auto *item = new LfRemoteCalendarItem(this);
            grid->addWidget(item, row, column, Qt::AlignCenter);
            m_items.append(item);
            connect(item, &CalendarItemBase::sigMouseClick, this, &LfRemoteCalendar::slotMouseClickDay);
        }
    }
    initCalendarProperty();
    const QDate today = QDate::currentDate();
    setCurrentDateTime(today.year(), today.month(), today.day(), true);

    connect(findChild<QPushButton *>(QStringLiteral("btn_LastMonth")), &QPushButton::clicked, this,
        &LfRemoteCalendar::onLastMonthClicked);
    connect(findChild<QPushButton *>(QStringLiteral("btn_NextMonth")), &QPushButton::clicked, this,
        &LfRemoteCalendar::onNextMonthClicked);
    setMinimumSize(475, 480);
}

LfRemoteCalendar::~LfRemoteCalendar() = default;

void LfRemoteCalendar::buildForm()
{
    setObjectName(QStringLiteral("LfRemoteCalendar"));
    resize(512, 286);
    setStyleSheet(calendarFormStyle(2, 14, QStringLiteral("#FFFFFF"), 14));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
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
    titleRow->setSpacing(30);
    titleRow->addStretch();
    titleRow->addWidget(titleButton(title, "btn_LastYear", QStringLiteral("《")));
    titleRow->addWidget(monthButton(title, "btn_LastMonth", QStringLiteral("leftCalendar")));
    m_title = new QLabel(title);
    m_title->setObjectName(QStringLiteral("lab_YearMonthHint"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setMinimumSize(80, 34);
    titleRow->addWidget(m_title);
    titleRow->addWidget(monthButton(title, "btn_NextMonth", QStringLiteral("rightCalendar")));
    titleRow->addWidget(titleButton(title, "btn_NextYear", QStringLiteral("》")));
    titleRow->addStretch();
    column->addWidget(title);

    auto *week = new QWidget(background);
    week->setObjectName(QStringLiteral("widgetWeek"));
    week->setFixedHeight(30);
    auto *weekRow = new QHBoxLayout(week);
    weekRow->setSpacing(4);
    weekRow->setContentsMargins(0, 0, 0, 0);
    const QString names[7] = { QCoreApplication::translate("LfRemoteCalendar", "日"),
        QCoreApplication::translate("LfRemoteCalendar", "一"), QCoreApplication::translate("LfRemoteCalendar", "二"),
        QCoreApplication::translate("LfRemoteCalendar", "三"), QCoreApplication::translate("LfRemoteCalendar", "四"),
        QCoreApplication::translate("LfRemoteCalendar", "五"), QCoreApplication::translate("LfRemoteCalendar", "六") };
    for (int i = 0; i < 7; ++i) {
        auto *label = new QLabel(names[i], week);
        label->setObjectName(QStringLiteral("lab_Day_%1").arg(i));
        label->setAlignment(Qt::AlignCenter);
        weekRow->addWidget(label);
    }
    column->addWidget(week);

    auto *separator = new QWidget(background);
    separator->setObjectName(QStringLiteral("widget"));
    separator->setFixedHeight(1);
    auto *separatorRow = new QHBoxLayout(separator);
    separatorRow->setContentsMargins(4, 0, 4, 0);
    auto *line = new QLabel(separator);
    line->setObjectName(QStringLiteral("label"));
    line->setStyleSheet(QStringLiteral("QLabel{border:nonel;background:#606060}"));
    separatorRow->addWidget(line);
    column->addWidget(separator);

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

QDate LfRemoteCalendar::getCurrentData() const { return QDate(m_year, m_month, m_day); }

void LfRemoteCalendar::setCurrentDateTime(int year, int month, int day, const bool &emitSignal)
{
    initCalendarProperty();
    initCleanCourseDate();
    CLfCalendarI::setCurrentDateTime(year, month, day, emitSignal);
    for (CLfCalendarItemI *item : qAsConst(m_items)) {
        for (const CalendarClassStruct &course : qAsConst(m_courseDays)) {
            if (course.year == item->year() && course.month == item->month() && course.day == item->day())
                item->setClassTotal(course.total); // a later record for the same date wins
        }
    }
    m_title->setText(calendarMonthTitle("LfRemoteCalendar", year, month));
    if (emitSignal)
        emit sigClicked(QDate(year, month, day), m_clickKind);
}

void LfRemoteCalendar::slotMouseClickDay(int index, int monthOffset)
{
    m_clickKind = 0;
    if (takeClickedDay(index, monthOffset))
        setCurrentDateTime(m_year, m_month, m_day, true);
}

void LfRemoteCalendar::onLastMonthClicked()
{
    const QDate first = QDate(m_year, m_month, 1).addMonths(-1);
    setCurrentDateTime(first.year(), first.month(), 1, true);
}

void LfRemoteCalendar::onNextMonthClicked()
{
    const QDate first = QDate(m_year, m_month, 1).addMonths(1);
    setCurrentDateTime(first.year(), first.month(), 1, true);
}
