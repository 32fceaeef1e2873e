#pragma once

// The platform stand-in (tests/peers/platform/platform.py, PLATFORM_SCRIPT) for a test program, with the
// program's own home and XDG folders, and the application properties that the gateway clients read.

#include "httppeerprocess.h"
#include "zuappproperties.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <memory>

namespace platformpeer {
inline const QString kToken = QStringLiteral("tk-u1001"); // the platform's token of its first demo account
}

class PlatformPeer
{
public:
    // args: the platform's own arguments (a gateway port makes it the scheduler too).
    bool start(const QStringList &args = QStringList())
    {
        if (!m_home.isValid())
            return false;
        for (const char *name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
            qputenv(name, m_home.path().toUtf8());
        platform = std::make_unique<HttpPeerProcess>(QStringLiteral(PLATFORM_SCRIPT), args);
        return platform->start();
    }

    QString home() const { return m_home.path(); }
    QString domain() const { return QStringLiteral("http://") + platform->origin(); }
    static QString gatewayPath(int service)
    {
        return service == 1 ? QStringLiteral("/gateway/device") : QStringLiteral("/gateway");
    }

    void setProperties(int service, const QString &token = platformpeer::kToken) const
    {
        qApp->setProperty(ZuAppProperty::kZuDomain, domain());
        qApp->setProperty(ZuAppProperty::kZuService, service);
        qApp->setProperty(ZuAppProperty::kToken, token);
    }

    static QString header(const QJsonObject &request, const QString &name)
    {
        return HttpPeerProcess::header(request, name);
    }
    static bool hasHeader(const QJsonObject &request, const QString &name)
    {
        return HttpPeerProcess::hasHeader(request, name);
    }
    static QJsonObject body(const QJsonObject &request)
    {
        return QJsonDocument::fromJson(request.value(QStringLiteral("body")).toString().toUtf8()).object();
    }

    std::unique_ptr<HttpPeerProcess> platform;

private:
    QTemporaryDir m_home;
};
