/*
 * Serves one room at a time: initContext reads the role and builds the window and buttons, and
 * clearContext or the destructor takes them down through freeUi. A student's press runs through
 * handPressed, handRaisedLook and handLowered, which share m_handTimer and m_handPending. The
 * window's handUser signal drives the indicator, dispatcher messages arrive in event, and
 * desktop-share events in handleEvent. m_sharing carries the sharing state to the window flags and
 * the toolbar's auto-hide, so it has to be set before showMemberWidget runs.
 */
#include "zumemberimpl.h"

#include "ctkPluginContext.h"
#include "loginsession.h"
#include "messagedispatcher.h"
#include "messageids.h"
#include "usersession.h"
#include "zumaincontroller.h"
#include "zumemberwidget.h"
#include "zuretranslate.h"
#include "zuroommaincontrol.h"
#include "zutoolaction.h"
#include "zujson.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTimer>

namespace {
const QString kTopicDesktopShare = QStringLiteral("org/chengling/ZuRemote/DesktopShare");
const QString kMemberLook = QStringLiteral(":/ZuMember/btn_member");
const QString kHandLook = QStringLiteral(":/ZuMember/btn_hand");
const QString kHandingLook = QStringLiteral(":/ZuMember/btn_handing");
} // namespace

ZuMemberImpl::ZuMemberImpl(ctkPluginContext *context)
{
    m_coreRegistration = context->registerService(
        ZuCoreInterface_iid, this, { { QStringLiteral("pluginSymbolicName"), QStringLiteral("ZuMember") } });
    m_handlerRegistration = context->registerService(
        ctkEventHandler_iid, this, { { ctkEventConstants::EVENT_TOPIC, kTopicDesktopShare } });
    GetMessageDispatcher()->Register(DEF_TEACHER_ABSENT, this);
}

ZuMemberImpl::~ZuMemberImpl()
{
    // No framework event may reach a half-destroyed object.
    m_handlerRegistration.unregister();
    m_coreRegistration.unregister();
    GetMessageDispatcher()->UnRegister(DEF_TEACHER_ABSENT, this);
    freeUi();
}

bool ZuMemberImpl::initInterface()
{
    qDebug() << "load member plugin";
    return true;
}

// The language is the resource suffix: "en" names :/trans/member_en.
void ZuMemberImpl::installTranslator(const QString &language)
{
    ZuMainController::getInstance()->installTranslator(QStringLiteral(":/trans/member_") + language);
}

void ZuMemberImpl::updateTranslator(const QString &first, const QString &second)
{
    ZuMainController::getInstance()->updateTranslator(
        QStringLiteral(":/trans/member_") + first, QStringLiteral(":/trans/member_") + second);
}

void ZuMemberImpl::clearContext() { freeUi(); }

// Can run twice, as when clearContext is followed by the destructor: the QPointers turn null once
// their widgets die, even when the room window deletes them, and deleting null does nothing. The
// timer is a plain pointer and has to be nulled by hand. A null m_memberWidget is also what lets
// buildUi build again.
void ZuMemberImpl::freeUi()
{
    // The timer goes before the button its handler repaints; a hand still up is lowered with the room,
    // without a word to a room being left.
    if (m_handTimer && (m_handTimer->isActive() || m_handPending))
        UserSession::getInstance()->self().handRaised = false;
    delete m_handTimer;
    m_handTimer = nullptr;
    m_handPending = false;
    delete m_memberWidget;
    delete m_memberButton;
    delete m_handButton;
    delete m_handIndicator;
    m_indicatorShown = false;
    m_sharing = false;
}

void ZuMemberImpl::initContext(const QString &json)
{
    // A missing or non-numeric role becomes 0. It has to be read before buildUi, which decides by
    // it whether to make the hand button.
    m_role = ZuJson::parse(json.toUtf8()).object().value(QStringLiteral("role")).toInt();
    m_sharing = false;
    buildUi();
}

void ZuMemberImpl::setHandIntervalMs(int ms)
{
    m_handIntervalMs = ms;
    // A countdown already running starts over with the new interval.
    if (m_handTimer)
        m_handTimer->setInterval(ms);
}

void ZuMemberImpl::buildUi()
{
    // An existing window means the room is already built; going on would add the tool buttons a
    // second time.
    if (m_memberWidget)
        return;
    QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
    m_memberWidget = new ZuMemberWidget(room);
    m_memberWidget->setRole(m_role);
    // Qt::Window makes the child a top-level window still owned by the room window, so the move
    // below takes screen coordinates. With a 1920 x 1080 room at the origin and a 908 x 540
    // window, (959, 539) minus (453, 269) puts it at (506, 270).
    m_memberWidget->setWindowFlags(m_memberWidget->windowFlags() | Qt::Window);
    if (room) // over the middle of the room window
        m_memberWidget->move(room->geometry().center() - m_memberWidget->rect().center());
    connect(m_memberWidget, &ZuMemberWidget::handUser, this, &ZuMemberImpl::showHandIndicator);

    m_handIndicator = new QLabel(room);
    m_handIndicator->setFixedSize(28, 32);
    m_handIndicator->setStyleSheet(
        QStringLiteral("border:none;background:transparent;image:url(:/ZuMember/res/img/handing.svg);"));
    m_handIndicator->hide();

    m_memberButton = new ZuToolAction;
    m_memberButton->setCursor(Qt::PointingHandCursor);
    m_memberButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ZuToolAction *memberButton = m_memberButton;
    ZuRetranslate::bind(memberButton, [memberButton] { memberButton->setText(tr("Member")); });
    m_memberButton->setStypePre(kMemberLook, true);
    m_memberButton->setCheckable(false);
    ZuRoomMainControl::getInstance()->addToolBtn(kMemberToolId, m_memberButton, false);
    connect(m_memberButton, &ZuToolAction::clicked, this, [this] {
        if (m_memberWidget && m_memberWidget->isVisible())
            m_memberWidget->hide();
        else
            showMemberWidget();
    });

    // For any role but 2 the timer and the hand button stay null.
    if (m_role != 2)
        return;
    m_handTimer = new QTimer(this);
    m_handTimer->setInterval(m_handIntervalMs);
    connect(m_handTimer, &QTimer::timeout, this, &ZuMemberImpl::handLowered);
    m_handButton = new ZuToolAction;
    m_handButton->setCursor(Qt::PointingHandCursor);
    m_handButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ZuToolAction *handButton = m_handButton;
    ZuRetranslate::bind(handButton, [handButton] { handButton->setText(tr("Hand")); });
    m_handButton->setStypePre(kHandLook, true);
    m_handButton->setCheckable(false);
    m_handButton->installEventFilter(this);
    ZuRoomMainControl::getInstance()->addToolBtn(kHandToolId, m_handButton, false);
    // The press raises the hand at once and the click, which comes on release, starts the
    // countdown. A release off the button gives no click; the event filter covers that case.
    connect(m_handButton, &ZuToolAction::pressed, this, &ZuMemberImpl::handPressed);
    connect(m_handButton, &ZuToolAction::clicked, this, &ZuMemberImpl::handRaisedLook);
}

// Changes the local user first, then tells local listeners and sends the same record to the room,
// so both see the new state.
void ZuMemberImpl::setSelfHand(bool raised)
{
    UserSession *users = UserSession::getInstance();
    users->self().handRaised = raised;
    emit users->selfChanged();
    users->updateUserinfo(LoginSession::getInstance()->roomId(), users->self());
}

// Stops a running countdown so that the hand is not lowered while the button is held. No timer
// runs until handRaisedLook, so m_handPending is what tells freeUi that the hand is up.
void ZuMemberImpl::handPressed()
{
    m_handTimer->stop();
    m_handButton->setStypePre(kHandLook, true);
    m_handButton->updateStype();
    setSelfHand(true);
    m_handPending = true;
}

// Reached from the click or from the filter's hover leave. start() also restarts a running timer,
// so the full interval, 3000 ms by default, counts from the latest release or leave.
void ZuMemberImpl::handRaisedLook()
{
    m_handButton->setStypePre(kHandingLook, true);
    m_handButton->updateStype();
    m_handTimer->start();
    m_handPending = false;
}

// A QTimer repeats by default, so it is stopped here to fire once per raise. The button is checked
// because the room window may already have deleted it, while the timer is a child of this object.
void ZuMemberImpl::handLowered()
{
    if (m_handButton) {
        m_handButton->setStypePre(kHandLook, true);
        m_handButton->updateStype();
    }
    setSelfHand(false);
    m_handTimer->stop();
}

bool ZuMemberImpl::eventFilter(QObject *watched, QEvent *event)
{
    // The button's own destructor still sends it events (a hover leave when the mouse is on it, then
    // Destroy); by then it is a plain QWidget, which the cast sees, and it must not be repainted.
    if (event->type() == QEvent::HoverLeave && m_handPending && qobject_cast<ZuToolAction *>(watched)
        && watched == m_handButton) {
        qDebug() << "lllllllllllleave";
        // Leaving with the button still held counts as the release; without this the hand would
        // stay up with no countdown.
        handRaisedLook();
    }
    return QObject::eventFilter(watched, event);
}

// A repeated true places the indicator again; a false acts only after a true, which
// m_indicatorShown records. The flag is set before the null checks so that a later false still
// runs the restoring branch when there was nothing to show.
void ZuMemberImpl::showHandIndicator(bool hand)
{
    const bool autoHideMatters = ZuMainController::getInstance()->roomType() == 0 || m_sharing;
    if (hand) {
        m_indicatorShown = true;
        if (autoHideMatters)
            ZuRoomMainControl::getInstance()->setIsAutoHideToolBar(false);
        if (!m_handIndicator || !m_memberButton)
            return;
        // Centres the indicator over the button with a gap of 8 pixels: for a button 60 wide at
        // (600, 700), the 28 x 32 label goes to x = 600 + 16 = 616 and y = 700 - 32 - 8 = 660.
        const QPoint buttonAt = m_memberButton->mapToGlobal(QPoint(0, 0));
        const int x = buttonAt.x() + (m_memberButton->width() - m_handIndicator->width()) / 2;
        const int y = buttonAt.y() - m_handIndicator->height() - 8;
        // The room window is full screen: its coordinates are the screen's.
        m_handIndicator->move(m_handIndicator->parentWidget()->mapFromGlobal(QPoint(x, y)));
        m_handIndicator->show();
        m_handIndicator->raise();
    } else if (m_indicatorShown) {
        m_indicatorShown = false;
        if (m_handIndicator)
            m_handIndicator->hide();
        if (autoHideMatters)
            ZuRoomMainControl::getInstance()->setIsAutoHideToolBar(true);
    }
}

bool ZuMemberImpl::event(QEvent *event)
{
    if (event->type() == CLCustomEvent::kEventType) {
        // The cast relies on the kEventType check above; custom->type() is then the message id,
        // not the Qt event type.
        auto *custom = static_cast<CLCustomEvent *>(event);
        if (custom->type() == DEF_TEACHER_ABSENT) {
            const bool absent = custom->data().toBool();
            ZuRoomMainControl::getInstance()->setToolButtonEnabled(kMemberToolId, !absent);
            ZuRoomMainControl::getInstance()->setToolButtonEnabled(kHandToolId, !absent);
            // Closed on either value, whether the teacher leaves or returns.
            if (m_memberWidget)
                m_memberWidget->close();
        }
    }
    return QObject::event(event);
}

void ZuMemberImpl::handleEvent(const ctkEvent &event)
{
    if (event.getTopic() != kTopicDesktopShare)
        return;
    const QString title = event.getProperty(QStringLiteral("title")).toString();
    if (title == QLatin1String("startShare")) {
        qDebug() << "startShare";
        // Queued so that the change runs on this object's thread whichever thread delivers the
        // event; a call still waiting when the object is destroyed is dropped.
        QMetaObject::invokeMethod(this, [this] { setSharing(true, "startShare"); }, Qt::QueuedConnection);
    } else if (title == QLatin1String("endShare")) {
        qDebug() << "endShare";
        QMetaObject::invokeMethod(this, [this] { setSharing(false, "endShare"); }, Qt::QueuedConnection);
    }
}

void ZuMemberImpl::setSharing(bool sharing, const char *title)
{
    m_sharing = sharing;
    // A hidden window needs nothing now: showMemberWidget compares its flags with m_sharing at the
    // next opening.
    if (m_memberWidget && m_memberWidget->isVisible()) {
        qDebug() << title << m_memberWidget->windowFlags();
        showMemberWidget();
    }
}

// setWindowFlags hides a visible window, so show() has to come last. The flags are touched only
// when they disagree with m_sharing, which spares an open window a needless hide.
void ZuMemberImpl::showMemberWidget()
{
    if (!m_memberWidget)
        return;
    const bool onTop = m_memberWidget->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (m_sharing && !onTop) {
        qDebug() << "WindowStaysOnTopHint";
        m_memberWidget->setWindowFlags(m_memberWidget->windowFlags() | Qt::WindowStaysOnTopHint);
    } else if (!m_sharing && onTop) {
        qDebug() << "ccccccccccccancel";
        m_memberWidget->setWindowFlags(m_memberWidget->windowFlags() & ~Qt::WindowStaysOnTopHint);
    }
    qDebug() << "ssssssssssssssshow" << m_memberWidget->windowFlags();
    m_memberWidget->show();
}
