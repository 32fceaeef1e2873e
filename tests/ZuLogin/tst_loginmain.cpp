// The login window through QTest against the platform and signalling gateway stand-ins: the button rule,
// the password lengths, signing in the demo account (account.ini and the "username"/"password"
// properties), a refused password in the toast, Escape and closing, and the window's two left panels.
#include "accountconfig.h"
#include "bannerwidget.h"
#include "httpsession.h"
#include "loginfixture.h"
#include "loginsession.h"
#include "loginmain.h"
#include "loginwidget.h"
#include "toast.h"
#include "zuloadingwidget.h"

#include <QCheckBox>
#include <cstdio>
#include <cstdlib>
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
    void escapeIgnoredAndCloseGivesFalse();
    void screenshots_data();
    void screenshots();

private:
    template<typename T> static T *child(QWidget *w, const char *name) { return w->findChild<T *>(name); }
    LoginPeers m_peers;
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
}

void tst_LoginMain::init()
{
    QFile::remove(m_config.path() + "/account.ini");
    AccountConfig::setClockForTest(nullptr);
}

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
    child<QLabel>(&window, "labelPhoneErr")->setText("old phone error");
    child<QLabel>(&window, "labelPwdErr")->setText("old password error");
    QTest::keyClicks(phone, "1");
    QVERIFY(button->isEnabled());
    QVERIFY(child<QLabel>(&window, "labelPhoneErr")->text().isEmpty());
    QCOMPARE(child<QLabel>(&window, "labelPwdErr")->text(), QString("old password error"));
    QTest::keyClick(phone, Qt::Key_Backspace);
    QVERIFY(!button->isEnabled());
    pwd->clear();
    QTest::keyClicks(pwd, QString(20, 'x'));
    QCOMPARE(pwd->text().size(), 16);
}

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
    QCOMPARE(qApp->property("userNamePhone").toString(), kAccount1);
    QCOMPARE(qApp->property("password").toString(), password);
    Toast *toast = window.loginWidget()->toast();
    if (!requestSent) {
        QVERIFY(toast->isVisible());
        QCOMPARE(toast->text(), QString("Account password error"));
        QVERIFY(results.isEmpty());
        return;
    }
    QVERIFY(window.loginWidget()->loadingWidget()->isVisible());
    QVERIFY(!child<QPushButton>(&window, "btnLogin")->isEnabled());
    QVERIFY(results.wait(30000));
    QVERIFY(!results.first().at(0).toBool()); // a wrong password for the demo account
    QVERIFY(!window.loginWidget()->loadingWidget()->isVisible());
    QVERIFY(child<QPushButton>(&window, "btnLogin")->isEnabled());
}

void tst_LoginMain::signInDemoAccount()
{
    LoginMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy outcome(&window, &LoginMain::loginResult);
    QTest::keyClicks(child<QLineEdit>(&window, "lineEditPhone"), kAccount1);
    QTest::keyClicks(child<QLineEdit>(&window, "lineEditPwd"), kPassword1);
    QTest::mouseClick(child<QPushButton>(&window, "pbRememberPwd"), Qt::LeftButton);
    QVERIFY(child<QCheckBox>(&window, "checkBox")->isChecked());
    QTest::mouseClick(child<QPushButton>(&window, "btnLogin"), Qt::LeftButton);
    QVERIFY(outcome.wait(60000));
    QCOMPARE(outcome.first().at(0).toBool(), true);
    QCOMPARE(qApp->property("username").toString(), kAccount1);
    QCOMPARE(qApp->property("password").toString(), kPassword1);
    QSettings saved(m_config.path() + "/account.ini", QSettings::IniFormat);
    QCOMPARE(saved.value("config/account").toStringList(), QStringList({ kAccount1 }));
    QCOMPARE(saved.value("config/isrembered").toStringList(), QStringList({ "true" }));
    QCOMPARE(fromBase64Text(saved.value("config/password").toStringList().value(0)), kPassword1);
    // A new window fills the form from the saved account and lists it.
    LoginMain again;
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
    QVERIFY(window.loginWidget()->toast()->isVisible());
    QCOMPARE(window.loginWidget()->toast()->text(), results.first().at(1).toString());
    QVERIFY(child<QLabel>(&window, "labelPhoneErr")->text().isEmpty());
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
    for (int i = accounts; i > 0; --i)
        AccountConfig::getInstance()->writeConfig(i == 1 ? "abcdefghijk" : QString("1380000000%1").arg(i), "secret",
                                                  "false", QString());
    LoginMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), QSize(937, 612));
    auto *left = child<QStackedWidget>(&window, "stackedWidget");
    QCOMPARE(left->size(), QSize(342, 600));
    QCOMPARE(left->currentWidget() == window.banner(), accounts == 0);
    if (accounts) {
        auto *list = child<QListWidget>(&window, "listWidget");
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->itemWidget(list->item(0))->findChild<QLabel *>("tlAccount")->text(), QString("abc*****hijk"));
    }
    const QImage shot = window.grab().toImage();
    shot.save(QDir::temp().filePath(QString("loginmain_%1.png").arg(accounts)));
    QCOMPARE(QColor(shot.pixel(900, 560)), QColor("#0D1E3B"));
}

// Log out before the stand-ins stop: the session library's link must not outlive its gateway.
void tst_LoginMain::cleanupTestCase() { LoginSession::getInstance()->logout(); }

// The session library's scheduler thread may still commit to its task pool during static destruction
// (a Confera fault outside the login plug-in): leave without running destructors.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tst_LoginMain test;
    const int result = QTest::qExec(&test, argc, argv);
    std::fflush(nullptr);
    std::_Exit(result);
}
#include "tst_loginmain.moc"
