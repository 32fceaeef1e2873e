// The calendar page's join on the real stack: the real bin/wplugins/ZuCourse.so in the hall of a test
// process signed in as the teacher "u1001" over the session and media libraries' objects (exported, so the
// plug-ins bind to them), the gateway stand-in and the platform stand-in as scheduler, stream-id service and
// course API, another member "u1002" as a session library test host in the section's room. The controller's
// initRoom loads the real room manager, member, video and board plug-ins from this program's own plug-in
// folder. A press on a day-list row's start button ends with the room shown, and so does one on the start
// button of the course chosen on the hall's list tab; a device room with Debian's mosquitto and the device
// simulator. Screenshot of the room in Chinese in test-artefacts.
#include "courseliststruct.h"
#include "devicesimprocess.h"
#include "mosquittobroker.h"
#include "noonzone.h"
#include "platformpeer.h"
#include "pluginfolder.h"
#include "roomplugin.h"
#include "sdkscenario.h"
#include "sdkself.h"
#include "xdesktop.h"
#include "zucourselistdelegate.h"

#include "confera.h"
#include "coption.h"
#include "loginsession.h"
#include "sdksession.h"
#include "usersession.h"
#include "zuappproperties.h"
#include "zucoreinterface.h"
#include "zuhallmaincontrol.h"
#include "zumaincontroller.h"
#include "zuroommaincontrol.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QMutex>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QThread>
#include <QTranslator>
#include <QtTest>

#include <functional>

using namespace sdkscenario;

namespace {

constexpr int kWaitMs = 30000;
const QString kTeacher = QStringLiteral("u1001");
const QString kStudent = QStringLiteral("u1002");
const QString kHead = QStringLiteral("http://127.0.0.1:9/resDir/u1001.png");

// A class the teacher gives, started five minutes ago.
QJsonObject course(
    const QString &deliverId, const QString &number, const QString &name, const QString &section, int autoSilent)
{
    return { { "deliverId", deliverId }, { "courseNumber", number }, { "courseName", name }, { "classPeriod", 1 },
        { "courseType", 1 }, { "teacherId", kTeacher }, { "lecturerName", "Demo Teacher" }, { "passwordFlag", 0 },
        { "coursePassword", "" }, { "autoOnstageFlag", 1 }, { "autoSilentFlag", autoSilent },
        { "members", QJsonArray() },
        { "sections",
            QJsonArray { QJsonObject { { "courseSectionId", section }, { "courseSectionName", name },
                { "minutesFromNow", -5 }, { "length", 50 } } } } };
}

// What the process had done when a marked log line was written: the order of the join's calls, seen from
// the calls themselves (the room manager's first load comes from initRoom, the session library logs each
// join call).
struct Moment
{
    QString mark;
    bool deviceFlag = false;
    bool roomWindow = false;
    QString selfHead; // the own user's head picture: set with the rest of the user by setUser
};
QMutex g_momentsMutex;
QList<Moment> g_moments;
QtMessageHandler g_previous = nullptr;

void watchLog(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    for (const char *mark : { "load ZuRoomManager plugin", "LoginSession::joinRoom " }) {
        if (text.contains(QLatin1String(mark)) && QThread::currentThread() == qApp->thread()) {
            const Moment moment { QLatin1String(mark), SdkSession::openDeviceRoom,
                ZuRoomMainControl::getInstance()->roomMainWidget() != nullptr,
                UserSession::getInstance()->self().headImg() };
            QMutexLocker lock(&g_momentsMutex);
            g_moments << moment;
        }
    }
    g_previous(type, context, text);
}

QList<Moment> moments()
{
    QMutexLocker lock(&g_momentsMutex);
    return g_moments;
}

} // namespace

class tst_ZuCourseJoinStack : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void classesBeginEntersTheRoom();
    void roomWindowInChinese();
    void listTabStartEntersTheRoom();
    void deviceRoom();

private:
    ZuHallMainControl *hall() { return ZuHallMainControl::getInstance(); }
    QList<QJsonObject> requests(const char *api)
    {
        return m_peer.platform->requests(PlatformPeer::gatewayPath(0) + QLatin1String(api));
    }
    void openHall();
    void leaveRoom();
    // The row of list whose record (of type T, under the list models' role) passes the test, once it shows.
    template<class T>
    QModelIndex shownRow(QListView *list, const std::function<bool(const T &)> &test);
    // The start button at the right end of the section's row, pressed as the user does.
    void pressStart(const QString &section);
    // The host's userIn lines for the teacher after line seq.
    QList<QJsonObject> teacherIns(int seq)
    {
        return signalsAfter(*m_host, seq, QStringLiteral("userIn"),
            [](const QJsonObject &l) { return l["user"].toObject()["userId"].toString() == kTeacher; });
    }

    QTemporaryDir m_home;
    PlatformPeer m_peer;
    std::unique_ptr<SigGatewayProcess> m_gateway;
    std::unique_ptr<ZuSdkHost> m_host;
    ZuCoreInterface *m_course = nullptr;
    QTranslator m_appCatalogue;
    QTranslator m_widgetCatalogue;
};

void tst_ZuCourseJoinStack::initTestCase()
{
    zutest::liveAtNoon(); // the sections around now stay on today's list however late the suite runs
    // A Chinese user: the program's catalogue and the widget library's, as the program installs them.
    QVERIFY(m_appCatalogue.load(QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_zh_CN.qm")));
    QCoreApplication::installTranslator(&m_appCatalogue);
    QVERIFY(m_widgetCatalogue.load(QStringLiteral(":/ZuUIFramework/translations/zuuiframework_zh_CN.qm")));
    QCoreApplication::installTranslator(&m_widgetCatalogue);
    g_previous = qInstallMessageHandler(watchLog);
    QVERIFY(QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS)));
    qputenv("RTCENGINE_CAMERAS", "1");
    qputenv("RTCENGINE_MODE", "loopback");
    m_gateway = std::make_unique<SigGatewayProcess>(QStringLiteral(SIGGATEWAY_PROGRAM));
    QVERIFY(m_gateway->start());
    QVERIFY(m_peer.start({ QString::number(m_gateway->port()) }));
    m_peer.setProperties(0);
    QVERIFY(m_peer.platform->command(
        { { "cmd", "courseAdd" }, { "course", course("d901", "390901", "光学", "s901", 0) } }));
    QVERIFY(m_peer.platform->command(
        { { "cmd", "courseAdd" }, { "course", course("d902", "390902", "录播光学", "s902", 1) } }));
    qApp->setProperty(ZuAppProperty::kUuid, kTeacher);
    qApp->setProperty(ZuAppProperty::kUserName, QStringLiteral("Demo Teacher"));
    qApp->setProperty(ZuAppProperty::kViaUrl, kHead);
    QVERIFY(sdkself::connectSelf(m_peer.platform->port(), kTeacher, QStringLiteral("Demo Teacher")));

    // The other member waits in both sections' rooms in turn; first in the class's.
    m_host = std::make_unique<ZuSdkHost>(QStringLiteral(ZUSDKHOST_PROGRAM));
    QVERIFY(startMember(*m_host, m_peer.platform->port(), kStudent));
    QVERIFY(joinRoom(*m_host, QStringLiteral("s901"), member(kStudent, 2), kTeacher));

    // This program's plug-in folder holds the real room manager and the classroom's board, video and member
    // plug-ins: initRoom loads them, and no fixture.
    QVERIFY(linkIntoOwnPluginFolder(QStringLiteral(ROOM_PLUGINS).split(QLatin1Char(','))));

    const roomplugin::Loaded course = roomplugin::start(QStringLiteral(COURSE_PLUGIN), QStringLiteral("ZuCourse"));
    QVERIFY(course.core);
    m_course = course.core;
    ZuMainController::getInstance()->setContext(course.context); // initRoom loads the room plug-ins into it
    openHall();
}

void tst_ZuCourseJoinStack::cleanupTestCase()
{
    if (ZuRoomMainControl::getInstance()->roomMainWidget())
        leaveRoom();
    m_host.reset();
    rtc::Confera::destroy();
    m_peer.platform.reset();
    m_gateway.reset();
}

void tst_ZuCourseJoinStack::openHall()
{
    hall()->initHall();
    m_course->initContext(QStringLiteral("{\"role\":0}"));
    hall()->joinHall(0);
    QVERIFY(QTest::qWaitForWindowExposed(hall()->hallMainWidget()));
}

void tst_ZuCourseJoinStack::leaveRoom()
{
    LoginSession::getInstance()->leaveRoom();
    ZuMainController::getInstance()->quitRoom();
    m_course->clearContext();
    QTRY_VERIFY(!ZuRoomMainControl::getInstance()->roomMainWidget());
}

template<class T>
QModelIndex tst_ZuCourseJoinStack::shownRow(QListView *list, const std::function<bool(const T &)> &test)
{
    QModelIndex row;
    const bool found = QTest::qWaitFor(
        [&] {
            for (int i = 0; i < list->model()->rowCount() && !row.isValid(); ++i) {
                const QModelIndex at = list->model()->index(i, 0);
                if (test(at.data(CourseListStruct::kRole).value<T>()))
                    row = at;
            }
            return row.isValid();
        },
        kWaitMs);
    return found ? row : QModelIndex();
}

void tst_ZuCourseJoinStack::pressStart(const QString &section)
{
    QListView *list = hall()->hallMainWidget()->findChild<QListView *>(QStringLiteral("courseListView"));
    QVERIFY(list);
    const QModelIndex row = shownRow<CourseListStruct>(
        list, [&](const CourseListStruct &item) { return item.courseSectionId == section; });
    QVERIFY(row.isValid());
    const auto item = row.data(CourseListStruct::kRole).value<CourseListStruct>();
    QCOMPARE(item.courseStatus, int(CourseListStruct::InProgress)); // its button reads "ClassesBegin"
    list->scrollTo(row);
    const QRect rect = list->visualRect(row);
    // The button is 95 x 35, 110 pixels from the row's right end and 28 below its top.
    QTest::mouseClick(
        list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(rect.right() - 110 + 47, rect.top() + 45));
}

// The teacher starts the class: the room window opens with the room manager in it, the join goes to the
// gateway with the user of the course, the room is shown, and the room manager records the join.
void tst_ZuCourseJoinStack::classesBeginEntersTheRoom()
{
    COption option(getSettingFile());
    option.setOption(QStringLiteral("device"), QStringLiteral("OpenDeviceRoom"), false);
    QSettings(getSettingFile(), QSettings::IniFormat).remove(QStringLiteral("device/CameraOpen"));
    SdkSession::openDeviceRoom = true; // left from an earlier device room: the join writes it first
    const int seq = m_host->lineCount();
    pressStart(QStringLiteral("s901"));

    QTRY_VERIFY_WITH_TIMEOUT(ZuRoomMainControl::getInstance()->roomMainWidget()
            && ZuRoomMainControl::getInstance()->roomMainWidget()->isVisible(),
        kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!hall()->hallMainWidget(), kWaitMs); // the room replaced the hall
    QCOMPARE(LoginSession::getInstance()->roomId(), QStringLiteral("s901"));

    // The other member sees the teacher as steps 13 and 14 built the user: presenter, on stage, microphone
    // on and not muted, no camera ("CameraOpen" missing), the head picture of the sign-in.
    QTRY_VERIFY_WITH_TIMEOUT(!teacherIns(seq).isEmpty(), kWaitMs);
    const QJsonObject user = teacherIns(seq).first()["user"].toObject();
    QCOMPARE(user["role"].toInt(), 1);
    QCOMPARE(user["name"].toString(), QStringLiteral("Demo Teacher"));
    QCOMPARE(user["headImg"].toString(), kHead);
    QCOMPARE(user["video"].toBool(), false);
    QCOMPARE(user["audio"].toBool(), true);
    QCOMPARE(user["videoMute"].toBool(), false);
    QCOMPARE(user["audioMute"].toBool(), false);
    QCOMPARE(user["stage"].toBool(), true);

    // The media library took its gateway from the scheduler and its stream ids from the stand-in.
    QVERIFY(!m_peer.platform->requests(QStringLiteral("/v1/newSchedServer")).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!m_peer.platform->requests(QStringLiteral("/snapshots/getstreamid")).isEmpty(), kWaitMs);

    // The room manager, loaded by initRoom, records the join for the section.
    QTRY_VERIFY_WITH_TIMEOUT(!requests("/basic/deliverClass/join/course").isEmpty(), kWaitMs);
    const QJsonObject record = PlatformPeer::body(requests("/basic/deliverClass/join/course").last());
    QCOMPARE(record["courseSectionId"].toString(), QStringLiteral("s901"));
    QCOMPARE(record["courseSourceType"].toInt(), 2);

    // The calls' order: the device-room flag before initRoom (which loaded the room manager), the join
    // after initRoom, the own user set after the join.
    const QList<Moment> seen = moments();
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0].mark, QStringLiteral("load ZuRoomManager plugin"));
    QCOMPARE(seen[0].deviceFlag, false);
    QCOMPARE(seen[1].mark, QStringLiteral("LoginSession::joinRoom "));
    QVERIFY(seen[1].roomWindow);
    QCOMPARE(seen[1].selfHead, QString());
    QCOMPARE(UserSession::getInstance()->self().userId(), kTeacher);
    QCOMPARE(UserSession::getInstance()->self().headImg(), kHead);
    QCOMPARE(UserSession::getInstance()->self().role, 1);
}

// The room window as the teacher sees it after the join, on a 1920 x 1080 screen, in Chinese.
void tst_ZuCourseJoinStack::roomWindowInChinese()
{
    QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
    QVERIFY(room);
    QVERIFY(QTest::qWaitForWindowExposed(room));
    // The board's loading pop-up goes once the board's pages arrived.
    const auto loading = [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->inherits("ZuLoadingWithTextDialog"))
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!loading(), kWaitMs);
    QTest::qWait(500);
    QCOMPARE(room->window()->size(), QSize(1920, 1080));
    QVERIFY(!xdesktop::screenshot(QStringLiteral(ZU_TEST_ARTEFACTS "/coursejoinstack-room-zh_CN.png")).isNull());
    QStringList texts;
    for (QLabel *label : room->findChildren<QLabel *>()) {
        if (label->isVisible())
            texts << label->text();
    }
    QVERIFY2(texts.contains(QStringLiteral("课程号:390901")), qPrintable(texts.join('|')));
    QVERIFY2(texts.contains(QStringLiteral("暂无画面")), qPrintable(texts.join('|'))); // the teacher's tile, no camera
}

// The same class started from the hall's list tab: the course's row chosen, its panel's start button
// pressed; the room is shown in place of the hall and the other member sees the course's user come in.
void tst_ZuCourseJoinStack::listTabStartEntersTheRoom()
{
    leaveRoom();
    openHall();
    auto *listTab = hall()->hallMainWidget()->findChild<QPushButton *>(QStringLiteral("btnList"));
    QVERIFY(listTab);
    QTest::mouseClick(listTab, Qt::LeftButton);
    QWidget *page = hall()->currentPage();
    QVERIFY(page && page->inherits("ZuCourseList"));
    auto *list = page->findChild<QListView *>(QStringLiteral("listViewOngoing"));
    QVERIFY(list);
    const QModelIndex row = shownRow<CourseListDelegateStruct>(
        list, [](const CourseListDelegateStruct &r) { return !r.isHeader && r.deliverId == QLatin1String("d901"); });
    QVERIFY(row.isValid());
    QCOMPARE(row.data(CourseListDelegateStruct::kRole).value<CourseListDelegateStruct>().courseStatus, 1);
    list->scrollTo(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(row).center());

    // The panel of a course that is not a series, showing this course with the presenter's start button.
    QStackedWidget *panels = page->findChildren<QStackedWidget *>().value(1);
    QVERIFY(panels);
    const auto shown = [&](const char *name) {
        QWidget *panel = panels->currentWidget();
        return panel ? panel->findChild<QWidget *>(QLatin1String(name)) : nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(shown("labCourseDetailTitle")
            && qobject_cast<QLabel *>(shown("labCourseDetailTitle"))->text() == QStringLiteral("光学"),
        kWaitMs);
    QPushButton *start = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((start = qobject_cast<QPushButton *>(shown("pbSubmit"))) && start->isVisible()
            && start->text() == QStringLiteral("开始上课"),
        kWaitMs);

    const int seq = m_host->lineCount();
    QTest::mouseClick(start, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(ZuRoomMainControl::getInstance()->roomMainWidget()
            && ZuRoomMainControl::getInstance()->roomMainWidget()->isVisible(),
        kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!hall()->hallMainWidget(), kWaitMs);
    QCOMPARE(LoginSession::getInstance()->roomId(), QStringLiteral("s901"));
    QCOMPARE(ZuMainController::getInstance()->getCourseInfo().value(QStringLiteral("DeliverId")).toString(),
        QStringLiteral("d901"));
    QTRY_VERIFY_WITH_TIMEOUT(!teacherIns(seq).isEmpty(), kWaitMs);
    const QJsonObject user = teacherIns(seq).first()["user"].toObject();
    QCOMPARE(user["role"].toInt(), 1);
    QCOMPARE(user["name"].toString(), QStringLiteral("Demo Teacher"));
    QCOMPARE(user["stage"].toBool(), true);
}

// A device room: the simulator hears the join map of the course, "muteaudio" true although the user
// presents, and the other member sees the teacher with video on although "CameraOpen" is missing.
void tst_ZuCourseJoinStack::deviceRoom()
{
    leaveRoom();
    MosquittoBroker broker;
    QVERIFY(broker.start());
    DeviceSimProcess device(QStringLiteral(DEVICESIM_SCRIPT));
    QVERIFY(device.start(broker.port()));
    SdkSession::mqttIp = QStringLiteral("127.0.0.1");
    SdkSession::mqttPort = broker.port();
    COption option(getSettingFile());
    option.setOption(QStringLiteral("device"), QStringLiteral("OpenDeviceRoom"), true);
    QSettings(getSettingFile(), QSettings::IniFormat).remove(QStringLiteral("device/CameraOpen"));
    QVERIFY(joinRoom(*m_host, QStringLiteral("s902"), member(kStudent, 2), kTeacher));
    openHall();

    const int seq = m_host->lineCount();
    pressStart(QStringLiteral("s902"));
    const QJsonObject join = device.waitCommand(0, QStringLiteral("room"), QStringLiteral("join"));
    QCOMPARE(join["room"].toString(), QStringLiteral("s902"));
    const QJsonObject map = join["data"].toObject();
    QCOMPARE(map["courseid"].toString(), QStringLiteral("390902"));
    QCOMPARE(map["roomname"].toString(), QStringLiteral("录播光学"));
    QCOMPARE(map["teachername"].toString(), QStringLiteral("Demo Teacher"));
    QCOMPARE(map["mode"].toInt(), 1);
    QCOMPARE(map["autostage"].toBool(), true);
    QVERIFY(map["muteaudio"].isBool());
    QCOMPARE(map["muteaudio"].toBool(), true);
    QCOMPARE(map["duration"].toInt(), 50);
    QVERIFY(map["begintime"].isDouble());
    const QDateTime start = ZuMainController::getInstance()->getCourseInfo().value("CourseOpenTime").toDateTime();
    QVERIFY(start.isValid());
    QCOMPARE(qint64(map["begintime"].toDouble()), start.toMSecsSinceEpoch());
    QVERIFY(qAbs(start.secsTo(QDateTime::currentDateTime()) - 5 * 60) < 120);

    QTRY_VERIFY_WITH_TIMEOUT(!teacherIns(seq).isEmpty(), kWaitMs);
    const QJsonObject user = teacherIns(seq).first()["user"].toObject();
    QCOMPARE(user["video"].toBool(), true);
    QCOMPARE(user["audio"].toBool(), true);
    QCOMPARE(user["audioMute"].toBool(), false);
    QTRY_VERIFY_WITH_TIMEOUT(ZuRoomMainControl::getInstance()->roomMainWidget()
            && ZuRoomMainControl::getInstance()->roomMainWidget()->isVisible(),
        kWaitMs);
    QVERIFY(SdkSession::openDeviceRoom);
    leaveRoom();
    QVERIFY(device.waitCommand(0, QStringLiteral("room"), QStringLiteral("leave")).contains("room"));
    option.setOption(QStringLiteral("device"), QStringLiteral("OpenDeviceRoom"), false);
    SdkSession::mqttIp.clear();
}

QTEST_MAIN(tst_ZuCourseJoinStack)
#include "tst_zucoursejoinstack.moc"
