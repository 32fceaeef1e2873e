#pragma once
// The recording-device plug-in's live course client: the live courses of the classroom this client is
// bound to ([user] "mqttRoomId") and one course by id, under "zu-domain" + "/gateway". Every request has
// its own reply and gives at most one signal; a reply that fails the envelope (no JSON, "code" not 200)
// is reported as status false with the reply's "msg" (else "errorMsg", else "json format error").
// GUI thread.
#include <QJsonValue>
#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

class QNetworkReply;

extern const QString kLiveCourseByClassIdPath; // "/basic/eduCloudLiveCourse/selectLiveCourseByClassId"
extern const QString kLiveCourseSelectOnePath; // "/basic/eduCloudLiveCourse/selectOne"

class ZuRecordPlayHttpSession : public QObject
{
    Q_OBJECT
public:
    static ZuRecordPlayHttpSession *getInstance();

    // Each returns the request's id; while its signal is emitted, answeringRequest() gives that id.
    int getLiveList();
    int liveCourseDetail(const QString &liveId);
    QNetworkReply *get(const QUrl &url);
    int answeringRequest() const { return m_answering; }

signals:
    void signalLiveList(bool status, const QString &msg, const QVariantList &lstData);
    void signalLiveDetail(bool status, const QString &msg, const QVariantMap &mapData);
    void signalNetworkError();

private:
    ZuRecordPlayHttpSession() = default;
    QString baseUrl() const;
    // ok, message; data is the reply's "data".
    static bool isSuccess(const QByteArray &body, QString *msg, QJsonValue *data);
    void handle(QNetworkReply *reply, int requestId, bool list);

    int m_lastRequest = 0;
    int m_answering = 0;
};
