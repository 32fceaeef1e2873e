/*
 * Runs both sides of a classroom quiz. For the teacher the path is openSetup, the dialog's
 * beginAnswer signal, onAnswer for incoming answers, then endAnswer, which hands the collected
 * list to a results window whose close signal posts the records. Beside that, beginAnswer starts a
 * chain of picture file, uploadImage and submitClickerScreenshot that ends in m_pointId; the id
 * may come before or after the results window opens, so both places pass it on. For a student,
 * onClickerData opens or closes a window. m_running decides whether answers count.
 */
#include "zuclickercontroller.h"

#include "questionanswersheet.h"
#include "questionbeginanswerwidget.h"
#include "questiongrabdlg.h"
#include "questionsubmissiondetailswidget.h"
#include "questionsubject.h"
#include "questionsubjectinfo.h"
#include "quizcalls.h"
#include "usersession.h"
#include "zuappproperties.h"
#include "zumaincontroller.h"
#include "zupictureupload.h"
#include "zuroommaincontrol.h"
#include "zujson.h"
#include "zuhttplimit.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QImage>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUuid>
#include <QWidget>

namespace {
// The domain property is read on each call, so a changed domain applies from the next request. An
// empty path gives the bare gateway root, which the subjective board takes as its base.
QString baseAddress(const QString &path)
{
    return qApp->property(ZuAppProperty::kZuDomain).toString() + QStringLiteral("/gateway") + path;
}

// One text field of a multipart form, with the value as UTF-8. The name goes between the quotes as
// it stands, so pass plain field names.
QHttpPart textPart(const QString &name, const QString &value)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(name));
    part.setBody(value.toUtf8());
    return part;
}
} // namespace

ZuClickerController::ZuClickerController(QNetworkAccessManager *network, QObject *parent)
    : QObject(parent)
    , m_network(network)
{
}

ZuClickerController::~ZuClickerController()
{
    // The quiz windows are parented to the content area, not to this object, so they would stay on
    // screen without this. The remove hook still runs here, so what it refers to must outlive the
    // controller.
    closeQuizWidgets();
}

// These getters give null before the window is first made and again after closeQuizWidgets.
QuestionGrabDlg *ZuClickerController::grabDialog() const { return m_grabDlg; }
QuestionBeginAnswerWidget *ZuClickerController::beginAnswerWidget() const { return m_beginAnswer; }
QuestionAnswerSheet *ZuClickerController::answerSheet() const { return m_answerSheet; }
QuestionSubmissionDetailsWidget *ZuClickerController::detailsWidget() const { return m_submissionDetails; }
QuestionSubjectInfo *ZuClickerController::subjectInfo() const { return m_subjectInfo; }
QuestionSubject *ZuClickerController::subjectBoard() const { return m_subjectBoard; }

void ZuClickerController::setWindowHooks(std::function<void(QWidget *)> add, std::function<void(QWidget *)> remove)
{
    m_add = std::move(add);
    m_remove = std::move(remove);
}

QWidget *ZuClickerController::content() const
{
    return ZuRoomMainControl::getInstance()->contentWidget();
}

void ZuClickerController::place(QWidget *window)
{
    // The hook runs first and the parent is read after it, so the centring uses the parent the
    // window has by then. A 600 x 400 window in a 1920 x 1080 parent lands at (660, 340).
    if (m_add)
        m_add(window);
    if (QWidget *parent = window->parentWidget())
        window->move((parent->width() - window->width()) / 2, (parent->height() - window->height()) / 2);
    window->raise();
}

void ZuClickerController::closeQuizWidgets()
{
    const QList<QWidget *> windows = { m_grabDlg.data(), m_answerSheet.data(), m_beginAnswer.data(),
        m_submissionDetails.data(), m_subjectInfo.data(), m_subjectBoard.data() };
    for (QWidget *window : windows) {
        if (!window)
            continue;
        if (m_remove)
            m_remove(window);
        // Deletion waits for the event loop, so hide takes the window off the screen now, and a
        // window that is still emitting a signal is not destroyed under it.
        window->hide();
        window->deleteLater();
    }
    // A QPointer clears itself only when the object is really deleted. Without this reset, the
    // null tests in beginAnswer and endAnswer could pick up a window that is about to go.
    m_grabDlg = nullptr;
    m_answerSheet = nullptr;
    m_beginAnswer = nullptr;
    m_submissionDetails = nullptr;
    m_subjectInfo = nullptr;
    m_subjectBoard = nullptr;
    m_running = false;
}

void ZuClickerController::raiseWidgets()
{
    // Raised in list order, so a visible window later in the list ends up above the earlier ones.
    for (QWidget *window : { static_cast<QWidget *>(m_grabDlg.data()), static_cast<QWidget *>(m_answerSheet.data()),
             static_cast<QWidget *>(m_beginAnswer.data()), static_cast<QWidget *>(m_submissionDetails.data()) }) {
        if (window && window->isVisible())
            window->raise();
    }
}

void ZuClickerController::openSetup()
{
    closeQuizWidgets();
    m_answerList.clear();
    m_answered.clear();
    // The dialog must stay until the quiz has ended: beginAnswer, onAnswer and endAnswer read the
    // question type and the counts from it. Without it, endAnswer still sends the end call but
    // shows no results.
    m_grabDlg = new QuestionGrabDlg(content());
    connect(m_grabDlg, &QuestionGrabDlg::beginAnswer, this, &ZuClickerController::beginAnswer);
    place(m_grabDlg);
    m_grabDlg->show();
}

void ZuClickerController::beginAnswer()
{
    const int kind = QuizCalls::screenshotKind(m_grabDlg ? m_grabDlg->questionType() : 0);
    // The same dialog can emit its signal again, so each start drops the answers and the senders
    // of the round before.
    m_answerList.clear();
    m_answered.clear();
    m_running = true;
    // The picture becomes an image here, on the GUI thread; the worker only encodes and writes it.
    if (QWidget *area = content()) {
        const QImage picture = area->grab().toImage();
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        const QString path = QDir(folder).filePath(
            QStringLiteral("clicker-%1.png").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
        // The worker only carries this pointer along; it is tested on the GUI thread, since the
        // controller may be deleted while the picture is being written.
        QPointer<ZuClickerController> self(this);
        QThreadPool::globalInstance()->start([self, picture, path, kind] {
            // writableLocation names a folder that need not exist yet, and save does not create
            // it.
            QDir().mkpath(QFileInfo(path).absolutePath());
            if (!picture.save(path)) {
                qWarning() << "clicker picture not written" << path;
                return;
            }
            // Queued to the application object rather than to the controller, so the step runs on
            // the GUI thread even when the controller is gone, and the file is then removed
            // instead of staying in the cache.
            QMetaObject::invokeMethod(qApp, [self, path, kind] {
                if (self)
                    self->uploadImage(path, kind);
                else
                    QFile::remove(path);
            }, Qt::QueuedConnection);
        });
    }
    if (!m_beginAnswer) {
        m_beginAnswer = new QuestionBeginAnswerWidget(content());
        connect(m_beginAnswer, &QuestionBeginAnswerWidget::endAnswer, this, &ZuClickerController::endAnswer);
    }
    m_beginAnswer->start();
    place(m_beginAnswer);
    m_beginAnswer->setStudentCount(m_userCount);
    m_beginAnswer->show();
}

void ZuClickerController::endAnswer()
{
    // Cleared first, so an answer that arrives from here on is dropped and the list handed over
    // below is final.
    m_running = false;
    QuizCalls::sendGroup(QuizCalls::endCall(QuizCalls::selfId()));
    if (!m_grabDlg)
        return;
    if (m_grabDlg->questionType() == QuizCalls::Subjective) {
        if (!m_subjectInfo) {
            m_subjectInfo = new QuestionSubjectInfo(content());
            m_subjectInfo->setUrlCheck(m_urlCheck);
            // Connected only when the window is created. endAnswer reuses an existing window, and
            // a second connection would post the records twice for one close.
            connect(m_subjectInfo, &QuestionSubjectInfo::closeWidget, this, [this] {
                const QJsonArray records = m_subjectInfo->getClassroomRecordInfo();
                qDebug() << "data ===========" << records;
                submitClassroomRecordInfo(records);
            });
        }
        // The id may still be on its way; submitClickerScreenshot sets it on the window again when
        // the reply comes.
        m_subjectInfo->setPointId(m_pointId);
        m_subjectInfo->setQuestionList(m_answerList);
        place(m_subjectInfo);
        m_subjectInfo->show();
        return;
    }
    if (!m_submissionDetails) {
        m_submissionDetails = new QuestionSubmissionDetailsWidget(content());
        connect(m_submissionDetails, &QuestionSubmissionDetailsWidget::closeDetailsWidget, this, [this] {
            const QJsonArray records = m_submissionDetails->getClassroomRecordInfo();
            qDebug() << "data ===========" << records;
            submitClassroomRecordInfo(records);
        });
    }
    m_submissionDetails->setPointId(m_pointId);
    m_submissionDetails->setQuestionType(m_grabDlg->questionType());
    m_submissionDetails->setOptionNum(m_grabDlg->optionsNumber());
    m_submissionDetails->setTitleNum(m_grabDlg->titleNum());
    m_submissionDetails->setQuestionList(m_answerList);
    place(m_submissionDetails);
    m_submissionDetails->show();
}

// Routes a call by type: an end call closes the windows, an answer goes to onAnswer, and only a
// start call that passed the sender check reaches the code below the switch. Other types are
// ignored.
void ZuClickerController::onClickerData(int type, const QString &data, const QString &senderId)
{
    const bool own = senderId == QuizCalls::selfId();
    switch (type) {
    case QuizCalls::kStartType:
    case QuizCalls::kEndType:
        // The teacher's own echo would close its quiz; anyone else's call is not the teacher's.
        if (own || !UserSession::getInstance()->isMasterSender(senderId)) {
            qInfo() << "quiz call" << type << "ignored from" << senderId;
            return;
        }
        if (type == QuizCalls::kEndType) {
            closeQuizWidgets();
            return;
        }
        break;
    case QuizCalls::kAnswerType:
        return onAnswer(data, senderId);
    default:
        return;
    }
    QuizCalls::StartCall call;
    // A dropped start returns before closeQuizWidgets, so the windows already open stay as they
    // are.
    if (!QuizCalls::readStartCall(data, &call)) {
        qWarning() << "quiz start dropped: questions" << call.titleNum << "options" << call.optionsNumber
                   << "outside" << QuizCalls::kMinQuestions << "-" << QuizCalls::kMaxQuestions << "and"
                   << QuizCalls::kMinOptions << "-" << QuizCalls::kMaxOptions;
        return;
    }
    // A start call replaces whatever is open, so a new quiz needs no end call before it.
    closeQuizWidgets();
    const int quizType = call.type;
    m_clickerSenderId = senderId;
    // The question and option counts play no part in a subjective quiz, and readStartCall does not
    // check them for it; they must not be used in this branch.
    if (quizType == QuizCalls::Subjective) {
        m_subjectBoard = new QuestionSubject(content());
        m_subjectBoard->setBaseUrl(baseAddress(QString()));
        m_subjectBoard->setTeacherId(m_clickerSenderId);
        place(m_subjectBoard);
        m_subjectBoard->startAnswerTimer();
        m_subjectBoard->raise();
        m_subjectBoard->show();
        return;
    }
    m_answerSheet = new QuestionAnswerSheet(content());
    m_answerSheet->setTeacherId(m_clickerSenderId);
    m_answerSheet->initQuestions(quizType, call.titleNum, call.optionsNumber);
    place(m_answerSheet);
    m_answerSheet->show();
}

void ZuClickerController::onAnswer(const QString &data, const QString &senderId)
{
    if (!UserSession::getInstance()->isMaster() || !m_running) {
        qInfo() << "quiz answer dropped: no quiz of ours runs;" << senderId;
        return;
    }
    // The first accepted answer of a sender stands; later ones do not replace it.
    if (m_answered.contains(senderId)) {
        qInfo() << "quiz answer dropped: already answered;" << senderId;
        return;
    }
    QJsonObject answer;
    // The payload is checked against the teacher's own dialog settings, not against what the
    // student's call says about the quiz.
    const QuizCalls::StartCall quiz { m_grabDlg ? m_grabDlg->questionType() : 0, m_grabDlg ? m_grabDlg->titleNum() : 0,
        m_grabDlg ? m_grabDlg->selectedOptions() : 0 };
    if (!QuizCalls::readAnswerCall(data, quiz, &answer)) {
        qWarning() << "quiz answer dropped: it does not fit the running quiz;" << senderId;
        return;
    }
    qDebug() << "sumit =====" << data;
    // insert replaces keys of the same name, so a userId or userName inside the payload gives way
    // to the sender's.
    answer.insert(QStringLiteral("userId"), senderId);
    answer.insert(QStringLiteral("userName"), UserSession::getInstance()->getUserById(senderId).userName());
    // Marked only after the payload has been accepted, so a student whose answer was refused can
    // still send another.
    m_answered.insert(senderId);
    m_answerList << answer;
    if (m_beginAnswer)
        m_beginAnswer->setSubmittedCount(m_beginAnswer->submittedCount() + 1);
}

// Sends parts as a multipart form, or json when parts is null. Takes ownership of parts in either
// outcome. Returns null when the network manager is gone, and the caller must test for that before
// connecting.
QNetworkReply *ZuClickerController::post(const QString &path, QHttpMultiPart *parts, const QByteArray &json)
{
    if (!m_network) {
        delete parts;
        return nullptr;
    }
    QNetworkRequest request(QUrl(baseAddress(path)));
    request.setRawHeader("access_token", qApp->property(ZuAppProperty::kToken).toString().toLocal8Bit());
    request.setRawHeader("device_type", "client");
    QNetworkReply *reply = nullptr;
    if (parts) {
        reply = ZuHttpLimit::guard(m_network->post(request, parts), ZuHttpLimit::kUpload);
        // The form has to live as long as the request reads from it; as a child of the reply it is
        // deleted together with it.
        parts->setParent(reply);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        reply = ZuHttpLimit::guard(m_network->post(request, json), ZuHttpLimit::kJsonReply);
    }
    // Only logs. The finished handlers run after an error too and see it as a reply without code
    // 200.
    connect(reply, &QNetworkReply::errorOccurred, reply, [reply](QNetworkReply::NetworkError code) {
        qWarning() << "quiz request failed" << code << reply->errorString();
    });
    return reply;
}

QJsonObject ZuClickerController::replyObject(QNetworkReply *reply)
{
    // Deletion is deferred to the event loop, so the body can still be read on the next line. Call
    // this once per reply, from its finished handler.
    reply->deleteLater();
    return ZuJson::parse(reply->readAll()).object();
}

void ZuClickerController::uploadImage(QString path, int type)
{
    QHttpMultiPart *parts = pictureUploadForm(path);
    if (!parts) {
        qWarning() << "clicker picture not readable" << path;
        return;
    }
    QNetworkReply *reply = post(QLatin1String(kUploadPath), parts, QByteArray());
    if (!reply) {
        QFile::remove(path);
        return;
    }
    connect(reply, &QNetworkReply::finished, this, [this, reply, path, type] {
        // The picture is needed until the request is over; after that it goes, whether the server
        // took it or not.
        QFile::remove(path);
        const QJsonObject object = replyObject(reply);
        const QJsonArray data = object.value(QStringLiteral("data")).toArray();
        // Success needs code 200 and a text as the first entry of "data", as in {"code": 200,
        // "data": ["address"]}. A missing code reads as 0 and counts as refused.
        if (object.value(QStringLiteral("code")).toInt() == 200 && !data.isEmpty() && data.first().isString())
            submitClickerScreenshot(data.first().toString(), type);
        else
            qWarning() << "clicker picture upload refused";
    });
}

void ZuClickerController::submitClickerScreenshot(QString url, int type)
{
    auto *parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    parts->append(textPart(QStringLiteral("accUrl"), url));
    parts->append(textPart(QStringLiteral("courseSectionId"),
        ZuMainController::getInstance()->getCourseInfo().value(QStringLiteral("CourseID")).toString()));
    parts->append(textPart(QStringLiteral("teaId"), QuizCalls::selfId()));
    parts->append(textPart(QStringLiteral("type"), QString::number(type)));
    QNetworkReply *reply = post(QLatin1String(kPointInfoPath), parts, QByteArray());
    if (!reply)
        return;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        const QJsonObject object = replyObject(reply);
        // Going through QVariant accepts the id as a number or as text: 57 and "57" both give
        // "57". A refused request empties the id.
        m_pointId = object.value(QStringLiteral("code")).toInt() == 200
            ? object.value(QStringLiteral("data")).toObject().value(QStringLiteral("pointId")).toVariant().toString()
            : QString();
        // The quiz may have ended before this reply, with a results window already open and
        // holding the earlier value.
        if (m_submissionDetails)
            m_submissionDetails->setPointId(m_pointId);
        if (m_subjectInfo)
            m_subjectInfo->setPointId(m_pointId);
        emit pointIdChanged(m_pointId);
    });
}

void ZuClickerController::submitClassroomRecordInfo(QJsonArray records)
{
    // The null form selects the JSON branch of post. Without a network manager nothing is sent and
    // recordPosted is not emitted.
    QNetworkReply *reply = post(QLatin1String(kQuestionInfoPath), nullptr, QJsonDocument(records).toJson());
    if (!reply)
        return;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        const QJsonObject object = replyObject(reply);
        const bool ok = object.value(QStringLiteral("code")).toInt() == 200;
        if (ok)
            qDebug() << "submitClassroomRecordInfo ==========" << object;
        emit recordPosted(ok);
    });
}
