// The course calendar page in the hall window against the platform stand-in: month marks, the day list
// (which day's reply is shown, headings, row sizes and painted texts), the near start and end times on a
// set clock, the row clicks up to signalStatusJoinSuccess with the password asked once, the session's
// messages, the link that opens the join dialog, creating a course, and screenshots in Chinese.
#include "noonzone.h"
#include "coursefixture.h"
#include "coursepagefixture.h"
#include "lfremotecalendar.h"
#include "textsweep.h"
#include "zuappproperties.h"
#include "zucourseadd.h"
#include "zucourseapi.h"
#include "zucoursecalendar.h"
#include "zurestart.h"
#include "zucoursecalendarlist.h"
#include "zucoursecalendarlistdelegate.h"
#include "zucourseclock.h"
#include "zucoursehttpsession.h"
#include "zucoursejoin.h"
#include "zucourselineedit.h"
#include "zucourselistdetail.h"
#include "zucoursepassword.h"
#include "zucoursepasswordmemory.h"
#include "zuhallmaincontrol.h"
#include "zumessagedialog.h"

#include "coption.h"

#include <QApplication>
#include <QJsonArray>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>
#include <QTranslator>

#include <algorithm>

using namespace coursefixture;
using namespace coursepage;

// headingsAndRows_data() carries the expected header types as a QList<int> column, and QtTest
// stores and fetches column values through the meta-type system.
Q_DECLARE_METATYPE(QList<int>)

namespace {

// Builds the JSON of one course with one section, ready for the platform's courseAdd command. The
// other ids come from the digits after the first letter: "d302" gives course number "3302" and
// section "s302", which the tests use later. Whoever the teacher is, u1001 is a member, so each of
// these courses belongs in that user's day list. The start is an offset in minutes from now and
// may be negative.
QJsonObject course(const QString &id, const QString &teacher, const QString &lecturer, int minutesFromNow, int length,
    const QJsonObject &extra = {})
{
    QJsonObject c { { "deliverId", id }, { "courseNumber", "3" + id.mid(1) }, { "courseName", "Course " + id },
        { "classPeriod", 1 }, { "courseType", 1 }, { "teacherId", teacher }, { "lecturerName", lecturer },
        { "passwordFlag", 0 }, { "coursePassword", "" }, { "autoOnstageFlag", 0 }, { "autoSilentFlag", 0 },
        { "deliverType", 1 },
        { "members",
            QJsonArray { QJsonObject { { "name", "Class A" },
                { "userList", QJsonArray { QJsonObject { { "userId", "u1001" }, { "userName", "Demo" } } } } } } },
        { "sections",
            QJsonArray { QJsonObject { { "courseSectionId", "s" + id.mid(1) }, { "courseSectionName", "Section " + id },
                { "minutesFromNow", minutesFromNow }, { "length", length } } } } };
    // Inserting under a key that is already there replaces its value, so extra overrides the
    // defaults above. For d302 it turns passwordFlag 0 into 1 and deliverType 1 into 0.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        c.insert(it.key(), it.value());
    return c;
}

const QString kLongName = QStringLiteral("Lecturer Named Longer"); // 21 characters

} // namespace

// Each test gets a page built by init() and removed by cleanup(), while the hall, the platform
// peer and the courses added in initTestCase() serve the whole run. Because of that sharing, tests
// take a request count first and compare against it instead of expecting absolute numbers.
class tst_ZuCourseCalendar : public QObject
{
    Q_OBJECT

    CoursePeer m_peer;
    QTranslator m_chinese;
    // Deleted by hand in cleanup() and in tests that need a second page. Such a test must call
    // openPage() again before it ends, or cleanup() would delete the same pointer twice.
    ZuCourseCalendar *m_page = nullptr;

    ZuHallMainControl *hall() { return ZuHallMainControl::getInstance(); }
    QString path(const char *api) const { return PlatformPeer::gatewayPath(0) + QLatin1String(api); }
    // Number of requests seen so far for this exact gateway path. It rises when a request arrives,
    // which says nothing yet about the page having handled the reply; that is why tests add a
    // short wait after it.
    int requests(const char *api) { return m_peer.platform->requests(path(api)).size(); }
    QListView *view() { return m_page->dayList()->findChild<QListView *>(QStringLiteral("courseListView")); }
    // Index 0 is the list of rows and index 1 the empty-day page; shownDay() and waitForDay()
    // depend on this order.
    QStackedWidget *stack() { return m_page->findChild<QStackedWidget *>(); }

    // The role and the other application properties have to be set before the page is constructed,
    // so a test that changes one must delete the page and call this again. A failed QVERIFY in
    // here leaves only this helper; the calling test runs on.
    void openPage(int role)
    {
        qApp->setProperty(ZuAppProperty::kZuRole, role);
        m_page = new ZuCourseCalendar;
        m_page->setObjectName(QStringLiteral("coursePage"));
        hall()->loadPluginWidget(m_page);
        hall()->joinHall(0);
        QVERIFY(QTest::qWaitForWindowExposed(hall()->hallMainWidget()));
    }

    // Picks a day as the user does and waits until the list shows it.
    bool showDay(const QDate &day)
    {
        m_page->calendar()->setCurrentDateTime(day.year(), day.month(), day.day(), true);
        return waitForDay(day);
    }
    // Ends as soon as the day's rows are up or the empty page shows, so a day without courses does
    // not cost the full 8 seconds. The empty page yields false, since shownDay() is then an
    // invalid date; callers that pick an empty day therefore also accept stack index 1. If the
    // empty page is still up from an earlier day, the wait ends at once with false.
    bool waitForDay(const QDate &day)
    {
        (void)QTest::qWaitFor([&] { return shownDay() == day || stack()->currentIndex() == 1; }, 8000);
        return shownDay() == day;
    }
    // Takes the date from the first row of the view's own model, so it tells what is displayed and
    // not merely what was requested. No rows, the empty page or a model not yet filled all give an
    // invalid QDate, which equals no real day.
    QDate shownDay()
    {
        const QList<CourseListStruct> rows = m_page->dayList()->rows();
        if (rows.isEmpty() || stack()->currentIndex() != 0 || view()->model()->rowCount() == 0)
            return QDate();
        return view()->model()->index(0, 0).data(CourseListStruct::kRole).value<CourseListStruct>().headerDate.date();
    }
    // Returns the model row, heading rows included, or -1 if the section is not listed. Several
    // tests use the result as an index into dayList()->rows() too, which relies on both having the
    // same order and the same headings.
    int rowOf(const QString &sectionId)
    {
        for (int i = 0; i < view()->model()->rowCount(); ++i) {
            if (view()->model()->index(i, 0).data(CourseListStruct::kRole).value<CourseListStruct>().courseSectionId
                == sectionId)
                return i;
        }
        return -1;
    }
    // Clicks either the centre of the row's action button or a point 150 right and 12 down from
    // the row's corner, which lies outside the button and opens the detail dialog. The coordinates
    // are the viewport's, as visualRect() returns them, so the click must go to the viewport and
    // not to the list view.
    void clickRow(const QString &sectionId, bool onButton)
    {
        const int row = rowOf(sectionId);
        // An unknown section gives -1; returning here avoids a click at a meaningless place and
        // names the section in the failure.
        QVERIFY2(row >= 0, qPrintable(sectionId));
        const QRect rect = view()->visualRect(view()->model()->index(row, 0));
        const QPoint at = onButton
            ? ZuCourseCalendarListDelegate::actionArea(QRectF(rect.x(), rect.y(), rect.width() - 1, rect.height() - 1))
                  .center()
                  .toPoint()
            : rect.topLeft() + QPoint(150, 12);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // isVisibleTo() asks whether a dot would show if the calendar did, so the count does not
    // depend on the window being exposed or on another page covering the calendar.
    int visibleMarks()
    {
        int marks = 0;
        for (QLabel *dot : m_page->calendar()->findChildren<QLabel *>(QStringLiteral("labelClass")))
            marks += dot->isVisibleTo(m_page->calendar()) ? 1 : 0;
        return marks;
    }
    // Only the section id is filled in, so the answer comes from the stored flag for the signed-in
    // user and that section, not from anything the list holds.
    static bool remembered(const QString &section)
    {
        CourseListStruct item;
        item.courseSectionId = section;
        return ZuCoursePasswordMemory::isRemembered(item);
    }

    // Searches for a course number, waits until the submit button carries the expected caption and
    // presses it. The dialog is looked up right after the search call, so it has to exist when
    // that call returns; the caption arrives later. Returns nullptr without clicking if there is
    // no dialog or the caption does not come within 8 seconds, so a wrong caption fails the
    // caller's QVERIFY.
    ZuCourseJoin *openJoin(const QString &number, const QString &action)
    {
        m_page->getCourseSearch(number, true);
        ZuCourseJoin *join = hall()->hallMainWidget()->findChild<ZuCourseJoin *>();
        if (!join)
            return nullptr;
        auto *submit = join->findChild<QPushButton *>(QStringLiteral("pbSubmit"));
        if (!QTest::qWaitFor([&] { return submit->text() == action; }, 8000))
            return nullptr;
        QTest::mouseClick(submit, Qt::LeftButton);
        return join;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startInChinese(m_peer, m_chinese));
        // The offsets put one course in each state. d301 starts in 90 minutes and has not started;
        // d302 and d306 began 10 and 5 minutes ago and run for an hour; d303 began 100 minutes ago
        // for 30 and so ended 70 minutes ago. d307 lies four days ahead.
        for (const QJsonObject &c : {
                 course("d301", "u1001", "Demo Teacher", 90, 45),
                 course("d302", "u2005", kLongName, -10, 60,
                     { { "passwordFlag", 1 }, { "coursePassword", "Pw12" }, { "deliverType", 0 } }),
                 course("d303", "u1001", "Demo Teacher", -100, 30), course("d306", "u2005", "Guest", -5, 60),
                 course("d307", "u2005", "Guest", 4 * 24 * 60, 60), // on the slow day, which is marked anyway
             })
            QVERIFY(m_peer.platform->command({ { "cmd", "courseAdd" }, { "course", c } }));
        hall()->initHall();
        PluginInfo info;
        // The same index that openPage() passes to joinHall(); the hall and its button are made
        // once, before init() opens the first page.
        info.index = 0;
        info.text = QStringLiteral("Course");
        hall()->creatPluginBtn(info);
    }

    // Puts back everything single tests change: the platform's replies, the session properties
    // with their token, the link, the clock and the remembered password. The page is opened last
    // so that it starts with all of this in place.
    void init()
    {
        QVERIFY(m_peer.platform->reset());
        m_peer.setProperties(0);
        qApp->setProperty(ZuAppProperty::kUuid, QStringLiteral("u1001"));
        qApp->setProperty(ZuAppProperty::kSchemeShare, QString());
        // nearTimesOnASetClock() installs a lambda that reads one of its own local variables, so
        // the next test must not run with that clock.
        ZuCourseClock::setClock(nullptr);
        // The session is one instance for the whole process; a flag left set by the network error
        // test would otherwise carry over into later tests.
        ZuCourseHttpSession::getInstance()->setNetworkErrorShown(false);
        // The flag lives in a settings file and outlasts both the test and the process. Without
        // clearing it, passwordAskedOnceThenRemembered() would never see the password dialog on a
        // second run.
        COption(getSettingFile(QString()))
            .setOption(QStringLiteral("course"), QStringLiteral("course_u1001_s302"), false);
        openPage(1);
    }

    // Runs after failed tests as well. The restart hook refers to a counter local to
    // signedInElsewhereRestarts(), so it is dropped here.
    void cleanup()
    {
        delete m_page;
        m_page = nullptr;
        ZuRestart::setRestartHook(nullptr);
    }

    void monthMarksFromTheCountReply()
    {
        const QDate today = QDate::currentDate();
        // A set, because a day gets one mark however many sections it has.
        QSet<QDate> days;
        // The offsets falling in the neighbouring month are left out, as only the current month is
        // compared. On the 30th of a 30-day month, for example, 1, 2 and 4 drop out and three
        // marks remain: today, two days ago and three days ago.
        for (int offset : { 0, 1, -2, 2, 4, -3 }) { // the fixture's and this test's sections of u1001
            const QDate d = today.addDays(offset);
            if (d.month() == today.month())
                days.insert(d);
        }
        QTRY_COMPARE_WITH_TIMEOUT(visibleMarks(), days.size(), 5000);
        // An empty array leaves the marks as they were.
        QVERIFY(m_peer.platform->set(path(API_GET_MONTH_SECTION_COUNT),
            { { "json", QJsonObject { { "code", 200 }, { "data", QJsonArray() } } } }));
        const int before = requests(API_GET_MONTH_SECTION_COUNT);
        m_page->getMonthSectionCount(today.toString(QStringLiteral("yyyy-MM")));
        QTRY_VERIFY_WITH_TIMEOUT(requests(API_GET_MONTH_SECTION_COUNT) >= before + 1, 8000);
        // The count above only shows that the request arrived; this gives the empty reply time to
        // reach the page before the marks are compared again.
        QTest::qWait(300);
        QCOMPARE(visibleMarks(), days.size());
    }

    void quickDayClicksShowTheLastDay()
    {
        const QDate today = QDate::currentDate();
        QVERIFY(showDay(today));
        // The slow day (its course answers after 2.5 s) first, then tomorrow at once.
        const QDate slow = today.addDays(4), tomorrow = today.addDays(1);
        // Both picks happen without returning to the event loop in between, so the two requests
        // are under way together and the reply for the first day comes after the one for the
        // second.
        m_page->calendar()->setCurrentDateTime(slow.year(), slow.month(), slow.day(), true);
        m_page->calendar()->setCurrentDateTime(tomorrow.year(), tomorrow.month(), tomorrow.day(), true);
        QVERIFY(waitForDay(tomorrow));
        QTest::qWait(3000); // the slow day's reply has come meanwhile
        QCOMPARE(shownDay(), tomorrow);
        // Two fast days: the second one shows.
        m_page->calendar()->setCurrentDateTime(today.year(), today.month(), today.day(), true);
        m_page->calendar()->setCurrentDateTime(tomorrow.year(), tomorrow.month(), tomorrow.day(), true);
        // A fixed wait, because the list already showed tomorrow before these two clicks:
        // waitForDay() would succeed at once and prove nothing about the replies still to come.
        QTest::qWait(1000);
        QCOMPARE(shownDay(), tomorrow);
    }

    void emptyReplyForAnotherDayKeepsTheRows()
    {
        const QDate today = QDate::currentDate();
        QVERIFY(showDay(today));
        const int before = requests(API_GET_DAY_SECTION_LIST);
        // Asks the list directly and leaves the calendar on today, so the empty reply belongs to a
        // day that is not selected. It must not switch to the empty page.
        m_page->dayList()->getCourseCalendarList(QDateTime(today.addDays(20), QTime(0, 0)));
        QTRY_VERIFY_WITH_TIMEOUT(requests(API_GET_DAY_SECTION_LIST) >= before + 1, 8000);
        QTest::qWait(300);
        QCOMPARE(stack()->currentIndex(), 0);
        QCOMPARE(shownDay(), today);
        // The same empty day picked by the user blanks the list.
        m_page->calendar()->setCurrentDateTime(
            today.addDays(20).year(), today.addDays(20).month(), today.addDays(20).day(), true);
        QTRY_COMPARE(stack()->currentIndex(), 1);
    }

    void headingsAndRows_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QList<int>>("headings"); // header types in order
        QTest::newRow("today: open and ended") << 0 << QList<int> { 1, 2 };
        QTest::newRow("tomorrow: open only") << 1 << QList<int> { 1 };
        // The first heading is expected even when the day has ended courses only, whereas the
        // second one appears only if something has ended, as the row for tomorrow shows.
        QTest::newRow("ended only") << -3 << QList<int> { 1, 2 };
    }

    void headingsAndRows()
    {
        QFETCH(int, offset);
        QFETCH(QList<int>, headings);
        QVERIFY(showDay(QDate::currentDate().addDays(offset)));
        // Collected in display order, so a swapped or repeated heading fails as well as an absent
        // one.
        QList<int> seen;
        for (const CourseListStruct &row : m_page->dayList()->rows()) {
            if (row.isHeader)
                seen << row.headerType;
        }
        QCOMPARE(seen, headings);
    }

    void rowTexts()
    {
        QVERIFY(showDay(QDate::currentDate()));
        const QList<CourseListStruct> rows = m_page->dayList()->rows();
        // An unlisted section gives a default-constructed row, so the comparisons below fail with
        // readable values instead of indexing out of range.
        auto find = [&rows](const QString &id) {
            for (const CourseListStruct &r : rows)
                if (r.courseSectionId == id)
                    return r;
            return CourseListStruct();
        };
        QCOMPARE(find("s302").lengthString, QStringLiteral("时长：永久")); // "deliverType" 0: no source key shown
        // d301 keeps the default deliverType 1 and shows its 45 minutes, while d302 with type 0
        // shows the text for "permanent" although its section was added with a length of 60.
        QCOMPARE(find("s301").lengthString, QStringLiteral("时长：45分钟"));
        QCOMPARE(find("s301").lecturerLabel, QStringLiteral("主讲人："));
        QCOMPARE(find("s302").passwordFlag, 1);
        QCOMPARE(find("s303").courseStatus, int(CourseListStruct::Ended));
        QCOMPARE(find("s301").courseStatus, int(CourseListStruct::NotStarted));
        QCOMPARE(find("s302").courseStatus, int(CourseListStruct::InProgress));
    }

    void rowsFollowTheListWidth()
    {
        QVERIFY(showDay(QDate::currentDate()));
        m_page->dayList()->resize(800, 500);
        // Rows are 20 pixels narrower than the list: 800 gives 780. The delegate has the new size
        // as soon as resize() returns, but the view may lay its items out later, hence the retry
        // on the next line.
        QCOMPARE(m_page->dayList()->delegate()->itemSize(), QSize(780, 88));
        QTRY_COMPARE(view()->visualRect(view()->model()->index(rowOf("s301"), 0)).size(), QSize(780, 88));
        // A heading does not follow that rule; it measures 753 by 35 in a list 800 wide.
        QCOMPARE(view()->visualRect(view()->model()->index(0, 0)).size(), QSize(753, 35));
    }

    // A lecturer's name shows whole wherever the row has room for it, is elided only where it has not, and is
    // never painted under the row's button.
    void namesWholeWhereTheyFit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rowWidth");
        QTest::addColumn<bool>("whole");
        QTest::newRow("twelve characters, narrowest list") << QStringLiteral("Demo Teacher") << 753 << true;
        QTest::newRow("21 characters, wide list") << kLongName << 1200 << true;
        QTest::newRow("21 characters, narrowest list") << kLongName << 753 << true; // the cells close up for it
        QTest::newRow("longer than the narrowest row") << kLongName + QStringLiteral(" Than Any Row Has Room For") << 753
                                                       << false;
    }
    void namesWholeWhereTheyFit()
    {
        QFETCH(QString, name);
        QFETCH(int, rowWidth);
        QFETCH(bool, whole);
        // The delegate is painted on its own, without page or platform, so the width and the name
        // can be chosen freely. It reads the whole row from the item's kRole data.
        ZuCourseCalendarListDelegate delegate;
        QStandardItemModel model;
        CourseListStruct row;
        row.courseStatus = CourseListStruct::InProgress;
        row.courseNumber = QStringLiteral("100102");
        row.lengthString = QStringLiteral("Length: 60 min");
        row.lecturerName = name;
        auto *item = new QStandardItem;
        item->setData(QVariant::fromValue(row), CourseListStruct::kRole);
        model.appendRow(item);
        QWidget like;
        like.resize(rowWidth, 88);
        textsweep::TextRecordingDevice device(&like);
        {
            // The painter has its own scope so that it has finished with the device before the
            // recorded texts are read.
            QPainter painter(&device);
            QStyleOptionViewItem option;
            option.rect = QRect(0, 0, rowWidth, 88);
            delegate.paint(&painter, option, model.index(0, 0));
        }
        // The button's place is computed from the row less one pixel each way, so 753 by 88
        // becomes 752 by 87; clickRow() passes the same form.
        const QRectF button = ZuCourseCalendarListDelegate::actionArea(QRectF(0, 0, rowWidth - 1, 87));
        // The bottom line's texts in the order drawn, the name last; none reaches the button.
        QString line;
        for (const textsweep::DrawnText &text : device.texts()) {
            // A row is 88 high, so texts starting below 45 belong to its bottom line. The course
            // number, length and lecturer cells are joined here in drawing order.
            if (text.rect.top() > 45) {
                line += text.text;
                QVERIFY2(text.rect.right() < button.left() - 1, qPrintable(text.text));
            }
        }
        if (whole) {
            QVERIFY2(line.endsWith(name), qPrintable(line));
        } else {
            // U+2026 is the ellipsis. An elided name must still show its first eight characters,
            // here "Lecturer", so cutting the name down to nothing does not pass.
            QVERIFY2(line.endsWith(QChar(0x2026)), qPrintable(line));
            QVERIFY2(line.contains(name.left(8)) && !line.contains(name), qPrintable(line));
        }
    }

    // At the list's narrowest a wide name ends before the button: nothing white under it.
    void wideNameStopsBeforeTheButton()
    {
        ZuCourseCalendarListDelegate delegate;
        QStandardItemModel model;
        CourseListStruct row;
        row.courseStatus = CourseListStruct::InProgress;
        row.lecturerName = QStringLiteral("WWWWWWWWWWWWWWWWWWWWWW");
        auto *item = new QStandardItem;
        item->setData(QVariant::fromValue(row), CourseListStruct::kRole);
        model.appendRow(item);
        // On a black ground the dark translucent row fill stays dark: #1F red at alpha B2 gives
        // about 22. White text is therefore the only thing outside the button that should reach
        // 100.
        QImage narrow(753, 88, QImage::Format_ARGB32);
        narrow.fill(Qt::black);
        {
            QPainter painter(&narrow);
            QStyleOptionViewItem option;
            option.rect = QRect(0, 0, 753, 88);
            delegate.paint(&painter, option, model.index(0, 0));
        }
        const QRectF button = ZuCourseCalendarListDelegate::actionArea(QRectF(0, 0, 752, 87));
        // Scans the height of the bottom line from 8 pixels left of the button to its right edge.
        // The button itself, widened by one pixel for its smoothed edges, is skipped, so what
        // remains is the strip before it and the corners around it.
        for (int x = int(button.left()) - 8; x <= int(button.right()); ++x) {
            for (int y = 51; y < 72; ++y) {
                if (!button.adjusted(-1, -1, 1, 1).contains(x, y))
                    QVERIFY2(narrow.pixelColor(x, y).red() < 100, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        }
    }

    void nearTimesOnASetClock()
    {
        QDateTime clock = QDateTime::currentDateTime();
        // Captured by reference, so assigning to clock later moves the page's time without
        // installing a new function.
        ZuCourseClock::setClock([&clock] { return clock; });
        QVERIFY(showDay(QDate::currentDate()));
        m_page->refreshCourseList(QDate::currentDate(), 1); // the same day again: each time kept once
        QTest::qWait(800);
        const QDateTime start301 = m_page->dayList()->rows().at(rowOf("s301")).teachStartTime;
        const QDateTime end301 = m_page->dayList()->rows().at(rowOf("s301")).teachEndTime;
        const QDateTime end302 = m_page->dayList()->rows().at(rowOf("s302")).teachEndTime;
        // Of today's courses only s301 has yet to start, so its start is the single entry. The
        // running courses add only their ends.
        QCOMPARE(m_page->nearStartTimes(), QList<QDateTime> { start301 });
        QVERIFY(m_page->nearEndTimes().contains(end301));
        QVERIFY(m_page->nearEndTimes().contains(end302));
        QCOMPARE(m_page->nearEndTimes().count(end301), 1);

        // Past the start of s301 and the end of s302: both are dropped and the day is asked for again.
        const int before = requests(API_GET_DAY_SECTION_LIST);
        // This is about 91 minutes after the real time. s302 ended at 50 minutes and is past; s301
        // runs until 135 minutes, so its end has to stay in the list.
        clock = start301.addSecs(60);
        QVERIFY(end302 < clock);
        // Shortened only after the clock has moved, so the checks that follow quickly already see
        // the new time.
        m_page->setRefreshInterval(100);
        QTRY_VERIFY_WITH_TIMEOUT(requests(API_GET_DAY_SECTION_LIST) >= before + 2, 8000);
        QTRY_VERIFY(m_page->nearStartTimes().isEmpty());
        QVERIFY(!m_page->nearEndTimes().contains(end302));
        QVERIFY(m_page->nearEndTimes().contains(end301));
        // Further refreshes may run in this time; the end of s301 must still be kept only once
        // after the day has been loaded again.
        QTest::qWait(500);
        QCOMPARE(m_page->nearEndTimes().count(end301), 1);
    }

    void endedRowButtonDoesNothing()
    {
        QVERIFY(showDay(QDate::currentDate()));
        const int before = requests(API_CLIENT_VALID_COURSE);
        clickRow("s303", true);
        QTest::qWait(300);
        QCOMPARE(requests(API_CLIENT_VALID_COURSE), before);
        // A click that leads to nothing must not leave the list locked against the next one.
        QVERIFY(m_page->dayList()->delegate()->isClickable());
    }

    void secondClickWaitsForTheFirst()
    {
        QVERIFY(showDay(QDate::currentDate()));
        QSignalSpy joined(m_page->dayList(), &ZuCourseCalendarList::signalStatusJoinSuccess);
        // The delayed reply keeps the first check open for 1.5 seconds, long enough for the second
        // click to fall into it.
        QVERIFY(m_peer.platform->set(path(API_CLIENT_VALID_COURSE), { { "delayMs", 1500 } }));
        const int before = requests(API_CLIENT_VALID_COURSE);
        clickRow("s306", true);
        clickRow("s301", true); // while the first is checked: ignored
        QTRY_VERIFY_WITH_TIMEOUT(requests(API_CLIENT_VALID_COURSE) >= before + 1, 8000);
        QTRY_COMPARE_WITH_TIMEOUT(joined.count(), 1, 5000);
        QCOMPARE(joined.at(0).at(0).value<CourseListStruct>().courseSectionId, QStringLiteral("s306"));
        // Only the first click reached the platform: the second one was dropped, not queued.
        QCOMPARE(requests(API_CLIENT_VALID_COURSE), before + 1);
        // Handled: the next click counts again.
        clickRow("s301", true);
        QTRY_COMPARE_WITH_TIMEOUT(joined.count(), 2, 5000);
        QCOMPARE(joined.at(1).at(0).value<CourseListStruct>().courseSectionId, QStringLiteral("s301"));
    }

    void endedAtTheServerShowsATip()
    {
        QVERIFY(showDay(QDate::currentDate()));
        QSignalSpy joined(m_page->dayList(), &ZuCourseCalendarList::signalStatusJoinSuccess);
        // Replaces the platform's answer, so the row still looks joinable on the page while the
        // server reports the course as ended.
        QVERIFY(m_peer.platform->set(path(API_CLIENT_VALID_COURSE),
            { { "json", QJsonObject { { "code", 8002 }, { "msg", "ended" }, { "errorMsg", "ended" } } } }));
        clickRow("s306", true);
        QTRY_VERIFY(tooltips().contains(QStringLiteral("课程已结束")));
        QCOMPARE(joined.count(), 0);
        // The refusal has to release the list just as a successful join does, otherwise no row
        // could be clicked again.
        QTRY_VERIFY(m_page->dayList()->delegate()->isClickable());
    }

    // The row button asks for the password once; afterwards the remembered flag lets the user in.
    void passwordAskedOnceThenRemembered()
    {
        QVERIFY(showDay(QDate::currentDate()));
        QSignalSpy joined(m_page->dayList(), &ZuCourseCalendarList::signalStatusJoinSuccess);
        // Must exist before the click, since the dialog is answered while it is open. "Pw12" is
        // the coursePassword given to d302 in initTestCase().
        Answerer<ZuCoursePassword> answer([](ZuCoursePassword *dialog) {
            dialog->findChild<ZuCourseLineEdit *>()->setText(QStringLiteral("Pw12"));
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pbSubmit")), Qt::LeftButton);
        });
        clickRow("s302", true);
        QTRY_COMPARE_WITH_TIMEOUT(joined.count(), 1, 8000);
        QCOMPARE(answer.count(), 1);
        QCOMPARE(joined.at(0).at(0).value<CourseListStruct>().courseSectionId, QStringLiteral("s302"));
        QVERIFY(remembered(QStringLiteral("s302")));
        clickRow("s302", true);
        QTRY_COMPARE_WITH_TIMEOUT(joined.count(), 2, 8000);
        QCOMPARE(answer.count(), 1); // not asked again
    }

    // The detail dialog's join asks for the password and does not remember it.
    void detailPathDoesNotRemember()
    {
        QVERIFY(showDay(QDate::currentDate()));
        QSignalSpy joined(m_page->dayList(), &ZuCourseCalendarList::signalStatusJoinSuccess);
        Answerer<ZuCoursePassword> answer([](ZuCoursePassword *dialog) {
            dialog->findChild<ZuCourseLineEdit *>()->setText(QStringLiteral("Pw12"));
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pbSubmit")), Qt::LeftButton);
        });
        clickRow("s302", false);
        ZuCourseListDetail *detail = nullptr;
        // The dialog is looked up again on each retry and the result kept in detail for the steps
        // below.
        QTRY_VERIFY((detail = hall()->hallMainWidget()->findChild<ZuCourseListDetail *>()) != nullptr);
        QVERIFY(m_page->dayList()->delegate()->isClickable());
        // The signal is emitted directly with the listed row, which starts the join without
        // depending on the detail dialog's layout.
        emit detail->signalJoinCourse(m_page->dayList()->rows().at(rowOf("s302")));
        QTRY_COMPARE_WITH_TIMEOUT(joined.count(), 1, 8000);
        QCOMPARE(answer.count(), 1);
        QCOMPARE(joined.at(0).at(0).value<CourseListStruct>().courseSectionId, QStringLiteral("s302"));
        QVERIFY(!remembered(QStringLiteral("s302")));
        detail->close();
    }

    void twoNetworkErrorsShowOneMessage()
    {
        QVERIFY(showDay(QDate::currentDate()));
        QSignalSpy errors(ZuCourseHttpSession::getInstance(), &ZuCourseHttpSession::signalNetworkError);
        QStringList texts;
        Answerer<ZuMessageDialog> answer(
            [&texts](ZuMessageDialog *dialog) {
                texts << dialog->findChild<QLabel *>(QStringLiteral("label"))->text();
                QPushButton *ok = dialog->findChild<QPushButton *>(QStringLiteral("okButton"));
                texts << ok->text();
                QTest::mouseClick(ok, Qt::LeftButton);
            },
            // The page hears the first error before the spy does: one counted error means both came.
            [&errors](ZuMessageDialog *) { return errors.count() >= 1; });
        // Only the day list's connection is dropped. Each refresh asks for the month count as
        // well, which still succeeds, so two refreshes give exactly two errors.
        QVERIFY(m_peer.platform->set(path(API_GET_DAY_SECTION_LIST), { { "close", true } }));
        m_page->refreshCourseList(QDate::currentDate(), 1);
        m_page->refreshCourseList(QDate::currentDate(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 2, 8000);
        QTRY_COMPARE(answer.count(), 1);
        // Leaves time for a second message box to open, if the second error were to cause one.
        QTest::qWait(500);
        QCOMPARE(answer.count(), 1);
        QCOMPARE(texts, (QStringList { QStringLiteral("网络异常，请检查网络设置"), QStringLiteral("我知道了") }));
        QCOMPARE(shownDay(), QDate::currentDate()); // the rows stay
    }

    void signedInElsewhereRestarts()
    {
        int restarts = 0;
        // Restarts are counted here, so the test can go on and check that there is exactly one.
        ZuRestart::setRestartHook([&restarts] { ++restarts; });
        QStringList texts;
        Answerer<ZuMessageDialog> answer([&](ZuMessageDialog *dialog) {
            texts << dialog->findChild<QLabel *>(QStringLiteral("label"))->text();
            QCOMPARE(restarts, 0); // not before the user's answer
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        });
        // A token the platform has not issued makes it refuse the requests. init() sets the usual
        // properties again before the next test.
        m_peer.setProperties(0, QStringLiteral("tk-not-issued"));
        m_page->refreshCourseList(QDate::currentDate(), 1); // a month count and a day: two 403s
        QTRY_COMPARE_WITH_TIMEOUT(restarts, 1, 8000);
        QTest::qWait(500);
        QCOMPARE(restarts, 1);
        QCOMPARE(answer.count(), 1);
        QCOMPARE(texts, QStringList { QStringLiteral("当前账号已在其他设备登录") });
    }

    void linkOpensTheJoinDialog_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("searched"); // empty: no join dialog
        QTest::newRow("number") << "zuclient://join?courseNumber=300301"
                                << "300301";
        QTest::newRow("trailing =") << "zuclient://join?courseNumber="
                                    << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void linkOpensTheJoinDialog()
    {
        QFETCH(QString, link);
        QFETCH(QString, searched);
        // The page opened by init() was built without a link. It is replaced so that the new page
        // finds the link when it starts.
        delete m_page;
        qApp->setProperty(ZuAppProperty::kSchemeShare, link);
        const int before = requests(API_GET_SIMPLE_COURSE_INFO);
        openPage(1);
        // A fixed wait, because two of the three rows expect that nothing happens and there is no
        // event to wait for.
        QTest::qWait(1500);
        auto *join = hall()->hallMainWidget()->findChild<ZuCourseJoin *>();
        QCOMPARE(join != nullptr, !searched.isEmpty());
        // Skips the requests made before this page was opened, so seen holds only its own.
        const QList<QJsonObject> seen = m_peer.platform->requests(path(API_GET_SIMPLE_COURSE_INFO)).mid(before);
        QCOMPARE(seen.size(), searched.isEmpty() ? 0 : 1);
        if (!searched.isEmpty())
            QCOMPARE(PlatformPeer::body(seen.at(0)).value("courseNumber").toString(), searched);
    }

    void createCourseGoesToToday()
    {
        // The new course is dated 12 days ahead and the calendar is moved to that empty day first.
        // Ending on today can then come only from the page's own reaction to the creation.
        const QDate later = QDate::currentDate().addDays(12);
        m_page->calendar()->setCurrentDateTime(later.year(), later.month(), later.day(), true);
        QTRY_COMPARE(stack()->currentIndex(), 1); // nothing that day yet
        QSignalSpy share(m_page, &ZuCourseCalendar::signalShareCourseDetail);
        QSignalSpy courseShare(m_page, &ZuCourseCalendar::signalCourseShare);
        QSignalSpy menu(m_page, &ZuCourseCalendar::signalCourseListOnlyMenu);
        Answerer<ZuCourseAdd> answer([later](ZuCourseAdd *dialog) {
            dialog->findChild<ZuCourseLineEdit *>()->setText(QStringLiteral("Created here"));
            dialog->findChild<QLineEdit *>(QStringLiteral("leOpenDate"))->setText(later.toString("yyyy-MM-dd"));
            dialog->findChild<QLineEdit *>(QStringLiteral("cbBegin"))->setText(QStringLiteral("10:00"));
            dialog->findChild<QLineEdit *>(QStringLiteral("cbEnd"))->setText(QStringLiteral("11:00"));
            // The form's own Submit (the time pickers have one too).
            QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("widgetContainer"))
                                  ->findChild<QPushButton *>(QStringLiteral("pbSubmit")),
                Qt::LeftButton);
        });
        // The counts are checked straight after the click without waiting: the dialog is filled
        // in, submitted and closed before mouseClick() returns.
        QTest::mouseClick(m_page->findChild<QPushButton *>(QStringLiteral("pbCreate")), Qt::LeftButton);
        QCOMPARE(answer.count(), 1);
        QCOMPARE(menu.count(), 1);
        QCOMPARE(share.count(), 1);
        // The first signal argument is the deliverId the platform gave the new course; the detail
        // signal further down has to carry the same one.
        const QString id = share.at(0).at(0).toString();
        QVERIFY(id.startsWith(QStringLiteral("d-new-")));
        QCOMPARE(m_page->calendar()->getCurrentData(), QDate::currentDate());
        QTRY_COMPARE_WITH_TIMEOUT(shownDay(), QDate::currentDate(), 8000);
        QTRY_COMPARE(courseShare.count(), 1); // the new course's detail
        QCOMPARE(courseShare.at(0).at(0).value<CourseListStruct>().deliverId, id);
        QVERIFY(!hall()->hallMainWidget()->findChild<ZuCourseAdd *>());
    }

    // Escape must leave the dialog open, while its close button ends it. The menu signal is
    // expected here too, although no course was created.
    void closingTheCreateDialogStillReloadsTheList()
    {
        QSignalSpy menu(m_page, &ZuCourseCalendar::signalCourseListOnlyMenu);
        Answerer<ZuCourseAdd> answer([](ZuCourseAdd *dialog) {
            QTest::keyClick(dialog, Qt::Key_Escape); // ignored
            QVERIFY(dialog->isVisible());
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pbClose")), Qt::LeftButton);
        });
        QTest::mouseClick(m_page->findChild<QPushButton *>(QStringLiteral("pbCreate")), Qt::LeftButton);
        QCOMPARE(answer.count(), 1);
        QCOMPARE(menu.count(), 1);
    }

    // A running course with a password found in the join dialog: password, application, validity, join.
    void joinDialogPasswordApplyAndJoin()
    {
        QSignalSpy joined(m_page->dayList(), &ZuCourseCalendarList::signalStatusJoinSuccess);
        Answerer<ZuCoursePassword> answer([](ZuCoursePassword *dialog) {
            dialog->findChild<ZuCourseLineEdit *>()->setText(QStringLiteral("Pw12"));
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pbSubmit")), Qt::LeftButton);
        });
        const int applies = requests(API_CLIENT_APPLY);
        // 3302 is the number of d302, which is running, so the button offers to enter the
        // classroom.
        QPointer<ZuCourseJoin> join = openJoin(QStringLiteral("3302"), QStringLiteral("进入课堂"));
        QVERIFY(join);
        QTRY_COMPARE_WITH_TIMEOUT(joined.count(), 1, 8000);
        QCOMPARE(answer.count(), 1);
        QCOMPARE(requests(API_CLIENT_APPLY), applies + 1);
        QCOMPARE(joined.at(0).at(0).value<CourseListStruct>().courseSectionId, QStringLiteral("s302"));
        // This way in remembers the password like the row button does, unlike the join from the
        // detail dialog.
        QVERIFY(remembered(QStringLiteral("s302")));
        QVERIFY(!join->isVisible());
    }

    void joinDialogAppliesToANotStartedCourse()
    {
        QSignalSpy selected(m_page, &ZuCourseCalendar::signalSelectedListItem);
        // d307 belongs to another teacher and starts in four days, so the button offers to apply.
        // Success selects the course in the page and shows a tip; it does not join.
        QVERIFY(openJoin(QStringLiteral("3307"), QStringLiteral("报名")));
        QTRY_COMPARE_WITH_TIMEOUT(selected.count(), 1, 8000);
        QCOMPARE(selected.at(0).at(0).value<CourseListStruct>().deliverId, QStringLiteral("d307"));
        QTRY_VERIFY(tooltips().contains(QStringLiteral("报名成功")));
    }

    void joinDialogPrepareMeetingJoins()
    {
        QSignalSpy joined(m_page->dayList(), &ZuCourseCalendarList::signalStatusJoinSuccess);
        // d301 has not started, but the signed-in user u1001 is its teacher, so the button offers
        // to prepare the lesson and leads to a join before the start time.
        QVERIFY(openJoin(QStringLiteral("3301"), QStringLiteral("备课")));
        QTRY_COMPARE_WITH_TIMEOUT(joined.count(), 1, 8000);
        QCOMPARE(joined.at(0).at(0).value<CourseListStruct>().courseSectionId, QStringLiteral("s301"));
    }

    // The update check runs 3 s after a page starts, once per process, and sets the hall's update mark.
    void updateCheckOncePerProcess()
    {
        const QString update = QStringLiteral("/gateway/device/brisko/classroom/v1/appmanager/getupdate?appid=app-7");
        QVERIFY(m_peer.platform->command({ { "cmd", "updateOffer" }, { "version", "99.0.0" } }));
        // Earlier pages in this process may have used up the single check; clearing the property
        // makes it due again for the next page.
        qApp->setProperty(ZuAppProperty::kCheckUpdate, false);
        delete m_page;
        const int before = m_peer.platform->requests(update).size();
        openPage(1);
        auto *mark = hall()->hallMainWidget()->findChild<QLabel *>(QStringLiteral("labHasUpdate"));
        QTRY_VERIFY_WITH_TIMEOUT(mark->isVisibleTo(hall()->hallMainWidget()), 8000);
        QCOMPARE(m_peer.platform->requests(update).size(), before + 1);
        delete m_page;
        openPage(1);
        // Longer than the 3-second delay, so a second check would have been sent by now.
        QTest::qWait(3800);
        QCOMPARE(m_peer.platform->requests(update).size(), before + 1);
        QVERIFY(m_peer.platform->command({ { "cmd", "updateOffer" } }));
        // The hall outlives this test, and a mark left on would show in the later screenshots.
        hall()->setHasUpdate(false);
    }

    // The calendar page with its day list in each language: texts in that language, none cut.
    void pageTexts_data()
    {
        QTest::addColumn<textsweep::Language>("language");
        QTest::newRow("Chinese") << textsweep::Language::Chinese;
        QTest::newRow("English") << textsweep::Language::English;
        QTest::newRow("Japanese") << textsweep::Language::Japanese;
    }
    void pageTexts()
    {
        QFETCH(textsweep::Language, language);
        // The Chinese translator is taken out so that each text comes from the catalogue under
        // test or stays untranslated. It is installed again at the end because later tests compare
        // Chinese texts.
        QCoreApplication::removeTranslator(&m_chinese);
        {
            textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
            QVERIFY(catalogues.loaded());
            // The platform writes the sections' length texts ("60分钟") itself: they show as it sent them.
            textsweep::Options options;
            options.allowed
                = QStringList { QStringLiteral("30分钟"), QStringLiteral("45分钟"), QStringLiteral("60分钟") };
            // The page only: the hall's own buttons were made under the first catalogue.
            auto sweep = [&](const QString &name) {
                // The 21-character name too has room in the 1300-px hall once its row's cells close up: no name
                // ends in "…".
                const QStringList faults = textsweep::Sweeper(language, options).sweep(m_page);
                QVERIFY(!textsweep::shoot(hall()->hallMainWidget(), name, language).isEmpty());
                QVERIFY2(faults.isEmpty(), qPrintable(name + QLatin1Char('\n') + faults.join(QLatin1Char('\n'))));
            };
            for (const int role : { 1, 2 }) {
                // The page is rebuilt for each role, the first time also because init() made it
                // under the Chinese translator.
                delete m_page;
                openPage(role);
                QVERIFY(showDay(QDate::currentDate()));
                QTRY_VERIFY_WITH_TIMEOUT(visibleMarks() > 0, 5000);
                sweep(QStringLiteral("coursecalendar-role%1").arg(role));
                // A failed check inside sweep leaves only the lambda, so the loop has to ask for
                // the failure itself.
                if (QTest::currentTestFailed())
                    break;
            }
            // A day without courses: the empty list's picture and texts.
            QVERIFY(showDay(QDate::currentDate().addDays(20)) || stack()->currentIndex() == 1);
            QTRY_COMPARE(stack()->currentIndex(), 1);
            sweep(QStringLiteral("coursecalendar-empty"));
            delete m_page;
            openPage(1);
        }
        QCoreApplication::installTranslator(&m_chinese);
    }

    void screenshots()
    {
        QVERIFY(showDay(QDate::currentDate()));
        // The marks come with a separate reply; without this wait the picture could be taken
        // before they show.
        QTRY_VERIFY_WITH_TIMEOUT(visibleMarks() > 0, 5000);
        QCOMPARE(hall()->hallMainWidget()->size(), QSize(1300, 740));
        QVERIFY(!saveShot(hall()->hallMainWidget(), QStringLiteral("coursecalendar-role1")).isEmpty());
        // The colours of the drawing: the list on #19325C, rows #B21F3C6B over it, the button's gradient.
        const QImage list = m_page->dayList()->grab().toImage();
        const QRect row = view()->visualRect(view()->model()->index(rowOf("s301"), 0));
        // Takes viewport coordinates, as visualRect() gives them, and maps them to the grabbed
        // list widget before reading the pixel.
        auto at
            = [&](int x, int y) { return list.pixelColor(view()->viewport()->mapTo(m_page->dayList(), QPoint(x, y))); };
        auto near = [](const QColor &c, int r, int g, int b) {
            return qAbs(c.red() - r) <= 3 && qAbs(c.green() - g) <= 3 && qAbs(c.blue() - b) <= 3;
        };
        QVERIFY2(near(at(row.left() + 5, row.bottom() + 5), 0x19, 0x32, 0x5C), "list background");
        // The expected value is the row colour blended over the list at alpha B2, or 178/255. Red
        // is 31 × 0.698 + 25 × 0.302, about 29; green and blue come to 57 and 102 in the same way.
        QVERIFY2(near(at(row.left() + 110, row.top() + 6), 29, 57, 102), "row over the list");
        const QRectF area
            = ZuCourseCalendarListDelegate::actionArea(QRectF(row.x(), row.y(), row.width() - 1, row.height() - 1));
        // Sampled 3 pixels inside each end and near the top edge, clear of the caption. The
        // gradient has already moved a little there, hence the wider tolerance of 8.
        const QColor left = at(int(area.left()) + 3, int(area.top()) + 4);
        const QColor right = at(int(area.right()) - 3, int(area.top()) + 4);
        QVERIFY2(qAbs(left.red() - 0x2C) <= 8 && qAbs(left.green() - 0x7D) <= 8 && qAbs(left.blue() - 0xFB) <= 8,
            "button left");
        QVERIFY2(qAbs(right.red() - 0x70) <= 8 && qAbs(right.green() - 0x6A) <= 8 && qAbs(right.blue() - 0xD6) <= 8,
            "button right");
        // showDay() returns false for a day without courses, so the empty page is accepted as the
        // other good outcome.
        QVERIFY(showDay(QDate::currentDate().addDays(20)) || stack()->currentIndex() == 1);
        QTRY_COMPARE(stack()->currentIndex(), 1);
        saveShot(hall()->hallMainWidget(), QStringLiteral("coursecalendar-empty"));

        delete m_page;
        openPage(2);
        // Role 2 gets no button for creating a course, only the one for joining.
        QVERIFY(!m_page->findChild<QPushButton *>(QStringLiteral("pbCreate")));
        QCOMPARE(m_page->findChild<QPushButton *>(QStringLiteral("pbJoin"))->size(), QSize(350, 79));
        QVERIFY(showDay(QDate::currentDate()));
        QTRY_VERIFY_WITH_TIMEOUT(visibleMarks() > 0, 5000);
        saveShot(hall()->hallMainWidget(), QStringLiteral("coursecalendar-role2"));
    }
};

int main(int argc, char **argv)
{
    // Called before anything else. The test sections reach from 100 minutes before now to 135
    // minutes after it and must all fall on today, which would not hold before 01:40 or after
    // 21:45.
    zutest::liveAtNoon();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ZuCourseTests"));
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    tst_ZuCourseCalendar test;
    // qExec() returns the number of failed tests; LogWatch turns it into the process's exit code.
    return LogWatch::verdict(QTest::qExec(&test, argc, argv));
}

#include "tst_zucoursecalendar.moc"
