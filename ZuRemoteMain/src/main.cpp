// The main program: prepares the process once, then runs the client in passes (application object,
// reporting, browser context, properties, single instance, plug-in framework, login, hall, event loop)
// until a pass ends without asking for another.
#include "crashreporter.h"
#include "newloginhandler.h"
#include "qspdlog.h"
#include "qtsingleapplication.h"
#include "quitsignals.h"
#include "startup.h"
#include "zubrowsercontext.h" // its property names only: nothing of the browser engine is linked

#include "coption.h"
#include "ctkPluginContext.h"
#include "ctkPluginException.h"
#include "ctkPluginFrameworkLauncher.h"
#include "zuappproperties.h"
#include "zucontrollerservice.h"
#include "zucoreinterface.h"
#include "zumaincontroller.h"
#include "zurestart.h"
#include "zusilentupdatecontroller.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLibraryInfo>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>

#include <chrono>
#include <memory>
#include <thread>
#include <unistd.h>

using namespace ZuStartup;

namespace {

// The log's last line whichever way the program ends, with the status it ends with.
void logLastLine(int status) { qInfo("ZuRemoteMain ends with status %d", status); }

struct Launch
{
    QString programPath; // argv[0], local 8-bit
    QString programFolder;
    CommandLine line;
    QString userName; // restart credentials, kept across passes
    QString password;
    QString restartProgram; // recomputed in every pass
    int exitCode = 0;
    bool endAtOnce = false; // a second instance: return from main without the end sequence
    bool restartPlain = false; // log-out or signed in elsewhere: start again without arguments at the end
    bool serverSettingsChanged = false; // the login ended on a confirmed server settings change
};

// Closes reporting whenever a pass ends, exceptions included.
struct ReportingScope
{
    ~ReportingScope() { CrashReporter::instance()->close(); }
};

// The browser context is made by the first page that needs one (the web engine with it); whatever made
// it, it goes before the application object.
struct BrowserContextScope
{
    QObject *application;
    ~BrowserContextScope() { delete application->property(ZuBrowserContext::kContextProperty).value<QObject *>(); }
};

std::string utf8(const QString &text) { return text.toUtf8().toStdString(); }

QString buildTagOfThisBuild(const QString &appName)
{
    return buildTag(appName, QString::fromLatin1(kVersion), __DATE__, __TIME__);
}

void startReporting(const Launch &launch, const QString &tag)
{
    CrashReporter *reporter = CrashReporter::instance();
    COption option(getSettingFile(launch.programPath));
    // The user's folder: the program folder is only read.
    reporter->setDatabasePath(utf8(getLocalDataPath(launch.programPath) + QStringLiteral("/.sentry-native-gui")));
    reporter->setDsn(
        utf8(option.getOption(QStringLiteral("system"), QStringLiteral("crashDsn"), QString()).toString()));
    reporter->setRelease(std::string("zuremote-win@") + kVersion);
    reporter->setEnvironment("development");
    reporter->setTracesSampleRate(1.0);
    reporter->init();
    reporter->startSession();
    reporter->startTransaction("appstart", "perform");
    reporter->startSpan("appstart", "appinit", "init app and controle");
    reporter->setContext("deviceInfo",
        { { "version", utf8(tag) }, { "productType", utf8(QSysInfo::productType()) },
            { "productName", utf8(QSysInfo::prettyProductName()) },
            { "cpuArch", utf8(QSysInfo::currentCpuArchitecture()) } });
}

// The controller keeps the catalogues, so a language chosen in the settings can replace them at once.
void installTranslations()
{
    ZuMainController *controller = ZuMainController::getInstance();
    controller->setLanguageCatalogues([](int language) {
        QStringList paths;
        if (!qtCatalogue(language).isEmpty())
            paths << qtCatalogue(language);
        // The widget library's own texts (the calendars' month titles) exist in Chinese only.
        if (language == 0)
            paths << QStringLiteral(":/ZuUIFramework/translations/zuuiframework_zh_CN.qm");
        if (!programCatalogue(language).isEmpty())
            paths << programCatalogue(language); // installed last, searched first
        return paths;
    });
    controller->setLanguage(
        controller->getSettingsValue(QStringLiteral("system"), QStringLiteral("language"), 1).toInt());
}

void applyCommandLine(QApplication &app, const Launch &launch)
{
    if (launch.line.kind == CommandLine::Kind::Scheme) {
        app.setProperty(ZuAppProperty::kSchemeShare, launch.line.scheme);
    } else if (launch.line.kind == CommandLine::Kind::Credentials) {
        app.setProperty(ZuAppProperty::kUsername, launch.line.userName);
        app.setProperty(ZuAppProperty::kPassword, launch.line.password);
    }
}

void checkPluginCache(const QString &tag)
{
    ZuMainController *controller = ZuMainController::getInstance();
    const QString key = pluginCacheKey(tag, QCoreApplication::applicationDirPath());
    if (key
        == controller->getSettingsValue(QStringLiteral("system"), QStringLiteral("softVerMd5"), QString()).toString())
        return;
    // The caches are the user's: nothing is removed from the program folder, which is only read.
    for (const QString &folder :
        { getLocalDataPath() + QStringLiteral("/configuration"), QDir::homePath() + QStringLiteral("/.commontk") }) {
        qDebug() << "remove ctk configuration" << folder;
        QDir(folder).removeRecursively();
    }
    controller->setSettings(QStringLiteral("system"), QStringLiteral("softVerMd5"), key);
}

// Runs the login plug-in. False when nobody signed in; a missing login service counts as signed in.
bool runLogin(ctkPluginContext *context, QApplication &app)
{
    const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/wplugins/ZuLogin.so");
    QSharedPointer<ctkPlugin> login = context->installPlugin(QUrl::fromLocalFile(file));
    login->start(ctkPlugin::START_TRANSIENT);
    const ctkServiceReference reference = context->getServiceReference(QStringLiteral(ZuCoreInterface_iid));
    QObject *service = reference ? context->getService(reference) : nullptr;
    auto *core = service ? static_cast<ZuCoreInterface *>(service->qt_metacast(ZuCoreInterface_iid)) : nullptr;
    if (!core)
        return true;
    ZuMainController::getInstance()->setVersion(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("6"));
    ZuSilentUpdateController::getInstance()->checkUpdate(1, QString::fromLatin1(kVersion),
        app.property(ZuAppProperty::kZuAppId).toString(), app.property(ZuAppProperty::kZuDomain).toString());
    const bool signedIn = core->initInterface();
    login->stop();
    login->uninstall();
    if (!signedIn)
        return false;
    CrashReporter::instance()->setUser(utf8(app.property(ZuAppProperty::kAccount).toString()),
        utf8(app.property(ZuAppProperty::kUserName).toString()), "{{auto}}");
    return true;
}

int runPass(int &argc, char **argv, Launch &launch)
{
    const QString tag = buildTagOfThisBuild(QFileInfo(launch.programPath).fileName());
    ZuMainController::initApp(argv[0]);
    ReportingScope reporting;
    startReporting(launch, tag);
    CrashReporter *reporter = CrashReporter::instance();

    // The login plug-in links the browser engine, whose library wants the shared GL context to exist when
    // it loads (or says so on the terminal): it is made with this pass's application object. Not with the
    // probe's, which loads no plug-in.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QtSingleApplication app(argc, argv);
    QuitSignals quitSignals; // SIGTERM and SIGINT leave as the window's close does
    BrowserContextScope browser { &app }; // declared after the application object, so it goes first
    app.setProperty(ZuBrowserContext::kCacheFolderProperty,
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/WebCache"));

    QDir::setCurrent(launch.programFolder);
    const QString qtPlugins = QLibraryInfo::location(QLibraryInfo::PluginsPath);
    QCoreApplication::removeLibraryPath(qtPlugins);
    QCoreApplication::addLibraryPath(qtPlugins);
    QCoreApplication::addLibraryPath(launch.programFolder);
    launch.restartProgram = QCoreApplication::applicationDirPath() + QLatin1Char('/')
        + QFileInfo(QCoreApplication::applicationFilePath()).fileName();

    QApplication::setApplicationDisplayName(QStringLiteral("澄岭远程互动"));
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("Microsoft YaHei"));
    font.setWeight(50);
    QApplication::setFont(font);
    installTranslations();

    ZuMainController *controller = ZuMainController::getInstance();
    setPlatformProperties(&app,
        controller->getSettingsValue(QStringLiteral("system"), QStringLiteral("service"), 1).toInt(),
        controller->getSettingsValue(QStringLiteral("system"), QStringLiteral("service_saas"), 0).toInt(),
        controller->getSettingsValue(QStringLiteral("system"), QStringLiteral("domain"), QString()).toString());
    applyCommandLine(app, launch);
    controller->setVersionInfo(QString::fromLatin1(kVersion));

    if (app.otherInstanceRunning()) {
        const QStringList arguments = app.arguments().mid(1);
        const QString user = arguments.value(0);
        const QString password = launch.line.passwordOnStdin ? launch.line.password : arguments.value(1);
        app.sendMessage(user + QLatin1String(kSeparator) + password, 3000);
        launch.endAtOnce = true;
        return 0;
    }

    QApplication::setQuitOnLastWindowClosed(false);
    const bool runCtk = app.arguments().size() == 2 && app.arguments().at(1) == QLatin1String("runCtk");
    const QString pluginFolder
        = QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QStringLiteral("/wplugins"));
    QCoreApplication::addLibraryPath(pluginFolder);
    checkPluginCache(tag);

    ctkPluginFrameworkLauncher::addSearchPath(pluginFolder, true);
    ctkPluginFrameworkLauncher::start(QStringLiteral("org.commontk.eventadmin"));
    ctkPluginContext *context = ctkPluginFrameworkLauncher::getPluginContext();
    if (!context) {
        qCritical() << "the plug-in framework did not start";
        return 0;
    }
    try {
        QSharedPointer<ctkPlugin> plugin = context->installPlugin(QUrl::fromLocalFile(getControllerPluginFile()));
        plugin->start(ctkPlugin::START_ACTIVATION_POLICY);
        const ctkServiceReference reference = context->getServiceReference(QStringLiteral(ZuControllerService_iid));
        if (QObject *service = reference ? context->getService(reference) : nullptr)
            service->qt_metacast(ZuControllerService_iid);
    } catch (const ctkPluginException &e) {
        qDebug() << "Failed to start BlogEventHandlerUsingSlots" << e.message();
        return 0;
    }

    reporter->finishSpan("appstart", "appinit");
    if (runCtk) {
        controller->loadPlugins(pluginFolder);
        reporter->close();
        QSpdLog::flush();
        ::_exit(0);
    }

    reporter->startSpan("appstart", "login", "login");
    try {
        if (!runLogin(context, app)) {
            launch.serverSettingsChanged = app.property(ZuAppProperty::kServerSettingsChanged).toBool();
            return 0;
        }
    } catch (const ctkPluginException &e) {
        qDebug() << "Failed to show Login UI" << e.message();
        return 0;
    }
    reporter->finishSpan("appstart", "login");
    reporter->finishTransaction("appstart");
    reporter->endSession();
    controller->joinHall(0);

    NewLoginHandler handler(&launch.userName, &launch.password, &launch.exitCode);
    QObject::connect(
        &app, &QtSingleApplication::messageReceived, &handler, &NewLoginHandler::onMessage, Qt::DirectConnection);
    app.setProperty("leaveOnQuit", true); // the session leaves its room and logs out as the loop ends
    launch.exitCode = app.exec();
    return launch.exitCode;
}

int primaryScreenHeight(int &argc, char **argv)
{
    QApplication probe(argc, argv);
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

} // namespace

int main(int argc, char **argv)
{
    Launch launch;
    launch.programPath = QString::fromLocal8Bit(argv[0]);
    launch.programFolder = QFileInfo(launch.programPath).absolutePath();
    initLogging(launch.programPath);
    if (!QuitSignals::install())
        qWarning() << "SIGTERM and SIGINT end the program at once: no signal pipe";
    qputenv("QT_BEARER_POLL_TIMEOUT", "10000000");
    setChromiumFlags();
    const int height = primaryScreenHeight(argc, argv);
    qputenv("QT_SCALE_FACTOR", scaleFactorText(scaleFactorForHeight(height)).toLatin1());

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    launch.line = parseCommandLine(arguments);
    if (launch.line.passwordOnStdin)
        launch.line.password = readPasswordFromStdin();

    // A restart starts the new instance once this one has let go of its single-instance lock. Started at
    // once, it found this one still running, handed it an empty new-login message and ended: no client
    // was left.
    ZuRestart::setRestartHook([&launch] {
        launch.restartPlain = true;
        QCoreApplication::quit();
    });
    do {
        launch.exitCode = runPass(argc, argv, launch);
    } while (launch.exitCode == kExitAgain && !launch.endAtOnce && !launch.restartPlain);

    if (launch.endAtOnce) {
        logLastLine(0);
        QSpdLog::flush();
        return 0;
    }
    if (launch.exitCode == kExitRestart
        && !startDetachedWithPassword(launch.restartProgram, launch.userName, launch.password))
        qWarning() << "cannot start" << launch.restartProgram << "again";
    if (launch.restartPlain && !QProcess::startDetached(launch.restartProgram, QStringList()))
        qWarning() << "ZuRestart: cannot start" << launch.restartProgram;
    CrashReporter::instance()->close();
    CrashReporter::instance()->waitForUpload();
    // No application object is left whose events could be processed: a plain pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    // The session library's pools ended with the last application object, so nothing logs after this.
    const int status = launch.serverSettingsChanged ? kExitServerSettingsChanged : 0;
    logLastLine(status);
    QSpdLog::flush();
    ::_exit(status);
}
