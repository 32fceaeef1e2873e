/*
 * Sends the account requests over HTTP and turns their replies into Qt signals. An operation
 * builds its URL from baseUrl and the operation table, starts the request through post or get, and
 * hands the reply to send, which remembers the operation until the reply finishes. onReply then
 * sorts out transport errors and code 403, and answer picks the signal for the rest. Each request
 * has a network manager of its own, which releaseReply frees together with the reply. uploadHeader
 * stands apart: it emits nothing and leaves its reply to the caller.
 */
#include "zupersonalhttpsession.h"

#include "gatewayreply.h"
#include "zuappproperties.h"
#include "zulogredact.h"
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
#include <QNetworkRequest>
#include <QUrl>

namespace {

// A transfer that stands still this long is aborted by Qt, and the abort arrives as a network
// error.
constexpr int kTransferTimeoutMs = 5000;
constexpr int kCodeOk = 200;
constexpr int kCodeDeviceLogout = 403;
constexpr int kCodePasswordFormat = 1005;
constexpr int kCodePasswordWrong = 1002;
const char kBoundary[] = "--------GI3Ef1ei4KM7KM7ae0ei4ei4ei4ae0";

// The name serves the log, and the path is appended to baseUrl. Rows must keep the order of the
// Operation enum, or requests go to the wrong route. ModAccount and UpdateHeader share a path and
// differ only in the signal their reply raises.
struct OperationInfo
{
    const char *name;
    const char *path;
};

// Indexed by Operation.
const OperationInfo kOperations[] = {
    { "getAccountByUserId", "/user/edu/cloud/get/account/by/userId" },
    { "modAccount", "/user/edu/cloud/mod/account" },
    { "updateHeader", "/user/edu/cloud/mod/account" },
    { "modMobile", "/user/edu/cloud/mod/mobile" },
    { "modPassword", "/user/edu/cloud/mod/password" },
    { "getEmailCode", "/user/user/send/email" },
    { "bindEmail", "/user/edu/cloud/bind/email" },
    { "getRegisterPhoneCaptcha", "/user/user/register/phoneCaptcha/" },
    { "loginout", "/user/user/logout" },
};

QString token() { return qApp->property(ZuAppProperty::kToken).toString(); }

} // namespace

ZuPersonalHttpSession *ZuPersonalHttpSession::getInstance()
{
    // Nothing deletes the instance, so its destructor cannot run after the application object is
    // gone at exit.
    static ZuPersonalHttpSession *const instance = new ZuPersonalHttpSession; // thread-safe first call
    return instance;
}

ZuPersonalHttpSession::ZuPersonalHttpSession() = default;

ZuPersonalHttpSession::~ZuPersonalHttpSession() = default;

QString ZuPersonalHttpSession::baseUrl() const
{
    QString url = qApp->property(ZuAppProperty::kZuDomain).toString() + QStringLiteral("/gateway");
    if (qApp->property(ZuAppProperty::kZuService).toInt() == 1)
        url += QStringLiteral("/device");
    return url;
}

static QNetworkRequest jsonRequest(const QString &url, const ZuPersonalHttpSession::Headers &headers)
{
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("device_type", "client");
    request.setRawHeader("Authorization", token().toLocal8Bit());
    // Caller headers come after the common ones because setRawHeader replaces: a "device_type"
    // entry here would override "client".
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key().toLocal8Bit(), it.value().toLocal8Bit());
    ZuHttpLimit::prepare(request);
    return request;
}

QNetworkReply *ZuPersonalHttpSession::post(const QString &url, const QByteArray &body, const Headers &headers)
{
    auto *manager = new QNetworkAccessManager(this);
    qDebug() << "post url" << url;
    qDebug() << "post body" << ZuLogRedact::json(body);
    qDebug() << "post Authorization" << ZuLogRedact::token(token());
    return ZuHttpLimit::guard(manager->post(jsonRequest(url, headers), body), ZuHttpLimit::kJsonReply);
}

QNetworkReply *ZuPersonalHttpSession::get(const QString &url, const Headers &headers)
{
    auto *manager = new QNetworkAccessManager(this);
    qDebug() << "get url" << url;
    return ZuHttpLimit::guard(manager->get(jsonRequest(url, headers)), ZuHttpLimit::kJsonReply);
}

bool ZuPersonalHttpSession::isNetworkError(QNetworkReply *reply)
{
    // Qt also reports HTTP statuses such as 404 or 500 here, so the body of such a reply is not
    // parsed. After true the reply is already released, and the caller simply returns.
    if (reply->error() == QNetworkReply::NoError)
        return false;
    qDebug() << "ZuPersonalHttpSession: network error" << reply->errorString();
    emit signalNetworkError();
    releaseReply(reply);
    return true;
}

bool ZuPersonalHttpSession::isSuccess(const QByteArray &raw, OUTPUT_PARAM &out)
{
    ReplyInfo info;
    // On unreadable input out.code keeps its initial 0, which is neither success nor 403, so the
    // operation's own failure signal still goes out.
    if (!readGatewayReply(raw, info)) {
        out.msg = tr("json format error");
        return false;
    }
    out.json = info.root;
    out.msg = info.msg;
    out.errorMsg = info.errorMsg;
    out.code = info.code;
    return out.code == kCodeOk;
}

void ZuPersonalHttpSession::releaseReply(QNetworkReply *reply)
{
    if (!reply)
        return;
    // The manager served this one reply, so it can go too; a manager shared between requests would
    // take the others down with it. Deletion is deferred because onReply runs inside the reply's
    // own finished signal.
    if (reply->manager())
        reply->manager()->deleteLater();
    reply->deleteLater();
}

void ZuPersonalHttpSession::send(Operation operation, QNetworkReply *reply)
{
    // The operation is captured here because the reply itself does not say which signal it should
    // lead to.
    connect(reply, &QNetworkReply::finished, this, [this, operation, reply] { onReply(operation, reply); });
}

#define ZU_PERSONAL_POST(function, operation)                                                                   \
    void ZuPersonalHttpSession::function(const QByteArray &body, const Headers &headers)                       \
    {                                                                                                          \
        qDebug() << kOperations[int(operation)].name;                                                          \
        send(operation, post(baseUrl() + QLatin1String(kOperations[int(operation)].path), body, headers));     \
    }

ZU_PERSONAL_POST(getAccountByUserId, Operation::Account)
ZU_PERSONAL_POST(modAccount, Operation::ModAccount)
ZU_PERSONAL_POST(updateHeader, Operation::UpdateHeader)
ZU_PERSONAL_POST(modMobile, Operation::ModMobile)
ZU_PERSONAL_POST(modPassword, Operation::ModPassword)
ZU_PERSONAL_POST(getEmailCode, Operation::EmailCode)
ZU_PERSONAL_POST(bindEmail, Operation::BindEmail)
#undef ZU_PERSONAL_POST

void ZuPersonalHttpSession::getRegisterPhoneCaptcha(const QByteArray &body, const Headers &headers)
{
    const Operation operation = Operation::PhoneCaptcha;
    qDebug() << kOperations[int(operation)].name;
    // The number becomes one path segment: a "/" or "?" in it cannot change the route.
    const QString phone = ZuJson::parse(body).object().value(QLatin1String("phoneNum")).toString();
    // For example, "12/3" is sent as "12%2F3". A body without phoneNum leaves the path ending in
    // its slash.
    const QString url = baseUrl() + QLatin1String(kOperations[int(operation)].path)
        + QString::fromLatin1(QUrl::toPercentEncoding(phone));
    send(operation, get(url, headers));
}

// The request is a GET without a body, so the first parameter is ignored; it keeps the signature
// equal to the other operations.
void ZuPersonalHttpSession::loginout(const QByteArray &, const Headers &headers)
{
    qDebug() << kOperations[int(Operation::Loginout)].name;
    send(Operation::Loginout, get(baseUrl() + QLatin1String(kOperations[int(Operation::Loginout)].path), headers));
}

void ZuPersonalHttpSession::onReply(Operation operation, QNetworkReply *reply)
{
    if (isNetworkError(reply))
        return;
    const QByteArray raw = reply->readAll();
    qDebug() << kOperations[int(operation)].name << "reply" << ZuLogRedact::json(raw);
    OUTPUT_PARAM out;
    const bool ok = isSuccess(raw, out);
    // Code 403 replaces the operation's own signal, so whoever waits for that one gets none. A
    // modPassword reply with code 1002 is neither ok nor 403, so it goes on to answer.
    if (!ok && out.code == kCodeDeviceLogout)
        emit signalDeviceLogout();
    else
        answer(operation, ok, out);
    releaseReply(reply);
}

void ZuPersonalHttpSession::answer(Operation operation, bool ok, const OUTPUT_PARAM &out)
{
    // A missing or non-object "data" becomes an empty object, so receivers have to test its
    // fields.
    const QJsonObject data = out.json.value(QLatin1String("data")).toObject();
    switch (operation) {
    case Operation::Account:
        emit signalAccountByUserId(ok, QString(), data);
        break;
    case Operation::ModAccount:
        emit signalModAccount(ok,
            ok ? QCoreApplication::translate("ZuPersonalHttpSession", "修改成功")
               : QCoreApplication::translate("ZuPersonalHttpSession", "抱歉！修改失败，请重试"),
            data);
        break;
    case Operation::UpdateHeader:
        emit signalUpdateHeader(ok,
            ok ? QCoreApplication::translate("ZuPersonalHttpSession", "更新头像成功")
               : QCoreApplication::translate("ZuPersonalHttpSession", "抱歉！更新头像失败，请重试"));
        break;
    case Operation::ModMobile:
        // This signal carries the code instead of a bool: the receiver compares it with 200
        // itself, and gets 0 for an unreadable body.
        emit signalModMobile(out.code,
            ok ? QCoreApplication::translate("ZuPersonalHttpSession", "修改手机号成功")
               : QCoreApplication::translate("ZuPersonalHttpSession", "抱歉！修改手机号失败，请重试"),
            data);
        break;
    case Operation::ModPassword:
        // A refused change has three outcomes: 1005 and 1002 have signals of their own, and any
        // other code, 0 included, falls back to signalModPassword with false. All three pass on
        // the reply's message.
        if (ok)
            emit signalModPassword(true, QCoreApplication::translate("ZuPersonalHttpSession", "修改密码成功"), data);
        else if (out.code == kCodePasswordFormat)
            emit signalModPasswordErrorFormat(false, out.msg, data);
        else if (out.code == kCodePasswordWrong)
            emit signalModPasswordErrorPwd(false, out.msg, data);
        else
            emit signalModPassword(false, out.msg, data);
        break;
    case Operation::EmailCode:
        emit signalEmailCode(ok, QString(), data);
        break;
    case Operation::BindEmail:
        emit signalBindEmail(
            ok, ok ? QCoreApplication::translate("ZuPersonalHttpSession", "邮箱修改成功") : out.msg, data);
        break;
    case Operation::PhoneCaptcha:
        emit signalRegisterPhoneCaptcha(ok, QString(), data);
        break;
    case Operation::Loginout:
        emit signalLoginout(ok, ok ? QString() : out.msg, data);
        break;
    }
}

QNetworkReply *ZuPersonalHttpSession::uploadHeader(const QString &filePath)
{
    auto *file = new QFile(filePath);
    if (!file->open(QIODevice::ReadOnly)) {
        qDebug() << "uploadHeader: cannot open the file";
        delete file;
        return nullptr;
    }
    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    // The same boundary is written into the Content-Type header below; if the two differed, the
    // server could not split the parts.
    multiPart->setBoundary(kBoundary);
    QHttpPart part;
    part.setRawHeader("Content-Disposition",
        "form-data; name=\"file\"; filename=\"" + QFileInfo(filePath).fileName().toUtf8() + '"');
    part.setRawHeader("Content-Type", "image/png");
    part.setBodyDevice(file);
    // The part stores only a pointer to the open file, which must live until the upload ends. The
    // file belongs to the multipart and, after the post, the multipart to the reply, so freeing
    // the reply frees both.
    file->setParent(multiPart);
    multiPart->append(part);

    QNetworkRequest request(QUrl(baseUrl() + QStringLiteral("/basic/upload/brisko/file"), QUrl::TolerantMode));
    request.setRawHeader("access_token", token().toUtf8());
    request.setRawHeader("device_type", "client");
    request.setRawHeader("Content-Type", QByteArray("multipart/form-data; boundary=") + kBoundary);
    qDebug() << "uploadHeader" << request.url().toString(QUrl::RemoveUserInfo);
    ZuHttpLimit::prepare(request);
    // This manager has no parent; it lives until the caller passes the reply to releaseReply.
    auto *manager = new QNetworkAccessManager;
    QNetworkReply *reply = ZuHttpLimit::guard(manager->post(request, multiPart), ZuHttpLimit::kJsonReply);
    multiPart->setParent(reply);
    return reply;
}
