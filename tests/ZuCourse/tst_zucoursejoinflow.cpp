// The calendar page's room-join flow up to the session library: the course information, the settings and
// properties it writes, the device check of a fixture room-setting service registered with the plug-in
// framework (accepting, cancelling, waiting, of another interface, absent), the busy state, the self user
// handed to the session library, and which join results show or close the room window.
#include "coursefixture.h"
#include "coursepagefixture.h"
#include "coption.h"
#include "ctkPluginContext.h"
#include "ctkPluginFrameworkLauncher.h"
#include "ctkServiceRegistration.h"
#include "loginsession.h"
#include "sdksession.h"
#include "sdkuser.h"
#include "usersession.h"
#include "zuappproperties.h"
#include "zucoursecalendar.h"
#include "zucoursecalendarlist.h"
#include "zuhallmaincontrol.h"
#include "zuloadingwidget.h"
#include "zumaincontroller.h"
#include "zuroommaincontrol.h"
#include "zuroomsettingservice.h"
#include "zusettingscontrol.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTranslator>

using namespace coursefixture;
using namespace coursepage;

namespace {

// The settings plug-in's device check as the join sees it: it records the room information, runs its
// own event loop for waitMs (during) and answers accept.
class CheckFixture : public QObject, public ZuRoomSettingService
{
    Q_OBJECT
    Q_INTERFACES(ZuRoomSettingService)
public:
    bool accept = true;
    int waitMs = 0;
    std::function<void()> during;
    QList<QJsonObject> infos;
    int shown = 0;

    bool showRoomSetting() override
    {
        ++shown;
        QEventLoop loop;
        QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
        if (during)
            QTimer::singleShot(qMax(0, waitMs / 2), &loop, during);
        loop.exec();
        return false;
    }
    bool isCheckSuccess() override { return accept; }
    void setRoomInfo(const QJsonObject &info) override { infos << info; }
};

CourseListStruct record(bool presenter, int modeType, const QString &section = QStringLiteral("s801"))
{
    CourseListStruct c;
    c.classPeriod = 2;
    c.deliverId = QStringLiteral("d801");
    c.courseSectionId = section;
    c.courseNumber = QStringLiteral("3801");
    c.courseName = QStringLiteral("Physics");
    c.teachStartTime = QDateTime(QDate(2026, 3, 4), QTime(9, 30));
    c.courseLength = 45;
    c.passwordFlag = 1;
    c.coursePassword = QStringLiteral("pw-102-secret");
    c.isLecturer = presenter;
    c.teacherId = presenter ? QStringLiteral("u1001") : QStringLiteral("u2002");
    c.lecturerName = QStringLiteral("Lecturer L");
    c.autoOnstageFlag = 1;
    c.autoSilentFlag = 1;
    c.courseModeType = modeType;
    c.isCreator = 1;
    return c;
}

} // namespace

class tst_ZuCourseJoinFlow : public QObject
{
    Q_OBJECT

    CoursePeer m_peer;
    QTranslator m_chinese;
    QPointer<ZuCourseCalendar> m_page;
    CheckFixture m_check;
    QObject m_otherInterface;
    ctkServiceRegistration m_registration;

    ZuHallMainControl *hall() { return ZuHallMainControl::getInstance(); }
    ctkPluginContext *context() { return ctkPluginFrameworkLauncher::getPluginContext(); }
    QVariant setting(const QString &group, const QString &key)
    {
        return COption(getSettingFile()).getOption(group, key);
    }
    void registerCheck(QObject *service)
    {
        if (m_registration)
            m_registration.unregister();
        m_registration = service ? context()->registerService(ZuRoomSettingService_iid, service)
                                 : ctkServiceRegistration();
    }
    // The day list hands over a record as its rows and dialogs do.
    void request(const CourseListStruct &c) { emit m_page->dayList()->signalStatusJoinSuccess(c); }
    bool roomOpen() { return ZuRoomMainControl::getInstance()->roomMainWidget() != nullptr; }
    // The hall window with a new calendar page (showing the room closes the hall with its pages).
    void openHall()
    {
        hall()->initHall();
        m_page = new ZuCourseCalendar;
        hall()->loadPluginWidget(m_page);
        hall()->joinHall(0);
        QVERIFY(QTest::qWaitForWindowExposed(hall()->hallMainWidget()));
    }
    void leave()
    {
        ZuMainController::getInstance()->quitRoom();
        QTRY_VERIFY(!m_page->isJoining());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startInChinese(m_peer, m_chinese));
        m_peer.setProperties(0);
        qApp->setProperty(ZuAppProperty::kUuid, QStringLiteral("u1001"));
        qApp->setProperty(ZuAppProperty::kUserName, QStringLiteral("Demo"));
        qApp->setProperty(ZuAppProperty::kViaUrl, QStringLiteral("http://127.0.0.1/head.png"));
        QVERIFY(ctkPluginFrameworkLauncher::start(QStringLiteral("org.commontk.eventadmin")));
        ZuCourseCalendar::setJoinBusyInterval(1500);
        openHall();
    }

    void init() { m_check.accept = false, m_check.waitMs = 0, m_check.during = nullptr; }

    // A cancelled check: the course information, "MicrophoneOpen" and the properties stay written, the
    // busy state ends at once and no room window opens.
    void courseInformation_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("CourseType") << "CourseType" << QVariant(2);
        QTest::newRow("DeliverId") << "DeliverId" << QVariant(QStringLiteral("d801"));
        QTest::newRow("CourseID") << "CourseID" << QVariant(QStringLiteral("s801"));
        QTest::newRow("CourseNumber") << "CourseNumber" << QVariant(QStringLiteral("3801"));
        QTest::newRow("CourseName") << "CourseName" << QVariant(QStringLiteral("Physics"));
        QTest::newRow("CourseOpenTime") << "CourseOpenTime" << QVariant(QDateTime(QDate(2026, 3, 4), QTime(9, 30)));
        QTest::newRow("CourseDuration") << "CourseDuration" << QVariant(45);
        QTest::newRow("PasswordFlag") << "PasswordFlag" << QVariant(1);
        QTest::newRow("CoursePasswd") << "CoursePasswd" << QVariant(QStringLiteral("pw-102-secret"));
        QTest::newRow("IsPresenter") << "IsPresenter" << QVariant(true);
        QTest::newRow("PresenterName") << "PresenterName" << QVariant(QStringLiteral("Lecturer L"));
        QTest::newRow("autoOnstageFlag") << "autoOnstageFlag" << QVariant(1);
        QTest::newRow("autoSilentFlag") << "autoSilentFlag" << QVariant(1);
        QTest::newRow("courseModeType") << "courseModeType" << QVariant(0);
        QTest::newRow("isCreator") << "isCreator" << QVariant(1);
    }
    void courseInformation()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        registerCheck(&m_check);
        m_check.infos.clear();
        request(record(true, 0));
        QVERIFY(!m_page->isJoining());
        QVERIFY(m_page->loadingWidget()->isHidden());
        QVERIFY(!roomOpen());
        QCOMPARE(m_check.infos, QList<QJsonObject>({ QJsonObject { { "courseID", "s801" } } }));
        const QVariant stored = ZuMainController::getInstance()->getCourseInfo().value(key);
        QCOMPARE(stored.userType(), value.userType());
        QCOMPARE(stored, value);
        QCOMPARE(qApp->property(ZuAppProperty::kCourseId).toString(), QStringLiteral("s801"));
        QCOMPARE(qApp->property(ZuAppProperty::kCourseRole).toInt(), 1);
    }

    void microphone_data()
    {
        QTest::addColumn<bool>("presenter");
        QTest::addColumn<int>("modeType");
        QTest::addColumn<bool>("open");
        QTest::newRow("presenter in a meeting") << true << 0 << true;
        QTest::newRow("student in a class") << false << 1 << true;
        QTest::newRow("student in a meeting") << false << 0 << false;
        QTest::newRow("student, mode 2 is a meeting") << false << 2 << false;
    }
    void microphone()
    {
        QFETCH(bool, presenter);
        QFETCH(int, modeType);
        QFETCH(bool, open);
        registerCheck(&m_check);
        request(record(presenter, modeType));
        QCOMPARE(setting("device", "MicrophoneOpen").toBool(), open);
        QCOMPARE(qApp->property(ZuAppProperty::kCourseRole).toInt(), presenter ? 1 : 2);
    }

    void emptySectionId()
    {
        registerCheck(&m_check);
        m_check.shown = 0;
        qApp->setProperty(ZuAppProperty::kCourseId, QStringLiteral("before"));
        request(record(true, 1, QString()));
        QVERIFY(QTest::qWaitFor([] { return tooltips().contains(QStringLiteral("抱歉！课程ID不存在，请重试")); }, 2000));
        QVERIFY(!m_page->isJoining());
        QVERIFY(m_page->loadingWidget()->isHidden());
        QCOMPARE(m_check.shown, 0);
        QCOMPARE(qApp->property(ZuAppProperty::kCourseId).toString(), QStringLiteral("before"));
    }

    // While the device dialog runs its own loop the page is busy: a second request only logs "///Loading".
    void secondRequestWhileChecking()
    {
        registerCheck(&m_check);
        m_check.shown = 0;
        m_check.waitMs = 600;
        const int loadingBefore = LogWatch::count(QStringLiteral("///Loading"));
        bool busyMeanwhile = false;
        m_check.during = [&] {
            busyMeanwhile = m_page->isJoining() && m_page->loadingWidget()->isVisible();
            saveShot(hall()->hallMainWidget(), QStringLiteral("zucoursejoinflow_busy"));
            request(record(false, 1, QStringLiteral("s802")));
        };
        request(record(false, 1));
        QVERIFY(busyMeanwhile);
        QCOMPARE(m_check.shown, 1);
        QCOMPARE(LogWatch::count(QStringLiteral("///Loading")), loadingBefore + 1);
        QVERIFY(!m_page->isJoining()); // cancelled: a new request is taken at once
        m_check.during = nullptr;
        m_check.waitMs = 0;
        request(record(false, 1));
        QCOMPARE(m_check.shown, 2);
    }

    // Accepted, absent, or of another interface: the join goes on to the room window and the session
    // library; the self user and the room options follow the course.
    void joinGoesOn_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<bool>("presenter");
        QTest::addColumn<bool>("deviceRoom");
        QTest::addColumn<bool>("muteAudio");
        QTest::addColumn<bool>("video");
        QTest::newRow("accepted, student") << "accept" << false << false << true << false;
        QTest::newRow("no service, presenter") << "none" << true << false << false << false;
        QTest::newRow("other interface, student") << "other" << false << false << true << false;
        QTest::newRow("device room, student") << "accept" << false << true << true << true;
    }
    void joinGoesOn()
    {
        QFETCH(QString, service);
        QFETCH(bool, presenter);
        QFETCH(bool, deviceRoom);
        QFETCH(bool, muteAudio);
        QFETCH(bool, video);
        m_check.accept = true;
        registerCheck(service == "accept" ? &m_check : service == "other" ? &m_otherInterface : nullptr);
        COption option(getSettingFile());
        option.setOption("device", "OpenDeviceRoom", deviceRoom);
        option.setOption("room", "autoStage", false);
        ZuSettingsControl::getInstance()->setAutoMute(false);
        ZuSettingsControl::getInstance()->setAutoStage(false);
        request(record(presenter, 1));
        QVERIFY(roomOpen());
        QVERIFY(m_page->isJoining()); // until the busy interval ends
        QCOMPARE(SdkSession::openDeviceRoom, deviceRoom);
        QVERIFY(setting("room", "autoStage").toBool());
        QVERIFY(ZuSettingsControl::getInstance()->autoMute());
        QVERIFY(ZuSettingsControl::getInstance()->autoStage());
        const Sdk::User self = UserSession::getInstance()->self();
        QCOMPARE(self.userId(), QStringLiteral("u1001"));
        QCOMPARE(self.role, presenter ? 1 : 2);
        // The room's master is the course record's teacher, for the students' clients too.
        QCOMPARE(UserSession::getInstance()->roomMaster(), presenter ? QStringLiteral("u1001") : QStringLiteral("u2002"));
        QCOMPARE(self.headImg(), QStringLiteral("http://127.0.0.1/head.png"));
        QCOMPARE(self.audioMuted, muteAudio);
        QCOMPARE(self.onStage, presenter);
        QCOMPARE(self.videoOn, video);
        QCOMPARE(self.audioOn, true);
        // A second request before the busy interval ends is ignored.
        const int loadingBefore = LogWatch::count(QStringLiteral("///Loading"));
        request(record(presenter, 1));
        QCOMPARE(LogWatch::count(QStringLiteral("///Loading")), loadingBefore + 1);
        leave();
        option.setOption("device", "OpenDeviceRoom", false);
    }

    // Only the first result for the room joined here acts: a foreign room's result and later results do
    // nothing.
    void joinResults()
    {
        registerCheck(nullptr);
        request(record(false, 1));
        QVERIFY(roomOpen());
        LoginSession *login = LoginSession::getInstance();
        emit login->joinRoomResult(QStringLiteral("s999"), false, QStringLiteral("foreign"));
        QVERIFY(roomOpen());
        emit login->joinRoomResult(QStringLiteral("s801"), false, QStringLiteral("refused"));
        QVERIFY(!roomOpen());
        leave();

        request(record(false, 1));
        emit login->joinRoomResult(QStringLiteral("s801"), true, QString());
        QVERIFY(roomOpen());
        QTRY_VERIFY(!hall()->hallMainWidget()); // the room replaced the hall
        emit login->joinRoomResult(QStringLiteral("s801"), false, QStringLiteral("a rejoin failed"));
        QVERIFY(roomOpen());
        ZuMainController::getInstance()->quitRoom();
        delete m_page;
        openHall();
    }

    // A cancelled check ends its join's busy interval with it: the next join keeps its own full interval.
    void eachJoinOwnsItsTimer()
    {
        // The cancelled join's interval is short and the next one's long, so that a slow machine only
        // widens the gap between the two ends: the wait below is long past the first, far from the second.
        registerCheck(&m_check);
        ZuCourseCalendar::setJoinBusyInterval(200);
        request(record(false, 1)); // cancelled
        QVERIFY(!m_page->isJoining());
        ZuCourseCalendar::setJoinBusyInterval(8000);
        m_check.accept = true;
        request(record(false, 1));
        QVERIFY(m_page->isJoining());
        QTest::qWait(1000); // past the cancelled join's end
        QVERIFY(m_page->isJoining());
        ZuMainController::getInstance()->quitRoom();
        QTRY_VERIFY_WITH_TIMEOUT(!m_page->isJoining(), 30000);
        ZuCourseCalendar::setJoinBusyInterval(1500);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tst_ZuCourseJoinFlow test;
    return LogWatch::verdict(QTest::qExec(&test, argc, argv));
}

#include "tst_zucoursejoinflow.moc"
