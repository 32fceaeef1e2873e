/*
 * Builds, sends and judges HTTP requests from one set of process-wide connection settings. The
 * settings are read when a request is built, so they must be in place by then, and later changes
 * don't reach it. When a reply fails, parseGetReply or parsePostReply sends the request once more,
 * to the fallback address if one is set, and ties the new reply to the same slot. The reply's
 * dynamic properties carry what that second try needs and mark it as the last. Bodies that are to
 * be read go to isNewSuccess, which fills an OUTPUT_PARAM.
 */
#include "cnetworkhandle.h"
#include "zuappproperties.h"
#include "zuhttplimit.h"
#include "zujson.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUuid>

namespace {

// Used in both the multipart body and its Content-Type header; if the two differed, the server
// could not find the parts.
const QByteArray kBoundary = QByteArrayLiteral("--------GI3Ef1ei4KM7KM7ae0ei4ei4ei4ae0");

struct ConnectionSettings
{
    QString organization;
    QString version;
    QString hostDomain;
    // Host for the second try; when empty, the retry goes to the domain again.
    QString hostAddress;
    // Start of each request URL. It equals hostDomain except while a retry is being built and
    // sent.
    QString currentHost;
    QString commonPath;
};

// Made on first use; the function-local static is safe against two threads arriving at once.
ConnectionSettings &settings()
{
    static ConnectionSettings instance;
    return instance;
}

void assignIfChanged(QString &stored, const QString &value)
{
    if (stored != value)
        stored = value;
}

// Qt drops a raw header whose value is a null array; the platform expects these present, even empty.
QByteArray headerValue(const QString &text)
{
    QByteArray value = text.toUtf8();
    if (value.isNull())
        value = QByteArray("");
    return value;
}

QString newUuidText()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

} // namespace

// Set by dynamic initialisation, so static objects in other source files must not read it while
// they are constructed. The value differs at each start.
const QString CNetWorkHandle::m_uuid = newUuidText();

CNetWorkHandle::CNetWorkHandle(QObject *parent)
    : QObject(parent)
{
}

CNetWorkHandle::~CNetWorkHandle() = default;

void CNetWorkHandle::setClientHost(const QString &host, const QString &address)
{
    ConnectionSettings &s = settings();
    s.hostDomain = host;
    s.hostAddress = address;
    s.currentHost = host;
}

void CNetWorkHandle::setClientOrganization(const QString &organization)
{
    assignIfChanged(settings().organization, organization);
}

void CNetWorkHandle::setClientVersion(const QString &version)
{
    assignIfChanged(settings().version, version);
}

void CNetWorkHandle::setCommonPath(const QString &path)
{
    assignIfChanged(settings().commonPath, path);
}

QString CNetWorkHandle::clientCurHost()
{
    return settings().currentHost;
}

QString CNetWorkHandle::clientHostDomain()
{
    return settings().hostDomain;
}

QString CNetWorkHandle::clientHostIp()
{
    return settings().hostAddress;
}

QString CNetWorkHandle::clientOrganization()
{
    return settings().organization;
}

QString CNetWorkHandle::clientVersion()
{
    return settings().version;
}

QString CNetWorkHandle::commonPath()
{
    return settings().commonPath;
}

void CNetWorkHandle::initNetWork()
{
    // The warm-up GET to a third-party address is left out: nothing depends on it, and it would
    // contact an outside server at every start.
}

void CNetWorkHandle::setStandardHeaders(QNetworkRequest &request) const
{
    const ConnectionSettings &s = settings();
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader(QByteArrayLiteral("organization"), headerValue(s.organization));
    request.setRawHeader(QByteArrayLiteral("version"), headerValue(s.version));
    // Read for each request, so a new token takes effect with the next one.
    const QString token = qApp ? qApp->property(ZuAppProperty::kToken).toString() : QString();
    request.setRawHeader(QByteArrayLiteral("access_token"), headerValue(token));
    request.setRawHeader(QByteArrayLiteral("device_type"), QByteArrayLiteral("client"));
}

QNetworkRequest CNetWorkHandle::generateRequest(const QString &path, const QString &prefix)
{
    const QString middle = prefix.isEmpty() ? settings().commonPath : prefix;
    QNetworkRequest request(QUrl(settings().currentHost + middle + path));
    setStandardHeaders(request);
    return request;
}

QNetworkRequest CNetWorkHandle::generateRequestV2(const QString &path)
{
    QNetworkRequest request(QUrl(settings().currentHost + path));
    setStandardHeaders(request);
    return request;
}

QUrl CNetWorkHandle::generateUrl(const QString &path)
{
    return QUrl(settings().currentHost + settings().commonPath + path);
}

QNetworkAccessManager *CNetWorkHandle::getManager()
{
    return new QNetworkAccessManager(this);
}

// Deletion is deferred, so this can be called from the reply's own finished slot. It relies on one
// manager per request: other replies of a shared manager would be deleted too.
void CNetWorkHandle::deleteReply(QNetworkReply *reply)
{
    if (!reply)
        return;
    if (QNetworkAccessManager *manager = reply->manager())
        manager->deleteLater();
    else
        reply->deleteLater();
}

// The caller must set "url" and "updata" on the returned reply, or parsePostReply has nothing to
// send again.
QNetworkReply *CNetWorkHandle::postJson(const QNetworkRequest &request, const QByteArray &body)
{
    qInfo().noquote() << "POST" << request.url().path();
    QNetworkRequest bounded = request;
    ZuHttpLimit::prepare(bounded);
    return ZuHttpLimit::guard(getManager()->post(bounded, body), ZuHttpLimit::kJsonReply);
}

// An array succeeds with code left at 0. For an object, msg is read before code is looked for, so
// a reply without a code fails but keeps its message. Code must be a JSON number, since toInt
// turns the string "200" into 0. With code 401 the result is false, with code, msg and errorMsg
// filled and jsonObject left empty.
bool CNetWorkHandle::isNewSuccess(const QByteArray &body, OUTPUT_PARAM &out)
{
    QJsonParseError error {};
    const QJsonDocument document = ZuJson::parse(body, &error);
    if (error.error != QJsonParseError::NoError) {
        out.msg = tr("Connect server fail");
        qWarning().noquote() << "reply parse error" << int(error.error) << out.msg;
        return false;
    }
    if (document.isArray()) {
        out.jsonArray = document.array();
        return true;
    }
    const QJsonObject object = document.object();
    out.msg = object.value(QStringLiteral("msg")).toString();
    if (!object.contains(QStringLiteral("code")))
        return false;
    out.code = object.value(QStringLiteral("code")).toInt();
    if (out.code == 200) {
        out.jsonObject = object;
        return true;
    }
    out.errorMsg = object.value(QStringLiteral("errorMsg")).toString();
    return false;
}

// True does not mean success: it is also returned for a null reply and for a retry that failed, so
// the caller must check for both. After false the reply is due for deletion and must not be used,
// and the slot runs again for the retry.
bool CNetWorkHandle::parseGetReply(QObject *receiver, QNetworkReply *reply, const char *slot)
{
    if (!reply || reply->error() == QNetworkReply::NoError)
        return true;
    // Letting a failed retry through ends the cycle after two tries and leaves the handler to
    // report the failure.
    if (reply->property("retry").isValid())
        return true;
    qWarning() << reply->error() << reply->errorString();
    retryGet(receiver, reply->property("url").toString(), slot);
    deleteReply(reply);
    return false;
}

bool CNetWorkHandle::parsePostReply(QObject *receiver, QNetworkReply *reply, const char *slot)
{
    if (!reply || reply->error() == QNetworkReply::NoError)
        return true;
    if (reply->property("retry").isValid())
        return true;
    qWarning() << "QNetworkError-----------------" << reply->error() << reply->errorString();
    // "url" must hold the path alone, because the retry puts the host and common path in front
    // again. "updata" must not be empty, or retryPost refuses to send.
    retryPost(receiver, reply->property("url").toString(), reply->property("updata").toByteArray(), slot);
    deleteReply(reply);
    return false;
}

void CNetWorkHandle::retryGet(QObject *receiver, const QString &path, const char *slot)
{
    const QString slotText = slot ? QString::fromLatin1(slot) : QString();
    if (!receiver || path.isEmpty() || slotText.isEmpty()) {
        qWarning().noquote() << QStringLiteral("retryGet err: %1,%2").arg(path, slotText);
        return;
    }
    // currentHost is switched because generateUrl reads it, and put back before control returns to
    // the event loop, so other requests made on this thread keep using the domain.
    ConnectionSettings &s = settings();
    if (!s.hostAddress.isEmpty())
        s.currentHost = s.hostAddress;
    QNetworkAccessManager *manager = new QNetworkAccessManager(this);
    QNetworkRequest request(generateUrl(path));
    ZuHttpLimit::prepare(request);
    QNetworkReply *reply = ZuHttpLimit::guard(manager->get(request), ZuHttpLimit::kJsonReply);
    // The string form of connect is needed because the slot arrives as text, which must come from
    // the SLOT macro.
    QObject::connect(reply, SIGNAL(finished()), receiver, slot);
    reply->setProperty("retry", true);
    s.currentHost = s.hostDomain;
    qInfo().noquote() << "retryGet fun:" << slotText;
}

void CNetWorkHandle::retryPost(QObject *receiver, const QString &path, const QByteArray &body, const char *slot)
{
    const QString slotText = slot ? QString::fromLatin1(slot) : QString();
    if (!receiver || path.isEmpty() || slotText.isEmpty() || body.isEmpty()) {
        qWarning().noquote() << QStringLiteral("retryPost err: %1,%2,").arg(path, slotText) << body;
        return;
    }
    ConnectionSettings &s = settings();
    if (!s.hostAddress.isEmpty())
        s.currentHost = s.hostAddress;
    // The switch of host must come before this line, since generateRequest copies currentHost into
    // the URL. The empty prefix selects the common path.
    QNetworkReply *reply = postJson(generateRequest(path, QString()), body);
    QObject::connect(reply, SIGNAL(finished()), receiver, slot);
    reply->setProperty("retry", true);
    s.currentHost = s.hostDomain;
    qInfo().noquote() << "retryPost fun:" << slotText;
}

// Only prepares the upload: the caller posts multiPart with the returned request and keeps it
// alive until the reply has finished. The standard headers, including the token, are not set here.
QNetworkRequest CNetWorkHandle::uploadFile(const QByteArray &bytes, QHttpMultiPart *multiPart, const QString &url)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"file\"; filename=\"jpg\""));
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/png"));
    part.setBody(bytes);
    multiPart->setBoundary(kBoundary);
    multiPart->append(part);
    QNetworkRequest request { QUrl(url) };
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("multipart/form-data; boundary=") + kBoundary);
    return request;
}

QNetworkRequest CNetWorkHandle::uploadFile(const QString &filePath, QHttpMultiPart *multiPart, const QString &url)
{
    auto *file = new QFile(filePath, multiPart); // stays open until the body is sent; freed with it
    if (!file->open(QIODevice::ReadOnly))
        qWarning().noquote() << "upload file not readable:" << QFileInfo(filePath).fileName();
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(QFileInfo(filePath).fileName()));
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/png"));
    // The body is read from the open file during sending, so the file is not loaded whole
    // beforehand.
    part.setBodyDevice(file);
    multiPart->setBoundary(kBoundary);
    multiPart->append(part);
    QNetworkRequest request { QUrl(url) };
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("multipart/form-data; boundary=") + kBoundary);
    return request;
}
