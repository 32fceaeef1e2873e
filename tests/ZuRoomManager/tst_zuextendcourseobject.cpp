// The teacher's course time keeper and its course end dialog under Xvfb, with the room window open and
// the platform stand-in answering the extension: when the question comes, what each answer does, the
// extension request at the stand-in, rejoins during and after an extension, and the dialog's look.

#include "messagecapture.h"
#include "roomfixture.h"
#include "textsweep.h"
#include "zuclassrecordhttpsession.h"
#include "zucourseenddialog.h"
#include "zuextendcourseobject.h"
#include "zuimagebutton.h"
#include "zumaincontroller.h"
#include "zuroommaincontrol.h"
#include "zutextbutton.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

using namespace roomfixture;

namespace {
enum class Answer { None, Ended, Continue15, Close, Continue10 };

// What the teacher does in each course end dialog that opens.
void answer(QDialog *dialog, Answer how)
{
    auto *end = qobject_cast<ZuCourseEndDialog *>(dialog);
    if (!end)
        return;
    switch (how) {
    case Answer::None:
        break;
    case Answer::Ended:
        end->endedButton()->click();
        break;
    case Answer::Continue15:
        end->durations()->button(15)->click();
        end->continueButton()->click();
        break;
    case Answer::Continue10:
        end->durations()->button(10)->click();
        end->continueButton()->click();
        break;
    case Answer::Close:
        end->closeButton()->click();
        break;
    }
}
} // namespace

class tst_ZuExtendCourseObject : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dialogLooksAsGiven();
    void dialogTexts_data();
    void dialogTexts();
    void countdownRunsOutAsEnded();
    void answers_data();
    void answers();
    void continueAsksAgainAfterTheExtension();
    void rejoinDuringAnExtensionAsksNothing();
    void rejoinAfterLeavingKeepsTheExtendedEnd();
    void endTimeFromTheCourseInformation_data();
    void endTimeFromTheCourseInformation();
    void courseInformationLogLineHidesThePassword();

private:
    void setCourse(const QDateTime &open, const QVariant &minutes)
    {
        QMap<QString, QVariant> info;
        if (open.isValid())
            info.insert(QStringLiteral("CourseOpenTime"), open);
        if (minutes.isValid())
            info.insert(QStringLiteral("CourseDuration"), minutes);
        ZuMainController::getInstance()->setCourseInfo(info);
    }
    // The extension requests the stand-in saw since this test function began.
    QList<QJsonObject> extensions()
    {
        return m_peer.platform->requests(PlatformPeer::gatewayPath(0) + ZuClassRecordPath::kExtend)
            .mid(m_extensionsBefore);
    }

    PlatformPeer m_peer;
    int m_extensionsBefore = 0;
};

void tst_ZuExtendCourseObject::initTestCase()
{
    RoomTimings &timings = RoomTimings::current();
    timings.tickMs = 10;
    timings.minuteMs = 40; // 15 "minutes" are 600 ms
    QVERIFY(m_peer.start());
    m_peer.setProperties(0);
    QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS));
}

void tst_ZuExtendCourseObject::init()
{
    QVERIFY(m_peer.platform->reset());
    m_extensionsBefore = 0;
    m_extensionsBefore = extensions().size();
    QVERIFY(ZuRoomMainControl::getInstance()->initRoom(QStringLiteral("cs-9")));
    ZuRoomMainControl::getInstance()->showRoom();
}

void tst_ZuExtendCourseObject::cleanup()
{
    ZuRoomMainControl::getInstance()->freeRoom();
    QTRY_VERIFY(!ZuRoomMainControl::getInstance()->roomMainWidget());
}

void tst_ZuExtendCourseObject::dialogLooksAsGiven()
{
    ZuCourseEndDialog dialog(ZuRoomMainControl::getInstance()->roomMainWidget());
    QCOMPARE(dialog.size(), QSize(448, 282));
    QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(dialog.endedButton()->text(), QStringLiteral("Ended(120s)"));
    QCOMPARE(dialog.continueButton()->text(), QStringLiteral("Continue"));
    QCOMPARE(dialog.endedButton()->size(), QSize(138, 46));
    QStringList labels;
    for (QLabel *label : dialog.findChildren<QLabel *>())
        labels << label->text();
    for (const char *text : { "End of the meeting time, whether to continue?", "5min", "10min", "15min" })
        QVERIFY2(labels.contains(QLatin1String(text)), text);
    QCOMPARE(dialog.checkedMinutes(), 5);
    dialog.durations()->button(10)->click();
    QCOMPARE(dialog.checkedMinutes(), 10);
    dialog.durations()->button(10)->click(); // exclusive: clicking the checked one keeps it
    QCOMPARE(dialog.checkedMinutes(), 10);
    dialog.durations()->button(5)->click();

    // Over the room window, as the teacher sees it.
    ZuRoomMainControl::getInstance()->showRoomShade(true);
    dialog.move(ZuRoomMainControl::getInstance()->roomMainWidget()->geometry().center() - dialog.rect().center());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QImage shot = dialog.grab().toImage();
    QVERIFY(shot.save(QStringLiteral(ZU_TEST_ARTEFACTS "/roommanager_courseend.png")));
    // The inner panel is the dark #2E3249 of the design, inside the shadow margin.
    QCOMPARE(shot.pixelColor(shot.width() / 2, 40 * shot.devicePixelRatio()).name(), QStringLiteral("#2e3249"));
    ZuRoomMainControl::getInstance()->showRoomShade(false);
}

// In each language with the program's catalogue, as the keeper opens it: whole texts, centred over the room.
void tst_ZuExtendCourseObject::dialogTexts_data()
{
    QTest::addColumn<textsweep::Language>("language");
    QTest::newRow("Chinese") << textsweep::Language::Chinese;
    QTest::newRow("English") << textsweep::Language::English;
    QTest::newRow("Japanese") << textsweep::Language::Japanese;
}

void tst_ZuExtendCourseObject::dialogTexts()
{
    QFETCH(textsweep::Language, language);
    textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
    QVERIFY(catalogues.loaded());
    QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
    QVERIFY(QTest::qWaitForWindowExposed(room));
    ZuCourseEndDialog dialog(room);
    QCOMPARE(dialog.continueButton()->text(), QCoreApplication::translate("ZuCourseEndDialog", "Continue"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QStringList faults = textsweep::Sweeper(language, {}).sweep(&dialog);
    faults << textsweep::offCentre(&dialog, room);
    faults.removeAll(QString());
    textsweep::shoot(&dialog, QStringLiteral("room-course-end"), language);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void tst_ZuExtendCourseObject::countdownRunsOutAsEnded()
{
    ZuCourseEndDialog dialog(ZuRoomMainControl::getInstance()->roomMainWidget());
    QStringList texts;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (texts.isEmpty() || texts.last() != dialog.endedButton()->text())
            texts << dialog.endedButton()->text();
    });
    watch.start(1);
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    // It counted down to 0 and accepted on the step after showing 0.
    QCOMPARE(dialog.endedButton()->text(), QStringLiteral("Ended(0s)"));
    QVERIFY(texts.contains(QStringLiteral("Ended(1s)")));
}

void tst_ZuExtendCourseObject::answers_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("quits");
    QTest::addColumn<int>("minutes"); // the extension asked for; 0: none
    QTest::newRow("ended") << int(Answer::Ended) << true << 0;
    QTest::newRow("no answer") << int(Answer::None) << true << 0;
    QTest::newRow("continue 15") << int(Answer::Continue15) << false << 15;
    QTest::newRow("close extends by the checked 5") << int(Answer::Close) << false << 5;
}

void tst_ZuExtendCourseObject::answers()
{
    QFETCH(int, how);
    QFETCH(bool, quits);
    QFETCH(int, minutes);
    setCourse(QDateTime::currentDateTime().addSecs(-3600), 30); // ended half an hour ago
    ZuExtendCourseObject keeper;
    QSignalSpy shown(&keeper, &ZuExtendCourseObject::sigShowDialog);
    QSignalSpy quit(&keeper, &ZuExtendCourseObject::sigQuitRoom);
    QPointer<QWidget> shadeSeen;
    int asked = 0;
    // The first question gets the row's answer; one after an extension ends the course.
    ModalHand hand([&](QDialog *dialog) { answer(dialog, ++asked == 1 ? Answer(how) : Answer::Ended); });
    keeper.joinRoom(QStringLiteral("cs-9"));
    QVERIFY(keeper.isWatching());
    QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(quit.size() + (keeper.isExtended() ? 1 : 0), 1, 30000);
    QCOMPARE(quit.size(), quits ? 1 : 0);
    QVERIFY(!keeper.isWatching()); // the check does not restart by itself
    if (minutes) {
        QTRY_VERIFY_WITH_TIMEOUT(extensions().size() >= 1, 15000);
        const QJsonObject body = PlatformPeer::body(extensions().first());
        QCOMPARE(body.value("courseSectionId").toString(), QStringLiteral("cs-9"));
        QCOMPARE(body.value("courseSourceType").toInt(), 2);
        QVERIFY(body.value("lengthTime").isDouble());
        QCOMPARE(body.value("lengthTime").toInt(), minutes);
        QCOMPARE(PlatformPeer::header(extensions().first(), "access_token"), kToken);
        QTRY_COMPARE_WITH_TIMEOUT(quit.size(), 1, 30000); // asked again when the extension ran out
        QCOMPARE(shown.size(), 2);
        QCOMPARE(extensions().size(), 1);
    } else {
        QTest::qWait(200); // an extension sent by mistake would arrive by now
        QCOMPARE(extensions().size(), 0);
    }
}

void tst_ZuExtendCourseObject::continueAsksAgainAfterTheExtension()
{
    setCourse(QDateTime::currentDateTime().addSecs(-60), 0);
    ZuExtendCourseObject keeper;
    QSignalSpy shown(&keeper, &ZuExtendCourseObject::sigShowDialog);
    QSignalSpy quit(&keeper, &ZuExtendCourseObject::sigQuitRoom);
    int asked = 0;
    bool extendedWhileAsked = false;
    testsupport::MessageCapture capture;
    ModalHand hand([&](QDialog *dialog) {
        if (++asked == 1) {
            answer(dialog, Answer::Continue15);
        } else {
            extendedWhileAsked = keeper.isExtended();
            answer(dialog, Answer::Ended);
        }
    });
    keeper.joinRoom(QStringLiteral("cs-9"));
    QTRY_COMPARE_WITH_TIMEOUT(quit.size(), 1, 30000);
    QCOMPARE(shown.size(), 2);
    // The first question came from the end check, the second from the run-out extension, not the check.
    QCOMPARE(capture.count(QStringLiteral("OverCourse")), 1);
    QCOMPARE(capture.lines().count(QStringLiteral("ExtendCourse")), 1);
    QVERIFY(!extendedWhileAsked);
    QTRY_COMPARE_WITH_TIMEOUT(extensions().size(), 1, 15000);
}

void tst_ZuExtendCourseObject::rejoinDuringAnExtensionAsksNothing()
{
    setCourse(QDateTime::currentDateTime().addSecs(-60), 0);
    RoomTimings &timings = RoomTimings::current();
    const int minuteMs = timings.minuteMs;
    timings.minuteMs = 60000; // an extension that outlasts the test
    ZuExtendCourseObject keeper;
    QSignalSpy shown(&keeper, &ZuExtendCourseObject::sigShowDialog);
    ModalHand hand([](QDialog *dialog) { answer(dialog, Answer::Continue10); });
    keeper.joinRoom(QStringLiteral("cs-9"));
    QTRY_VERIFY_WITH_TIMEOUT(keeper.isExtended(), 30000);
    timings.minuteMs = minuteMs;
    // A rejoin after a reconnection: the scheduled end is long past, but the extension runs.
    keeper.joinRoom(QStringLiteral("cs-9"));
    QVERIFY(!keeper.isWatching());
    QVERIFY(keeper.isExtended());
    QVERIFY(keeper.endTime() > QDateTime::currentDateTime().addSecs(9 * 60));
    QTest::qWait(20 * timings.tickMs); // many ticks: none of them may ask
    QCOMPARE(shown.size(), 1);
    keeper.stopTimers();
    QVERIFY(!keeper.isExtended());
}

void tst_ZuExtendCourseObject::rejoinAfterLeavingKeepsTheExtendedEnd()
{
    setCourse(QDateTime::currentDateTime().addSecs(-60), 0);
    RoomTimings &timings = RoomTimings::current();
    const int minuteMs = timings.minuteMs;
    timings.minuteMs = 60000;
    ZuExtendCourseObject keeper;
    QSignalSpy shown(&keeper, &ZuExtendCourseObject::sigShowDialog);
    ModalHand hand([](QDialog *dialog) { answer(dialog, Answer::Continue15); });
    keeper.joinRoom(QStringLiteral("cs-9"));
    QTRY_VERIFY_WITH_TIMEOUT(keeper.isExtended(), 30000);
    timings.minuteMs = minuteMs;
    keeper.stopTimers(); // the teacher left the room
    keeper.joinRoom(QStringLiteral("cs-9")); // and came back into the same course
    QVERIFY(keeper.isWatching());
    QVERIFY(keeper.endTime() > QDateTime::currentDateTime().addSecs(14 * 60));
    QTest::qWait(20 * timings.tickMs);
    QCOMPARE(shown.size(), 1);
    // Another course knows nothing of that extension.
    keeper.stopTimers();
    setCourse(QDateTime::currentDateTime().addSecs(3600), 0);
    keeper.joinRoom(QStringLiteral("cs-10"));
    QCOMPARE(keeper.endTime().secsTo(QDateTime::currentDateTime().addSecs(3600)) <= 1, true);
    keeper.stopTimers();
}

void tst_ZuExtendCourseObject::endTimeFromTheCourseInformation_data()
{
    QTest::addColumn<QDateTime>("open");
    QTest::addColumn<QVariant>("minutes");
    QTest::addColumn<QDateTime>("end");
    const QDateTime open(QDate(2030, 5, 6), QTime(9, 0));
    QTest::newRow("open plus duration") << open << QVariant(45) << open.addSecs(45 * 60);
    QTest::newRow("duration missing") << open << QVariant() << open;
    QTest::newRow("open time missing") << QDateTime() << QVariant(45) << QDateTime();
}

void tst_ZuExtendCourseObject::endTimeFromTheCourseInformation()
{
    QFETCH(QDateTime, open);
    QFETCH(QVariant, minutes);
    QFETCH(QDateTime, end);
    setCourse(open, minutes);
    ZuExtendCourseObject keeper;
    keeper.joinRoom(QStringLiteral("cs-11"));
    QCOMPARE(keeper.endTime(), end);
    keeper.stopTimers();
}

// The course information carries the course password ("CoursePasswd", set by the join flow).
void tst_ZuExtendCourseObject::courseInformationLogLineHidesThePassword()
{
    const QDateTime open(QDate(2030, 5, 6), QTime(9, 0));
    ZuMainController::getInstance()->setCourseInfo({ { QStringLiteral("CourseOpenTime"), open },
        { QStringLiteral("CourseDuration"), 45 }, { QStringLiteral("CoursePasswd"), QStringLiteral("pw-4711-secret") },
        { QStringLiteral("CourseName"), QStringLiteral("Optics") } });
    testsupport::MessageCapture capture;
    ZuExtendCourseObject keeper;
    keeper.joinRoom(QStringLiteral("cs-12"));
    keeper.stopTimers();
    const QStringList lines = capture.lines().filter(QStringLiteral("getCourseInfo"));
    QCOMPARE(lines.size(), 1);
    QVERIFY2(!lines.first().contains(QStringLiteral("pw-4711-secret")), qPrintable(lines.first()));
    QVERIFY(lines.first().contains(QStringLiteral("Optics"))); // the rest stays readable
    QCOMPARE(keeper.endTime(), open.addSecs(45 * 60));
}

QTEST_MAIN(tst_ZuExtendCourseObject)
#include "tst_zuextendcourseobject.moc"
