// The local update protocol's endpoint (on a free port of its own), request text and decoding, the offer
// reader and size rule, and the shared version rule.
// Datagrams come from socat, the request text is read back by /usr/bin/python3.
#include "silentupdateinfo.h"
#include "updatetaskinfo.h"
#include "zuudpcontroller.h"
#include "zuversion.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// One datagram with exactly these bytes, from an independent sender.
bool socatSend(const QByteArray &bytes, quint16 port)
{
    // With `-u` socat copies one way only, from its standard input to the UDP address. Nothing is
    // read back, so the helper needs no reply from the receiver.
    QProcess socat;
    socat.start(QStringLiteral("socat"),
        { QStringLiteral("-u"), QStringLiteral("STDIN"), QStringLiteral("UDP-SENDTO:127.0.0.1:%1").arg(port) });
    if (!socat.waitForStarted(10000))
        return false;
    socat.write(bytes);
    // End of file on standard input is what makes socat exit. Without it the wait below would run
    // its full 10 seconds and the helper would return false.
    socat.closeWriteChannel();
    // True means only that socat ran and exited with 0. UDP confirms nothing, so a caller must
    // establish the arrival on the receiving side, which sendAndCollect does with the sentinel.
    return socat.waitForFinished(10000) && socat.exitCode() == 0;
}

// It carries the marker key so that the controller accepts it, and an appid that no table row
// uses, by which sendAndCollect recognises it.
const QByteArray kSentinel = R"({"ZuUpdaterTitle":"123213","appid":"sentinel"})";

// A free UDP port on loopback: the tests never need the fixed update port, which a real service may hold.
quint16 freeUdpPort()
{
    // Port 0 lets the system choose. The probe closes on return, which it must: the controller
    // binds the same number without sharing. A result of 0 means the bind failed, and initTestCase
    // checks for it.
    QUdpSocket probe;
    return probe.bind(QHostAddress(QHostAddress::LocalHost), 0) ? probe.localPort() : 0;
}

} // namespace

// Tests the plain functions (versions, decoding, sizes, offers, request text) without a socket,
// and the receiving side through the ZuUdpController singleton. Qt Test runs the slots in the
// order declared here, and they share that one instance: initTestCase puts it on a free port, and
// the last test moves it to another socket and back. A new test that changes the port or the
// socket must restore it too.
class tst_ZuUdpController : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void versionRule_data();
    void versionRule();
    void everyPartCompared_data();
    void everyPartCompared();
    void decoding_data();
    void decoding();
    void sizes_data();
    void sizes();
    void offerReading();
    void requestTextReadByPython();
    void receiveTable_data();
    void receiveTable();
    void backToBackDatagramsEachEmitted();
    void portIsNotShared();
    void handedOverSocketListens();

private:
    // Returns what the controller emitted for the bytes, with the sentinel's object as the last
    // entry. The list is empty if socat could not send.
    QList<QJsonObject> sendAndCollect(const QByteArray &bytes, quint16 port);
    // Set once in initTestCase; 0 until then.
    quint16 m_port = 0;
};

void tst_ZuUdpController::initTestCase()
{
    // Checked before setPort, because the singleton keeps the new value for the rest of the run.
    QCOMPARE(ZuUdpController::instance()->port(), ZuUdpController::kPort);
    m_port = freeUdpPort();
    QVERIFY(m_port != 0);
    // Must come before startListen, which would otherwise bind the fixed port.
    ZuUdpController::instance()->setPort(m_port);
    QVERIFY(ZuUdpController::instance()->startListen());
}

void tst_ZuUdpController::versionRule_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<bool>("newer");
    QTest::newRow("third part as a number") << "1.0.2"
                                            << "1.0.10" << true;
    QTest::newRow("fourth part does not count") << "1.0.2"
                                                << "1.0.2.9" << false;
    QTest::newRow("1.0.6.1 against 1.0.6.0") << "1.0.6.0"
                                             << "1.0.6.1" << false;
    QTest::newRow("older minor") << "1.2.0"
                                 << "1.1.9" << false;
    // The first parts settle it, 1 being less than 2. A check that looked at the second parts on
    // their own would see 5 above 0 and take a downgrade for an update.
    QTest::newRow("downgrade with a greater second part") << "2.0.0"
                                                          << "1.5.0" << false;
    QTest::newRow("older patch") << "1.0.6"
                                 << "1.0.5" << false;
    QTest::newRow("newer patch of a four-part version") << "1.0.6.0"
                                                        << "1.0.7" << true;
    QTest::newRow("equal") << "1.0.2"
                           << "1.0.2" << false;
    // A current version with fewer than three parts is never updated by this rule, even when the
    // first part is clearly greater.
    QTest::newRow("two-part current") << "1.0"
                                      << "2.0.0" << false;
    QTest::newRow("letters read as 0") << "1.0.2"
                                       << "a.b.c" << false;
    // The current version reads as 0.0.0, so 0.0.1 is newer.
    QTest::newRow("against letters") << "a.b.c"
                                     << "0.0.1" << true;
    // Reads as 1.0.2, so 1.0.3 is newer. If the empty part were dropped, two parts would remain
    // and the answer would be false, as in the two-part row.
    QTest::newRow("empty parts kept") << "1..2"
                                      << "1.0.3" << true;
}

void tst_ZuUdpController::versionRule()
{
    QFETCH(QString, current);
    QFETCH(QString, candidate);
    QFETCH(bool, newer);
    QCOMPARE(zu::isNewerVersion(current.toStdString(), candidate.toStdString()), newer);
}

void tst_ZuUdpController::everyPartCompared_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    QTest::newRow("1.0.10 after 1.0.9") << "1.0.10"
                                        << "1.0.9" << 1;
    QTest::newRow("fourth part decides") << "1.0.6.0"
                                         << "1.0.6.1" << -1;
    QTest::newRow("missing part is 0") << "1.0"
                                       << "1.0.0" << 0;
    QTest::newRow("first difference decides") << "1.5.0"
                                              << "2.0.0" << -1;
    // The twenty nines do not fit in 64 bits. The part becomes 0 instead of a clipped maximum, so
    // 1.0 is compared with 1.1 and the result is -1.
    QTest::newRow("overlong part reads as 0") << "1.99999999999999999999"
                                              << "1.1" << -1;
}

void tst_ZuUdpController::everyPartCompared()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    const int result = zu::compareVersions(a.toStdString(), b.toStdString());
    // Reduces the result to -1, 0 or 1, so the test relies on the sign alone: a result of 5 gives
    // 1 - 0 = 1.
    QCOMPARE((result > 0) - (result < 0), order);
}

// A field that is absent or of the wrong type falls back to 0 or empty text, and the other fields
// are still read. Text and numbers are not converted into each other: "1" gives installType 0, and
// the number 103 gives an empty appId.
void tst_ZuUdpController::decoding_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("installType");
    QTest::addColumn<QString>("appName");
    QTest::addColumn<QString>("appId");
    QTest::addColumn<QString>("contextSaveDir");
    QTest::newRow("all four") << QByteArray(R"({"installType":1,"appName":"A","appid":"103","contextSaveDir":"/h"})")
                              << 1 << "A"
                              << "103"
                              << "/h";
    QTest::newRow("no installType") << QByteArray(R"({"appid":"103"})") << 0 << ""
                                    << "103"
                                    << "";
    QTest::newRow("installType as text") << QByteArray(R"({"installType":"1","appid":"103"})") << 0 << ""
                                         << "103"
                                         << "";
    QTest::newRow("appid as number") << QByteArray(R"({"installType":2,"appid":103})") << 2 << ""
                                     << ""
                                     << "";
    // A valid JSON number that no int can hold also gives 0.
    QTest::newRow("installType beyond int") << QByteArray(R"({"installType":1e300})") << 0 << ""
                                            << ""
                                            << "";
}

void tst_ZuUdpController::decoding()
{
    QFETCH(QByteArray, json);
    // None of the rows has the ZuUpdaterTitle marker: decoding does not ask for it. The marker is
    // judged on reception, which receiveTable covers.
    const UpdateCheckRequest request = decodeUpdateCheckRequest(QJsonDocument::fromJson(json).object());
    QTEST(request.installType, "installType");
    QTEST(request.appName, "appName");
    QTEST(request.appId, "appId");
    QTEST(request.contextSaveDir, "contextSaveDir");
}

// Sizes of the server's offers: integers are read as integers, not through double.
void tst_ZuUdpController::sizes_data()
{
    // The column holds the raw JSON text of the value, so each row controls the exact literal,
    // quotes and exponent included.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<qint64>("size");
    QTest::newRow("odd size above 2^52") << QByteArray("4503599627370497") << qint64(4503599627370497);
    // This is 2^53 + 1, the first whole number a double cannot hold; a detour through double would
    // give 9007199254740992.
    QTest::newRow("odd size above 2^53") << QByteArray("9007199254740993") << qint64(9007199254740993);
    QTest::newRow("largest 64-bit size") << QByteArray("9223372036854775807") << qint64(9223372036854775807);
    // This is 2^64 - 1, above the largest qint64. The result is 0, neither a wrapped -1 nor the
    // maximum.
    QTest::newRow("beyond 64 bits") << QByteArray("18446744073709551615") << qint64(0);
    QTest::newRow("beyond any integer") << QByteArray("1e300") << qint64(0);
    QTest::newRow("exponent form") << QByteArray("3e6") << qint64(3000000);
    // A fraction is rounded, not cut off: 1.5 becomes 2.
    QTest::newRow("fraction") << QByteArray("1.5") << qint64(2);
    QTest::newRow("negative") << QByteArray("-3") << qint64(0);
    QTest::newRow("decimal text") << QByteArray("\"1024\"") << qint64(1024);
    // Digits in quotes keep full precision as well, so text must not be read through double
    // either.
    QTest::newRow("odd text above 2^53") << QByteArray("\"9007199254740993\"") << qint64(9007199254740993);
    QTest::newRow("other text") << QByteArray("\"abc\"") << qint64(0);
    QTest::newRow("true") << QByteArray("true") << qint64(1);
    QTest::newRow("null") << QByteArray("null") << qint64(0);
    QTest::newRow("array") << QByteArray("[5]") << qint64(0);
}

void tst_ZuUdpController::sizes()
{
    QFETCH(QByteArray, json);
    const QJsonObject object = QJsonDocument::fromJson("{\"size\":" + json + "}").object();
    // Malformed row text would parse to an empty object, and the rows that expect 0 could then
    // pass without testing their value.
    QVERIFY(!object.isEmpty());
    QTEST(sizeFromJson(object.value(QStringLiteral("size"))), "size");
}

void tst_ZuUdpController::offerReading()
{
    // In this raw string the JSON text has four, four and two backslashes. The parser halves them
    // to two, two and one, and the offer reader then makes each pair single, giving
    // `http:\h\x\y.exe`. The one before `y.exe` is already single and stays. The size is given as
    // text on purpose and must still come out as 2048.
    const QByteArray reply = R"({"code":200,"data":{"has_update":true,"update_info":{"app_url":"http:\\\\h\\\\x\\y.exe",
        "app_version":"1.0.7","app_update_desc":"notes","md5":"abc","app_size":"2048","app_force_update":1}}})";
    const UpdateOffer offer = offerFromReply(QJsonDocument::fromJson(reply).object());
    QVERIFY(offer.isSuccess && offer.hasUpdate);
    QCOMPARE(offer.forceUpdate, 1);
    QCOMPARE(offer.url, QStringLiteral("http:\\h\\x\\y.exe")); // doubled backslashes made single
    QCOMPARE(offer.version, QStringLiteral("1.0.7"));
    QCOMPARE(offer.context, QStringLiteral("notes"));
    QCOMPARE(offer.md5, QStringLiteral("abc"));
    QCOMPARE(offer.size, qint64(2048));
    // The code must be a JSON number; the text "200" is no success.
    QVERIFY(!offerFromReply(QJsonDocument::fromJson(R"({"code":"200"})").object()).isSuccess);
}

// Python reads the text on its own: the key order, the escaping and the number forms.
void tst_ZuUdpController::requestTextReadByPython()
{
    SilentUpdateInfo info;
    info.installType = 1;
    info.appName = QStringLiteral("ZuRemoteMain");
    // The quote and the backslash must be escaped in the text, and the path below adds characters
    // outside ASCII, so Python's strict UTF-8 decoding checks the encoding too.
    info.appid = QStringLiteral("a\"b\\c");
    info.contextSaveDir = QStringLiteral("/home/u/.local/share/新版本");
    const QByteArray text = ZuUdpController::requestText(info);
    QVERIFY(!text.contains("\": ") && !text.contains(", \"")); // compact

    QProcess python;
    // The hook receives the pairs in the order of the text. Keys and values are printed apart
    // because QJsonObject sorts its keys, so the order would be lost on the way back.
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"),
            QStringLiteral("import json,sys; o=json.loads(sys.stdin.buffer.read().decode('utf-8'), "
                           "object_pairs_hook=lambda p: {'keys':[k for k,_ in p], 'values':dict(p)}); "
                           "print(json.dumps(o))") });
    QVERIFY(python.waitForStarted(10000));
    python.write(text);
    // Python's read() returns only at end of file, so the channel must be closed before waiting
    // for the exit.
    python.closeWriteChannel();
    QVERIFY(python.waitForFinished(10000));
    QCOMPARE(python.exitCode(), 0);
    const QJsonObject parsed = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    const QStringList keys = parsed.value("keys").toVariant().toStringList();
    QCOMPARE(keys, QStringList({ "ZuUpdaterTitle", "installType", "appName", "appid", "contextSaveDir" }));
    const QJsonObject values = parsed.value("values").toObject();
    QCOMPARE(values.value("ZuUpdaterTitle").toString(), QStringLiteral("123213"));
    QCOMPARE(values.value("installType").toDouble(), 1.0);
    QCOMPARE(values.value("appName").toString(), info.appName);
    QCOMPARE(values.value("appid").toString(), info.appid);
    QCOMPARE(values.value("contextSaveDir").toString(), info.contextSaveDir);
}

QList<QJsonObject> tst_ZuUdpController::sendAndCollect(const QByteArray &bytes, quint16 port)
{
    // Created before anything is sent, so that no emission can be missed.
    QSignalSpy received(ZuUdpController::instance(), &ZuUdpController::sigRcvUpdateMsg);
    QList<QJsonObject> requests;
    // The sentinel follows on the same socket: once it is here, the datagram before it was judged.
    if (!socatSend(bytes, port) || !socatSend(kSentinel, port))
        return requests;
    // At most 50 rounds of 200 ms, about 10 seconds. A round ends early when a signal arrives. If
    // the sentinel stays away, whatever has come so far is returned.
    for (int i = 0; i < 50; ++i) {
        if (!received.isEmpty() && received.last().at(0).toJsonObject().value("appid").toString() == "sentinel")
            break;
        received.wait(200);
    }
    for (const QList<QVariant> &args : received)
        requests.append(args.at(0).toJsonObject());
    return requests;
}

// Accepted is a top-level object that has the marker key, whatever its value, repeats no key
// within one object and is followed by nothing but white space.
void tst_ZuUdpController::receiveTable_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("installType");
    QTest::newRow("marker with an empty value, no installType")
        << QByteArray(R"({"ZuUpdaterTitle":"","appid":"103"})") << true << 0;
    QTest::newRow("marker with a number")
        << QByteArray(R"({"ZuUpdaterTitle":7,"appid":"103","installType":1})") << true << 1;
    QTest::newRow("no marker") << QByteArray(R"({"appid":"103","installType":1})") << false << 0;
    QTest::newRow("trailing bytes") << QByteArray(R"({"ZuUpdaterTitle":"123213","appid":"103"}x)") << false << 0;
    QTest::newRow("trailing line break") << QByteArray("{\"ZuUpdaterTitle\":\"123213\",\"appid\":\"103\"}\n") << true
                                         << 0;
    QTest::newRow("top-level array") << QByteArray(R"([{"ZuUpdaterTitle":"123213","appid":"103"}])") << false << 0;
    QTest::newRow("empty object") << QByteArray("{}") << false << 0;
    // Qt's parser leaks the first value of a repeated key: such text is refused before it is parsed.
    QTest::newRow("a key repeated") << QByteArray(R"({"ZuUpdaterTitle":"1","appid":"103","x":{},"x":{}})") << false
                                    << 0;
    QTest::newRow("a key repeated through an escape")
        << QByteArray(R"({"ZuUpdaterTitle":"1","appid":"103","d":[1],"\u0064":[2]})") << false << 0;
    // Keys need to be unique only within their own object. Here appid and d occur again further
    // down, and the outer appid, 103, is the one decoded.
    QTest::newRow("one key in two objects")
        << QByteArray(R"({"ZuUpdaterTitle":"1","appid":"103","d":{"appid":"x","d":[{"d":1}]}})") << true << 0;
}

void tst_ZuUdpController::receiveTable()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, accepted);
    const QList<QJsonObject> requests = sendAndCollect(datagram, m_port);
    QVERIFY2(!requests.isEmpty(), "the sentinel never arrived");
    // Two means the datagram and the sentinel; one means the sentinel alone, so the datagram was
    // refused.
    QCOMPARE(requests.size(), accepted ? 2 : 1);
    if (!accepted)
        return;
    const UpdateCheckRequest request = decodeUpdateCheckRequest(requests.first());
    QCOMPARE(request.appId, QStringLiteral("103"));
    QTEST(request.installType, "installType");
}

// One datagram is read per notification: the second must still be announced.
void tst_ZuUdpController::backToBackDatagramsEachEmitted()
{
    QSignalSpy received(ZuUdpController::instance(), &ZuUdpController::sigRcvUpdateMsg);
    QUdpSocket sender;
    // No event loop runs between the writes, so all three datagrams can be waiting before the
    // controller handles its first notification.
    for (const char *appid : { "one", "two", "sentinel" }) {
        const QByteArray text = QByteArray(R"({"ZuUpdaterTitle":"123213","appid":")") + appid + "\"}";
        QCOMPARE(sender.writeDatagram(text, QHostAddress::LocalHost, m_port), qint64(text.size()));
    }
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 3, 10000);
    QCOMPARE(received.at(1).at(0).toJsonObject().value("appid").toString(), QStringLiteral("two"));
}

// Bound without address sharing: a second socket cannot bind the port beside the service, even asking to.
void tst_ZuUdpController::portIsNotShared()
{
    // The flags ask for sharing on this side only. The bind still has to fail, because the socket
    // that holds the port did not agree to share it.
    QUdpSocket squatter;
    QVERIFY(!squatter.bind(
        QHostAddress::LocalHost, m_port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint));
    // The wildcard address includes loopback, so it collides with the controller's socket as well.
    QUdpSocket anyAddress;
    QVERIFY(!anyAddress.bind(
        QHostAddress::AnyIPv4, m_port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint));
}

// What systemd hands over: a bound socket of its own. Here it listens on a free port.
void tst_ZuUdpController::handedOverSocketListens()
{
    // Close-on-exec keeps the descriptor out of the socat processes started below, which would
    // otherwise inherit it.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    QVERIFY(fd >= 0);
    // Zeroed, so the port is 0 and bind lets the system choose one. getsockname then overwrites
    // the structure with the real port, in network byte order.
    sockaddr_in at {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof at;
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at), 0);
    QCOMPARE(::getsockname(fd, reinterpret_cast<sockaddr *>(&at), &length), 0);
    const quint16 port = ntohs(at.sin_port);

    QVERIFY(ZuUdpController::instance()->startListen(fd));
    // Sent to the port of the new descriptor, not to m_port, so an answer shows that the
    // controller reads the socket it was given.
    const QList<QJsonObject> requests = sendAndCollect(R"({"ZuUpdaterTitle":"123213","appid":"handed"})", port);
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.first().value("appid").toString(), QStringLiteral("handed"));
    QVERIFY(ZuUdpController::instance()->startListen()); // back on the set port
}

// Supplies a main with a QCoreApplication, whose event dispatcher the socket notifications need,
// and requires no display.
QTEST_GUILESS_MAIN(tst_ZuUdpController)
#include "tst_zuudpcontroller.moc"
