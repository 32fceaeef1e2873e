#pragma once
#include "zucontroller_global.h"

#include <QObject>
#include <QString>

// The interface of every plug-in's service object, registered as "org.zu.service.MT.DT.ZuCoreInterface"
// with the property "pluginSymbolicName" (the plug-in's name as the controller's lists give it). The
// controller calls initInterface once after the start, then initContext for each hall or room entry and
// clearContext on each exit, all on the GUI thread. Keep the slot order: plug-ins override by slot.
class ZUCONTROLLER_EXPORT ZuCoreInterface
{
public:
    virtual ~ZuCoreInterface();
    // True: the plug-in is ready and stays listed; false: it is left alone.
    virtual bool initInterface() = 0;
    virtual void reservedOperation1();
    virtual void installTranslator(const QString &language);
    virtual void updateTranslator(const QString &first, const QString &second);
    virtual void reservedOperation2();
    virtual void clearContext();
    // json: the compact hall or room arguments, {"role":0} or {"mode":m,"role":r}.
    virtual void initContext(const QString &json);
};

#define ZuCoreInterface_iid "org.zu.service.MT.DT.ZuCoreInterface"
Q_DECLARE_INTERFACE(ZuCoreInterface, ZuCoreInterface_iid)
