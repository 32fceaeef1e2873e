// The real ZuLogin.so loaded by the plug-in framework against the platform and gateway stand-ins: the
// registrations, sign-in from the "username" and "password" properties without a window, the window
// when only one is set (closing it gives false), and repeated install-to-uninstall cycles.
#include "ctkPlugin.h"
#include "ctkPluginContext.h"
#include "ctkPluginFrameworkLauncher.h"
#include "loginfixture.h"
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include "zucoreinterface.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

using namespace loginfixture;

class tst_ZuLoginPlugin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void registrations();
    void propertiesSignInWithoutWindow();
    void oneCredentialShowsWindow();

private:
    QSharedPointer<ctkPlugin> install();
    static QWidget *visibleLoginWindow();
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

// The plug-in's session library keeps a scheduler thread that may still commit to its task pool during
// static destruction (a Confera fault outside this plug-in): leave without running destructors.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tst_ZuLoginPlugin test;
    const int result = QTest::qExec(&test, argc, argv);
    std::fflush(nullptr);
    std::_Exit(result);
}
#include "tst_zuloginplugin.moc"
