#include "httpnetworkmanager.h"

#include "downloadfilethread.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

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

void httpNetworkManager::post(const QString &url, const QJsonObject &body, Callback callback)
{
    QNetworkRequest req = request(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = m_network->post(req, QJsonDocument(body).toJson(QJsonDocument::Compact));
    connect(reply, &QNetworkReply::finished, reply, [reply, url, callback] {
        httpResult result;
        result.url = url;
        result.data = reply->readAll();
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
    QNetworkReply *reply = m_network->post(req, QJsonDocument(body).toJson(QJsonDocument::Compact));
    auto *timeout = new ReplyTimeout(reply);
    QTimer::singleShot(kTimeoutMs, timeout, &ReplyTimeout::replyTimeout);
    // One handler for success and failure: an abort, a network error or an HTTP error status all
    // end the request silently.
    connect(reply, &QNetworkReply::finished, reply, [reply, url, callback, failed] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            qDebug() << "snapshot query failed" << reply->error();
            if (failed)
                failed();
            return;
        }
        httpResult result;
        result.url = url;
        result.data = reply->readAll();
        if (callback)
            callback(result);
    });
}

void ReplyTimeout::replyTimeout()
{
    if (auto *reply = qobject_cast<QNetworkReply *>(parent())) {
        qDebug() << "rrrrrrrrrrrrrrrrrrrrr";
        reply->abort();
    }
}
