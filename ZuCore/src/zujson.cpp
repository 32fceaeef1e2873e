#include "zujson.h"
#include "zunumber.h"

#include <QJsonParseError>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QTextCodec>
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

// Appends the UTF-8 bytes [begin, end) as UTF-16 units. Unlike QString::fromUtf8 it keeps a leading
// byte order mark, as Qt's JSON parser does inside a string. Bytes that are no UTF-8 become U+FFFD: the
// parser refuses such text anyway.
void appendUtf8(QString *value, const char *begin, const char *end)
{
    static QTextCodec *const utf8 = QTextCodec::codecForMib(106);
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    value->append(utf8->toUnicode(begin, int(end - begin), &state));
}

// Leaves *at after the closing quote of the string that starts after the quote at *at.
void skipString(const QByteArray &text, int *at)
{
    int i = *at;
    while (i < text.size() && text.at(i) != '"')
        i += text.at(i) == '\\' ? 2 : 1;
    *at = i + 1;
}

// Reads the string that starts after the quote at *at; leaves *at after its closing quote. The result is
// what Qt 5.15's parser makes of it: escapes as JSON has them and an unknown escape as the byte after
// the backslash. A broken escape ends the string early (the parser refuses the text anyway).
QString readString(const QByteArray &text, int *at)
{
    QString value;
    int i = *at;
    int runStart = i;
    const auto flushRun = [&](int end) { appendUtf8(&value, text.constData() + runStart, text.constData() + end); };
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
        default: {
            // '"', '\\', '/' and any other: the byte itself, read as a char. Past 0x7f that char is negative:
            // a number past any code point, which Qt writes as two units as it writes a code point past 0xffff.
            const uint code = uint(int(escape));
            if (QChar::requiresSurrogates(code)) {
                value += QChar(QChar::highSurrogate(code));
                value += QChar(QChar::lowSurrogate(code));
            } else {
                value += QChar(ushort(code));
            }
            break;
        }
        }
        runStart = i;
    }
    flushRun(qMin(i, int(text.size())));
    *at = i + 1;
    return value;
}

// Two keys Qt's parser takes for one (and keeps only the later of) give the same text here. It compares
// keys by code point, reading a lone surrogate as U+FFFD, except two keys without escapes, which it
// compares byte by byte only up to a NUL. So: lone surrogates become U+FFFD and a key ends after its first
// U+0000. Some keys Qt keeps apart meet here too; only such odd keys are then refused.
QString comparableKey(const QString &key)
{
    QString comparable;
    comparable.reserve(key.size());
    for (int i = 0; i < key.size(); ++i) {
        const QChar unit = key.at(i);
        if (unit.isHighSurrogate() && i + 1 < key.size() && key.at(i + 1).isLowSurrogate()) {
            comparable += unit;
            comparable += key.at(++i);
        } else if (unit.isSurrogate()) {
            comparable += QChar(QChar::ReplacementCharacter);
        } else {
            comparable += unit;
            if (unit.unicode() == 0)
                break;
        }
    }
    return comparable;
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
            if (frames.isEmpty() || !frames.last().isObject || !frames.last().expectsKey) {
                skipString(text, &i);
                continue;
            }
            Frame &frame = frames.last();
            frame.expectsKey = false;
            const QString key = comparableKey(readString(text, &i));
            if (frame.keys.contains(key))
                return Refusal::RepeatedKey;
            frame.keys.insert(key);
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
