// The share dialog's controller: the phone history filter, the shares it sends to the cloud API
// stand-in (link passwords from the system's random source, never logged), the clipboard read back
// under the X server, and the share notices from a real mosquitto broker that the test starts:
// subscription, rows of the file list, reconnection and broker credentials.
#include "ccloudcontrol.h"
#include "ccloudfilecontroller.h"
#include "ccloudfilemodel.h"
#include "ccoursepushcontrol.h"
#include "ccoursepushmodel.h"
#include "cloudlogcapture.h"
#include "cloudmessageids.h"
#include "cloudseed.h"
#include "cnetworkhandle.h"
#include "coption.h"
#include "httppeerprocess.h"
#include "mosquittobroker.h"
#include "transferfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace cloudtest;

namespace {

constexpr int kBound = 30000;
const QString kSharePath = QStringLiteral("/gateway/basic/uploader/shareFile");
const QString kPersonPath = QStringLiteral("/gateway/basic/uploader/selectSharePerson");
// A well-formed notice: id is a string and shareId a number. The malformed payloads in
// noticesBecomeRows swap just these types.
const QByteArray kNotice = R"({"data":{"id":"N1","name":"week1.pdf","shareId":77,"shareType":"1","sharers":"Li"}})";

// QSettings writes its values out when it is destroyed, so the file is complete once this returns.
// It must be called before login. An empty host with port 0 means that no broker is configured.
void writeBroker(const QString &host, quint16 port, const QString &user = QString(), const QString &password = QString())
{
    QSettings settings(getSettingFile(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("cloud"));
    settings.setValue(QStringLiteral("mqttHost"), host);
    settings.setValue(QStringLiteral("mqttPort"), port);
    settings.setValue(QStringLiteral("mqttUser"), user);
    settings.setValue(QStringLiteral("mqttPassword"), password);
}

// Counts the rows whose status is 2, the value that rows made from share notices carry, which sets
// them apart from files of the cloud list.
int sharedRows(CCloudFileModel *model)
{
    int rows = 0;
    for (int i = 0; i < model->rowCount(); ++i)
        rows += model->data(model->index(i, 0), CCloudFileModel::StatusRole).toInt() == 2 ? 1 : 0;
    return rows;
}

} // namespace

class tst_CCoursePushControl : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void filterHistory_data();
    void filterHistory();
    void pushAddressWithEmptyListSendsNothing();
    void linkPasswords_data();
    void linkPasswords();
    void clipboardHoldsTheWholeText_data();
    void clipboardHoldsTheWholeText();
    void loginWithoutBrokerConnectsNowhere();
    void noticesBecomeRows();
    void brokerRestartIsReconnected();
    void brokerCredentials_data();
    void brokerCredentials();

private:
    void startCloud();

    QTemporaryDir m_home;
    std::unique_ptr<HttpPeerProcess> m_peer;
    std::unique_ptr<CCloudControl> m_cloud;
    std::unique_ptr<MosquittoBroker> m_broker;
};

// The log capture goes in before the first control exists, so the later searches for links and
// passwords cover all that the controls write.
void tst_CCoursePushControl::initTestCase()
{
    usePrivateXdg(m_home);
    installLogCapture();
    m_peer = std::make_unique<HttpPeerProcess>(QStringLiteral(CLOUDAPI_SCRIPT));
    QVERIFY(m_peer->start());
    CNetWorkHandle::setClientHost(QStringLiteral("http://%1/gateway").arg(m_peer->origin()), QString());
}

// The broker settings are emptied first, so a test never inherits the port of an earlier broker.
// The broker object is only created here; tests that need it start it, write its port and then log
// in. As the control already exists by then, those settings count only if they are read at login
// or later.
void tst_CCoursePushControl::init()
{
    QVERIFY(m_peer->reset());
    QVERIFY(m_peer->command(seedCommand({}, { seedFile("101", "plan.docx", "0", 2048) }, {})));
    writeBroker(QString(), 0);
    m_broker = std::make_unique<MosquittoBroker>();
    m_cloud = std::make_unique<CCloudControl>();
}

// The client goes before its broker, so nobody is left to notice the broker's end and try to
// reconnect.
void tst_CCoursePushControl::cleanup()
{
    m_cloud.reset();
    m_broker.reset();
}

// Loads the file list and waits for the one seeded file. Tests that count rows need this fixed
// base before the first notice arrives.
void tst_CCoursePushControl::startCloud()
{
    m_cloud->fileController()->getCloudFile();
    QTRY_COMPARE_WITH_TIMEOUT(m_cloud->fileController()->fileModel()->rowCount(), 1, kBound);
}

// The filter matches anywhere in the number: 2345 sits inside both entries, while 138 fits only
// the first.
void tst_CCoursePushControl::filterHistory_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("prefix 138") << "138" << QStringList { "13812345678" };
    QTest::newRow("empty shows all again") << "" << QStringList { "13812345678", "15912345678" };
    QTest::newRow("inner digits") << "2345" << QStringList { "13812345678", "15912345678" };
    QTest::newRow("no match") << "177" << QStringList();
}

void tst_CCoursePushControl::filterHistory()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);
    QVERIFY(m_peer->command(QJsonObject {
        { "cmd", "seed" },
        { "sharePersons", QJsonArray { QJsonObject { { "id", "1" }, { "name", "Li" }, { "mobile", "13812345678" } },
                                       QJsonObject { { "id", "2" }, { "name", "Wu" }, { "mobile", "15912345678" } } } } }));
    CCoursePushControl *push = m_cloud->pushController();
    CCoursePushModel *model = push->pushModel();
    // The spy is set up before the request, so the reset cannot be missed however quickly the
    // answer comes.
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    push->getPushHistory();
    QVERIFY(reset.wait(kBound));
    QCOMPARE(model->rowCount(), 2);
    // Narrows the list to one entry first. The row with the empty filter then expects two again,
    // which fails if filtering discards entries for good.
    push->filterHistory(QStringLiteral("138"));
    push->filterHistory(filter); // each filter starts from all entries, not from the last result
    QStringList seen;
    for (int i = 0; i < model->rowCount(); ++i)
        seen << model->data(model->index(i), CCoursePushModel::PusherTelRole).toString();
    QCOMPARE(seen, shown);
    // Li comes first in the history and appears in every non-empty result, so this also shows that
    // filtering keeps name and number together.
    if (!shown.isEmpty())
        QCOMPARE(model->data(model->index(0), CCoursePushModel::PusherNameRole).toString(), QStringLiteral("Li"));
}

// The empty call comes first and the real one after it, so the end of the real one serves as the
// sign that the empty one had its chance. One signal and one request in total mean that it did
// nothing.
void tst_CCoursePushControl::pushAddressWithEmptyListSendsNothing()
{
    CCoursePushControl *push = m_cloud->pushController();
    QSignalSpy tel(push, &CCoursePushControl::pushTelRS);
    const int before = m_peer->requests(kSharePath).size();
    push->pushAddress(false, QStringLiteral("101"), {});
    push->pushAddress(true, QStringLiteral("F1"), { QStringLiteral("13800000001"), QStringLiteral("15900000002") });
    QVERIFY(tel.wait(kBound));
    // Lets events that are already queued run, so a second signal would be counted below.
    QTest::qWait(0);
    QCOMPARE(tel.count(), 1);
    QCOMPARE(tel.first().first().toBool(), true);
    QCOMPARE(m_peer->requests(kSharePath).size(), before + 1);
    const QJsonObject body = requestBody(m_peer->requests(kSharePath).last());
    // With true as the first argument the id is sent as a folder id.
    QCOMPARE(body.value("shareFolderid").toString(), QStringLiteral("F1"));
    QCOMPARE(body.value("sharePersons").toArray().size(), 2);
}

// The password depends on the type alone: type 1 gets one even where the validity is 0, type 2
// never does.
void tst_CCoursePushControl::linkPasswords_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("validity");
    QTest::addColumn<bool>("withPassword");
    QTest::newRow("public") << 2 << 99 << false;
    QTest::newRow("private") << 1 << 2 << true;
    QTest::newRow("no choice made") << 1 << 0 << true;
}

// Each round waits for its own signal before the next begins, so the last recorded request always
// belongs to the link just received.
void tst_CCoursePushControl::linkPasswords()
{
    QFETCH(int, type);
    QFETCH(int, validity);
    QFETCH(bool, withPassword);
    CCoursePushControl *push = m_cloud->pushController();
    QSignalSpy url(push, &CCoursePushControl::pushUrlRS);
    QStringList passwords;
    for (int round = 0; round < 3; ++round) {
        push->pushUrl(false, QStringLiteral("101"), type, validity);
        QVERIFY(url.wait(kBound));
        const QString link = url.last().at(0).toString();
        const QString pwd = url.last().at(1).toString();
        const QJsonObject body = requestBody(m_peer->requests(kSharePath).last());
        // The password shown to the user has to be the one the server was given, or the link could
        // not be opened with it. For a public link both are empty.
        QCOMPARE(body.value("sharePassword").toString(), pwd);
        QCOMPARE(body.value("shareForm").toInt(), type);
        QCOMPARE(body.value("shareValidity").toInt(), validity);
        QVERIFY(!link.isEmpty());
        // Link and password together grant access, so neither may show up in the log. On failure
        // the offending lines are printed.
        QVERIFY2(linesWith(link).isEmpty(), qPrintable(linesWith(link).join('\n')));
        // Leaves the round before the log search, because an empty text is contained in every
        // line.
        if (!withPassword) {
            QCOMPARE(pwd, QString());
            continue;
        }
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9A-Z]{4}$")).match(pwd).hasMatch(), qPrintable(pwd));
        QVERIFY2(linesWith(pwd).isEmpty(), qPrintable(linesWith(pwd).join('\n')));
        passwords << pwd;
    }
    // Three draws from 36^4 that all agree would mean a fixed or badly seeded source.
    if (withPassword)
        QVERIFY(QSet<QString>(passwords.begin(), passwords.end()).size() > 1);
}

// The long link has 30 + 3000 + 6 = 3036 characters and ends in its own mark, so a cut at any
// length shows. The last row would come back changed if the text passed through an 8-bit encoding
// that lacks these characters.
void tst_CCoursePushControl::clipboardHoldsTheWholeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("short link") << QStringLiteral("http://127.0.0.1/s/5001");
    QTest::newRow("link over 1000 bytes")
        << QStringLiteral("http://127.0.0.1/s/5001?token=") + QString(3000, QLatin1Char('x')) + QStringLiteral("&end=1");
    QTest::newRow("not ASCII") << QStringLiteral("https://云盘.例子/分享/课件?名=第一周—讲义");
}

void tst_CCoursePushControl::clipboardHoldsTheWholeText()
{
    QFETCH(QString, text);
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Puts other text there first, so what an earlier row left on the clipboard cannot satisfy the
    // check.
    clipboard->setText(QStringLiteral("before"));
    m_cloud->pushController()->clipBoard(text);
    QTRY_COMPARE_WITH_TIMEOUT(clipboard->text(), text, kBound);
}

// Only a login with true as its first argument counts. Without a broker it still reloads the file
// list, and it logs one line naming the user instead of connecting.
void tst_CCoursePushControl::loginWithoutBrokerConnectsNowhere()
{
    // Counts are taken beforehand and compared as differences, since lines and requests may
    // already exist from earlier steps.
    const int before = linesWith(QStringLiteral("share notices off")).size();
    const QString listPath = QStringLiteral("/gateway/basic/uploader/selectFileList");
    const int lists = m_peer->requests(listPath).size();
    m_cloud->login();
    m_cloud->login(false, QStringLiteral("42"));
    QCOMPARE(linesWith(QStringLiteral("share notices off")).size(), before); // not logged in: nothing
    m_cloud->login(true, QStringLiteral("42"));
    // The list is asked for again, once.
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->requests(listPath).size(), lists + 1, kBound);
    const QStringList lines = linesWith(QStringLiteral("share notices off"));
    QCOMPARE(lines.size(), before + 1);
    QVERIFY(lines.last().contains(QStringLiteral("42")));
    // No earlier count is subtracted here, so this relies on the tests that do subscribe being
    // declared after this one; QtTest runs them in that order.
    QVERIFY(linesWith(QStringLiteral("mqtt subscribe")).isEmpty());
}

// Follows notices from the broker to the rows of the file list: valid ones, malformed ones and
// those for another user. Each step publishes one valid notice last and waits for it, so that what
// must not happen has had time to happen.
void tst_CCoursePushControl::noticesBecomeRows()
{
    QVERIFY(m_broker->start());
    writeBroker(QStringLiteral("127.0.0.1"), m_broker->port());
    startCloud();
    // Created before the login so that its count covers every notice of this test.
    CloudMessageSpy notices({ DEF_CLOUD_SHARE_NOTICE });
    m_cloud->login(true, QStringLiteral("42"));
    // The broker's own log: clean session, keep-alive 6 s, the user's topic at QoS 2.
    QVERIFY(m_broker->waitForLog(QStringLiteral("/wkshare/1/42 (QoS 2)")));
    QCOMPARE(m_broker->count(QStringLiteral("New client connected"), QStringLiteral("c1, k6")), 1);
    CCloudFileModel *files = m_cloud->fileController()->fileModel();
    const int rows = files->rowCount();

    // The same notice is sent twice and gives two rows; rows are not merged by notice id.
    QVERIFY(m_broker->publish(QStringLiteral("/wkshare/1/42"), kNotice));
    QVERIFY(m_broker->publish(QStringLiteral("/wkshare/1/42"), kNotice));
    QTRY_COMPARE_WITH_TIMEOUT(files->rowCount(), rows + 2, kBound);
    QCOMPARE(sharedRows(files), 2);

    // Every message is handed on once; only a well-formed notice becomes a row.
    const QList<QByteArray> malformed { QByteArray(), "not json", R"({"data":{"id":5,"shareId":1}})",
                                        R"({"data":{"id":"N2","shareId":"1"}})", R"(["data"])" };
    for (const QByteArray &payload : malformed)
        QVERIFY(m_broker->publish(QStringLiteral("/wkshare/1/42"), payload));
    QVERIFY(m_broker->publish(QStringLiteral("/wkshare/1/42"), kNotice)); // in order behind them
    // 2 valid + 5 malformed + 1 valid = 8 notices, but only three new rows.
    QTRY_COMPARE_WITH_TIMEOUT(notices.of(DEF_CLOUD_SHARE_NOTICE).size(), 2 + malformed.size() + 1, kBound);
    QCOMPARE(files->rowCount(), rows + 3);
    // Index 2 is the first message after the two valid ones: an empty payload is still handed on,
    // as an empty byte array.
    QCOMPARE(notices.of(DEF_CLOUD_SHARE_NOTICE).at(2).toByteArray(), QByteArray());

    // Another user's topic is not heard; a second login reloads the list and moves the subscription.
    QVERIFY(m_broker->publish(QStringLiteral("/wkshare/1/43"), kNotice));
    m_cloud->login(true, QStringLiteral("43"));
    QVERIFY(m_broker->waitForLog(QStringLiteral("/wkshare/1/43 (QoS 2)")));
    // The reload replaces the whole list, so the three rows made from notices vanish and only the
    // server's own file is left.
    QTRY_COMPARE_WITH_TIMEOUT(files->rowCount(), rows, kBound);
    QVERIFY(m_broker->publish(QStringLiteral("/wkshare/1/42"), kNotice));
    QVERIFY(m_broker->publish(QStringLiteral("/wkshare/1/43"), kNotice));
    QTRY_COMPARE_WITH_TIMEOUT(files->rowCount(), rows + 1, kBound);
    // The eight from before plus the one for user 43 make nine. Had the old topic still been
    // heard, there would be ten.
    QTRY_COMPARE_WITH_TIMEOUT(notices.of(DEF_CLOUD_SHARE_NOTICE).size(), 2 + malformed.size() + 2, kBound);
}

// The broker must come back on the same port, as the settings are written only once and the client
// goes on using them.
void tst_CCoursePushControl::brokerRestartIsReconnected()
{
    QVERIFY(m_broker->start());
    writeBroker(QStringLiteral("127.0.0.1"), m_broker->port());
    startCloud();
    // Shortens the pause between attempts so that several fit into the time limit; set before
    // login so that it holds from the first loss.
    m_cloud->pushController()->setMqttRetryMs(300);
    m_cloud->login(true, QStringLiteral("42"));
    QVERIFY(m_broker->waitForLog(QStringLiteral("/wkshare/1/42 (QoS 2)")));
    const int losses = linesWith(QStringLiteral("mqtt disconnected")).size();
    m_broker->stop();
    // The first new line is the loss itself. The second, awaited next, can only come from an
    // attempt that failed, which proves that retrying goes on.
    QTRY_VERIFY_WITH_TIMEOUT(linesWith(QStringLiteral("mqtt disconnected")).size() > losses, kBound);
    // Attempts while the broker is away fail and are retried.
    QTRY_VERIFY_WITH_TIMEOUT(linesWith(QStringLiteral("mqtt disconnected")).size() > losses + 1, kBound);
    QVERIFY(m_broker->start());
    // With a clean session the broker remembers no subscription, so the client has to subscribe
    // again after every reconnection.
    QVERIFY(m_broker->waitForLog(QStringLiteral("/wkshare/1/42 (QoS 2)")));
    CCloudFileModel *files = m_cloud->fileController()->fileModel();
    // Taken after the reconnection, so the row added next can only come from the notice published
    // below.
    const int rows = files->rowCount();
    QVERIFY(m_broker->publish(QStringLiteral("/wkshare/1/42"), kNotice));
    QTRY_COMPARE_WITH_TIMEOUT(files->rowCount(), rows + 1, kBound);
}

// The broker of these rows admits one user only. A wrong password and a login without credentials
// must be refused alike.
void tst_CCoursePushControl::brokerCredentials_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("configured credentials") << "teacher" << "pw-Right-4711" << true;
    QTest::newRow("wrong password") << "teacher" << "pw-Wrong-0815" << false;
    QTest::newRow("none configured") << "" << "" << false;
}

void tst_CCoursePushControl::brokerCredentials()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    QVERIFY(m_broker->start(QStringLiteral("teacher"), QStringLiteral("pw-Right-4711")));
    writeBroker(QStringLiteral("127.0.0.1"), m_broker->port(), user, password);
    // Counted before login, because the refused rows each add such a line and the check below
    // wants exactly one more.
    const int losses = linesWith(QStringLiteral("mqtt disconnected NotAuthorized")).size();
    m_cloud->login(true, QStringLiteral("42"));
    if (accepted) {
        QVERIFY(m_broker->waitForLog(QStringLiteral("/wkshare/1/42 (QoS 2)")));
        // The broker's own log names the user it let in, so the check does not rest on what the
        // client says about itself.
        QCOMPARE(m_broker->count(QStringLiteral("New client connected"), QStringLiteral("u'teacher'")), 1);
    } else {
        QVERIFY(m_broker->waitForLog(QStringLiteral("not authorised")));
        QTRY_COMPARE_WITH_TIMEOUT(linesWith(QStringLiteral("mqtt disconnected NotAuthorized")).size(), losses + 1, kBound);
        // After a refusal the client must not go on to subscribe.
        QCOMPARE(m_broker->count(QStringLiteral("Received SUBSCRIBE")), 0);
    }
    // Holds for accepted and refused logins alike. The row without a password is left out, since
    // an empty text would match every line.
    if (!password.isEmpty())
        QVERIFY2(linesWith(password).isEmpty(), qPrintable(linesWith(password).join('\n')));
}

// The clipboard needs a GUI application, so the variant without one would not do here.
QTEST_MAIN(tst_CCoursePushControl)
#include "tst_ccoursepushcontrol.moc"
