// Two clients through scripts/run, as the README's demo road has them: the teacher and the student of the
// Physics series, each a run of its own (own demo user, own X server) against the stand-ins the first run
// starts, meet in the section in progress with their device checks as they come. The teacher invites the
// student on stage (the series does not put students on stage by itself); then each screen shows both
// cameras moving, the teacher's stroke on the board, a quiz (the student's answer sheet, the teacher's
// statistics of the student's answer) and the teacher's chat message; at the section's scheduled end (the
// stand-ins' test option brings it a few minutes after they start) the teacher ends the class and both are
// back in the hall, in each language. Screenshots land in the test artefacts.
#include "demoroad.h"
#include "noonzone.h"
#include "xdesktop.h"
#include "xserver.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

using namespace demoroom;

constexpr int kStartMs = 180000; // generous: two clients load WebEngine on a loaded machine
// The demo's section in progress ends this long after the stand-ins start (scripts/demo-platform's test
// option): past the road up to the class end, so the teacher's course time keeper ends it while the test waits.
constexpr int kClassMinutesLeft = 4;
const QSize kScreen(1600, 1000);
const QSize kHall(1300, 740);
const QSize kPasswordDialog(400, 260);
// The device check's "Enter Room", near the foot of its panel at the screen's right.
const QPoint kEnterRoom(kScreen.width() - 535 + 320, (kScreen.height() - 536) / 2 + 501);
// The room's tool bars at the foot of the 16:9 area.
const QPoint kTeacherPen(711, 920);
const QPoint kTeacherChat(887, 920);
const QPoint kTeacherMembers(947, 920);
const QPoint kStudentChat(770, 920);
// Two tiles of 266 x 150 side by side, centred at the top of the 16:9 area.
const QRect kLeftTile(534, 50, 266, 150);
const QRect kRightTile(800, 50, 266, 150);
// The chat window over the middle: its input, its send button, the top of its message list.
const QPoint kChatInput(760, 782);
const QPoint kChatSend(1076, 782);
const QRect kChatMessages(480, 285, 600, 60);
// The student's answer sheet: option "A" of the first question, "Submit".
const QPoint kSheetOptionA(559, 360);
const QPoint kSheetSubmit(748, 624);
// The teacher's running quiz: its count of submitted answers. The statistics panel: the middles of the bars of
// options "A" and "B", filled in blue as far as the option's share of the answers goes.
const QRect kSubmittedCount(680, 495, 50, 45);
const QRect kBarA(708, 500, 10, 80);
const QRect kBarB(762, 500, 10, 80);
// The student's class end dialog: "Exit(30s)", from its corner.
const QPoint kClassEndExit(184, 170);

QString artefact(const QString &name) { return QStringLiteral(ZU_TEST_ARTEFACTS "/tworoad-") + name + ".png"; }

// The sampled points of a tile below its name bar: the synthetic camera's gradients give nearly every one
// a colour of its own, where the "No video" tile has its flat background, one icon and one line of text.
QVector<QRgb> tileSamples(const QImage &image, const QRect &tile)
{
    QVector<QRgb> samples;
    for (int y = tile.top() + 35; y < tile.bottom() - 5; y += 8) {
        for (int x = tile.left() + 6; x < tile.right() - 6; x += 6)
            samples << image.pixel(x, y);
    }
    return samples;
}

bool pictureIn(const QImage &image, const QRect &tile)
{
    const QVector<QRgb> samples = tileSamples(image, tile);
    return QSet<QRgb>(samples.begin(), samples.end()).size() >= samples.size() / 2;
}

// Whether most sampled points of the tile changed between two pictures: frames keep coming.
bool movedBetween(const QImage &before, const QImage &after, const QRect &tile)
{
    const QVector<QRgb> a = tileSamples(before, tile);
    const QVector<QRgb> b = tileSamples(after, tile);
    int changed = 0;
    for (int i = 0; i < a.size(); ++i)
        changed += a[i] != b[i];
    return changed >= a.size() / 2;
}

// Dark points in box: text drawn on the chat page's white.
int textIn(const QImage &image, const QRect &box)
{
    int dark = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 120;
    }
    return dark;
}

// One member of the class: a run of scripts/run on an X server of its own.
struct Seat
{
    QString name;
    QString user;
    std::unique_ptr<XServer> x;
    std::unique_ptr<QProcess> run;
    QRect hall;
};

} // namespace

class tst_TwoRoad : public QObject
{
    Q_OBJECT
public:
    // A row runs until the class's scheduled end: longer than Qt Test's five minutes for a test function.
    tst_TwoRoad() { qputenv("QTEST_FUNCTION_TIMEOUT", "900000"); }

private slots:
    void initTestCase();
    void cleanup();
    void bothScreensShowTheClass_data();
    void bothScreensShowTheClass();

private:
    QString home(const Seat &seat) const { return m_build.path() + "/demo/" + seat.user; }
    QString program() const { return m_build.path() + "/bin/ZuRemoteMain"; }
    QString errorFile(const Seat &seat) const { return m_errors.filePath(seat.user + "-stderr.txt"); }
    // The helpers xdesktop runs (xdotool, import) reach the seat's X server.
    static void look(const Seat &seat) { qputenv("DISPLAY", seat.x->display().toLocal8Bit()); }
    QImage shot(const Seat &seat, const QString &what)
    {
        look(seat);
        return xdesktop::screenshot(artefact(m_language + "-" + seat.name + "-" + what));
    }
    bool startRun(Seat &seat, const QString &phone, const QString &password, int language);
    bool waitOn(Seat &seat, const std::function<bool()> &done, int ms = kStartMs);
    bool click(const Seat &seat, const QPoint &point)
    {
        look(seat);
        return xdesktop::click(point);
    }
    bool enterRoom(Seat &seat, bool withPassword);
    bool bothTilesMove(Seat &seat);
    bool quizOnBothScreens(Seat &teacher, Seat &student);
    bool classEndsOnBothScreens(Seat &teacher, Seat &student);

    QTemporaryDir m_errors;
    QTemporaryDir m_build; // the build as scripts/run sees it: its demo/ folder and locks are the test's
    Seat m_seats[2];
    QString m_language;
    bool m_awaitingEnd = false; // the road is done; the class's end may come
};

void tst_TwoRoad::initTestCase()
{
    zutest::liveAtNoon(); // the demo's section in progress stays in progress however late the test runs
    QVERIFY(m_errors.isValid());
    QVERIFY(m_build.isValid());
    QVERIFY(DemoRoad::formInstall(QStringLiteral(REMOTEMAIN_PROGRAM), QStringLiteral(BUILD_DIR), m_build.path()));
}

// Every client of the row is gone (the runs then end, the last with the stand-ins), and so are its X servers.
void tst_TwoRoad::cleanup()
{
    for (Seat &seat : m_seats) {
        if (seat.user.isEmpty())
            continue;
        for (qint64 pid : DemoRoad::clientsOf(program(), home(seat)))
            ::kill(pid_t(pid), SIGTERM);
    }
    for (Seat &seat : m_seats) {
        if (seat.run && !seat.run->waitForFinished(60000)) {
            for (qint64 pid : DemoRoad::clientsOf(program(), home(seat)))
                ::kill(pid_t(pid), SIGKILL);
            seat.run->waitForFinished(30000);
        }
        seat.run.reset();
        if (!seat.user.isEmpty())
            QDir(home(seat)).removeRecursively();
        seat.user.clear();
        seat.x.reset();
    }
}

bool tst_TwoRoad::startRun(Seat &seat, const QString &phone, const QString &password, int language)
{
    seat.user = QStringLiteral("two-%1-%2-%3").arg(::getpid()).arg(m_language, seat.name);
    seat.x = std::make_unique<XServer>();
    if (!seat.x->start(kScreen)
        || !DemoRoadRuns::presetSettings(home(seat), { { QStringLiteral("system/language"), language } }))
        return false;
    seat.run = DemoRoadRuns::scriptsRunWith(QStringLiteral(SCRIPTS_RUN), m_build.path(), seat.user, { phone, "-" },
        errorFile(seat),
        { { QStringLiteral("DISPLAY"), seat.x->display() },
            { QStringLiteral("ZU_DEMO_CLASS_MINUTES_LEFT"), QString::number(kClassMinutesLeft) } });
    if (!seat.run->waitForStarted(30000))
        return false;
    seat.run->write(password.toUtf8() + '\n');
    seat.run->closeWriteChannel();
    return !DemoRoad::runDomain(*seat.run, kStartMs).isEmpty();
}

bool tst_TwoRoad::waitOn(Seat &seat, const std::function<bool()> &done, int ms)
{
    const bool held = QTest::qWaitFor(
        [&] { return done() || seat.run->state() == QProcess::NotRunning; }, ms);
    if (held && seat.run->state() == QProcess::Running)
        return true;
    QFile errors(errorFile(seat));
    errors.open(QIODevice::ReadOnly);
    qWarning().noquote() << seat.name << "run's standard error:" << errors.readAll().right(4000);
    shot(seat, "failed");
    look(m_seats[0]);
    if (!m_awaitingEnd && xdesktop::windowOfSize(kCourseEndDialog).isValid())
        qWarning("the class reached its scheduled end before the road did: kClassMinutesLeft is too short here");
    return false;
}

// The day list's first row (the section in progress), its password when asked, the device check as it
// comes, "Enter Room", then the board fills the screen.
bool tst_TwoRoad::enterRoom(Seat &seat, bool withPassword)
{
    if (!waitOn(seat, [&] { look(seat); return (seat.hall = xdesktop::windowOfSize(kHall)).isValid(); }))
        return false;
    const QPoint start = seat.hall.topLeft() + QPoint(1198, 198);
    if (!waitOn(seat, [&] { return shot(seat, "hall").pixelColor(start).blue() > 200; }))
        return false;
    click(seat, start);
    if (withPassword) {
        QRect password;
        if (!waitOn(seat, [&] { look(seat); return (password = xdesktop::windowOfSize(kPasswordDialog)).isValid(); }, 60000))
            return false;
        click(seat, password.topLeft() + QPoint(243, 126));
        xdesktop::run("xdotool", { "type", "--delay", "30", "ph24" });
        click(seat, password.topLeft() + QPoint(262, 181));
    }
    if (!waitOn(seat, [&] { return shot(seat, "devicecheck").pixelColor(kEnterRoom).blue() > 200; }))
        return false;
    click(seat, kEnterRoom);
    return waitOn(seat, [&] {
        return near(shot(seat, "room").pixelColor(kScreen.width() / 2, kScreen.height() / 2), kBoard);
    });
}

// Both tiles of the screen show a camera picture, and a later picture differs from an earlier one.
bool tst_TwoRoad::bothTilesMove(Seat &seat)
{
    return waitOn(seat, [&] {
        const QImage first = shot(seat, "tiles");
        if (!pictureIn(first, kLeftTile) || !pictureIn(first, kRightTile))
            return false;
        QTest::qWait(300); // two pictures apart in time, not a wait for anything
        const QImage later = shot(seat, "tiles-later");
        return movedBetween(first, later, kLeftTile) && movedBetween(first, later, kRightTile);
    }, 60000);
}

// The teacher's tools, "Clicker", "Start quiz": the student's board is covered by the answer sheet. The
// student answers "A" and submits, which closes the sheet; the teacher's running quiz counts the answer, and
// "End quiz" shows the teacher its statistics, a bar for the one answer.
bool tst_TwoRoad::quizOnBothScreens(Seat &teacher, Seat &student)
{
    click(teacher, kToolsButton);
    if (!waitOn(teacher, [&] { return shareOf(shot(teacher, "tools"), kToolsPanelBox, kPanel) > 0.8; }, 30000))
        return false;
    click(teacher, kClicker);
    if (!waitOn(teacher, [&] {
            return blueIn(shot(teacher, "quiz-setup"), QRect(kStartQuiz - QPoint(50, 12), QSize(100, 24)));
        }, 30000))
        return false;
    click(teacher, kStartQuiz);
    if (!waitOn(student, [&] { return shareOf(shot(student, "quiz-sheet"), kSheetBox, kPanel) > 0.8; }, 30000))
        return false;
    if (!waitOn(teacher, [&] {
            return blueIn(shot(teacher, "quiz-running"), QRect(kEndQuiz - QPoint(50, 12), QSize(100, 24)));
        }, 30000))
        return false;
    const QImage noneSubmitted = shot(teacher, "quiz-running").copy(kSubmittedCount);
    click(student, kSheetOptionA);
    click(student, kSheetSubmit);
    if (!waitOn(student, [&] { return shareOf(shot(student, "quiz-submitted"), kSheetBox, kPanel) < 0.2; }, 30000)
        || !waitOn(teacher, [&] { return shot(teacher, "quiz-counted").copy(kSubmittedCount) != noneSubmitted; }, 30000))
        return false;
    click(teacher, kEndQuiz);
    return waitOn(teacher, [&] {
        const QImage image = shot(teacher, "quiz-statistics");
        return blueIn(image, kBarA) && !blueIn(image, kBarB);
    }, 30000);
}

// The class's scheduled end: the teacher's course time keeper asks, "Ended" ends the class and takes the
// teacher to the hall; the student's room says so, and its "Exit" (or the end of its count) leaves for the hall.
bool tst_TwoRoad::classEndsOnBothScreens(Seat &teacher, Seat &student)
{
    QRect ask;
    if (!waitOn(teacher, [&] { look(teacher); return (ask = xdesktop::windowOfSize(kCourseEndDialog)).isValid(); },
            (kClassMinutesLeft + 4) * 60000))
        return false;
    shot(teacher, "course-end");
    click(teacher, ask.topLeft() + kCourseEndEnded);
    if (!waitOn(student, [&] { look(student); return xdesktop::windowOfSize(kClassEndDialog).isValid(); }, 180000))
        return false;
    shot(student, "class-end");
    click(student, xdesktop::windowOfSize(kClassEndDialog).topLeft() + kClassEndExit);
    for (Seat *seat : { &teacher, &student }) {
        if (!waitOn(*seat, [&] { look(*seat); return xdesktop::windowOfSize(kHall).isValid(); }, 90000))
            return false;
        shot(*seat, "hall-after");
    }
    return true;
}

void tst_TwoRoad::bothScreensShowTheClass_data()
{
    QTest::addColumn<int>("language"); // [system] "language": 0 Chinese, 1 English, 2 Japanese
    QTest::newRow("English") << 1;
    QTest::newRow("Chinese") << 0;
    QTest::newRow("Japanese") << 2;
}

void tst_TwoRoad::bothScreensShowTheClass()
{
    QFETCH(int, language);
    m_language = QTest::currentDataTag();
    m_awaitingEnd = false;
    Seat &teacher = m_seats[0];
    Seat &student = m_seats[1];
    teacher.name = "teacher";
    student.name = "student";
    QVERIFY(startRun(teacher, "13800000001", "demo-pass-1", language));
    QVERIFY(startRun(student, "13800000002", "demo-pass-2", language));
    QVERIFY(enterRoom(teacher, false));
    QVERIFY(enterRoom(student, true));

    // The student's camera reaches the teacher's screen only on stage: the teacher's member list, the
    // student's row (below the teacher's), its stage button, then the list closed.
    click(teacher, kTeacherMembers);
    const QPoint studentAvatar(411, 473);
    QVERIFY(waitOn(teacher, [&] {
        const QImage image = shot(teacher, "members");
        return !near(image.pixelColor(studentAvatar), image.pixelColor(studentAvatar + QPoint(0, 120)), 30);
    }, 60000));
    click(teacher, QPoint(988, 473));
    click(teacher, QPoint(1212, 268));

    // Both cameras on both screens: the own picture and the other's, each moving.
    QVERIFY2(bothTilesMove(teacher), "the teacher's screen does not show both cameras moving");
    QVERIFY2(bothTilesMove(student), "the student's screen does not show both cameras moving");

    // The teacher's stroke with the room's pen across the board's blank middle, on both screens.
    const QRect strokeBox(600, 460, 400, 160);
    QCOMPARE(marksIn(shot(student, "before-stroke"), strokeBox), 0);
    click(teacher, kTeacherPen);
    QVERIFY(waitOn(teacher, [&] { return blueIn(shot(teacher, "pen"), QRect(kTeacherPen - QPoint(12, 12), QSize(24, 24))); }, 30000));
    look(teacher);
    xdesktop::run("xdotool", { "mousemove", "620", "480", "mousedown", "1" });
    for (int step = 1; step <= 20; ++step)
        xdesktop::run("xdotool", { "mousemove", QString::number(620 + step * 18), QString::number(480 + step * 6) });
    xdesktop::run("xdotool", { "mouseup", "1" });
    QVERIFY(waitOn(teacher, [&] { return marksIn(shot(teacher, "stroke"), strokeBox) > 100; }, 30000));
    QVERIFY(waitOn(student, [&] { return marksIn(shot(student, "stroke"), strokeBox) > 100; }, 30000));

    QVERIFY2(quizOnBothScreens(teacher, student), "the quiz did not run on both screens");

    // The chat on both screens, its message list empty; the teacher's message then shows in both.
    click(teacher, kTeacherChat);
    click(student, kStudentChat);
    for (Seat *seat : { &teacher, &student }) {
        QVERIFY(waitOn(*seat, [&] {
            const QImage image = shot(*seat, "chat");
            return image.pixelColor(kChatSend).blue() > 200 && image.pixelColor(kChatSend).red() < 100
                && textIn(image, kChatMessages) == 0;
        }, 60000));
    }
    click(teacher, kChatInput);
    xdesktop::run("xdotool", { "type", "--delay", "30", "hello class" });
    click(teacher, kChatSend);
    for (Seat *seat : { &teacher, &student })
        QVERIFY(waitOn(*seat, [&] { return textIn(shot(*seat, "chat-message"), kChatMessages) > 50; }, 30000));

    m_awaitingEnd = true;
    QVERIFY2(classEndsOnBothScreens(teacher, student), "the class did not end on both screens");
}

QTEST_GUILESS_MAIN(tst_TwoRoad)
#include "tst_tworoad.moc"
