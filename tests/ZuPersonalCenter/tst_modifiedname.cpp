// The name change dialog against the platform stand-in, and the account page's name action with the
// test process signed in through the real session library against the gateway stand-in: the name
// reaches the gateway as a name update and comes back as the session's name change.
#include "modalhand.h"
#include "personaltest.h"
#include "platformpeer.h"
#include "sdkself.h"
#include "sigdefs.h"
#include "siggatewayprocess.h"
#include "zuhallmaincontrol.h"
#include "zuinputfields.h"
#include "zumodifiedname.h"
#include "zupersonalcenter.h"
#include "zupersonalhttpsession.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

using personaltest::kWaitMs;
using personaltest::shade;
using personaltest::tips;
const QString kModAccount = QStringLiteral("/gateway/user/edu/cloud/mod/account");
const QString kAccount = QStringLiteral("/gateway/user/edu/cloud/get/account/by/userId");

} // namespace

class tst_ModifiedName : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void typing_data();
    void typing();
    void platformName_data();
    void platformName();
    void blanksAreSent();
    void twoClicksOneAnswer();
    void pageSuccess();
    void pageFailureThenClose();

private:
    ZuModifiedName *loadedDialog();
    // Members are destroyed in reverse order: the dialog goes first, then the platform peer, then
    // the gateway.
    SigGatewayProcess m_gateway { QStringLiteral(SIGGATEWAY_PROGRAM) };
    PlatformPeer m_peer;
    std::unique_ptr<ZuModifiedName> m_dialog;
};

void tst_ModifiedName::initTestCase()
{
    QVERIFY(m_gateway.start());
    QVERIFY(m_peer.start({ QString::number(m_gateway.port()) }));
    QVERIFY(sdkself::connectSelf(m_peer.platform->port(), QStringLiteral("u1001")));
    ZuHallMainControl::getInstance()->initHall();
}

void tst_ModifiedName::init()
{
    // Dropped before the name is restored, because the reply is signalled by the shared session
    // object, and a dialog left from the last test could still be listening.
    m_dialog.reset();
    QVERIFY(m_peer.platform->reset());
    m_peer.setProperties(0);
    qApp->setProperty(ZuAppProperty::kUuid, QStringLiteral("u1001"));
    // The stand-in keeps a changed name; each test starts from its own.
    QSignalSpy restored(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalModAccount);
    // The spy exists before the request, so the reply can't be missed. This restoring call is
    // itself a request to kModAccount, sent after the reset, so a test that counts such requests
    // must start from its own earlier count.
    ZuPersonalHttpSession::getInstance()->modAccount(
        R"({"name":"Demo Teacher","userId":"u1001"})", { { "access_token", platformpeer::kToken } });
    QVERIFY(restored.wait(kWaitMs));
}

// Returns a dialog that has received its account answer, or null if none came within kWaitMs. The
// dialog stays owned by m_dialog, so the pointer holds until the next call or the next init().
ZuModifiedName *tst_ModifiedName::loadedDialog()
{
    // wait() returns once the emission is over, so slots connected directly to the same signal
    // have run by then and the field can be read at once.
    QSignalSpy account(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalAccountByUserId);
    m_dialog = std::make_unique<ZuModifiedName>();
    m_dialog->getAccountByUserId();
    if (!account.wait(kWaitMs))
        return nullptr;
    return m_dialog.get();
}

void tst_ModifiedName::typing_data()
{
    QTest::addColumn<QString>("start"); // the field's text before, the cursor at its start
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    // Seven keys, two of them quotes: five letters stay and the cursor ends at 5.
    QTest::newRow("quotes vanish while typed") << ""
                                               << "Li'Le\"i"
                                               << "LiLei" << 5;
    // The cursor starts at 0 and ends at 4: dropping the quote leaves the text as it was but moves
    // the cursor behind it.
    QTest::newRow("a quote typed at the start leaves the cursor at the end") << "Anna"
                                                                             << "'"
                                                                             << "Anna" << 4;
    QTest::newRow("the twelfth character is refused") << ""
                                                      << "abcdefghijkl"
                                                      << "abcdefghijk" << 11;
}

// Uses a dialog that never asks for the account, so the field starts empty and Complete starts
// disabled.
void tst_ModifiedName::typing()
{
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(int, cursor);
    ZuModifiedName dialog;
    auto *field = dialog.findChild<ZuCourseLEIcon *>("leSearch");
    auto *complete = dialog.findChild<QPushButton *>("pbSubmit");
    QVERIFY(!complete->isEnabled());
    field->setText(start);
    field->setCursorPosition(0);
    // Sends the keys one by one, so the rules for quotes and length act after each character as
    // they do for a user.
    QTest::keyClicks(field, keys);
    QCOMPARE(field->text(), text);
    QCOMPARE(field->cursorPosition(), cursor);
    QVERIFY(complete->isEnabled());
    // The clear icon empties the field and disables Complete.
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(308, 16));
    QCOMPARE(field->text(), QString());
    QVERIFY(!complete->isEnabled());
}

void tst_ModifiedName::platformName_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the stand-in's twelve characters are cut to 11") << QJsonObject() << "Demo Teache";
    // 15 characters come in; the first 11 end at the "M" after the hyphen.
    QTest::newRow("a longer name is cut to 11")
        << QJsonObject { { "code", 200 }, { "data", QJsonObject { { "name", "Alexandra-Maria" } } } } << "Alexandra-M";
    // Quotes are dropped from typed text but kept in a name that the platform sends.
    QTest::newRow("a name with quotes is shown as it came")
        << QJsonObject { { "code", 200 }, { "data", QJsonObject { { "name", "O'Neil" } } } } << "O'Neil";
    QTest::newRow("a failed answer leaves the field empty") << QJsonObject { { "code", 500 } } << "";
}

void tst_ModifiedName::platformName()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QString, shown);
    // Must come before loadedDialog(), which sends the account request that this reply answers.
    if (!reply.isEmpty())
        QVERIFY(m_peer.platform->set(kAccount, { { "json", reply } }));
    ZuModifiedName *dialog = loadedDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<ZuCourseLEIcon *>("leSearch")->text(), shown);
    QCOMPARE(dialog->findChild<QPushButton *>("pbSubmit")->isEnabled(), !shown.isEmpty());
}

void tst_ModifiedName::blanksAreSent()
{
    ZuModifiedName *dialog = loadedDialog();
    QVERIFY(dialog);
    auto *field = dialog->findChild<ZuCourseLEIcon *>("leSearch");
    // The loaded name already fills the 11 characters allowed, so the blanks would be refused
    // without this.
    field->clear();
    QTest::keyClicks(field, QStringLiteral("   "));
    QSignalSpy answered(dialog, &ZuModifiedName::signalModNameSuccess);
    const int before = m_peer.platform->requests(kModAccount).size();
    QTest::mouseClick(dialog->findChild<QPushButton *>("pbSubmit"), Qt::LeftButton);
    QVERIFY(answered.wait(kWaitMs));
    QCOMPARE(m_peer.platform->requests(kModAccount).size(), before + 1);
    // The body is compared as raw text, which also fixes the order of the keys and shows that the
    // three blanks are sent untrimmed.
    QCOMPARE(m_peer.platform->requests(kModAccount).last().value("body").toString(),
        QStringLiteral(R"({"name":"   ","userId":"u1001"})"));
    // The arguments are the outcome, the message for the user and the name that was sent.
    QCOMPARE(answered.at(0), (QList<QVariant> { true, QStringLiteral("修改成功"), QStringLiteral("   ") }));
}

void tst_ModifiedName::twoClicksOneAnswer()
{
    ZuModifiedName *dialog = loadedDialog();
    QVERIFY(dialog);
    // Holds each answer back 300 ms, so the second click comes while the first request is still
    // running.
    QVERIFY(m_peer.platform->set(kModAccount, { { "delayMs", 300 } }));
    // The two spies count different things: replies counts the session's answers, answered counts
    // what the dialog passes on. Two clicks give 2 replies but 1 answer; the third click makes it
    // 3 and 2.
    QSignalSpy answered(dialog, &ZuModifiedName::signalModNameSuccess);
    QSignalSpy replies(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalModAccount);
    auto *complete = dialog->findChild<QPushButton *>("pbSubmit");
    QTest::mouseClick(complete, Qt::LeftButton);
    QTest::mouseClick(complete, Qt::LeftButton);
    QVERIFY(complete->isEnabled()); // it stays usable while the requests run
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 2, kWaitMs);
    QCOMPARE(answered.count(), 1);
    // A later click is a new request with its own answer.
    QTest::mouseClick(complete, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 3, kWaitMs);
    QCOMPARE(answered.count(), 2);
}

void tst_ModifiedName::pageSuccess()
{
    // Created before the page, because building the page already sets off the account request.
    QSignalSpy account(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalAccountByUserId);
    ZuPersonalCenter page(ZuHallMainControl::getInstance()->hallMainWidget());
    QVERIFY(account.wait(kWaitMs));
    ZuHallMainControl::getInstance()->hallMainWidget()->show();
    page.show();
    QSignalSpy nameChanged(UserSession::getInstance(), &UserSession::userNameChanged);
    const QString name = QStringLiteral("Zhang San");
    QString shadeWhileOpen;
    // The hand must exist before the click that opens the dialog. Its callback runs while the
    // dialog is open, the one moment when the shade can be read.
    testsupport::ModalHand hand([&](QDialog *dialog) {
        shadeWhileOpen = shade();
        auto *field = dialog->findChild<ZuCourseLEIcon *>("leSearch");
        // The platform's name arrives after the dialog opens; the user types once it is there.
        QTimer::singleShot(0, dialog, [dialog, field, name] {
            // Waiting matters: a name that arrived after the typing could replace the typed text.
            // A failed check in here ends only the lambda, not the test function.
            QTRY_COMPARE_WITH_TIMEOUT(field->text(), QStringLiteral("Demo Teache"), kWaitMs);
            field->clear();
            QTest::keyClicks(field, name);
            dialog->findChild<QPushButton *>("pbSubmit")->click();
        });
    });
    // Returns once the dialog has closed, so the checks below see the finished change.
    page.findChild<QPushButton *>("pbName")->click(); // hidden on the page; the action is wired
    QCOMPARE(hand.seen(), 1);
    QVERIFY(!page.isVisible());
    QCOMPARE(shadeWhileOpen, QStringLiteral("#0000000F"));
    QCOMPARE(shade(), QString());
    QVERIFY(tips().contains(QStringLiteral("修改成功")));
    QCOMPARE(page.findChild<QLabel *>("labName")->text(), name);
    QCOMPARE(qApp->property(ZuAppProperty::kUserName).toString(), name);
    QCOMPARE(PlatformPeer::body(m_peer.platform->requests(kModAccount).last()).value("name").toString(), name);
    // The session library told the gateway, which answers with the own name change.
    const QString update = QStringLiteral("%1 u1001 %2").arg(unsigned(ECmdType::LUserNameSet_Req)).arg(name);
    // The gateway runs as its own process and its record fills with a delay, so it is polled. The
    // expected line is the command number, the user id and the name, parted by blanks.
    QTRY_VERIFY_WITH_TIMEOUT(m_gateway.seen().contains(update), kWaitMs);
    // Polls the spy instead of calling wait(), which would miss a change that arrived before this
    // line.
    QTRY_VERIFY_WITH_TIMEOUT(!nameChanged.isEmpty(), kWaitMs);
    QCOMPARE(nameChanged.last().at(0).toString(), name);
}

void tst_ModifiedName::pageFailureThenClose()
{
    QSignalSpy account(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalAccountByUserId);
    ZuPersonalCenter page(ZuHallMainControl::getInstance()->hallMainWidget());
    QVERIFY(account.wait(kWaitMs));
    // Set after the account answer is in, and for the name update's path alone, so the page still
    // loads normally.
    QVERIFY(m_peer.platform->set(kModAccount, { { "codes", QJsonArray { 500 } } }));
    const QString labelBefore = page.findChild<QLabel *>("labName")->text();
    // init() doesn't clear the gateway's record, so lines of earlier tests are still in it and
    // only the growth counts.
    const int updatesBefore = m_gateway.seen().size();
    bool openAfterFailure = false;
    QString fieldAfterFailure;
    testsupport::ModalHand hand([&](QDialog *dialog) {
        // The locals can be captured by reference because the click that opens the dialog blocks
        // until it closes. The dialog pointer is copied, since it is a parameter of the outer
        // callback, which has returned by the time the timer fires.
        QTimer::singleShot(0, dialog, [&, dialog] {
            auto *field = dialog->findChild<ZuCourseLEIcon *>("leSearch");
            QTRY_VERIFY_WITH_TIMEOUT(!field->text().isEmpty(), kWaitMs);
            field->clear();
            QTest::keyClicks(field, QStringLiteral("Li Si"));
            // The callback gets a plain QDialog, so the signal is named as text.
            QSignalSpy answered(dialog, SIGNAL(signalModNameSuccess(bool, QString, QString)));
            dialog->findChild<QPushButton *>("pbSubmit")->click();
            QVERIFY(answered.wait(kWaitMs));
            QTest::qWait(100); // the page had its chance to accept
            openAfterFailure = dialog->isVisible();
            fieldAfterFailure = field->text();
            // After a refusal the dialog stays open, so the test has to close it for the click on
            // pbName to return.
            dialog->findChild<QPushButton *>("pbClose")->click();
        });
    });
    page.findChild<QPushButton *>("pbName")->click();
    QCOMPARE(hand.seen(), 1);
    QVERIFY(openAfterFailure);
    QCOMPARE(fieldAfterFailure, QStringLiteral("Li Si"));
    QVERIFY(tips().contains(QStringLiteral("抱歉！修改失败，请重试")));
    QCOMPARE(shade(), QString());
    QCOMPARE(page.findChild<QLabel *>("labName")->text(), labelBefore);
    // On success the session tells the gateway of the new name; after a refusal the record must be
    // as long as before.
    QCOMPARE(m_gateway.seen().size(), updatesBefore); // no name update for a refused change
}

QTEST_MAIN(tst_ModifiedName)
#include "tst_modifiedname.moc"
