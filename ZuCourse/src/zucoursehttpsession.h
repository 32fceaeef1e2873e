#pragma once
// The course plug-in's one client of the platform's course API. Each request operation posts the caller's
// compact JSON body with the common headers and its extra header map, judges the reply envelope and
// reports the outcome twice: on the session's signal of that reply kind (broadcast, as every page of the
// plug-in has always listened) and on the request object it returns, which only its caller hears.
// A network error or a 403 reaches the session only as signalNetworkError or signalDeviceLogout, and the
// request object as its own outcome, so no caller waits for ever. One QNetworkAccessManager serves every
// request. Bodies, replies and tokens are logged only through ZuLogRedact. GUI thread only.
#include "zucourserequest.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

// The envelope check's result.
struct OUTPUT_PARAM
{
    QJsonObject object; // the whole reply object
    QJsonArray array;   // unused
    QString msg;        // envelope "msg", or "json format error" for a body that is no JSON
    QString errorMsg;   // envelope "errorMsg"
    int code = 0;       // envelope "code", 0 when absent
};

class ZuCourseHttpSession : public QObject
{
    Q_OBJECT
public:
    enum RequestHeaderType { Json = 1, Form = 2 };
    using Headers = QMap<QString, QString>;
    using Request = ZuCourseRequest *(ZuCourseHttpSession::*)(const QByteArray &, const Headers &);

    static ZuCourseHttpSession *getInstance();
    ~ZuCourseHttpSession() override;

    // "zu-domain" + "/gateway", then "/device" when "zu-service" is 1; read at every call.
    static QString baseUrl();
    // The extra header map every course page sends: {"access_token": the application property "token"}.
    static Headers tokenHeaders();
    // Posts body with the common headers ("device_type", "Authorization", "Timezone"), then headers
    // (a key given again replaces it); type 1 JSON, 2 form, otherwise no content type. 5000 ms transfer
    // time-out. log: four redacted "post====" lines.
    QNetworkReply *post(const QString &url, const QByteArray &body, const Headers &headers, int type, bool log);
    // True only for a JSON object whose "code" is 200; see OUTPUT_PARAM.
    static bool isSuccess(const QByteArray &raw, OUTPUT_PARAM &out);

    // The request catalogue. Each returns its request object (owned by the session, deleted after its
    // outcome); ignoring it is fine.
    ZuCourseRequest *courseAdd(const QByteArray &body, const Headers &headers);
    ZuCourseRequest *courseEdit(const QByteArray &body, const Headers &headers);
    ZuCourseRequest *getCourseCalendarList(const QByteArray &body, const Headers &headers);
    ZuCourseRequest *getMonthSectionCount(const QByteArray &body, const Headers &headers);
    ZuCourseRequest *getCourseDetailCourseInfo(const QByteArray &body, const Headers &headers);
    ZuCourseRequest *getCourseDetailSectionInfo(const QByteArray &body, const Headers &headers);
    ZuCourseRequest *getCourseList(const QByteArray &body, const Headers &headers);
    ZuCourseRequest *getCourseListOnlyMenu(const QByteArray &body, const Headers &headers);
    ZuCourseRequest *getCourseListSeries(const QByteArray &body, const Headers &headers);
    ZuCourseRequest *getCourseListTemporary(const QByteArray &body, const Headers &headers);
    ZuCourseRequest *getJoinSearch(const QByteArray &body, const Headers &headers);
    ZuCourseRequest *getCourseApply(const QByteArray &body, const Headers &headers);
    ZuCourseRequest *getCourseApplyCancel(const QByteArray &body, const Headers &headers);
    ZuCourseRequest *getCourseDelete(const QByteArray &body, const Headers &headers);
    ZuCourseRequest *validCourse(const QByteArray &body, const Headers &headers);
    ZuCourseRequest *validCoursePasswrod(const QByteArray &body, const Headers &headers);
    ZuCourseRequest *setCourseMute(const QByteArray &body, const Headers &headers);
    ZuCourseRequest *setCourseStage(const QByteArray &body, const Headers &headers);

    // GET "zu-domain" + the update path + "?appid=" + "zu-appid", no token. Code 200 gives
    // signalCheckUpdate(true, "", whether "app_version" is newer than this program's version, compared
    // part by part); anything else gives no signal.
    void checkUpdate();
    // Stores the picture at url as "<base name>.png" in the head-image cache; the base name (last path
    // element up to its first dot) must be a plain name ([0-9A-Za-z_-]{1,64}), else nothing is fetched or
    // stored and signalDownloadRecordImage(false, "") comes at once. Overlapping downloads all save
    // under the name of the latest url. At most 2 MiB within 30 s.
    void downloadRecordImage(const QString &url);

    bool isNetworkErrorShown() const { return m_networkErrorShown; }
    void setNetworkErrorShown(bool shown) { m_networkErrorShown = shown; }

signals:
    void signalNetworkError();
    void signalCourseAdd(bool status, const QString &msg, const QJsonObject &data);
    void signalCourseAddNeedConfirm(bool status, const QString &msg, const QJsonObject &data);
    void signalCourseEdit(bool status, const QString &msg, const QJsonObject &data);
    void signalCourseCalendarList(bool status, const QString &msg, const QJsonObject &data);
    void signalCourseDetailCourseInfo(bool status, const QString &msg, const QJsonObject &data);
    void signalCourseDetailSectionInfo(bool status, const QString &msg, const QJsonObject &data);
    void signalCourseList(bool status, const QString &msg, const QJsonObject &data);
    void signalCourseListOnlyMenu(bool status, const QString &msg, const QJsonObject &data);
    void signalCourseListTemporary(bool status, const QString &msg, const QJsonObject &data);
    void signalCourseListSeries(bool status, const QString &msg, const QJsonObject &data);
    void signalValidCoursePasswrod(bool status, const QString &msg, const QJsonObject &data);
    void signalJoinSearch(bool status, int errId, const QJsonObject &data);
    void signalCourseDelete(bool status, const QString &msg, const QJsonObject &data);
    void signalCourseApply(bool status, const QString &msg, const QJsonObject &data);
    void signalCourseApplyCancel(bool status, const QString &msg, const QJsonObject &data);
    void signalMonthSectionCount(bool status, const QString &msg, const QJsonArray &data);
    void signalSetCourseMute(bool status, const QString &msg, const QJsonObject &data);
    void signalSetCourseStage(bool status, const QString &msg, const QJsonObject &data);
    void signalValidCourse(bool status, const QString &msg, int code);
    void signalDeviceLogout();
    void signalDownloadRecordImage(bool status, const QString &path);
    void signalCheckUpdate(bool status, const QString &msg, bool hasUpdate);

private:
    using ObjectSignal = void (ZuCourseHttpSession::*)(bool, const QString &, const QJsonObject &);
    // Judges one envelope (never 403) for its request: emits the session signal, finishes the request.
    using Verdict = void (ZuCourseHttpSession::*)(ZuCourseRequest *, bool, const OUTPUT_PARAM &);

    ZuCourseHttpSession();
    ZuCourseRequest *send(const char *name, const QString &url, const QByteArray &body, const Headers &headers,
        int type, Verdict verdict);
    void onReply(QNetworkReply *reply, ZuCourseRequest *request, const char *name, Verdict verdict);
    void answer(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out, ObjectSignal signal,
        const QString &okText = QString(), const QString &failText = QString(), bool passEnvelope = false);
    void onRecordImage(QNetworkReply *reply);

    void courseAddVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out);
    void courseEditVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out);
    void calendarListVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out);
    void monthCountVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out);
    void courseInfoVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out);
    void sectionInfoVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out);
    void courseListVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out);
    void courseListMenuVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out);
    void courseListSeriesVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out);
    void courseListTemporaryVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out);
    void joinSearchVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out);
    void applyVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out);
    void applyCancelVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out);
    void deleteVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out);
    void validCourseVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out);
    void passwordVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out);
    void muteVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out);
    void stageVerdict(ZuCourseRequest *request, bool ok, const OUTPUT_PARAM &out);

    QNetworkAccessManager *m_manager;
    QString m_recordImageUrl;
    bool m_networkErrorShown = false;
};
