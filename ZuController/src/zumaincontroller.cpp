/*
 * Finds plug-in libraries, starts them through the plug-in framework, and initialises and
 * remembers the ZuCoreInterface service each one registers. setContext has to come first: without
 * a context, loading, clearing and sending messages do nothing. The same singleton holds the
 * version data and the program's settings. Screen scaling spans two runs: checkDpi stores the
 * ratio and size, and initApp turns them into Qt's scale factor at a later start.
 */
#include "zumaincontroller.h"
#include "zumaincontroller_p.h"

#include "ctkPluginContext.h"
#include "ctkPluginException.h"
#include "service/event/ctkEventAdmin.h"
#include "zucoreinterface.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QScreen>

#include <dlfcn.h>

namespace {

// Set by the constructor and cleared by the destructor, so an object made directly also becomes
// the instance.
ZuMainController *s_instance = nullptr;

const QString kCoreInterface = QStringLiteral(ZuCoreInterface_iid);
const QString kEventAdmin = QStringLiteral(ctkEventAdmin_iid);
const QString kSymbolicNameProperty = QStringLiteral("pluginSymbolicName");

// The "*.dll" and "*<suffix>" name filters, tested by hand: QDirIterator's own filters compile a regular
// expression per filter on every scan, which cost more than the rest of a repeated load.
bool isPluginFileName(const QString &name)
{
    return name.endsWith(QLatin1String(".dll")) || name.endsWith(QLatin1String(kPluginSuffix));
}

ZuCoreInterface *asCoreInterface(QObject *service)
{
    // Asks by interface id and gets the address of that interface within the object, which the
    // static_cast relies on. Null when the service does not declare the interface.
    return service ? static_cast<ZuCoreInterface *>(service->qt_metacast(ZuCoreInterface_iid)) : nullptr;
}

// The first entry of names that contains the file's plug-in name; -1 when none does.
int pairedEntry(const QStringList &names, const QString &pluginName)
{
    // The entry must contain the plug-in name, not the reverse: with entries "ab" and "abc", "bc"
    // gives 1 and "ab" gives 0.
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).contains(pluginName))
            return i;
    }
    return -1;
}

// The ZuCoreInterface the plug-in itself registered (its newest), so a plug-in started moments ago is paired
// with its own service even when other plug-ins registered later or it is not the newest overall.
ZuCoreInterface *ownCoreInterface(ctkPluginContext *context, const QSharedPointer<ctkPlugin> &plugin)
{
    // Walked from the back, as the newest registration stands last.
    const QList<ctkServiceReference> own = plugin->getRegisteredServices();
    for (auto it = own.crbegin(); it != own.crend(); ++it) {
        // The framework's "objectclass" property lists the interface names a service was
        // registered under.
        if (it->getProperty(QStringLiteral("objectclass")).toStringList().contains(kCoreInterface))
            return asCoreInterface(context->getService(*it));
    }
    return nullptr;
}

double scaleFactorFor(int height, double stored)
{
    if (height >= 2880)
        return 3.0;
    if (height / 2.5 >= 960)
        return 2.5;
    if (height >= 1920)
        return 2.0;
    if (height / 1.5 >= 960)
        return 1.5;
    if (height >= 960)
        return 1.0;
    return stored;
}

} // namespace

QString getControllerPluginFile()
{
    // Looks up the module containing this function's own address, which gives the controller's
    // library file rather than the executable. The result is empty when the lookup fails.
    Dl_info info {};
    if (!dladdr(reinterpret_cast<void *>(&getControllerPluginFile), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
}

ZuMainControllerPrivate::ZuMainControllerPrivate(ZuMainController *owner)
    : option(new COption(getSettingFile(QString()), this))
    , q_ptr(owner)
{
}

ZuMainController *ZuMainController::getInstance()
{
    if (!s_instance) {
        qDebug() << "init w_instance";
        // The constructor puts the object into s_instance, so the pointer is not needed here.
        new ZuMainController;
    }
    return s_instance;
}

ZuMainController::ZuMainController(QObject *parent)
    : QObject(parent)
    , d_ptr(new ZuMainControllerPrivate(this))
{
    qDebug() << "init ZuMainController";
    s_instance = this;
}

ZuMainController::~ZuMainController()
{
    // Another object may have become the instance since; it must not be cleared then.
    if (s_instance == this)
        s_instance = nullptr;
}

// Has to run before the application object is created, because Qt reads QT_SCALE_FACTOR while that
// is built.
void ZuMainController::initApp(char *programPath)
{
    const QString path = QString::fromLocal8Bit(programPath);
    // Qt 5 takes this as the interval in milliseconds between polls of the network interfaces, so
    // they become rare.
    qputenv("QT_BEARER_POLL_TIMEOUT", "10000000");
    // Qt::AA_ShareOpenGLContexts is left to the first web page (ZuWebEngine::prepare): set here, every
    // application object would make a GL context at once.
    COption option(getSettingFile(path));
    // The key appears once checkDpi has stored a scale.
    if (!option.isExistKey(QStringLiteral("system"), QStringLiteral("dpiScale")))
        return; // Qt's own scaling applies
    // The height in physical pixels, as checkDpi stored it.
    const int height = option.getOption(QStringLiteral("system"), QStringLiteral("rheight"), 0).toInt();
    const double stored = option.getOption(QStringLiteral("system"), QStringLiteral("dpiScale")).toDouble();
    const double factor = scaleFactorFor(height, stored);
    qDebug() << "scale factor" << factor << height / stored << height;
    qputenv("QT_SCALE_FACTOR", QByteArray::number(factor, 'g', 6));
}

bool ZuMainController::checkDpi()
{
    // The system sound-effects switch has no counterpart in the Linux sound servers: that step does nothing.
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    COption option(getSettingFile(QString()));
    const QString system = QStringLiteral("system");
    const double stored = option.isExistKey(system, QStringLiteral("dpiScale"))
        ? option.getOption(system, QStringLiteral("dpiScale")).toDouble()
        : 1.0;
    // 96 dots per inch count as scale 1, so 144 give 1.5.
    const double ratio = screen->logicalDotsPerInchX() / 96.0;
    qDebug() << "checkDpi--------" << ratio << screen->availableSize();
    // Converts the size to physical pixels, so a scale factor set by initApp does not look like a
    // changed screen: 1920 wide at ratio 2 is stored as 3840.
    const qreal pixelRatio = qApp->devicePixelRatio();
    const int width = qRound(screen->size().width() * pixelRatio);
    const int height = qRound(screen->size().height() * pixelRatio);
    const bool widthChanged = option.getOption(system, QStringLiteral("rwidth"), 0).toInt() != width;
    // The same ratio and width leave the store untouched; true tells the caller that new values
    // were written for a later start.
    if (ratio == stored && !widthChanged)
        return false;
    if (widthChanged) {
        option.setOption(system, QStringLiteral("rwidth"), width);
        option.setOption(system, QStringLiteral("rheight"), height);
    }
    option.setOption(system, QStringLiteral("dpiScale"), ratio);
    return true;
}

void ZuMainController::addSearchDir(const QString &prefix, const QString &path)
{
    // The folder is made first, then added for names of the form "prefix:file". Repeated calls add
    // folders to the prefix rather than replacing earlier ones.
    QDir().mkpath(path);
    QDir::addSearchPath(prefix, path);
}

void ZuMainController::setContext(ctkPluginContext *context)
{
    Q_D(ZuMainController);
    // Replaces any earlier context; the methods using it test for null on each call.
    d->context = context;
}



void ZuMainController::endAllPlugins() {}

// Goes through the files in "wplugins" that match an entry of names. A plug-in already registered
// only receives the new json; the others are installed, started and initialised. The result is 0
// in every case, so it says nothing about success.
int ZuMainController::loadPlugin(const QStringList &names, const QString &json)
{
    Q_D(ZuMainController);
    if (!d->context) {
        qWarning() << "loadPlugin without a plug-in context";
        return 0;
    }
    // Registrations by plug-in name, each name's in registration order: one pass, not one per file.
    QHash<QString, QList<ctkServiceReference>> registered;
    for (const ctkServiceReference &reference : d->context->getServiceReferences(kCoreInterface)) {
        const QVariant name = reference.getProperty(kSymbolicNameProperty);
        if (name.isValid())
            registered[name.toString()].append(reference);
    }
    QDirIterator files(QCoreApplication::applicationDirPath() + QStringLiteral("/wplugins"), QDir::Files);
    while (files.hasNext()) {
        // next() moves the iterator and returns the path; fileInfo() below refers to the file it
        // moved to.
        if (!isPluginFileName(files.next()))
            continue;
        const QFileInfo file = files.fileInfo();
        const int entry = pairedEntry(names, file.baseName());
        if (entry < 0)
            continue;
        bool reused = false;
        // Looks up the whole list entry, so reuse needs an entry equal to the plug-in's symbolic
        // name, although the file was matched by containment. The first registration with a usable
        // service takes the context, and initInterface is not run again.
        for (const ctkServiceReference &reference : registered.value(names.at(entry))) {
            if (ZuCoreInterface *core = asCoreInterface(d->context->getService(reference))) {
                core->initContext(json);
                reused = true;
                break;
            }
        }
        if (reused)
            continue;
        try {
            const auto plugin = d->context->installPlugin(QUrl::fromLocalFile(file.filePath()));
            // A transient start is not recorded by the framework, so the plug-in is not started by
            // itself in the next run.
            plugin->start(ctkPlugin::START_TRANSIENT);
            ZuCoreInterface *core = ownCoreInterface(d->context, plugin);
            // When initInterface returns false, the plug-in stays started but gets no context and
            // is not remembered.
            if (core && core->initInterface()) {
                // The context comes before addCoreInterface, so the plug-in has it by the time its
                // translator is installed.
                core->initContext(json);
                addCoreInterface(core);
            }
        } catch (const ctkPluginException &e) {
            // One plug-in failing to install or start does not keep the remaining files from
            // loading.
            qDebug() << "Plugin error" << e.what();
        }
    }
    return 0;
}

// Starts the plug-ins lying directly in the folder, without descending into subfolders. Unlike
// loadPlugin it does not look for earlier registrations and hands over no context.
void ZuMainController::loadPlugins(const QString &folder)
{
    Q_D(ZuMainController);
    if (!d->context) {
        qWarning() << "loadPlugins without a plug-in context";
        return;
    }
    QDirIterator files(folder, QDir::Files);
    while (files.hasNext()) {
        if (!isPluginFileName(files.next()))
            continue;
        const QFileInfo file = files.fileInfo();
        // Login plug-ins are passed over here; loadPlugin can still start them by name.
        if (file.baseName().contains(QLatin1String("ZuLogin")))
            continue;
        try {
            const auto plugin = d->context->installPlugin(QUrl::fromLocalFile(file.filePath()));
            plugin->start(ctkPlugin::START_TRANSIENT);
            ZuCoreInterface *core = ownCoreInterface(d->context, plugin);
            if (core && core->initInterface())
                addCoreInterface(core);
        } catch (const ctkPluginException &e) {
            qDebug() << "Plugin error" << e.what();
        }
    }
}

// Clears the context of the named plug-ins but leaves them started and remembered, so a later
// loadPlugin can find their services and hand them a new context.
void ZuMainController::clearPlugin(const QStringList &names)
{
    Q_D(ZuMainController);
    if (!d->context)
        return;
    for (const ctkServiceReference &reference : d->context->getServiceReferences(kCoreInterface)) {
        // A registration without the property (the login plug-in's) is never a listed plug-in.
        const QVariant name = reference.getProperty(kSymbolicNameProperty);
        // Compares whole names here, while loadPlugin pairs files by containment.
        if (!name.isValid() || !names.contains(name.toString()))
            continue;
        if (ZuCoreInterface *core = asCoreInterface(d->context->getService(reference)))
            core->clearContext();
    }
}

void ZuMainController::addCoreInterface(ZuCoreInterface *coreInterface)
{
    Q_D(ZuMainController);
    // A service already in the list is not added twice, nor is its translator installed again.
    if (!coreInterface || d->interfaces.contains(coreInterface))
        return;
    d->interfaces.append(coreInterface);
    // A negative language means none has been set. Otherwise a plug-in loaded late is brought to
    // the current language here.
    if (d->language >= 0)
        coreInterface->installTranslator(languageSuffix(d->language));
}

void ZuMainController::removeCoreInterface(ZuCoreInterface *coreInterface)
{
    Q_D(ZuMainController);
    // Only forgets the pointer; the service itself is not deleted.
    d->interfaces.removeAll(coreInterface);
}

// Hands the message to the event service for asynchronous delivery, so handlers may run after this
// returns. Without a context or event service the message is dropped silently.
void ZuMainController::sendCtkMsg(const QString &topic, const QHash<QString, QVariant> &properties)
{
    Q_D(ZuMainController);
    ctkPluginContext *context = d->context;
    if (!context)
        return;
    const ctkServiceReference reference = context->getServiceReference(kEventAdmin);
    if (!reference)
        return;
    QObject *service = context->getService(reference);
    // Fetched by interface id, as in asCoreInterface.
    auto *admin = service ? static_cast<ctkEventAdmin *>(service->qt_metacast(ctkEventAdmin_iid)) : nullptr;
    if (admin)
        admin->postEvent(ctkEvent(topic, properties));
}

void ZuMainController::setVersionInfo(const QString &info)
{
    Q_D(ZuMainController);
    d->versionInfo = info;
}

QString ZuMainController::getVersionInfo() const
{
    Q_D(const ZuMainController);
    return d->versionInfo;
}

void ZuMainController::setVersion(const QString &major, const QString &minor, const QString &patch)
{
    Q_D(ZuMainController);
    d->major = major;
    d->minor = minor;
    d->patch = patch;
}

QStringList ZuMainController::getCurrentVersionInfo() const
{
    Q_D(const ZuMainController);
    // Callers read these by position: major, minor, patch.
    return { d->major, d->minor, d->patch };
}

QString ZuMainController::getAppId() const
{
    Q_D(const ZuMainController);
    return d->appId;
}

QVariant ZuMainController::getSettingsValue(const QString &group, const QString &key, const QVariant &defaultValue)
{
    Q_D(ZuMainController);
    return d->option->getOption(group, key, defaultValue);
}

void ZuMainController::setSettings(const QString &group, const QString &key, const QVariant &value)
{
    Q_D(ZuMainController);
    // setOption syncs, so the value is written to the file before this returns.
    d->option->setOption(group, key, value);
}
