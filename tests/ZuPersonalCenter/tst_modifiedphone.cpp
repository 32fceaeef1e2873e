// The phone change against the platform stand-in: step 1's number and local password check, the phone
// rule, the free-number check before the SMS code (to the number that was checked), the countdown, the
// change's answers, one countdown for two clicks, and the account page's phone action over the hall.
#include "messagecapture.h"
#include "modalhand.h"
#include "personaltest.h"
#include "platformpeer.h"
#include "zuhallmaincontrol.h"
#include "zuinputfields.h"
#include "zumodifiedphone.h"
#include "zumodifiedphone1.h"
#include "zumodifiedphone2.h"
#include "zupersonalcenter.h"
#include "zupersonalhttpsession.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

namespace {

using personaltest::kWaitMs;
using personaltest::requestsReach;
using personaltest::shade;
using personaltest::tips;
// init() stores this value as the application's password property and stepTwo() types it in step
// 1, so step 2 opens only while the two agree. logHoldsNoSecret() repeats it as a literal, so a
// new value has to be entered there too.
const QString kPassword = QStringLiteral("demo-pass-1");
const QString kIsUse = QStringLiteral("/gateway/user/user/brisko/phone/isUse");
// Ends with a slash because the phone number is the last part of the path: the tests look a
// request up as kCaptcha + number.
const QString kCaptcha = QStringLiteral("/gateway/user/user/register/phoneCaptcha/");
const QString kModMobile = QStringLiteral("/gateway/user/edu/cloud/mod/mobile");
const QString kCode = QStringLiteral("246810"); // what the stand-in "sends"

// Looks the dialog's widgets up once, by object name or by type. The pointers belong to the
// dialog, so a Steps object must not be used after m_dialog has been reset or replaced.
struct Steps
{
    explicit Steps(QDialog *dialog)
        : step1(dialog->findChild<ZuModifiedPhone1 *>())
        , step2(dialog->findChild<ZuModifiedPhone2 *>())
    {
        password = step1->findChild<ZuCourseLineEditPassword *>();
        // Both steps have a button named pbSubmit, so each lookup starts at its own step; a search
        // from the dialog could return the other step's button.
        next = step1->findChild<QPushButton *>("pbSubmit");
        number = step1->findChild<QLabel *>("labPhoneNumber");
        // The two fields are told apart only by their order among the children: the number first,
        // the code second. A field of this type placed before them would shift both. value() gives
        // a null pointer where the list is too short.
        const QList<ZuCourseLineEdit *> fields = step2->findChildren<ZuCourseLineEdit *>();
        newNumber = fields.value(0);
        code = fields.value(1);
        getCode = step2->findChild<QPushButton *>("pbbGetCode");
        timerLabel = step2->findChild<QLabel *>("labGetCodeTimer");
        submit = step2->findChild<QPushButton *>("pbSubmit");
        cancel = step2->findChild<QPushButton *>("pbCancel");
        close = dialog->findChild<QPushButton *>("pbClose");
    }
    // name -> text of each red tip shown on the page.
    static QMap<QString, QString> prompts(QWidget *page)
    {
        // Returning the tips as a map lets one comparison check the text of the expected tip and
        // also that the other one is hidden.
        QMap<QString, QString> shown;
        for (const char *name : { "labPrompt1", "labPrompt2" }) {
            const QLabel *prompt = page->findChild<QLabel *>(name);
            // isHidden() tells whether the label itself was hidden, whatever the state of its
            // parents, so a tip also counts while its page is not the one on top.
            if (!prompt->isHidden())
                shown.insert(QLatin1String(name), prompt->text());
        }
        return shown;
    }
    ZuModifiedPhone1 *step1;
    ZuModifiedPhone2 *step2;
    ZuCourseLineEditPassword *password;
    QPushButton *next;
    QLabel *number;
    ZuCourseLineEdit *newNumber;
    ZuCourseLineEdit *code;
    QPushButton *getCode;
    QLabel *timerLabel;
    QPushButton *submit;
    QPushButton *cancel;
    QPushButton *close;
};

} // namespace

// Most cases follow one pattern: build a dialog, create a signal spy, click, then wait. The
// client's requests advance only while an event loop runs, so nothing is answered between two
// plain statements, only inside wait(), qWait() and the QTRY macros.
class tst_ModifiedPhone : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void stepOne_data();
    void stepOne();
    void phoneRule_data();
    void phoneRule();
    void freeNumberCheck_data();
    void freeNumberCheck();
    void countdown();
    void submitAnswers_data();
    void submitAnswers();
    void twoClicksOneCountdown();
    void captchaTakesTheCheckedNumber();
    void fromThePage_data();
    void fromThePage();
    // Has to stay the last slot: Qt Test runs the slots in the order of their declaration, and
    // this one reads the log lines that the earlier cases produced.
    void logHoldsNoSecret();

private:
    ZuModifiedPhone *loadedDialog();
    ZuModifiedPhone2 *stepTwo(const QString &number);
    // Installed in initTestCase, after the test library's own handler, which it passes lines on to.
    std::unique_ptr<testsupport::MessageCapture> m_log;
    PlatformPeer m_peer;
    // Owns the dialog of the current row. Being declared after m_peer, it is destroyed before it.
    std::unique_ptr<ZuModifiedPhone> m_dialog;
};

void tst_ModifiedPhone::initTestCase()
{
    m_log = std::make_unique<testsupport::MessageCapture>();
    QVERIFY(m_peer.start());
    ZuHallMainControl::getInstance()->initHall();
}

// Qt Test calls this before each data row as well as each plain test, so the answers and delays
// set by one row have to be set again by the next.
void tst_ModifiedPhone::init()
{
    QVERIFY(m_peer.platform->reset());
    m_peer.setProperties(0);
    qApp->setProperty(ZuAppProperty::kUuid, QStringLiteral("u1001"));
    qApp->setProperty(ZuAppProperty::kZuPwd, kPassword);
}

// Runs after a failed row too, so no dialog with a running countdown is left over for the next
// one.
void tst_ModifiedPhone::cleanup() { m_dialog.reset(); }

ZuModifiedPhone *tst_ModifiedPhone::loadedDialog()
{
    // The spy exists before the dialog does, so the account answer the dialog waits for cannot
    // slip by. A timeout is reported as a null pointer, because QVERIFY cannot be used in a
    // function that returns a value; the caller has to check it.
    QSignalSpy account(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalAccountByUserId);
    m_dialog = std::make_unique<ZuModifiedPhone>();
    if (!account.wait(kWaitMs))
        return nullptr;
    m_dialog->show();
    return m_dialog.get();
}

// Step 2 of a new dialog with number typed in its field; the countdown ticks every 20 ms.
ZuModifiedPhone2 *tst_ModifiedPhone::stepTwo(const QString &number)
{
    // Unlike loadedDialog(), this does not wait for the account answer: the cases for step 2 bring
    // their own number. The returned page belongs to m_dialog.
    m_dialog = std::make_unique<ZuModifiedPhone>();
    Steps s(m_dialog.get());
    m_dialog->show();
    s.password->setText(kPassword);
    s.next->click();
    // Step 2 may open with the account's present number in the field, as stepOne() checks, and
    // typed keys would be added to it.
    s.newNumber->clear();
    QTest::keyClicks(s.newNumber, number);
    // At 20 ms a tick the whole count from 60 takes about 1.2 seconds. A case that needs another
    // pace sets it again after this call.
    s.step2->setCountdownIntervalMs(20);
    return s.step2;
}

void tst_ModifiedPhone::stepOne_data()
{
    // The two wrong entries differ from the password by one trailing blank and by one capital
    // letter, so a comparison that trims or ignores case would fail here.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("prompt"); // empty: step 2 opens
    QTest::newRow("Next at once") << ""
                                  << "Please enter login password";
    QTest::newRow("a trailing blank") << "demo-pass-1 "
                                      << "Password error";
    QTest::newRow("another letter case") << "Demo-pass-1"
                                         << "Password error";
    QTest::newRow("the login password") << kPassword << "";
}

void tst_ModifiedPhone::stepOne()
{
    QFETCH(QString, typed);
    QFETCH(QString, prompt);
    ZuModifiedPhone *dialog = loadedDialog();
    QVERIFY(dialog);
    Steps s(dialog);
    // This text comes from the account answer, which is why loadedDialog() waits for it before the
    // dialog is looked at.
    QCOMPARE(s.number->text(), QStringLiteral("13800000001"));
    QVERIFY(s.next->isEnabled());
    QVERIFY(s.password->findChild<QLabel *>()->isHidden());
    QTest::keyClicks(s.password, typed);
    // The label inside the password field is hidden while the field is empty and appears with the
    // first character; the row that types nothing expects it to stay hidden.
    QCOMPARE(s.password->findChild<QLabel *>()->isHidden(), typed.isEmpty());
    QSignalSpy next(s.step1, &ZuModifiedPhone1::signalNext);
    QTest::mouseClick(s.next, Qt::LeftButton);
    auto *stack = s.step1->parentWidget()->inherits("QStackedWidget")
        ? static_cast<QStackedWidget *>(s.step1->parentWidget())
        : nullptr;
    // Also catches a step 1 that is no longer a direct page of a stacked widget, since the pointer
    // is then null.
    QVERIFY(stack);
    if (!prompt.isEmpty()) {
        // Comparing the whole map means that labPrompt1 has to be hidden as well.
        QCOMPARE(Steps::prompts(s.step1), (QMap<QString, QString> { { "labPrompt2", prompt } }));
        QCOMPARE(next.count(), 0);
        QCOMPARE(stack->currentWidget(), s.step1);
        return;
    }
    QCOMPARE(next.count(), 1);
    QCOMPARE(stack->currentWidget(), s.step2);
    QCOMPARE(s.newNumber->text(), QStringLiteral("13800000001"));
    QVERIFY(s.getCode->isEnabled());
    QVERIFY(s.getCode->styleSheet().contains(QLatin1String("color:#2C7DFB")));
    QVERIFY(!s.submit->isEnabled()); // until a code is typed
    QTest::keyClicks(s.code, QStringLiteral("1"));
    QVERIFY(s.submit->isEnabled());
}

void tst_ModifiedPhone::phoneRule_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("accepted");
    // Each prefix gets eight more digits, for instance 139 and 12345678 make the eleven digits
    // 13912345678. Accepted and refused rows therefore differ in the prefix alone, not in the
    // length.
    for (const char *prefix : { "139", "145", "166", "170", "199" })
        QTest::addRow("%s accepted", prefix) << QString::fromLatin1(prefix) + "12345678" << true;
    for (const char *prefix : { "129", "146", "165", "172", "197" })
        QTest::addRow("%s refused", prefix) << QString::fromLatin1(prefix) + "12345678" << false;
    QTest::newRow("ten digits") << "1391234567" << false;
    QTest::newRow("twelve digits") << "139123456789" << false;
    // Blanks make a number invalid here; the rule does not trim them away.
    QTest::newRow("a leading blank") << " 13912345678" << false;
    QTest::newRow("a trailing blank") << "13912345678 " << false;
    QTest::newRow("empty") << "" << false;
}

void tst_ModifiedPhone::phoneRule()
{
    QFETCH(QString, number);
    QFETCH(bool, accepted);
    QCOMPARE(ZuModifiedPhone2::isMobileNumber(number), accepted);
}

void tst_ModifiedPhone::freeNumberCheck_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QJsonObject>("isUseReply"); // empty: the stand-in's own answer
    QTest::addColumn<bool>("free");
    // Only the string "0" in data means that the number is free. The number 0 and the string "1"
    // both count as taken, so a loose conversion to an integer would break the third row.
    QTest::newRow("data \"0\": free") << "13900000031" << QJsonObject() << true;
    QTest::newRow("a known account's number") << "13800000002" << QJsonObject() << false;
    QTest::newRow("data 0 as a number") << "13900000032" << QJsonObject { { "code", 200 }, { "data", 0 } } << false;
    QTest::newRow("data \"1\"") << "13900000033" << QJsonObject { { "code", 200 }, { "data", "1" } } << false;
}

void tst_ModifiedPhone::freeNumberCheck()
{
    QFETCH(QString, number);
    QFETCH(QJsonObject, isUseReply);
    QFETCH(bool, free);
    if (!isUseReply.isEmpty())
        QVERIFY(m_peer.platform->set(kIsUse, { { "json", isUseReply } }));
    ZuModifiedPhone2 *step2 = stepTwo(number);
    Steps s(m_dialog.get());
    // Shown by hand so that the click has something to clear: both outcomes below expect
    // labPrompt2 to be hidden again.
    s.step2->findChild<QLabel *>("labPrompt2")->show(); // a tip of an earlier attempt
    const int checksBefore = m_peer.platform->requests(kIsUse).size();
    QSignalSpy captcha(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalRegisterPhoneCaptcha);
    QTest::mouseClick(s.getCode, Qt::LeftButton);
    QVERIFY(requestsReach(*m_peer.platform, kIsUse, checksBefore + 1));
    const QJsonObject check = m_peer.platform->requests(kIsUse).last();
    QCOMPARE(PlatformPeer::body(check), (QJsonObject { { "username", number } }));
    QCOMPARE(PlatformPeer::header(check, "device_type"), QStringLiteral("client"));
    if (free) {
        QVERIFY(captcha.wait(kWaitMs));
        // The number is part of the path, so this proves both that one SMS request was sent and
        // that it was for the number just checked.
        QCOMPARE(m_peer.platform->requests(kCaptcha + number).size(), 1);
        QCOMPARE(s.timerLabel->text(), QStringLiteral("60s"));
        QCOMPARE(step2->findChild<QStackedWidget *>()->currentWidget(), s.timerLabel);
        QCOMPARE(Steps::prompts(step2), (QMap<QString, QString>()));
        return;
    }
    // The tip appears only when the answer to the check has been handled, so it is polled for
    // rather than read once.
    QTRY_COMPARE_WITH_TIMEOUT(Steps::prompts(step2),
        (QMap<QString, QString> { { "labPrompt1", "The mobile number is registered" } }), kWaitMs);
    QTest::qWait(300); // a short look for an SMS request that must not come
    QCOMPARE(m_peer.platform->requests(kCaptcha + number).size(), 0);
    QCOMPARE(step2->findChild<QStackedWidget *>()->currentWidget(), s.getCode);
}

void tst_ModifiedPhone::countdown()
{
    ZuModifiedPhone2 *step2 = stepTwo(QStringLiteral("13900000041"));
    Steps s(m_dialog.get());
    // The page's countdown timer is found by type, which relies on it being the first QTimer below
    // the page.
    auto *timer = step2->findChild<QTimer *>();
    QVERIFY(timer);
    QStringList shown;
    QList<bool> buttonBack;
    // Slots run in the order they were connected, so the label already shows the new value here.
    // Each tick adds one entry to both lists, so equal positions describe the same tick.
    connect(timer, &QTimer::timeout, this, [&] { // after the page's own handler
        shown << s.timerLabel->text();
        buttonBack << (step2->findChild<QStackedWidget *>()->currentWidget() == s.getCode);
    });
    QSignalSpy captcha(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalRegisterPhoneCaptcha);
    QTest::mouseClick(s.getCode, Qt::LeftButton);
    QVERIFY(captcha.wait(kWaitMs));
    QCOMPARE(s.timerLabel->text(), QStringLiteral("60s"));
    QTRY_COMPARE_WITH_TIMEOUT(buttonBack.size(), 60, kWaitMs);
    QTest::qWait(100); // the stopped timer ticks no more
    QCOMPARE(shown.size(), 60);
    QStringList expected;
    for (int left = 59; left >= 1; --left)
        expected << QStringLiteral("%1s").arg(left);
    // Ticks 1 to 59 show 59s down to 1s. The text at tick 60 is left out of the comparison because
    // the button has taken the label's place by then.
    QCOMPARE(shown.mid(0, 59), expected);
    // One true value in the list, and that the last, means the button came back at tick 60 and not
    // earlier.
    QCOMPARE(buttonBack.count(true), 1);
    QVERIFY(buttonBack.last());
    QVERIFY(!timer->isActive());
}

void tst_ModifiedPhone::submitAnswers_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QJsonObject>("knobs");
    QTest::addColumn<QString>("emitted"); // the number signalModMobile carries; empty: none
    QTest::addColumn<QString>("prompt"); // "labPromptN: text", empty: none
    // The answer carries a number ending in 77 while 51 was typed, so the signal can only pass if
    // it takes its number from the answer and not from the field.
    QTest::newRow("200 carries the platform's number")
        << "13900000051"
        << "1"
        << QJsonObject { { "json",
               QJsonObject { { "code", 200 }, { "data", QJsonObject { { "mobile", "13900000077" } } } } } }
        << "13900000077"
        << "";
    QTest::newRow("2004: another account's number") << "13800000002"
                                                    << "123456" << QJsonObject() << ""
                                                    << "labPrompt1: The phone number has been registered";
    QTest::newRow("3000: a code that was not sent") << "13900000052"
                                                    << "975310" << QJsonObject() << ""
                                                    << "labPrompt2: Verification code error";
    QTest::newRow("500: nothing changes") << "13900000053"
                                          << "123456" << QJsonObject { { "codes", QJsonArray { 500 } } } << ""
                                          << "";
    // Ten digits, one short, so the page has to refuse the number itself; submitAnswers() then
    // expects no request at all.
    QTest::newRow("a number the rule refuses is not sent") << "1390000005"
                                                           << "123456" << QJsonObject() << ""
                                                           << "labPrompt1: Phone number format incorrect";
}

void tst_ModifiedPhone::submitAnswers()
{
    QFETCH(QString, number);
    QFETCH(QString, code);
    QFETCH(QJsonObject, knobs);
    QFETCH(QString, emitted);
    QFETCH(QString, prompt);
    if (!knobs.isEmpty())
        QVERIFY(m_peer.platform->set(kModMobile, knobs));
    ZuModifiedPhone2 *step2 = stepTwo(number);
    Steps s(m_dialog.get());
    // The blank typed in front must not reach the platform: the request body below is compared
    // with the bare code.
    QTest::keyClicks(s.code, QStringLiteral(" ") + code);
    // Two signals share a name: the dialog's carries the number and is expected on success only,
    // while the session's reports an answer of either kind and is what the test waits for.
    QSignalSpy mobile(m_dialog.get(), &ZuModifiedPhone::signalModMobile);
    QSignalSpy answered(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalModMobile);
    const int before = m_peer.platform->requests(kModMobile).size();
    QTest::mouseClick(s.submit, Qt::LeftButton);
    QMap<QString, QString> prompts;
    // Splits at the first colon and blank: "labPrompt2: Verification code error" gives the key
    // labPrompt2 and the text "Verification code error". An empty prompt leaves the map empty, so
    // both tips must be hidden.
    if (!prompt.isEmpty())
        prompts.insert(prompt.section(": ", 0, 0), prompt.section(": ", 1));
    // The rule itself picks the branch, so a new row needs no extra column to say whether a
    // request is expected.
    if (ZuModifiedPhone2::isMobileNumber(number)) {
        QVERIFY(answered.wait(kWaitMs));
        QCOMPARE(PlatformPeer::body(m_peer.platform->requests(kModMobile).last()),
            (QJsonObject { { "mobile", number }, { "verCode", code } }));
    } else {
        QTest::qWait(300); // a short look for a request that must not come
        QCOMPARE(m_peer.platform->requests(kModMobile).size(), before);
    }
    QCOMPARE(Steps::prompts(step2), prompts);
    QCOMPARE(mobile.count(), emitted.isEmpty() ? 0 : 1);
    if (!emitted.isEmpty())
        QCOMPARE(mobile.at(0).at(0).toString(), emitted);
    QVERIFY(s.submit->isEnabled()); // the user may try again
}

void tst_ModifiedPhone::twoClicksOneCountdown()
{
    // Two clicks before the first answer, for two numbers; the second number's SMS answer comes late.
    const QString first = QStringLiteral("13900000061"), second = QStringLiteral("13900000062");
    // Holds back both checks for 300 ms, so the second click comes while the first is still
    // unanswered.
    QVERIFY(m_peer.platform->set(kIsUse, { { "delayMs", 300 } }));
    // With this delay the second SMS answer arrives when the countdown started for the first
    // number is well under way, the moment at which a restart would show.
    QVERIFY(m_peer.platform->set(kCaptcha + second, { { "delayMs", 1500 } }));
    ZuModifiedPhone2 *step2 = stepTwo(first);
    Steps s(m_dialog.get());
    // The 20 ms set by stepTwo() would finish the count in 1.2 seconds, before the answer held
    // back for 1.5 seconds. At 50 ms the count lasts 3 seconds and is still running then.
    step2->setCountdownIntervalMs(50);
    QStringList shown;
    connect(step2->findChild<QTimer *>(), &QTimer::timeout, this, [&] { shown << s.timerLabel->text(); });
    QSignalSpy answers(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalRegisterPhoneCaptcha);
    QTest::mouseClick(s.getCode, Qt::LeftButton);
    s.newNumber->setText(second);
    QTest::mouseClick(s.getCode, Qt::LeftButton);
    QVERIFY(requestsReach(*m_peer.platform, kCaptcha + first, 1));
    QVERIFY(requestsReach(*m_peer.platform, kCaptcha + second, 1));
    QTRY_COMPARE_WITH_TIMEOUT(answers.count(), 2, kWaitMs); // the second number's answer came last
    // Leaves room for a few more ticks after the late answer, so that a jump back to a higher
    // value would be recorded.
    QTest::qWait(200);
    // The loop below proves nothing on a list of one entry, so several ticks are required first.
    QVERIFY2(shown.size() > 5, qPrintable(shown.join(' ')));
    // One countdown: it never starts again at 60.
    for (int i = 1; i < shown.size(); ++i)
        QCOMPARE(shown.at(i).chopped(1).toInt(), shown.at(i - 1).chopped(1).toInt() - 1);
    // If 59s was recorded, it may stand only at the front; anywhere else the count would have
    // begun again.
    QVERIFY(!shown.contains(QStringLiteral("59s")) || shown.indexOf(QStringLiteral("59s")) == 0);
}

void tst_ModifiedPhone::captchaTakesTheCheckedNumber()
{
    const QString checked = QStringLiteral("13900000071");
    QVERIFY(m_peer.platform->set(kIsUse, { { "delayMs", 300 } }));
    ZuModifiedPhone2 *step2 = stepTwo(checked);
    Steps s(m_dialog.get());
    QSignalSpy captcha(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalRegisterPhoneCaptcha);
    QTest::mouseClick(s.getCode, Qt::LeftButton);
    // The new text holds slashes, dots and a question mark, so a path built from the field at this
    // point would differ from kCaptcha + checked.
    s.newNumber->setText(QStringLiteral("139/../../logout?x=1")); // changed while the check runs
    QVERIFY(captcha.wait(kWaitMs));
    const QList<QJsonObject> gets = m_peer.platform->requests(kCaptcha + checked);
    QCOMPARE(gets.size(), 1);
    QCOMPARE(gets.at(0).value("path").toString(), kCaptcha + checked);
    QCOMPARE(step2->findChild<QStackedWidget *>()->currentWidget(), s.timerLabel);
}

void tst_ModifiedPhone::fromThePage_data()
{
    QTest::addColumn<QString>("leaveBy"); // "Submit", "Cancel" in step 2, or "pbClose" in step 1
    QTest::newRow("changed") << "Submit";
    QTest::newRow("Cancel in step 2") << "Cancel";
    QTest::newRow("closed in step 1") << "pbClose";
}

// Opening the dialog from the page blocks in a modal loop, so the steps are prepared first and
// carried out from inside that loop; the checks after the click run once the dialog has closed.
void tst_ModifiedPhone::fromThePage()
{
    QFETCH(QString, leaveBy);
    QSignalSpy account(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalAccountByUserId);
    ZuPersonalCenter page(ZuHallMainControl::getInstance()->hallMainWidget());
    // The page fills its phone label from this answer, and phoneBefore is read from that label.
    QVERIFY(account.wait(kWaitMs));
    ZuHallMainControl::getInstance()->hallMainWidget()->show(); // the tooltip shows over it
    const QString phoneBefore = page.findChild<QLabel *>("labPhone")->text();
    const QString fresh = QStringLiteral("13900000081");
    QString shadeWhileOpen;
    // The inner steps are queued with a zero timer and so run from an event loop, not within this
    // callback. Capturing the locals by reference works because click() on pbPhone returns only
    // after the dialog has closed, and the timer's context object drops the steps if the dialog is
    // gone.
    testsupport::ModalHand hand([&](QDialog *dialog) {
        shadeWhileOpen = shade();
        QTimer::singleShot(0, dialog, [&, dialog] {
            Steps s(dialog);
            if (leaveBy == QLatin1String("pbClose"))
                return s.close->click();
            // This dialog sends an account request of its own, so its number arrives some time
            // after it opens.
            QTRY_VERIFY_WITH_TIMEOUT(!s.number->text().isEmpty(), kWaitMs);
            QTest::keyClicks(s.password, kPassword);
            s.next->click();
            if (leaveBy == QLatin1String("Cancel"))
                return s.cancel->click();
            s.step2->setCountdownIntervalMs(20);
            s.newNumber->setText(fresh);
            QSignalSpy captcha(
                ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalRegisterPhoneCaptcha);
            s.getCode->click();
            QVERIFY(captcha.wait(kWaitMs));
            QTest::keyClicks(s.code, kCode);
            s.submit->click();
        });
    });
    page.findChild<QPushButton *>("pbPhone")->click(); // hidden on the page; the action is wired
    QCOMPARE(hand.seen(), 1);
    QCOMPARE(shadeWhileOpen, QStringLiteral("#0000000F"));
    // An empty string means that the shade exists and is hidden; a missing shade would make
    // shade() return "no shade".
    QCOMPARE(shade(), QString());
    // Cancelling and closing must both leave the page's number as it was.
    if (leaveBy != QLatin1String("Submit")) {
        QCOMPARE(page.findChild<QLabel *>("labPhone")->text(), phoneBefore);
        return;
    }
    QCOMPARE(page.findChild<QLabel *>("labPhone")->text(), fresh);
    QVERIFY(tips().contains(QStringLiteral("Modify successfully")));
}

void tst_ModifiedPhone::logHoldsNoSecret()
{
    // The passwords typed and the codes sent by the cases above; the requests were logged.
    const QStringList lines = m_log->lines();
    // Without this check an empty log, as when this slot is run alone, would pass the search
    // below.
    QVERIFY(lines.filter(QStringLiteral("post body")).size() > 5);
    // The search is for case-sensitive parts of lines, so both spellings of the password are
    // listed. A case that types a new password or code has to add it here. A one-digit code, such
    // as the one in submitAnswers_data(), does not suit the list because it would match unrelated
    // lines.
    for (const char *secret : { "demo-pass-1", "Demo-pass-1", "246810", "975310", "123456", "tk-u1001" })
        QVERIFY2(lines.filter(QLatin1String(secret)).isEmpty(), secret);
}

QTEST_MAIN(tst_ModifiedPhone)
#include "tst_modifiedphone.moc"
