// The room's teacher on every road into a room. The student "u1001" enters courses that "u3003" presents
// from each page of the course plug-in against the platform stand-in: the room's master is the teacher
// the platform named, from the reply that names it (the join search's and the temporary course's
// "teacherId", the section detail's "creator"), asked for before the join where a row's reply names no
// teacher (day list items, series sections). A join that cannot learn its teacher shows a tip over the
// hall and enters no room.
#include "coursefixture.h"
#include "coursepagefixture.h"
#include "noonzone.h"

#include "ctkPluginFrameworkLauncher.h"
#include "usersession.h"
#include "zuappproperties.h"
#include "zucoursebutton.h"
#include "zucourseapi.h"
#include "zucoursecalendar.h"
#include "zucoursecalendarlist.h"
#include "zucoursehttpsession.h"
#include "zucoursejoin.h"
#include "zucourselist.h"
#include "zucourselistdetail.h"
#include "zucourselistseries.h"
#include "zucourselistseriesdelegate.h"
#include "zucourselisttemporary.h"
#include "zucourseteacher.h"
#include "zuhallmaincontrol.h"
#include "zuloadingwidget.h"
#include "zumaincontroller.h"
#include "zumessagedialog.h"
#include "zuroommaincontrol.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

using namespace coursefixture;
using namespace coursepage;

namespace {

constexpr int kWaitMs = 15000;
const QString kTeacher = QStringLiteral("u3003");
const QString kStale = QStringLiteral("u0000"); // the master a room before left behind
const QString kTip = QStringLiteral("抱歉！未能获取本课的主讲人，请重试");

// A course "u3003" presents and the signed-in student attends, its one section started five minutes ago.
QJsonObject course(const QString &id, int period, const QJsonValue &creator = QJsonValue::Undefined)
{
    QJsonObject c { { "deliverId", "d" + id }, { "courseNumber", "39" + id + "1" }, { "courseName", "Course " + id },
        { "classPeriod", period }, { "courseType", 1 }, { "teacherId", kTeacher }, { "lecturerName", "Teacher T" },
        { "passwordFlag", 0 }, { "coursePassword", "" }, { "autoOnstageFlag", 0 }, { "autoSilentFlag", 0 },
        { "members",
            QJsonArray { QJsonObject { { "name", "Class" },
                { "userList", QJsonArray { QJsonObject { { "userId", "u1001" }, { "userName", "Demo" } } } } } } },
        { "sections",
            QJsonArray { QJsonObject { { "courseSectionId", "s" + id }, { "courseSectionName", "Section " + id },
                { "minutesFromNow", -5 }, { "length", 60 } } } } };
    if (!creator.isUndefined())
        c.insert("creator", creator);
    return c;
}

enum Road { DayListRow, DayListDetail, SeriesSection, SeriesDetail, TemporaryPanel, JoinSearch, LaunchLink };

} // namespace

class tst_ZuCourseTeacher : public QObject
{
    Q_OBJECT

    CoursePeer m_peer;
    QTranslator m_chinese;
    QPointer<ZuCourseCalendar> m_page;
    QPointer<ZuCourseList> m_list;

    ZuHallMainControl *hall() { return ZuHallMainControl::getInstance(); }
    QString sectionInfoPath() const { return PlatformPeer::gatewayPath(0) + QLatin1String(API_GET_COURSE_SECTION_INFO); }
    static int joins() { return LogWatch::count(QStringLiteral("beginjoin")); }

    // The record a list model shows for section, once it is there.
    static CourseListStruct shownRecord(QAbstractItemModel *model, const QString &section)
    {
        CourseListStruct found;
        const bool shown = QTest::qWaitFor(
            [&] {
                for (int i = 0; i < model->rowCount(); ++i) {
                    const auto r = model->index(i, 0).data(CourseListStruct::kRole).value<CourseListStruct>();
                    if (!r.isHeader && r.courseSectionId == section)
                        found = r;
                }
                return !found.courseSectionId.isEmpty();
            },
            kWaitMs);
        return shown ? found : CourseListStruct();
    }
    CourseListStruct seriesRecord(const QString &section)
    {
        emit m_list->signalSelectItem(QStringLiteral("39") + section.mid(1) + QStringLiteral("1"));
        return shownRecord(m_list->seriesPanel()->findChild<QListView *>(QStringLiteral("courseListView"))->model(),
            section);
    }
    // The detail dialog that the row opened: its section shown, its start button pressed.
    void startFromDetail(const QString &section)
    {
        ZuCourseListDetail *detail = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((detail = hall()->hallMainWidget()->findChild<ZuCourseListDetail *>()), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(detail->record().courseSectionId == section
                && detail->record().courseStatus == CourseListStruct::InProgress,
            kWaitMs);
        QTest::mouseClick(detail->findChild<ZuCourseButton *>(QStringLiteral("pbSubmit")), Qt::LeftButton);
    }
    // The join dialog of page, its search for the section's course answered, its start button pressed.
    void startFromSearch(ZuCourseCalendar *page, const QString &section)
    {
        Q_UNUSED(page); // its dialog sits on the hall window, the only one left open
        ZuCourseJoin *join = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((join = hall()->hallMainWidget()->findChild<ZuCourseJoin *>()), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(join->getCourseListStruct().courseSectionId == section, kWaitMs);
        auto *submit = join->findChild<ZuCourseButton *>(QStringLiteral("pbSubmit"));
        QTRY_COMPARE_WITH_TIMEOUT(submit->text(), QCoreApplication::translate("ZuCourseJoin", "Start Meeting"), kWaitMs);
        QTest::mouseClick(submit, Qt::LeftButton);
    }

    // Takes the road into the section's room as the user does, up to the press that asks to enter.
    void enterBy(Road road, const QString &section)
    {
        switch (road) {
        case DayListRow:
        case DayListDetail: {
            m_page->clickToday();
            QListView *view = m_page->dayList()->findChild<QListView *>(QStringLiteral("courseListView"));
            const CourseListStruct row = shownRecord(view->model(), section);
            QCOMPARE(row.courseSectionId, section);
            if (road == DayListRow)
                m_page->dayList()->handleCourseListItemClicked(row);
            else {
                m_page->dayList()->handleCourseListItemDetail(row);
                startFromDetail(section);
            }
            break;
        }
        case SeriesSection:
        case SeriesDetail: {
            const CourseListStruct row = seriesRecord(section);
            QCOMPARE(row.courseSectionId, section);
            if (road == SeriesSection)
                emit m_list->seriesPanel()->delegate()->signalButtonClicked(row);
            else {
                emit m_list->seriesPanel()->delegate()->signalItemDetail(row);
                startFromDetail(section);
            }
            break;
        }
        case TemporaryPanel: {
            emit m_list->signalSelectItem(QStringLiteral("39") + section.mid(1) + QStringLiteral("1"));
            ZuCourseListTemporary *panel = m_list->temporaryPanel();
            auto *title = panel->findChild<QLabel *>(QStringLiteral("labCourseDetailTitle"));
            auto *submit = panel->findChild<ZuCourseButton *>(QStringLiteral("pbSubmit"));
            // The course reply and then the section reply have been shown.
            QTRY_VERIFY_WITH_TIMEOUT(panel->record().courseSectionId == section
                    && title->text() == QStringLiteral("Course ") + section.mid(1)
                    && submit->text() == QCoreApplication::translate("ZuCourseListTemporary", "Course Begin"),
                kWaitMs);
            QTest::mouseClick(submit, Qt::LeftButton);
            break;
        }
        case JoinSearch:
            m_page->getCourseSearch(QStringLiteral("39") + section.mid(1) + QStringLiteral("1"), true);
            startFromSearch(m_page, section);
            break;
        case LaunchLink: {
            // The program started again by a course link: a new calendar page searches the link's number.
            qApp->setProperty(ZuAppProperty::kSchemeShare,
                QStringLiteral("zuremote://course?courseNumber=39") + section.mid(1) + QStringLiteral("1"));
            auto *restarted = new ZuCourseCalendar;
            hall()->loadPluginWidget(restarted);
            const int before = joins();
            startFromSearch(restarted, section);
            qApp->setProperty(ZuAppProperty::kSchemeShare, QString());
            QTRY_COMPARE_WITH_TIMEOUT(joins(), before + 1, kWaitMs);
            ZuMainController::getInstance()->quitRoom();
            QTRY_VERIFY_WITH_TIMEOUT(!restarted->isJoining(), kWaitMs);
            hall()->loadPluginWidget(m_page);
            delete restarted;
            break;
        }
        }
    }

private slots:
    void initTestCase()
    {
        zutest::liveAtNoon(); // the sections around now stay on today's list however late the suite runs
        QVERIFY(startInChinese(m_peer, m_chinese));
        m_peer.setProperties(0);
        qApp->setProperty(ZuAppProperty::kUuid, QStringLiteral("u1001"));
        qApp->setProperty(ZuAppProperty::kUserName, QStringLiteral("Demo"));
        QVERIFY(ctkPluginFrameworkLauncher::start(QStringLiteral("org.commontk.eventadmin")));
        for (const QJsonObject &c : { course("961", 1), course("962", 2), course("963", 1, QJsonValue::Null) })
            QVERIFY(m_peer.platform->command({ { "cmd", "courseAdd" }, { "course", c } }));
        ZuCourseCalendar::setJoinBusyInterval(4000);

        hall()->initHall();
        m_page = new ZuCourseCalendar;
        hall()->loadPluginWidget(m_page);
        hall()->joinHall(0);
        QVERIFY(QTest::qWaitForWindowExposed(hall()->hallMainWidget()));
        // The course list page, relayed to the calendar page's join as the plug-in entry does.
        m_list = new ZuCourseList;
        connect(m_list, &ZuCourseList::signalStatusJoinSuccess, m_page, &ZuCourseCalendar::signalStatusJoinSuccess);
        m_list->resize(1200, 760);
        m_list->show();
        m_list->getCourseList();
    }

    void cleanupTestCase() { delete m_list; }

    void init()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!tooltips().contains(kTip), kWaitMs); // an earlier row's tip has gone
        UserSession::getInstance()->setRoomMaster(kStale);
        qApp->setProperty(ZuAppProperty::kCourseId, QStringLiteral("before"));
    }

    void cleanup()
    {
        ZuMainController::getInstance()->quitRoom();
        QTRY_VERIFY_WITH_TIMEOUT(!m_page->isJoining(), kWaitMs);
        qDeleteAll(hall()->hallMainWidget()->findChildren<ZuCourseListDetail *>());
        qDeleteAll(hall()->hallMainWidget()->findChildren<ZuCourseJoin *>()); // the pages keep weak pointers
        m_peer.platform->reset();
        ZuCourseTeacher::setDeadlineMs(10000);
    }

    // Every road ends in the room of the section with the platform's teacher as its master.
    void everyRoad_data()
    {
        QTest::addColumn<int>("road");
        QTest::addColumn<QString>("section");
        QTest::newRow("day list row") << int(DayListRow) << "s961";
        QTest::newRow("series section") << int(SeriesSection) << "s962";
        QTest::newRow("course detail from the day list") << int(DayListDetail) << "s961";
        QTest::newRow("course detail from a series section") << int(SeriesDetail) << "s962";
        QTest::newRow("course list row, temporary course panel") << int(TemporaryPanel) << "s961";
        QTest::newRow("join search result") << int(JoinSearch) << "s961";
        QTest::newRow("course link after a restart") << int(LaunchLink) << "s961";
    }
    void everyRoad()
    {
        QFETCH(int, road);
        QFETCH(QString, section);
        const int before = joins();
        enterBy(Road(road), section);
        QTRY_COMPARE_WITH_TIMEOUT(joins(), before + 1, kWaitMs);
        QCOMPARE(qApp->property(ZuAppProperty::kCourseId).toString(), section);
        QCOMPARE(UserSession::getInstance()->roomMaster(), kTeacher);
        QCOMPARE(UserSession::getInstance()->self().role, 2); // the student stays a student
    }

    // A row whose teacher cannot be learned: the tip, no room, nothing of the room written, and the page
    // takes the next request at once.
    void teacherUnknown_data()
    {
        QTest::addColumn<int>("road");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QJsonObject>("knobs"); // of the section detail at the stand-in
        QTest::newRow("day list row, section detail fails") << int(DayListRow) << "s961"
                                                            << QJsonObject { { "failTimes", 1 } };
        QTest::newRow("day list row, section detail refused")
            << int(DayListRow) << "s961" << QJsonObject { { "codes", QJsonArray { 2001 } } };
        QTest::newRow("day list row, section detail names no creator") << int(DayListRow) << "s963" << QJsonObject();
        QTest::newRow("series section, section detail too late")
            << int(SeriesSection) << "s962" << QJsonObject { { "delayMs", 3000 } };
        QTest::newRow("series section, connection closed")
            << int(SeriesSection) << "s962" << QJsonObject { { "close", true } };
    }
    void teacherUnknown()
    {
        QFETCH(int, road);
        QFETCH(QString, section);
        QFETCH(QJsonObject, knobs);
        ZuCourseTeacher::setDeadlineMs(1000);
        if (!knobs.isEmpty())
            QVERIFY(m_peer.platform->set(sectionInfoPath(), knobs));
        QSignalSpy sectionReplies(ZuCourseHttpSession::getInstance(), &ZuCourseHttpSession::signalCourseDetailSectionInfo);
        const int before = joins();
        const int asked = m_peer.platform->requests(sectionInfoPath()).size();
        // A request that got no answer also brings the page's network message.
        Answerer<ZuMessageDialog> networkMessage([](ZuMessageDialog *dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        });
        enterBy(Road(road), section);
        QTRY_VERIFY_WITH_TIMEOUT(tooltips().contains(kTip), kWaitMs);
        QVERIFY(m_peer.platform->requests(sectionInfoPath()).size() > asked); // the join asked
        QVERIFY(!m_page->isJoining());
        QVERIFY(m_page->loadingWidget()->isHidden());
        if (knobs.contains("delayMs")) // the late answer changes nothing
            QVERIFY(sectionReplies.wait(kWaitMs));
        QCOMPARE(joins(), before);
        QVERIFY(!ZuRoomMainControl::getInstance()->roomMainWidget());
        QCOMPARE(qApp->property(ZuAppProperty::kCourseId).toString(), QStringLiteral("before"));
        QCOMPARE(UserSession::getInstance()->roomMaster(), kStale);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tst_ZuCourseTeacher test;
    return LogWatch::verdict(QTest::qExec(&test, argc, argv));
}

#include "tst_zucourseteacher.moc"
