/*
 * Turns parsed JSON objects into plain structs. No decoder reports an error: a missing or mistyped
 * key becomes a default, so telling a default from a value that was really sent is left to the
 * caller. Requests and server replies share the same small readers, and both size fields go
 * through sizeFromJson.
 */
#include "updatetaskinfo.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QVariant>

#include <cmath>

namespace {

QString stringOf(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString(); // not a string: ""
}

int intOf(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // toInt falls back to 0 for a number that is not whole or does not fit an int, so 1.5 gives 0,
    // not 1.
    return value.isDouble() ? value.toInt() : 0;
}

} // namespace

qint64 sizeFromJson(const QJsonValue &value)
{
    // An integral JSON number arrives as qlonglong: read through double it would lose odd sizes above
    // 2^53, and qRound64 rounds odd ones above 2^52 up by one.
    const QVariant variant = value.toVariant();
    qint64 size = 0;
    if (variant.type() == QVariant::Double) {
        const double number = variant.toDouble();
        // The bound is 2^63, which a double holds exactly. The largest qint64, 2^63 - 1, would
        // round up to it, hence >= rather than >.
        if (!std::isfinite(number) || number < 0 || number >= 9223372036854775808.0)
            return 0; // outside the 64-bit range the conversion has no defined result
        // Whole numbers are cast without rounding; 1536.5 becomes 1537.
        size = std::trunc(number) == number ? qint64(number) : qRound64(number); // a fraction: below 2^52
    } else {
        size = variant.toLongLong(); // qlonglong as it is; "1024" -> 1024, true -> 1, "abc" / null -> 0
    }
    // Catches negatives from the integer and string branch, such as "-5"; the double branch has
    // returned already.
    return size < 0 ? 0 : size;
}

// filePath stays empty, as no key of the request fills it.
UpdateTaskInfo decodeUpdateRequest(const QJsonObject &request)
{
    UpdateTaskInfo info;
    info.installType = intOf(request, "installType");
    info.md5 = stringOf(request, "md5");
    info.appName = stringOf(request, "appName");
    info.url = stringOf(request, "url");
    info.version = stringOf(request, "version");
    info.context = stringOf(request, "context");
    info.contextSaveDir = stringOf(request, "contextSaveDir");
    info.totalSize = sizeFromJson(request.value(QLatin1String("totalSize")));
    return info;
}

UpdateCheckRequest decodeUpdateCheckRequest(const QJsonObject &request)
{
    UpdateCheckRequest check;
    check.installType = intOf(request, "installType");
    check.appName = stringOf(request, "appName");
    check.appId = stringOf(request, "appid");
    check.contextSaveDir = stringOf(request, "contextSaveDir");
    return check;
}

UpdateOffer offerFromReply(const QJsonObject &reply)
{
    UpdateOffer offer;
    const QJsonValue code = reply.value(QLatin1String("code"));
    // Only a JSON number counts: the string "200" is no success.
    offer.isSuccess = code.isDouble() && code.toDouble() == 200;
    // toObject gives an empty object when "data" is missing or of another type, so every read
    // below falls to its default without a check of its own. The same holds for "update_info".
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    offer.hasUpdate = data.value(QLatin1String("has_update")).toBool();
    const QJsonObject info = data.value(QLatin1String("update_info")).toObject();
    offer.forceUpdate = intOf(info, "app_force_update");
    // The literals are escaped: each pair of backslashes becomes one, in a single pass, so four
    // become two.
    offer.url = stringOf(info, "app_url").replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    offer.version = stringOf(info, "app_version");
    offer.context = stringOf(info, "app_update_desc");
    offer.md5 = stringOf(info, "md5");
    offer.size = sizeFromJson(info.value(QLatin1String("app_size")));
    return offer;
}
