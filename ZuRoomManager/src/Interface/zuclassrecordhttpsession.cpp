/*
 * Posts JSON to the course record gateway and turns each reply into a Qt signal. The public
 * request methods differ only in path, logging and the signal they name; send adds the base
 * address, posts, and on completion emits either signalNetworkError or the named signal with the
 * parsed result. Nothing blocks: a caller connects to the shared instance and gets its answer
 * later from the event loop. The signals carry no request id, so a receiver also hears the answers
 * to other callers' requests of the same kind.
 */
#include "zuclassrecordhttpsession.h"

#include "zuappproperties.h"
#include "zujson.h"
#include "zuhttplimit.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimeZone>

ZuClassRecordHttpSession *ZuClassRecordHttpSession::getInstance()
{
    static ZuClassRecordHttpSession *const instance = new ZuClassRecordHttpSession; // never destroyed
    return instance;
}

// Reads both properties at each call, so a changed domain or service applies from the next request
// on. With service 1 the result ends in /gateway/device; an unset or non-numeric service reads as
// 0 and leaves /device out.
QString ZuClassRecordHttpSession::baseUrl()
{
    QString url = qApp->property(ZuAppProperty::kZuDomain).toString() + QStringLiteral("/gateway");
    if (qApp->property(ZuAppProperty::kZuService).toInt() == 1)
        url += QStringLiteral("/device");
    return url;
}

namespace {
// Qt drops a raw header whose value is a null array; an empty token still goes out as an empty header.
QByteArray headerValue(const QString &text)
{
    const QByteArray value = text.toLocal8Bit();
    return value.isNull() ? QByteArray("") : value;
}
} // namespace

// The manager is made for this one request and its parent lives as long as the process, so whoever
// calls this must delete both reply and manager after the reply has finished, as send does. A type
// other than Json or Form sets no content type.
QNetworkReply *ZuClassRecordHttpSession::post(
    const QString &url, const QByteArray &body, const Headers &headers, int type, bool log)
{
    auto *manager = new QNetworkAccessManager(this);
    QNetworkRequest request { QUrl(url) };
    // A transfer that makes no progress for 5000 ms is aborted; the reply then finishes with an
    // error, which send reports as signalNetworkError.
    request.setTransferTimeout(5000);
    if (type == Json)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    else if (type == Form)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    const QByteArray token = headerValue(qApp->property(ZuAppProperty::kToken).toString());
    const QByteArray timeZone = QTimeZone::systemTimeZone().id();
    request.setRawHeader("device_type", "client");
    request.setRawHeader("Authorization", token);
    request.setRawHeader("Timezone", timeZone);
    if (log) {
        // The token is a secret: its length only.
        qDebug() << "post====" << "url:" << url;
        qDebug() << "post====" << "body:" << body;
        qDebug() << "post====" << "token length:" << token.size();
        qDebug() << "post====" << "timezone" << timeZone;
    }
    // Set after the fixed headers, so a caller's entry with one of their names replaces the value
    // above.
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it)
        request.setRawHeader(it.key().toLocal8Bit(), headerValue(it.value()));
    ZuHttpLimit::prepare(request);
    return ZuHttpLimit::guard(manager->post(request, body), ZuHttpLimit::kJsonReply);
}

// Fills root and msg in either case. {"code":200} succeeds with an empty msg;
// {"code":500,"errorMsg":"x"} fails with msg "x", since errorMsg is used only when msg is empty.
// The code must be a JSON number: the string "200" reads as 0 and fails.
bool ZuClassRecordHttpSession::isSuccess(const QByteArray &body, QJsonObject &root, QString &msg)
{
    QJsonParseError error;
    const QJsonDocument document = ZuJson::parse(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        msg = QCoreApplication::translate("ZuClassRecordHttpSession", "json format error");
        root = QJsonObject();
        return false;
    }
    root = document.object();
    msg = root.value(QStringLiteral("msg")).toString();
    const QString errorMsg = root.value(QStringLiteral("errorMsg")).toString();
    if (msg.isEmpty())
        msg = errorMsg;
    return root.value(QStringLiteral("code")).toInt() == 200;
}

// bodyLogTag is kept as a bare pointer until the reply finishes, so it must be a string literal or
// null; null leaves the reply body out of the log.
void ZuClassRecordHttpSession::send(
    const char *path, const QByteArray &body, const Headers &headers, bool log, Answer answer, const char *bodyLogTag)
{
    QNetworkReply *reply = post(baseUrl() + QLatin1String(path), body, headers, Json, log);
    QNetworkAccessManager *manager = reply->manager();
    connect(reply, &QNetworkReply::finished, this, [this, reply, manager, answer, bodyLogTag] {
        // Qt also reports HTTP statuses such as 404 or 500 as errors, so their bodies are not
        // parsed and the request's own signal is not emitted.
        if (reply->error() != QNetworkReply::NoError) {
            emit signalNetworkError();
        } else {
            const QByteArray bytes = reply->readAll();
            if (bodyLogTag)
                qDebug() << bodyLogTag << bytes;
            QJsonObject root;
            QString msg;
            const bool ok = isSuccess(bytes, root, msg);
            (this->*answer)(ok, msg, root.value(QStringLiteral("data")).toObject());
        }
        // This runs inside the reply's own finished signal, so deletion has to wait for the event
        // loop.
        reply->deleteLater();
        manager->deleteLater();
    });
}

void ZuClassRecordHttpSession::setJoinCourse(const QByteArray &body, const Headers &headers)
{
    send(ZuClassRecordPath::kJoin, body, headers, true, &ZuClassRecordHttpSession::signalSetJoinCourse, nullptr);
}

void ZuClassRecordHttpSession::setFlushCourse(const QByteArray &body, const Headers &headers)
{
    send(ZuClassRecordPath::kFlush, body, headers, false, &ZuClassRecordHttpSession::signalSetFlushCourse, nullptr);
}

void ZuClassRecordHttpSession::setRemoveCourse(const QByteArray &body, const Headers &headers)
{
    send(ZuClassRecordPath::kRemove, body, headers, true, &ZuClassRecordHttpSession::signalSetRemoveCourse,
        "removecourse");
}

void ZuClassRecordHttpSession::setExitCourse(const QByteArray &body, const Headers &headers)
{
    send(ZuClassRecordPath::kExit, body, headers, true, &ZuClassRecordHttpSession::signalSetExitCourse, nullptr);
}

void ZuClassRecordHttpSession::setExtendCourse(const QByteArray &body, const Headers &headers)
{
    send(ZuClassRecordPath::kExtend, body, headers, true, &ZuClassRecordHttpSession::signalSetExtendCourse, nullptr);
}

void ZuClassRecordHttpSession::addPointInfo(const QByteArray &body, const Headers &headers)
{
    send(ZuClassRecordPath::kPoint, body, headers, true, &ZuClassRecordHttpSession::signalAddPointInfo,
        "addPointInfo reply");
}
