/*
 * Implements the day cell of the calendars and the texts and style sheets that go with it. The
 * setters and the hover events first pass the new state to CLfCalendarItemI and then, where the
 * style depends on it, call refreshLook, which CourseCalendarItemBase implements by rebuilding the
 * day label's style sheet. A press leaves the cell as a signal carrying its index and month
 * offset. The two free functions at the end produce the form's style sheet and the translated
 * month title without keeping state.
 */
#include "calendaritembase_p.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

// refreshLook is not called here, because a virtual call made during construction would not reach
// the subclass. The first setter or hover event applies the look.
CalendarItemBase::CalendarItemBase(QWidget *parent, const QString &formName, const QSize &formSize)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(formName);
    resize(formSize);
    setAttribute(Qt::WA_TranslucentBackground);
    // Without this attribute Qt sends the cell none of the hover events that event() handles.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_background = new QWidget(this);
    m_background->setObjectName(QStringLiteral("CalendarItemBg"));
    m_background->setLayoutDirection(Qt::RightToLeft);
    outer->addWidget(m_background);
    // The label is a child of the background but joins no layout here, so the constructor leaves
    // its position open.
    m_labelTime = new QLabel(QStringLiteral("1"), m_background);
    m_labelTime->setObjectName(QStringLiteral("labelTime"));
    m_labelTime->setAlignment(Qt::AlignCenter);
}

CalendarItemBase::~CalendarItemBase() = default;

void CalendarItemBase::setDate(int year, int month, int day)
{
    CLfCalendarItemI::setDate(year, month, day);
    // Single digits are padded: day 5 shows as "05", day 12 as "12".
    m_labelTime->setText(QString::asprintf("%02d", day));
    refreshLook();
}

// No refreshLook is needed, since the style sheets carry a :disabled rule that takes effect when
// the label's enabled state changes. Only the label is disabled; the cell itself stays enabled.
void CalendarItemBase::setMonthOffset(int offset)
{
    CLfCalendarItemI::setMonthOffset(offset);
    m_labelTime->setEnabled(offset == 0); // the neighbouring months' days are greyed
}

void CalendarItemBase::setToday(bool today)
{
    CLfCalendarItemI::setToday(today);
    refreshLook();
}

void CalendarItemBase::setSelected(bool selected)
{
    CLfCalendarItemI::setSelected(selected);
    refreshLook();
}

bool CalendarItemBase::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        setHovered(true);
        refreshLook();
        break;
    case QEvent::HoverLeave:
        setHovered(false);
        refreshLook();
        break;
    default:
        break;
    }
    // The event must still go to QWidget, which dispatches it to the specific handlers,
    // mousePressEvent among them.
    return QWidget::event(event);
}

// Reports on press rather than release, and for whichever button was pressed. The base handler
// runs after the signal, so a directly connected slot must not delete the cell.
void CalendarItemBase::mousePressEvent(QMouseEvent *event)
{
    emit sigMouseClick(m_index, m_monthOffset);
    QWidget::mousePressEvent(event);
}

CourseCalendarItemBase::CourseCalendarItemBase(
    QWidget *parent, const QString &formName, const QSize &cellSize, const QString &accent)
    : CalendarItemBase(parent, formName, QSize(74, 76))
    , m_accent(accent)
{
    // Overrides the 74 x 76 that the base constructor has just applied with resize.
    setFixedSize(cellSize);
    m_labelTime->setFixedSize(30, 30);
    m_labelTime->setStyleSheet(QStringLiteral("QLabel{border:none;font-size:12px;color:#FFFFFF}"));
}

CourseCalendarItemBase::~CourseCalendarItemBase() = default;

// The first state that holds wins: selected (filled with the accent), today (a 1 px accent
// outline), hovered, plain. A selected today is therefore drawn as selected. Hovering changes only
// the disabled colour, so it is visible on the neighbouring months' days alone.
void CourseCalendarItemBase::refreshLook()
{
    // Half the width turns the square label into a circle: 30 / 2 gives 15px. The text ends in a
    // semicolon so that another property can follow it directly.
    const QString radius = QStringLiteral("border-radius: %1px;").arg(m_labelTime->width() / 2);
    QString look;
    if (m_selected)
        look = QStringLiteral("QLabel#labelTime{color: #FFFFFF;font-size: 14px;background: %1;%2} "
                              "#labelTime:disabled{color: #999999;}")
                   .arg(m_accent, radius);
    else if (m_today)
        look = QStringLiteral("#labelTime{color: #FFFFFF;border:1px solid %1;%2font-size: 14px;} "
                              "#labelTime:disabled{color: #999999;}")
                   .arg(m_accent, radius);
    else if (m_hovered)
        look = QStringLiteral("#labelTime{color: #FFFFFF;font-size: 14px;} #labelTime:disabled{color: #666666;}");
    else
        look = QStringLiteral("#labelTime{color: #FFFFFF;font-size: 14px;} #labelTime:disabled{color: #999999;}");
    m_labelTime->setStyleSheet(look);
}

// The selectors are the object names given while the form is built, so renaming a part there means
// changing it here too. Each arg() fills the lowest-numbered marker left, so the calls must stay
// in the order %1 to %4. The later 14px rule for the year buttons overrides the 18px they share
// with the month buttons.
QString calendarFormStyle(int backgroundRadius, int titlePixelSize, const QString &hoverColour, int weekPixelSize)
{
    return QStringLiteral(
        "#CalendarBg{background:#19325C;border-radius:%1px;}\n"
        "#widgetTitle{/*border-bottom:1px solid #EBEBEB;*/}\n"
        "#lab_YearMonthHint{font-family:\"Microsoft YaHei\";font-size:%2px;color:#FFFFFF;}\n"
        "#btn_LastMonth,#btn_NextMonth,#btn_LastYear,#btn_NextYear{border:none;font-size:18px;"
        "color:#FFFFFF;font-weight:500;}\n"
        "#btn_LastMonth:hover,#btn_NextMonth:hover,#btn_LastYear:hover,#btn_NextYear:hover{"
        "color:%3;}\n"
        "#btn_LastYear,#btn_NextYear{font-size:14px;}\n"
        "#widgetWeek QLabel{font-family:\"微软雅黑\";font-size:%4px;color:#FFFFFF;font-weight:500;}\n")
        .arg(backgroundRadius)
        .arg(titlePixelSize)
        .arg(hoverColour)
        .arg(weekPixelSize);
}

// With the pattern "%3 %1%2%4", blank words for "Year" and "Month", and March 2024, the result is
// "Mar. 2024". A month outside 1 to 12 gets an empty name instead of reading past the table.
QString calendarMonthTitle(const char *context, int year, int month)
{
    // The macro only marks the names for the translation tools. The table holds source texts that
    // are translated at each call, so the title follows the current language.
    static const char *const kMonths[12]
        = { QT_TRANSLATE_NOOP("LfRemoteCalendar", "Jan."), QT_TRANSLATE_NOOP("LfRemoteCalendar", "Feb."),
              QT_TRANSLATE_NOOP("LfRemoteCalendar", "Mar."), QT_TRANSLATE_NOOP("LfRemoteCalendar", "Apr."),
              QT_TRANSLATE_NOOP("LfRemoteCalendar", "May."), QT_TRANSLATE_NOOP("LfRemoteCalendar", "Jun."),
              QT_TRANSLATE_NOOP("LfRemoteCalendar", "Jul."), QT_TRANSLATE_NOOP("LfRemoteCalendar", "Aug."),
              QT_TRANSLATE_NOOP("LfRemoteCalendar", "Sept."), QT_TRANSLATE_NOOP("LfRemoteCalendar", "Oct."),
              QT_TRANSLATE_NOOP("LfRemoteCalendar", "Nov."), QT_TRANSLATE_NOOP("LfRemoteCalendar", "Dec.") };
    // The month names are one list in one context for both calendars, so every catalogue that names the
    // months once names them for the date picker too.
    const QString name
        = month >= 1 && month <= 12 ? QCoreApplication::translate("LfRemoteCalendar", kMonths[month - 1]) : QString();
    // One pass, so a language may put the month first ("%3 %1%2%4"); words that are blank there (English has
    // no "Year" word) leave no space at the ends.
    return QCoreApplication::translate(context, "%1%2%3%4")
        .arg(QString::number(year), QCoreApplication::translate(context, "Year"), name,
            QCoreApplication::translate(context, "Month"))
        .trimmed();
}
