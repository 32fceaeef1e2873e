#pragma once
// The quiz glue of the documents plug-in: opens and closes the quiz windows over the room content area,
// ends a quiz with call 13, acts on the quiz calls 12, 13 and 14 and files the class records (the board
// at the start as a point record with its picture, the answers at the end as question records).
//
// Senders are the transport's: calls 12 and 13 count only from the room's master and never as this
// member's own echo; call 14 counts only at the master's own client while its quiz runs, once per
// sender, named by its sender and the member list's name for it.
//
// GUI thread. The start picture is grabbed here and written to a unique cache file by a worker.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QWidget;
class QuestionAnswerSheet;
class QuestionBeginAnswerWidget;
class QuestionGrabDlg;
class QuestionSubmissionDetailsWidget;
class QuestionSubjectInfo;
class QuestionSubject;
class QUrl;

class ZuClickerController : public QObject
{
    Q_OBJECT
public:
    static constexpr char kUploadPath[] = "/basic/oss/osssimple/display";
    static constexpr char kPointInfoPath[] = "/basic/deliverClass/add/point/info";
    static constexpr char kQuestionInfoPath[] = "/basic/deliverClass/add/question/info";

    explicit ZuClickerController(QNetworkAccessManager *network, QObject *parent = nullptr);
    ~ZuClickerController() override;

    // The window manager's add (without a tile) and remove; plain show and delete without them.
    void setWindowHooks(std::function<void(QWidget *)> add, std::function<void(QWidget *)> remove);
    void setUserCount(int count) { m_userCount = count; }
    // Which subjective answer addresses the viewer may fetch.
    void setUrlCheck(std::function<bool(const QUrl &)> check) { m_urlCheck = std::move(check); }

    // Quiz button (teacher): closes every quiz window, forgets the answers, opens the set-up dialog.
    void openSetup();
    // The quiz receiver's signal, with the call's transport sender for every type.
    void onClickerData(int type, const QString &data, const QString &senderId);
    void closeQuizWidgets();
    void raiseWidgets();

    QuestionGrabDlg *grabDialog() const;
    QuestionBeginAnswerWidget *beginAnswerWidget() const;
    QuestionAnswerSheet *answerSheet() const;
    QuestionSubmissionDetailsWidget *detailsWidget() const;
    QuestionSubjectInfo *subjectInfo() const;
    QuestionSubject *subjectBoard() const;
    QList<QJsonObject> answers() const { return m_answerList; }
    QString pointId() const { return m_pointId; }
    bool isRunning() const { return m_running; }

public slots:
    void uploadImage(QString path, int type);
    void submitClickerScreenshot(QString url, int type);
    void submitClassroomRecordInfo(QJsonArray records);

signals:
    // Ends of the network steps, for the plug-in's tests.
    void pointIdChanged(const QString &pointId);
    void recordPosted(bool ok);

private:
    void beginAnswer();
    void endAnswer();
    void onAnswer(const QString &data, const QString &senderId);
    void place(QWidget *window);
    QWidget *content() const;
    QNetworkReply *post(const QString &path, class QHttpMultiPart *parts, const QByteArray &json);
    static QJsonObject replyObject(QNetworkReply *reply);

    QPointer<QNetworkAccessManager> m_network;
    std::function<void(QWidget *)> m_add;
    std::function<void(QWidget *)> m_remove;
    QPointer<QuestionGrabDlg> m_grabDlg;
    QPointer<QuestionAnswerSheet> m_answerSheet;
    QPointer<QuestionBeginAnswerWidget> m_beginAnswer;
    QPointer<QuestionSubmissionDetailsWidget> m_submissionDetails;
    QPointer<QuestionSubjectInfo> m_subjectInfo;
    QPointer<QuestionSubject> m_subjectBoard;
    std::function<bool(const QUrl &)> m_urlCheck;
    QList<QJsonObject> m_answerList;
    QSet<QString> m_answered;
    QString m_clickerSenderId;
    int m_userCount = 0;
    QString m_pointId;
    bool m_running = false;
};
