/*
 * Runs a screen share inside the room window from the click to the stop. initContext builds the
 * buttons, the stop bar, the pop-up and the ScreenCapture; a click then checks the right to share,
 * lays a drawing layer into the room, starts the capture and publishes the stream, while frames
 * pass from the capture thread to Confera. Failures and dispatcher messages that end a share click
 * the stop button, so they take the user's own path into stopShare. Service events are queued to
 * this object's thread before they change the pen, the layer or the second-video state that blocks
 * a new share.
 */
#include "zudesktopshareimpl.h"

#include "pointerrelease.h"
#include "screencapture.h"
#include "shareprofile.h"
#include "zumenupopwidget.h"

#include "confera.h"
#include "coption.h"
#include "ctkPluginContext.h"
#include "messagedispatcher.h"
#include "messageids.h"
#include "rtcmediaprofile.h"
#include "service/event/ctkEventConstants.h"
#include "zubasestylewidget.h"
#include "zubroadbrushobject.h"
#include "zugraphicsview.h"
#include "zuhallmaincontrol.h"
#include "zumaincontroller.h"
#include "zumenubutton.h"
#include "zumessagedialog.h"
#include "zuroommaincontrol.h"
#include "zutoolaction.h"
#include "usersession.h"
#include "zuuihelper.h"
#include "zujson.h"

#include <QCursor>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// Topics are a prefix plus a name, as in "org/chengling/view/penColorChanged". The constructor and
// onTopic must build the same text, or an event arrives and matches no branch.
const QString kView = QStringLiteral("org/chengling/view/");
const QString kRemote = QStringLiteral("org/chengling/ZuRemote/");
// Must stay below kRemote: constants of one source file are initialised from top to bottom.
const QString kTopicShare = kRemote + QStringLiteral("DesktopShare");
const QString kTranslationPrefix = QStringLiteral(":/trans/ZuDesktopShare_");
const QString kSecondAdd = QStringLiteral("secondAdd");
const QString kSecondRemove = QStringLiteral("secondRemove");
} // namespace

ZuDesktopShareImpl::ZuDesktopShareImpl(ctkPluginContext *context)
    : m_pluginContext(context)
{
    m_coreRegistration = context->registerService(
        ZuCoreInterface_iid, this, { { QStringLiteral("pluginSymbolicName"), QStringLiteral("ZuDesktopShare") } });
    const QStringList topics { kView + "penColorChanged", kView + "penWidthChanged", kView + "drawButtonChanged",
        kView + "eraseWidthChanged", kView + "hightColorChanged", kView + "hightWidthChanged", kRemote + "EraserClear",
        kTopicShare, kRemote + "videoLayout", kRemote + "VideoMeeting" };
    // One registration for each topic, kept in the list so that the destructor can withdraw it.
    for (const QString &topic : topics)
        m_handlerRegistrations << context->registerService(
            ctkEventHandler_iid, this, { { ctkEventConstants::EVENT_TOPIC, topic } });
}

ZuDesktopShareImpl::~ZuDesktopShareImpl()
{
    // The registrations go first, so that no new service event comes in while the share and its
    // widgets are taken down.
    for (ctkServiceRegistration &registration : m_handlerRegistrations)
        registration.unregister();
    m_coreRegistration.unregister();
    clearContext();
    delete m_menuPopWidget;
}

bool ZuDesktopShareImpl::initInterface() { return true; }

void ZuDesktopShareImpl::installTranslator(const QString &language)
{
    // The language "en_US" loads ":/trans/ZuDesktopShare_en_US".
    ZuMainController::getInstance()->installTranslator(kTranslationPrefix + language);
}

void ZuDesktopShareImpl::updateTranslator(const QString &first, const QString &second)
{
    ZuMainController::getInstance()->updateTranslator(kTranslationPrefix + first, kTranslationPrefix + second);
}

void ZuDesktopShareImpl::initContext(const QString &json)
{
    // Role 1 is the teacher. A missing role, or one that is no number, reads as 0 and gives the
    // student's button.
    m_isTeacher = ZuJson::parse(json.toUtf8()).object().value(QStringLiteral("role")).toInt() == 1;
    // The widgets come before the registration, because the messages registered for act on them.
    buildWidgets();
    CMessageDispatcher *dispatcher = GetMessageDispatcher();
    for (quint16 id : { DEF_USER_STATE_CHANGED, DEF_TEACHER_ABSENT, DEF_USER_AUTHORIZE })
        dispatcher->Register(id, this);
    m_registered = true;
}

void ZuDesktopShareImpl::clearContext()
{
    // The destructor calls clearContext too, so it may run twice: m_isSharing and m_registered
    // keep the second run from stopping or unregistering again. Passing false leaves out the
    // endShare message.
    if (m_isSharing)
        stopShare(false);
    m_hasSecondVideo = false;
    m_drawLayerWasVisible = false;
    if (m_registered) {
        CMessageDispatcher *dispatcher = GetMessageDispatcher();
        for (quint16 id : { DEF_USER_STATE_CHANGED, DEF_TEACHER_ABSENT, DEF_USER_AUTHORIZE })
            dispatcher->UnRegister(id, this);
        m_registered = false;
    }
}

void ZuDesktopShareImpl::buildWidgets()
{
    ZuRoomMainControl *room = ZuRoomMainControl::getInstance();
    auto *share = new ZuToolAction;
    share->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    share->setText(tr("DesktopShare"));
    share->setStypePre(QStringLiteral(":/images/desktop_share"), true);
    if (m_isTeacher) {
        share->setCheckable(true);
        share->setChecked(false);
        m_teacherShareButton = share;
        room->addToolBtn(kTeacherShareToolId, share, true);
    } else {
        m_studentShareButton = share;
        room->addToolBtn(kStudentShareToolId, share, true);
    }

    m_menuButton = new ZuMenuButton;
    m_menuButton->setMenuPath(QStringLiteral(":/images/menu"));
    m_menuButton->setBorderRadius(6, 0, 6, 0);
    m_menuButton->updateStyle();
    m_menuButton->setFixedSize(20, 39);

    m_stopShareButton = new ZuToolAction;
    m_stopShareButton->setText(tr("Stop share"));
    m_stopShareButton->setStypePre(QStringLiteral(":/images/stop_share"), true);
    m_stopShareButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_stopShareButton->setIsCanDrag(false);
    m_stopShareButton->updateStype();
    m_stopShareButton->setFixedSize(39, 39);

    m_stopShareBar = new QWidget;
    m_stopShareBar->setObjectName(QStringLiteral("stopShareBar"));
    m_stopShareBar->setFixedHeight(39);
    auto *bar = new QHBoxLayout(m_stopShareBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    bar->addWidget(m_menuButton);
    bar->addWidget(m_stopShareButton);
    m_stopShareBar->hide();
    room->addToolBtn(kStopBarToolId, m_stopShareBar, true);

    // Room id "42" gives "42_video". The std::string form is kept beside it because the Confera
    // calls take that, one of them for each frame.
    m_streamId = ZuMainController::getInstance()->roomId() + QStringLiteral("_video");
    m_streamIdBytes = m_streamId.toStdString();
    delete m_screenCapture; // one capture thread per room
    m_screenCapture = new ScreenCapture(this, localDataFile(QStringLiteral("ZuConfig.ini"))); // the user's file
    m_screenCapture->setFrameSink(
        [this](const QByteArray &frame, int width, int height) { pushFrame(frame, width, height); });
    // With this object as context the handler runs on its thread, even when the signal is emitted
    // on the capture thread. A failure that is delivered after the share has ended is ignored.
    connect(m_screenCapture, &ScreenCapture::captureFailed, this, [this] {
        if (m_isSharing)
            failShare();
    });

    delete m_menuPopWidget;
    m_menuPopWidget = new ZuMenuPopWidget;
    m_menuPopWidget->setRelatedWidget(m_menuButton);
    m_menuPopWidget->hide();

    connect(share, &ZuToolAction::clicked, this, &ZuDesktopShareImpl::slotDesktopShareClicked);
    connect(m_menuPopWidget, &ZuMenuPopWidget::sigShareSound, this,
        [this](bool on) { rtc::Confera::getInstance()->setPublishSoundCaputrue(m_streamIdBytes, 0, on); });
    connect(m_stopShareButton, &ZuToolAction::clicked, this, [this] { stopShare(true); });
    connect(m_menuButton, &QAbstractButton::toggled, this, &ZuDesktopShareImpl::placePopup);
    // Shared by both ways the pop-up can close. Unchecking a checked menu button emits toggled, so
    // placePopup(false) runs as well.
    auto closed = [this] {
        if (m_menuButton)
            m_menuButton->setChecked(false);
        ZuUIHelper::setToolBarExistPopWidget(false);
    };
    // Only a close by a press outside needs the faked release; the other signal just resets the
    // button and the tool bar's flag.
    connect(m_menuPopWidget, &ZuPopupWidget::hideByClickedOtherArea, this, [closed] {
        closed();
        QString error;
        if (!releaseLeftButton(&error))
            qWarning() << "ZuDesktopShare: the pop-up's closing press is not released:" << error;
    });
    connect(m_menuPopWidget, &ZuPopupWidget::hidePopupWidget, this, closed);
}

void ZuDesktopShareImpl::placePopup(bool checked)
{
    if (!m_menuPopWidget || !m_menuButton)
        return;
    // The stop bar sits at the right end of the room's tool bar, which takes the stop bar's width at its next
    // layout pass (a click right after the share starts can come first): the pop-up follows that bar while it
    // shows.
    QWidget *bar = m_menuButton;
    // Climbs from the button to its nearest ancestor that is a ZuToolBar or derives from it.
    // Without one the loop ends at the top-level widget, which then serves as the bar.
    while (bar->parentWidget() && !bar->inherits("ZuToolBar"))
        bar = bar->parentWidget();
    // The event filter moves along when the bar changes, so a former bar no longer triggers a
    // placement. The QPointer is null if that bar has been destroyed.
    if (m_popupBar != bar) {
        if (m_popupBar)
            m_popupBar->removeEventFilter(this);
        m_popupBar = bar;
        bar->installEventFilter(this);
    }
    // Moved before it is shown, so that the pop-up does not appear at its former place first.
    movePopup();
    m_menuPopWidget->setVisible(checked);
    ZuUIHelper::setToolBarExistPopWidget(checked);
}

// The pop-up, wider than the stop bar, ends where the tool bar holding it ends, and is kept on the screen.
void ZuDesktopShareImpl::movePopup()
{
    const QPoint p = m_menuButton->mapToGlobal(QPoint(0, 0));
    int x = p.x();
    // Starts at the button's left edge, but moves left if the pop-up would pass the bar's end.
    // With the bar ending at 1900 and a width of 260 the limit is 1640: a button at 1800 gives
    // 1640, one at 1500 keeps 1500.
    if (m_popupBar)
        x = std::min(x, m_popupBar->mapToGlobal(QPoint(m_popupBar->width(), 0)).x() - m_menuPopWidget->width());
    if (QScreen *screen = m_menuButton->screen()) {
        const QRect area = screen->availableGeometry();
        // QRect::right() is left + width - 1, hence the + 1: for an area from 0 to 1919 the limit
        // is 1920 - 260 = 1660. The maximum is taken last, so in an area narrower than the pop-up
        // the left edge wins.
        x = std::max(area.left(), std::min(x, area.right() + 1 - m_menuPopWidget->width()));
    }
    // Above the button with a gap of 5 pixels: a button at y 1000 and a height of 46 give 949.
    m_menuPopWidget->move(x, p.y() - m_menuPopWidget->height() - 5);
}

bool ZuDesktopShareImpl::eventFilter(QObject *watched, QEvent *event)
{
    // Places the pop-up again when the watched bar moves or changes size. The event is not
    // consumed, so the bar still handles it itself.
    if (watched == m_popupBar && (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        && m_menuPopWidget && m_menuPopWidget->isVisible() && m_menuButton)
        movePopup();
    return QObject::eventFilter(watched, event);
}

void ZuDesktopShareImpl::buildDrawLayer()
{
    ZuRoomMainControl *room = ZuRoomMainControl::getInstance();
    m_drawLayer = new ZuBaseStyleWidget(room->roomMainWidget());
    m_drawLayer->setWindowFlags(Qt::Widget); // a layer inside the room window, not a dialog of its own
    m_drawLayer->setObjectName(QStringLiteral("boardBg"));
    m_brushObject = new ZuBroadBrushObject(m_drawLayer);
    m_brushObject->setPen(m_penColor, m_penWidth);
    m_brushObject->showScreen();
    m_brushObject->view()->setStylus(0);
    m_brushObject->view()->setViewFlags(2);
    // Must be read before slotDesktopShareClicked makes the room transparent; stopShare puts this
    // colour back.
    m_savedRoomColor = room->backgroundColor();
    m_drawLayer->lower();
    // The colour is written as #AARRGGBB: black with an alpha of 5 out of 255, almost invisible
    // but not fully transparent.
    m_drawLayer->setStyleSheet(QStringLiteral("#boardBg{background-color:#05000000;}"));
    auto *column = new QVBoxLayout(m_drawLayer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_brushObject->view());
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(m_drawLayer, 0, 0);
    room->addDrawLayout(grid);
}

void ZuDesktopShareImpl::slotDesktopShareClicked()
{
    ZuRoomMainControl *room = ZuRoomMainControl::getInstance();
    // Another member's second video is the one refusal that explains itself in a dialog; the
    // checks after it return without one.
    if (m_hasSecondVideo) {
        ZuMessageDialog dialog(room->roomMainWidget());
        dialog.setMsgText(tr("%1 Be Sharing,Please Wait.").arg(m_secondUserName));
        dialog.setOkButtonVisible(false);
        dialog.setIsCancel(true);
        dialog.setCancelButtonText("ZuDesktopShareImpl", "I known");
        dialog.showCloseBtn(true);
        dialog.exec();
        return;
    }
    if (m_drawLayer || !m_screenCapture)
        return; // a share runs: a second click does nothing
    // The same rule as every receiver of the second stream: the master (known from the course record's
    // role before the session names it), or a member given the right.
    UserSession *users = UserSession::getInstance();
    if (!m_isTeacher && !users->mayShareDesktop(users->self().userId())) {
        qInfo() << "desktop share refused: no right to share";
        return;
    }
    // m_drawLayer is set from here until stopShare, which is what makes the check above see a
    // running share.
    buildDrawLayer();
    room->setRoomBackgroundColor(Qt::transparent);
    room->setDesktopShareWidget(m_drawLayer);
    room->setBottomLayerVisible(false);
    room->setToolButtonVisible(kCloudToolId, false);
    m_stopShareBar->show();
    m_drawLayer->hide(); // shown when a drawing tool is chosen
    room->setRoomMainIsTop(true);

    ZuMainController *controller = ZuMainController::getInstance();
    controller->sendCtkMsg(kView + "switchDrawButton", { { QStringLiteral("drawButtonType"), 0 } });
    controller->sendCtkMsg(kTopicShare, { { QStringLiteral("title"), QStringLiteral("startShare") } });

    const QString path = getVideoSettingFile();
    const ShareProfile p = readShareProfile(path);
    // Captures output 0. The same size and frame rate go into the profile below, so capture and
    // published stream agree.
    m_screenCapture->startCapture(0, p.fps, p.width, p.height);
    rtc::RtcMediaProfile profile;
    profile.setVideoWidth(p.width);
    profile.setVideoHeight(p.height);
    profile.setVideoDataType(rtc::VideoDataDesktop);
    profile.setFps(p.fps);
    // The pictures are handed over by the program, through pushFrame.
    profile.setVideoDataSource(rtc::VideoSourcePushed);
    profile.setContentType(rtc::ContentScreen);
    profile.setMaxBitrate(p.maxBitrate);
    profile.setMediaType(rtc::MediaVideo);
    profile.setEncodeLevel(static_cast<rtc::EncodeLevel>(p.encodeLevel));
    profile.setH264CodecType(static_cast<rtc::H264CodecType>(p.codec));
    const int result = rtc::Confera::getInstance()->startPublish(m_streamIdBytes, profile, 1);
    qInfo() << "startPublish ssssscend" << result << p.width << p.height << p.fps << p.maxBitrate << p.encodeLevel
            << p.codec << path;
    // Set even when the publish was refused: failShare below leads to stopShare, which clears it
    // again.
    m_isSharing = true;
    m_menuPopWidget->setChecked(false); // sound off at every start, announced through sigShareSound
    // The line above announces nothing when the box is already clear, so the sound is also
    // switched off directly.
    rtc::Confera::getInstance()->setPublishSoundCaputrue(m_streamIdBytes, 0, false);
    // A negative result is a refused publish. The check comes last, so that failShare takes down a
    // share that is completely set up.
    if (result < 0)
        failShare();
}

void ZuDesktopShareImpl::failShare()
{
    // The pointer is null once the button has been destroyed; the share is then stopped directly,
    // with the same endShare message.
    if (m_stopShareButton)
        m_stopShareButton->click();
    else
        stopShare(true);
    ZuHallMainControl::getInstance()->showHallTooltip(
        tr("Screen sharing failed"), ZuRoomMainControl::getInstance()->roomMainWidget(), false, kFailureTipMs);
}

// Ends the stream, removes the layer, gives the room its former look and stops the capture. The
// notify flag governs only the endShare message; the other steps are the same for each caller.
void ZuDesktopShareImpl::stopShare(bool notify)
{
    const int result = rtc::Confera::getInstance()->stopPublish(m_streamIdBytes, 1, rtc::MediaVideo);
    qInfo() << "stopPublish ssssscend" << result;
    // Deleting the layer nulls its QPointer, which lets the next click start a share. The brush
    // object is a child and goes with it, but its plain pointer has to be cleared by hand.
    delete m_drawLayer;
    m_brushObject = nullptr;
    ZuRoomMainControl *room = ZuRoomMainControl::getInstance();
    room->setRoomBackgroundColor(m_savedRoomColor);
    room->setBottomLayerVisible(true);
    if (m_stopShareBar)
        m_stopShareBar->hide();
    room->setRoomMainIsTop(false);
    if (m_isTeacher)
        room->setToolButtonVisible(kCloudToolId, true);
    if (notify)
        ZuMainController::getInstance()->sendCtkMsg(kTopicShare, { { QStringLiteral("title"), QStringLiteral("endShare") } });
    if (m_screenCapture)
        m_screenCapture->stopCapture();
    rtc::Confera::getInstance()->setPublishSoundCaputrue(m_streamIdBytes, 0, false);
    m_isSharing = false;
}

// Runs on the capture thread, so it touches no widget and reads only m_streamIdBytes. The casts
// just fit the call's pointer type; constData makes no copy of the frame.
void ZuDesktopShareImpl::pushFrame(const QByteArray &frame, int width, int height)
{
    rtc::Confera::getInstance()->pushPublishVideoData(reinterpret_cast<unsigned char *>(const_cast<char *>(frame.constData())),
        frame.size(), width, height, m_streamIdBytes, 1, 2);
}

void ZuDesktopShareImpl::remoteData(int, QString, QJsonObject) {}

void ZuDesktopShareImpl::clearScene()
{
    if (m_drawLayer && m_brushObject)
        m_brushObject->clearItems();
}

void ZuDesktopShareImpl::setLayerVisible(bool visible)
{
    // Without a share there is no layer and this does nothing, so drawing topics that come in then
    // only update the stored values.
    if (m_drawLayer)
        m_drawLayer->setVisible(visible);
}

bool ZuDesktopShareImpl::event(QEvent *event)
{
    // Dispatcher messages arrive as custom Qt events, and this comparison makes the cast below
    // valid. The type() of the cast event is the message id, no longer the Qt event type, and its
    // data is reduced to a bool.
    if (event->type() == CLCustomEvent::kEventType) {
        auto *custom = static_cast<CLCustomEvent *>(event);
        onDispatch(custom->type(), custom->data().toBool());
    }
    return QObject::event(event);
}

void ZuDesktopShareImpl::onDispatch(quint16 id, bool value)
{
    if (id == DEF_USER_AUTHORIZE) {
        // Withdrawing the right stores whether the layer was showing and then hides it. The grant
        // that follows shows it again only if it was showing, so a layer hidden at that moment
        // stays hidden.
        if (!value && m_drawLayer) {
            m_drawLayerWasVisible = m_drawLayer->isVisible();
            setLayerVisible(false);
        } else if (value && m_drawLayerWasVisible) {
            setLayerVisible(true);
        }
    } else if (id == DEF_TEACHER_ABSENT) {
        // True means the teacher is absent, which disables the student's button.
        ZuRoomMainControl::getInstance()->setToolButtonEnabled(kStudentShareToolId, !value);
        // Any 2003 ends a running share, also one that says the teacher is back.
        if (m_isSharing && m_stopShareButton)
            m_stopShareButton->click();
    } else if (id == DEF_USER_STATE_CHANGED) {
        // The pointer is null where no student's button was built; a value of false still ends a
        // running share below.
        if (m_studentShareButton)
            m_studentShareButton->setVisible(value);
        if (!value && m_isSharing && m_stopShareButton)
            m_stopShareButton->click();
    }
}

void ZuDesktopShareImpl::handleEvent(const ctkEvent &event)
{
    // The properties are copied out because onTopic runs later, when the event may be gone; an
    // absent one becomes an empty string. Queuing moves the work to this object's thread, and a
    // call still waiting when the object is destroyed is dropped.
    const QString topic = event.getTopic();
    const QString title = event.getProperty(QStringLiteral("title")).toString();
    const QVariant content = event.getProperty(QStringLiteral("content"));
    const QString userId = event.getProperty(QStringLiteral("userId")).toString();
    const QString userName = event.getProperty(QStringLiteral("userName")).toString();
    QMetaObject::invokeMethod(
        this, [=] { onTopic(topic, title, content, userId, userName); }, Qt::QueuedConnection);
}

void ZuDesktopShareImpl::onTopic(const QString &topic, const QString &title, const QVariant &content,
                                 const QString &userId, const QString &userName)
{
    // Pen colour, highlight colour and eraser width also show the layer; the pen and highlight
    // widths do not. kTopicShare has no branch, so the startShare and endShare messages sent by
    // this object do not act on it.
    if (topic == kView + "penColorChanged") {
        m_penColor = QColor(content.toString());
        if (m_brushObject)
            m_brushObject->setPen(m_penColor, m_penWidth);
        setLayerVisible(true);
    } else if (topic == kView + "penWidthChanged") {
        m_penWidth = content.toInt();
        if (m_brushObject)
            m_brushObject->setPen(m_penColor, m_penWidth);
    } else if (topic == kView + "drawButtonChanged") {
        // Only 0 acts here and hides the layer; another value leaves it as it is.
        if (content.toInt() == 0)
            setLayerVisible(false);
    } else if (topic == kView + "eraseWidthChanged") {
        m_eraseWidth = content.toInt();
        if (m_brushObject)
            m_brushObject->setEraseWidth(m_eraseWidth);
        setLayerVisible(true);
    } else if (topic == kView + "hightColorChanged") {
        m_hightColor = QColor(content.toString());
        if (m_brushObject)
            m_brushObject->setHightColor(m_hightColor);
        setLayerVisible(true);
    } else if (topic == kView + "hightWidthChanged") {
        m_hightWidth = content.toInt();
        if (m_brushObject)
            m_brushObject->setHightWidth(m_hightWidth);
    } else if (topic == kRemote + "EraserClear") {
        // Called by name, so clearScene must stay a slot or be invokable, and its name must match
        // this text.
        QMetaObject::invokeMethod(this, "clearScene", Qt::QueuedConnection);
    } else if (topic == kRemote + "videoLayout" || topic == kRemote + "VideoMeeting") {
        // The title tells an added second video from a removed one, and other titles change
        // nothing. The name is kept for the dialog that refuses a share meanwhile.
        if (title == kSecondAdd) {
            m_hasSecondVideo = true;
            m_secondUserId = userId;
            m_secondUserName = userName;
        } else if (title == kSecondRemove) {
            m_hasSecondVideo = false;
        }
    }
}
