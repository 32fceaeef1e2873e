#pragma once
#include <QString>

// One update request as the client sends it (ZuUdpController::sendMsg): it only asks the update service to
// look for an update of appid. The package address, version and digest are never sent: the service asks
// the update server itself.
struct SilentUpdateInfo
{
    int installType = 0; // 0: install once the client has ended; other values: at once
    QString appName;
    QString appid; // the client's application id at the update server
    QString contextSaveDir; // receives "UpdateContext.ini"
};
