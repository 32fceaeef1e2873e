#pragma once
#include <QString>

// One download-and-install request as the client sends it (ZuUdpController::sendMsg).
struct SilentUpdateInfo
{
    int installType = 0; // 0: install once the client has ended; other values: at once
    QString appName;
    QString url;
    QString version;
    QString context; // update notes
    QString md5;
    qint64 totalSize = 0; // bytes
    QString contextSaveDir; // receives "UpdateContext.ini"
};
