#pragma once
// The chat plug-in's service object: per room the chat tool button (5) with its unread badge and the
// chat window, opened and closed from the button; the teacher's absence (2003) disables the button
// and hides the chat. GUI thread.

#include "service/event/ctkEventHandler.h"
#include "ctkServiceRegistration.h"
#include "zucoreinterface.h"

#include <QObject>
#include <QPointer>

class QLabel;
class ZuChatRoomWidget;
class ZuToolAction;
class ctkPluginContext;

class ZuChatImpl : public QObject, public ZuCoreInterface, public ctkEventHandler
{
    Q_OBJECT
    Q_INTERFACES(ZuCoreInterface ctkEventHandler)
public:
    static constexpr int kChatToolId = 5;

    explicit ZuChatImpl(ctkPluginContext *context);
    ~ZuChatImpl() override;

    bool initInterface() override;
    void installTranslator(const QString &language) override;
    void updateTranslator(const QString &first, const QString &second) override;
    void clearContext() override;
    void initContext(const QString &json) override;
    void handleEvent(const ctkEvent &) override {}

    void toggleChat();
    void onMsgCount(int count);

protected:
    bool event(QEvent *event) override;

private:
    ctkServiceRegistration m_registration;
    // Children of the room window once placed: the room window may go first.
    QPointer<ZuChatRoomWidget> m_chat;
    QPointer<ZuToolAction> m_button;
    QPointer<QLabel> m_badge;
};
