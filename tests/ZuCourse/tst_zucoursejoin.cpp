// The join-course dialog against the platform stand-in: what a search sends, the pages its replies show,
// the action button's signals and gate, and the application's outcomes; screenshots in Chinese.
#include "coursefixture.h"
#include "coursepagefixture.h"
#include "zuappproperties.h"
#include "zucourseapi.h"
#include "zucoursebutton.h"
#include "zucoursejoin.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTranslator>

using namespace coursefixture;
using namespace coursepage;

// Drives a live dialog by mouse, keys and direct calls, then checks both ends: the requests the
// peer logged and what the widgets and signals show. Tests that need a result build a Dialog and
// call searchFor() before they look at labels, signals or the apply step. The peer and the
// application's properties are shared between tests and set again by init(), so a test may script
// replies or change the user without undoing it. The Chinese translator is shared too, but init()
// leaves it alone, so whoever removes it must install it again.
class tst_ZuCourseJoin : public QObject
{
    Q_OBJECT

    CoursePeer m_peer;
    QTranslator m_chinese;

    // Request counts and scripted replies are both looked up under this full path, so a test has
    // to build it here for either use.
    QString path(const char *api) const { return PlatformPeer::gatewayPath(0) + QLatin1String(api); }
    int requests(const char *api) { return m_peer.platform->requests(path(api)).size(); }

    // Members initialise in declaration order, so dialog must stay first: the findChild() calls
    // below it search the finished widget. The strings must match the dialog's object names, as
    // findChild() returns null for an unknown one.
    struct Dialog
    {
        ZuCourseJoin dialog;
        QLineEdit *field = dialog.findChild<QLineEdit *>(QStringLiteral("leSearch"));
        ZuCourseButton *search = dialog.findChild<ZuCourseButton *>(QStringLiteral("pbSearch"));
        ZuCourseButton *submit = dialog.findChild<ZuCourseButton *>(QStringLiteral("pbSubmit"));
        QStackedWidget *stack = dialog.findChild<QStackedWidget *>(QStringLiteral("stackWidget"));
        QLabel *emptyText = dialog.findChild<QLabel *>(QStringLiteral("labIconEmptyText"));
        QString page() const { return stack->currentWidget()->objectName(); }
        QString label(const char *name) const { return dialog.findChild<QLabel *>(QLatin1String(name))->text(); }
        Dialog() { dialog.show(); }
    };

    // Searches number and waits for the reply to change the page.
    void searchFor(Dialog &d, const QString &number)
    {
        d.field->setText(number);
        // Taken before the click because the log may already hold searches from the same test:
        // after one earlier search, the wait below is for a count of 2.
        const int before = requests(API_GET_SIMPLE_COURSE_INFO);
        QTest::mouseClick(d.search, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(requests(API_GET_SIMPLE_COURSE_INFO), before + 1, 8000);
        // A logged request does not mean that the dialog has handled the reply. In a new dialog,
        // leaving the initial page shows that it has.
        QTRY_VERIFY_WITH_TIMEOUT(d.page() != QLatin1String("widgetSearchInit"), 8000);
        QTest::qWait(100);
    }

private slots:
    // Qt Test runs this once before the tests and skips them if it fails; the Chinese texts they
    // compare depend on it.
    void initTestCase()
    {
        QVERIFY(startInChinese(m_peer, m_chinese));
    }

    // Runs before each test function and each data row. Without the reset, the error scripted for
    // the "500" row would still answer foundCourseDetails(), which searches the same 100101.
    void init()
    {
        QVERIFY(m_peer.platform->reset());
        m_peer.setProperties(0);
        qApp->setProperty(ZuAppProperty::kUuid, QStringLiteral("u1001"));
    }

    void emptyFieldDoesNothing()
    {
        Dialog d;
        QCOMPARE(d.dialog.size(), QSize(453, 379));
        QCOMPARE(d.search->buttonType(), ZuCourseButton::Disabled);
        const int before = requests(API_GET_SIMPLE_COURSE_INFO);
        QTest::mouseClick(d.search, Qt::LeftButton);
        QTest::keyClick(&d.dialog, Qt::Key_Return);
        QTest::keyClick(&d.dialog, Qt::Key_Enter);
        // Escape closes a plain QDialog, hence the visibility check below.
        QTest::keyClick(&d.dialog, Qt::Key_Escape);
        // Leaves time for an unwanted request to reach the peer; compared at once, the count could
        // look unchanged either way.
        QTest::qWait(300);
        QCOMPARE(requests(API_GET_SIMPLE_COURSE_INFO), before);
        QVERIFY(d.dialog.isVisible());
        d.field->setText(QStringLiteral("1"));
        QCOMPARE(d.search->buttonType(), ZuCourseButton::Outline);
    }

    void presetNumberIsTrimmed()
    {
        Dialog d;
        d.dialog.setCourseNumber(QStringLiteral("  100101 \t"));
        const int before = requests(API_GET_SIMPLE_COURSE_INFO);
        d.dialog.searchAtOnce(true);
        QTRY_COMPARE_WITH_TIMEOUT(requests(API_GET_SIMPLE_COURSE_INFO), before + 1, 8000);
        const QJsonObject sent = m_peer.platform->requests(path(API_GET_SIMPLE_COURSE_INFO)).last();
        // Comparing the whole body makes leftover blanks, a number sent as a JSON integer or an
        // extra field fail.
        QCOMPARE(PlatformPeer::body(sent), QJsonObject({ { "courseNumber", "100101" } }));
        QCOMPARE(PlatformPeer::header(sent, "access_token"), kToken);
    }

    void searchReplies_data()
    {
        QTest::addColumn<QString>("number");
        // An empty object keeps the platform's own reply; anything else is scripted before the
        // search.
        QTest::addColumn<QJsonObject>("knobs");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("chinese"); // the empty page's text, or the button's
        QTest::addColumn<QString>("english");
        const QJsonObject none;
        // The 500 is a code inside the JSON reply. The expected text holds the code but not
        // "boom", so the page must not show msg.
        const QJsonObject fails { { "json", QJsonObject { { "code", 500 }, { "msg", "boom" } } } };
        QTest::newRow("200, the presenter's course") << "100101" << none << "widgetSearchData" << "备课"
                                                     << "Prepare Meeting";
        QTest::newRow("200, someone else's course") << "100103" << none << "widgetSearchData" << "报名"
                                                    << "Apply";
        QTest::newRow("200, in progress") << "100102" << none << "widgetSearchData" << "进入课堂"
                                          << "Start Meeting";
        // A 200 reply can still lead to the empty page: an ended course reads the same as the
        // unknown number in the next row.
        QTest::newRow("200, ended") << "100105" << none << "widgetSearchEmpty" << "暂无会议信息"
                                    << "No meeting information";
        QTest::newRow("2001") << "999999" << none << "widgetSearchEmpty" << "暂无会议信息"
                              << "No meeting information";
        QTest::newRow("500") << "100101" << fails << "widgetSearchEmpty" << "错误码：500"
                             << "Error ID:500";
    }

    // The page a reply shows, in Chinese, then without the catalogue (the English source) and back.
    void searchReplies()
    {
        QFETCH(QString, number);
        QFETCH(QJsonObject, knobs);
        QFETCH(QString, page);
        QFETCH(QString, chinese);
        QFETCH(QString, english);
        if (!knobs.isEmpty())
            QVERIFY(m_peer.platform->set(path(API_GET_SIMPLE_COURSE_INFO), knobs));
        Dialog d;
        searchFor(d, number);
        QCOMPARE(d.page(), page);
        // Null selects the button's text. For 100103 the page is widgetSearchData, so text() reads
        // the button and expects "报名"; for 999999 it reads the empty page's label.
        QLabel *shown = page == QLatin1String("widgetSearchData") ? nullptr : d.emptyText;
        const auto text = [&] { return shown ? shown->text() : d.submit->text(); };
        QCOMPARE(text(), chinese);
        // Qt posts the language change to the top-level windows, so the texts change only once
        // events run; that is why the comparisons after it poll.
        QCoreApplication::removeTranslator(&m_chinese);
        QTRY_COMPARE(text(), english);
        // Needed by the later rows and tests as well, since the translator is set up once in
        // initTestCase().
        QCoreApplication::installTranslator(&m_chinese);
        QTRY_COMPARE(text(), chinese);
    }

    void foundCourseDetails()
    {
        Dialog d;
        searchFor(d, QStringLiteral("100101"));
        QCOMPARE(d.label("labCourseDetailTitle"), QStringLiteral("Algebra"));
        QCOMPARE(d.label("labPresenterName"), QStringLiteral("Demo Teacher"));
        QCOMPARE(d.label("labCourseID"), QStringLiteral("100101"));
        QCOMPARE(d.label("labCourseDuration"), QStringLiteral("45分钟")); // the platform's length text
        // The expected date moves with the clock: a run on 2026-03-04 expects 2026-03-05.
        QCOMPARE(d.label("labCourseOpenDate"), QDate::currentDate().addDays(1).toString("yyyy-MM-dd"));
        QCOMPARE(d.label("labCourseOpenTime"), QStringLiteral("09:00"));
        // The record carries what the labels do not show, such as the deliver and section ids.
        const CourseListStruct found = d.dialog.getCourseListStruct();
        QCOMPARE(found.deliverId, QStringLiteral("d101"));
        QCOMPARE(found.courseSectionId, QStringLiteral("s1011"));
        QVERIFY(found.isLecturer);
        QCOMPARE(found.courseStatus, int(CourseListStruct::NotStarted));
        // isVisibleTo() also takes hidden parents below the dialog into account, so this holds
        // only while the label's stack page is the current one.
        QVERIFY(d.dialog.findChild<QLabel *>("labCourseOpenDate")->isVisibleTo(&d.dialog));
        QVERIFY(!d.dialog.findChild<QLabel *>("labCectionCount")->isVisibleTo(&d.dialog));
        saveShot(&d.dialog, QStringLiteral("coursejoin-found"));
        // A series shows its section count instead of the time rows.
        searchFor(d, QStringLiteral("100102"));
        // Both searches end on widgetSearchData, so the page name cannot tell the second reply
        // from the first; polling the label can.
        QTRY_COMPARE(d.label("labCectionCount"), QStringLiteral("4"));
        QVERIFY(d.dialog.findChild<QLabel *>("labCectionCount")->isVisibleTo(&d.dialog));
        QVERIFY(!d.dialog.findChild<QLabel *>("labCourseOpenDate")->isVisibleTo(&d.dialog));
        searchFor(d, QStringLiteral("999999"));
        saveShot(&d.dialog, QStringLiteral("coursejoin-empty"));
    }

    void prepareMeetingThenClose()
    {
        Dialog d;
        searchFor(d, QStringLiteral("100101"));
        // One list for three signals checks their order as well as their number. It is connected
        // after the search, so it records only what the clicks emit, and any "search" entry would
        // fail the comparison.
        QStringList order;
        connect(&d.dialog, &ZuCourseJoin::signalPrepareLesson, this, [&order] { order << "prepare"; });
        connect(&d.dialog, &ZuCourseJoin::signalClose, this, [&order] { order << "close"; });
        connect(&d.dialog, &ZuCourseJoin::signalSearchSuccess, this, [&order] { order << "search"; });
        QTest::mouseClick(d.submit, Qt::LeftButton);
        QTest::mouseClick(d.submit, Qt::LeftButton); // within 1000 ms: ignored
        QCOMPARE(order, (QStringList { "prepare", "close" }));
        // Passes the 1000 ms gate, so the third click counts again and adds a second "prepare",
        // "close" pair.
        QTest::qWait(1100);
        QTest::mouseClick(d.submit, Qt::LeftButton);
        QCOMPARE(order, (QStringList { "prepare", "close", "prepare", "close" }));
    }

    void applyOutcomes()
    {
        qApp->setProperty(ZuAppProperty::kUuid, QStringLiteral("u3001"));
        // The peer has to know the token for u3001 before the dialog sends requests with it.
        QVERIFY(m_peer.platform->command({ { "cmd", "courseToken" }, { "token", "tk-u3001" }, { "uuid", "u3001" } }));
        m_peer.setProperties(0, QStringLiteral("tk-u3001"));
        Dialog d;
        searchFor(d, QStringLiteral("100103"));
        QSignalSpy accepted(&d.dialog, &ZuCourseJoin::signalApplySuccess);
        QSignalSpy refused(&d.dialog, &ZuCourseJoin::signalApplyFaliure);
        QSignalSpy search(&d.dialog, &ZuCourseJoin::signalSearchSuccess);
        QTest::mouseClick(d.submit, Qt::LeftButton);
        // For a course to apply for, the click emits signalSearchSuccess; the test then calls
        // applyCourse() itself, as the signal's receiver would.
        QCOMPARE(search.count(), 1);
        d.dialog.applyCourse(); // 200
        QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 1, 8000);
        QCOMPARE(accepted.at(0).at(1).toString(), QStringLiteral("100103"));
        QCOMPARE(d.submit->text(), QStringLiteral("报名成功"));
        const QJsonObject sent = m_peer.platform->requests(path(API_CLIENT_APPLY)).last();
        // The application identifies the course by its deliver id, d103, not by the number 100103
        // that was searched.
        QCOMPARE(PlatformPeer::body(sent), QJsonObject({ { "deliverId", "d103" }, { "userSourceType", 2 } }));
        d.dialog.applyCourse(); // 2004: applied already, still a success
        QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 2, 8000);
        // msg and errorMsg differ so that the check below can tell which one the refusal signal
        // carries: it is errorMsg.
        QVERIFY(m_peer.platform->set(path(API_CLIENT_APPLY),
            { { "json", QJsonObject { { "code", 2003 }, { "msg", "m" }, { "errorMsg", "not allowed here" } } } }));
        d.dialog.applyCourse();
        QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 1, 8000);
        QCOMPARE(refused.at(0).at(0).toString(), QStringLiteral("not allowed here"));
        // Still 2 from the replies 200 and 2004, so the refusal did not also report a success.
        QCOMPARE(accepted.count(), 2);
    }

    void networkErrorKeepsThePage()
    {
        Dialog d;
        searchFor(d, QStringLiteral("100101"));
        QVERIFY(m_peer.platform->set(path(API_GET_SIMPLE_COURSE_INFO), { { "close", true } }));
        QTest::mouseClick(d.search, Qt::LeftButton);
        // A fixed wait, because the expected outcome is that nothing changes and there is no event
        // to poll for. An error code in a reply, by contrast, moves to the empty page.
        QTest::qWait(800);
        QCOMPARE(d.page(), QStringLiteral("widgetSearchData"));
    }
};

// The QApplication must exist before any widget does. The result of qExec(), 0 when the tests
// pass, goes through LogWatch::verdict(), whose value becomes the exit code.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ZuCourseTests"));
    tst_ZuCourseJoin test;
    return LogWatch::verdict(QTest::qExec(&test, argc, argv));
}

#include "tst_zucoursejoin.moc"
