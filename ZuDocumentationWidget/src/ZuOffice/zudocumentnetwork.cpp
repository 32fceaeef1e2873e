/*
 * Runs the requests to the document service and reports each outcome by signal. Small JSON answers
 * go through finishEnvelope, which reduces them to ok, data and message; files go through
 * download, which streams them to disk. Steps are chained: a successful upload starts getPrewUrl
 * with the returned id, and a successful conversion starts getPdfFile with the returned address,
 * both ending in sigGetPrewUrl. The lambdas carry the caller's path and info along unchanged, so a
 * receiver can tell which request a signal answers.
 */
#include "zudocumentnetwork.h"

#include "zudocumentframe.h"
#include "zuhttplimit.h"
#include "zujson.h"

#include <QDebug>
#include <QDir>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <memory>

namespace {

const char kUploadPath[] = "/oss/osstest";
const char kPreviewPath[] = "/oss/zuoffice";
const char kConvertPath[] = "/oss/wordChangePdf";
// Replaced by setHost before the first request.
const char kDefaultHost[] = "http://127.0.0.1";

// Suffixes a received record's url may put into a file name.
const QStringList kReceivedSuffixes = { QStringLiteral("pdf"), QStringLiteral("png"), QStringLiteral("jpg"),
    QStringLiteral("jpeg"), QStringLiteral("bmp"), QStringLiteral("svg") };

// A value without an enumerator has a null key, which becomes an empty string here.
QString errorName(QNetworkReply::NetworkError error)
{
    return QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error));
}

// The name goes into a quoted header field without escaping, so it must contain no quotes; the
// callers pass literals.
QHttpPart textPart(const QString &name, const QString &value)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain"));
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(name));
    part.setBody(value.toUtf8());
    return part;
}

// One download's state: the body streams into a temporary file beside the target.
struct Transfer
{
    explicit Transfer(const QString &path)
        : file(path)
    {
    }
    // Nothing appears under the target name until commit(); an uncommitted file is discarded when
    // this object is destroyed.
    QSaveFile file;
    QString refusal; // set once the download is given up; nothing is kept
};

} // namespace

ZuDocumentNetwork::ZuDocumentNetwork(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Without a data location m_tempDir stays empty, and download() then refuses every request.
    if (!appData.isEmpty()) {
        m_tempDir = appData + QStringLiteral("/docTemp/");
        QDir dir(m_tempDir);
        // The folder path is the same for each instance, so creating a second one also deletes
        // files whose paths the first has handed out.
        if (dir.exists())
            dir.removeRecursively();
        QDir().mkpath(m_tempDir);
    }
    qInfo() << "m_tempDir " << m_tempDir;
    setHost(QString::fromLatin1(kDefaultHost));
}

void ZuDocumentNetwork::setHost(const QString &host)
{
    m_host = host;
    m_uploadUrl = QUrl(host + QLatin1String(kUploadPath));
    m_previewUrl = QUrl(host + QLatin1String(kPreviewPath));
    m_convertUrl = QUrl(host + QLatin1String(kConvertPath));
}

void ZuDocumentNetwork::setResourceHosts(const QStringList &hosts) { m_resourceHosts = hosts; }

bool ZuDocumentNetwork::isAllowedUrl(const QUrl &url) const
{
    return ZuHttpLimit::isAllowedHost(url, m_host, m_resourceHosts);
}

// No local file is read here. The service gets the document's address in "inUrl" and the "md5"
// from info; path is only logged and handed on as the file name for the preview signal.
void ZuDocumentNetwork::uploadFile(const QString &path, const QString &url, bool asUrl, const QJsonObject &info)
{
    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    multiPart->append(textPart(QStringLiteral("inUrl"), url));
    multiPart->append(textPart(QStringLiteral("md5"), info.value(QStringLiteral("md5")).toString()));
    qInfo() << "=====" << path << asUrl;
    QNetworkRequest request(m_uploadUrl);
    ZuHttpLimit::prepare(request);
    QNetworkReply *reply = ZuHttpLimit::guard(m_network->post(request, multiPart), ZuHttpLimit::kUpload);
    // The body must live until the request is done, and post() does not take ownership of it, so
    // the reply becomes its parent and frees it.
    multiPart->setParent(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, path, url, info] {
        finishEnvelope(reply, "upload", [this, path, url, info](const Envelope &answer) {
            if (answer.ok) {
                // This only starts the next request; its answer comes through the event loop, so
                // sigUploadFile is emitted before the preview result.
                getPrewUrl(answer.data, path, url, info);
                emit sigUploadFile(true, QString(), answer.data);
            } else {
                emit sigUploadFile(false, answer.message, answer.data);
            }
        });
    });
}

// The id from the upload is sent as "name", and the data of the answer is emitted as the preview
// address.
void ZuDocumentNetwork::getPrewUrl(
    const QString &id, const QString &fileName, const QString &changedUrl, const QJsonObject &extrenInfo)
{
    postJson(m_previewUrl, QJsonObject { { QStringLiteral("name"), id } }, "preview",
        [this, fileName, changedUrl, extrenInfo](const Envelope &answer) {
            if (answer.ok)
                emit sigGetPrewUrl(true, QString(), answer.data, fileName, changedUrl, extrenInfo);
            else
                emit sigGetPrewUrl(false, answer.message, answer.data, fileName, changedUrl, extrenInfo);
        });
}

void ZuDocumentNetwork::changedWord2Pdf(const QString &path, const QString &url, const QJsonObject &info)
{
    // On success the answer's data is the address of the PDF, which download() checks against the
    // allowed hosts like any other address.
    postJson(m_convertUrl, QJsonObject { { QStringLiteral("url"), url } }, "conversion",
        [this, path, url, info](const Envelope &answer) {
            if (answer.ok)
                getPdfFile(path, answer.data, info);
            else // the opener learns of a failed conversion as of a failed download
                emit sigGetPrewUrl(false, answer.message, QString(), path, url, info);
        });
}

// Here sigGetPrewUrl carries the local file as its url and the PDF's remote address as changedUrl;
// after a failed conversion changedUrl is the word document's address instead.
void ZuDocumentNetwork::getPdfFile(const QString &path, const QString &url, const QJsonObject &info)
{
    download(url, newTempPath(QStringLiteral("pdf")), [this, path, url, info](bool ok, const QString &localPath) {
        emit sigGetPrewUrl(ok, QString(), localPath, path, url, info);
    });
}

void ZuDocumentNetwork::getReceiveFileUrl(
    const QString &name, const QString &url, const QString &uuid, const QString &suffix, const QJsonObject &wgtInfo)
{
    const QString lower = suffix.toLower();
    // The suffix becomes part of a local path, so only listed ones get through, compared in lower
    // case: "PDF" is stored as "pdf". The refusal signal is emitted before this method returns.
    if (!kReceivedSuffixes.contains(lower)) {
        qWarning() << "received document refused: unknown suffix" << suffix;
        emit sigGetReceiveFileUrl(false, QString(), QString(), name, url, uuid, wgtInfo);
        return;
    }
    download(url, newTempPath(lower), [this, name, url, uuid, wgtInfo](bool ok, const QString &localPath) {
        emit sigGetReceiveFileUrl(ok, QString(), localPath, name, url, uuid, wgtInfo);
    });
}

// The pointer in what is kept until the answer arrives, so it must outlive the request, as a
// string literal does.
void ZuDocumentNetwork::postJson(const QUrl &endpoint, const QJsonObject &body, const char *what, EnvelopeHandler done)
{
    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    ZuHttpLimit::prepare(request);
    QNetworkReply *reply = ZuHttpLimit::guard(m_network->post(request, QJsonDocument(body).toJson(QJsonDocument::Indented)),
        ZuHttpLimit::kJsonReply);
    connect(reply, &QNetworkReply::finished, this,
        [this, reply, what, done = std::move(done)] { finishEnvelope(reply, what, done); });
}

// Shared end of upload, preview and conversion. Success needs both a transport without error and a
// numeric "code" of 200; the text "200" reads as 0 and fails. done runs exactly once, for failures
// too.
void ZuDocumentNetwork::finishEnvelope(QNetworkReply *reply, const char *what, const EnvelopeHandler &done)
{
    // Deletion is deferred because this runs inside the reply's own finished signal.
    reply->deleteLater();
    const QByteArray body = reply->readAll();
    qInfo() << "======================>" << what << errorName(reply->error()) << reply->errorString() << body;
    const QJsonObject object = ZuJson::parse(body).object();
    Envelope answer;
    answer.data = object.value(QStringLiteral("data")).toString();
    answer.message = object.value(QStringLiteral("msg")).toString();
    // A transport failure fails the request by itself, whatever its body says.
    answer.ok = reply->error() == QNetworkReply::NoError && object.value(QStringLiteral("code")).toInt() == 200;
    // The service's own message takes precedence; the transport's text only fills an empty one.
    if (!answer.ok && answer.message.isEmpty() && reply->error() != QNetworkReply::NoError)
        answer.message = reply->errorString();
    done(answer);
}

// A fresh UUID keeps downloads of equally named documents apart and keeps the remote name out of
// the path.
QString ZuDocumentNetwork::newTempPath(const QString &suffix) const
{
    return m_tempDir + QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('.') + suffix;
}

void ZuDocumentNetwork::download(const QString &url, const QString &localPath, DownloadHandler done)
{
    const QUrl address(url);
    if (m_tempDir.isEmpty() || !isAllowedUrl(address)) {
        qWarning() << "document download refused: not an address of the service or a resource host";
        // Here done runs before download() returns; otherwise it runs from the reply's finished
        // signal.
        done(false, QString());
        return;
    }
    QNetworkRequest request(address);
    // Under this policy a redirect waits until redirectAllowed is emitted. Without it the host
    // check would cover the first address only.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    ZuHttpLimit::prepare(request);
    // No total deadline: a large document on a slow link takes its time, but a server that stops sending
    // (or drips) is given up on, and so is one that sends past the cap.
    QNetworkReply *reply = ZuHttpLimit::guard(m_network->get(request), ZuHttpLimit::download(kMaxDownloadBytes));
    auto transfer = std::make_shared<Transfer>(localPath);
    connect(reply, &QNetworkReply::redirected, this, [this, reply, transfer](const QUrl &target) {
        if (isAllowedUrl(target)) {
            emit reply->redirectAllowed();
            return;
        }
        qWarning() << "document download refused: redirected off the allowed hosts";
        // Set before abort(), which makes the reply finish: the finished handler reads this
        // reason, and it would otherwise log just a cancelled operation.
        transfer->refusal = QStringLiteral("redirect refused");
        reply->abort();
    });
    // Used by readyRead and once more by finished. The chunk is read before the checks, so
    // unwanted bytes are dropped rather than piling up in the reply.
    const auto take = [reply, transfer] {
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty())
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!transfer->refusal.isEmpty() || status < 200 || status >= 300)
            return; // a redirect's or an error's body is not the file
        // The file is opened at the first usable chunk, so a refused or failed request creates
        // none.
        if (!transfer->file.isOpen() && !transfer->file.open(QIODevice::WriteOnly)) {
            qWarning() << "document file could not be written:" << transfer->file.errorString();
            transfer->refusal = QStringLiteral("file not written");
            reply->abort();
            return;
        }
        // A short write, as on a full disk, ends the transfer, since the file would have a gap.
        if (transfer->file.write(chunk) != chunk.size()) {
            transfer->refusal = QStringLiteral("file not written");
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::readyRead, this, take);
    connect(reply, &QNetworkReply::finished, this, [reply, transfer, take, done = std::move(done)] {
        reply->deleteLater();
        take(); // bytes that came with the end and were not announced by readyRead yet
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The first failure found is kept: our own refusal, then the transport error, the status,
        // and finally opening and committing the file. Each later step runs only while error is
        // still empty, so commit() is not reached after a failure.
        QString error = transfer->refusal;
        if (error.isEmpty() && reply->error() != QNetworkReply::NoError)
            error = reply->errorString();
        if (error.isEmpty() && (status < 200 || status >= 300))
            error = QStringLiteral("HTTP status %1").arg(status);
        // An empty body still makes a (empty) file.
        if (error.isEmpty() && !transfer->file.isOpen() && !transfer->file.open(QIODevice::WriteOnly))
            error = QStringLiteral("file not written");
        if (error.isEmpty() && !transfer->file.commit())
            error = QStringLiteral("file not written");
        if (!error.isEmpty()) { // the reason goes to the log; the signal says false with no path
            transfer->file.cancelWriting();
            qWarning() << "document download failed:" << error;
            done(false, QString());
            return;
        }
        done(true, transfer->file.fileName());
    });
}
