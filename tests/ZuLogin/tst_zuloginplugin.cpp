// The real ZuLogin.so loaded by the plug-in framework against the platform and gateway stand-ins: the
// registrations, sign-in from the "username" and "password" properties without a window, the window
// when only one is set (closing it gives false), repeated install-to-uninstall cycles (one HTTP client
// for all of them), the titles of the
// login topic's events, a sign-in again while a call waits on the window, and the server settings flow.
#include "ctkPlugin.h"
#include "ctkPluginContext.h"
#include "ctkPluginFrameworkLauncher.h"
#include "loginfixture.h"
#include "loginpaths.h"
#include "modalhand.h"
#include "service/event/ctkEventAdmin.h"
#include "service/event/ctkEventConstants.h"
#include "service/event/ctkEventHandler.h"
#include "zucoreinterface.h"
#include "zuloginservice.h"

#include <dlfcn.h>

#include <QApplication>
#include <QLineEdit>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QtTest>

using namespace loginfixture;

namespace {

// Every event on the login topic, from the event admin's thread.
class TopicRecorder : public QObject, public ctkEventHandler
{
    Q_OBJECT
    Q_INTERFACES(ctkEventHandler)
public:
    void handleEvent(const ctkEvent &event) override
    {
        QMutexLocker lock(&m_mutex);
        QVariantMap properties;
        for (const QString &name : event.getPropertyNames())
            properties.insert(name, event.getProperty(name));
        m_events.append(properties);
    }
    QList<QVariantMap> events() const
    {
        QMutexLocker lock(&m_mutex);
        return m_events;
    }

private:
    mutable QMutex m_mutex;
    QList<QVariantMap> m_events;
};

} // namespace

class tst_ZuLoginPlugin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void firstStartMakesTheOnlyClient();
    void registrations();
    void propertiesSignInWithoutWindow();
    void oneCredentialShowsWindow();
    void eventTitles();
    void backLoginWhileWaiting_data();
    void backLoginWhileWaiting();
    void settingsChangeEndsLogin();

private:
    QSharedPointer<ctkPlugin> install();
    ZuCoreInterface *core() const;
    void post(const QString &title, const QVariantMap &extra = {});
    int accountChecks() const;
    static QObject *loginPage();
    static QWidget *visibleLoginWindow();
    static void signInThrough(QWidget *window, const QString &account, const QString &password);
    LoginPeers m_peers;
    ctkPluginContext *m_context = nullptr;
};

void tst_ZuLoginPlugin::initTestCase()
{
    QVERIFY(m_peers.start());
    QVERIFY(m_peers.gateway.command(QStringLiteral("token tk-u1001")));
    QVERIFY(ctkPluginFrameworkLauncher::start(QStringLiteral("org.commontk.eventadmin")));
    m_context = ctkPluginFrameworkLauncher::getPluginContext();
    QVERIFY(m_context);
}

// The client took "zu-domain" from the settings when the first start made it; keep it across resets.
void tst_ZuLoginPlugin::init()
{
    LoginPeers::resetProperties(0);
    qApp->setProperty("zu-domain", m_peers.domain());
}

QSharedPointer<ctkPlugin> tst_ZuLoginPlugin::install()
{
    const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/../wplugins/ZuLogin.so");
    const QSharedPointer<ctkPlugin> plugin = m_context->installPlugin(QUrl::fromLocalFile(file));
    if (plugin)
        plugin->start(ctkPlugin::START_TRANSIENT);
    return plugin;
}

QWidget *tst_ZuLoginPlugin::visibleLoginWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && qstrcmp(w->metaObject()->className(), "LoginMain") == 0)
            return w;
    }
    return nullptr;
}

// The HTTP client is made by the plug-in's first start and outlives its uninstalls: with the device
// service on, its construction asks the platform for the tenant id, so three cycles ask once. Runs
// first, before any other start of this program made the client.
void tst_ZuLoginPlugin::firstStartMakesTheOnlyClient()
{
    qApp->setProperty(ZuAppProperty::kZuService, 1);
    const QString tenantPath = m_peers.gatewayPath(1) + QLatin1String(ZuLoginPath::kTenantId)
        + QStringLiteral("?domain=") + m_peers.platform->origin();
    for (int cycle = 0; cycle < 3; ++cycle) {
        const QSharedPointer<ctkPlugin> plugin = install();
        QVERIFY(plugin);
        QTRY_VERIFY_WITH_TIMEOUT(!m_peers.platform->requests(tenantPath).isEmpty(), 30000);
        plugin->uninstall();
    }
    // A client made by a later start would have sent its request long before this one, posted last.
    QNetworkAccessManager manager;
    const QString barrier = m_peers.gatewayPath(1) + QLatin1String(ZuLoginPath::kTenantId) + QStringLiteral("?domain=barrier");
    QScopedPointer<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(m_peers.domain() + barrier))));
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(m_peers.platform->requests(barrier).size(), 1, 30000);
    QCOMPARE(m_peers.platform->requests(tenantPath).size(), 1);
}

void tst_ZuLoginPlugin::registrations()
{
    const QSharedPointer<ctkPlugin> plugin = install();
    QVERIFY(plugin);
    QCOMPARE(plugin->getSymbolicName(), QString("ZuLogin.Chengling"));
    QCOMPARE(m_context->getServiceReferences(ZuCoreInterface_iid).size(), 1);
    QCOMPARE(m_context->getServiceReferences("org.zu.service.board.ZuLoginService").size(), 1);
    QCOMPARE(m_context->getServiceReferences("org.commontk.service.event.EventHandler").size(), 1);
    plugin->uninstall();
    QCOMPARE(m_context->getServiceReferences(ZuCoreInterface_iid).size(), 0);
    QCOMPARE(m_context->getServiceReferences("org.zu.service.board.ZuLoginService").size(), 0);
}

void tst_ZuLoginPlugin::propertiesSignInWithoutWindow()
{
    for (int cycle = 0; cycle < 3; ++cycle) {
        init();
        qApp->setProperty("username", kAccount1);
        qApp->setProperty("password", kPassword1);
        const QSharedPointer<ctkPlugin> plugin = install();
        QVERIFY(plugin);
        auto *core = qobject_cast<ZuCoreInterface *>(
            m_context->getService(m_context->getServiceReference(ZuCoreInterface_iid)));
        QVERIFY(core);
        bool windowSeen = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] { windowSeen = windowSeen || visibleLoginWindow(); });
        watch.start(10);
        QVERIFY2(core->initInterface(), qPrintable(QString::number(cycle)));
        QVERIFY(!windowSeen);
        plugin->uninstall();
    }
}

void tst_ZuLoginPlugin::oneCredentialShowsWindow()
{
    qApp->setProperty("username", kAccount1);
    const QSharedPointer<ctkPlugin> plugin = install();
    QVERIFY(plugin);
    auto *core = qobject_cast<ZuCoreInterface *>(m_context->getService(m_context->getServiceReference(ZuCoreInterface_iid)));
    QVERIFY(core);
    bool closed = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (QWidget *w = visibleLoginWindow(); w && !closed) {
            closed = true;
            QTest::mouseClick(w->findChild<QPushButton *>("loginCloseBtn"), Qt::LeftButton);
        }
    });
    watch.start(20);
    QVERIFY(!core->initInterface());
    QVERIFY(closed);
    QVERIFY(!visibleLoginWindow());
    plugin->uninstall();
}

ZuCoreInterface *tst_ZuLoginPlugin::core() const
{
    return qobject_cast<ZuCoreInterface *>(m_context->getService(m_context->getServiceReference(ZuCoreInterface_iid)));
}

void tst_ZuLoginPlugin::post(const QString &title, const QVariantMap &extra)
{
    auto *admin = m_context->getService<ctkEventAdmin>(
        m_context->getServiceReference(QStringLiteral("org.commontk.service.event.EventAdmin")));
    QVERIFY(admin);
    ctkDictionary properties { { QStringLiteral("title"), title } };
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        properties.insert(it.key(), it.value());
    admin->postEvent(ctkEvent(kZuLoginTopic, properties));
}

// Account checks, the first request of every login, that reached the platform so far.
int tst_ZuLoginPlugin::accountChecks() const
{
    return m_peers.platform->requests(m_peers.gatewayPath(0) + ZuLoginPath::kPhoneIsUse).size();
}

// The login page of the plug-in's window (hidden while no login needs it).
QObject *tst_ZuLoginPlugin::loginPage()
{
    for (QWidget *w : QApplication::allWidgets()) {
        if (qstrcmp(w->metaObject()->className(), "LoginWidget") == 0)
            return w;
    }
    return nullptr;
}

void tst_ZuLoginPlugin::signInThrough(QWidget *window, const QString &account, const QString &password)
{
    auto *phone = window->findChild<QLineEdit *>("lineEditPhone");
    auto *pwd = window->findChild<QLineEdit *>("lineEditPwd");
    phone->clear();
    pwd->clear();
    QTest::keyClicks(phone, account);
    QTest::keyClicks(pwd, password);
    QTest::mouseClick(window->findChild<QPushButton *>("btnLogin"), Qt::LeftButton);
}

// "result" and unknown titles change nothing; "switchaccount" only starts a login; "login" runs the
// window, and a sign-in there posts "result" with the sender and the signed-in user name.
void tst_ZuLoginPlugin::eventTitles()
{
    TopicRecorder recorder;
    ctkServiceRegistration registration = m_context->registerService(ctkEventHandler_iid, &recorder,
        { { ctkEventConstants::EVENT_TOPIC, kZuLoginTopic } });
    // Signed in first, as the plug-in is once the program runs: only then do results reach a window.
    qApp->setProperty("username", kAccount1);
    qApp->setProperty("password", kPassword1);
    const QSharedPointer<ctkPlugin> plugin = install();
    QVERIFY(plugin);
    QVERIFY(core() && core()->initInterface());
    bool windowSeen = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] { windowSeen = windowSeen || visibleLoginWindow(); });
    watch.start(10);
    const int checksBefore = accountChecks();
    QSignalSpy signedIn(loginPage(), SIGNAL(loginFinished(QString, QString, QString, QString, bool)));
    QVERIFY(signedIn.isValid());
    post("result", { { "sender", "tst" }, { "username", kAccount2 } });
    post("unknown title", { { "username", kAccount2 }, { "pwd", kPassword2 } });
    post("switchaccount", { { "username", kAccount1 }, { "pwd", kPassword1 } });
    // Events are handled in order: the switch's login is the only one, and it ends before the next starts.
    QVERIFY(signedIn.wait(60000));
    QCOMPARE(signedIn.first().at(0).toString(), kAccount1);
    QCOMPARE(accountChecks(), checksBefore + 1);
    QVERIFY(!windowSeen);
    watch.stop();

    bool typedIn = false;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (QWidget *w = visibleLoginWindow(); w && !typedIn) {
            typedIn = true;
            signInThrough(w, kAccount1, kPassword1);
        }
    });
    watch.start(20);
    post("login", { { "sender", "tst-sender" } });
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.events().isEmpty() && recorder.events().last().value("title") == "result", 60000);
    const QVariantMap result = recorder.events().last();
    QCOMPARE(result.value("sender").toString(), QString("tst-sender"));
    QCOMPARE(result.value("username").toString(), kAccount1);
    QVERIFY(!visibleLoginWindow());
    QStringList titles;
    for (const QVariantMap &event : recorder.events())
        titles << event.value("title").toString();
    QCOMPARE(titles, QStringList({ "result", "unknown title", "switchaccount", "login", "result" }));
    plugin->uninstall();
    registration.unregister();
}

void tst_ZuLoginPlugin::backLoginWhileWaiting_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("right password") << kPassword1 << true;
    QTest::newRow("refused password") << QString("wrong-pass") << false;
}

// The login service asks for a sign-in again while initInterface waits on its window: the window goes,
// and the call ends with the outcome of that sign-in instead of waiting for good.
void tst_ZuLoginPlugin::backLoginWhileWaiting()
{
    QFETCH(QString, password);
    QFETCH(bool, signedIn);
    const QSharedPointer<ctkPlugin> plugin = install();
    QVERIFY(plugin);
    auto *service = qobject_cast<ZuLoginService *>(
        m_context->getService(m_context->getServiceReference(ZuLoginService_iid)));
    QVERIFY(service);
    QPointer<QWidget> window;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (QWidget *w = visibleLoginWindow(); w && !window) {
            window = w;
            service->backLogin(kAccount1, password);
        }
    });
    watch.start(20);
    ZuCoreInterface *login = core();
    QVERIFY(login);
    QCOMPARE(login->initInterface(), signedIn);
    QVERIFY(window.isNull()); // deleted by the event
    QVERIFY(!visibleLoginWindow());
    plugin->uninstall();
}

// The plug-in's window: its settings button runs the server settings dialog, and a confirmed change ends
// the call without a login (after the tip), having stored the choice.
void tst_ZuLoginPlugin::settingsChangeEndsLogin()
{
    const QString domain = LoginPeers::settingValue("system", "domain").toString();
    const QSharedPointer<ctkPlugin> plugin = install();
    QVERIFY(plugin);
    bool pressed = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (QWidget *w = visibleLoginWindow(); w && !pressed) {
            pressed = true;
            QTest::mouseClick(w->findChild<QPushButton *>("loginSetingBtn"), Qt::LeftButton);
        }
    });
    watch.start(20);
    QString dialogClass;
    testsupport::ModalHand hand([&](QDialog *dialog) {
        dialogClass = QString::fromLatin1(dialog->metaObject()->className());
        QTest::mouseClick(dialog->findChild<QPushButton *>("btnCloud"), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton *>("btnConfirm"), Qt::LeftButton);
    });
    ZuCoreInterface *login = core();
    QVERIFY(login);
    QVERIFY(!login->initInterface());
    QCOMPARE(dialogClass, QString("PrivateSettingDlg"));
    QCOMPARE(LoginPeers::settingValue("system", "service").toInt(), 0);
    QCOMPARE(qApp->property(ZuAppProperty::kZuService).toInt(), 0);
    QVERIFY(!visibleLoginWindow());
    plugin->uninstall();
    LoginPeers::setSetting("system", "domain", domain);
}

// Log out before the stand-ins stop: the link of the plug-in's session library (the shared one, not
// this program's own copy) must not outlive its gateway.
void tst_ZuLoginPlugin::cleanupTestCase()
{
    void *sdk = dlopen("libZuSdk.so", RTLD_NOW | RTLD_NOLOAD);
    QVERIFY(sdk);
    using Instance = void *(*)();
    using Logout = int (*)(void *);
    auto instance = reinterpret_cast<Instance>(dlsym(sdk, "_ZN12LoginSession11getInstanceEv"));
    auto logout = reinterpret_cast<Logout>(dlsym(sdk, "_ZN12LoginSession6logoutEv"));
    QVERIFY(instance && logout);
    logout(instance());
    dlclose(sdk);
}

QTEST_MAIN(tst_ZuLoginPlugin)
#include "tst_zuloginplugin.moc"
