#pragma once
#include "ctkPluginFramework_global.h"

#include <QObject>

class ctkPluginContext;

// The root object of a plug-in library (its Q_PLUGIN_METADATA class) implements this interface. start runs
// when the plug-in starts, stop when it stops; both on the thread that starts and stops plug-ins.
class CTK_PLUGINFW_EXPORT ctkPluginActivator
{
public:
    virtual ~ctkPluginActivator();
    virtual void start(ctkPluginContext *context) = 0;
    virtual void stop(ctkPluginContext *context) = 0;
};

#define ctkPluginActivator_iid "org.commontk.pluginfw.pluginactivator"
Q_DECLARE_INTERFACE(ctkPluginActivator, ctkPluginActivator_iid)
