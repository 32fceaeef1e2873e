#pragma once
#include "ctkPluginFramework_global.h"
#include "ctkServiceReference.h"

#include <QFlags>
#include <QList>
#include <QSharedPointer>
#include <memory>

class ctkPluginContext;
class ctkPluginPrivate;

// One installed plug-in library. Life cycle on one thread (the GUI thread); the library is never unloaded,
// so a plug-in installed again after uninstall gets a fresh root object (activator) from the same mapping.
class CTK_PLUGINFW_EXPORT ctkPlugin
{
public:
    enum State { UNINSTALLED = 0x01, INSTALLED = 0x02, RESOLVED = 0x04, STARTING = 0x08, STOPPING = 0x10,
                 ACTIVE = 0x20 };
    enum StartOption { START_TRANSIENT = 0x01, START_ACTIVATION_POLICY = 0x02 };
    Q_DECLARE_FLAGS(StartOptions, StartOption)
    enum StopOption { STOP_TRANSIENT = 0x01 };
    Q_DECLARE_FLAGS(StopOptions, StopOption)

    ~ctkPlugin();

    // Runs the activator's start; does nothing when already active. Throws ctkPluginException when the
    // root object is no activator or start threw (what it registered is unregistered again). Nothing is
    // persisted, so START_TRANSIENT and START_ACTIVATION_POLICY start alike; every policy starts eagerly.
    void start(const StartOptions &options = START_ACTIVATION_POLICY);
    // Runs the activator's stop, then unregisters what the plug-in still has registered.
    void stop(const StopOptions &options = {});
    // Stops, deletes the root object and forgets the location; the library stays mapped.
    void uninstall();

    State getState() const;
    long getPluginId() const;
    QString getSymbolicName() const;
    QString getLocation() const;
    QString getVersion() const;
    // Manifest keys kept: "Plugin-SymbolicName", "Plugin-ActivationPolicy", "Plugin-Version".
    QHash<QString, QString> getHeaders() const;
    ctkPluginContext *getPluginContext() const; // null unless starting, active or stopping
    // The services this plug-in has registered and not unregistered, in registration order.
    QList<ctkServiceReference> getRegisteredServices() const;

private:
    friend class ctkPluginFrameworkPrivate;
    friend class ctkPluginContext;
    explicit ctkPlugin(std::unique_ptr<ctkPluginPrivate> d);
    Q_DISABLE_COPY(ctkPlugin)
    std::unique_ptr<ctkPluginPrivate> const d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ctkPlugin::StartOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(ctkPlugin::StopOptions)
