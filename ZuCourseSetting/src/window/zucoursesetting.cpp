/*
 * Assembles the hall's settings dialog from the shared frame and drives it by signals. A menu
 * click takes two separate paths: the entry's own handler changes the page in the stack, then the
 * button group's handler repaints the entries and decides whether the update mark shows. Answers
 * about updates and the forced logout come from the shared HTTP session, so the constructor
 * connects to it before it sends its request. Moving to a page without a camera test, or hiding
 * the window, emits the video page's stop signal from here or from the frame's shared handlers.
 */
#include "zucoursesetting.h"

#include "ncframelesshelper.h"
#include "zuappproperties.h"
#include "zuhallmaincontrol.h"
#include "zumessagedialog.h"
#include "zurestart.h"
#include "zusettingframe.h"
#include "zusettinghttpsession.h"
#include "zuuihelper.h"
#include "zuwidgetabout.h"
#include "zuwidgetaudio.h"
#include "zuwidgetrecord.h"
#include "zuwidgetterminal.h"
#include "zuwidgetvideo.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

ZuCourseSetting::ZuCourseSetting(QWidget *parent)
    : QDialog(parent)
{
    ZuUIHelper::keepCentredOn(this);
    // Created without a parent: the stack becomes their parent, and so their owner, when addWidget
    // takes them further down.
    pageAbout = new ZuWidgetAbout;
    pageRecord = new ZuWidgetRecord;
    pageAudio = new ZuWidgetAudio;
    pageTerminal = new ZuWidgetTerminal;
    pageVideo = new ZuWidgetVideo(this);
    pageVideo->setPageMode(1);

    frameless = new NcFramelessHelper(this);
    frameless->setWidgetMovable(true);
    frameless->setWidgetResizable(false);
    frameless->activateOn(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Must come before build, which puts the object name into the window's style sheet selector.
    setObjectName(QStringLiteral("ZuCourseSetting"));
    const ZuSettingFrame::Parts parts = ZuSettingFrame::build(this, QStringLiteral("#0D1E3B"), 17);
    mainLayout = parts.mainLayout;
    widgetContainer = parts.container;
    widgetTopBar = parts.topBar;
    pbClose = parts.close;
    stack = parts.stack;
    shadow = parts.shadow;
    styleNormal = ZuSettingFrame::styleNormal();
    styleSelected = ZuSettingFrame::styleSelected();

    // Entries appear from top to bottom in the order of these calls. They start without text;
    // retranslate fills them in.
    pbTerminal = ZuSettingFrame::menuEntry(parts, "pbTerminal", QString());
    pbVideo = ZuSettingFrame::menuEntry(parts, "pbVideo", QString());
    pbAudio = ZuSettingFrame::menuEntry(parts, "pbAudio", QString());
    pbAbout = ZuSettingFrame::menuEntry(parts, "pbAbout", QString());
    pbRecording = ZuSettingFrame::menuEntry(parts, nullptr, QString());
    // Needs all five entries to exist, as it sets the text of each. The window title set here
    // reaches the title bar through the frame's event filter.
    retranslate();
    parts.menuColumn->addStretch();
    pbTerminal->setStyleSheet(styleSelected);
    for (QPushButton *entry : { pbTerminal, pbVideo, pbAudio, pbAbout, pbRecording })
        menuGroup.addButton(entry);
    menuGroup.setExclusive(true);

    // A child of the About entry, so it moves and hides with it. A radius of 3 on a 6 x 6 label
    // makes a full circle.
    labRedRircle = new QLabel(pbAbout);
    labRedRircle->setObjectName(QStringLiteral("labRedRircle"));
    labRedRircle->setGeometry(110, 8, 6, 6);
    labRedRircle->setStyleSheet(QStringLiteral("background: #DE6F6F;border-radius: 3px;"));
    labRedRircle->hide();

    stack->addWidget(pageTerminal);
    stack->addWidget(pageAbout);
    stack->addWidget(pageRecord);
    stack->addWidget(pageAudio);
    stack->addWidget(pageVideo);
    stack->setCurrentWidget(pageTerminal);

    // An unset property reads as 0 and leaves the terminal page in front. With 1 the dialog starts
    // on video; no click happens, so the restyling and init that a click would bring are done by
    // hand.
    if (qApp->property(ZuAppProperty::kZuService).toInt() == 1) {
        pbTerminal->hide();
        select(pbVideo);
        stack->setCurrentWidget(pageVideo);
        pageVideo->init();
    }
    ZuSettingFrame::connectSharedEntries(parts, pbVideo, pageVideo, pbAudio, pageAudio, pbRecording, pageRecord);
    // Connected before checkUpdate, so that the answer finds its receiver however soon it comes.
    initConnect();
    checkUpdate();
}

ZuCourseSetting::~ZuCourseSetting() { frameless->removeFrom(this); }

void ZuCourseSetting::changeEvent(QEvent *event)
{
    // Qt sends this event when a translator is installed or removed; texts set through tr() don't
    // change by themselves.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void ZuCourseSetting::retranslate()
{
    setWindowTitle(tr("ZuCourseSetting"));
    pbTerminal->setText(tr("Menu Terminal"));
    pbVideo->setText(tr("Menu Video"));
    pbAudio->setText(tr("Menu Audio"));
    pbAbout->setText(tr("Menu About"));
    pbRecording->setText(tr("Recording"));
}

void ZuCourseSetting::initConnect()
{
    // Only the entries particular to this dialog; video, audio and recording are connected by
    // connectSharedEntries.
    connect(pbTerminal, &QPushButton::clicked, this, [this] {
        stack->setCurrentWidget(pageTerminal);
        emit pageVideo->signalStopTest();
    });
    connect(pbAbout, &QPushButton::clicked, this, [this] {
        stack->setCurrentWidget(pageAbout);
        emit pageVideo->signalStopTest();
    });
    connect(pbClose, &QPushButton::clicked, this, [this] {
        // Hides instead of closing, so no close event is sent and the object stays with its owner.
        hide();
        emit pageVideo->signalStopTest();
    });
    connect(&menuGroup, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this, &ZuCourseSetting::onMenuClicked);

    ZuSettingHttpSession *http = ZuSettingHttpSession::getInstance();
    connect(http, &ZuSettingHttpSession::signalCheckUpdate, this, &ZuCourseSetting::onUpdateAnswer);
    connect(http, &ZuSettingHttpSession::signalDeviceLogout, this, &ZuCourseSetting::onDeviceLogout);
    connect(pageTerminal, &ZuWidgetTerminal::signalFindSuccess, this, &ZuCourseSetting::signalFindSuccess);
    connect(pageTerminal, &ZuWidgetTerminal::signalOpenDivice, this, &ZuCourseSetting::signalOpenDivice);
}

void ZuCourseSetting::select(QPushButton *entry)
{
    // Runs over the whole group, so one entry at most carries the selected style, whichever had it
    // before.
    for (QAbstractButton *button : menuGroup.buttons())
        button->setStyleSheet(button == entry ? styleSelected : styleNormal);
}

void ZuCourseSetting::onMenuClicked(QAbstractButton *button)
{
    // The cast holds because the constructor puts only QPushButtons into the group.
    select(static_cast<QPushButton *>(button));
    // A button emits clicked before its group reports the click, so the stack already shows the
    // new page here. With an update waiting, opening About hides the mark and going on to Audio
    // brings it back.
    labRedRircle->setVisible(stack->currentWidget() != pageAbout && hasUpdate);
}

void ZuCourseSetting::showVideoFirst()
{
    // The terminal entry, which the constructor styled as selected, disappears, so only the video
    // entry needs a new style.
    pbTerminal->hide();
    pbVideo->setStyleSheet(styleSelected);
    pageVideo->init();
    stack->setCurrentWidget(pageVideo);
}

void ZuCourseSetting::checkUpdate() { ZuSettingHttpSession::getInstance()->checkUpdate(); }

void ZuCourseSetting::onUpdateAnswer(bool status, const QString &msg, bool answer)
{
    qDebug() << "ZuCourseSetting update answer" << status << msg << answer;
    // The answer alone decides; status and msg are only logged. The mark, the About page and the
    // hall get the same value.
    hasUpdate = answer;
    labRedRircle->setVisible(hasUpdate);
    pageAbout->setHasUpdate(hasUpdate);
    ZuHallMainControl::getInstance()->setHasUpdate(hasUpdate);
}

void ZuCourseSetting::onDeviceLogout()
{
    // Several requests may be refused at once; one message and one restart.
    if (loggingOut)
        return;
    // Set before exec, whose nested event loop can deliver further logout signals. It is never
    // cleared, as a restart follows.
    loggingOut = true;
    ZuMessageDialog dialog(ZuHallMainControl::getInstance()->hallMainWidget());
    dialog.showCloseBtn(false);
    dialog.setMsgText("ZuCourseSetting", "The account has been logged in to another device");
    dialog.setIsCancel(false);
    dialog.setOkButtonText("ZuCourseSetting", "Now I know");
    dialog.exec();
    // Runs however the dialog was left: its result is not looked at.
    ZuRestart::restartApplication();
}
