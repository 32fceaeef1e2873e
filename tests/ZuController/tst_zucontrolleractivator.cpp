// The controller plug-in installed from the very library the test links: one mapping, one singleton.
#include "ctkPluginContext.h"
#include "ctkPluginFrameworkLauncher.h"
#include "messagecapture.h"
#include "service/event/ctkEventConstants.h"
#include "service/event/ctkEventHandler.h"
#include "zucontrollerservice.h"
#include "zumaincontroller.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QTest>

namespace {

// Counts the events delivered to it. Counting and reading take the same mutex, so handleEvent()
// may run on another thread than the test that polls count().
class Counter : public QObject, public ctkEventHandler
{
    Q_OBJECT
    Q_INTERFACES(ctkEventHandler)
public:
    void handleEvent(const ctkEvent &) override
    {
        QMutexLocker lock(&m_mutex);
        ++m_count;
    }
    int count() const
    {
        QMutexLocker lock(&m_mutex);
        return m_count;
    }

private:
    // Mutable so that the const count() can lock it.
    mutable QMutex m_mutex;
    int m_count = 0;
};

// Lines of /proc/self/maps that map the given file at offset 0: one per mapped copy.
QSet<QString> mappedCopies(const QString &fileName, int *lines)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    QSet<QString> starts;
    *lines = 0;
    if (!maps.open(QIODevice::ReadOnly))
        return starts;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        // A maps line holds address range, permissions, offset, device, inode and path. After
        // simplified() field 2 is the hexadecimal offset and field 5 the path; anonymous mappings
        // have no path and fail the size check.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || !fields.at(5).endsWith("/" + fileName.toUtf8()))
            continue;
        // Counts all segments of the file, while the set takes just those at offset 0. The start
        // address is part of the entry, so one file mapped twice gives two entries.
        ++*lines;
        if (fields.at(2).toULongLong(nullptr, 16) == 0)
            starts.insert(QString::fromUtf8(fields.at(0).split('-').first() + ' ' + fields.at(5)));
    }
    return starts;
}

} // namespace

// One test takes the plug-in through install, start, stop and restart in a process that already
// links the same library. Counter shows whether events arrive, mappedCopies() whether a second
// copy was loaded, and the captured messages whether a second singleton was made. The counts add
// up over the whole test, so the order of the steps matters.
class tst_ZuControllerActivator : public QObject
{
    Q_OBJECT
private slots:
    void startedPluginIsTheLinkedLibrary();
};

void tst_ZuControllerActivator::startedPluginIsTheLinkedLibrary()
{
    // The event admin has to run first, since it carries the events from sendCtkMsg() to the
    // registered handler.
    QVERIFY(ctkPluginFrameworkLauncher::start(QStringLiteral("org.commontk.eventadmin")));
    ctkPluginContext *framework = ctkPluginFrameworkLauncher::getPluginContext();
    const QString topic = QStringLiteral("org/chengling/ZuRemote/classOver");
    Counter counter;
    framework->registerService(QStringList(ctkEventHandler_iid), &counter, { { ctkEventConstants::EVENT_TOPIC, topic } });

    // Before the plug-in starts the controller has no context: the event goes nowhere.
    ZuMainController *controller = ZuMainController::getInstance();
    controller->sendCtkMsg(topic, { { "title", "remoteClassOver" } });

    const QString file = getControllerPluginFile();
    QVERIFY2(file.endsWith(QLatin1String("/lib/ZuController.so")), qPrintable(file));
    // Created after getInstance(), so messages from making the test's own singleton stay out of
    // the counts, and before start(), whose messages are to be counted.
    testsupport::MessageCapture capture;
    const QSharedPointer<ctkPlugin> plugin = framework->installPlugin(QUrl::fromLocalFile(file));
    QCOMPARE(plugin->getSymbolicName(), QStringLiteral("ZuController.Chengling"));
    QCOMPARE(plugin->getVersion(), QStringLiteral("1.0.0"));
    plugin->start(ctkPlugin::START_TRANSIENT | ctkPlugin::START_ACTIVATION_POLICY);

    int lines = 0;
    const QSet<QString> copies = mappedCopies(QStringLiteral("ZuController.so"), &lines);
    QVERIFY(lines > 0);
    QCOMPARE(copies.size(), 1);

    const ctkServiceReference reference = framework->getServiceReference(QStringLiteral(ZuControllerService_iid));
    QVERIFY(reference);
    QObject *service = framework->getService(reference);
    // qt_metacast() looks the interface up by its identifier string, so the test asks the service
    // object itself which interfaces it offers.
    QVERIFY(service && service->qt_metacast(ZuControllerService_iid));
    QVERIFY(service->qt_metacast(ctkEventHandler_iid));
    QCOMPARE(capture.count(QStringLiteral("init controller")), 1);
    QCOMPARE(capture.count(QStringLiteral("init w_instance")), 0); // the test's own singleton was reused

    // The plug-in's context reached this very singleton: the event now travels.
    controller->sendCtkMsg(topic, { { "title", "remoteClassOver" } });
    // Delivery may come later than the call, hence the polling. The expected 1 also shows that the
    // event sent before the start was not kept and delivered afterwards.
    QTRY_COMPARE_WITH_TIMEOUT(counter.count(), 1, 10000);

    // Stop and start again: a new service object, the controller keeps working on the plug-in's context.
    plugin->stop();
    // Stopping has to withdraw the service, otherwise a caller could still obtain the object of
    // the stopped plug-in.
    QVERIFY(!framework->getServiceReference(QStringLiteral(ZuControllerService_iid)));
    plugin->start(ctkPlugin::START_TRANSIENT);
    // The capture still holds the first start, so the second brings the total to 2; the event
    // counter below goes from 1 to 2 in the same way.
    QCOMPARE(capture.count(QStringLiteral("init controller")), 2);
    QVERIFY(framework->getService(framework->getServiceReference(QStringLiteral(ZuControllerService_iid))));
    controller->sendCtkMsg(topic, { { "title", "remoteClassOver" } });
    QTRY_COMPARE_WITH_TIMEOUT(counter.count(), 2, 10000);
    // The entries contain start addresses, so equality means that stop and start left the library
    // mapped where it was.
    QCOMPARE(mappedCopies(QStringLiteral("ZuController.so"), &lines), copies);
    QCOMPARE(ZuMainController::getInstance(), controller);
}

QTEST_GUILESS_MAIN(tst_ZuControllerActivator)
#include "tst_zucontrolleractivator.moc"
