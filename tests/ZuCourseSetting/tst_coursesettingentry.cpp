// Room entry on the real stack: the real bin/wplugins/ZuCourseSetting.so, joined through by the
// RoomEntryProbe fixture, in a test process signed in as "u1" over the gateway stand-in; the same account
// signed in again as a session library test host (tests/peers/zusdkhost) sits in a room. The group list,
// the ask dialog, call 24 to the host and its call 25 back, the wait's end, and the answers that must
// change nothing. A second host "u2" is another account. Screenshot of the ask dialog in test-artefacts.
#include "roomentry.h"
#include "sdkscenario.h"
#include "sdkself.h"

#include "confera.h"
#include "ctkPlugin.h"
#include "ctkPluginFrameworkLauncher.h"
#include "loginsession.h"
#include "modalhand.h"
#include "pluginjournal.h"
#include "zuappproperties.h"

#include <QDir>
#include <QLabel>
#include <QStackedWidget>
#include <QTranslator>
#include <QtTest>

using namespace sdkscenario;
using namespace roomentry;

namespace {

constexpr int kWaitMs = 20000;
const QString kRoom = QStringLiteral("r1");
const QString kValidPath = QStringLiteral("/gateway/basic/pairCourse/client/valid/course");

} // namespace

class tst_CourseSettingEntry : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void keysAtEnter_data();
    void keysAtEnter();
    void switchAccount();
    void ownLoginIdWaitsForTheEnd();
    void cancelSendsNothing();
    void enterDuringTheWaitQueriesAgain();
    void foreignAnswersChangeNothing();
    void destroyedAfterItsCall();
    void askInChinese();

private:
    int checks() { return m_platform->requests(kValidPath).size(); }
    // Sign-out calls (24) the host "u1" received so far.
    QList<QJsonObject> callsAtHost() { return m_host->callbacks(QStringLiteral("onRpcResponse")); }
    void press(QDialog *dialog, int waitMs = 15000);
    void answer(ZuSdkHost &host, const QString &loginId);

    QTemporaryDir m_home;
    std::unique_ptr<SigGatewayProcess> m_gateway;
    std::unique_ptr<HttpPeerProcess> m_platform;
    std::unique_ptr<ZuSdkHost> m_host;
    std::unique_ptr<ZuSdkHost> m_other;
    QString m_hostLoginId;
    ctkPluginContext *m_context = nullptr;
    QSharedPointer<ctkPlugin> m_settings;
    QSharedPointer<ctkPlugin> m_probePlugin;
    ZuCoreInterface *m_probe = nullptr;
    // The ask dialog runs its own loop under the enter button's handler: a hand answers it.
    std::unique_ptr<testsupport::ModalHand> m_hand;
    int m_asked = 0;
    bool m_switch = false;
    QString m_askText, m_okText, m_cancelText;
    QString m_shot; // the ask dialog's screenshot file
};

void tst_CourseSettingEntry::initTestCase()
{
    QVERIFY(useOwnHome(m_home));
    QVERIFY(QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS)));
    qputenv("RTCENGINE_CAMERAS", "1");
    qputenv("RTCENGINE_MODE", "loopback");
    m_gateway = std::make_unique<SigGatewayProcess>(QStringLiteral(SIGGATEWAY_PROGRAM));
    QVERIFY(m_gateway->start());
    m_platform = std::make_unique<HttpPeerProcess>(
        QStringLiteral(PLATFORM_SCRIPT), QStringList { QString::number(m_gateway->port()) });
    QVERIFY(m_platform->start());
    qApp->setProperty(ZuAppProperty::kZuDomain, QStringLiteral("http://") + m_platform->origin());
    qApp->setProperty(ZuAppProperty::kToken, QStringLiteral("tok-e1"));
    qApp->setProperty(ZuAppProperty::kUuid, QStringLiteral("u1"));
    QVERIFY(sdkself::connectSelf(m_platform->port(), QStringLiteral("u1")));
    QVERIFY(!LoginSession::getInstance()->loginId().isEmpty());

    QVERIFY(ctkPluginFrameworkLauncher::start(QStringLiteral("org.commontk.eventadmin")));
    m_context = ctkPluginFrameworkLauncher::getPluginContext();
    m_settings = m_context->installPlugin(QUrl::fromLocalFile(QStringLiteral(SETTING_PLUGIN)));
    m_settings->start();
    m_probePlugin = m_context->installPlugin(QUrl::fromLocalFile(QStringLiteral(PROBE_PLUGIN)));
    m_probePlugin->start();
    m_probe = core(m_context, QStringLiteral("RoomEntryProbe"));
    QVERIFY(m_probe);
    m_hand = std::make_unique<testsupport::ModalHand>([this](QDialog *dialog) {
        if (!dialog->inherits("ZuMessageDialog"))
            return;
        ++m_asked;
        m_askText = dialog->findChild<QLabel *>(QStringLiteral("label"))->text();
        auto *ok = dialog->findChild<QAbstractButton *>(QStringLiteral("okButton"));
        auto *cancel = dialog->findChild<QAbstractButton *>(QStringLiteral("cancelButton"));
        m_okText = ok->text();
        m_cancelText = cancel->isVisible() ? cancel->text() : QString();
        if (!m_shot.isEmpty())
            dialog->grab().save(QStringLiteral(ZU_TEST_ARTEFACTS "/") + m_shot);
        QTest::mouseClick(m_switch ? ok : cancel, Qt::LeftButton);
    });

    m_host = std::make_unique<ZuSdkHost>(QStringLiteral(ZUSDKHOST_PROGRAM));
    QVERIFY(startMember(*m_host, m_platform->port(), QStringLiteral("u1")));
    m_hostLoginId = m_host->callbacks(QStringLiteral("loginResult")).last()["loginId"].toString();
    QVERIFY(!m_hostLoginId.isEmpty());
    QVERIFY(m_hostLoginId != LoginSession::getInstance()->loginId());
    m_host->command(QStringLiteral("subscribe"), { { "type", 24 } });
    m_other = std::make_unique<ZuSdkHost>(QStringLiteral(ZUSDKHOST_PROGRAM));
    QVERIFY(startMember(*m_other, m_platform->port(), QStringLiteral("u2")));
}

void tst_CourseSettingEntry::init()
{
    QVERIFY(m_platform->set(kValidPath, QJsonObject { { "json", QJsonObject { { "code", 200 } } } }));
    PluginJournal::clear();
}

void tst_CourseSettingEntry::cleanupTestCase()
{
    m_host.reset();
    m_other.reset();
    if (m_settings)
        m_settings->stop();
    rtc::Confera::destroy();
    m_platform.reset();
    m_gateway.reset();
}

void tst_CourseSettingEntry::press(QDialog *dialog, int waitMs)
{
    dialog->setProperty("signOutWaitMs", waitMs);
    // The enter button is the first of the two buttons in the bottom stack, whatever its language.
    auto *stack = qobject_cast<QStackedWidget *>(
        dialog->findChild<QAbstractButton *>(QStringLiteral("pbSubmit"))->parentWidget());
    QVERIFY(stack);
    auto *enterButton = qobject_cast<QAbstractButton *>(stack->widget(0));
    QVERIFY(enterButton);
    QTRY_VERIFY_WITH_TIMEOUT(enterButton->isEnabled(), kWaitMs);
    QTest::mouseClick(enterButton, Qt::LeftButton);
}

// The other sign-in's call 25 to the account, carrying loginId.
void tst_CourseSettingEntry::answer(ZuSdkHost &host, const QString &loginId)
{
    host.command(QStringLiteral("sendUserRpc"),
        { { "type", 25 }, { "receiver", "u1" }, { "data", QJsonObject { { "loginId", loginId } } },
            { "sendSelf", true } });
}

// Before the host joins a room the account is in none: enter submits at once. The device keys written.
void tst_CourseSettingEntry::keysAtEnter_data()
{
    QTest::addColumn<bool>("networkCamera");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("ipCamera");
    QTest::newRow("local camera") << false << "" << false;
    QTest::newRow("network camera with a URL") << true << "rtsp://127.0.0.1:1/none" << true;
    QTest::newRow("network camera without a URL") << true << "" << false;
}

void tst_CourseSettingEntry::keysAtEnter()
{
    QFETCH(bool, networkCamera);
    QFETCH(QString, url);
    QFETCH(bool, ipCamera);
    const int asked = m_asked;
    QFile::remove(getSettingFile(QString()));
    store("device", "ipCamera", networkCamera);
    store("device", "ipCameraUrl", url);
    const int before = checks();
    run(m_probe, QStringLiteral("{\"courseID\":\"S-1\"}"), [this, before, asked](QDialog *dialog) {
        const HideWatch hides(dialog);
        press(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(checks() > before, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(hides.seen(), kWaitMs);
        QCOMPARE(m_asked, asked);
    });
    QCOMPARE(PluginJournal::entries().value(0), QStringLiteral("RoomEntryProbe show 0 check 1"));
    QCOMPARE(stored("device", "ipCamera").toBool(), ipCamera);
    const QString camera
        = QString::fromUtf8(QByteArray::fromBase64(QByteArray::fromHex(stored("device", "camera").toByteArray())));
    // A network camera without an address is no choice: the local camera is taken instead.
    QCOMPARE(camera.isEmpty(), ipCamera);
}

// The host enters the room: now the account is in one. "Switch account" sends call 24 with the own login
// id to the account; the host's call 25 lets the entry through.
void tst_CourseSettingEntry::switchAccount()
{
    QVERIFY(joinRoom(*m_host, kRoom, member(QStringLiteral("u1"), 2)));
    QFile::remove(getSettingFile(QString()));
    const int before = checks();
    const int callsBefore = callsAtHost().size();
    m_switch = true;
    m_shot = QStringLiteral("entry-ask.png");
    const int asked = m_asked;
    run(m_probe, QStringLiteral("{\"courseID\":\"S-1\"}"), [&](QDialog *dialog) {
        const HideWatch hides(dialog);
        press(dialog);
        QTRY_COMPARE_WITH_TIMEOUT(m_asked, asked + 1, kWaitMs);
        QCOMPARE(m_askText, QStringLiteral("Your account is already in, Switch account?"));
        QCOMPARE(m_okText, QStringLiteral("Switch account"));
        QCOMPARE(m_cancelText, QStringLiteral("Cancel"));
        QTRY_VERIFY_WITH_TIMEOUT(callsAtHost().size() > callsBefore, kWaitMs);
        const QJsonObject call = callsAtHost().last();
        QCOMPARE(call["type"].toInt(), 24);
        QCOMPARE(call["sender"].toString(), QStringLiteral("u1"));
        QCOMPARE(call["data"].toObject()["loginId"].toString(), LoginSession::getInstance()->loginId());
        QCOMPARE(checks(), before); // waiting for the answer
        answer(*m_host, m_hostLoginId);
        QTRY_VERIFY_WITH_TIMEOUT(checks() > before, 5000); // well before the 15 s wait ends
        QTRY_VERIFY_WITH_TIMEOUT(hides.seen(), kWaitMs);
    });
    QCOMPARE(PluginJournal::entries().value(0), QStringLiteral("RoomEntryProbe show 0 check 1"));
}

// An answer carrying this sign-in's own id is no answer: the wait's end lets the entry through.
void tst_CourseSettingEntry::ownLoginIdWaitsForTheEnd()
{
    const int before = checks();
    const int callsBefore = callsAtHost().size();
    const int asked = m_asked;
    m_switch = true;
    run(m_probe, QStringLiteral("{\"courseID\":\"S-1\"}"), [&](QDialog *dialog) {
        const HideWatch hides(dialog);
        press(dialog, 2500);
        QTRY_COMPARE_WITH_TIMEOUT(m_asked, asked + 1, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(callsAtHost().size() > callsBefore, kWaitMs);
        QElapsedTimer waited;
        waited.start();
        answer(*m_host, LoginSession::getInstance()->loginId());
        QTest::qWait(1000);
        QCOMPARE(checks(), before);
        QTRY_VERIFY_WITH_TIMEOUT(checks() > before, kWaitMs);
        QVERIFY(waited.elapsed() >= 1500);
        // The check's reply, not its request, lets the entry through.
        QTRY_VERIFY_WITH_TIMEOUT(hides.seen(), kWaitMs);
    });
    QCOMPARE(PluginJournal::entries().value(0), QStringLiteral("RoomEntryProbe show 0 check 1"));
}

void tst_CourseSettingEntry::cancelSendsNothing()
{
    const int before = checks();
    const int callsBefore = callsAtHost().size();
    const int asked = m_asked;
    m_switch = false;
    run(m_probe, QStringLiteral("{\"courseID\":\"S-1\"}"), [&](QDialog *dialog) {
        press(dialog);
        QTRY_COMPARE_WITH_TIMEOUT(m_asked, asked + 1, kWaitMs);
        QTest::qWait(1500);
        QCOMPARE(callsAtHost().size(), callsBefore);
        QCOMPARE(checks(), before);
        QVERIFY(dialog->isVisible());
    });
    QCOMPARE(PluginJournal::entries().value(0), QStringLiteral("RoomEntryProbe show 0 check 0"));
}

// Enter again while waiting for call 25 stops the wait and asks the session library again.
void tst_CourseSettingEntry::enterDuringTheWaitQueriesAgain()
{
    const int before = checks();
    const int callsBefore = callsAtHost().size();
    const int asked = m_asked;
    m_switch = true;
    run(m_probe, QStringLiteral("{\"courseID\":\"S-1\"}"), [&](QDialog *dialog) {
        press(dialog, 1500);
        QTRY_COMPARE_WITH_TIMEOUT(m_asked, asked + 1, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(callsAtHost().size() > callsBefore, kWaitMs);
        m_switch = false;
        press(dialog, 1500);
        QTRY_COMPARE_WITH_TIMEOUT(m_asked, asked + 2, kWaitMs); // a new query, a new question
        QTest::qWait(2500); // past the first wait's end
        QCOMPARE(checks(), before);
        QVERIFY(dialog->isVisible());
    });
    QCOMPARE(PluginJournal::entries().value(0), QStringLiteral("RoomEntryProbe show 0 check 0"));
}

// A call 25 from another account, a call 25 with no call 24 waiting, and a group list someone else
// asked for: none of them moves the dialog.
void tst_CourseSettingEntry::foreignAnswersChangeNothing()
{
    const int before = checks();
    const int callsBefore = callsAtHost().size();
    const int asked = m_asked;
    m_switch = true;
    run(m_probe, QStringLiteral("{\"courseID\":\"S-1\"}"), [&](QDialog *dialog) {
        answer(*m_host, m_hostLoginId); // nothing sent yet
        LoginSession::getInstance()->getGroupList(QStringLiteral("u1")); // not the enter button's query
        QTest::qWait(1500);
        QCOMPARE(m_asked, asked);
        QCOMPARE(checks(), before);

        press(dialog, 4000);
        QTRY_COMPARE_WITH_TIMEOUT(m_asked, asked + 1, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(callsAtHost().size() > callsBefore, kWaitMs);
        answer(*m_other, QStringLiteral("other-login")); // another account's sign-in
        QTest::qWait(1500);
        QCOMPARE(checks(), before);
        QTest::mouseClick(button(dialog, QStringLiteral("pbCancel")), Qt::LeftButton);
    });
    QCOMPARE(PluginJournal::entries().value(0), QStringLiteral("RoomEntryProbe show 0 check 0"));
}

// The dialog goes with the join it served; a late call 25 finds no dialog to deliver to.
void tst_CourseSettingEntry::destroyedAfterItsCall()
{
    const int callsBefore = callsAtHost().size();
    const int asked = m_asked;
    m_switch = true;
    run(m_probe, QStringLiteral("{\"courseID\":\"S-1\"}"), [&](QDialog *dialog) {
        press(dialog);
        QTRY_COMPARE_WITH_TIMEOUT(m_asked, asked + 1, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(callsAtHost().size() > callsBefore, kWaitMs);
        QTest::mouseClick(button(dialog, QStringLiteral("pbCancel")), Qt::LeftButton);
    });
    QVERIFY(!entryDialog());
    const int before = checks();
    answer(*m_host, m_hostLoginId);
    QTest::qWait(1500);
    QCOMPARE(checks(), before);
    QCOMPARE(PluginJournal::entries().value(0), QStringLiteral("RoomEntryProbe show 0 check 0"));
}

void tst_CourseSettingEntry::askInChinese()
{
    QTranslator catalogue;
    QVERIFY(catalogue.load(QStringLiteral(":/trans/ZuCourseSetting_CN")));
    QCoreApplication::installTranslator(&catalogue);
    const int asked = m_asked;
    m_switch = false;
    m_shot = QStringLiteral("entry-ask-zh_CN.png");
    run(m_probe, QStringLiteral("{\"courseID\":\"S-1\"}"), [&](QDialog *dialog) {
        press(dialog);
        QTRY_COMPARE_WITH_TIMEOUT(m_asked, asked + 1, kWaitMs);
    });
    m_shot.clear();
    QCoreApplication::removeTranslator(&catalogue);
    QCOMPARE(m_askText, QStringLiteral("您已经在另一台设备加入房间，是否切换账号？"));
    QCOMPARE(m_okText, QStringLiteral("切换账号"));
    QCOMPARE(m_cancelText, QStringLiteral("取消"));
}

QTEST_MAIN(tst_CourseSettingEntry)
#include "tst_coursesettingentry.moc"
