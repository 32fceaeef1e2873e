// A whole class through scripts/demo-platform: the teacher and three students of the Physics series, each a
// client of its own (own HOME, own X server), meet in the section in progress, every one having come by
// another road of the hall: the teacher by the day list's start button, the students by the day list row,
// the join dialog by course number and the course list's series panel. What the teacher does in the room
// must show on every student's screen: a student whose client did not learn the room's teacher on its road
// sees none of it. Screenshots land in the test artefacts.
#include "demoroad.h"
#include "noonzone.h"
#include "xdesktop.h"
#include "xserver.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int kStartMs = 180000; // generous: four clients load WebEngine on a loaded machine
const QSize kScreen(1600, 1000);
const QSize kHall(1300, 740);
const QSize kPasswordDialog(400, 260);
const QSize kJoinDialog(453, 379);
const QColor kBoard(0x45, 0x6E, 0x80);

QString artefact(const QString &name) { return QStringLiteral(ZU_TEST_ARTEFACTS "/classroad-") + name + ".png"; }

bool near(const QColor &a, const QColor &b, int tolerance = 12)
{
    return qAbs(a.red() - b.red()) < tolerance && qAbs(a.green() - b.green()) < tolerance
        && qAbs(a.blue() - b.blue()) < tolerance;
}

// Points of box in image far from the board's own colour: marks on the board.
int marksIn(const QImage &image, const QRect &box)
{
    int marks = 0;
    for (int y = box.top(); y <= box.bottom(); y += 2) {
        for (int x = box.left(); x <= box.right(); x += 2)
            marks += !near(image.pixelColor(x, y), kBoard, 40);
    }
    return marks;
}

// Whether box holds the bright blue of a button's outline or text.
bool blueIn(const QImage &image, const QRect &box)
{
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.blue() > 200 && colour.red() < 120)
                return true;
        }
    }
    return false;
}

// One member of the class: a client on an X server of its own, in a HOME of its own.
struct Seat
{
    QString name;
    QString phone;
    QString password;
    XServer x;
    QTemporaryDir home;
    std::unique_ptr<QProcess> client;
    QRect hall;
};

} // namespace

class tst_ClassRoad : public QObject
{
    Q_OBJECT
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

    DemoRoad m_road;
    Seat m_seats[4];
};

void tst_ClassRoad::initTestCase()
{
    zutest::liveAtNoon(); // the demo's section in progress stays in progress however late the test runs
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

void tst_ClassRoad::aClassByFourRoads()
{
    Seat &teacher = m_seats[0];
    Seat &dayList = m_seats[1];
    Seat &joinDialog = m_seats[2];
    Seat &series = m_seats[3];
    teacher.name = "teacher", teacher.phone = "13800000001", teacher.password = "demo-pass-1";
    dayList.name = "daylist", dayList.phone = "13800000002", dayList.password = "demo-pass-2";
    joinDialog.name = "joindialog", joinDialog.phone = "13800000003", joinDialog.password = "demo-pass-3";
    series.name = "series", series.phone = "13800000004", series.password = "demo-pass-4";
    for (Seat &seat : m_seats)
        QVERIFY2(startSeat(seat), qPrintable(seat.name));
    for (Seat &seat : m_seats)
        QVERIFY2(waitOn(seat, [&] { return (seat.hall = xdesktop::windowOfSize(kHall)).isValid(); }), qPrintable(seat.name));

    // The teacher: the day list's first row, the section in progress, "Start".
    const QPoint start(1198, 198);
    QVERIFY(waitOn(teacher, [&] { return shot(teacher, "hall").pixelColor(teacher.hall.topLeft() + start).blue() > 200; }));
    xdesktop::click(teacher.hall.topLeft() + start);
    const QPoint panel(kScreen.width() - 535, (kScreen.height() - 536) / 2);
    QVERIFY(waitOn(teacher, [&] { return shot(teacher, "devicecheck").pixelColor(panel + QPoint(320, 501)).blue() > 200; }));
    xdesktop::click(panel + QPoint(320, 501));
    QVERIFY(waitOn(teacher, [&] { return boardShown(teacher, "room"); }));

    // The first student: the same row of its day list.
    QVERIFY(waitOn(dayList, [&] { return shot(dayList, "hall").pixelColor(dayList.hall.topLeft() + start).blue() > 200; }));
    xdesktop::click(dayList.hall.topLeft() + start);
    QVERIFY(passwordThenRoom(dayList));

    // The second: "Join course", the course number, Return to search, then "Start Meeting".
    look(joinDialog);
    xdesktop::click(joinDialog.hall.topLeft() + QPoint(427, 107));
    QRect join;
    QVERIFY(waitOn(joinDialog, [&] { return (join = xdesktop::windowOfSize(kJoinDialog)).isValid(); }, 60000));
    xdesktop::click(join.topLeft() + QPoint(189, 92));
    xdesktop::run("xdotool", { "type", "--delay", "30", "100102" });
    xdesktop::run("xdotool", { "key", "Return" });
    // The found course's button, "Start Meeting" for a course in progress.
    const QPoint startMeeting(226, 322);
    QVERIFY(waitOn(joinDialog, [&] {
        return blueIn(shot(joinDialog, "found"), QRect(join.topLeft() + startMeeting - QPoint(50, 15), QSize(100, 30)));
    }, 60000));
    xdesktop::click(join.topLeft() + startMeeting);
    QVERIFY(passwordThenRoom(joinDialog));

    // The third: the hall's "Courses" page, the series' row, then its section in progress.
    look(series);
    xdesktop::click(series.hall.topLeft() + QPoint(755, 39));
    const QPoint row(243, 146);
    const QPoint icon(154, 140); // the series' red icon at the row's left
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
    const QList<Seat *> students { &dayList, &joinDialog, &series };
    // Blank before: a student that did not learn the room's teacher shows its wait notice there.
    for (Seat *student : students)
        QVERIFY2(marksIn(shot(*student, "before-stroke"), strokeBox) == 0,
            qPrintable(student->name + " shows something on the blank board: no teacher known?"));
    look(teacher);
    xdesktop::click(QPoint(711, 920));
    QTest::qWait(500);
    xdesktop::run("xdotool", { "mousemove", "620", "480", "mousedown", "1" });
    for (int step = 1; step <= 20; ++step)
        xdesktop::run("xdotool", { "mousemove", QString::number(620 + step * 18), QString::number(480 + step * 6) });
    xdesktop::run("xdotool", { "mouseup", "1" });
    QVERIFY(waitOn(teacher, [&] { return marksIn(shot(teacher, "stroke"), strokeBox) > 100; }, 30000));
    for (Seat *student : students)
        QVERIFY2(waitOn(*student, [&] { return marksIn(shot(*student, "stroke"), strokeBox) > 100; }, 30000),
            qPrintable(student->name + " saw no stroke"));
}

QTEST_GUILESS_MAIN(tst_ClassRoad)
#include "tst_classroad.moc"
