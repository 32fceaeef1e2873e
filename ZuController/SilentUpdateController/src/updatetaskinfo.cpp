#include "updatetaskinfo.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QVariant>

#include <cmath>

namespace {

QString stringOf(const QJsonObject &request, const char *key)
{
    return request.value(QLatin1String(key)).toString(); // not a string: ""
}

} // namespace

qint64 sizeFromJson(const QJsonValue &value)
{
    if (value.isDouble()) {
        // Outside the 64-bit range the conversion has no defined result.
        const double number = value.toDouble();
        return std::isfinite(number) && std::fabs(number) < 9.2e18 ? qRound64(number) : 0;
    }
    return value.toVariant().toLongLong(); // "1024" -> 1024, true -> 1, "abc" / null / array -> 0
}

UpdateTaskInfo decodeUpdateRequest(const QJsonObject &request)
{
    UpdateTaskInfo info;
    const QJsonValue type = request.value(QLatin1String("installType"));
    info.installType = type.isDouble() ? type.toInt() : 0;
    info.md5 = stringOf(request, "md5");
    info.appName = stringOf(request, "appName");
    info.url = stringOf(request, "url");
    info.version = stringOf(request, "version");
    info.context = stringOf(request, "context");
    info.contextSaveDir = stringOf(request, "contextSaveDir");
    info.totalSize = sizeFromJson(request.value(QLatin1String("totalSize")));
    return info;
}
