/*
 * Sends the settings requests to the gateway and turns the replies into Qt signals. The POST calls
 * go through post(), which gives the request a network manager of its own; once the reply
 * finishes, transportFailed() filters out network errors, isSuccess() unpacks the gateway's JSON,
 * and a signal carries the result before dispose() frees reply and manager. Code 403 in that JSON
 * brings signalDeviceLogout in place of the result signal. The update check builds its own GET and
 * stays silent on failure. The signals name no sender, so a listener has to connect and disconnect
 * around its own call.
 */
#include "zusettinghttpsession.h"

#include "gatewayreply.h"
#include "zuappproperties.h"
#include "zumaincontroller.h"
#include "zuversion.h"
#include "zuhttplimit.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimeZone>
#include <QUrlQuery>

namespace {

// Limits a stalled transfer, not the whole request: Qt aborts after 5 seconds without any bytes,
// finished still fires, and transportFailed() reports it as a network error.
constexpr int kTransferTimeoutMs = 5000;
// This path and the next three are appended to baseUrl(), so they must not repeat the "/gateway"
// part.
const char kEquipmentPath[] = "/edu/equipment/getByCondition";
const char kTreePath[] = "/edu/bld/getBldClassroomTree";
const char kFeedbackPath[] = "/basic/feedbackManage/addFeedback";
const char kValidCoursePath[] = "/basic/pairCourse/client/valid/course";
// Already holds "/gateway/device", so checkUpdate() joins it to the bare domain instead of
// baseUrl().
const char kUpdatePath[] = "/gateway/device/brisko/classroom/v1/appmanager/getupdate";

// An unset property reads as an invalid QVariant, which becomes an empty text or 0 in the callers.
QVariant appProperty(const char *name) { return qApp->property(name); }

// For the log: no user information, no query (an app id is harmless, but the rule is simpler whole).
QString loggedUrl(const QUrl &url) { return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery); }

// Both go through deleteLater() because this runs inside a slot of the reply's own finished
// signal; the objects must outlive that call. The manager is fetched first, while the reply is
// certain to exist.
void dispose(QNetworkReply *reply)
{
    reply->manager()->deleteLater();
    reply->deleteLater();
}

} // namespace

ZuSettingHttpSession *ZuSettingHttpSession::getInstance()
{
    static ZuSettingHttpSession instance;
    return &instance;
}

ZuSettingHttpSession::ZuSettingHttpSession() = default;

QString ZuSettingHttpSession::baseUrl() const
{
    // With service 1, the equipment path ends up as domain +
    // "/gateway/device/edu/equipment/getByCondition"; with any other value, or none, the "/device"
    // part is left out.
    QString url = appProperty(ZuAppProperty::kZuDomain).toString() + QStringLiteral("/gateway");
    if (appProperty(ZuAppProperty::kZuService).toInt() == 1)
        url += QStringLiteral("/device");
    return url;
}

QNetworkReply *ZuSettingHttpSession::post(
    const QString &url, const QByteArray &body, const QMap<QString, QString> &extraHeaders, int contentType)
{
    // The manager is a child of this process-wide session, so without dispose() it would stay in
    // memory until exit. Whoever handles the returned reply has to end with that step.
    auto *manager = new QNetworkAccessManager(this);
    QNetworkRequest request { QUrl(url) };
    request.setTransferTimeout(kTransferTimeoutMs);
    if (contentType == 1)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    else if (contentType == 2)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("device_type", "client");
    request.setRawHeader("Authorization", appProperty(ZuAppProperty::kToken).toString().toLocal8Bit());
    request.setRawHeader("Timezone", QTimeZone::systemTimeZoneId());
    // setRawHeader() overwrites a header of the same name, so an extra header can replace one of
    // the fixed ones above, Authorization included.
    for (auto it = extraHeaders.cbegin(); it != extraHeaders.cend(); ++it)
        request.setRawHeader(it.key().toLocal8Bit(), it.value().toLocal8Bit());
    ZuHttpLimit::prepare(request);
    qDebug() << "ZuSettingHttpSession: POST" << loggedUrl(request.url());
    return ZuHttpLimit::guard(manager->post(request, body), ZuHttpLimit::kJsonReply);
}

// Fills out from the body and compares the code inside the JSON, not the HTTP status, with 200. If
// the body can't be parsed, just msg is set: a fresh out keeps code 0, which callers treat as an
// ordinary failure rather than a logout.
bool ZuSettingHttpSession::isSuccess(const QByteArray &replyBody, OUTPUT_PARAM &out)
{
    ReplyInfo info;
    QString error;
    if (!readGatewayReply(replyBody, info, &error)) {
        out.msg = tr("json format error");
        qDebug() << "settings request error" << error;
        return false;
    }
    out.json = info.root;
    out.msg = info.msg;
    out.errorMsg = info.errorMsg;
    out.code = info.code;
    return out.code == 200;
}

void ZuSettingHttpSession::getEquipmentByCondition(const QByteArray &body, const QMap<QString, QString> &extraHeaders)
{
    postData(Request::Equipment, QLatin1String(kEquipmentPath), body, extraHeaders);
}

void ZuSettingHttpSession::getBldClassroomTree(const QByteArray &body, const QMap<QString, QString> &extraHeaders)
{
    postData(Request::Tree, QLatin1String(kTreePath), body, extraHeaders);
}

void ZuSettingHttpSession::setFeedbackManageAddFeedback(
    const QByteArray &body, const QMap<QString, QString> &extraHeaders)
{
    postData(Request::Feedback, QLatin1String(kFeedbackPath), body, extraHeaders);
}

void ZuSettingHttpSession::validCourse(const QByteArray &body, const QMap<QString, QString> &extraHeaders)
{
    QNetworkReply *reply = post(baseUrl() + QLatin1String(kValidCoursePath), body, extraHeaders, 1);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onValidCourseReply(reply); });
}

void ZuSettingHttpSession::postData(
    Request request, const QString &path, const QByteArray &body, const QMap<QString, QString> &extraHeaders)
{
    QNetworkReply *reply = post(baseUrl() + path, body, extraHeaders, 1);
    // Connecting after the request has started loses nothing, since the finished signal is
    // delivered later from the event loop.
    connect(reply, &QNetworkReply::finished, this, [this, request, reply] { onDataReply(request, reply); });
}

// On true the reply is already scheduled for deletion and the signal sent, so the caller must
// return at once without reading the reply or disposing of it again.
bool ZuSettingHttpSession::transportFailed(QNetworkReply *reply)
{
    if (reply->error() == QNetworkReply::NoError)
        return false;
    qDebug() << "ZuSettingHttpSession: network error" << reply->errorString();
    emit signalNetworkError();
    dispose(reply);
    return true;
}

void ZuSettingHttpSession::onDataReply(Request request, QNetworkReply *reply)
{
    if (transportFailed(reply))
        return;
    const QByteArray body = reply->readAll();
    // Indexed by the Request value, so the texts must keep the order Equipment, Tree, Feedback,
    // and a new enumerator needs its own entry here as well as a case below.
    static const char *const names[] = { "///getEquipmentByCondition rawData", "///getBldClassroomTree rawData",
        "///setFeedbackManageAddFeedback rawData" };
    qDebug() << names[int(request)] << body;
    OUTPUT_PARAM out;
    const bool ok = isSuccess(body, out);
    if (!ok && out.code == 403) {
        emit signalDeviceLogout();
    } else {
        // A missing "data", or one of another JSON type, turns into an empty object or array in
        // the conversions below, so receivers have to look at status and not at the data alone.
        const QJsonValue data = out.json.value(QLatin1String("data"));
        const QString msg = ok ? QString() : out.msg;
        switch (request) {
        case Request::Equipment:
            emit signalEquipmentByCondition(ok, msg, data.toObject());
            break;
        case Request::Tree:
            emit signalBldClassroomTree(ok, msg, data.toArray());
            break;
        case Request::Feedback:
            emit signalFeedbackManageAddFeedback(ok, msg, data.toObject());
            break;
        }
    }
    dispose(reply);
}

void ZuSettingHttpSession::onValidCourseReply(QNetworkReply *reply)
{
    if (transportFailed(reply))
        return;
    const QByteArray body = reply->readAll();
    qDebug() << "///validCourse rawData" << body;
    OUTPUT_PARAM out;
    const bool ok = isSuccess(body, out);
    // Unlike onDataReply(), this passes errorMsg and the code itself, so the receiver can tell one
    // refusal from another.
    if (ok || out.code != 403)
        emit signalValidCourse(ok, out.errorMsg, out.code);
    else
        emit signalDeviceLogout();
    dispose(reply);
}

void ZuSettingHttpSession::checkUpdate()
{
    QUrl url(appProperty(ZuAppProperty::kZuDomain).toString() + QLatin1String(kUpdatePath));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("appid"), appProperty(ZuAppProperty::kZuAppId).toString());
    url.setQuery(query);
    qDebug() << "url ====" << loggedUrl(url);
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    ZuHttpLimit::prepare(request);
    auto *manager = new QNetworkAccessManager(this);
    QNetworkReply *reply = ZuHttpLimit::guard(manager->get(request), ZuHttpLimit::kJsonReply);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onCheckUpdateReply(reply); });
}

void ZuSettingHttpSession::onCheckUpdateReply(QNetworkReply *reply)
{
    const QByteArray body = reply->readAll();
    qDebug() << "///checkUpdate finished" << body;
    ReplyInfo info;
    if (readGatewayReply(body, info) && info.code == 200) {
        // A missing level yields an empty object and finally an empty text, so the chain needs no
        // checks in between.
        const QString remote = info.root.value(QLatin1String("data"))
                                   .toObject()
                                   .value(QLatin1String("update_info"))
                                   .toObject()
                                   .value(QLatin1String("app_version"))
                                   .toString();
        const QString current = ZuMainController::getInstance()->getCurrentVersionInfo().join(QLatin1Char('.'));
        qDebug() << "////remoteVersion=" << remote << "currentVersion=" << ZuMainController::getInstance()->getVersionInfo();
        // Part by part, as the silent update client compares: "1.2.10" is newer than "1.2.9".
        const bool hasUpdate = zu::isNewerVersion(current.toStdString(), remote.toStdString());
        emit signalCheckUpdate(true, QString(), hasUpdate);
    }
    dispose(reply);
}
