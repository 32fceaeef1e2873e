// The session library's MQTT link to the classroom device, against Debian's mosquitto started by the test
// (127.0.0.1, a free port, its own config) and the device simulator (python3-paho-mqtt) as a process:
// the join map, commands both ways with their bytes unchanged, the current room's topic only, the
// device's leave answers, the unsubscribe on leaving, names that make no topic, commands held until the
// link is up, a broker restart, broker credentials (never logged) and the pairing probe's status query.
#include "devicesimprocess.h"
#include "mosquittobroker.h"

#include "devicetopics.h"
#include "loginsession.h"
#include "messagecapture.h"
#include "msgsession.h"
#include "sdksession.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

#include <optional>

namespace {

const QString kRoom = QStringLiteral("r1");

QVariantMap joinMap()
{
    return { { "courseid", "c-42" }, { "roomname", "Physics" }, { "teachername", "Ms Li" }, { "mode", 1 },
        { "autostage", true }, { "muteaudio", false }, { "begintime", "2021-08-25 08:00:00" }, { "duration", 2400 } };
}

QByteArray compact(const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

} // namespace

class tst_SdkDeviceLink : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void joinMapReachesTheDevice();
    void commandsToTheDevice_data();
    void commandsToTheDevice();
    void commandsFromTheDevice_data();
    void commandsFromTheDevice();
    void otherRoomsNeverArrive();
    void leaveAnswers_data();
    void leaveAnswers();
    void leavingUnsubscribes();
    void namesWithoutATopic_data();
    void namesWithoutATopic();
    void brokerRestart();
    void brokerCredentials();
    void reachabilityProbe();

private:
    bool join(const QString &room);

    std::optional<testsupport::MessageCapture> m_log;
    MosquittoBroker m_broker;
    std::unique_ptr<DeviceSimProcess> m_device;
};

void tst_SdkDeviceLink::initTestCase()
{
    m_log.emplace(); // every log line, to show that no secret reaches one
    QVERIFY(m_broker.start());
    m_device = std::make_unique<DeviceSimProcess>(QStringLiteral(DEVICESIM_SCRIPT));
    QVERIFY(m_device->start(m_broker.port()));
    SdkSession::mqttIp = QStringLiteral("127.0.0.1");
    SdkSession::mqttPort = m_broker.port();
}

void tst_SdkDeviceLink::cleanupTestCase()
{
    LoginSession::getInstance()->leaveRoom();
    m_device.reset();
    m_broker.stop();
}

void tst_SdkDeviceLink::init() { QVERIFY(m_device->setAnswers(false)); }

void tst_SdkDeviceLink::cleanup() { LoginSession::getInstance()->leaveRoom(); }

// Joins room; true once the device heard the join (the link is subscribed by then: one connection keeps
// its order).
bool tst_SdkDeviceLink::join(const QString &room)
{
    const int from = m_device->count();
    LoginSession::getInstance()->joinMqttRoom(room, QStringLiteral("{\"userId\":\"t\",\"role\":1}"), joinMap());
    return !m_device->waitCommand(from, QStringLiteral("room"), QStringLiteral("join")).isEmpty();
}

void tst_SdkDeviceLink::joinMapReachesTheDevice()
{
    const int from = m_device->count();
    LoginSession::getInstance()->joinMqttRoom(kRoom, QStringLiteral("{\"userId\":\"t\",\"role\":1}"), joinMap());
    // Sent at once, before the broker answered: held, then after the join.
    QCOMPARE(MsgSession::getInstance()->senMqttCmd("page", "up", compact({ { "roomid", kRoom } })), 0);
    const QJsonObject joined = m_device->waitCommand(from, "room", "join");
    QCOMPARE(joined["room"].toString(), kRoom);
    QJsonObject expected = QJsonObject::fromVariantMap(joinMap());
    expected.insert("roomid", kRoom);
    QCOMPARE(joined["data"].toObject(), expected);
    QVERIFY(!m_device->waitCommand(from, "page", "up").isEmpty());
    QCOMPARE(m_device->commandsAfter(from).first()["type"].toString(), QStringLiteral("room"));
}

void tst_SdkDeviceLink::commandsToTheDevice_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("record start") << "record" << "start" << QByteArray(R"({"roomid":"r1","time":0})");
    QTest::newRow("stage on") << "stage" << "on" << QByteArray(R"({"userid":"s1","roomid":"r1"})");
    QTest::newRow("unicode") << "vth" << "select" << QByteArray(R"({"roomid":"r1","userid":"教室一"})");
    QTest::newRow("not JSON, unchanged") << "lock" << "open" << QByteArray("\x01not json");
    QTest::newRow("empty data") << "page" << "down" << QByteArray();
}

void tst_SdkDeviceLink::commandsToTheDevice()
{
    QFETCH(QString, type);
    QFETCH(QString, action);
    QFETCH(QByteArray, data);
    QVERIFY(join(kRoom));
    const int from = m_device->count();
    QCOMPARE(MsgSession::getInstance()->senMqttCmd(type, action, data), 0);
    const QJsonObject heard = m_device->waitCommand(from, type, action);
    QCOMPARE(heard["room"].toString(), kRoom);
    QCOMPARE(heard["raw"].toString().toUtf8(), QString::fromUtf8(data).toUtf8());
}

void tst_SdkDeviceLink::commandsFromTheDevice_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("raw");
    QTest::newRow("page changed") << "page" << "changed" << R"({"roomid":"r1","curpage":2,"maxpage":5})";
    QTest::newRow("vth list") << "vth" << "list" << R"({"roomid":"r1","userlist":[{"userId":"a","video":1}]})";
    QTest::newRow("unmute") << "unmute" << "open" << R"({"roomid":"r1"})";
    QTest::newRow("not JSON, unchanged") << "record" << "start" << "time=5";
}

void tst_SdkDeviceLink::commandsFromTheDevice()
{
    QFETCH(QString, type);
    QFETCH(QString, action);
    QFETCH(QString, raw);
    QVERIFY(join(kRoom));
    QSignalSpy commands(MsgSession::getInstance(), &MsgSession::mqttCmd);
    QVERIFY(m_device->emitRaw(kRoom, type, action, raw));
    QTRY_VERIFY_WITH_TIMEOUT(!commands.isEmpty(), 10000);
    QCOMPARE(commands.size(), 1);
    QCOMPARE(commands.first().at(0).toString(), type);
    QCOMPARE(commands.first().at(1).toString(), action);
    QCOMPARE(commands.first().at(2).toByteArray(), raw.toUtf8());
}

// Subscribed to the current room only: the device's commands for another room are never delivered,
// nor, after a change of room, those of the room left.
void tst_SdkDeviceLink::otherRoomsNeverArrive()
{
    QVERIFY(join(QStringLiteral("r2")));
    QVERIFY(join(kRoom)); // leaves r2's topic
    QSignalSpy commands(MsgSession::getInstance(), &MsgSession::mqttCmd);
    QVERIFY(m_device->emitCommand("r9", "record", "start", { { "roomid", "r9" }, { "time", 5 } }));
    QVERIFY(m_device->emitCommand("r2", "record", "start", { { "roomid", "r2" }, { "time", 5 } }));
    QVERIFY(m_device->emitCommand(kRoom, "lock", "open", { { "roomid", kRoom } })); // the marker, last
    QTRY_VERIFY_WITH_TIMEOUT(!commands.isEmpty(), 10000);
    QTest::qWait(200); // anything else queued behind it in the broker would be here by now
    QCOMPARE(commands.size(), 1);
    QCOMPARE(commands.first().at(0).toString(), QStringLiteral("lock"));
}

void tst_SdkDeviceLink::leaveAnswers_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("codeText");
    QTest::newRow("ok") << 0 << true << "0";
    QTest::newRow("device offline") << -1 << false << "-1";
    QTest::newRow("device used elsewhere") << -2 << false << "-2";
}

void tst_SdkDeviceLink::leaveAnswers()
{
    QFETCH(int, code);
    QFETCH(bool, ok);
    QFETCH(QString, codeText);
    QVERIFY(join(kRoom));
    QSignalSpy leave(LoginSession::getInstance(), &LoginSession::armLeaveRoomResult);
    QSignalSpy commands(MsgSession::getInstance(), &MsgSession::mqttCmd);
    QVERIFY(m_device->emitCommand(kRoom, "room", "leave", { { "roomid", kRoom }, { "code", code } }));
    QTRY_VERIFY_WITH_TIMEOUT(!leave.isEmpty(), 10000);
    QCOMPARE(leave.first(), (QVariantList { kRoom, ok, codeText }));
    QCOMPARE(commands.size(), 0); // the link's own message is no device command
}

void tst_SdkDeviceLink::leavingUnsubscribes()
{
    QVERIFY(join(kRoom));
    const int from = m_device->count();
    QCOMPARE(LoginSession::getInstance()->leaveRoom(), -1); // no session room (Confera not joined); link closed
    const QJsonObject left = m_device->waitCommand(from, "room", "leave");
    QCOMPARE(left["data"].toObject(), (QJsonObject { { "roomid", kRoom } }));
    QCOMPARE(MsgSession::getInstance()->senMqttCmd("page", "up", compact({ { "roomid", kRoom } })), -1);
    QSignalSpy commands(MsgSession::getInstance(), &MsgSession::mqttCmd);
    QVERIFY(m_device->emitCommand(kRoom, "lock", "open", { { "roomid", kRoom } }));
    QVERIFY(join(QStringLiteral("r2")));
    QVERIFY(m_device->emitCommand("r2", "lock", "close", { { "roomid", "r2" } }));
    QTRY_VERIFY_WITH_TIMEOUT(!commands.isEmpty(), 10000);
    QCOMPARE(commands.size(), 1);
    QCOMPARE(commands.first().at(1).toString(), QStringLiteral("close"));
}

void tst_SdkDeviceLink::namesWithoutATopic_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("action");
    QTest::newRow("slash in type") << "record/x" << "start";
    QTest::newRow("plus in action") << "record" << "+";
    QTest::newRow("hash in action") << "record" << "#";
    QTest::newRow("empty type") << "" << "start";
}

void tst_SdkDeviceLink::namesWithoutATopic()
{
    QFETCH(QString, type);
    QFETCH(QString, action);
    QVERIFY(join(kRoom));
    const int from = m_device->count();
    QCOMPARE(MsgSession::getInstance()->senMqttCmd(type, action, compact({ { "roomid", kRoom } })), -1);
    QCOMPARE(MsgSession::getInstance()->senMqttCmd("lock", "open", compact({ { "roomid", kRoom } })), 0);
    QVERIFY(!m_device->waitCommand(from, "lock", "open").isEmpty());
    QCOMPARE(m_device->commandsAfter(from).size(), 1);

    // A room id that makes no topic gets no link: nothing is sent for it.
    LoginSession::getInstance()->joinMqttRoom(QStringLiteral("r/#"), QStringLiteral("{}"), joinMap());
    QCOMPARE(MsgSession::getInstance()->senMqttCmd("lock", "open", compact({ { "roomid", "r/#" } })), -1);
}

void tst_SdkDeviceLink::brokerRestart()
{
    QVERIFY(join(kRoom));
    m_device.reset();
    m_broker.stop();
    QVERIFY(m_broker.start()); // same port
    m_device = std::make_unique<DeviceSimProcess>(QStringLiteral(DEVICESIM_SCRIPT));
    QVERIFY(m_device->start(m_broker.port()));
    QVERIFY(m_device->setAnswers(false));
    QVERIFY(m_broker.waitForLog(QStringLiteral("zudevice/r1/toclient/#"))); // the link subscribed again
    QSignalSpy commands(MsgSession::getInstance(), &MsgSession::mqttCmd);
    QVERIFY(m_device->emitCommand(kRoom, "lock", "open", { { "roomid", kRoom } }));
    QTRY_VERIFY_WITH_TIMEOUT(!commands.isEmpty(), 10000);
    QCOMPARE(MsgSession::getInstance()->senMqttCmd("page", "up", compact({ { "roomid", kRoom } })), 0);
    QVERIFY(!m_device->waitCommand(0, "page", "up").isEmpty());
}

void tst_SdkDeviceLink::brokerCredentials()
{
    const QString password = QStringLiteral("s3cret-device-pass");
    LoginSession::getInstance()->leaveRoom();
    m_device.reset();
    m_broker.stop();
    QVERIFY(m_broker.start(QStringLiteral("room-client"), password));
    // The simulator itself stays away: the broker's log shows which clients it accepted.
    SdkSession::mqttUser = QStringLiteral("room-client");
    SdkSession::mqttPassword = QStringLiteral("wrong");
    LoginSession::getInstance()->joinMqttRoom(kRoom, QStringLiteral("{}"), joinMap());
    QVERIFY(m_broker.waitForLog(QStringLiteral("not authorised")));
    LoginSession::getInstance()->leaveRoom();
    SdkSession::mqttPassword = password;
    LoginSession::getInstance()->joinMqttRoom(kRoom, QStringLiteral("{}"), joinMap());
    QVERIFY(m_broker.waitForLog(QStringLiteral("u'room-client'")));
    QVERIFY(m_broker.waitForLog(QStringLiteral("zudevice/r1/toclient/#")));
    for (const QString &line : m_log->lines())
        QVERIFY2(!line.contains(password), qPrintable(line));
    LoginSession::getInstance()->leaveRoom();
    SdkSession::mqttUser.clear();
    SdkSession::mqttPassword.clear();
    m_broker.stop();
    QVERIFY(m_broker.start());
    m_device = std::make_unique<DeviceSimProcess>(QStringLiteral(DEVICESIM_SCRIPT));
    QVERIFY(m_device->start(m_broker.port()));
}

// The probe asks the device behind the broker for its status on a level of its own and passes the answer
// on; a broker without a device answering, or no broker, gives -1.
void tst_SdkDeviceLink::reachabilityProbe()
{
    QSignalSpy answers(LoginSession::getInstance(), &LoginSession::findMqttArmRS);
    const auto probe = [&answers] {
        answers.clear();
        LoginSession::getInstance()->findMqttArm(QStringLiteral("127.0.0.1"));
        if (!QTest::qWaitFor([&answers] { return !answers.isEmpty(); }, 15000))
            return -100;
        QTest::qWait(100); // one answer only
        return answers.size() == 1 && answers.last().at(1).toString() == QLatin1String("127.0.0.1")
            ? answers.last().at(0).toInt()
            : -200;
    };
    QVERIFY(m_device->setAnswers(true));
    for (const int status : { 0, 1, 2, 3 }) {
        QVERIFY(m_device->setStatus(status));
        const int before = m_device->count();
        QCOMPARE(probe(), status);
        const QList<QJsonObject> asked
            = m_device->commandsAfter(before, QStringLiteral("device"), QStringLiteral("status"));
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first()["room"].toString().startsWith(QLatin1String("probe-")),
            qPrintable(asked.first()["room"].toString()));
        QCOMPARE(asked.first()["data"].toObject(), QJsonObject());
    }
    QVERIFY(m_device->setStatus(0));
    // The broker is up but the device is silent.
    QVERIFY(m_device->setAnswers(false));
    QCOMPARE(probe(), -1);
    QCOMPARE(answers.last().at(2).toString(), QStringLiteral("timeout"));
    // A status that is no number is no answer either (not a free device).
    answers.clear();
    const int before = m_device->count();
    LoginSession::getInstance()->findMqttArm(QStringLiteral("127.0.0.1"));
    const QJsonObject asked = m_device->waitCommand(before, QStringLiteral("device"), QStringLiteral("status"));
    QVERIFY(m_device->emitRaw(asked["room"].toString(), QStringLiteral("device"), QStringLiteral("status"),
        QStringLiteral("{\"status\":\"free\"}")));
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, 4000); // before the probe's own time runs out
    QCOMPARE(answers.last().at(0).toInt(), -1);
    QCOMPARE(answers.last().at(2).toString(), QStringLiteral("no status"));
    const int saved = SdkSession::mqttPort;
    QTcpServer closed; // a port nobody listens on: bound, then closed
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    SdkSession::mqttPort = closed.serverPort();
    closed.close();
    const int refused = probe();
    SdkSession::mqttPort = saved;
    QCOMPARE(refused, -1);
}

QTEST_GUILESS_MAIN(tst_SdkDeviceLink)
#include "tst_sdkdevicelink.moc"
