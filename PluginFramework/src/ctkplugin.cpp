/*
 * Drives a plug-in through its life. start takes the root object from the library's loader, casts
 * it to the activator and runs it; stop runs the activator's stop and then drops the plug-in's
 * services; uninstall stops, deletes the root object and removes the plug-in from the framework's
 * list. The state in ctkPluginPrivate decides which call has an effect, and id 0, the framework
 * itself, ignores these three.
 */
#include "ctkPlugin.h"

#include "ctkPluginActivator.h"
#include "ctkPluginException.h"
#include "ctkpluginframework_p.h"

#include <QFileInfo>

namespace {

// Rethrows the stored exception to learn its type, so error must not be null. The text is read as
// local 8-bit, the encoding ctkPluginException::what uses.
QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("an exception that is no std::exception");
    }
}

} // namespace

ctkPluginActivator::~ctkPluginActivator() = default;

ctkPlugin::ctkPlugin(std::unique_ptr<ctkPluginPrivate> d)
    : d(std::move(d))
{
}

ctkPlugin::~ctkPlugin() = default;

void ctkPlugin::start(const StartOptions &)
{
    auto *framework = ctkPluginFrameworkPrivate::instance();
    // STARTING is included so that an activator calling start on its own plug-in does not recurse.
    if (d->state == ACTIVE || d->state == STARTING || d->id == 0)
        return;
    if (d->state == UNINSTALLED)
        framework->fail(d->location, QStringLiteral("start"), QStringLiteral("the plug-in is uninstalled"));
    QObject *root = d->loader->instance(); // a fresh root object after an uninstall deleted the last one
    auto *activator = qobject_cast<ctkPluginActivator *>(root);
    // Also reached when instance() returned null, since qobject_cast of null is null.
    if (!activator)
        framework->fail(d->location, QStringLiteral("start"), QStringLiteral("the root object is no activator"));
    d->root = root;
    d->activator = activator;
    // Set before the activator runs, because the context refuses registerService in the INSTALLED
    // and RESOLVED states.
    d->state = STARTING;
    std::exception_ptr error;
    try {
        activator->start(d->context.get());
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        // Services registered before the throw must not outlive the failed start. RESOLVED lets
        // start be tried again.
        framework->unregisterAllOf(d->id);
        d->state = RESOLVED;
        framework->fail(d->location, QStringLiteral("start"), QStringLiteral("the activator threw: %1").arg(describe(error)));
    }
    d->state = ACTIVE;
}

void ctkPlugin::stop(const StopOptions &)
{
    if (d->state != ACTIVE || d->id == 0)
        return;
    d->state = STOPPING;
    std::exception_ptr error;
    try {
        // root is a QPointer and turns null if the object was deleted elsewhere; activator would
        // then dangle.
        if (d->activator && d->root)
            d->activator->stop(d->context.get());
    } catch (...) {
        error = std::current_exception();
    }
    // Runs after the activator, even if it threw, and so also catches services registered during
    // stop.
    ctkPluginFrameworkPrivate::instance()->unregisterAllOf(d->id);
    d->state = RESOLVED;
    if (error)
        ctkPluginFrameworkPrivate::fail(d->location, QStringLiteral("stop"),
                                        QStringLiteral("the activator threw: %1").arg(describe(error)));
}

void ctkPlugin::uninstall()
{
    if (d->state == UNINSTALLED || d->id == 0)
        return;
    std::exception_ptr error;
    try {
        stop();
    } catch (...) {
        error = std::current_exception(); // already logged; uninstall goes on
    }
    // Deleting the root object is what makes QPluginLoader::instance() build a fresh activator next time.
    delete d->root.data();
    d->activator = nullptr;
    d->state = UNINSTALLED;
    // forget may release the last reference to this plug-in, so nothing after it may touch d;
    // error is a local for that reason.
    ctkPluginFrameworkPrivate::instance()->forget(d.get());
    if (error)
        std::rethrow_exception(error);
}

ctkPlugin::State ctkPlugin::getState() const
{
    return d->state;
}

long ctkPlugin::getPluginId() const
{
    return d->id;
}

QString ctkPlugin::getSymbolicName() const
{
    return d->headers.value(QStringLiteral("Plugin-SymbolicName"));
}

QString ctkPlugin::getLocation() const
{
    return d->location;
}

QString ctkPlugin::getVersion() const
{
    return d->headers.value(QStringLiteral("Plugin-Version"));
}

QHash<QString, QString> ctkPlugin::getHeaders() const
{
    return d->headers;
}

ctkPluginContext *ctkPlugin::getPluginContext() const
{
    const bool running = d->state == STARTING || d->state == ACTIVE || d->state == STOPPING;
    return running ? d->context.get() : nullptr;
}

QList<ctkServiceReference> ctkPlugin::getRegisteredServices() const
{
    return ctkPluginFrameworkPrivate::instance()->references(QString(), d->id);
}
