// A whole class through scripts/demo-platform: the teacher and three students, each a client of its own (own
// HOME, own X server), meet in a section in progress, every one having come by another road of the hall: the
// teacher by the day list's start button, the students by the course list's temporary course panel, the join
// dialog by course number and the course list's series panel. What the teacher does in the room must show on
// every student's screen: the teacher's strokes, a quiz's answer sheet, a drawing right given to one student
// (whose stroke then shows everywhere) and the end of the class, after which every student is back in the hall.
// A student whose client did not learn the room's teacher on its road sees none of it.
//
// The class is the test's own, stored through the platform's control line once every hall is up: a series
// ("Optics series") whose first section is in progress and ends a few minutes later, so the teacher's course
// time keeper ends the class while the test watches; and a single course ("Optics open lesson") held in that
// same section's room, the one course of the course list that opens the temporary panel into this class (a
// series opens the series panel, a single course has a room of its own otherwise). Screenshots land in the
// test artefacts.
#include "demoroad.h"
#include "noonzone.h"
#include "xdesktop.h"
#include "xserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using namespace demoroom;

constexpr int kStartMs = 180000; // generous: four clients load WebEngine on a loaded machine
constexpr int kClassMinutesLeft = 5; // from storing the class to its scheduled end
const QSize kScreen(1600, 1000);
const QSize kHall(1300, 740);
const QSize kPasswordDialog(400, 260);
const QSize kJoinDialog(453, 379);
const QSize kMemberWindow(908, 540);
const QString kSection = QStringLiteral("s1061");
const QString kSeriesNumber = QStringLiteral("100161");

QString artefact(const QString &name) { return QStringLiteral(ZU_TEST_ARTEFACTS "/classroad-") + name + ".png"; }

// The default head picture's magenta.
bool isHead(const QColor &colour) { return colour.red() > 150 && colour.green() < 110; }

// Runs of blue down the column x from top to bottom: the filled start buttons of a day list.
int blueRuns(const QImage &image, int x, int top, int bottom)
{
    int runs = 0;
    bool inRun = false;
    for (int y = top; y <= bottom; ++y) {
        const bool blue = isBlue(image.pixelColor(x, y));
        runs += blue && !inRun;
        inRun = blue;
    }
    return runs;
}

// One member of the class: a client on an X server of its own, in a HOME of its own.
struct Seat
{
    QString name;
    QString phone;
    QString password;
    QString userId;
    XServer x;
    QTemporaryDir home;
    std::unique_ptr<QProcess> client;
    QRect hall;
};

// A fixture course of the platform's course store, its one section or two given.
QJsonObject course(const QString &deliverId, const QString &number, const QString &name, int classPeriod,
    const QStringList &members, const QJsonArray &sections)
{
    QJsonArray users;
    for (const QString &member : members)
        users.append(QJsonObject { { "userId", member }, { "userName", member } });
    return QJsonObject { { "deliverId", deliverId }, { "courseNumber", number }, { "courseName", name },
        { "classPeriod", classPeriod }, { "courseType", 1 }, { "teacherId", "u1001" },
        { "lecturerName", "Demo Teacher" }, { "passwordFlag", 1 }, { "coursePassword", "ph24" },
        { "autoOnstageFlag", 0 }, { "autoSilentFlag", 1 },
        { "members", QJsonArray { QJsonObject { { "name", "Class O" }, { "userList", users } } } },
        { "sections", sections } };
}

} // namespace

class tst_ClassRoad : public QObject
{
    Q_OBJECT
public:
    // The class runs until its scheduled end: longer than Qt Test's five minutes for a test function.
    tst_ClassRoad() { qputenv("QTEST_FUNCTION_TIMEOUT", "1100000"); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void aClassByFourRoads();

private:
    // The helpers xdesktop runs (xdotool, import) reach the seat's X server.
    static void look(Seat &seat) { qputenv("DISPLAY", seat.x.display().toLocal8Bit()); }
    bool startSeat(Seat &seat);
    bool waitOn(Seat &seat, const std::function<bool()> &done, int ms = kStartMs);
    QImage shot(Seat &seat, const QString &what)
    {
        look(seat);
        return xdesktop::screenshot(artefact(seat.name + "-" + what));
    }
    bool boardShown(Seat &seat, const QString &what)
    {
        const QImage image = shot(seat, what);
        return near(image.pixelColor(kScreen.width() / 2, kScreen.height() / 2), kBoard);
    }
    bool passwordThenRoom(Seat &seat);
    bool storeClass();
    QByteArray platformLog() const;
    void drag(const QPoint &from, const QPoint &step, int steps);

    DemoRoad m_road;
    Seat m_seats[4];
};

void tst_ClassRoad::initTestCase()
{
    zutest::liveAtNoon(); // the fixture's section in progress stays in progress however late the test runs
    QString failure;
    QVERIFY2(m_road.start(QStringLiteral(REMOTEMAIN_PROGRAM), QStringLiteral(BUILD_DIR), QStringLiteral(DEMO_PLATFORM),
                 &failure),
        qPrintable(failure));
}

void tst_ClassRoad::cleanupTestCase()
{
    for (Seat &seat : m_seats) {
        if (seat.client && seat.client->state() != QProcess::NotRunning) {
            seat.client->terminate();
            if (!seat.client->waitForFinished(30000))
                seat.client->kill();
        }
    }
    QVERIFY(m_road.stop());
}

bool tst_ClassRoad::startSeat(Seat &seat)
{
    if (!seat.home.isValid() || !seat.x.start(kScreen))
        return false;
    seat.client = m_road.client(seat.home.path());
    QProcessEnvironment env = seat.client->processEnvironment();
    env.insert("DISPLAY", seat.x.display());
    seat.client->setProcessEnvironment(env);
    seat.client->start(m_road.program(), { seat.phone, "-" });
    if (!seat.client->waitForStarted(30000))
        return false;
    seat.client->write(seat.password.toUtf8() + '\n');
    seat.client->closeWriteChannel();
    return true;
}

bool tst_ClassRoad::waitOn(Seat &seat, const std::function<bool()> &done, int ms)
{
    if (DemoRoad::waitFor(*seat.client, [&] { look(seat); return done(); }, ms))
        return true;
    qWarning().noquote() << seat.name << DemoRoad::clientLog(seat.home.path());
    shot(seat, "failed");
    return false;
}

QByteArray tst_ClassRoad::platformLog() const
{
    QFile file(m_road.install.path() + "/demo/peers.log");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The class: a series whose first section is in progress, and a single course held in that section's room.
// Its start lies before the demo's own section in progress, so it heads the teacher's day list.
bool tst_ClassRoad::storeClass()
{
    const QJsonObject inProgress { { "courseSectionId", kSection }, { "courseSectionName", "Optics 1" },
        { "minutesFromNow", -30 }, { "length", 30 + kClassMinutesLeft } };
    const QJsonObject later { { "courseSectionId", "s1062" }, { "courseSectionName", "Optics 2" }, { "dayOffset", 1 },
        { "start", "10:00" }, { "length", 45 } };
    const QJsonObject series = course("d1061", kSeriesNumber, "Optics series", 2, { "u1003", "u1004" },
        QJsonArray { inProgress, later });
    const QJsonObject single =
        course("d1062", "100162", "Optics open lesson", 1, { "u1002" }, QJsonArray { inProgress });
    const int acksBefore = platformLog().count("\"event\":\"ack\"") + platformLog().count("\"event\": \"ack\"");
    for (const QJsonObject &added : { series, single }) {
        const QJsonObject line { { "cmd", "courseAdd" }, { "course", added } };
        m_road.platform.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    }
    return QTest::qWaitFor(
        [&] {
            const QByteArray log = platformLog();
            return log.count("\"event\":\"ack\"") + log.count("\"event\": \"ack\"") >= acksBefore + 2;
        },
        30000);
}

// The course's password ("ph24"), the device check's "Enter Room", then the board fills the screen.
bool tst_ClassRoad::passwordThenRoom(Seat &seat)
{
    QRect password;
    if (!waitOn(seat, [&] { return (password = xdesktop::windowOfSize(kPasswordDialog)).isValid(); }, 60000))
        return false;
    look(seat);
    xdesktop::click(password.topLeft() + QPoint(243, 126));
    xdesktop::run("xdotool", { "type", "--delay", "30", "ph24" });
    xdesktop::click(password.topLeft() + QPoint(262, 181));
    const QPoint panel(kScreen.width() - 535, (kScreen.height() - 536) / 2);
    if (!waitOn(seat, [&] { return shot(seat, "devicecheck").pixelColor(panel + QPoint(320, 501)).blue() > 200; }))
        return false;
    look(seat);
    xdesktop::click(panel + QPoint(320, 501));
    return waitOn(seat, [&] { return boardShown(seat, "room"); });
}

// A pen stroke by the real pointer of the X server that look() chose.
void tst_ClassRoad::drag(const QPoint &from, const QPoint &step, int steps)
{
    xdesktop::run("xdotool", { "mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1" });
    for (int i = 1; i <= steps; ++i) {
        const QPoint to = from + step * i;
        xdesktop::run("xdotool", { "mousemove", QString::number(to.x()), QString::number(to.y()) });
    }
    xdesktop::run("xdotool", { "mouseup", "1" });
}

void tst_ClassRoad::aClassByFourRoads()
{
    Seat &teacher = m_seats[0];
    Seat &courseList = m_seats[1];
    Seat &joinDialog = m_seats[2];
    Seat &series = m_seats[3];
    teacher.name = "teacher", teacher.phone = "13800000001", teacher.password = "demo-pass-1";
    courseList.name = "courselist", courseList.phone = "13800000002", courseList.password = "demo-pass-2";
    joinDialog.name = "joindialog", joinDialog.phone = "13800000003", joinDialog.password = "demo-pass-3";
    series.name = "series", series.phone = "13800000004", series.password = "demo-pass-4";
    teacher.userId = "u1001", courseList.userId = "u1002", joinDialog.userId = "u1003", series.userId = "u1004";
    for (Seat &seat : m_seats)
        QVERIFY2(startSeat(seat), qPrintable(seat.name));
    for (Seat &seat : m_seats)
        QVERIFY2(waitOn(seat, [&] { return (seat.hall = xdesktop::windowOfSize(kHall)).isValid(); }), qPrintable(seat.name));
    QVERIFY2(storeClass(), "the platform did not take the class");

    // The teacher: "Today" reloads the day list, now three sections in progress (the class twice, as both
    // courses hold it, and the demo's own); its first row's "Start".
    look(teacher);
    xdesktop::click(teacher.hall.topLeft() + QPoint(318, 666));
    const QPoint start(1198, 198);
    QVERIFY(waitOn(teacher, [&] {
        const QImage image = shot(teacher, "hall");
        // Left of the button's text, which would split a button's run in two.
        return blueRuns(image, teacher.hall.left() + start.x() - 38, teacher.hall.top() + 150,
                   teacher.hall.bottom() - 20)
            >= 3;
    }));
    xdesktop::click(teacher.hall.topLeft() + start);
    const QPoint panel(kScreen.width() - 535, (kScreen.height() - 536) / 2);
    QVERIFY(waitOn(teacher, [&] { return shot(teacher, "devicecheck").pixelColor(panel + QPoint(320, 501)).blue() > 200; }));
    xdesktop::click(panel + QPoint(320, 501));
    QVERIFY(waitOn(teacher, [&] { return boardShown(teacher, "room"); }));

    // The first student: the hall's "Courses" page, the single course's row (the fourth: Algebra, the Physics
    // series and Chemistry come first), its temporary panel once it asked for the class's section, "Start class".
    look(courseList);
    xdesktop::click(courseList.hall.topLeft() + QPoint(755, 39));
    const int rowPitch = 86;
    const QRect fourthIcon(140, 146 + 3 * rowPitch - 25, 60, 50);
    QVERIFY(waitOn(courseList, [&] {
        return blueIn(shot(courseList, "courses"), fourthIcon.translated(courseList.hall.topLeft()));
    }));
    xdesktop::click(courseList.hall.topLeft() + QPoint(243, 146 + 3 * rowPitch));
    // The panel first shows the list's first course, whose members fill more than one cell; the class's
    // single course has one member.
    const QPoint firstCell(587, 362);
    const QPoint startClass(896, 689);
    QVERIFY(waitOn(courseList, [&] {
        const QImage image = shot(courseList, "temporary");
        return isHead(image.pixelColor(courseList.hall.topLeft() + firstCell))
            && !isHead(image.pixelColor(courseList.hall.topLeft() + firstCell + QPoint(70, 0)))
            && blueIn(image, QRect(courseList.hall.topLeft() + startClass - QPoint(50, 15), QSize(100, 30)));
    }, 60000));
    xdesktop::click(courseList.hall.topLeft() + startClass);
    QVERIFY(passwordThenRoom(courseList));

    // The second: "Join course", the series' number, Return to search, then "Start Meeting".
    look(joinDialog);
    xdesktop::click(joinDialog.hall.topLeft() + QPoint(427, 107));
    QRect join;
    QVERIFY(waitOn(joinDialog, [&] { return (join = xdesktop::windowOfSize(kJoinDialog)).isValid(); }, 60000));
    xdesktop::click(join.topLeft() + QPoint(189, 92));
    xdesktop::run("xdotool", { "type", "--delay", "30", kSeriesNumber });
    xdesktop::run("xdotool", { "key", "Return" });
    // The found course's button, "Start Meeting" for a course in progress.
    const QPoint startMeeting(226, 322);
    QVERIFY(waitOn(joinDialog, [&] {
        return blueIn(shot(joinDialog, "found"), QRect(join.topLeft() + startMeeting - QPoint(50, 15), QSize(100, 30)));
    }, 60000));
    xdesktop::click(join.topLeft() + startMeeting);
    QVERIFY(passwordThenRoom(joinDialog));

    // The third: the hall's "Courses" page, the class's series (the second row, after the Physics series), then
    // its section in progress.
    look(series);
    xdesktop::click(series.hall.topLeft() + QPoint(755, 39));
    const QPoint row(243, 146 + rowPitch);
    const QPoint icon(154, 140 + rowPitch); // the series' red icon at the row's left
    QVERIFY(waitOn(series, [&] { return shot(series, "courses").pixelColor(series.hall.topLeft() + icon).red() > 200; }));
    xdesktop::click(series.hall.topLeft() + row);
    // The series panel's first section row, the one in progress, with its red "Start" outline.
    const QPoint sectionStart(1186, 295);
    QVERIFY(waitOn(series, [&] {
        const QImage image = shot(series, "series");
        const QRect button(series.hall.topLeft() + sectionStart - QPoint(48, 18), QSize(96, 36));
        for (int y = button.top(); y <= button.bottom(); ++y) {
            for (int x = button.left(); x <= button.right(); ++x) {
                const QColor colour = image.pixelColor(x, y);
                if (colour.red() > 200 && colour.green() < 170)
                    return true;
            }
        }
        return false;
    }, 60000));
    xdesktop::click(series.hall.topLeft() + sectionStart);
    QVERIFY(passwordThenRoom(series));

    // The teacher draws with the pen of the room's tool bar across the board's blank middle.
    const QRect strokeBox(600, 460, 400, 160);
    const QList<Seat *> students { &courseList, &joinDialog, &series };
    // Blank before: a student that did not learn the room's teacher shows its wait notice there.
    for (Seat *student : students)
        QVERIFY2(marksIn(shot(*student, "before-stroke"), strokeBox) == 0,
            qPrintable(student->name + " shows something on the blank board: no teacher known?"));
    look(teacher);
    xdesktop::click(QPoint(711, 920));
    QVERIFY(waitOn(teacher, [&] { return blueIn(shot(teacher, "pen"), QRect(696, 905, 30, 30)); }, 30000));
    drag(QPoint(620, 480), QPoint(18, 6), 20);
    QVERIFY(waitOn(teacher, [&] { return marksIn(shot(teacher, "stroke"), strokeBox) > 100; }, 30000));
    for (Seat *student : students)
        QVERIFY2(waitOn(*student, [&] { return marksIn(shot(*student, "stroke"), strokeBox) > 100; }, 30000),
            qPrintable(student->name + " saw no stroke"));

    // A quiz: the tool bar's tools, "Clicker", the set-up's "Start quiz"; every student gets the answer sheet
    // over the board's middle, and "End quiz" takes it away again.
    look(teacher);
    xdesktop::click(kToolsButton);
    QVERIFY(waitOn(teacher, [&] { return shareOf(shot(teacher, "tools"), kToolsPanelBox, kPanel) > 0.8; }, 30000));
    xdesktop::click(kClicker);
    const QPoint startQuiz = kStartQuiz;
    QVERIFY(waitOn(teacher, [&] {
        return blueIn(shot(teacher, "quiz-setup"), QRect(startQuiz - QPoint(50, 12), QSize(100, 24)));
    }, 30000));
    xdesktop::click(startQuiz);
    const QRect sheetBox = kSheetBox;
    for (Seat *student : students)
        QVERIFY2(waitOn(*student, [&] { return shareOf(shot(*student, "quiz"), sheetBox, kPanel) > 0.8; }, 30000),
            qPrintable(student->name + " got no answer sheet"));
    const QPoint endQuiz = kEndQuiz;
    QVERIFY(waitOn(teacher, [&] {
        return blueIn(shot(teacher, "quiz-running"), QRect(endQuiz - QPoint(50, 12), QSize(100, 24)));
    }, 30000));
    xdesktop::click(endQuiz);
    for (Seat *student : students)
        QVERIFY2(waitOn(*student, [&] { return marksIn(shot(*student, "quiz-ended"), strokeBox) > 100
                                           && shareOf(shot(*student, "quiz-ended"), sheetBox, kPanel) < 0.2; },
                     30000),
            qPrintable(student->name + " kept the answer sheet"));

    // The drawing right: the member list, the pen of the first student's row. That student's tool bar grows
    // the select, pen and eraser buttons (select chosen, blue); the others' stay as they were.
    look(teacher);
    xdesktop::click(QPoint(948, 920));
    QRect members;
    QVERIFY(waitOn(teacher, [&] { return (members = xdesktop::windowOfSize(kMemberWindow)).isValid(); }, 30000));
    shot(teacher, "members");
    xdesktop::click(members.topLeft() + QPoint(286, 243));
    const QRect selectButton(605, 905, 35, 30);
    Seat *drawer = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        for (Seat *student : students) {
            if (blueIn(shot(*student, "granted"), selectButton))
                drawer = student;
        }
        return drawer != nullptr;
    }, 60000));
    for (Seat *student : students) {
        if (student != drawer)
            QVERIFY2(!blueIn(shot(*student, "granted"), selectButton), qPrintable(student->name + " got a right too"));
    }
    look(teacher);
    xdesktop::click(members.topLeft() + QPoint(866, 38));
    QVERIFY(waitOn(teacher, [&] { return !xdesktop::windowOfSize(kMemberWindow).isValid(); }, 30000));

    // The student with the right draws on the board's left, below the teacher's stroke; everyone sees it.
    look(*drawer);
    xdesktop::click(QPoint(681, 920));
    QVERIFY(waitOn(*drawer, [&] { return blueIn(shot(*drawer, "pen"), QRect(666, 905, 30, 30)); }, 30000));
    drag(QPoint(220, 760), QPoint(14, 4), 20);
    const QRect studentBox(200, 740, 320, 120);
    for (Seat &seat : m_seats)
        QVERIFY2(waitOn(seat, [&] { return marksIn(shot(seat, "student-stroke"), studentBox) > 60; }, 30000),
            qPrintable(seat.name + " saw no stroke of " + drawer->name));

    // The class's scheduled end: the teacher's course time keeper asks, "Ended" ends the class (left alone the
    // dialog ends it too), and every student's room says so, counts down and leaves for the hall.
    QRect ask;
    QVERIFY(waitOn(teacher, [&] { return (ask = xdesktop::windowOfSize(kCourseEndDialog)).isValid(); },
        (kClassMinutesLeft + 4) * 60000));
    shot(teacher, "course-end");
    xdesktop::click(ask.topLeft() + kCourseEndEnded); // "Ended(120s)"
    for (Seat *student : students) {
        QVERIFY2(waitOn(*student, [&] { return xdesktop::windowOfSize(kClassEndDialog).isValid(); }, 180000),
            qPrintable(student->name + " heard no class end"));
        shot(*student, "class-end");
    }
    for (Seat *student : students) {
        QVERIFY2(waitOn(*student, [&] { return xdesktop::windowOfSize(kHall).isValid(); }, 90000),
            qPrintable(student->name + " is not back in the hall"));
        const QByteArray exit = "/basic/deliverClass/exit/course";
        QVERIFY2(QTest::qWaitFor([&] {
            for (const QByteArray &line : platformLog().split('\n')) {
                if (line.contains(exit) && line.contains("tk-" + student->userId.toUtf8()))
                    return true;
            }
            return false;
        }, 30000),
            qPrintable(student->name + " left without the course exit record"));
    }
}

QTEST_GUILESS_MAIN(tst_ClassRoad)
#include "tst_classroad.moc"
