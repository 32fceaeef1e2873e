// Applying a received batch: a 200-action pen batch (one stroke from a sender twice as wide) decoded,
// checked, filtered, scaled and replayed on an offscreen board, beside the stroke builder drawing the
// same scaled points on a bare page.
#include "benchratio.h"

#include "remotesession.h"
#include "zuboard.pb.h"
#include "zubroadbrushobject.h"

#include <zugraphicsscene.h>
#include <zugraphicsview.h>
#include <zupenobject.h>

#include <QApplication>
#include <QtMath>

#include <memory>

namespace {

// Used for both the actions and the board, so that the batch addresses the board under test.
const QString kBoard = QStringLiteral("bench-board");
constexpr int kActions = 200;
constexpr int kSenderWidth = 2000; // the board is 1000 wide: every position is halved

// x runs from 100 to 1692 and y stays within 520 to 680; halved, that is 50 to 846 and 260 to 340,
// inside the 1000 x 600 board.
QPointF sample(int i) { return { 100 + i * 8.0, 600 + 80 * qSin(i / 15.0) }; }

QByteArray penBatch()
{
    zuboard::Actions batch;
    batch.set_senderid("sender-process");
    // One id shared by all 200 actions makes them a single stroke.
    const std::string stroke = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    for (int i = 0; i < kActions; ++i) {
        zuboard::OneAction *action = batch.add_data();
        action->set_actiontype(zuboard::OneAction::Pen);
        action->set_boardid(kBoard.toStdString());
        action->set_vwidth(kSenderWidth);
        action->set_vheight(kSenderWidth / 2);
        action->set_page(1);
        action->set_time(1700000000000 + i);
        zuboard::PenData *pen = action->mutable_pendata();
        // The first action gets 0, the last 2 and the 198 between them 1, in line with the press,
        // moves and release in BuildStroke.
        pen->set_mousetype(i == 0 ? 0 : (i == kActions - 1 ? 2 : 1));
        pen->set_x(sample(i).x());
        pen->set_y(sample(i).y());
        pen->set_width(4);
        pen->set_color("#ff202020");
        pen->set_pen(true);
        pen->set_uuid(stroke);
    }
    return QByteArray::fromStdString(batch.SerializeAsString());
}

std::unique_ptr<ZuBroadBrushObject> newBoard()
{
    auto board = std::make_unique<ZuBroadBrushObject>();
    board->setUuid(kBoard);
    board->setRemote(true);
    // Answers Master for every sender, so the rights check has no reason to drop the batch.
    board->setSenderRights([](const QString &) { return ZuBroadBrushObject::SenderRight::Master; });
    board->setViewMove(0, 0, 1000, 600);
    board->showScreen();
    return board;
}

void ApplyBatch(benchmark::State &state)
{
    const QByteArray bytes = penBatch();
    RemoteSession *session = RemoteSession::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<ZuBroadBrushObject> board = newBoard();
        state.ResumeTiming();
        // The only timed step; creating the board and tearing it down happen while the clock is
        // paused.
        emit session->receiveData(bytes, QStringLiteral("teacher"));
        state.PauseTiming();
        // A batch that was dropped would look very fast, so an empty scene fails the benchmark
        // instead. The break is needed because SkipWithError does not leave the loop itself.
        if (board->view()->zuScene()->items().isEmpty()) {
            state.SkipWithError("the batch drew nothing");
            break;
        }
        // The board goes before the next one is made, so the shared session does not feed two. No
        // event loop runs here, so objects released by deleteLater are deleted by hand, or they
        // would pile up.
        board.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

// The same stroke, its points already scaled, straight into the stroke builder.
void BuildStroke(benchmark::State &state)
{
    QList<QPointF> points;
    // Scaled before the loop, so the baseline times drawing only.
    for (int i = 0; i < kActions; ++i)
        points.append(sample(i) * 0.5);
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<ZuGraphicsScene>();
        ZuPenObject pen;
        pen.setScene(page.get());
        pen.setStylus(0);
        pen.setPenWidth(4);
        pen.setPenColor(QColor(0x20, 0x20, 0x20));
        const QUuid uuid = QUuid::createUuid();
        state.ResumeTiming();
        pen.inputDevicePress(points.first(), uuid, -1);
        // Moves cover points 1 to 198; the release takes no position, so the last point is not
        // passed on.
        for (int i = 1; i < points.size() - 1; ++i)
            pen.inputDeviceMove(points.at(i), uuid, -1);
        QJsonObject record;
        pen.inputDeviceRelease(uuid, record, -1);
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(ApplyBatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BuildStroke)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Must precede QApplication, which picks its platform plug-in on construction. A platform
    // already set in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return zubench::runWithRatios(argc, argv, { { "ApplyBatch", "BuildStroke" } }, zubench::RatioTime::Cpu);
}
