#pragma once
// The login plug-in's core service and the handler of "org/chengling/ZuBoard/login": initInterface signs
// in (at once from the "username" and "password" properties, else through the login window) and returns
// whether it succeeded. GUI thread, except handleEvent (the event admin's thread), which only queues.
#include "ctkServiceRegistration.h"
#include "service/event/ctkEventHandler.h"
#include "zucoreinterface.h"

#include <QEventLoop>
#include <QObject>
#include <QPointer>

class ctkPluginContext;
class LoginMain;
class ZuMainController;

class ZuLoginImpl : public QObject, public ctkEventHandler, public ZuCoreInterface
{
    Q_OBJECT
    Q_INTERFACES(ctkEventHandler ZuCoreInterface)
public:
    explicit ZuLoginImpl(ctkPluginContext *context);
    ~ZuLoginImpl() override;

    void handleEvent(const ctkEvent &event) override;
    bool initInterface() override;
    void installTranslator(const QString &language) override;
    void updateTranslator(const QString &first, const QString &second) override;

    void sendEvent(const QString &topic, const QString &title, const QString &sender);

private:
    void onLoginEvent(const QString &sender);
    void onBackLogin(const QString &username, const QString &pwd);
    void ensureWindow();

    ZuMainController *m_controller;
    ctkPluginContext *m_context;
    LoginMain *m_loginMain = nullptr;
    QPointer<QEventLoop> m_waitLoop; // the loop of the initInterface call that waits, if any
    ctkServiceRegistration m_coreRegistration;
    ctkServiceRegistration m_handlerRegistration;
};
