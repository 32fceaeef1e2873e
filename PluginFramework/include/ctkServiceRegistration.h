#pragma once
#include "ctkServiceReference.h"

// Returned by registerService. Dropping it keeps the service registered: a service goes on unregister,
// on the destruction of its object or when the registering plug-in stops.
class CTK_PLUGINFW_EXPORT ctkServiceRegistration
{
public:
    ctkServiceRegistration();
    ctkServiceRegistration(const ctkServiceRegistration &other);
    ctkServiceRegistration &operator=(const ctkServiceRegistration &other);
    ~ctkServiceRegistration();

    explicit operator bool() const;
    ctkServiceReference getReference() const;
    // Idempotent. Once it returns, the event admin is not inside a handler of this registration.
    void unregister();

private:
    friend class ctkPluginFrameworkPrivate;
    explicit ctkServiceRegistration(std::shared_ptr<ctkServiceRegistrationPrivate> d);
    std::shared_ptr<ctkServiceRegistrationPrivate> d;
};
