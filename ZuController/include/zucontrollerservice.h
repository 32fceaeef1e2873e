#pragma once
#include "zucontroller_global.h"

#include <QObject>

// The controller plug-in's own service, registered as "org.zu.service.MT.DT.ZuController".
class ZUCONTROLLER_EXPORT ZuControllerService
{
public:
    virtual ~ZuControllerService();
};

#define ZuControllerService_iid "org.zu.service.MT.DT.ZuController"
Q_DECLARE_INTERFACE(ZuControllerService, ZuControllerService_iid)
