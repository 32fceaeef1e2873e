/*
 * Joins the room, the plugin framework and the document windows. Bus events enter at handleEvent
 * and are posted as queued calls to this object's own slots, which store a tool setting and pass
 * it to the open windows through forEachWindow. Authorisation comes another way, as a custom event
 * in event(). initContext builds the working objects for a role and clearContext drops them, while
 * the registrations last from constructor to destructor. Slots can therefore run when m_manager or
 * m_clicker is null and have to test for it.
 */
#include "zudocumentimpl.h"

#include "zuclickercontroller.h"
#include "zuclickerobject.h"
#include "zudocreceivedataobject.h"
#include "zudocumentframe.h"
#include "zudocumentnetwork.h"
#include "zudocumentwidget.h"
#include "zudocumentwidgetmanager.h"
#include "zupdfreader.h"
#include "zuretranslate.h"

#include "ctkPluginContext.h"
#include "loginsession.h"
#include "messagedispatcher.h"
#include "msgsession.h"
#include "service/event/ctkEventConstants.h"
#include "usersession.h"
#include "zubroadbrushobject.h"
#include "zumaincontroller.h"
#include "zuplatformhosts.h"
#include "zuroommaincontrol.h"
#include "zutoolaction.h"
#include "zujson.h"

#include <QApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QNetworkAccessManager>

namespace {
// Each topic is used twice, in the constructor to subscribe and in handleEvent to tell the events
// apart; a new topic needs both.
const QString kTopicPenColor = QStringLiteral("org/chengling/view/penColorChanged");
const QString kTopicPenWidth = QStringLiteral("org/chengling/view/penWidthChanged");
const QString kTopicEraseWidth = QStringLiteral("org/chengling/view/eraseWidthChanged");
const QString kTopicHightWidth = QStringLiteral("org/chengling/view/hightWidthChanged");
const QString kTopicHightColor = QStringLiteral("org/chengling/view/hightColorChanged");
const QString kTopicVideoLayout = QStringLiteral("org/chengling/ZuRemote/videoLayout");
const QString kTopicDrawButton = QStringLiteral("org/chengling/view/drawButtonChanged");
const QString kTopicAddResource = QStringLiteral("org/chengling/ZuRemote/addResource");
const QString kTopicDesktopShare = QStringLiteral("org/chengling/ZuRemote/DesktopShare");
const QString kTopicCourseDialog = QStringLiteral("org/chengling/ZuRemote/CourseDialogShow");
const QString kTranslationPrefix = QStringLiteral(":/Trans/zudocumentationwidget_");

// The "type" property is "pptWidget" for an office window and "docWidget" for a PDF window. A null
// window gives an empty string, which matches neither.
QString kind(QWidget *window) { return window ? window->property("type").toString() : QString(); }
} // namespace

// Subscribes at once, before this object has made any window. Tool settings that arrive ahead of
// initContext are still stored by their slots.
ZuDocumentImpl::ZuDocumentImpl(ctkPluginContext *context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    m_coreRegistration = context->registerService(ZuCoreInterface_iid, this,
        { { QStringLiteral("pluginSymbolicName"), QStringLiteral("ZuDocumentationWidget") } });
    for (const QString &topic : { kTopicPenColor, kTopicPenWidth, kTopicEraseWidth, kTopicHightWidth,
             kTopicHightColor, kTopicVideoLayout, kTopicDrawButton, kTopicAddResource, kTopicDesktopShare,
             kTopicCourseDialog })
        m_handlerRegistrations << context->registerService(
            ctkEventHandler_iid, this, { { ctkEventConstants::EVENT_TOPIC, topic } });
    GetMessageDispatcher()->Register(DEF_USER_AUTHORIZE, this);
}

ZuDocumentImpl::~ZuDocumentImpl()
{
    // Neither the event admin nor the dispatcher may reach a destroyed object.
    for (ctkServiceRegistration &registration : m_handlerRegistrations)
        registration.unregister();
    m_coreRegistration.unregister();
    GetMessageDispatcher()->UnRegister(DEF_USER_AUTHORIZE, this);
    clearContext();
}

bool ZuDocumentImpl::initInterface() { return true; }

void ZuDocumentImpl::installTranslator(const QString &language)
{
    // The language completes the resource name: "en" gives ":/Trans/zudocumentationwidget_en".
    ZuMainController::getInstance()->installTranslator(kTranslationPrefix + language);
}

void ZuDocumentImpl::updateTranslator(const QString &first, const QString &second)
{
    ZuMainController::getInstance()->updateTranslator(kTranslationPrefix + first, kTranslationPrefix + second);
}

void ZuDocumentImpl::initContext(const QString &json)
{
    // A missing or non-numeric role reads as 0, which is neither the 1 that gets the quiz button
    // nor the 2 that starts without drawing rights.
    m_role = ZuJson::parse(json.toUtf8()).object().value(QStringLiteral("role")).toInt();
    qDebug() << "ZuDocumentImpl::initContext" << m_role;
    if (m_role == 1)
        m_masterPresent = true;
    // Has to run before the flag below is set, because initUI connects the session signals only
    // while m_sessionConnected is false. m_ready comes last: from then on event() acts on
    // authorisation, with the manager in place.
    initUI();
    m_sessionConnected = true;
    m_ready = true;
}

void ZuDocumentImpl::initUI()
{
    m_clickerObject = new ZuClickerObject;
    m_manager = new ZuDocumentWidgetManager;
    m_manager->setRole(m_role);
    m_receiver = new ZuDocReceiveDataObject;
    if (!m_networkManager)
        m_networkManager = new QNetworkAccessManager(this);
    m_network = new ZuDocumentNetwork(this);
    m_network->setHost(qApp->property("zu-domain").toString());
    // Hosts besides the office service's whose documents may be fetched and shown.
    m_network->setResourceHosts(ZuHttpLimit::currentPlatformHosts().resourceHosts);
    connect(m_network, &ZuDocumentNetwork::sigGetPrewUrl, this, &ZuDocumentImpl::onPreviewReady);
    connect(m_network, &ZuDocumentNetwork::sigGetReceiveFileUrl, this, &ZuDocumentImpl::onReceiveFile);

    m_clickerBtn = new ZuToolAction;
    m_clickerBtn->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ZuToolAction *clickerBtnText = m_clickerBtn;
    ZuRetranslate::bind(clickerBtnText, [clickerBtnText] { clickerBtnText->setText(tr("answer")); });
    m_clickerBtn->setStypePre(QStringLiteral(":/ZuClicker/res/image/datiqi"), true);
    m_clickerBtn->setProperty("type", kQuizToolId);
    m_clickerBtn->setCheckable(true);
    m_clickerBtn->setChecked(false);
    if (m_role == 1)
        ZuRoomMainControl::getInstance()->addToolBtn(kQuizToolId, m_clickerBtn, true);
    m_clicker = new ZuClickerController(m_networkManager, this);
    m_clicker->setUserCount(m_userCount);
    m_clicker->setUrlCheck([](const QUrl &url) { return ZuHttpLimit::isPlatformAddress(url); });
    // Quiz windows are stacked like document windows, without a tray tile.
    m_clicker->setWindowHooks([this](QWidget *window) { if (m_manager) m_manager->addWidget(window, nullptr); },
        [this](QWidget *window) { if (m_manager) m_manager->removeWidget(window); });
    // m_clicker is the context object, so the connection ends when the controller is deleted. A
    // click toggles the checkable button by itself; setChecked(false) puts it back, so that it
    // does not stay pressed.
    connect(m_clickerBtn, &ZuToolAction::clicked, m_clicker, [this] {
        m_clickerBtn->setChecked(false);
        m_clicker->openSetup();
    });

    connect(m_clickerObject, &ZuClickerObject::receiveData, this, &ZuDocumentImpl::onClickerData);
    connect(m_receiver, &ZuDocReceiveDataObject::receiveData, this, &ZuDocumentImpl::onRoomCall);
    connect(m_manager, &ZuDocumentWidgetManager::docWidgetClick, this, &ZuDocumentImpl::raiseClickerWidget);
    if (!m_sessionConnected)
        connectSession();

    // Role 2 starts without drawing rights and can get them through a DEF_USER_AUTHORIZE event;
    // other roles start with them. The value is set afresh here, so a right granted in an earlier
    // context does not carry over.
    m_canDraw = m_role != 2;
    m_manager->setAuthorize(m_canDraw);
}

// The signals go to this object, not to those that initUI makes, so the connections outlive
// clearContext, which leaves m_sessionConnected set. Connecting again would run each slot twice
// per signal.
void ZuDocumentImpl::connectSession()
{
    UserSession *users = UserSession::getInstance();
    connect(users, &UserSession::userNumChanged, this, [this](int count) {
        // One less than the reported number, so 6 gives 5. Kept in the member as well, because
        // there may be no controller yet; initUI hands it to the next one.
        m_userCount = count - 1;
        if (m_clicker)
            m_clicker->setUserCount(m_userCount);
    });
    connect(users, &UserSession::userOut, this, &ZuDocumentImpl::onUserLeft);
    connect(users, &UserSession::userAbnormal, this, &ZuDocumentImpl::onUserLeft);
    connect(users, &UserSession::userIn, this, &ZuDocumentImpl::onUserIn);
    connect(users, &UserSession::userList, this, &ZuDocumentImpl::onUserList);
    connect(LoginSession::getInstance(), &LoginSession::joinRoomResult, this, &ZuDocumentImpl::onJoinRoomResult);
    connect(MsgSession::getInstance(), &MsgSession::groupRpcHistory, this, &ZuDocumentImpl::onGroupRpcHistory);
}

void ZuDocumentImpl::clearContext()
{
    delete m_clicker; // closes its quiz windows while the window manager still knows them
    m_clicker = nullptr;
    if (m_manager)
        m_manager->clearWidget();
    m_penColor = QColor(255, 255, 255, 255);
    m_hightColor = QColor(255, 255, 255, 255);
    m_penWidth = m_hightWidth = m_eraseWidth = 2;
    m_boardStylus = -1;
    // The quiz button was never handed to a student's tool bar: it is ours to delete.
    for (QObject *object : std::initializer_list<QObject *> { m_network.data(), m_manager, m_clickerObject,
             m_receiver, m_clickerBtn.data(), m_networkManager.data() }) {
        // deleteLater waits for the event loop, so an object whose signal led here is not
        // destroyed during its own call. The members become null straight away, so slots that run
        // before the deletion already find nothing.
        if (object)
            object->deleteLater();
    }
    m_network = nullptr;
    m_manager = nullptr;
    m_clickerObject = nullptr;
    m_receiver = nullptr;
    m_clickerBtn = nullptr;
    m_networkManager = nullptr;
    m_excelPositions.clear();
    m_openedUuids.clear();
    m_role = -1;
    m_ready = false;
}

// Runs on the delivery thread, so it only reads the event and posts calls; the queued arguments
// are copies and outlive the event. Slots are looked up by name at run time: after renaming one or
// changing its parameter types this still compiles, but the call fails with no more than a
// warning.
void ZuDocumentImpl::handleEvent(const ctkEvent &event)
{
    const QString topic = event.getTopic();
    const QString title = event.getProperty(QStringLiteral("title")).toString();
    auto content = [&event] { return event.getProperty(QStringLiteral("content")); };
    if (topic == kTopicVideoLayout) {
        int direction = event.getProperty(QStringLiteral("layoutDirection")).toInt();
        // For this title a false isVisible overrides layoutDirection: a direction of 1 is passed
        // on as 3. A missing isVisible reads as false and gives 3 too.
        if (title == QLatin1String("bgWidgetIsVisible") && !event.getProperty(QStringLiteral("isVisible")).toBool())
            direction = 3;
        QMetaObject::invokeMethod(this, "layoutChanged", Qt::QueuedConnection, Q_ARG(int, direction),
            Q_ARG(QString, title), Q_ARG(int, event.getProperty(QStringLiteral("widgetWidth")).toInt()),
            Q_ARG(int, event.getProperty(QStringLiteral("widgetHeight")).toInt()));
    } else if (topic == kTopicPenColor || topic == kTopicHightColor) {
        QMetaObject::invokeMethod(this, topic == kTopicPenColor ? "penColorChanged" : "hightColorChanged",
            Qt::QueuedConnection, Q_ARG(QColor, QColor(content().toString())));
    } else if (topic == kTopicPenWidth || topic == kTopicEraseWidth || topic == kTopicHightWidth) {
        const char *slot = topic == kTopicPenWidth ? "penWidthChanged"
            : topic == kTopicEraseWidth            ? "eraseWidthChanged"
                                                   : "hightWidthChanged";
        QMetaObject::invokeMethod(this, slot, Qt::QueuedConnection, Q_ARG(int, content().toInt()));
    } else if (topic == kTopicDrawButton) {
        const int type = content().toInt();
        qDebug() << "btnType ===========" << type;
        if (type == 0)
            QMetaObject::invokeMethod(this, "boardSelector", Qt::QueuedConnection);
    } else if (topic == kTopicAddResource) {
        const QString path = event.getProperty(QStringLiteral("path")).toString();
        if (path.isEmpty())
            return;
        QMetaObject::invokeMethod(this, "addResource", Qt::QueuedConnection,
            Q_ARG(QString, event.getProperty(QStringLiteral("url")).toString()), Q_ARG(QString, path),
            Q_ARG(QString, event.getProperty(QStringLiteral("md5")).toString()));
    } else if (topic == kTopicDesktopShare) {
        // The delivery thread touches no widget: the button's visibility is set on the GUI thread.
        if (title == QLatin1String("endShare") || title == QLatin1String("startShare"))
            QMetaObject::invokeMethod(this, "setQuizButtonVisible", Qt::QueuedConnection,
                Q_ARG(bool, title == QLatin1String("endShare")));
    } else if (topic == kTopicCourseDialog) {
        QMetaObject::invokeMethod(this, "courseEndDialogShow", Qt::QueuedConnection);
    }
}

void ZuDocumentImpl::setQuizButtonVisible(bool visible)
{
    // This call was queued, so clearContext may have run in between and the button may be gone.
    // For other roles the button is in no tool bar and has no parent, and showing it would open it
    // as a window of its own.
    if (m_clickerBtn && m_role == 1)
        m_clickerBtn->setVisible(visible);
}

bool ZuDocumentImpl::event(QEvent *event)
{
    if (event->type() == CLCustomEvent::kEventType && m_ready) {
        auto *custom = static_cast<CLCustomEvent *>(event);
        if (custom->type() == DEF_USER_AUTHORIZE) {
            m_canDraw = custom->data().toBool();
            if (m_manager)
                m_manager->setAuthorize(m_canDraw);
        }
    }
    // Has to be reached for events not handled above: QObject::event also runs the queued calls
    // that handleEvent posts, and without it no tool slot would be called.
    return QObject::event(event);
}

// Sets the stylus on each office and PDF window, shows its screen if asked, then calls apply,
// which may be empty. The "type" property and the class have to agree; anything else in the list,
// such as a quiz window, is skipped altogether.
void ZuDocumentImpl::forEachWindow(int stylus, bool showScreen, const std::function<void(QWidget *)> &apply)
{
    if (!m_manager)
        return;
    for (QWidget *window : m_manager->widgetList()) {
        if (auto *office = kind(window) == QLatin1String("pptWidget") ? qobject_cast<ZuDocumentWidget *>(window)
                                                                        : nullptr) {
            office->setStylus(stylus);
            if (showScreen)
                office->showScreen();
        } else if (auto *pdf = kind(window) == QLatin1String("docWidget") ? qobject_cast<ZuPdfReader *>(window)
                                                                            : nullptr) {
            pdf->setStylus(stylus);
            if (showScreen)
                pdf->showScreen();
        } else {
            continue;
        }
        if (apply)
            apply(window);
    }
}

namespace {
// Calls op on the window as the office or the PDF window it is.
template <typename Op> void onWindow(QWidget *window, Op op)
{
    // Op is compiled for both classes, so each member it calls must exist under the same name in
    // both. A null pointer or a window of another class is passed over without a call.
    if (auto *office = qobject_cast<ZuDocumentWidget *>(window))
        op(office);
    else if (auto *pdf = qobject_cast<ZuPdfReader *>(window))
        op(pdf);
}
} // namespace

// A changed setting also selects its tool: the pen's colour and width set stylus 0, the eraser's
// width 1, the highlight colour and width 2. The value is stored as well, so that
// applyToolSettings can give it to a window that was not in the list.
void ZuDocumentImpl::penColorChanged(QColor color)
{
    m_penColor = color;
    m_boardStylus = 0;
    forEachWindow(m_boardStylus, true, [color](QWidget *w) { onWindow(w, [&](auto *x) { x->setPenColor(color); }); });
}

void ZuDocumentImpl::penWidthChanged(int width)
{
    m_penWidth = width;
    m_boardStylus = 0;
    forEachWindow(m_boardStylus, true, [width](QWidget *w) { onWindow(w, [&](auto *x) { x->setPenWidth(width); }); });
}

void ZuDocumentImpl::hightColorChanged(QColor color)
{
    m_hightColor = color;
    m_boardStylus = 2;
    forEachWindow(
        m_boardStylus, true, [color](QWidget *w) { onWindow(w, [&](auto *x) { x->setHightColor(color); }); });
}

void ZuDocumentImpl::hightWidthChanged(int width)
{
    m_hightWidth = width;
    m_boardStylus = 2;
    forEachWindow(
        m_boardStylus, true, [width](QWidget *w) { onWindow(w, [&](auto *x) { x->setHightWidth(width); }); });
}

void ZuDocumentImpl::eraseWidthChanged(int width)
{
    m_eraseWidth = width;
    m_boardStylus = 1;
    forEachWindow(
        m_boardStylus, true, [width](QWidget *w) { onWindow(w, [&](auto *x) { x->setEraseWidth(width); }); });
}

void ZuDocumentImpl::boardSelector()
{
    // Only the stylus changes: no screen is shown and there is no setting to pass, so apply is
    // empty.
    m_boardStylus = 19;
    forEachWindow(m_boardStylus, false, nullptr);
}

// Brings one window to the stored settings, which the slots above otherwise hand only to windows
// already in the manager's list. After clearContext these are white, width 2 and stylus -1 until a
// new setting arrives.
void ZuDocumentImpl::applyToolSettings(QWidget *window)
{
    onWindow(window, [this](auto *x) {
        x->setEraseWidth(m_eraseWidth);
        x->setPenColor(m_penColor);
        x->setPenWidth(m_penWidth);
        x->setHightColor(m_hightColor);
        x->setHightWidth(m_hightWidth);
        x->setStylus(m_boardStylus);
    });
}

// Only the direction is used. The other parameters have to stay as long as handleEvent posts four
// arguments, since the queued call needs a slot with matching types.
void ZuDocumentImpl::layoutChanged(int dir, QString, int, int)
{
    if (m_manager)
        m_manager->setDir(dir);
}

// The PDF window has its own focusPenMouseRelease, while the office window is reached through its
// pen board, which is tested because it can be null.
void ZuDocumentImpl::courseEndDialogShow()
{
    if (!m_manager)
        return;
    for (QWidget *window : m_manager->widgetList()) {
        if (kind(window) == QLatin1String("docWidget")) {
            if (auto *pdf = qobject_cast<ZuPdfReader *>(window))
                pdf->focusPenMouseRelease();
        } else if (kind(window) == QLatin1String("pptWidget")) {
            auto *office = qobject_cast<ZuDocumentWidget *>(window);
            if (office && office->penBoard())
                office->penBoard()->focusPenMouseRelease();
        }
    }
}

// Runs on the manager's docWidgetClick, so that a click on a document window does not leave the
// quiz windows behind it.
void ZuDocumentImpl::raiseClickerWidget()
{
    if (m_clicker)
        m_clicker->raiseWidgets();
}

// Without a controller the data is dropped, not kept for the next one.
void ZuDocumentImpl::onClickerData(int type, const QString &data, const QString &senderId)
{
    if (m_clicker)
        m_clicker->onClickerData(type, data, senderId);
}

void ZuDocumentImpl::uploadImage(QString path, int type)
{
    if (m_clicker)
        m_clicker->uploadImage(path, type);
}

void ZuDocumentImpl::submitClickerScreenshot(QString url, int type)
{
    if (m_clicker)
        m_clicker->submitClickerScreenshot(url, type);
}

QObject *ZuDocumentImpl::clicker() const { return m_clicker; }

QObject *ZuDocumentImpl::manager() const { return m_manager; }

// The values are copies from the moment of the call and do not follow later changes. "quizButton"
// is a bare pointer that does not keep the button alive, and it is null after clearContext.
QVariantMap ZuDocumentImpl::state() const
{
    return { { "role", m_role }, { "canDraw", m_canDraw }, { "ready", m_ready }, { "penColor", m_penColor },
        { "hightColor", m_hightColor }, { "penWidth", m_penWidth }, { "hightWidth", m_hightWidth },
        { "eraseWidth", m_eraseWidth }, { "boardStylus", m_boardStylus }, { "masterPresent", m_masterPresent },
        { "historyPending", m_historyPending }, { "historyCount", m_historyCount },
        { "historyLoaded", m_historyLoaded }, { "historyPenLoaded", m_historyPenLoaded },
        { "userCount", m_userCount }, { "resourceAddId", m_rpcResourceAddMsgId },
        { "widgetMoveId", m_rpcWidgetMoveMsgId }, { "widgetChangedId", m_rpcWidgetChangedMsgId }, { "quizButton", QVariant::fromValue<QObject *>(m_clickerBtn.data()) } };
}
