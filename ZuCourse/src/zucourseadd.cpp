#include "zucourseadd.h"

#include "lfpopupcalendar.h"
#include "ncframelesshelper.h"
#include "zuappproperties.h"
#include "zucoursebutton.h"
#include "zucourseclock.h"
#include "zucoursedialogframe.h"
#include "zucoursehttpsession.h"
#include "zucourselecombobox.h"
#include "zucourseleicon.h"
#include "zucourselineedit.h"
#include "zucourserequest.h"
#include "zucourserollingui.h"
#include "zucourseswitch.h"
#include "zuhallmaincontrol.h"
#include "zumessagedialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegExpValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kCodeOverlap = 2005;
const QString kDay = QStringLiteral("yyyy-MM-dd");

QString captionStyle(int px = 14, const char *colour = "#FFFFFF")
{
    return QStringLiteral("font-family:\"Microsoft YaHei\";font-weight:40;font-size:%1px;color:%2;")
        .arg(px)
        .arg(QLatin1String(colour));
}

QHBoxLayout *row(int top)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, top, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QLabel *caption(
    QWidget *parent, const char *name, int w, int h, const QString &text, int px = 14, const char *colour = "#FFFFFF")
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFixedSize(w, h);
    label->setStyleSheet(captionStyle(px, colour));
    return label;
}

QString hhmm(int hour, int minute)
{
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

} // namespace

ZuCourseAdd::ZuCourseAdd(QWidget *parent)
    : QDialog(parent)
{
    m_courseModeType = 1;
    initUI();
    initConnect();
}

ZuCourseAdd::~ZuCourseAdd() { m_helper->removeFrom(this); }

void ZuCourseAdd::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void ZuCourseAdd::initUI()
{
    m_beginPicker = new ZuCourseRollingUI(this);
    m_endPicker = new ZuCourseRollingUI(this);
    m_datePopup = new LfPopupCalendar(this);
    m_beginPicker->hide();
    m_endPicker->hide();
    m_datePopup->hide();
    const ZuCourseDialogFrame::Frame frame
        = ZuCourseDialogFrame::build(this, tr("ZuCourseAdd"), QStringLiteral("ZuCourseAdd"), QSize(780, 616));
    m_helper = frame.helper;
    m_widgetContainer = frame.container;
    QWidget *c = m_widgetContainer;
    auto *column = new QVBoxLayout(c);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto addPrompt = [&](int i, const char *name, int left) {
        m_promptRow[i] = new QWidget(c);
        auto *layout = new QHBoxLayout(m_promptRow[i]);
        layout->setContentsMargins(left, 0, 20, 0);
        layout->setSpacing(0);
        layout->addSpacing(80);
        m_prompt[i] = caption(m_promptRow[i], name, 400, 15, QString(), 11, "#DE6F6F");
        m_prompt[i]->setFixedHeight(15);
        m_prompt[i]->setMinimumWidth(0);
        m_prompt[i]->setMaximumWidth(QWIDGETSIZE_MAX);
        m_prompt[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(m_prompt[i]);
        layout->addStretch();
        m_promptRow[i]->hide();
    };

    auto *top = row(17);
    top->addSpacing(20);
    top->addWidget(caption(c, "labTopbarTitle", 300, 28, windowTitle()));
    top->addStretch();
    m_pbClose = new QPushButton(c);
    m_pbClose->setObjectName(QStringLiteral("pbClose"));
    m_pbClose->setFixedSize(20, 20);
    m_pbClose->setCursor(Qt::PointingHandCursor);
    m_pbClose->setStyleSheet(
        QStringLiteral("QPushButton{border-image:url(:/ZuCourse/res/img/Close4.svg);border:none;}"));
    top->addWidget(m_pbClose);
    top->addSpacing(20);
    column->addLayout(top);

    auto *title = row(20);
    title->addSpacing(20);
    title->addWidget(caption(c, "labCourseTitle", 60, 17, tr("CourseTitle")));
    title->addSpacing(15);
    m_leTitle = new ZuCourseLineEdit(c);
    m_leTitle->setPlaceholderText(tr("Please enter a course topic"));
    m_leTitle->setMaxLength(25);
    title->addWidget(m_leTitle);
    title->addStretch();
    column->addLayout(title);
    addPrompt(0, "labPrompt1", 20);
    column->addWidget(m_promptRow[0]);

    auto *date = row(25);
    date->addSpacing(20);
    date->addWidget(caption(c, "labOpenTime", 60, 17, tr("OpenDate")));
    date->addSpacing(15);
    m_leOpenDate = new ZuCourseLEIcon(c, 2);
    m_leOpenDate->setObjectName(QStringLiteral("leOpenDate"));
    m_leOpenDate->setRightIcon(QStringLiteral(":/ZuCourse/res/img/Calendar.svg"));
    m_leOpenDate->setEditSize(201, 33);
    m_leOpenDate->setText(ZuCourseClock::now().date().toString(kDay));
    m_leOpenDate->setInputEnabled(false);
    m_leOpenDate->setDateCheck(true, kDay);
    date->addWidget(m_leOpenDate);
    date->addStretch();
    column->addLayout(date);
    addPrompt(1, "labPrompt2", 20);
    column->addWidget(m_promptRow[1]);

    auto *time = row(25);
    time->addSpacing(20);
    time->addWidget(caption(c, "labCruseDuration", 60, 17, tr("OpenTime")));
    time->addSpacing(15);
    auto makeTime = [&](const char *name) {
        auto *box = new ZuCourseLEComboBox(c, 2);
        box->setObjectName(QLatin1String(name));
        box->setEditSize(83, 33);
        box->setText(QStringLiteral("00:50"));
        box->setOpenIcon(QStringLiteral(":/ZuCourse/res/img/ComboboxUp2.svg"));
        box->setCloseIcon(QStringLiteral(":/ZuCourse/res/img/ComboboxDown2.svg"));
        box->setInputEnabled(false);
        box->setDateCheck(true, QStringLiteral("hh:mm"));
        return box;
    };
    m_cbBegin = makeTime("cbBegin");
    time->addWidget(m_cbBegin);
    time->addSpacing(8);
    auto *to = new QLabel(c);
    to->setObjectName(QStringLiteral("labTimeTo"));
    to->setFixedSize(15, 6);
    to->setStyleSheet(QStringLiteral("border-image:url(:/ZuCourse/res/img/TimeTo.svg);"));
    time->addWidget(to);
    time->addSpacing(8);
    m_cbEnd = makeTime("cbEnd");
    time->addWidget(m_cbEnd);
    time->addStretch();
    column->addLayout(time);
    addPrompt(3, "labPrompt4", 20);
    column->addWidget(m_promptRow[3]);

    auto switchRow = [&](const char *name, const QString &text, int width, bool open, ZuCourseSwitch *&sw,
                         QLabel *&state, const char *stateName, QLabel *desc = nullptr) {
        auto *layout = row(25);
        layout->addSpacing(16);
        layout->addWidget(caption(c, name, width, width == 360 ? 25 : 17, text));
        if (desc) {
            layout->addSpacing(16);
            layout->addWidget(desc);
        }
        layout->addStretch();
        sw = new ZuCourseSwitch(c);
        sw->setFixedSize(30, 24);
        sw->setOpen(open);
        layout->addWidget(sw);
        layout->addSpacing(16);
        state = caption(c, stateName, 42, 17, open ? tr("SwitchOpen") : tr("SwitchClose"));
        state->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        layout->addWidget(state);
        layout->addSpacing(16);
        column->addLayout(layout);
    };
    switchRow("labClassAutomatically", tr("Members join the class automatically"), 360, true, m_stageSwitch,
        m_stageState, "labClassAutomatically");
    switchRow("labAutoMute", tr("Members join the course automatically mute"), 360, false, m_muteSwitch, m_muteState,
        "labAutoMute");
    auto *desc = caption(c, "labCoursePasswdDesc", 330, 20,
        tr("You can choose to set a 4-digit password, after setting, you need to enter the password to enter the "
           "course"),
        12, "#DFDFDF");
    switchRow("labCoursePasswd", tr("Course password"), 120, false, m_passwordSwitch, m_passwordState,
        "labSwitchCoursePasswd", desc);

    m_widgetCoursePasswd = new QWidget(c);
    m_widgetCoursePasswd->setObjectName(QStringLiteral("widgetCoursePasswd"));
    m_widgetCoursePasswd->setFixedSize(780, 36);
    auto *pw = new QHBoxLayout(m_widgetCoursePasswd);
    pw->setContentsMargins(0, 0, 0, 0);
    pw->setSpacing(0);
    pw->addSpacing(136);
    m_leCoursePasswd = new QLineEdit(m_widgetCoursePasswd);
    m_leCoursePasswd->setObjectName(QStringLiteral("leCoursePasswd"));
    m_leCoursePasswd->setFixedSize(200, 36);
    m_leCoursePasswd->setPlaceholderText(tr("Please enter the course password, which can be numbers or letters"));
    m_leCoursePasswd->setStyleSheet(QStringLiteral("QLineEdit{border-radius:4px;font-size:12px;color:#FFFFFF;"
                                                   "padding-left:6px;background:#19325C;}"));
    m_leCoursePasswd->setMaxLength(4);
    m_leCoursePasswd->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[0-9a-zA-Z]+$"), Qt::CaseSensitive), m_leCoursePasswd));
    pw->addWidget(m_leCoursePasswd);
    pw->addStretch();
    column->addWidget(m_widgetCoursePasswd);
    m_widgetCoursePasswd->hide();
    addPrompt(2, "labPrompt3", 18);
    column->addWidget(m_promptRow[2]);

    auto *mode = row(25);
    mode->addSpacing(20);
    auto *modeLabel = caption(c, "labCourseMode", 60, 17, tr("Course Mode"));
    mode->addWidget(modeLabel);
    mode->addSpacing(29);
    const QString radio
        = QStringLiteral("QRadioButton{%1}QRadioButton::indicator{width:13px;height:13px;border-radius:7px;}"
                         "QRadioButton::indicator:checked,QRadioButton::indicator:pressed{image:url(:/ZuCourse/res/img/"
                         "radioChecked.svg);}"
                         "QRadioButton::indicator:unchecked{image:url(:/ZuCourse/res/img/radioUnCheck.svg);}")
              .arg(captionStyle());
    auto *courseMode = new QRadioButton(tr("Course Mode"), c);
    courseMode->setObjectName(QStringLiteral("cbCourseMode"));
    courseMode->setFixedSize(120, 17);
    courseMode->setStyleSheet(radio);
    courseMode->setChecked(true);
    auto *meetingMode = new QRadioButton(tr("Meeting Mode"), c);
    meetingMode->setObjectName(QStringLiteral("cbMeetingMode"));
    meetingMode->setFixedSize(120, 17);
    meetingMode->setStyleSheet(radio);
    mode->addWidget(courseMode);
    mode->addSpacing(36);
    mode->addWidget(meetingMode);
    mode->addStretch();
    column->addLayout(mode);
    m_modeGroup.addButton(courseMode);
    m_modeGroup.addButton(meetingMode);
    m_modeGroup.setExclusive(true);
    modeLabel->hide();
    courseMode->hide();
    meetingMode->hide();
    m_courseModeType = 2;

    column->addStretch(0);
    column->addSpacing(25);
    auto *line = new QWidget(c);
    line->setObjectName(QStringLiteral("widgetLine"));
    line->setFixedSize(780, 1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background:#75777D;"));
    column->addWidget(line);

    auto *submit = row(12);
    submit->addStretch();
    m_pbSubmit = new ZuCourseButton(c, ZuCourseButton::Outline);
    m_pbSubmit->setObjectName(QStringLiteral("pbSubmit"));
    m_pbSubmit->setFixedSize(110, 35);
    m_pbSubmit->setText(tr("Course Create"));
    submit->addWidget(m_pbSubmit);
    submit->addStretch();
    column->addLayout(submit);
    column->addSpacing(12);
}

void ZuCourseAdd::showPopup(QWidget *popup, QWidget *field, int dx)
{
    const QPoint at = mapToGlobal(field->mapTo(this, QPoint(0, 0)));
    popup->move(at.x() + dx, at.y() + field->height() + 10);
    popup->show();
}

void ZuCourseAdd::initConnect()
{
    connect(m_leTitle, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!text.contains(QLatin1Char('\'')) && !text.contains(QLatin1Char('"')))
            return;
        QString cleaned = text;
        cleaned.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
        m_leTitle->setText(cleaned);
    });
    connect(m_leOpenDate, &ZuCourseLEIcon::signalClicked, this, [this] {
        const QDate day = QDate::fromString(m_leOpenDate->text(), kDay);
        m_datePopup->setCurrentDateTime(day.year(), day.month(), day.day(), false, false);
        m_datePopup->setFixedSize(420, 420);
        showPopup(m_datePopup, m_leOpenDate, -10);
    });
    connect(m_datePopup, &LfPopupCalendar::sigClicked, this, [this](const QDate &date) {
        m_leOpenDate->setText(date.toString(kDay));
        QTimer::singleShot(200, this, [this] { m_datePopup->hide(); });
    });
    auto wirePicker = [this](ZuCourseLEComboBox *box, ZuCourseRollingUI *picker) {
        connect(box, &ZuCourseLEComboBox::signalTriggered, this, [this, box, picker](bool open) {
            if (open)
                showPopup(picker, box, -8);
            else
                picker->hide();
        });
        connect(picker, &ZuCourseRollingUI::signalSubmit, this, [box](int hour, int minute) {
            box->setText(hhmm(hour, minute));
            box->closeList();
        });
        connect(picker, &ZuCourseRollingUI::signalCancel, box, &ZuCourseLEComboBox::closeList);
    };
    wirePicker(m_cbBegin, m_beginPicker);
    wirePicker(m_cbEnd, m_endPicker);
    auto wireSwitch = [this](ZuCourseSwitch *sw, QLabel *state) {
        connect(sw, &ZuCourseSwitch::signalClicked, this,
            [this, state](bool open) { state->setText(open ? tr("SwitchOpen") : tr("SwitchClose")); });
    };
    wireSwitch(m_stageSwitch, m_stageState);
    wireSwitch(m_muteSwitch, m_muteState);
    wireSwitch(m_passwordSwitch, m_passwordState);
    connect(m_passwordSwitch, &ZuCourseSwitch::signalClicked, m_widgetCoursePasswd, &QWidget::setVisible);
    connect(&m_modeGroup, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
        [this](QAbstractButton *button) { m_courseModeType = button->text() == tr("Course Mode") ? 1 : 2; });
    connect(m_pbClose, &QPushButton::clicked, this, [this] {
        close();
        emit signalClose();
    });
    connect(m_pbSubmit, &ZuCourseButton::signalClicked, this, &ZuCourseAdd::submit);

    const QDateTime now = ZuCourseClock::now();
    const QDateTime end = now.addSecs(2400);
    m_beginPicker->setHour(now.time().hour());
    m_beginPicker->setMinute(now.time().minute());
    m_cbBegin->setText(hhmm(now.time().hour(), now.time().minute()));
    m_endPicker->setHour(end.time().hour());
    m_endPicker->setMinute(end.time().minute());
    m_cbEnd->setText(hhmm(end.time().hour(), end.time().minute()));
}

void ZuCourseAdd::prompt(QWidget *row, QLabel *label, const QString &text)
{
    label->setText(text);
    row->show();
}

void ZuCourseAdd::submit()
{
    for (QWidget *row : m_promptRow)
        row->hide();
    if (m_leTitle->text().isEmpty())
        return prompt(m_promptRow[0], m_prompt[0], QStringLiteral("The topic cannot be empty"));
    if (m_leOpenDate->text().isEmpty())
        return prompt(m_promptRow[1], m_prompt[1], QStringLiteral("Please select a start time"));
    if (m_cbBegin->text().isEmpty() || m_cbEnd->text().isEmpty())
        return prompt(m_promptRow[3], m_prompt[3], QStringLiteral("Please select a meeting duration"));
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    const QDateTime start
        = QDateTime::fromString(QStringLiteral("%1 %2:00").arg(m_leOpenDate->text(), m_cbBegin->text()), format);
    const QDateTime end
        = QDateTime::fromString(QStringLiteral("%1 %2:00").arg(m_leOpenDate->text(), m_cbEnd->text()), format);
    if (!(start.toMSecsSinceEpoch() < end.toMSecsSinceEpoch()))
        return prompt(
            m_promptRow[3], m_prompt[3], QStringLiteral("The end time cannot be earlier than the start time"));
    if (m_passwordSwitch->isOpen() && m_leCoursePasswd->text().length() != 4)
        return prompt(m_promptRow[2], m_prompt[2], QStringLiteral("Please enter a 4-digit password"));

    m_body.insert(QStringLiteral("courseName"), m_leTitle->text());
    m_body.insert(QStringLiteral("coursePassword"), m_leCoursePasswd->text());
    m_body.insert(QStringLiteral("courseSourceType"), 2);
    m_body.insert(QStringLiteral("courseType"), m_courseModeType);
    m_body.insert(QStringLiteral("teachStime"), double(start.toMSecsSinceEpoch()));
    m_body.insert(QStringLiteral("teachEtime"), double(end.toMSecsSinceEpoch()));
    m_body.insert(QStringLiteral("passwordFlag"), m_passwordSwitch->isOpen() ? 1 : 0);
    m_body.insert(QStringLiteral("autoOnstageFlag"), m_stageSwitch->isOpen() ? 1 : 0);
    m_body.insert(QStringLiteral("autoSilentFlag"), m_muteSwitch->isOpen() ? 1 : 0);
    m_body.insert(QStringLiteral("violenceType"), 0);
    m_body.remove(QStringLiteral("areaId"));
    m_body.remove(QStringLiteral("schoolId"));
    if (qApp->property(ZuAppProperty::kZuRoleLevel).toInt() == 2)
        m_body.insert(QStringLiteral("areaId"), qApp->property(ZuAppProperty::kZuAreaId).toString());
    else
        m_body.insert(QStringLiteral("schoolId"), qApp->property(ZuAppProperty::kZuSchoolId).toString());
    send(false);
}

void ZuCourseAdd::send(bool resend)
{
    m_pending = ZuCourseHttpSession::getInstance()->courseAdd(
        QJsonDocument(m_body).toJson(QJsonDocument::Compact), ZuCourseHttpSession::tokenHeaders());
    m_pbSubmit->setEnabled(false);
    connect(m_pending, &ZuCourseRequest::finished, this,
        [this, resend](ZuCourseRequest::Outcome outcome, const QString &, const QJsonValue &data, int code) {
            // Every outcome, a 403 and a network error included, gives Submit back.
            m_pbSubmit->setEnabled(true);
            const QJsonObject envelope = data.toObject();
            if (outcome == ZuCourseRequest::Outcome::Succeeded) {
                emit m_pbClose->clicked(false);
                emit signalCourseAddSubmit(
                    true, QStringLiteral("创建课程成功"), envelope.value(QLatin1String("data")).toString());
                return;
            }
            if (outcome == ZuCourseRequest::Outcome::Failed && code == kCodeOverlap && !resend) {
                hide();
                ZuMessageDialog ask(ZuHallMainControl::getInstance()->hallMainWidget());
                ask.setModal(true);
                ask.showCloseBtn(true);
                ask.setMsgText(QStringLiteral("Meeting time conflits,continue?"));
                ask.setIsCancel(true);
                if (ask.exec() == 1) {
                    m_body.insert(QStringLiteral("violenceType"), 1);
                    send(true);
                } else {
                    show();
                }
                return;
            }
            // After a confirmed overlap the dialog was hidden: bring it back whatever went wrong.
            if (resend)
                show();
            if (outcome == ZuCourseRequest::Outcome::Failed)
                emit signalCourseAddSubmit(false, envelope.value(QLatin1String("errorMsg")).toString(), QString());
        });
}
