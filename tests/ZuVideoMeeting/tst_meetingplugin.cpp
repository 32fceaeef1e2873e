// The real bin/wplugins/ZuVideoMeeting.so loaded by the plug-in framework into a room window at
// 1920 x 1080: its manifest and service, the page controls on the third tool bar with the label and the
// busy rule, swipes over the video area, the desktop-share events moving the tiles, the second-stream
// events it posts, frames converted by its own conversion, and the main program's runCtk with the
// plug-in installed. The session library's users, streams and play results are its own signals,
// emitted here as it emits them.
#include "ctkPlugin.h"
#include "ctkPluginContext.h"
#include "ctkPluginFrameworkLauncher.h"
#include "loginsession.h"
#include "mediasession.h"
#include "service/event/ctkEventConstants.h"
#include "service/event/ctkEventHandler.h"
#include "usersession.h"
#include "zucoreinterface.h"
#include "zumaincontroller.h"
#include "zuroommaincontrol.h"
#include "zutoolaction.h"
#include "zuuihelper.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QLabel>
#include <QMutex>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using ZuSdk::MediaSession;

namespace {

// The id is also passed as the third argument, the text a tile shows in a label, so tileOf() can
// find a tile by the user's id. Users are on stage unless told otherwise, because only those and
// the master get a place in the grid.
Sdk::User user(const QString &id, int role, bool stage = true)
{
    return Sdk::User(id, role, id, true, true, false, false, false, false, stage);
}

// Records the events posted on the topic it is registered for, as text lines a test can compare
// whole. Delivery is asynchronous, so the list is locked on both sides.
class EventLog : public QObject, public ctkEventHandler
{
    Q_OBJECT
    Q_INTERFACES(ctkEventHandler)
public:
    // One event becomes one line: the title, then " key=value" for each of the two keys it
    // carries, always in this order whatever the order of the properties.
    void handleEvent(const ctkEvent &event) override
    {
        QMutexLocker lock(&m_mutex);
        QStringList line { event.getProperty(QStringLiteral("title")).toString() };
        for (const char *key : { "userId", "userName" }) {
            // The test is for the property's presence, not its content: an empty name still gives
            // "userName=", while an event without users gives the bare title, as "secondRemove"
            // does.
            if (event.getPropertyNames().contains(QLatin1String(key)))
                line << QLatin1String(key) + QLatin1Char('=') + event.getProperty(QLatin1String(key)).toString();
        }
        m_lines << line.join(QLatin1Char(' '));
    }
    // Returns a copy made under the lock, so a polling comparison never reads the list while an
    // event is being appended.
    QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_lines;
};

QString artefact(const QString &name)
{
    // The folder is fixed at build time. mkpath() also succeeds when it exists already, so
    // repeated runs overwrite the same pictures.
    const QString dir = QStringLiteral(ZU_TEST_ARTEFACTS);
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// A frame the conversion reads whole: every sample (y, 128, 128).
QByteArray greyFrame(int width, int height, char y)
{
    // Full-size luma plus two quarter-size chroma planes: 64 x 36 gives 2304 + 1152 = 3456 bytes.
    // Use even sizes only; for odd ones the conversion reads a little further than this length and
    // refuses the frame.
    QByteArray frame(width * height * 3 / 2, char(128));
    std::fill(frame.begin(), frame.begin() + width * height, y);
    return frame;
}

} // namespace

// Qt Test runs the slots in the order declared, and they build on each other: one room window, one
// plug-in and one growing list of users serve them all. pageControls() brings T and S1 to S4,
// busyButtonsWaitForPageEnabled() adds S5, and both it and swipes() must end on page 1 for the
// tests that follow. Signals of the session library drive the plug-in, and the results are read
// from the widgets in the room window. After shareIgnoredAfterClear() the meeting is empty, so
// tests that need tiles belong before it.
class tst_MeetingPlugin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void manifestAndTexts();
    void pageControls();
    void busyButtonsWaitForPageEnabled();
    void swipes_data();
    void swipes();
    void framesUseTheMeetingConversion();
    void secondStreamEvents();
    void desktopShareMovesTheTiles();
    void shareIgnoredAfterClear();
    void ownClassesStayInside_data();
    void ownClassesStayInside();
    void runCtkWithThePluginInstalled();

private:
    ZuCoreInterface *service();
    ZuToolAction *toolButton(const char *prefix);
    QPushButton *pageButton();
    QString pageLabel();
    QList<QWidget *> tiles();
    QWidget *tileOf(const QString &name);
    void addUser(const Sdk::User &user);
    void playResult(const QString &userId);
    void swipe(int dx);
    void sendShare(const char *title);

    // Stands in for the user's folders for the whole run and is removed with the test object.
    QTemporaryDir m_home;
    ctkPluginContext *m_context = nullptr;
    QSharedPointer<ctkPlugin> m_plugin;
    // Registered with the framework by address, so it has to live as long as events can arrive; as
    // a member it outlasts cleanupTestCase().
    EventLog m_events;
    // Goes into each media signal the tests emit: the meeting drops frames of any other room.
    QString m_room;
};

// Looks the service up afresh on each call and returns null when it is not registered, which is
// how cleanupTestCase() sees that stopping the plug-in withdrew it.
ZuCoreInterface *tst_MeetingPlugin::service()
{
    for (const ctkServiceReference &reference : m_context->getServiceReferences(ZuCoreInterface_iid)) {
        // Other plug-ins may offer the same interface, so the property decides. It holds the short
        // name, not the manifest's "ZuVideoMeeting.Chengling".
        if (reference.getProperty(QStringLiteral("pluginSymbolicName")).toString() == QLatin1String("ZuVideoMeeting"))
            return qobject_cast<ZuCoreInterface *>(m_context->getService(reference));
    }
    return nullptr;
}

// Tool buttons are told apart by the path prefix of their icon. Returns null when the room window
// has no such button.
ZuToolAction *tst_MeetingPlugin::toolButton(const char *prefix)
{
    for (ZuToolAction *action : ZuRoomMainControl::getInstance()->roomMainWidget()->findChildren<ZuToolAction *>()) {
        if (action->stypePre() == QLatin1String(prefix))
            return action;
    }
    return nullptr;
}

QPushButton *tst_MeetingPlugin::pageButton()
{
    return ZuRoomMainControl::getInstance()->roomMainWidget()->findChild<QPushButton *>(
        QStringLiteral("PushButtonPage"));
}

// Needs the page button and its label to exist; pageControls() checks the button before the first
// use.
QString tst_MeetingPlugin::pageLabel() { return pageButton()->findChild<QLabel *>(QStringLiteral("LabelNum"))->text(); }

// The tile class is hidden inside the plug-in, so the test cannot cast to it and compares the
// class name instead. The result follows the widget tree, not the screen; sort it by position
// where order matters.
QList<QWidget *> tst_MeetingPlugin::tiles()
{
    QList<QWidget *> found;
    for (QWidget *widget : ZuRoomMainControl::getInstance()->roomMainWidget()->findChildren<QWidget *>()) {
        // Visibility is asked relative to the window, so a tile counts as shown even if the window
        // itself is not on screen at that moment.
        if (widget->metaObject()->className() == QByteArray("ZuVideoItemWidget") && widget->isVisibleTo(widget->window()))
            found << widget;
    }
    return found;
}

// Searches the shown tiles only: a user on the other page gives null.
QWidget *tst_MeetingPlugin::tileOf(const QString &name)
{
    for (QWidget *tile : tiles()) {
        for (QLabel *label : tile->findChildren<QLabel *>()) {
            if (label->text() == name)
                return tile;
        }
    }
    return nullptr;
}

// The user comes first, then the camera as stream index 0; index 1 is the second stream, which
// secondStreamEvents() uses.
void tst_MeetingPlugin::addUser(const Sdk::User &u)
{
    emit UserSession::getInstance()->userIn(u);
    emit MediaSession::getInstance()->streamCreate(m_room, u.userId(), 0, MediaSession::Video);
}

// Reports that the user's camera started to play. After a page change the buttons stay disabled
// until such a result has come for each newly shown camera.
void tst_MeetingPlugin::playResult(const QString &userId)
{
    emit MediaSession::getInstance()->startPlayResult(true, QString(), m_room, userId, 0, MediaSession::Video);
}

// Only a press and a release, with no move between them, so the distance between the two points is
// all the plug-in gets. A negative dx is a swipe to the left, towards the next page.
void tst_MeetingPlugin::swipe(int dx)
{
    QWidget *video = ZuRoomMainControl::getInstance()->videoWidget();
    QTest::mousePress(video, Qt::LeftButton, {}, QPoint(400, 300));
    QTest::mouseRelease(video, Qt::LeftButton, {}, QPoint(400 + dx, 300));
}

// Takes the way the main program's messages take, through the event admin. Delivery is
// asynchronous, so callers have to wait for the effect.
void tst_MeetingPlugin::sendShare(const char *title)
{
    ZuMainController::getInstance()->sendCtkMsg(
        QStringLiteral("org/chengling/ZuRemote/DesktopShare"), { { QStringLiteral("title"), QLatin1String(title) } });
}

void tst_MeetingPlugin::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Set before the framework starts, so that paths derived from these variables lie in the
    // temporary folder and no run sees settings left by another.
    for (const char *name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
        qputenv(name, m_home.path().toUtf8());
    QVERIFY(ctkPluginFrameworkLauncher::start());
    // Carries the share events to the plug-in and the second-stream events back; without it
    // neither would arrive.
    QVERIFY(ctkPluginFrameworkLauncher::start(QStringLiteral("org.commontk.eventadmin")));
    m_context = ctkPluginFrameworkLauncher::getPluginContext();
    ZuMainController::getInstance()->setContext(m_context);
    // Registered before the plug-in starts, so no event it posts can be missed.
    m_context->registerService(QStringList(ctkEventHandler_iid), &m_events,
        { { ctkEventConstants::EVENT_TOPIC, QStringLiteral("org/chengling/ZuRemote/VideoMeeting") } });
    m_plugin = m_context->installPlugin(QUrl::fromLocalFile(QStringLiteral(MEETING_PLUGIN)));
    QVERIFY(m_plugin);
    // With the eager activation policy the activator runs within this call, so the service can be
    // asked for on the next line without waiting.
    m_plugin->start();
    QVERIFY(service());
    QVERIFY(service()->initInterface());
    // T is the master (role 1) and not on stage: its place in the grid comes from the role.
    UserSession::getInstance()->setUser(user("T", 1, false));
    m_room = LoginSession::getInstance()->roomId();
    QVERIFY(ZuRoomMainControl::getInstance()->initRoom(QStringLiteral("cs-meeting")));
    ZuRoomMainControl::getInstance()->showRoom();
    QVERIFY(QTest::qWaitForWindowExposed(ZuRoomMainControl::getInstance()->roomMainWidget()));
    // Opens the meeting once the room window is up, with the role T was given above.
    // clearContext() in shareIgnoredAfterClear() ends it.
    service()->initContext(QStringLiteral("{\"mode\":0,\"role\":1}"));
}

void tst_MeetingPlugin::cleanupTestCase()
{
    // The room window holds widgets whose code lives in the plug-in, so it is taken down while the
    // plug-in is still running.
    ZuRoomMainControl::getInstance()->freeRoom();
    m_plugin->stop();
    QVERIFY(!service());
}

void tst_MeetingPlugin::manifestAndTexts()
{
    // The path is inside the plug-in's own resources, which joined the process when the library
    // was loaded.
    QFile file(QStringLiteral(":/ZuVideoMeeting/META-INF/MANIFEST.MF"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const char *line : { "Plugin-SymbolicName: ZuVideoMeeting.Chengling", "Plugin-ActivationPolicy: eager",
             "Plugin-Category: ZuVideoMeeting", "Plugin-Name: ZuVideoMeeting", "Plugin-Version: 1.0.0" })
        QVERIFY2(text.contains(QLatin1String(line)), line);
    // Used directly and not installed, so the texts of the widgets in the other tests stay as they
    // are.
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/trans/ZuVideoMeeting_CN")));
    QCOMPARE(translator.translate("ZuVideoItemWidget", "no picture"), QStringLiteral("暂无画面"));
    QCOMPARE(translator.translate("ZuVideoMeetingImpl", "Last Page"), QStringLiteral("上一页"));
    QCOMPARE(translator.translate("ZuVideoMeetingImpl", "Next Page"), QStringLiteral("下一页"));
    QCOMPARE(translator.translate("ZuVideoMeetingImpl", "Pages"), QStringLiteral("页码"));
}

// Up to four users the three controls stay hidden (1/1); a fifth on stage shows them with "1/2".
void tst_MeetingPlugin::pageControls()
{
    ZuToolAction *previous = toolButton(":/images/icon_left");
    ZuToolAction *next = toolButton(":/images/icon_right");
    QVERIFY(previous && next && pageButton());
    QCOMPARE(pageButton()->size(), QSize(92, 40));
    QCOMPARE(previous->iconSize(), QSize(14, 20));
    // T goes in first and so keeps the first place of the grid in the tests that follow.
    addUser(UserSession::getInstance()->self());
    for (const char *id : { "S1", "S2", "S3" })
        addUser(user(QLatin1String(id), 2));
    // T and S1 to S3 make four users, one full page.
    QCOMPARE(pageLabel(), QStringLiteral("1/1"));
    // The controls' own state: the room's tool bar may have hidden itself meanwhile (3 s without the mouse).
    QVERIFY(previous->isHidden() && next->isHidden() && pageButton()->isHidden());
    QTRY_COMPARE_WITH_TIMEOUT(tiles().size(), 4, 30000);
    // The fifth user needs a second page. S4 belongs there, so the number of tiles below stays at
    // four.
    addUser(user("S4", 2));
    QCOMPARE(pageLabel(), QStringLiteral("1/2"));
    QVERIFY(!previous->isHidden() && !next->isHidden() && !pageButton()->isHidden());
    QVERIFY(!previous->isEnabled());
    QVERIFY(next->isEnabled());
    QCOMPARE(tiles().size(), 4);
    QTest::qWait(200); // let the bar settle before the picture
    const QImage shot = ZuRoomMainControl::getInstance()->roomMainWidget()->grab().toImage();
    QVERIFY(shot.save(artefact("meeting-room-page-label.png")));
}

// Next: both buttons wait while busy; the page label follows at once; the play result of the one new
// user with a camera gives them back.
void tst_MeetingPlugin::busyButtonsWaitForPageEnabled()
{
    ZuToolAction *previous = toolButton(":/images/icon_left");
    ZuToolAction *next = toolButton(":/images/icon_right");
    // Six users still make two pages, 4 + 2, so the label does not change.
    addUser(user("S5", 2));
    QCOMPARE(pageLabel(), QStringLiteral("1/2"));
    next->click();
    QCOMPARE(pageLabel(), QStringLiteral("2/2"));
    QVERIFY(!previous->isEnabled() && !next->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(tiles().size(), 2, 30000);
    // Page 2 shows S4 and S5 and waits for both, so the first result alone must not release the
    // buttons.
    playResult(QStringLiteral("S4"));
    QVERIFY(!previous->isEnabled() && !next->isEnabled());
    playResult(QStringLiteral("S5"));
    // Checked without waiting, so it is the result that gives the button back and not the
    // ten-second page time-out. Next stays disabled because this is the last page.
    QVERIFY(previous->isEnabled());
    QVERIFY(!next->isEnabled());
    previous->click();
    QCOMPARE(pageLabel(), QStringLiteral("1/2"));
    QVERIFY(!previous->isEnabled() && !next->isEnabled());
    // T is on this page too but is the local user, whose camera is not played from the network;
    // three results are enough.
    for (const char *id : { "S1", "S2", "S3" })
        playResult(QLatin1String(id));
    QVERIFY(!previous->isEnabled() && next->isEnabled());
}

// The rows share one meeting, and each starts on the page the row before it left, so their order
// matters. A swipe counts from 6 pixels; the label is the page expected afterwards.
void tst_MeetingPlugin::swipes_data()
{
    QTest::addColumn<int>("dx");
    QTest::addColumn<QString>("label");
    QTest::newRow("5 px left: nothing") << -5 << "1/2";
    QTest::newRow("6 px right on page 1: nothing") << 6 << "1/2";
    QTest::newRow("6 px left: next page") << -6 << "2/2";
    QTest::newRow("6 px left on the last page: nothing") << -6 << "2/2";
    QTest::newRow("5 px right: nothing") << 5 << "2/2";
    QTest::newRow("6 px right: previous page") << 6 << "1/2";
}

void tst_MeetingPlugin::swipes()
{
    QFETCH(int, dx);
    QFETCH(QString, label);
    const QString before = pageLabel();
    swipe(dx);
    QCOMPARE(pageLabel(), label);
    // A page turned by a swipe waits for play results as one turned by a button does; without them
    // the checks below would find both buttons disabled. Sending all five saves working out which
    // users are new.
    if (label != before) {
        // Release the buttons: the new page's users' play results.
        for (const char *id : { "S1", "S2", "S3", "S4", "S5" })
            playResult(QLatin1String(id));
    }
    // Holds for the rows that do nothing as well: page 1 enables only next, page 2 only previous.
    QVERIFY(toolButton(":/images/icon_left")->isEnabled() == (label == "2/2"));
    QVERIFY(toolButton(":/images/icon_right")->isEnabled() == (label == "1/2"));
}

// A video-black frame for S1 (played big) reaches its tile through the plug-in's own conversion: 19.
void tst_MeetingPlugin::framesUseTheMeetingConversion()
{
    // S1 is shown on page 1 only, and frames of members who are not shown are dropped.
    QCOMPARE(pageLabel(), QStringLiteral("1/2"));
    emit MediaSession::getInstance()->remoteYuv(m_room, QStringLiteral("S1"), 0, 2, greyFrame(64, 36, 16),
        64 * 36 * 3 / 2, 64, 36);
    QWidget *tile = nullptr;
    // The assignment inside the condition is intended: the search is repeated until the tile is
    // there, and the last result is kept for the steps below.
    QTRY_VERIFY_WITH_TIMEOUT((tile = tileOf(QStringLiteral("S1"))), 30000);
    QVERIFY(tile);
    auto *camera = tile->findChild<QStackedWidget *>(QStringLiteral("StackCamera"));
    // The tile turns to page 1 of this stack when it has a picture; grabbing it earlier would
    // sample the page without one.
    QTRY_COMPARE_WITH_TIMEOUT(camera->currentIndex(), 1, 30000);
    // The frame is one flat colour, so scaling cannot change the centre pixel. A conversion that
    // takes 16 off the luma first would give 0 here, not 19.
    QTRY_COMPARE_WITH_TIMEOUT(tile->grab().toImage().pixelColor(tile->width() / 2, tile->height() / 2),
        QColor(19, 19, 19), 30000);
}

void tst_MeetingPlugin::secondStreamEvents()
{
    // A second stream shows only from a member who may share: here the room's teacher.
    UserSession *users = UserSession::getInstance();
    // The session is shared with the later tests, so the master is put back at the end.
    const QString master = users->roomMaster();
    users->setRoomMaster(QStringLiteral("S2"));
    // Index 1 makes this the member's second stream; the camera streams so far had index 0.
    emit MediaSession::getInstance()->streamCreate(m_room, QStringLiteral("S2"), 1, MediaSession::Video);
    // The name comes from the session library's user list, where these signalled users are not.
    QTRY_COMPARE_WITH_TIMEOUT(m_events.lines(), QStringList({ "secondAdd userId=S2 userName=" }), 30000);
    emit MediaSession::getInstance()->streamDestroy(m_room, QStringLiteral("S2"), 1, MediaSession::Video);
    // The log is compared from its beginning, so this also shows that nothing was posted twice and
    // that no earlier test caused an event.
    QTRY_COMPARE_WITH_TIMEOUT(
        m_events.lines(), QStringList({ "secondAdd userId=S2 userName=", "secondRemove" }), 30000);
    users->setRoomMaster(master);
}

// "startShare" moves the shown tiles into the strip on the video area, in their order; "endShare"
// brings them back to the grid.
void tst_MeetingPlugin::desktopShareMovesTheTiles()
{
    // Reads the tiles as they lie on screen, top to bottom and then left to right, which suits
    // both the grid and the strip. Only texts that look like the test's user ids are taken, so a
    // tile's other labels do not get in.
    auto names = [this] {
        QList<QWidget *> list = tiles();
        std::sort(list.begin(), list.end(), [](QWidget *a, QWidget *b) {
            const QPoint pa = a->mapToGlobal(QPoint()), pb = b->mapToGlobal(QPoint());
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        QStringList ids;
        for (QWidget *tile : list) {
            for (QLabel *label : tile->findChildren<QLabel *>()) {
                if (label->text().startsWith(QLatin1Char('S')) || label->text() == QLatin1String("T"))
                    ids << label->text();
            }
        }
        return ids;
    };
    // The count is part of the check: all_of() is true for an empty list, which would pass while
    // the tiles are being moved.
    auto sized = [this](const QSize &size) {
        const QList<QWidget *> list = tiles();
        return list.size() == 4 && std::all_of(list.begin(), list.end(), [&](QWidget *t) { return t->size() == size; });
    };
    auto *strip = ZuRoomMainControl::getInstance()->roomMainWidget()->findChild<QWidget *>(QStringLiteral("WidgetBG"));
    QVERIFY(strip && !strip->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(names(), QStringList({ "T", "S1", "S2", "S3" }), 30000);
    sendShare("startShare");
    // The room window sets the sizes from its screen when it shows.
    QTRY_VERIFY_WITH_TIMEOUT(sized(QSize(ZuUIHelper::videoItemWidth(), ZuUIHelper::videoItemHeight())), 30000);
    QVERIFY(strip->isVisible());
    // The tiles must be children of the strip, not merely drawn over it.
    for (QWidget *tile : tiles())
        QVERIFY(strip->isAncestorOf(tile));
    QTRY_COMPARE_WITH_TIMEOUT(names(), QStringList({ "T", "S1", "S2", "S3" }), 30000);
    QTest::qWait(200);
    QVERIFY(ZuRoomMainControl::getInstance()->roomMainWidget()->grab().toImage().save(
        artefact("meeting-room-share.png")));
    sendShare("endShare");
    // Half the area's width and height for each tile: the four stand two by two again.
    QTRY_VERIFY_WITH_TIMEOUT(
        sized(QSize(ZuUIHelper::widgetWidth16Ratio9() / 2, ZuUIHelper::widgetHeight16Ratio9() / 2)), 30000);
    QVERIFY(!strip->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(names(), QStringList({ "T", "S1", "S2", "S3" }), 30000);
}

// With the context cleared the plug-in must react neither to share events nor to new users, either
// of which would have changed the tiles before.
void tst_MeetingPlugin::shareIgnoredAfterClear()
{
    service()->clearContext();
    QTRY_VERIFY_WITH_TIMEOUT(tiles().isEmpty(), 30000);
    sendShare("startShare");
    QTest::qWait(300); // the event admin delivers asynchronously; nothing may arrive
    emit UserSession::getInstance()->userIn(user("S9", 2));
    // Gives calls that were queued by the signal a chance to run; otherwise a tile created late
    // would go unnoticed.
    QCoreApplication::processEvents();
    QVERIFY(tiles().isEmpty());
}

// The tile, conversion and renderer carry the classroom's class names: both plug-ins keep their own
// hidden, so neither binds to the other's copy when both are loaded.
void tst_MeetingPlugin::ownClassesStayInside_data()
{
    // The symbols are C++ names as the linker sees them: constructors, and for Worker the method
    // doConvert(). Two plug-ins by four classes make eight rows.
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<QString>("symbol");
    for (const QString &plugin : { QStringLiteral(MEETING_PLUGIN), QStringLiteral(CLASSROOM_PLUGIN) }) {
        const QString name = QFileInfo(plugin).baseName();
        QTest::newRow(qPrintable(name + " ConvertThread")) << plugin << "_ZN13ConvertThreadC1Ev";
        QTest::newRow(qPrintable(name + " Worker")) << plugin << "_ZN6Worker9doConvertEv";
        QTest::newRow(qPrintable(name + " ZuWidgetRenderer")) << plugin << "_ZN16ZuWidgetRendererC1EP7QWidget";
        QTest::newRow(qPrintable(name + " ZuVideoItemWidget")) << plugin << "_ZN17ZuVideoItemWidgetC1EP7QWidget";
    }
}

void tst_MeetingPlugin::ownClassesStayInside()
{
    QFETCH(QString, plugin);
    QFETCH(QString, symbol);
    QLibrary library(plugin);
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    // resolve() finds only symbols a library exports, so null means the class is hidden. The
    // look-up also covers the libraries the plug-in depends on, so a copy exported there would
    // fail the test too.
    QVERIFY(!library.resolve(symbol.toLatin1().constData()));
    QVERIFY(library.resolve("qt_plugin_instance")); // the look-up itself works
}

// The main program as installed with this plug-in and the classroom's in its plug-in folder: "runCtk"
// starts both and ends with exit code 0.
void tst_MeetingPlugin::runCtkWithThePluginInstalled()
{
    // Rebuilds the installed layout: the program in bin, the plug-ins in bin/wplugins and the
    // libraries in lib next to bin.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString bin = root.path() + "/bin";
    QVERIFY(QDir().mkpath(bin + "/wplugins"));
    // Copied, not linked: a program started through a link and asking Qt for its own folder gets
    // that of the link's target, here the build folder.
    QVERIFY(QFile::copy(QStringLiteral(REMOTEMAIN_PROGRAM), bin + "/ZuRemoteMain"));
    QFile(bin + "/ZuRemoteMain").setPermissions(QFile::permissions(QStringLiteral(REMOTEMAIN_PROGRAM)));
    QVERIFY(QFile::link(QStringLiteral(BUILD_LIB_DIR), root.path() + "/lib"));
    for (const QString &plugin : { QStringLiteral(MEETING_PLUGIN), QStringLiteral(CLASSROOM_PLUGIN) })
        QVERIFY(QFile::copy(plugin, bin + "/wplugins/" + QFileInfo(plugin).fileName()));
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QDir().mkpath(home.path() + "/run");
    // A runtime directory must belong to the user alone (mode 0700); Qt warns about one with wider
    // access.
    QFile::setPermissions(home.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The environment copied above already holds the folders set in initTestCase(); these lines
    // replace them, so the client starts with empty ones of its own.
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_CACHE_HOME", home.path() + "/cache");
    env.insert("XDG_RUNTIME_DIR", home.path() + "/run");
    env.remove("XDG_SESSION_ID");
    if (::geteuid() == 0)
        env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1"); // Chromium refuses its sandbox as root
    QProcess client;
    client.setProcessEnvironment(env);
    // Into a file, not a pipe: a pipe drained only at the end could stall the client.
    const QString errors = home.path() + "/stderr.txt";
    client.setStandardOutputFile(QProcess::nullDevice());
    client.setStandardErrorFile(errors);
    client.start(bin + "/ZuRemoteMain", { QStringLiteral("runCtk") });
    // Two minutes instead of the 30 seconds QProcess waits by default. A client that hangs fails
    // here.
    QVERIFY(client.waitForFinished(120000));
    QFile file(errors);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray output = file.readAll();
    const QDir logs(home.path() + "/data/ZuRemoteMain/logs"); // and the log file in the user's folder
    for (const QString &name : logs.entryList(QDir::Files)) {
        QFile log(logs.filePath(name));
        if (log.open(QIODevice::ReadOnly))
            output += log.readAll();
    }
    // The exit code means something only after a normal exit, so a crash is checked for first. A
    // failure prints the last 2000 bytes of the output.
    QVERIFY2(client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0, output.right(2000).constData());
    // Both activators ran and found their manifests.
    QVERIFY2(output.contains("manifest resource present: true"), output.right(2000).constData());
    QVERIFY2(output.contains("ZuVideoLayout manifest exists: true"), output.right(2000).constData());
}

// The moc file has to be included here because both classes with Q_OBJECT, the event log and the
// test, are defined in this source file and not in a header.
QTEST_MAIN(tst_MeetingPlugin)
#include "tst_meetingplugin.moc"
