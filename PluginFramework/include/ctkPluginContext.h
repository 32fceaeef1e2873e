#pragma once
#include "ctkPlugin.h"
#include "ctkServiceReference.h"
#include "ctkServiceRegistration.h"

#include <QObject>
#include <QSharedPointer>
#include <QStringList>
#include <QUrl>

// A plug-in's view of the framework; the framework's own context comes from
// ctkPluginFrameworkLauncher::getPluginContext. Service calls are thread-safe; installing is not.
class CTK_PLUGINFW_EXPORT ctkPluginContext
{
public:
    ~ctkPluginContext();

    QSharedPointer<ctkPlugin> getPlugin() const;

    // Installs the library at a local file URL, or returns the plug-in already installed there. Throws
    // ctkPluginException for a missing file, a library that does not load or carries no plug-in
    // metadata, and a missing manifest ":/<file base name>/META-INF/MANIFEST.MF".
    QSharedPointer<ctkPlugin> installPlugin(const QUrl &location);

    // The object may be registered several times, even under the same name; each call is one registration.
    // An invalid registration comes back for a null object, no names, or a plug-in that is not running.
    ctkServiceRegistration registerService(const QStringList &clazzes, QObject *service,
                                           const ctkDictionary &properties = ctkDictionary());
    ctkServiceRegistration registerService(const char *clazz, QObject *service,
                                           const ctkDictionary &properties = ctkDictionary());
    template <class S>
    ctkServiceRegistration registerService(QObject *service, const ctkDictionary &properties = ctkDictionary())
    {
        return registerService(qobject_interface_iid<S *>(), service, properties);
    }

    // The newest registration under the name (no rankings are kept). Invalid when there is none.
    ctkServiceReference getServiceReference(const QString &clazz);
    template <class S>
    ctkServiceReference getServiceReference()
    {
        return getServiceReference(QString::fromLatin1(qobject_interface_iid<S *>()));
    }
    // All registrations under the name in registration order. Filters are not supported: a non-empty one
    // yields nothing.
    QList<ctkServiceReference> getServiceReferences(const QString &clazz, const QString &filter = QString());
    // The service object, or null when the registration has gone.
    QObject *getService(const ctkServiceReference &reference);
    template <class S>
    S *getService(const ctkServiceReference &reference)
    {
        return qobject_cast<S *>(getService(reference));
    }

private:
    friend class ctkPluginFrameworkPrivate;
    friend class ctkPlugin;
    explicit ctkPluginContext(ctkPluginPrivate *plugin);
    Q_DISABLE_COPY(ctkPluginContext)
    ctkPluginPrivate *const m_plugin;
};
