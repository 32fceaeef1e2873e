// The login page's QR-code panel and organisation sign-in against the platform stand-in, which also plays
// the organisation's OAuth server (its sign-on page calls the "oauthCall" bridge): the drawn code read back
// by zbarimg, the failure mask and refresh, one result for a late second confirmation, the ticket check
// with its encoded query and scripted answers, the device id made once, pages of another origin, and the
// sign-on window's close paths. Chromium runs in the Xvfb display of the test.
#include "replylimits.h"
#include "accountconfig.h"
#include "httpsession.h"
#include "loginfixture.h"
#include "logintips.h"
#include "loginmain.h"
#include "loginpaths.h"
#include "loginsession.h"
#include "loginwidget.h"
#include "messagecapture.h"
#include "zuimagebutton.h"
#include "zuorganizelogincallback.h"
#include "zuorganizeloginwdiget.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrlQuery>
#include <QUuid>
#include <QWebEngineView>
#include <QtTest>

#include <unistd.h>

using namespace loginfixture;

class tst_LoginPanels : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void qrCodeDecodesToId();
    void qrFailureShowsMask_data();
    void qrFailureShowsMask();
    void lateSecondConfirmationGivesOneResult();
    void ticketCheck_data();
    void ticketCheck();
    void deviceIdMadeOnce();
    void otherOriginChangesNothing();
    void signOnWindowCloses_data();
    void signOnWindowCloses();

private:
    template<typename T> static T *child(QWidget *w, const char *name) { return w->findChild<T *>(name); }
    static QString decode(const QPixmap &code);
    QList<QJsonObject> oauthRequests(const QString &route);
    QList<int> organLoginTypes(int since);
    void openSignOn(LoginMain &window);

    LoginPeers m_peers;
    QTemporaryDir m_config;
    std::unique_ptr<testsupport::MessageCapture> m_capture;
};

void tst_LoginPanels::initTestCase()
{
    m_capture = std::make_unique<testsupport::MessageCapture>();
    QVERIFY(m_peers.start());
    QVERIFY(m_config.isValid());
    QVERIFY(m_peers.gateway.command(QStringLiteral("token tk-u1001")));
    AccountConfig::getInstance()->setFolder(m_config.path());
    LoginPeers::setSetting("login", ZuLoginPath::kOAuthServerSetting, m_peers.domain());
    HttpSession::getInstance()->setQrIntervals(1000, 200);
}

void tst_LoginPanels::init()
{
    LoginPeers::resetProperties(0);
    qApp->setProperty("zu-domain", m_peers.domain()); // as the client set it when it was made
    HttpSession::getInstance()->m_loginActive = true;
    QVERIFY(m_peers.platform->reset());
    QVERIFY(m_peers.platform->command({ { "cmd", "qr" }, { "confirmAt", 100000 } }));
    QVERIFY(m_peers.platform->command({ { "cmd", "oauth" }, { "loginName", "u" }, { "tgt", "a&b=c" },
        { "userId", "open-1002" }, { "auto", true } }));
    QFile::remove(m_config.path() + "/account.ini");
}

void tst_LoginPanels::cleanup()
{
    HttpSession::getInstance()->stopQR();
    LoginSession::getInstance()->logout(); // the next sign-in reaches the gateway again
}

// Log out before the stand-ins stop: the session library's link must not outlive its gateway. The ticket
// never reached a log line.
void tst_LoginPanels::cleanupTestCase()
{
    LoginSession::getInstance()->logout();
    const QStringList lines = m_capture->lines();
    QVERIFY(lines.filter("loginName").size() > 0);
    QVERIFY(lines.filter("a&b=c").isEmpty());
    QVERIFY(lines.filter("a%26b%3Dc").isEmpty());
    m_capture.reset();
}

// zbarimg reads the code; it wants a quiet zone, which the panel's white frame gives on screen.
QString tst_LoginPanels::decode(const QPixmap &code)
{
    QImage framed(code.width() + 64, code.height() + 64, QImage::Format_RGB32);
    framed.fill(Qt::white);
    QPainter(&framed).drawPixmap(32, 32, code);
    QTemporaryDir dir;
    const QString path = dir.filePath("code.png");
    if (!framed.save(path))
        return QString();
    QProcess zbar;
    zbar.start("zbarimg", { "--raw", "-q", path });
    if (!zbar.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

QList<QJsonObject> tst_LoginPanels::oauthRequests(const QString &route)
{
    QList<QJsonObject> out;
    for (const QJsonObject &request : m_peers.platform->allRequests())
        if (request.value("path").toString().startsWith(route))
            out << request;
    return out;
}

// The loginType of each organisation login request after the first `since` ones.
QList<int> tst_LoginPanels::organLoginTypes(int since)
{
    QList<int> out;
    const auto requests = m_peers.platform->requests(m_peers.gatewayPath(0) + ZuLoginPath::kOrganLogin);
    for (int i = since; i < requests.size(); ++i)
        out << QJsonDocument::fromJson(requests.at(i).value("body").toString().toUtf8()).object().value("loginType").toInt();
    return out;
}

void tst_LoginPanels::qrCodeDecodesToId()
{
    LoginMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy codes(HttpSession::getInstance(), &HttpSession::loginQRRs);
    child<QPushButton>(&window, "btnQR")->click(); // the tab button stays hidden
    QCOMPARE(child<QStackedWidget>(window.loginWidget(), "stackedWidget")->currentWidget(), child<QWidget>(&window, "pageQR"));
    QVERIFY(codes.wait(15000));
    QCOMPARE(codes.first().at(0).toBool(), true);
    const QString id = codes.first().at(1).toString();
    auto *label = child<QLabel>(&window, "labelQR");
    QCOMPARE(label->pixmap()->size(), QSize(176, 176));
    QCOMPARE(decode(*label->pixmap()), id);
    QVERIFY(!window.loginWidget()->qrMask()->isVisible());
    // A code arriving while no mask shows leaves the form's hint as it is.
    QCOMPARE(child<QLabel>(&window, "label_3")->text(), QString("使用澄岭远程互动APP扫码登录"));
    QDir().mkpath(ZU_TEST_ARTEFACTS);
    QVERIFY(window.grab().save(ZU_TEST_ARTEFACTS "/login_qrpanel.png"));
}

void tst_LoginPanels::qrFailureShowsMask_data()
{
    QTest::addColumn<QJsonObject>("knobs");
    QTest::addColumn<QString>("text");
    QTest::newRow("platform refuses") << QJsonObject { { "codes", QJsonArray { 500 } } } << "code 500";
    QTest::newRow("connection dropped") << QJsonObject { { "close", true } } << "Network Exception Click Retry";
}

// A failure shows the mask with the client's text; refresh hides it and asks for a new code.
void tst_LoginPanels::qrFailureShowsMask()
{
    QFETCH(QJsonObject, knobs);
    QFETCH(QString, text);
    const QString createPath = m_peers.gatewayPath(0) + ZuLoginPath::kCreateQrCodeId;
    QVERIFY(m_peers.platform->set(createPath, knobs));
    LoginMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy codes(HttpSession::getInstance(), &HttpSession::loginQRRs);
    child<QPushButton>(&window, "btnQR")->click();
    QVERIFY(codes.wait(15000));
    QCOMPARE(codes.first().at(0).toBool(), false);
    QWidget *mask = window.loginWidget()->qrMask();
    QTRY_VERIFY(mask->isVisible());
    QCOMPARE(mask->geometry(), child<QLabel>(&window, "labelQR")->rect());
    QCOMPARE(child<QLabel>(&window, "label_3")->text(), text);
    QVERIFY(window.grab().save(ZU_TEST_ARTEFACTS "/login_qrmask.png"));

    QVERIFY(m_peers.platform->reset());
    const int asked = m_peers.platform->requests(createPath).size();
    codes.clear();
    QTest::mouseClick(window.loginWidget()->refreshButton(), Qt::LeftButton);
    QVERIFY(!mask->isVisible());
    QCOMPARE(child<QLabel>(&window, "label_3")->text(), QString("Use Zu Remote Interactive APP Login"));
    QVERIFY(codes.wait(15000));
    QCOMPARE(codes.first().at(0).toBool(), true);
    QCOMPARE(m_peers.platform->requests(createPath).size(), asked + 1);
    QCOMPARE(decode(*child<QLabel>(&window, "labelQR")->pixmap()), codes.first().at(1).toString());
}

// Status queries go out every 200 ms and each answer takes 1.5 s, so several confirmations are on their
// way when the first one arrives: the window still reports one sign-in, and saves no account for it.
void tst_LoginPanels::lateSecondConfirmationGivesOneResult()
{
    const QString statusPath = m_peers.gatewayPath(0) + ZuLoginPath::kQrLoginStatus;
    QVERIFY(m_peers.platform->set(statusPath, { { "delayMs", 1500 } }));
    QVERIFY(m_peers.platform->command({ { "cmd", "qr" }, { "confirmAt", 1 }, { "username", kAccount1 } }));
    LoginMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy outcome(&window, &LoginMain::loginResult);
    child<QPushButton>(&window, "btnQR")->click();
    QVERIFY(outcome.wait(60000));
    QCOMPARE(outcome.first().at(0).toBool(), true);
    QTRY_VERIFY_WITH_TIMEOUT(m_peers.platform->requests(statusPath).size() >= 3, 15000);
    QVERIFY(!outcome.wait(4000)); // every late confirmation has been answered by now
    QCOMPARE(outcome.size(), 1);
    QCOMPARE(qApp->property("zu-isApp").toInt(), 1);
    QVERIFY(!QFile::exists(m_config.path() + "/account.ini"));
}

void tst_LoginPanels::openSignOn(LoginMain &window)
{
    child<QPushButton>(&window, "btnOrg")->click(); // the tab button stays hidden
    QCOMPARE(child<QStackedWidget>(window.loginWidget(), "stackedWidget")->currentWidget(), child<QWidget>(&window, "pageOrg"));
    QTest::mouseClick(child<QPushButton>(&window, "btnGoto"), Qt::LeftButton);
}

void tst_LoginPanels::ticketCheck_data()
{
    QTest::addColumn<QJsonObject>("knobs"); // of the ticket check; empty: the stand-in's own check
    QTest::addColumn<bool>("accepted");
    QTest::newRow("the server's own check of the encoded ticket") << QJsonObject() << true;
    QTest::newRow("code \"1\" and data") << QJsonObject { { "json", QJsonObject { { "code", "1" }, { "data", "open-1002" } } } } << true;
    QTest::newRow("numeric code 1") << QJsonObject { { "json", QJsonObject { { "code", 1 }, { "data", "u1" } } } } << false;
    QTest::newRow("empty data") << QJsonObject { { "json", QJsonObject { { "code", "1" }, { "data", "" } } } } << false;
    QTest::newRow("no JSON") << QJsonObject { { "body", "<html>" } } << false;
    QTest::newRow("connection dropped") << QJsonObject { { "close", true } } << false;
    for (const replylimits::Breach &breach : replylimits::breaches())
        QTest::newRow(breach.name) << breach.knobs << false;
}

// The page reports ("u", "a&b=c"); the check gets the ticket percent-encoded with the device id. Accepted:
// "userId" stored, the page closed once, organisation login 1 and, after 1004, 2. Refused: the tip, the
// page stays and no login starts. The ticket itself is never stored.
void tst_LoginPanels::ticketCheck()
{
    QFETCH(QJsonObject, knobs);
    QFETCH(bool, accepted);
    const QString check = ZuLoginPath::kOAuthValidateTgt;
    if (!knobs.isEmpty())
        QVERIFY(m_peers.platform->set(check, knobs));
    const replylimits::ShortDeadline deadline(knobs);
    testsupport::MessageCapture log;
    QVERIFY(m_peers.gateway.command(QStringLiteral("token tk-u1002")));
    LoginPeers::setSetting("login", "userId", "before");
    LoginMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    LoginWidget *page = window.loginWidget();
    QSignalSpy reported(page->organizeCallBack(), &ZuOrganizeLoginCallBack::sig_loginSuccess);
    QSignalSpy results(HttpSession::getInstance(), &HttpSession::loginResult);
    const int organBefore = organLoginTypes(0).size();
    const int checksBefore = oauthRequests(check).size();
    openSignOn(window);
    QPointer<ZuOrganizeLoginWdiget> signOn = page->organizePage();
    QVERIFY(signOn && signOn->isVisible());
    QSignalSpy closed(signOn.data(), &ZuOrganizeLoginWdiget::sigWebWidgetClose);
    QVERIFY(reported.wait(60000));
    QCOMPARE(reported.first(), QList<QVariant>({ "u", "a&b=c" }));
    // One check; Qt sends a GET whose connection closed unanswered once more.
    QTRY_VERIFY_WITH_TIMEOUT(oauthRequests(check).size() > checksBefore, 15000);
    const QJsonObject sent = oauthRequests(check).at(checksBefore);
    const QString raw = sent.value("path").toString();
    QVERIFY2(raw.contains("tgt=a%26b%3Dc&"), qPrintable(raw));
    const QUrlQuery query(QUrl(raw).query());
    const QString deviceId = LoginPeers::settingValue("login", "tolvashDeviceId").toString();
    QVERIFY(!QUuid::fromString(deviceId).isNull() && !deviceId.startsWith('{'));
    QCOMPARE(query.queryItemValue("deviceId"), deviceId);
    QCOMPARE(query.queryItemValue("appkey"), QString(ZuLoginPath::kDefaultOAuthAppKey));
    QCOMPARE(query.queryItemValue("client"), QString("pc"));
    QCOMPARE(LoginPeers::header(sent, "Content-Type"), QString("application/json"));
    QCOMPARE(LoginPeers::settingValue("login", "loginName").toString(), QString("u"));
    QVERIFY(!QSettings(getSettingFile(QString()), QSettings::IniFormat).contains("login/tgt"));

    if (accepted) {
        QVERIFY(results.wait(60000));
        QCOMPARE(results.first().at(0).toBool(), true);
        QCOMPARE(LoginPeers::settingValue("login", "userId").toString(), QString("open-1002"));
        QCOMPARE(closed.size(), 1);
        QTRY_VERIFY(signOn.isNull()); // deleted later
        QVERIFY(!page->organizePage());
        QCOMPARE(organLoginTypes(organBefore), QList<int>({ 1, 2 }));
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(tipText(page), QString("Error:tgt authFailed."), 30000);
        if (replylimits::isPastTheLimits(knobs)) // given up by the limits themselves
            QVERIFY(replylimits::hasGuardAbort(log.lines(QtWarningMsg)));
        QVERIFY(signOn && signOn->isVisible());
        QCOMPARE(closed.size(), 0);
        QCOMPARE(LoginPeers::settingValue("login", "userId").toString(), QString("before"));
        QVERIFY(organLoginTypes(organBefore).isEmpty());
        QVERIFY(results.isEmpty());
        signOn->closePage();
    }
    QVERIFY(m_peers.gateway.command(QStringLiteral("token tk-u1001")));
}

// Two visits to the sign-on page carry the same device id, made at the first visit.
void tst_LoginPanels::deviceIdMadeOnce()
{
    LoginPeers::setSetting("login", "tolvashDeviceId", QString());
    QVERIFY(m_peers.platform->command({ { "cmd", "oauth" }, { "auto", false } }));
    const QString login = ZuLoginPath::kOAuthLogin;
    LoginMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList sent;
    const int loadsBefore = oauthRequests(login).size();
    for (int visit = 0; visit < 2; ++visit) {
        openSignOn(window);
        QTRY_COMPARE_WITH_TIMEOUT(oauthRequests(login).size(), loadsBefore + visit + 1, 30000);
        const QUrlQuery query(QUrl(oauthRequests(login).last().value("path").toString()).query());
        QCOMPARE(query.queryItemValue("themeType"), QString("2"));
        sent << query.queryItemValue("deviceId");
        window.loginWidget()->organizePage()->closePage();
    }
    QCOMPARE(sent.at(0), sent.at(1));
    QCOMPARE(sent.at(0), LoginPeers::settingValue("login", "tolvashDeviceId").toString());
}

// The same page served from another origin (localhost instead of the configured 127.0.0.1) calls the
// bridge in vain: no report, no ticket check, nothing stored.
void tst_LoginPanels::otherOriginChangesNothing()
{
    LoginPeers::setSetting("login", "loginName", "unchanged");
    QVERIFY(m_peers.platform->command({ { "cmd", "oauth" }, { "loginName", "intruder" } }));
    LoginMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(m_peers.platform->command({ { "cmd", "oauth" }, { "auto", false } }));
    openSignOn(window);
    ZuOrganizeLoginWdiget *signOn = window.loginWidget()->organizePage();
    QSignalSpy reported(window.loginWidget()->organizeCallBack(), &ZuOrganizeLoginCallBack::sig_loginSuccess);
    QVERIFY(m_peers.platform->command({ { "cmd", "oauth" }, { "auto", true } }));
    const int checksBefore = oauthRequests(ZuLoginPath::kOAuthValidateTgt).size();
    const int ignoredBefore = m_capture->count("oauthCall from a page outside the sign-on server ignored");
    QUrl foreign(m_peers.domain() + ZuLoginPath::kOAuthLogin);
    foreign.setHost("localhost");
    signOn->navigateToUrl(foreign.toString());
    QTRY_COMPARE_WITH_TIMEOUT(m_capture->count("oauthCall from a page outside the sign-on server ignored"),
                              ignoredBefore + 1, 60000);
    QVERIFY(reported.isEmpty());
    QCOMPARE(oauthRequests(ZuLoginPath::kOAuthValidateTgt).size(), checksBefore);
    QCOMPARE(LoginPeers::settingValue("login", "loginName").toString(), QString("unchanged"));
    signOn->closePage();
}

void tst_LoginPanels::signOnWindowCloses_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::newRow("close button") << true;
    QTest::newRow("closePage") << false;
}

// Either way: one close signal, the window deleted, and a new window at the next visit.
void tst_LoginPanels::signOnWindowCloses()
{
    QFETCH(bool, byButton);
    QVERIFY(m_peers.platform->command({ { "cmd", "oauth" }, { "auto", false } }));
    LoginMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    openSignOn(window);
    QPointer<ZuOrganizeLoginWdiget> signOn = window.loginWidget()->organizePage();
    QVERIFY(QTest::qWaitForWindowExposed(signOn.data()));
    QCOMPARE(child<QComboBox>(&window, "cbOrg")->itemText(0), QString("Merovan Edu Cloud"));
    QVERIFY(window.grab().save(ZU_TEST_ARTEFACTS "/login_orgpanel.png"));
    QCOMPARE(signOn->size(), QSize(1154, 838));
    QCOMPARE(signOn->windowTitle(), QString("Third Login"));
    QVERIFY(signOn->windowFlags() & Qt::WindowStaysOnTopHint);
    if (byButton) {
        auto *view = signOn->view();
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty() || view->title() == "Sign on", 60000);
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QString("Sign on"), 30000);
        QTest::qWait(500); // let the compositor paint the page before the picture
        QVERIFY(signOn->grab().save(ZU_TEST_ARTEFACTS "/organizelogin.png"));
    }
    QSignalSpy closed(signOn.data(), &ZuOrganizeLoginWdiget::sigWebWidgetClose);
    if (byButton)
        QTest::mouseClick(child<QPushButton>(signOn.data(), "pbClose"), Qt::LeftButton);
    else
        signOn->closePage();
    QCOMPARE(closed.size(), 1);
    QTRY_VERIFY(signOn.isNull());
    QVERIFY(!window.loginWidget()->organizePage());
    QTest::mouseClick(child<QPushButton>(&window, "btnGoto"), Qt::LeftButton);
    QVERIFY(window.loginWidget()->organizePage());
    window.loginWidget()->organizePage()->closePage();
}

int main(int argc, char **argv)
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1"); // Chromium refuses its sandbox as root
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    tst_LoginPanels test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_loginpanels.moc"
