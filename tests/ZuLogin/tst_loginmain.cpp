// The login window through QTest against the platform and signalling gateway stand-ins: the button rule,
// the password lengths, signing in the demo account (account.ini and the "username"/"password"
// properties), where each kind of failure shows (phone field, toast, the platform notice, nothing), the
// network toast, Escape and closing, and the window's two left panels.
#include "accountconfig.h"
#include "bannerwidget.h"
#include "goldenimage.h"
#include "httpsession.h"
#include "loginaskdlg.h"
#include "loginfixture.h"
#include "loginmain.h"
#include "loginpaths.h"
#include "loginsession.h"
#include "loginwidget.h"
#include "textsweep.h"
#include "toast.h"
#include "zuloadingwidget.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

using namespace loginfixture;

class tst_LoginMain : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void loginButtonRule();
    void passwordLength_data();
    void passwordLength();
    void signInDemoAccount();
    void refusedPasswordInToast();
    void failureRouting_data();
    void failureRouting();
    void organisationFailures_data();
    void organisationFailures();
    void networkErrorToast();
    void escapeIgnoredAndCloseGivesFalse();
    void screenshots_data();
    void screenshots();
    void textsInEachLanguage_data();
    void textsInEachLanguage();
    void accountGoneInEachLanguage_data();
    void accountGoneInEachLanguage();

public slots:
    // Called by name through the meta-object system once setUrlHandler() has registered it, so it
    // must stay a slot with this name and a QUrl parameter. It records the address without opening
    // it.
    void openUrl(const QUrl &url) { m_openedUrls.append(url); }

private:
    // Searches the whole tree below w. The result is null when no child has both that object name
    // and that type, and the callers use it unchecked, so renaming a widget in the form means
    // renaming it here too.
    template<typename T> static T *child(QWidget *w, const char *name) { return w->findChild<T *>(name); }
    static bool attempt(LoginMain &window, const QString &account, const QString &password);
    // Emptied by init(), so a case sees just the addresses opened during its own run.
    QList<QUrl> m_openedUrls;
    LoginPeers m_peers;
    // The folder is deleted together with the test object, which keeps account.ini out of any real
    // settings folder.
    QTemporaryDir m_config;
};

void tst_LoginMain::initTestCase()
{
    QVERIFY(m_peers.start());
    QVERIFY(m_config.isValid());
    LoginPeers::resetProperties(0);
    QVERIFY(m_peers.gateway.command(QStringLiteral("token tk-u1001")));
    HttpSession::getInstance()->m_loginActive = true;
    AccountConfig::getInstance()->setFolder(m_config.path());
    // The scheme exists just for this test: an address that starts with zutest: goes to openUrl()
    // instead of a browser. The platformUrl set below must keep the same scheme, or
    // organisationFailures() would find m_openedUrls empty.
    QDesktopServices::setUrlHandler("zutest", this, "openUrl");
    LoginPeers::setSetting("system", "platformUrl", "zutest://platform/home");
}

// QtTest runs this before each test function and again before each data row, so rows are as
// independent of each other as whole cases.
void tst_LoginMain::init()
{
    // networkErrorToast() and accountGoneInEachLanguage() replace the platform's answer for
    // kPhoneIsUse and do not put it back themselves; the cases after them rely on this reset.
    QVERIFY(m_peers.platform->reset());
    m_openedUrls.clear();
    // A window built while account.ini holds an account starts with its fields filled, and
    // keyClicks() would then type onto that text. The result is not checked because the file is
    // often absent.
    QFile::remove(m_config.path() + "/account.ini");
    AccountConfig::setClockForTest(nullptr);
}

// The button follows one rule: both fields hold some text. Length plays no part, as the single
// digit "1" is enough to enable it; short passwords are turned down later, at the click.
void tst_LoginMain::loginButtonRule()
{
    LoginMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *phone = child<QLineEdit>(&window, "lineEditPhone");
    auto *pwd = child<QLineEdit>(&window, "lineEditPwd");
    auto *button = child<QPushButton>(&window, "btnLogin");
    QVERIFY(!button->isEnabled());
    QTest::keyClicks(pwd, "abcdef");
    QVERIFY(!button->isEnabled());
    // Both labels are filled by hand to see which one a key press clears: typing in the phone
    // field empties its own error and leaves the password's alone.
    child<QLabel>(&window, "labelPhoneErr")->setText("old phone error");
    child<QLabel>(&window, "labelPwdErr")->setText("old password error");
    QTest::keyClicks(phone, "1");
    QVERIFY(button->isEnabled());
    QVERIFY(child<QLabel>(&window, "labelPhoneErr")->text().isEmpty());
    QCOMPARE(child<QLabel>(&window, "labelPwdErr")->text(), QString("old password error"));
    QTest::keyClick(phone, Qt::Key_Backspace);
    QVERIFY(!button->isEnabled());
    pwd->clear();
    // Twenty characters are typed and sixteen remain, so the field itself enforces the upper limit
    // and a longer password cannot be typed.
    QTest::keyClicks(pwd, QString(20, 'x'));
    QCOMPARE(pwd->text().size(), 16);
}

// The rows sit on the edges: 5 is the longest password refused without a request, 6 the shortest
// one sent, and 16 the most the field accepts.
void tst_LoginMain::passwordLength_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("requestSent");
    QTest::newRow("5 characters") << "12345" << false;
    QTest::newRow("6 characters") << "123456" << true;
    QTest::newRow("16 characters") << "1234567890abcdef" << true;
}

void tst_LoginMain::passwordLength()
{
    QFETCH(QString, password);
    QFETCH(bool, requestSent);
    LoginMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy results(HttpSession::getInstance(), &HttpSession::loginResult);
    QTest::keyClicks(child<QLineEdit>(&window, "lineEditPhone"), kAccount1);
    QTest::keyClicks(child<QLineEdit>(&window, "lineEditPwd"), password);
    QTest::mouseClick(child<QPushButton>(&window, "btnLogin"), Qt::LeftButton);
    // Read before the branch on purpose: the click stores both properties even when the password
    // is too short and no request follows.
    QCOMPARE(qApp->property("userNamePhone").toString(), kAccount1);
    QCOMPARE(qApp->property("password").toString(), password);
    Toast *toast = window.loginWidget()->toast();
    // The short password is refused inside the click itself, so the toast is already up without
    // any wait, and HttpSession has emitted no result.
    if (!requestSent) {
        QVERIFY(toast->isVisible());
        QCOMPARE(toast->text(), QString("Account password error"));
        QVERIFY(results.isEmpty());
        return;
    }
    // Looked at before the event loop runs again: the click alone shows the spinner and disables
    // the button, which prevents a second sign-in while the first is open.
    QVERIFY(window.loginWidget()->loadingWidget()->isVisible());
    QVERIFY(!child<QPushButton>(&window, "btnLogin")->isEnabled());
    QVERIFY(results.wait(30000));
    QVERIFY(!results.first().at(0).toBool()); // a wrong password for the demo account
    QVERIFY(!window.loginWidget()->loadingWidget()->isVisible());
    // The fields still hold their text after the refusal, so the button is usable again for
    // another try.
    QVERIFY(child<QPushButton>(&window, "btnLogin")->isEnabled());
}

void tst_LoginMain::signInDemoAccount()
{
    LoginMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // This is the window's own signal, not the one of the same name on HttpSession that the
    // failure cases watch.
    QSignalSpy outcome(&window, &LoginMain::loginResult);
    QTest::keyClicks(child<QLineEdit>(&window, "lineEditPhone"), kAccount1);
    QTest::keyClicks(child<QLineEdit>(&window, "lineEditPwd"), kPassword1);
    // The remember button is separate from the check box; clicking it has to tick checkBox, whose
    // state ends up in account.ini as "true".
    QTest::mouseClick(child<QPushButton>(&window, "pbRememberPwd"), Qt::LeftButton);
    QVERIFY(child<QCheckBox>(&window, "checkBox")->isChecked());
    QTest::mouseClick(child<QPushButton>(&window, "btnLogin"), Qt::LeftButton);
    QVERIFY(outcome.wait(60000));
    QCOMPARE(outcome.first().at(0).toBool(), true);
    QCOMPARE(qApp->property("username").toString(), kAccount1);
    QCOMPARE(qApp->property("password").toString(), kPassword1);
    // Account, remember flag and password are parallel lists in which one index belongs to one
    // account. init() removed the file, so exactly one entry is expected in each list.
    QSettings saved(m_config.path() + "/account.ini", QSettings::IniFormat);
    QCOMPARE(saved.value("config/account").toStringList(), QStringList({ kAccount1 }));
    QCOMPARE(saved.value("config/isrembered").toStringList(), QStringList({ "true" }));
    // The password is stored as Base64 text and has to be decoded before comparing. value(0) gives
    // an empty string for an empty list, so a missing entry fails the comparison instead of
    // crashing.
    QCOMPARE(fromBase64Text(saved.value("config/password").toStringList().value(0)), kPassword1);
    // A new window fills the form from the saved account and lists it.
    LoginMain again;
    // This second window is not shown, so the form and the list must be filled by the time its
    // constructor returns.
    QCOMPARE(child<QLineEdit>(&again, "lineEditPhone")->text(), kAccount1);
    QCOMPARE(child<QLineEdit>(&again, "lineEditPwd")->text(), kPassword1);
    QCOMPARE(child<QListWidget>(&again, "listWidget")->count(), 1);
}

void tst_LoginMain::refusedPasswordInToast()
{
    LoginMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy results(HttpSession::getInstance(), &HttpSession::loginResult);
    QTest::keyClicks(child<QLineEdit>(&window, "lineEditPhone"), kAccount1);
    QTest::keyClicks(child<QLineEdit>(&window, "lineEditPwd"), "wrong-pass");
    QTest::mouseClick(child<QPushButton>(&window, "btnLogin"), Qt::LeftButton);
    QVERIFY(results.wait(30000));
    QVERIFY(!results.first().at(0).toBool());
    // Checked straight after the wait, because the toast is visible for just two seconds.
    QVERIFY(window.loginWidget()->toast()->isVisible());
    // The toast must carry the text of the result signal unchanged, whatever wording the platform
    // chose.
    QCOMPARE(window.loginWidget()->toast()->text(), results.first().at(1).toString());
    QVERIFY(child<QLabel>(&window, "labelPhoneErr")->text().isEmpty());
}

// Counts the times a widget was shown: the toast hides itself again after two seconds.
class ShowCounter : public QObject
{
public:
    // Counting starts here, so shows before construction are left out. Qt drops the filter when
    // the counter is destroyed, and the counter must live on the thread of the widget it watches.
    explicit ShowCounter(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Show events are counted because isVisible() would miss a toast that came and went during
        // a long wait. A widget that is still visible gets no second Show event, so a repeated
        // message counts only after a hide.
        if (event->type() == QEvent::Show)
            ++shows;
        // False passes the event on, so the widget behaves as it would without the counter.
        return false;
    }
    int shows = 0;
};

// Types the account and password over what the form holds and signs in; true once the client answered.
bool tst_LoginMain::attempt(LoginMain &window, const QString &account, const QString &password)
{
    // The spies are local to one attempt, so an answer to an earlier sign-in cannot end the wait
    // for this one.
    QSignalSpy results(HttpSession::getInstance(), &HttpSession::loginResult);
    QSignalSpy networkErrors(HttpSession::getInstance(), &HttpSession::sigNetworkError);
    auto *phone = child<QLineEdit>(&window, "lineEditPhone");
    auto *pwd = child<QLineEdit>(&window, "lineEditPwd");
    // keyClicks() adds to the present text, so whatever a saved account or an earlier attempt left
    // must go first.
    phone->clear();
    pwd->clear();
    QTest::keyClicks(phone, account);
    QTest::keyClicks(pwd, password);
    QTest::mouseClick(child<QPushButton>(&window, "btnLogin"), Qt::LeftButton);
    // A dropped request gives sigNetworkError and no loginResult, so either signal counts as an
    // answer. The password needs at least 6 characters: a shorter one is refused by the window,
    // neither signal comes and this returns false after 30 seconds.
    return QTest::qWaitFor([&] { return !results.isEmpty() || !networkErrors.isEmpty(); }, 30000);
}

void tst_LoginMain::failureRouting_data()
{
    // The list is flat, so its size must be even: four entries mean two sign-ins in the same
    // window.
    QTest::addColumn<QStringList>("attempts"); // account and password pairs; the last one is checked
    QTest::addColumn<bool>("underPhone");
    QTest::addColumn<QString>("text");
    const QString notRegistered = "Mobile phone number is not registered";
    QTest::newRow("not registered") << QStringList { "13900000009", "any-pass-1" } << true << notRegistered;
    // One "not registered" answer must not send later failures under the phone field.
    QTest::newRow("refused password after not registered")
        << QStringList { "13900000009", "any-pass-1", kAccount1, "wrong-pass" } << false << QString();
    // The reverse order: an earlier refusal must not keep the "not registered" answer away from
    // the phone field.
    QTest::newRow("not registered after refused password")
        << QStringList { kAccount1, "wrong-pass", "13900000009", "any-pass-1" } << true << notRegistered;
}

void tst_LoginMain::failureRouting()
{
    QFETCH(QStringList, attempts);
    QFETCH(bool, underPhone);
    QFETCH(QString, text);
    LoginMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Toast *toast = window.loginWidget()->toast();
    // Runs all pairs but the last. With four entries i = 0 passes (2 < 4) and i = 2 stops (4 < 4);
    // with two entries the loop does not run.
    for (int i = 0; i + 2 < attempts.size(); i += 2)
        QVERIFY(attempt(window, attempts.at(i), attempts.at(i + 1)));
    // Created after the lead-in attempts so that their toasts are not counted.
    ShowCounter toastShows(toast);
    QSignalSpy results(HttpSession::getInstance(), &HttpSession::loginResult);
    QVERIFY(attempt(window, attempts.at(attempts.size() - 2), attempts.last()));
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().at(0).toBool(), false);
    const QString err = results.first().at(1).toString();
    QVERIFY(!err.isEmpty());
    // An empty text means the wording is left open: the refusal must say something, and the toast
    // must repeat it.
    if (!text.isEmpty())
        QCOMPARE(err, text);
    auto *phoneErr = child<QLabel>(&window, "labelPhoneErr");
    // The two places exclude each other: a message under the phone field comes without a toast,
    // and a toast leaves the label empty.
    QCOMPARE(phoneErr->text(), underPhone ? err : QString());
    QCOMPARE(toastShows.shows, underPhone ? 0 : 1);
    if (!underPhone)
        QCOMPARE(toast->text(), err);
}

void tst_LoginMain::organisationFailures_data()
{
    QTest::addColumn<bool>("fromPlatform"); // else the client's signal with a pop-up wish and no kind
    QTest::newRow("unknown organisation account: the platform notice") << true;
    QTest::newRow("pop-up wish without a kind: nothing") << false;
}

// Failures that ask for a pop-up: the notice of the platform's address for an organisation account the
// platform does not know, nothing for any other kind.
void tst_LoginMain::organisationFailures()
{
    QFETCH(bool, fromPlatform);
    LoginMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ShowCounter toastShows(window.loginWidget()->toast());
    HttpSession *session = HttpSession::getInstance();
    QSignalSpy results(session, &HttpSession::loginResult);
    // A default QSize is -1 by -1 and so invalid, which lets this variable also tell whether a
    // notice has been seen.
    QSize noticeSize;
    QString noticeAddress;
    QTimer watch;
    // The modal notice holds up the test function until it closes, so it has to be examined from
    // inside its own event loop. This timer fires there, notes what the notice shows and clicks
    // the address.
    connect(&watch, &QTimer::timeout, this, [&] {
        auto *notice = qobject_cast<LoginAskDlg *>(QApplication::activeModalWidget());
        // Ticks before the notice is visible are ignored, and so are ticks after the first
        // capture; otherwise the address could be clicked twice and m_openedUrls would hold two
        // entries.
        if (!notice || !notice->isVisible() || noticeSize.isValid())
            return;
        // Size and address are copied out because the notice is over by the time they are
        // compared.
        noticeSize = notice->size();
        auto *address = notice->findChild<QPushButton *>("addressBtn");
        noticeAddress = address->text();
        QVERIFY(!notice->findChild<QPushButton *>("cancelBtn")->isVisible());
        QCOMPARE(notice->findChild<QPushButton *>("okBtn")->text(), QString("I known"));
        QTest::mouseClick(address, Qt::LeftButton);
    });
    watch.start(20);
    if (fromPlatform) {
        // An identifier unknown to the platform makes organLogin() fail with error type 2, the
        // kind that brings up the notice.
        LoginPeers::setSetting("login", "userId", "open-id-nobody-has");
        session->organLogin(1);
        QVERIFY(results.wait(30000));
        QCOMPARE(session->m_loginErrorType, 2);
    } else {
        // HttpSession is shared and the row before leaves the type at 2, so it is cleared here;
        // otherwise this emit would look like the unknown organisation account.
        session->m_loginErrorType = 0;
        emit session->loginResult(false, "pop-up wish", true, true);
    }
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().at(3).toBool(), true); // isPopWidget
    if (fromPlatform) {
        // The notice ran modally inside the result handler, so it has ended by now.
        QCOMPARE(noticeSize, QSize(380, 241));
        QCOMPARE(noticeAddress, QString("zutest://platform/home"));
        QCOMPARE(m_openedUrls, QList<QUrl>({ QUrl("zutest://platform/home") }));
    } else {
        // Still invalid means that the timer found no notice. Had one opened modally, its event
        // loop would have let the timer run and fill in the size.
        QVERIFY(!noticeSize.isValid());
        QVERIFY(m_openedUrls.isEmpty());
    }
    QCOMPARE(toastShows.shows, 0);
    QVERIFY(child<QLabel>(&window, "labelPhoneErr")->text().isEmpty());
}

// A request the platform drops: the toast names the network, the spinner stops and the button is back.
void tst_LoginMain::networkErrorToast()
{
    // "close" makes the platform drop the connection for the phone check, the request that this
    // sign-in depends on first.
    QVERIFY(m_peers.platform->set(m_peers.gatewayPath(0) + ZuLoginPath::kPhoneIsUse, { { "close", true } }));
    LoginMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ShowCounter toastShows(window.loginWidget()->toast());
    QSignalSpy networkErrors(HttpSession::getInstance(), &HttpSession::sigNetworkError);
    QSignalSpy results(HttpSession::getInstance(), &HttpSession::loginResult);
    QVERIFY(attempt(window, kAccount1, kPassword1));
    QCOMPARE(networkErrors.size(), 1);
    // A network failure is reported by its own signal alone; a loginResult as well would risk a
    // second message for one sign-in.
    QVERIFY(results.isEmpty());
    QCOMPARE(toastShows.shows, 1);
    QCOMPARE(window.loginWidget()->toast()->text(), QString("Network exception, please check the network settings"));
    QVERIFY(!window.loginWidget()->loadingWidget()->isVisible());
    QVERIFY(child<QPushButton>(&window, "btnLogin")->isEnabled());
}

void tst_LoginMain::escapeIgnoredAndCloseGivesFalse()
{
    LoginMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy outcome(&window, &LoginMain::loginResult);
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(window.isVisible());
    QVERIFY(outcome.isEmpty());
    QTest::mouseClick(child<QPushButton>(&window, "loginCloseBtn"), Qt::LeftButton);
    QCOMPARE(outcome.size(), 1);
    // takeFirst() empties the spy as it reads, so the size of 1 after window.close() counts a new
    // signal: the close button and closing the window each report false.
    QCOMPARE(outcome.takeFirst().at(0).toBool(), false);
    window.close();
    QCOMPARE(outcome.size(), 1);
    QCOMPARE(outcome.first().at(0).toBool(), false);
}

void tst_LoginMain::screenshots_data()
{
    QTest::addColumn<int>("accounts");
    QTest::newRow("no saved account") << 0;
    QTest::newRow("three saved accounts") << 3;
}

void tst_LoginMain::screenshots()
{
    QFETCH(int, accounts);
    // Written from the highest number down, so for three accounts "13800000003" and "13800000002"
    // come first and "abcdefghijk" last. The list puts the latest entry on top, which is why item
    // 0 is checked for the letters.
    for (int i = accounts; i > 0; --i)
        AccountConfig::getInstance()->writeConfig(i == 1 ? "abcdefghijk" : QString("1380000000%1").arg(i), "secret",
                                                  "false", QString());
    LoginMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), QSize(937, 612));
    auto *left = child<QStackedWidget>(&window, "stackedWidget");
    QCOMPARE(left->size(), QSize(342, 600));
    // The left side shows the banner exactly when nothing is saved, and the account list
    // otherwise.
    QCOMPARE(left->currentWidget() == window.banner(), accounts == 0);
    if (accounts) {
        auto *list = child<QListWidget>(&window, "listWidget");
        QCOMPARE(list->count(), 3);
        // The list masks the account: the first three and last four characters stay, and the four
        // between them, "defg", appear as five asterisks.
        QCOMPARE(list->itemWidget(list->item(0))->findChild<QLabel *>("tlAccount")->text(), QString("abc*****hijk"));
    }
    const QImage shot = window.grab().toImage();
    // One background pixel is compared first, so a wrong colour is reported plainly before the
    // whole picture is matched with loginmain_0.png or loginmain_3.png.
    QCOMPARE(QColor(shot.pixel(900, 560)), QColor("#0D1E3B"));
    QVERIFY(testsupport::matchesGolden(shot, DATA_DIR, QString("loginmain_%1.png").arg(accounts)));
}

void tst_LoginMain::textsInEachLanguage_data()
{
    QTest::addColumn<textsweep::Language>("language");
    QTest::newRow("Chinese") << textsweep::Language::Chinese;
    QTest::newRow("English") << textsweep::Language::English;
    QTest::newRow("Japanese") << textsweep::Language::Japanese;
}

// The login window in the chosen language (a new user sees English by default): no Chinese form texts under
// English, nothing cut without an ellipsis.
void tst_LoginMain::textsInEachLanguage()
{
    QFETCH(textsweep::Language, language);
    // Loaded before the window is built so that its texts are translated from the start, and
    // declared first so that the catalogues outlive the window.
    textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
    QVERIFY(catalogues.loaded());
    LoginMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(100);
    // The platform's name and the language names in the settings are proper names.
    const textsweep::Options options { { QStringLiteral("Merovan Edu Cloud") }, {}, {} };
    // Pending layout requests are delivered first, since a sweep of stale geometry could report
    // texts as cut. The picture is taken before the check, so a page with faults still leaves one
    // to look at.
    auto sweep = [&](const QString &name) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTest::qWait(100);
        QVERIFY(!textsweep::shoot(&window, name, language).isEmpty());
        const QStringList faults = textsweep::Sweeper(language, options).sweep(&window);
        // On a fault the macro returns from the lambda only: the case is marked as failed, yet the
        // pages after it are still swept.
        QVERIFY2(faults.isEmpty(), qPrintable(name + QLatin1Char('\n') + faults.join(QLatin1Char('\n'))));
    };
    sweep(QStringLiteral("login"));
    // Each page the window offers before a sign-in: the code panel, the registration and the forgotten
    // password pages.
    QTest::mouseClick(child<QPushButton>(&window, "btnQR"), Qt::LeftButton);
    sweep(QStringLiteral("login-code"));
    // The pages are reached by a chain of clicks, each starting where the last one ended, so the
    // order matters: the account panel comes back before registration is opened.
    QTest::mouseClick(child<QPushButton>(&window, "btnAccount"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(&window, "btnRegister"), Qt::LeftButton);
    sweep(QStringLiteral("login-register"));
    QTest::mouseClick(child<QPushButton>(&window, "btnForgetPwd"), Qt::LeftButton);
    sweep(QStringLiteral("login-forgotten"));
}

// Shares the language rows, so a language added there is covered by both cases.
void tst_LoginMain::accountGoneInEachLanguage_data() { textsInEachLanguage_data(); }

// A phone the platform knows but whose account it no longer has (2008 at the sign-in): the toast over the
// login window says so in the language in use, whole and centred.
void tst_LoginMain::accountGoneInEachLanguage()
{
    QFETCH(textsweep::Language, language);
    textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
    QVERIFY(catalogues.loaded());
    // Only the phone check is given a fixed answer. It reports the number as known, so the client
    // goes on to the sign-in, where the missing account comes to light.
    QVERIFY(m_peers.platform->set(m_peers.gatewayPath(0) + ZuLoginPath::kPhoneIsUse,
        { { "json", QJsonObject { { "code", 200 }, { "data", "1" } } } }));
    LoginMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Toast *toast = window.loginWidget()->toast();
    QSignalSpy results(HttpSession::getInstance(), &HttpSession::loginResult);
    QVERIFY(attempt(window, "13900000077", "any-pass-1"));
    QCOMPARE(results.size(), 1);
    // Swept at once: the toast hides itself two seconds after it showed.
    QVERIFY(toast->isVisible());
    const char *source = "The account does not exist or has been deleted";
    // translate() hands back the source text when the catalogue has no entry, so this comparison
    // alone would also pass for a missing translation; untranslated() below covers that.
    QCOMPARE(toast->text(), QCoreApplication::translate("HttpSession", source));
    QStringList faults = textsweep::Sweeper(language, {}).sweep(toast);
    faults << textsweep::offCentre(toast, &window)
           << textsweep::untranslated(language, toast, toast->text(), QString::fromLatin1(source));
    QVERIFY(!textsweep::shoot(toast, QStringLiteral("login-account-gone"), language).isEmpty());
    // The two helpers add an empty string when they find nothing wrong. Those go before the check,
    // or a clean toast would count as faulty.
    faults.removeAll(QString());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY(child<QLabel>(&window, "labelPhoneErr")->text().isEmpty());
}

// Log out before the stand-ins stop: the session library's link must not outlive its gateway.
void tst_LoginMain::cleanupTestCase() { LoginSession::getInstance()->logout(); }

// Supplies main() with the application object that the widgets need. The moc file has to be
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_LoginMain)
#include "tst_loginmain.moc"
