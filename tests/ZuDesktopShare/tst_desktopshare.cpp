// The real bin/wplugins/ZuDesktopShare.so in the room window over bin/peers/colourbars, on an X server of
// its own: the test process is the teacher T in a room on loopback (gateway, relay, scheduler stand-ins)
// and a Confera test host is the member bob, who plays the shared screen. The share flow by role, its
// events and room changes, the frames bob receives against the test's own capture of the same screen,
// the ends of a share (stop, dispatcher messages, a refused publish), the drawing layer, screenshots.
#include "eventrecorder.h"
#include "floattip.h"
#include "modalhand.h"
#include "screencapture.h"
#include "shareroom.h"
#include "textsweep.h"

#include "confera.h"
#include "rtcnetworkdevicenotify.h"
#include "ctkPlugin.h"
#include "ctkPluginContext.h"
#include "ctkPluginFrameworkLauncher.h"
#include "messagedispatcher.h"
#include "messageids.h"
#include "zucoreinterface.h"
#include "zugraphicsview.h"
#include "zumaincontroller.h"
#include "zumessagedialog.h"
#include "zuroommaincontrol.h"
#include "zutoolaction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QMutex>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QStackedWidget>
#include <QTranslator>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

using testsupport::EventRecorder;
using testsupport::ModalHand;

namespace {

const QString kShareTopic = QStringLiteral("org/chengling/ZuRemote/DesktopShare");
const QString kSwitchTopic = QStringLiteral("org/chengling/view/switchDrawButton");
const QString kView = QStringLiteral("org/chengling/view/");

QString fnv(const QByteArray &bytes)
{
    quint64 hash = 1469598103934665603ULL;
    for (const char c : bytes) {
        hash ^= uchar(c);
        hash *= 1099511628211ULL;
    }
    return QStringLiteral("%1").arg(hash, 16, 16, QLatin1Char('0'));
}

// The server's own pointer state, through a connection of the test's own.
class ServerPointer
{
public:
    ServerPointer()
        : m_display(XOpenDisplay(nullptr))
    {
    }
    ~ServerPointer()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool isOpen() const { return m_display != nullptr; }
    bool leftDown() const
    {
        Window root = 0, child = 0;
        int rx = 0, ry = 0, x = 0, y = 0;
        unsigned int buttons = 0;
        XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rx, &ry, &x, &y, &buttons);
        return buttons & Button1Mask;
    }
    void moveTo(const QPoint &p)
    {
        XTestFakeMotionEvent(m_display, -1, p.x(), p.y(), CurrentTime);
        XSync(m_display, False);
    }
    void left(bool down)
    {
        XTestFakeButtonEvent(m_display, 1, down ? True : False, CurrentTime);
        XSync(m_display, False);
    }

private:
    Display *m_display;
};

} // namespace

class tst_DesktopShare : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void refusedPublishEndsTheShare();
    void shareReachesTheSecondMember();
    void captureEndingByItselfEndsTheShare();
    void buttonsByRole_data();
    void buttonsByRole();
    void secondClickDoesNothing();
    void anotherMembersShareRefusesTheStart();
    void dispatcherMessagesEndTheShare_data();
    void dispatcherMessagesEndTheShare();
    void soundIsOffAtEveryStart();
    void soundPopupClosingReleasesTheButton();
    void soundPopupEndsWithItsBar();
    void drawingLayerFollowsTheTools();
    void screenshots_data();
    void screenshots();

private:
    void enterRoom(int role);
    void leaveRoom();
    bool joined();
    ZuToolAction *button(const QString &text) const;
    QWidget *stopBar() const;
    QWidget *drawLayer() const;
    QWidget *popup() const;
    QStringList shareTitles() const;
    void startShare();

    QProcess m_bars;
    shareroom::ShareRoom m_room;
    ctkPluginContext *m_context = nullptr;
    QSharedPointer<ctkPlugin> m_plugin;
    QObject *m_service = nullptr;
    ZuCoreInterface *m_core = nullptr;
    EventRecorder m_events;
    QPointer<ZuToolAction> m_cloud;
    bool m_inRoom = false;
    bool m_joined = false;
};

void tst_DesktopShare::initTestCase()
{
    QVERIFY(m_room.start());
    QVERIFY(QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS)));
    m_bars.start(QStringLiteral(COLOURBARS_PROGRAM), QStringList());
    QByteArray said;
    while (!said.contains("ready") && m_bars.waitForReadyRead(30000))
        said += m_bars.readAllStandardOutput();
    QVERIFY2(said.contains("ready"), said.constData());

    QVERIFY(ctkPluginFrameworkLauncher::start(QStringLiteral("org.commontk.eventadmin")));
    m_context = ctkPluginFrameworkLauncher::getPluginContext();
    ZuMainController::getInstance()->setContext(m_context);
    m_plugin = m_context->installPlugin(QUrl::fromLocalFile(QStringLiteral(DESKTOPSHARE_PLUGIN)));
    QVERIFY(m_plugin);
    m_plugin->start();
    for (const ctkServiceReference &reference : m_context->getServiceReferences(ZuCoreInterface_iid)) {
        if (reference.getProperty(QStringLiteral("pluginSymbolicName")).toString() == QLatin1String("ZuDesktopShare"))
            m_service = m_context->getService(reference);
    }
    m_core = qobject_cast<ZuCoreInterface *>(m_service);
    QVERIFY(m_core && m_core->initInterface());
    m_events.subscribe(m_context, { kShareTopic, kSwitchTopic });
    QFile manifest(QStringLiteral(":/ZuDesktopShare/META-INF/MANIFEST.MF"));
    QVERIFY(manifest.open(QIODevice::ReadOnly));
    QVERIFY(manifest.readAll().contains("Plugin-SymbolicName: ZuDesktopShare.Chengling"));
}

void tst_DesktopShare::cleanupTestCase()
{
    if (m_inRoom)
        leaveRoom();
    if (m_plugin)
        m_plugin->stop();
    m_bars.closeWriteChannel();
    if (!m_bars.waitForFinished(10000))
        m_bars.kill();
    rtc::Confera::destroy();
}

void tst_DesktopShare::cleanup()
{
    if (m_inRoom)
        leaveRoom();
}

bool tst_DesktopShare::joined()
{
    if (!m_joined)
        m_joined = m_room.joinSelf() && m_room.joinBob();
    return m_joined;
}

void tst_DesktopShare::enterRoom(int role)
{
    ZuMainController *controller = ZuMainController::getInstance();
    controller->setContext(nullptr); // no other room plug-ins
    controller->initRoom(role, 1, shareroom::kRoom, false);
    controller->setContext(m_context);
    // The cloud tool's place (7), which a share hides.
    m_cloud = new ZuToolAction;
    m_cloud->setText(QStringLiteral("Cloud"));
    ZuRoomMainControl::getInstance()->addToolBtn(7, m_cloud, true);
    m_core->initContext(QStringLiteral("{\"mode\":1,\"role\":%1}").arg(role));
    controller->showRoom();
    m_inRoom = true;
    QVERIFY(QTest::qWaitForWindowExposed(ZuRoomMainControl::getInstance()->roomMainWidget()));
    QVERIFY(m_events.settle());
    m_events.clear();
}

void tst_DesktopShare::leaveRoom()
{
    m_core->clearContext();
    ZuRoomMainControl::getInstance()->freeRoom();
    m_inRoom = false;
    QTRY_VERIFY(!ZuRoomMainControl::getInstance()->roomMainWidget());
}

ZuToolAction *tst_DesktopShare::button(const QString &text) const
{
    QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
    for (ZuToolAction *button : room ? room->findChildren<ZuToolAction *>() : QList<ZuToolAction *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

QWidget *tst_DesktopShare::stopBar() const
{
    QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
    return room ? room->findChild<QWidget *>(QStringLiteral("stopShareBar")) : nullptr;
}

QWidget *tst_DesktopShare::drawLayer() const
{
    QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
    return room ? room->findChild<QWidget *>(QStringLiteral("boardBg")) : nullptr;
}

QWidget *tst_DesktopShare::popup() const
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("ZuMenuPopWidget"))
            return widget;
    }
    return nullptr;
}

// "title" of the share topic, and "switch0" for switchDrawButton {drawButtonType: 0}, in delivery order.
QStringList tst_DesktopShare::shareTitles() const
{
    QStringList titles;
    for (const QString &line : m_events.lines()) {
        if (line.startsWith(kSwitchTopic))
            titles << QStringLiteral("switch");
        else
            titles << line.section(' ', 1, 1);
    }
    return titles;
}

void tst_DesktopShare::startShare()
{
    ZuToolAction *share = button(QStringLiteral("DesktopShare"));
    QVERIFY(share);
    share->click();
    QVERIFY(drawLayer());
    QVERIFY(stopBar()->isVisible());
}

// A publish the media library refuses ends the share at once, as the stop button ends it, and the room
// says so.
void tst_DesktopShare::refusedPublishEndsTheShare()
{
    // The media library refuses while the network is down (-3).
    rtc::RtcNetworkDeviceNotify::instance().setStateProbeForTest([] { return false; });
    QTRY_VERIFY(!rtc::RtcNetworkDeviceNotify::instance().isConnected());
    enterRoom(1);
    const QColor background = ZuRoomMainControl::getInstance()->backgroundColor();
    button(QStringLiteral("DesktopShare"))->click();
    QVERIFY(!drawLayer());
    QVERIFY(!stopBar()->isVisible());
    QCOMPARE(ZuRoomMainControl::getInstance()->backgroundColor(), background);
    QVERIFY(m_events.settle());
    QCOMPARE(shareTitles(), QStringList({ "switch", "startShare", "endShare" }));
    QLabel *tip = nullptr;
    for (QLabel *label : ZuRoomMainControl::getInstance()->roomMainWidget()->findChildren<QLabel *>()) {
        if (label->text() == QLatin1String("Screen sharing failed") && label->isVisible())
            tip = label;
    }
    QVERIFY(tip);
    QVERIFY(floattip::shownMs(floattip::tipOf(tip)) >= 3000); // no time is asked for: the floor every tip keeps
    rtc::RtcNetworkDeviceNotify::instance().setStateProbeForTest([] { return true; });
    QTRY_VERIFY(rtc::RtcNetworkDeviceNotify::instance().isConnected());
}

// Start: the draw button event, then "startShare"; the room turns into the overlay; bob plays frames of
// 1920 x 1080 that are byte for byte the test's own capture of the same screen. Stop: all restored,
// "endShare", the publish ends.
void tst_DesktopShare::shareReachesTheSecondMember()
{
    QVERIFY(joined());
    enterRoom(1);
    ZuRoomMainControl *room = ZuRoomMainControl::getInstance();
    const QColor background = room->backgroundColor();
    QVERIFY(background != QColor(Qt::transparent));
    startShare();
    QWidget *window = room->roomMainWidget();
    QCOMPARE(room->backgroundColor(), QColor(Qt::transparent));
    QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!m_cloud->isVisible());
    QCOMPARE(room->getDesktopShareWidget(), drawLayer());
    QVERIFY(!drawLayer()->isVisible()); // until a drawing tool is chosen
    QVERIFY(m_events.settle());
    QCOMPARE(shareTitles(), QStringList({ "switch", "startShare" }));
    QVERIFY(!room->roomMainWidget()->findChild<QStackedWidget *>()->isVisible()); // the bottom layer
    QVERIFY(m_room.playShare());
    // No video.ini: the second stream's defaults.
    const QJsonObject published = m_room.description();
    QCOMPARE(QList<int>({ published["w"].toInt(), published["h"].toInt(), published["fps"].toInt(),
                 published["bits"].toInt(), published["index"].toInt() }),
        QList<int>({ 1920, 1080, 15, 6000, 1 }));

    // Out of the picture: under Xvfb nothing composes the see-through room over the bars.
    window->move(QGuiApplication::primaryScreen()->size().width() + 100, 0);
    QCursor::setPos(5, 5);
    QTRY_COMPARE(QCursor::pos(), QPoint(5, 5));
    QTest::qWait(300); // the move and the pointer reach the server's picture
    ScreenCapture own(nullptr, QDir::temp().filePath(QStringLiteral("ZuConfig-share.ini")));
    QByteArray frame;
    QMutex mutex;
    own.setFrameSink([&](const QByteArray &bytes, int w, int h) {
        QMutexLocker lock(&mutex);
        if (frame.isEmpty() && w == 1920 && h == 1080)
            frame = QByteArray(bytes.constData(), bytes.size());
    });
    own.startCapture(0, 15, 1920, 1080);
    QVERIFY(QTest::qWaitFor(
        [&] {
            QMutexLocker lock(&mutex);
            return !frame.isEmpty();
        },
        20000));
    own.stopCapture();
    const QString expected = fnv(frame);
    QVERIFY2(m_room.waitBob(QStringLiteral("onRemoteYuv"),
                 [&](const QJsonObject &l) {
                     return l["fnv"].toString() == expected && l["width"].toInt() == 1920 && l["height"].toInt() == 1080
                         && l["userId"].toString() == QLatin1String("T") && l["index"].toInt() == 1;
                 }),
        qPrintable(expected));

    m_events.clear();
    QTest::mouseClick(button(QStringLiteral("Stop share")), Qt::LeftButton);
    QVERIFY(!drawLayer());
    QVERIFY(!stopBar()->isVisible());
    QCOMPARE(room->backgroundColor(), background);
    QVERIFY(!(window->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(window->findChild<QStackedWidget *>()->isVisible());
    // A teacher's cloud tool comes back; its bar may be folded away by then, as a share of more than
    // the auto-hide time leaves it.
    QVERIFY(m_cloud->isVisibleTo(m_cloud->parentWidget()));
    QVERIFY(m_events.settle());
    QCOMPARE(shareTitles(), QStringList({ "endShare" }));
    QVERIFY(m_room.unpublished());
}

// The capture thread gave up (set-up failure, grabs failing for 2 s): the share ends with the tip.
void tst_DesktopShare::captureEndingByItselfEndsTheShare()
{
    QVERIFY(joined());
    enterRoom(1);
    startShare();
    auto *capture = m_service->findChild<QThread *>();
    QVERIFY(capture && capture->isRunning());
    QVERIFY(QMetaObject::invokeMethod(capture, "captureFailed"));
    QTRY_VERIFY(!drawLayer());
    QVERIFY(!stopBar()->isVisible());
    QVERIFY(!capture->isRunning());
    QVERIFY(m_events.settle());
    QCOMPARE(shareTitles().last(), QStringLiteral("endShare"));
    QVERIFY(m_room.unpublished());
}

void tst_DesktopShare::buttonsByRole_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("cloudBack");
    QTest::newRow("teacher: checkable, in the tools panel") << 1 << true << true;
    QTest::newRow("student: plain, on the main bar") << 2 << false << false;
}

void tst_DesktopShare::buttonsByRole()
{
    QFETCH(int, role);
    QFETCH(bool, checkable);
    QFETCH(bool, cloudBack);
    QVERIFY(joined());
    enterRoom(role);
    ZuToolAction *share = button(QStringLiteral("DesktopShare"));
    QVERIFY(share);
    QCOMPARE(share->isCheckable(), checkable);
    // Panel buttons (101..199) live in the pop-up tools panel, not on the bar beside the others.
    QCOMPARE(share->window() == ZuRoomMainControl::getInstance()->roomMainWidget(), !checkable);
    share->click();
    QVERIFY(drawLayer());
    button(QStringLiteral("Stop share"))->click();
    QVERIFY(!drawLayer());
    QCOMPARE(m_cloud->isVisibleTo(m_cloud->parentWidget()), cloudBack);
}

void tst_DesktopShare::secondClickDoesNothing()
{
    QVERIFY(joined());
    enterRoom(1);
    startShare();
    QWidget *layer = drawLayer();
    button(QStringLiteral("DesktopShare"))->click();
    QCOMPARE(drawLayer(), layer);
    QVERIFY(m_events.settle());
    QCOMPARE(shareTitles().count(QStringLiteral("startShare")), 1);
}

// While another member shares, a click shows who and starts nothing; after "secondRemove" it starts.
void tst_DesktopShare::anotherMembersShareRefusesTheStart()
{
    QVERIFY(joined());
    enterRoom(2);
    m_events.post(QStringLiteral("org/chengling/ZuRemote/videoLayout"),
        { { "title", "secondAdd" }, { "userId", "bob" }, { "userName", "Bob Li" } });
    QVERIFY(m_events.settle());
    QString text;
    ModalHand hand([&](QDialog *dialog) {
        for (QLabel *label : dialog->findChildren<QLabel *>())
            text += label->text();
        QTest::qWait(50);
        QMetaObject::invokeMethod(
            dialog, [dialog] { dialog->reject(); }, Qt::QueuedConnection);
    });
    button(QStringLiteral("DesktopShare"))->click();
    QCOMPARE(hand.seen(), 1);
    QVERIFY2(text.contains(QStringLiteral("Bob Li Be Sharing,Please Wait.")), qPrintable(text));
    QVERIFY(!drawLayer());
    m_events.post(QStringLiteral("org/chengling/ZuRemote/VideoMeeting"), { { "title", "secondRemove" } });
    QVERIFY(m_events.settle());
    button(QStringLiteral("DesktopShare"))->click();
    QVERIFY(drawLayer());
}

void tst_DesktopShare::dispatcherMessagesEndTheShare_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("value");
    QTest::addColumn<bool>("buttonShown");
    QTest::addColumn<bool>("buttonEnabled");
    QTest::newRow("2003 true: the teacher left") << 2 << int(DEF_TEACHER_ABSENT) << true << true << false;
    QTest::newRow("2003 false: the teacher is back, ends it too")
        << 2 << int(DEF_TEACHER_ABSENT) << false << true << true;
    QTest::newRow("2009 false: hides the student's button")
        << 2 << int(DEF_USER_STATE_CHANGED) << false << false << true;
}

void tst_DesktopShare::dispatcherMessagesEndTheShare()
{
    QFETCH(int, role);
    QFETCH(int, id);
    QFETCH(bool, value);
    QFETCH(bool, buttonShown);
    QFETCH(bool, buttonEnabled);
    QVERIFY(joined());
    enterRoom(role);
    startShare();
    GetMessageDispatcher()->PostLfMessage(quint16(id), value);
    QVERIFY(!drawLayer());
    QVERIFY(!stopBar()->isVisible());
    ZuToolAction *share = button(QStringLiteral("DesktopShare"));
    QCOMPARE(share->isVisibleTo(share->parentWidget()), buttonShown);
    QCOMPARE(share->isEnabled(), buttonEnabled);
    QVERIFY(m_events.settle());
    QCOMPARE(shareTitles().last(), QStringLiteral("endShare"));
}

// The computer-sound box: checked by the user during a share, unchecked again at the next start.
void tst_DesktopShare::soundIsOffAtEveryStart()
{
    QVERIFY(joined());
    enterRoom(1);
    startShare();
    auto *box = popup()->findChild<QAbstractButton *>();
    QVERIFY(box && box->isCheckable());
    QVERIFY(!box->isChecked());
    box->click();
    QVERIFY(box->isChecked());
    QVERIFY(popup()->styleSheet().contains(QStringLiteral("#2C7DFB")));
    button(QStringLiteral("Stop share"))->click();
    startShare();
    QVERIFY(!box->isChecked());
    QVERIFY(popup()->styleSheet().contains(QStringLiteral("#2E3249")));
}

// The sound pop-up reports that a click elsewhere closed it (hideByClickedOtherArea) while the server
// still holds the left button down, as it does when the pop-up's grab took the press: the plug-in
// releases that button.
void tst_DesktopShare::soundPopupClosingReleasesTheButton()
{
    ServerPointer pointer;
    QVERIFY(pointer.isOpen());
    const auto noButtonDown = qScopeGuard([&pointer] {
        if (pointer.leftDown())
            pointer.left(false);
    });
    QVERIFY(joined());
    enterRoom(1);
    startShare();
    QAbstractButton *menu = stopBar()->findChild<QAbstractButton *>();
    QTest::mouseClick(menu, Qt::LeftButton);
    QTRY_VERIFY(popup()->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(popup()));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint outside(screen.left() + screen.width() / 4, screen.center().y()); // over the shared screen
    QVERIFY(!popup()->geometry().contains(outside));
    pointer.moveTo(outside);
    QTRY_COMPARE(QCursor::pos(), outside);
    pointer.left(true);
    QTRY_VERIFY(QGuiApplication::mouseButtons() & Qt::LeftButton); // the press has been handled
    QVERIFY(pointer.leftDown());
    popup()->hide();
    QVERIFY(QMetaObject::invokeMethod(popup(), "hideByClickedOtherArea"));
    QTRY_VERIFY(!pointer.leftDown());
    QVERIFY(!menu->isChecked());
}

// The sound pop-up, wider than the stop bar, ends where the room's tool bar holding the stop bar ends: it
// neither runs past that bar's rounded end nor stops short of it.
void tst_DesktopShare::soundPopupEndsWithItsBar()
{
    QVERIFY(joined());
    enterRoom(1);
    startShare();
    const QWidget *bar = stopBar();
    while (bar->parentWidget() && !bar->inherits("ZuToolBar"))
        bar = bar->parentWidget();
    QVERIFY(bar->inherits("ZuToolBar"));
    QTest::mouseClick(stopBar()->findChild<QAbstractButton *>(), Qt::LeftButton);
    QTRY_VERIFY(popup()->isVisible());
    // The bar may still be taking its place from the room's layout right after the share starts: the two
    // are compared once it has.
    const auto barEnd = [bar] { return bar->mapToGlobal(QPoint(bar->width(), 0)).x(); };
    const auto popupEnd = [this] { return popup()->geometry().x() + popup()->width(); };
    QTRY_VERIFY2(qAbs(popupEnd() - barEnd()) <= 1,
        qPrintable(QStringLiteral("pop-up ends at x %1, its bar at x %2").arg(popupEnd()).arg(barEnd())));
    QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(popup()->geometry()));
    popup()->hide();
}

// A pen colour shows the layer and draws in that colour; the selector hides it; withdrawn drawing
// rights hide it and returned ones bring it back.
void tst_DesktopShare::drawingLayerFollowsTheTools()
{
    QVERIFY(joined());
    enterRoom(1);
    startShare();
    m_events.post(kView + "penColorChanged", { { "title", "penColorChanged" }, { "content", "#00ff00" } });
    QVERIFY(m_events.settle());
    QWidget *layer = drawLayer();
    QVERIFY(layer->isVisible());
    auto *view = layer->findChild<ZuGraphicsView *>();
    QVERIFY(view);
    QWidget *surface = view->viewport();
    const int y = surface->height() / 2;
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(100, y));
    for (int x = 110; x <= 400; x += 10) { // with the button held, which QTest's moves do not carry
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), surface->mapToGlobal(QPoint(x, y)), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &move);
    }
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(400, y));
    const QImage drawn = surface->grab().toImage();
    int green = 0;
    for (int x = 150; x < 350; ++x) {
        const QColor c = drawn.pixelColor(x, y);
        green += (c.green() > 200 && c.red() < 60 && c.blue() < 60) ? 1 : 0;
    }
    QVERIFY2(green > 150, qPrintable(QString::number(green)));

    m_events.post(kView + "drawButtonChanged", { { "title", "drawButtonChanged" }, { "content", 0 } });
    QVERIFY(m_events.settle());
    QVERIFY(!layer->isVisible());
    m_events.post(kView + "hightColorChanged", { { "title", "hightColorChanged" }, { "content", "#0000ff" } });
    QVERIFY(m_events.settle());
    QVERIFY(layer->isVisible());
    GetMessageDispatcher()->PostLfMessage(DEF_USER_AUTHORIZE, false);
    QVERIFY(!layer->isVisible());
    GetMessageDispatcher()->PostLfMessage(DEF_USER_AUTHORIZE, true);
    QVERIFY(layer->isVisible());
}

// In English, through the main program's catalogue, as a user sees it.
void tst_DesktopShare::screenshots_data()
{
    QTest::addColumn<textsweep::Language>("language");
    QTest::newRow("Chinese") << textsweep::Language::Chinese;
    QTest::newRow("English") << textsweep::Language::English;
    QTest::newRow("Japanese") << textsweep::Language::Japanese;
}

// In each language with the program's catalogue: the room with the share's drawing layer and its stop bar,
// the sound pop-up over the bar, and the notice that another member shares, centred over the room; every
// text swept, every screen shot.
void tst_DesktopShare::screenshots()
{
    if (QGuiApplication::primaryScreen()->size() != QSize(1920, 1080))
        QSKIP("screenshots at 1920 x 1080 (the screenshot run of this test)");
    QFETCH(textsweep::Language, language);
    textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
    QVERIFY(catalogues.loaded());
    const QString shareName = QCoreApplication::translate("ZuDesktopShareImpl", "DesktopShare");
    const QString stopName = QCoreApplication::translate("ZuDesktopShareImpl", "Stop share");
    QVERIFY(joined());
    enterRoom(1);
    QVERIFY(button(shareName));
    button(shareName)->click();
    QVERIFY(drawLayer());
    QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
    QStringList faults = textsweep::Sweeper(language, {}).sweep(room);
    // The stop bar's button shows its icon only and names itself in its tooltip.
    QVERIFY(button(stopName));
    if (button(stopName)->toolTip() != stopName)
        faults << QStringLiteral("stop button's tooltip \"%1\"").arg(button(stopName)->toolTip());
    QTest::mouseClick(stopBar()->findChild<QAbstractButton *>(), Qt::LeftButton); // the menu button
    QTRY_VERIFY(popup()->isVisible());
    QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(popup()->geometry())); // nothing cut off
    QTest::qWait(300);
    faults << textsweep::Sweeper(language, {}).sweep(popup());
    textsweep::shoot(popup(), QStringLiteral("desktopshare-sound-menu"), language);
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QStringLiteral(ZU_TEST_ARTEFACTS "/sweep/desktopshare-overlay-%1.png").arg(textsweep::code(language)));
    popup()->findChild<QAbstractButton *>()->click();
    popup()->hide();
    button(stopName)->click();
    QVERIFY(!drawLayer());
    leaveRoom();

    enterRoom(2);
    m_events.post(QStringLiteral("org/chengling/ZuRemote/videoLayout"),
        { { "title", "secondAdd" }, { "userId", "bob" }, { "userName", "Bob Li" } });
    QVERIFY(m_events.settle());
    textsweep::Options options;
    options.allowed << QStringLiteral("Bob Li");
    ModalHand hand([&](QDialog *dialog) {
        QTimer::singleShot(300, dialog, [&, dialog] {
            faults << textsweep::Sweeper(language, options).sweep(dialog)
                   << textsweep::offCentre(dialog, ZuRoomMainControl::getInstance()->roomMainWidget());
            textsweep::shoot(dialog, QStringLiteral("desktopshare-be-sharing"), language);
            dialog->reject();
        });
    });
    button(shareName)->click();
    QCOMPARE(hand.seen(), 1);
    faults.removeAll(QString());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(tst_DesktopShare)
#include "tst_desktopshare.moc"
