#pragma once

#include <QObject>
#include <QString>

// Runs the screenshot overlay and returns the inserted picture's path (empty when nothing was inserted).
class ZuScreenShotService
{
public:
    virtual ~ZuScreenShotService() = default;
    virtual QString capture() = 0;
};

#define ZuScreenShotService_iid "org.zu.service.remote.ZuScreenShotService"
Q_DECLARE_INTERFACE(ZuScreenShotService, ZuScreenShotService_iid)
