// The quiz glue on the real stack: the test process is one room member (the session and media libraries'
// objects, signed in at the gateway stand-in) with the quiz receiver and glue over the room window's
// content area; other members are tests/peers/zusdkhost processes; the platform stand-in takes the
// start picture, the point record and the question records. Senders are the transport's.

#include "questionanswersheet.h"
#include "questionbeginanswerwidget.h"
#include "questiongrabdlg.h"
#include "questionsubmissiondetailswidget.h"
#include "questionsubject.h"
#include "questionsubjectinfo.h"
#include "subjectivefixture.h"
#include "sdkscenario.h"
#include "sdkself.h"
#include "zuclickercontroller.h"
#include "zuclickerobject.h"

#include "messagecapture.h"
#include "replylimits.h"

#include "loginsession.h"
#include "usersession.h"
#include "zumaincontroller.h"
#include "zuroommaincontrol.h"

#include <QBuffer>
#include <QListView>
#include "zubroadbrushobject.h"
#include <QDirIterator>
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

using namespace sdkscenario;

// Runs quizzes between this process, signed in as t1, and member processes that send real calls:
// 12 starts a quiz, 14 carries an answer and 13 ends it. initTestCase sets up the servers, the
// sign-in and the content area once for all tests. Each test then calls enterRoom, which joins a
// room and builds a new receiver and controller, before it adds members to that room. Results are
// read in three places: the controller's widgets and answers, the calls the members report, and
// the requests the platform has recorded. Those records may span tests, so some checks take the
// last entry.
class tst_ClickerController : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void teacherRunsAJudgementQuiz();
    void uploadFailures_data();
    void uploadFailures();
    void studentObeysOnlyTheMaster();
    void quizStartsOutsideTheSetupRangesBuildNothing_data();
    void quizStartsOutsideTheSetupRangesBuildNothing();
    void answersThatDoNotFitTheQuizAreNotCounted();
    void studentSubmitsASubjectiveAnswer();
    void teacherViewsSubjectiveAnswers();

private:
    void enterRoom(const QString &room, int role);
    std::unique_ptr<ZuSdkHost> member(const QString &uuid, int role, const QString &name);
    QStringList received(ZuSdkHost &host, int type);
    QuestionGrabDlg *startQuiz(int typeButton, int questions);

    QTemporaryDir m_home;
    std::unique_ptr<SigGatewayProcess> m_gateway;
    std::unique_ptr<HttpPeerProcess> m_platform;
    // Becomes null by itself if the widget is deleted elsewhere, for example along with the room.
    QPointer<QWidget> m_content;
    QNetworkAccessManager *m_network = nullptr;
    // The receiver passes incoming calls to the controller by a signal. Both are rebuilt for each
    // room and dropped in cleanup().
    std::unique_ptr<ZuClickerObject> m_receiver;
    std::unique_ptr<ZuClickerController> m_clicker;
    // Set by enterRoom and read by member(), so a test must enter its room before it adds members.
    QString m_room;
};

void tst_ClickerController::initTestCase()
{
    QVERIFY(useOwnHome(m_home));
    // Set before the sign-in and the joining of rooms, so that it is in the environment by then.
    qputenv("RTCENGINE_MODE", "fake");
    m_gateway = std::make_unique<SigGatewayProcess>(QStringLiteral(SIGGATEWAY_PROGRAM));
    QVERIFY(m_gateway->start());
    // The platform is told the gateway's port on its command line, so the gateway has to be
    // running first.
    m_platform = std::make_unique<HttpPeerProcess>(
        QStringLiteral(PLATFORM_SCRIPT), QStringList { QString::number(m_gateway->port()) });
    QVERIFY(m_platform->start());
    QVERIFY(sdkself::connectSelf(m_platform->port(), QStringLiteral("t1")));
    // The domain and the token are read from application properties. The token returns in the
    // access_token header that the tests check.
    qApp->setProperty("zu-domain", QStringLiteral("http://127.0.0.1:%1").arg(m_platform->port()));
    qApp->setProperty("token", QStringLiteral("quiz-token-1"));
    // The course number 4711 turns up again as the text "4711" in the point and question records.
    ZuMainController::getInstance()->setCourseInfo({ { "CourseID", 4711 }, { "CourseNumber", "N-4711" } });
    QVERIFY(ZuRoomMainControl::getInstance()->initRoom(QStringLiteral("c-1")));
    m_content = new QWidget;
    ZuRoomMainControl::getInstance()->setContent(m_content);
    // The fixed size matters: the start picture is later expected to measure exactly 1280 x 720.
    m_content->setFixedSize(1280, 720);
    m_content->window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_content->window()));
    m_network = new QNetworkAccessManager(this);
}

void tst_ClickerController::cleanup()
{
    // The controller goes first, while the receiver it is connected to still exists.
    m_clicker.reset();
    m_receiver.reset();
    // Carries out pending deleteLater calls now, so that no widget of one test is still there in
    // the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_ClickerController::cleanupTestCase()
{
    // The room is freed while both servers are still running; they are stopped after it, the
    // platform before the gateway it was started with.
    ZuRoomMainControl::getInstance()->freeRoom();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_platform.reset();
    m_gateway.reset();
}

void tst_ClickerController::enterRoom(const QString &room, int role)
{
    m_room = room;
    // A student's teacher, as the course record names it, is m1.
    QVERIFY(sdkself::joinSelf(room, sdkscenario::member(QStringLiteral("t1"), role),
        role == 1 ? QString() : QStringLiteral("m1")));
    m_receiver = std::make_unique<ZuClickerObject>();
    m_clicker = std::make_unique<ZuClickerController>(m_network);
    // This connection is the controller's source of calls in the tests, so nothing reaches it
    // before enterRoom has run.
    connect(m_receiver.get(), &ZuClickerObject::receiveData, m_clicker.get(), &ZuClickerController::onClickerData);
}

// Starts one more room member in a process of its own and joins it to the current room. Null means
// that the start or the join failed, so callers check the pointer first.
std::unique_ptr<ZuSdkHost> tst_ClickerController::member(const QString &uuid, int role, const QString &name)
{
    auto host = std::make_unique<ZuSdkHost>(QStringLiteral(ZUSDKHOST_PROGRAM));
    if (!startMember(*host, m_platform->port(), uuid)
        || !joinRoom(*host, m_room, { { "userId", uuid }, { "role", role }, { "name", name } }))
        return nullptr;
    // Without these subscriptions the tests could not see the calls for start, end and answer
    // arrive at this member.
    for (int type : { 12, 13, 14 })
        host->command(QStringLiteral("subscribe"), { { "type", type } });
    return host;
}

// Lists the calls of one type that the member has reported so far, each as the sender, a space and
// the text. Nothing is removed by reading, so a comparison with a one-entry list also proves that
// no second call came.
QStringList tst_ClickerController::received(ZuSdkHost &host, int type)
{
    QStringList texts;
    for (const QJsonObject &line : host.callbacks(QStringLiteral("onRpcResponse"))) {
        if (line["type"].toInt() == type)
            texts << line["sender"].toString() + QLatin1Char(' ') + line["text"].toString();
    }
    return texts;
}

// Starts a quiz through the set-up dialog as a teacher would, by clicks and not by calling the
// controller's sending code. Null means that no dialog opened.
QuestionGrabDlg *tst_ClickerController::startQuiz(int typeButton, int questions)
{
    m_clicker->openSetup();
    QuestionGrabDlg *dialog = m_clicker->grabDialog();
    if (!dialog)
        return nullptr;
    // The index is the quiz type on the wire, 1 to 4. The empty name at 0 fills the unused place,
    // so typeButton must not be 0.
    const char *names[] = { "", "singleBtn", "mulBtn", "judgeBtn", "subBtn" };
    QTest::mouseClick(dialog->findChild<QRadioButton *>(names[typeButton]), Qt::LeftButton);
    dialog->findChild<QSpinBox *>("spinBox")->setValue(questions);
    QTest::mouseClick(dialog->findChild<QPushButton *>("reSendBtn"), Qt::LeftButton);
    return dialog;
}

// Builds an answer whose user id and name may be false, so that a test can tell whether the
// controller believes the payload or the transport's sender.
static QJsonObject answer(const QStringList &answers, const QString &claimedId)
{
    return { { "type", 3 }, { "answerList", QJsonArray::fromStringList(answers) }, { "userId", claimedId },
        { "userName", "Somebody Else" } };
}

void tst_ClickerController::teacherRunsAJudgementQuiz()
{
    enterRoom(QStringLiteral("quiz-teacher"), 1);
    auto s2 = member(QStringLiteral("s2"), 2, QStringLiteral("Student Two"));
    auto s3 = member(QStringLiteral("s3"), 2, QStringLiteral("Student Three"));
    QVERIFY(s2 && s3);
    // The member list fills some time after the join, and names are later looked up in it, so the
    // quiz waits for s3.
    QVERIFY(QTest::qWaitFor([] { return UserSession::getInstance()->contains(QStringLiteral("s3")); }, 20000));
    // Two expected students are what makes the count of missing answers come down to 0 further on.
    m_clicker->setUserCount(2);
    QSignalSpy pointId(m_clicker.get(), &ZuClickerController::pointIdChanged);
    QVERIFY(startQuiz(3, 3));

    // Both students get call 12; the teacher's own echo opens no answer sheet here.
    QVERIFY(QTest::qWaitFor([&] { return !received(*s2, 12).isEmpty() && !received(*s3, 12).isEmpty(); }, 20000));
    // The text is compared whole, so the order of keys counts too. Four options are sent even for
    // a judgement quiz.
    QCOMPARE(received(*s2, 12), QStringList { R"(t1 {"type":3,"titleNum":3,"optionsNumber":4})" });
    // Nothing signals that a sheet was not opened, so the test allows half a second for one to
    // appear.
    QTest::qWait(500);
    QVERIFY(!m_clicker->answerSheet());
    QVERIFY(m_clicker->beginAnswerWidget() && m_clicker->beginAnswerWidget()->isVisible());

    // The start picture goes up with the token header, then its point record of kind 7.
    QVERIFY(QTest::qWaitFor([&] { return pointId.count() > 0; }, 20000));
    const QList<QJsonObject> uploads = m_platform->events(QStringLiteral("quizUpload"));
    QCOMPARE(uploads.size(), 1);
    QVERIFY(uploads[0]["filename"].toString().endsWith(".png"));
    const QJsonObject upload = m_platform->requests(QStringLiteral("/gateway/basic/oss/osssimple/display")).value(0);
    QCOMPARE(HttpPeerProcess::header(upload, QStringLiteral("access_token")), QStringLiteral("quiz-token-1"));
    QCOMPARE(HttpPeerProcess::header(upload, QStringLiteral("device_type")), QStringLiteral("client"));
    QNetworkReply *picture = m_network->get(QNetworkRequest(QUrl(uploads[0]["address"].toString())));
    QSignalSpy fetched(picture, &QNetworkReply::finished);
    QVERIFY(fetched.wait(10000));
    // The uploaded picture shows the whole content area, so it has the size set in initTestCase.
    QCOMPARE(QImage::fromData(picture->readAll(), "PNG").size(), QSize(1280, 720));
    picture->deleteLater();
    const QJsonObject point = m_platform->events(QStringLiteral("pointRecord")).value(0);
    // The record is compared as a whole object: a missing or an extra field fails as well. Its
    // address must be the one the upload returned.
    QCOMPARE(point["record"].toObject(),
        QJsonObject({ { "accUrl", uploads[0]["address"] }, { "courseSectionId", "4711" }, { "teaId", "t1" },
            { "type", "7" } }));
    QCOMPARE(m_clicker->pointId(), point["pointId"].toString());
    // the picture's cache file is gone once uploaded
    QDirIterator left(QStandardPaths::writableLocation(QStandardPaths::CacheLocation), { "clicker*.png" },
        QDir::Files, QDirIterator::Subdirectories);
    QVERIFY(!left.hasNext());

    // s2 claims to be someone else and answers twice; s3's group call 14 is no answer.
    s2->command(QStringLiteral("sendUserRpc"),
        { { "type", 14 }, { "receiver", "t1" }, { "data", answer({ "1", "0", "1" }, "t9") } });
    // The first answer has to be counted before the second is sent; otherwise it would not be
    // clear which of the two was kept.
    QVERIFY(QTest::qWaitFor([&] { return m_clicker->answers().size() == 1; }, 20000));
    s2->command(QStringLiteral("sendUserRpc"),
        { { "type", 14 }, { "receiver", "t1" }, { "data", answer({ "0", "0", "0" }, "s2") } });
    s3->command(QStringLiteral("sendGroupRpc"),
        { { "roomId", m_room }, { "type", 14 }, { "data", answer({ "0", "0", "0" }, "s3") }, { "storage", 0 } });
    // The same member sends the group call and then this direct one. The direct one is accepted,
    // so a refused group call does not use up the student's turn.
    s3->command(QStringLiteral("sendUserRpc"),
        { { "type", 14 }, { "receiver", "t1" }, { "data", answer({ "1", "1", "1" }, "s3") } });
    QVERIFY(QTest::qWaitFor([&] { return m_clicker->answers().size() == 2; }, 20000));
    // Leaves time for a wrongly counted third answer to show before the size is checked again.
    QTest::qWait(500);
    QCOMPARE(m_clicker->answers().size(), 2);
    // The payload said t9, but the answer is stored under s2, the sender that the transport
    // reports.
    QCOMPARE(m_clicker->answers()[0]["userId"].toString(), QStringLiteral("s2"));
    // the member list's name for the sender, not the payload's
    const QString listed = UserSession::getInstance()->getUserById(QStringLiteral("s2")).userName();
    QVERIFY(!listed.isEmpty());
    QCOMPARE(m_clicker->answers()[0]["userName"].toString(), listed);
    // These are the values of the first answer; the later 0, 0, 0 from s2 has not replaced them.
    QCOMPARE(m_clicker->answers()[0]["answerList"].toArray(), QJsonArray({ "1", "0", "1" }));
    QuestionBeginAnswerWidget *running = m_clicker->beginAnswerWidget();
    // Two answers out of the two expected students: 2 submitted and 2 - 2 = 0 missing.
    QCOMPARE(running->findChild<QLabel *>("submitlabel")->text(), QStringLiteral("2"));
    QCOMPARE(running->findChild<QLabel *>("noanswerlabel")->text(), QStringLiteral("0"));

    // Ending sends call 13 and opens the statistics; a late answer is dropped.
    QTest::mouseClick(running->findChild<QPushButton *>("endBtn"), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !received(*s2, 13).isEmpty(); }, 20000));
    QuestionSubmissionDetailsWidget *details = m_clicker->detailsWidget();
    QVERIFY(details && details->isVisible());
    s3->command(QStringLiteral("sendUserRpc"),
        { { "type", 14 }, { "receiver", "t1" }, { "data", answer({ "0", "0", "0" }, "s3") } });
    QTest::qWait(1000);
    QCOMPARE(m_clicker->answers().size(), 2);
    // Questions count from 1 here. Both students answered "1" to the first, while the second got
    // one "0" and one "1".
    QCOMPARE(details->counts(1).value("1"), 2);

    // Choosing the first option marks "1" as the right answer. Both students gave it, so the
    // accuracy is 2 of 2.
    QTest::mouseClick(details->optionButtons().at(0), Qt::LeftButton);
    QCOMPARE(details->findChild<QLabel *>("accuracyLabel")->text(), QStringLiteral("100%"));
    // The spy has to exist before the click, because closing the statistics is what posts the
    // records.
    QSignalSpy posted(m_clicker.get(), &ZuClickerController::recordPosted);
    QTest::mouseClick(details->findChild<QPushButton *>("closeBtn"), Qt::LeftButton);
    QVERIFY(posted.wait(20000));
    QCOMPARE(posted.last().at(0).toBool(), true);
    const QJsonArray records = m_platform->events(QStringLiteral("questionRecord")).value(0)["records"].toArray();
    // One record is posted for each of the three questions, not one for each student.
    QCOMPARE(records.size(), 3);
    const QJsonObject first = records.at(0).toObject();
    QCOMPARE(first["pointId"].toString(), m_clicker->pointId());
    QCOMPARE(first["rightChoice"].toString(), QStringLiteral("1"));
    // Students stand in the order in which their answers were accepted, so index 1 is s3.
    QCOMPARE(first["list"].toArray().at(1).toObject()["userId"].toString(), QStringLiteral("s3"));
    QCOMPARE(first["list"].toArray().at(1).toObject()["userName"].toString(),
        UserSession::getInstance()->getUserById(QStringLiteral("s3")).userName());
    const QJsonObject request = m_platform->requests(QStringLiteral("/gateway/basic/deliverClass/add/question/info")).value(0);
    QCOMPARE(request["contentType"].toString(), QStringLiteral("application/json"));
    QCOMPARE(HttpPeerProcess::header(request, QStringLiteral("access_token")), QStringLiteral("quiz-token-1"));
}

void tst_ClickerController::uploadFailures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("knobs");
    // Tells whether the flow gets as far as the point record. That needs a usable address from the
    // upload, so just the refused record has true.
    QTest::addColumn<bool>("pointSent");
    QTest::newRow("upload answers 500") << "/gateway/basic/oss/osssimple/display"
                                        << QJsonObject { { "failTimes", 1 } } << false;
    QTest::newRow("upload answers no JSON") << "/gateway/basic/oss/osssimple/display"
                                            << QJsonObject { { "body", "<html>" } } << false;
    QTest::newRow("upload lists no address") << "/gateway/basic/oss/osssimple/display"
                                             << QJsonObject { { "json", QJsonObject { { "code", 200 }, { "data", QJsonArray() } } } }
                                             << false;
    // The upload succeeds in this row and the next request is the one refused, so the signal does
    // come but with an empty id.
    QTest::newRow("point record refused") << "/gateway/basic/deliverClass/add/point/info"
                                          << QJsonObject { { "json", QJsonObject { { "code", 500 } } } } << true;
    // The picture upload's answer given up by the shared limits: no address, so no point record.
    for (const replylimits::Breach &breach : replylimits::breaches())
        QTest::newRow(qPrintable(QStringLiteral("upload answer ") + breach.name))
            << "/gateway/basic/oss/osssimple/display" << breach.knobs << false;
}

void tst_ClickerController::uploadFailures()
{
    QFETCH(QString, path);
    QFETCH(QJsonObject, knobs);
    QFETCH(bool, pointSent);
    enterRoom(QStringLiteral("quiz-failures"), 1);
    QVERIFY(m_platform->reset());
    // The platform must know how to fail before the quiz starts, since startQuiz sets off the
    // upload.
    QVERIFY(m_platform->set(path, knobs));
    const replylimits::ShortDeadline deadline(knobs);
    // Created before the quiz so that a warning logged early in the upload is caught too.
    testsupport::MessageCapture capture;
    // Counted after the reset and before the start, so that the later comparisons see this row's
    // requests alone.
    const int pointsBefore = m_platform->requests(QStringLiteral("/gateway/basic/deliverClass/add/point/info")).size();
    const int uploadsBefore = m_platform->requests(QStringLiteral("/gateway/basic/oss/osssimple/display")).size();
    QSignalSpy pointId(m_clicker.get(), &ZuClickerController::pointIdChanged);
    QVERIFY(startQuiz(1, 1));
    QVERIFY(QTest::qWaitFor([&] {
        return m_platform->requests(QStringLiteral("/gateway/basic/oss/osssimple/display")).size() > uploadsBefore;
    }, 20000));
    if (pointSent) {
        QVERIFY(QTest::qWaitFor([&] { return pointId.count() > 0; }, 20000));
        // A refused record is still reported, with an empty id, so a listener is not left waiting.
        QCOMPARE(pointId.last().at(0).toString(), QString());
    } else {
        // Replies that exceed the shared limits are cut off by a guard that logs a warning.
        // Waiting for that line makes sure the upload has ended before the test looks for missing
        // follow-ups.
        if (replylimits::isPastTheLimits(knobs))
            QTRY_VERIFY_WITH_TIMEOUT(
                replylimits::hasGuardAbort(capture.lines(QtWarningMsg)), 30000 * testsupport::kSlowdown);
        // No point record and no signal may come, so the test gives them a second to appear.
        QTest::qWait(1000);
        QCOMPARE(pointId.count(), 0);
        QCOMPARE(m_platform->requests(QStringLiteral("/gateway/basic/deliverClass/add/point/info")).size(), pointsBefore);
    }
    QCOMPARE(m_clicker->pointId(), QString());
    // Removes this row's failure settings so that they do not reach the tests that follow.
    QVERIFY(m_platform->reset());
}

void tst_ClickerController::studentObeysOnlyTheMaster()
{
    enterRoom(QStringLiteral("quiz-student"), 2);
    auto teacher = member(QStringLiteral("m1"), 1, QStringLiteral("Teacher"));
    auto other = member(QStringLiteral("s5"), 2, QStringLiteral("Student Five"));
    QVERIFY(teacher && other);
    // Until m1 is known as the master its calls would be treated like any other member's, so
    // nothing is sent before that.
    QVERIFY(QTest::qWaitFor([] { return UserSession::getInstance()->isMasterSender(QStringLiteral("m1")); }, 20000));
    const QJsonObject start { { "type", 2 }, { "titleNum", 2 }, { "optionsNumber", 5 } };
    // a student's call 12 opens nothing
    other->command(QStringLiteral("sendGroupRpc"), { { "roomId", m_room }, { "type", 12 }, { "data", start }, { "storage", 0 } });
    // The teacher receiving the call shows that it went round the room. The half second after it
    // lets this process handle its own copy.
    QVERIFY(QTest::qWaitFor([&] { return !received(*teacher, 12).isEmpty(); }, 20000));
    QTest::qWait(500);
    QVERIFY(!m_clicker->answerSheet());

    teacher->command(QStringLiteral("sendGroupRpc"), { { "roomId", m_room }, { "type", 12 }, { "data", start }, { "storage", 0 } });
    QVERIFY(QTest::qWaitFor([&] { return m_clicker->answerSheet() != nullptr; }, 20000));
    // The pointer turns null when the sheet is deleted, which is how the closing is recognised
    // below.
    QPointer<QuestionAnswerSheet> sheet = m_clicker->answerSheet();
    QVERIFY(sheet->isVisible());
    QCOMPARE(sheet->item(2)->buttons().size(), 5);
    // a student's call 13 closes nothing; the teacher's does
    other->command(QStringLiteral("sendGroupRpc"), { { "roomId", m_room }, { "type", 13 }, { "storage", 0 } });
    QVERIFY(QTest::qWaitFor([&] { return !received(*teacher, 13).isEmpty(); }, 20000));
    QTest::qWait(500);
    // Checks both that the sheet still exists and that it was not merely hidden.
    QVERIFY(sheet && sheet->isVisible());
    teacher->command(QStringLiteral("sendGroupRpc"), { { "roomId", m_room }, { "type", 13 }, { "storage", 0 } });
    QVERIFY(QTest::qWaitFor([&] { return !sheet; }, 20000));
    QVERIFY(!m_clicker->answerSheet());
}

void tst_ClickerController::quizStartsOutsideTheSetupRangesBuildNothing_data()
{
    QTest::addColumn<QJsonValue>("questions");
    QTest::addColumn<QJsonValue>("options");
    QTest::newRow("200 questions of 300 options") << QJsonValue(200) << QJsonValue(300);
    // Nine questions are accepted further down, so ten is the first number too many.
    QTest::newRow("ten questions") << QJsonValue(10) << QJsonValue(4);
    QTest::newRow("no question") << QJsonValue(0) << QJsonValue(4);
    QTest::newRow("negative questions") << QJsonValue(-3) << QJsonValue(4);
    QTest::newRow("one option") << QJsonValue(3) << QJsonValue(1);
    // Six options are accepted further down, so seven is the first number too many; one option is
    // too few.
    QTest::newRow("seven options") << QJsonValue(3) << QJsonValue(7);
    // The number is 2^32 + 2. Cut to 32 bits it would be 2 and pass for a valid count, so the
    // range must be checked on the full value.
    QTest::newRow("beyond an int") << QJsonValue(4294967298.0) << QJsonValue(4);
    // Cut to a whole number this would become 2 and fit, so the fraction itself has to be refused.
    QTest::newRow("a fraction") << QJsonValue(2.5) << QJsonValue(4);
    QTest::newRow("numbers as text") << QJsonValue("3") << QJsonValue("4");
    QTest::newRow("options missing") << QJsonValue(3) << QJsonValue();
}

// The teacher's call 12 with numbers the set-up dialog cannot give builds no sheet and is logged; the
// next call within the ranges opens its sheet.
void tst_ClickerController::quizStartsOutsideTheSetupRangesBuildNothing()
{
    QFETCH(QJsonValue, questions);
    QFETCH(QJsonValue, options);
    // Each row gets a room of its own, named after its tag with hyphens for the spaces, such as
    // quiz-ranges-one-option.
    enterRoom(QStringLiteral("quiz-ranges-%1").arg(QTest::currentDataTag()).replace(' ', '-'), 2);
    auto teacher = member(QStringLiteral("m1"), 1, QStringLiteral("Teacher"));
    QVERIFY(teacher);
    QVERIFY(QTest::qWaitFor([] { return UserSession::getInstance()->isMasterSender(QStringLiteral("m1")); }, 20000));
    QJsonObject start { { "type", 2 }, { "titleNum", questions } };
    if (!options.isUndefined())
        start.insert(QStringLiteral("optionsNumber"), options);
    // Starts listening before the call is sent, so that the log line cannot be missed.
    testsupport::MessageCapture capture;
    teacher->command(QStringLiteral("sendGroupRpc"), { { "roomId", m_room }, { "type", 12 }, { "data", start }, { "storage", 0 } });
    // The log line is the sign that the call arrived and was refused. Without it, a missing sheet
    // could also mean that the call was still on its way.
    QVERIFY(QTest::qWaitFor([&] { return capture.count(QStringLiteral("quiz start dropped")) == 1; }, 20000));
    QVERIFY(!m_clicker->answerSheet());
    // The upper limits of both ranges, 9 and 6, must still be accepted, and the refused call must
    // not block this one.
    const QJsonObject fits { { "type", 2 }, { "titleNum", 9 }, { "optionsNumber", 6 } };
    teacher->command(QStringLiteral("sendGroupRpc"), { { "roomId", m_room }, { "type", 12 }, { "data", fits }, { "storage", 0 } });
    QVERIFY(QTest::qWaitFor([&] { return m_clicker->answerSheet() != nullptr; }, 20000));
    QCOMPARE(m_clicker->answerSheet()->item(9)->buttons().size(), 6);
    // Items count from 1 and there is none beyond the last, so item(10) gives null.
    QVERIFY(!m_clicker->answerSheet()->item(10));
}

// A single-choice quiz of two questions with four options: answers that this quiz cannot have are
// dropped (one log line each) and the student may still answer properly.
void tst_ClickerController::answersThatDoNotFitTheQuizAreNotCounted()
{
    enterRoom(QStringLiteral("quiz-answer-fit"), 1);
    auto s4 = member(QStringLiteral("s4"), 2, QStringLiteral("Student Four"));
    QVERIFY(s4);
    QVERIFY(QTest::qWaitFor([] { return UserSession::getInstance()->contains(QStringLiteral("s4")); }, 20000));
    // Type 1 is the single choice; the number of options is left as the dialog has it.
    QVERIFY(startQuiz(1, 2));
    QJsonArray many;
    // A list far longer than the quiz must be refused as a whole and not be cut to the first two
    // entries.
    for (int i = 0; i < 100000; ++i)
        many.append(QStringLiteral("A"));
    // Each entry breaks one rule about number, range or type. Most begin with a valid "A", so
    // checking just the first answer would let them through.
    const QList<QJsonObject> unfit { { { "answerList", QJsonArray { "A" } } }, // one answer short
        { { "answerList", QJsonArray { "A", "B", "C" } } }, // one too many
        { { "answerList", QJsonArray { "A", "E" } } }, // beyond the four options
        { { "answerList", QJsonArray { "A", "AB" } } }, // two letters on a single choice
        { { "answerList", QJsonArray { "A", "" } } }, // unanswered
        { { "answerList", QJsonArray { "A", 1 } } }, // not a text
        { { "answerList", "AB" } }, // not a list
        { { "answerList", many } } };
    testsupport::MessageCapture capture;
    for (const QJsonObject &data : unfit)
        s4->command(QStringLiteral("sendUserRpc"), { { "type", 14 }, { "receiver", "t1" }, { "data", data } });
    // Eight payloads have to give eight log lines. Reaching that count also shows that all of them
    // were handled before the answers are checked.
    QVERIFY(QTest::qWaitFor([&] { return capture.count(QStringLiteral("quiz answer dropped: it does not fit")) == unfit.size(); },
        20000));
    QVERIFY(m_clicker->answers().isEmpty());
    s4->command(QStringLiteral("sendUserRpc"),
        { { "type", 14 }, { "receiver", "t1" }, { "data", QJsonObject { { "answerList", QJsonArray { "D", "B" } } } } });
    // "D" is the last of the four options and is accepted. The eight refusals did not count as the
    // student's one answer.
    QVERIFY(QTest::qWaitFor([&] { return m_clicker->answers().size() == 1; }, 20000));
    QCOMPARE(m_clicker->answers()[0]["answerList"].toArray(), QJsonArray({ "D", "B" }));
}

void tst_ClickerController::studentSubmitsASubjectiveAnswer()
{
    enterRoom(QStringLiteral("quiz-subjective-student"), 2);
    auto teacher = member(QStringLiteral("m1"), 1, QStringLiteral("Teacher"));
    QVERIFY(teacher);
    QVERIFY(QTest::qWaitFor([] { return UserSession::getInstance()->isMasterSender(QStringLiteral("m1")); }, 20000));
    // The subjective type has no options, so the 0 that a choice quiz could not have is valid
    // here.
    teacher->command(QStringLiteral("sendGroupRpc"), { { "roomId", m_room }, { "type", 12 },
        { "data", QJsonObject { { "type", 4 }, { "titleNum", 1 }, { "optionsNumber", 0 } } }, { "storage", 0 } });
    QVERIFY(QTest::qWaitFor([&] { return m_clicker->subjectBoard() != nullptr; }, 20000));
    QPointer<QuestionSubject> board = m_clicker->subjectBoard();
    QVERIFY(board->isVisible());
    QVERIFY(!board->board()->isRemote());
    // Adds a second page before submitting, which is why the answer must say "totalPage":2.
    QTest::mouseClick(board->findChild<QPushButton *>("newPageBtn"), Qt::LeftButton);
    QTest::mouseClick(board->findChild<QPushButton *>("submitBtn"), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !received(*teacher, 14).isEmpty(); }, 20000));
    // The last upload is taken because the platform may still hold those of earlier tests.
    const QString address = m_platform->events(QStringLiteral("quizUpload")).last()["address"].toString();
    // The whole text is compared. The answer names the address of the uploaded picture, and the
    // user id and name are this process's own.
    QCOMPARE(received(*teacher, 14), QStringList { QStringLiteral(
        R"(t1 {"answerList":["%1"],"totalPage":2,"type":4,"userId":"t1","userName":"%2"})")
            .arg(address, UserSession::getInstance()->self().userName()) });
    // One picture holds both pages: 983 wide and 1106 high, or 553 rows for each page.
    QCOMPARE(QImage::fromData(subjectivefixture::fetch(*m_network, address), "PNG").size(), QSize(983, 1106));
    teacher->command(QStringLiteral("sendGroupRpc"), { { "roomId", m_room }, { "type", 13 }, { "storage", 0 } });
    // The teacher's call 13 deletes the board, which turns the guarded pointer null.
    QVERIFY(QTest::qWaitFor([&] { return !board; }, 20000));
}

void tst_ClickerController::teacherViewsSubjectiveAnswers()
{
    enterRoom(QStringLiteral("quiz-subjective-teacher"), 1);
    auto s2 = member(QStringLiteral("s2"), 2, QStringLiteral("Student Two"));
    QVERIFY(s2);
    QVERIFY(QTest::qWaitFor([] { return UserSession::getInstance()->contains(QStringLiteral("s2")); }, 20000));
    const QString origin = QStringLiteral("127.0.0.1:%1").arg(m_platform->port());
    // Accepts picture addresses on the platform's own host and port over http and refuses all
    // others. The lambda copies origin, so it does not depend on this function's variable.
    m_clicker->setUrlCheck([origin](const QUrl &url) { return url.scheme() == QLatin1String("http") && url.authority() == origin; });
    m_clicker->setUserCount(1);
    QSignalSpy pointId(m_clicker.get(), &ZuClickerController::pointIdChanged);
    QVERIFY(startQuiz(4, 1));
    // The id of the point record goes into the question record checked at the end, so it has to be
    // there first.
    QVERIFY(QTest::qWaitFor([&] { return pointId.count() > 0; }, 20000));

    // The student's picture of two pages, uploaded as the board does, then its call 14.
    QImage pages(983, 1106, QImage::Format_RGB32);
    pages.fill(QColor(0x33, 0x33, 0x33));
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer writes straight into png, which must therefore outlive it.
    buffer.open(QIODevice::WriteOnly);
    pages.save(&buffer, "PNG");
    const QString address = subjectivefixture::upload(*m_network, origin, png);
    // An empty address stands for any failure of the upload, from a bad reply to an empty list.
    QVERIFY(!address.isEmpty());
    s2->command(QStringLiteral("sendUserRpc"), { { "type", 14 }, { "receiver", "t1" },
        { "data", QJsonObject { { "type", 4 }, { "answerList", QJsonArray { address } }, { "userName", "Student Two" },
                      { "userId", "s2" }, { "totalPage", 2 } } } });
    QVERIFY(QTest::qWaitFor([&] { return m_clicker->answers().size() == 1; }, 20000));

    QTest::mouseClick(m_clicker->beginAnswerWidget()->findChild<QPushButton *>("endBtn"), Qt::LeftButton);
    QuestionSubjectInfo *viewer = m_clicker->subjectInfo();
    // Ending a subjective quiz opens the picture viewer in place of the statistics, so the details
    // widget must stay null.
    QVERIFY(viewer && viewer->isVisible());
    QVERIFY(!m_clicker->detailsWidget());
    QCOMPARE(viewer->comboBox()->count(), 1);
    // The viewer gets its row some time after it opens, so the count is polled for up to 10 s.
    QTRY_COMPARE_WITH_TIMEOUT(viewer->model()->rowCount(), 1, 10000);
    // The 2 comes from the totalPage that the student sent.
    QCOMPARE(viewer->pageCounter()->text(), QStringLiteral("1/2"));
    QCOMPARE(viewer->delegate()->itemSize().width(), viewer->listView()->width());

    QSignalSpy posted(m_clicker.get(), &ZuClickerController::recordPosted);
    QTest::mouseClick(viewer->findChild<QPushButton *>("closeBtn"), Qt::LeftButton);
    QVERIFY(posted.wait(20000));
    QCOMPARE(posted.last().at(0).toBool(), true);
    // The judgement quiz posts question records as well, so the newest event is the one to read.
    const QJsonArray records = m_platform->events(QStringLiteral("questionRecord")).last()["records"].toArray();
    const QString listed = UserSession::getInstance()->getUserById(QStringLiteral("s2")).userName();
    // The subjective type is 4 in the calls but 3 in the record, both for the question and for
    // each student's entry. The answer is the picture's address as plain text and not a list, and
    // the name is the member list's.
    const QJsonArray expected { QJsonObject { { "type", 3 }, { "pointId", m_clicker->pointId() },
        { "courseSectionId", "4711" },
        { "list", QJsonArray { QJsonObject { { "answer", address }, { "type", 3 }, { "userId", "s2" },
                                { "userName", listed } } } } } };
    QCOMPARE(records, expected);
}

// The quiz windows are widgets, so the macro has to create a full QApplication.
QTEST_MAIN(tst_ClickerController)
#include "tst_clickercontroller.moc"
