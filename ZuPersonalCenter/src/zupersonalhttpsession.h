#pragma once
// The personal centre's one client of the platform's account API. Each request operation posts (or gets)
// the caller's compact JSON body with the common headers and the caller's extra headers, and answers with
// one signal of the session; a reply code 403 only as signalDeviceLogout, a transport error only as
// signalNetworkError. The signals are broadcast: a caller that wants one answer keeps its own connection
// and removes only that one. The head picture upload returns its reply to the caller instead.
// One process-wide instance without request state. Tokens are logged as their length, bodies through
// ZuLogRedact, and the upload logs no header. GUI thread only.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>

class QNetworkReply;

// One parsed reply.
struct OUTPUT_PARAM
{
    QJsonObject json;   // the whole reply object
    QJsonArray array;   // unused
    QString msg;        // "msg", or "json format error" for a body that is no JSON
    QString errorMsg;   // "errorMsg"
    int code = 0;       // "code", 0 when missing
};

class ZuPersonalHttpSession : public QObject
{
    Q_OBJECT
public:
    using Headers = QMap<QString, QString>;

    static ZuPersonalHttpSession *getInstance();
    ~ZuPersonalHttpSession() override;

    // "zu-domain" + "/gateway", then "/device" when "zu-service" is 1; read at every call.
    QString baseUrl() const;
    // Content-Type JSON, "device_type" "client", "Authorization" the token, then headers in key order;
    // 5000 ms transfer time-out. The reply belongs to a new access manager.
    QNetworkReply *post(const QString &url, const QByteArray &body, const Headers &headers);
    QNetworkReply *get(const QString &url, const Headers &headers);
    // A reply error: logged, signalNetworkError, reply and manager freed later, true.
    bool isNetworkError(QNetworkReply *reply);
    // True only for a JSON object whose "code" is 200; see OUTPUT_PARAM.
    bool isSuccess(const QByteArray &raw, OUTPUT_PARAM &out);
    static void releaseReply(QNetworkReply *reply);

    void getAccountByUserId(const QByteArray &body, const Headers &headers);
    void modAccount(const QByteArray &body, const Headers &headers);
    void updateHeader(const QByteArray &body, const Headers &headers);
    void modMobile(const QByteArray &body, const Headers &headers);
    void modPassword(const QByteArray &body, const Headers &headers);
    void getEmailCode(const QByteArray &body, const Headers &headers);
    void bindEmail(const QByteArray &body, const Headers &headers);
    // GET base + "/user/user/register/phoneCaptcha/" + the body's "phoneNum", as one path segment.
    void getRegisterPhoneCaptcha(const QByteArray &body, const Headers &headers);
    void loginout(const QByteArray &body, const Headers &headers);
    // The file as multipart form data (part "file", "image/png") to base + "/basic/upload/brisko/file",
    // with "access_token" and "device_type" only. No signal: the caller checks the reply with
    // isNetworkError and isSuccess and frees it with releaseReply. Null when the file cannot be opened.
    QNetworkReply *uploadHeader(const QString &filePath);

signals:
    void signalHeadImageDownloadFinished(QString strId);
    void signalNetworkError();
    void signalUpdateHeader(bool status, QString msg);
    void signalResult(bool status, QString msg);
    void signalAccountByUserId(bool status, QString msg, QJsonObject data);
    void signalModAccount(bool status, QString msg, QJsonObject data);
    void signalForgetPassCode(bool status, QString msg, QJsonObject data);
    void signalModMobile(int code, QString msg, QJsonObject data);
    void signalRegisterPhoneCaptcha(bool status, QString msg, QJsonObject data);
    void signalEmailCode(bool status, QString msg, QJsonObject data);
    void signalBindEmail(bool status, QString msg, QJsonObject data);
    void signalModPassword(bool status, QString msg, QJsonObject data);
    void signalModPasswordErrorFormat(bool status, QString msg, QJsonObject data);
    void signalModPasswordErrorPwd(bool status, QString msg, QJsonObject data);
    void signalLoginout(bool status, QString msg, QJsonObject data);
    void signalDeviceLogout();

private:
    enum class Operation { Account, ModAccount, UpdateHeader, ModMobile, ModPassword, EmailCode, BindEmail,
        PhoneCaptcha, Loginout };
    ZuPersonalHttpSession();
    void send(Operation operation, QNetworkReply *reply);
    void onReply(Operation operation, QNetworkReply *reply);
    void answer(Operation operation, bool ok, const OUTPUT_PARAM &out);
};
