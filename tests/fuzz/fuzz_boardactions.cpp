// Board action batches as other members send them, applied on an offscreen board that takes every
// member's batches: either the encoded zuboard::Actions of the room channel, or JSON action objects
// through the converter that the sending side uses. The first byte chooses:
//   bit 0   0: the rest is an encoded batch; 1: the rest is a JSON array of
//           {"type": n, "data": {...}, "page": n, "vwidth": n, "vheight": n}, each turned into an action
//   bit 1   (encoded batch) every action that decodes is addressed to this board
// No action may make the board's arithmetic undefined, whatever its numbers.
#include "boardfuzz.h"
#include "zujson.h"

#include "zuactionconverter.h"
#include "zuboard.pb.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QByteArray addressed(const std::string &bytes)
{
    zuboard::Actions batch;
    if (!batch.ParseFromString(bytes))
        return QByteArray::fromStdString(bytes); // the board meets the undecodable bytes as they are
    for (zuboard::OneAction &action : *batch.mutable_data())
        action.set_boardid(boardfuzz::kBoard.toStdString());
    return QByteArray::fromStdString(batch.SerializeAsString());
}

QByteArray converted(const std::string &text)
{
    zuboard::Actions batch;
    batch.set_senderid("member-process");
    const QJsonArray actions = ZuJson::parse(QByteArray::fromStdString(text), nullptr, ZuJson::kBoardData).array();
    for (const QJsonValue &value : actions) {
        const QJsonObject one = value.toObject();
        std::unique_ptr<zuboard::OneAction> action = ZuActionConverter::toAction(QUuid(),
            one.value(QStringLiteral("type")).toInt(), one.value(QStringLiteral("data")).toObject(), boardfuzz::kBoard,
            one.value(QStringLiteral("page")).toInt(), one.value(QStringLiteral("vwidth")).toInt(1000),
            one.value(QStringLiteral("vheight")).toInt(600), one.value(QStringLiteral("messageid")).toString());
        *batch.add_data() = *action;
    }
    return QByteArray::fromStdString(batch.SerializeAsString());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return boardfuzz::runInput(data, size, [](uint8_t choice, const std::string &rest) {
        QByteArray batch;
        if (choice & 1)
            batch = converted(rest);
        else if (choice & 2)
            batch = addressed(rest);
        else
            batch = QByteArray::fromStdString(rest);
        BoardFuzzAccess::processRemoteData(boardfuzz::board(), batch);
    });
}
