#pragma once
// The platform's course record API: join, keep-alive, exit, member removal, random pick and course
// extension. Callers build the compact JSON body and a header map; one signal answers each request.
// GUI thread.
#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>

class QNetworkReply;

class ZuClassRecordHttpSession : public QObject
{
    Q_OBJECT
public:
    enum RequestHeaderType { Json = 1, Form = 2 };
    using Headers = QMap<QString, QString>;

    static ZuClassRecordHttpSession *getInstance();

    // The gateway base address: "zu-domain" + "/gateway" (+ "/device" when "zu-service" is 1).
    static QString baseUrl();

    QNetworkReply *post(const QString &url, const QByteArray &body, const Headers &headers, int type, bool log);

    void setJoinCourse(const QByteArray &body, const Headers &headers);
    void setFlushCourse(const QByteArray &body, const Headers &headers);
    void setRemoveCourse(const QByteArray &body, const Headers &headers);
    void setExitCourse(const QByteArray &body, const Headers &headers);
    void setExtendCourse(const QByteArray &body, const Headers &headers);
    void addPointInfo(const QByteArray &body, const Headers &headers);

    // Parses the reply envelope: success iff "code" is 200.
    static bool isSuccess(const QByteArray &body, QJsonObject &root, QString &msg);

signals:
    void signalNetworkError();
    void signalSetJoinCourse(bool status, const QString &msg, const QJsonObject &data);
    void signalSetFlushCourse(bool status, const QString &msg, const QJsonObject &data);
    void signalSetRemoveCourse(bool status, const QString &msg, const QJsonObject &data);
    void signalSetExitCourse(bool status, const QString &msg, const QJsonObject &data);
    void signalSetExtendCourse(bool status, const QString &msg, const QJsonObject &data);
    void signalGetCourseCount(bool status, const QString &msg, const QJsonObject &data);
    void signalAddQuestionInfo(bool status, const QString &msg, const QJsonObject &data);
    void signalAddPointInfo(bool status, const QString &msg, const QJsonObject &data);
    void signalGetCourseRecord(bool status, const QString &msg, const QJsonObject &data);
    void signalDelCourseRecord(bool status, const QString &msg, const QJsonObject &data);

private:
    using Answer = void (ZuClassRecordHttpSession::*)(bool, const QString &, const QJsonObject &);
    ZuClassRecordHttpSession() = default;
    void send(const char *path, const QByteArray &body, const Headers &headers, bool log, Answer answer,
        const char *bodyLogTag);
};

// Paths after the base address.
namespace ZuClassRecordPath {
constexpr char kJoin[] = "/basic/deliverClass/join/course";
constexpr char kFlush[] = "/basic/deliverClass/flush/course";
constexpr char kRemove[] = "/basic/deliverClass/remove/course";
constexpr char kExit[] = "/basic/deliverClass/exit/course";
constexpr char kExtend[] = "/basic/pairCourse/client/extend/course";
constexpr char kPoint[] = "/basic/deliverClass/add/screenshot/info";
}
