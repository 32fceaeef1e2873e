#pragma once

// JSON action objects to zuboard::OneAction and received payloads back to JSON objects. Pure
// functions, any thread.

#include "zuboard.pb.h"
#include "zuboardbase_global.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <memory>

class ZUBOARDBASE_EXPORT ZuActionConverter
{
public:
    // One action as ZuRemoteAdaptor::appendAction queues it, time stamped now (ms since the epoch).
    // Never fails: a payload whose object does not map keeps what it held before the mapping. A double
    // of -0.0 is stored as 0.0, so that it is not written (the format leaves out every double equal to 0).
    static std::unique_ptr<zuboard::OneAction> toAction(const QUuid &item, int actionType, const QJsonObject &json,
        const QString &boardId, int page, int vwidth, int vheight, const QString &messageId);

    // The receiving rule: the payload in protobuf's JSON mapping with default print options (fields at
    // their default left out, int64 as text, enums by name), read back as an object.
    static QJsonObject toJson(const google::protobuf::Message &payload);
};
