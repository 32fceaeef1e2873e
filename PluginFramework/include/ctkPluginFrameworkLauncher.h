#pragma once
#include "ctkPlugin.h"

class ctkPluginContext;

// Starts the process-wide framework. The framework lives until the process ends.
class CTK_PLUGINFW_EXPORT ctkPluginFrameworkLauncher
{
public:
    // Plug-ins are found through their file URLs and libraries through RPATH, so on Linux the path is
    // only kept; addToPathEnv has nothing to do here.
    static void addSearchPath(const QString &path, bool addToPathEnv = true);
    static QStringList searchPaths();
    // Starts the framework; with "org.commontk.eventadmin" also the built-in event admin. An empty name
    // starts the framework alone. Any other name is unknown here: false and one log line.
    static bool start(const QString &symbolicName = QString(),
                      ctkPlugin::StartOptions options = ctkPlugin::START_ACTIVATION_POLICY);
    // The framework's own context; null before start.
    static ctkPluginContext *getPluginContext();
};
