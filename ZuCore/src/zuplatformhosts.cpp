#include "zuplatformhosts.h"

#include "zuappproperties.h"
#include "zudatapaths.h"

#include <QCoreApplication>
#include <QSettings>

namespace ZuHttpLimit {

PlatformHosts currentPlatformHosts()
{
    // The controller's options read the same file; no copy of it is kept here.
    QSettings settings(ZuDataPaths::settingFile(), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    return { qApp->property(ZuAppProperty::kZuDomain).toString(),
        settings.value(QStringLiteral("system/resourceHosts")).toStringList() };
}

bool isPlatformAddress(const QUrl &url) { return currentPlatformHosts().allows(url); }

} // namespace ZuHttpLimit
