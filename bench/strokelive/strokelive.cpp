// A stroke while the pen is down: the teacher's board test host (bin/peers/boardhost, pointer events on its
// view's viewport as the mouse gives them) presses the pen and moves it one point every 12 ms along a line;
// the time from the press to the first ink that the student's host shows on its screen (a grab of its
// window: painted and flushed), through the gateway stand-in, with the teacher's pen still down. Beside
// the same points drawn and released in one go (the finished stroke), timed from the start of that drawing
// to the student's first ink. Each figure is the median of kStrokes strokes. The hosts draw offscreen, each
// window on its own: a grab of the student's window never shows the teacher's.
#include "benchratio.h"

#include "boardhosts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace boardhosts;

constexpr int kStrokes = 11;
constexpr int kPoints = 125; // 1.5 s of pen at one point every 12 ms
constexpr int kPointMs = 12;
constexpr qint64 kGiveUpMs = 10000;

QJsonArray pointAt(int i) { return QJsonArray { 100 + i * 6, 300 + (i % 2) * 3 }; }

QJsonArray allPoints()
{
    QJsonArray points;
    for (int i = 0; i < kPoints; ++i)
        points.append(pointAt(i));
    return points;
}

int inkOf(ConferaHostProcess &host) { return host.command(QStringLiteral("inkShown"))["ink"].toInt(-1); }

struct Room
{
    BoardRoom room;
    std::unique_ptr<ConferaHostProcess> teacher;
    std::unique_ptr<ConferaHostProcess> student;
    bool ready = false;

    Room()
    {
        if (!room.start(QStringLiteral(SIGGATEWAY_PROGRAM), QStringLiteral(HTTPPEER_SCRIPT)))
            return;
        room.teacher = QStringLiteral("T"); // the course record's teacher: only its strokes reach the student
        teacher = room.member(QStringLiteral(BOARDHOST_PROGRAM), QStringLiteral("T"), 1, true);
        student = room.member(QStringLiteral(BOARDHOST_PROGRAM), QStringLiteral("S"), 2, false);
        ready = teacher && student && verticalBoard(*teacher, 1, 1280, 720) && verticalBoard(*student, 2, 1280, 720);
    }
    ~Room()
    {
        student.reset();
        teacher.reset();
        room.stop();
    }
    void clear()
    {
        teacher->command(QStringLiteral("clear"));
        student->command(QStringLiteral("clear"));
    }
};

Room &room()
{
    static Room made;
    return made;
}

// Pen down, then one point every kPointMs; the student's screen is looked at between the points.
qint64 liveStroke(Room &r, int blank)
{
    QElapsedTimer clock;
    clock.start();
    r.teacher->command(QStringLiteral("press"), { { "stylus", 0 }, { "points", QJsonArray { pointAt(0) } } });
    qint64 seen = -1;
    int next = 1;
    while (seen < 0 && clock.elapsed() < kGiveUpMs) {
        if (inkOf(*r.student) > blank) {
            seen = clock.elapsed();
            break;
        }
        if (next < kPoints && clock.elapsed() >= next * kPointMs)
            r.teacher->command(QStringLiteral("move"), { { "points", QJsonArray { pointAt(next++) } } });
    }
    const bool penStillDown = next < kPoints;
    r.teacher->command(QStringLiteral("release"), { { "points", QJsonArray { pointAt(kPoints - 1) } } });
    return penStillDown ? seen : -1;
}

qint64 finishedStroke(Room &r, int blank)
{
    QElapsedTimer clock;
    clock.start();
    r.teacher->command(QStringLiteral("draw"), { { "stylus", 0 }, { "points", allPoints() } });
    while (clock.elapsed() < kGiveUpMs) {
        if (inkOf(*r.student) > blank)
            return clock.elapsed();
    }
    return -1;
}

// Untimed: the student's screen shows the stroke as the teacher's does.
bool landedWhole(Room &r)
{
    const int whole = inkOf(*r.teacher);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kGiveUpMs) {
        if (inkOf(*r.student) == whole)
            return true;
        QThread::msleep(5);
    }
    return false;
}

void run(benchmark::State &state, qint64 (*stroke)(Room &, int))
{
    Room &r = room();
    if (!r.ready) {
        state.SkipWithError("the room of two board hosts did not form");
        return;
    }
    for (auto _ : state) {
        std::vector<qint64> times;
        for (int i = 0; i < kStrokes; ++i) {
            r.clear();
            QThread::msleep(100); // the clear reaches the screen
            const int blank = inkOf(*r.student);
            const qint64 ms = stroke(r, blank);
            if (ms < 0) {
                state.SkipWithError("the student's screen showed no ink in time (or only after the release)");
                return;
            }
            times.push_back(ms);
            // The first ink is only the stroke's head: its rest still travels, and a clear before it lands
            // would let it ink the student's page again, under the next stroke's same points.
            if (!landedWhole(r)) {
                state.SkipWithError("the stroke did not land whole on the student's screen");
                return;
            }
        }
        std::sort(times.begin(), times.end());
        state.SetIterationTime(double(times[times.size() / 2]) / 1000.0);
        state.counters["p50_ms"] = double(times[times.size() / 2]);
        state.counters["max_ms"] = double(times.back());
    }
}

void LiveStroke(benchmark::State &state) { run(state, liveStroke); }
void FinishedStroke(benchmark::State &state) { run(state, finishedStroke); }

} // namespace

BENCHMARK(LiveStroke)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FinishedStroke)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen"); // for the hosts
    QCoreApplication app(argc, argv);
    return zubench::runWithRatios(
        argc, argv, { { "LiveStroke/iterations:1/manual_time", "FinishedStroke/iterations:1/manual_time" } });
}
