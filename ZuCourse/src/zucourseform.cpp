/*
 * Lays out the widgets of a course dialog in one column, wires them together and turns their
 * contents into request values. The constructor makes the pop-ups, then build() makes the rows,
 * then connectAll() joins signals to both, so that order is fixed. From then on the field texts
 * are the form's state: pickers and calendar write into them, and check() reads them back. check()
 * also stores the parsed start and end, which fillBody() later sends, so a submission calls
 * check() first and goes on only if it returned true. Texts are set through ZuRetranslate
 * bindings, which keep source strings rather than finished translations.
 */
#include "zucourseform.h"

#include "lfpopupcalendar.h"
#include "zucourseclock.h"
#include "zucourselecombobox.h"
#include "zucourseleicon.h"
#include "zucourselineedit.h"
#include "zucourserollingui.h"
#include "zucourseswitch.h"
#include "zuretranslate.h"
#include "zuuihelper.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegExpValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The date field is written, read back for the calendar and parsed in check() with this one
// pattern. check() spells it out again inside its longer format, so a change here has to be made
// there too.
const QString kDay = QStringLiteral("yyyy-MM-dd");

// The form's texts are translated in the context of the dialog that shows it; listed here so the catalogue
// tools find them in both.
[[maybe_unused]] const char *const kFormTexts[] = {
    QT_TRANSLATE_NOOP("ZuCourseAdd", "CourseTitle"),
    QT_TRANSLATE_NOOP("ZuCourseAdd", "Please enter a course topic"),
    QT_TRANSLATE_NOOP("ZuCourseAdd", "OpenDate"),
    QT_TRANSLATE_NOOP("ZuCourseAdd", "OpenTime"),
    QT_TRANSLATE_NOOP("ZuCourseAdd", "SwitchOpen"),
    QT_TRANSLATE_NOOP("ZuCourseAdd", "SwitchClose"),
    QT_TRANSLATE_NOOP("ZuCourseAdd", "Members join the class automatically"),
    QT_TRANSLATE_NOOP("ZuCourseAdd", "Members join the course automatically mute"),
    QT_TRANSLATE_NOOP("ZuCourseAdd",
        "You can choose to set a 4-digit password, after setting, you need to enter the password to enter the "
        "course"),
    QT_TRANSLATE_NOOP("ZuCourseAdd", "Course password"),
    QT_TRANSLATE_NOOP("ZuCourseAdd", "Please enter the course password, which can be numbers or letters"),
    QT_TRANSLATE_NOOP("ZuCourseAdd", "Course Mode"),
    QT_TRANSLATE_NOOP("ZuCourseAdd", "Meeting Mode"),
    QT_TRANSLATE_NOOP("ZuCourseEdit", "CourseTitle"),
    QT_TRANSLATE_NOOP("ZuCourseEdit", "Please enter a course topic"),
    QT_TRANSLATE_NOOP("ZuCourseEdit", "OpenDate"),
    QT_TRANSLATE_NOOP("ZuCourseEdit", "OpenTime"),
    QT_TRANSLATE_NOOP("ZuCourseEdit", "SwitchOpen"),
    QT_TRANSLATE_NOOP("ZuCourseEdit", "SwitchClose"),
    QT_TRANSLATE_NOOP("ZuCourseEdit", "Members join the class automatically"),
    QT_TRANSLATE_NOOP("ZuCourseEdit", "Members join the course automatically mute"),
    QT_TRANSLATE_NOOP("ZuCourseEdit",
        "You can choose to set a 4-digit password, after setting, you need to enter the password to enter the "
        "course"),
    QT_TRANSLATE_NOOP("ZuCourseEdit", "Course password"),
    QT_TRANSLATE_NOOP("ZuCourseEdit", "Please enter the course password, which can be numbers or letters"),
    QT_TRANSLATE_NOOP("ZuCourseEdit", "Course Mode"),
    QT_TRANSLATE_NOOP("ZuCourseEdit", "Meeting Mode"),
    QT_TRANSLATE_NOOP("ZuCourseAdd", "The topic cannot be empty"),
    QT_TRANSLATE_NOOP("ZuCourseAdd", "Please select a start time"),
    QT_TRANSLATE_NOOP("ZuCourseAdd", "Please select a meeting duration"),
    QT_TRANSLATE_NOOP("ZuCourseAdd", "The end time cannot be earlier than the start time"),
    QT_TRANSLATE_NOOP("ZuCourseAdd", "Please enter a 4-digit password"),
    QT_TRANSLATE_NOOP("ZuCourseEdit", "The topic cannot be empty"),
    QT_TRANSLATE_NOOP("ZuCourseEdit", "Please select a start time"),
    QT_TRANSLATE_NOOP("ZuCourseEdit", "Please select a meeting duration"),
    QT_TRANSLATE_NOOP("ZuCourseEdit", "The end time cannot be earlier than the start time"),
    QT_TRANSLATE_NOOP("ZuCourseEdit", "Please enter a 4-digit password"),
};

// Yields bare declarations without a selector, so the result can serve as a label's whole style
// sheet or be placed inside the QRadioButton rule in build().
QString captionStyle(int px = 14, const char *colour = "#FFFFFF")
{
    return QStringLiteral("font-family:\"Microsoft YaHei\";font-weight:40;font-size:%1px;color:%2;")
        .arg(px)
        .arg(QLatin1String(colour));
}

// The layout has no parent yet: the caller must pass it to addLayout(), which takes ownership. The
// column itself has no spacing, so top is the whole gap above the row.
QHBoxLayout *row(int top)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, top, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// The smallest step a caption's font takes to keep its text whole in a longer language.
constexpr int kMinCaptionPx = 10;

// Shows text whole in the label's fixed width: its font steps down from px where the text needs more room.
void fitCaption(QLabel *label, const QString &text, int px, const char *colour)
{
    // Starts again from the full size on each call, so a caption shrunk for a long translation
    // grows back when the next language is shorter.
    label->setStyleSheet(captionStyle(px, colour));
    label->ensurePolished(); // the style sheet's font applies from here on
    // This is the width left for the text itself. A QLabel whose indent was not set reports a
    // negative one, which must not be subtracted as it would widen the area.
    const int area = label->contentsRect().width() - 2 * label->margin() - qMax(0, label->indent());
    QFont font = label->font();
    int fitting = px;
    // With px 14 the sizes 14, 13, 12 and 11 are measured in turn, and the first that fits wins.
    // If none does, the loop ends at 10 without measuring it, so a very long text can still be cut
    // at that size.
    for (; fitting > kMinCaptionPx; --fitting) {
        font.setPixelSize(fitting);
        if (QFontMetrics(font).horizontalAdvance(text) <= area)
            break;
    }
    // The measuring used a copy of the font, so the label takes the smaller size only through a
    // new style sheet.
    if (fitting != px)
        label->setStyleSheet(captionStyle(fitting, colour));
    label->setText(text);
}

// A label showing source in context, its font a step smaller where the text is too long for it; without a
// source it stays empty.
QLabel *caption(QWidget *parent, const char *name, int w, int h, const char *context, const char *source, int px = 14,
    const char *colour = "#FFFFFF")
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFixedSize(w, h);
    label->setStyleSheet(captionStyle(px, colour));
    // Callers that pass no source (the top title, prompts and switch states) set the text with a
    // binding of their own.
    if (source) {
        // The binding keeps the bare pointers context, source and colour, so these must outlive
        // the label. String literals do.
        ZuRetranslate::bind(label, [label, context, source, px, colour] {
            fitCaption(label, QCoreApplication::translate(context, source), px, colour);
        });
    }
    return label;
}

} // namespace

// The dialog is the QObject parent and so deletes the form. look is copied, but its context
// pointer is not duplicated and must stay valid as long as the form.
ZuCourseForm::ZuCourseForm(QDialog *dialog, QWidget *container, const Look &look)
    : QObject(dialog)
    , m_dialog(dialog)
    , m_container(container)
    , m_look(look)
{
    // The pop-ups belong to the dialog and not to the container, so they take no part in the
    // column layout. They have to exist before connectAll(), which connects to them.
    beginPicker = new ZuCourseRollingUI(dialog);
    endPicker = new ZuCourseRollingUI(dialog);
    datePopup = new LfPopupCalendar(dialog);
    beginPicker->hide();
    endPicker->hide();
    datePopup->hide();
    build(container);
    connectAll();
}

ZuCourseForm::~ZuCourseForm() = default;

// A source is found only if the catalogue has it under the dialog's class, which is why each text
// is listed once per context in kFormTexts. Without an entry Qt returns the source itself.
QString ZuCourseForm::text(const char *source) const { return QCoreApplication::translate(m_look.context, source); }

// The zero padding matters beyond looks: check() parses these texts with "hh" and "mm", which
// expect two digits.
QString ZuCourseForm::hhmm(int hour, int minute)
{
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

// Appends to the column that build() filled, so it is meant to be called once, after construction.
// Anything added to the column later would land below the button.
void ZuCourseForm::addSubmit(QPushButton *submit)
{
    // The stretch takes up spare height and keeps the line and button at the bottom; the 25 pixels
    // after it are the least gap that remains when there is no spare height.
    m_column->addStretch();
    m_column->addSpacing(25);
    auto *line = new QWidget(m_container);
    line->setObjectName(QStringLiteral("widgetLine"));
    line->setFixedSize(m_look.width, 1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background:#75777D;"));
    m_column->addWidget(line);
    auto *button = row(12);
    button->addStretch();
    submit->setObjectName(QStringLiteral("pbSubmit"));
    submit->setFixedSize(110, 35);
    button->addWidget(submit);
    button->addStretch();
    m_column->addLayout(button);
    m_column->addSpacing(12);
}

// Widgets enter the column in screen order, so moving a block of this method moves its row. Each
// addPrompt() call has to follow the row its message refers to.
void ZuCourseForm::build(QWidget *c)
{
    // stateRight does more than align the state texts: it selects the edit dialog's spacings and
    // label widths throughout this method.
    const bool edit = m_look.stateRight;
    auto *column = m_column = new QVBoxLayout(c);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *top = row(17);
    top->addSpacing(20);
    // The top bar has room beside its title: a longer translation widens the label instead of being cut.
    QLabel *topTitle
        = caption(c, "labTopbarTitle", m_look.titleSize.width(), m_look.titleSize.height(), nullptr, nullptr);
    // After the dialog's own binding: the window title is already in the new language.
    ZuRetranslate::bind(topTitle,
        [this, topTitle] { ZuUIHelper::setWideningText(topTitle, m_dialog->windowTitle(), m_look.titleSize.width()); });
    top->addWidget(topTitle);
    top->addStretch();
    pbClose = new QPushButton(c);
    pbClose->setObjectName(QStringLiteral("pbClose"));
    pbClose->setFixedSize(20, 20);
    pbClose->setCursor(Qt::PointingHandCursor);
    pbClose->setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/ZuCourse/res/img/Close4.svg);border:none;}"));
    top->addWidget(pbClose);
    top->addSpacing(20);
    column->addLayout(top);

    // i is the index check() uses, not the position on screen: 0 is under the title, 1 under the
    // date, 3 under the times and 2 under the password. The row starts hidden and takes no height
    // until prompt() shows it.
    auto addPrompt = [&](int i, const char *name, int left) {
        m_promptRow[i] = new QWidget(c);
        auto *layout = new QHBoxLayout(m_promptRow[i]);
        layout->setContentsMargins(left, 0, 20, 0);
        layout->setSpacing(0);
        layout->addSpacing(80);
        // The text that says what to change is as large as the field captions, not a footnote.
        m_prompt[i] = caption(m_promptRow[i], name, 400, 20, nullptr, nullptr, 14, "#DE6F6F");
        // Lifts the fixed width that caption() set, so a long message may use the room the row
        // has. The height stays fixed at 20.
        m_prompt[i]->setMinimumWidth(0);
        m_prompt[i]->setMaximumWidth(QWIDGETSIZE_MAX);
        m_prompt[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Until prompt() has stored a source there is nothing to translate. Afterwards the last
        // message follows a language change, even while its row is hidden.
        ZuRetranslate::bind(m_prompt[i], [this, i] {
            if (m_promptSource[i])
                m_prompt[i]->setText(text(m_promptSource[i]));
        });
        layout->addWidget(m_prompt[i]);
        layout->addStretch();
        m_promptRow[i]->hide();
        column->addWidget(m_promptRow[i]);
    };

    auto *title = row(20);
    title->addSpacing(20);
    title->addWidget(caption(c, "labCourseTitle", 60, 17, m_look.context, "CourseTitle"));
    title->addSpacing(15);
    leTitle = new ZuCourseLineEdit(c);
    ZuRetranslate::bind(leTitle, [this] { leTitle->setPlaceholderText(text("Please enter a course topic")); });
    leTitle->setMaxLength(25);
    title->addWidget(leTitle);
    title->addStretch();
    column->addLayout(title);
    addPrompt(0, "labPrompt1", 20);

    auto *date = row(25);
    date->addSpacing(20);
    date->addWidget(caption(c, "labOpenTime", 60, 17, m_look.context, "OpenDate"));
    date->addSpacing(15);
    leOpenDate = new ZuCourseLEIcon(c, 2);
    leOpenDate->setObjectName(QStringLiteral("leOpenDate"));
    leOpenDate->setRightIcon(QStringLiteral(":/ZuCourse/res/img/Calendar.svg"));
    leOpenDate->setEditSize(201, 33);
    // Today by the course clock is the starting value, so the empty-date check normally finds a
    // date here.
    leOpenDate->setText(ZuCourseClock::now().date().toString(kDay));
    leOpenDate->setInputEnabled(false);
    leOpenDate->setDateCheck(true, kDay);
    date->addWidget(leOpenDate);
    date->addStretch();
    column->addLayout(date);
    addPrompt(1, "labPrompt2", 20);

    auto *time = row(25);
    time->addSpacing(20);
    time->addWidget(caption(c, "labCruseDuration", 60, 17, m_look.context, "OpenTime"));
    time->addSpacing(15);
    // Both boxes start with the same text, "00:50". Left like that, check() refuses them, because
    // the start has to be strictly before the end; setTimes() or the pickers replace the values.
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
    cbBegin = makeTime("cbBegin");
    time->addWidget(cbBegin);
    time->addSpacing(8);
    auto *to = new QLabel(c);
    to->setObjectName(QStringLiteral("labTimeTo"));
    to->setFixedSize(15, 6);
    to->setStyleSheet(QStringLiteral("border-image:url(:/ZuCourse/res/img/TimeTo.svg);"));
    time->addWidget(to);
    time->addSpacing(8);
    cbEnd = makeTime("cbEnd");
    time->addWidget(cbEnd);
    time->addStretch();
    if (edit)
        time->addSpacing(20);
    column->addLayout(time);
    addPrompt(3, "labPrompt4", 20);

    // sw and state are references to the form's own pointers and are filled in here. The members
    // are therefore usable only after this call, and connectAll() relies on all three rows having
    // been made.
    auto switchRow = [&](const char *name, const char *captionSource, QSize labelSize, bool open, ZuCourseSwitch *&sw,
                         QLabel *&state, const char *stateName, int gap, QLabel *desc = nullptr) {
        auto *layout = row(25);
        layout->addSpacing(edit ? 20 : 16);
        layout->addWidget(caption(c, name, labelSize.width(), labelSize.height(), m_look.context, captionSource));
        if (desc) {
            layout->addSpacing(16);
            layout->addWidget(desc);
        }
        layout->addStretch();
        sw = new ZuCourseSwitch(c);
        sw->setFixedSize(m_look.switchSize);
        // The switch's signal has no handler yet, so this shows nothing by itself; the binding
        // below writes the first state text.
        sw->setOpen(open);
        layout->addWidget(sw);
        layout->addSpacing(edit ? gap : 16);
        state = caption(c, stateName, 42, 17, nullptr, nullptr);
        // Copies the two pointers into the lambda. Capturing the reference parameters instead
        // would tie the binding to names that are gone once this call returns.
        ZuRetranslate::bind(state, [this, s = sw, l = state] { showState(s, l); });
        state->setAlignment((edit ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        layout->addWidget(state);
        layout->addSpacing(edit ? 20 : 16);
        column->addLayout(layout);
    };
    switchRow("labClassAutomatically", "Members join the class automatically", QSize(360, 25), true, stageSwitch,
        m_stageState, "labClassAutomatically", 12);
    switchRow("labAutoMute", "Members join the course automatically mute", QSize(edit ? 240 : 360, 25), false,
        muteSwitch, m_muteState, "labAutoMute", 11);
    // Made before the row because switchRow() places it between caption and switch. Its font
    // starts at 12, so only 12 and 11 are tried before the floor of 10.
    auto *desc = caption(c, "labCoursePasswdDesc", 330, 20, m_look.context,
        "You can choose to set a 4-digit password, after setting, you need to enter the password to enter the "
        "course",
        12, edit ? "#FFFFFF" : "#DFDFDF");
    switchRow("labCoursePasswd", "Course password", edit ? QSize(60, 17) : QSize(120, 17), false, passwordSwitch,
        m_passwordState, "labSwitchCoursePasswd", 11, desc);

    // Stays hidden while the password switch is off. connectAll() ties its visibility to that
    // switch, so code that changes the switch should go through setSwitch().
    widgetCoursePasswd = new QWidget(c);
    widgetCoursePasswd->setObjectName(QStringLiteral("widgetCoursePasswd"));
    widgetCoursePasswd->setFixedSize(m_look.width, 36);
    auto *pw = new QHBoxLayout(widgetCoursePasswd);
    pw->setContentsMargins(0, 0, 0, 0);
    pw->setSpacing(0);
    // In the edit dialog the field lines up with the description above it: 20 margin + 60 caption
    // + 16 gap = 96. In the other layout it starts where the caption ends: 16 + 120 = 136.
    pw->addSpacing(edit ? 96 : 136);
    leCoursePasswd = new QLineEdit(widgetCoursePasswd);
    leCoursePasswd->setObjectName(QStringLiteral("leCoursePasswd"));
    leCoursePasswd->setFixedSize(200, 36);
    ZuRetranslate::bind(leCoursePasswd, [this] {
        leCoursePasswd->setPlaceholderText(text("Please enter the course password, which can be numbers or letters"));
    });
    leCoursePasswd->setStyleSheet(QStringLiteral("QLineEdit{border-radius:4px;font-size:12px;color:#FFFFFF;"
                                                 "padding-left:6px;background:#19325C;}"));
    leCoursePasswd->setMaxLength(4);
    // The pattern limits what can be typed to ASCII letters and digits; the length limit comes
    // from setMaxLength(). Fewer than four characters can still be typed, so check() tests the
    // length. Text set by setText() is not filtered by a validator.
    leCoursePasswd->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[0-9a-zA-Z]+$"), Qt::CaseSensitive), leCoursePasswd));
    pw->addWidget(leCoursePasswd);
    pw->addStretch();
    column->addWidget(widgetCoursePasswd);
    widgetCoursePasswd->hide();
    addPrompt(2, "labPrompt3", 18);

    auto *mode = row(25);
    mode->addSpacing(20);
    auto *modeLabel = caption(c, "labCourseMode", edit ? 80 : 60, 17, m_look.context, "Course Mode");
    mode->addWidget(modeLabel);
    mode->addSpacing(29);
    const QString radio
        = QStringLiteral("QRadioButton{%1}QRadioButton::indicator{width:13px;height:13px;border-radius:7px;}"
                         "QRadioButton::indicator:checked,QRadioButton::indicator:pressed{image:url(:/ZuCourse/res/img/"
                         "radioChecked.svg);}"
                         "QRadioButton::indicator:unchecked{image:url(:/ZuCourse/res/img/radioUnCheck.svg);}")
              .arg(captionStyle());
    auto makeRadio = [&](const char *name, const char *source) {
        auto *button = ZuRetranslate::text(new QRadioButton(c), m_look.context, source);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(edit ? 100 : 120, 17);
        button->setStyleSheet(radio);
        modeGroup.addButton(button);
        return button;
    };
    QRadioButton *courseMode = makeRadio("cbCourseMode", "Course Mode");
    QRadioButton *meetingMode = makeRadio("cbMeetingMode", "Meeting Mode");
    // setChecked() is not a click, so the group's buttonClicked stays silent and modeChosen is not
    // emitted. The type held by the dialog is unaffected by this preselection.
    courseMode->setChecked(true);
    mode->addWidget(courseMode);
    mode->addSpacing(36);
    mode->addWidget(meetingMode);
    mode->addStretch();
    column->addLayout(mode);
    modeGroup.setExclusive(true);
    modeLabel->hide();
    courseMode->hide();
    meetingMode->hide();
}

// Converts the field's corner to screen coordinates by way of the dialog, then puts the pop-up 10
// pixels below the field. pickerDx is added, so a shift to the left needs a negative value: a
// field at (300, 200), 33 high, with -10 gives (290, 243).
void ZuCourseForm::showPopup(QWidget *popup, QWidget *field)
{
    const QPoint at = m_dialog->mapToGlobal(field->mapTo(m_dialog, QPoint(0, 0)));
    popup->move(at.x() + m_look.pickerDx, at.y() + field->height() + 10);
    popup->show();
}

void ZuCourseForm::connectAll()
{
    // Strips both kinds of quote as the user types or pastes: a"b'c becomes abc. setText() does
    // not emit textEdited, so the handler cannot trigger itself, and a title set by code is not
    // stripped. The early return matters because setText() moves the cursor to the end, which
    // would disturb editing in the middle of a title.
    connect(leTitle, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!text.contains(QLatin1Char('\'')) && !text.contains(QLatin1Char('"')))
            return;
        QString cleaned = text;
        cleaned.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
        leTitle->setText(cleaned);
    });
    connect(leOpenDate, &ZuCourseLEIcon::signalClicked, this, [this] {
        // Rereads the field on every click, so the calendar opens on the day now shown, including
        // one put there by setTimes().
        const QDate day = QDate::fromString(leOpenDate->text(), kDay);
        datePopup->setCurrentDateTime(day.year(), day.month(), day.day(), false, false);
        datePopup->setFixedSize(420, 420);
        showPopup(datePopup, leOpenDate);
    });
    connect(datePopup, &LfPopupCalendar::sigClicked, this, [this](const QDate &date) {
        leOpenDate->setText(date.toString(kDay));
        // Leaves the calendar up for 200 ms after the choice. With this as the context object the
        // call is dropped if the form is destroyed first.
        QTimer::singleShot(200, this, [this] { datePopup->hide(); });
    });
    // Box and picker work as a loop: the box's trigger shows or hides the picker, while submit and
    // cancel only close the box's list. The picker is hidden in the first handler alone, so
    // closing has to go through the box to keep the two in step. The lambdas copy the pointers, as
    // the parameters end with this call.
    auto wirePicker = [this](ZuCourseLEComboBox *box, ZuCourseRollingUI *picker) {
        connect(box, &ZuCourseLEComboBox::signalTriggered, this, [this, box, picker](bool open) {
            if (open)
                showPopup(picker, box);
            else
                picker->hide();
        });
        connect(picker, &ZuCourseRollingUI::signalSubmit, this, [box](int hour, int minute) {
            box->setText(hhmm(hour, minute));
            box->closeList();
        });
        connect(picker, &ZuCourseRollingUI::signalCancel, box, &ZuCourseLEComboBox::closeList);
    };
    wirePicker(cbBegin, beginPicker);
    wirePicker(cbEnd, endPicker);
    auto wireSwitch = [this](ZuCourseSwitch *sw, QLabel *state) {
        connect(sw, &ZuCourseSwitch::signalClicked, this, [this, sw, state] { showState(sw, state); });
    };
    wireSwitch(stageSwitch, m_stageState);
    wireSwitch(muteSwitch, m_muteState);
    wireSwitch(passwordSwitch, m_passwordState);
    // The signal's bool goes straight into setVisible(), so whoever emits signalClicked must pass
    // the open state, as setSwitch() does.
    connect(passwordSwitch, &ZuCourseSwitch::signalClicked, widgetCoursePasswd, &QWidget::setVisible);
    connect(&modeGroup, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this, [this] {
        // The mode is told by comparing texts, so the button and this lookup must use the same
        // context, and the two mode names must differ in every translation. "Course Mode" gives 1;
        // the other button, or none checked, gives 2.
        QAbstractButton *checked = modeGroup.checkedButton();
        emit modeChosen(checked && checked->text() == text("Course Mode") ? 1 : 2);
    });
}

// The form has a single date, so only the start's day is kept. A course from 22:00 to 00:30 the
// next day would show 00:30 as its end, and check() would place that before the start and refuse
// it.
void ZuCourseForm::setTimes(const QDateTime &start, const QDateTime &end)
{
    leOpenDate->setText(start.date().toString(kDay));
    cbBegin->setText(hhmm(start.time().hour(), start.time().minute()));
    cbEnd->setText(hhmm(end.time().hour(), end.time().minute()));
    // The pickers hold their own hour and minute apart from the box texts. Without these calls a
    // picker would open on a time other than the one shown.
    beginPicker->setHour(start.time().hour());
    beginPicker->setMinute(start.time().minute());
    endPicker->setHour(end.time().hour());
    endPicker->setMinute(end.time().minute());
}

void ZuCourseForm::showState(ZuCourseSwitch *sw, QLabel *state) const
{
    state->setText(sw->isOpen() ? text("SwitchOpen") : text("SwitchClose"));
}

void ZuCourseForm::setSwitch(ZuCourseSwitch *sw, bool open)
{
    // The signal is emitted by hand so that the handlers from connectAll() run: the state text for
    // each switch and the password row's visibility. The state is read back from the switch rather
    // than taken from open.
    sw->setOpen(open);
    emit sw->signalClicked(sw->isOpen());
}

// Keeps the pointer, not a copy, because the prompt's binding translates it again later; pass
// string literals only. Hiding an older prompt is left to check().
void ZuCourseForm::prompt(int i, const char *source)
{
    m_promptSource[i] = source;
    m_prompt[i]->setText(text(source));
    m_promptRow[i]->show();
}

// Besides testing, this stores m_start and m_end, the values fillBody() sends. Fields changed
// after the last call are not reflected in those times, so check again before each submission.
bool ZuCourseForm::check()
{
    for (QWidget *row : m_promptRow)
        row->hide();
    // prompt() returns nothing, so the comma operator runs it and then makes false the result. The
    // same form is used for every check below.
    if (leTitle->text().isEmpty())
        return prompt(0, "The topic cannot be empty"), false;
    if (leOpenDate->text().isEmpty())
        return prompt(1, "Please select a start time"), false;
    if (cbBegin->text().isEmpty() || cbEnd->text().isEmpty())
        return prompt(3, "Please select a meeting duration"), false;
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    // Both times are put on the one open date and read as local time, with the seconds appended:
    // "09:05" becomes "09:05:00".
    m_start = QDateTime::fromString(QStringLiteral("%1 %2:00").arg(leOpenDate->text(), cbBegin->text()), format);
    m_end = QDateTime::fromString(QStringLiteral("%1 %2:00").arg(leOpenDate->text(), cbEnd->text()), format);
    // The comparison is strict: 10:00 to 10:00 is refused, 10:00 to 10:01 passes.
    if (!(m_start.toMSecsSinceEpoch() < m_end.toMSecsSinceEpoch()))
        return prompt(3, "The end time cannot be earlier than the start time"), false;
    // The password counts only while its switch is on; what remains in the hidden field otherwise
    // does not block the form.
    if (passwordSwitch->isOpen() && leCoursePasswd->text().length() != 4)
        return prompt(2, "Please enter a 4-digit password"), false;
    return true;
}

// Inserts into the given object without clearing it: keys listed here are overwritten and others
// survive, so a caller can add its own before or after.
void ZuCourseForm::fillBody(QJsonObject &body, int courseModeType) const
{
    body.insert(QStringLiteral("courseName"), leTitle->text());
    // Written whatever the switch says; passwordFlag below carries whether the password is on.
    body.insert(QStringLiteral("coursePassword"), leCoursePasswd->text());
    body.insert(QStringLiteral("courseSourceType"), 2);
    body.insert(QStringLiteral("courseType"), courseModeType);
    // Milliseconds since the epoch, as a JSON number. A double holds whole numbers exactly up to
    // 2^53, far above present times, so nothing is rounded.
    body.insert(QStringLiteral("teachStime"), double(m_start.toMSecsSinceEpoch()));
    body.insert(QStringLiteral("teachEtime"), double(m_end.toMSecsSinceEpoch()));
    body.insert(QStringLiteral("passwordFlag"), passwordSwitch->isOpen() ? 1 : 0);
    body.insert(QStringLiteral("autoOnstageFlag"), stageSwitch->isOpen() ? 1 : 0);
    body.insert(QStringLiteral("autoSilentFlag"), muteSwitch->isOpen() ? 1 : 0);
    body.insert(QStringLiteral("violenceType"), 0);
}
