// The course password dialog against the platform stand-in: what may be typed, the local length check,
// the platform's verdict, one answer per check however often Submit is pressed, and a network error or a
// 403 that leaves the dialog ready for another try.
#include "coursefixture.h"
#include "zucourseapi.h"
#include "zucoursehttpsession.h"
#include "zucourselineedit.h"
#include "zucoursepassword.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace coursefixture;

namespace {
const QString kPassword = QStringLiteral("Ab12"); // the seeded course's password
// It has the same form as the right password, four letters and digits, so it passes the local
// check and only the platform can refuse it. main() also searches the log for both strings.
const QString kWrong = QStringLiteral("zz99");
}

class tst_ZuCoursePassword : public QObject
{
    Q_OBJECT

    CoursePeer m_peer;

    QString path() const { return PlatformPeer::gatewayPath(0) + QLatin1String(API_CLIENT_PASSWORD_VALID); }

    // Members are constructed in declaration order, so dialog has to stay above message, whose spy
    // connects to it. The pointers refer to children of the dialog and are valid only as long as
    // this struct lives.
    struct Dialog {
        ZuCoursePassword dialog;
        ZuCourseLineEdit *edit;
        QWidget *errorRow;
        QLabel *error;
        QPushButton *submit;
        QSignalSpy message { &dialog, &ZuCoursePassword::signalMessage };
        // The children are looked up by object name, and the strings must match those names letter
        // for letter. findChild gives null for a name it can't find, and the tests use the
        // pointers without checking them.
        Dialog()
        {
            CourseListStruct item;
            item.deliverId = QStringLiteral("d142");
            dialog.setCourseListStruct(item);
            dialog.clearPassword();
            edit = dialog.findChild<ZuCourseLineEdit *>();
            errorRow = dialog.findChild<QWidget *>(QStringLiteral("widgetCoursePasswd"));
            error = dialog.findChild<QLabel *>(QStringLiteral("labPasswrod"));
            submit = dialog.findChild<QPushButton *>(QStringLiteral("pbSubmit"));
            dialog.show();
        }
        // Replaces the field's text key by key, so that whatever filters typing in the field gets
        // its say on each character. For "密a码1" the two ASCII characters go through keyClick and
        // the other two as text on an unknown key.
        void type(const QString &text)
        {
            edit->clear();
            for (const QChar c : text) {
                if (c.unicode() < 0x80)
                    QTest::keyClick(edit, c.toLatin1());
                else // keys without a Latin key code, as an input method delivers them
                    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
    };

private slots:
    void initTestCase()
    {
        LogWatch::install();
        QVERIFY(m_peer.start());
        QJsonObject course = QJsonDocument::fromJson(R"({"deliverId": "d142", "courseNumber": "100142",
            "courseName": "Password course", "classPeriod": 1, "courseType": 1, "teacherId": "u1001",
            "lecturerName": "Demo Teacher", "passwordFlag": 1, "coursePassword": "Ab12", "autoOnstageFlag": 0,
            "autoSilentFlag": 0, "members": [], "sections": [{"courseSectionId": "s1421",
            "courseSectionName": "Password course", "dayOffset": 1, "start": "09:00", "length": 45}]})")
                                 .object();
        QVERIFY(m_peer.platform->command({ { "cmd", "courseAdd" }, { "course", course } }));
        m_peer.setProperties(0);
    }

    // Undoes what the previous test or row left behind: a delay or closed connection set on the
    // path, and the token that the 403 row swaps for one not issued.
    void init()
    {
        QVERIFY(m_peer.platform->reset());
        m_peer.setProperties(0);
    }

    void looks()
    {
        Dialog d;
        QCOMPARE(d.dialog.size(), QSize(400, 260));
        QCOMPARE(d.dialog.objectName(), QStringLiteral("ZuCoursePassword"));
        QVERIFY(d.dialog.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(d.edit->echoMode(), QLineEdit::Password);
        QCOMPARE(d.edit->placeholderText(), QStringLiteral("Please enter your course password"));
        // The constructor has already shown the dialog, so a false here means the row itself is
        // hidden, not merely its parent.
        QVERIFY(!d.errorRow->isVisible());
    }

    void whatCanBeTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("letters and digits") << "aZ09" << "aZ09";
        QTest::newRow("a fifth character") << "abcde" << "abcd";
        // Exactly four of the eight characters remain, so this row tests the filter without
        // reaching the length limit.
        QTest::newRow("signs and space") << "a-b c_1!" << "abc1";
        QTest::newRow("non-Latin letters") << QStringLiteral("密a码1") << "a1";
    }

    void whatCanBeTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        Dialog d;
        d.type(typed);
        QCOMPARE(d.edit->text(), kept);
    }

    void shortPasswordSendsNothing()
    {
        Dialog d;
        d.type(QStringLiteral("ab1"));
        QTest::mouseClick(d.submit, Qt::LeftButton);
        QVERIFY(d.errorRow->isVisible());
        // The two refusals differ in spelling: this text comes from the local check, the one
        // awaited below from the platform's answer. The text is therefore what tells them apart,
        // as the row is already visible by then.
        QCOMPARE(d.error->text(), QStringLiteral("PassWord Error"));
        // A request sent after it is the first the platform sees.
        d.type(kWrong);
        QTest::mouseClick(d.submit, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(d.error->text(), QStringLiteral("Passwrod Error"), 30000);
        const QList<QJsonObject> sent = m_peer.platform->requests(path());
        // An absolute count works because no test declared above this one presses Submit. Later
        // tests have to count from a starting value, as rightPasswordPressedTwice does.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(PlatformPeer::body(sent.first()),
            QJsonObject({ { "deliverId", "d142" }, { "password", kWrong } }));
        QCOMPARE(PlatformPeer::header(sent.first(), "access_token"), kToken);
        QVERIFY(d.errorRow->isVisible());
        QCOMPARE(d.message.count(), 0);
    }

    void rightPasswordPressedTwice()
    {
        Dialog d;
        const int before = m_peer.platform->requests(path()).size();
        // The delay holds the answer back long enough for the second click on the right password
        // to land while the first check is still pending. It applies to the wrong password's check
        // as well.
        QVERIFY(m_peer.platform->set(path(), { { "delayMs", 1500 } }));
        d.type(kWrong);
        QTest::mouseClick(d.submit, Qt::LeftButton);
        // The wrong password comes first to bring the error row up, so that its disappearance
        // after the right one can be observed.
        QTRY_VERIFY_WITH_TIMEOUT(d.errorRow->isVisible(), 30000);
        d.type(kPassword);
        QTest::mouseClick(d.submit, Qt::LeftButton);
        QTest::mouseClick(d.submit, Qt::LeftButton); // while the check runs
        QVERIFY(d.message.wait(30000));
        QCOMPARE(d.message.count(), 1);
        // The extra parentheses keep the macro from splitting the braced list at its comma.
        QCOMPARE(d.message.first(), (QList<QVariant> { true, QString() }));
        QVERIFY(!d.errorRow->isVisible());
        QTest::qWait(300); // a second answer would have come by now
        QCOMPARE(d.message.count(), 1);
        // One request for the wrong password and one for the right one; the second press adds
        // none.
        QCOMPARE(m_peer.platform->requests(path()).size(), before + 2);
        QVERIFY(d.dialog.isVisible()); // the opening page closes it
    }

    void failureLeavesTheDialogReady_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("connection closed") << "close";
        QTest::newRow("token signed in elsewhere (403)") << "403";
    }

    void failureLeavesTheDialogReady()
    {
        QFETCH(QString, failure);
        Dialog d;
        ZuCourseHttpSession *session = ZuCourseHttpSession::getInstance();
        QSignalSpy network(session, &ZuCourseHttpSession::signalNetworkError);
        QSignalSpy logout(session, &ZuCourseHttpSession::signalDeviceLogout);
        d.type(QStringLiteral("ab1"));
        QTest::mouseClick(d.submit, Qt::LeftButton); // the error row is up before the failure
        if (failure == QLatin1String("close"))
            QVERIFY(m_peer.platform->set(path(), { { "close", true } }));
        else
            m_peer.setProperties(0, QStringLiteral("tk-not-issued"));
        d.type(kPassword);
        QTest::mouseClick(d.submit, Qt::LeftButton);
        // Either signal satisfies the sum, so the test doesn't pin down which failure raises
        // which, only that exactly one arrives.
        QTRY_VERIFY_WITH_TIMEOUT(network.count() + logout.count() == 1, 30000);
        QCOMPARE(d.message.count(), 0);
        QVERIFY(d.errorRow->isVisible());
        // This is still the text from the three-character attempt, which shows that the failure
        // neither cleared the row nor put a verdict of its own there.
        QCOMPARE(d.error->text(), QStringLiteral("PassWord Error"));

        QVERIFY(m_peer.platform->reset());
        m_peer.setProperties(0);
        // Nothing is typed again: the field must still hold the right password after the failure
        // for this press to succeed.
        QTest::mouseClick(d.submit, Qt::LeftButton); // ready for another try
        QVERIFY(d.message.wait(30000));
        QCOMPARE(d.message.count(), 1);
        QVERIFY(!d.errorRow->isVisible());
    }

    void buttonsAndEscape()
    {
        Dialog d;
        QVERIFY(QTest::qWaitForWindowExposed(&d.dialog));
        QSignalSpy closed(&d.dialog, &ZuCoursePassword::signalClose);
        QSignalSpy cancelled(&d.dialog, &ZuCoursePassword::signalCancel);
        QSignalSpy rejected(&d.dialog, &QDialog::rejected);
        // A plain QDialog rejects and hides itself on Escape. The key is sent to the dialog and to
        // the field, since either may have the focus.
        QTest::keyClick(&d.dialog, Qt::Key_Escape);
        QTest::keyClick(d.edit, Qt::Key_Escape);
        QVERIFY(d.dialog.isVisible());
        QCOMPARE(rejected.count(), 0);
        QTest::mouseClick(d.dialog.findChild<QPushButton *>(QStringLiteral("pbClose")), Qt::LeftButton);
        QTest::mouseClick(d.dialog.findChild<QPushButton *>(QStringLiteral("pbCancel")), Qt::LeftButton);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(cancelled.count(), 1);
        QVERIFY(d.dialog.isVisible()); // the dialog never closes itself
    }

    // Each demo course with a password opens with it typed into the field: the field keeps what is typed
    // and the platform stand-in accepts it.
    void demoCoursePasswordsFitTheField_data()
    {
        QTest::addColumn<QString>("deliverId");
        QTest::addColumn<QString>("password");
        // The demo courses are read from the file beside the platform script, so a course added
        // there with a non-zero passwordFlag gets its own row.
        QFile file(QFileInfo(QStringLiteral(PLATFORM_SCRIPT)).absolutePath() + QStringLiteral("/courses.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonArray courses = QJsonDocument::fromJson(file.readAll()).object().value("courses").toArray();
        for (const QJsonValue &value : courses) {
            const QJsonObject course = value.toObject();
            if (course.value("passwordFlag").toInt() != 0) {
                QTest::newRow(qPrintable(course.value("courseName").toString()))
                    << course.value("deliverId").toString() << course.value("coursePassword").toString();
            }
        }
    }

    void demoCoursePasswordsFitTheField()
    {
        QFETCH(QString, deliverId);
        QFETCH(QString, password);
        Dialog d;
        CourseListStruct item;
        item.deliverId = deliverId;
        // Replaces the d142 set by the constructor, so the password is checked against this row's
        // course.
        d.dialog.setCourseListStruct(item);
        d.type(password);
        // Compared before submitting, so a demo password with a fifth character or a sign fails
        // here and not as a refusal by the platform.
        QCOMPARE(d.edit->text(), password);
        QTest::mouseClick(d.submit, Qt::LeftButton);
        QVERIFY(d.message.wait(30000));
        QCOMPARE(d.message.first(), (QList<QVariant> { true, QString() }));
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ZuCourseTests"));
    tst_ZuCoursePassword test;
    const int rc = LogWatch::verdict(QTest::qExec(&test, argc, argv));
    // The search runs after all tests and overrides their result: a single line containing either
    // password makes the program return 1 even if every test passed. The demo courses' other
    // passwords are not searched for.
    for (const QString &line : LogWatch::lines()) {
        if (line.contains(kPassword) || line.contains(kWrong)) {
            std::fprintf(stderr, "PASSWORD LOGGED: %s\n", qPrintable(line));
            return 1;
        }
    }
    return rc;
}

#include "tst_zucoursepassword.moc"
