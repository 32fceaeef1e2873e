/*
 * Connects the plug-in framework, the room window and the device command object. The constructor
 * registers this object twice, as core service and as handler of the user topic; initContext then
 * builds one room's controls and wires them, and clearContext deletes the command object and the
 * two buttons. Commands run both ways: armCmd of m_armControl updates the tool bar, and the bar's
 * sigCmd goes out through MsgSession. Framework events are posted to this object's own thread
 * before they act on the room.
 */
#include "zurecordplayinteractimpl.h"

#include "ctkPluginContext.h"
#include "msgsession.h"
#include "usersession.h"
#include "zuarmcontrol.h"
#include "zumaincontroller.h"
#include "zumaingridlayout.h"
#include "zuroommaincontrol.h"
#include "zutoolaction.h"
#include "zujson.h"

#include <QDebug>
#include <QJsonDocument>
#include <QMetaObject>

namespace {
const QString kTopicUser = QStringLiteral("org/chengling/ZuRemote/user");
const QString kTranslationPrefix = QStringLiteral(":/trans/ZuRecordPlayInteract_");
} // namespace

ZuRecordPlayInteractImpl::ZuRecordPlayInteractImpl(ctkPluginContext *context)
    : m_context(context)
{
    m_coreRegistration = context->registerService(ZuCoreInterface_iid, this,
        { { QStringLiteral("pluginSymbolicName"), QStringLiteral("ZuRecordPlayInteract") } });
    m_handlerRegistration
        = context->registerService(ctkEventHandler_iid, this, { { ctkEventConstants::EVENT_TOPIC, kTopicUser } });
}

ZuRecordPlayInteractImpl::~ZuRecordPlayInteractImpl()
{
    // No framework event may reach a half-destroyed object.
    m_handlerRegistration.unregister();
    m_coreRegistration.unregister();
    // Covers a stop while a room is still open. After an earlier clearContext the pointers are
    // null and the deletes do nothing.
    clearContext();
}

bool ZuRecordPlayInteractImpl::initInterface() { return true; }

void ZuRecordPlayInteractImpl::installTranslator(const QString &language)
{
    // A language of "zh_CN", for example, gives ":/trans/ZuRecordPlayInteract_zh_CN", passed on
    // without a file extension.
    ZuMainController::getInstance()->installTranslator(kTranslationPrefix + language);
}

void ZuRecordPlayInteractImpl::updateTranslator(const QString &first, const QString &second)
{
    ZuMainController::getInstance()->updateTranslator(kTranslationPrefix + first, kTranslationPrefix + second);
}

void ZuRecordPlayInteractImpl::clearContext()
{
    // Deleting the command object also cuts its connections with the tool bar, which is left to
    // the room window.
    delete m_armControl;
    // This plain pointer has to be reset by hand, since onUserEvent and the next initContext test
    // it for null; the button pointers are QPointers and clear themselves.
    m_armControl = nullptr;
    delete m_cameraButton;
    delete m_micButton;
}

void ZuRecordPlayInteractImpl::initContext(const QString &json)
{
    // A missing role reads as 0, and only 1 selects teacher mode.
    const int role = ZuJson::parse(json.toUtf8()).object().value(QStringLiteral("role")).toInt();
    m_teacher = role == 1;
    auto *toolBar = new ZuMainGridLayout;
    m_toolBar = toolBar;
    toolBar->setTeacherMode(m_teacher);
    ZuRoomMainControl::getInstance()->addVideoLayout(toolBar);
    // The command object and the buttons are reused if they still exist, so the clicked
    // connections are made only when a button is created. The tool bar is new on each call.
    if (!m_armControl)
        m_armControl = new ZuArmControl;
    if (!m_cameraButton) {
        m_cameraButton = makeButton(tr("Camera"), QStringLiteral(":/images/camera_open"), kCameraToolId);
        connect(m_cameraButton, &ZuToolAction::clicked, m_armControl, &ZuArmControl::setSelfVideo);
    }
    if (!m_micButton) {
        m_micButton = makeButton(tr("Mic"), QStringLiteral(":/images/mic_open"), kMicToolId);
        connect(m_micButton, &ZuToolAction::clicked, m_armControl, &ZuArmControl::setSelfAudio);
    }
    // Both ends may be the same objects as in an earlier call; without UniqueConnection
    // updateButtons would then run several times per change.
    connect(m_armControl, &ZuArmControl::selfChanged, this, &ZuRecordPlayInteractImpl::updateButtons,
        Qt::UniqueConnection);
    connect(m_armControl, &ZuArmControl::armCmd, toolBar, &ZuMainGridLayout::slotArmCmd);
    // m_armControl is the context object of this connection: once clearContext deletes it, a tool
    // bar that is still alive sends nothing more.
    connect(toolBar, &ZuMainGridLayout::sigCmd, m_armControl,
        [](const QString &type, const QString &action, const QByteArray &data) {
            MsgSession::getInstance()->senMqttCmd(type, action, data);
        });
}

ZuToolAction *ZuRecordPlayInteractImpl::makeButton(const QString &text, const QString &prefix, int id)
{
    auto *button = new ZuToolAction;
    button->setCursor(Qt::PointingHandCursor);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setText(text);
    button->setStypePre(prefix, true);
    // A click must not flip the button by itself: it only asks m_armControl for a change, and
    // updateButtons sets the picture from the user's state.
    button->setCheckable(false);
    ZuRoomMainControl::getInstance()->addToolBtn(id, button, false);
    return button;
}

QString ZuRecordPlayInteractImpl::micPrefix(int micState)
{
    switch (micState) {
    case UserSession::MicDisabled: return QStringLiteral(":/images/mic_disabled");
    case UserSession::MicOpen: return QStringLiteral(":/images/mic_open");
    case UserSession::MicClose: return QStringLiteral(":/images/mic_close");
    case UserSession::MicMute: return QStringLiteral(":/images/mic_mute");
    case UserSession::MicHand: return QStringLiteral(":/images/icon_hand");
    case UserSession::MicHanding: return QStringLiteral(":/images/icon_handing");
    default: return QStringLiteral(":/images/icon_open");
    }
}

QString ZuRecordPlayInteractImpl::cameraPrefix(int cameraState)
{
    switch (cameraState) {
    case UserSession::CameraDisabled: return QStringLiteral(":/images/camera_disabled");
    case UserSession::CameraOpen: return QStringLiteral(":/images/camera_open");
    case UserSession::CameraClose: return QStringLiteral(":/images/camera_close");
    case UserSession::CameraMute: return QStringLiteral(":/images/camera_mute");
    default: return QStringLiteral(":/images/icon_video_open");
    }
}

void ZuRecordPlayInteractImpl::updateButtons()
{
    const Sdk::User &self = UserSession::getInstance()->self();
    const int mic = UserSession::micState(self);
    const int camera = UserSession::cameraState(self);
    if (m_micButton) {
        m_micButton->setStypePre(micPrefix(mic), true);
        // Only MicDisabled blocks the button; in the other states, mute included, a click still
        // reaches setSelfAudio. The camera button follows the same rule.
        m_micButton->setEnabled(mic != UserSession::MicDisabled);
    }
    if (m_cameraButton) {
        m_cameraButton->setStypePre(cameraPrefix(camera), true);
        m_cameraButton->setEnabled(camera != UserSession::CameraDisabled);
    }
}

void ZuRecordPlayInteractImpl::handleEvent(const ctkEvent &event)
{
    if (event.getTopic() != kTopicUser)
        return;
    const QString title = event.getProperty(QStringLiteral("title")).toString();
    event.getProperty(QStringLiteral("data")); // read, not used
    // Queued, so handleEvent returns at once on whatever thread the framework uses, and
    // onUserEvent runs on the thread this object lives in. Qt drops the call if this object is
    // destroyed first.
    QMetaObject::invokeMethod(this, [this, title] { onUserEvent(title); }, Qt::QueuedConnection);
}

void ZuRecordPlayInteractImpl::onUserEvent(const QString &title)
{
    // Tested here and not in handleEvent, because clearContext may run while the call is still
    // queued.
    if (!m_armControl)
        return; // no room
    if (title == QLatin1String("openVideo"))
        m_armControl->setSelfVideo();
    else if (title == QLatin1String("openAudio"))
        m_armControl->setSelfAudio();
}

void ZuRecordPlayInteractImpl::remoteData(int, const QString &, const QJsonObject &) { }
