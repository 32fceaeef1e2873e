/*
 * Runs the board inside the room window. Construction registers the object for its event topics
 * and for authorization messages; initContext then reads the role and builds the board widget,
 * popups and tool buttons, and clearContext takes them down so that initContext can build them
 * again. Events are unpacked where they arrive and their work is queued to this object's thread.
 * Since clearContext can run between the two, queued work has to test the widget pointers again.
 */
#include "zuboardwidgetimpl.h"

#include "zuboardwidget.h"
#include "zumaterialcore.h"
#include "zuretranslate.h"

#include "ctkPluginContext.h"
#include "loginsession.h"
#include "messagedispatcher.h"
#include "msgsession.h"
#include "service/event/ctkEventConstants.h"
#include "usersession.h"
#include "zucoregraphicsscene.h"
#include "zuerasepopup.h"
#include "zumaincontroller.h"
#include "zupenpopup.h"
#include "zuroommaincontrol.h"
#include "zutoolaction.h"
#include "zujson.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QGraphicsView>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTimer>

namespace {
// A new topic needs an entry in the constructor's list as well as a branch in handleEvent.
const QString kTopicAddImg = QStringLiteral("org/chengling/ZuRemote/addImg");
const QString kTopicSwitchDrawButton = QStringLiteral("org/chengling/view/switchDrawButton");
const QString kTopicDesktopShare = QStringLiteral("org/chengling/ZuRemote/DesktopShare");
const QString kTopicDocPenLoaded = QStringLiteral("org/chengling/ZuRemote/docPenSnapshotLoadFinished");
const QString kTopicCourseDialog = QStringLiteral("org/chengling/ZuRemote/CourseDialogShow");
const QString kTranslationPrefix = QStringLiteral(":/Trans/ZuBoardWidget_");
} // namespace

ZuBoardWidgetImpl::ZuBoardWidgetImpl(ctkPluginContext *context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    m_coreRegistration = context->registerService(
        ZuCoreInterface_iid, this, { { QStringLiteral("pluginSymbolicName"), QStringLiteral("ZuBoardWidget") } });
    // Each topic gets a registration of its own, and all are kept so that the destructor can
    // withdraw them.
    for (const QString &topic :
        { kTopicAddImg, kTopicSwitchDrawButton, kTopicDesktopShare, kTopicDocPenLoaded, kTopicCourseDialog })
        m_handlerRegistrations << context->registerService(
            ctkEventHandler_iid, this, { { ctkEventConstants::EVENT_TOPIC, topic } });
    GetMessageDispatcher()->Register(DEF_USER_AUTHORIZE, this);
}

ZuBoardWidgetImpl::~ZuBoardWidgetImpl()
{
    // No event or message may reach a half-destroyed object.
    for (ctkServiceRegistration &registration : m_handlerRegistrations)
        registration.unregister();
    m_coreRegistration.unregister();
    GetMessageDispatcher()->UnRegister(DEF_USER_AUTHORIZE, this);
    clearContext();
}

bool ZuBoardWidgetImpl::initInterface() { return true; }

void ZuBoardWidgetImpl::installTranslator(const QString &language)
{
    // The language is appended to a resource prefix: "en" gives ":/Trans/ZuBoardWidget_en".
    const QString path = kTranslationPrefix + language;
    ZuMainController::getInstance()->installTranslator(path);
    qDebug() << "=======================" << path << QFile::exists(path);
}

void ZuBoardWidgetImpl::updateTranslator(const QString &first, const QString &second)
{
    ZuMainController::getInstance()->updateTranslator(kTranslationPrefix + first, kTranslationPrefix + second);
}

void ZuBoardWidgetImpl::initContext(const QString &json)
{
    qDebug() << "ZuBoardWidgetImpl::initContext================";
    // A missing or non-numeric role reads as 0, which initUI treats as allowed to draw but without
    // the board image button.
    m_role = ZuJson::parse(json.toUtf8()).object().value(QStringLiteral("role")).toInt();
    qDebug() << "m_role ====" << m_role;
    m_sessionTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    initUI();
    // Cleared only after initUI, which reads it to decide whether the session signals still have
    // to be connected.
    m_firstInit = false;
    m_ready = true;
}

// The button is created without a parent: it belongs to nobody until it is handed to the tool bar,
// and clearContext deletes it in any case.
ZuToolAction *ZuBoardWidgetImpl::makeButton(const QString &text, const QString &look, bool checked)
{
    auto *button = new ZuToolAction;
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setText(text);
    button->setStypePre(look, true);
    button->setCheckable(true);
    button->setChecked(checked);
    return button;
}

void ZuBoardWidgetImpl::initUI()
{
    // m_penButton stands for the whole UI being built. clearContext sets it to null, which lets
    // the next initContext build again.
    if (m_penButton)
        return;
    qDebug() << "initUI";
    ZuRoomMainControl *room = ZuRoomMainControl::getInstance();
    m_boardWidget = new ZuBoardWidget(room->roomMainWidget());
    connect(m_boardWidget, &ZuBoardWidget::snapshotLoadFinished, this, &ZuBoardWidgetImpl::onBoardLoaded);
    // The tool goes in before the role, because setRole stores the current tool for any role but
    // 1. In this order 3 is what a later setAuthorize(true) restores.
    m_boardWidget->setStylus(3);
    m_boardWidget->setRole(m_role);
    if (auto *page = qobject_cast<ZuCoreGraphicsScene *>(m_boardWidget->scene())) {
        auto *material = new ZuMaterialCore(page);
        material->currentSceneChanged(page);
    }
    room->setContent(m_boardWidget);

    m_penPopup = new ZuPenPopup(m_boardWidget);
    m_penPopup->hide();
    m_erasePopup = new ZuErasePopup(m_boardWidget);
    m_erasePopup->setEraseWidth(75);
    m_erasePopup->hide();

    m_penButton = makeButton(tr("Pen"), QStringLiteral(":/src/image/pen_tool"), false);
    // The text passed to makeButton is fixed at that moment; the bound function looks the
    // translation up again each time it runs.
    ZuRetranslate::bind(m_penButton, [button = m_penButton] { button->setText(tr("Pen")); });
    m_penPopup->setToolAction(m_penButton);
    room->addToolBtn(kPenToolId, m_penButton, true);
    connectPenTools();

    m_eraserButton = makeButton(tr("Erase"), QStringLiteral(":/src/image/erase_tool"), false);
    ZuRetranslate::bind(m_eraserButton, [button = m_eraserButton] { button->setText(tr("Erase")); });
    m_erasePopup->setToolAction(m_eraserButton);
    room->addToolBtn(kEraserToolId, m_eraserButton, true);
    connectEraserTools();

    // Starts checked to agree with tool 3 set on the board above; changedBtn pairs the same two.
    m_selectButton = makeButton(tr("Select"), QStringLiteral(":/src/image/select_tool"), true);
    ZuRetranslate::bind(m_selectButton, [button = m_selectButton] { button->setText(tr("Select")); });
    room->addToolBtn(kSelectToolId, m_selectButton, true);
    connectSelectTool();
    qDebug() << "initUI done";

    m_boardImageButton = makeButton(tr("banshujietu"), QStringLiteral(":/res/image/banshujietu1"), false);
    ZuRetranslate::bind(m_boardImageButton, [button = m_boardImageButton] { button->setText(tr("banshujietu")); });
    connect(m_boardImageButton, &ZuToolAction::clicked, this, &ZuBoardWidgetImpl::saveBoardImage);
    // The button exists for each role, but only role 1 gets it in the tool bar and starts the
    // snapshot.
    if (m_role == 1) {
        room->addToolBtn(kBoardImageToolId, m_boardImageButton, true);
        m_boardWidget->startSnapshot();
    }

    // Starts 65 to the right of and below the centre: a board of 1000 x 600 gives (565, 365).
    m_nextPicturePos = QPoint(m_boardWidget->width() / 2 + 65, m_boardWidget->height() / 2 + 65);
    // The session objects outlive clearContext and so do these connections; connecting again on a
    // rebuild would run each slot twice per signal.
    if (m_firstInit)
        connectSession();
    if (!m_network)
        m_network = new QNetworkAccessManager(this);

    // Role 2 starts with its tools hidden and drawing forbidden. For other roles
    // setAuthorize(true) also brings back the tool that setRole put aside for roles other than 1.
    m_drawAllowed = m_role != 2;
    for (ZuToolAction *button : { m_penButton.data(), m_eraserButton.data(), m_selectButton.data() })
        button->setVisible(m_drawAllowed);
    m_boardWidget->setAuthorize(m_drawAllowed);
    if (!m_drawAllowed) {
        m_penPopup->hide();
        m_erasePopup->hide();
    }
}

void ZuBoardWidgetImpl::connectSession()
{
    UserSession *users = UserSession::getInstance();
    connect(users, &UserSession::userOut, this, &ZuBoardWidgetImpl::onUserOut);
    connect(users, &UserSession::userIn, this, &ZuBoardWidgetImpl::onUserIn);
    connect(users, &UserSession::userList, this, &ZuBoardWidgetImpl::onUserList);
    connect(MsgSession::getInstance(), &MsgSession::groupRpcHistory, this, &ZuBoardWidgetImpl::onGroupRpcHistory);
    connect(LoginSession::getInstance(), &LoginSession::joinRoomResult, this, &ZuBoardWidgetImpl::onJoinRoomResult);
}

// Takes down what initUI built and resets the loading state, but leaves the registrations and
// session connections in place for the next initContext. The popups are listed besides the board
// widget because switchPopWidgetParent may have moved them under the desktop share widget.
void ZuBoardWidgetImpl::clearContext()
{
    // The board image button was never handed to the tool bar for a student: it is ours to delete.
    for (QObject *object : std::initializer_list<QObject *> { m_penButton, m_network, m_boardImageButton, m_boardWidget,
             m_penPopup, m_erasePopup, m_eraserButton, m_selectButton }) {
        if (object)
            object->deleteLater();
    }
    // Set to null by hand because deleteLater keeps the objects alive until the event loop runs;
    // until then initUI would take the old pen button for a finished UI.
    m_penButton = nullptr;
    m_network = nullptr;
    m_boardImageButton = nullptr;
    m_boardWidget = nullptr;
    m_penPopup = nullptr;
    m_erasePopup = nullptr;
    m_eraserButton = nullptr;
    m_selectButton = nullptr;
    qDebug() << "ZuBoardWidgetImpl======clearContext";
    m_loadingShown = false;
    m_ready = false;
    m_docPenLoaded = false;
    m_boardLoaded = false;
    if (m_loadingTimer)
        m_loadingTimer->stop();
    m_pendingPositionSender.clear();
}

// Reads the properties at once, as the event is only borrowed for this call, and queues the work
// with copies of the values. With this object as context, the work runs on its thread and is
// dropped if the object is destroyed first.
void ZuBoardWidgetImpl::handleEvent(const ctkEvent &event)
{
    const QString title = event.getProperty(QStringLiteral("title")).toString();
    qDebug() << "-------------------------->" << title;
    const QString content = event.getProperty(QStringLiteral("content")).toString();
    const QString topic = event.getTopic();
    if (topic == kTopicAddImg) {
        // The content is a picture file's path; loading it here filters out files that Qt cannot
        // read.
        if (title != QLatin1String("addImg") || QImage(content).isNull())
            return;
        // Stays 0 x 0 unless both width and height are given; one of them alone is ignored.
        QSize size(0, 0);
        const QVariant width = event.getProperty(QStringLiteral("imgWidth"));
        const QVariant height = event.getProperty(QStringLiteral("imgHeight"));
        if (width.isValid() && height.isValid())
            size = QSize(width.toInt(), height.toInt());
        const QVariant flagsValue = event.getProperty(QStringLiteral("flags"));
        const int flags = flagsValue.isValid() ? flagsValue.toInt() : 0;
        const QString uuid = event.getProperty(QStringLiteral("uuid")).toString();
        const QString url = event.getProperty(QStringLiteral("url")).toString();
        const QString messageId = event.getProperty(QStringLiteral("messageid")).toString();
        QMetaObject::invokeMethod(
            this, [=] { addPixmapItem(content, size, flags, true, uuid, url, messageId); }, Qt::QueuedConnection);
    } else if (topic == kTopicSwitchDrawButton) {
        // A missing property reads as 0, the one value that changedBtn acts on.
        const int type = event.getProperty(QStringLiteral("drawButtonType")).toInt();
        QMetaObject::invokeMethod(
            this, [this, type] { changedBtn(type); }, Qt::QueuedConnection);
    } else if (topic == kTopicDesktopShare) {
        if (title != QLatin1String("endShare") && title != QLatin1String("startShare"))
            return;
        // The board image button is hidden when sharing starts and shown again when it ends.
        const bool show = title == QLatin1String("endShare");
        QMetaObject::invokeMethod(
            this,
            [this, show] {
                // Only role 1 has the button in the tool bar. For other roles it has no parent,
                // and making it visible would open it as a window of its own.
                if (m_boardImageButton && m_role == 1)
                    m_boardImageButton->setVisible(show);
            },
            Qt::QueuedConnection);
    } else if (topic == kTopicDocPenLoaded) {
        if (title != QLatin1String("docPenLoadFinished"))
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Set before the check so that the check already counts this load; the board's own
                // load is reported through onBoardLoaded.
                m_docPenLoaded = true;
                checkSnapshotLoadFinished();
            },
            Qt::QueuedConnection);
    } else if (topic == kTopicCourseDialog) {
        QMetaObject::invokeMethod(this, &ZuBoardWidgetImpl::courseEndDialogShow, Qt::QueuedConnection);
    }
}

void ZuBoardWidgetImpl::changedBtn(int drawButtonType)
{
    if (drawButtonType != 0 || !m_selectButton || !m_boardWidget)
        return;
    // setChecked emits no clicked signal, so the tool is set explicitly on the next line.
    m_selectButton->setChecked(true);
    m_boardWidget->setStylus(3);
}

void ZuBoardWidgetImpl::courseEndDialogShow()
{
    if (m_boardWidget)
        m_boardWidget->courseEndDialogShow();
}

void ZuBoardWidgetImpl::switchPopWidgetParent(bool toShare)
{
    QWidget *parent = toShare ? ZuRoomMainControl::getInstance()->getDesktopShareWidget()
                              : static_cast<QWidget *>(m_boardWidget.data());
    // Without a board widget the popups would get a null parent and become separate top-level
    // widgets.
    if (!toShare && !m_boardWidget)
        return;
    if (m_penPopup)
        m_penPopup->setParent(parent, m_penPopup->windowFlags());
    if (m_erasePopup)
        m_erasePopup->setParent(parent, m_erasePopup->windowFlags());
}
