#pragma once
// The one parser of JSON from outside (the platform's replies, peers' calls and datagrams, pushed notices).
// Before Qt reads the text it is refused when it is larger than the bound, nested deeper than the bound,
// or when an object names a key twice as Qt's parser compares keys (escapes decoded, lone surrogates as
// U+FFFD, keys without escapes only up to a NUL): Debian's Qt 5.15 parser loses the earlier value of a
// repeated key, and with it everything nested inside, so a peer could make every message leak.
// Thread-safe, no state.
#include "zucore_global.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace ZuJson {

struct Limits
{
    int maxBytes;
    int maxDepth; // objects and arrays inside each other
};

// As the HTTP reply cap of zuhttplimit.h.
inline constexpr Limits kMessage { 1024 * 1024, 64 };
// Room calls, board pages and snapshots, which carry their pictures' paths and many items.
inline constexpr Limits kBoardData { 20 * 1024 * 1024, 64 };

enum class Refusal { None, TooLarge, TooDeep, RepeatedKey };

// Why text would be refused before parsing; None when Qt may parse it (it may still be no JSON).
ZUCORE_EXPORT Refusal refusalOf(const QByteArray &text, Limits limits = kMessage);

// The document of text, or a null document when it is refused or no JSON. *error, when given, holds Qt's
// error, or for a refusal DocumentTooLarge, DeepNesting or (a repeated key) IllegalValue at offset 0.
ZUCORE_EXPORT QJsonDocument parse(const QByteArray &text, QJsonParseError *error = nullptr, Limits limits = kMessage);

// parse, for text that must be an object: false (with one sentence in *errorString) for anything else.
ZUCORE_EXPORT bool parseObject(const QByteArray &text, QJsonObject *out, QString *errorString = nullptr,
    Limits limits = kMessage);

// A whole number from outside, given as a JSON number or as decimal text: false when it is neither, or not
// within [minimum, maximum] (a JSON number's fraction is cut off). An absent or null value is 0.
ZUCORE_EXPORT bool toInt64(const QJsonValue &value, qint64 *out, qint64 minimum, qint64 maximum);

} // namespace ZuJson
