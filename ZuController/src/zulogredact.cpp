/*
 * Prepares data for the log. json and map both send their content through masked, which walks
 * nested objects and arrays and replaces the values of the listed keys; token keeps only the
 * length of its text.
 */
#include "zulogredact.h"
#include "zujson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ZuLogRedact {

namespace {

// Compares whole keys with case, so a differently spelled key needs its own entry in the list.
bool isSecretKey(const QString &key)
{
    static const char *const kSecretKeys[] = { "password", "coursePassword", "CoursePasswd", "oldPassword",
        "newPassword", "verCode", "token", "tgt" };
    for (const char *secret : kSecretKeys) {
        if (key == QLatin1String(secret))
            return true;
    }
    return false;
}

QJsonValue masked(const QJsonValue &value)
{
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        // Works on a copy; the caller's value stays as it was.
        for (auto it = array.begin(); it != array.end(); ++it)
            *it = masked(*it);
        return array;
    }
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    // A listed key loses its whole value, even an object or array: {"n":1,"token":"abc"} becomes
    // {"n":1,"token":"***"}.
    for (auto it = object.begin(); it != object.end(); ++it)
        it.value() = isSecretKey(it.key()) ? QJsonValue(QStringLiteral("***")) : masked(it.value());
    return object;
}

} // namespace

QByteArray json(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = ZuJson::parse(text, &error);
    // Text that does not parse cannot be masked by key, so only its size is logged.
    if (error.error != QJsonParseError::NoError)
        return "(" + QByteArray::number(text.size()) + " bytes, no JSON)";
    if (document.isArray())
        return QJsonDocument(masked(document.array()).toArray()).toJson(QJsonDocument::Compact);
    return QJsonDocument(masked(document.object()).toObject()).toJson(QJsonDocument::Compact);
}

QByteArray map(const QVariantMap &map)
{
    return QJsonDocument(masked(QJsonObject::fromVariantMap(map)).toObject()).toJson(QJsonDocument::Compact);
}

// "abcd" gives "(4 characters)".
QString token(const QString &token) { return QStringLiteral("(%1 characters)").arg(token.size()); }

} // namespace ZuLogRedact
