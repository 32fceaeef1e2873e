#pragma once
// The service object behind "org.zu.service.board.ZuLoginService": posts "backlogin" and
// "switchaccount" events; without an event admin nothing happens.
#include "zuloginservice.h"

#include <QObject>

class ctkPluginContext;

class ZuLoginImplEx : public QObject, public ZuLoginService
{
    Q_OBJECT
    Q_INTERFACES(ZuLoginService)
public:
    explicit ZuLoginImplEx(ctkPluginContext *context);
    ~ZuLoginImplEx() override;

    void backLogin(const QString &username, const QString &pwd) override;
    void switchAccount(const QString &username, const QString &pwd) override;

private:
    void post(const QString &title, const QString &username, const QString &pwd);
    ctkPluginContext *m_context;
};
