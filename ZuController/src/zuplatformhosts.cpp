/*
 * Tells whether an address belongs to the platform, judged by the domain held as an application
 * property and the "resourceHosts" setting, both fetched again for each question.
 */
#include "zuplatformhosts.h"

#include "zuappproperties.h"
#include "zumaincontroller.h"

#include <QCoreApplication>

namespace ZuHttpLimit {

PlatformHosts currentPlatformHosts()
{
    return { qApp->property(ZuAppProperty::kZuDomain).toString(),
        ZuMainController::getInstance()
            ->getSettingsValue(QStringLiteral("system"), QStringLiteral("resourceHosts"))
            .toStringList() };
}

bool isPlatformAddress(const QUrl &url) { return currentPlatformHosts().allows(url); }

} // namespace ZuHttpLimit
