// A judgement quiz between three room members, each a process of its own (tests/peers/roomhost with the
// real board and documents plug-ins in its room window), against the signalling gateway stand-in and the
// platform stand-in, driven by QTest input inside the hosts: the teacher starts it from the quiz button,
// two students answer on their sheets, the teacher ends it, marks question 1 and closes the statistics,
// which posts the question records.
#include "hostroom.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

using namespace sdkscenario;
using hostroom::Peers;

class tst_QuizRoom : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Has to run before the other quiz, and Qt Test runs the slots in declaration order. It takes
    // the first point record, the first upload and the first question record as its own and
    // expects the id "point-1".
    void judgementQuizEndToEnd();
    void subjectiveQuizEndToEnd();

private:
    // Every host knows t1 as the teacher from the course record before it joins.
    std::unique_ptr<ZuSdkHost> roomHost(const QString &uuid, int role, const QString &room);
    static QJsonObject text(ZuSdkHost &host, const QString &objectName);
    static bool click(ZuSdkHost &host, const QString &objectName, const QPoint &at = QPoint());

    Peers m_peers;
};

void tst_QuizRoom::initTestCase()
{
    QVERIFY(m_peers.start());
    // Set in this process so that hosts started later inherit it; it has to come before the first
    // roomHost() call.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

void tst_QuizRoom::cleanupTestCase() { m_peers.stop(); }

std::unique_ptr<ZuSdkHost> tst_QuizRoom::roomHost(const QString &uuid, int role, const QString &room)
{
    // Role 1 is the teacher and 2 a student. The token is derived from the uuid, so t1 gets
    // "tk-t1", which lets the upload check tell whose request reached the platform.
    return m_peers.roomHost({ { "uuid", uuid }, { "role", role }, { "mode", 1 }, { "room", room }, { "teacher", "t1" },
        { "plugins", QJsonArray { "ZuBoardWidget", "ZuDocumentationWidget" } }, { "CourseID", 4711 },
        { "CourseNumber", "N-4711" },
        { "properties",
            QJsonObject { { "zu-domain", "http://" + m_peers.platform->origin() }, { "token", "tk-" + uuid } } } });
}

QJsonObject tst_QuizRoom::text(ZuSdkHost &host, const QString &objectName)
{
    return host.command(QStringLiteral("text"), { { "objectName", objectName } });
}

bool tst_QuizRoom::click(ZuSdkHost &host, const QString &objectName, const QPoint &at)
{
    QJsonObject input { { "objectName", objectName } };
    // Without a point no coordinates are sent and the host picks the spot. QPoint(0, 0) is null
    // too, so the top left corner can't be asked for explicitly.
    if (!at.isNull()) {
        input["x"] = at.x();
        input["y"] = at.y();
    }
    return host.command(QStringLiteral("input"), input)["ok"].toBool();
}

static bool shown(const QJsonObject &reply)
{
    // A missing key reads as false, so a reply for a widget that doesn't exist counts as not
    // shown, just like a hidden one.
    return reply["found"].toBool() && reply["visible"].toBool();
}

void tst_QuizRoom::judgementQuizEndToEnd()
{
    const QString room = QStringLiteral("quiz-room");
    auto teacher = roomHost(QStringLiteral("t1"), 1, room);
    auto s1 = roomHost(QStringLiteral("s1"), 2, room);
    auto s2 = roomHost(QStringLiteral("s2"), 2, room);
    QVERIFY(teacher && s1 && s2);
    // The quiz may only start once the teacher has been told of all three members, so that both
    // students are there to get it.
    QVERIFY(waitCallback(*teacher, QStringLiteral("userNumChanged"), [](const QJsonObject &l) {
        return l["count"].toInt() == 3;
    }, 3));

    // Set-up: judgement, three questions (the plus button twice), start.
    QVERIFY(teacher->command(QStringLiteral("tool"), { { "text", "answer" } })["ok"].toBool());
    QVERIFY(QTest::qWaitFor([&] { return shown(text(*teacher, "judgeBtn")); }, 10000));
    QVERIFY(click(*teacher, "judgeBtn"));
    // The point is x 79, y 15, on the plus button, so it depends on the spin box's layout. The
    // wait for option_3_1 further down shows that both clicks counted, since that option belongs
    // to question 3.
    QVERIFY(click(*teacher, "spinBox", QPoint(91 - 12, 15)));
    QVERIFY(click(*teacher, "spinBox", QPoint(91 - 12, 15)));
    QCOMPARE(text(*teacher, "spinBox")["found"].toBool(), true);
    QVERIFY(click(*teacher, "reSendBtn"));

    // Both students get the sheet; the teacher none.
    for (ZuSdkHost *student : { s1.get(), s2.get() })
        QVERIFY(QTest::qWaitFor([&] { return shown(text(*student, "option_3_1")); }, 20000));
    QVERIFY(!text(*teacher, "option_1_0")["found"].toBool());
    QVERIFY(shown(text(*teacher, "endBtn")));

    // Options are named by question from 1 and choice from 0, where 0 is true and 1 is false. The
    // list { 0, 1, 0 } clicks option_1_0, option_2_1 and option_3_0, then submits.
    const auto answer = [&](ZuSdkHost &student, const QList<int> &choice) {
        for (int q = 0; q < choice.size(); ++q)
            QVERIFY(click(student, QStringLiteral("option_%1_%2").arg(q + 1).arg(choice[q])));
        QVERIFY(click(student, "submitBtn"));
    };
    QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS "/ZuDocumentationWidget"));
    s1->command(QStringLiteral("grab"), { { "path", ZU_TEST_ARTEFACTS "/ZuDocumentationWidget/quizroom-student.png" } });
    answer(*s1, { 0, 1, 0 }); // true, false, true
    // Waiting for the first answer to be counted before the second student starts checks each step
    // of the count by itself.
    QVERIFY(QTest::qWaitFor([&] { return text(*teacher, "submitlabel")["text"].toString() == "1"; }, 20000));
    answer(*s2, { 0, 0, 0 }); // true, true, true
    QVERIFY(QTest::qWaitFor([&] { return text(*teacher, "submitlabel")["text"].toString() == "2"; }, 20000));
    QCOMPARE(text(*teacher, "noanswerlabel")["text"].toString(), QStringLiteral("0"));

    // Ending closes both sheets and opens the statistics.
    QVERIFY(click(*teacher, "endBtn"));
    QVERIFY(QTest::qWaitFor([&] { return shown(text(*teacher, "answerOption_0")); }, 20000));
    for (ZuSdkHost *student : { s1.get(), s2.get() })
        QVERIFY(QTest::qWaitFor([&] { return !shown(text(*student, "option_1_0")); }, 20000));
    // Marks "true" as the right answer to question 1. Both students chose 0 there, so 2 of 2 are
    // right and the label reads 100%; question 2, answered 1 and 0, would not show this.
    QVERIFY(click(*teacher, "answerOption_0"));
    QCOMPARE(text(*teacher, "accuracyLabel")["text"].toString(), QStringLiteral("100%"));
    QVERIFY(text(*teacher, "answerLabel")["styleSheet"].toString().contains("duihao2.svg"));
    teacher->command(QStringLiteral("grab"), { { "path", ZU_TEST_ARTEFACTS "/ZuDocumentationWidget/quizroom-teacher.png" } });

    // The start's point record: kind 7 and a picture of the content area's size.
    QVERIFY(QTest::qWaitFor([&] { return !m_peers.platform->events(QStringLiteral("pointRecord")).isEmpty(); }, 20000));
    const QJsonObject point = m_peers.platform->events(QStringLiteral("pointRecord")).first();
    QCOMPARE(point["record"].toObject()["type"].toString(), QStringLiteral("7"));
    QCOMPARE(point["record"].toObject()["teaId"].toString(), QStringLiteral("t1"));
    QCOMPARE(point["pointId"].toString(), QStringLiteral("point-1"));
    const QJsonArray area = teacher->command(QStringLiteral("children"))["contentSize"].toArray();
    QNetworkAccessManager network;
    QNetworkReply *picture = network.get(QNetworkRequest(QUrl(point["record"].toObject()["accUrl"].toString())));
    // The reply finishes from the event loop, so a spy made right after get() can't miss the
    // signal.
    QSignalSpy fetched(picture, &QNetworkReply::finished);
    QVERIFY(fetched.wait(10000));
    // Data that isn't a PNG gives a null image of size 0 x 0, so a failed download fails here as
    // well.
    QCOMPARE(QImage::fromData(picture->readAll(), "PNG").size(), QSize(area[0].toInt(), area[1].toInt()));
    delete picture;
    const QJsonObject upload
        = m_peers.platform->requests(QStringLiteral("/gateway/basic/oss/osssimple/display")).value(0);
    QCOMPARE(HttpPeerProcess::header(upload, QStringLiteral("access_token")), QStringLiteral("tk-t1"));

    // Closing the statistics posts the question records, once the point id is there.
    QVERIFY(QTest::qWaitFor([&] {
        // The platform having stored the point doesn't mean that the teacher's widget has received
        // its id yet, so the widget itself is asked.
        return teacher->command(QStringLiteral("text"), { { "objectName", "QuestionSubmissionDetailsWidget" },
            { "property", "pointId" } })["value"].toString() == "point-1";
    }, 20000));
    QVERIFY(click(*teacher, "closeBtn"));
    QVERIFY(
        QTest::qWaitFor([&] { return !m_peers.platform->events(QStringLiteral("questionRecord")).isEmpty(); }, 20000));
    QFile expected(QStringLiteral(QUIZ_RECORD_FILE));
    QVERIFY(expected.open(QIODevice::ReadOnly));
    const QJsonArray records = m_peers.platform->events(QStringLiteral("questionRecord")).first()["records"].toArray();
    const QJsonArray wanted = QJsonDocument::fromJson(expected.readAll()).array();
    // Printed in full because a failed comparison alone doesn't show which record differs. The
    // order of the records counts, the order of keys within one doesn't.
    if (records != wanted)
        qWarning().noquote() << "records posted:" << QJsonDocument(records).toJson(QJsonDocument::Compact);
    QCOMPARE(records, wanted);

    for (ZuSdkHost *host : { teacher.get(), s1.get(), s2.get() })
        host->command(QStringLiteral("quit"));
}

void tst_QuizRoom::subjectiveQuizEndToEnd()
{
    const QString room = QStringLiteral("quiz-subjective");
    auto teacher = roomHost(QStringLiteral("t1"), 1, room);
    auto s1 = roomHost(QStringLiteral("s1"), 2, room);
    QVERIFY(teacher && s1);
    QVERIFY(waitCallback(*teacher, QStringLiteral("userNumChanged"), [](const QJsonObject &l) {
        return l["count"].toInt() == 2;
    }, 2));
    // The teacher's host writes every answer call it is given, beside the quiz's own subscriber.
    QVERIFY(teacher->command(QStringLiteral("subscribe"), { { "type", 14 } })["ok"].toBool());
    // Reads the host's callbacks afresh at each use, so the result covers all answer calls since
    // the subscription, not just new ones.
    const auto answerCalls = [&] {
        QList<QJsonObject> calls;
        for (const QJsonObject &line : teacher->callbacks(QStringLiteral("onRpcResponse"))) {
            if (line["type"].toInt() == 14)
                calls << line;
        }
        return calls;
    };
    // The judgement quiz may have left point records behind. With one there already, the wait
    // below needs a second, and last() is then this quiz's.
    const int pointsBefore = m_peers.platform->events(QStringLiteral("pointRecord")).size();
    QVERIFY(teacher->command(QStringLiteral("tool"), { { "text", "answer" } })["ok"].toBool());
    QVERIFY(QTest::qWaitFor([&] { return shown(text(*teacher, "subBtn")); }, 10000));
    QVERIFY(click(*teacher, "subBtn"));
    QVERIFY(click(*teacher, "reSendBtn"));
    QVERIFY(QTest::qWaitFor(
        [&] { return m_peers.platform->events(QStringLiteral("pointRecord")).size() > pointsBefore; }, 20000));
    const QString pointId = m_peers.platform->events(QStringLiteral("pointRecord")).last()["pointId"].toString();

    // The student writes on three pages and types a text box on the last.
    QVERIFY(QTest::qWaitFor([&] { return shown(text(*s1, "newPageBtn")); }, 20000));
    // The first page is there from the start, so two clicks make three pages. Each gets a stroke
    // because every page's band of the uploaded picture is searched for one later.
    for (int page = 1; page <= 3; ++page) {
        if (page > 1)
            QVERIFY(click(*s1, "newPageBtn"));
        QVERIFY(s1->command(QStringLiteral("answerBoard"), { { "action", "stroke" } })["ok"].toBool());
    }
    QCOMPARE(text(*s1, "pageLabel")["text"].toString(), QStringLiteral("3/3"));
    QVERIFY(click(*s1, "jianpanBtn"));
    QVERIFY(s1->command(QStringLiteral("answerBoard"), { { "action", "text" }, { "text", "Answer" } })["ok"].toBool());
    QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS "/ZuDocumentationWidget"));
    s1->command(QStringLiteral("grab"), { { "path", ZU_TEST_ARTEFACTS "/ZuDocumentationWidget/quizroom-subjective-board.png" } });

    // The first upload fails: the student is told, the board comes back and nothing reaches the teacher; the
    // second goes through. The tip shows for 3 s: it is awaited before anything else is asked.
    const QString uploadPath = QStringLiteral("/gateway/basic/oss/osssimple/display");
    const int uploadsBefore = m_peers.platform->requests(uploadPath).size();
    // Makes just the next upload fail. The teacher's start picture uses the same path, but its
    // address is part of the point record awaited above, so that upload is over and can't use up
    // the failure.
    QVERIFY(m_peers.platform->set(uploadPath, QJsonObject { { "failTimes", 1 } }));
    QVERIFY(click(*s1, "submitBtn"));
    QVERIFY(QTest::qWaitFor([&] {
        return s1->command(QStringLiteral("tip"))["tip"].toString() == QStringLiteral("提交失败，请重试");
    }, 20000));
    QVERIFY(shown(text(*s1, "newPageBtn")));
    QVERIFY(text(*s1, "submitBtn")["found"].toBool());
    QVERIFY(s1->command(QStringLiteral("text"), { { "objectName", "submitBtn" }, { "property", "enabled" } })["value"].toBool());
    QVERIFY(QTest::qWaitFor([&] { return m_peers.platform->requests(uploadPath).size() == uploadsBefore + 1; }, 20000));
    // An absence can't be polled for, so a call sent by mistake gets half a second to arrive
    // before the teacher's side is checked.
    QTest::qWait(500);
    QCOMPARE(text(*teacher, "submitlabel")["text"].toString(), QStringLiteral("0"));
    QVERIFY(answerCalls().isEmpty());
    QVERIFY(click(*s1, "submitBtn"));
    QVERIFY(QTest::qWaitFor([&] { return text(*teacher, "submitlabel")["text"].toString() == "1"; }, 20000));
    // Leaves time for a second count, which would show if one submit were delivered twice.
    QTest::qWait(500);
    QCOMPARE(text(*teacher, "submitlabel")["text"].toString(), QStringLiteral("1"));
    const QString address = m_peers.platform->events(QStringLiteral("quizUpload")).last()["address"].toString();
    // Calls of one sender arrive in order: one call now means the failed submit sent none.
    const QList<QJsonObject> calls = answerCalls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first()["sender"].toString(), QStringLiteral("s1"));
    QCOMPARE(calls.first()["receiver"].toString(), QStringLiteral("t1"));
    // The comparison is exact, so an extra key fails too. Three pages come with a single address
    // because they are uploaded as one picture.
    const QJsonObject wantedCall { { "type", 4 }, { "answerList", QJsonArray { address } }, { "userName", "s1" },
        { "userId", "s1" }, { "totalPage", 3 } };
    if (calls.first()["data"].toObject() != wantedCall)
        qWarning().noquote() << "call 14 received:" << calls.first()["text"].toString();
    QCOMPARE(calls.first()["data"].toObject(), wantedCall);
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest(QUrl(address)));
    QSignalSpy fetched(reply, &QNetworkReply::finished);
    QVERIFY(fetched.wait(10000));
    const QImage picture = QImage::fromData(reply->readAll(), "PNG");
    delete reply;
    // The pages are stacked: 3 x 553 = 1659 rows of 983 pixels. The check also keeps the pixel
    // reads below within the image.
    QCOMPARE(picture.size(), QSize(983, 1659));
    for (int page = 0; page < 3; ++page) {
        // each page's stroke is white in its own band
        int white = 0;
        // Page index 1 covers rows 553 to 1105. Every second column is sampled, and more than 50
        // samples brighter than 200 of 255 count as a stroke.
        for (int y = page * 553; y < (page + 1) * 553; ++y)
            for (int x = 0; x < 983; x += 2)
                white += qGray(picture.pixel(x, y)) > 200;
        QVERIFY2(white > 50, qPrintable(QString::number(page)));
    }

    // The teacher's viewer lists the student and shows the picture at the list's width.
    QVERIFY(click(*teacher, "endBtn"));
    QVERIFY(QTest::qWaitFor([&] { return shown(text(*teacher, "stucomboBox")); }, 20000));
    QCOMPARE(teacher->command(QStringLiteral("text"), { { "objectName", "stucomboBox" }, { "property", "currentText" } })["value"].toString(),
        QStringLiteral("s1"));
    QVERIFY(QTest::qWaitFor([&] { return text(*teacher, "pageCounter")["text"].toString() == "1/3"; }, 20000));
    teacher->command(QStringLiteral("grab"), { { "path", ZU_TEST_ARTEFACTS "/ZuDocumentationWidget/quizroom-subjective-viewer.png" } });
    QVERIFY(QTest::qWaitFor([&] {
        return teacher->command(QStringLiteral("text"), { { "objectName", "QuestionSubjectInfo" }, { "property", "type" } })["found"].toBool();
    }, 5000));
    // Taken before closing, so that the judgement quiz's records can't satisfy the wait.
    const int recordsBefore = m_peers.platform->events(QStringLiteral("questionRecord")).size();
    QVERIFY(click(*teacher, "closeBtn"));
    QVERIFY(QTest::qWaitFor(
        [&] { return m_peers.platform->events(QStringLiteral("questionRecord")).size() > recordsBefore; }, 20000));
    QFile expected(QStringLiteral(QUIZ_SUBJECTIVE_RECORD_FILE));
    QVERIFY(expected.open(QIODevice::ReadOnly));
    // The point id and the upload address are only known at run time, so the file holds
    // placeholders for them, filled in as text before the JSON is parsed.
    const QJsonArray wanted = QJsonDocument::fromJson(QString::fromUtf8(expected.readAll())
                                                          .replace(QStringLiteral("<point id>"), pointId)
                                                          .replace(QStringLiteral("<answer address>"), address)
                                                          .toUtf8()).array();
    const QJsonArray records = m_peers.platform->events(QStringLiteral("questionRecord")).last()["records"].toArray();
    if (records != wanted)
        qWarning().noquote() << "records posted:" << QJsonDocument(records).toJson(QJsonDocument::Compact);
    QCOMPARE(records, wanted);

    for (ZuSdkHost *host : { teacher.get(), s1.get() })
        host->command(QStringLiteral("quit"));
}

QTEST_MAIN(tst_QuizRoom)
#include "tst_quizroom.moc"
