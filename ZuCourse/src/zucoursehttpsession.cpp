/*
 * Turns a course operation into one POST to the platform, and its JSON reply into a session signal
 * plus an outcome on the request object the caller got back. The operations differ mainly in
 * endpoint and verdict method: send() posts the body, onReply() sorts out network errors and code
 * 403, and the chosen verdict picks the signal, mostly through answer(). The update check and the
 * picture download are GETs outside this chain and report by signal alone. Domain, token and
 * application id are application properties read while a request is built, so a change applies
 * from the next request on.
 */
#include "zucoursehttpsession.h"

#include "zuappproperties.h"
#include "zucourseapi.h"
#include "zucourseuser.h"
#include "zuhttplimit.h"
#include "zulogredact.h"
#include "zumaincontroller.h"
#include "zuversion.h"
#include "zujson.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimeZone>
#include <QUrl>

namespace {

// Limits a stall, not the whole transfer: Qt aborts when no bytes have moved for this long, so
// this limit does not cut off a slow but steady reply. An aborted reply finishes with an error and
// ends in onReply() as a network error.
constexpr int kTransferTimeoutMs = 5000;
// Has its own /gateway/device part, so checkUpdate() puts it straight after the bare domain; after
// baseUrl() the /gateway part would appear twice.
constexpr char kUpdatePath[] = "/gateway/device/brisko/classroom/v1/appmanager/getupdate";
// This and the next two are codes of the JSON envelope, not HTTP statuses. An HTTP 403 makes
// QNetworkReply report an error and ends as a network error; only a 403 inside a readable envelope
// counts as a logout.
constexpr int kCodeLogout = 403;
constexpr int kCodeApplied = 2004;
constexpr int kCodeOverlap = 2005;

// Qt drops a raw header whose value is a null array; an empty value still goes out as an empty header.
QByteArray headerValue(const QString &text)
{
    const QByteArray value = text.toLocal8Bit();
    return value.isNull() ? QByteArray("") : value;
}

QJsonObject dataObject(const OUTPUT_PARAM &out) { return out.object.value(QLatin1String("data")).toObject(); }

QString path(const char *constant) { return ZuCourseHttpSession::baseUrl() + QLatin1String(constant); }

} // namespace

ZuCourseHttpSession *ZuCourseHttpSession::getInstance()
{
    // Never destroyed: its network manager must not outlive the application object.
    static ZuCourseHttpSession *const instance = new ZuCourseHttpSession;
    return instance;
}

ZuCourseHttpSession::ZuCourseHttpSession()
    : m_manager(new QNetworkAccessManager(this))
{
}

ZuCourseHttpSession::~ZuCourseHttpSession() = default;

ZuCourseHttpSession::Headers ZuCourseHttpSession::tokenHeaders()
{
    return { { QStringLiteral("access_token"), qApp->property(ZuAppProperty::kToken).toString() } };
}

// With zu-service 1 the result ends in /gateway/device, with another value or none in /gateway,
// because an unset property reads as 0. No slash follows, so whatever is appended must bring its
// own.
QString ZuCourseHttpSession::baseUrl()
{
    QString url = qApp->property(ZuAppProperty::kZuDomain).toString() + QStringLiteral("/gateway");
    if (qApp->property(ZuAppProperty::kZuService).toInt() == 1)
        url += QStringLiteral("/device");
    return url;
}

// The order matters: common headers first, then the caller's map, which can therefore override
// them, then prepare(), since changes to the request after post() have no effect on the reply. The
// reply is returned still running; the caller has to connect to finished and free it, as send()
// and onReply() do.
QNetworkReply *ZuCourseHttpSession::post(
    const QString &url, const QByteArray &body, const Headers &headers, int type, bool log)
{
    QNetworkRequest request { QUrl(url) };
    request.setTransferTimeout(kTransferTimeoutMs);
    if (type == Json)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    else if (type == Form)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    const QString deviceType = ZuMainController::getInstance()
                                   ->getSettingsValue(QStringLiteral("user"), QStringLiteral("devicetype"),
                                       QStringLiteral("client"))
                                   .toString();
    const QString token = qApp->property(ZuAppProperty::kToken).toString();
    const QByteArray timeZone = QTimeZone::systemTimeZoneId();
    request.setRawHeader("device_type", headerValue(deviceType));
    request.setRawHeader("Authorization", headerValue(token));
    request.setRawHeader("Timezone", timeZone);
    if (log) {
        qDebug() << "post====" << "url:" << url;
        qDebug() << "post====" << "body:" << ZuLogRedact::json(body);
        qDebug() << "post====" << "token:" << ZuLogRedact::token(token);
        qDebug() << "post====" << "timezone" << timeZone;
    }
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it)
        request.setRawHeader(it.key().toLocal8Bit(), headerValue(it.value()));
    ZuHttpLimit::prepare(request);
    return ZuHttpLimit::guard(m_manager->post(request, body), ZuHttpLimit::kJsonReply);
}

// Fills out even when it returns false, because the verdicts need the code and texts of a refused
// request. On a parse error only msg is set, so code keeps its initial 0 and the reply reaches its
// verdict as an ordinary failure.
bool ZuCourseHttpSession::isSuccess(const QByteArray &raw, OUTPUT_PARAM &out)
{
    QJsonParseError error;
    const QJsonDocument document = ZuJson::parse(raw, &error);
    if (error.error != QJsonParseError::NoError) {
        out.msg = tr("json format error");
        return false;
    }
    out.object = document.object();
    out.msg = out.object.value(QLatin1String("msg")).toString();
    out.errorMsg = out.object.value(QLatin1String("errorMsg")).toString();
    // toInt() converts no strings: the number 200 passes, while "200" in quotes reads as 0 and
    // counts as a failure.
    out.code = out.object.value(QLatin1String("code")).toInt();
    return out.code == 200;
}

// Ties one reply to one request object and returns while the reply is still running, so the caller
// can connect to the request's finished signal afterwards. The name is kept as a bare pointer
// until the reply arrives, so it has to be a string literal or live as long.
ZuCourseRequest *ZuCourseHttpSession::send(
    const char *name, const QString &url, const QByteArray &body, const Headers &headers, int type, Verdict verdict)
{
    auto *request = new ZuCourseRequest(this);
    QNetworkReply *reply = post(url, body, headers, type, true);
    connect(reply, &QNetworkReply::finished, this,
        [this, reply, request, name, verdict] { onReply(reply, request, name, verdict); });
    return request;
}

// Ends the request on exactly one of three paths: network error, logout or verdict. The error test
// must come before the body is judged, and the 403 test before the verdict, which would report a
// logout as a plain failure.
void ZuCourseHttpSession::onReply(QNetworkReply *reply, ZuCourseRequest *request, const char *name, Verdict verdict)
{
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        qWarning() << name << "network error" << reply->error() << reply->errorString();
        emit signalNetworkError();
        request->finish(ZuCourseRequest::Outcome::NetworkError);
        return;
    }
    const QByteArray raw = reply->readAll();
    qDebug() << name << ZuLogRedact::json(raw);
    OUTPUT_PARAM out;
    const bool ok = isSuccess(raw, out);
    if (!ok && out.code == kCodeLogout) {
        emit signalDeviceLogout();
        request->finish(ZuCourseRequest::Outcome::DeviceLogout, QString(), QJsonValue(), kCodeLogout);
        return;
    }
    (this->*verdict)(request, ok, out);
}

// Common ending for signals of the shape (bool, text, object). Session listeners hear first, then
// the request object, both with the same text and data. A delete refused with code 500, for
// example, emits signalCourseDelete(false, "", data) and finishes as Failed with the same data and
// 500.
void ZuCourseHttpSession::answer(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out, ObjectSignal signal,
    const QString &okText, const QString &failText, bool passEnvelope)
{
    // With passEnvelope the receiver gets the whole reply and must look under "data" itself, but
    // can also read code and msg. Otherwise it gets the payload directly, or an empty object if
    // "data" is no object.
    const QJsonObject data = passEnvelope ? out.object : dataObject(out);
    const QString text = ok ? okText : failText;
    emit(this->*signal)(ok, text, data);
    request->finish(ok ? ZuCourseRequest::Outcome::Succeeded : ZuCourseRequest::Outcome::Failed, text, data, out.code);
}

// --- verdicts of the catalogue --------------------------------------------------------------------

void ZuCourseHttpSession::courseAddVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out)
{
    // An overlap has its own signal, and signalCourseAdd stays silent. The request still finishes
    // as Failed, so its caller tells an overlap from other failures by the code 2005.
    if (!ok && out.code == kCodeOverlap) {
        answer(request, false, out, &ZuCourseHttpSession::signalCourseAddNeedConfirm, QString(),
            QCoreApplication::translate("ZuCourseHttpSession", "所选时间段与其他课程存在冲突"), true);
        return;
    }
    answer(request, ok, out, &ZuCourseHttpSession::signalCourseAdd,
        QCoreApplication::translate("ZuCourseHttpSession", "创建课程成功"),
        QCoreApplication::translate("ZuCourseHttpSession", "创建课程失败"), true);
}

// Shares the overlap signal with courseAddVerdict(), so a listener cannot tell from that signal
// whether adding or editing met the conflict. The request object can, as it belongs to one call.
void ZuCourseHttpSession::courseEditVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out)
{
    if (!ok && out.code == kCodeOverlap) {
        answer(request, false, out, &ZuCourseHttpSession::signalCourseAddNeedConfirm, QString(),
            QCoreApplication::translate("ZuCourseHttpSession", "所选时间段与其他课程存在冲突"), true);
        return;
    }
    answer(request, ok, out, &ZuCourseHttpSession::signalCourseEdit,
        QCoreApplication::translate("ZuCourseHttpSession", "编辑课程成功"),
        QCoreApplication::translate("ZuCourseHttpSession", "编辑课程失败"), true);
}

void ZuCourseHttpSession::calendarListVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out)
{
    answer(request, ok, out, &ZuCourseHttpSession::signalCourseCalendarList);
}

// The payload is an array, which the object signals of answer() cannot carry, so this verdict
// reports by itself. A "data" that is no array counts as an empty one.
void ZuCourseHttpSession::monthCountVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out)
{
    const QJsonArray data = out.object.value(QLatin1String("data")).toArray();
    if (ok) {
        emit signalMonthSectionCount(true, QString(), data);
        request->finish(ZuCourseRequest::Outcome::Succeeded, QString(), data, out.code);
        return;
    }
    // No session signal for a failed count: only its caller hears of it.
    qDebug() << "getMonthSectionCountEEEEE" << out.msg << out.errorMsg;
    request->finish(ZuCourseRequest::Outcome::Failed, out.errorMsg, data, out.code);
}

void ZuCourseHttpSession::courseInfoVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out)
{
    answer(request, ok, out, &ZuCourseHttpSession::signalCourseDetailCourseInfo);
}

void ZuCourseHttpSession::sectionInfoVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out)
{
    answer(request, ok, out, &ZuCourseHttpSession::signalCourseDetailSectionInfo);
}

void ZuCourseHttpSession::courseListVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out)
{
    answer(request, ok, out, &ZuCourseHttpSession::signalCourseList);
}

void ZuCourseHttpSession::courseListMenuVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out)
{
    const QJsonObject data = ok ? dataObject(out) : QJsonObject(); // a failure passes no data at all
    emit signalCourseListOnlyMenu(ok, QString(), data);
    request->finish(ok ? ZuCourseRequest::Outcome::Succeeded : ZuCourseRequest::Outcome::Failed, QString(), data,
        out.code);
}

void ZuCourseHttpSession::courseListSeriesVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out)
{
    answer(request, ok, out, &ZuCourseHttpSession::signalCourseListSeries);
}

void ZuCourseHttpSession::courseListTemporaryVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out)
{
    answer(request, ok, out, &ZuCourseHttpSession::signalCourseListTemporary);
}

// The signal carries the reply code in place of a text, so answer() does not fit. The request
// object gets the code too, and the join dialog uses it there to tell 2001 from other errors.
void ZuCourseHttpSession::joinSearchVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out)
{
    const QJsonObject data = dataObject(out);
    emit signalJoinSearch(ok, out.code, data);
    request->finish(ok ? ZuCourseRequest::Outcome::Succeeded : ZuCourseRequest::Outcome::Failed, QString(), data,
        out.code);
}

// Widening ok makes code 2004 a success, but the code itself is passed on unchanged: a repeated
// apply finishes as Succeeded with 2004. Callers must therefore test the outcome and not compare
// the code with 200.
void ZuCourseHttpSession::applyVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out)
{
    // A second apply (2004) counts as applied.
    answer(request, ok || out.code == kCodeApplied, out, &ZuCourseHttpSession::signalCourseApply, QString(),
        out.errorMsg);
}

void ZuCourseHttpSession::applyCancelVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out)
{
    answer(request, ok, out, &ZuCourseHttpSession::signalCourseApplyCancel,
        tr("Successfully canceled the registration."), tr("Failed to cancel the registration."));
}

void ZuCourseHttpSession::deleteVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out)
{
    answer(request, ok, out, &ZuCourseHttpSession::signalCourseDelete);
}

void ZuCourseHttpSession::validCourseVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out)
{
    emit signalValidCourse(ok, out.errorMsg, out.code);
    request->finish(ok ? ZuCourseRequest::Outcome::Succeeded : ZuCourseRequest::Outcome::Failed, out.errorMsg,
        dataObject(out), out.code);
}

void ZuCourseHttpSession::passwordVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out)
{
    answer(request, ok, out, &ZuCourseHttpSession::signalValidCoursePasswrod, QString(), QString(), true);
}

// The failure text is fixed here and the server's errorMsg is not passed on; stageVerdict() does
// the same. Both judge posts to one endpoint, so the verdict chosen at sending decides which
// signal goes out.
void ZuCourseHttpSession::muteVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out)
{
    answer(request, ok, out, &ZuCourseHttpSession::signalSetCourseMute, QString(),
        QCoreApplication::translate("ZuCourseHttpSession", "抱歉！设置自动静音失败，请重试"));
}

void ZuCourseHttpSession::stageVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out)
{
    answer(request, ok, out, &ZuCourseHttpSession::signalSetCourseStage, QString(),
        QCoreApplication::translate("ZuCourseHttpSession", "抱歉！设置自动上台失败，请重试"));
}

// --- the request catalogue ------------------------------------------------------------------------

ZuCourseRequest *ZuCourseHttpSession::courseAdd(const QByteArray &body, const Headers &headers)
{
    return send("courseAdd", path(API_CLIENT_OPERATE), body, headers, Json, &ZuCourseHttpSession::courseAddVerdict);
}

ZuCourseRequest *ZuCourseHttpSession::courseEdit(const QByteArray &body, const Headers &headers)
{
    return send("courseEdit", path(API_CLIENT_OPERATE), body, headers, Json, &ZuCourseHttpSession::courseEditVerdict);
}

ZuCourseRequest *ZuCourseHttpSession::getCourseCalendarList(const QByteArray &body, const Headers &headers)
{
    return send("getCourseCalendarList", path(API_GET_DAY_SECTION_LIST), body, headers, Json,
        &ZuCourseHttpSession::calendarListVerdict);
}

ZuCourseRequest *ZuCourseHttpSession::getMonthSectionCount(const QByteArray &body, const Headers &headers)
{
    return send("getMonthSectionCount", path(API_GET_MONTH_SECTION_COUNT), body, headers, Json,
        &ZuCourseHttpSession::monthCountVerdict);
}

ZuCourseRequest *ZuCourseHttpSession::getCourseDetailCourseInfo(const QByteArray &body, const Headers &headers)
{
    return send("getCourseDetailCourseInfo", path(API_GET_COURSE_INFO), body, headers, Json,
        &ZuCourseHttpSession::courseInfoVerdict);
}

ZuCourseRequest *ZuCourseHttpSession::getCourseDetailSectionInfo(const QByteArray &body, const Headers &headers)
{
    return send("getCourseDetailSectionInfo", path(API_GET_COURSE_SECTION_INFO), body, headers, Json,
        &ZuCourseHttpSession::sectionInfoVerdict);
}

ZuCourseRequest *ZuCourseHttpSession::getCourseList(const QByteArray &body, const Headers &headers)
{
    return send("getCourseList", path(API_GET_MY_COURSE_LIST), body, headers, Json,
        &ZuCourseHttpSession::courseListVerdict);
}

ZuCourseRequest *ZuCourseHttpSession::getCourseListOnlyMenu(const QByteArray &body, const Headers &headers)
{
    return send("getCourseListOnlyMenu", path(API_GET_MY_COURSE_LIST), body, headers, Json,
        &ZuCourseHttpSession::courseListMenuVerdict);
}

// Uses the same endpoint as getCourseDetailCourseInfo() and getCourseListTemporary(). The separate
// verdicts keep their replies apart, so each reaches only the listeners of its own signal.
ZuCourseRequest *ZuCourseHttpSession::getCourseListSeries(const QByteArray &body, const Headers &headers)
{
    return send("getCourseListSeries", path(API_GET_COURSE_INFO), body, headers, Json,
        &ZuCourseHttpSession::courseListSeriesVerdict);
}

ZuCourseRequest *ZuCourseHttpSession::getCourseListTemporary(const QByteArray &body, const Headers &headers)
{
    return send("getCourseListTemporary", path(API_GET_COURSE_INFO), body, headers, Json,
        &ZuCourseHttpSession::courseListTemporaryVerdict);
}

ZuCourseRequest *ZuCourseHttpSession::getJoinSearch(const QByteArray &body, const Headers &headers)
{
    return send("getJoinSearch", path(API_GET_SIMPLE_COURSE_INFO), body, headers, Json,
        &ZuCourseHttpSession::joinSearchVerdict);
}

ZuCourseRequest *ZuCourseHttpSession::getCourseApply(const QByteArray &body, const Headers &headers)
{
    qDebug() << "////getCourseApply";
    return send("getCourseApply", path(API_CLIENT_APPLY), body, headers, Json, &ZuCourseHttpSession::applyVerdict);
}

ZuCourseRequest *ZuCourseHttpSession::getCourseApplyCancel(const QByteArray &body, const Headers &headers)
{
    qDebug() << "////getCourseApplyCancel";
    return send("getCourseApplyCancel", path(API_CLIENT_APPLY_CANCEL), body, headers, Json,
        &ZuCourseHttpSession::applyCancelVerdict);
}

ZuCourseRequest *ZuCourseHttpSession::getCourseDelete(const QByteArray &body, const Headers &headers)
{
    qDebug() << "////getCourseDelete";
    // The id goes into the query as well; the body is still sent as it is.
    const QString deliverId = ZuJson::parse(body).object().value(QLatin1String("deliverId")).toString();
    QUrl url(path(API_DELETE_PAIR_COURSE));
    // Percent-encoding keeps a & or = inside the id from splitting the query: the id "a&b" becomes
    // deliverId=a%26b. The encoded bytes are plain ASCII, so fromLatin1() loses nothing. A body
    // without a string deliverId gives an empty value.
    url.setQuery(QStringLiteral("deliverId=") + QString::fromLatin1(QUrl::toPercentEncoding(deliverId)));
    return send("getCourseDelete", url.toString(), body, headers, Form, &ZuCourseHttpSession::deleteVerdict);
}

ZuCourseRequest *ZuCourseHttpSession::validCourse(const QByteArray &body, const Headers &headers)
{
    return send("validCourse", path(API_CLIENT_VALID_COURSE), body, headers, Json,
        &ZuCourseHttpSession::validCourseVerdict);
}

ZuCourseRequest *ZuCourseHttpSession::validCoursePasswrod(const QByteArray &body, const Headers &headers)
{
    return send("validCoursePasswrod", path(API_CLIENT_PASSWORD_VALID), body, headers, Json,
        &ZuCourseHttpSession::passwordVerdict);
}

ZuCourseRequest *ZuCourseHttpSession::setCourseMute(const QByteArray &body, const Headers &headers)
{
    return send("setCourseMute", path(API_CLIENT_ROOM_MODIFY), body, headers, Json, &ZuCourseHttpSession::muteVerdict);
}

ZuCourseRequest *ZuCourseHttpSession::setCourseStage(const QByteArray &body, const Headers &headers)
{
    return send("setCourseStage", path(API_CLIENT_ROOM_MODIFY), body, headers, Json,
        &ZuCourseHttpSession::stageVerdict);
}

// --- update check and record images ---------------------------------------------------------------

void ZuCourseHttpSession::checkUpdate()
{
    const QString url = qApp->property(ZuAppProperty::kZuDomain).toString() + QLatin1String(kUpdatePath)
        + QStringLiteral("?appid=") + qApp->property(ZuAppProperty::kZuAppId).toString();
    qDebug() << "url ====" << url;
    QNetworkRequest request { QUrl(url) };
    request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    ZuHttpLimit::prepare(request);
    QNetworkReply *reply = ZuHttpLimit::guard(m_manager->get(request), ZuHttpLimit::kJsonReply);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        const QByteArray raw = reply->readAll();
        qDebug() << "///checkUpdate finished" << ZuLogRedact::json(raw);
        const QJsonObject root = ZuJson::parse(raw).object();
        // A reply without code 200 ends here in silence, so a listener must not rely on
        // signalCheckUpdate to learn that a check is over.
        if (root.value(QLatin1String("code")).toInt() != 200)
            return;
        const QJsonObject data = root.value(QLatin1String("data")).toObject();
        if (!data.value(QLatin1String("has_update")).toBool()) {
            emit signalCheckUpdate(true, QString(), false);
            return;
        }
        // has_update alone does not settle it: the offered version must also be greater than the
        // running one, so an equal or older app_version still reports false.
        const QJsonObject info = data.value(QLatin1String("update_info")).toObject();
        const QString remote = info.value(QLatin1String("app_version")).toString();
        ZuMainController *controller = ZuMainController::getInstance();
        // The dots keep the parts apart for the comparison: joined without them, 1.2.10 and 12.1.0
        // would both read 1210.
        const QString current = controller->getCurrentVersionInfo().join(QLatin1Char('.'));
        qDebug() << "////remoteVersion=" << remote << "currentVersion=" << controller->getVersionInfo() << current;
        // Part by part: 1.2.10 is older than 1.3.0 (the dots matter).
        emit signalCheckUpdate(true, QString(), zu::compareVersions(remote.toStdString(), current.toStdString()) > 0);
    });
}

void ZuCourseHttpSession::downloadRecordImage(const QString &url)
{
    if (url.isEmpty())
        return;
    qDebug() << "///downloadRecordImage" << url;
    // onRecordImage() names the file with the same expression, so the two must stay alike for this
    // check to cover what is written. path() drops a query and baseName() stops at the first dot:
    // /img/ab.c.jpg?v=2 gives ab.
    if (ZuCourse::headCacheFile(QFileInfo(QUrl(url).path()).baseName()).isEmpty()) {
        qWarning() << "downloadRecordImage: the picture's name is no plain file name; nothing is stored";
        // Queued, so the signal comes from the event loop after this call has returned, as it does
        // for a real download. A caller may therefore connect after calling.
        QMetaObject::invokeMethod(
            this, [this] { emit signalDownloadRecordImage(false, QString()); }, Qt::QueuedConnection);
        return;
    }
    // Set only once the check has passed, so onRecordImage() never builds a name from a refused
    // url.
    m_recordImageUrl = url;
    QNetworkRequest request { QUrl(url) };
    ZuHttpLimit::prepare(request);
    QNetworkReply *reply = ZuHttpLimit::guard(m_manager->get(request), ZuHttpLimit::kPicture);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onRecordImage(reply); });
}

void ZuCourseHttpSession::onRecordImage(QNetworkReply *reply)
{
    reply->deleteLater();
    // The latest url names the file, also for a download that started earlier.
    const QString file = ZuCourse::headCacheFile(QFileInfo(QUrl(m_recordImageUrl).path()).baseName());
    // The format is taken from the bytes, and the picture is written as PNG whatever came in.
    // Bytes that do not decode give a null image: nothing is saved and the signal says false,
    // still with the path, whereas a refused url reports an empty path.
    const QImage image = QImage::fromData(reply->readAll());
    const bool saved = !image.isNull() && image.save(file, "PNG");
    emit signalDownloadRecordImage(saved, file);
}
