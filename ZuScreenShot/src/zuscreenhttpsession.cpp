/*
 * Sends the screenshot tool's HTTP requests to the gateway and reads its JSON answers. Every
 * request gets a network manager of its own, which releaseReply discards together with the reply.
 * Handlers first ask replyFailed, which reports and releases a failed reply, then pass the body to
 * checkReply and release the reply themselves.
 */
#include "zuscreenhttpsession.h"

#include "zuappproperties.h"
#include "zujson.h"
#include "zuhttplimit.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {
// Goes into both the content type header and the multipart body; the two must match or the server
// cannot split the parts.
const QByteArray kBoundary = QByteArrayLiteral("--------GI3Ef1ei4KM7KM7ae0ei4ei4ei4ae0");
}

ZuScreenHttpSession *ZuScreenHttpSession::instance()
{
    static ZuScreenHttpSession *session = new ZuScreenHttpSession;
    return session;
}

QString ZuScreenHttpSession::baseUrl() const
{
    // Read at each call, so a changed domain property applies from the next request.
    return qApp->property(ZuAppProperty::kZuDomain).toString() + QStringLiteral("/gateway");
}

QNetworkReply *ZuScreenHttpSession::post(const QString &url, const QByteArray &body, const Headers &headers,
                                         Kind kind)
{
    // The caller has to pass the reply to releaseReply, or this manager stays until the session
    // goes.
    auto *manager = new QNetworkAccessManager(this);
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(5000);
    request.setHeader(QNetworkRequest::ContentTypeHeader, kind == Json ? QStringLiteral("application/json")
                                                                       : QStringLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("device_type", "client");
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key().toLocal8Bit(), it.value().toLocal8Bit());
    ZuHttpLimit::prepare(request);
    return ZuHttpLimit::guard(manager->post(request, body), ZuHttpLimit::kJsonReply);
}

QNetworkReply *ZuScreenHttpSession::uploadPicture(const QString &path)
{
    QNetworkRequest request{QUrl(baseUrl() + QStringLiteral("/basic/oss/osssimple/display?convertType=1"))};
    request.setRawHeader("access_token", qApp->property(ZuAppProperty::kToken).toString().toUtf8());
    request.setRawHeader("device_type", "client");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("multipart/form-data; boundary=") + kBoundary);
    request.setTransferTimeout(m_uploadTimeoutMs);

    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    multi->setBoundary(kBoundary);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/png"));
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"files\"; filename=\"%1\"").arg(QFileInfo(path).fileName()));
    // The file belongs to the multipart and the multipart, further down, to the reply: the data is
    // read while sending, so both must live until the reply is deleted.
    auto *file = new QFile(path, multi);
    file->open(QIODevice::ReadOnly);
    part.setBodyDevice(file);
    multi->append(part);

    ZuHttpLimit::prepare(request);
    auto *manager = new QNetworkAccessManager;
    QNetworkReply *reply = ZuHttpLimit::guard(manager->post(request, multi), ZuHttpLimit::kUpload);
    multi->setParent(reply);
    return reply;
}

QString ZuScreenHttpSession::uploadAndWait(const QString &path)
{
    QNetworkReply *reply = uploadPicture(path);
    QString url;
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, [&] {
        if (!replyFailed(reply)) {
            ReplyResult result;
            // An absent or empty data array yields an empty string, the same result as a refused
            // reply.
            if (checkReply(reply->readAll(), result))
                url = result.json.value(QStringLiteral("data")).toArray().at(0).toString();
            releaseReply(reply);
        }
        loop.exit(1);
    });
    // Other events keep running during this wait, so slots of the caller may be entered again
    // before it returns.
    loop.exec();
    return url;
}

void ZuScreenHttpSession::addPointInfo(const QByteArray &body, const Headers &headers)
{
    QNetworkReply *reply =
        post(baseUrl() + QStringLiteral("/basic/deliverClass/add/screenshot/info"), body, headers, Json);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // On a network error signalNetworkError alone is emitted; signalAddPointInfo follows only
        // when an answer arrived, with ok false if it was refused or unreadable.
        if (replyFailed(reply))
            return;
        ReplyResult result;
        const bool ok = checkReply(reply->readAll(), result);
        emit signalAddPointInfo(ok, QString(), result.json.value(QStringLiteral("data")).toObject());
        releaseReply(reply);
    });
}

bool ZuScreenHttpSession::checkReply(const QByteArray &raw, ReplyResult &result) const
{
    QJsonParseError error;
    const QJsonDocument document = ZuJson::parse(raw, &error);
    if (error.error != QJsonParseError::NoError) {
        result.msg = tr("json format error");
        return false;
    }
    result.json = document.object();
    result.msg = result.json.value(QStringLiteral("msg")).toString();
    result.errorMsg = result.json.value(QStringLiteral("errorMsg")).toString();
    // A missing code reads as 0 and so counts as failure; json, msg and errorMsg are filled for a
    // refused answer as well.
    result.code = result.json.value(QStringLiteral("code")).toInt();
    return result.code == 200;
}

bool ZuScreenHttpSession::replyFailed(QNetworkReply *reply)
{
    if (reply->error() == QNetworkReply::NoError)
        return false;
    emit signalNetworkError();
    releaseReply(reply);
    return true;
}

// Deletion is deferred because this runs inside handlers of the reply's own finished signal.
void ZuScreenHttpSession::releaseReply(QNetworkReply *reply)
{
    if (reply->manager())
        reply->manager()->deleteLater();
    reply->deleteLater();
}
