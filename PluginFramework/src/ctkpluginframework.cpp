/*
 * Loads plug-in libraries, keeps the list of installed plug-ins and holds the service registry.
 * install turns a path into a plug-in through loadLibrary, which checks the library, loads it and
 * reads its manifest. Services are shared records in m_services; references, registrations and the
 * event admin hold the same records, and a record's available flag tells whether it still counts.
 * m_mutex is not recursive, so no method here may call another locking one, or foreign code, while
 * holding it. startFramework has to come before the event admin, whose service belongs to the
 * framework's own plug-in.
 */
#include "ctkpluginframework_p.h"

#include "ctkPluginException.h"
#include "eventadminservice.h"
#include "service/event/ctkEventConstants.h"
#include "service/event/ctkEventHandler.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QResource>

#include <algorithm>

namespace {

const QString kObjectClass = QStringLiteral("objectclass");
const QString kServiceId = QStringLiteral("service.id");
const QString kEventHandler = QStringLiteral(ctkEventHandler_iid);
const QString kSymbolicName = QStringLiteral("Plugin-SymbolicName");

// "Key: value" lines, UTF-8 with an optional byte-order mark, CR LF or LF; a line that starts with a blank
// continues the value above. Only the keys the framework uses are kept.
QHash<QString, QString> parseManifest(const QByteArray &bytes)
{
    // Worked on the bytes: only the values of kept keys become text.
    static const QList<QByteArray> kept = { kSymbolicName.toLatin1(), QByteArrayLiteral("Plugin-ActivationPolicy"),
                                            QByteArrayLiteral("Plugin-Version") };
    QHash<QString, QString> headers;
    QString lastKey;
    // Skips the three bytes of the byte-order mark, which would otherwise become part of the first
    // key.
    int from = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (from <= bytes.size()) {
        int end = bytes.indexOf('\n', from);
        if (end < 0)
            end = bytes.size();
        // Taken before the CR is cut off. For a last line without a line feed, end is the size, so
        // next is size + 1 and the loop ends.
        const int next = end + 1;
        if (end > from && bytes.at(end - 1) == '\r')
            --end;
        // Points into bytes without copying, so it is valid only while bytes is.
        const QByteArray line = QByteArray::fromRawData(bytes.constData() + from, end - from);
        from = next;
        // Only the one leading blank is dropped: "Plugin-Version: 1.2" followed by " .3" gives
        // "1.2.3".
        if (line.startsWith(' ') && !lastKey.isEmpty()) {
            headers[lastKey] += QString::fromUtf8(line.constData() + 1, line.size() - 1);
            continue;
        }
        const int colon = line.indexOf(':');
        // Cleared on each line that starts a new entry, so the continuation of a skipped key is
        // not appended to an earlier kept one.
        lastKey.clear();
        if (colon <= 0)
            continue;
        const QByteArray key = line.left(colon).trimmed();
        if (!kept.contains(key))
            continue;
        lastKey = QString::fromLatin1(key);
        headers.insert(lastKey, QString::fromUtf8(line.constData() + colon + 1, line.size() - colon - 1).trimmed());
    }
    return headers;
}

bool topicsMatch(const QVariant &topics, const QString &topic)
{
    if (topics.userType() == QMetaType::QStringList)
        return topics.toStringList().contains(topic);
    return topics.toString() == topic;
}

} // namespace

ctkPluginFrameworkPrivate *ctkPluginFrameworkPrivate::instance()
{
    // Never destroyed: plug-in objects and the event admin thread must not meet static destruction.
    static auto *framework = new ctkPluginFrameworkPrivate;
    return framework;
}

void ctkPluginFrameworkPrivate::startFramework()
{
    if (m_systemPlugin)
        return;
    auto d = std::make_unique<ctkPluginPrivate>();
    // Id 0 marks the framework itself: ctkPlugin's start, stop and uninstall do nothing for it.
    // Installed plug-ins count from 1.
    d->id = 0;
    d->headers.insert(kSymbolicName, QStringLiteral("org.commontk.pluginfw"));
    d->state = ctkPlugin::ACTIVE;
    ctkPluginPrivate *raw = d.get();
    QSharedPointer<ctkPlugin> system(new ctkPlugin(std::move(d)));
    // self is a weak pointer; a strong one would make the plug-in own itself and never be freed.
    raw->self = system;
    raw->context.reset(new ctkPluginContext(raw));
    m_systemPlugin = system;
}

bool ctkPluginFrameworkPrivate::startEventAdmin()
{
    startFramework();
    if (m_eventAdmin)
        return true;
    m_eventAdmin = new EventAdminService(this);
    // Registered with the framework's plug-in as owner, whose id 0 keeps it out of reach of
    // ctkPlugin::stop.
    registerService(m_systemPlugin->d.get(), { QStringLiteral(ctkEventAdmin_iid) }, m_eventAdmin, {});
    return true;
}

ctkPluginContext *ctkPluginFrameworkPrivate::systemContext() const
{
    return m_systemPlugin ? m_systemPlugin->d->context.get() : nullptr;
}

// Never returns normally. Callers rely on that and go straight on with the value they have just
// checked.
void ctkPluginFrameworkPrivate::fail(const QString &file, const QString &step, const QString &reason)
{
    const QString message = QStringLiteral("plug-in %1: %2: %3").arg(file, step, reason);
    qWarning().noquote() << message;
    throw ctkPluginException(message);
}

QSharedPointer<ctkPlugin> ctkPluginFrameworkPrivate::installed(const QString &location) const
{
    // Both spellings are compared, so a plug-in is found by its canonical path and by the path
    // first used to install it.
    QMutexLocker lock(&m_mutex);
    for (const auto &plugin : m_plugins) {
        if (plugin->d->location == location || plugin->d->requestedLocation == location)
            return plugin;
    }
    return {};
}

// Gives the cached record or loads the library and caches it. Each check throws before anything is
// cached, so a failed library goes through all steps again on the next attempt. The returned
// pointer stays valid because entries of m_libraries are never removed.
const LoadedLibrary *ctkPluginFrameworkPrivate::loadLibrary(const QString &requested)
{
    {
        QMutexLocker lock(&m_mutex);
        if (const auto library = m_libraries.value(requested))
            return library.get();
    }
    auto loader = std::make_unique<QPluginLoader>(requested);
    // Canonical, or empty when there is no such file; another spelling of a loaded file finds it.
    const QString location = loader->fileName();
    if (location.isEmpty())
        fail(requested, QStringLiteral("install"), QStringLiteral("no such file"));
    {
        QMutexLocker lock(&m_mutex);
        // Reached by a second spelling, such as a symbolic link to a library already loaded. The
        // new spelling is cached too, so next time the first lookup finds it.
        if (const auto library = m_libraries.value(location)) {
            m_libraries.insert(requested, library);
            return library.get();
        }
    }
    // Metadata is read from the file without loading it, so a library that is no plug-in is
    // refused before its code runs. The mutex is free from here to the end of the load, as the
    // library's static initialisers may call the framework.
    if (loader->metaData().isEmpty())
        fail(location, QStringLiteral("install"), QStringLiteral("no plug-in metadata"));
    if (!loader->load())
        fail(location, QStringLiteral("load"), loader->errorString());
    // Must follow load, since resources compiled into the library register themselves then.
    // baseName stops at the first dot: "/opt/p/libfoo.so.1" gives ":/libfoo/META-INF/MANIFEST.MF".
    const QString manifestPath = QLatin1String(":/") + QFileInfo(location).baseName() + QLatin1String("/META-INF/MANIFEST.MF");
    // Read from the resource itself: a QFile on it goes through a file engine made for the purpose.
    const QResource manifest(manifestPath);
    if (!manifest.isValid())
        fail(location, QStringLiteral("manifest"), QStringLiteral("no resource %1").arg(manifestPath));
    QHash<QString, QString> headers = parseManifest(manifest.uncompressedData());
    if (headers.value(kSymbolicName).isEmpty())
        fail(location, QStringLiteral("manifest"), QStringLiteral("no Plugin-SymbolicName"));

    auto library = std::make_shared<LoadedLibrary>();
    library->location = location;
    library->loader = std::move(loader);
    library->headers = std::move(headers);
    QMutexLocker lock(&m_mutex);
    m_libraries.insert(requested, library);
    m_libraries.insert(location, library);
    return library.get();
}

QSharedPointer<ctkPlugin> ctkPluginFrameworkPrivate::install(const QString &path)
{
    const QString requested = QFileInfo(path).absoluteFilePath();
    if (const auto plugin = installed(requested))
        return plugin;
    const LoadedLibrary *library = loadLibrary(requested);
    // The first check knew only the requested path. This one uses the canonical path, so two links
    // to one library yield one plug-in instead of two sharing a root object.
    if (const auto plugin = installed(library->location))
        return plugin;

    // After an uninstall this makes a new plug-in with a new id around the cached library, whose
    // loader it borrows.
    auto d = std::make_unique<ctkPluginPrivate>();
    d->location = library->location;
    d->requestedLocation = requested;
    d->headers = library->headers;
    d->loader = library->loader.get();
    ctkPluginPrivate *raw = d.get();
    QSharedPointer<ctkPlugin> plugin(new ctkPlugin(std::move(d)));
    raw->self = plugin;
    raw->context.reset(new ctkPluginContext(raw)); // lives as long as the plug-in object
    QMutexLocker lock(&m_mutex);
    raw->id = m_nextPluginId++;
    m_plugins.append(plugin);
    return plugin;
}

void ctkPluginFrameworkPrivate::forget(ctkPluginPrivate *plugin)
{
    QSharedPointer<ctkPlugin> keep; // released after the lock: it may be the last reference
    QMutexLocker lock(&m_mutex);
    for (int i = 0; i < m_plugins.size(); ++i) {
        if (m_plugins.at(i)->d.get() == plugin) {
            keep = m_plugins.takeAt(i);
            break;
        }
    }
}

ctkServiceRegistration ctkPluginFrameworkPrivate::registerService(ctkPluginPrivate *owner, const QStringList &clazzes,
                                                                  QObject *service, const ctkDictionary &properties)
{
    if (!service || clazzes.isEmpty())
        return ctkServiceRegistration();
    auto d = std::make_shared<ctkServiceRegistrationPrivate>();
    d->clazzes = clazzes;
    d->service = service;
    d->properties = properties;
    // Set after the caller's properties are copied, so it replaces a value the caller gave under
    // the same key; service.id below does the same.
    d->properties.insert(kObjectClass, clazzes);
    d->plugin = owner->self;
    d->pluginId = owner->id;
    {
        QMutexLocker lock(&m_mutex);
        d->id = m_nextServiceId++;
        d->properties.insert(kServiceId, QVariant::fromValue<qlonglong>(d->id));
        m_services.push_back(d);
    }
    // Weak, so that the connection does not keep the registration alive on its own.
    std::weak_ptr<ctkServiceRegistrationPrivate> weak = d;
    // Direct: destroyed is emitted on whichever thread deletes the object.
    d->onDestroyed = QObject::connect(service, &QObject::destroyed, [this, weak] {
        if (auto registration = weak.lock())
            unregister(registration);
    });
    return ctkServiceRegistration(d);
}

void ctkPluginFrameworkPrivate::unregister(const std::shared_ptr<ctkServiceRegistrationPrivate> &registration)
{
    {
        QMutexLocker lock(&m_mutex);
        // The exchange lets only the first caller go on; a repeated call, or the object's
        // destruction after unregister, ends here.
        if (!registration->available.exchange(false))
            return;
        m_services.erase(std::remove(m_services.begin(), m_services.end(), registration), m_services.end());
    }
    QObject::disconnect(registration->onDestroyed);
    // Waits with the mutex released: a handler still running may itself query the registry, and
    // holding the lock would leave both waiting for ever.
    if (m_eventAdmin && registration->clazzes.contains(kEventHandler))
        m_eventAdmin->waitUntilNotDelivering();
}

void ctkPluginFrameworkPrivate::unregisterAllOf(long pluginId)
{
    // Collected first, because unregister takes the mutex itself and erases from m_services, which
    // would break a loop over it.
    std::vector<std::shared_ptr<ctkServiceRegistrationPrivate>> owned;
    {
        QMutexLocker lock(&m_mutex);
        for (const auto &registration : m_services) {
            if (registration->pluginId == pluginId)
                owned.push_back(registration);
        }
    }
    for (const auto &registration : owned)
        unregister(registration);
}

// A null clazz stands for every name and a negative pluginId for every plug-in. The result is a
// snapshot: a service in it may be gone by the time it is used.
QList<ctkServiceReference> ctkPluginFrameworkPrivate::references(const QString &clazz, long pluginId) const
{
    QList<ctkServiceReference> found;
    QMutexLocker lock(&m_mutex);
    for (const auto &registration : m_services) {
        if ((clazz.isNull() || registration->clazzes.contains(clazz))
            && (pluginId < 0 || registration->pluginId == pluginId))
            found.append(ctkServiceReference(registration));
    }
    return found;
}

ctkServiceReference ctkPluginFrameworkPrivate::makeReference(std::shared_ptr<ctkServiceRegistrationPrivate> d)
{
    return ctkServiceReference(std::move(d));
}

QObject *ctkPluginFrameworkPrivate::serviceOf(const ctkServiceReference &reference)
{
    // The service pointer is not cleared on unregistering, so the available flag alone decides
    // whether it is handed out.
    const auto &d = reference.d;
    return d && d->available ? d->service : nullptr;
}

std::vector<std::shared_ptr<ctkServiceRegistrationPrivate>>
ctkPluginFrameworkPrivate::handlersFor(const QString &topic) const
{
    // The shared pointers keep the records alive after the lock is released, but a handler may be
    // unregistered meanwhile, so available has to be tested before service is used.
    std::vector<std::shared_ptr<ctkServiceRegistrationPrivate>> found;
    QMutexLocker lock(&m_mutex);
    for (const auto &registration : m_services) {
        if (registration->clazzes.contains(kEventHandler)
            && topicsMatch(registration->properties.value(ctkEventConstants::EVENT_TOPIC), topic))
            found.push_back(registration);
    }
    return found;
}
