// The one parser of JSON from outside: a text it refuses yields a null document, and a text it lets
// through parses exactly as Qt parses it, with every member kept. Members are counted independently of
// the parser: each ':' outside a string names one member, so when Qt merges two keys of an object (and
// loses the earlier member with all it holds) the parsed document holds fewer.
#include "zujson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cstdlib>

namespace {

qint64 membersIn(const QJsonValue &value)
{
    qint64 members = 0;
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        members += object.size();
        for (auto it = object.begin(); it != object.end(); ++it)
            members += membersIn(it.value());
    } else if (value.isArray()) {
        for (const QJsonValue &item : value.toArray())
            members += membersIn(item);
    }
    return members;
}

// Name separators outside strings; inside one a backslash hides the byte after it.
qint64 separatorsIn(const QByteArray &text)
{
    qint64 separators = 0;
    bool inString = false;
    for (int i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (inString && c == '\\')
            ++i;
        else if (c == '"')
            inString = !inString;
        else if (!inString && c == ':')
            ++separators;
    }
    return separators;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), int(size));
    QJsonParseError error {};
    const QJsonDocument document = ZuJson::parse(text, &error);
    if (ZuJson::refusalOf(text) != ZuJson::Refusal::None) {
        if (!document.isNull() || error.error == QJsonParseError::NoError)
            abort();
        return 0;
    }
    QJsonParseError qtError {};
    const QJsonDocument qtDocument = QJsonDocument::fromJson(text, &qtError);
    if (document != qtDocument || error.error != qtError.error || error.offset != qtError.offset)
        abort();
    if (error.error != QJsonParseError::NoError)
        return 0;
    const QJsonValue root = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    if (membersIn(root) != separatorsIn(text))
        abort();
    return 0;
}
