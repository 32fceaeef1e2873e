#pragma once
// The settings plug-in's client of the platform gateway: classroom equipment, the building and
// classroom tree, feedback, the course-section check and the update check. One process-wide instance
// without request state; each answer arrives as a signal. GUI thread only.
//
// Requests are logged by path; request headers (the token) and a URL's user information never are.
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>

class QNetworkReply;

// One parsed reply: the whole object, an array never filled, "msg", "errorMsg" and "code".
struct OUTPUT_PARAM
{
    QJsonObject json;
    QJsonArray array;
    QString msg;
    QString errorMsg;
    int code = 0;
};

class ZuSettingHttpSession : public QObject
{
    Q_OBJECT
public:
    static ZuSettingHttpSession *getInstance();

    // The body is compact JSON; extra headers follow the fixed ones in key order.
    void getEquipmentByCondition(const QByteArray &body, const QMap<QString, QString> &extraHeaders);
    void getBldClassroomTree(const QByteArray &body, const QMap<QString, QString> &extraHeaders);
    void setFeedbackManageAddFeedback(const QByteArray &body, const QMap<QString, QString> &extraHeaders);
    void validCourse(const QByteArray &body, const QMap<QString, QString> &extraHeaders);
    // Asks "zu-domain"'s update service for "zu-appid"; answers only a reply with code 200.
    void checkUpdate();

    // "zu-domain" + "/gateway", then "/device" when "zu-service" is 1; read at every request.
    QString baseUrl() const;
    // contentType 1 JSON, 2 form, anything else none.
    QNetworkReply *post(const QString &url, const QByteArray &body, const QMap<QString, QString> &extraHeaders,
        int contentType);
    static bool isSuccess(const QByteArray &replyBody, OUTPUT_PARAM &out);

signals:
    void signalNetworkError();
    void signalDeviceLogout();
    void signalEquipmentByCondition(bool status, QString msg, QJsonObject data);
    void signalBldClassroomTree(bool status, QString msg, QJsonArray data);
    void signalFeedbackManageAddFeedback(bool status, QString msg, QJsonObject data);
    void signalValidCourse(bool status, QString msg, int code);
    void signalCheckUpdate(bool status, QString msg, bool hasUpdate);

private:
    ZuSettingHttpSession();
    enum class Request { Equipment, Tree, Feedback };
    void postData(Request request, const QString &path, const QByteArray &body,
        const QMap<QString, QString> &extraHeaders);
    // A transport error: signalNetworkError, the reply disposed, true.
    bool transportFailed(QNetworkReply *reply);
    void onDataReply(Request request, QNetworkReply *reply);
    void onValidCourseReply(QNetworkReply *reply);
    void onCheckUpdateReply(QNetworkReply *reply);
};
