/*
 * Forwards the launcher's static calls to the one framework instance, which is created on first
 * use; storing search paths therefore works before start.
 */
#include "ctkPluginFrameworkLauncher.h"

#include "ctkpluginframework_p.h"

void ctkPluginFrameworkLauncher::addSearchPath(const QString &path, bool)
{
    QStringList &paths = ctkPluginFrameworkPrivate::instance()->searchPaths();
    // A path added twice is kept once, at its first position.
    if (!paths.contains(path))
        paths.append(path);
}

QStringList ctkPluginFrameworkLauncher::searchPaths()
{
    return ctkPluginFrameworkPrivate::instance()->searchPaths();
}

bool ctkPluginFrameworkLauncher::start(const QString &symbolicName, ctkPlugin::StartOptions)
{
    auto *framework = ctkPluginFrameworkPrivate::instance();
    // Comes before the name is looked at, so an unknown name returns false but leaves the
    // framework running.
    framework->startFramework();
    if (symbolicName.isEmpty())
        return true;
    if (symbolicName == QLatin1String("org.commontk.eventadmin"))
        return framework->startEventAdmin();
    qWarning().noquote() << "plug-in" << symbolicName << ": start: unknown symbolic name";
    return false;
}

ctkPluginContext *ctkPluginFrameworkLauncher::getPluginContext()
{
    return ctkPluginFrameworkPrivate::instance()->systemContext();
}
