#pragma once
// The platform gateway's reply envelope {"code", "msg", "errorMsg", "data"}, read alike by every HTTP
// client of the plug-ins.
#include <QByteArray>
#include "zujson.h"
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// One parsed reply body.
struct ReplyInfo
{
    QJsonObject root;
    QString msg;
    QString errorMsg;
    int code = 0; // 0 when missing or not a number
};

// Fills out from a body that is a JSON object and returns true; anything else leaves out untouched,
// returns false and says why in error (when given).
inline bool readGatewayReply(const QByteArray &body, ReplyInfo &out, QString *error = nullptr)
{
    QJsonParseError parseError;
    const QJsonDocument doc = ZuJson::parse(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError
                ? QStringLiteral("%1 %2").arg(int(parseError.error)).arg(parseError.errorString())
                : QStringLiteral("not an object");
        return false;
    }
    const QJsonObject root = doc.object();
    out.msg = root.value(QLatin1String("msg")).toString();
    out.errorMsg = root.value(QLatin1String("errorMsg")).toString();
    out.code = root.value(QLatin1String("code")).toInt();
    out.root = root;
    return true;
}
