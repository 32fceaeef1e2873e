// The course detail dialog against the platform stand-in: the section's texts and member groups, the
// creator shown as the lecturer, cut names, the default picture, the action button by the section's
// state, rebuilding on a later reply, replies to other pages left alone, and member pictures that
// appear in their cells once stored, with fetches that end with the dialog.
#include "noonzone.h"
#include "coursefixture.h"
#include "zucourseapi.h"
#include "zucoursebutton.h"
#include "zucoursehttpsession.h"
#include "zucourselistdetail.h"
#include "zucourselistdetaildelegate.h"
#include "zucourserequest.h"
#include "zucourseuser.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

using namespace coursefixture;

namespace {

// The one course behind every test. Its sections cover the three states by time: s1431 began 5
// minutes ago and lasts 60, s1432 starts in two days, s1433 ended two days ago. The members cover
// the naming and picture cases: u3000 is also the creator and has the user name "X", so a shown
// "Demo Teacher" can only come from the lecturer name; u3003 has a picture address of three
// spaces. Row counts and row numbers in the tests follow from this list: two titles plus five
// members make 7 rows.
const char kCourse[] = R"({"deliverId": "d143", "courseNumber": "100143", "courseName": "Detail course",
    "classPeriod": 2, "courseType": 1, "teacherId": "u1001", "lecturerName": "Demo Teacher", "creator": "u3000",
    "passwordFlag": 1, "coursePassword": "Qw12", "autoOnstageFlag": 1, "autoSilentFlag": 0, "deliverType": 0,
    "members": [
        {"name": "Group one", "userList": [{"userId": "u3000", "userName": "X"},
            {"userId": "u3001", "userName": "Li"}, {"userId": "u3002", "userName": "王小明同学"},
            {"userId": "u3003", "userName": "Ann", "headPath": "   "}]},
        {"name": "Nobody", "userList": []},
        {"name": "Group two", "userList": [{"userId": "u3004", "userName": "Bob"}]}],
    "sections": [
        {"courseSectionId": "s1431", "courseSectionName": "Detail one", "minutesFromNow": -5, "length": 60},
        {"courseSectionId": "s1432", "courseSectionName": "Detail two", "dayOffset": 2, "start": "10:00", "length": 45},
        {"courseSectionId": "s1433", "courseSectionName": "Detail three", "dayOffset": -2, "start": "10:00",
         "length": 45}]})";

const QString kDefaultHead = QStringLiteral(":/ZuCourse/res/img/HeaderDefault.svg");

// Fills in only the two ids, so the texts, times and flags that the tests later read from the
// dialog must come from the replies.
CourseListStruct section(const QString &id)
{
    CourseListStruct item;
    item.deliverId = QStringLiteral("d143");
    item.courseSectionId = id;
    return item;
}

// Turns a row into one comparable line, such as "# Group one" for a title or "Group one u3001 Li
// cache" for a member. A picture path that is neither the default nor the user's cache file is
// printed as it is, so a failed comparison shows the real path.
QString memberLine(const CourseMemberStruct &m)
{
    if (m.isTitle)
        return QStringLiteral("# ") + m.groupName;
    const QString head = m.headPath == kDefaultHead ? QStringLiteral("default")
        : m.headPath == ZuCourse::headCacheFile(m.userId) ? QStringLiteral("cache")
                                                          : m.headPath;
    // The four-value form of arg() replaces all places in one pass, so a "%1" inside a name would
    // not be expanded again.
    return QStringLiteral("%1 %2 %3 %4").arg(m.groupName, m.userId, m.userName, head);
}

QStringList memberLines(const ZuCourseListDetail &dialog)
{
    QStringList lines;
    for (const CourseMemberStruct &m : dialog.members())
        lines << memberLine(m);
    return lines;
}

QString text(const ZuCourseListDetail &dialog, const char *name)
{
    const QLabel *label = dialog.findChild<QLabel *>(QLatin1String(name));
    // A renamed or removed label gives a failed comparison with a readable text instead of a null
    // pointer access.
    return label ? label->text() : QStringLiteral("<no label>");
}

// Waits until the dialog's own two requests have been answered.
bool load(ZuCourseListDetail &dialog, const CourseListStruct &item)
{
    // Both spies are attached before the request goes out, so no reply can slip past them. They
    // listen to the shared session and count replies to any page, so no other detail request may
    // be under way during a load. Each call makes new spies, which lets a test load the same
    // dialog twice.
    QSignalSpy sections(ZuCourseHttpSession::getInstance(), &ZuCourseHttpSession::signalCourseDetailSectionInfo);
    QSignalSpy courses(ZuCourseHttpSession::getInstance(), &ZuCourseHttpSession::signalCourseDetailCourseInfo);
    dialog.getCourseDetail(item);
    return QTest::qWaitFor([&] { return sections.count() == 1 && courses.count() == 1; }, 30000);
}

// Counts paint events of the object it is installed on. Returning false passes each event on, so
// the watched widget still paints as usual.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

class tst_ZuCourseListDetail : public QObject
{
    Q_OBJECT

    CoursePeer m_peer;

private slots:
    void initTestCase()
    {
        LogWatch::install();
        QVERIFY(m_peer.start());
        const QJsonObject course = QJsonDocument::fromJson(kCourse).object();
        // Malformed JSON parses to an empty object, so a slip in kCourse stops the run here rather
        // than as odd failures in later tests.
        QVERIFY(!course.isEmpty());
        QVERIFY(m_peer.platform->command({ { "cmd", "courseAdd" }, { "course", course } }));
    }

    // Runs before every test function and every data row. The course is added only once, in
    // initTestCase(), so the tests count on it outlasting reset(). The properties are set again
    // because actionByState() changes them, and the picture files are removed because they stay on
    // disk and would otherwise carry over from one test to the next.
    void init()
    {
        QVERIFY(m_peer.platform->reset());
        m_peer.setProperties(0);
        for (const char *id : { "u3000", "u3001", "u3002", "u3003", "u3004" })
            QFile::remove(ZuCourse::headCacheFile(QLatin1String(id)));
    }

    void showsTheSection()
    {
        ZuCourseListDetail dialog;
        QCOMPARE(dialog.size(), QSize(403, 483));
        // The button already carries this text before any reply; actionByState() checks that a
        // click at this point still does nothing.
        QCOMPARE(dialog.findChild<ZuCourseButton *>("pbSubmit")->text(), QStringLiteral("Course Begin"));
        QVERIFY(load(dialog, section(QStringLiteral("s1431"))));
        QCOMPARE(text(dialog, "labCourseTitle"), QStringLiteral("Detail one"));
        QCOMPARE(text(dialog, "labCourseNumber"), QStringLiteral("100143"));
        const CourseListStruct &record = dialog.record();
        QVERIFY(record.teachStartTime.isValid());
        // The section starts relative to the current time, so the expected text is built from the
        // record instead of being written out.
        QCOMPARE(text(dialog, "labOpenTime"), record.teachStartTime.toString("yyyy-MM-dd hh:mm"));
        QCOMPARE(text(dialog, "labCourseDuration"), QStringLiteral("Forver")); // "deliverType" 0: no end
        QCOMPARE(record.courseSectionId, QStringLiteral("s1431"));
        QCOMPARE(record.deliverId, QStringLiteral("d143"));
        QCOMPARE(record.passwordFlag, 1);
        QCOMPARE(record.courseLength, 60);
        QCOMPARE(record.autoOnstageFlag, 1);
        // Started 5 minutes ago with a length of 60 minutes, so the section is still running.
        QCOMPARE(record.courseStatus, int(CourseListStruct::InProgress));

        // The empty group adds nothing; the creator shows as the lecturer; a blank address is no address.
        QCOMPARE(memberLines(dialog),
            QStringList({ "# Group one", "Group one u3000 Demo Teacher cache", "Group one u3001 Li cache",
                QStringLiteral("Group one u3002 王小明同学 cache"), "Group one u3003 Ann default", "# Group two",
                "Group two u3004 Bob cache" }));

        // Each group starts a line of its own after a blank title line.
        dialog.show();
        // Cell rectangles are read below, so the view must have been shown and laid out first.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *view = dialog.findChild<QListView *>("listViewCourseDetail");
        const QAbstractItemModel *model = view->model();
        QCOMPARE(model->rowCount(), 7);
        QCOMPARE(view->visualRect(model->index(0, 0)).size(), QSize(333, 30));
        // Four cells take 4 x 80 = 320 of the 333 pixels and share a line; a fifth would need 400.
        // Group one has exactly four members, so its last cell still sits beside its first.
        QCOMPARE(view->visualRect(model->index(1, 0)).size(), QSize(80, 70));
        const QRect firstCell = view->visualRect(model->index(1, 0));
        const QRect lastOfGroupOne = view->visualRect(model->index(4, 0));
        const QRect secondTitle = view->visualRect(model->index(5, 0));
        const QRect bob = view->visualRect(model->index(6, 0));
        QCOMPARE(lastOfGroupOne.top(), firstCell.top()); // four cells fit on one line
        // QRect::bottom() is the last row of pixels inside the rectangle: a cell at top 30 with
        // height 70 has bottom 99, and the next line starts at 100.
        QVERIFY(secondTitle.top() >= lastOfGroupOne.bottom());
        QCOMPARE(bob.left(), firstCell.left());
        QVERIFY(bob.top() >= secondTitle.bottom());
    }

    // A member's name shows whole where its cell has room (78 px in the detail dialog), and ends in "…" inside
    // the cell where it has not.
    void shownNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("whole");
        QTest::newRow("one character") << "X" << true;
        QTest::newRow("four characters") << "Anna" << true;
        QTest::newRow("twelve characters") << "Demo Teacher" << true;
        QTest::newRow("four Chinese characters") << QStringLiteral("王小明同") << true;
        QTest::newRow("longer than the cell") << "Bartholomew Fitzwilliam" << false;
        QTest::newRow("empty") << "" << true;
    }

    void shownNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, whole);
        QFont font(QStringLiteral("Microsoft YaHei"));
        font.setPixelSize(11);
        // The same metrics go into shownName() and into the width check below, so both measure
        // with one font even where the system substitutes another family.
        const QFontMetrics metrics(font);
        const QString shown = ZuCourseListDetailDelegate::shownName(name, metrics, 78);
        if (whole) {
            QCOMPARE(shown, name);
        } else {
            // chopped(1) takes off the "…", and what is left must be the beginning of the name:
            // "Barth…" leaves "Barth". The width limit below includes the "…" itself.
            QVERIFY2(shown.endsWith(QChar(0x2026)) && name.startsWith(shown.chopped(1)), qPrintable(shown));
            QVERIFY(metrics.horizontalAdvance(shown) <= 78);
        }
    }

    void actionByState_data()
    {
        QTest::addColumn<QString>("sectionId");
        QTest::addColumn<bool>("presenter");
        QTest::addColumn<QString>("buttonText");
        QTest::addColumn<QString>("emitted");
        QTest::newRow("not started, presenter") << "s1432" << true << "PrepareLessons" << "prepare s1432";
        QTest::newRow("not started, listener") << "s1432" << false << "NotStarted" << "join s1432";
        QTest::newRow("in progress") << "s1431" << false << "Course Begin" << "join s1431";
        QTest::newRow("ended") << "s1433" << true << "CourseRecord" << "record s1433";
    }

    void actionByState()
    {
        QFETCH(QString, sectionId);
        QFETCH(bool, presenter);
        QFETCH(QString, buttonText);
        QFETCH(QString, emitted);
        // Chosen before the dialog sends its requests; the token decides which role the replies
        // are for.
        m_peer.setProperties(0, presenter ? kToken : kControlToken);
        ZuCourseListDetail dialog;
        // All three signals write into one list, so a wrong or additional signal shows up as well
        // as an absent one.
        QStringList seen;
        connect(&dialog, &ZuCourseListDetail::signalJoinCourse, this,
            [&](const CourseListStruct &item) { seen << "join " + item.courseSectionId; });
        connect(&dialog, &ZuCourseListDetail::signalPrepareLesson, this,
            [&](const CourseListStruct &item) { seen << "prepare " + item.courseSectionId; });
        connect(&dialog, &ZuCourseListDetail::signalCourseRecord, this, [&](const QString &id) { seen << "record " + id; });
        dialog.show();
        auto *button = dialog.findChild<ZuCourseButton *>("pbSubmit");
        QTest::mouseClick(button, Qt::LeftButton); // before any reply: inert
        QCOMPARE(seen, QStringList());
        QVERIFY(load(dialog, section(sectionId)));
        QCOMPARE(button->text(), buttonText);
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(seen, QStringList({ emitted, emitted })); // one signal per press, every press
    }

    // Loads a section in progress, then answers the same request with a state the dialog does not
    // know. The rows must follow the new reply while the button keeps its text and its action.
    void unknownStateKeepsTheLastOne()
    {
        ZuCourseListDetail dialog;
        QSignalSpy join(&dialog, &ZuCourseListDetail::signalJoinCourse);
        QVERIFY(load(dialog, section(QStringLiteral("s1431"))));
        // Only the section request gets the fixed answer; the course request is still answered
        // from the course data, so load() sees both replies.
        const QString path = PlatformPeer::gatewayPath(0) + QLatin1String(API_GET_COURSE_SECTION_INFO);
        const QJsonObject odd { { "courseSectionId", "s1431" }, { "courseSectionName", "Detail one" },
            { "courseSectionStatus", 7 }, { "deliverId", "d143" },
            { "listenMemberListMap", QJsonArray { QJsonObject { { "name", "Late" },
                                         { "userList", QJsonArray { QJsonObject { { "userId", "u3004" },
                                                           { "userName", "Bob" }, { "headPath", "" } } } } } } } };
        QVERIFY(m_peer.platform->set(path, { { "json", QJsonObject { { "code", 200 }, { "data", odd } } } }));
        QVERIFY(load(dialog, section(QStringLiteral("s1431"))));
        // The second reply replaced the rows; state 7 left the section in progress.
        QCOMPARE(memberLines(dialog), QStringList({ "# Late", "Late u3004 Bob default" }));
        auto *button = dialog.findChild<ZuCourseButton *>("pbSubmit");
        QCOMPARE(button->text(), QStringLiteral("Course Begin"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(join.count(), 1);
    }

    // Rows that were appended instead of replaced would give 14 after the second reply, not 7. The
    // model is counted too, since the view draws from it and not from members().
    void repeatedReplyRebuilds()
    {
        ZuCourseListDetail dialog;
        QVERIFY(load(dialog, section(QStringLiteral("s1431"))));
        const QStringList first = memberLines(dialog);
        QVERIFY(load(dialog, section(QStringLiteral("s1431"))));
        QCOMPARE(memberLines(dialog), first);
        QCOMPARE(dialog.findChild<QListView *>("listViewCourseDetail")->model()->rowCount(), first.size());
    }

    void otherPagesRepliesChangeNothing()
    {
        ZuCourseListDetail dialog;
        QVERIFY(load(dialog, section(QStringLiteral("s1431"))));
        const QStringList members = memberLines(dialog);
        // Another page asks about another course and section, and about one that does not exist.
        ZuCourseHttpSession *session = ZuCourseHttpSession::getInstance();
        const ZuCourseHttpSession::Headers headers { { "access_token", kToken } };
        // Each pointer turns null when its request object is deleted. That marks the end of a
        // request whether or not it brought data, which matters for the section that does not
        // exist.
        QList<QPointer<ZuCourseRequest>> others {
            session->getCourseDetailSectionInfo(R"({"courseSectionId":"s1011"})", headers),
            session->getCourseDetailCourseInfo(R"({"deliverId":"d101"})", headers),
            session->getCourseDetailSectionInfo(R"({"courseSectionId":"s-none"})", headers),
        };
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(others.begin(), others.end(), [](auto &r) { return r.isNull(); }), 30000);
        QCOMPARE(text(dialog, "labCourseTitle"), QStringLiteral("Detail one"));
        QCOMPARE(text(dialog, "labCourseNumber"), QStringLiteral("100143"));
        QCOMPARE(dialog.record().courseSectionId, QStringLiteral("s1431"));
        QCOMPARE(dialog.record().courseNumber, QStringLiteral("100143"));
        QCOMPARE(memberLines(dialog), members);
    }

    // Follows the pictures from fetch to file to screen. The 800 ms delay leaves time to find the
    // fetches as children of the dialog and connect to them before the first one ends.
    void storedPicturesAppear()
    {
        // The pictures come after the view has shown its rows, so only a repaint of its own shows them.
        for (const char *id : { "u3000", "u3001", "u3002", "u3004" })
            QVERIFY(m_peer.platform->set(QStringLiteral("/courseHead/%1.png").arg(QLatin1String(id)), { { "delayMs", 800 } }));
        ZuCourseListDetail dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *view = dialog.findChild<QListView *>("listViewCourseDetail");
        PaintCounter counter;
        view->viewport()->installEventFilter(&counter);
        QVERIFY(load(dialog, section(QStringLiteral("s1431"))));
        const auto fetches = dialog.findChildren<ZuCourse::User *>();
        // Five members, less u3003, whose blank address starts no fetch.
        QCOMPARE(fetches.size(), 4);
        // Stays at -1 if no fetch ever reports its end. Each finish overwrites the value, so the
        // paint count at the last one remains.
        int paintsAtLastStore = -1;
        for (ZuCourse::User *fetch : fetches) // after the dialog's own handler
            connect(fetch, &ZuCourse::User::finish, this, [&] { paintsAtLastStore = counter.paints; });
        QTRY_VERIFY_WITH_TIMEOUT(dialog.findChildren<ZuCourse::User *>().isEmpty(), 30000); // all fetches ended
        for (const char *id : { "u3000", "u3001", "u3002", "u3004" })
            QVERIFY2(QFile::exists(ZuCourse::headCacheFile(QLatin1String(id))), id);
        QVERIFY(!QFile::exists(ZuCourse::headCacheFile(QStringLiteral("u3003"))));
        // The view repaints by itself once the last picture is stored.
        QVERIFY(paintsAtLastStore >= 0);
        // A repaint is delivered later through the event loop, so the count must rise above the
        // value noted at the last store.
        QTRY_VERIFY_WITH_TIMEOUT(counter.paints > paintsAtLastStore, 10000);

        // Taken only after the count has been checked, because grab() makes the viewport paint and
        // would raise the count itself.
        const QImage shot = view->viewport()->grab().toImage();
        const QAbstractItemModel *model = view->model();
        // Rows 0 and 5 are the group titles, and row 4 is u3003 with the default picture.
        for (int row : { 1, 2, 3, 6 }) { // the stored red-blue circles
            const QPoint centre = view->visualRect(model->index(row, 0)).topLeft() + QPoint(19 + 21, 21);
            // The grabbed image is in device pixels: at a ratio of 2 the point (40, 21) is found
            // at (80, 42).
            const QColor colour = shot.pixelColor(centre * shot.devicePixelRatio());
            QVERIFY2(colour.red() > 120 && colour.blue() > 60, qPrintable(QStringLiteral("row %1: %2").arg(row).arg(colour.name())));
        }
        const QPoint defaultCentre = view->visualRect(model->index(4, 0)).topLeft() + QPoint(19 + 21, 16);
        QCOMPARE(shot.pixelColor(defaultCentre).name(), QStringLiteral("#c9d8f2")); // the default face
    }

    void fetchesEndWithTheDialog()
    {
        QVERIFY(m_peer.platform->set("/courseHead/u3001.png", { { "delayMs", 3000 } }));
        auto *dialog = new ZuCourseListDetail;
        QVERIFY(load(*dialog, section(QStringLiteral("s1431"))));
        // The other three pictures are not delayed, so their fetches end first and the one for
        // u3001 is left alone in flight.
        QTRY_VERIFY_WITH_TIMEOUT(dialog->findChildren<ZuCourse::User *>().size() == 1, 30000); // only the slow one
        delete dialog;
        // Longer than the 3000 ms delay, so a fetch that had outlived the dialog would have had
        // time to store its file.
        QTest::qWait(3500);
        QVERIFY(!QFile::exists(ZuCourse::headCacheFile(QStringLiteral("u3001"))));
    }

    void closeButton()
    {
        ZuCourseListDetail dialog;
        dialog.show();
        QSignalSpy closed(&dialog, &ZuCourseListDetail::signalClose);
        QTest::mouseClick(dialog.findChild<ZuCourseButton *>("pbClose"), Qt::LeftButton);
        QCOMPARE(closed.count(), 1);
        // The button only emits the signal; hiding the dialog is left to the receiver.
        QVERIFY(dialog.isVisible());
    }
};

int main(int argc, char **argv)
{
    // Called before the application object exists and before any test reads the clock, on which
    // the section times depend.
    zutest::liveAtNoon();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ZuCourseTests"));
    tst_ZuCourseListDetail test;
    // qExec() returns the number of failed tests, 0 when all pass. The exit code is what verdict()
    // makes of it.
    return LogWatch::verdict(QTest::qExec(&test, argc, argv));
}

#include "tst_zucourselistdetail.moc"
