/*
 * Asks the update server for an offer on behalf of a local application and passes a usable one on
 * as a download task. check() filters the request, sends the query and marks name and id as
 * pending. onReply() clears both marks and lets taskFromOffer() either fill the task for
 * sigTaskReady or give a reason for the log. The pending sets keep a second query for the same
 * name or id from going out while the first is open.
 */
#include "zuupdatecheck.h"

#include "zudownloadtask.h"
#include "zuhttplimit.h"
#include "zuutility.h"
#include "zujson.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

ZuUpdateCheck::ZuUpdateCheck(const QString &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

ZuUpdateCheck::~ZuUpdateCheck() = default;

// True means only that a query went out; an offer arrives later through sigTaskReady, or not at
// all. On false nothing was sent or marked, so the same request may be made again.
bool ZuUpdateCheck::check(const UpdateCheckRequest &request)
{
    // Any local user may send datagrams: past the bounds a field names nothing this service serves.
    if (request.appId.size() > kMaxIdChars || request.appName.size() > kMaxNameChars
        || request.contextSaveDir.size() > kMaxFolderChars) {
        // left() caps what an oversized request can write to the log.
        qWarning() << "ZuUpdateCheck: request with a field past its bound dropped:" << request.appId.left(kMaxIdChars)
                   << request.appName.left(kMaxNameChars);
        return false;
    }
    if (!ZuUtility::isSafeName(request.appId) || !ZuUtility::isSafeName(request.appName)) {
        qWarning() << "ZuUpdateCheck: request without a usable appid or appName dropped:" << request.appId
                   << request.appName;
        return false;
    }
    // One match is enough: while a query for name A with id 1 is out, A with id 2 and B with id 1
    // are both dropped. They are not queued for later.
    if (m_pendingNames.contains(request.appName) || m_pendingIds.contains(request.appId)) {
        qInfo() << "ZuUpdateCheck: request dropped, a query for" << request.appName << request.appId
                << "is still out";
        return false;
    }
    QUrl url(m_host + QLatin1String(kUpdatePath));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("appid"), request.appId); // a safe name: nothing to encode
    url.setQuery(query);
    QNetworkRequest networkRequest(url);
    ZuHttpLimit::prepare(networkRequest);
    // A server that never ends its reply, or sends more than any offer needs, holds nothing for long.
    QNetworkReply *reply
        = ZuHttpLimit::guard(ZuDownloadTask::networkManager()->get(networkRequest), ZuHttpLimit::kJsonReply);
    m_pendingNames.insert(request.appName);
    m_pendingIds.insert(request.appId);
    // The request is captured by value because the caller's object may be gone when the reply
    // arrives. With this as context, the connection ends if the checker is destroyed first.
    connect(reply, &QNetworkReply::finished, this, [this, reply, request] { onReply(reply, request); });
    qDebug() << "ZuUpdateCheck: asking" << url.toString() << "for" << request.appName;
    return true;
}

void ZuUpdateCheck::onReply(QNetworkReply *reply, const UpdateCheckRequest &request)
{
    reply->deleteLater();
    // Cleared before the error test; otherwise one failed query would block this name and id for
    // as long as the object lives.
    m_pendingNames.remove(request.appName);
    m_pendingIds.remove(request.appId);
    if (reply->error() != QNetworkReply::NoError) {
        qWarning() << "ZuUpdateCheck: update query failed:" << reply->errorString();
        return;
    }
    const QByteArray body = reply->read(ZuHttpLimit::kJsonReply.maxBytes);
    const QJsonObject object = ZuJson::parse(body).object();
    UpdateTaskInfo task;
    QString why;
    if (!taskFromOffer(offerFromReply(object), request, &task, &why)) {
        qDebug() << "ZuUpdateCheck: no update for" << request.appName << ":" << why;
        return;
    }
    qDebug() << "ZuUpdateCheck: update" << task.version << "of" << task.appName << "from" << task.url;
    emit sigTaskReady(task);
}

// The first failed test sets the reason, and an empty *why then stands for success, so a new test
// must set a text to reject. *task is written only after all have passed. A complete offer whose
// forceUpdate is not 1 is still refused.
bool ZuUpdateCheck::taskFromOffer(
    const UpdateOffer &offer, const UpdateCheckRequest &request, UpdateTaskInfo *task, QString *why)
{
    // ZuInstallTask compares the digest with the downloaded file, ignoring case, so a malformed
    // one would cost a whole download only to fail there.
    static const QRegularExpression md5Pattern(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    if (!offer.isSuccess)
        *why = QStringLiteral("code is not 200");
    else if (offer.forceUpdate != 1)
        *why = QStringLiteral("no forced update");
    else if (offer.version.isEmpty() || offer.url.isEmpty())
        *why = QStringLiteral("no version or address");
    else if (offer.size <= 0)
        *why = QStringLiteral("no size");
    else if (!md5Pattern.match(offer.md5).hasMatch())
        *why = QStringLiteral("no MD5 digest");
    else
        why->clear();
    if (!why->isEmpty())
        return false;
    // Name, install type and notes folder come from the request, the rest from the server's offer.
    // filePath is cleared because nothing has been downloaded yet.
    task->installType = request.installType;
    task->appName = request.appName;
    task->contextSaveDir = request.contextSaveDir;
    task->url = offer.url;
    task->version = offer.version;
    task->context = offer.context;
    task->md5 = offer.md5;
    task->totalSize = offer.size;
    task->filePath.clear();
    return true;
}
