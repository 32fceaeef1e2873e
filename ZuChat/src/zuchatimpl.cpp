/*
 * Offers the chat plugin as a service and ties the chat window to a button in the room's toolbar.
 * initContext() makes the button, its unread badge and the window; clearContext() lets go of them,
 * after which they can be made again. Unread counts flow from the window to the badge, and a click
 * on the button opens or hides the window. A dispatcher message enables or disables the button.
 */
#include "zuchatimpl.h"

#include "ctkPluginContext.h"
#include "messagedispatcher.h"
#include "messageids.h"
#include "zuchatroomwidget.h"
#include "zumaincontroller.h"
#include "zuretranslate.h"
#include "zuroommaincontrol.h"
#include "zutoolaction.h"

#include <QDebug>
#include <QLabel>

ZuChatImpl::ZuChatImpl(ctkPluginContext *context)
{
    m_registration = context->registerService(
        ZuCoreInterface_iid, this, { { QStringLiteral("pluginSymbolicName"), QStringLiteral("ZuChat") } });
    GetMessageDispatcher()->Register(DEF_TEACHER_ABSENT, this);
}

ZuChatImpl::~ZuChatImpl()
{
    // The service and the message registration are withdrawn first, so neither leads to this
    // object while its window is taken down.
    m_registration.unregister();
    GetMessageDispatcher()->UnRegister(DEF_TEACHER_ABSENT, this);
    clearContext();
}

bool ZuChatImpl::initInterface() { return true; }

void ZuChatImpl::installTranslator(const QString &language)
{
    ZuMainController::getInstance()->installTranslator(QStringLiteral(":/trans/chat_") + language);
}

void ZuChatImpl::updateTranslator(const QString &first, const QString &second)
{
    ZuMainController::getInstance()->updateTranslator(
        QStringLiteral(":/trans/chat_") + first, QStringLiteral(":/trans/chat_") + second);
}

void ZuChatImpl::initContext(const QString &)
{
    ZuRoomMainControl *room = ZuRoomMainControl::getInstance();
    // Each part is made only when its pointer is null, so a repeated call keeps the existing
    // button, badge and window.
    if (!m_button) {
        m_button = new ZuToolAction;
        m_button->setCursor(Qt::PointingHandCursor);
        m_button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // The bound function captures this local pointer and not the member, which clearContext()
        // sets to null.
        ZuToolAction *buttonText = m_button;
        ZuRetranslate::bind(buttonText, [buttonText] { buttonText->setText(tr("Chat")); });
        m_button->setStypePre(QStringLiteral(":/ZuChat/btn_chat"), true);
        m_button->setCheckable(false);
        room->addToolBtn(kChatToolId, m_button, false);
        connect(m_button, &ZuToolAction::clicked, this, &ZuChatImpl::toggleChat);
    }
    if (!m_badge) {
        // As a child of the button the badge goes away with it. It sits in the top right corner:
        // on a button 60 wide it starts at x = 44.
        m_badge = new QLabel(m_button);
        m_badge->setObjectName(QStringLiteral("chatBadge"));
        m_badge->setFixedSize(16, 16);
        m_badge->move(m_button->width() - 16, 0);
        m_badge->setAlignment(Qt::AlignCenter);
        m_badge->setStyleSheet(
            QStringLiteral("color: #FFFFFF;font-size: 8px;border-radius: 8px;background: #DE6F6F;"));
    }
    m_badge->hide();
    if (!m_chat) {
        m_chat = new ZuChatRoomWidget(room->roomMainWidget());
        // Qt::Dialog makes the chat a window of its own although the room's main widget stays its
        // parent.
        m_chat->setWindowFlags(m_chat->windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
        connect(m_chat, &ZuChatRoomWidget::msgCount, this, &ZuChatImpl::onMsgCount);
    }
}

void ZuChatImpl::clearContext()
{
    if (m_chat) {
        // The browser view is shut while the window still exists; deleteLater() then leaves the
        // deletion to the event loop.
        m_chat->destory();
        m_chat->close();
        m_chat->deleteLater();
    }
    m_chat = nullptr;
    m_button = nullptr; // the room window's
    m_badge = nullptr;
}

void ZuChatImpl::onMsgCount(int count)
{
    if (count < 1 || !m_badge)
        return;
    // The number is capped to two digits: a count of 250 shows as 99.
    m_badge->setText(count > 99 ? QStringLiteral("99") : QString::number(count));
    m_badge->raise();
    m_badge->show();
}

void ZuChatImpl::toggleChat()
{
    if (!m_chat)
        return;
    if (m_chat->isVisible()) {
        m_chat->setChatHidden(true);
        m_chat->hide();
        return;
    }
    m_chat->setChatHidden(false);
    // The badge is hidden by hand, because resetting the session's count sends no signal and
    // onMsgCount() ignores counts below 1.
    if (m_badge)
        m_badge->hide();
    if (QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget()) {
        QRect place = m_chat->rect();
        place.moveCenter(room->rect().center());
        m_chat->move(place.topLeft());
    }
    m_chat->show();
}

bool ZuChatImpl::event(QEvent *event)
{
    // The event type is checked before the cast; type() on the cast pointer then gives the message
    // id.
    if (event->type() == CLCustomEvent::kEventType) {
        auto *custom = static_cast<CLCustomEvent *>(event);
        if (custom->type() == DEF_TEACHER_ABSENT) {
            const bool absent = custom->data().toBool();
            // The message's value is inverted: true, for absent, disables the button, and false
            // enables it again.
            ZuRoomMainControl::getInstance()->setToolButtonEnabled(kChatToolId, !absent);
            if (m_chat)
                m_chat->hide();
        }
    }
    return QObject::event(event);
}
