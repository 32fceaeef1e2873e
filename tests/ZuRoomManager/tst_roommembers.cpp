// The room session among real room members on loopback: the test process is a member over its own
// session library (the gateway stand-in, the platform stand-in as scheduler and course record service);
// the teacher, other students and a second login of the test's own account are session library test
// hosts. Calls 4 and 20 from the teacher and from students, the enter sound, the sign-out handshake
// from both sides, the teacher's course end reaching a student, and screenshots at 1920 x 1080. For the
// class end among several students, the test process is the teacher and the students are room hosts
// with the real room manager plug-in, offscreen.
#include "sdkscenario.h"
#include "sdkself.h"

#include "confera.h"
#include "dispatchlistener.h"
#include "messagedispatcher.h"
#include "roomfixture.h"
#include "textsweep.h"
#include "roomsession.h"
#include "rpcdispatcher.h"
#include "zuclassrecordhttpsession.h"
#include "zuhallmaincontrol.h"
#include "zumaincontroller.h"
#include "zuroommaincontrol.h"
#include "zusettingscontrol.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QNetworkAccessManager>
#include <QScopeGuard>
#include <QScreen>
#include <QTranslator>
#include <QtTest>

using namespace sdkscenario;
using roomfixture::PlatformPeer;

namespace {

const QString kSelf = QStringLiteral("s");

// Calls of the room session's types that reach the test process: subscribed after the session, so the
// session has handled a call by the time it is recorded here.
class CallRecorder : public QObject
{
    Q_OBJECT
public:
    QList<Sdk::Rpc> calls;
    bool has(int type, const QString &sender) const
    {
        for (const Sdk::Rpc &rpc : calls) {
            if (rpc.type() == type && rpc.sender() == sender)
                return true;
        }
        return false;
    }
public slots:
    void onRpcResponse(const Sdk::Rpc &rpc) { calls << rpc; }
};

QString shotPath(const QString &name) { return QStringLiteral(ZU_TEST_ARTEFACTS "/") + name + ".png"; }

QAbstractButton *buttonNamed(QWidget *parent, const char *name)
{
    return parent->findChild<QAbstractButton *>(QLatin1String(name));
}

// Asks a host with the command until its reply satisfies pred; the last reply in *last.
bool hostUntil(ZuSdkHost &host, const QString &cmd, const QJsonObject &args,
    const std::function<bool(const QJsonObject &)> &pred, QJsonObject *last = nullptr)
{
    const auto answered = [&] {
        const QJsonObject reply = host.command(cmd, args);
        if (last)
            *last = reply;
        return pred(reply);
    };
    return QTest::qWaitFor(answered, 30000);
}

// A dispatcher message line of a room host, from line seq on.
std::function<bool(const QJsonObject &)> dispatched(int seq, int id, bool value)
{
    return [=](const QJsonObject &l) {
        return l["seq"].toInt() >= seq && l["session"].toString() == QLatin1String("Dispatcher")
            && l["id"].toInt() == id && l["value"].toBool() == value;
    };
}

QString labelText(QWidget *parent)
{
    QStringList texts;
    for (QLabel *label : parent->findChildren<QLabel *>())
        texts << label->text();
    return texts.join(QLatin1Char('|'));
}

} // namespace

class tst_RoomMembers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void callsFromStudentsChangeNothing_data();
    void callsFromStudentsChangeNothing();
    void teacherAuthorises_data();
    void teacherAuthorises();
    void reconnectOverlayInChinese();
    void teacherEndsTheClass_data();
    void teacherEndsTheClass();
    void enterSound_data();
    void enterSound();
    void signOutRequestFromAnotherLogin();
    void switchAccount_data();
    void switchAccount();
    void teacherCourseEndReachesTheStudents();
    void classEndAmongStudents_data();
    void classEndAmongStudents();

private:
    bool enterRoom(const QString &room, int role);
    void leaveAll();
    bool inStudentRoom();
    int count(const char *path) const { return m_peer.platform->requests(PlatformPeer::gatewayPath(0) + path).size(); }
    QJsonObject callAt(ZuSdkHost &host, int type, int seq);
    void screenshot(const QString &name);
    std::unique_ptr<ZuSdkHost> startHost(const QString &uuid);
    std::unique_ptr<ZuSdkHost> startStudentRoom(const QString &uuid, const QString &room);

    QTemporaryDir m_home;
    PlatformPeer m_peer;
    std::unique_ptr<SigGatewayProcess> m_gateway;
    std::unique_ptr<ZuSdkHost> m_teacher;  // "T"
    std::unique_ptr<ZuSdkHost> m_student;  // "x"
    std::unique_ptr<RoomSession> m_session;
    CallRecorder m_calls;
    int m_sounds = 0;
    QString m_room; // the room the test process is in, empty in the hall
};

void tst_RoomMembers::initTestCase()
{
    QVERIFY(QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS)));
    QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1920, 1080));
    RoomTimings &timings = RoomTimings::current();
    timings.tickMs = 150; // the class-end countdown: 30 steps
    m_gateway = std::make_unique<SigGatewayProcess>(QStringLiteral(SIGGATEWAY_PROGRAM));
    QVERIFY(m_gateway->start());
    QVERIFY(m_peer.start({ QString::number(m_gateway->port()) }));
    m_peer.setProperties(0);
    QVERIFY(sdkself::connectSelf(m_peer.platform->port(), kSelf));
    m_session = std::make_unique<RoomSession>();
    RoomSession::setEnterSoundPlayer([this] { ++m_sounds; });
    for (int type : { 4, 20, 24, 25 })
        QVERIFY(RpcDispatcher::subscribe(type, &m_calls, "onRpcResponse"));
    m_teacher = startHost(QStringLiteral("T"));
    m_student = startHost(QStringLiteral("x"));
    QVERIFY(m_teacher && m_student);
}

void tst_RoomMembers::cleanupTestCase()
{
    leaveAll();
    m_teacher.reset();
    m_student.reset();
    rtc::Confera::destroy(); // the engine's threads end before the peers they talk to
    m_gateway.reset();
}

std::unique_ptr<ZuSdkHost> tst_RoomMembers::startHost(const QString &uuid)
{
    auto host = std::make_unique<ZuSdkHost>(QStringLiteral(ZUSDKHOST_PROGRAM));
    if (!startMember(*host, m_peer.platform->port(), uuid))
        return nullptr;
    for (int type : { 20, 24, 25 })
        host->command(QStringLiteral("subscribe"), { { "type", type } });
    return host;
}

// A student in a process of its own with the room manager plug-in, in room, whose teacher is the test
// process; its dispatcher messages 2003 and the calls 20 it receives are written as lines.
std::unique_ptr<ZuSdkHost> tst_RoomMembers::startStudentRoom(const QString &uuid, const QString &room)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", "offscreen"); // the host's own screen; the private one is for screenshots
    auto host = std::make_unique<ZuSdkHost>(QStringLiteral(ROOMHOST_PROGRAM));
    const bool started = host->start();
    if (platform.isEmpty())
        qunsetenv("QT_QPA_PLATFORM");
    else
        qputenv("QT_QPA_PLATFORM", platform);
    if (!started)
        return nullptr;
    const QJsonObject properties { { ZuAppProperty::kZuDomain, m_peer.domain() }, { ZuAppProperty::kZuService, 0 },
        { ZuAppProperty::kToken, roomfixture::kToken } };
    const QJsonObject reply = host->command(QStringLiteral("start"),
        { { "schedPort", m_peer.platform->port() }, { "uuid", uuid }, { "role", 2 }, { "mode", 1 }, { "room", room },
            { "teacher", kSelf }, { "plugins", QJsonArray { "ZuRoomManager" } }, { "properties", properties } });
    if (!reply["ok"].toBool()) {
        qWarning() << "roomhost did not start" << reply;
        return nullptr;
    }
    host->command(QStringLiteral("listen"), { { "id", int(DEF_TEACHER_ABSENT) } });
    host->command(QStringLiteral("subscribe"), { { "type", 20 } }); // after the plug-in's own subscription
    return host;
}

bool tst_RoomMembers::enterRoom(const QString &room, int role)
{
    ZuMainController *controller = ZuMainController::getInstance();
    controller->initRoom(role, 1, room, false); // no plug-in context: no other room plug-ins
    controller->showRoom();
    m_session->resetReconnecting();
    m_room = room;
    const int joins = count(ZuClassRecordPath::kJoin);
    // The course record names T the teacher of a student's room.
    if (!sdkself::joinSelf(room, sdkscenario::member(kSelf, role), role == 1 ? QString() : QStringLiteral("T")))
        return false;
    // The join record has been answered: the keep-alive (and the teacher's keeper) run from here.
    return QTest::qWaitFor([&] { return count(ZuClassRecordPath::kJoin) > joins && m_session->isKeepingAlive(); }, 30000);
}

// Everybody back to the hall: the session as the plug-in's clearContext leaves it.
void tst_RoomMembers::leaveAll()
{
    for (ZuSdkHost *host : { m_teacher.get(), m_student.get() }) {
        if (host)
            host->command(QStringLiteral("leaveRoom"));
    }
    if (m_session && !m_room.isEmpty()) {
        m_session->exitCourse();
        m_session->stopSessionTimers();
        LoginSession::getInstance()->leaveRoom();
        ZuMainController::getInstance()->quitRoom();
    }
    m_room.clear();
    QTRY_VERIFY(!ZuRoomMainControl::getInstance()->roomMainWidget());
    QTRY_VERIFY_WITH_TIMEOUT(
        ZuClassRecordHttpSession::getInstance()->findChildren<QNetworkAccessManager *>().isEmpty(), 20000);
}

// The test process as a student in r1 with the teacher T and the student x.
bool tst_RoomMembers::inStudentRoom()
{
    if (m_room == QLatin1String("r1"))
        return true;
    if (!joinRoom(*m_teacher, QStringLiteral("r1"), sdkscenario::member(QStringLiteral("T"), 1))
        || !joinRoom(*m_student, QStringLiteral("r1"), sdkscenario::member(QStringLiteral("x"), 2)) || !enterRoom("r1", 2))
        return false;
    return QTest::qWaitFor([] {
        return UserSession::getInstance()->contains(QStringLiteral("T")) && UserSession::getInstance()->contains("x");
    }, 30000);
}

QJsonObject tst_RoomMembers::callAt(ZuSdkHost &host, int type, int seq)
{
    const auto match = [type](const QJsonObject &l) { return l["type"].toInt() == type; };
    QList<QJsonObject> calls;
    if (!QTest::qWaitFor(
            [&] { return !(calls = signalsAfter(host, seq, QStringLiteral("onRpcResponse"), match)).isEmpty(); }, 30000))
        return QJsonObject();
    return calls.first();
}

void tst_RoomMembers::screenshot(const QString &name)
{
    QTest::qWait(200); // let the server without window manager paint the stack
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(shotPath(name)));
}

void tst_RoomMembers::callsFromStudentsChangeNothing_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("group");
    QTest::addColumn<QJsonObject>("payload");
    QTest::newRow("call 20") << 20 << true << QJsonObject();
    QTest::newRow("call 4") << 4 << false << QJsonObject { { "auth", true } };
    QTest::newRow("call 24 of another user") << 24 << false << QJsonObject { { "loginId", "another" } };
}

void tst_RoomMembers::callsFromStudentsChangeNothing()
{
    QFETCH(int, type);
    QFETCH(bool, group);
    QFETCH(QJsonObject, payload);
    QVERIFY(inStudentRoom());
    testsupport::DispatchListener authorised(DEF_USER_AUTHORIZE);
    const int exits = count(ZuClassRecordPath::kExit);
    m_calls.calls.clear();
    QJsonObject args { { "type", type }, { "data", payload } };
    if (!group)
        args.insert(QStringLiteral("receiver"), kSelf);
    m_student->command(group ? QStringLiteral("sendGroupRpc") : QStringLiteral("sendUserRpc"), args);
    QTRY_VERIFY_WITH_TIMEOUT(m_calls.has(type, QStringLiteral("x")), 30000);
    QTest::qWait(300); // whatever the session posted or opened in answer has arrived by now
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(authorised.values.isEmpty());
    QVERIFY(!UserSession::getInstance()->self().authorised);
    QVERIFY(m_session->inRoom());
    QVERIFY(ZuRoomMainControl::getInstance()->roomMainWidget());
    QCOMPARE(count(ZuClassRecordPath::kExit), exits);
}

void tst_RoomMembers::teacherAuthorises_data()
{
    QTest::addColumn<bool>("auth");
    QTest::addColumn<QString>("tip"); // empty: none
    QTest::newRow("granted") << true << "You are authorized";
    QTest::newRow("withdrawn") << false << "";
}

void tst_RoomMembers::teacherAuthorises()
{
    QFETCH(bool, auth);
    QFETCH(QString, tip);
    QVERIFY(inStudentRoom());
    const auto tipShown = [] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->inherits("CFloatTipsWidget") && labelText(top).contains("You are authorized"))
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!tipShown(), 10000); // the last row's tip has gone
    testsupport::DispatchListener authorised(DEF_USER_AUTHORIZE);
    const int seq = m_teacher->lineCount();
    m_teacher->command(QStringLiteral("sendUserRpc"), { { "type", 4 }, { "receiver", kSelf }, { "data", QJsonObject { { "auth", auth } } } });
    QTRY_COMPARE_WITH_TIMEOUT(authorised.values.size(), 1, 30000);
    QCOMPARE(authorised.values.first().toBool(), auth);
    QCOMPARE(UserSession::getInstance()->self().authorised, auth);
    QCOMPARE(tipShown(), !tip.isEmpty());
    // The member's record goes to the room again; what the others make of its flag is the teacher's own
    // record's word, not the member's.
    QTRY_VERIFY_WITH_TIMEOUT(!signalsAfter(*m_teacher, seq, QStringLiteral("userUpdate"), [](const QJsonObject &l) {
        return l["user"].toObject()["userId"].toString() == kSelf;
    }).isEmpty(), 30000);
}

void tst_RoomMembers::reconnectOverlayInChinese()
{
    QVERIFY(inStudentRoom());
    QTranslator catalogue; // the program's: the plug-in's own is never installed
    QVERIFY(catalogue.load(QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_zh_CN.qm")));
    QCoreApplication::installTranslator(&catalogue);
    RoomTimings::current().reconnectMs = 600000; // the overlay stays for the screenshot
    emit LoginSession::getInstance()->networkChanged(false);
    QWidget *overlay = nullptr;
    QTRY_VERIFY([&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->inherits("ZuLoadingWithTextDialog"))
                overlay = top;
        }
        return overlay != nullptr;
    }());
    QVERIFY(QTest::qWaitForWindowExposed(overlay));
    QVERIFY2(labelText(overlay).contains(QStringLiteral("断线重连中")), qPrintable(labelText(overlay)));
    // Over the room window, inside the screen.
    const QRect room = ZuRoomMainControl::getInstance()->roomMainWidget()->frameGeometry();
    QVERIFY(room.intersects(overlay->frameGeometry()));
    QVERIFY(QRect(QPoint(0, 0), QSize(1920, 1080)).contains(overlay->frameGeometry()));
    screenshot(QStringLiteral("roommembers_reconnecting_zh"));
    // Back online the room deletes its overlay: watch it through a guard.
    const QPointer<QWidget> shown = overlay;
    emit LoginSession::getInstance()->networkChanged(true);
    QTRY_VERIFY(shown.isNull() || !shown->isVisible());
    QCoreApplication::removeTranslator(&catalogue);
    RoomTimings::current().reconnectMs = RoomTimings().reconnectMs;
}

void tst_RoomMembers::teacherEndsTheClass_data()
{
    QTest::addColumn<textsweep::Language>("language"); // the program's catalogue installed before the call
    QTest::addColumn<QString>("switchTo"); // another language's catalogue, installed while the dialog shows
    QTest::newRow("Chinese") << textsweep::Language::Chinese << QStringLiteral("en_US");
    QTest::newRow("English") << textsweep::Language::English << QStringLiteral("zh_CN");
    QTest::newRow("Japanese") << textsweep::Language::Japanese << QStringLiteral("en_US");
}

// Call 20 from the teacher: the class-end dialog in the language in use, whole and centred over the room,
// counting down and following a language switch at once; then the student is in the hall.
void tst_RoomMembers::teacherEndsTheClass()
{
    QFETCH(textsweep::Language, language);
    QFETCH(QString, switchTo);
    textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
    QVERIFY(catalogues.loaded());
    const auto quitText = [](const QTranslator *catalogue, const QString &seconds) {
        const QString text = catalogue ? catalogue->translate("RoomSession", "Quit the course(%1s)")
                                       : QCoreApplication::translate("RoomSession", "Quit the course(%1s)");
        return text.arg(seconds);
    };
    const auto seconds = [](const QString &text) {
        return QRegularExpression(QStringLiteral("\\d+")).match(text).captured();
    };
    QVERIFY(inStudentRoom());
    const int exits = count(ZuClassRecordPath::kExit);
    const int seq = m_teacher->lineCount();
    QStringList texts; // what the cancel button showed, as often as the loop came round
    QStringList cutOff; // texts wider than the button
    QSize size;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        if (QWidget *dialog = m_session->classEndDialog()) {
            QAbstractButton *button = buttonNamed(dialog, "cancelButton");
            const QString text = button->text();
            if (texts.isEmpty() || texts.last() != text)
                texts << text;
            if (button->fontMetrics().horizontalAdvance(text) > button->contentsRect().width() && !cutOff.contains(text))
                cutOff << text;
        }
    });
    watch.start(10);
    testsupport::ModalHand hand([&](QDialog *dialog) {
        size = dialog->size();
        const QString over = QCoreApplication::translate("RoomSession", "The course is over");
        QVERIFY2(labelText(dialog).contains(over), qPrintable(labelText(dialog)));
        QVERIFY(!buttonNamed(dialog, "okButton")->isVisible());
        QVERIFY(buttonNamed(dialog, "closeBtn")->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        screenshot(QStringLiteral("roommembers_classend_") + textsweep::code(language));
        const QLabel *message = dialog->findChild<QLabel *>(QStringLiteral("label"));
        QAbstractButton *quit = buttonNamed(dialog, "cancelButton");
        const QString shown = quit->text();
        QStringList faults = textsweep::Sweeper(language, {}).sweep(dialog);
        faults << textsweep::offCentre(dialog, ZuRoomMainControl::getInstance()->roomMainWidget())
               << textsweep::untranslated(language, message, message->text(), QStringLiteral("The course is over"))
               << textsweep::untranslated(
                      language, quit, shown, QStringLiteral("Quit the course(%1s)").arg(seconds(shown)));
        textsweep::shoot(dialog, QStringLiteral("room-class-end"), language);
        faults.removeAll(QString());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // A language switch shows at once: no countdown tick runs between the switch and the check.
        QTranslator other;
        QVERIFY(other.load(QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_") + switchTo + QStringLiteral(".qm")));
        const QString number = seconds(quit->text());
        QCoreApplication::installTranslator(&other);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        const QString switched = quit->text();
        QCoreApplication::removeTranslator(&other);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(switched, quitText(&other, number));
        QCOMPARE(quit->text(), quitText(nullptr, number));
    });
    m_teacher->command(QStringLiteral("sendGroupRpc"), { { "type", 20 }, { "storage", 0 } });
    // The dialog closes by itself after its countdown; the student leaves for the hall.
    QTRY_VERIFY_WITH_TIMEOUT(!ZuRoomMainControl::getInstance()->roomMainWidget(), 60000);
    watch.stop();
    QCOMPARE(hand.seen(), 1);
    QCOMPARE(size, QSize(370, 230));
    // The switch ran inside one turn of the loop, so the watch saw only the language in use.
    QVERIFY(texts.size() >= 3);
    QCOMPARE(texts.first(), quitText(nullptr, QStringLiteral("30")));
    QVERIFY2(cutOff.isEmpty(), qPrintable(cutOff.join(", ")));
    for (int i = 1; i < texts.size(); ++i) { // counting down one by one (a loaded loop may skip one)
        const int before = seconds(texts.at(i - 1)).toInt(), now = seconds(texts.at(i)).toInt();
        QVERIFY2(texts.at(i) == quitText(nullptr, seconds(texts.at(i))) && now < before && now >= 1,
            qPrintable(texts.join(", ")));
    }
    QTRY_COMPARE_WITH_TIMEOUT(count(ZuClassRecordPath::kExit), exits + 1, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!signalsAfter(*m_teacher, seq, QStringLiteral("userOut"), [](const QJsonObject &l) {
        return l["user"].toObject()["userId"].toString() == kSelf;
    }).isEmpty(), 30000); // leaveRoom reached the room
    QVERIFY(!m_session->isKeepingAlive());
    QWidget *hall = ZuHallMainControl::getInstance()->hallMainWidget();
    QVERIFY(hall && hall->isVisible()); // joinHall
    m_session->stopSessionTimers(); // what the plug-in's clearContext does inside quitRoom
    m_room.clear();
    leaveAll();
}

void tst_RoomMembers::enterSound_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("accessSound");
    QTest::addColumn<int>("sounds");
    QTest::newRow("teacher, sound on: others' entries") << 1 << true << 2;
    QTest::newRow("teacher, sound off") << 1 << false << 0;
    QTest::newRow("student, sound on") << 2 << true << 0;
}

void tst_RoomMembers::enterSound()
{
    QFETCH(int, role);
    QFETCH(bool, accessSound);
    QFETCH(int, sounds);
    leaveAll();
    RoomOption option = ZuSettingsControl::getInstance()->getRoomOption();
    option.accessSound = accessSound;
    ZuSettingsControl::getInstance()->setRoomOption(option);
    m_sounds = 0;
    const QString room = QStringLiteral("snd-%1").arg(QTest::currentDataTag()).replace(' ', '-');
    QVERIFY(enterRoom(room, role));
    QCOMPARE(m_sounds, 0); // the own entry
    auto other = startHost(QStringLiteral("y"));
    QVERIFY(other);
    QVERIFY(joinRoom(*m_student, room, sdkscenario::member(QStringLiteral("x"), 2)));
    QVERIFY(joinRoom(*other, room, sdkscenario::member(QStringLiteral("y"), 2)));
    QTRY_VERIFY_WITH_TIMEOUT(UserSession::getInstance()->contains("x") && UserSession::getInstance()->contains("y"), 30000);
    QTest::qWait(200);
    QCOMPARE(m_sounds, sounds);
    other->command(QStringLiteral("leaveRoom"));
    option.accessSound = true;
    ZuSettingsControl::getInstance()->setRoomOption(option);
    leaveAll();
}

// The test process holds the seat; a second login of its account asks for it with call 24.
void tst_RoomMembers::signOutRequestFromAnotherLogin()
{
    QVERIFY(enterRoom(QStringLiteral("a1"), 2));
    auto second = startHost(kSelf);
    QVERIFY(second);
    const QString secondLogin = second->command(QStringLiteral("state"))["loginId"].toString();
    const QString ownLogin = LoginSession::getInstance()->loginId();
    QVERIFY(!secondLogin.isEmpty() && secondLogin != ownLogin);
    const int exits = count(ZuClassRecordPath::kExit);
    const int seq = second->lineCount();
    QString asked;
    QStringList faults;
    testsupport::ModalHand hand([&](QDialog *dialog) {
        asked = labelText(dialog);
        QVERIFY(!buttonNamed(dialog, "cancelButton")->isVisible());
        // In each language with the program's catalogue: translated, whole, centred over the room window.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        for (const auto language :
            { textsweep::Language::Chinese, textsweep::Language::English, textsweep::Language::Japanese }) {
            textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
            const QString question
                = QCoreApplication::translate("RoomSession", "You have joined the course on another device");
            if (!labelText(dialog).contains(question))
                faults << QStringLiteral("\"%1\" shown for \"%2\"").arg(labelText(dialog), question);
            faults << textsweep::Sweeper(language, {}).sweep(dialog)
                   << textsweep::offCentre(dialog, ZuRoomMainControl::getInstance()->roomMainWidget());
            textsweep::shoot(dialog, QStringLiteral("room-signed-out"), language);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        buttonNamed(dialog, "okButton")->click();
    });
    second->command(QStringLiteral("sendUserRpc"),
        { { "type", 24 }, { "receiver", kSelf }, { "data", QJsonObject { { "loginId", secondLogin } } } });
    // The answer, from this login to the account: it names this login.
    const QJsonObject answer = callAt(*second, 25, seq);
    QCOMPARE(answer["sender"].toString(), kSelf);
    QCOMPARE(answer["data"].toObject()["loginId"].toString(), ownLogin);
    QTRY_VERIFY_WITH_TIMEOUT(!ZuRoomMainControl::getInstance()->roomMainWidget(), 30000);
    QCOMPARE(hand.seen(), 1);
    QVERIFY2(asked.contains(QLatin1String("You have joined the course on another device")), qPrintable(asked));
    faults.removeAll(QString());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QTRY_COMPARE_WITH_TIMEOUT(count(ZuClassRecordPath::kExit), exits + 1, 20000);
    QWidget *hall = ZuHallMainControl::getInstance()->hallMainWidget();
    QVERIFY(hall && hall->isVisible());
    m_session->stopSessionTimers();
    m_room.clear();
    second.reset();
    leaveAll();
}

void tst_RoomMembers::switchAccount_data()
{
    QTest::addColumn<QString>("room");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("language"); // the program's catalogue installed, or none
    QTest::addColumn<QStringList>("texts"); // question, OK and cancel button
    const QStringList english { QStringLiteral("Your account is already in, Switch account?"),
        QStringLiteral("Switch account"), QStringLiteral("Cancel") };
    QTest::newRow("the other login answers") << "b1" << true << QString() << english;
    QTest::newRow("no answer: after the rejoin interval") << "b2" << false << QString() << english;
    QTest::newRow("the other login answers, in Chinese") << "b3" << true << "zh_CN"
        << QStringList { QStringLiteral("您已经在另一台设备加入房间，是否切换账号？"), QStringLiteral("切换账号"),
               QStringLiteral("取消") };
    QTest::newRow("the other login answers, in English") << "b4" << true << "en_US"
        << QStringList { QStringLiteral("You've already joined the course on another device. Do you want to switch account?"),
               QStringLiteral("Switch Account"), QStringLiteral("Cancel") };
    QTest::newRow("the other login answers, in Japanese") << "b5" << true << "ja_JP"
        // Two sentences, one to a line: the dialog's width would otherwise break the line inside アカウント.
        << QStringList { QStringLiteral("このアカウントは別のデバイスで参加中です。\nアカウントを切り替えますか？"),
               QStringLiteral("アカウント切替"), QStringLiteral("キャンセル") };
}

// The test process comes back after an outage while another login of its account holds the seat.
void tst_RoomMembers::switchAccount()
{
    QFETCH(QString, room);
    QFETCH(bool, answered);
    QFETCH(QString, language);
    QFETCH(QStringList, texts);
    QTranslator catalogue;
    if (!language.isEmpty()) {
        QVERIFY(catalogue.load(QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_") + language + QStringLiteral(".qm")));
        QCoreApplication::installTranslator(&catalogue);
    }
    QVERIFY(enterRoom(room, 2));
    auto first = startHost(kSelf);
    QVERIFY(first);
    QVERIFY(joinRoom(*first, room, sdkscenario::member(kSelf, 2)));
    const QString firstLogin = first->command(QStringLiteral("state"))["loginId"].toString();
    // Answered: a rejoin can only come from the answer; otherwise from the interval.
    RoomTimings::current().rejoinMs = answered ? 600000 : 500;
    const int joins = count(ZuClassRecordPath::kJoin);
    QSignalSpy rejoined(LoginSession::getInstance(), &LoginSession::joinRoomResult);
    QString asked;
    testsupport::ModalHand hand([&](QDialog *dialog) {
        asked = labelText(dialog);
        QAbstractButton *ok = buttonNamed(dialog, "okButton");
        QAbstractButton *cancel = buttonNamed(dialog, "cancelButton");
        QCOMPARE(ok->text(), texts.at(1));
        QCOMPARE(cancel->text(), texts.at(2));
        for (QAbstractButton *button : { ok, cancel })
            QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) <= button->contentsRect().width(),
                qPrintable(button->text()));
        if (!language.isEmpty()) {
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            screenshot(QStringLiteral("roommembers_switchaccount_") + language);
            const textsweep::Language swept = language == QLatin1String("zh_CN") ? textsweep::Language::Chinese
                : language == QLatin1String("ja_JP")                         ? textsweep::Language::Japanese
                                                                             : textsweep::Language::English;
            QStringList faults = textsweep::Sweeper(swept, {}).sweep(dialog);
            faults << textsweep::offCentre(dialog, ZuRoomMainControl::getInstance()->roomMainWidget());
            faults.removeAll(QString());
            textsweep::shoot(dialog, QStringLiteral("room-switch-account"), swept);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        }
        ok->click();
    });
    const int seq = first->lineCount();
    // The session library's own re-login after an outage ends in this signal.
    emit LoginSession::getInstance()->loginResult(true, QString(), LoginSession::getInstance()->loginId());
    const QJsonObject request = callAt(*first, 24, seq);
    QCOMPARE(request["sender"].toString(), kSelf);
    QCOMPARE(request["data"].toObject()["loginId"].toString(), LoginSession::getInstance()->loginId());
    QVERIFY2(asked.contains(texts.at(0)), qPrintable(asked));
    if (answered) {
        QVERIFY(rejoined.isEmpty());
        first->command(QStringLiteral("sendUserRpc"),
            { { "type", 25 }, { "receiver", kSelf }, { "data", QJsonObject { { "loginId", firstLogin } } } });
    }
    QTRY_VERIFY_WITH_TIMEOUT(!rejoined.isEmpty(), 60000);
    QCOMPARE(rejoined.first().at(0).toString(), room);
    QVERIFY(rejoined.first().at(1).toBool());
    QTRY_COMPARE_WITH_TIMEOUT(count(ZuClassRecordPath::kJoin), joins + 1, 30000); // the join steps again
    QVERIFY(m_session->inRoom());
    QCOMPARE(hand.seen(), 1);
    QCoreApplication::removeTranslator(&catalogue);
    RoomTimings::current().rejoinMs = RoomTimings().rejoinMs;
    first.reset();
    leaveAll();
}

// The teacher's course time keeper ends the course: the dialog as the teacher sees it, then call 20
// reaches a student, and the teacher leaves.
void tst_RoomMembers::teacherCourseEndReachesTheStudents()
{
    // Steps of the default length: the countdown's first text is read as the dialog shows, which a
    // slowed machine does well after a 150 ms step.
    const int shortTick = RoomTimings::current().tickMs;
    RoomTimings::current().tickMs = RoomTimings().tickMs;
    const auto restore = qScopeGuard([shortTick] { RoomTimings::current().tickMs = shortTick; });
    ZuMainController::getInstance()->setCourseInfo({ { QStringLiteral("CourseOpenTime"),
        QDateTime::currentDateTime().addSecs(-3600) }, { QStringLiteral("CourseDuration"), 30 } });
    QVERIFY(joinRoom(*m_student, QStringLiteral("c1"), sdkscenario::member(QStringLiteral("x"), 2)));
    const int seq = m_student->lineCount();
    QSize size;
    QString ended;
    testsupport::ModalHand hand([&](QDialog *dialog) {
        if (!dialog->inherits("ZuCourseEndDialog"))
            return;
        size = dialog->size();
        QAbstractButton *endedButton = nullptr;
        for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
            if (button->text().startsWith(QLatin1String("Ended(")))
                endedButton = button;
        }
        QVERIFY(endedButton);
        ended = endedButton->text();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        screenshot(QStringLiteral("roommembers_courseend"));
        endedButton->click();
    });
    QVERIFY(enterRoom(QStringLiteral("c1"), 1));
    const QJsonObject end = callAt(*m_student, 20, seq);
    QCOMPARE(end["sender"].toString(), kSelf);
    QTRY_VERIFY_WITH_TIMEOUT(!ZuRoomMainControl::getInstance()->roomMainWidget(), 30000);
    QCOMPARE(hand.seen(), 1);
    QCOMPARE(size, QSize(448, 282));
    QCOMPARE(ended, QStringLiteral("Ended(120s)"));
    m_session->stopSessionTimers();
    m_room.clear();
    ZuMainController::getInstance()->setCourseInfo({});
    leaveAll();
}

void tst_RoomMembers::classEndAmongStudents_data()
{
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("ending"); // "course end", "student's call" or "teacher quits"
    QTest::addColumn<int>("relayDelayMs"); // the gateway holds room messages this long, not the leave
    QTest::addColumn<bool>("ended");
    QTest::newRow("the teacher ends the course and leaves in one turn") << "e1" << "course end" << 0 << true;
    QTest::newRow("the teacher's leave reaches the students before the end") << "e2" << "course end" << 400 << true;
    QTest::newRow("a student sends call 20") << "e3" << "student's call" << 0 << false;
    QTest::newRow("the teacher quits without an end") << "e4" << "teacher quits" << 0 << false;
}

// The teacher (the test process) sends call 20 and leaves in the same turn, as its course end does;
// every student, each a process of its own, ends the class however the end and the leave arrive.
void tst_RoomMembers::classEndAmongStudents()
{
    QFETCH(QString, room);
    QFETCH(QString, ending);
    QFETCH(int, relayDelayMs);
    QFETCH(bool, ended);
    leaveAll();
    QVERIFY(m_gateway->command(QStringLiteral("relaylate %1").arg(relayDelayMs)));
    const auto restore = qScopeGuard([this] {
        m_gateway->command(QStringLiteral("relaylate 0"));
        ZuMainController::getInstance()->setCourseInfo({});
    });
    std::vector<std::unique_ptr<ZuSdkHost>> students;
    for (const char *uuid : { "p1", "p2", "p3" }) {
        students.push_back(startStudentRoom(QLatin1String(uuid), room));
        QVERIFY(students.back());
    }
    if (ending == QLatin1String("student's call"))
        QVERIFY(joinRoom(*m_student, room, sdkscenario::member(QStringLiteral("x"), 2), kSelf));
    // The teacher is there for every student before anything ends.
    const auto teacherPresent = [&] {
        for (auto &student : students) {
            if (!student->waitForCallback(dispatched(0, DEF_TEACHER_ABSENT, false)))
                return false;
        }
        return true;
    };
    if (ending == QLatin1String("course end")) // the course time keeper asks within a step of the join
        ZuMainController::getInstance()->setCourseInfo(
            { { QStringLiteral("CourseOpenTime"), QDateTime::currentDateTime().addSecs(-3600) },
                { QStringLiteral("CourseDuration"), 30 } });
    bool present = false;
    testsupport::ModalHand hand([&](QDialog *dialog) {
        present = teacherPresent();
        for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
            if (button->text().startsWith(QLatin1String("Ended(")))
                button->click(); // call 20 and the leave, in this turn
        }
    });
    const int exits = count(ZuClassRecordPath::kExit);
    QVERIFY(enterRoom(room, 1));
    std::vector<int> seqs;
    if (ending == QLatin1String("course end")) {
        QTRY_VERIFY_WITH_TIMEOUT(!ZuRoomMainControl::getInstance()->roomMainWidget(), 60000);
        QCOMPARE(hand.seen(), 1);
        QVERIFY(present);
    } else {
        QVERIFY(teacherPresent());
        for (auto &student : students)
            seqs.push_back(student->lineCount());
        if (ending == QLatin1String("teacher quits"))
            emit ZuMainController::getInstance()->sigQuitRoom();
        else
            m_student->command(QStringLiteral("sendGroupRpc"), { { "type", 20 }, { "storage", 0 } });
    }
    for (size_t i = 0; i < students.size(); ++i) {
        ZuSdkHost &student = *students.at(i);
        const QString name = QStringLiteral("student %1").arg(i + 1);
        if (ended) {
            // The class-end dialog with its countdown, then the hall.
            QJsonObject shown;
            const auto quitText = [](const QJsonObject &r) {
                return r["visible"].toBool() && r["text"].toString().startsWith(QLatin1String("Quit the course("));
            };
            QVERIFY2(hostUntil(student, QStringLiteral("text"), { { "objectName", "cancelButton" } }, quitText, &shown),
                qPrintable(name));
            QCOMPARE(student.command(QStringLiteral("windows"))["modal"].toString(), QStringLiteral("ZuMessageDialog"));
            const QString first = shown["text"].toString();
            QVERIFY2(hostUntil(student, QStringLiteral("text"), { { "objectName", "cancelButton" } },
                         [&](const QJsonObject &r) { return quitText(r) && r["text"].toString() != first; }),
                qPrintable(name)); // counting down
            QVERIFY(student.command(QStringLiteral("input"), { { "objectName", "cancelButton" } })["ok"].toBool());
            QVERIFY2(hostUntil(student, QStringLiteral("windows"), {},
                         [](const QJsonObject &r) { return !r["room"].toBool() && r["hall"].toBool(); }),
                qPrintable(name));
            continue;
        }
        // Handled and answered with nothing: the session had the call or the leave before the line came.
        if (ending == QLatin1String("teacher quits")) {
            QVERIFY2(student.waitForCallback(dispatched(seqs.at(i), DEF_TEACHER_ABSENT, true)), qPrintable(name));
        } else {
            const auto studentsCall = [&](const QJsonObject &l) {
                return l["seq"].toInt() >= seqs.at(i) && l["name"].toString() == QLatin1String("onRpcResponse")
                    && l["type"].toInt() == 20 && l["sender"].toString() == QLatin1String("x");
            };
            QVERIFY2(student.waitForCallback(studentsCall), qPrintable(name));
        }
        const QJsonObject windows = student.command(QStringLiteral("windows"));
        QVERIFY2(windows["room"].toBool() && !windows.contains("modal"), qPrintable(name));
        // The not-started label tells a student that the teacher has gone.
        const QJsonObject label = student.command(QStringLiteral("text"), { { "objectName", "LabelNotStarted" } });
        QCOMPARE(label["visible"].toBool(), ending == QLatin1String("teacher quits"));
    }
    if (ended) // every student's course exit beside the teacher's
        QTRY_COMPARE_WITH_TIMEOUT(count(ZuClassRecordPath::kExit), exits + 1 + int(students.size()), 20000);
    if (ending != QLatin1String("student's call")) {
        QTRY_VERIFY_WITH_TIMEOUT(!ZuRoomMainControl::getInstance()->roomMainWidget(), 30000);
        m_session->stopSessionTimers(); // what the plug-in's clearContext does inside quitRoom
        m_room.clear();
    }
    students.clear();
    leaveAll();
}

QTEST_MAIN(tst_RoomMembers)
#include "tst_roommembers.moc"
