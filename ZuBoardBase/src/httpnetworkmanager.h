#pragma once

// The board's small HTTP client for the snapshot service. Requests, replies and callbacks run on the
// manager's thread (the GUI thread); downloads run on a thread of their own, which the destructor ends
// and joins. Every request carries the application property "token" as
// "Authorization" (bearer) and "access_token"; the token is never logged.

#include "zuboardbase_global.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>

class DownloadFileThread;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
struct httpFileRequest;

struct httpResult
{
    int code = 0; // the HTTP status, or minus the QNetworkReply::NetworkError when no reply came
    QString url;
    QByteArray data; // the body as received
};

class ZUBOARDBASE_EXPORT httpNetworkManager : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(const httpResult &)>;

    explicit httpNetworkManager(QObject *parent = nullptr);
    ~httpNetworkManager() override;

    // The callback runs once, also after an error: its code tells a failure from a success. Asks for the
    // body unencoded. Both requests give up a reply past kMaxReplyBytes or not complete within kTimeoutMs,
    // with a log line; post then calls back with minus QNetworkReply::OperationCanceledError and no body.
    void post(const QString &url, const QJsonObject &body, Callback callback);
    // Asks for gzip and hands the body over as it came. An error, an HTTP failure or 10 s without an
    // answer end the request without a callback; failed, when given, is called instead.
    void postWithTimeout(
        const QString &url, const QJsonObject &body, Callback callback, std::function<void()> failed = nullptr);

    // Queued on the manager's download thread, made on first use; the callback runs on that thread.
    void downloadFile(const httpFileRequest &request);

    static constexpr int kTimeoutMs = 10000;
    // A reply body past this, or not complete within kTimeoutMs, is aborted and handed on empty (post) or
    // not at all (postWithTimeout).
    static constexpr qint64 kMaxReplyBytes = 16 * 1024 * 1024;

private:
    QNetworkRequest request(const QString &url) const;
    static httpResult resultOf(QNetworkReply *reply, const QString &url);
    QNetworkAccessManager *m_network;
    DownloadFileThread *m_downloads = nullptr;
};

// Aborts its parent reply when its slot runs.
class ReplyTimeout : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
public slots:
    void replyTimeout();
};
