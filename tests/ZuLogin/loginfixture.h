#pragma once

// What the login client's tests share: their own home and XDG folders, the signalling gateway stand-in,
// the platform stand-in whose scheduler names that gateway (the session library's scheduler is
// "zu-domain", so both run for the whole test program), and a clean set of application properties.

#include "coption.h"
#include "httppeerprocess.h"
#include "rtcnetworkdevicenotify.h"
#include "siggatewayprocess.h"
#include "zuappproperties.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QVariantMap>

namespace loginfixture {

inline const QString kAccount1 = QStringLiteral("13800000001");
inline const QString kPassword1 = QStringLiteral("demo-pass-1");
inline const QString kAccount2 = QStringLiteral("13800000002");
inline const QString kPassword2 = QStringLiteral("demo-pass-2");

class LoginPeers
{
public:
    // Own folders, the gateway, the platform naming it, and the domain setting the client reads.
    bool start()
    {
        if (!m_home.isValid())
            return false;
        for (const char *name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
            qputenv(name, m_home.path().toUtf8());
        rtc::RtcNetworkDeviceNotify::instance().setStateProbeForTest([] { return true; });
        if (!gateway.start())
            return false;
        platform = std::make_unique<HttpPeerProcess>(
            QStringLiteral(PLATFORM_SCRIPT), QStringList { QString::number(gateway.port()) });
        if (!platform->start())
            return false;
        setSetting(QStringLiteral("system"), QStringLiteral("domain"), domain());
        return true;
    }

    QString domain() const { return QStringLiteral("http://") + platform->origin(); }
    QString gatewayPath(int service) const
    {
        return service == 1 ? QStringLiteral("/gateway/device") : QStringLiteral("/gateway");
    }

    static void setSetting(const QString &group, const QString &key, const QVariant &value)
    {
        COption(getSettingFile(QString())).setOption(group, key, value);
    }
    static QVariant settingValue(const QString &group, const QString &key)
    {
        return COption(getSettingFile(QString())).getOption(group, key);
    }

    // Removes every dynamic property of the application, then sets what the main program would.
    static void resetProperties(int service)
    {
        for (const QByteArray &name : qApp->dynamicPropertyNames())
            qApp->setProperty(name.constData(), QVariant());
        qApp->setProperty(ZuAppProperty::kZuService, service);
        qApp->setProperty(ZuAppProperty::kZuAppId, QStringLiteral("app"));
    }

    static QVariantMap properties()
    {
        QVariantMap out;
        for (const QByteArray &name : qApp->dynamicPropertyNames())
            out.insert(QString::fromUtf8(name), qApp->property(name.constData()));
        return out;
    }

    static QString header(const QJsonObject &request, const QString &name)
    {
        return HttpPeerProcess::header(request, name);
    }
    static bool hasHeader(const QJsonObject &request, const QString &name)
    {
        return HttpPeerProcess::hasHeader(request, name);
    }

    SigGatewayProcess gateway { QStringLiteral(SIGGATEWAY_PROGRAM) };
    std::unique_ptr<HttpPeerProcess> platform;

private:
    QTemporaryDir m_home;
};

} // namespace loginfixture
