// The real plug-in bin/wplugins/ZuCourse.so started by the plug-in framework in the hall: its pages and
// navigation buttons across initContext and clearContext, the course list tab and its hand-overs with the
// calendar page, and the room options 2004 and 2005 from the
// dispatcher written into the course's room record at the platform stand-in.
#include "noonzone.h"
#include "coursefixture.h"
#include "coursepagefixture.h"
#include "ctkPlugin.h"
#include "ctkPluginContext.h"
#include "ctkPluginFrameworkLauncher.h"
#include "messagedispatcher.h"
#include "courseliststruct.h"
#include "zuappproperties.h"
#include "zucoreinterface.h"
#include "zucourseapi.h"
#include "zuhallmaincontrol.h"
#include "zumaincontroller.h"
#include "zumessagedialog.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QStackedWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTranslator>
#include <QUrl>

using namespace coursefixture;
using namespace coursepage;

namespace {

QJsonObject course(const QString &id, const QString &teacher)
{
    return { { "deliverId", id }, { "courseNumber", "3" + id.mid(1) }, { "courseName", "Course " + id },
        { "classPeriod", 1 }, { "courseType", 1 }, { "teacherId", teacher }, { "lecturerName", "Lecturer" },
        { "passwordFlag", 0 }, { "coursePassword", "" }, { "autoOnstageFlag", 0 }, { "autoSilentFlag", 0 },
        { "members", QJsonArray() },
        { "sections",
            QJsonArray { QJsonObject { { "courseSectionId", "s" + id.mid(1) }, { "courseSectionName", "Section" },
                { "minutesFromNow", -5 }, { "length", 45 } } } } };
}

} // namespace

class tst_ZuCoursePlugin : public QObject
{
    Q_OBJECT

    CoursePeer m_peer;
    QTranslator m_chinese;
    ctkPluginContext *m_context = nullptr;
    ZuCoreInterface *m_core = nullptr;

    ZuHallMainControl *hall() { return ZuHallMainControl::getInstance(); }
    QString path(const char *api) const { return PlatformPeer::gatewayPath(0) + QLatin1String(api); }

    QList<QWidget *> pages()
    {
        QList<QWidget *> found;
        for (QWidget *w : hall()->hallMainWidget()->findChildren<QWidget *>()) {
            if (w->inherits("ZuCourseCalendar"))
                found << w;
        }
        return found;
    }
    QList<QPushButton *> courseButtons()
    {
        QList<QPushButton *> found;
        for (QPushButton *b : hall()->hallMainWidget()->findChildren<QPushButton *>()) {
            if (b->text() == QCoreApplication::translate("ZuCourseImpl", "Course")) // as the program's catalogue renders it
                found << b;
        }
        return found;
    }
    QPushButton *calendarTab() { return hall()->hallMainWidget()->findChild<QPushButton *>(QStringLiteral("btnCalendar")); }

    void setDeliverId(const QString &id)
    {
        QMap<QString, QVariant> info = ZuMainController::getInstance()->getCourseInfo();
        info.insert(QStringLiteral("DeliverId"), id);
        ZuMainController::getInstance()->setCourseInfo(info);
    }
    // Waits with the event loop running (the plug-in's requests are queued events of this process).
    bool waitFor(const QString &p, int count)
    {
        return QTest::qWaitFor([&] { return m_peer.platform->requests(p).size() >= count; }, 8000);
    }
    QList<QJsonObject> modifies() { return m_peer.platform->requests(path(API_CLIENT_ROOM_MODIFY)); }

private slots:
    void initTestCase()
    {
        QVERIFY(ctkPluginFrameworkLauncher::start(QStringLiteral("org.commontk.eventadmin")));
        m_context = ctkPluginFrameworkLauncher::getPluginContext();
        QSharedPointer<ctkPlugin> plugin = m_context->installPlugin(QUrl::fromLocalFile(QStringLiteral(COURSE_PLUGIN)));
        QVERIFY(plugin);
        plugin->start();
        for (const ctkServiceReference &reference : m_context->getServiceReferences(ZuCoreInterface_iid)) {
            if (reference.getProperty(QStringLiteral("pluginSymbolicName")).toString() == QLatin1String("ZuCourse"))
                m_core = qobject_cast<ZuCoreInterface *>(m_context->getService(reference));
        }
        QVERIFY(m_core);
        QVERIFY(m_core->initInterface());
        QCOMPARE(plugin->getSymbolicName(), QStringLiteral("ZuCourse.Chengling"));
        // The catalogue comes with the plug-in file; the running program shows its own catalogue's texts.
        QVERIFY(QFile::exists(QStringLiteral(":/trans/ZuCourse_CN.qm")));
        QVERIFY(startInChinese(m_peer, m_chinese));
        m_peer.setProperties(0);
        QVERIFY(m_peer.platform->command({ { "cmd", "courseAdd" }, { "course", course("d701", "u1001") } }));
        QVERIFY(m_peer.platform->command({ { "cmd", "courseAdd" }, { "course", course("d702", "u2002") } }));
        qApp->setProperty(ZuAppProperty::kZuSchoolId, QStringLiteral("school-9"));
        qApp->setProperty(ZuAppProperty::kZuAreaId, QStringLiteral("area-4"));
        hall()->initHall();
    }

    // The pages and buttons live from one initContext to the next clearContext; the "Course" button and
    // the hall's own calendar tab both bring the calendar page back.
    void pagesAndButtons()
    {
        // As the controller opens the hall: the hall plug-ins' initContext, then the window.
        m_core->initContext(QStringLiteral("{\"role\":0}"));
        hall()->joinHall(0);
        QVERIFY(QTest::qWaitForWindowExposed(hall()->hallMainWidget()));
        QCOMPARE(pages().size(), 1);
        QPointer<QWidget> first = pages().first();
        QCOMPARE(hall()->currentPage(), first.data());
        m_core->initContext(QStringLiteral("{\"role\":0}"));
        QCOMPARE(pages().size(), 1);
        QCOMPARE(courseButtons().size(), 1);
        QVERIFY(calendarTab());

        auto *other = new QWidget;
        hall()->loadPluginWidget(other);
        QCOMPARE(hall()->currentPage(), other);
        QTest::mouseClick(courseButtons().first(), Qt::LeftButton);
        QCOMPARE(hall()->currentPage(), first.data());
        QVERIFY(calendarTab()->isChecked());
        hall()->loadPluginWidget(other);
        QTest::mouseClick(calendarTab(), Qt::LeftButton);
        QCOMPARE(hall()->currentPage(), first.data());

        m_core->clearContext();
        QVERIFY(first.isNull());
        m_core->initContext(QStringLiteral("no json")); // role 0, built as usual
        QCOMPARE(pages().size(), 1);
        QCOMPARE(courseButtons().size(), 2); // the hall window kept the first one
        QCOMPARE(hall()->currentPage(), pages().first());
        QTest::mouseClick(courseButtons().last(), Qt::LeftButton);
        QCOMPARE(hall()->currentPage(), pages().first());
    }

    // One message: the detail request for the course of the room, then one modify with the flag, the
    // source types, the school (or area for role level 2) and the token header.
    void roomOption_data()
    {
        QTest::addColumn<int>("message");
        QTest::addColumn<bool>("value");
        QTest::addColumn<int>("roleLevel");
        QTest::addColumn<QString>("flagKey");
        QTest::addColumn<QString>("school");
        QTest::newRow("mute on, school") << int(DEF_ROOM_AUTOMUTE) << true << 1 << "autoSilentFlag" << "school-9";
        QTest::newRow("mute off, area") << int(DEF_ROOM_AUTOMUTE) << false << 2 << "autoSilentFlag" << "area-4";
        QTest::newRow("stage on, area") << int(DEF_ROOM_AUTOSTAGE) << true << 2 << "autoOnstageFlag" << "area-4";
        QTest::newRow("stage off, school") << int(DEF_ROOM_AUTOSTAGE) << false << 3 << "autoOnstageFlag"
                                           << "school-9";
    }
    void roomOption()
    {
        QFETCH(int, message);
        QFETCH(bool, value);
        QFETCH(int, roleLevel);
        QFETCH(QString, flagKey);
        QFETCH(QString, school);
        qApp->setProperty(ZuAppProperty::kZuRoleLevel, roleLevel);
        setDeliverId(QStringLiteral("d701"));
        const int before = m_peer.platform->allRequests().size();
        const int modifiesBefore = modifies().size();
        QVERIFY(GetMessageDispatcher()->PostLfMessageAsync(quint16(message), value));
        QVERIFY(waitFor(path(API_CLIENT_ROOM_MODIFY), modifiesBefore + 1));
        QList<QJsonObject> seen;
        for (const QJsonObject &request : m_peer.platform->allRequests().mid(before)) {
            const QString p = request.value("path").toString();
            if (p == path(API_GET_COURSE_INFO) || p == path(API_CLIENT_ROOM_MODIFY))
                seen << request;
        }
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen.at(0).value("path").toString(), path(API_GET_COURSE_INFO));
        QCOMPARE(PlatformPeer::body(seen.at(0)), QJsonObject({ { "deliverId", "d701" } }));
        QCOMPARE(PlatformPeer::header(seen.at(1), "access_token"), kToken);
        const QJsonObject body = PlatformPeer::body(seen.at(1));
        const QJsonObject expected { { "deliverId", "d701" }, { flagKey, value ? 1 : 0 }, { "userSourceType", 2 },
            { "courseSourceType", 2 }, { "schoolId", school }, { "violenceType", 1 } };
        QCOMPARE(body, expected);
        QTest::qWait(300);
        QCOMPARE(modifies().size(), modifiesBefore + 1); // exactly one modify per message
    }

    // The platform refuses the modify (not the course's presenter): the session's message as a tooltip.
    void refusal_data()
    {
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("text");
        QTest::newRow("mute") << int(DEF_ROOM_AUTOMUTE) << QStringLiteral("抱歉！设置自动静音失败，请重试");
        QTest::newRow("stage") << int(DEF_ROOM_AUTOSTAGE) << QStringLiteral("抱歉！设置自动上台失败，请重试");
    }
    void refusal()
    {
        QFETCH(int, message);
        QFETCH(QString, text);
        setDeliverId(QStringLiteral("d702"));
        const int modifiesBefore = modifies().size();
        QVERIFY(GetMessageDispatcher()->PostLfMessageAsync(quint16(message), true));
        QVERIFY(waitFor(path(API_CLIENT_ROOM_MODIFY), modifiesBefore + 1));
        QVERIFY(QTest::qWaitFor([&] { return tooltips().contains(text); }, 3000));
    }

    // Two messages while the detail replies are slow: each message gets its own reply and sends exactly one modify, built with the flag current at that moment.
    void twoChainsInFlight()
    {
        qApp->setProperty(ZuAppProperty::kZuRoleLevel, 1);
        setDeliverId(QStringLiteral("d701"));
        QVERIFY(m_peer.platform->set(path(API_GET_COURSE_INFO), { { "delayMs", 400 } }));
        const int modifiesBefore = modifies().size();
        QVERIFY(GetMessageDispatcher()->PostLfMessageAsync(DEF_ROOM_AUTOMUTE, true));
        QTest::qWait(100);
        QVERIFY(GetMessageDispatcher()->PostLfMessageAsync(DEF_ROOM_AUTOMUTE, false));
        QVERIFY(waitFor(path(API_CLIENT_ROOM_MODIFY), modifiesBefore + 2));
        QTest::qWait(800);
        const QList<QJsonObject> seen = modifies().mid(modifiesBefore);
        QCOMPARE(seen.size(), 2);
        // Both replies came after the second message: both carry its value.
        for (const QJsonObject &request : seen)
            QCOMPARE(PlatformPeer::body(request).value("autoSilentFlag").toInt(), 0);
        QVERIFY(m_peer.platform->reset());
    }

    // A detail request that fails on the network ends its chain: no modify, and the next message works.
    void networkErrorEndsChain()
    {
        setDeliverId(QStringLiteral("d701"));
        // The calendar page tells the user about the network error in a dialog of its own.
        Answerer<ZuMessageDialog> answer([](ZuMessageDialog *dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        });
        QVERIFY(m_peer.platform->set(path(API_GET_COURSE_INFO), { { "failTimes", 1 } }));
        const int modifiesBefore = modifies().size();
        QVERIFY(GetMessageDispatcher()->PostLfMessageAsync(DEF_ROOM_AUTOSTAGE, true));
        const int detailsBefore = m_peer.platform->requests(path(API_GET_COURSE_INFO)).size();
        QVERIFY(waitFor(path(API_GET_COURSE_INFO), detailsBefore + 1));
        QTest::qWait(800);
        QCOMPARE(modifies().size(), modifiesBefore);
        QTRY_COMPARE(answer.count(), 1);
        QVERIFY(GetMessageDispatcher()->PostLfMessageAsync(DEF_ROOM_AUTOSTAGE, true));
        QVERIFY(waitFor(path(API_CLIENT_ROOM_MODIFY), modifiesBefore + 1));
        QTest::qWait(500);
        QCOMPARE(modifies().size(), modifiesBefore + 1);
    }

    // The hall's list tab: loaded once, shown chosen after a redirect or an applied course, reloaded with
    // the calendar's today after a change, and a join from the list reaches the calendar page's join flow.
    void listTab()
    {
        auto *listTab = hall()->hallMainWidget()->findChild<QPushButton *>(QStringLiteral("btnList"));
        QVERIFY(listTab);
        QWidget *calendar = pages().first();
        const QString myCourses = path(API_GET_MY_COURSE_LIST);
        const int loads = m_peer.platform->requests(myCourses).size();
        QTest::mouseClick(listTab, Qt::LeftButton);
        QWidget *list = hall()->currentPage();
        QVERIFY(list && list->inherits("ZuCourseList"));
        QVERIFY(listTab->isChecked());
        auto title = [&] {
            QWidget *panel = list->findChildren<QStackedWidget *>().value(1)->currentWidget();
            QLabel *label = panel ? panel->findChild<QLabel *>(QStringLiteral("labCourseDetailTitle")) : nullptr;
            return label ? label->text() : QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(title(), QStringLiteral("Algebra"), 8000); // the first course, chosen
        QTest::mouseClick(calendarTab(), Qt::LeftButton);
        QCOMPARE(hall()->currentPage(), calendar);
        QTest::mouseClick(listTab, Qt::LeftButton);
        QCOMPARE(hall()->currentPage(), list);
        QTest::qWait(300);
        QCOMPARE(m_peer.platform->requests(myCourses).size(), loads + 1);

        // A redirect by course number and an applied course that has not started.
        QTest::mouseClick(calendarTab(), Qt::LeftButton);
        QVERIFY(QMetaObject::invokeMethod(calendar, "signalRedirectDetail", Q_ARG(QString, QStringLiteral("100105"))));
        QCOMPARE(hall()->currentPage(), list);
        QTRY_COMPARE_WITH_TIMEOUT(title(), QStringLiteral("Ended biology"), 8000);
        QTest::mouseClick(calendarTab(), Qt::LeftButton);
        CourseListStruct applied;
        applied.courseStatus = CourseListStruct::NotStarted;
        applied.courseNumber = QStringLiteral("100104");
        QVERIFY(QMetaObject::invokeMethod(calendar, "signalSelectedListItem", Q_ARG(CourseListStruct, applied)));
        QCOMPARE(hall()->currentPage(), list);
        QTRY_COMPARE_WITH_TIMEOUT(title(), QStringLiteral("Slow history"), 8000);

        // The presenter starts a course in progress from the list: the calendar page's join flow takes it.
        QVERIFY(QMetaObject::invokeMethod(calendar, "signalRedirectDetail", Q_ARG(QString, QStringLiteral("3701"))));
        QTRY_COMPARE_WITH_TIMEOUT(title(), QStringLiteral("Course d701"), 8000);
        QPushButton *start = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((start = list->findChildren<QStackedWidget *>().value(1)->currentWidget()->findChild<QPushButton *>(
                                      QStringLiteral("pbSubmit")))
                && start->text() == QStringLiteral("开始上课"),
            8000);
        QTest::mouseClick(start, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(
            ZuMainController::getInstance()->getCourseInfo().value(QStringLiteral("CourseID")).toString(),
            QStringLiteral("s701"), 8000);
        QCOMPARE(ZuMainController::getInstance()->getCourseInfo().value(QStringLiteral("DeliverId")).toString(),
            QStringLiteral("d701"));
        saveShot(hall()->hallMainWidget(), QStringLiteral("zucourseplugin_list"));

        // A change in the list reloads it and the calendar's today.
        const int days = m_peer.platform->requests(path(API_GET_DAY_SECTION_LIST)).size();
        const int before = m_peer.platform->requests(myCourses).size();
        QVERIFY(QMetaObject::invokeMethod(list, "signalRefresh"));
        QVERIFY(waitFor(myCourses, before + 1));
        QVERIFY(waitFor(path(API_GET_DAY_SECTION_LIST), days + 1));
        const QJsonObject day = PlatformPeer::body(m_peer.platform->requests(path(API_GET_DAY_SECTION_LIST)).last());
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(qint64(day.value("date").toDouble())).date(), QDate::currentDate());
    }

    void screenshot()
    {
        QTest::mouseClick(courseButtons().first(), Qt::LeftButton);
        QCOMPARE(hall()->hallMainWidget()->size(), QSize(1300, 740));
        QVERIFY(courseButtons().first()->isVisible());
        QVERIFY(courseButtons().first()->isChecked());
        QTest::qWait(1500);
        saveShot(hall()->hallMainWidget(), QStringLiteral("zucourseplugin_hall"));
    }

    void cleanupTestCase()
    {
        m_core->clearContext();
    }
};

int main(int argc, char **argv)
{
    zutest::liveAtNoon();
    QApplication app(argc, argv);
    tst_ZuCoursePlugin test;
    return LogWatch::verdict(QTest::qExec(&test, argc, argv));
}

#include "tst_zucourseplugin.moc"
