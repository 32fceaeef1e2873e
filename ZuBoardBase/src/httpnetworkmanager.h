#pragma once

// The board's small HTTP client for the snapshot service. Requests, replies and callbacks run on the
// manager's thread (the GUI thread). Every request carries the application property "token" as
// "Authorization" (bearer) and "access_token"; the token is never logged.

#include "zuboardbase_global.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class QNetworkRequest;

struct httpResult
{
    int code = 0; // not filled by the manager
    QString url;
    QByteArray data;
};

class ZUBOARDBASE_EXPORT httpNetworkManager : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(const httpResult &)>;

    explicit httpNetworkManager(QObject *parent = nullptr);
    ~httpNetworkManager() override;

    // The callback gets whatever body arrived, also after an error (usually none). No time-out.
    void post(const QString &url, const QJsonObject &body, Callback callback);
    // Asks for gzip and hands the body over as it came. An error, an HTTP failure or 10 s without an
    // answer end the request without a callback; failed, when given, is called instead.
    void postWithTimeout(
        const QString &url, const QJsonObject &body, Callback callback, std::function<void()> failed = nullptr);

    static constexpr int kTimeoutMs = 10000;

private:
    QNetworkRequest request(const QString &url) const;
    QNetworkAccessManager *m_network;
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
