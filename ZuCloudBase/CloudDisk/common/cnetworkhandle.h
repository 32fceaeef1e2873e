#pragma once
#include "zucloudbase_global.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QUrl>

class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkReply;

// What isNewSuccess read from a reply; the caller passes it empty.
struct OUTPUT_PARAM
{
    QJsonObject jsonObject; // the whole reply when it is an object with "code" 200
    QJsonArray jsonArray;   // the whole reply when it is an array
    QString msg;            // the reply's "msg", or "Connect server fail" for a body that is no JSON
    QString errorMsg;       // the reply's "errorMsg" when "code" is present and not 200
    int code = 0;           // the reply's "code" when present
};

// Base of the cloud library's HTTP clients. It owns the process-wide connection settings, builds
// requests with the standard headers and judges replies by the platform's JSON envelope. Requests
// are sent and replies handled on the thread that owns the handle (the GUI thread); each request has
// its own network access manager, parented to the handle and released with deleteReply. No request
// has a transfer time-out. The "access_token" header value is never logged.
class ZUCLOUDBASE_EXPORT CNetWorkHandle : public QObject
{
    Q_OBJECT
public:
    explicit CNetWorkHandle(QObject *parent = nullptr);
    ~CNetWorkHandle() override;

    // Connection settings, GUI thread. setClientHost sets the domain and the current host to host.
    static void setClientHost(const QString &host, const QString &address);
    static void setClientOrganization(const QString &organization);
    static void setClientVersion(const QString &version);
    static void setCommonPath(const QString &path);
    static QString clientCurHost();
    static QString clientHostDomain();
    static QString clientHostIp();
    static QString clientOrganization();
    static QString clientVersion();
    static QString commonPath();

    // The network warm-up of the cloud plug-in's start. It contacts nothing: nothing reads its result.
    static void initNetWork();

    // 32 lowercase hex digits, made when the library is loaded.
    static const QString m_uuid;

protected:
    // current host + (prefix, or the common path when prefix is empty) + path, standard headers.
    QNetworkRequest generateRequest(const QString &path, const QString &prefix);
    // current host + path, standard headers.
    QNetworkRequest generateRequestV2(const QString &path);
    // current host + common path + path; no headers.
    QUrl generateUrl(const QString &path);
    // A new manager parented to the handle; one per request.
    QNetworkAccessManager *getManager();
    // Schedules deletion of the manager that made reply (the reply goes with it).
    void deleteReply(QNetworkReply *reply);
    // Posts body on a new manager, logging the method and path only. The reply is held to 1 MiB within
    // 30 s; past either it ends empty, which the handler takes for a failed envelope.
    QNetworkReply *postJson(const QNetworkRequest &request, const QByteArray &body);

    // True when the reply body counts as success: a JSON array, or an object whose "code" is 200.
    virtual bool isNewSuccess(const QByteArray &body, OUTPUT_PARAM &out);

    // True: read this reply. False: a retry was sent for it (once; the reply must carry the
    // properties "url" and, for a post, "updata") and this reply is dropped.
    bool parseGetReply(QObject *receiver, QNetworkReply *reply, const char *slot);
    bool parsePostReply(QObject *receiver, QNetworkReply *reply, const char *slot);

    // Multipart upload of one part "file" (content type image/png) to url, which is used as given.
    // The path form opens the file read-only; it is closed and freed with multiPart.
    QNetworkRequest uploadFile(const QByteArray &bytes, QHttpMultiPart *multiPart, const QString &url);
    QNetworkRequest uploadFile(const QString &filePath, QHttpMultiPart *multiPart, const QString &url);

private:
    void retryGet(QObject *receiver, const QString &path, const char *slot);
    void retryPost(QObject *receiver, const QString &path, const QByteArray &body, const char *slot);
    void setStandardHeaders(QNetworkRequest &request) const;
};
