#include "zuactionconverter.h"
#include "zujson.h"

#include <google/protobuf/util/json_util.h>

#include <QDateTime>
#include <QJsonDocument>

#include <cmath>

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

namespace {

// protobuf's proto3 JSON mapping, default options: an unknown key or a mistyped value fails the whole
// object and leaves the payload untouched; on success the payload holds exactly the object's values.
void mapJson(const QByteArray &compact, Message *payload)
{
    // The outcome is not reported: the caller queues the action either way.
    (void)google::protobuf::util::JsonStringToMessage(
        google::protobuf::StringPiece(compact.constData(), size_t(compact.size())), payload);
}

// This runtime writes a double of -0.0, which the format leaves out (it compares equal to 0).
void positiveZeros(Message *payload)
{
    const google::protobuf::Descriptor *type = payload->GetDescriptor();
    const google::protobuf::Reflection *reflection = payload->GetReflection();
    for (int i = 0; i < type->field_count(); ++i) {
        const FieldDescriptor *field = type->field(i);
        if (field->type() == FieldDescriptor::TYPE_DOUBLE && !field->is_repeated()) {
            const double value = reflection->GetDouble(*payload, field);
            if (value == 0.0 && std::signbit(value))
                reflection->SetDouble(payload, field, 0.0);
        }
    }
}

std::string uuidText(const QUuid &item) { return item.toString(QUuid::WithoutBraces).toStdString(); }

// Fills the payload that actionType selects; false for the types that carry the object's text in data.
bool fillPayload(zuboard::OneAction *action, int actionType, const QJsonObject &json, const QUuid &item,
    const QByteArray &compact)
{
    Message *payload = nullptr;
    switch (actionType) {
    case zuboard::OneAction::Move:
        mapJson(compact, payload = action->mutable_movedata());
        break;
    case zuboard::OneAction::Hand:
        mapJson(compact, payload = action->mutable_handdata());
        break;
    case zuboard::OneAction::Pen: {
        zuboard::PenData *pen = action->mutable_pendata();
        pen->set_pen(json.value(QStringLiteral("pen")).toBool()); // kept when the mapping fails
        mapJson(compact, payload = pen);
        break;
    }
    case zuboard::OneAction::Eraser: {
        zuboard::EraserData *eraser = action->mutable_eraserdata();
        mapJson(compact, payload = eraser);
        // The eraser's own object carries "uuid", which EraserData lacks: these four survive that.
        eraser->set_x(json.value(QStringLiteral("x")).toDouble());
        eraser->set_y(json.value(QStringLiteral("y")).toDouble());
        eraser->set_mousetype(json.value(QStringLiteral("mousetype")).toInt());
        eraser->set_width(json.value(QStringLiteral("width")).toDouble());
        break;
    }
    case zuboard::OneAction::Delete:
        action->mutable_deletedata()->set_uuid(uuidText(item));
        return true;
    case zuboard::OneAction::Flow:
        mapJson(compact, payload = action->mutable_flowdata());
        break;
    case zuboard::OneAction::Pixmap:
        mapJson(compact, payload = action->mutable_pixmapdata());
        break;
    case zuboard::OneAction::Copy: {
        zuboard::CopyData *copy = action->mutable_copydata();
        copy->set_uuid(uuidText(item));
        copy->set_x(json.value(QStringLiteral("x")).toDouble());
        copy->set_y(json.value(QStringLiteral("y")).toDouble());
        copy->set_copyid(json.value(QStringLiteral("copyid")).toString().toStdString());
        payload = copy;
        break;
    }
    case zuboard::OneAction::FlowChange:
        mapJson(compact, payload = action->mutable_flowchangedata());
        break;
    case zuboard::OneAction::TableChange:
        mapJson(compact, payload = action->mutable_tablechangedata());
        break;
    case zuboard::OneAction::ScaleView:
        mapJson(compact, payload = action->mutable_scaleviewdata());
        break;
    case zuboard::OneAction::WidgetMove:
        mapJson(compact, payload = action->mutable_widgetmovedata());
        break;
    default:
        return false; // Color, ClearItems, Icon, Background and any other number
    }
    positiveZeros(payload);
    return true;
}

} // namespace

std::unique_ptr<zuboard::OneAction> ZuActionConverter::toAction(const QUuid &item, int actionType,
    const QJsonObject &json, const QString &boardId, int page, int vwidth, int vheight, const QString &messageId)
{
    auto action = std::make_unique<zuboard::OneAction>();
    action->set_time(QDateTime::currentDateTime().toMSecsSinceEpoch());
    // proto3 enums are open: a number outside ActionType is carried as it is.
    action->set_actiontype(static_cast<zuboard::OneAction::ActionType>(actionType));
    action->set_vwidth(vwidth);
    action->set_vheight(vheight);
    action->set_page(page);
    action->set_boardid(boardId.toStdString());
    action->set_messageid(messageId.toStdString());
    const QByteArray compact = QJsonDocument(json).toJson(QJsonDocument::Compact);
    if (!fillPayload(action.get(), actionType, json, item, compact))
        action->set_data(compact.toStdString());
    return action;
}

QJsonObject ZuActionConverter::toJson(const google::protobuf::Message &payload)
{
    std::string text;
    if (!google::protobuf::util::MessageToJsonString(payload, &text).ok())
        return QJsonObject();
    return ZuJson::parse(QByteArray::fromStdString(text), nullptr, ZuJson::kBoardData).object();
}
