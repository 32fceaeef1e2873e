/*
 * Turns a plug-in's calls into calls on the process-wide framework, adding the plug-in as owner of
 * what it registers. Lookups are not limited to that owner: they search the whole registry. The
 * context is owned by the ctkPluginPrivate it points to, so it must not be used once the plug-in
 * object has gone.
 */
#include "ctkPluginContext.h"

#include "ctkpluginframework_p.h"

ctkPluginContext::ctkPluginContext(ctkPluginPrivate *plugin)
    : m_plugin(plugin)
{
}

ctkPluginContext::~ctkPluginContext() = default;

QSharedPointer<ctkPlugin> ctkPluginContext::getPlugin() const
{
    return m_plugin->self.toStrongRef();
}

QSharedPointer<ctkPlugin> ctkPluginContext::installPlugin(const QUrl &location)
{
    // fail throws, so a URL that is not a local file never reaches install.
    if (!location.isLocalFile())
        ctkPluginFrameworkPrivate::fail(location.toString(), QStringLiteral("install"),
                                        QStringLiteral("not a local file URL"));
    return ctkPluginFrameworkPrivate::instance()->install(location.toLocalFile());
}

ctkServiceRegistration ctkPluginContext::registerService(const QStringList &clazzes, QObject *service,
                                                         const ctkDictionary &properties)
{
    // STOPPING is accepted too; what is registered then is removed as soon as the activator's stop
    // has ended.
    const ctkPlugin::State state = m_plugin->state;
    if (state != ctkPlugin::STARTING && state != ctkPlugin::ACTIVE && state != ctkPlugin::STOPPING) {
        qWarning().noquote() << "plug-in" << m_plugin->location << ": registerService while not running, ignored";
        return ctkServiceRegistration();
    }
    return ctkPluginFrameworkPrivate::instance()->registerService(m_plugin, clazzes, service, properties);
}

ctkServiceRegistration ctkPluginContext::registerService(const char *clazz, QObject *service,
                                                         const ctkDictionary &properties)
{
    return registerService(QStringList(QString::fromLatin1(clazz)), service, properties);
}

ctkServiceReference ctkPluginContext::getServiceReference(const QString &clazz)
{
    const QList<ctkServiceReference> all = ctkPluginFrameworkPrivate::instance()->references(clazz);
    // references keeps registration order, so the last one is the newest: of service ids 3 and 7
    // under one name, 7 is returned.
    return all.isEmpty() ? ctkServiceReference() : all.last();
}

QList<ctkServiceReference> ctkPluginContext::getServiceReferences(const QString &clazz, const QString &filter)
{
    if (!filter.isEmpty()) {
        qWarning().noquote() << "service filters are not supported, nothing matches" << filter;
        return {};
    }
    return ctkPluginFrameworkPrivate::instance()->references(clazz);
}

QObject *ctkPluginContext::getService(const ctkServiceReference &reference)
{
    return ctkPluginFrameworkPrivate::serviceOf(reference);
}
