// The real bin/wplugins/ZuRecordPlayInteract.so, with the real ZuMember.so and ZuRoomManager.so, in a
// device room on loopback: the test process is the teacher (its session library over the gateway
// stand-in, the platform stand-in as scheduler and live course service), two students are session
// library test hosts, the classroom device is the simulator (tests/peers/devicesim) on a mosquitto
// broker that the test starts. User actions reach the device as commands with their exact data; the
// device's commands drive the tool bar without anything going back; commands of another room change
// nothing; the member control's stage request and the room manager's reactions to the device's leave
// answers. Screenshots at 1920 x 1080 go to test-artefacts.
#include "devicesimprocess.h"
#include "mosquittobroker.h"
#include "platformpeer.h"
#include "sdkscenario.h"
#include "sdkself.h"

#include "confera.h"
#include "ctkPlugin.h"
#include "ctkPluginContext.h"
#include "ctkPluginFrameworkLauncher.h"
#include "messagedispatcher.h"
#include "messageids.h"
#include "msgsession.h"
#include "sdksession.h"
#include "usersession.h"
#include "zucoreinterface.h"
#include "zuhallmaincontrol.h"
#include "zumaincontroller.h"
#include "zuroommaincontrol.h"
#include "zutoolaction.h"
#include "zutoolbutton.h"

#include <QApplication>
#include <QButtonGroup>
#include <QJsonArray>
#include <QTranslator>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

using namespace sdkscenario;

namespace {

// The room of all members and of the device's topics. The marker command and the expected data of
// the user actions spell the same id out as "r1", so they have to change with it.
const QString kRoom = QStringLiteral("r1");

// A member record as the room sees it, with the id doubling as the name. Role 1 is the teacher and
// 2 a student.
QJsonObject info(const QString &uuid, int role) { return { { "userId", uuid }, { "role", role }, { "name", uuid } }; }

// The course data handed over when joining. joinMapReachesTheDevice expects exactly these entries
// at the device, with the room id added, so a change here is checked there without further edits.
QVariantMap joinMap()
{
    return { { "courseid", "c-7" }, { "roomname", "Optics" }, { "teachername", "t" }, { "mode", 1 },
        { "autostage", false }, { "muteaudio", true }, { "begintime", "2021-08-25 08:00:00" }, { "duration", 2400 } };
}

// A click inside a pop-up: the pop-ups close on a press while the pointer is outside them.
void clickInside(QWidget *widget, const QPoint &at)
{
    // The events made by QTest do not move the real pointer, so it is placed by hand before the
    // press.
    QCursor::setPos(widget->mapToGlobal(at));
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
}

QString shotPath(const QString &name) { return QStringLiteral(ZU_TEST_ARTEFACTS "/") + name + ".png"; }

// The clock text under a device button ("hh:mm:ss"), empty when none.
QString nameOf(QWidget *button)
{
    // Takes the first label that has a text, so it also reads captions such as "Resume recording"
    // on the pause button. It ignores visibility: a hidden clock still returns "00:00:00".
    for (QLabel *label : button->findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            return label->text();
    }
    return QString();
}

// Tells whether the label that nameOf reads is switched on. isVisibleTo asks only about the
// widgets between label and button, so the answer holds even while the button itself is hidden.
// False as well when no label has a text.
bool nameShown(QWidget *button)
{
    for (QLabel *label : button->findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            return label->isVisibleTo(button);
    }
    return false;
}

} // namespace

// All tests share one process, one set of plug-ins and, as far as possible, one room, and they run
// in declaration order. A test that switches a button on therefore switches it off again, or the
// next one starts from the wrong state. Leaving the room comes late because it ends the shared
// visit, and the student's room is last because it needs another role.
class tst_RecordPlayPlugin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void manifestAndCatalogue();
    void joinMapReachesTheDevice();
    void teacherControls();
    void userActionsSendCommands_data();
    void userActionsSendCommands();
    void deviceRecordStartSendsNothingBack();
    void pauseAndResumeCarryTheClock();
    void clockWraps();
    void pageButtons_data();
    void pageButtons();
    void layoutFromTheDevice_data();
    void layoutFromTheDevice();
    void classroomList();
    void roomMuteGoesToTheDevice();
    void openAudioEventSendsOnce();
    void otherRoomsChangeNothing();
    void ownButtonsFollowTheOwnUser_data();
    void ownButtonsFollowTheOwnUser();
    void ownButtonsDisabledAndBack();
    void stageRequestGoesToTheDevice();
    void liveCourseFromThePopup();
    void leaveAnswers_data();
    void leaveAnswers();
    void studentRoom();

private:
    ZuCoreInterface *service(const QString &name) const;
    bool enterRoom(int role);
    void leaveRoom();
    QWidget *room() const { return ZuRoomMainControl::getInstance()->roomMainWidget(); }
    ZuToolButton *deviceButton(const char *name) const;
    ZuToolAction *toolAction(const QString &text) const;
    QObject *memberControl() const;
    QWidget *popup(const char *className) const;
    // Sends a known command from the client and waits for it: everything sent before it has arrived.
    bool syncMarker();
    void screenshot(QWidget *widget, const QString &name);

    PlatformPeer m_peer;
    std::unique_ptr<SigGatewayProcess> m_gateway;
    MosquittoBroker m_broker;
    std::unique_ptr<DeviceSimProcess> m_device;
    // The other members, s1 and s2, each in a process of its own. They join once and stay in the
    // room while the teacher leaves and comes back.
    std::vector<std::unique_ptr<ZuSdkHost>> m_students;
    // Belongs to the plug-in framework and is not deleted here.
    ctkPluginContext *m_context = nullptr;
    QList<QSharedPointer<ctkPlugin>> m_plugins;
    // True only after a complete join. init uses it to decide whether a room has to be entered, so
    // code that leaves the room by another way than leaveRoom has to clear it itself.
    bool m_inRoom = false;
};

// Every plug-in registers the same interface, so the service is told apart by a property it sets.
// That value is the short name, not the longer Plugin-SymbolicName of the manifest. Returns null
// when no plug-in has registered under the name.
ZuCoreInterface *tst_RecordPlayPlugin::service(const QString &name) const
{
    for (const ctkServiceReference &reference : m_context->getServiceReferences(ZuCoreInterface_iid)) {
        if (reference.getProperty(QStringLiteral("pluginSymbolicName")).toString() == name)
            return qobject_cast<ZuCoreInterface *>(m_context->getService(reference));
    }
    return nullptr;
}

// Starts everything from the bottom up: each peer needs the port of the one before it, the
// plug-ins need the framework, and the students connect last because the platform has to be
// running.
void tst_RecordPlayPlugin::initTestCase()
{
    QVERIFY(QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS)));
    m_gateway = std::make_unique<SigGatewayProcess>(QStringLiteral(SIGGATEWAY_PROGRAM));
    QVERIFY(m_gateway->start());
    // The gateway picks its port when it starts, so it has to run before the platform can be told
    // about it.
    QVERIFY(m_peer.start({ QString::number(m_gateway->port()) }));
    m_peer.setProperties(0);
    QVERIFY(m_broker.start());
    m_device = std::make_unique<DeviceSimProcess>(QStringLiteral(DEVICESIM_SCRIPT));
    // The simulator is a client of the broker and gets its port, which is known only once the
    // broker is up.
    QVERIFY(m_device->start(m_broker.port()));

    // The event admin plug-in carries the events that openAudioEventSendsOnce sends through the
    // main controller.
    QVERIFY(ctkPluginFrameworkLauncher::start(QStringLiteral("org.commontk.eventadmin")));
    m_context = ctkPluginFrameworkLauncher::getPluginContext();
    for (const char *file : { RECORDPLAY_PLUGIN, MEMBER_PLUGIN, ROOMMANAGER_PLUGIN }) {
        QSharedPointer<ctkPlugin> plugin = m_context->installPlugin(QUrl::fromLocalFile(QString::fromUtf8(file)));
        QVERIFY(plugin);
        plugin->start();
        m_plugins << plugin;
    }
    // A plug-in must have published its service while starting, and initInterface has to succeed
    // before enterRoom calls initContext. The name is the failure message, so the log tells which
    // one is missing.
    for (const char *name : { "ZuRecordPlayInteract", "ZuMember", "ZuRoomManager" })
        QVERIFY2(service(QLatin1String(name)) && service(QLatin1String(name))->initInterface(), name);
    // After the plug-ins: loading the session library they link initialises its statics again.
    SdkSession::mqttIp = QStringLiteral("127.0.0.1");
    // Set before the first room is entered, because the join has to reach the device over this
    // broker.
    SdkSession::mqttPort = m_broker.port();
    SdkSession::openDeviceRoom = true;

    QVERIFY(sdkself::connectSelf(m_peer.platform->port(), QStringLiteral("t")));
    for (int i = 0; i < 2; ++i) {
        auto host = std::make_unique<ZuSdkHost>(QStringLiteral(ZUSDKHOST_PROGRAM));
        const QString uuid = QStringLiteral("s%1").arg(i + 1);
        QVERIFY(startMember(*host, m_peer.platform->port(), uuid));
        // The students are in the room before the teacher, so the member list already has s1 to
        // show when the stage test looks for it.
        QVERIFY(joinRoom(*host, kRoom, info(uuid, 2)));
        m_students.push_back(std::move(host));
    }
}

// Takes things down from the users to the servers: first the room and the students, then the
// plug-ins, then the engine, and the broker only after the device that is connected to it.
void tst_RecordPlayPlugin::cleanupTestCase()
{
    if (m_inRoom)
        leaveRoom();
    m_students.clear();
    for (const auto &plugin : m_plugins)
        plugin->stop();
    rtc::Confera::destroy(); // the engine's threads end before the peers they talk to
    m_device.reset();
    m_broker.stop();
    m_gateway.reset();
}

// Runs before each test and also before each data row. It enters the room again as teacher when
// the last row has left it, which lets every row of leaveAnswers start inside a room.
void tst_RecordPlayPlugin::init()
{
    if (!m_inRoom)
        QVERIFY(enterRoom(1));
    // By default the device only records what it receives. A test that needs its echo switches the
    // answers on, and this undoes it for the next one. The stage code goes back to 0, the success
    // answer, for the same reason.
    QVERIFY(m_device->setAnswers(false));
    QVERIFY(m_device->setStageCode(0));
}

// Builds the room window first, then hands the plug-ins their context, and joins the session last,
// so that buttons and handlers exist when the first messages come in. The result is true only if
// the session reports success and the device has received the join.
bool tst_RecordPlayPlugin::enterRoom(int role)
{
    ZuMainController *controller = ZuMainController::getInstance();
    controller->setContext(nullptr); // the plug-ins are installed by the test itself
    controller->initRoom(role, 1, kRoom, true);
    controller->showRoom();
    // Given back once the window is up, since events sent later through the controller travel over
    // this context.
    controller->setContext(m_context);
    // For a student this gives {"mode":1,"role":2}; the plug-ins arrange their controls by it.
    const QString json = QStringLiteral("{\"mode\":1,\"role\":%1}").arg(role);
    for (const char *name : { "ZuRecordPlayInteract", "ZuMember", "ZuRoomManager" })
        service(QLatin1String(name))->initContext(json);
    LoginSession *login = LoginSession::getInstance();
    // Attached before the join is sent, so the result cannot arrive unseen.
    QSignalSpy joined(login, &LoginSession::joinRoomResult);
    const QJsonObject self = info(QStringLiteral("t"), role);
    UserSession::getInstance()->setUser(Sdk::User::fromVariantMap(self.toVariantMap()));
    // The room is joined several times in one run. Counting from here keeps the join of an earlier
    // visit from passing as this one.
    const int from = m_device->count();
    login->joinMqttRoom(kRoom, QString::fromUtf8(QJsonDocument(self).toJson(QJsonDocument::Compact)), joinMap());
    // The device is asked only if the session has joined. On failure the flag stays false, so init
    // tries again before the next test.
    m_inRoom = joined.wait(30000) && joined.last().at(1).toBool()
        && !m_device->waitCommand(from, "room", "join").isEmpty();
    return m_inRoom;
}

// Closes the room window, then leaves the session, and waits until the window is gone. The check
// returns from the function when it fails, so the flag is cleared only after the window has really
// disappeared.
void tst_RecordPlayPlugin::leaveRoom()
{
    ZuMainController::getInstance()->quitRoom();
    LoginSession::getInstance()->leaveRoom();
    QTRY_VERIFY(!room());
    m_inRoom = false;
}

// Looked up at each call, because entering a room again creates a new window and an old pointer
// would dangle. Null when there is no room or no such button.
ZuToolButton *tst_RecordPlayPlugin::deviceButton(const char *name) const
{
    return room() ? room()->findChild<ZuToolButton *>(QLatin1String(name)) : nullptr;
}

// The buttons for camera, microphone and members are found by their visible text, so this works
// only while the texts are shown in English.
ZuToolAction *tst_RecordPlayPlugin::toolAction(const QString &text) const
{
    for (ZuToolAction *action : room() ? room()->findChildren<ZuToolAction *>() : QList<ZuToolAction *>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// The class comes from the member plug-in and is known here only by name. That is also why the
// tests attach their spies to it with SIGNAL strings instead of member pointers.
QObject *tst_RecordPlayPlugin::memberControl() const
{
    for (QObject *object : room() ? room()->findChildren<QObject *>() : QList<QObject *>()) {
        if (object->inherits("ZuMemberControl"))
            return object;
    }
    return nullptr;
}

// Pop-ups are windows of their own and not children of the room, so all top-level widgets are
// searched. A hidden pop-up is found too; the caller checks visibility where it matters.
QWidget *tst_RecordPlayPlugin::popup(const char *className) const
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->inherits(className))
            return top;
    }
    return nullptr;
}

// Makes "nothing was sent" testable without a fixed wait: once the marker has arrived, any earlier
// command has as well. The marker is itself a command, so each call adds one to the device's list
// and the expected sizes include it.
bool tst_RecordPlayPlugin::syncMarker()
{
    const int from = m_device->count();
    MsgSession::getInstance()->senMqttCmd(
        QStringLiteral("marker"), QStringLiteral("sync"), QByteArrayLiteral("{\"roomid\":\"r1\"}"));
    return !m_device->waitCommand(from, "marker", "sync").isEmpty();
}

void tst_RecordPlayPlugin::screenshot(QWidget *widget, const QString &name)
{
    QVERIFY(widget->grab().save(shotPath(name)));
}

// Both files are resources inside the plug-in's library, so they can be read here only because
// initTestCase has loaded it.
void tst_RecordPlayPlugin::manifestAndCatalogue()
{
    QFile file(QStringLiteral(":/ZuRecordPlayInteract/META-INF/MANIFEST.MF"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const char *line : { "Plugin-SymbolicName: ZuRecordPlayInteract.Chengling", "Plugin-ActivationPolicy: eager",
             "Plugin-Category: ZuRecordPlayInteract", "Plugin-Name: ZuRecordPlayInteract",
             "Plugin-Description: A plugin for chengling teaching", "Plugin-Version: 1.0.0" })
        QVERIFY2(text.contains(QLatin1String(line)), line);
    // Loaded into a local object and not installed in the application, so the buttons keep the
    // English texts by which toolAction finds them.
    QTranslator catalogue;
    QVERIFY(catalogue.load(QStringLiteral(":/trans/ZuRecordPlayInteract_CN")));
    QCOMPARE(catalogue.translate("ZuRecordPlayInteractImpl", "Camera"), QStringLiteral("摄像头"));
    QCOMPARE(catalogue.translate("ZuRecordPlayInteractImpl", "Mic"), QStringLiteral("麦克风"));
}

void tst_RecordPlayPlugin::joinMapReachesTheDevice()
{
    // Searches from the start of the record, since init sent the join before this test began; the
    // last entry is the newest visit.
    const QList<QJsonObject> joins = m_device->commandsAfter(0, "room", "join");
    QVERIFY(!joins.isEmpty());
    QJsonObject expected = QJsonObject::fromVariantMap(joinMap());
    expected.insert("roomid", kRoom);
    // The room is named twice, once in the record's own room field and once as roomid in the data;
    // both have to agree.
    QCOMPARE(joins.last()["room"].toString(), kRoom);
    QCOMPARE(joins.last()["data"].toObject(), expected);
}

// Checks the bar as it stands right after joining, so it has to run before the tests that record
// or turn pages.
void tst_RecordPlayPlugin::teacherControls()
{
    for (const char *name : { "liveStack", "twoStreamButton", "lockButton", "recordButton", "classroomButton",
             "layoutButton", "pageUpButton", "pageDownButton" }) {
        QWidget *widget = room()->findChild<QWidget *>(QLatin1String(name));
        QVERIFY2(widget && widget->isVisible(), name);
    }
    // There is nothing to pause until a recording runs; deviceRecordStartSendsNothingBack sees the
    // button appear and go again.
    QVERIFY(!deviceButton("pauseButton")->isVisible());
    QVERIFY(!deviceButton("pageUpButton")->isEnabled()); // until the device reports its pages
    QVERIFY(!deviceButton("pageDownButton")->isEnabled());
    QVERIFY(toolAction(QStringLiteral("Camera")) && toolAction(QStringLiteral("Mic")));
    // The picture's name prefix is how the tests read a button's state; ownButtonsFollowTheOwnUser
    // goes through the other values.
    QCOMPARE(toolAction(QStringLiteral("Camera"))->stypePre(), QStringLiteral(":/images/camera_open"));
    QCOMPARE(toolAction(QStringLiteral("Mic"))->stypePre(), QStringLiteral(":/images/mic_open"));
    screenshot(room(), QStringLiteral("recordplay_teacher"));
}

// The rows of one button build on each other: the first click switches it on, the second off. A
// "stop" row run alone would be the first click and send the start.
void tst_RecordPlayPlugin::userActionsSendCommands_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QJsonObject>("data");
    const QJsonObject room { { "roomid", "r1" } };
    QTest::newRow("record") << "recordButton" << "record" << "start" << QJsonObject { { "roomid", "r1" }, { "time", 0 } };
    // Still 0 because the second click follows within the first second of the recording.
    QTest::newRow("record again: stop") << "recordButton" << "record" << "stop"
                                        << QJsonObject { { "roomid", "r1" }, { "time", 0 } };
    QTest::newRow("two-stream on") << "twoStreamButton" << "double" << "start" << room;
    QTest::newRow("two-stream off") << "twoStreamButton" << "double" << "stop" << room;
    QTest::newRow("lock on") << "lockButton" << "lock" << "open" << room;
    QTest::newRow("lock off") << "lockButton" << "lock" << "close" << room;
    // Camera and microphone send a bare click without the wanted state; unlike the lock button
    // there is no open or close in the command.
    QTest::newRow("camera") << "Camera" << "selfvideo" << "click" << room;
    QTest::newRow("microphone") << "Mic" << "selfaudio" << "click" << room;
}

// One command per action, with exactly its data.
void tst_RecordPlayPlugin::userActionsSendCommands()
{
    QFETCH(QString, button);
    QFETCH(QString, type);
    QFETCH(QString, action);
    QFETCH(QJsonObject, data);
    // Names ending in "Button" are object names on the tool bar, the others are the visible texts
    // of tool actions: "lockButton" goes to deviceButton, "Mic" to toolAction.
    QAbstractButton *target = button.endsWith(QLatin1String("Button"))
        ? static_cast<QAbstractButton *>(deviceButton(button.toUtf8().constData()))
        : static_cast<QAbstractButton *>(toolAction(button));
    QVERIFY(target);
    const int from = m_device->count();
    QTest::mouseClick(target, Qt::LeftButton);
    QVERIFY(syncMarker());
    const QList<QJsonObject> sent = m_device->commandsAfter(from);
    // The exact size also catches a second command caused by the same click, as it would arrive
    // ahead of the marker.
    QCOMPARE(sent.size(), 2); // the command, then the marker
    QCOMPARE(sent.first()["type"].toString(), type);
    QCOMPARE(sent.first()["action"].toString(), action);
    QCOMPARE(sent.first()["data"].toObject(), data);
}

// A start from the device has to switch the button without acting like a click. If the change were
// sent back, the device would get its own command again and the two could keep triggering each
// other.
void tst_RecordPlayPlugin::deviceRecordStartSendsNothingBack()
{
    ZuToolButton *record = deviceButton("recordButton");
    const int from = m_device->count();
    QVERIFY(m_device->emitCommand(kRoom, "record", "start", { { "roomid", kRoom }, { "time", 125 } }));
    // 125 seconds are 2 minutes and 5 seconds, so the clock takes over the device's time instead
    // of starting at 0.
    QTRY_COMPARE(nameOf(record), QStringLiteral("00:02:05"));
    QVERIFY(record->isChecked());
    QVERIFY(nameShown(record));
    QVERIFY(deviceButton("pauseButton")->isVisible());
    // No further command came, so the client counts on by itself.
    QTRY_COMPARE_WITH_TIMEOUT(nameOf(record), QStringLiteral("00:02:06"), 5000);
    QVERIFY(syncMarker());
    QCOMPARE(m_device->commandsAfter(from).size(), 1); // the marker only
    QVERIFY(m_device->emitCommand(kRoom, "record", "stop", { { "roomid", kRoom } }));
    QTRY_VERIFY(!record->isChecked());
    // The text goes back to zero and the label is hidden, which are two separate steps; nameOf
    // alone would not notice a clock left on display.
    QCOMPARE(nameOf(record), QStringLiteral("00:00:00"));
    QVERIFY(!nameShown(record));
    QVERIFY(!deviceButton("pauseButton")->isVisible());
    QVERIFY(syncMarker());
    // Counted from the same start as before, so these are the two markers and nothing else.
    QCOMPARE(m_device->commandsAfter(from).size(), 2);
}

// Paused at 00:01:10, both the pause and the resume carry 70; the clock goes on from there.
void tst_RecordPlayPlugin::pauseAndResumeCarryTheClock()
{
    // The device's answers are off, so the changes of caption and clock seen after a click come
    // from the client alone.
    ZuToolButton *record = deviceButton("recordButton");
    ZuToolButton *pause = deviceButton("pauseButton");
    QVERIFY(m_device->emitCommand(kRoom, "record", "start", { { "roomid", kRoom }, { "time", 70 } }));
    QTRY_COMPARE(nameOf(record), QStringLiteral("00:01:10"));
    const int from = m_device->count();
    QTest::mouseClick(pause, Qt::LeftButton); // at once: no tick in between
    QCOMPARE(nameOf(pause), QStringLiteral("Resume recording"));
    // Longer than one tick, so a clock that kept running would show 00:01:11 by now.
    QTest::qWait(1500); // paused: the clock stands
    QCOMPARE(nameOf(record), QStringLiteral("00:01:10"));
    QTest::mouseClick(pause, Qt::LeftButton);
    QCOMPARE(nameOf(pause), QStringLiteral("Pause recording"));
    QVERIFY(!m_device->waitCommand(from, "record", "resume").isEmpty());
    // Filtered by type and read only after the resume has arrived, so the pause before it is in
    // the list as well.
    const QList<QJsonObject> sent = m_device->commandsAfter(from, "record");
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(0)["action"].toString(), QStringLiteral("pause"));
    QCOMPARE(sent.at(0)["data"].toObject()["time"].toInt(), 70);
    QCOMPARE(sent.at(1)["action"].toString(), QStringLiteral("resume"));
    QCOMPARE(sent.at(1)["data"].toObject()["time"].toInt(), 70);
    QTRY_COMPARE_WITH_TIMEOUT(nameOf(record), QStringLiteral("00:01:11"), 5000);
    QTest::mouseClick(record, Qt::LeftButton); // stop: the elapsed seconds, then the clock is reset
    const QJsonObject stop = m_device->waitCommand(from, "record", "stop");
    // The clock was seen at 71 seconds, but another tick may pass before the click, so only the
    // lower bound is certain.
    QVERIFY(stop["data"].toObject()["time"].toInt() >= 71);
    QCOMPARE(nameOf(record), QStringLiteral("00:00:00"));
    QVERIFY(!nameShown(record));
}

void tst_RecordPlayPlugin::clockWraps()
{
    ZuToolButton *record = deviceButton("recordButton");
    // 86399 is the last second of a day. One tick later the counter holds 86400, which is shown
    // modulo 24 hours as 00:00:00.
    QVERIFY(m_device->emitCommand(kRoom, "record", "start", { { "roomid", kRoom }, { "time", 86399 } }));
    QTRY_COMPARE(nameOf(record), QStringLiteral("23:59:59"));
    QTRY_COMPARE_WITH_TIMEOUT(nameOf(record), QStringLiteral("00:00:00"), 5000);
    const int from = m_device->count();
    QTest::mouseClick(deviceButton("pauseButton"), Qt::LeftButton);
    const QJsonObject paused = m_device->waitCommand(from, "record", "pause");
    QVERIFY(paused["data"].toObject()["time"].toInt() >= 86400); // the counter keeps counting
    // Stops the recording from the device's side, so the next tests find the record button
    // released.
    QVERIFY(m_device->emitCommand(kRoom, "record", "stop", { { "roomid", kRoom } }));
    QTRY_VERIFY(!record->isChecked());
}

// Up is enabled when there is a page before the current one, down when there is one after it. The
// rows cover both ends, the middle and a single page, where both are off.
void tst_RecordPlayPlugin::pageButtons_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("max");
    QTest::addColumn<bool>("upEnabled");
    QTest::addColumn<bool>("downEnabled");
    QTest::newRow("1 of 1") << 1 << 1 << false << false;
    QTest::newRow("2 of 5") << 2 << 5 << true << true;
    QTest::newRow("5 of 5") << 5 << 5 << true << false;
    QTest::newRow("1 of 5") << 1 << 5 << false << true;
}

void tst_RecordPlayPlugin::pageButtons()
{
    QFETCH(int, current);
    QFETCH(int, max);
    QFETCH(bool, upEnabled);
    QFETCH(bool, downEnabled);
    ZuToolButton *up = deviceButton("pageUpButton");
    ZuToolButton *down = deviceButton("pageDownButton");
    QVERIFY(m_device->emitCommand(kRoom, "page", "changed", { { "roomid", kRoom }, { "curpage", current },
                                                                  { "maxpage", max } }));
    // Some rows leave the buttons as they were, so there is no change to wait for. The lock
    // command sent afterwards serves as the mark: once its button is checked, the page report has
    // been handled.
    QVERIFY(m_device->emitCommand(kRoom, "lock", "open", { { "roomid", kRoom } })); // arrives after it
    QTRY_VERIFY(deviceButton("lockButton")->isChecked());
    QCOMPARE(up->isEnabled(), upEnabled);
    QCOMPARE(down->isEnabled(), downEnabled);
    QVERIFY(m_device->emitCommand(kRoom, "lock", "close", { { "roomid", kRoom } }));
    QTRY_VERIFY(!deviceButton("lockButton")->isChecked());
    // Only possible when the button is enabled, since a disabled one ignores the click. The
    // command carries just the room and no page number: the device decides where it lands.
    if (downEnabled) { // the user pages on; the device answers with its page
        QVERIFY(m_device->setAnswers(true));
        const int from = m_device->count();
        QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(m_device->waitCommand(from, "page", "down")["data"].toObject(), (QJsonObject { { "roomid", kRoom } }));
    }
}

// The accepted types shown here are one above the button's id: type 2 checks id 1 and type 4
// checks id 3. 0 and 5 lie just outside on either side and must not change the choice.
void tst_RecordPlayPlugin::layoutFromTheDevice_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("checkedId"); // -1: unchanged
    QTest::newRow("type 2") << 2 << 1;
    QTest::newRow("type 0 changes nothing") << 0 << -1;
    QTest::newRow("type 5 changes nothing") << 5 << -1;
    QTest::newRow("type 4") << 4 << 3;
}

void tst_RecordPlayPlugin::layoutFromTheDevice()
{
    QFETCH(int, type);
    QFETCH(int, checkedId);
    // The pop-up exists as soon as the room does, though nobody has opened it, so a layout from
    // the device is not lost.
    QWidget *layouts = popup("ZuLayoutPopWidget");
    QVERIFY(layouts);
    QButtonGroup *group = layouts->findChild<QButtonGroup *>();
    // Read in each row because the choice carries over: after the first row it is 1, and the two
    // rows that change nothing have to leave it there.
    const int before = group->checkedId();
    const int from = m_device->count();
    QVERIFY(m_device->emitCommand(kRoom, "layout", "select", { { "roomid", kRoom }, { "type", type } }));
    // The mark that the layout command has been handled, needed most for the rows in which nothing
    // is to happen.
    QVERIFY(m_device->emitCommand(kRoom, "lock", "open", { { "roomid", kRoom } }));
    QTRY_VERIFY(deviceButton("lockButton")->isChecked());
    QCOMPARE(group->checkedId(), checkedId < 0 ? before : checkedId);
    QVERIFY(m_device->emitCommand(kRoom, "lock", "close", { { "roomid", kRoom } }));
    QTRY_VERIFY(!deviceButton("lockButton")->isChecked());
    QVERIFY(syncMarker());
    // Only the marker: checking the layout from the device's command must not send a select as a
    // click would.
    QCOMPARE(m_device->commandsAfter(from).size(), 1); // nothing went back
}

// The device's list: a user with video muted is left out, so the entries keep the list's indices 0 and
// 2; presses select and cancel through the device, whose echo the pop-up mirrors.
void tst_RecordPlayPlugin::classroomList()
{
    QTest::mouseClick(deviceButton("classroomButton"), Qt::LeftButton);
    QWidget *classrooms = popup("ZuClassroomListPopWidget");
    QTRY_VERIFY(classrooms->isVisible());
    // "video" comes once as a number and once as the text "true", and both count as on. c2 has
    // video too, but its mute flag removes it.
    const QJsonArray users { QJsonObject { { "userId", "c1" }, { "name", "Room 101" }, { "video", 1 } },
        QJsonObject { { "userId", "c2" }, { "name", "Room 102" }, { "video", 1 }, { "videoMute", 1 } },
        QJsonObject { { "userId", "c3" }, { "name", "Room 103" }, { "video", "true" } } };
    QVERIFY(m_device->emitCommand(kRoom, "vth", "list", { { "roomid", kRoom }, { "userlist", users } }));
    QButtonGroup *group = classrooms->findChild<QButtonGroup *>();
    QTRY_COMPARE(group->buttons().size(), 2);
    // The buttons carry the user id as object name, while their group id is the place in the
    // device's full list. With c2 left out, c3 therefore keeps 2 and does not move up to 1.
    QCOMPARE(group->id(classrooms->findChild<QAbstractButton *>("c1")), 0);
    QCOMPARE(group->id(classrooms->findChild<QAbstractButton *>("c3")), 2);
    screenshot(classrooms, QStringLiteral("recordplay_classrooms"));

    // From here on the device echoes what it gets, and the checked entry is expected to follow
    // that echo.
    QVERIFY(m_device->setAnswers(true));
    const int from = m_device->count();
    QAbstractButton *c3 = classrooms->findChild<QAbstractButton *>("c3");
    clickInside(c3, c3->rect().center());
    QCOMPARE(m_device->waitCommand(from, "vth", "select")["data"].toObject(),
        (QJsonObject { { "roomid", kRoom }, { "userid", "c3" } }));
    QTRY_COMPARE(group->checkedId(), 2);
    // Pressing the entry that is already selected cancels it.
    clickInside(c3, c3->rect().center());
    QCOMPARE(m_device->waitCommand(from, "vth", "cancel")["data"].toObject()["userid"].toString(), QStringLiteral("c3"));
    QTRY_COMPARE(group->checkedId(), -1); // none checked
    QVERIFY(m_device->setAnswers(false));
    // c9 is not in the list and must leave the pop-up alone. It is sent before c1, so by the time
    // c1 is checked it has already been dealt with.
    QVERIFY(m_device->emitCommand(kRoom, "vth", "select", { { "roomid", kRoom }, { "userid", "c9" } })); // unlisted
    QVERIFY(m_device->emitCommand(kRoom, "vth", "select", { { "roomid", kRoom }, { "userid", "c1" } }));
    QTRY_COMPARE(group->checkedId(), 0);
    classrooms->hide();
    // The button follows the pop-up: hiding it by other means than a click has to release the
    // button too.
    QTRY_VERIFY(!deviceButton("classroomButton")->isChecked());
}

void tst_RecordPlayPlugin::roomMuteGoesToTheDevice()
{
    // "open" stands for the mute being switched on, so true gives "open" and false "close". The
    // message is posted asynchronously, which is why the command is waited for.
    for (bool mute : { true, false }) {
        const int from = m_device->count();
        QVERIFY(GetMessageDispatcher()->PostLfMessageAsync(DEF_ROOM_AUTOMUTE, mute));
        const QJsonObject sent = m_device->waitCommand(from, "roomaudio", mute ? "open" : "close");
        QCOMPARE(sent["data"].toObject(), (QJsonObject { { "roomid", kRoom } }));
    }
}

// The event is handled on the GUI thread after the handler returned, and sends one command.
void tst_RecordPlayPlugin::openAudioEventSendsOnce()
{
    const int from = m_device->count();
    // Events on this topic are told apart by their title. The second one has an unknown title and
    // must not send anything.
    ZuMainController::getInstance()->sendCtkMsg(QStringLiteral("org/chengling/ZuRemote/user"),
        { { QStringLiteral("title"), QStringLiteral("openAudio") }, { QStringLiteral("data"), QString() } });
    ZuMainController::getInstance()->sendCtkMsg(QStringLiteral("org/chengling/ZuRemote/user"),
        { { QStringLiteral("title"), QStringLiteral("somethingElse") } });
    QVERIFY(!m_device->waitCommand(from, "selfaudio", "click").isEmpty());
    QVERIFY(syncMarker());
    // The click and the marker; one more would mean that the event was handled twice or that the
    // unknown title was taken as well.
    QCOMPARE(m_device->commandsAfter(from).size(), 2);
}

// Neither a command on another room's topic nor one on this room's topic naming another room changes
// the tool bar or the member control.
void tst_RecordPlayPlugin::otherRoomsChangeNothing()
{
    // Attached before the commands go out; both have to stay at zero although each round sends a
    // mute and a stage error.
    QSignalSpy roomAudio(memberControl(), SIGNAL(roomAudioChanged(bool)));
    QSignalSpy errors(memberControl(), SIGNAL(errorString(QString)));
    // The first round uses the other room's topic and the second this room's topic with the other
    // room in the data, so both the topic and the roomid have to be respected.
    for (const QString &topicRoom : { QStringLiteral("r9"), kRoom }) {
        const QJsonObject other { { "roomid", "r9" } };
        QVERIFY(m_device->emitCommand(topicRoom, "lock", "open", other));
        QVERIFY(m_device->emitCommand(topicRoom, "record", "start", { { "roomid", "r9" }, { "time", 5 } }));
        QVERIFY(m_device->emitCommand(topicRoom, "roomaudio", "open", other));
        QVERIFY(m_device->emitCommand(topicRoom, "stage", "error", { { "roomid", "r9" }, { "code", -1 } }));
    }
    // Belongs to this room and is sent after all the others, so its visible effect tells that they
    // have been passed over.
    QVERIFY(m_device->emitCommand(kRoom, "double", "start", { { "roomid", kRoom } })); // the last one
    QTRY_VERIFY(deviceButton("twoStreamButton")->isChecked());
    QVERIFY(!deviceButton("lockButton")->isChecked());
    QVERIFY(!deviceButton("recordButton")->isChecked());
    QCOMPARE(roomAudio.size(), 0);
    QCOMPARE(errors.size(), 0);
    // The counter-check: the same command with the right room does reach the member control, so
    // the zeros above do not come from a spy that hears nothing.
    QVERIFY(m_device->emitCommand(kRoom, "roomaudio", "open", { { "roomid", kRoom } }));
    QTRY_VERIFY_WITH_TIMEOUT(!roomAudio.isEmpty(), 10000);
    QCOMPARE(roomAudio.first().at(0).toBool(), true);
    QVERIFY(m_device->emitCommand(kRoom, "double", "stop", { { "roomid", kRoom } }));
    QTRY_VERIFY(!deviceButton("twoStreamButton")->isChecked());
}

// A flag left out counts as off. For the microphone a raised hand takes precedence over the audio
// state, with one picture for a plain hand and another when muted as well; for the camera the mute
// outweighs the video flag.
void tst_RecordPlayPlugin::ownButtonsFollowTheOwnUser_data()
{
    QTest::addColumn<QJsonObject>("flags");
    QTest::addColumn<QString>("mic");
    QTest::addColumn<QString>("camera");
    QTest::newRow("audio and video on") << QJsonObject { { "audio", true }, { "video", true } }
                                        << ":/images/mic_open" << ":/images/camera_open";
    QTest::newRow("both off") << QJsonObject {} << ":/images/mic_close" << ":/images/camera_close";
    QTest::newRow("both muted") << QJsonObject { { "audioMute", true }, { "videoMute", true }, { "video", true } }
                                << ":/images/mic_mute" << ":/images/camera_mute";
    QTest::newRow("hand raised") << QJsonObject { { "hand", true }, { "audio", true } } << ":/images/icon_hand"
                                 << ":/images/camera_close";
    QTest::newRow("muted with a raised hand") << QJsonObject { { "hand", true }, { "audioMute", true } }
                                              << ":/images/icon_handing" << ":/images/camera_close";
}

// Updates of the own user reach the room and come back; the buttons follow them.
void tst_RecordPlayPlugin::ownButtonsFollowTheOwnUser()
{
    QFETCH(QJsonObject, flags);
    QFETCH(QString, mic);
    QFETCH(QString, camera);
    // Starts from a plain teacher record each time, so flags of the previous row do not linger.
    QJsonObject self = info(QStringLiteral("t"), 1);
    for (auto it = flags.begin(); it != flags.end(); ++it)
        self.insert(it.key(), it.value());
    UserSession::getInstance()->updateUserinfo(kRoom, Sdk::User::fromVariantMap(self.toVariantMap()));
    ZuToolAction *micButton = toolAction(QStringLiteral("Mic"));
    ZuToolAction *cameraButton = toolAction(QStringLiteral("Camera"));
    // The update goes out to the room and back before the buttons change, hence the long limit.
    QTRY_COMPARE_WITH_TIMEOUT(micButton->stypePre(), mic, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(cameraButton->stypePre(), camera, 20000);
    QVERIFY(micButton->isEnabled() && cameraButton->isEnabled());
}

// State 0 needs an own record without a user id, which no room sends: the session library's update signal is
// raised here for it. A later real update of the own user enables both buttons again.
void tst_RecordPlayPlugin::ownButtonsDisabledAndBack()
{
    ZuToolAction *micButton = toolAction(QStringLiteral("Mic"));
    ZuToolAction *cameraButton = toolAction(QStringLiteral("Camera"));
    // A copy taken before the id is cleared, since the next line alters the session's own record
    // in place.
    const Sdk::User saved = UserSession::getInstance()->self();
    UserSession::getInstance()->self().setUserId(QString());
    // Raised directly, so the slots have run when emit returns and the pictures can be compared
    // without waiting.
    emit UserSession::getInstance()->userUpdate(Sdk::User());
    QCOMPARE(micButton->stypePre(), QStringLiteral(":/images/mic_disabled"));
    QCOMPARE(cameraButton->stypePre(), QStringLiteral(":/images/camera_disabled"));
    QVERIFY(!micButton->isEnabled() && !cameraButton->isEnabled());
    // The real record has to be back before the update below, as it and the later tests rely on
    // the own user being known as t.
    UserSession::getInstance()->setUser(saved);
    QJsonObject self = info(QStringLiteral("t"), 1);
    self.insert("audio", true);
    self.insert("video", true);
    UserSession::getInstance()->updateUserinfo(kRoom, Sdk::User::fromVariantMap(self.toVariantMap()));
    QTRY_COMPARE_WITH_TIMEOUT(micButton->stypePre(), QStringLiteral(":/images/mic_open"), 20000);
    QTRY_VERIFY(micButton->isEnabled() && cameraButton->isEnabled());
    QCOMPARE(cameraButton->stypePre(), QStringLiteral(":/images/camera_open"));
}

// The member control puts a student on stage through the device (a click on the stage place of the
// student's row); the device's refusals come back as texts.
void tst_RecordPlayPlugin::stageRequestGoesToTheDevice()
{
    QObject *control = memberControl();
    QVERIFY(control);
    // The member window is reached through the control's parent; isWidgetType makes sure the cast
    // is valid.
    QWidget *window = control->parent()->isWidgetType() ? static_cast<QWidget *>(control->parent()) : nullptr;
    QVERIFY(window);
    // The button is clicked only if the window is hidden, so that a window already open is not
    // closed by it.
    if (!window->isVisible())
        QTest::mouseClick(toolAction(QStringLiteral("Member")), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QListView *list = window->findChild<QListView *>(QStringLiteral("listView"));
    // Finds the row by user id at every call, because the order of the list may change between the
    // clicks. Gives -1 while the student is not listed yet.
    auto rowOf = [list](const QString &id) {
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            if (list->model()->index(row, 0).data().value<Sdk::User>().userId() == id)
                return row;
        }
        return -1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(rowOf(QStringLiteral("s1")) >= 0, 20000);
    QSignalSpy errors(control, SIGNAL(errorString(QString)));
    int expected = 0;
    // 0 is the accepted request and has to stay silent; -1 and -2 are refusals with a text each,
    // so expected ends at 2.
    for (int code : { 0, -1, -2 }) {
        QVERIFY(m_device->setStageCode(code));
        QVERIFY(m_device->setAnswers(true));
        const int from = m_device->count();
        const QRect row = list->visualRect(list->model()->index(rowOf(QStringLiteral("s1")), 0));
        // The row reacts by position, not through a button: the point is 622 pixels from its left
        // edge and 30 below its top, within the stage place. It has to move along if the row's
        // layout changes.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 602 + 20, row.top() + 30));
        QCOMPARE(m_device->waitCommand(from, "stage", "on")["data"].toObject(),
            (QJsonObject { { "userid", "s1" }, { "roomid", kRoom } }));
        if (code != 0) {
            ++expected;
            QTRY_COMPARE_WITH_TIMEOUT(errors.size(), expected, 10000);
            QCOMPARE(errors.last().at(0).toString(),
                code == -1 ? QStringLiteral("stage user error") : QStringLiteral("Maximum number of members on stage"));
        }
    }
    // Checked again at the end, so that a late text for the accepted request is noticed as well.
    QCOMPARE(errors.size(), 2);
    window->hide();
}

// The live pop-up of the teacher: the classroom's courses from the platform stand-in under their dates,
// a start that reaches the device with the course's length, and the live page the device's answer opens.
void tst_RecordPlayPlugin::liveCourseFromThePopup()
{
    ZuMainController::getInstance()->setSettings(QStringLiteral("user"), QStringLiteral("mqttRoomId"), "301");
    QTest::mouseClick(deviceButton("liveButton"), Qt::LeftButton);
    QWidget *live = popup("ZuLivePopWidget");
    QTRY_VERIFY(live && live->isVisible());
    QListView *list = live->findChild<QListView *>();
    // Five rows for three courses, because each of the two dates takes a row of its own.
    QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(), 5, 20000);
    QStringList rows;
    for (int i = 0; i < 5; ++i) {
        const QModelIndex index = list->model()->index(i, 0);
        // Qt::UserRole marks a heading, whose date is in Qt::UserRole + 2; any other row is noted
        // as "course". The list then shows grouping and order in one comparison.
        rows << (index.data(Qt::UserRole).toBool() ? index.data(Qt::UserRole + 2).toString() : QStringLiteral("course"));
    }
    QCOMPARE(rows, (QStringList { "2021-08-25", "course", "course", "2021-08-26", "course" }));
    screenshot(live, QStringLiteral("recordplay_live_list"));

    QVERIFY(m_device->setAnswers(true));
    const int from = m_device->count();
    // Row 0 is the date heading, so row 1 is the first course, the one the device has to receive
    // as L1.
    const QRect row = list->visualRect(list->model()->index(1, 0));
    clickInside(list->viewport(), QPoint(row.left() + 330, row.top() + 30));
    const QJsonObject started = m_device->waitCommand(from, "live", "start");
    // The length goes along in seconds: 2400 are the 40 minutes from 08:00 to 08:40 that the live
    // page shows below.
    QCOMPARE(started["data"].toObject(),
        (QJsonObject { { "roomid", kRoom }, { "time", 0 }, { "liveid", "L1" }, { "duration", 2400 } }));
    QTRY_VERIFY(!live->isVisible());
    QStackedWidget *liveStack = room()->findChild<QStackedWidget *>(QStringLiteral("liveStack"));
    // Page 0 of the stack holds the button for starting a live course and page 1 the one with the
    // running clock.
    QCOMPARE(liveStack->currentIndex(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(nameOf(deviceButton("livingButton")), QStringLiteral("00:00:01"), 5000);
    QTest::mouseClick(deviceButton("livingButton"), Qt::LeftButton); // reopens on the live page
    QTRY_VERIFY(live->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(live->findChildren<QLabel *>().size() > 0, 5000);
    // Looks at visible labels only, since hidden ones in the pop-up may hold texts too.
    auto labelShows = [live](const QString &text) {
        for (QLabel *label : live->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text() == text)
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(labelShows(QStringLiteral("Optics, part one")), 20000);
    QVERIFY(labelShows(QStringLiteral("08:00-08:40")));
    // The clock goes on while the page loads, so either of two neighbouring seconds is accepted.
    QTRY_VERIFY(labelShows(QStringLiteral("00:00:02")) || labelShows(QStringLiteral("00:00:03")));
    screenshot(live, QStringLiteral("recordplay_live_page"));

    // A new starting point, so that only commands after the start of the course are searched for
    // the stop.
    const int stopFrom = m_device->count();
    for (QAbstractButton *button : live->findChildren<QAbstractButton *>()) {
        // The stop button is recognised by its class and by being visible; visibility is asked
        // again for each button, since a click may already have closed the pop-up.
        if (button->isVisible() && button->inherits("ZuImageButton"))
            clickInside(button, button->rect().center()); // the stop button
    }
    // The clock has been seen at 2 seconds or more, so the time sent cannot be lower.
    QVERIFY(m_device->waitCommand(stopFrom, "live", "stop")["data"].toObject()["time"].toInt() >= 2);
    QTRY_COMPARE(liveStack->currentIndex(), 0);
    QCOMPARE(nameOf(deviceButton("livingButton")), QStringLiteral("00:00:00"));
    QTRY_VERIFY(!live->isVisible());
}

// The row that stays in the room comes last; the three before it end the visit, and init enters
// the room again after each.
void tst_RecordPlayPlugin::leaveAnswers_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("leaves");
    QTest::addColumn<QString>("tip"); // empty: none
    QTest::newRow("ok") << 0 << true << QString();
    QTest::newRow("device offline") << -1 << true << "The recording equipment has gone offline";
    QTest::newRow("device used elsewhere") << -2 << true << "Embedded devices have been used";
    QTest::newRow("other code: stays") << -5 << false << QString();
}

// Through the room manager: ok, -1 and -2 end in the hall with reasons 1, -2 and -3.
void tst_RecordPlayPlugin::leaveAnswers()
{
    QFETCH(int, code);
    QFETCH(bool, leaves);
    QFETCH(QString, tip);
    QVERIFY(m_device->emitCommand(kRoom, "room", "leave", { { "roomid", kRoom }, { "code", code } }));
    if (!leaves) {
        // Staying has no visible sign, so a lock command is sent after the answer: once it has
        // worked, the answer has been handled and the room is still there.
        QVERIFY(m_device->emitCommand(kRoom, "lock", "open", { { "roomid", kRoom } }));
        QTRY_VERIFY(deviceButton("lockButton")->isChecked());
        QVERIFY(room());
        QVERIFY(m_device->emitCommand(kRoom, "lock", "close", { { "roomid", kRoom } }));
        QTRY_VERIFY(!deviceButton("lockButton")->isChecked());
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!room(), 20000);
    QWidget *hall = ZuHallMainControl::getInstance()->hallMainWidget();
    QTRY_VERIFY(hall && hall->isVisible());
    // Gathers the texts of all visible tips. A tip may be a child of the hall or a window of its
    // own, so both places are searched.
    auto tipShown = [hall] {
        QStringList texts;
        QList<QWidget *> tips = hall->findChildren<QWidget *>();
        tips += QApplication::topLevelWidgets();
        for (QWidget *tipWidget : tips) {
            if (tipWidget->isVisible() && tipWidget->inherits("CFloatTipsWidget")) {
                for (QLabel *label : tipWidget->findChildren<QLabel *>())
                    texts << label->text();
            }
        }
        return texts;
    };
    if (!tip.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(tipShown().contains(tip), 5000);
    QTest::qWait(1000); // a tip would show 500 ms after the hall
    // For the plain "ok" there must be no tip at all, which can be judged only after the wait
    // above.
    if (tip.isEmpty())
        QCOMPARE(tipShown(), QStringList());
    LoginSession::getInstance()->leaveRoom(); // the device rows leave the session room to the caller
    ZuHallMainControl::getInstance()->quitHall();
    // Cleared by hand because this way out does not pass through leaveRoom; otherwise init would
    // believe the room was still open.
    m_inRoom = false;
}

// A student's room: the teacher-only controls are hidden, yet still follow the device.
void tst_RecordPlayPlugin::studentRoom()
{
    // init enters as teacher, and the role is fixed on entering, so the room has to be left and
    // joined again as a student.
    if (m_inRoom)
        leaveRoom();
    QVERIFY(enterRoom(2));
    for (const char *name : { "liveStack", "twoStreamButton", "lockButton" })
        QVERIFY2(!room()->findChild<QWidget *>(QLatin1String(name))->isVisible(), name);
    QVERIFY(deviceButton("recordButton")->isVisible());
    QVERIFY(toolAction(QStringLiteral("Camera")) && toolAction(QStringLiteral("Mic")));
    QVERIFY(m_device->emitCommand(kRoom, "lock", "open", { { "roomid", kRoom } }));
    // The button is hidden from the student but keeps its state, so it can be read although nobody
    // sees it.
    QTRY_VERIFY(deviceButton("lockButton")->isChecked());
    // The video area only: without a teacher the room window shades everything above it.
    screenshot(deviceButton("recordButton")->parentWidget(), QStringLiteral("recordplay_student"));
    // Leaves the student's room here, so that cleanupTestCase finds no open room and goes straight
    // to stopping the peers.
    leaveRoom();
}

QTEST_MAIN(tst_RecordPlayPlugin)
#include "tst_recordplayplugin.moc"
