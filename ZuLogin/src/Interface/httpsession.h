#pragma once

// The login plug-in's one HTTP client of the platform gateway: the login chain (account check, login,
// personal and account information, then the session library's connect and login), the organisation
// login, the QR-code login and the account requests of the registration and forgotten-password pages.
// It publishes the signed-in user as application properties. GUI thread only.
//
// Requests are logged by method and path; tokens, passwords, the cipher key and cipher text never are.

#include "gatewayreply.h"
#include "user.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

class QNetworkReply;
class QTimer;
class QUrl;

class HttpSession : public QObject
{
    Q_OBJECT
public:
    enum VerifyType { ForgetPassword = 0, Register = 1 };
    Q_ENUM(VerifyType)

    // The plug-in's instance, made on first use; it lives until the library is unloaded.
    static HttpSession *getInstance();
    // Reads the settings, initialises the session library once per process and asks for the tenant id.
    explicit HttpSession(QObject *parent = nullptr);
    ~HttpSession() override;

    // The login chain; ends in loginResult, or in sigNetworkError alone after a network error.
    void login(const QString &username, const QString &password);
    // loginType 1 from the login page; a 1004 answer to 1 is retried once with 2.
    void organLogin(int loginType);
    void checkAccount(const QString &username, const QString &password);
    void checkLogin(const QString &username, const QString &password);
    void checkUserInfo();
    void checkAccountInfo();
    void parseUserInfo(const QJsonObject &user);
    void setToken(const QString &token);
    void getTenantId();

    // QR-code login: an id renewed every 60 countdown ticks, its status polled until confirmed.
    void startQR();
    void stopQR();
    void checkQR();
    void checkQRLogin();
    // The tick intervals of the QR countdown and poll (1000 ms and 2000 ms).
    void setQrIntervals(int countdownMs, int pollMs);

    // Account requests; each ends in its result signal, or in sigNetworkError alone.
    void getVerifyCode(VerifyType type, const QString &phone);
    void checkVerifyCode(VerifyType type, const QString &phone, const QString &code);
    void setUserPwd(VerifyType type, const QString &phone, const QString &password, const QString &code);

    // "zu-domain" + "/gateway", then "/device" when "zu-service" is 1; read at every call.
    QString baseUrl() const;
    QNetworkReply *get(const QString &url);
    QNetworkReply *get(const QUrl &url);
    QNetworkReply *post(const QString &url, const QByteArray &body, const QMap<QString, QString> &headers);
    // True when the body is a JSON object whose "code" is 200; a body that is no JSON object gives
    // msg "json format error".
    static bool isSuccess(const QByteArray &body, ReplyInfo &out);

public slots:
    // The session library's login answer (LoginSession::loginResult); acts only while m_loginActive.
    void loginSignalRS(bool ok, const QString &message, const QString &other);

signals:
    void loginResult(bool result, const QString &err = QString(), bool isOrgan = false, bool isPopWidget = false);
    void sigNetworkError();
    void loginQRRs(bool result, const QString &id);
    void getVerifyCodeRs(HttpSession::VerifyType type, bool result, const QString &err = QString());
    void checkVerifyCodeRs(HttpSession::VerifyType type, bool result, const QString &err = QString());
    void setUserPwdRs(HttpSession::VerifyType type, bool result, const QString &err = QString());
    void sigHeadImageDownloadFinished(const QString &strId);

public:
    // Read (and m_loginActive written) by the login plug-in's pages and service object.
    bool m_loginActive = false; // the session library's connect and login answers count only while true
    ZuBoard::User m_user;
    QString m_username;
    QString m_password;
    QString m_token;
    QTimer *m_qrCountdownTimer = nullptr;
    QTimer *m_qrPollTimer = nullptr;
    int m_qrCountdown = 60;
    QString m_qrCodeId;
    QString m_tenantId;
    int m_loginErrorType = 0; // 1 phone not registered, 2 organisation login answered 2002

private:
    using ReplyHandler = std::function<void(bool networkError, const QByteArray &body)>;
    void whenFinished(QNetworkReply *reply, ReplyHandler handler);
    void postJson(const QString &path, const QJsonObject &body, ReplyHandler handler, bool withToken = false);
    void initSessionLibrary();
    void onConnectResult(bool ok, const QString &msg);
    void failStep(bool clearToken, const QString &err);
    void onQrCountdownTick();
    void onQrPollTick();
    void onQrStatus(const QString &sentFor, const QJsonObject &data);
    bool serviceIsDevice() const;

    int m_qrCountdownMs = 1000;
    int m_qrPollMs = 2000;
};
