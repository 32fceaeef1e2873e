#include "httpnetworkmanager.h"

#include "downloadfilethread.h"
#include "zuhttplimit.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

// The body is held whole until the reply ends: a reply past the cap or its time is aborted (the guard
// logs it) and hands on no body. A service that sends a byte now and then must not hold the pages query,
// and the board's load with it, for ever.
QNetworkReply *guarded(QNetworkReply *reply)
{
    ZuHttpLimit::guard(reply, { httpNetworkManager::kMaxReplyBytes, httpNetworkManager::kTimeoutMs });
    // Before the request's own handlers, which may disconnect the reply.
    QObject::connect(reply, &QNetworkReply::errorOccurred, reply, [reply] {
        if (ZuHttpLimit::breachOf(reply) == ZuHttpLimit::Breach::TooLarge)
            qWarning() << "snapshot service reply over" << httpNetworkManager::kMaxReplyBytes
                       << "bytes, dropped:" << reply->url().path();
    });
    return reply;
}

} // namespace

httpNetworkManager::httpNetworkManager(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
}

// A download still running would call back into its requester after it is gone.
httpNetworkManager::~httpNetworkManager()
{
    if (m_downloads)
        m_downloads->shutdown();
}

void httpNetworkManager::downloadFile(const httpFileRequest &request)
{
    if (!m_downloads)
        m_downloads = new DownloadFileThread(this);
    m_downloads->addTask(request);
}

QNetworkRequest httpNetworkManager::request(const QString &url) const
{
    QNetworkRequest request { QUrl(url, QUrl::TolerantMode) };
    // The snapshot service takes no redirects: a redirect could move the token to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const QByteArray token = qApp->property("token").toString().toUtf8();
    if (!token.isEmpty()) {
        request.setRawHeader("Authorization", "Bearer " + token);
        request.setRawHeader("access_token", token);
    }
    return request;
}

httpResult httpNetworkManager::resultOf(QNetworkReply *reply, const QString &url)
{
    httpResult result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.code = status.isValid() ? status.toInt() : -int(reply->error());
    result.url = url;
    if (ZuHttpLimit::breachOf(reply) == ZuHttpLimit::Breach::None)
        result.data = reply->readAll();
    return result;
}

void httpNetworkManager::post(const QString &url, const QJsonObject &body, Callback callback)
{
    QNetworkRequest req = request(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    ZuHttpLimit::prepare(req);
    QNetworkReply *reply = guarded(m_network->post(req, QJsonDocument(body).toJson(QJsonDocument::Compact)));
    connect(reply, &QNetworkReply::finished, reply, [reply, url, callback] {
        const httpResult result = resultOf(reply, url);
        reply->deleteLater();
        if (callback)
            callback(result);
    });
}

void httpNetworkManager::postWithTimeout(
    const QString &url, const QJsonObject &body, Callback callback, std::function<void()> failed)
{
    QNetworkRequest req = request(url);
    req.setRawHeader("Accept", "*/*");
    req.setRawHeader("Accept-Encoding", "gzip, deflate, br");
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = guarded(m_network->post(req, QJsonDocument(body).toJson(QJsonDocument::Compact)));
    auto *timeout = new ReplyTimeout(reply);
    QTimer::singleShot(kTimeoutMs, timeout, &ReplyTimeout::replyTimeout);
    connect(reply, &QNetworkReply::finished, reply, [reply, url, callback] {
        const httpResult result = resultOf(reply, url);
        reply->deleteLater();
        if (callback)
            callback(result);
    });
    // An abort, a network error or an HTTP error status: the reply goes without its callback.
    connect(reply, &QNetworkReply::errorOccurred, reply, [reply, failed](QNetworkReply::NetworkError error) {
        qDebug() << "snapshot query failed" << error;
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
        reply->close();
        reply->deleteLater();
        if (failed)
            failed();
    });
}

void ReplyTimeout::replyTimeout()
{
    if (auto *reply = qobject_cast<QNetworkReply *>(parent())) {
        qDebug() << "rrrrrrrrrrrrrrrrrrrrr";
        reply->abort();
    }
}
