/*
 * Signs a user in at the platform gateway and publishes the result as properties of qApp. Each
 * step posts JSON and its reply handler starts the next: account check, login, personal
 * information, account information, then the session library's connect and login, whose signals
 * come back here. The token and the user must be stored before the later steps, which send the
 * token and the user's uuid. Organisation login joins the same path after its own request. A
 * network error ends the path with sigNetworkError alone, a final refusal with loginResult(false).
 */
#include "httpsession.h"

#include "coption.h"
#include "loginpaths.h"
#include "loginsession.h"
#include "qaesencryption.h"
#include "sdksession.h"
#include "zuappproperties.h"
#include "zuhttplimit.h"
#include "zumaincontroller.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <QUuid>

namespace {

// Qt aborts a request when no bytes have moved for this long. The reply then finishes with an
// error, so handlers see a timeout as networkError.
constexpr int kTransferTimeoutMs = 5000;

QVariant setting(const QString &group, const QString &key, const QVariant &defaultValue = QVariant())
{
    COption option(getSettingFile(QString()));
    return option.getOption(group, key, defaultValue);
}

// A property that was never set gives an invalid QVariant, which reads as an empty string or as 0.
QVariant appProperty(const char *name) { return qApp->property(name); }

void setAppProperty(const char *name, const QVariant &value) { qApp->setProperty(name, value); }

QByteArray compact(const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// Gives an empty string when "data" is missing or is not a JSON string, so a numeric 0 does not
// read as "0".
QString dataText(const ReplyInfo &info) { return info.root.value(QLatin1String("data")).toString(); }

QJsonObject dataObject(const ReplyInfo &info) { return info.root.value(QLatin1String("data")).toObject(); }

// The scheduler address of the session library from "zu-domain": "http://host:port" gives "//host" and
// the port; anything else the whole address, with 443 for "https://host" and 80 otherwise.
void sdkAddress(const QString &domain, QString *host, int *port)
{
    const QStringList parts = domain.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (parts.size() == 3) {
        *host = parts.at(1);
        *port = parts.at(2).toInt();
        return;
    }
    *host = domain;
    *port = parts.size() == 2 && parts.at(0) == QLatin1String("https") ? 443 : 80;
}

} // namespace

HttpSession *HttpSession::getInstance()
{
    // The constructor reads and writes properties of qApp, so the first call must come after the
    // application object exists.
    static HttpSession instance;
    return &instance;
}

HttpSession::HttpSession(QObject *parent)
    : QObject(parent)
{
    const QString domain = setting(QStringLiteral("system"), QStringLiteral("domain")).toString();
    // A configured domain replaces the property; without one the value already set stays. This has
    // to come before initSessionLibrary() and getTenantId(), which both read the property.
    if (!domain.isEmpty())
        setAppProperty(ZuAppProperty::kZuDomain, domain);
    initSessionLibrary();
    LoginSession *session = LoginSession::getInstance();
    connect(session, &LoginSession::connectResult, this, &HttpSession::onConnectResult);
    connect(session, &LoginSession::loginResult, this, &HttpSession::loginSignalRS, Qt::UniqueConnection);
    // parseUserInfo() assigns into this same m_user object, so one connection made here serves
    // later users too.
    connect(&m_user, &ZuBoard::User::finish, this, &HttpSession::sigHeadImageDownloadFinished);
    getTenantId();
}

HttpSession::~HttpSession() = default;

void HttpSession::initSessionLibrary()
{
    // The library's state belongs to the process, not to this object. Once it is initialised, the
    // address and the broker settings below are not applied again.
    if (SdkSession::isInitSdk())
        return;
    QString host;
    int port = 0;
    sdkAddress(appProperty(ZuAppProperty::kZuDomain).toString(), &host, &port);
    const int rc = SdkSession::initSdk(host, port);
    qInfo("HttpSession: session library initialised, result %d", rc);
    SdkSession::mqttIp = setting(QStringLiteral("user"), QStringLiteral("mqttip"), QString()).toString();
    // The device broker's account, when one is configured (none by default); never logged.
    SdkSession::mqttUser = setting(QStringLiteral("user"), QStringLiteral("mqttuser"), QString()).toString();
    SdkSession::mqttPassword = setting(QStringLiteral("user"), QStringLiteral("mqttpassword"), QString()).toString();
}

bool HttpSession::serviceIsDevice() const { return appProperty(ZuAppProperty::kZuService).toInt() == 1; }

QString HttpSession::baseUrl() const
{
    QString url = appProperty(ZuAppProperty::kZuDomain).toString() + QStringLiteral("/gateway");
    if (serviceIsDevice())
        url += QStringLiteral("/device");
    return url;
}

// --- request layer -------------------------------------------------------------------------------

QNetworkReply *HttpSession::get(const QString &url) { return get(QUrl(url, QUrl::TolerantMode)); }

QNetworkReply *HttpSession::get(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("device_type",
        setting(QStringLiteral("user"), QStringLiteral("devicetype"), QStringLiteral("client")).toString().toLocal8Bit());
    // The token goes out under both header names. Before a login it is empty, as in the tenant id
    // request that the constructor sends.
    request.setRawHeader("access_token", m_token.toLocal8Bit());
    request.setRawHeader("Authorization", m_token.toLocal8Bit());
    // The id arrives asynchronously, so requests sent before its answer go without this header.
    if (serviceIsDevice() && !m_tenantId.isEmpty())
        request.setRawHeader("tenant-id", m_tenantId.toLocal8Bit());
    ZuHttpLimit::prepare(request);
    qInfo("HttpSession: GET %s", qPrintable(url.path()));
    // Each request gets its own manager, which whenFinished() deletes together with the reply. A
    // caller that takes the reply directly has to release both, or the manager stays until this
    // object is destroyed.
    return ZuHttpLimit::guard((new QNetworkAccessManager(this))->get(request), ZuHttpLimit::kJsonReply);
}

QNetworkReply *HttpSession::post(const QString &url, const QByteArray &body, const QMap<QString, QString> &headers)
{
    const QUrl target(url);
    QNetworkRequest request(target);
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("device_type",
        setting(QStringLiteral("user"), QStringLiteral("devicetype"), QStringLiteral("client")).toString().toLocal8Bit());
    // Unlike get(), this adds no token by itself; the caller passes it in. setRawHeader() replaces
    // an earlier value, so an entry here can override device_type, while tenant-id is set
    // afterwards and wins.
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key().toLocal8Bit(), it.value().toLocal8Bit());
    if (serviceIsDevice() && !m_tenantId.isEmpty())
        request.setRawHeader("tenant-id", m_tenantId.toLocal8Bit());
    ZuHttpLimit::prepare(request);
    qInfo("HttpSession: POST %s", qPrintable(target.path()));
    return ZuHttpLimit::guard((new QNetworkAccessManager(this))->post(request, body), ZuHttpLimit::kJsonReply);
}

void HttpSession::whenFinished(QNetworkReply *reply, ReplyHandler handler)
{
    // With this object as context, the handler is not called once the object is destroyed. The
    // reply is captured as a plain pointer and is released in the handler itself.
    connect(reply, &QNetworkReply::finished, this, [reply, handler = std::move(handler)] {
        const bool networkError = reply->error() != QNetworkReply::NoError;
        if (networkError)
            qWarning("HttpSession: %s failed: %s", qPrintable(reply->url().path()), qPrintable(reply->errorString()));
        // Qt also reports HTTP status 400 and above as an error, so a JSON body in such an answer
        // is not read and the handler gets an empty one.
        const QByteArray body = networkError ? QByteArray() : reply->readAll();
        // deleteLater() is needed because this runs inside a signal of the reply. The body is
        // already copied, so the handler does not depend on either object and may start the next
        // request.
        reply->manager()->deleteLater();
        reply->deleteLater();
        handler(networkError, body);
    });
}

void HttpSession::postJson(const QString &path, const QJsonObject &body, ReplyHandler handler, bool withToken)
{
    QMap<QString, QString> headers;
    // Only the two information requests after the login ask for this. The token is read now, so
    // setToken() must have run before.
    if (withToken) {
        headers.insert(QStringLiteral("access_token"), m_token);
        headers.insert(QStringLiteral("Authorization"), m_token);
    }
    whenFinished(post(baseUrl() + path, compact(body), headers), std::move(handler));
}

bool HttpSession::isSuccess(const QByteArray &body, ReplyInfo &out)
{
    // The message is replaced only when the body cannot be read. For a readable refusal, the
    // caller still finds the gateway's code and msg in out and can choose its error text from
    // them.
    if (!readGatewayReply(body, out)) {
        out.msg = tr("json format error");
        return false;
    }
    return out.code == 200;
}

void HttpSession::setToken(const QString &token)
{
    // The member feeds the request headers and the property serves code outside this class, so
    // both change together. An empty token clears both.
    m_token = token;
    setAppProperty(ZuAppProperty::kToken, token);
}

void HttpSession::getTenantId()
{
    if (!serviceIsDevice())
        return;
    QString domain = appProperty(ZuAppProperty::kZuDomain).toString();
    domain.remove(QStringLiteral("http://"));
    domain.remove(QStringLiteral("https://"));
    QUrl url(baseUrl() + QLatin1String(ZuLoginPath::kTenantId));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("domain"), domain);
    url.setQuery(query);
    // A failure is not signalled and leaves m_tenantId as it was.
    whenFinished(get(url), [this](bool networkError, const QByteArray &body) {
        ReplyInfo info;
        if (!networkError && isSuccess(body, info))
            m_tenantId = dataText(info);
    });
}

// --- the login chain -----------------------------------------------------------------------------

void HttpSession::login(const QString &username, const QString &password)
{
    m_username = username;
    m_password = password;
    m_loginErrorType = 0; // the page routes this attempt's failure, not an earlier one's
    checkAccount(username, password);
}

void HttpSession::failStep(bool clearToken, const QString &err)
{
    // Steps that fail after the login has stored a token clear it first, so that slots of
    // loginResult no longer find it.
    if (clearToken)
        setToken(QString());
    emit loginResult(false, err);
}

void HttpSession::checkAccount(const QString &username, const QString &password)
{
    postJson(QLatin1String(ZuLoginPath::kPhoneIsUse), { { QStringLiteral("username"), username } },
        [this, username, password](bool networkError, const QByteArray &body) {
            if (networkError) {
                emit sigNetworkError();
                return;
            }
            ReplyInfo info;
            if (!isSuccess(body, info)) {
                emit loginResult(false, tr("Login failed"));
            } else if (dataText(info) == QLatin1String("0")) {
                // Set before the signal, because directly connected slots run inside the emit and
                // read it there.
                m_loginErrorType = 1;
                emit loginResult(false, tr("Mobile phone number is not registered"));
            } else {
                // Any "data" other than the text "0", even an empty one, lets the login go on.
                checkLogin(username, password);
            }
        });
}

void HttpSession::checkLogin(const QString &username, const QString &password)
{
    QString sentName = username;
    QString sentPassword = password;
    if (serviceIsDevice()) {
        const QByteArray key = setting(QLatin1String(ZuLoginPath::kCipherKeyGroup),
            QLatin1String(ZuLoginPath::kCipherKeySetting), QLatin1String(ZuLoginPath::kDefaultCipherKey))
                                   .toString()
                                   .toLocal8Bit();
        // AES-128 needs exactly 16 bytes. They are counted after the conversion to the local
        // encoding, where one character may take several bytes. With any other length nothing is
        // sent.
        if (key.size() != 16) {
            qWarning("HttpSession: the setting [login] cipherKey is not a 16-byte key; login refused");
            emit loginResult(false, tr("Login failed"));
            return;
        }
        QAESEncryption aes(QAESEncryption::Bits128, QAESEncryption::Ecb, QAESEncryption::Pkcs7Padding);
        // Padding fills up to the next 16-byte block: an 11-byte name becomes 16 bytes and 24
        // Base64 characters, while a 16-byte one gains a whole block and becomes 32 bytes and 44
        // characters.
        sentName = QString::fromLatin1(aes.encrypt(username.toLocal8Bit(), key).toBase64());
        sentPassword = QString::fromLatin1(aes.encrypt(password.toLocal8Bit(), key).toBase64());
    }
    const QJsonObject body { { QStringLiteral("username"), sentName }, { QStringLiteral("password"), sentPassword },
        { QStringLiteral("platformCode"), QLatin1String(ZuLoginPath::kPlatformCode) } };
    // The handler captures the password as typed, not sentPassword, because the property set below
    // must hold the typed text.
    postJson(QLatin1String(ZuLoginPath::kLogin), body, [this, password](bool networkError, const QByteArray &reply) {
        if (networkError) {
            emit sigNetworkError();
            return;
        }
        ReplyInfo info;
        if (!isSuccess(reply, info)) {
            emit loginResult(false,
                info.code == 2008 ? tr("The account does not exist or has been deleted") : tr("Account password error"));
            return;
        }
        const QJsonObject data = dataObject(info);
        // The order matters: checkUserInfo() sends the token stored here and the uuid that
        // parseUserInfo() puts into m_user.
        setToken(data.value(QLatin1String("app_token")).toString());
        parseUserInfo(data.value(QLatin1String("user")).toObject());
        setAppProperty(ZuAppProperty::kZuPwd, password); // the personal centre compares it
        checkUserInfo();
    });
}

void HttpSession::checkUserInfo()
{
    postJson(
        QLatin1String(ZuLoginPath::kPersonalInfo), { { QStringLiteral("userId"), m_user.uuid } },
        [this](bool networkError, const QByteArray &body) {
            if (networkError) {
                emit sigNetworkError();
                return;
            }
            ReplyInfo info;
            if (!isSuccess(body, info)) {
                failStep(true, tr("Account password error"));
                return;
            }
            const QJsonObject d = dataObject(info);
            setAppProperty(ZuAppProperty::kZuSubjectId, d.value(QLatin1String("subjectId")).toString());
            setAppProperty(ZuAppProperty::kZuSubjectName, d.value(QLatin1String("subjectName")).toString());
            // This value is provisional: checkAccountInfo() overwrites the school id unless the
            // role level is 2.
            setAppProperty(ZuAppProperty::kZuSchoolId, d.value(QLatin1String("schoolId")).toString());
            checkAccountInfo();
        },
        true);
}

void HttpSession::checkAccountInfo()
{
    postJson(
        QLatin1String(ZuLoginPath::kAccountInfo), { { QStringLiteral("userId"), m_user.uuid } },
        [this](bool networkError, const QByteArray &body) {
            if (networkError) {
                emit sigNetworkError();
                return;
            }
            ReplyInfo info;
            if (!isSuccess(body, info)) {
                failStep(true, info.msg);
                return;
            }
            const QJsonObject d = dataObject(info);
            const int isAdmin = d.value(QLatin1String("isAdmin")).toInt(0);
            const int roleLevel = d.value(QLatin1String("roleLevel")).toString().toInt(); // a JSON number reads 0
            setAppProperty(ZuAppProperty::kZuIsAdmin, isAdmin);
            setAppProperty(ZuAppProperty::kZuRoleLevel, roleLevel);
            const QString aff = d.value(QLatin1String("aff")).toString();
            // For level 2 "aff" is an area id and replaces the one from parseUserInfo(); for other
            // levels it replaces the school id. A roleLevel of "2" thus sets the area and role 1,
            // and "5" sets the school and role 2.
            setAppProperty(roleLevel == 2 ? ZuAppProperty::kZuAreaId : ZuAppProperty::kZuSchoolId, aff);
            const int role = roleLevel == 5 ? 2 : 1;
            m_user.role = role;
            setAppProperty(ZuAppProperty::kZuRole, role);
            // The return value is only logged. The chain continues in onConnectResult() when the
            // library signals the outcome.
            qInfo("HttpSession: startConnect result %d", LoginSession::getInstance()->startConnect());
        },
        true);
}

void HttpSession::onConnectResult(bool ok, const QString &msg)
{
    // The library's signal can also arrive when no page of this plug-in is waiting for a login; it
    // is then ignored.
    if (!m_loginActive)
        return;
    if (!ok) {
        qWarning("HttpSession: connect failed: %s", qPrintable(msg));
        emit loginResult(false, tr("connect signal failed."));
        return;
    }
    ZuMainController *controller = ZuMainController::getInstance();
    QString deviceId = controller->getSettingsValue(QStringLiteral("user"), QStringLiteral("deviceid"), QString()).toString();
    // The id is made once and saved, so later logins from this computer present the same one.
    if (deviceId.isEmpty()) {
        deviceId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        controller->setSettings(QStringLiteral("user"), QStringLiteral("deviceid"), deviceId);
    }
    // As with startConnect(), the outcome arrives by signal, here in loginSignalRS(), which ends
    // the chain.
    qInfo("HttpSession: session login result %d",
        LoginSession::getInstance()->login(m_user.uuid, m_user.name, deviceId));
}

void HttpSession::loginSignalRS(bool ok, const QString &message, const QString &)
{
    if (!m_loginActive)
        return;
    if (ok)
        emit loginResult(true, QString());
    else
        emit loginResult(false, message);
}

void HttpSession::parseUserInfo(const QJsonObject &user)
{
    // The whole user is replaced, so the picture fields must be filled in after this line. The
    // role follows later, in checkAccountInfo().
    m_user = ZuBoard::User(QString::fromUtf8(compact(user)));
    m_user.localAvatarPath = QStringLiteral(":/ZuLogin/res/icon/default_head.png");
    const QString headPath = user.value(QLatin1String("headPath")).toString();
    // The device service's headPath is used as it stands. Otherwise "/resDir/a.png" is appended to
    // the base URL directly, and "/a.png" gets "/resDir" in front, so both end in
    // "/gateway/resDir/a.png".
    if (serviceIsDevice())
        m_user.avatarUrl = headPath;
    else if (headPath.contains(QLatin1String("resDir/")))
        m_user.avatarUrl = baseUrl() + headPath;
    else
        m_user.avatarUrl = baseUrl() + QStringLiteral("/resDir") + headPath;
    setAppProperty(ZuAppProperty::kIsViaLocal, false);
    // Needs avatarUrl, so it comes after the choice above. Its end is reported through
    // sigHeadImageDownloadFinished.
    m_user.downloadAvatar();
    setAppProperty(ZuAppProperty::kUuid, m_user.uuid);
    setAppProperty(ZuAppProperty::kUserName, m_user.name);
    setAppProperty(ZuAppProperty::kViaUrl, m_user.avatarUrl);
    setAppProperty(ZuAppProperty::kAccount, m_user.username);
    setAppProperty(ZuAppProperty::kZuAreaId, user.value(QLatin1String("areaId")).toString());
}

// --- organisation login --------------------------------------------------------------------------

void HttpSession::organLogin(int loginType)
{
    m_loginErrorType = 0;
    // Missing settings read as empty strings and the request is still sent; the gateway decides.
    const QString deviceId = setting(QStringLiteral("login"), QStringLiteral("tolvashDeviceId"), QString()).toString();
    const QString openId = setting(QStringLiteral("login"), QStringLiteral("userId"), QString()).toString();
    const QJsonObject body { { QStringLiteral("deviceId"), deviceId }, { QStringLiteral("loginType"), loginType },
        { QStringLiteral("openId"), openId }, { QStringLiteral("platformCode"), QLatin1String(ZuLoginPath::kPlatformCode) } };
    postJson(QLatin1String(ZuLoginPath::kOrganLogin), body, [this, loginType](bool networkError, const QByteArray &reply) {
        if (networkError) {
            emit sigNetworkError();
            return;
        }
        ReplyInfo info;
        if (isSuccess(reply, info)) {
            const QJsonObject data = dataObject(info);
            setToken(data.value(QLatin1String("app_token")).toString());
            parseUserInfo(data.value(QLatin1String("user")).toObject());
            checkUserInfo();
        } else if (info.code == 2008) {
            emit loginResult(false, tr("The account does not exist or has been deleted"), true, false);
        } else if (info.code == 2002) {
            // Set before the emit, as in checkAccount(). The error text is empty and the last
            // argument asks for the pop-up instead.
            m_loginErrorType = 2;
            emit loginResult(false, QString(), true, true);
        } else if (info.code == 1004 && loginType == 1) {
            // The second call carries loginType 2, so another 1004 falls through to the last
            // branch and the retry cannot loop.
            organLogin(2);
        } else {
            emit loginResult(false, tr("Account password error"), true, false);
        }
    });
}
