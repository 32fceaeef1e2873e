// Loading a stored page: a records reply of 500, 2,000 or 8,000 strokes, gzip-compressed as the snapshot
// service sends it, inflated in 32 KiB pieces, parsed (the reply, then each record) and rebuilt as strokes
// on an offscreen board; beside a one-shot zlib inflate and QJsonDocument::fromJson of the same bytes.
// The ratio of the largest load over the smallest shows how the load grows with the strokes (16 times
// the strokes).
#include "benchratio.h"

#include "zubroadbrushobject.h"

#include <zugraphicsscene.h>
#include <zugraphicsview.h>
#include <zupenobject.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtMath>

#include <zlib.h>

#include <map>
#include <memory>

namespace {

const QString kBoard = QStringLiteral("bench-board");
constexpr int kPointsPerStroke = 12;
constexpr int kStrokesPerPage = 250; // the writer's page is renewed: its own drawing is not measured

// Stroke records as a teacher's pen tool writes them; every 2,000 strokes cover the board once more.
QByteArray plainReply(int strokes)
{
    std::unique_ptr<ZuGraphicsScene> page;
    ZuPenObject pen;
    pen.setStylus(0);
    pen.setPenWidth(4);
    pen.setPenColor(QColor(0x20, 0x20, 0x20));
    QJsonArray data;
    for (int s = 0; s < strokes; ++s) {
        if (s % kStrokesPerPage == 0) {
            pen.setScene(nullptr);
            page = std::make_unique<ZuGraphicsScene>();
            pen.setScene(page.get());
        }
        const QUuid uuid = QUuid::createUuid();
        const QPointF origin(20 + (s % 40) * 24, 20 + ((s / 40) % 50) * 11);
        pen.inputDevicePress(origin, uuid, -1);
        for (int i = 1; i < kPointsPerStroke; ++i)
            pen.inputDeviceMove(origin + QPointF(i * 1.5, 4 * qSin(i / 2.0)), uuid, -1);
        QJsonObject record;
        pen.inputDeviceRelease(uuid, record, -1);
        record.insert(QStringLiteral("page"), 1);
        record.insert(QStringLiteral("messageid"), QUuid::createUuid().toString(QUuid::WithoutBraces));
        data.append(QJsonObject {
            { QStringLiteral("brushstr"), QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)) } });
    }
    const QJsonObject reply { { QStringLiteral("code"), 0 }, { QStringLiteral("data"), data },
        { QStringLiteral("newuuid"), QStringLiteral("bench-newuuid") } };
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

QByteArray gzip(const QByteArray &plain)
{
    z_stream stream {};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(plain.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

struct Reply
{
    explicit Reply(int strokes)
        : plain(plainReply(strokes))
        , compressed(gzip(plain))
    {
    }
    QByteArray plain;
    QByteArray compressed;
};

const Reply &reply(int strokes)
{
    static std::map<int, std::unique_ptr<Reply>> made;
    std::unique_ptr<Reply> &one = made[strokes];
    if (!one)
        one = std::make_unique<Reply>(strokes);
    return *one;
}

} // namespace

// A friend of the board: the records reply goes in as the HTTP client hands it over.
struct SnapshotLoadBench
{
    static void load(ZuBroadBrushObject *board, const QByteArray &body) { board->loadRecords(body); }
};

namespace {

std::unique_ptr<ZuBroadBrushObject> newBoard()
{
    auto board = std::make_unique<ZuBroadBrushObject>();
    board->setUuid(kBoard);
    board->setRole(2);
    board->setViewMove(0, 0, 1000, 600);
    board->showScreen();
    return board;
}

// One untimed load first, so that every size is timed on a heap its own load has already grown. The
// largest load takes long enough that the framework times it once or twice: without this, its figure
// alone would hold the heap's first growth and page faults, which the smaller sizes spread over dozens
// of loads.
void loadOnce(const QByteArray &body)
{
    std::unique_ptr<ZuBroadBrushObject> board = newBoard();
    SnapshotLoadBench::load(board.get(), body);
    board.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void LoadReply(benchmark::State &state)
{
    const int strokes = int(state.range(0));
    const QByteArray &body = reply(strokes).compressed;
    loadOnce(body);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<ZuBroadBrushObject> board = newBoard();
        state.ResumeTiming();
        SnapshotLoadBench::load(board.get(), body);
        state.PauseTiming();
        if (board->view()->zuScene()->items().size() < strokes) {
            state.SkipWithError("the reply drew fewer strokes than it holds");
            break;
        }
        board.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["replyBytes"] = double(body.size());
}

// One inflate call into a buffer of the known size, then one parse: no records, no strokes.
void InflateAndParse(benchmark::State &state)
{
    const QByteArray &body = reply(int(state.range(0))).compressed;
    const int plainSize = reply(int(state.range(0))).plain.size();
    for (auto _ : state) {
        QByteArray out(plainSize, Qt::Uninitialized);
        z_stream stream {};
        inflateInit2(&stream, 15 + 16);
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(body.constData()));
        stream.avail_in = uInt(body.size());
        stream.next_out = reinterpret_cast<Bytef *>(out.data());
        stream.avail_out = uInt(out.size());
        const int result = inflate(&stream, Z_FINISH);
        inflateEnd(&stream);
        const QJsonDocument document = QJsonDocument::fromJson(out);
        if (result != Z_STREAM_END || !document.isObject()) {
            state.SkipWithError("the reply did not inflate and parse");
            break;
        }
        benchmark::DoNotOptimize(document);
    }
}

BENCHMARK(LoadReply)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(InflateAndParse)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return zubench::runWithRatios(argc, argv,
        { { "LoadReply/500", "InflateAndParse/500" }, { "LoadReply/2000", "InflateAndParse/2000" },
            { "LoadReply/8000", "InflateAndParse/8000" }, { "LoadReply/8000", "LoadReply/500" } },
        zubench::RatioTime::Cpu);
}
