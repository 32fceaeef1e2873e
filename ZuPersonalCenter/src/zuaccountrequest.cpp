/*
 * Builds request bodies and the token header; the application properties are read at each call,
 * and an unset one is sent as an empty string.
 */
#include "zuaccountrequest.h"

#include "zuappproperties.h"

#include <QCoreApplication>
#include <QJsonDocument>

namespace ZuPersonal {

QByteArray compact(const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

ZuPersonalHttpSession::Headers tokenHeader()
{
    return { { QStringLiteral("access_token"), qApp->property(ZuAppProperty::kToken).toString() } };
}

QByteArray userIdBody()
{
    return compact({ { QStringLiteral("userId"), qApp->property(ZuAppProperty::kUuid).toString() } });
}

} // namespace ZuPersonal
