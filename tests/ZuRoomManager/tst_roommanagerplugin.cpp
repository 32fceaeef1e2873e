// The real bin/wplugins/ZuRoomManager.so loaded by the plug-in framework: its manifest, its service found
// by the controller's property, and the room session it keeps across rooms (one join record and one
// removal record per event, however many rooms were entered), against the platform stand-in.

#include "ctkPlugin.h"
#include "ctkPluginContext.h"
#include "ctkPluginFrameworkLauncher.h"
#include "loginsession.h"
#include "messagedispatcher.h"
#include "roomfixture.h"
#include "zucoreinterface.h"
#include "zuroommaincontrol.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QtTest>

using namespace roomfixture;

class tst_RoomManagerPlugin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void manifest();
    void serviceAndRoomEntries();
    void stopRemovesTheService();

private:
    int count(const char *p)
    {
        return m_peer.platform->requests(PlatformPeer::gatewayPath(0) + QLatin1String(p)).size();
    }
    ZuCoreInterface *service(QObject **object = nullptr)
    {
        for (const ctkServiceReference &reference : m_context->getServiceReferences(ZuCoreInterface_iid)) {
            if (reference.getProperty(QStringLiteral("pluginSymbolicName")).toString() == QLatin1String("ZuRoomManager")) {
                QObject *found = m_context->getService(reference);
                if (object)
                    *object = found;
                return qobject_cast<ZuCoreInterface *>(found);
            }
        }
        return nullptr;
    }

    PlatformPeer m_peer;
    ctkPluginContext *m_context = nullptr;
    QSharedPointer<ctkPlugin> m_plugin;
};

void tst_RoomManagerPlugin::initTestCase()
{
    QVERIFY(m_peer.start());
    m_peer.setProperties(0);
    QVERIFY(ctkPluginFrameworkLauncher::start());
    m_context = ctkPluginFrameworkLauncher::getPluginContext();
    QVERIFY(!service());
    m_plugin = m_context->installPlugin(QUrl::fromLocalFile(QStringLiteral(ROOMMANAGER_PLUGIN)));
    QVERIFY(m_plugin);
    m_plugin->start();
}

void tst_RoomManagerPlugin::manifest()
{
    QFile file(QStringLiteral(":/ZuRoomManager/META-INF/MANIFEST.MF"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const char *line : { "Plugin-SymbolicName: ZuRoomManager.Chengling", "Plugin-ActivationPolicy: eager",
             "Plugin-Category: ZuRoomManager", "Plugin-Name: ZuRoomManager",
             "Plugin-Description: A plugin for chengling client", "Plugin-Version: 1.0.0", "Plugin-ContactAddress: ",
             "Plugin-Vendor: " })
        QVERIFY2(text.contains(QLatin1String(line)), line);
    QVERIFY(QFile::exists(QStringLiteral(":/trans/roomManager_CN.qm")));
}

void tst_RoomManagerPlugin::serviceAndRoomEntries()
{
    ZuCoreInterface *manager = service();
    QVERIFY(manager);
    QVERIFY(manager->initInterface());
    manager->clearContext(); // before any room: nothing to stop, nothing made
    QVERIFY(ZuRoomMainControl::getInstance()->initRoom(QStringLiteral("cs-3")));
    ZuRoomMainControl::getInstance()->showRoom();

    // Two room entries: the second reuses the first room session.
    manager->initContext(QStringLiteral("{\"mode\":1,\"role\":2}"));
    manager->clearContext();
    manager->initContext(QStringLiteral("{\"mode\":1,\"role\":2}"));
    const int joins = count("/basic/deliverClass/join/course");
    const int removes = count("/basic/deliverClass/remove/course");
    emit LoginSession::getInstance()->joinRoomResult(QStringLiteral("r3"), true, QString());
    QVERIFY(GetMessageDispatcher()->PostLfMessageAsync(DEF_MEMBER_REMOVED, QStringList { "u1002", "1" }));
    QTRY_VERIFY_WITH_TIMEOUT(count("/basic/deliverClass/remove/course") > removes, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(count("/basic/deliverClass/join/course") > joins, 15000);
    // Whatever else was in flight has landed: still one of each.
    QTest::qWait(300);
    QCOMPARE(count("/basic/deliverClass/join/course") - joins, 1);
    QCOMPARE(count("/basic/deliverClass/remove/course") - removes, 1);
    manager->clearContext();
    ZuRoomMainControl::getInstance()->freeRoom();
}

void tst_RoomManagerPlugin::stopRemovesTheService()
{
    m_plugin->stop();
    QVERIFY(!service());
}

QTEST_MAIN(tst_RoomManagerPlugin)
#include "tst_roommanagerplugin.moc"
