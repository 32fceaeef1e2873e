#pragma once
// The login plug-in's service "org.zu.service.board.ZuLoginService": sign in again (deleting the login
// window) or switch to another account, each posted as an event on "org/chengling/ZuBoard/login".
#include <QObject>
#include <QString>

class ZuLoginService
{
public:
    virtual ~ZuLoginService() = default;
    virtual void backLogin(const QString &username, const QString &pwd) = 0;
    virtual void switchAccount(const QString &username, const QString &pwd) = 0;
};

#define ZuLoginService_iid "org.zu.service.board.ZuLoginService"
Q_DECLARE_INTERFACE(ZuLoginService, ZuLoginService_iid)

inline const QString kZuLoginTopic = QStringLiteral("org/chengling/ZuBoard/login");
