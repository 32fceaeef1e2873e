// The real bin/wplugins/ZuMember.so loaded by the plug-in framework in a room on loopback: the test
// process is the teacher (its session library over the gateway stand-in, the platform stand-in as
// scheduler), three students are session library test hosts. The list follows arrivals, departures and
// abnormal ends; clicks on the rows' icons reach the students as calls 1 to 5 with their exact payloads
// in a classroom and in a meeting room; mute-all, the stage request, the stage-limit tooltip, call 28
// from the master only, device commands of the own room only, the raised-hand indicator, the teacher's
// absence and desktop sharing. Then the test process enters another room as a student and raises its
// hand for a teacher host. Screenshots at 1920 x 1080 go to test-artefacts.
#include "sdkscenario.h"
#include "roomplugin.h"
#include "sdkself.h"

#include "confera.h"
#include "ctkPlugin.h"
#include "ctkPluginContext.h"
#include "ctkPluginFrameworkLauncher.h"
#include "dispatchlistener.h"
#include "messagedispatcher.h"
#include "modalhand.h"
#include "msgsession.h"
#include "rpcdispatcher.h"
#include "zucoreinterface.h"
#include "zumaincontroller.h"
#include "zuroommaincontrol.h"
#include "zusettingscontrol.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QScreen>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

using namespace sdkscenario;

namespace {

// The device command rows spell this id out as "r1" for the teacher's own room; the two must stay
// equal, or the own-room rows would count as another room.
const QString kRoom = QStringLiteral("r1");
// Hand interval in milliseconds, handed to the plug-in's service in initTestCase. The last case
// waits three times as long, 1200 ms, to show that no timer is left.
const int kHandMs = 400;

// Calls of one type that reach the test process itself.
class CallRecorder : public QObject
{
    Q_OBJECT
public:
    QList<Sdk::Rpc> calls;
public slots:
    // RpcDispatcher::subscribe is given this slot's name as a string, so the compiler does not
    // notice a rename; change both together.
    void onRpcResponse(const Sdk::Rpc &rpc) { calls << rpc; }
};

// The name equals the id, which is why the notices can be compared with texts such as "s1 enter
// course". Without a head address the field is an empty string.
QJsonObject info(const QString &uuid, int role, const QString &head = QString())
{
    return { { "userId", uuid }, { "role", role }, { "name", uuid }, { "headImg", head } };
}

// The macro is joined to "/" at compile time, so it must expand to a string literal and not to an
// expression.
QString shotPath(const QString &name) { return QStringLiteral(ZU_TEST_ARTEFACTS "/") + name + ".png"; }

} // namespace

// The cases share one room and its members and run in the order of the slots below. The click
// cases need all three students; meetingRoomClicks swaps the classroom for a meeting room,
// departuresAndAbnormalEnds then takes s3 and s2 away for good, and studentRaisesItsHand leaves
// the room for another. A case added or moved has to fit the state that the ones before it leave
// behind.
class tst_MemberPlugin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void manifestAndCatalogue();
    void listAndEnterNotices();
    void classroomClicks_data();
    void classroomClicks();
    void muteAllReachesTheRoom();
    void stageLimitTooltip();
    void allowUnmuteFromTheMasterOnly();
    void deviceCommands_data();
    void deviceCommands();
    void raisedHandIndicator();
    void desktopShareKeepsTheWindowOnTop();
    void meetingRoomClicks_data();
    void meetingRoomClicks();
    void departuresAndAbnormalEnds();
    void teacherAbsentDisablesTheButtons();
    void studentRaisesItsHand();

private:
    bool enterRoom(const QString &room, int mode, int role);
    void leaveRoom();
    QWidget *memberWindow() const;
    QObject *control() const;
    QListView *list() const;
    QAbstractButton *toolButton(const QString &text) const;
    QStringList listedIds() const;
    bool showWindow();
    void clickArea(const QString &userId, int area, int shift);
    // Waits until host has a call of type from the teacher; returns its payload (empty when none came).
    QJsonObject callAt(ZuSdkHost &host, int type, int seq);
    void screenshot(const QString &name);

    QTemporaryDir m_home;
    std::unique_ptr<SigGatewayProcess> m_gateway;
    std::unique_ptr<HttpPeerProcess> m_platform;
    // Index i holds member s(i + 1): m_students[0] is s1. The cases build the id from the index in
    // the same way.
    std::vector<std::unique_ptr<ZuSdkHost>> m_students;
    // A teacher in a process of its own, started by the last case alone, where the test process is
    // a student.
    std::unique_ptr<ZuSdkHost> m_teacherHost;
    ctkPluginContext *m_context = nullptr;
    QSharedPointer<ctkPlugin> m_plugin;
    QObject *m_service = nullptr;
    ZuCoreInterface *m_core = nullptr;
    CallRecorder m_calls28;
    // Bound to the member control of the first room. A case that runs after a room change makes
    // its own spy on the new control.
    std::unique_ptr<QSignalSpy> m_notices;
    QStringList m_pictures; // the students' head picture addresses // the notices the teacher's member control gave
};

void tst_MemberPlugin::initTestCase()
{
    QVERIFY(useOwnHome(m_home));
    QVERIFY(QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS)));
    m_gateway = std::make_unique<SigGatewayProcess>(QStringLiteral(SIGGATEWAY_PROGRAM));
    QVERIFY(m_gateway->start());
    // The platform script is given the gateway's port on its command line, so the gateway must be
    // running before this line.
    m_platform = std::make_unique<HttpPeerProcess>(
        QStringLiteral(PLATFORM_SCRIPT), QStringList { QString::number(m_gateway->port()) });
    QVERIFY(m_platform->start());
    // Head pictures are fetched only from the platform's host.
    qApp->setProperty("zu-domain", QStringLiteral("http://") + m_platform->origin());

    const roomplugin::Loaded loaded = roomplugin::start(QStringLiteral(MEMBER_PLUGIN), QStringLiteral("ZuMember"));
    QVERIFY(loaded.core);
    m_context = loaded.context;
    m_plugin = loaded.plugin;
    m_service = loaded.service;
    m_core = loaded.core;
    // setProperty answers false for a name the class does not declare as a property, so the check
    // also fails when the property is renamed. It is set before a room is entered, ahead of the
    // hand button's first use.
    QVERIFY(m_service->setProperty("handIntervalMs", kHandMs));
    RpcDispatcher::init();
    RpcDispatcher::subscribe(28, &m_calls28, "onRpcResponse");

    QVERIFY(sdkself::connectSelf(m_platform->port(), QStringLiteral("t")));
    QVERIFY(enterRoom(kRoom, 1, 1));
    // The control exists once the room has been entered, and the students join after this line, so
    // no arrival notice is missed. The signal is named by string because the control is known here
    // by its class name alone.
    m_notices = std::make_unique<QSignalSpy>(control(), SIGNAL(notifyMsg(QString)));
    const QString heads = QStringLiteral("http://") + m_platform->origin() + QStringLiteral("/resDir/");
    // In the order of the students: s1 gets a PNG, s2 a JPEG and s3 an address that answers with
    // an error page. Later cases rely on these positions.
    m_pictures = QStringList { heads + "one/head.png?rgb=e05050", heads + "two/head.jpg", heads + "error/head.png" };
    // A student joins before the next one is started, which fixes the order of the arrival notices
    // that listAndEnterNotices compares.
    for (int i = 0; i < 3; ++i) {
        auto host = std::make_unique<ZuSdkHost>(QStringLiteral(ZUSDKHOST_PROGRAM));
        const QString uuid = QStringLiteral("s%1").arg(i + 1);
        QVERIFY(startMember(*host, m_platform->port(), uuid));
        QVERIFY(joinRoom(*host, kRoom, info(uuid, 2, m_pictures.at(i)), QStringLiteral("t"))); // the teacher: t
        for (int type : { 1, 2, 4, 5, 6 })
            host->command(QStringLiteral("subscribe"), { { "type", type } });
        // Ownership moves to the vector; host is null after this line.
        m_students.push_back(std::move(host));
    }
}

// Runs even when initTestCase stopped early, so the plug-in pointer is checked. Resetting an empty
// unique_ptr does nothing, so the peers need no such check.
void tst_MemberPlugin::cleanupTestCase()
{
    m_students.clear();
    m_teacherHost.reset();
    if (m_plugin)
        m_plugin->stop();
    rtc::Confera::destroy(); // the engine's threads end before the peers they talk to
    m_platform.reset();
    m_gateway.reset();
}

// Opens the plug-in's side of the room before the session joins, so that the member list is there
// when the first members arrive. The test process is member t in either role. The result is that
// of joining.
bool tst_MemberPlugin::enterRoom(const QString &room, int mode, int role)
{
    roomplugin::openRoom({ m_context, m_plugin, m_service, m_core }, room, mode, role);
    // A student's teacher, as the course record names it, is T.
    return sdkself::joinSelf(room, info(QStringLiteral("t"), role), role == 1 ? QString() : QStringLiteral("T"));
}

// A QVERIFY that fails in a void helper returns from the helper alone: the case is marked failed,
// but the caller carries on with its next line. The same holds for clickArea and screenshot.
void tst_MemberPlugin::leaveRoom() { QVERIFY(roomplugin::leaveRoom({ m_context, m_plugin, m_service, m_core })); }

// Looked up by class name at each call, so a pointer from one room is not carried into the next.
// Callers keep the result within one case and must be in a room.
QWidget *tst_MemberPlugin::memberWindow() const { return roomplugin::inRoom("ZuMemberWidget"); }

QObject *tst_MemberPlugin::control() const
{
    // Searches the window's direct children and compares the class by name, so the test needs no
    // header of the control.
    for (QObject *child : memberWindow()->children()) {
        if (child->inherits("ZuMemberControl"))
            return child;
    }
    return nullptr;
}

QListView *tst_MemberPlugin::list() const { return memberWindow()->findChild<QListView *>(QStringLiteral("listView")); }

QAbstractButton *tst_MemberPlugin::toolButton(const QString &text) const
{
    // Matches the untranslated button text. The Chinese catalogue must not be installed in the
    // application, or "Hand" would no longer be found and the result would be null.
    for (QAbstractButton *button : ZuRoomMainControl::getInstance()->roomMainWidget()->findChildren<QAbstractButton *>()) {
        if (button->inherits("ZuToolAction") && button->text() == text)
            return button;
    }
    return nullptr;
}

QStringList tst_MemberPlugin::listedIds() const
{
    QStringList ids;
    QAbstractItemModel *model = list()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        ids << model->index(row, 0).data().value<Sdk::User>().userId();
    return ids;
}

// Clicks the tool button just when the window is hidden, so a case can call it first whatever the
// case before left. Returns false if the window is not exposed within Qt's default wait.
bool tst_MemberPlugin::showWindow()
{
    QWidget *window = memberWindow();
    if (!window->isVisible())
        QTest::mouseClick(toolButton(QStringLiteral("Member")), Qt::LeftButton);
    return QTest::qWaitForWindowExposed(window);
}

// The icon places of a row: authorisation 246 from the row's left in every room kind; microphone 372,
// camera 486, stage 602, hand 702, removal 806, each less the shift (134 in a meeting room); 40 x 40 at 10.
void tst_MemberPlugin::clickArea(const QString &userId, int area, int shift)
{
    // Indexed by the area number of the data rows: 0 authorisation, 1 camera, 2 microphone, 3
    // stage, 4 hand, 5 removal. Camera comes before microphone, so the numbers do not run from
    // left to right.
    static const int lefts[] = { 246, 486, 372, 602, 702, 806 };
    const int index = listedIds().indexOf(userId);
    QVERIFY(index >= 0);
    // Scroll first and ask for the rectangle afterwards, because scrolling moves the row within
    // the viewport.
    list()->scrollTo(list()->model()->index(index, 0));
    const QRect row = list()->visualRect(list()->model()->index(index, 0));
    // In a meeting room the microphone starts at 372 - 134 = 238 and ends at 278, over the
    // authorisation place from 246 to 286. An offset of 37 gives 283, right of the microphone and
    // still inside the place. The other clicks hit the middle of an icon, for example the camera
    // at 486 - 134 + 20 = 372.
    const QPoint at = area < 0 ? QPoint(row.left() + 246 + 37, row.top() + 30) // authorisation place, clear of the microphone
                               : QPoint(row.left() + lefts[area] - (area == 0 ? 0 : shift) + 20, row.top() + 30);
    // The click goes to the viewport and not to the view, since visualRect gives viewport
    // coordinates.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
}

// The caller takes seq from host.lineCount() before the click, so that a call of the same type
// from an earlier case is not taken for this one. It polls up to 300 times, 100 ms apart, about 30
// seconds, and looks at the first match.
QJsonObject tst_MemberPlugin::callAt(ZuSdkHost &host, int type, int seq)
{
    const auto match = [type](const QJsonObject &l) { return l["type"].toInt() == type; };
    QList<QJsonObject> calls;
    for (int round = 0; round < 300 && calls.isEmpty(); ++round) { // QTRY-style: the event loop keeps running
        calls = signalsAfter(host, seq, QStringLiteral("onRpcResponse"), match);
        if (calls.isEmpty())
            QTest::qWait(100);
    }
    if (calls.isEmpty())
        return QJsonObject();
    // A call from someone other than t comes back as an object naming the sender, so the caller's
    // comparison fails and its output shows who sent it.
    const QJsonObject call = calls.first();
    if (call["sender"].toString() != QLatin1String("t"))
        return QJsonObject { { "wrong sender", call["sender"] } };
    return call["data"].toObject();
}

void tst_MemberPlugin::screenshot(const QString &name)
{
    QTest::qWait(200); // let the server without window manager paint the stack
    // Window id 0 stands for the whole screen, so windows lying over the room are in the picture
    // as well.
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(shotPath(name)));
}

void tst_MemberPlugin::manifestAndCatalogue()
{
    QFile file(QStringLiteral(":/ZuMember/META-INF/MANIFEST.MF"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The line itself is passed as the failure message, so a failed run names the entry that is
    // absent.
    for (const char *line : { "Plugin-SymbolicName: ZuMember.Chengling", "Plugin-ActivationPolicy: eager",
             "Plugin-Category: ZuMember", "Plugin-Name: ZuMember",
             "Plugin-Description: A plugin for chengling client", "Plugin-Version: 1.0.0" })
        QVERIFY2(text.contains(QLatin1String(line)), line);
    // Loaded into a local object and not installed, so the other cases go on seeing the English
    // source texts.
    QTranslator catalogue;
    QVERIFY(catalogue.load(QStringLiteral(":/trans/member_CN")));
    // The leading space belongs to the lookup key: the notice is the member's name followed by
    // this text. Without the space the entry would not be found.
    QCOMPARE(catalogue.translate("ZuMemberControl", " enter course"), QStringLiteral(" 进入房间"));
    QCOMPARE(catalogue.translate("ZuMemberImpl", "Hand"), QStringLiteral("举手"));
    for (const char *image : { ":/ZuMember/btn_member.svg", ":/ZuMember/btn_hand_dis.svg", ":/ZuMember/btn_handing.svg",
             ":/ZuMember/res/img/handing.svg", ":/ZuMember/res/img/default_head.png" })
        QVERIFY2(QFile::exists(QLatin1String(image)), image);
}

void tst_MemberPlugin::listAndEnterNotices()
{
    QTRY_COMPARE_WITH_TIMEOUT(listedIds().size(), 4, 30000);
    const QStringList ids = listedIds();
    QCOMPARE(ids.first(), QStringLiteral("t"));
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()), (QSet<QString> { "t", "s1", "s2", "s3" }));
    QCOMPARE(memberWindow()->findChild<QLabel *>(QStringLiteral("labelTitle"))->text(),
        QStringLiteral("MemberManager(4)"));
    QStringList notices;
    for (const QList<QVariant> &notice : *m_notices)
        notices << notice.at(0).toString();
    // Compared as a whole list: one notice for each student in order of arrival, and none for the
    // teacher's own entry.
    QCOMPARE(notices, (QStringList { "s1 enter course", "s2 enter course", "s3 enter course" }));
    bool noticeShown = false;
    for (QWidget *widget : ZuRoomMainControl::getInstance()->roomMainWidget()->findChildren<QWidget *>())
        noticeShown = noticeShown || widget->inherits("EnterRoomNotify");
    QVERIFY(noticeShown);
    // Head pictures: the PNG and the JPEG are cached (two files), the error page left none.
    const QString heads = QStringLiteral("http://") + m_platform->origin() + QStringLiteral("/resDir/");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(Sdk::headImageCachePath(heads + "one/head.png?rgb=e05050")), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(Sdk::headImageCachePath(heads + "two/head.jpg")), 20000);
    // Waits until the platform has seen the request; before that, an absent cache file would
    // merely mean that the picture had not been asked for.
    QTRY_VERIFY_WITH_TIMEOUT(!m_platform->requests(QStringLiteral("/resDir/error/head.png")).isEmpty(), 20000);
    QVERIFY(!QFile::exists(Sdk::headImageCachePath(heads + "error/head.png")));
    QVERIFY(showWindow());
    // The rows show what arrived: the red PNG, the green JPEG, and the default head for the error page.
    const auto headColour = [this](const QString &id) {
        // The row is looked up by id at each call, since a change of order moves it. The sample
        // point, 45 right and 30 down from the row's corner, lies inside the head picture.
        const QRect row = list()->visualRect(list()->model()->index(listedIds().indexOf(id), 0));
        return list()->viewport()->grab().toImage().pixelColor(row.left() + 45, row.top() + 30);
    };
    // Allows a difference of up to 11 per channel, as JPEG does not keep colours exactly: for
    // 0xE0, which is 224, values from 213 to 235 pass.
    const auto near = [](const QColor &a, const QColor &b) {
        return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 && qAbs(a.blue() - b.blue()) < 12;
    };
    QTRY_VERIFY2(near(headColour("s1"), QColor(0xE0, 0x50, 0x50)), qPrintable(headColour("s1").name()));
    QTRY_VERIFY2(near(headColour("s2"), QColor(0x20, 0xC0, 0x40)), qPrintable(headColour("s2").name()));
    // The teacher entered without a head address, so its row is the reference for the default
    // picture.
    QCOMPARE(headColour("s3"), headColour("t")); // the default head
    screenshot(QStringLiteral("memberplugin_classroom"));
}

void tst_MemberPlugin::classroomClicks_data()
{
    QTest::addColumn<int>("student");
    QTest::addColumn<int>("area");
    QTest::addColumn<int>("type");
    QTest::addColumn<QJsonObject>("payload");
    // The first number is the index in m_students, the second the area of clickArea, the third the
    // call type: student 0, area 0 is the authorisation icon of s1.
    QTest::newRow("authorisation: call 4") << 0 << 0 << 4 << QJsonObject { { "auth", true } };
    QTest::newRow("microphone: call 2") << 1 << 2 << 2 << QJsonObject { { "audio", false } };
    QTest::newRow("camera: call 1") << 2 << 1 << 1 << QJsonObject { { "video", false } };
    // The student's host reports the call and stays in the room, so later cases still count s3
    // among the four members.
    QTest::newRow("removal confirmed: call 5") << 2 << 5 << 5 << QJsonObject { { "kick", true } };
}

void tst_MemberPlugin::classroomClicks()
{
    QFETCH(int, student);
    QFETCH(int, area);
    QFETCH(int, type);
    QFETCH(QJsonObject, payload);
    QVERIFY(showWindow());
    ZuSdkHost &host = *m_students.at(size_t(student));
    const QString id = QStringLiteral("s%1").arg(student + 1);
    testsupport::DispatchListener removed(DEF_MEMBER_REMOVED);
    // Has to be in place before the click: the confirmation is a dialog opened during the click,
    // and the hand presses its confirm button. For the other icons it must see no dialog.
    testsupport::ModalHand hand([](QDialog *dialog) {
        QTest::mouseClick(dialog->findChild<QAbstractButton *>(QStringLiteral("btnConfirm")), Qt::LeftButton);
    });
    // Taken before the click, so that just the lines the host writes from here on are searched.
    const int seq = host.lineCount();
    clickArea(id, area, 0);
    QCOMPARE(callAt(host, type, seq), payload);
    if (type == 4) {
        // The right goes out with the teacher's own record: another student's client lists it.
        const auto listedAuth = [this, id] {
            // Asks the host of s2 for its own view of the room and reads the right of the clicked
            // student there. A student not in that list counts as not authorised.
            for (const QJsonValue &user : m_students.at(1)->command(QStringLiteral("state"))["users"].toArray()) {
                if (user["userId"].toString() == id)
                    return user["auth"].toBool();
            }
            return false;
        };
        QVERIFY(UserSession::getInstance()->self().drawRights.contains(id));
        QTRY_VERIFY_WITH_TIMEOUT(listedAuth(), 30000);
    }
    if (type == 5) {
        // The dispatcher delivers posted messages later, from the event loop, so the value is
        // waited for.
        QTRY_COMPARE(removed.values.size(), 1);
        QCOMPARE(removed.values.first().toStringList(), (QStringList { id, "1" }));
    } else {
        QCOMPARE(hand.seen(), 0);
    }
    // Nobody else got anything.
    for (size_t other = 0; other < m_students.size(); ++other) {
        if (int(other) != student)
            QVERIFY(signalsAfter(*m_students[other], seq, QStringLiteral("onRpcResponse"),
                [type](const QJsonObject &l) { return l["type"].toInt() == type; }).isEmpty());
    }
}

void tst_MemberPlugin::muteAllReachesTheRoom()
{
    QVERIFY(showWindow());
    auto *button = memberWindow()->findChild<QAbstractButton *>(QStringLiteral("btnMuteAll"));
    testsupport::DispatchListener posted(DEF_ROOM_AUTOMUTE);
    const bool before = ZuSettingsControl::getInstance()->autoMute();
    // Two clicks, the first to the opposite setting and the second back, so the following cases
    // find the room as it was. If before is false, the calls carry true and then false.
    for (bool mute : { !before, before }) {
        const int seq = m_students[1]->lineCount();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(callAt(*m_students[1], 6, seq), (QJsonObject { { "room_mute", mute } }));
        QCOMPARE(ZuSettingsControl::getInstance()->autoMute(), mute);
        QCOMPARE(button->text(), mute ? QStringLiteral("Cancel Mute") : QStringLiteral("Mute"));
    }
    QTRY_COMPARE(posted.values.size(), 2);
    QCOMPARE(posted.values.at(0).toBool(), !before);
}

void tst_MemberPlugin::stageLimitTooltip()
{
    QVERIFY(showWindow());
    // Created before the click, so that the request to the video layout is caught.
    testsupport::DispatchListener stage(DEF_USER_STAGE_ON);
    const int seq = m_students[0]->lineCount();
    clickArea(QStringLiteral("s1"), 3, 0); // classroom: the video layout is asked, no call 3
    QTRY_COMPARE(stage.values.size(), 1);
    QCOMPARE(stage.values.first().toString(), QStringLiteral("s1"));
    // Posts the tip message directly, standing in for the answer of a full stage; the test needs
    // no full stage for it.
    QVERIFY(GetMessageDispatcher()->PostLfMessageAsync(DEF_STAGE_FULL_TIP, QStringLiteral("Stage is full")));
    // The tip is recognised by its text and by being visible, on whatever label of the window it
    // appears.
    const auto tipShown = [this] {
        const QList<QLabel *> labels = memberWindow()->findChildren<QLabel *>();
        return std::any_of(labels.cbegin(), labels.cend(),
            [](QLabel *label) { return label->isVisible() && label->text() == QLatin1String("Stage is full"); });
    };
    QTRY_VERIFY(tipShown());
    QVERIFY(signalsAfter(*m_students[0], seq, QStringLiteral("onRpcResponse"),
        [](const QJsonObject &l) { return l["type"].toInt() == 3; }).isEmpty());
}

void tst_MemberPlugin::allowUnmuteFromTheMasterOnly()
{
    ZuSettingsControl *settings = ZuSettingsControl::getInstance();
    // Starts from true, so that a call with allow false would show if it were applied.
    settings->setUnMute(true);
    // A student's call 28, live and kept: it arrives, and changes nothing.
    m_students[0]->command(QStringLiteral("sendGroupRpc"),
        { { "type", 28 }, { "storage", 3 }, { "data", QJsonObject { { "allow", false } } } });
    // An unchanged setting proves something only after the call has arrived; the recorder's last
    // sender shows that it has. The next line then runs events still queued before the setting is
    // read.
    QTRY_VERIFY_WITH_TIMEOUT(!m_calls28.calls.isEmpty() && m_calls28.calls.last().sender() == "s1", 30000);
    QCoreApplication::processEvents();
    QVERIFY(settings->unMute());
    // The teacher's own live call: ignored live, read back from the room's history.
    Sdk::Rpc own(28, QStringLiteral("t"));
    own.append(QStringLiteral("allow"), false);
    MsgSession::getInstance()->sendGroupRpc(kRoom, own, false, false, 3, true);
    QTRY_VERIFY_WITH_TIMEOUT(m_calls28.calls.last().sender() == "t", 30000);
    QCoreApplication::processEvents();
    QVERIFY(settings->unMute());
    // The lines below leave and rejoin through the session alone. The plug-in's room stays open,
    // so this control and the spy live through both rejoins.
    QSignalSpy allowed(control(), SIGNAL(allowMuteChanged(bool)));
    LoginSession::getInstance()->leaveRoom();
    QVERIFY(sdkself::joinSelf(kRoom, info(QStringLiteral("t"), 1)));
    // The signal comes from the history read back on joining: the teacher's kept call is now
    // applied, and the setting turns from true to false.
    QTRY_COMPARE_WITH_TIMEOUT(allowed.size(), 1, 30000);
    QCOMPARE(allowed.first().at(0).toBool(), false);
    QVERIFY(!settings->unMute());
    // A student's kept call over it: read back, not applied.
    settings->setUnMute(true);
    m_students[0]->command(QStringLiteral("sendGroupRpc"),
        { { "type", 28 }, { "storage", 3 }, { "data", QJsonObject { { "allow", false } } } });
    QTRY_VERIFY_WITH_TIMEOUT(m_calls28.calls.last().sender() == "s1", 30000);
    QSignalSpy history(MsgSession::getInstance(), &MsgSession::groupRpcHistory);
    LoginSession::getInstance()->leaveRoom();
    QVERIFY(sdkself::joinSelf(kRoom, info(QStringLiteral("t"), 1)));
    QTRY_VERIFY_WITH_TIMEOUT(!history.isEmpty(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(listedIds().size(), 4, 30000); // the list names the master: still nothing
    // Shows that the history did hold the student's call, so the unchanged setting means it was
    // refused and not that it was absent.
    QCOMPARE(history.last().at(0).value<RpcMsgHistory>().list.value(0).sender(), QStringLiteral("s1"));
    // Still the one signal from the first rejoin; the second added none.
    QCOMPARE(allowed.size(), 1);
    QVERIFY(settings->unMute());
}

void tst_MemberPlugin::deviceCommands_data()
{
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("room");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("signal"); // empty: none
    QTest::addColumn<QVariant>("value");
    // An own-room row expects one signal with one value. Rows with room r9 leave the signal empty
    // and expect silence from all three spies.
    QTest::newRow("room audio open, own room") << "roomaudio" << "open" << "r1" << 0
                                               << QByteArray(SIGNAL(roomAudioChanged(bool))) << QVariant(true);
    QTest::newRow("room audio close, own room") << "roomaudio" << "close" << "r1" << 0
                                                << QByteArray(SIGNAL(roomAudioChanged(bool))) << QVariant(false);
    QTest::newRow("room audio, another room") << "roomaudio" << "open" << "r9" << 0 << QByteArray() << QVariant();
    QTest::newRow("stage error -1") << "stage" << "error" << "r1" << -1 << QByteArray(SIGNAL(errorString(QString)))
                                    << QVariant(QStringLiteral("stage user error"));
    QTest::newRow("stage error -2") << "stage" << "error" << "r1" << -2 << QByteArray(SIGNAL(errorString(QString)))
                                    << QVariant(QStringLiteral("Maximum number of members on stage"));
    QTest::newRow("stage error, another room") << "stage" << "error" << "r9" << -2 << QByteArray() << QVariant();
    QTest::newRow("unmute open, own room") << "unmute" << "open" << "r1" << 0
                                           << QByteArray(SIGNAL(allowMuteChanged(bool))) << QVariant(true);
    QTest::newRow("unmute, another room") << "unmute" << "open" << "r9" << 0 << QByteArray() << QVariant();
}

void tst_MemberPlugin::deviceCommands()
{
    QFETCH(QString, cmd);
    QFETCH(QString, action);
    QFETCH(QString, room);
    QFETCH(int, code);
    QFETCH(QByteArray, signal);
    QFETCH(QVariant, value);
    QObject *memberControl = control();
    QList<std::shared_ptr<QSignalSpy>> spies;
    // Watches all three signals in every row, so a command that sets off a wrong or an additional
    // signal changes the total.
    for (const char *name : { SIGNAL(roomAudioChanged(bool)), SIGNAL(errorString(QString)), SIGNAL(allowMuteChanged(bool)) })
        spies << std::make_shared<QSignalSpy>(memberControl, name);
    QJsonObject json { { "roomid", room } };
    if (cmd == QLatin1String("stage"))
        json.insert(QStringLiteral("code"), code);
    // Emits the session's own signal, so no message crosses the network. The spies are read right
    // afterwards without a wait, which requires the control to react within the emit.
    emit MsgSession::getInstance()->mqttCmd(cmd, action, QJsonDocument(json).toJson(QJsonDocument::Compact));
    int total = 0;
    for (const auto &spy : spies)
        total += spy->size();
    QCOMPARE(total, signal.isEmpty() ? 0 : 1);
    if (!signal.isEmpty()) {
        QSignalSpy *got = nullptr;
        // The total is 1 at this point, or the comparison above would have ended the case, so
        // exactly one spy is filled and got is not null.
        for (const auto &spy : spies)
            got = spy->isEmpty() ? got : spy.get();
        // SIGNAL() puts a code character before the signature and QSignalSpy::signal() returns it
        // without one, hence mid(1).
        QCOMPARE(got->signal(), signal.mid(1));
        QCOMPARE(got->first().at(0), value);
    }
}

void tst_MemberPlugin::raisedHandIndicator()
{
    QVERIFY(showWindow());
    // The label is recognised by the picture in its style sheet. The last return is cast so that
    // both returns of the lambda have the type QLabel *.
    auto indicator = [] {
        for (QLabel *label : ZuRoomMainControl::getInstance()->roomMainWidget()->findChildren<QLabel *>()) {
            if (label->styleSheet().contains(QLatin1String("handing.svg")))
                return label;
        }
        return static_cast<QLabel *>(nullptr);
    };
    QVERIFY(indicator());
    QVERIFY(!indicator()->isVisible());
    // A whole user record is sent, so the head address is given again along with the raised hand.
    QJsonObject raised = info(QStringLiteral("s2"), 2, m_pictures.at(1));
    raised.insert(QStringLiteral("hand"), true);
    m_students[1]->command(QStringLiteral("updateUserinfo"), { { "user", raised } });
    QTRY_VERIFY_WITH_TIMEOUT(indicator()->isVisible(), 30000);
    // Row 0 belongs to the teacher, so row 1 is the highest place a raised hand can reach.
    QTRY_COMPARE(listedIds().value(1), QStringLiteral("s2")); // the raised hand moves up
    const QAbstractButton *button = toolButton(QStringLiteral("Member"));
    const QRect onScreen(indicator()->mapToGlobal(QPoint(0, 0)), indicator()->size());
    const QPoint buttonAt = button->mapToGlobal(QPoint(0, 0));
    QCOMPARE(onScreen.size(), QSize(28, 32));
    // QRect::bottom() is the last pixel row inside, top + height - 1. A label at y 100 with height
    // 32 has bottom 131, so a button 8 px below it starts at 140.
    QCOMPARE(onScreen.bottom() + 1 + 8, buttonAt.y()); // 8 px above the button, centred on it
    QCOMPARE(onScreen.left(), buttonAt.x() + (button->width() - 28) / 2);
    screenshot(QStringLiteral("memberplugin_hand"));
    // Lowers the hand again, so that the following cases do not start with s2 in the raised-hand
    // group.
    raised.insert(QStringLiteral("hand"), false);
    m_students[1]->command(QStringLiteral("updateUserinfo"), { { "user", raised } });
    QTRY_VERIFY_WITH_TIMEOUT(!indicator()->isVisible(), 30000);
}

void tst_MemberPlugin::desktopShareKeepsTheWindowOnTop()
{
    QVERIFY(showWindow());
    QWidget *window = memberWindow();
    ZuMainController::getInstance()->sendCtkMsg(
        QStringLiteral("org/chengling/ZuRemote/DesktopShare"), { { QStringLiteral("title"), QStringLiteral("startShare") } });
    QTRY_VERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Changing window flags hides a widget in Qt, so this checks that the window is shown again
    // after the change.
    QTRY_VERIFY(window->isVisible());
    ZuMainController::getInstance()->sendCtkMsg(
        QStringLiteral("org/chengling/ZuRemote/DesktopShare"), { { QStringLiteral("title"), QStringLiteral("endShare") } });
    QTRY_VERIFY(!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void tst_MemberPlugin::meetingRoomClicks_data()
{
    QTest::addColumn<int>("area"); // -1: the authorisation place
    QTest::addColumn<int>("type");
    QTest::addColumn<QJsonObject>("payload");
    // Type and payload are placeholders here: for area -1 the case compares with a camera click of
    // its own instead.
    QTest::newRow("authorisation place: nothing") << -1 << 0 << QJsonObject();
    QTest::newRow("microphone: call 2") << 2 << 2 << QJsonObject { { "audio", false } };
    QTest::newRow("camera: call 1") << 1 << 1 << QJsonObject { { "video", false } };
    QTest::newRow("stage: call 3") << 3 << 3 << QJsonObject { { "stage", true } };
}

void tst_MemberPlugin::meetingRoomClicks()
{
    QFETCH(int, area);
    QFETCH(int, type);
    QFETCH(QJsonObject, payload);
    // The first row moves from the classroom to the meeting room, type 0; the rows after it find
    // that type and skip the move. The room stays a meeting room for the cases that follow.
    if (ZuMainController::getInstance()->roomType() != 0) {
        leaveRoom();
        QVERIFY(enterRoom(kRoom, 0, 1));
        QTRY_COMPARE_WITH_TIMEOUT(listedIds().size(), 4, 30000);
        m_students[0]->command(QStringLiteral("subscribe"), { { "type", 3 } });
        QVERIFY(showWindow());
        screenshot(QStringLiteral("memberplugin_meeting"));
    }
    QVERIFY(showWindow());
    ZuSdkHost &host = *m_students[0];
    const int seq = host.lineCount();
    clickArea(QStringLiteral("s1"), area, 134);
    if (area >= 0) {
        QCOMPARE(callAt(host, type, seq), payload);
        return;
    }
    // Nothing was sent: a camera click after it arrives alone.
    clickArea(QStringLiteral("s1"), 1, 134);
    // The expected value is false here and again in the camera row, so the payload must not
    // alternate with the clicks. Once this call is there, the lines since seq are searched for a
    // call 4.
    QCOMPARE(callAt(host, 1, seq), (QJsonObject { { "video", false } }));
    QVERIFY(signalsAfter(host, seq, QStringLiteral("onRpcResponse"),
        [](const QJsonObject &l) { return l["type"].toInt() == 4; }).isEmpty());
}

void tst_MemberPlugin::departuresAndAbnormalEnds()
{
    QTRY_COMPARE_WITH_TIMEOUT(listedIds().size(), 4, 30000);
    QLabel *title = memberWindow()->findChild<QLabel *>(QStringLiteral("labelTitle"));
    // A new spy is needed because the meeting room has a control of its own; m_notices was bound
    // to the classroom's.
    QSignalSpy notices(control(), SIGNAL(notifyMsg(QString)));
    m_students[2]->command(QStringLiteral("leaveRoom"));
    // Waits until s3 is off the list before the connection of s2 is cut, which fixes the order of
    // the two notices.
    QTRY_COMPARE_WITH_TIMEOUT(listedIds().size(), 3, 30000);
    QCOMPARE(title->text(), QStringLiteral("MemberManager(3)"));
    // The gateway ends the connection of s2 without a leave from the host. The list and the notice
    // must come out the same as for a normal departure.
    QVERIFY(m_gateway->command(QStringLiteral("close s2 1")));
    QTRY_COMPARE_WITH_TIMEOUT(listedIds().size(), 2, 30000);
    QCOMPARE(title->text(), QStringLiteral("MemberManager(2)"));
    QCOMPARE(listedIds(), (QStringList { "t", "s1" }));
    QStringList texts;
    for (const QList<QVariant> &notice : notices)
        texts << notice.at(0).toString();
    QCOMPARE(texts, (QStringList { "s3 leave course", "s2 leave course" }));
}

void tst_MemberPlugin::teacherAbsentDisablesTheButtons()
{
    QVERIFY(showWindow());
    QAbstractButton *button = toolButton(QStringLiteral("Member"));
    // Posts the message that reports an absent teacher; the session itself stays in the room, so
    // the window and its list remain for the checks.
    QVERIFY(GetMessageDispatcher()->PostLfMessageAsync(DEF_TEACHER_ABSENT, true));
    QTRY_VERIFY(!button->isEnabled());
    QTRY_VERIFY(!memberWindow()->isVisible());
    QTest::mouseClick(button, Qt::LeftButton); // a click on the disabled button opens nothing
    QVERIFY(!memberWindow()->isVisible());
    QVERIFY(GetMessageDispatcher()->PostLfMessageAsync(DEF_TEACHER_ABSENT, false));
    QTRY_VERIFY(button->isEnabled());
    QVERIFY(!memberWindow()->isVisible()); // closed either way
    QVERIFY(showWindow());
}

void tst_MemberPlugin::studentRaisesItsHand()
{
    leaveRoom();
    m_teacherHost = std::make_unique<ZuSdkHost>(QStringLiteral(ZUSDKHOST_PROGRAM));
    QVERIFY(startMember(*m_teacherHost, m_platform->port(), QStringLiteral("T")));
    // The teacher is in r2 before the student enters, so it is there to receive every hand update
    // of t.
    QVERIFY(joinRoom(*m_teacherHost, QStringLiteral("r2"), info(QStringLiteral("T"), 1)));
    QVERIFY(enterRoom(QStringLiteral("r2"), 1, 2));
    QAbstractButton *hand = toolButton(QStringLiteral("Hand"));
    QVERIFY(hand);
    QVERIFY(toolButton(QStringLiteral("Member")));
    // Makes a filter for the userUpdate lines about t with the given hand state. A line without a
    // hand field counts as lowered, since toBool() gives false for an absent value.
    const auto handOf = [](bool up) {
        return [up](const QJsonObject &l) {
            return l["user"].toObject()["userId"].toString() == "t" && l["user"].toObject()["hand"].toBool() == up;
        };
    };
    // The property holds the path prefix of the button's present picture, so the look can be
    // compared without grabbing pixels.
    const auto look = [hand] { return hand->property("stylePre").toString(); };
    // The second round shows that the hand can be raised again once the interval has lowered it.
    for (int round = 0; round < 2; ++round) {
        const int seq = m_teacherHost->lineCount();
        QTest::mousePress(hand, Qt::LeftButton);
        // The update has to arrive while the button is still down, so the hand goes up on the
        // press and not on the release.
        QTRY_VERIFY_WITH_TIMEOUT(!signalsAfter(*m_teacherHost, seq, QStringLiteral("userUpdate"), handOf(true)).isEmpty(), 30000);
        QVERIFY(UserSession::getInstance()->self().handRaised);
        QCOMPARE(look(), QStringLiteral(":/ZuMember/btn_hand"));
        QTest::mouseRelease(hand, Qt::LeftButton);
        QCOMPARE(look(), QStringLiteral(":/ZuMember/btn_handing")); // raised until the interval ends
        QTRY_VERIFY_WITH_TIMEOUT(!signalsAfter(*m_teacherHost, seq, QStringLiteral("userUpdate"), handOf(false)).isEmpty(), 30000);
        QVERIFY(!UserSession::getInstance()->self().handRaised);
        QCOMPARE(look(), QStringLiteral(":/ZuMember/btn_hand"));
    }
    // Pressed, then the pointer leaves the button before the release: the raised look and the interval
    // start on leaving.
    const int seqLeave = m_teacherHost->lineCount();
    QTest::mousePress(hand, Qt::LeftButton);
    // Built by hand, because the simulated press does not move a pointer off the button: the new
    // position (-1, -1) is outside, the old one (5, 5) inside. sendEvent delivers it at once, so
    // the look can be checked on the next line.
    QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(5, 5));
    QCoreApplication::sendEvent(hand, &leave);
    QCOMPARE(look(), QStringLiteral(":/ZuMember/btn_handing"));
    QTRY_VERIFY_WITH_TIMEOUT(!signalsAfter(*m_teacherHost, seqLeave, QStringLiteral("userUpdate"), handOf(false)).isEmpty(), 30000);
    QTest::mouseRelease(hand, Qt::LeftButton, {}, QPoint(-20, -20)); // released outside: no click
    // A student sees no notices: another member arrives, nothing shows over the room.
    auto other = std::make_unique<ZuSdkHost>(QStringLiteral(ZUSDKHOST_PROGRAM));
    QVERIFY(startMember(*other, m_platform->port(), QStringLiteral("x")));
    QVERIFY(joinRoom(*other, QStringLiteral("r2"), info(QStringLiteral("x"), 2)));
    // The three are t, T and x. Waiting for x to be listed ensures that its arrival has been
    // handled before the search for a notice.
    QTRY_COMPARE_WITH_TIMEOUT(listedIds().size(), 3, 30000);
    for (QWidget *widget : ZuRoomMainControl::getInstance()->roomMainWidget()->findChildren<QWidget *>())
        QVERIFY(!widget->inherits("EnterRoomNotify"));
    // The teacher's absence disables both buttons.
    QVERIFY(GetMessageDispatcher()->PostLfMessageAsync(DEF_TEACHER_ABSENT, true));
    // The wait is for the posted message. The Member button is read straight after it without
    // another wait, so both buttons must change while the same message is handled.
    QTRY_VERIFY(!hand->isEnabled());
    QVERIFY(!toolButton(QStringLiteral("Member"))->isEnabled());
    QVERIFY(GetMessageDispatcher()->PostLfMessageAsync(DEF_TEACHER_ABSENT, false));
    QTRY_VERIFY(hand->isEnabled());
    QVERIFY(toolButton(QStringLiteral("Member"))->isEnabled());
    // Leaving within the hand interval: the pending lowering ends with the buttons, no late touch of them.
    QTest::mousePress(hand, Qt::LeftButton);
    QTest::mouseRelease(hand, Qt::LeftButton);
    // Runs right after the release, well within the 400 ms, so the hand is still raised when the
    // room is left.
    leaveRoom();
    QVERIFY(!UserSession::getInstance()->self().handRaised); // lowered with the room, not carried on
    // Counted after leaving, so an update caused by the leaving itself does not disturb the check
    // that nothing follows.
    const int seq = m_teacherHost->lineCount();
    QTest::qWait(3 * kHandMs); // past the interval: a timer left behind would fire now
    QVERIFY(signalsAfter(*m_teacherHost, seq, QStringLiteral("userUpdate"), handOf(false)).isEmpty());
}

// Widgets, mouse events and screen grabs need a full application with a display, which this macro
// creates.
QTEST_MAIN(tst_MemberPlugin)
#include "tst_memberplugin.moc"
