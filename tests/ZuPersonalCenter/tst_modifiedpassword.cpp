// The password change dialog against the platform stand-in: the local checks that send nothing, the
// platform's refusals under the field concerned, one success after failures with "zu-pwd" following it,
// the hint bubble, and the page's password action over the hall.
#include "messagecapture.h"
#include "modalhand.h"
#include "personaltest.h"
#include "platformpeer.h"
#include "zuhallmaincontrol.h"
#include "zuinputfields.h"
#include "zumodifiedpassword.h"
#include "zupersonalcenter.h"
#include "zupersonalhttpsession.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

using personaltest::kWaitMs;
using personaltest::tips;
const QString kPath = QStringLiteral("/gateway/user/edu/cloud/mod/password");
const QString kPassword = QStringLiteral("demo-pass-1"); // the stand-in's first account
// In the order of the fields: old password, new password, confirmation.
const QStringList kTips { "labPrompt1", "labPrompt2", "labPrompt3" };

// A dialog with its parts looked up once. The pointers belong to the dialog and are valid as long
// as this object lives.
struct Dialog
{
    Dialog()
    {
        // The fields are told apart by their order among the dialog's children: old, new,
        // confirmation. Another order in the dialog would swap them here without an error. value()
        // gives null instead of asserting if one is missing.
        const QList<ZuCourseLineEditPassword *> fields = dialog.findChildren<ZuCourseLineEditPassword *>();
        oldField = fields.value(0);
        newField = fields.value(1);
        confirm = fields.value(2);
        submit = dialog.findChild<QPushButton *>("pbSubmit");
        hint = dialog.findChild<QWidget *>("widgetPrompt");
    }
    // Typed by the user, one key at a time.
    void type(const QString &oldText, const QString &newText, const QString &confirmText)
    {
        QTest::keyClicks(oldField, oldText);
        QTest::keyClicks(newField, newText);
        QTest::keyClicks(confirm, confirmText);
    }
    // name: text of each tip that shows.
    QMap<QString, QString> shownTips() const
    {
        QMap<QString, QString> shown;
        for (const QString &name : kTips) {
            const QLabel *tip = dialog.findChild<QLabel *>(name);
            // isHidden() rather than isVisible(): most tests never show the dialog, and a child of
            // an unshown window is not visible even when its tip has been switched on.
            if (!tip->isHidden())
                shown.insert(name, tip->text());
        }
        return shown;
    }
    ZuModifiedPassword dialog;
    ZuCourseLineEditPassword *oldField = nullptr;
    ZuCourseLineEditPassword *newField = nullptr;
    ZuCourseLineEditPassword *confirm = nullptr;
    QPushButton *submit = nullptr;
    QWidget *hint = nullptr;
};

} // namespace

// Qt Test runs the slots in the order declared here. logHoldsNoSecret() depends on that, since it
// reads the log lines that the earlier tests produced, and must stay last.
class tst_ModifiedPassword : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void localChecksSendNothing_data();
    void localChecksSendNothing();
    void refusals_data();
    void refusals();
    void successAfterFailures();
    void submitRule();
    void hintBubble();
    void fromThePage();
    void logHoldsNoSecret();

private:
    bool changeBack(const QString &from);
    // Installed in initTestCase, after the test library's own handler, which it passes lines on to.
    std::unique_ptr<testsupport::MessageCapture> m_log;
    PlatformPeer m_peer;
};

void tst_ModifiedPassword::initTestCase()
{
    // First, so that the requests of all later steps land in the captured log.
    m_log = std::make_unique<testsupport::MessageCapture>();
    QVERIFY(m_peer.start());
    ZuHallMainControl::getInstance()->initHall();
}

void tst_ModifiedPassword::init()
{
    // The reset doesn't bring back a changed password; a test that succeeds in changing it must
    // call changeBack() itself.
    QVERIFY(m_peer.platform->reset());
    m_peer.setProperties(0);
    qApp->setProperty(ZuAppProperty::kUuid, QStringLiteral("u1001"));
    qApp->setProperty(ZuAppProperty::kZuPwd, kPassword);
}

// Puts the stand-in's password back for the next test.
bool tst_ModifiedPassword::changeBack(const QString &from)
{
    // Works through the session directly, without a dialog. The result is false both when no
    // answer comes and when the platform refuses; the && keeps at(0) from being read on an empty
    // spy.
    QSignalSpy done(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalModPassword);
    ZuPersonalHttpSession::getInstance()->modPassword(
        QJsonDocument(QJsonObject { { "oldPassword", from }, { "newPassword", kPassword }, { "uuid", "u1001" } })
            .toJson(QJsonDocument::Compact),
        { { "access_token", platformpeer::kToken } });
    return done.wait(kWaitMs) && done.at(0).at(0).toBool();
}

// The rows follow the order of the checks: empty fields from top to bottom, then whether the two
// entries match, then blanks at the edges.
void tst_ModifiedPassword::localChecksSendNothing_data()
{
    QTest::addColumn<QStringList>("typed"); // old, new, confirmation
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("text");
    QTest::newRow("Submit at once") << QStringList { "", "", "" } << "labPrompt1"
                                    << "Please enter old password";
    // The confirmation is filled and differs from the empty new password, yet the tip is about the
    // missing entry, so the check for empty fields comes before the comparison.
    QTest::newRow("no new password") << QStringList { "a", "", "b" } << "labPrompt2"
                                     << "Please enter new password";
    QTest::newRow("no confirmation") << QStringList { "a", "b", "" } << "labPrompt3"
                                     << "Please enter new password again";
    // The entries are compared untrimmed: 12 characters against 13.
    QTest::newRow("confirmation with a trailing blank")
        << QStringList { kPassword, "fresh-pass-9", "fresh-pass-9 " } << "labPrompt3"
        << "The two password entries are inconsistent";
    // Both entries are equal, so the comparison passes and the leading blank is what gets refused,
    // under the new password's field.
    QTest::newRow("both begin with the same blank")
        << QStringList { kPassword, " fresh-pass-9", " fresh-pass-9" } << "labPrompt2"
        << "The password is invalid";
    QTest::newRow("both end with a tab") << QStringList { kPassword, "fresh-pass-9\t", "fresh-pass-9\t" }
                                         << "labPrompt2"
                                         << "The password is invalid";
}

void tst_ModifiedPassword::localChecksSendNothing()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, tip);
    QFETCH(QString, text);
    const int before = m_peer.platform->requests(kPath).size();
    Dialog d;
    d.oldField->setText(typed.at(0));
    d.newField->setText(typed.at(1));
    d.confirm->setText(typed.at(2));
    d.submit->setEnabled(true); // the rule keeps it disabled while a field is empty; the check is behind it
    // A tip of an earlier attempt goes first.
    d.dialog.findChild<QLabel *>(tip == "labPrompt1" ? "labPrompt3" : "labPrompt1")->show();
    QTest::mouseClick(d.submit, Qt::LeftButton);
    // Comparing the whole map checks two things at once: the right tip shows, and the one left
    // from before is gone.
    QCOMPARE(d.shownTips(), (QMap<QString, QString> { { tip, text } }));
    QTest::qWait(300); // a short look for a request that must not come
    QCOMPARE(m_peer.platform->requests(kPath).size(), before);
}

void tst_ModifiedPassword::refusals_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QJsonObject>("knobs");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("body"); // as the stand-in saw it
    // The old password is trimmed before it is sent: 11 characters typed, 8 in the body.
    QTest::newRow("wrong old password: 1002")
        << "  not-mine "
        << "fresh-pass-9" << QJsonObject() << "labPrompt1"
        << "Password error"
        << R"({"newPassword":"fresh-pass-9","oldPassword":"not-mine","uuid":"u1001"})";
    // The dialog doesn't judge the length itself: the five characters are sent, and the tip comes
    // from the platform's answer.
    QTest::newRow("new password too short: 1005")
        << kPassword << "abc12" << QJsonObject() << "labPrompt2"
        << "The password is invalid"
        << R"({"newPassword":"abc12","oldPassword":"demo-pass-1","uuid":"u1001"})";
    QTest::newRow("another code: its msg")
        << kPassword << "fresh-pass-9" << QJsonObject { { "codes", QJsonArray { 500 } } } << "labPrompt1"
        << "code 500"
        << R"({"newPassword":"fresh-pass-9","oldPassword":"demo-pass-1","uuid":"u1001"})";
}

void tst_ModifiedPassword::refusals()
{
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QJsonObject, knobs);
    QFETCH(QString, tip);
    QFETCH(QString, text);
    QFETCH(QString, body);
    if (!knobs.isEmpty())
        QVERIFY(m_peer.platform->set(kPath, knobs));
    const int before = m_peer.platform->requests(kPath).size();
    Dialog d;
    QSignalSpy success(&d.dialog, &ZuModifiedPassword::signalModPasswordSuccess);
    // The new password goes in twice, so the local checks pass and the request is sent.
    d.type(oldPassword, newPassword, newPassword);
    QTest::mouseClick(d.submit, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(d.shownTips(), (QMap<QString, QString> { { tip, text } }), kWaitMs);
    const QList<QJsonObject> requests = m_peer.platform->requests(kPath);
    QCOMPARE(requests.size(), before + 1);
    QCOMPARE(requests.last().value("body").toString(), body);
    QCOMPARE(PlatformPeer::header(requests.last(), "access_token"), platformpeer::kToken);
    QCOMPARE(success.count(), 0);
    // A refused change must leave the stored password alone.
    QCOMPARE(qApp->property(ZuAppProperty::kZuPwd).toString(), kPassword);
}

// One dialog goes through three attempts: a wrong old password, a forced code 500, then a success.
// Failures must not block the next attempt or leave a tip behind.
void tst_ModifiedPassword::successAfterFailures()
{
    const QString fresh = QStringLiteral("fresh-pass-9");
    Dialog d;
    QSignalSpy success(&d.dialog, &ZuModifiedPassword::signalModPasswordSuccess);
    QSignalSpy answers(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalModPassword);
    // A wrong old password is reported by a signal of its own and does not count in answers. So
    // answers is 1 after the code 500 and 2 after the success.
    QSignalSpy wrong(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalModPasswordErrorPwd);
    d.type(QStringLiteral("not-mine"), fresh, fresh);
    QTest::mouseClick(d.submit, Qt::LeftButton);
    QVERIFY(wrong.wait(kWaitMs));
    QVERIFY(m_peer.platform->set(kPath, { { "codes", QJsonArray { 500 } } }));
    QTest::mouseClick(d.submit, Qt::LeftButton);
    QVERIFY(answers.wait(kWaitMs));
    QCOMPARE(d.shownTips(), (QMap<QString, QString> { { "labPrompt1", "code 500" } }));
    // Only the old password is replaced; the new one and its confirmation are still in their
    // fields from the typing above.
    d.oldField->setText(kPassword);
    QTest::mouseClick(d.submit, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(answers.count(), 2, kWaitMs);
    QCOMPARE(success.count(), 1);
    QCOMPARE(d.shownTips(), (QMap<QString, QString>()));
    // The phone change compares with "zu-pwd": it follows the platform.
    QCOMPARE(qApp->property(ZuAppProperty::kZuPwd).toString(), fresh);
    QVERIFY(changeBack(fresh));
}

// Complete entries enable Submit and an empty field disables it, but only once something has been
// typed: the untouched dialog starts enabled, which is why submitting at once has its own tip.
void tst_ModifiedPassword::submitRule()
{
    Dialog d;
    QVERIFY(d.submit->isEnabled()); // nothing typed yet
    const QList<ZuCourseLineEditPassword *> fields { d.oldField, d.newField, d.confirm };
    // Lists for old, new and confirmation whether the eye is switched on; it should follow whether
    // that field holds text. isHidden() is used because the dialog isn't shown.
    const auto eyes = [&] {
        QList<bool> shown;
        for (ZuCourseLineEditPassword *field : fields)
            shown << !field->findChild<QLabel *>()->isHidden();
        return shown;
    };
    QTest::keyClicks(d.newField, QStringLiteral("x"));
    QVERIFY(!d.submit->isEnabled());
    QCOMPARE(eyes(), (QList<bool> { false, true, false }));
    QTest::keyClicks(d.oldField, QStringLiteral("y"));
    QTest::keyClicks(d.confirm, QStringLiteral("z"));
    QVERIFY(d.submit->isEnabled());
    QCOMPARE(eyes(), (QList<bool> { true, true, true }));
    // Removes the single "y", so the field is empty again: its eye goes and Submit is disabled,
    // while the other two keep theirs.
    QTest::keyClick(d.oldField, Qt::Key_Backspace);
    QVERIFY(!d.submit->isEnabled());
    QCOMPARE(eyes(), (QList<bool> { false, true, true }));
}

// The dialog has to be shown and active here, because the bubble depends on real focus changes.
void tst_ModifiedPassword::hintBubble()
{
    Dialog d;
    d.dialog.show();
    d.dialog.activateWindow(); // no window manager gives it focus
    QVERIFY(QTest::qWaitForWindowActive(&d.dialog));
    d.newField->setText(QStringLiteral("abc"));
    // Entering the field with Tab does not show it.
    d.oldField->setFocus();
    QTest::keyClick(d.oldField, Qt::Key_Tab);
    QTRY_VERIFY(d.newField->hasFocus());
    QVERIFY(d.hint->isHidden());
    // The eye flips the echo but shows no hint.
    QTest::mouseClick(d.newField, Qt::LeftButton, {}, QPoint(266, 15));
    // The flip proves that the click really hit the eye; otherwise a missing hint would say
    // nothing.
    QCOMPARE(d.newField->echoMode(), QLineEdit::Normal);
    QVERIFY(d.hint->isHidden());
    // A click on the text shows it over the old-password row; leaving the field hides it.
    QTest::mouseClick(d.newField, Qt::LeftButton, {}, QPoint(60, 15));
    QVERIFY(d.hint->isVisible());
    QCOMPARE(d.hint->pos(), d.oldField->pos() + QPoint(10, -5));
    // The bubble's bottom must lie above the new password's field, so it doesn't cover what is
    // being typed. mapTo() gives the field's top in the dialog's coordinates, to match the
    // bubble's geometry.
    QVERIFY(d.hint->geometry().bottom() < d.newField->mapTo(&d.dialog, QPoint(0, 0)).y());
    QTest::keyClick(d.newField, Qt::Key_Tab);
    QTRY_VERIFY(d.hint->isHidden());
}

void tst_ModifiedPassword::fromThePage()
{
    const QString fresh = QStringLiteral("fresh-pass-9");
    QSignalSpy account(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalAccountByUserId);
    ZuPersonalCenter page(ZuHallMainControl::getInstance()->hallMainWidget());
    QVERIFY(account.wait(kWaitMs));
    ZuHallMainControl::getInstance()->hallMainWidget()->show(); // the tooltip shows over it
    page.show();
    // Both start with the value that fails the checks below, so a callback that didn't run can't
    // pass unnoticed.
    QWidget *dialogParent = nullptr;
    bool pageShown = true;
    testsupport::ModalHand hand([&](QDialog *dialog) {
        dialogParent = dialog->parentWidget();
        pageShown = page.isVisible();
        const QList<ZuCourseLineEditPassword *> fields = dialog->findChildren<ZuCourseLineEditPassword *>();
        fields.at(0)->setText(kPassword);
        fields.at(1)->setText(fresh);
        fields.at(2)->setText(fresh);
        // The request starts here, and its answer is handled in the dialog's own event loop after
        // the callback has returned.
        dialog->findChild<QPushButton *>("pbSubmit")->click();
    });
    // Blocks until the dialog closes, which it does by itself after the success.
    page.findChild<QPushButton *>("pbPwd")->click(); // hidden on the page; the action is wired
    QCOMPARE(hand.seen(), 1);
    QCOMPARE(dialogParent, ZuHallMainControl::getInstance()->hallMainWidget());
    QVERIFY(!pageShown);
    QVERIFY(tips().contains(QStringLiteral("Modify successfully")));
    QCOMPARE(qApp->property(ZuAppProperty::kZuPwd).toString(), fresh);
    QVERIFY(changeBack(fresh));
}

void tst_ModifiedPassword::logHoldsNoSecret()
{
    // The passwords typed and the codes sent by the cases above; the requests were logged.
    const QStringList lines = m_log->lines();
    // Guards the loop below: with an empty log, or one without request lines, the search for
    // secrets would pass without proving anything. The number is reached because the earlier tests
    // have sent their requests.
    QVERIFY(lines.filter(QStringLiteral("post body")).size() > 5);
    // Each is searched as part of a line, so a secret inside a longer logged body is found too.
    // QVERIFY2 names the one that turned up.
    for (const char *secret : { "demo-pass-1", "fresh-pass-9", "not-mine", "abc12", "tk-u1001" })
        QVERIFY2(lines.filter(QLatin1String(secret)).isEmpty(), secret);
}

QTEST_MAIN(tst_ModifiedPassword)
#include "tst_modifiedpassword.moc"
