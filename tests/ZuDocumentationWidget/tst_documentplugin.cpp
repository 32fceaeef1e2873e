// The real bin/wplugins/ZuDocumentationWidget.so and ZuBoardWidget.so loaded by the plug-in framework into
// a classroom window at 1920 x 1080, with the event admin and the platform stand-in as "zu-domain" (office
// service, served files, board snapshots). No session login: joins, members and history answers are the
// session library's signals raised by the test, the own user being the teacher "self".
#include "eventrecorder.h"
#include "floattip.h"
#include "platformpeer.h"
#include "roomplugin.h"
#include "webenginetest.h"

#include "loginsession.h"
#include "messagedispatcher.h"
#include "msgsession.h"
#include "sdkmsg.h"
#include "usersession.h"
#include "zuappproperties.h"
#include "zubrowsercontext.h"
#include "zucoreinterface.h"
#include "zumaincontroller.h"
#include "zuroommaincontrol.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QTranslator>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtTest>

#include <memory>


using testsupport::EventRecorder;

namespace {
// Topics are matched as text, so a misspelt one reaches no handler and raises no error. kView is a
// prefix: the rows of topicTable_data add the last part, such as penColorChanged.
const QString kView = QStringLiteral("org/chengling/view/");
const QString kAddResource = QStringLiteral("org/chengling/ZuRemote/addResource");
const QString kAddImg = QStringLiteral("org/chengling/ZuRemote/addImg");
const QString kDocPen = QStringLiteral("org/chengling/ZuRemote/docPenSnapshotLoadFinished");
const QString kShare = QStringLiteral("org/chengling/ZuRemote/DesktopShare");

// The id doubles as the name, so a test tells users apart by a single string.
Sdk::User user(const QString &id, int role)
{
    return Sdk::User::fromVariantMap({ { "userId", id }, { "role", role }, { "name", id } });
}

// Peeks at the signal connections of a session object: QObject::receivers is protected, and a member
// pointer taken through a subclass reaches it without pretending the sender is that subclass.
struct ConnectionCount : QObject
{
    // receivers is declared in QObject, so the pointer taken through this subclass has a QObject
    // member type and applies to any sender. The signal has to be written with the SIGNAL macro,
    // because receivers expects the coded string that the macro makes.
    static int of(QObject *sender, const char *signal) { return (sender->*(&ConnectionCount::receivers))(signal); }
};
} // namespace

// The plug-ins are started once and stay loaded across the tests, and the session objects are
// singletons, so state can pass from one test to the next. init sets the own user and the room
// master again and empties the recorder, while cleanup leaves a room that a test still has open.
// Most tests enter a room, raise an event or a session signal, then read the result from the
// service's state map, the windows on the content area or the recorded events.
class tst_DocumentPlugin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void topicTable_data();
    void topicTable();
    void toolSettingsOutsideARoomAreOnlyStored();
    void quizButtonForTheTeacherOnly();
    void message2000();
    void clearThenInitKeepsOneConnectionPerSignal();
    void suffixChoosesTheWindow_data();
    void suffixChoosesTheWindow();
    void fourthDocumentIsRefused();
    void officeWindowUsesTheProgramsProfile();
    void pixmapSize_data();
    void pixmapSize();
    void pictureGoesToTheBoard();
    void unreadablePictureSendsNothing();
    void joinAndMaster_data();
    void joinAndMaster();
    void historyReplay_data();
    void historyReplay();
    void recordGeometry();
    void sheetPositionsFollowTheOtherStates();
    // Has to stay the last slot: Qt Test runs slots in the order of their declaration, and this
    // one stops both plug-ins.
    void stoppingThePluginEndsMessage2000();

private:
    void enterRoom(int role);
    void leaveRoom();
    QVariantMap state() const;
    QList<QWidget *> windows() const;
    QWidget *content() const { return ZuRoomMainControl::getInstance()->contentWidget(); }
    void addResource(const QString &url, const QString &path);
    QString tipText() const;
    int tipShownMs() const;
    QString picture(const QString &name, const QSize &size);
    QString served(const QString &name) const { return m_peer.domain() + "/oss/files/" + name; }
    // empty makes an answer with no message in it at all, which differs from a message whose list
    // of entries is empty.
    void answerHistory(const QString &requestId, const QString &sender, const QJsonArray &entries, bool empty = false);

    PlatformPeer m_peer;
    ctkPluginContext *m_context = nullptr;
    // Board first, documents second. stoppingThePluginEndsMessage2000 relies on this order through
    // first() and last().
    QList<QSharedPointer<ctkPlugin>> m_plugins;
    // Reached by method name through the meta-object (state, CalPixmapSize), so the test needs no
    // header of the plug-in's service class.
    QObject *m_service = nullptr;
    ZuCoreInterface *m_core = nullptr;
    ZuCoreInterface *m_board = nullptr;
    EventRecorder m_events;
    QTranslator m_catalogue;
    // Tells cleanup whether a room is still open; a test that called leaveRoom itself must not
    // have it torn down twice.
    bool m_inRoom = false;
};

// Starts the platform peer before either plug-in, then the board, then the documents. The pointers
// stored here serve the later tests.
void tst_DocumentPlugin::initTestCase()
{
    QVERIFY(m_peer.start());
    m_peer.setProperties(0);
    const roomplugin::Loaded board = roomplugin::start(QStringLiteral(BOARD_PLUGIN), QStringLiteral("ZuBoardWidget"));
    const roomplugin::Loaded documents
        = roomplugin::start(QStringLiteral(DOCUMENT_PLUGIN), QStringLiteral("ZuDocumentationWidget"));
    QVERIFY(board.core && documents.core);
    m_context = documents.context;
    ZuMainController::getInstance()->setContext(m_context);
    m_plugins = { board.plugin, documents.plugin };
    m_board = board.core;
    m_service = documents.service;
    m_core = documents.core;
    QVERIFY(m_catalogue.load(QStringLiteral(":/Trans/zudocumentationwidget_CN")));
    // The tip tests compare Chinese texts, so the catalogue must be installed before a tip is
    // shown. The translator is a member because it has to live as long as it is installed.
    qApp->installTranslator(&m_catalogue);
    // Both recorded topics are ones the tests wait for, not ones they post, so a test can compare
    // the whole recorded list without finding its own events in it.
    m_events.subscribe(m_context, { kAddImg, kDocPen });
}

void tst_DocumentPlugin::cleanupTestCase()
{
    if (m_inRoom)
        leaveRoom();
    // Stops in the reverse of the start order, documents before board. The list is already empty
    // if the last test ran to its end, and the loop then does nothing.
    for (auto it = m_plugins.rbegin(); it != m_plugins.rend(); ++it)
        (*it)->stop();
}

void tst_DocumentPlugin::init()
{
    // joinAndMaster replaces the own user with one of its row's role, so the teacher is put back
    // before each test.
    UserSession::getInstance()->setUser(user(QStringLiteral("self"), 1));
    // This id differs from the own user's, which lets a test bring the master in and out with
    // userIn and userOut while "self" stays.
    UserSession::getInstance()->setRoomMaster(QStringLiteral("teacher")); // the course record's
    m_events.clear();
}

// Qt Test calls this after a failed test too. A failing check returns from the test at once and
// skips its own leaveRoom, so the open room is closed here.
void tst_DocumentPlugin::cleanup()
{
    if (m_inRoom)
        leaveRoom();
}

// Builds the room by hand: the controller's room first, then the contexts of the two plug-ins,
// then the window. Both plug-ins get the same JSON, for instance {"mode":1,"role":2} for a
// student.
void tst_DocumentPlugin::enterRoom(int role)
{
    ZuMainController *controller = ZuMainController::getInstance();
    const QString json = QStringLiteral("{\"mode\":1,\"role\":%1}").arg(role);
    // initRoom runs while the controller holds no plug-in context. The context is put back before
    // the plug-ins are initialised and the room is shown.
    controller->setContext(nullptr);
    controller->initRoom(role, 1, QStringLiteral("r1"), false);
    controller->setContext(m_context);
    m_board->initContext(json);
    m_core->initContext(json);
    controller->showRoom();
    // Set before the check below, so that cleanup still closes the room if the window is never
    // exposed.
    m_inRoom = true;
    // A failure here returns from enterRoom alone; the calling test is marked as failed but runs
    // on.
    QVERIFY(QTest::qWaitForWindowExposed(ZuRoomMainControl::getInstance()->roomMainWidget()));
}

// Undoes enterRoom in reverse: documents, then board, then the room that holds their widgets.
void tst_DocumentPlugin::leaveRoom()
{
    m_core->clearContext();
    m_board->clearContext();
    ZuRoomMainControl::getInstance()->freeRoom();
    m_inRoom = false;
    // The main widget may go only once the event loop runs. Waiting for it keeps the next
    // enterRoom from meeting the old window.
    QTRY_VERIFY(!ZuRoomMainControl::getInstance()->roomMainWidget());
}

// A fresh copy of the service's values at each call, so a test that waits for a change has to call
// it again inside the QTRY macro. A key that is not in the map gives an invalid value, which toInt
// turns into 0 without an error.
QVariantMap tst_DocumentPlugin::state() const
{
    QVariantMap out;
    QMetaObject::invokeMethod(m_service, "state", Q_RETURN_ARG(QVariantMap, out));
    return out;
}

// Counts document windows by their "type" property among the direct children of the content area.
// Widgets nested deeper are left out, and without a content area the list is empty.
QList<QWidget *> tst_DocumentPlugin::windows() const
{
    QList<QWidget *> out;
    for (QWidget *child : content() ? content()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)
                                     : QList<QWidget *>()) {
        const QString type = child->property("type").toString();
        if (type == QLatin1String("docWidget") || type == QLatin1String("pptWidget"))
            out << child;
    }
    return out;
}

void tst_DocumentPlugin::addResource(const QString &url, const QString &path)
{
    m_events.post(kAddResource, { { "url", url }, { "path", path }, { "md5", "m5" } });
    // settle covers the delivery of the event, not the opening of a window, so callers go on to
    // poll windows() or wait.
    QVERIFY(m_events.settle());
}

// An empty result means that no tip is visible. A visible tip without a label gives "?", so it
// cannot pass for no tip.
QString tst_DocumentPlugin::tipText() const
{
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->inherits("CFloatTipsWidget") && widget->isVisible()) {
            const QList<QLabel *> labels = widget->findChildren<QLabel *>();
            return labels.isEmpty() ? QStringLiteral("?") : labels.first()->text();
        }
    }
    return QString();
}

// Gives 0 when no tip is visible, so a check for a minimum time fails as well if the tip has
// already gone.
int tst_DocumentPlugin::tipShownMs() const
{
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->inherits("CFloatTipsWidget") && widget->isVisible())
            return floattip::shownMs(widget);
    }
    return 0;
}

// Writes a plain filled picture into the peer's home folder; QImage takes the format from the
// suffix of the name. A failed save gives an empty path.
QString tst_DocumentPlugin::picture(const QString &name, const QSize &size)
{
    const QString path = m_peer.home() + '/' + name;
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image.save(path) ? path : QString();
}

// Raises the session library's answer signal as if the server had replied. The entries travel as
// compact JSON text of the form {"snapshotData":[...]} inside one call from the given sender.
void tst_DocumentPlugin::answerHistory(
    const QString &requestId, const QString &sender, const QJsonArray &entries, bool empty)
{
    RpcMsgHistory history;
    history.requestId = requestId;
    if (!empty) {
        Sdk::Rpc call(15, sender);
        call.setData(QString::fromUtf8(
            QJsonDocument(QJsonObject { { "snapshotData", entries } }).toJson(QJsonDocument::Compact)));
        history.list << call;
    }
    // The signal reaches each connected listener whatever the id, so the plug-in has to pick out
    // its own answers by requestId.
    emit MsgSession::getInstance()->groupRpcHistory(history);
}

void tst_DocumentPlugin::topicTable_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QVariantMap>("properties");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    // The tool expected after the event. Setting a colour or width also selects its tool: 0 for
    // the pen, 2 for the highlighter, 1 for the eraser.
    QTest::addColumn<int>("stylus");
    QTest::newRow("pen colour") << kView + "penColorChanged" << QVariantMap { { "content", "#ff0000" } }
                                << "penColor" << QVariant(QColor(Qt::red)) << 0;
    // Not a colour name: stored as the invalid colour it gives.
    QTest::newRow("pen colour not a colour") << kView + "penColorChanged" << QVariantMap { { "content", "bluish" } }
                                             << "penColor" << QVariant(QColor()) << 0;
    QTest::newRow("pen width") << kView + "penWidthChanged" << QVariantMap { { "content", 7 } } << "penWidth"
                               << QVariant(7) << 0;
    QTest::newRow("highlighter colour") << kView + "hightColorChanged" << QVariantMap { { "content", "#00ff00" } }
                                        << "hightColor" << QVariant(QColor(Qt::green)) << 2;
    QTest::newRow("highlighter width") << kView + "hightWidthChanged" << QVariantMap { { "content", 9 } }
                                       << "hightWidth" << QVariant(9) << 2;
    QTest::newRow("eraser width") << kView + "eraseWidthChanged" << QVariantMap { { "content", 30 } } << "eraseWidth"
                                  << QVariant(30) << 1;
    QTest::newRow("select tool") << kView + "drawButtonChanged" << QVariantMap { { "content", 0 } } << "boardStylus"
                                 << QVariant(19) << 19;
    // -1 is also what the addResource row below expects, where no tool was touched, so this row
    // shows that draw button 1 selects none here.
    QTest::newRow("other draw button") << kView + "drawButtonChanged" << QVariantMap { { "content", 1 } }
                                       << "boardStylus" << QVariant(-1) << -1;
    QTest::newRow("addResource without path") << kAddResource << QVariantMap { { "url", served("converted.pdf") } }
                                              << "boardStylus" << QVariant(-1) << -1;
}

void tst_DocumentPlugin::topicTable()
{
    QFETCH(QString, topic);
    QFETCH(QVariantMap, properties);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(int, stylus);
    enterRoom(1);
    // One document is open before the topic is posted, so the final count proves that the event
    // neither opened a second window nor closed the first.
    m_events.post(kAddResource, { { "url", served("converted.pdf") }, { "path", "one.pdf" } });
    QTRY_COMPARE(windows().size(), 1);
    m_events.post(topic, ctkDictionary(properties.begin(), properties.end()));
    QVERIFY(m_events.settle());
    QCOMPARE(state().value(key), value);
    QCOMPARE(state().value("boardStylus").toInt(), stylus);
    QTest::qWait(300); // a queued addResource would have reached the service by now
    QCOMPARE(windows().size(), 1);
}

void tst_DocumentPlugin::toolSettingsOutsideARoomAreOnlyStored()
{
    m_events.post(kView + "penWidthChanged", { { "content", 5 } });
    // Posted with no room open. The document is dropped, not kept for later: 300 ms after entering
    // the room there is still no window.
    m_events.post(kAddResource, { { "url", served("converted.pdf") }, { "path", "early.pdf" } });
    QVERIFY(m_events.settle());
    QCOMPARE(state().value("penWidth").toInt(), 5);
    enterRoom(1);
    QTest::qWait(300);
    QVERIFY(windows().isEmpty());
    leaveRoom();
    QCOMPARE(state().value("penWidth").toInt(), 2); // the room's end resets the settings
}

void tst_DocumentPlugin::quizButtonForTheTeacherOnly()
{
    for (int role : { 1, 2 }) {
        enterRoom(role);
        // The button comes out of the state map as a QObject pointer, and the cast gives null if
        // the key is absent or holds no widget.
        auto *button = qobject_cast<QWidget *>(state().value("quizButton").value<QObject *>());
        QVERIFY(button);
        QCOMPARE(button->property("type").toInt(), 102);
        QCOMPARE(button->parentWidget() != nullptr, role == 1); // only the teacher's goes to the tool bar
        const bool hidden = button->isHidden(); // a student's never changes
        m_events.post(kShare, { { "title", "startShare" } });
        QVERIFY(m_events.settle());
        // While sharing, the teacher's button must be hidden. For role 2 the expression reduces to
        // the value read before the event.
        QCOMPARE(button->isHidden(), role == 1 || hidden);
        m_events.post(kShare, { { "title", "endShare" } });
        QVERIFY(m_events.settle());
        // After sharing, role 1 expects false, so the button is visible again; role 2 once more
        // expects its starting value.
        QCOMPARE(button->isHidden(), role != 1 && hidden);
        leaveRoom();
    }
}

void tst_DocumentPlugin::message2000()
{
    GetMessageDispatcher()->PostLfMessage(DEF_USER_AUTHORIZE, true); // before the room: ignored
    QCoreApplication::processEvents();
    enterRoom(2);
    // Still false on entering, so the message posted before the room left no permission behind.
    QCOMPARE(state().value("canDraw").toBool(), false);
    GetMessageDispatcher()->PostLfMessage(DEF_USER_AUTHORIZE, true);
    QTRY_COMPARE(state().value("canDraw").toBool(), true);
    leaveRoom();
    GetMessageDispatcher()->PostLfMessage(DEF_USER_AUTHORIZE, true);
    QCoreApplication::processEvents();
    QCOMPARE(state().value("canDraw").toBool(), true); // unchanged, and no manager touched
}

void tst_DocumentPlugin::clearThenInitKeepsOneConnectionPerSignal()
{
    UserSession *users = UserSession::getInstance();
    enterRoom(1);
    // The counts are taken in a first room and compared in a second. A connection that
    // clearContext left in place would raise the number, and the plug-in would then handle that
    // signal twice.
    const int userIn = ConnectionCount::of(users, SIGNAL(userIn(Sdk::User)));
    const int history = ConnectionCount::of(MsgSession::getInstance(), SIGNAL(groupRpcHistory(RpcMsgHistory)));
    const int join
        = ConnectionCount::of(LoginSession::getInstance(), SIGNAL(joinRoomResult(QString, bool, QString)));
    leaveRoom();
    // Entered as a student this time, because a student's join has to wait for the teacher; that
    // makes the pending state visible below.
    enterRoom(2);
    QCOMPARE(ConnectionCount::of(users, SIGNAL(userIn(Sdk::User))), userIn);
    QCOMPARE(ConnectionCount::of(MsgSession::getInstance(), SIGNAL(groupRpcHistory(RpcMsgHistory))), history);
    QCOMPARE(ConnectionCount::of(LoginSession::getInstance(), SIGNAL(joinRoomResult(QString, bool, QString))), join);
    // The rebuilt room UI answers: a join asks for the kept windows once the teacher is there.
    emit LoginSession::getInstance()->joinRoomResult(QStringLiteral("r1"), true, QString());
    QVERIFY(state().value("historyPending").toBool());
    emit users->userIn(user(QStringLiteral("teacher"), 1));
    QVERIFY(!state().value("historyPending").toBool());
}

void tst_DocumentPlugin::suffixChoosesTheWindow_data()
{
    // path is the document's name, whose suffix decides the window; file is what the peer serves.
    // An empty kind means that no window may open.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    // Upper case counts like lower case, and in the next row the last suffix decides, not the .tar
    // before it.
    QTest::newRow("Report.PDF") << "Report.PDF" << "converted.pdf" << "docWidget";
    QTest::newRow("archive.tar.pdf") << "archive.tar.pdf" << "converted.pdf" << "docWidget";
    QTest::newRow("lesson.DOCX converted") << "lesson.DOCX" << "lesson.docx" << "docWidget";
    QTest::newRow("slides.pptx") << "slides.pptx" << "slides.pptx" << "pptWidget";
    // The served file is a good PDF, so it is the missing suffix in the name that keeps the window
    // away.
    QTest::newRow("notes") << "notes" << "converted.pdf" << "";
    QTest::newRow("notes.txt") << "notes.txt" << "converted.pdf" << "";
}

void tst_DocumentPlugin::suffixChoosesTheWindow()
{
    QFETCH(QString, path);
    QFETCH(QString, file);
    QFETCH(QString, kind);
    enterRoom(1);
    addResource(served(file), path);
    if (kind.isEmpty()) {
        // Nothing signals that a window will not come, so the test gives it a full second before
        // it looks.
        QTest::qWait(1000);
        QVERIFY(windows().isEmpty());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(windows().size(), 1, 20000);
    QCOMPARE(windows().first()->property("type").toString(), kind);
}

void tst_DocumentPlugin::fourthDocumentIsRefused()
{
    enterRoom(1);
    // doc0 to doc2 fill the limit of three. The names differ, so the later refusal is not a matter
    // of opening the same name again.
    for (int i = 0; i < 3; ++i)
        addResource(served("converted.pdf"), QStringLiteral("doc%1.pdf").arg(i));
    QTRY_COMPARE_WITH_TIMEOUT(windows().size(), 3, 20000);
    QVERIFY(tipText().isEmpty());
    addResource(served("converted.pdf"), QStringLiteral("doc4.pdf"));
    QTRY_COMPARE(tipText(), QStringLiteral("最多同时打开三个文件"));
    // The tip alone does not prove the refusal; a fourth window could still follow it, so the
    // count is taken after a pause.
    QTest::qWait(1000);
    QCOMPARE(windows().size(), 3);
}

void tst_DocumentPlugin::officeWindowUsesTheProgramsProfile()
{
    // The program names its cache folder; the browser context is made when the first page needs it.
    QTemporaryDir cache;
    qApp->setProperty(ZuBrowserContext::kCacheFolderProperty, cache.path() + "/WebCache");
    enterRoom(1);
    addResource(served("slides.pptx"), QStringLiteral("slides.pptx"));
    QTRY_COMPARE_WITH_TIMEOUT(windows().size(), 1, 20000);
    auto *view = windows().first()->findChild<QWebEngineView *>();
    QVERIFY(view);
    ZuBrowserContext *context = ZuBrowserContext::ofApplication();
    QVERIFY(context);
    // Compares pointers: the page must use the very profile of the application's context, not
    // another one with equal settings.
    QCOMPARE(view->page()->profile(), context->profile());
    leaveRoom();
    qApp->setProperty(ZuBrowserContext::kCacheFolderProperty, QVariant());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the view goes before its profile
    // Deleted while the temporary folder still exists, since QTemporaryDir removes the folder when
    // the function returns.
    delete context;
}

void tst_DocumentPlugin::pixmapSize_data()
{
    // On a content area of 1280 x 720.
    QTest::addColumn<QSize>("picture");
    // Pictures that exceed the area are fitted into three quarters of it, 960 x 540, keeping their
    // ratio. For 2560 x 1800 the height decides: 2560 * 540 / 1800 = 768. For 3000 x 1000 the
    // width does: 1000 * 960 / 3000 = 320.
    QTest::addColumn<QSize>("expected");
    QTest::newRow("larger both ways, taller ratio") << QSize(2560, 1800) << QSize(768, 540);
    QTest::newRow("larger both ways, wider ratio") << QSize(3000, 1000) << QSize(960, 320);
    QTest::newRow("wider only") << QSize(1600, 600) << QSize(960, 360);
    // 640 * 540 / 1000 is 345.6, so the expected width is cut down, not rounded.
    QTest::newRow("taller only") << QSize(640, 1000) << QSize(345, 540);
    QTest::newRow("smaller") << QSize(300, 200) << QSize(300, 200);
    // A default QSize is invalid, which makes the test write the broken file; -1 x -1 is that same
    // invalid size coming back.
    QTest::newRow("unreadable") << QSize() << QSize(-1, -1);
}

void tst_DocumentPlugin::pixmapSize()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, expected);
    enterRoom(1);
    // Fixes the area, so the expected sizes do not depend on the screen or the room's layout.
    content()->resize(1280, 720);
    QString path = m_peer.home() + "/broken.png";
    if (picture.isValid()) {
        // this-> is needed because the fetched variable picture hides the method of the same name.
        path = this->picture(QStringLiteral("p.png"), picture);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file closes at the end of this block, so its text is on disk before the size is
        // asked for.
        file.write("not a picture");
    }
    QSize size;
    // QVERIFY covers the call by name alone: it fails if the service has no such invokable method.
    // The result is compared on the next line.
    QVERIFY(QMetaObject::invokeMethod(m_service, "CalPixmapSize", Q_RETURN_ARG(QSize, size), Q_ARG(QString, path)));
    QCOMPARE(size, expected);
}

void tst_DocumentPlugin::pictureGoesToTheBoard()
{
    enterRoom(1);
    // Twice the content area in both directions, so the announced size has to be the reduced one
    // and cannot be the picture's own.
    const QString path = picture(QStringLiteral("big.png"), content()->size() * 2);
    QSize expected;
    QMetaObject::invokeMethod(m_service, "CalPixmapSize", Q_RETURN_ARG(QSize, expected), Q_ARG(QString, path));
    addResource(served("picture.png"), path);
    QTRY_VERIFY(!m_events.events().isEmpty());
    const ctkEvent event = m_events.events().first();
    QCOMPARE(event.getTopic(), kAddImg);
    // The board gets the local path, not the address the picture is served from.
    QCOMPARE(event.getProperty("content").toString(), path);
    QCOMPARE(event.getProperty("author").toString(), QStringLiteral("mardeth"));
    // The two ids must agree with each other; their value is not checked.
    QCOMPARE(event.getProperty("messageid"), event.getProperty("uuid"));
    QCOMPARE(QSize(event.getProperty("imgWidth").toInt(), event.getProperty("imgHeight").toInt()), expected);
    QVERIFY(windows().isEmpty());
}

void tst_DocumentPlugin::unreadablePictureSendsNothing()
{
    enterRoom(1);
    const QString path = m_peer.home() + "/empty.png";
    QFile file(path);
    // Opening for writing creates the file, so the plug-in meets a picture that exists but has no
    // bytes, not a missing one.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    addResource(served("picture.png"), path);
    QTRY_COMPARE(tipText(), QStringLiteral("文件无法打开"));
    QVERIFY(tipShownMs() >= 3000); // no time is asked for: the floor every tip keeps
    QVERIFY(m_events.settle());
    QVERIFY(m_events.events().isEmpty());
}

void tst_DocumentPlugin::joinAndMaster_data()
{
    QTest::addColumn<int>("role");
    // The session signals to raise, in this order. asked tells whether the query for the kept
    // windows should have gone out by the end: the teacher's needs the join alone, a student's
    // also needs the teacher in the room.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("asked");
    QTest::newRow("teacher joins") << 1 << QStringList { "join" } << true;
    QTest::newRow("student, teacher listed after the join") << 2 << QStringList { "join", "list" } << true;
    QTest::newRow("student, teacher arrives after the join") << 2 << QStringList { "join", "in" } << true;
    QTest::newRow("student, list before the join") << 2 << QStringList { "list", "join" } << true;
    QTest::newRow("student, empty room") << 2 << QStringList { "join", "other" } << false;
    // The teacher came and left, so the join finds no master and the query stays back.
    QTest::newRow("student, teacher left before the join") << 2 << QStringList { "in", "out", "join" } << false;
    QTest::newRow("failed join") << 1 << QStringList { "failed" } << false;
}

void tst_DocumentPlugin::joinAndMaster()
{
    QFETCH(int, role);
    QFETCH(QStringList, steps);
    QFETCH(bool, asked);
    UserSession *users = UserSession::getInstance();
    // Replaces the teacher set by init, and does so before the room is built.
    users->setUser(user(QStringLiteral("self"), role));
    enterRoom(role);
    bool joined = false;
    for (const QString &step : steps) {
        if (step == "join" || step == "failed") {
            joined = step == "join";
            emit LoginSession::getInstance()->joinRoomResult(QStringLiteral("r1"), joined, QString());
        } else if (step == "list") {
            emit users->userList({ user(QStringLiteral("self"), role), user(QStringLiteral("teacher"), 1) });
        } else if (step == "in") {
            emit users->userIn(user(QStringLiteral("teacher"), 1));
        } else if (step == "out") {
            emit users->userOut(user(QStringLiteral("teacher"), 1));
        } else if (step == "other") {
            emit users->userIn(user(QStringLiteral("student2"), 2));
        }
    }
    // Asked: the query went out and nothing is pending; a list before the join is remembered as the
    // teacher's presence, so the join itself waits for nothing more.
    if (steps == QStringList { "list", "join" }) {
        QVERIFY(state().value("historyPending").toBool());
        emit users->userIn(user(QStringLiteral("teacher"), 1));
    }
    // A failed join never counts as asked, whatever the pending flag says. In the empty room
    // joined is true but the flag is still set, which gives false as well.
    QCOMPARE(joined && !state().value("historyPending").toBool(), asked);
}

void tst_DocumentPlugin::historyReplay_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QJsonArray>("entries");
    QTest::addColumn<bool>("empty");
    // True in each row: whatever was kept, and even if nothing could be opened, the replay has to
    // announce its end.
    QTest::addColumn<bool>("posted");
    // Whether the replay went on to send its follow-up queries, seen by a change of widgetMoveId.
    QTest::addColumn<bool>("laterQueries");
    // The number of windows expected at the end; -1 leaves the count unchecked.
    QTest::addColumn<int>("opened");
    const QJsonObject unknown { { "type", 0 }, { "name", "notes.txt" }, { "url", "x" }, { "uuid", "u1" },
        { "x", 10 }, { "y", 10 }, { "width", 800 }, { "pWidth", 1600 }, { "pHeight", 900 } };
    QJsonObject noWidth = unknown;
    noWidth["name"] = "plan.pptx";
    // Kept positions are scaled by the ratio of content widths, and a width of 0 gives no ratio.
    // Such an entry opens nothing but still counts as done.
    noWidth["pWidth"] = 0;
    QJsonObject pdf = unknown;
    pdf["name"] = "lesson.pdf";
    pdf["url"] = served("converted.pdf");
    QTest::newRow("nothing kept") << "self" << QJsonArray() << true << true << false << 0;
    QTest::newRow("empty list kept") << "self" << QJsonArray() << false << true << false << 0;
    QTest::newRow("unknown suffix completes") << "self" << QJsonArray { unknown } << false << true << true << 0;
    QTest::newRow("no content width completes") << "self" << QJsonArray { noWidth } << false << true << true << 0;
    // Entries from a sender who is not the master are passed over: no window and no follow-up
    // queries, yet the end is still announced.
    QTest::newRow("not the master's record") << "student9" << QJsonArray { unknown } << false << true << false << 0;
    // A live call may have opened a kept document already: one window, and the replay completes.
    QTest::newRow("one document twice") << "self" << QJsonArray { pdf, pdf } << false << true << true << 1;
    QTest::newRow("a document and an unknown suffix")
        << "self" << QJsonArray { unknown, pdf } << false << true << true << 1;
    QJsonObject refusedFetch = pdf;
    refusedFetch["url"] = "http://foreign.invalid/lesson.pdf";
    // An id of its own, so this entry is not taken for a duplicate of pdf. The one window expected
    // comes from the good entry after it.
    refusedFetch["uuid"] = "u2";
    QTest::newRow("refused fetch completes") << "self" << QJsonArray { refusedFetch, pdf } << false << true << true << 1;
    QJsonObject refusedPage = unknown;
    refusedPage["name"] = "plan.pptx";
    refusedPage["url"] = "http://foreign.invalid/preview.html?name=1";
    QTest::newRow("refused preview page completes") << "self" << QJsonArray { refusedPage } << false << true << true
                                                    << -1;
}

void tst_DocumentPlugin::historyReplay()
{
    QFETCH(QString, sender);
    QFETCH(QJsonArray, entries);
    QFETCH(bool, empty);
    QFETCH(bool, posted);
    QFETCH(bool, laterQueries);
    QFETCH(int, opened);
    enterRoom(1);
    emit LoginSession::getInstance()->joinRoomResult(QStringLiteral("r1"), true, QString());
    const QString requestId = state().value("resourceAddId").toString();
    QVERIFY(!requestId.isEmpty());
    // Read before the answer, so that a new id afterwards shows that the follow-up queries went
    // out.
    const QString moveId = state().value("widgetMoveId").toString();
    answerHistory(QStringLiteral("another plug-in's"), sender, entries, empty); // ignored
    QVERIFY(m_events.settle());
    QVERIFY(m_events.events().isEmpty());
    answerHistory(requestId, sender, entries, empty);
    if (posted)
        QTRY_COMPARE_WITH_TIMEOUT(m_events.lines(), QStringList { kDocPen + " docPenLoadFinished" }, 20000);
    QVERIFY(m_events.settle());
    // Compared again after settling, so a second finished event would be caught too.
    QCOMPARE(m_events.lines(), posted ? QStringList { kDocPen + " docPenLoadFinished" } : QStringList());
    QCOMPARE(state().value("widgetMoveId").toString() != moveId, laterQueries);
    if (opened >= 0)
        QCOMPARE(windows().size(), opened);
}

// A kept office window on a content area of 1280 x 720, announced on one 1600 wide.
void tst_DocumentPlugin::recordGeometry()
{
    enterRoom(1);
    content()->resize(1280, 720);
    emit LoginSession::getInstance()->joinRoomResult(QStringLiteral("r1"), true, QString());
    const QString preview = m_peer.domain() + "/oss/preview.html?name=office-9&reports=0,10,1,1,1,1,1,m1";
    answerHistory(state().value("resourceAddId").toString(), QStringLiteral("self"),
        { QJsonObject { { "type", 0 }, { "name", "plan.pptx" }, { "url", preview }, { "uuid", "u-plan" }, { "x", 100 },
            { "y", 50 }, { "width", 838 }, { "height", 468 }, { "pWidth", 1600 }, { "pHeight", 900 }, { "z", 0 } } });
    // Checked without waiting: the window is there as soon as the answer's signal returns, while
    // its page loads later.
    QCOMPARE(windows().size(), 1);
    QWidget *window = windows().first();
    QCOMPARE(window->property("type").toString(), QStringLiteral("pptWidget"));
    // The position scales by 1280 / 1600 = 0.8, so 100 becomes 80 and 50 becomes 40. The size does
    // not follow the plain factor: 838 * 0.8 is about 670, but 678 is expected.
    QCOMPARE(window->geometry(), QRect(80, 40, 678, 417));
    auto *view = window->findChild<QWebEngineView *>();
    QVERIFY(view);
    // The window adds the own role to the kept address.
    QTRY_COMPARE(view->url().toString(), preview + "&role=1");
    QTRY_COMPARE_WITH_TIMEOUT(m_events.lines(), QStringList { kDocPen + " docPenLoadFinished" }, 20000);
}

// A kept sheet position (state 10) goes to the page after the answer's other states, though listed first.
void tst_DocumentPlugin::sheetPositionsFollowTheOtherStates()
{
    enterRoom(1);
    emit LoginSession::getInstance()->joinRoomResult(QStringLiteral("r1"), true, QString());
    // The id held before the answer; the wait below ends when a new query replaces it.
    const QString changedBefore = state().value("widgetChangedId").toString();
    const QString preview = m_peer.domain() + "/oss/preview.html?name=office-8&kind=xls&reports=0,3,1,1,1,1,1,m1";
    answerHistory(state().value("resourceAddId").toString(), QStringLiteral("self"),
        { QJsonObject { { "type", 0 }, { "name", "sheet.xlsx" }, { "url", preview }, { "uuid", "u-sheet" },
            { "x", 40 }, { "y", 40 }, { "width", 832 }, { "pWidth", 1600 }, { "pHeight", 900 } } });
    QTRY_VERIFY_WITH_TIMEOUT(state().value("widgetChangedId").toString() != changedBefore, 20000); // loaded
    // boardId carries the uuid of the window opened above, which ties both states to that window.
    // Type 10 is listed first on purpose, and both entries have the same z.
    answerHistory(state().value("widgetChangedId").toString(), QStringLiteral("self"),
        { QJsonObject { { "type", 10 }, { "boardId", "u-sheet" }, { "data", "4,5,6,1,1,1,1,1" }, { "z", 0 } },
            QJsonObject { { "type", 5 }, { "boardId", "u-sheet" }, { "data", "1,1,2,1,1,1,1,1" }, { "z", 0 } } });
    auto *view = windows().first()->findChild<QWebEngineView *>();
    QVERIFY(view);
    // The page may answer after the test has left: the answer goes to a list the callback shares.
    auto answer = std::make_shared<QStringList>();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // runJavaScript returns at once and the result comes through the event loop. Each try
            // therefore sends a new question and may read the answer to an earlier one.
            view->page()->runJavaScript(QStringLiteral("window.zuCalls.map(function (c) { return c.fn; })"),
                [answer](const QVariant &result) { *answer = result.toStringList(); });
            return answer->contains(QStringLiteral("zuRoll"));
        }(),
        10000);
    const QStringList calls = *answer;
    QVERIFY(calls.contains(QStringLiteral("zuExcelJump")));
    // Last positions are compared because a function may be called more than once: the final
    // zuRoll has to come after the final zuExcelJump.
    QVERIFY(calls.lastIndexOf(QStringLiteral("zuExcelJump")) < calls.lastIndexOf(QStringLiteral("zuRoll")));
}

void tst_DocumentPlugin::stoppingThePluginEndsMessage2000()
{
    m_plugins.first()->stop(); // the board's registration goes first
    // The post is still accepted after the board has stopped, so the document plug-in holds a
    // registration of its own.
    QVERIFY(GetMessageDispatcher()->PostLfMessageAsync(DEF_USER_AUTHORIZE, false));
    // Delivers the queued message while its receiver is still running.
    QCoreApplication::processEvents();
    m_plugins.last()->stop();
    // Empties the list, so cleanupTestCase does not stop the plug-ins a second time.
    m_plugins.clear();
    QVERIFY(!GetMessageDispatcher()->PostLfMessageAsync(DEF_USER_AUTHORIZE, true));
}

// Written out instead of QTEST_MAIN because the preparation and the attribute have to come before
// the application object. Qt requires AA_ShareOpenGLContexts to be set before QApplication is
// constructed, and Qt WebEngine needs the shared contexts.
int main(int argc, char **argv)
{
    webenginetest::prepare();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("tst_documentplugin"));
    // Declared after app, so the fixture and its members are destroyed while the application still
    // exists.
    tst_DocumentPlugin test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_documentplugin.moc"
