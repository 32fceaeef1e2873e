#pragma once
#include "ctkPluginFramework_global.h"

#include <QSharedPointer>
#include <QStringList>
#include <memory>

class ctkPlugin;
struct ctkServiceRegistrationPrivate;

// A handle on one service registration. It stays usable after the service has gone: getService on it then
// yields null. Thread-safe; copies share the registration.
class CTK_PLUGINFW_EXPORT ctkServiceReference
{
public:
    ctkServiceReference();
    ctkServiceReference(const ctkServiceReference &other);
    ctkServiceReference &operator=(const ctkServiceReference &other);
    ~ctkServiceReference();

    explicit operator bool() const; // refers to a registration (which may since have gone)
    QVariant getProperty(const QString &key) const;
    QStringList getPropertyKeys() const;
    QSharedPointer<ctkPlugin> getPlugin() const; // the registering plug-in; null once it has gone
    bool operator==(const ctkServiceReference &other) const;

private:
    friend class ctkPluginFrameworkPrivate;
    friend class ctkServiceRegistration;
    explicit ctkServiceReference(std::shared_ptr<ctkServiceRegistrationPrivate> d);
    std::shared_ptr<ctkServiceRegistrationPrivate> d;
};
