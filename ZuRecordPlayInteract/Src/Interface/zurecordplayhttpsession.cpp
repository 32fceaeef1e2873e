/*
 * Sends GET requests to the gateway and turns each reply into a status, a message and plain Qt
 * variants. A public call takes the next id, get builds the request with the token header, and
 * handle, run when the reply finishes, checks the envelope and emits the list or detail signal. A
 * transport or HTTP failure emits signalNetworkError instead, without an answering id.
 */
#include "zurecordplayhttpsession.h"

#include "zuappproperties.h"
#include "zumaincontroller.h"
#include "zujson.h"
#include "zuhttplimit.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

const QString kLiveCourseByClassIdPath = QStringLiteral("/basic/eduCloudLiveCourse/selectLiveCourseByClassId");
const QString kLiveCourseSelectOnePath = QStringLiteral("/basic/eduCloudLiveCourse/selectOne");

namespace {
constexpr int kTransferTimeoutMs = 5000;
} // namespace

ZuRecordPlayHttpSession *ZuRecordPlayHttpSession::getInstance()
{
    static ZuRecordPlayHttpSession instance;
    return &instance;
}

QString ZuRecordPlayHttpSession::baseUrl() const
{
    // Read at every call, so a domain set later applies from the next request on.
    return qApp->property(ZuAppProperty::kZuDomain).toString() + QStringLiteral("/gateway");
}

// Each request gets its own manager, which becomes the reply's parent, so deleting the manager
// frees both. handle does that for the two calls below; a direct caller of get has to do it
// itself.
QNetworkReply *ZuRecordPlayHttpSession::get(const QUrl &url)
{
    auto *manager = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    // A transfer that stalls this long is aborted by Qt, which finishes the reply with an error
    // and so ends in signalNetworkError.
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("device_type", "client");
    request.setRawHeader("access_token", qApp->property(ZuAppProperty::kToken).toString().toUtf8());
    ZuHttpLimit::prepare(request);
    QNetworkReply *reply = ZuHttpLimit::guard(manager->get(request), ZuHttpLimit::kJsonReply);
    reply->setParent(manager);
    return reply;
}

int ZuRecordPlayHttpSession::getLiveList()
{
    const QString classId
        = ZuMainController::getInstance()->getSettingsValue(QStringLiteral("user"), QStringLiteral("mqttRoomId")).toString();
    QUrl url(baseUrl() + kLiveCourseByClassIdPath);
    url.setQuery(QUrlQuery { { QStringLiteral("classId"), classId } });
    // Captured by the lambda, so answers can be told apart in whatever order they arrive: requests
    // 1 and 2 may finish as 2, 1, each still reported under its own id.
    const int id = ++m_lastRequest;
    QNetworkReply *reply = get(url);
    connect(reply, &QNetworkReply::finished, this, [this, reply, id] { handle(reply, id, true); });
    return id;
}

int ZuRecordPlayHttpSession::liveCourseDetail(const QString &liveId)
{
    QUrl url(baseUrl() + kLiveCourseSelectOnePath);
    url.setQuery(QUrlQuery { { QStringLiteral("liveId"), liveId } });
    const int id = ++m_lastRequest;
    QNetworkReply *reply = get(url);
    connect(reply, &QNetworkReply::finished, this, [this, reply, id] { handle(reply, id, false); });
    return id;
}

bool ZuRecordPlayHttpSession::isSuccess(const QByteArray &body, QString *msg, QJsonValue *data)
{
    const QJsonDocument doc = ZuJson::parse(body);
    // An empty body, broken JSON or a top-level array ends here, with data left untouched.
    if (!doc.isObject()) {
        *msg = tr("json format error");
        return false;
    }
    const QJsonObject root = doc.object();
    const int code = root.value(QStringLiteral("code")).toInt(); // a code sent as text counts as 0
    *data = root.value(QStringLiteral("data"));
    *msg = root.value(QStringLiteral("msg")).toString();
    if (code == 200)
        return true;
    if (msg->isEmpty())
        *msg = root.value(QStringLiteral("errorMsg")).toString();
    return false;
}

void ZuRecordPlayHttpSession::handle(QNetworkReply *reply, int requestId, bool list)
{
    QObject *manager = reply->parent();
    if (reply->error() != QNetworkReply::NoError) {
        qDebug() << (list ? "getLiveList" : "liveCourseDetail") << "network error" << reply->errorString();
        emit signalNetworkError();
        // Deferred, because this runs inside a signal of the reply that the manager owns.
        manager->deleteLater();
        return;
    }
    const QByteArray body = reply->readAll();
    qDebug() << (list ? "getLiveList" : "liveCourseDetail") << body;
    QString msg;
    QJsonValue data;
    const bool ok = isSuccess(body, &msg, &data);
    // Holds only during the emit: a directly connected receiver can read the id, while a queued
    // one would already find 0.
    m_answering = requestId;
    if (list)
        emit signalLiveList(ok, ok ? QString() : msg, ok ? data.toArray().toVariantList() : QVariantList());
    else
        emit signalLiveDetail(ok, ok ? QString() : msg, ok ? data.toObject().toVariantMap() : QVariantMap());
    m_answering = 0;
    manager->deleteLater();
}
