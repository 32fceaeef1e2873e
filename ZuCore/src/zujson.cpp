#include "zujson.h"
#include "zunumber.h"

#include <QJsonParseError>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QVector>

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads the string that starts after the quote at *at; leaves *at after its closing quote. Escapes are
// decoded as JSON has them; a broken escape ends the string early (the parser refuses the text anyway).
QString readString(const QByteArray &text, int *at)
{
    QString value;
    int i = *at;
    int runStart = i;
    const auto flushRun = [&](int end) { value += QString::fromUtf8(text.constData() + runStart, end - runStart); };
    while (i < text.size() && text.at(i) != '"') {
        if (text.at(i) != '\\') {
            ++i;
            continue;
        }
        flushRun(i);
        if (i + 1 >= text.size())
            break;
        const char escape = text.at(i + 1);
        i += 2;
        switch (escape) {
        case 'b': value += QLatin1Char('\b'); break;
        case 'f': value += QLatin1Char('\f'); break;
        case 'n': value += QLatin1Char('\n'); break;
        case 'r': value += QLatin1Char('\r'); break;
        case 't': value += QLatin1Char('\t'); break;
        case 'u': {
            int unit = 0;
            for (int k = 0; k < 4 && i < text.size(); ++k, ++i)
                unit = unit * 16 + qMax(0, hexValue(text.at(i)));
            value += QChar(ushort(unit));
            break;
        }
        default: value += QLatin1Char(escape); break; // '"', '\\', '/' and anything the parser refuses
        }
        runStart = i;
    }
    flushRun(qMin(i, int(text.size())));
    *at = i + 1;
    return value;
}

struct Frame
{
    bool isObject = false;
    bool expectsKey = false;
    QSet<QString> keys;
};

} // namespace

namespace ZuJson {

Refusal refusalOf(const QByteArray &text, Limits limits)
{
    if (text.size() > limits.maxBytes)
        return Refusal::TooLarge;
    QVector<Frame> frames;
    for (int i = 0; i < text.size();) {
        const char c = text.at(i);
        if (c == '"') {
            ++i;
            const QString string = readString(text, &i);
            if (!frames.isEmpty() && frames.last().isObject && frames.last().expectsKey) {
                Frame &frame = frames.last();
                frame.expectsKey = false;
                if (frame.keys.contains(string))
                    return Refusal::RepeatedKey;
                frame.keys.insert(string);
            }
            continue;
        }
        if (c == '{' || c == '[') {
            if (frames.size() >= limits.maxDepth)
                return Refusal::TooDeep;
            Frame frame;
            frame.isObject = c == '{';
            frame.expectsKey = frame.isObject;
            frames.append(frame);
        } else if ((c == '}' || c == ']') && !frames.isEmpty()) {
            frames.removeLast();
        } else if (c == ',' && !frames.isEmpty() && frames.last().isObject) {
            frames.last().expectsKey = true;
        }
        ++i;
    }
    return Refusal::None;
}

QJsonDocument parse(const QByteArray &text, QJsonParseError *error, Limits limits)
{
    QJsonParseError ignored;
    QJsonParseError *result = error ? error : &ignored;
    switch (refusalOf(text, limits)) {
    case Refusal::None: return QJsonDocument::fromJson(text, result);
    case Refusal::TooLarge: result->error = QJsonParseError::DocumentTooLarge; break;
    case Refusal::TooDeep: result->error = QJsonParseError::DeepNesting; break;
    case Refusal::RepeatedKey: result->error = QJsonParseError::IllegalValue; break;
    }
    result->offset = 0;
    return QJsonDocument();
}

bool parseObject(const QByteArray &text, QJsonObject *out, QString *errorString, Limits limits)
{
    const Refusal refusal = refusalOf(text, limits);
    QString why;
    if (refusal == Refusal::TooLarge) {
        why = QStringLiteral("The JSON text is larger than %1 bytes.").arg(limits.maxBytes);
    } else if (refusal == Refusal::TooDeep) {
        why = QStringLiteral("The JSON text is nested deeper than %1 levels.").arg(limits.maxDepth);
    } else if (refusal == Refusal::RepeatedKey) {
        why = QStringLiteral("The JSON text names a key twice in one object.");
    } else {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        if (error.error != QJsonParseError::NoError)
            why = QStringLiteral("The JSON text is broken at offset %1: %2.").arg(error.offset).arg(error.errorString());
        else if (!document.isObject())
            why = QStringLiteral("The JSON text is no object.");
        else
            *out = document.object();
    }
    if (errorString)
        *errorString = why;
    return why.isEmpty();
}

bool toInt64(const QJsonValue &value, qint64 *out, qint64 minimum, qint64 maximum)
{
    if (value.isUndefined() || value.isNull()) {
        if (minimum > 0 || maximum < 0)
            return false;
        *out = 0;
        return true;
    }
    if (value.isDouble())
        return ZuNumber::toInt64(value.toDouble(), out, minimum, maximum);
    if (!value.isString())
        return false;
    bool ok = false;
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    if (!ok || number < minimum || number > maximum)
        return false;
    *out = number;
    return true;
}

} // namespace ZuJson
