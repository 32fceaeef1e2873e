// The real bin/wplugins/ZuRoomManager.so loaded by the plug-in framework: its manifest, its service found
// by the controller's property, the room session it keeps across rooms (one join record and one removal
// record per event, however many rooms were entered) and the teacher's course-end notice, once per
// course end dialog, through the event admin; against the platform stand-in.

#include "ctkPlugin.h"
#include "ctkPluginContext.h"
#include "ctkPluginFrameworkLauncher.h"
#include "loginsession.h"
#include "messagedispatcher.h"
#include "roomfixture.h"
#include "service/event/ctkEventConstants.h"
#include "service/event/ctkEventHandler.h"
#include "usersession.h"
#include "zucoreinterface.h"
#include "zumaincontroller.h"
#include "zuroommaincontrol.h"

#include <QAbstractButton>
#include <QFile>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QtTest>

using namespace roomfixture;

namespace {
class NoticeHandler : public QObject, public ctkEventHandler
{
    Q_OBJECT
    Q_INTERFACES(ctkEventHandler)
public:
    // Joins title and author with a blank, giving for example "CourseEndDialogShow Mardeth". The
    // lock lets the event arrive on a thread other than the one that reads the list.
    void handleEvent(const ctkEvent &event) override
    {
        QMutexLocker lock(&m_mutex);
        m_titles << event.getProperty("title").toString() + QLatin1Char(' ') + event.getProperty("author").toString();
    }
    QStringList titles() const
    {
        QMutexLocker lock(&m_mutex);
        return m_titles;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_titles;
};
} // namespace

class tst_RoomManagerPlugin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void manifest();
    void serviceAndRoomEntries();
    void teacherCourseEndNoticeOncePerDialog();
    void stopRemovesTheService();

private:
    // Counts the requests received so far on one gateway path. Tests take a count first and
    // compare differences, so requests from earlier slots do not disturb them.
    int count(const char *p)
    {
        return m_peer.platform->requests(PlatformPeer::gatewayPath(0) + QLatin1String(p)).size();
    }
    // Several plug-ins may offer the same interface, so the reference is picked by its
    // pluginSymbolicName property. Returns null when none matches, which the tests use to show
    // that the service is absent. Needs m_context, so it works only after the framework has
    // started.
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
    // No such service before the install, so the one found later must come from this plug-in.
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
    // Each header is searched for on its own, so their order is free; the two that end in a blank
    // accept any value.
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
    // Counted after both entries, so only the two events below add to the differences.
    const int joins = count("/basic/deliverClass/join/course");
    const int removes = count("/basic/deliverClass/remove/course");
    emit LoginSession::getInstance()->joinRoomResult(QStringLiteral("r3"), true, QString());
    QVERIFY(GetMessageDispatcher()->PostLfMessageAsync(DEF_MEMBER_REMOVED, QStringList { "u1002", "1" }));
    // Waits for "more than before" and leaves the exact number to the comparisons below: a session
    // connected twice would send two records, perhaps one shortly after the other.
    QTRY_VERIFY_WITH_TIMEOUT(count("/basic/deliverClass/remove/course") > removes, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(count("/basic/deliverClass/join/course") > joins, 15000);
    // Whatever else was in flight has landed: still one of each.
    QTest::qWait(300);
    QCOMPARE(count("/basic/deliverClass/join/course") - joins, 1);
    QCOMPARE(count("/basic/deliverClass/remove/course") - removes, 1);
    manager->clearContext();
    ZuRoomMainControl::getInstance()->freeRoom();
}

void tst_RoomManagerPlugin::teacherCourseEndNoticeOncePerDialog()
{
    // The event admin has to run before the notice is sent, since it carries the event to the
    // handler.
    QVERIFY(ctkPluginFrameworkLauncher::start(QStringLiteral("org.commontk.eventadmin")));
    ZuMainController::getInstance()->setContext(m_context);
    NoticeHandler handler;
    // The topic property is the handler's subscription; events on other topics do not reach it.
    m_context->registerService(QStringList(ctkEventHandler_iid), &handler,
        { { ctkEventConstants::EVENT_TOPIC, QStringLiteral("org/chengling/ZuRemote/CourseDialogShow") } });
    UserSession::getInstance()->self().role = 1; // the teacher
    // The start lies 3600 seconds back with a duration of 30, so the course is already over when
    // the room is joined.
    ZuMainController::getInstance()->setCourseInfo({ { QStringLiteral("CourseOpenTime"),
        QDateTime::currentDateTime().addSecs(-3600) }, { QStringLiteral("CourseDuration"), 30 } });
    QVERIFY(ZuRoomMainControl::getInstance()->initRoom(QStringLiteral("cs-4")));
    ZuRoomMainControl::getInstance()->showRoom();
    ZuCoreInterface *manager = service();
    QVERIFY(manager);
    manager->initContext(QStringLiteral("{\"mode\":1,\"role\":1}"));
    const int extensions = count("/basic/pairCourse/client/extend/course");
    // Made before the join result is emitted, so that it is ready when the modal dialog opens. The
    // class is checked by name, which needs no header of the dialog, and the button by its English
    // text.
    ModalHand hand([](QDialog *dialog) { // the teacher goes on
        for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
            if (dialog->inherits("ZuCourseEndDialog") && button->text() == QLatin1String("Continue"))
                button->click();
        }
    });
    // The join record's answer starts the keeper; the course ended an hour ago, so it asks at once.
    emit LoginSession::getInstance()->joinRoomResult(QStringLiteral("r4"), true, QString());
    QTRY_COMPARE_WITH_TIMEOUT(hand.seen(), 1, 20000);
    // The extension request shows that the click on Continue took effect, not merely that the
    // dialog appeared.
    QTRY_VERIFY_WITH_TIMEOUT(count("/basic/pairCourse/client/extend/course") > extensions, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(handler.titles().size(), 1, 20000);
    QCOMPARE(handler.titles().first(), QStringLiteral("CourseEndDialogShow Mardeth"));
    QTest::qWait(300);
    // Checked again after the pause, because a second notice for the same dialog could arrive
    // after the first was seen.
    QCOMPARE(handler.titles().size(), 1);
    // The user session is a shared instance, so the teacher role is taken back here.
    UserSession::getInstance()->self().role = 2;
    manager->clearContext();
    ZuRoomMainControl::getInstance()->freeRoom();
}

void tst_RoomManagerPlugin::stopRemovesTheService()
{
    m_plugin->stop();
    QVERIFY(!service());
}

// The full application variant, since the course-end dialog is a widget.
QTEST_MAIN(tst_RoomManagerPlugin)
#include "tst_roommanagerplugin.moc"
