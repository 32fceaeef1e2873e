#pragma once
#include "ctkEvent.h"

#include <QObject>

// Registered as "org.commontk.service.event.EventHandler" with ctkEventConstants::EVENT_TOPIC (a QString or
// a QStringList of exact topics). handleEvent runs on the event admin's thread, never the GUI thread: copy
// what is needed and queue the reaction. Unregister before destroying the object; once unregister returns
// no handleEvent of it is running.
class CTK_PLUGINFW_EXPORT ctkEventHandler
{
public:
    virtual ~ctkEventHandler();
    virtual void handleEvent(const ctkEvent &event) = 0;
};

#define ctkEventHandler_iid "org.commontk.service.event.EventHandler"
Q_DECLARE_INTERFACE(ctkEventHandler, ctkEventHandler_iid)
