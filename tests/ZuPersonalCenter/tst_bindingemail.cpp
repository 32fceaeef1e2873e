// The e-mail binding dialog against the platform stand-in: the address pattern while typing and at the
// code button, the two titles, the code request's answers, binding without a code request, the delayed
// success and the account page's e-mail action.
#include "modalhand.h"
#include "personaltest.h"
#include "platformpeer.h"
#include "zubindingemail.h"
#include "zuhallmaincontrol.h"
#include "zuinputfields.h"
#include "zupersonalcenter.h"
#include "zupersonalhttpsession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

using personaltest::kWaitMs;
using personaltest::tips;
const QString kAccount = QStringLiteral("/gateway/user/edu/cloud/get/account/by/userId");
const QString kSendEmail = QStringLiteral("/gateway/user/user/send/email");
const QString kBindEmail = QStringLiteral("/gateway/user/edu/cloud/bind/email");
const QString kCode = QStringLiteral("246810"); // what the stand-in mails

// Knobs for kAccount whose "json" entry is the whole answer. Only the address varies; an empty one
// stands for an account with nothing bound, as the first row of titles_data uses it.
QJsonObject account(const QString &email)
{
    return { { "json",
        QJsonObject { { "code", 200 }, { "data", QJsonObject { { "name", "T" }, { "email", email } } } } } };
}

// Looks the dialog's widgets up once, mostly by object name, so renaming one in the dialog leaves
// a null pointer here. Parts owns nothing, and its pointers are good only while the dialog lives.
struct Parts
{
    explicit Parts(QDialog *dialog)
    {
        // The two line edits are told apart only by the order findChildren returns them: address
        // first, code second. Another ZuCourseLineEdit placed before them would shift both.
        // value() gives null instead of asserting when the list is too short.
        const QList<ZuCourseLineEdit *> fields = dialog->findChildren<ZuCourseLineEdit *>();
        address = fields.value(0);
        code = fields.value(1);
        getCode = dialog->findChild<QPushButton *>("pbbGetCode");
        submit = dialog->findChild<QPushButton *>("pbSubmit");
        prompt1 = dialog->findChild<QLabel *>("labPrompt1");
        prompt2 = dialog->findChild<QLabel *>("labPrompt2");
        title = dialog->findChild<QLabel *>("labTopbarTitle");
    }
    ZuCourseLineEdit *address = nullptr;
    ZuCourseLineEdit *code = nullptr;
    QPushButton *getCode = nullptr;
    QPushButton *submit = nullptr;
    QLabel *prompt1 = nullptr;
    QLabel *prompt2 = nullptr;
    QLabel *title = nullptr;
};

} // namespace

class tst_BindingEmail : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void addressPattern_data();
    void addressPattern();
    void titles_data();
    void titles();
    void codeAnswers_data();
    void codeAnswers();
    void submitWithoutCodeRequest();
    void successAfterTheDelay();
    void fromThePage();

private:
    ZuBindingEmail *loadedDialog();
    PlatformPeer m_peer;
    // Owns the dialog loadedDialog() hands out, so the raw pointer a test holds stays good until
    // cleanup().
    std::unique_ptr<ZuBindingEmail> m_dialog;
};

void tst_BindingEmail::initTestCase()
{
    QVERIFY(m_peer.start());
    ZuHallMainControl::getInstance()->initHall();
}

// Qt Test calls this before each data row, not just once per function, so a row must set its own
// knobs after this reset and can't count on those of the row before.
void tst_BindingEmail::init()
{
    QVERIFY(m_peer.platform->reset());
    m_peer.setProperties(0);
    qApp->setProperty(ZuAppProperty::kUuid, QStringLiteral("u1001"));
}

// Runs after a failed check too, since QVERIFY only returns from the test function; a dialog left
// by one row is gone before the next begins.
void tst_BindingEmail::cleanup() { m_dialog.reset(); }

// Builds the dialog, asks for the account and waits for the answer. Returns null on a timeout, so
// callers check the pointer before use.
ZuBindingEmail *tst_BindingEmail::loadedDialog()
{
    // The spy has to exist before the request goes out, or an early answer would be missed and the
    // wait would run to its full time.
    QSignalSpy answer(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalAccountByUserId);
    m_dialog = std::make_unique<ZuBindingEmail>();
    m_dialog->getAccountByUserId();
    if (!answer.wait(kWaitMs))
        return nullptr;
    return m_dialog.get();
}

void tst_BindingEmail::addressPattern_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text"); // what the field holds after the keys
    QTest::addColumn<QString>("sent"); // the code request's address; empty: refused with labPrompt1
    QTest::newRow("a second @ is refused") << "ab@c@d.org"
                                           << "ab@cd.org"
                                           << "ab@cd.org";
    QTest::newRow("a leading blank is refused") << " ab@c.org"
                                                << "ab@c.org"
                                                << "ab@c.org";
    QTest::newRow("an underscore in the domain is refused") << "ab@c_d.org"
                                                            << "ab@cd.org"
                                                            << "ab@cd.org";
    // The @ is dropped because only "a" precedes it; the rest then gives "ab.org", which has no @
    // left and is refused at the code button.
    QTest::newRow("@ after one character is refused") << "a@b.org"
                                                      << "ab.org"
                                                      << "";
    // Typing and the code button judge differently: each key passes here, yet the finished text is
    // refused and no request goes out.
    QTest::newRow("an upper-case last label is typed, not accepted") << "ab@c.ORG"
                                                                     << "ab@c.ORG"
                                                                     << "";
    QTest::newRow("a blank and | before @ pass") << "a b|c@x.org"
                                                 << "a b|c@x.org"
                                                 << "a b|c@x.org";
    QTest::newRow("two hyphens in a label are refused") << "ab@c-d-e.org"
                                                        << "ab@c-de.org"
                                                        << "ab@c-de.org";
}

void tst_BindingEmail::addressPattern()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QString, sent);
    ZuBindingEmail dialog;
    Parts p(&dialog);
    // The code button follows whether the field holds text, not whether the address is complete:
    // it starts disabled, and even "ab.org" enables it. The pattern is judged at the click.
    QVERIFY(!p.getCode->isEnabled());
    QTest::keyClicks(p.address, keys);
    QCOMPARE(p.address->text(), text);
    QVERIFY(p.getCode->isEnabled());
    QVERIFY(p.getCode->styleSheet().contains(QLatin1String("color:#2C7DFB")));
    // Counted before the click, so the refused rows can show that the click added no request.
    const int before = m_peer.platform->requests(kSendEmail).size();
    QSignalSpy answered(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalEmailCode);
    QTest::mouseClick(p.getCode, Qt::LeftButton);
    if (sent.isEmpty()) {
        // This dialog is never shown, so isVisible() would be false in every row. isHidden() tells
        // whether the prompt itself was switched on.
        QVERIFY(!p.prompt1->isHidden());
        QCOMPARE(p.prompt1->text(), QStringLiteral("The mailbox format is incorrect"));
        QTest::qWait(300); // a short look for a request that must not come
        QCOMPARE(m_peer.platform->requests(kSendEmail).size(), before);
        return;
    }
    QVERIFY(p.prompt1->isHidden());
    QVERIFY(answered.wait(kWaitMs));
    // The whole body is compared, so an extra field would fail as well as a wrong address.
    QCOMPARE(
        PlatformPeer::body(m_peer.platform->requests(kSendEmail).last()), (QJsonObject { { "emailAddress", sent } }));
}

void tst_BindingEmail::titles_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("codeButton");
    QTest::newRow("no address: the bind title") << ""
                                                << "ZuBindingEmail" << false;
    QTest::newRow("a bound address: the change title") << "old@example.org"
                                                       << "ZuModifyEmail" << true;
    QTest::newRow("a bound address the pattern refuses is shown") << "Old_Box@Example.ORG"
                                                                  << "ZuModifyEmail" << true;
}

void tst_BindingEmail::titles()
{
    QFETCH(QString, email);
    QFETCH(QString, title);
    QFETCH(bool, codeButton);
    // Must come before loadedDialog(), which sends the account request and waits for its answer.
    QVERIFY(m_peer.platform->set(kAccount, account(email)));
    ZuBindingEmail *dialog = loadedDialog();
    QVERIFY(dialog);
    Parts p(dialog);
    QCOMPARE(p.address->text(), email);
    QCOMPARE(dialog->windowTitle(), title);
    QCOMPARE(p.title->text(), title);
    QCOMPARE(p.getCode->isEnabled(), codeButton);
}

void tst_BindingEmail::codeAnswers_data()
{
    QTest::addColumn<QJsonObject>("knobs");
    QTest::addColumn<bool>("sent");
    QTest::newRow("code sent") << QJsonObject() << true;
    QTest::newRow("code refused") << QJsonObject { { "codes", QJsonArray { 500 } } } << false;
}

void tst_BindingEmail::codeAnswers()
{
    QFETCH(QJsonObject, knobs);
    QFETCH(bool, sent);
    if (!knobs.isEmpty())
        QVERIFY(m_peer.platform->set(kSendEmail, knobs));
    ZuBindingEmail dialog;
    Parts p(&dialog);
    dialog.show();
    QTest::keyClicks(p.address, QStringLiteral("new@example.org"));
    QSignalSpy answered(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalEmailCode);
    QTest::mouseClick(p.getCode, Qt::LeftButton);
    QVERIFY(answered.wait(kWaitMs));
    const QString msg = answered.at(0).at(1).toString(); // what the session passes with a refusal
    // Both outcomes share these two lines: a sent code shows the tip and keeps labPrompt2 hidden,
    // a refused one shows labPrompt2 and no tip.
    QCOMPARE(tips().contains(QStringLiteral("Email verification code has been send")), sent);
    QCOMPARE(p.prompt2->isHidden(), sent);
    if (!sent)
        QCOMPARE(p.prompt2->text(), msg);
    QVERIFY(p.getCode->isEnabled()); // no lock: a second click asks again
}

void tst_BindingEmail::submitWithoutCodeRequest()
{
    ZuBindingEmail dialog;
    Parts p(&dialog);
    QSignalSpy success(&dialog, &ZuBindingEmail::signalBindEmailSuccess);
    // With no delay, a success signal raised by mistake would come within the short wait below
    // instead of after the test has ended.
    dialog.setSuccessDelayMs(0);
    dialog.show(); // the platform's message shows over the dialog
    QTest::keyClicks(p.address, QStringLiteral("nobody@example.org"));
    QVERIFY(!p.submit->isEnabled());
    // The blanks around the code are typed on purpose; the request must carry it trimmed, as
    // "123456".
    QTest::keyClicks(p.code, QStringLiteral(" 123456 "));
    QVERIFY(p.submit->isEnabled());
    QSignalSpy answered(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalBindEmail);
    QTest::mouseClick(p.submit, Qt::LeftButton);
    QVERIFY(answered.wait(kWaitMs));
    QCOMPARE(PlatformPeer::body(m_peer.platform->requests(kBindEmail).last()),
        (QJsonObject { { "emailAddress", "nobody@example.org" }, { "verCode", "123456" } }));
    QCOMPARE(answered.at(0).at(0).toBool(), false);
    QVERIFY(tips().contains(QStringLiteral("wrong code"))); // the platform's own message
    // Lets the event loop run, since a delayed success could not arrive without it and the count
    // would be zero for the wrong reason.
    QTest::qWait(100);
    QCOMPARE(success.count(), 0);
    QCOMPARE(p.address->text(), QStringLiteral("nobody@example.org"));
}

void tst_BindingEmail::successAfterTheDelay()
{
    const QString address = QStringLiteral("fresh@example.org");
    ZuBindingEmail dialog;
    Parts p(&dialog);
    // Long enough to leave a gap between the platform's answer and the success signal, in which
    // the count must still be 0.
    dialog.setSuccessDelayMs(400);
    dialog.show();
    QSignalSpy success(&dialog, &ZuBindingEmail::signalBindEmailSuccess);
    QSignalSpy codes(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalEmailCode);
    QSignalSpy answered(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalBindEmail);
    QTest::keyClicks(p.address, address);
    QTest::mouseClick(p.getCode, Qt::LeftButton);
    // The code is typed only after its request was answered; without a request the bind is
    // refused, as submitWithoutCodeRequest shows.
    QVERIFY(codes.wait(kWaitMs));
    QTest::keyClicks(p.code, kCode);
    QTest::mouseClick(p.submit, Qt::LeftButton);
    QVERIFY(answered.wait(kWaitMs));
    QCOMPARE(answered.at(0).at(0).toBool(), true);
    QCOMPARE(success.count(), 0); // the platform's message shows first
    QVERIFY(tips().contains(QStringLiteral("邮箱修改成功")));
    QVERIFY(success.wait(kWaitMs));
    QCOMPARE(success.at(0).at(0).toString(), address);
}

void tst_BindingEmail::fromThePage()
{
    // Set up before the page, because building the page already sends the account request.
    QSignalSpy account(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalAccountByUserId);
    ZuPersonalCenter page(ZuHallMainControl::getInstance()->hallMainWidget());
    QVERIFY(account.wait(kWaitMs));
    const QString address = QStringLiteral("page@example.org");
    testsupport::ModalHand hand([&](QDialog *dialog) {
        static_cast<ZuBindingEmail *>(dialog)->setSuccessDelayMs(0);
        // Puts the steps off until the dialog's event loop runs, since they wait for answers
        // themselves. A failed check in here leaves only this lambda, not the test function.
        QTimer::singleShot(0, dialog, [&, dialog] {
            Parts p(dialog);
            QTRY_VERIFY_WITH_TIMEOUT(!p.address->text().isEmpty(), kWaitMs); // the bound address came
            QCOMPARE(dialog->windowTitle(), QStringLiteral("ZuModifyEmail"));
            // The field already holds the bound address, and the keys would otherwise be added to
            // it.
            p.address->clear();
            QTest::keyClicks(p.address, address);
            QSignalSpy codes(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalEmailCode);
            p.getCode->click();
            QVERIFY(codes.wait(kWaitMs));
            QTest::keyClicks(p.code, kCode);
            p.submit->click();
        });
    });
    page.findChild<QPushButton *>("pbEmail")->click(); // hidden on the page; the action is wired
    QCOMPARE(hand.seen(), 1);
    // The page must take over the new address once the dialog has succeeded.
    QCOMPARE(page.findChild<QLabel *>("labEmail")->text(), address);
}

QTEST_MAIN(tst_BindingEmail)
#include "tst_bindingemail.moc"
