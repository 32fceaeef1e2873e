// The real bin/wplugins/ZuBoardWidget.so loaded by the plug-in framework into a classroom window at
// 1920 x 1080, with the event admin, a subscriber of the test's own on the board's topics, and the
// HTTP peer as the snapshot service ("zu-domain"). No session login: the teacher's comings and goings
// are the session library's signals raised by the test. Screenshots go to test-artefacts.
#include "eventrecorder.h"
#include "httppeerprocess.h"
#include "messagecapture.h"
#include "replylimits.h"
#include "languageswitch.h"
#include "pastemenus.h"
#include "logintips.h"

#include "ctkPlugin.h"
#include "ctkPluginContext.h"
#include "ctkPluginFrameworkLauncher.h"
#include "messagedispatcher.h"
#include "usersession.h"
#include "zuboardwidget.h"
#include "zubroadbrushobject.h"
#include "zucoregraphicsscene.h"
#include "zucoreinterface.h"
#include "zuerasepopup.h"
#include "zugraphicspixmapitem.h"
#include "zugraphicsscene.h"
#include "zugraphicssvgitem.h"
#include "zumaincontroller.h"
#include "zuobjectcore.h"
#include "zupenpopup.h"
#include "zuroommaincontrol.h"
#include "zutoolaction.h"

#include <QAction>
#include <QDomDocument>
#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

using testsupport::EventRecorder;

namespace {

// Prefix of the topics on which the board announces its tool choices. EventRecorder gives one text
// line per event, and the rows of toolsAnnounceTheirChoice_data spell those lines out as topic,
// title and value with a space between, so a changed prefix changes every expected line.
const QString kView = QStringLiteral("org/chengling/view/");
const QString kEraserClear = QStringLiteral("org/chengling/ZuRemote/EraserClear");
const QString kAddImg = QStringLiteral("org/chengling/ZuRemote/addImg");
const QString kDocPen = QStringLiteral("org/chengling/ZuRemote/docPenSnapshotLoadFinished");
const QString kShare = QStringLiteral("org/chengling/ZuRemote/DesktopShare");

// ZU_TEST_ARTEFACTS is joined to the slash by the preprocessor, so the build must define it as a
// quoted string. The folder has to exist before a picture is saved there, which initTestCase sees
// to.
QString shotPath(const QString &name) { return QStringLiteral(ZU_TEST_ARTEFACTS "/") + name + ".png"; }

// The id doubles as the name. In these tests role 1 is a teacher and role 2 a student.
Sdk::User user(const QString &id, int role)
{
    return Sdk::User::fromVariantMap({ { "userId", id }, { "role", role }, { "name", id } });
}

// A type no item of the system has; the material core lists it.
class ReservedItem : public QGraphicsRectItem
{
public:
    // The number has to stay in the list that materialXml expects from itemTypeList(): the test
    // shows that a listed type can still have no delegate.
    int type() const override { return 65542; }
};

} // namespace

// The plug-in is installed and started once and serves every test, while each test or data row
// opens a room of its own. What must not carry over from row to row is therefore put back by
// init() and cleanup(), and what lasts for the whole run is held in the members.
class tst_BoardPlugin : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs these slots in the order they are declared here, not in the order of their
    // definitions, so moving a line in this list changes the run.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void initContextBuildsTheRoomTools_data();
    void initContextBuildsTheRoomTools();
    void desktopShareHidesTheBoardImageButton();
    void toolsAnnounceTheirChoice_data();
    void toolsAnnounceTheirChoice();
    void drawingRightsAndTeacherPresence_data();
    void drawingRightsAndTeacherPresence();
    void loadingLayer_data();
    void loadingLayer();
    void picturesOnTheBoard_data();
    void picturesOnTheBoard();
    void removedPictureIsNotPlaced();
    void snapshotsOnlyFromTheTeacher();
    void materialXml();
    void pageIndicator();
    void textsFollowTheLanguage_data();
    void textsFollowTheLanguage();
    void stylusSaveAndRestore_data();
    void stylusSaveAndRestore();
    void screenshots();
    void boardImageSavedUploadedAndRecorded();
    void boardImageAnswerPastTheLimitsRecordsNothing_data();
    void boardImageAnswerPastTheLimitsRecordsNothing();
    void stoppingThePluginEndsMessage2000(); // last: it stops the plug-in

private:
    void enterRoom(const QString &json);
    void leaveRoom();
    ZuBoardWidget *board() const;
    ZuToolAction *button(const QString &text) const;
    ZuPenPopup *penPopup() const { return board()->findChild<ZuPenPopup *>(); }
    ZuErasePopup *erasePopup() const { return board()->findChild<ZuErasePopup *>(); }
    ZuCoreGraphicsScene *page() const { return qobject_cast<ZuCoreGraphicsScene *>(board()->scene()); }
    QList<QGraphicsItem *> pictures() const;
    bool loadingShown() const;
    void postAddImg(const QString &path, const ctkDictionary &extra = {});
    // Sends message 2000 with the drawing right as its value: true grants it, false withdraws it.
    void dispatch(bool allowed) { GetMessageDispatcher()->PostLfMessage(DEF_USER_AUTHORIZE, allowed); }
    QString picture(const QString &name, const QSize &size, const QColor &color);
    void screenshot(const QString &name);

    // Declared first and so destroyed last: the folder that serves as HOME is still there while
    // the other members go.
    QTemporaryDir m_home;
    std::unique_ptr<HttpPeerProcess> m_snapshots;
    ctkPluginContext *m_context = nullptr;
    QSharedPointer<ctkPlugin> m_plugin;
    // The same object as m_core, kept as a QObject because the tests reach its slots by name, its
    // properties and its child timers through the meta-object system.
    QObject *m_service = nullptr;
    ZuCoreInterface *m_core = nullptr;
    EventRecorder m_events;
    // A member because installTranslator() takes no ownership: the translator has to live as long
    // as the application may ask it for texts.
    QTranslator m_catalogue;
    // True from showRoom() until the room is freed. It lets cleanup() close a room that a failed
    // check left open without closing one that the test has already closed itself.
    bool m_inRoom = false;
};

// The order matters: the home folder is redirected before the plug-in can ask for a path, the HTTP
// peer is started before its origin is read, the event admin runs before the plug-in is installed,
// and the controller holds the plug-in context before the plug-in starts.
void tst_BoardPlugin::initTestCase()
{
    QVERIFY(m_home.isValid());
    // QStandardPaths derives its folders from these variables, so settings, cache and pictures all
    // land in the temporary folder. boardImageSavedUploadedAndRecorded relies on it when it lists
    // and removes folders in the picture location.
    for (const char *name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
        qputenv(name, m_home.path().toUtf8());
    QVERIFY(QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS)));
    m_snapshots = std::make_unique<HttpPeerProcess>(QStringLiteral(HTTPPEER_SCRIPT));
    QVERIFY(m_snapshots->start());
    qApp->setProperty("zu-domain", QStringLiteral("http://") + m_snapshots->origin());

    QVERIFY(ctkPluginFrameworkLauncher::start(QStringLiteral("org.commontk.eventadmin")));
    m_context = ctkPluginFrameworkLauncher::getPluginContext();
    ZuMainController::getInstance()->setContext(m_context);
    m_plugin = m_context->installPlugin(QUrl::fromLocalFile(QStringLiteral(BOARD_PLUGIN)));
    QVERIFY(m_plugin);
    m_plugin->start();
    // More than one plug-in may offer this interface, so the service is chosen by the symbolic
    // name of its plug-in and not by taking the first reference.
    for (const ctkServiceReference &reference : m_context->getServiceReferences(ZuCoreInterface_iid)) {
        if (reference.getProperty(QStringLiteral("pluginSymbolicName")).toString() == QLatin1String("ZuBoardWidget"))
            m_service = m_context->getService(reference);
    }
    QVERIFY(m_service);
    m_core = qobject_cast<ZuCoreInterface *>(m_service);
    // A service that is not a ZuCoreInterface gives a null cast, which the first half of the
    // condition turns into a failure before the call.
    QVERIFY(m_core && m_core->initInterface());
    // The plug-in's own Chinese catalogue, as the main program's catalogues carry the same texts.
    QVERIFY(m_catalogue.load(QStringLiteral(":/Trans/ZuBoardWidget_CN")));
    // button() finds the tools by their Chinese texts, so the catalogue has to be in place before
    // the first room builds its buttons.
    qApp->installTranslator(&m_catalogue);
    // Only announcements of the board are recorded. The topics the tests post themselves, such as
    // addImg or switchDrawButton, are left out, so they do not turn up in the lists that
    // toolsAnnounceTheirChoice compares.
    m_events.subscribe(m_context,
        { kView + "penColorChanged", kView + "penWidthChanged", kView + "hightColorChanged",
            kView + "hightWidthChanged", kView + "eraseWidthChanged", kView + "drawButtonChanged", kEraserClear });
}

// Qt Test calls this even when initTestCase failed, so each step allows for what was not set up.
// After stoppingThePluginEndsMessage2000 m_plugin is null and is not stopped again. The HTTP peer
// goes last, once the plug-in has stopped.
void tst_BoardPlugin::cleanupTestCase()
{
    if (m_inRoom)
        leaveRoom();
    if (m_plugin)
        m_plugin->stop();
    m_snapshots.reset();
}

// The course record names "teacher" the room's master (or "self" where self has role 1).
void tst_BoardPlugin::init()
{
    // Every row starts as the teacher. A test that needs a student calls setUser again, and does
    // so before enterRoom(), so that the room is built for that user.
    UserSession::getInstance()->setUser(user(QStringLiteral("self"), 1));
    UserSession::getInstance()->setRoomMaster(QStringLiteral("teacher"));
}

// Runs after each data row, also after a failed one, because a failed check only returns from the
// test function. The next row then starts without a room.
void tst_BoardPlugin::cleanup()
{
    if (m_inRoom)
        leaveRoom();
}

// Takes the controller's own steps but hands the room to this plug-in alone: initRoom, then the
// plug-in's initContext, then showRoom. The JSON reaches the plug-in unchanged; its role is also
// read here for initRoom, and a JSON without a role gives 0 there through toInt().
void tst_BoardPlugin::enterRoom(const QString &json)
{
    ZuMainController *controller = ZuMainController::getInstance();
    const int role = QJsonDocument::fromJson(json.toUtf8()).object().value("role").toInt();
    controller->setContext(nullptr); // no other room plug-ins
    controller->initRoom(role, 1, QStringLiteral("r1"), false);
    controller->setContext(m_context);
    m_core->initContext(json); // as the controller loads room plug-ins: before the window shows
    controller->showRoom();
    // Set before the checks below, so that cleanup() still frees the room when the window is not
    // exposed in time.
    m_inRoom = true;
    QVERIFY(QTest::qWaitForWindowExposed(ZuRoomMainControl::getInstance()->roomMainWidget()));
    QVERIFY(board());
}

// The plug-in lets go of the room before the room itself is freed. The window goes later, in the
// event loop, so the wait keeps the next enterRoom() from finding the old one. The flag falls
// before the wait, so a time-out does not make cleanup() leave a second time.
void tst_BoardPlugin::leaveRoom()
{
    m_core->clearContext();
    ZuRoomMainControl::getInstance()->freeRoom();
    m_inRoom = false;
    QTRY_VERIFY(!ZuRoomMainControl::getInstance()->roomMainWidget());
}

// Looked up afresh on each call, since the widget lives no longer than its room. Null when there
// is no room window or the plug-in has built no board in it.
ZuBoardWidget *tst_BoardPlugin::board() const
{
    QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
    return room ? room->findChild<ZuBoardWidget *>() : nullptr;
}

// Compares the whole text in the language now shown, so a button can no longer be found by its old
// text after a language switch. Returns the first match, or null when no button has the text.
ZuToolAction *tst_BoardPlugin::button(const QString &text) const
{
    QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
    for (ZuToolAction *button : room ? room->findChildren<ZuToolAction *>() : QList<ZuToolAction *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Picture and SVG items only, from the bottom of the stack to the top; strokes and other items of
// the page are passed over.
QList<QGraphicsItem *> tst_BoardPlugin::pictures() const
{
    QList<QGraphicsItem *> out;
    for (QGraphicsItem *item : page()->items(Qt::AscendingOrder)) {
        if (item->type() == ZuGraphicsPixmapItem::kType || item->type() == ZuGraphicsSvgItem::kType)
            out << item;
    }
    return out;
}

bool tst_BoardPlugin::loadingShown() const
{
    QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
    for (QWidget *widget : room->findChildren<QWidget *>()) {
        // The class is matched by name, so its header is not needed. The parent's visibility is
        // tested because the dialog itself appears only about 100 ms after the layer; asking the
        // dialog would say no too early.
        if (widget->inherits("ZuLoadingWithTextDialog") && widget->parentWidget()->isVisible())
            return true;
    }
    return false;
}

void tst_BoardPlugin::postAddImg(const QString &path, const ctkDictionary &extra)
{
    ctkDictionary properties { { "title", "addImg" }, { "content", path }, { "author", "documents" } };
    // Extras go in last, and insert() replaces a value already there, so a caller can override the
    // title, path or author as well as add keys.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        properties.insert(it.key(), it.value());
    m_events.post(kAddImg, properties);
}

// Writes a filled test picture below the home folder and returns its path, or an empty text if
// saving failed. The name may hold a folder, as in svg/inside.png, and its ending selects the file
// format.
QString tst_BoardPlugin::picture(const QString &name, const QSize &size, const QColor &color)
{
    const QString path = m_home.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    // The unnamed painter is destroyed at the end of this statement, so it has finished with the
    // image before the image is saved.
    QPainter(&image).drawEllipse(QRect(QPoint(0, 0), size).adjusted(10, 10, -10, -10));
    return image.save(path) ? path : QString();
}

void tst_BoardPlugin::screenshot(const QString &name)
{
    // The whole screen: the pop-ups and the loading dialog are windows of their own.
    QCoreApplication::processEvents();
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(shotPath(name)));
}

void tst_BoardPlugin::initContextBuildsTheRoomTools_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("drawingButtonsShown");
    QTest::addColumn<bool>("boardImageButton");
    // The stylus numbers used throughout these tests: 0 pen, 1 eraser, 2 highlighter, 3 select and
    // 19 no tool. A student therefore starts with 19 and anyone else with 3.
    QTest::addColumn<int>("stylus");
    QTest::newRow("teacher") << "{\"mode\":1,\"role\":1}" << true << true << 3;
    QTest::newRow("student") << "{\"mode\":1,\"role\":2}" << false << false << 19;
    QTest::newRow("no role") << "{\"mode\":1}" << true << false << 3;
}

void tst_BoardPlugin::initContextBuildsTheRoomTools()
{
    QFETCH(QString, json);
    QFETCH(bool, drawingButtonsShown);
    QFETCH(bool, boardImageButton);
    QFETCH(int, stylus);
    enterRoom(json);
    ZuRoomMainControl *room = ZuRoomMainControl::getInstance();
    QCOMPARE(room->contentWidget(), board());
    QCOMPARE(board()->objectName(), QStringLiteral("ZuMemoryboard"));
    QCOMPARE(board()->uuid(), QStringLiteral("552bdff4-1895-4150-a62f-0abd3508a82e"));
    // Buttons by their Chinese texts: pen 1, eraser 2, select 0 (checked), board image 104.
    const QStringList drawing { QStringLiteral("笔"), QStringLiteral("橡皮"), QStringLiteral("选择") };
    for (const QString &text : drawing) {
        QVERIFY2(button(text), qPrintable(text));
        QVERIFY(button(text)->isCheckable());
        QCOMPARE(button(text)->isChecked(), text == drawing.last());
        // isVisibleTo() asks whether the button would show with the room window, so the result
        // does not depend on whether the window itself is on screen at that moment.
        QCOMPARE(button(text)->isVisibleTo(room->roomMainWidget()), drawingButtonsShown);
    }
    // Without the teacher role the button is not built at all, rather than built and hidden, hence
    // the test for null.
    QCOMPARE(button(QStringLiteral("板书截图")) != nullptr, boardImageButton);
    // Each look is one of the plug-in's own drawings, in every state the bar paints.
    const QList<QPair<QString, QString>> looks { { "笔", ":/src/image/pen_tool" }, { "橡皮", ":/src/image/erase_tool" },
        { "选择", ":/src/image/select_tool" } };
    for (const auto &look : looks) {
        // stylePre() is only the common beginning of the file names. For the pen,
        // ":/src/image/pen_tool" with "_pressed.svg" gives the pressed look, and each of the three
        // endings must name an existing resource.
        QCOMPARE(button(look.first)->stylePre(), look.second);
        for (const char *state : { ".svg", "_pressed.svg", "_select.svg" })
            QVERIFY2(QFile::exists(look.second + state), qPrintable(look.second + state));
    }
    for (const char *state : { "_p.svg", "_p_pressed.svg" })
        QVERIFY(QFile::exists(QStringLiteral(":/res/image/banshujietu1") + state));
    QCOMPARE(board()->stylus(), stylus);
    QVERIFY(penPopup() && penPopup()->isHidden());
    QVERIFY(erasePopup() && erasePopup()->isHidden());
    QCOMPARE(erasePopup()->eraseWidth(), 75);

    // A second initContext without clearContext builds nothing new.
    ZuBoardWidget *first = board();
    // Counted before the second call, because the number of buttons depends on the role; only an
    // unchanged count shows that nothing was added.
    const int buttons = room->roomMainWidget()->findChildren<ZuToolAction *>().size();
    m_core->initContext(json);
    QCoreApplication::processEvents();
    QCOMPARE(board(), first);
    QCOMPARE(room->roomMainWidget()->findChildren<ZuToolAction *>().size(), buttons);
    QCOMPARE(room->roomMainWidget()->findChildren<ZuBoardWidget *>().size(), 1);

    // After clearContext neither events nor message 2000 build or touch anything.
    m_core->clearContext();
    // The board goes in the event loop, not inside clearContext(), so its end is waited for before
    // the late messages are sent.
    QTRY_VERIFY(!board());
    dispatch(true);
    postAddImg(picture("late.png", QSize(80, 60), Qt::red));
    m_events.post(QStringLiteral("org/chengling/view/switchDrawButton"), { { "drawButtonType", 0 } });
    m_events.post(kDocPen, { { "title", "docPenLoadFinished" } });
    // The checks below expect that nothing happened. They mean something only once the posted
    // events have been delivered, which is why settle() comes first.
    QVERIFY(m_events.settle());
    QVERIFY(!board());
    QVERIFY(!button(QStringLiteral("笔")));
    QVERIFY(!loadingShown());
    // The rest of leaveRoom() written out, without clearContext(), which this test has already
    // called above.
    ZuRoomMainControl::getInstance()->freeRoom();
    m_inRoom = false;
    QTRY_VERIFY(!ZuRoomMainControl::getInstance()->roomMainWidget());
}

void tst_BoardPlugin::desktopShareHidesTheBoardImageButton()
{
    enterRoom(QStringLiteral("{\"mode\":1,\"role\":1}"));
    ZuToolAction *shot = button(QStringLiteral("板书截图"));
    QVERIFY(shot);
    // isHidden() reads the button's own flag. isVisible() would also be false while the tools
    // panel that holds the button is closed, and could not tell a shared desktop from a closed
    // panel.
    QVERIFY(!shot->isHidden());
    m_events.post(kShare, { { "title", "startShare" } });
    QVERIFY(m_events.settle());
    QVERIFY(shot->isHidden());
    // Another title on the same topic must leave the button as it is. It is sent while the button
    // is hidden, so a handler that treats every title but startShare as the end would be caught.
    m_events.post(kShare, { { "title", "other" } });
    QVERIFY(m_events.settle());
    QVERIFY(shot->isHidden());
    m_events.post(kShare, { { "title", "endShare" } });
    QVERIFY(m_events.settle());
    QVERIFY(!shot->isHidden());
    leaveRoom();

    // A student's is never shown, not even at the end of a share.
    UserSession::getInstance()->setUser(user(QStringLiteral("self"), 2));
    enterRoom(QStringLiteral("{\"mode\":1,\"role\":2}"));
    m_events.post(kShare, { { "title", "endShare" } });
    QVERIFY(m_events.settle());
    QVERIFY(!button(QStringLiteral("板书截图")));
}

void tst_BoardPlugin::toolsAnnounceTheirChoice_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("topics");
    QTest::addColumn<int>("stylus");
    QTest::addColumn<bool>("penPopupShown");
    const QString penColor = kView + "penColorChanged penColorChanged #ffffff";
    const QString penWidth = kView + "penWidthChanged penWidthChanged 2";
    const QString hightColor = kView + "hightColorChanged hightColorChanged #f8e71c";
    const QString hightWidth = kView + "hightWidthChanged hightWidthChanged 9";
    const QString select = kView + "drawButtonChanged boardSelector 0";
    QTest::newRow("first pen click after select") << "pen" << QStringList { penColor, penWidth } << 0 << false;
    // The first click chooses the pen, the second finds it chosen already and opens the pop-up.
    // Each click announces colour and width, so two clicks give four lines.
    QTest::newRow("second pen click opens the pop-up")
        << "pen pen" << QStringList { penColor, penWidth, penColor, penWidth } << 0 << true;
    // Choosing the highlighter page already selects it, so the pen click toggles the pop-up open.
    QTest::newRow("highlighter page") << "highlighter pen" << QStringList { hightColor, hightWidth } << 2 << true;
    // A width chosen on the pen page while the highlighter is in use switches back to the pen: the
    // stylus goes from 2 to 0, only the new width is announced, and the pop-up stays open.
    QTest::newRow("pen width while the highlighter is in use")
        << "highlighter pen penwidth"
        << QStringList { hightColor, hightWidth, kView + "penWidthChanged penWidthChanged 6" } << 0 << true;
    QTest::newRow("eraser") << "eraser" << QStringList { kView + "eraseWidthChanged eraseWidthChanged 75" } << 1
                            << false;
    // Clearing announces EraserClear and then hands the user the pen again, which brings the pen's
    // colour and width and stylus 0. The order of the four lines is part of what is tested.
    QTest::newRow("clear") << "eraser clear"
                           << QStringList { kView + "eraseWidthChanged eraseWidthChanged 75",
                                  kEraserClear + " EraserClear", penColor, penWidth }
                           << 0 << false;
    // One click on select is announced twice, and the list is compared as a whole, so both lines
    // belong in the row.
    QTest::newRow("select click") << "pen select" << QStringList { penColor, penWidth, select, select } << 3 << false;
    // A switch asked for by another plug-in changes the tool but is not announced back, so no
    // drawButtonChanged line follows the two lines of the pen.
    QTest::newRow("another plug-in switches to select")
        << "pen switch" << QStringList { penColor, penWidth } << 3 << false;
}

void tst_BoardPlugin::toolsAnnounceTheirChoice()
{
    QFETCH(QString, action);
    QFETCH(QStringList, topics);
    QFETCH(int, stylus);
    QFETCH(bool, penPopupShown);
    enterRoom(QStringLiteral("{\"mode\":1,\"role\":1}"));
    // What the plug-in announces while the room opens is waited for and thrown away, so that the
    // recorded lines come from the steps of the row alone.
    QVERIFY(m_events.settle());
    m_events.clear();
    board()->board(); // the board session object exists from the start
    // Two pictures stand on the board before the first step. The clear row needs something to
    // remove, and the other rows run under the same conditions.
    for (int i = 0; i < 2; ++i)
        postAddImg(picture(QStringLiteral("tool%1.png").arg(i), QSize(200, 100), Qt::darkCyan));
    QVERIFY(m_events.settle());
    QTRY_COMPARE(pictures().size(), 2);
    for (const QString &step : action.split(' ')) {
        if (step == "pen") {
            QTest::mouseClick(button(QStringLiteral("笔")), Qt::LeftButton);
        } else if (step == "eraser") {
            QTest::mouseClick(button(QStringLiteral("橡皮")), Qt::LeftButton);
        } else if (step == "select") {
            QTest::mouseClick(button(QStringLiteral("选择")), Qt::LeftButton);
        } else if (step == "highlighter") {
            // The highlighter page made current, as a user does in the pop-up; what that choice
            // announces is not this row's concern.
            penPopup()->setPenPageVisible(false);
            QVERIFY(m_events.settle());
            m_events.clear();
        } else if (step == "penwidth") {
            emit penPopup()->penWidthChanged(6);
        } else if (step == "clear") {
            emit erasePopup()->clearScene();
        } else if (step == "switch") {
            m_events.post(QStringLiteral("org/chengling/view/switchDrawButton"), { { "drawButtonType", 0 } });
        }
        QVERIFY(m_events.settle());
    }
    // Topic, title, value, order and number of the events are compared together; the recorded
    // lines are printed when they differ.
    QVERIFY2(m_events.lines() == topics, qPrintable(m_events.lines().join('\n')));
    QCOMPARE(board()->stylus(), stylus);
    QCOMPARE(penPopup()->isVisible(), penPopupShown);
    // Only the last step counts here, since these checks describe the state in which the row ends.
    if (action.endsWith("clear")) {
        QVERIFY(pictures().isEmpty());
        QVERIFY(erasePopup()->isHidden());
        QVERIFY(button(QStringLiteral("笔"))->isChecked());
    }
    if (action.endsWith("select") || action.endsWith("switch"))
        QVERIFY(button(QStringLiteral("选择"))->isChecked());
}

void tst_BoardPlugin::drawingRightsAndTeacherPresence_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("stylus");
    QTest::addColumn<bool>("buttonsShown");
    QTest::addColumn<bool>("buttonsEnabled");
    QTest::addColumn<QString>("checked"); // the one checked drawing button, or empty
    QTest::newRow("student granted") << 2 << "grant" << 3 << true << true << "选择";
    // Withdrawing the right hides the buttons but leaves them enabled, and the pen stays checked
    // while it is hidden. A teacher who leaves has the opposite effect, as the next row shows: the
    // buttons stay visible but are disabled and none is checked.
    QTest::newRow("granted then withdrawn") << 2 << "grant pen withdraw" << 19 << false << true << "笔";
    QTest::newRow("teacher leaves with the eraser") << 2 << "grant eraser out" << 19 << true << false << "";
    // The tool in use is kept while the teacher is away: the stylus goes 1, 19, 1 and the eraser
    // button is checked again.
    QTest::newRow("teacher returns to the eraser") << 2 << "grant eraser out in" << 1 << true << true << "橡皮";
    // The highlighter has no button among the three. Its stylus 2 comes back, but no button is
    // checked for it.
    QTest::newRow("a highlighter returns unchecked") << 2 << "grant highlighter out in" << 2 << true << true << "";
    QTest::newRow("another student leaving changes nothing")
        << 2 << "grant eraser studentout" << 1 << true << true << "橡皮";
}

void tst_BoardPlugin::drawingRightsAndTeacherPresence()
{
    QFETCH(int, role);
    QFETCH(QString, steps);
    QFETCH(int, stylus);
    QFETCH(bool, buttonsShown);
    QFETCH(bool, buttonsEnabled);
    QFETCH(QString, checked);
    UserSession::getInstance()->setUser(user(QStringLiteral("self"), role));
    enterRoom(QStringLiteral("{\"mode\":1,\"role\":%1}").arg(role));
    UserSession *users = UserSession::getInstance();
    for (const QString &step : steps.split(' ')) {
        if (step == "grant" || step == "withdraw") {
            dispatch(step == "grant");
        } else if (step == "pen") {
            // Two clicks, because the first only chooses the pen. The pop-up has to be open before
            // the right is withdrawn, otherwise the check at the end that both pop-ups are hidden
            // would prove nothing.
            QTest::mouseClick(button(QStringLiteral("笔")), Qt::LeftButton);
            QTest::mouseClick(button(QStringLiteral("笔")), Qt::LeftButton); // the pop-up is open
            QVERIFY(penPopup()->isVisible());
        } else if (step == "eraser") {
            QTest::mouseClick(button(QStringLiteral("橡皮")), Qt::LeftButton);
        } else if (step == "highlighter") {
            penPopup()->setPenPageVisible(false);
            QTest::mouseClick(button(QStringLiteral("笔")), Qt::LeftButton);
        } else if (step == "out") {
            // The signal is raised by hand with the id that init() named as room master. The
            // studentout step uses another id and role 2, so the two differ just as two people in
            // a class would.
            emit users->userOut(user(QStringLiteral("teacher"), 1));
        } else if (step == "in") {
            emit users->userIn(user(QStringLiteral("teacher"), 1));
        } else if (step == "studentout") {
            emit users->userOut(user(QStringLiteral("other"), 2));
        }
        // Lets anything queued by the step run before the next step builds on its result.
        QCoreApplication::processEvents();
    }
    QCOMPARE(board()->stylus(), stylus);
    QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
    for (const QString &text : { QStringLiteral("笔"), QStringLiteral("橡皮"), QStringLiteral("选择") }) {
        QCOMPARE(button(text)->isVisibleTo(room), buttonsShown);
        QCOMPARE(button(text)->isEnabled(), buttonsEnabled);
        QCOMPARE(button(text)->isChecked(), text == checked);
    }
    if (!buttonsShown)
        QVERIFY(penPopup()->isHidden() && erasePopup()->isHidden());
}

void tst_BoardPlugin::loadingLayer_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("shown");
    QTest::newRow("student sees the teacher") << 2 << "list" << true;
    QTest::newRow("both reports hide it") << 2 << "list board docs" << false;
    // The layer waits for two reports, the board's snapshot and the document pen's. This row and
    // the one before it differ only in the second report, which shows that one is not enough.
    QTest::newRow("the board's report alone keeps it") << 2 << "list board" << true;
    QTest::newRow("the time-out hides it") << 2 << "list board timeout" << false;
    QTest::newRow("a list without teacher hides it") << 2 << "list emptylist" << false;
    // After both reports a teacher who comes in again must not bring the layer back, as the room
    // has already finished loading.
    QTest::newRow("shown once per room") << 2 << "list board docs in" << false;
    QTest::newRow("a teacher's own plug-in ignores userIn") << 1 << "in" << false;
}

void tst_BoardPlugin::loadingLayer()
{
    QFETCH(int, role);
    QFETCH(QString, steps);
    QFETCH(bool, shown);
    UserSession::getInstance()->setUser(user(QStringLiteral("self"), role));
    enterRoom(QStringLiteral("{\"mode\":1,\"role\":%1}").arg(role));
    // 100 s is longer than a row can take, so the time-out cannot hide the layer by chance and
    // make a wrong row pass.
    m_service->setProperty("loadingTimeoutMs", 100000); // only the steps below end it
    UserSession *users = UserSession::getInstance();
    const QList<Sdk::User> withTeacher { user(QStringLiteral("self"), role), user(QStringLiteral("teacher"), 1) };
    for (const QString &step : steps.split(' ')) {
        if (step == "list") {
            emit users->userList(withTeacher);
        } else if (step == "emptylist") {
            emit users->userList({ user(QStringLiteral("self"), role) });
        } else if (step == "in") {
            emit users->userIn(user(QStringLiteral("teacher"), 1));
        } else if (step == "board") {
            emit board()->snapshotLoadFinished();
        } else if (step == "docs") {
            m_events.post(kDocPen, { { "title", "docPenLoadFinished" } });
            QVERIFY(m_events.settle());
        } else if (step == "timeout") {
            // The layer's timer is recognised by its state: among the service's child timers it is
            // the single-shot one now running. Another running single-shot timer in the service
            // would make this choice ambiguous.
            QTimer *timer = nullptr;
            for (QTimer *candidate : m_service->findChildren<QTimer *>()) {
                if (candidate->isSingleShot() && candidate->isActive())
                    timer = candidate;
            }
            QVERIFY(timer);
            // Starting a running timer again replaces its interval, so it fires on the next pass
            // of the event loop. Being single-shot it is then inactive, which is what the next
            // line waits for.
            timer->start(0); // the 20 s layer time-out, run now
            QTRY_VERIFY(!timer->isActive());
        }
        QCoreApplication::processEvents();
    }
    QCOMPARE(loadingShown(), shown);
    // Only rows in which loading came to an end get here. The indicator stays hidden while loading
    // lasts, so seeing it after a move shows that the end was passed on to the board.
    if (steps.contains("timeout") || steps.contains("docs")) {
        // From then on the page indicator works.
        board()->board()->setScenePos(0, false);
        QVERIFY(board()->pageLabel()->isVisible());
        board()->pageLabel()->hide();
    }
    // Some rows end with the layer still up; it is taken down before the room is left.
    ZuRoomMainControl::getInstance()->showLoadingShader(false, QString());
}

void tst_BoardPlugin::picturesOnTheBoard_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("fileSize");
    QTest::addColumn<QVariantMap>("properties");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<int>("type");
    QTest::newRow("800 x 600 at half, centred")
        << "p800.png" << QSize(800, 600) << QVariantMap() << QSize(400, 300) << int(ZuGraphicsPixmapItem::kType);
    QTest::newRow("a given size") << "given.png" << QSize(800, 600)
                                  << QVariantMap { { "imgWidth", 320 }, { "imgHeight", 200 } } << QSize(320, 200)
                                  << int(ZuGraphicsPixmapItem::kType);
    // A width of 0 counts as given and is not replaced by the half size, so the item is 0 wide and
    // 300 high.
    QTest::newRow("0 x 300 is used as given")
        << "zero.png" << QSize(800, 600) << QVariantMap { { "imgWidth", 0 }, { "imgHeight", 300 } } << QSize(0, 300)
        << int(ZuGraphicsPixmapItem::kType);
    // The empty size is not a result to compare: size and place are checked only for picture
    // items, and this file becomes an SVG item because of its path although it is a PNG.
    QTest::newRow("a PNG in a folder named svg")
        << "svg/inside.png" << QSize(120, 80) << QVariantMap() << QSize() << int(ZuGraphicsSvgItem::kType);
}

void tst_BoardPlugin::picturesOnTheBoard()
{
    QFETCH(QString, file);
    QFETCH(QSize, fileSize);
    QFETCH(QVariantMap, properties);
    QFETCH(QSize, shown);
    QFETCH(int, type);
    enterRoom(QStringLiteral("{\"mode\":1,\"role\":1}"));
    const QString path = picture(file, fileSize, Qt::darkYellow);
    QVERIFY(!path.isEmpty());
    // A fresh uuid for each row. The HTTP peer keeps the requests of earlier rows and tests, and
    // an old record must not be taken for this one.
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString messageId = QStringLiteral("m-") + uuid.left(8);
    ctkDictionary extra { { "uuid", uuid }, { "messageid", messageId }, { "url", "http://pictures/" + file } };
    // The size, when a row gives one, joins the same event; without it the plug-in works out the
    // size from the file.
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        extra.insert(it.key(), it.value());
    postAddImg(path, extra);
    QVERIFY(m_events.settle());
    QTRY_COMPARE(pictures().size(), 1);
    QGraphicsItem *item = pictures().first();
    QCOMPARE(item->type(), type);
    if (type == ZuGraphicsPixmapItem::kType) {
        QCOMPARE(item->boundingRect().size().toSize(), shown);
        // Centred in the board widget: its top-left corner maps to ((W - w) / 2, (H - h) / 2).
        const QPoint corner = board()->view()->mapFromScene(item->scenePos());
        // The view does not start at the board's corner in every layout, so the point goes from
        // scene to view and then from view to board. In a board of 1000 x 800 a picture of 400 x
        // 300 would have its corner at (300, 250).
        const QPoint inBoard = board()->view()->mapTo(board(), corner);
        QCOMPARE(inBoard.x(), (board()->width() - shown.width()) / 2);
        QCOMPARE(inBoard.y(), (board()->height() - shown.height()) / 2);
    }
    // The record reaches the snapshot service with the message id and the board width.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // The lambda runs again at each poll and asks the peer anew. The uuid, the message id
            // and the board width must be found in the same body; spread over several requests
            // they do not count.
            for (const QJsonObject &request : m_snapshots->requests(QStringLiteral("/snapshots/newadd"))) {
                const QString body = request.value("body").toString();
                if (body.contains(uuid) && body.contains(messageId) && body.contains("boardWidth"))
                    return true;
            }
            return false;
        }(),
        20000);
}

void tst_BoardPlugin::removedPictureIsNotPlaced()
{
    enterRoom(QStringLiteral("{\"mode\":1,\"role\":1}"));
    const QString path = picture("again.png", QSize(100, 100), Qt::blue);
    const QString kept = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The slot is called by name and returns false from invokeMethod if a name or argument type no
    // longer matches, hence the QVERIFY. Caller and service share a thread, so the item is there
    // on return and no wait is needed.
    QVERIFY(QMetaObject::invokeMethod(m_service, "addPixmapItem", Q_ARG(QString, path), Q_ARG(QSize, QSize(0, 0)),
        Q_ARG(int, 0), Q_ARG(bool, false), Q_ARG(QString, kept), Q_ARG(QString, QString()), Q_ARG(QString, "m1")));
    QVERIFY(QMetaObject::invokeMethod(m_service, "addPixmapItem", Q_ARG(QString, path), Q_ARG(QSize, QSize(0, 0)),
        Q_ARG(int, 0), Q_ARG(bool, false), Q_ARG(QString, QString()), Q_ARG(QString, QString()), Q_ARG(QString, "m2")));
    QCOMPARE(pictures().size(), 2);
    // Not centred: the first at the running place (set from the board's size at initUI), the next 20
    // pixels right and down of it.
    QList<QPointF> places;
    for (QGraphicsItem *item : pictures())
        places << item->scenePos();
    // Sorted by x, so that the comparison does not depend on which of the two pictures lies on
    // top.
    std::sort(places.begin(), places.end(), [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
    QCOMPARE(places.at(1) - places.at(0), QPointF(20, 20));

    // The uuids are recorded while the pictures are still on the board; after localClearItems()
    // there are none left to record.
    board()->recordRemovePixmapItemUuid();
    board()->localClearItems();
    QVERIFY(pictures().isEmpty());
    // Same uuid as the first picture with a new message id: the recorded removal is what keeps it
    // off the board.
    QVERIFY(QMetaObject::invokeMethod(m_service, "addPixmapItem", Q_ARG(QString, path), Q_ARG(QSize, QSize(0, 0)),
        Q_ARG(int, 0), Q_ARG(bool, true), Q_ARG(QString, kept), Q_ARG(QString, QString()), Q_ARG(QString, "m3")));
    QVERIFY(pictures().isEmpty());
    // Counted once: the same uuid placed again now shows.
    QVERIFY(QMetaObject::invokeMethod(m_service, "addPixmapItem", Q_ARG(QString, path), Q_ARG(QSize, QSize(0, 0)),
        Q_ARG(int, 0), Q_ARG(bool, true), Q_ARG(QString, kept), Q_ARG(QString, QString()), Q_ARG(QString, "m4")));
    // The refusal above used up the record of this uuid. A removal thus stops one late arrival and
    // does not bar the picture for good.
    QCOMPARE(pictures().size(), 1);
}

// The snapshot records go through one ordered upload queue: once the teacher's record has arrived,
// the records of the pictures placed before it by other roles would have arrived too.
void tst_BoardPlugin::snapshotsOnlyFromTheTeacher()
{
    const QString path = picture("roles.png", QSize(60, 40), Qt::gray);
    QStringList messages;
    for (const QString &json : { QStringLiteral("{\"mode\":1,\"role\":2}"), QStringLiteral("{\"mode\":1}"),
             QStringLiteral("{\"mode\":1,\"role\":1}") }) {
        enterRoom(json);
        // One unique message id for each role, in the order student, no role, teacher. The checks
        // at the end pick them out by that position.
        messages << QStringLiteral("roles-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QVERIFY(QMetaObject::invokeMethod(m_service, "addPixmapItem", Q_ARG(QString, path), Q_ARG(QSize, QSize(0, 0)),
            Q_ARG(int, 0), Q_ARG(bool, true), Q_ARG(QString, QString()), Q_ARG(QString, QString()),
            Q_ARG(QString, messages.last())));
        QCOMPARE(pictures().size(), 1);
        // Leaves the loop with the teacher's room still open, so the upload is waited for while
        // the plug-in still has its context; cleanup() closes the room.
        if (json.contains("\"role\":1"))
            break;
        leaveRoom();
    }
    auto recorded = [&](const QString &messageId) {
        for (const QJsonObject &request : m_snapshots->requests(QStringLiteral("/snapshots/newadd"))) {
            if (request.value("body").toString().contains(messageId))
                return true;
        }
        return false;
    };
    // This wait has to come before the two negative checks. Only when the teacher's record has
    // arrived does the ordered queue show that the earlier ones were never sent.
    QTRY_VERIFY_WITH_TIMEOUT(recorded(messages.last()), 20000);
    QVERIFY(!recorded(messages.at(0)));
    QVERIFY(!recorded(messages.at(1)));
}

void tst_BoardPlugin::materialXml()
{
    enterRoom(QStringLiteral("{\"mode\":1,\"role\":1}"));
    ZuObjectCore *material = nullptr;
    // The page holds one object for each kind of content. The material one is found by its export
    // name, which is also the tag under which the page writes it below.
    for (ZuObjectCore *tool : page()->objectList()) {
        if (tool->exportName() == QLatin1String("material"))
            material = tool;
    }
    QVERIFY(material);
    QCOMPARE(material->itemTypeList(), (QList<int> { 65538, 65570, 65542, 65543 }));
    ReservedItem reserved;
    // Its type 65542 is in the list just checked, yet there is no delegate for it.
    QVERIFY(!material->getItemDelegate(&reserved));
    QVERIFY(material->inputDevicePress(QPointF(10, 10), 1.0));

    const QString svgPath = m_home.filePath("drawing.svg");
    QFile svg(svgPath);
    QVERIFY(svg.open(QIODevice::WriteOnly));
    svg.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"40\"><rect width=\"60\" "
              "height=\"40\" fill=\"#d04040\"/></svg>");
    // Closed so that the whole drawing is on disk before the plug-in reads it.
    svg.close();
    const QString png = picture("xml.png", QSize(100, 80), Qt::green);
    // Called with the path alone; the slot's other parameters take their defaults. The SVG goes
    // between the two pictures so that both kinds appear in the export.
    for (const QString &path : { png, svgPath, png })
        QVERIFY(QMetaObject::invokeMethod(m_service, "addPixmapItem", Q_ARG(QString, path)));
    QCOMPARE(pictures().size(), 3);
    QVERIFY(material->getItemDelegate(pictures().first()));
    // A stroke: drawn with the pen on the board.
    QTest::mouseClick(button(QStringLiteral("笔")), Qt::LeftButton);
    QWidget *viewport = board()->view()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(300, 300));
    // The moves run from (310, 331) to (390, 339), and the release at (400, 340) continues the
    // same line.
    for (int x = 310; x < 400; x += 10)
        QTest::mouseMove(viewport, QPoint(x, 300 + x / 10));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(400, 340));
    // The three pictures plus at least one item of the stroke. Without the stroke the export check
    // could not show that the material element leaves other items out.
    QTRY_VERIFY(page()->items().size() > 3);

    QDomDocument document;
    QDomElement root = document.createElement("scene");
    document.appendChild(root);
    page()->exportXmlScene(&document, &root, m_home.filePath("export"));
    const QDomElement materialElement = root.firstChildElement("material");
    QVERIFY(!materialElement.isNull());
    QStringList tags;
    for (QDomElement child = materialElement.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        tags << child.tagName();
    // The three material items, topmost first; the stroke is left to the pen's own element.
    QStringList stacked;
    for (QGraphicsItem *item : page()->items(Qt::DescendingOrder)) {
        if (item->type() == ZuGraphicsPixmapItem::kType || item->type() == ZuGraphicsSvgItem::kType)
            stacked << (item->type() == ZuGraphicsPixmapItem::kType ? "pixItem" : "svgItem");
    }
    // The number is compared first, so a lost or extra element is reported as such and not as a
    // difference of two lists.
    QCOMPARE(tags.size(), 3);
    QCOMPARE(tags, stacked);
    QCOMPARE(tags.count("pixItem"), 2);

    // The page is emptied so that the items found after the import can only come from the import.
    board()->localClearItems();
    QDomDocument incoming;
    QDomElement element = incoming.createElement("material");
    // The elements carry no attributes. The svgItem and the pixItem still each give an item, and
    // the videoItem between them adds neither a picture nor an SVG item and does not stop the
    // import.
    for (const char *tag : { "svgItem", "videoItem", "pixItem" })
        element.appendChild(incoming.createElement(tag));
    material->importSceneXml(&incoming, &element, m_home.filePath("export"));
    // Added in document order, the SVG first (the page keeps its items in the order they came).
    QList<int> added;
    for (QGraphicsItem *item : static_cast<ZuGraphicsScene *>(page())->getFastAccessItems()) {
        if (item->type() == ZuGraphicsPixmapItem::kType || item->type() == ZuGraphicsSvgItem::kType)
            added << item->type();
    }
    QCOMPARE(added, (QList<int> { ZuGraphicsSvgItem::kType, ZuGraphicsPixmapItem::kType }));
}

void tst_BoardPlugin::pageIndicator()
{
    enterRoom(QStringLiteral("{\"mode\":1,\"role\":1}"));
    QWidget *label = board()->pageLabel();
    QCOMPARE(label->size(), QSize(126, 27));
    // The first move is made while the board still counts as loading and must show nothing. Only
    // after setSnapshotLoadFinished(true) does the same move bring up the indicator.
    board()->board()->setScenePos(0, false);
    QVERIFY(!label->isVisible()); // still loading
    board()->setSnapshotLoadFinished(true);
    const int height = board()->view()->height();
    // Scrolls somewhere else first, so that the following move to 0 is a real change of position
    // and the text can be compared with a known page.
    board()->board()->setScenePos(board()->view()->verticalScrollBar()->minimum() + 10, false);
    board()->board()->setScenePos(0, false);
    QVERIFY(label->isVisible());
    QCOMPARE(label->findChild<QLabel *>()->text(), QStringLiteral("页码: 1.5/50"));
    QVERIFY(height > 0);
    // The position is in screen coordinates: centred by the label's width of 126, its top 100
    // above the lower edge of the board. A board of 1326 x 900 gives (600, 800) inside the board,
    // which mapToGlobal() then shifts.
    QCOMPARE(label->pos(), board()->mapToGlobal(QPoint((board()->width() - 126) / 2, board()->height() - 100)));
    QVERIFY(board()->pageLabelTimer()->isActive());
    QCOMPARE(board()->pageLabelTimer()->interval(), 1000);
    // The time-out is set off at once instead of waiting a second. It goes by name because timeout
    // is a private signal of QTimer, which code outside the class cannot emit directly.
    QVERIFY(QMetaObject::invokeMethod(board()->pageLabelTimer(), "timeout"));
    QVERIFY(!label->isVisible());

    ZuRoomMainControl::getInstance()->roomMainWidget()->showMinimized();
    QTRY_VERIFY(ZuRoomMainControl::getInstance()->roomMainWidget()->isMinimized());
    // A move in a minimised window must not bring up the indicator, since it is placed on the
    // screen and would appear without its board.
    board()->board()->setScenePos(200, false);
    QVERIFY(!label->isVisible());
}

void tst_BoardPlugin::textsFollowTheLanguage_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("page indicator while it shows") << "page";
    QTest::newRow("tool buttons") << "tools";
    QTest::newRow("paste menu of the board") << "paste";
}

// English -> Chinese -> English while the room shows: the page indicator made again from the page it
// shows, the board's tool buttons and its paste menu, read as the program's catalogues give them.
void tst_BoardPlugin::textsFollowTheLanguage()
{
    QFETCH(QString, what);
    using languageswitch::Probe;
    const QString catalogueDir = QStringLiteral(CATALOGUE_DIR);
    // The controller's catalogues alone, as in the program, where the plug-in's Chinese one goes with English.
    qApp->removeTranslator(&m_catalogue);
    // Puts the Chinese catalogue back on every way out, including a failed check; the tests that
    // follow find their buttons by its texts.
    const auto restore = qScopeGuard([this] { qApp->installTranslator(&m_catalogue); });
    // Chosen before the room opens, as the program does: the board's views keep to the program's catalogues.
    languageswitch::Session session(catalogueDir);
    enterRoom(QStringLiteral("{\"mode\":1,\"role\":1}"));
    QList<Probe> probes;
    if (what == QLatin1String("page")) {
        board()->setSnapshotLoadFinished(true);
        board()->board()->setScenePos(board()->view()->verticalScrollBar()->minimum() + 10, false);
        board()->board()->setScenePos(0, false);
        board()->pageLabelTimer()->stop(); // it stays for the switch
        // Guarded pointer, because the switch may replace the label. The probe then reads an empty
        // text and fails instead of touching a deleted object.
        QPointer<QLabel> label = board()->pageLabel()->findChild<QLabel *>();
        QVERIFY(label && label->isVisible());
        // The expected text is the translation of "page" in this context followed by the fixed
        // ending. In Chinese that is 页码: 1.5/50, the text pageIndicator checks.
        probes << Probe { "page indicator", [label] { return label ? label->text() : QString(); }, "ZuBoardWidget",
            "page", QStringLiteral(": 1.5/50") };
    } else if (what == QLatin1String("tools")) {
        for (const char *source : { "Pen", "Erase", "Select", "banshujietu" }) {
            const QString english = languageswitch::shown(languageswitch::English, catalogueDir, "ZuBoardWidgetImpl", source);
            QPointer<ZuToolAction> tool;
            // The assignment inside the condition is meant: the wait ends when a button with the
            // English text exists and keeps that button. From then on it is followed by pointer,
            // because its text changes with the language.
            QVERIFY2(QTest::qWaitFor([&] { return (tool = button(english)); }), source); // once the switch arrived
            probes << Probe { QLatin1String(source), [tool] { return tool ? tool->text() : QString(); },
                "ZuBoardWidgetImpl", source };
        }
    } else {
        // Every board page's paste menu.
        QVERIFY(!pasteMenuTexts().isEmpty());
        // The function itself is passed, not its result, so that each language is read from the
        // menus as they are at that moment.
        probes << Probe { "paste", pasteMenuTexts, "ZuGraphicsScene", "Paste" };
    }
    // The callback takes the picture during the Chinese phase. When the call returns the texts are
    // English again, which is why the second picture below is named en_US.
    languageswitch::switchAndVerify(probes, catalogueDir, [&] {
        screenshot(QStringLiteral("languagelive-board-%1-zh_CN").arg(what));
    });
    // A failed check inside switchAndVerify() ends only that function, so the failure is asked for
    // here before another picture is taken.
    if (QTest::currentTestFailed())
        return;
    QTest::qWait(200);
    screenshot(QStringLiteral("languagelive-board-%1-en_US").arg(what));
}

void tst_BoardPlugin::stylusSaveAndRestore_data()
{
    // The tool set before the steps. The last two columns are the tool in force and the last real
    // one, which the board remembers while it has none.
    QTest::addColumn<int>("first");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("stylus");
    QTest::addColumn<int>("validStylus");
    QTest::newRow("a student role takes the tool away") << 1 << "role2" << 19 << 1;
    QTest::newRow("the right brings back the tool before the role") << 1 << "role2 allow" << 1 << 1;
    // The second withdrawal finds 19 in force and must not store it. With first = 0 the stylus
    // goes 0, 19, 19 and validStylus stays 0, which is what the next row's grant brings back.
    QTest::newRow("withdrawn twice keeps the first saved") << 0 << "deny deny" << 19 << 0;
    QTest::newRow("withdrawn twice, then granted") << 0 << "deny deny allow" << 0 << 0;
    QTest::newRow("no tool is never the valid one") << 2 << "none" << 19 << 2;
}

void tst_BoardPlugin::stylusSaveAndRestore()
{
    QFETCH(int, first);
    QFETCH(QString, steps);
    QFETCH(int, stylus);
    QFETCH(int, validStylus);
    enterRoom(QStringLiteral("{\"mode\":1,\"role\":1}"));
    ZuBoardWidget *b = board();
    // Set on the widget itself and not through the buttons, so that the test covers the board's
    // own saving and restoring alone.
    b->setStylus(first);
    for (const QString &step : steps.split(' ')) {
        if (step == "role2")
            b->setRole(2);
        else if (step == "allow" || step == "deny")
            b->setAuthorize(step == "allow");
        else if (step == "none")
            b->setStylus(19);
    }
    QCOMPARE(b->stylus(), stylus);
    QCOMPARE(b->validStylus(), validStylus);
}

void tst_BoardPlugin::screenshots()
{
    enterRoom(QStringLiteral("{\"mode\":1,\"role\":1}"));
    QTest::mouseClick(button(QStringLiteral("笔")), Qt::LeftButton);
    QTest::mouseClick(button(QStringLiteral("笔")), Qt::LeftButton);
    QVERIFY(penPopup()->isVisible());
    QTest::qWait(200); // let the pop-up paint before the grab
    screenshot(QStringLiteral("board_teacher_pen_popup"));
    // The board itself: its #456E80 background inside the grey frame.
    const QImage shot = ZuRoomMainControl::getInstance()->roomMainWidget()->grab().toImage();
    // grab() paints the room window alone, so the open pop-up, a window of its own, does not cover
    // the sample. The point lies 200 pixels below the board's centre and needs a board more than
    // 400 high; widget and image coordinates agree at a device pixel ratio of 1.
    const QPoint middle = board()->mapTo(ZuRoomMainControl::getInstance()->roomMainWidget(), board()->rect().center());
    QCOMPARE(QColor(shot.pixel(middle + QPoint(0, 200))).name(), QStringLiteral("#456e80"));
    // The grey frame: the view sits in "backWidget", which shows round it where the view leaves room
    // (at 16:9 the view fills it).
    QWidget *frame = board()->view()->parentWidget();
    QCOMPARE(frame->objectName(), QStringLiteral("backWidget"));
    QVERIFY(frame->styleSheet().contains(QStringLiteral("rgba(84, 84, 84, 255)")));
    QCOMPARE(frame->geometry(), board()->rect());
    leaveRoom();

    UserSession::getInstance()->setUser(user(QStringLiteral("self"), 2));
    enterRoom(QStringLiteral("{\"mode\":1,\"role\":2}"));
    screenshot(QStringLiteral("board_student"));
    // The layer appears for a student once the list of users holds the teacher. The signal comes
    // after the plain student picture, so the two pictures show the room without and with the
    // layer.
    emit UserSession::getInstance()->userList({ user(QStringLiteral("teacher"), 1) });
    QTRY_VERIFY(loadingShown());
    QTest::qWait(300); // the layer's dialog shows 100 ms after the layer
    screenshot(QStringLiteral("board_loading_layer"));
}

// Last: the plug-in stops. Its service leaves the dispatcher, so no registration of 2000 outlives it.
void tst_BoardPlugin::stoppingThePluginEndsMessage2000()
{
    // Returns true while someone is registered for the message, which makes the false after the
    // stop meaningful. The queued message is then delivered by processEvents(), before the plug-in
    // goes.
    QVERIFY(GetMessageDispatcher()->PostLfMessageAsync(DEF_USER_AUTHORIZE, false));
    QCoreApplication::processEvents();
    m_plugin->stop();
    // Lets go of the plug-in, which also tells cleanupTestCase() that there is nothing left to
    // stop.
    m_plugin.reset();
    QVERIFY(!GetMessageDispatcher()->PostLfMessageAsync(DEF_USER_AUTHORIZE, true));
}

QTEST_MAIN(tst_BoardPlugin)
#include "tst_boardplugin.moc"

// The platform stand-in takes the upload and the point record. The course number from the server is
// "../x y": it must not lead the folder out of the picture location.
void tst_BoardPlugin::boardImageSavedUploadedAndRecorded()
{
    HttpPeerProcess platform(QStringLiteral(PLATFORM_SCRIPT));
    QVERIFY(platform.start());
    // Keeps the address of the shared snapshot peer. This test sends everything to its own
    // platform process and has to give the address back for the tests after it.
    const QVariant snapshots = qApp->property("zu-domain");
    qApp->setProperty("zu-domain", QStringLiteral("http://") + platform.origin());
    qApp->setProperty("token", QStringLiteral("board-token-1"));
    ZuMainController::getInstance()->setCourseInfo({ { "CourseID", 4711 }, { "CourseNumber", "../x y" } });
    // Runs on every way out. It was created after the platform process and is therefore destroyed
    // before it, so the address is restored while that process still answers.
    auto restore = qScopeGuard([&] {
        qApp->setProperty("zu-domain", snapshots);
        ZuMainController::getInstance()->setCourseInfo({});
    });
    enterRoom(QStringLiteral("{\"mode\":1,\"role\":1}"));
    ZuToolAction *shot = button(QStringLiteral("板书截图"));
    QVERIFY(shot);

    // The button sits in the tool bar's tools panel, opened as a user opens it.
    const auto click = [&] {
        // The panel may still be open from an earlier click; clicking Tool again would then close
        // it, so it is clicked only when the button cannot be seen.
        if (!shot->isVisible())
            QTest::mouseClick(button(QStringLiteral("Tool")), Qt::LeftButton);
        QTRY_VERIFY(shot->isVisible());
        QTest::mouseClick(shot, Qt::LeftButton);
    };

    // Two clicks at the start of one second: the second must not replace the first file.
    QTRY_VERIFY_WITH_TIMEOUT(QTime::currentTime().msec() < 200, 2000);
    // The wait above lets the clicks start in the first 200 ms of a second, which leaves them
    // about 800 ms to fall into the same one.
    click();
    click();
    // A failed check inside the lambda returns only from the lambda, so the failure is passed on
    // here.
    QVERIFY(!QTest::currentTestFailed());
    const QString upload = QStringLiteral("/gateway/basic/oss/osssimple/display");
    const QString point = QStringLiteral("/gateway/basic/deliverClass/add/point/info");
    // The point record is the last step after saving and uploading. Once two have arrived, files
    // and uploads are complete and can be read without further waiting.
    QTRY_COMPARE_WITH_TIMEOUT(platform.requests(point).size(), 2, 20000);

    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Makes sure the redirected home is in force before folders are listed and, further down,
    // removed.
    QVERIFY(pictures.startsWith(m_home.path()));
    const QStringList folders = QDir(pictures).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Both clicks share one folder; only the file names differ.
    QCOMPARE(folders.size(), 1);
    // The unsuitable characters of the course number become underscores one by one: "../x y" turns
    // into "___x_y", then comes a separating underscore and a stamp of 14 digits. No slash or dot
    // is left that could lead to another folder.
    QVERIFY2(QRegularExpression(QStringLiteral("^ZU remote ___x_y_\\d{14}$")).match(folders[0]).hasMatch(),
        qPrintable(folders[0]));
    const QString folder = QDir(pictures).filePath(folders[0]);
    QTRY_COMPARE(loginfixture::tipText(board()), QStringLiteral("板书已保存至") + folder);

    // Sorted by name, where a dot comes before an underscore: the name ending in the plain stamp
    // is files[0] and the one with "_1" is files[1], as the comparison below expects.
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files.size(), 2);
    QVERIFY2(
        QRegularExpression(QStringLiteral("^板书\\d{14}\\.png$")).match(files[0]).hasMatch(), qPrintable(files[0]));
    // In one second the second name is the first's with "_1"; a slow machine may take the clicks into
    // two seconds, and then each has a stamp of its own. Either way both files are there.
    if (files[1] != QString(files[0]).replace(".png", "_1.png"))
        QVERIFY2(QRegularExpression(QStringLiteral("^板书\\d{14}\\.png$")).match(files[1]).hasMatch(),
            qPrintable(files[1]));
    for (const QString &file : files)
        QCOMPARE(QImage(QDir(folder).filePath(file)).size(), board()->size());

    // Both files went up whole, with the token in the headers, and each address became a record of kind 5.
    QStringList uploaded;
    QStringList addresses;
    // The size the platform counted must equal the size of the file on disk, which shows that
    // nothing was cut off on the way.
    for (const QJsonObject &event : platform.events(QStringLiteral("quizUpload"))) {
        uploaded << event["filename"].toString();
        addresses << event["address"].toString();
        QCOMPARE(event["bytes"].toInt(), int(QFileInfo(QDir(folder).filePath(event["filename"].toString())).size()));
    }
    // The two uploads may arrive in either order, so the names are sorted before they are compared
    // with the sorted listing.
    uploaded.sort();
    QCOMPARE(uploaded, files);
    // Both kinds of request are checked alike. The token belongs in a header and must not show in
    // the request path.
    for (const QJsonObject &request : platform.requests(upload) + platform.requests(point)) {
        QCOMPARE(HttpPeerProcess::header(request, QStringLiteral("access_token")), QStringLiteral("board-token-1"));
        QCOMPARE(HttpPeerProcess::header(request, QStringLiteral("device_type")), QStringLiteral("client"));
        QVERIFY(!request["path"].toString().contains("board-token-1"));
    }
    QStringList recorded;
    for (const QJsonObject &event : platform.events(QStringLiteral("pointRecord"))) {
        const QJsonObject record = event["record"].toObject();
        // The course number 4711 is set as a number but sent as text, so the comparison is with a
        // string.
        QCOMPARE(record["courseSectionId"].toString(), QStringLiteral("4711"));
        QCOMPARE(record["teaId"].toString(), QStringLiteral("self"));
        QCOMPARE(record["type"].toString(), QStringLiteral("5"));
        recorded << record["accUrl"].toString();
    }
    recorded.sort();
    addresses.sort();
    // With both lists sorted, equality means that each address the platform gave out was recorded
    // exactly once.
    QCOMPARE(recorded, addresses);
    screenshot(QStringLiteral("board-image-saved"));

    // A folder that cannot be made (a file stands in its place) or that leads out of the picture location
    // (a link to a folder elsewhere): the failure is told, nothing is written or sent.
    QVERIFY(QDir(folder).removeRecursively());
    // The folder has just been removed to free its name. The rounds below put something else in
    // its place, which works because later clicks in the same room still go to that name.
    const QString outside = m_home.filePath(QStringLiteral("outside"));
    QVERIFY(QDir().mkpath(outside));
    for (const bool link : { false, true }) {
        // Both rounds expect the same failure text. Without waiting for the old tip to go, the
        // second round could pass on the tip of the first.
        QTRY_VERIFY_WITH_TIMEOUT(loginfixture::tipText(board()).isEmpty(), 5000); // the last tip has gone
        if (link) {
            // Removes the file that the first round put in the folder's place, so the order false,
            // true of the loop matters.
            QVERIFY(QFile::remove(folder));
            QVERIFY(QFile::link(outside, folder));
        } else {
            QFile blocker(folder);
            // Opening for writing creates an empty file of that name, and it is closed at the end
            // of the block, before the click.
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        click();
        QTRY_COMPARE(loginfixture::tipText(board()), QStringLiteral("板书保存失败"));
        // Time for a wrongly started upload to arrive. The counts must stay at the 2 of the
        // successful clicks above.
        QTest::qWait(1000);
        QCOMPARE(platform.requests(upload).size(), 2);
        QCOMPARE(platform.requests(point).size(), 2);
        QVERIFY(QDir(outside).isEmpty());
        if (!link)
            screenshot(QStringLiteral("board-image-failed"));
    }
    // What stands here after the second round is the link, and removing it leaves the folder it
    // points to alone.
    QVERIFY(QFile::remove(folder));
}

// The upload's answer dripped past the deadline, padded past 1 MiB or without end: given up, so no address
// and no point record.
void tst_BoardPlugin::boardImageAnswerPastTheLimitsRecordsNothing_data()
{
    QTest::addColumn<QJsonObject>("knobs");
    // One row for each limit an answer can break. The row carries the settings that make the
    // platform process answer that way.
    for (const replylimits::Breach &breach : replylimits::breaches())
        QTest::newRow(breach.name) << breach.knobs;
}

void tst_BoardPlugin::boardImageAnswerPastTheLimitsRecordsNothing()
{
    QFETCH(QJsonObject, knobs);
    HttpPeerProcess platform(QStringLiteral(PLATFORM_SCRIPT));
    QVERIFY(platform.start());
    const QString upload = QStringLiteral("/gateway/basic/oss/osssimple/display");
    const QString point = QStringLiteral("/gateway/basic/deliverClass/add/point/info");
    // Set before the click, so that the first upload already gets the faulty answer.
    QVERIFY(platform.set(upload, knobs));
    // Kept in a named variable so that it lasts until the end of the test; a temporary would be
    // gone before the upload starts.
    const replylimits::ShortDeadline deadline(knobs);
    // Has to exist before the click, since the warning that the answer was given up is what the
    // test waits for.
    testsupport::MessageCapture capture;
    const QVariant snapshots = qApp->property("zu-domain");
    qApp->setProperty("zu-domain", QStringLiteral("http://") + platform.origin());
    qApp->setProperty("token", QStringLiteral("board-token-1"));
    ZuMainController::getInstance()->setCourseInfo({ { "CourseID", 4711 }, { "CourseNumber", "limits" } });
    auto restore = qScopeGuard([&] {
        qApp->setProperty("zu-domain", snapshots);
        ZuMainController::getInstance()->setCourseInfo({});
    });
    enterRoom(QStringLiteral("{\"mode\":1,\"role\":1}"));
    ZuToolAction *shot = button(QStringLiteral("板书截图"));
    QVERIFY(shot);
    if (!shot->isVisible())
        QTest::mouseClick(button(QStringLiteral("Tool")), Qt::LeftButton);
    QTRY_VERIFY(shot->isVisible());
    QTest::mouseClick(shot, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(platform.requests(upload).size(), 1, 20000);
    // First the request must have arrived, then the warning must follow. Together they show that
    // the upload was sent and its answer abandoned, not that nothing was tried. The limit grows
    // with kSlowdown for slow runs.
    QTRY_VERIFY_WITH_TIMEOUT(replylimits::hasGuardAbort(capture.lines(QtWarningMsg)), 30000 * testsupport::kSlowdown);
    // A record would follow the upload's end, so half a second is allowed for one to arrive before
    // the count of 0 is taken.
    QTest::qWait(500);
    QCOMPARE(platform.requests(point).size(), 0);
}
