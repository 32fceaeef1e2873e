#pragma once
// The process-wide framework: installed plug-ins, the service registry and the event admin.
#include "ctkPlugin.h"
#include "ctkPluginActivator.h"
#include "ctkPluginContext.h"

#include <QMutex>
#include <QPluginLoader>
#include <QPointer>

#include <atomic>
#include <memory>
#include <vector>

class EventAdminService;

struct ctkServiceRegistrationPrivate
{
    long id = 0;
    QStringList clazzes;
    QObject *service = nullptr;
    ctkDictionary properties;              // with "objectclass" and "service.id"
    QWeakPointer<ctkPlugin> plugin;
    long pluginId = 0;
    std::atomic<bool> available { true };
    QMetaObject::Connection onDestroyed;
};

// A library the framework has loaded. Libraries are never unloaded, so their loaders and manifests are
// kept for the life of the process: a plug-in installed again reuses them.
struct LoadedLibrary
{
    QString location; // canonical path
    std::unique_ptr<QPluginLoader> loader;
    QHash<QString, QString> headers;
};

class ctkPluginPrivate
{
public:
    long id = 0;
    QString location;                      // canonical path of the library
    QString requestedLocation;             // the absolute path it was installed from
    QHash<QString, QString> headers;
    ctkPlugin::State state = ctkPlugin::INSTALLED;
    QPluginLoader *loader = nullptr;       // the library's; uninstall deletes only the root object
    ctkPluginActivator *activator = nullptr;
    QPointer<QObject> root;
    std::unique_ptr<ctkPluginContext> context;
    QWeakPointer<ctkPlugin> self;
};

class ctkPluginFrameworkPrivate
{
public:
    static ctkPluginFrameworkPrivate *instance();

    bool isStarted() const { return m_systemPlugin != nullptr; }
    void startFramework();
    bool startEventAdmin();
    ctkPluginContext *systemContext() const;
    QStringList &searchPaths() { return m_searchPaths; }

    QSharedPointer<ctkPlugin> install(const QString &path);
    QSharedPointer<ctkPlugin> installed(const QString &location) const;
    const LoadedLibrary *loadLibrary(const QString &requested); // throws ctkPluginException
    void forget(ctkPluginPrivate *plugin);
    static void fail(const QString &file, const QString &step, const QString &reason); // logs, throws

    ctkServiceRegistration registerService(ctkPluginPrivate *owner, const QStringList &clazzes, QObject *service,
                                           const ctkDictionary &properties);
    void unregister(const std::shared_ptr<ctkServiceRegistrationPrivate> &registration);
    void unregisterAllOf(long pluginId);
    QList<ctkServiceReference> references(const QString &clazz, long pluginId = -1) const;
    static ctkServiceReference makeReference(std::shared_ptr<ctkServiceRegistrationPrivate> d);
    static QObject *serviceOf(const ctkServiceReference &reference);
    // Handlers whose topics hold this topic exactly, in registration order.
    std::vector<std::shared_ptr<ctkServiceRegistrationPrivate>> handlersFor(const QString &topic) const;

private:
    ctkPluginFrameworkPrivate() = default;

    mutable QMutex m_mutex; // guards the registry and the plug-in list
    std::vector<std::shared_ptr<ctkServiceRegistrationPrivate>> m_services;
    QList<QSharedPointer<ctkPlugin>> m_plugins;
    QHash<QString, std::shared_ptr<LoadedLibrary>> m_libraries; // by requested and by canonical path
    long m_nextServiceId = 1;
    long m_nextPluginId = 1;
    QSharedPointer<ctkPlugin> m_systemPlugin;
    EventAdminService *m_eventAdmin = nullptr;
    QStringList m_searchPaths;
};
