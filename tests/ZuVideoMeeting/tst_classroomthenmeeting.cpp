// One process with both video plug-ins installed, as the main program starts them: a classroom with the
// real ZuVideoLayout.so, left, then a meeting with the real ZuVideoMeeting.so. Both carry tiles,
// conversions and renderers of the same class names; each room's tile must be its own plug-in's class
// and convert with its own formula (the classroom through swscale, the meeting's integer form, which
// turns video black into 19). The own camera's frames are the session library's signals, emitted here
// as it emits them. Nothing the classroom put into the room menu outlives the room.
#include "ctkPlugin.h"
#include "ctkPluginContext.h"
#include "ctkPluginFrameworkLauncher.h"
#include "loginsession.h"
#include "mediasession.h"
#include "meetingreference.h"
#include "swsreference.h"
#include "usersession.h"
#include "zucoreinterface.h"
#include "zumaincontroller.h"
#include "zuroommaincontrol.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <dlfcn.h>

using ZuSdk::MediaSession;

namespace {

constexpr int kWaitMs = 30000;
constexpr int kWidth = 64;
constexpr int kHeight = 36;
const QList<uchar> kLumas { 16, 126 }; // video black, a middle grey

Sdk::User self() { return Sdk::User("T", 1, "T", true, true, false, false, false, false, true); }

// The shared object a class's meta-object lives in: the plug-in that defines the class.
QString definingFile(const QObject *object)
{
    Dl_info info {};
    if (!dladdr(object->metaObject(), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
}

QList<QWidget *> shownTiles()
{
    QList<QWidget *> found;
    QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
    if (!room) // the room window goes when the room is left
        return found;
    for (QWidget *widget : room->findChildren<QWidget *>()) {
        if (widget->metaObject()->className() == QByteArray("ZuVideoItemWidget") && widget->isVisibleTo(widget->window()))
            found << widget;
    }
    return found;
}

QColor centreOf(QWidget *tile)
{
    const QImage shot = tile->grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
}

QColor expected(bool meeting, uchar luma)
{
    const QByteArray frame = flatFrame(kWidth, kHeight, luma, 128, 128);
    const QImage image = meeting ? meetingReference(kWidth, kHeight, frame) : swsReference(kWidth, kHeight, frame);
    return image.pixelColor(kWidth / 2, kHeight / 2);
}

} // namespace

class tst_ClassroomThenMeeting : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void referencesDiffer();
    void classroomThenMeeting_data();
    void classroomThenMeeting();

private:
    ZuCoreInterface *service(const QString &name);
    bool enter(const QString &plugin, const QString &json);
    void leave(const QString &plugin);

    QTemporaryDir m_home;
    ctkPluginContext *m_context = nullptr;
    QList<QSharedPointer<ctkPlugin>> m_plugins;
};

ZuCoreInterface *tst_ClassroomThenMeeting::service(const QString &name)
{
    for (const ctkServiceReference &reference : m_context->getServiceReferences(ZuCoreInterface_iid)) {
        if (reference.getProperty(QStringLiteral("pluginSymbolicName")).toString() == name)
            return qobject_cast<ZuCoreInterface *>(m_context->getService(reference));
    }
    return nullptr;
}

// As the controller enters a room: the room window, then the room's video plug-in with the room's JSON.
bool tst_ClassroomThenMeeting::enter(const QString &plugin, const QString &json)
{
    if (!ZuRoomMainControl::getInstance()->initRoom(QStringLiteral("cs-") + plugin))
        return false;
    ZuRoomMainControl::getInstance()->showRoom();
    if (!QTest::qWaitForWindowExposed(ZuRoomMainControl::getInstance()->roomMainWidget()))
        return false;
    service(plugin)->initContext(json);
    emit UserSession::getInstance()->userIn(self());
    return true;
}

void tst_ClassroomThenMeeting::leave(const QString &plugin)
{
    service(plugin)->clearContext();
    ZuRoomMainControl::getInstance()->freeRoom();
}

void tst_ClassroomThenMeeting::initTestCase()
{
    QVERIFY(m_home.isValid());
    for (const char *name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
        qputenv(name, m_home.path().toUtf8());
    QVERIFY(ctkPluginFrameworkLauncher::start());
    QVERIFY(ctkPluginFrameworkLauncher::start(QStringLiteral("org.commontk.eventadmin")));
    m_context = ctkPluginFrameworkLauncher::getPluginContext();
    ZuMainController::getInstance()->setContext(m_context);
    // Both installed and started before any room, the classroom's first, as the program loads them.
    for (const char *file : { CLASSROOM_PLUGIN, MEETING_PLUGIN }) {
        QSharedPointer<ctkPlugin> plugin = m_context->installPlugin(QUrl::fromLocalFile(QLatin1String(file)));
        QVERIFY(plugin);
        plugin->start();
        m_plugins << plugin;
    }
    for (const char *name : { "ZuVideoLayout", "ZuVideoMeeting" }) {
        QVERIFY2(service(QLatin1String(name)), name);
        QVERIFY(service(QLatin1String(name))->initInterface());
    }
    UserSession::getInstance()->setUser(self());
}

void tst_ClassroomThenMeeting::cleanupTestCase()
{
    for (const QSharedPointer<ctkPlugin> &plugin : qAsConst(m_plugins))
        plugin->stop();
}

// The frames below tell the two conversions apart.
void tst_ClassroomThenMeeting::referencesDiffer()
{
    QCOMPARE(expected(true, 16), QColor(19, 19, 19));
    QCOMPARE(expected(false, 16), QColor(0, 0, 0));
    for (uchar luma : kLumas)
        QVERIFY(expected(true, luma) != expected(false, luma));
}

void tst_ClassroomThenMeeting::classroomThenMeeting_data()
{
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("meeting");
    // Rows run in order: one process, the classroom first.
    QTest::newRow("classroom") << "ZuVideoLayout" << R"({"mode":1,"role":1})" << false;
    QTest::newRow("then a meeting") << "ZuVideoMeeting" << R"({"mode":0,"role":1})" << true;
}

void tst_ClassroomThenMeeting::classroomThenMeeting()
{
    QFETCH(QString, plugin);
    QFETCH(QString, json);
    QFETCH(bool, meeting);
    QVERIFY(enter(plugin, json));
    QList<QWidget *> tiles;
    QTRY_VERIFY_WITH_TIMEOUT((tiles = shownTiles()).size() == 1, kWaitMs);
    QWidget *tile = tiles.first();
    QCOMPARE(definingFile(tile), plugin + QStringLiteral(".so"));
    const QString room = LoginSession::getInstance()->roomId();
    for (uchar luma : kLumas) {
        const QByteArray frame = flatFrame(kWidth, kHeight, luma, 128, 128);
        emit MediaSession::getInstance()->localYuv(room, 0, frame, frame.size(), kWidth, kHeight);
        QTRY_COMPARE_WITH_TIMEOUT(centreOf(tile), expected(meeting, luma), kWaitMs);
    }
    QVERIFY(QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS)));
    QVERIFY(tile->grab().save(QStringLiteral(ZU_TEST_ARTEFACTS "/classroom-then-meeting-") + plugin + ".png"));
    // The room menu's entries (the classroom teacher's "layout") go with the room.
    QList<QPointer<QAction>> entries;
    for (QMenu *menu : ZuRoomMainControl::getInstance()->roomMainWidget()->findChildren<QMenu *>()) {
        for (QAction *action : menu->actions())
            entries << action;
    }
    QCOMPARE(entries.size(), meeting ? 0 : 1);
    leave(plugin);
    QTRY_VERIFY_WITH_TIMEOUT(shownTiles().isEmpty(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(entries.begin(), entries.end(), [](const QPointer<QAction> &a) { return !a; }),
        kWaitMs);
}

QTEST_MAIN(tst_ClassroomThenMeeting)
#include "tst_classroomthenmeeting.moc"
