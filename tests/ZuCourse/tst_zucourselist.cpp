// The course list page in the hall window against the platform stand-in: the list of my courses (headings,
// folding, choosing, reloads, the empty reply), the series panel (groups, progress, button paths with their
// password rules, the click gate), the single-course panel (role by state, menu, password label, members,
// cancel and delete, quick selections), the edit dialog (defaults, loaded values, the body sent, the
// overlap question, replies meant for others) and screenshots in Chinese and English.
#include "coursefixture.h"
#include "coursepagefixture.h"
#include "noonzone.h"
#include "zuappproperties.h"
#include "zucourseapi.h"
#include "zucoursebutton.h"
#include "zucourseedit.h"
#include "zucoursehttpsession.h"
#include "zucourselecombobox.h"
#include "zucourselineedit.h"
#include "zucourselist.h"
#include "zucourselistdelegate.h"
#include "zucourselistdetail.h"
#include "zucourselistseries.h"
#include "zucourselistseriesdelegate.h"
#include "zucourselisttemporary.h"
#include "zucoursepassword.h"
#include "zucoursepasswordmemory.h"
#include "zucoursepopupaction.h"
#include "zucourserequest.h"
#include "zucourseswitch.h"
#include "zucourseuser.h"
#include "zuhallmaincontrol.h"
#include "zumessagedialog.h"
#include "textsweep.h"

#include "coption.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QProgressBar>
#include <QScroller>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>
#include <QTranslator>

#include <memory>

using namespace coursefixture;
using namespace coursepage;

namespace {

// The start is counted from the present, so section("s4011", -10) began ten minutes ago and, with
// the default 60 minutes, still has 50 to run. That keeps it in progress for the length of the
// suite. A negative offset shorter than the length means in progress.
QJsonObject section(const QString &id, int minutesFromNow, int length = 60)
{
    return { { "courseSectionId", id }, { "courseSectionName", "Section " + id }, { "minutesFromNow", minutesFromNow },
        { "length", length } };
}

// Sets a clock time on a day counted from today, for sections whose state must not depend on the
// moment of the run: -1 is yesterday, so ended, and 5 is five days ahead, so not started. With the
// default 45 minutes a start of "10:00" ends at 10:45, which is the end time editLoadedValues()
// expects.
QJsonObject sectionOn(const QString &id, int dayOffset, const QString &start, int length = 45)
{
    return { { "courseSectionId", id }, { "courseSectionName", "Section " + id }, { "dayOffset", dayOffset },
        { "start", start }, { "length", length } };
}

QJsonObject course(const QString &id, const QString &name, int period, const QString &teacher,
    const QJsonArray &sections, const QJsonObject &extra = {})
{
    QJsonObject c { { "deliverId", id }, { "courseNumber", "4" + id.mid(1) }, { "courseName", name },
        { "classPeriod", period }, { "courseType", 1 }, { "teacherId", teacher },
        { "lecturerName", teacher == "u1001" ? "Demo Teacher" : "Guest Teacher" }, { "passwordFlag", 0 },
        { "coursePassword", "" }, { "autoOnstageFlag", 1 }, { "autoSilentFlag", 0 }, { "deliverType", 1 },
        { "members",
            QJsonArray { QJsonObject { { "name", "Class A" },
                { "userList",
                    QJsonArray { QJsonObject { { "userId", "u1001" }, { "userName", "Demo Teacher" } },
                        QJsonObject { { "userId", teacher }, { "userName", "Own name" } } } } } } },
        { "sections", sections } };
    // QJsonObject::insert replaces the value of a key that is already there, so extra wins over
    // the defaults above: d402 passes "passwordFlag" 1 and ends up with 1, not 0. Keys the
    // defaults lack are added.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        c.insert(it.key(), it.value());
    return c;
}

const QString kSeries = QStringLiteral("Five part geometry series"); // 25 characters

} // namespace

// The courses d401 to d409 are added once in initTestCase() and shared by the tests, while init()
// and cleanup() give each test and each data row a page of its own. The hall window and the stored
// password marks live on between tests, so a test that depends on them sets them itself. The tests
// also use courses d101 to d105, which do not come from this class.
class tst_ZuCourseList : public QObject
{
    Q_OBJECT

    CoursePeer m_peer;
    // Has to be installed whenever a test compares Chinese words such as "编辑". screenshots() and
    // seriesTextsInEachLanguage() take it out for a while and install it again as their last step.
    QTranslator m_chinese;
    // Owned by the test, although the hall shows it: cleanup() deletes it, and the two tests that
    // change the language delete and replace it themselves. It is null between tests, so the
    // helpers below may be used only after init().
    ZuCourseList *m_page = nullptr;

    ZuHallMainControl *hall() { return ZuHallMainControl::getInstance(); }
    QString path(const char *api) const { return PlatformPeer::gatewayPath(0) + QLatin1String(api); }
    int requests(const char *api) { return m_peer.platform->requests(path(api)).size(); }
    // Needs at least one recorded request, because last() on an empty list is not allowed. The
    // callers therefore first wait for the request itself or for something that can only follow
    // from it.
    QJsonObject lastBody(const char *api) { return PlatformPeer::body(m_peer.platform->requests(path(api)).last()); }
    QListView *listView() { return m_page->findChild<QListView *>(QStringLiteral("listViewOngoing")); }
    // The stacks are told apart by their place among the page's children: 0 holds the list or its
    // empty page, 1 the course panels. Another QStackedWidget placed before them in the page would
    // shift both numbers. value() returns null where a plain index would run past the end.
    QStackedWidget *leftStack() { return m_page->findChildren<QStackedWidget *>().value(0); }
    QStackedWidget *rightStack() { return m_page->findChildren<QStackedWidget *>().value(1); }
    ZuCourseListSeries *series() { return m_page->seriesPanel(); }
    ZuCourseListTemporary *temporary() { return m_page->temporaryPanel(); }
    QListView *seriesView() { return series()->findChild<QListView *>(QStringLiteral("courseListView")); }
    // The text reads "ended/total": "3/5" for d401, which has three ended sections out of five.
    QString seriesProgress() { return series()->findChild<QLabel *>(QStringLiteral("labProgressBar"))->text(); }
    QString temporaryText(const char *name) { return temporary()->findChild<QLabel *>(QLatin1String(name))->text(); }
    ZuCourseButton *temporaryButton() { return temporary()->findChild<ZuCourseButton *>(QStringLiteral("pbSubmit")); }
    QPushButton *moreButton() { return temporary()->findChild<QPushButton *>(QStringLiteral("pbCourseDetailMore")); }

    // Reads a copy of the record from the model's data role, which is how the delegate gets at it
    // too. An invalid index or another type in the role gives a default-built record instead of an
    // error. The series panel's rows hold CourseListStruct, so they are read separately and not
    // through this function.
    static CourseListDelegateStruct rowAt(QAbstractItemModel *model, int i)
    {
        return model->index(i, 0).data(CourseListDelegateStruct::kRole).value<CourseListDelegateStruct>();
    }
    // The deliver ids the list shows, a heading as "#1" or "#2".
    QStringList shownRows()
    {
        // The position of an entry is also its row in the model. listRect(), clickList() and
        // foldingAHeading() rely on this when they turn indexOf() into a model index, so no row
        // may be left out here.
        QStringList ids;
        for (int i = 0; i < listView()->model()->rowCount(); ++i) {
            const CourseListDelegateStruct row = rowAt(listView()->model(), i);
            // A heading has no deliver id to show, so its status stands in: 1 for the group of
            // courses not ended, 2 for the ended ones. Each status has one heading, which makes
            // "#1" and "#2" usable as keys for clicking.
            ids << (row.isHeader ? QStringLiteral("#%1").arg(row.courseStatus) : row.deliverId);
        }
        return ids;
    }
    // The rectangle is in viewport coordinates and holds for the present scroll position only. For
    // an id that is not shown, indexOf() gives -1, the index is invalid and the rectangle comes
    // back empty.
    QRect listRect(const QString &idOrHeading)
    {
        return listView()->visualRect(listView()->model()->index(shownRows().indexOf(idOrHeading), 0));
    }
    void clickList(const QString &idOrHeading)
    {
        // Scrolling comes first because the click goes to a position in the viewport: the centre
        // of a row further down would lie outside it. listRect() is called after the scrolling and
        // so sees the new position.
        listView()->scrollTo(listView()->model()->index(shownRows().indexOf(idOrHeading), 0));
        QTest::mouseClick(listView()->viewport(), Qt::LeftButton, Qt::NoModifier, listRect(idOrHeading).center());
    }
    // A drag as the pointer makes it: press, a move with the button held, release. The press is held past
    // the kinetic scrolling's press delay, after which the list itself gets the press and the short move.
    static void drag(QWidget *viewport, const QPoint &from, const QPoint &via, const QPoint &to)
    {
        // Leaves the button held, so the steps up to the release form one gesture. All three
        // points are viewport coordinates.
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        // The scroller belongs to the view, not to its viewport, hence parentWidget(). Reading the
        // delay from it keeps the wait right when the view's scroller is set up differently.
        const qreal delaySeconds = QScroller::scroller(viewport->parentWidget())
                                       ->scrollerProperties()
                                       .scrollMetric(QScrollerProperties::MousePressEventDelay)
                                       .toReal();
        // The metric is in seconds: a delay of 0.25 becomes 250 ms, and with the margin of 200 the
        // press is held for 450 ms. A shorter hold would leave the press with the scroller, and
        // the list would see no press that a move could spoil.
        QTest::qWait(int(delaySeconds * 1000) + 200);
        // Built by hand so that the event carries the left button as held and no button as
        // changed, the way Qt describes a move during a drag. Without the held button it would be
        // a mere hover.
        QMouseEvent move(
            QEvent::MouseMove, via, viewport->mapToGlobal(via), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
    }
    // Loads the list and waits for this load's reply.
    bool loaded()
    {
        // Both spies exist before the request goes out. A load ends in one of two signals,
        // depending on whether the reply holds a course, and waiting for either keeps an empty
        // reply from running into the timeout.
        QSignalSpy chosen(m_page, &ZuCourseList::signalSelectDefault);
        QSignalSpy empty(m_page, &ZuCourseList::signalSelectEmpty);
        m_page->getCourseList();
        // The two headings are in the list even when it has no course, so more than two rows are
        // needed for a load that brought something. An empty reply ends the wait early and still
        // gives false.
        return QTest::qWaitFor([&] { return !chosen.isEmpty() || !empty.isEmpty(); }, 8000) && shownRows().size() > 2;
    }
    // Chooses a course as the user does and waits until its panel shows it.
    bool choose(const QString &deliverId)
    {
        // The single-course panel rebuilds its member cells at its section reply.
        QSignalSpy sectionShown(temporary()->findChild<QListView *>(QStringLiteral("listViewCourseMember"))->model(),
            &QAbstractItemModel::modelReset);
        // The click itself switches the right stack, before a reply has come. The next line can
        // therefore already tell which of the two panels to wait for.
        clickList(deliverId);
        // A reset alone is not enough: it could come from the reply for a course chosen earlier.
        // The record's deliver id ties it to this one.
        if (rightStack()->currentWidget() == temporary())
            return QTest::qWaitFor(
                [&] { return !sectionShown.isEmpty() && temporary()->record().deliverId == deliverId; }, 8000);
        return QTest::qWaitFor(
            [&] {
                // The fourth entry is read, so the size is checked first. A series with fewer than
                // four entries would run into the timeout and give false although its panel shows
                // it. The deliver id of the entry separates the new series from the one shown
                // before, whose entries may still be there while the reply is on its way.
                return !series()->sections().isEmpty() && series()->sections().size() > 3
                    && series()->sections().at(3).deliverId == deliverId;
            },
            8000);
    }
    int seriesRow(const QString &sectionId)
    {
        for (int i = 0; i < seriesView()->model()->rowCount(); ++i) {
            if (seriesView()
                    ->model()
                    ->index(i, 0)
                    .data(CourseListStruct::kRole)
                    .value<CourseListStruct>()
                    .courseSectionId
                == sectionId)
                return i;
        }
        // The caller gets an invalid index from model()->index(-1, 0), and with it an empty
        // rectangle.
        return -1;
    }
    // Asks the delegate for its own click area instead of repeating the measures here, so the
    // tests follow a change in the card's layout. Nothing is scrolled: the card has to be in view
    // already.
    QPoint seriesButton(const QString &sectionId)
    {
        const QRect rect = seriesView()->visualRect(seriesView()->model()->index(seriesRow(sectionId), 0));
        return ZuCourseListSeriesDelegate::clickArea(rect).center();
    }
    // The memory is asked with a record in which nothing but the section id is filled in; the user
    // is the one signed in.
    static bool remembered(const QString &sectionId)
    {
        CourseListStruct item;
        item.courseSectionId = sectionId;
        return ZuCoursePasswordMemory::isRemembered(item);
    }
    // Writes false under the key of user and section, "course_u1001_s4042" for s4042, the same
    // kind of key roleByStatus() sets to true. The mark lies in a settings file and outlives the
    // test, so a test that counts password questions has to clear it first.
    static void forget(const QString &sectionId)
    {
        COption(getSettingFile(QString()))
            .setOption(QStringLiteral("course"), QStringLiteral("course_u1001_%1").arg(sectionId), false);
    }

    // An open edit dialog with its fields looked up and its result signal watched. Members are
    // initialised in the order they are declared, so dialog has to stay first: the lookups and the
    // spy below use it.
    struct Edit
    {
        // The hall window is the parent although the dialog is held by value. This works because
        // an Edit is local to a test and is gone before the window; the other way round the window
        // would delete an object it did not allocate.
        ZuCourseEdit dialog { ZuHallMainControl::getInstance()->hallMainWidget() };
        // Found by type alone, so this is the first ZuCourseLineEdit in the dialog. Another one
        // placed ahead of the title would be picked up instead.
        ZuCourseLineEdit *title = dialog.findChild<ZuCourseLineEdit *>();
        QLineEdit *date = dialog.findChild<QLineEdit *>(QStringLiteral("leOpenDate"));
        ZuCourseLEComboBox *begin = dialog.findChild<ZuCourseLEComboBox *>(QStringLiteral("cbBegin"));
        ZuCourseLEComboBox *end = dialog.findChild<ZuCourseLEComboBox *>(QStringLiteral("cbEnd"));
        QLineEdit *password = dialog.findChild<QLineEdit *>(QStringLiteral("leCoursePasswd"));
        QPushButton *submit = dialog.findChild<QPushButton *>(QStringLiteral("pbSubmit"));
        QList<ZuCourseSwitch *> switches = dialog.findChildren<ZuCourseSwitch *>();
        QSignalSpy status { &dialog, &ZuCourseEdit::signalSubmitStatus };
        // show() returns at once, unlike exec(), so the test goes on and can work the dialog
        // itself.
        Edit() { dialog.show(); }
        // Needs at least one label of that name. Where several carry it, the last one found is
        // read.
        QString state(const char *name) const
        {
            return dialog.findChildren<QLabel *>(QLatin1String(name)).last()->text();
        }
    };

private slots:
    void initTestCase()
    {
        // The plug-in's own catalogue: the program's also translates the single-course panel's state
        // words, which the panel shows as written.
        QVERIFY(startInChinese(m_peer, m_chinese, QStringLiteral(":/trans/ZuCourse_CN")));
        // Members of d402, where u2005 is the teacher. The name "Own name" differs from the
        // course's "Guest Teacher" so that membersOfTheSingleCourse() can tell which of the two is
        // shown, and u3003 has a head path made of spaces. With the title row this makes four
        // entries in the panel.
        const QJsonArray members { QJsonObject { { "name", "Class A" },
            { "userList",
                QJsonArray { QJsonObject { { "userId", "u2005" }, { "userName", "Own name" } },
                    QJsonObject { { "userId", "u1001" }, { "userName", "Demo Teacher" } },
                    QJsonObject { { "userId", "u3003" }, { "userName", "Spaces Head" }, { "headPath", "   " } } } } } };
        // The mix covers the cases of the panels. u1001 presents d401, d403, d405, d406, d408 and
        // d409 and takes part in the others. d403 asks for a password with flag 1, d404 with flag
        // 2, and d406 has a password but flag 0. The coming single courses lie on different days,
        // so they overlap only when a test moves one. d407 has no members: the user is not in it
        // until a test applies.
        for (const QJsonObject &c : {
                 course("d401", kSeries, 2, "u1001",
                     { section("s4011", -10), section("s4012", -5), sectionOn("s4013", -1, "09:00"),
                         sectionOn("s4014", -2, "09:00"), sectionOn("s4015", -3, "09:00") }),
                 course("d402", "Guest meeting", 1, "u2005", { section("s4021", -10) },
                     { { "passwordFlag", 1 }, { "coursePassword", "Pw34" }, { "members", members } }),
                 course("d403", "Running meeting", 1, "u1001", { section("s4031", -10) },
                     { { "passwordFlag", 1 }, { "coursePassword", "Pw56" } }),
                 course("d404", "Guest series", 2, "u2005", { sectionOn("s4041", 1, "10:00"), section("s4042", -10) },
                     { { "passwordFlag", 2 }, { "coursePassword", "Pw78" } }),
                 course("d405", "Quote 'it' \"now\"", 1, "u1001", { sectionOn("s4051", 5, "10:00") },
                     { { "passwordFlag", 1 }, { "coursePassword", "Pw90" }, { "autoOnstageFlag", 0 },
                         { "autoSilentFlag", 1 } }),
                 course("d406", "Open meeting", 1, "u1001", { sectionOn("s4061", 6, "10:00") },
                     { { "coursePassword", "zz" } }),
                 course("d407", "Applied meeting", 1, "u2005", { sectionOn("s4071", 7, "10:00") },
                     { { "members", QJsonArray() } }),
                 course("d408", "Meeting to delete", 1, "u1001", { sectionOn("s4081", 8, "10:00") }),
                 course("d409", "Meeting to move", 1, "u1001", { sectionOn("s4091", 9, "10:00") }),
             })
            QVERIFY(m_peer.platform->command({ { "cmd", "courseAdd" }, { "course", c } }));
        // The window is made once and serves the whole run. init() only puts a new page into it.
        hall()->initHall();
        hall()->hallMainWidget()->resize(1300, 740);
    }

    void init()
    {
        // A reply that one test forced with set() must not reach the next one. The courses from
        // initTestCase() survive this reset, which the tests rely on, since none of them adds the
        // courses again.
        QVERIFY(m_peer.platform->reset());
        // Without a token argument this restores the normal sign-in, which
        // editSubmitBackAfterA403() replaces with an unknown token.
        m_peer.setProperties(0);
        qApp->setProperty(ZuAppProperty::kUuid, QStringLiteral("u1001"));
        // A new page starts with nothing loaded and nothing chosen. Several tests begin from
        // exactly that state and call no loaded().
        m_page = new ZuCourseList;
        hall()->loadPluginWidget(m_page);
        hall()->joinHall(0);
        // The tests click at positions taken from visualRect(), which are meaningful once the
        // window is laid out and on screen.
        QVERIFY(QTest::qWaitForWindowExposed(hall()->hallMainWidget()));
    }

    void cleanup()
    {
        // Runs after a failed test too, so the page goes even when the test returned early from an
        // assertion.
        delete m_page;
        m_page = nullptr;
    }

    // ---- my course list ----------------------------------------------------------------------------

    void emptyBeforeTheFirstLoad()
    {
        // Neither building the page nor joining the hall loads the list: that takes a call such as
        // getCourseList().
        QCOMPARE(leftStack()->currentWidget()->objectName(), QStringLiteral("widgetCourseEmpty"));
        QVERIFY(qobject_cast<ZuCourseListTemporary *>(rightStack()->currentWidget()) == nullptr);
        QVERIFY(qobject_cast<ZuCourseListSeries *>(rightStack()->currentWidget()) == nullptr);
    }

    void headingsCoursesAndTheFirstChosen()
    {
        QVERIFY(loaded());
        const QStringList rows = shownRows();
        // Heading 1, the courses not ended in reply order, heading 2, the ended ones.
        QCOMPARE(rows.first(), QStringLiteral("#1"));
        // The list begins with a course that was there before this class added its own, and that
        // one is chosen by itself after the load.
        QCOMPARE(rows.at(1), QStringLiteral("d101"));
        QVERIFY(rows.indexOf("#2") > rows.indexOf("d409"));
        // d401 has ended sections as well, yet it stays in the first group because two of its
        // sections are still running. Of the user's courses, d105 alone has ended.
        QCOMPARE(rows.mid(rows.indexOf("#2") + 1), QStringList { "d105" });
        QVERIFY(!rows.contains("d103")); // not the signed-in user's
        QCOMPARE(m_page->delegate()->selectedDeliverId(), QStringLiteral("d101"));
        QCOMPARE(leftStack()->currentWidget(), listView()->parentWidget());
        QCOMPARE(rightStack()->currentWidget(), temporary());
        // A heading is 32 pixels high and a course 86, both over the full width of 390. The
        // painting tests below use the same sizes for their images.
        QCOMPARE(listRect("#1").size(), QSize(390, 32));
        QCOMPARE(listRect("d101").size(), QSize(390, 86));
        QTRY_COMPARE_WITH_TIMEOUT(temporaryText("labCourseDetailTitle"), QStringLiteral("Algebra"), 8000);
    }

    // Undefined stands for a reply without the key. It differs from a null value, which would
    // still put the key into the row.
    void panelByClassPeriod_data()
    {
        QTest::addColumn<QJsonValue>("classPeriod");
        QTest::addColumn<bool>("series");
        QTest::newRow("2: series") << QJsonValue(2) << true;
        QTest::newRow("1: single") << QJsonValue(1) << false;
        QTest::newRow("0: single") << QJsonValue(0) << false;
        QTest::newRow("missing: single") << QJsonValue(QJsonValue::Undefined) << false;
    }

    void panelByClassPeriod()
    {
        QFETCH(QJsonValue, classPeriod);
        QFETCH(bool, series);
        QJsonObject row { { "deliverId", "d401" }, { "courseName", kSeries }, { "courseNumber", "4401" } };
        if (!classPeriod.isUndefined())
            row.insert("classPeriod", classPeriod);
        const int before = requests(API_GET_COURSE_INFO);
        // The rows are handed to the page directly, so no list request takes part. The course is
        // d401, a series in the store, in each case: the panel must follow the "classPeriod" of
        // the row and nothing else.
        m_page->showList({ { "noEndList", QJsonArray { row } }, { "endList", QJsonArray() } }, false);
        // The fetched bool named series hides the method of that name, hence this->series().
        QCOMPARE(rightStack()->currentWidget(), series ? static_cast<QWidget *>(this->series()) : temporary());
        // Whichever panel is shown, choosing the course sends one course request, with the deliver
        // id as its whole body.
        QTRY_COMPARE_WITH_TIMEOUT(requests(API_GET_COURSE_INFO), before + 1, 8000);
        QCOMPARE(lastBody(API_GET_COURSE_INFO), (QJsonObject { { "deliverId", "d401" } }));
    }

    void foldingAHeading()
    {
        QVERIFY(loaded());
        const int all = shownRows().size();
        // The arrow as the delegate paints heading 2 now, and a drawing of the named icon there.
        auto arrow = [&]() {
            // Paints the heading with the page's own delegate, so the image includes the folded
            // state it holds at that moment. The cut-out starts at x = 390 - 1 - 25 = 364, counted
            // from the last pixel of the row, and at y = 12, which centres an arrow 8 pixels high
            // in the row of 32.
            QImage image(390, 32, QImage::Format_RGB32);
            QPainter painter(&image);
            QStyleOptionViewItem option;
            option.rect = QRect(0, 0, 390, 32);
            m_page->delegate()->paint(&painter, option, listView()->model()->index(shownRows().indexOf("#2"), 0));
            return image.copy(390 - 1 - 25, 12, 16, 8);
        };
        // The fill is the colour of the heading's background. The soft edges of the icon blend
        // with what lies beneath, so on another colour the two images would not be equal.
        auto icon = [](const char *name) {
            QImage drawn(16, 8, QImage::Format_RGB32);
            drawn.fill(QColor(0x1D, 0x3E, 0x77));
            QPainter painter(&drawn);
            painter.drawPixmap(QRect(0, 0, 16, 8),
                QIcon(QStringLiteral(":/ZuCourse/res/img/%1.svg").arg(QLatin1String(name))).pixmap(16, 8));
            return drawn;
        };
        QCOMPARE(arrow(), icon("ComboboxDown2"));
        clickList("#2");
        // Folding hides one row, as d105 is the one ended course; the heading itself stays.
        QCOMPARE(shownRows().size(), all - 1);
        QVERIFY(!shownRows().contains("d105"));
        QVERIFY(m_page->delegate()->isFolded(2));
        QCOMPARE(arrow(), icon("ComboboxUp2"));
        // If both icons were drawn alike, for example empty because a resource is missing, the two
        // comparisons above would pass without showing anything.
        QVERIFY(icon("ComboboxUp2") != icon("ComboboxDown2"));
        // A heading click clears the choice, so the next opening of the page reloads.
        QVERIFY(m_page->delegate()->selectedDeliverId().isEmpty());
        clickList("#1");
        // Both groups are folded now, and the headings remain so that they can be opened again.
        QCOMPARE(shownRows(), (QStringList { "#1", "#2" }));
        clickList("#2");
        clickList("#1");
        QCOMPARE(shownRows().size(), all);
        // A reload shows every row while the arrows keep their state.
        clickList("#2");
        QVERIFY(loaded());
        QVERIFY(shownRows().contains("d105"));
        QVERIFY(m_page->delegate()->isFolded(2));
    }

    void namesCutWhereTheBoxEnds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("12 letters whole") << "ABCDEFGHIJKL"
                                          << "ABCDEFGHIJKL";
        QTest::newRow("a series name whole") << "Physics series course"
                                             << "Physics series course";
        QTest::newRow("Chinese 12 whole") << "一二三四五六七八九十甲乙"
                                          << "一二三四五六七八九十甲乙";
        // This text is not compared letter by letter. Its ending tells the test that a cut is
        // expected, as the exact place depends on the font.
        QTest::newRow("longer than the box") << "Physics series course for the second grade, autumn term"
                                             << "Physics series course for the…";
    }

    void namesCutWhereTheBoxEnds()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        const QString cut = ZuCourseListDelegate::shownName(name);
        if (shown.endsWith(QChar(0x2026)))
            QVERIFY2(cut.endsWith(QChar(0x2026)) && cut.startsWith(QStringLiteral("Physics series")), qPrintable(cut));
        else
            QCOMPARE(cut, shown);
        // From here on shown is the text the delegate really produced, so the painting check works
        // with whatever font is installed.
        shown = cut;
        // What is painted is the cut name.
        auto paint = [](const QString &text) {
            // Every call uses a new delegate, a one-row model and a black image, so nothing but
            // the name can make two results differ.
            ZuCourseListDelegate delegate;
            QStandardItemModel model;
            CourseListDelegateStruct row;
            row.deliverId = "x";
            row.courseName = text;
            auto *item = new QStandardItem;
            item->setData(QVariant::fromValue(row), CourseListDelegateStruct::kRole);
            model.appendRow(item);
            QImage image(390, 86, QImage::Format_ARGB32);
            image.fill(Qt::black);
            QPainter painter(&image);
            QStyleOptionViewItem option;
            option.rect = QRect(0, 0, 390, 86);
            delegate.paint(&painter, option, model.index(0, 0));
            return image;
        };
        // Equal pixels mean that paint() cuts the name the way shownName() does, and that a name
        // already cut is not cut a second time.
        QCOMPARE(paint(name), paint(shown));
    }

    void dragChoosesNothing()
    {
        QVERIFY(loaded());
        QTRY_COMPARE(m_page->delegate()->selectedDeliverId(), QStringLiteral("d101"));
        QSignalSpy chosen(m_page->delegate(), &ZuCourseListDelegate::signalCourseListItem);
        // Taken before the drag and used again for the click at the end, which works because a
        // move of 3 pixels does not scroll the list.
        const QPoint from = listRect("d102").center();
        // A short move, below the kinetic scrolling's start distance, already makes it no click.
        drag(listView()->viewport(), from, from + QPoint(0, 3), from + QPoint(0, 3));
        // A press while the kinetic scrolling still runs only stops it.
        QTRY_COMPARE_WITH_TIMEOUT(QScroller::scroller(listView())->state(), QScroller::Inactive, 8000);
        QCOMPARE(chosen.count(), 0);
        QCOMPARE(m_page->delegate()->selectedDeliverId(), QStringLiteral("d101"));
        // The same row clicked is chosen.
        QTest::mouseClick(listView()->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        // The same point now chooses the course. The count of 0 above was therefore the effect of
        // the move, not of a press that missed the row.
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(m_page->delegate()->selectedDeliverId(), QStringLiteral("d102"));
    }

    void selectItemByNumber()
    {
        QVERIFY(loaded());
        QSignalSpy chosen(m_page->delegate(), &ZuCourseListDelegate::signalCourseListItem);
        // Sends the page's own signal, as another part of the program would. "4401" is the number
        // of d401, so the series panel has to come up.
        emit m_page->signalSelectItem(QStringLiteral("4401"));
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(m_page->delegate()->selectedDeliverId(), QStringLiteral("d401"));
        QCOMPARE(rightStack()->currentWidget(), series());
        // An empty number matches the first heading, which is handed on like a course.
        emit m_page->signalSelectItem(QString());
        QCOMPARE(chosen.count(), 2);
        const CourseListDelegateStruct heading = chosen.last().at(0).value<CourseListDelegateStruct>();
        QVERIFY(heading.isHeader);
        QCOMPARE(heading.courseStatus, 1);
        // A heading has no deliver id, so handing it on like a course leaves nothing chosen.
        QVERIFY(m_page->delegate()->selectedDeliverId().isEmpty());
    }

    void selectedListItemOnlyWhenNotStarted_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("acts");
        QTest::newRow("not started") << int(CourseListStruct::NotStarted) << true;
        QTest::newRow("in progress") << int(CourseListStruct::InProgress) << false;
        QTest::newRow("ended") << int(CourseListStruct::Ended) << false;
    }

    // The page is new and no list has been loaded. For a course not started, the number "4406" can
    // therefore lead to d406 only if selectedListItem() loads the list and then picks the row.
    void selectedListItemOnlyWhenNotStarted()
    {
        QFETCH(int, status);
        QFETCH(bool, acts);
        CourseListStruct item;
        item.courseNumber = QStringLiteral("4406");
        item.courseStatus = status;
        const int before = requests(API_GET_MY_COURSE_LIST);
        m_page->selectedListItem(item);
        if (acts) {
            QTRY_COMPARE_WITH_TIMEOUT(m_page->delegate()->selectedDeliverId(), QStringLiteral("d406"), 8000);
            QCOMPARE(leftStack()->currentWidget(), listView()->parentWidget());
            QCOMPARE(rightStack()->currentWidget(), temporary());
        } else {
            // Nothing signals that a request was not sent, so the test gives it half a second to
            // appear before it compares the count.
            QTest::qWait(500);
            QCOMPARE(requests(API_GET_MY_COURSE_LIST), before);
            QVERIFY(m_page->delegate()->selectedDeliverId().isEmpty());
        }
    }

    void onlyMenuReloadKeepsBothStacks()
    {
        // Remembers the empty pages of the new widget. The reload for the menu fills the list
        // model but must not bring either stack forward, nor choose a course.
        QWidget *left = leftStack()->currentWidget();
        QWidget *right = rightStack()->currentWidget();
        QSignalSpy finished(m_page, &ZuCourseList::signalGetOnlyMenuFinash);
        emit m_page->signalCourseListOnlyMenu();
        QVERIFY(finished.wait(8000));
        QVERIFY(shownRows().size() > 2); // filled behind the empty panel
        QCOMPARE(leftStack()->currentWidget(), left);
        QCOMPARE(rightStack()->currentWidget(), right);
        QVERIFY(m_page->delegate()->selectedDeliverId().isEmpty());
    }

    void emptyReplyShowsBothEmptyPages()
    {
        QVERIFY(loaded());
        QVERIFY(m_peer.platform->set(path(API_GET_MY_COURSE_LIST),
            { { "json",
                QJsonObject { { "code", 200 },
                    { "data",
                        QJsonObject {
                            { "noEndList", QJsonArray { QJsonObject() } }, { "endList", QJsonArray() } } } } } }));
        // Watches from before the first of the two loads; the wait on it further down needs an
        // emission that comes during that wait.
        QSignalSpy empty(m_page, &ZuCourseList::signalSelectEmpty);
        m_page->getCourseList();
        // An array holding one empty object counts as holding a course, but shows no row.
        QSignalSpy chosen(m_page, &ZuCourseList::signalSelectDefault);
        // Making the spy after the request misses nothing, because the reply is handled when
        // events run, and that happens inside wait().
        QVERIFY(chosen.wait(8000));
        // The object without a deliver id brought the page out of its empty state and yet added no
        // row: just the two headings are there.
        QCOMPARE(shownRows(), (QStringList { "#1", "#2" }));
        QVERIFY(m_peer.platform->set(path(API_GET_MY_COURSE_LIST),
            { { "json",
                QJsonObject { { "code", 200 },
                    { "data", QJsonObject { { "noEndList", QJsonArray() }, { "endList", QJsonArray() } } } } } }));
        m_page->getCourseList();
        QVERIFY(empty.wait(8000));
        QCOMPARE(leftStack()->currentWidget()->objectName(), QStringLiteral("widgetCourseEmpty"));
        QCOMPARE(rightStack()->currentIndex(), 2);
        QCOMPARE(shownRows(), (QStringList { "#1", "#2" }));
    }

    void failedListReplyChangesNothing()
    {
        QVERIFY(loaded());
        const QStringList rows = shownRows();
        QVERIFY(m_peer.platform->set(
            path(API_GET_MY_COURSE_LIST), { { "json", QJsonObject { { "code", 500 }, { "msg", "busy" } } } }));
        const int before = requests(API_GET_MY_COURSE_LIST);
        m_page->getCourseList();
        QTRY_COMPARE_WITH_TIMEOUT(requests(API_GET_MY_COURSE_LIST), before + 1, 8000);
        QTest::qWait(300);
        QCOMPARE(shownRows(), rows);
        QCOMPARE(leftStack()->currentWidget(), listView()->parentWidget());
    }

    // ---- series panel ------------------------------------------------------------------------------

    void seriesGroupsAndProgress_data()
    {
        QTest::addColumn<QJsonValue>("override"); // a reply of the course path instead of the store's
        QTest::addColumn<QStringList>("rows"); // headings as "#<status>"
        QTest::addColumn<QString>("progress");
        QTest::addColumn<QPair<int, int>>("range");
        QTest::newRow("two in progress, three ended")
            << QJsonValue() << QStringList { "#1", "s4011", "s4012", "#2", "s4013", "s4014", "s4015" } << "3/5"
            << qMakePair(0, 5);
        // One ended section next to an empty object in "startList": the object counts towards the
        // total but shows no row. That gives "1/2" and a range of 0 to 2 with a single section
        // listed.
        const QJsonObject one { { "courseSectionId", "s9" }, { "courseSectionName", "Nine" }, { "PasswordFlag", 1 } };
        QTest::newRow("an empty object counts") << QJsonValue(QJsonObject { { "code", 200 },
            { "data",
                QJsonObject { { "courseSectionListMap",
                    QJsonObject {
                        { "startList", QJsonArray { QJsonObject() } }, { "endList", QJsonArray { one } } } } } } })
                                                << QStringList { "#1", "#2", "s9" } << "1/2" << qMakePair(0, 2);
        QTest::newRow("no sections") << QJsonValue(QJsonObject { { "code", 200 }, { "data", QJsonObject() } })
                                     << QStringList() << "0/0" << qMakePair(0, 0);
        QTest::newRow("failed reply") << QJsonValue(QJsonObject { { "code", 2001 }, { "msg", "no" } }) << QStringList()
                                      << "0/0" << qMakePair(0, 0);
    }

    void seriesGroupsAndProgress()
    {
        QFETCH(QJsonValue, override);
        QFETCH(QStringList, rows);
        QFETCH(QString, progress);
        // The comma in QPair<int, int> would split the macro's argument in two, so QFETCH needs a
        // name without one.
        typedef QPair<int, int> Range;
        QFETCH(Range, range);
        QVERIFY(loaded());
        if (!override.isUndefined() && !override.isNull())
            QVERIFY(m_peer.platform->set(path(API_GET_COURSE_INFO), { { "json", override } }));
        clickList("d401");
        QTRY_COMPARE_WITH_TIMEOUT(seriesProgress(), progress, 8000);
        QStringList shown;
        for (int i = 0; i < seriesView()->model()->rowCount(); ++i) {
            const CourseListStruct row
                = seriesView()->model()->index(i, 0).data(CourseListStruct::kRole).value<CourseListStruct>();
            shown << (row.isHeader ? QStringLiteral("#%1").arg(row.courseStatus) : row.courseSectionId);
        }
        QCOMPARE(shown, rows);
        auto *bar = series()->findChild<QProgressBar *>(QStringLiteral("progressBar"));
        // The range ends at the total, not at 100, so the bar's value is simply the number of
        // ended sections.
        QCOMPARE(qMakePair(bar->minimum(), bar->maximum()), range);
        // Holds for the failed reply as well. None of the forced replies contains the course's
        // name, so the title has to come from the row chosen in the list.
        QCOMPARE(series()->findChild<QLabel *>(QStringLiteral("labCourseDetailTitle"))->text(), kSeries);
        // Seven rows identify the case answered from the store: two headings and five sections.
        // Row 0 is a heading, so the first section is read at row 1.
        if (rows.size() == 7) {
            QCOMPARE(bar->value(), 3);
            // The headings as painted, and a card's button text.
            const CourseListStruct first
                = seriesView()->model()->index(1, 0).data(CourseListStruct::kRole).value<CourseListStruct>();
            QCOMPARE(first.lengthString, QStringLiteral("60分钟"));
            QCOMPARE(first.passwordFlag, 0);
            QVERIFY(first.isLecturer);
        }
    }

    void seriesPressThenDragClicksNothing()
    {
        QVERIFY(loaded());
        QVERIFY(choose("d401"));
        QSignalSpy clicked(series()->delegate(), &ZuCourseListSeriesDelegate::signalButtonClicked);
        // No scrolling happens here, so the card's button must be in view when the panel opens.
        const QPoint at = seriesButton("s4013");
        // The pointer leaves the spot by a few pixels and returns to it before the release. Press
        // and release alone look like a click, so the move in between has to be what cancels it.
        drag(seriesView()->viewport(), at, at + QPoint(2, 3), at);
        // A press while the scroller is still at work would be spent on stopping it, and the click
        // count below would be wrong.
        QTRY_COMPARE_WITH_TIMEOUT(QScroller::scroller(seriesView())->state(), QScroller::Inactive, 8000);
        QCOMPARE(clicked.count(), 0);
        // The gate: a second click before the 100 ms timer could run is ignored, a later one counts.
        QTest::mouseClick(seriesView()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseClick(seriesView()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(clicked.count(), 1);
        // Must stay above the gate's 100 ms.
        QTest::qWait(150); // the gate has opened again
        QTest::mouseClick(seriesView()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(clicked.count(), 2);
    }

    void seriesRecordNeedsNoRequest()
    {
        QVERIFY(loaded());
        QVERIFY(choose("d401"));
        QSignalSpy record(series(), &ZuCourseListSeries::signalCourseRecord);
        // s4014 ended two days ago, so its button offers the record. The other button paths check
        // the section with the platform first; this one hands over the section id straight away.
        const int before = requests(API_CLIENT_VALID_COURSE);
        QTest::mouseClick(seriesView()->viewport(), Qt::LeftButton, Qt::NoModifier, seriesButton("s4014"));
        QCOMPARE(record.count(), 1);
        QCOMPARE(record.at(0).at(0).toString(), QStringLiteral("s4014"));
        QTest::qWait(300);
        QCOMPARE(requests(API_CLIENT_VALID_COURSE), before);
    }

    void seriesListenerNotStartedOnlyChecks()
    {
        QVERIFY(loaded());
        QVERIFY(choose("d404"));
        QSignalSpy joined(m_page, &ZuCourseList::signalStatusJoinSuccess);
        // Three counters, one for each step a join could take. The validity check may go up by
        // one; the course and password requests have to stay where they are.
        const int valid = requests(API_CLIENT_VALID_COURSE);
        const int course = requests(API_GET_COURSE_INFO);
        const int passwords = requests(API_CLIENT_PASSWORD_VALID);
        QTest::mouseClick(seriesView()->viewport(), Qt::LeftButton, Qt::NoModifier, seriesButton("s4041"));
        QTRY_COMPARE_WITH_TIMEOUT(requests(API_CLIENT_VALID_COURSE), valid + 1, 8000);
        // Leaves time for the steps that must not follow the check, since their absence gives no
        // signal.
        QTest::qWait(500);
        QCOMPARE(joined.count(), 0);
        QCOMPARE(requests(API_GET_COURSE_INFO), course);
        QCOMPARE(requests(API_CLIENT_PASSWORD_VALID), passwords);
        QVERIFY(hall()->hallMainWidget()->findChildren<ZuCoursePassword *>().isEmpty());
    }

    // "PasswordFlag" 2 asks on both paths; only the detail's path remembers the accepted password.
    void seriesPasswordPaths()
    {
        // A mark left by an earlier run would let the button path through without a question, and
        // neither the cancel nor the count of questions could be tested.
        forget("s4042");
        QVERIFY(loaded());
        QVERIFY(choose("d404"));
        QSignalSpy joined(m_page, &ZuCourseList::signalStatusJoinSuccess);
        {
            // Cancel ends the button's wait: no join, and the button works again.
            Answerer<ZuCoursePassword> cancel([](ZuCoursePassword *dialog) {
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pbCancel")), Qt::LeftButton);
            });
            QTest::mouseClick(seriesView()->viewport(), Qt::LeftButton, Qt::NoModifier, seriesButton("s4042"));
            QTRY_COMPARE_WITH_TIMEOUT(cancel.count(), 1, 8000);
            // Time for a join that must not come. The block then ends, which removes the
            // cancelling answerer before the next one is set up; with both alive, both would act
            // on the same dialog.
            QTest::qWait(300);
            QCOMPARE(joined.count(), 0);
        }
        // Types the stored password of d404 and serves both remaining questions. Its count
        // therefore shows how often the page asked: 1 after the button, 2 after the detail dialog
        // and still 2 once the password is remembered.
        Answerer<ZuCoursePassword> answer([](ZuCoursePassword *dialog) {
            dialog->findChild<ZuCourseLineEdit *>()->setText(QStringLiteral("Pw78"));
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pbSubmit")), Qt::LeftButton);
        });
        QTest::mouseClick(seriesView()->viewport(), Qt::LeftButton, Qt::NoModifier, seriesButton("s4042"));
        QTRY_COMPARE_WITH_TIMEOUT(joined.count(), 1, 8000);
        QCOMPARE(joined.at(0).at(0).value<CourseListStruct>().courseSectionId, QStringLiteral("s4042"));
        QVERIFY(!remembered("s4042"));
        // The detail's join asks as well, and remembers.
        const QRect rect = seriesView()->visualRect(seriesView()->model()->index(seriesRow("s4042"), 0));
        // A point near the card's upper left, away from the button: a click there opens the
        // section's detail instead of joining.
        QTest::mouseClick(seriesView()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.topLeft() + QPoint(60, 20));
        ZuCourseListDetail *detail = nullptr;
        QTRY_VERIFY((detail = hall()->hallMainWidget()->findChild<ZuCourseListDetail *>()) != nullptr);
        // The dialog opens before its reply has come. Its record is handed on by the next step, so
        // the section and the password flag have to be in it, otherwise the join would go out
        // without them.
        QTRY_VERIFY_WITH_TIMEOUT(
            detail->record().courseSectionId == "s4042" && detail->record().passwordFlag == 2, 8000);
        emit detail->signalJoinCourse(detail->record());
        QTRY_COMPARE_WITH_TIMEOUT(joined.count(), 2, 8000);
        QCOMPARE(answer.count(), 2);
        QVERIFY(remembered("s4042"));
        // Remembered: the button path no longer asks.
        QTest::mouseClick(seriesView()->viewport(), Qt::LeftButton, Qt::NoModifier, seriesButton("s4042"));
        QTRY_COMPARE_WITH_TIMEOUT(joined.count(), 3, 8000);
        QCOMPARE(answer.count(), 2);
        // The dialog is a child of the hall window, which stays for the whole run. Left there, it
        // would be found by later searches of the window.
        delete detail;
    }

    // ---- single-course panel -----------------------------------------------------------------------

    void roleByStatus_data()
    {
        QTest::addColumn<QString>("deliverId");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("menu"); // empty: the more button is hidden
        QTest::addColumn<QString>("signal");
        // The words "PrepareLessons" and "CourseRecord" appear as written because the plug-in's
        // catalogue, the one installed here, does not translate them.
        QTest::newRow("presenter, not started") << "d101"
                                                << "PrepareLessons" << QStringList { "编辑", "取消" } << "prepare";
        QTest::newRow("presenter, in progress") << "d403"
                                                << "开始上课" << QStringList() << "join";
        QTest::newRow("participant, in progress") << "d402"
                                                  << "开始上课" << QStringList { "取消报名" } << "join";
        QTest::newRow("ended") << "d105"
                               << "CourseRecord" << QStringList() << "record";
    }

    void roleByStatus()
    {
        QFETCH(QString, deliverId);
        QFETCH(QString, text);
        QFETCH(QStringList, menu);
        QFETCH(QString, signal);
        // The page's join path runs too; a participant has passed the password before.
        COption(getSettingFile(QString()))
            .setOption(QStringLiteral("course"), QStringLiteral("course_u1001_s4021"), true);
        QVERIFY(loaded());
        // Chosen by a real click, so the role and the state come from the platform's replies, not
        // from a record made up in the test.
        QVERIFY(choose(deliverId));
        QTRY_COMPARE_WITH_TIMEOUT(temporaryButton()->text(), text, 8000);
        QCOMPARE(temporaryButton()->buttonType(), ZuCourseButton::Outline);
        QCOMPARE(moreButton()->isVisible(), !menu.isEmpty());
        if (!menu.isEmpty()) {
            QTest::mouseClick(moreButton(), Qt::LeftButton);
            ZuCoursePopupAction *popup = temporary()->moreMenu();
            QVERIFY(popup->isVisible());
            // Each entry is 40 pixels high: one entry gives 116 x 40, two give 116 x 80.
            QCOMPARE(popup->size(), QSize(116, menu.size() == 1 ? 40 : 80));
            QStringList entries;
            for (int i = 0; i < popup->count(); ++i)
                entries << popup->item(i)->text();
            QCOMPARE(entries, menu);
            popup->close();
        }
        QSignalSpy prepare(temporary(), &ZuCourseListTemporary::signalPrepareLesson);
        QSignalSpy join(temporary(), &ZuCourseListTemporary::signalJoinCourse);
        QSignalSpy record(temporary(), &ZuCourseListTemporary::signalCourseRecord);
        QTest::mouseClick(temporaryButton(), Qt::LeftButton);
        QTest::mouseClick(temporaryButton(), Qt::LeftButton); // busy: ignored
        // The sum over the three signals also catches a press that sends the wrong one or two
        // different ones, which a look at the expected signal alone would miss.
        QCOMPARE(prepare.count() + join.count() + record.count(), 1);
        QSignalSpy &fired = signal == "prepare" ? prepare : signal == "join" ? join : record;
        QCOMPARE(fired.count(), 1);
        // The record signal carries a section id as text, here the section of d105. The other two
        // carry the whole course record.
        if (signal == "record")
            QCOMPARE(record.at(0).at(0).toString(), QStringLiteral("s1051"));
        else
            QCOMPARE(fired.at(0).at(0).value<CourseListStruct>().deliverId, deliverId);
        // Longer than the second for which the button ignores presses; the press that follows
        // proves that it works again.
        QTest::qWait(1100); // the busy second has passed
        QTest::mouseClick(temporaryButton(), Qt::LeftButton);
        QCOMPARE(fired.count(), 2);
    }

    void passwordLabel_data()
    {
        QTest::addColumn<QString>("deliverId");
        QTest::addColumn<QString>("shown");
        QTest::newRow("presenter sees it") << "d403"
                                           << "Pw56";
        QTest::newRow("a participant sees a mask") << "d402"
                                                   << "****";
        // d406 carries the password "zz" together with flag 0, so the label has to go by the flag
        // and not by whether a password is there.
        QTest::newRow("flag 0 with a password") << "d406"
                                                << "No Password";
    }

    void passwordLabel()
    {
        QFETCH(QString, deliverId);
        QFETCH(QString, shown);
        QVERIFY(loaded());
        QVERIFY(choose(deliverId));
        QCOMPARE(temporaryText("labCoursePasswd"), shown);
    }

    void membersOfTheSingleCourse()
    {
        QVERIFY(loaded());
        QVERIFY(choose("d402"));
        // The title row and the three members given for d402 make four.
        QTRY_COMPARE_WITH_TIMEOUT(temporary()->members().size(), 4, 8000);
        const QList<CourseMemberStruct> members = temporary()->members();
        QVERIFY(members.at(0).isTitle);
        QCOMPARE(members.at(1).userName, QStringLiteral("Guest Teacher")); // the teacher under the course's name
        // Members other than the teacher keep the name from the member list.
        QCOMPARE(members.at(2).userName, QStringLiteral("Demo Teacher"));
        // Spaces are a head path here: the cell names the cache file, which stays missing.
        QCOMPARE(members.at(3).headPath, ZuCourse::headCacheFile(QStringLiteral("u3003")));
        QVERIFY(!QFileInfo::exists(members.at(3).headPath));
        // Missing pictures are fetched into the cache; "viaLocal" is left alone.
        qApp->setProperty(ZuAppProperty::kViaLocal, QStringLiteral("own.png"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(ZuCourse::headCacheFile(QStringLiteral("u2005"))), 8000);
        // u1001 is a member of this course and also the signed-in user. This is the case in which
        // fetching a member's picture could overwrite the property for the user's own.
        QCOMPARE(qApp->property(ZuAppProperty::kViaLocal).toString(), QStringLiteral("own.png"));
        QCOMPARE(temporaryText("labPresenterName"), QStringLiteral("Guest Teacher"));
        QCOMPARE(temporaryText("labCourseDuration"), QStringLiteral("60分钟"));
    }

    void cancelledRegistrationTipsAndRefreshes()
    {
        // The user applies to a course of another presenter first.
        ZuCourseRequest *apply = ZuCourseHttpSession::getInstance()->getCourseApply(
            R"({"deliverId":"d407"})", ZuCourseHttpSession::tokenHeaders());
        // The request is already under way, but its reply is handled when events run, so a spy
        // made now still catches it.
        QSignalSpy applied(apply, &ZuCourseRequest::finished);
        QVERIFY(applied.wait(8000));
        QVERIFY(loaded());
        QVERIFY(choose("d407"));
        QSignalSpy refresh(m_page, &ZuCourseList::signalRefresh);
        // Set up before the menu is used, since the click on the entry is what brings the question
        // up.
        Answerer<ZuMessageDialog> confirm([](ZuMessageDialog *dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        });
        QTest::mouseClick(moreButton(), Qt::LeftButton);
        ZuCoursePopupAction *popup = temporary()->moreMenu();
        QTest::mouseClick(
            popup->viewport(), Qt::LeftButton, Qt::NoModifier, popup->visualItemRect(popup->item(0)).center());
        QTRY_COMPARE_WITH_TIMEOUT(refresh.count(), 1, 8000);
        QCOMPARE(lastBody(API_CLIENT_APPLY_CANCEL), (QJsonObject { { "deliverId", "d407" } }));
        // Cancelling a registration shows a tip; deleting a course, tested next, does not.
        QVERIFY(!tooltips().isEmpty());
        QVERIFY(loaded());
        QVERIFY(!shownRows().contains("d407"));
    }

    void deletionRefreshesSilently()
    {
        QVERIFY(loaded());
        QVERIFY(choose("d408"));
        QSignalSpy refresh(m_page, &ZuCourseList::signalRefresh);
        // A tip left from the test before would be mistaken for one shown by the deletion, so the
        // test starts once it has gone.
        QTRY_VERIFY(tooltips().isEmpty());
        Answerer<ZuMessageDialog> confirm([](ZuMessageDialog *dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        });
        QTest::mouseClick(moreButton(), Qt::LeftButton);
        ZuCoursePopupAction *popup = temporary()->moreMenu();
        // Entry 1 is the second entry of the presenter's menu, after the one for editing. A
        // participant's menu has its single entry at 0.
        QTest::mouseClick(
            popup->viewport(), Qt::LeftButton, Qt::NoModifier, popup->visualItemRect(popup->item(1)).center());
        QTRY_COMPARE_WITH_TIMEOUT(refresh.count(), 1, 8000);
        QVERIFY(tooltips().isEmpty());
        QVERIFY(loaded());
        QVERIFY(!shownRows().contains("d408"));
    }

    void quickSelectionsShowTheLast()
    {
        QVERIFY(loaded());
        // The slow course (its replies come after 2.5 s) first, then another at once.
        clickList("d104");
        // Chosen while the requests for d104 are still open, so the replies arrive in the opposite
        // order: d406 first, d104 about 2.5 s later.
        clickList("d406");
        QTRY_COMPARE_WITH_TIMEOUT(temporaryText("labCourseDetailTitle"), QStringLiteral("Open meeting"), 8000);
        QTest::qWait(3000); // the slow course's reply has come meanwhile
        // The title, the course and the section are checked separately because they may be filled
        // by different replies, and a late one for d104 could replace just one of them.
        QCOMPARE(temporaryText("labCourseDetailTitle"), QStringLiteral("Open meeting"));
        QCOMPARE(temporary()->record().deliverId, QStringLiteral("d406"));
        QCOMPARE(temporary()->record().courseSectionId, QStringLiteral("s4061"));
    }

    void aDetailDialogsSectionReplyIsNotTheShownCourses()
    {
        QVERIFY(loaded());
        clickList("d104"); // slow: the panel's section request waits
        QTRY_COMPARE_WITH_TIMEOUT(temporaryText("labCourseDetailTitle"), QStringLiteral("Slow history"), 8000);
        // A second receiver of section replies, sharing the one HTTP session with the panel. Its
        // request for d101 is answered while the panel still waits for the slow d104.
        ZuCourseListDetail other(hall()->hallMainWidget());
        CourseListStruct algebra;
        algebra.deliverId = QStringLiteral("d101");
        algebra.courseSectionId = QStringLiteral("s1011");
        other.getCourseDetail(algebra);
        QTRY_COMPARE_WITH_TIMEOUT(other.record().courseSectionId, QStringLiteral("s1011"), 8000);
        // The dialog got s1011 and the panel gets s1041. Had the panel taken the first section
        // reply to arrive, it would now show the section of d101.
        QTRY_COMPARE_WITH_TIMEOUT(temporary()->record().courseSectionId, QStringLiteral("s1041"), 8000);
        // The flag and the button's text come with the panel's own reply, so they show that it was
        // still accepted after the foreign one had passed.
        QTRY_VERIFY_WITH_TIMEOUT(
            temporary()->record().autoOnstageFlag == 0 && temporaryButton()->text() == "PrepareLessons", 8000);
        QCOMPARE(temporary()->record().deliverId, QStringLiteral("d104"));
    }

    void listJoinAsksForAPassword()
    {
        // roleByStatus() marks s4021 as accepted, and with that mark no dialog would appear here.
        forget("s4021");
        QVERIFY(loaded());
        QVERIFY(choose("d402"));
        QSignalSpy joined(m_page, &ZuCourseList::signalStatusJoinSuccess);
        Answerer<ZuCoursePassword> answer([](ZuCoursePassword *dialog) {
            dialog->findChild<ZuCourseLineEdit *>()->setText(QStringLiteral("Pw34"));
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pbSubmit")), Qt::LeftButton);
        });
        QTest::mouseClick(temporaryButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(joined.count(), 1, 8000);
        QCOMPARE(answer.count(), 1);
        QCOMPARE(joined.at(0).at(0).value<CourseListStruct>().courseSectionId, QStringLiteral("s4021"));
        // The single-course panel takes the path that remembers, unlike the button on a series
        // card.
        QVERIFY(remembered("s4021"));
        // The presenter's prepare needs a valid section only.
        QVERIFY(choose("d101"));
        // Without the pause the press could fall into the time in which the button ignores
        // presses, and the second join would not come.
        QTest::qWait(1100); // the panel's busy second after the last press
        QTest::mouseClick(temporaryButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(joined.count(), 2, 8000);
        // Still one question in total: the presenter's own course was entered without a password
        // dialog.
        QCOMPARE(answer.count(), 1);
    }

    // ---- edit dialog -------------------------------------------------------------------------------

    void editDefaultsBeforeTheReply()
    {
        Edit e;
        QCOMPARE(e.dialog.size(), QSize(540, 560));
        QCOMPARE(e.date->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        QCOMPARE(e.begin->text(), QStringLiteral("00:50"));
        // Begin and end start out equal, so the untouched form describes a course without length.
        // Tests that submit without loading a course set both times first.
        QCOMPARE(e.end->text(), QStringLiteral("00:50"));
        QCOMPARE(e.state("labClassAutomatically"), QStringLiteral("开启"));
        QCOMPARE(e.state("labAutoMute"), QStringLiteral("关闭"));
        QCOMPARE(e.state("labSwitchCoursePasswd"), QStringLiteral("关闭"));
        QVERIFY(!e.dialog.findChild<QWidget *>(QStringLiteral("widgetCoursePasswd"))->isVisible());
        // The value for a dialog that has received no detail reply. editSendsTheCourseType() shows
        // the same 2 in the body sent in that case.
        QCOMPARE(e.dialog.courseModeType(), 2);
        QTest::keyClick(&e.dialog, Qt::Key_Escape);
        // QDialog closes on Escape by default, so the dialog has to hold the key back itself.
        QVERIFY(e.dialog.isVisible());
    }

    // d405 is set up against the defaults: no automatic stage, muted, with a password. Each of the
    // three state labels therefore has to change from what editDefaultsBeforeTheReply() found, and
    // a value that was not loaded would show.
    void editLoadedValues()
    {
        Edit e;
        e.dialog.getCourseDetail(QStringLiteral("d405"));
        QTRY_COMPARE_WITH_TIMEOUT(e.title->text(), QStringLiteral("Quote 'it' \"now\""), 8000);
        QCOMPARE(e.date->text(), QDate::currentDate().addDays(5).toString("yyyy-MM-dd"));
        QCOMPARE(e.begin->text(), QStringLiteral("10:00"));
        // The reply's end time: 10:00 plus the section's 45 minutes.
        QCOMPARE(e.end->text(), QStringLiteral("10:45"));
        QCOMPARE(e.password->text(), QStringLiteral("Pw90"));
        QVERIFY(e.dialog.findChild<QWidget *>(QStringLiteral("widgetCoursePasswd"))->isVisible());
        QCOMPARE(e.state("labClassAutomatically"), QStringLiteral("关闭"));
        QCOMPARE(e.state("labAutoMute"), QStringLiteral("开启"));
        QCOMPARE(e.state("labSwitchCoursePasswd"), QStringLiteral("开启"));
        // The reply's quotes stay until the user edits the title.
        e.title->setFocus();
        // Puts the cursor at the end without selecting, so the typed letter is added to the title
        // instead of replacing it.
        e.title->end(false);
        QTest::keyClicks(e.title, QStringLiteral("X"));
        // The first keystroke removes both kinds of quotes from the whole text, including those
        // that came with the reply and not from the keyboard.
        QCOMPARE(e.title->text(), QStringLiteral("Quote it nowX"));
    }

    // Three different outcomes: a value in the reply is sent back, a reply without it makes 0, and
    // without a reply the dialog's starting value 2 goes out. Null and undefined are kept apart
    // for this.
    void editSendsTheCourseType_data()
    {
        QTest::addColumn<QJsonValue>("courseType"); // in the detail reply; null: no reply at all
        QTest::addColumn<int>("sent");
        QTest::newRow("courseType 1") << QJsonValue(1) << 1;
        QTest::newRow("courseType missing") << QJsonValue(QJsonValue::Undefined) << 0;
        QTest::newRow("no reply") << QJsonValue() << 2;
    }

    void editSendsTheCourseType()
    {
        QFETCH(QJsonValue, courseType);
        QFETCH(int, sent);
        Edit e;
        if (!courseType.isNull()) {
            QJsonObject data { { "deliverId", "d409" }, { "courseName", "Meeting to move" },
                { "teachStime", QDate::currentDate().addDays(9).toString("yyyy-MM-dd") + " 10:00:00" },
                { "teachEtime", QDate::currentDate().addDays(9).toString("yyyy-MM-dd") + " 10:45:00" } };
            // An undefined "courseType" leaves the key out of the reply. isNull() above is false
            // for undefined, so that case still gets its reply.
            if (!courseType.isUndefined())
                data.insert("courseType", courseType);
            QVERIFY(m_peer.platform->set(
                path(API_GET_COURSE_INFO), { { "json", QJsonObject { { "code", 200 }, { "data", data } } } }));
            e.dialog.getCourseDetail(QStringLiteral("d409"));
            QTRY_COMPARE_WITH_TIMEOUT(e.title->text(), QStringLiteral("Meeting to move"), 8000);
        } else {
            // Nothing was loaded, so the form needs a title, a day and two different times. Day 10
            // is free of the courses added above, which lie on days 5 to 9, so the save meets no
            // overlap question.
            e.title->setText(QStringLiteral("No reply"));
            e.date->setText(QDate::currentDate().addDays(10).toString("yyyy-MM-dd"));
            e.begin->setText(QStringLiteral("10:00"));
            e.end->setText(QStringLiteral("10:30"));
        }
        const int before = requests(API_CLIENT_OPERATE);
        QTest::mouseClick(e.submit, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(requests(API_CLIENT_OPERATE), before + 1, 8000);
        const QJsonObject body = lastBody(API_CLIENT_OPERATE);
        // The default of -1 separates a body that lacks the key from one that sends 0.
        QCOMPARE(body.value("courseType").toInt(-1), sent);
        // Without a loaded course the id is empty, so the save does not refer to an existing one.
        QCOMPARE(body.value("deliverId").toString(), courseType.isNull() ? QString() : QStringLiteral("d409"));
        QTRY_COMPARE_WITH_TIMEOUT(e.status.count(), 1, 8000);
        QVERIFY(e.submit->isEnabled());
    }

    void editConflictThenAPlainSave()
    {
        Edit e;
        e.dialog.getCourseDetail(QStringLiteral("d409"));
        QTRY_COMPARE_WITH_TIMEOUT(e.title->text(), QStringLiteral("Meeting to move"), 8000);
        // d406 takes place on day 6 at 10:00, and d409 keeps its own time of 10:00. Moving the day
        // alone is enough for an overlap.
        e.date->setText(QDate::currentDate().addDays(6).toString("yyyy-MM-dd")); // onto d406's hour
        int asked = 0;
        QStringList questions; // the overlap question with the program's Chinese catalogue, then without
        // One answerer per question: the second question may reuse the first one's address.
        auto answerer = std::make_unique<Answerer<ZuMessageDialog>>([&](ZuMessageDialog *dialog) {
            ++asked;
            QLabel *question = dialog->findChild<QLabel *>(QStringLiteral("label"));
            // The suite runs with the plug-in's catalogue, in which this question has no
            // translation. The program's is added just long enough to read the Chinese text.
            QTranslator program;
            QVERIFY(program.load(QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_zh_CN.qm")));
            QCoreApplication::installTranslator(&program);
            // Qt posts the language change to the windows. The label keeps its old text until
            // those events are delivered, so they are sent here before it is read.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
            questions << question->text();
            QCoreApplication::removeTranslator(&program);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
            questions << question->text();
            // The button is pressed last, because confirming closes the dialog whose label has
            // just been read.
            QTest::mouseClick(dialog->findChild<QPushButton *>("okButton"), Qt::LeftButton);
        });
        QTest::mouseClick(e.submit, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(e.status.count(), 1, 8000);
        QCOMPARE(asked, 1);
        QCOMPARE(questions,
            QStringList({ QStringLiteral("会议时间冲突，是否继续？"), QStringLiteral("Meeting time conflits,continue?") }));
        QVERIFY(e.status.at(0).at(0).toBool());
        QCOMPARE(e.status.at(0).at(1).toString(), QStringLiteral("编辑课程成功"));
        // The confirmed save is a second request that differs in this field: 1 tells the platform
        // to go on in spite of the overlap.
        QCOMPARE(lastBody(API_CLIENT_OPERATE).value("violenceType").toInt(), 1);
        // A plain Save afterwards sends 0 again; the platform objects, the user cancels and the dialog returns.
        answerer = std::make_unique<Answerer<ZuMessageDialog>>([&](ZuMessageDialog *dialog) {
            ++asked;
            QTest::mouseClick(dialog->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
        });
        e.dialog.show();
        QTest::mouseClick(e.submit, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(asked, 2, 8000);
        // The confirmation counted for one save. A value kept in the dialog would send 1 again
        // here, and the overlap would pass without a question. The default of -1 keeps a missing
        // field from passing as 0.
        QCOMPARE(lastBody(API_CLIENT_OPERATE).value("violenceType").toInt(-1), 0);
        QTRY_VERIFY(e.dialog.isVisible());
        QVERIFY(e.submit->isEnabled());
    }

    // A confirmed overlap whose re-send fails brings the dialog back with Edit usable.
    void editReturnsAfterAFailedResend()
    {
        Edit e;
        e.dialog.getCourseDetail(QStringLiteral("d406"));
        QTRY_COMPARE_WITH_TIMEOUT(e.title->text(), QStringLiteral("Open meeting"), 8000);
        e.date->setText(QDate::currentDate().addDays(5).toString("yyyy-MM-dd")); // onto d405's hour
        Answerer<ZuMessageDialog> answer([&](ZuMessageDialog *dialog) {
            // The failure is set while the question is open. The first save has been answered by
            // then, so the one failing request is the confirmed re-send. Set any earlier, it would
            // hit the first save and no question would come up.
            QVERIFY(m_peer.platform->set(path(API_CLIENT_OPERATE), { { "failTimes", 1 } }));
            QTest::mouseClick(dialog->findChild<QPushButton *>("okButton"), Qt::LeftButton);
        });
        QTest::mouseClick(e.submit, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(answer.count(), 1, 8000);
        QTRY_VERIFY_WITH_TIMEOUT(e.dialog.isVisible() && e.submit->isEnabled(), 8000);
        // The dialog reports no result of its own in this case.
        QCOMPARE(e.status.count(), 0); // a network error: the session reports it
    }

    void editTakesOnlyItsOwnDetailReply()
    {
        Edit e;
        e.dialog.getCourseDetail(QStringLiteral("d104")); // slow
        // Goes to the same path over the same shared session and, being for a quick course, is
        // answered first. A dialog that accepted any detail reply would take the title of d101.
        ZuCourseRequest *other = ZuCourseHttpSession::getInstance()->getCourseDetailCourseInfo(
            R"({"deliverId":"d101"})", ZuCourseHttpSession::tokenHeaders());
        QSignalSpy otherDone(other, &ZuCourseRequest::finished);
        QVERIFY(otherDone.wait(8000));
        // A little time for the dialog to react wrongly before its title is checked to be still
        // empty.
        QTest::qWait(100);
        QVERIFY(e.title->text().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(e.title->text(), QStringLiteral("Slow history"), 8000);
        QCOMPARE(e.status.count(), 0);
    }

    void editSubmitBackAfterA403()
    {
        Edit e;
        e.dialog.getCourseDetail(QStringLiteral("d406"));
        QTRY_COMPARE_WITH_TIMEOUT(e.title->text(), QStringLiteral("Open meeting"), 8000);
        // An unknown token makes the platform refuse the save. init() brings the valid one back
        // for the next test.
        m_peer.setProperties(0, QStringLiteral("tk-nobody"));
        QSignalSpy logout(ZuCourseHttpSession::getInstance(), &ZuCourseHttpSession::signalDeviceLogout);
        QTest::mouseClick(e.submit, Qt::LeftButton);
        // Checked right after the click, before events run: the button is locked by the press
        // itself, so one save cannot be sent twice.
        QVERIFY(!e.submit->isEnabled());
        QVERIFY(logout.wait(8000));
        // The logout signal replaces the dialog's usual result, yet the button has to be released
        // here too, or the form could not be sent again.
        QTRY_VERIFY(e.submit->isEnabled());
        QCOMPARE(e.status.count(), 0);
    }

    // ---- screenshots -------------------------------------------------------------------------------

    void screenshots()
    {
        hall()->hallMainWidget()->resize(1300, 740);
        // Chinese comes first because its catalogue is installed already; English is what remains
        // once it has been removed.
        for (const bool chinese : { true, false }) {
            if (!chinese)
                QCoreApplication::removeTranslator(&m_chinese);
            const QString lang = chinese ? QStringLiteral("zh_CN") : QStringLiteral("en");
            // The page is made anew for each language, so its texts are built under the catalogue
            // now in force and nothing stays chosen from the round before.
            delete m_page;
            m_page = new ZuCourseList;
            hall()->loadPluginWidget(m_page);
            QVERIFY(loaded());
            QVERIFY(choose("d401"));
            QTRY_COMPARE_WITH_TIMEOUT(seriesProgress(), QStringLiteral("3/5"), 8000);
            QTest::qWait(200);
            saveShot(hall()->hallMainWidget(), QStringLiteral("courselist-series-%1").arg(lang));
            if (chinese) {
                // The colours as drawn: the list, the chosen row, a white card, the progress chunk.
                auto near = [](const QImage &image, const QPoint &at, const char *colour) {
                    // Each channel may differ by 3: for a wanted red of 0x19 = 25, values from 22
                    // to 28 pass. This allows for small rounding in the drawing but not for a
                    // different colour of the design.
                    const QColor seen = image.pixelColor(at), want { QLatin1String(colour) };
                    return qAbs(seen.red() - want.red()) <= 3 && qAbs(seen.green() - want.green()) <= 3
                        && qAbs(seen.blue() - want.blue()) <= 3;
                };
                // The viewport alone is captured, so the coordinates from visualRect() fit the
                // image without an offset.
                const QImage list = listView()->viewport()->grab().toImage();
                QVERIFY(near(list, listRect("d101").topLeft() + QPoint(6, 6), "#19325C"));
                // d401 is the chosen course at this point and has the lighter background, while
                // d101 above shows the ordinary one. Six pixels from the corner there is no text.
                QVERIFY(near(list, listRect("d401").topLeft() + QPoint(6, 6), "#1D3E77"));
                const QImage sections = seriesView()->viewport()->grab().toImage();
                const QRect card = seriesView()->visualRect(seriesView()->model()->index(seriesRow("s4011"), 0));
                QVERIFY(near(sections, card.topLeft() + QPoint(40, 10), "#FFFFFF"));
                auto *bar = series()->findChild<QProgressBar *>(QStringLiteral("progressBar"));
                // With three of five sections done, the filled part starts at the left end, and x
                // = 20 lies well within it.
                QVERIFY(near(bar->grab().toImage(), QPoint(20, 9), "#DE6F6F"));
            }
            QVERIFY(choose("d101"));
            QTest::mouseClick(moreButton(), Qt::LeftButton);
            QTest::qWait(200);
            saveShot(hall()->hallMainWidget(), QStringLiteral("courselist-presenter-%1").arg(lang));
            temporary()->moreMenu()->close();
            QVERIFY(choose("d402"));
            QTest::qWait(500);
            saveShot(hall()->hallMainWidget(), QStringLiteral("courselist-participant-%1").arg(lang));
            {
                // The block closes the dialog before the next round deletes the page and changes
                // the language.
                Edit e;
                e.dialog.getCourseDetail(QStringLiteral("d405"));
                QTRY_VERIFY_WITH_TIMEOUT(!e.title->text().isEmpty(), 8000);
                QTest::qWait(200);
                saveShot(&e.dialog, QStringLiteral("courseedit-%1").arg(lang));
            }
        }
        // The tests that follow, and any comparison with Chinese words, need it back.
        QCoreApplication::installTranslator(&m_chinese);
    }

    void seriesTextsInEachLanguage_data()
    {
        QTest::addColumn<textsweep::Language>("language");
        QTest::newRow("Chinese") << textsweep::Language::Chinese;
        QTest::newRow("English") << textsweep::Language::English;
        QTest::newRow("Japanese") << textsweep::Language::Japanese;
    }

    // The course list with a series course, a temporary course of the presenter (its "more" menu open) and one
    // of a participant chosen, under the program's catalogue of the language alone.
    void seriesTextsInEachLanguage()
    {
        QFETCH(textsweep::Language, language);
        // Taken out so that the language under test stands alone. A text missing from the
        // program's catalogue would otherwise be filled in Chinese by the plug-in's and show up
        // wrongly in the English and Japanese rounds.
        QCoreApplication::removeTranslator(&m_chinese);
        {
            // Lives in this block, so its time is over before the plug-in's catalogue is installed
            // again below.
            textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
            QVERIFY(catalogues.loaded());
            hall()->hallMainWidget()->resize(1300, 740);
            delete m_page;
            m_page = new ZuCourseList;
            hall()->loadPluginWidget(m_page);
            QVERIFY(loaded());
            // A QVERIFY inside a lambda returns from the lambda, not from the test. A fault found
            // in one panel is recorded as a failure while the remaining panels are still opened
            // and swept.
            auto sweep = [&](const QString &name, QWidget *extra = nullptr) {
                QTest::qWait(200);
                QVERIFY(!textsweep::shoot(hall()->hallMainWidget(), name, language).isEmpty());
                // The platform writes the sections' length texts ("60分钟") itself: they show as it sent them.
                textsweep::Options options;
                options.allowed = QStringList { QStringLiteral("60分钟"), QStringLiteral("45分钟") };
                QStringList faults = textsweep::Sweeper(language, options).sweep(m_page);
                // The menu is given separately: it gets a picture of its own with "-menu" added to
                // the name, and its faults join those of the page so that one message lists both.
                if (extra) {
                    QVERIFY(!textsweep::shoot(extra, name + QStringLiteral("-menu"), language).isEmpty());
                    faults << textsweep::Sweeper(language, options).sweep(extra);
                }
                QVERIFY2(faults.isEmpty(), qPrintable(name + QLatin1Char('\n') + faults.join(QLatin1Char('\n'))));
            };
            QVERIFY(choose("d401"));
            QTRY_COMPARE_WITH_TIMEOUT(seriesProgress(), QStringLiteral("3/5"), 8000);
            sweep(QStringLiteral("courselist-series"));
            QVERIFY(choose("d101"));
            QTest::mouseClick(moreButton(), Qt::LeftButton);
            // The menu has to be open before the sweep, which takes its picture and reads its
            // entries.
            QTRY_VERIFY(temporary()->moreMenu()->isVisible());
            sweep(QStringLiteral("courselist-presenter"), temporary()->moreMenu());
            temporary()->moreMenu()->close();
            QVERIFY(choose("d402"));
            QTest::qWait(300);
            sweep(QStringLiteral("courselist-participant"));
        }
        QCoreApplication::installTranslator(&m_chinese);
    }
};

int main(int argc, char **argv)
{
    // Puts the process near noon before a time is read. Just after midnight, a section that began
    // ten minutes ago would lie on the day before, and the tests that count on today's date would
    // fail.
    zutest::liveAtNoon();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ZuCourseTests"));
    // Fixes the default locale, so dates and numbers do not depend on the settings of the machine
    // running the tests.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    tst_ZuCourseList test;
    // The number of failed tests goes through the log watch, whose verdict becomes the exit code
    // of the program.
    return LogWatch::verdict(QTest::qExec(&test, argc, argv));
}

#include "tst_zucourselist.moc"
