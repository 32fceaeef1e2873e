// A 200-action board batch (pen, eraser and move actions in turn): conversion from JSON objects and
// encoding, against SerializeToString of directly set fields; decoding with the receiving rule (the
// payload printed to JSON and read back as an object), against ParseFromString with direct field reads.
#include "benchratio.h"

#include "zuactionconverter.h"
#include "zuboard.pb.h"

#include <QJsonObject>
#include <QUuid>

#include <string>
#include <vector>

namespace {

constexpr int kActions = 200;
const QString kBoard = QStringLiteral("8d3c1f0e2a6b4c7d9e0f1a2b3c4d5e6f");
const QString kMessage = QStringLiteral("6f1e2d3c-4b5a-4968-8776-655443322110");

// Cycles by i % 3, which gives 67 pen, 67 eraser and 66 move actions out of 200. Both encoders and
// toolObjects use it, so entry i has the same type everywhere.
int typeOf(int i) { return i % 3 == 0 ? zuboard::OneAction::Pen : i % 3 == 1 ? zuboard::OneAction::Eraser : zuboard::OneAction::Move; }

// The objects the pen tool and the remote tool report.
std::vector<QJsonObject> toolObjects()
{
    std::vector<QJsonObject> objects;
    for (int i = 0; i < kActions; ++i) {
        // BM_DirectFieldsEncode repeats these formulas so that both sides encode the same
        // positions. Action 3 lies at (103.25, 302); x + y is 400.75 + 1.5 * i, which adds up to
        // 110000 over the batch.
        const double x = 100.25 + i, y = 300.5 + i / 2.0;
        switch (typeOf(i)) {
        case zuboard::OneAction::Pen:
            objects.push_back({ { "x", x }, { "y", y }, { "mousetype", 1 }, { "id", 0 }, { "width", 4 },
                { "color", "#ff3f5f76" }, { "pen", true }, { "uuid", kMessage } });
            break;
        case zuboard::OneAction::Eraser:
            objects.push_back({ { "mousetype", 1 }, { "x", x }, { "y", y }, { "width", 30 }, { "id", 0 }, { "uuid", kMessage } });
            break;
        default:
            objects.push_back({ { "x", x }, { "y", y }, { "uuid", kMessage } });
        }
    }
    return objects;
}

// Turns each object into an action and serializes the whole batch. The list must hold at least
// kActions entries in toolObjects order, since the type is derived from the index and not read
// from the object.
std::string convertedBatch(const std::vector<QJsonObject> &objects)
{
    zuboard::Actions batch;
    batch.set_senderid("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
    for (int i = 0; i < kActions; ++i) {
        std::unique_ptr<zuboard::OneAction> action
            = ZuActionConverter::toAction(QUuid(), typeOf(i), objects[size_t(i)], kBoard, 1, 1920, 1080, kMessage);
        // Swap exchanges contents with the new empty entry instead of copying them; the unique_ptr
        // then frees the emptied message.
        batch.add_data()->Swap(action.get());
    }
    std::string bytes;
    batch.SerializeToString(&bytes);
    return bytes;
}

void BM_ConvertAndEncode(benchmark::State &state)
{
    // Built before the loop, so the cost of making the JSON objects is not timed.
    const std::vector<QJsonObject> objects = toolObjects();
    for (auto _ : state)
        benchmark::DoNotOptimize(convertedBatch(objects));
}
BENCHMARK(BM_ConvertAndEncode);

void BM_DirectFieldsEncode(benchmark::State &state)
{
    // Converted once outside the loop, so the baseline pays for setting protobuf strings but not
    // for converting from QString.
    const std::string board = kBoard.toStdString(), message = kMessage.toStdString();
    for (auto _ : state) {
        zuboard::Actions batch;
        batch.set_senderid("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
        for (int i = 0; i < kActions; ++i) {
            zuboard::OneAction *action = batch.add_data();
            // A fixed base time keeps the encoded bytes the same in every iteration.
            action->set_time(1700000000000 + i);
            action->set_actiontype(static_cast<zuboard::OneAction::ActionType>(typeOf(i)));
            action->set_vwidth(1920);
            action->set_vheight(1080);
            action->set_page(1);
            action->set_boardid(board);
            action->set_messageid(message);
            const double x = 100.25 + i, y = 300.5 + i / 2.0;
            if (typeOf(i) == zuboard::OneAction::Pen) {
                zuboard::PenData *pen = action->mutable_pendata();
                pen->set_x(x), pen->set_y(y), pen->set_mousetype(1), pen->set_width(4), pen->set_color("#ff3f5f76");
                pen->set_pen(true), pen->set_uuid(message);
            } else if (typeOf(i) == zuboard::OneAction::Eraser) {
                zuboard::EraserData *eraser = action->mutable_eraserdata();
                eraser->set_x(x), eraser->set_y(y), eraser->set_mousetype(1), eraser->set_width(30);
            } else {
                zuboard::MoveData *move = action->mutable_movedata();
                move->set_x(x), move->set_y(y), move->set_uuid(message);
            }
        }
        // Created anew per iteration, as in convertedBatch, so both sides pay for the buffer's
        // allocation.
        std::string bytes;
        batch.SerializeToString(&bytes);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_DirectFieldsEncode);

void BM_DecodeWithReceivingRule(benchmark::State &state)
{
    // Encoding happens once, before timing. BM_DirectFieldsDecode starts from a batch made the
    // same way, so the two differ only in how the fields are read.
    const std::string bytes = convertedBatch(toolObjects());
    for (auto _ : state) {
        zuboard::Actions batch;
        batch.ParseFromString(bytes);
        double sum = 0;
        for (const zuboard::OneAction &action : batch.data()) {
            // The casts give the three payload types one common reference type, which the
            // conditional needs, and avoid a copy. An action with neither pen nor eraser data is
            // read as a move.
            const google::protobuf::Message &payload = action.has_pendata() ? static_cast<const google::protobuf::Message &>(action.pendata())
                : action.has_eraserdata() ? static_cast<const google::protobuf::Message &>(action.eraserdata())
                                          : static_cast<const google::protobuf::Message &>(action.movedata());
            const QJsonObject object = ZuActionConverter::toJson(payload);
            // The sum makes the decoded values count as used, so reading them cannot be optimized
            // away. A missing key would add 0.
            sum += object.value(QStringLiteral("x")).toDouble() + object.value(QStringLiteral("y")).toDouble();
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_DecodeWithReceivingRule);

void BM_DirectFieldsDecode(benchmark::State &state)
{
    const std::string bytes = convertedBatch(toolObjects());
    for (auto _ : state) {
        zuboard::Actions batch;
        // Parsing is timed on both sides, so the ratio compares complete decodes rather than the
        // JSON detour alone.
        batch.ParseFromString(bytes);
        double sum = 0;
        for (const zuboard::OneAction &action : batch.data()) {
            if (action.has_pendata())
                sum += action.pendata().x() + action.pendata().y();
            else if (action.has_eraserdata())
                sum += action.eraserdata().x() + action.eraserdata().y();
            else
                sum += action.movedata().x() + action.movedata().y();
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_DirectFieldsDecode);

} // namespace

int main(int argc, char **argv)
{
    // The names must match the registered functions exactly: the reporter looks them up as
    // strings, and a pair with an unknown name prints no ratio.
    return zubench::runWithRatios(argc, argv,
        { { "BM_ConvertAndEncode", "BM_DirectFieldsEncode" }, { "BM_DecodeWithReceivingRule", "BM_DirectFieldsDecode" } });
}
