/*
 * Builds the room's settings dialog, with a page of three switches beside the video, audio and
 * recording pages, in the frame it shares with the hall's dialog. The switch page reads its stored
 * values once and copies them into the room options kept by ZuSettingsControl; after that each
 * click updates one field there and then stores it. Entry handlers change the page while the
 * button group's handler repaints the menu. The close button and reject both end in closeDialog,
 * which hides the window and informs the listeners.
 */
#include "zumenusetting.h"

#include "messagedispatcher.h"
#include "zuappproperties.h"
#include "zucourseswitch.h"
#include "zuhallmaincontrol.h"
#include "zupagerows.h"
#include "zuretranslate.h"
#include "zusettingframe.h"
#include "zusettingkeys.h"
#include "zusettingscontrol.h"
#include "zuwidgetaudio.h"
#include "zuwidgetrecord.h"
#include "zuwidgetvideo.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace ZuSettingKeys;

namespace {
// Read from the application at each call, so a changed role counts from the next click on. An
// unset property gives 0.
int courseRole() { return qApp->property(ZuAppProperty::kCourseRole).toInt(); }

// text: a literal of the room options page's context, shown in the language of the moment.
ZuCourseSwitch *optionRow(QWidget *page, QVBoxLayout *column, const char *name, const char *text)
{
    // The label sits at the left and the stretch pushes the switch to the right edge. The text is
    // looked up at run time under the fixed context "ZuWidgetConventional"; this matches what
    // QT_TR_NOOP records for literals inside that class, so a caller in another class would find
    // no translation.
    QHBoxLayout *row = ZuPageRows::row(column, 10, 20);
    row->addWidget(ZuRetranslate::text(ZuPageRows::label(page, name, QString(), 0, 13), "ZuWidgetConventional", text));
    row->addStretch();
    auto *option = new ZuCourseSwitch(page);
    option->setFixedSize(30, 21);
    // Only a starting state: the page's constructor sets each switch to its stored value
    // afterwards.
    option->setOpen(true);
    row->addWidget(option);
    return option;
}

void lineRow(QWidget *page, QVBoxLayout *column, const char *name)
{
    ZuPageRows::row(column, 10, 20)->addWidget(ZuPageRows::separator(page, name));
}
} // namespace

// --- room options ----------------------------------------------------------------------------------

ZuWidgetConventional::ZuWidgetConventional(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ZuWidgetConventional"));
    // A plain QWidget subclass paints a style sheet background only with this attribute. The
    // selector in the sheet relies on the object name set above.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#ZuWidgetConventional{background: #0D1E3B;border: 0px;}"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Rows stack up in call order, and the final stretch takes the remaining height so that they
    // stay together at the top.
    switchAccessTips = optionRow(this, column, "labInState", QT_TR_NOOP("Indicates that the listener is in the state"));
    lineRow(this, column, "labLine1");
    switchAccessSound = optionRow(this, column, "labInTone", QT_TR_NOOP("The speaker enters the tone"));
    lineRow(this, column, "labLine2");
    switchAutoStage = optionRow(this, column, "labAutoPower", QT_TR_NOOP("Members join the class automatically"));
    column->addStretch();

    connect(switchAccessTips, &ZuCourseSwitch::signalClicked, this, &ZuWidgetConventional::onAccessTips);
    connect(switchAccessSound, &ZuCourseSwitch::signalClicked, this, &ZuWidgetConventional::onAccessSound);
    connect(switchAutoStage, &ZuCourseSwitch::signalClicked, this, &ZuWidgetConventional::onAutoStage);

    // Loaded once; the values go to the shared room options at once, nothing is written.
    const bool tips = value(kRoom, kAccessTips, true).toBool();
    const bool sound = value(kRoom, kAccessSound, false).toBool();
    const bool stage = value(kRoom, kAutoStage, false).toBool();
    ZuSettingsControl *control = ZuSettingsControl::getInstance();
    // Takes the whole option record, changes three fields and hands it back, so that whatever else
    // it holds keeps its value.
    RoomOption option = control->getRoomOption();
    option.accessTips = tips;
    option.accessSound = sound;
    option.autoStage = stage;
    control->setRoomOption(option);
    // Needed even for a value of false, since optionRow opened all three switches.
    switchAccessTips->setOpen(tips);
    switchAccessSound->setOpen(sound);
    switchAutoStage->setOpen(stage);
}

ZuWidgetConventional::~ZuWidgetConventional() = default;

void ZuWidgetConventional::onAccessTips(bool isOpen)
{
    qDebug() << "///m_switchAccessTips" << isOpen;
    ZuSettingsControl *control = ZuSettingsControl::getInstance();
    // Read afresh at each click, so the other options keep what was set in the meantime. The
    // shared record is updated first, the stored setting after it. The two handlers below work the
    // same way.
    RoomOption option = control->getRoomOption();
    option.accessTips = isOpen;
    control->setRoomOption(option);
    setValue(kRoom, kAccessTips, isOpen);
}

void ZuWidgetConventional::onAccessSound(bool isOpen)
{
    qDebug() << "///m_switchAccessSound" << isOpen;
    ZuSettingsControl *control = ZuSettingsControl::getInstance();
    RoomOption option = control->getRoomOption();
    option.accessSound = isOpen;
    control->setRoomOption(option);
    setValue(kRoom, kAccessSound, isOpen);
}

void ZuWidgetConventional::onAutoStage(bool isOpen)
{
    qDebug() << "///m_switchAutoStage" << isOpen;
    ZuSettingsControl *control = ZuSettingsControl::getInstance();
    RoomOption option = control->getRoomOption();
    option.autoStage = isOpen;
    control->setRoomOption(option);
    setValue(kRoom, kAutoStage, isOpen);
    // Posted last: by then the shared options and the stored setting both hold the new value for a
    // receiver that reads them.
    GetMessageDispatcher()->PostLfMessageAsync(DEF_ROOM_AUTOSTAGE, QVariant(isOpen));
}

// --- dialog ----------------------------------------------------------------------------------------

ZuMenuSetting::ZuMenuSetting(QWidget *parent)
    : QDialog(parent)
{
    // No parent yet; the stack takes ownership of the four pages in addWidget.
    pageConventional = new ZuWidgetConventional;
    pageAudio = new ZuWidgetAudio;
    pageVideo = new ZuWidgetVideo;
    pageRecord = new ZuWidgetRecord;
    // The hall's dialog passes 1 to the same page class. Set before the first init.
    pageVideo->setPageMode(3);

    // No window type: with a parent (the room window) this is a child panel at its top left corner.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    if (parent)
        move(0, 0); // marks the position as chosen, so showing does not centre it
    ZuRetranslate::bind(this, [this] { setWindowTitle(tr("ZuMenuSetting")); });
    // The name has to be in place before build, which uses it as the selector of the window's
    // style sheet. The title may change later, since the bar follows it.
    setObjectName(QStringLiteral("ZuMenuSetting"));
    const ZuSettingFrame::Parts parts = ZuSettingFrame::build(this, QStringLiteral("transparent"), 18);
    mainLayout = parts.mainLayout;
    widgetContainer = parts.container;
    widgetTopBar = parts.topBar;
    pbClose = parts.close;
    stack = parts.stack;
    shadow = parts.shadow;
    styleNormal = ZuSettingFrame::styleNormal();
    styleSelected = ZuSettingFrame::styleSelected();

    // The entry is created empty and gets its text from ZuRetranslate::text, which hands the
    // button back. QT_TRANSLATE_NOOP only marks the literal for the translation tools; its context
    // must equal the one passed before it.
    pbConventional = ZuRetranslate::text(ZuSettingFrame::menuEntry(parts, "pbConventional", QString()), "ZuMenuSetting",
        QT_TRANSLATE_NOOP("ZuMenuSetting", "Menu Conventional"));
    pbVideo = ZuRetranslate::text(ZuSettingFrame::menuEntry(parts, "pbVideo", QString()), "ZuMenuSetting",
        QT_TRANSLATE_NOOP("ZuMenuSetting", "Menu Video"));
    pbAudio = ZuRetranslate::text(ZuSettingFrame::menuEntry(parts, "pbAudio", QString()), "ZuMenuSetting",
        QT_TRANSLATE_NOOP("ZuMenuSetting", "Menu Audio"));
    pbRecording = ZuRetranslate::text(ZuSettingFrame::menuEntry(parts, nullptr, QString()), "ZuMenuSetting",
        QT_TRANSLATE_NOOP("ZuMenuSetting", "Recording"));
    // Goes in after the last entry: menuEntry appends, so a later entry would land below the
    // stretch, at the bottom of the menu.
    parts.menuColumn->addStretch();
    pbConventional->setStyleSheet(styleSelected);
    for (QPushButton *entry : { pbConventional, pbVideo, pbAudio, pbRecording })
        menuGroup.addButton(entry);
    menuGroup.setExclusive(true);

    // The order here has no effect on the menu, as pages are chosen by pointer and not by index.
    stack->addWidget(pageConventional);
    stack->addWidget(pageVideo);
    stack->addWidget(pageAudio);
    stack->addWidget(pageRecord);
    stack->setCurrentWidget(pageConventional);
    ZuSettingFrame::connectSharedEntries(parts, pbVideo, pageVideo, pbAudio, pageAudio, pbRecording, pageRecord);
    initConnect();
}

ZuMenuSetting::~ZuMenuSetting() = default;

void ZuMenuSetting::initConnect()
{
    // The role is checked at click time, not when the dialog is built. Other roles return before
    // the page change and before the stop signal.
    connect(pbConventional, &QPushButton::clicked, this, [this] {
        if (courseRole() != 1)
            return;
        stack->setCurrentWidget(pageConventional);
        emit pageVideo->signalStopTest();
    });
    connect(pbClose, &QPushButton::clicked, this, &ZuMenuSetting::closeDialog);
    connect(&menuGroup, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this, &ZuMenuSetting::onMenuClicked);
}

void ZuMenuSetting::closeDialog()
{
    // Hiding keeps the object for another opening. signalClose goes out last, and nothing after it
    // touches a member, so the listeners of the other signals have all been served by then.
    hide();
    ZuHallMainControl::getInstance()->showHallShade(false, QStringLiteral("#B2000000"));
    emit signalWindowStat(false);
    emit pageVideo->signalStopTest();
    emit signalClose();
}

// QDialog::reject is not called, so the finished and rejected signals are not emitted; listeners
// use this class's own signals. QDialog's close event also calls reject while the dialog is
// visible, so close() comes through here too.
void ZuMenuSetting::reject() { closeDialog(); }

void ZuMenuSetting::onMenuClicked(QAbstractButton *button)
{
    // Compares pointers over the whole group, so the previous choice loses its style without being
    // remembered.
    for (QAbstractButton *entry : menuGroup.buttons())
        entry->setStyleSheet(entry == button ? styleSelected : styleNormal);
}

void ZuMenuSetting::showVideoFirst()
{
    // Nothing in this class shows the entry again, so it stays hidden for later openings of the
    // same object.
    pbConventional->hide();
    stack->setCurrentWidget(pageVideo);
    // No click takes place here, so init, which the video entry's handler would call, is called
    // directly.
    pageVideo->init();
    // Every other entry unselected, whichever was chosen at the last opening.
    onMenuClicked(pbVideo);
}

// QWidget's default handler ignores mouse events, and an ignored one travels on to the parent. As
// a child panel this dialog would pass its clicks to the room window beneath.
void ZuMenuSetting::mousePressEvent(QMouseEvent *event) { event->accept(); }
void ZuMenuSetting::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }
void ZuMenuSetting::mouseMoveEvent(QMouseEvent *event) { event->accept(); }
