#pragma once
#include "ctkEvent.h"

#include <QObject>

// The event admin service, registered as "org.commontk.service.event.EventAdmin" by
// ctkPluginFrameworkLauncher::start("org.commontk.eventadmin").
class CTK_PLUGINFW_EXPORT ctkEventAdmin
{
public:
    virtual ~ctkEventAdmin();
    // Thread-safe. Queues the event and returns before any handler runs. Handlers run on the event admin's
    // own thread, one event after the other, so events keep the order in which each sender posted them.
    virtual void postEvent(const ctkEvent &event) = 0;
};

#define ctkEventAdmin_iid "org.commontk.service.event.EventAdmin"
Q_DECLARE_INTERFACE(ctkEventAdmin, ctkEventAdmin_iid)
