// The local update protocol's endpoint, request text and decoding, and the shared version rule.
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
    QProcess socat;
    socat.start(QStringLiteral("socat"),
        { QStringLiteral("-u"), QStringLiteral("STDIN"), QStringLiteral("UDP-SENDTO:127.0.0.1:%1").arg(port) });
    if (!socat.waitForStarted(10000))
        return false;
    socat.write(bytes);
    socat.closeWriteChannel();
    return socat.waitForFinished(10000) && socat.exitCode() == 0;
}

const QByteArray kSentinel = R"({"ZuUpdaterTitle":"123213","url":"sentinel"})";

} // namespace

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
    void requestTextReadByPython();
    void receiveTable_data();
    void receiveTable();
    void backToBackDatagramsEachEmitted();
    void portIsNotShared();
    void handedOverSocketListens();

private:
    QList<QJsonObject> sendAndCollect(const QByteArray &bytes, quint16 port);
};

void tst_ZuUdpController::initTestCase()
{
    QVERIFY2(ZuUdpController::instance()->startListen(), "127.0.0.1:32199 is taken");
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
    QTest::newRow("downgrade with a greater second part") << "2.0.0"
                                                          << "1.5.0" << false;
    QTest::newRow("older patch") << "1.0.6"
                                 << "1.0.5" << false;
    QTest::newRow("newer patch of a four-part version") << "1.0.6.0"
                                                        << "1.0.7" << true;
    QTest::newRow("equal") << "1.0.2"
                           << "1.0.2" << false;
    QTest::newRow("two-part current") << "1.0"
                                      << "2.0.0" << false;
    QTest::newRow("letters read as 0") << "1.0.2"
                                       << "a.b.c" << false;
    QTest::newRow("against letters") << "a.b.c"
                                     << "0.0.1" << true;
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
    QTest::newRow("overlong part reads as 0") << "1.99999999999999999999"
                                              << "1.1" << -1;
}

void tst_ZuUdpController::everyPartCompared()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    const int result = zu::compareVersions(a.toStdString(), b.toStdString());
    QCOMPARE((result > 0) - (result < 0), order);
}

void tst_ZuUdpController::decoding_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("installType");
    QTest::addColumn<qint64>("totalSize");
    QTest::addColumn<QString>("url");
    QTest::newRow("no installType") << QByteArray(R"({"url":"u"})") << 0 << qint64(0) << "u";
    QTest::newRow("installType as text") << QByteArray(R"({"installType":"1"})") << 0 << qint64(0) << "";
    QTest::newRow("totalSize as decimal text") << QByteArray(R"({"totalSize":"1024"})") << 0 << qint64(1024) << "";
    QTest::newRow("totalSize as other text") << QByteArray(R"({"totalSize":"abc"})") << 0 << qint64(0) << "";
    QTest::newRow("totalSize true") << QByteArray(R"({"totalSize":true})") << 0 << qint64(1) << "";
    QTest::newRow("totalSize beyond 2^53")
        << QByteArray(R"({"totalSize":9007199254740992})") << 0 << qint64(9007199254740992) << "";
    QTest::newRow("totalSize beyond 64 bits") << QByteArray(R"({"totalSize":1e300})") << 0 << qint64(0) << "";
    QTest::newRow("url as number") << QByteArray(R"({"installType":2,"url":5})") << 2 << qint64(0) << "";
}

void tst_ZuUdpController::decoding()
{
    QFETCH(QByteArray, json);
    const UpdateTaskInfo info = decodeUpdateRequest(QJsonDocument::fromJson(json).object());
    QTEST(info.installType, "installType");
    QTEST(info.totalSize, "totalSize");
    QTEST(info.url, "url");
    QVERIFY(info.filePath.isEmpty());
}

// Python reads the text on its own: the key order, the escaping and the number forms.
void tst_ZuUdpController::requestTextReadByPython()
{
    SilentUpdateInfo info;
    info.installType = 1;
    info.appName = QStringLiteral("ZuRemoteMain");
    info.url = QStringLiteral("http://127.0.0.1:1/a b\\c\"d");
    info.version = QStringLiteral("1.0.7");
    info.context = QStringLiteral("新版本\n- fixes");
    info.md5 = QStringLiteral("0123456789abcdef0123456789abcdef");
    info.totalSize = 3000000000;
    info.contextSaveDir = QStringLiteral("/home/u/.local/share/ZuRemoteMain");
    const QByteArray text = ZuUdpController::requestText(info);
    QVERIFY(!text.contains("\": ") && !text.contains(", \"")); // compact

    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"),
            QStringLiteral("import json,sys; o=json.loads(sys.stdin.buffer.read().decode('utf-8'), "
                           "object_pairs_hook=lambda p: {'keys':[k for k,_ in p], 'values':dict(p)}); "
                           "print(json.dumps(o))") });
    QVERIFY(python.waitForStarted(10000));
    python.write(text);
    python.closeWriteChannel();
    QVERIFY(python.waitForFinished(10000));
    QCOMPARE(python.exitCode(), 0);
    const QJsonObject parsed = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    const QStringList keys = parsed.value("keys").toVariant().toStringList();
    QCOMPARE(keys,
        QStringList({ "ZuUpdaterTitle", "installType", "appName", "url", "version", "context", "md5", "totalSize",
            "contextSaveDir" }));
    const QJsonObject values = parsed.value("values").toObject();
    QCOMPARE(values.value("ZuUpdaterTitle").toString(), QStringLiteral("123213"));
    QCOMPARE(values.value("installType").toDouble(), 1.0);
    QCOMPARE(values.value("url").toString(), info.url);
    QCOMPARE(values.value("context").toString(), info.context);
    QCOMPARE(values.value("totalSize").toDouble(), 3000000000.0);
    QCOMPARE(values.value("contextSaveDir").toString(), info.contextSaveDir);
}

QList<QJsonObject> tst_ZuUdpController::sendAndCollect(const QByteArray &bytes, quint16 port)
{
    QSignalSpy received(ZuUdpController::instance(), &ZuUdpController::sigRcvUpdateMsg);
    QList<QJsonObject> requests;
    // The sentinel follows on the same socket: once it is here, the datagram before it was judged.
    if (!socatSend(bytes, port) || !socatSend(kSentinel, port))
        return requests;
    for (int i = 0; i < 50; ++i) {
        if (!received.isEmpty() && received.last().at(0).toJsonObject().value("url").toString() == "sentinel")
            break;
        received.wait(200);
    }
    for (const QList<QVariant> &args : received)
        requests.append(args.at(0).toJsonObject());
    return requests;
}

void tst_ZuUdpController::receiveTable_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("installType");
    QTest::addColumn<qint64>("totalSize");
    QTest::newRow("marker with an empty value, no installType")
        << QByteArray(R"({"ZuUpdaterTitle":"","url":"http://h/a"})") << true << 0 << qint64(0);
    QTest::newRow("marker with a number")
        << QByteArray(R"({"ZuUpdaterTitle":7,"url":"http://h/a","installType":1})") << true << 1 << qint64(0);
    QTest::newRow("no marker") << QByteArray(R"({"url":"http://h/a","installType":1})") << false << 0 << qint64(0);
    QTest::newRow("trailing bytes") << QByteArray(R"({"ZuUpdaterTitle":"123213","url":"http://h/a"}x)") << false << 0
                                    << qint64(0);
    QTest::newRow("trailing line break") << QByteArray("{\"ZuUpdaterTitle\":\"123213\",\"url\":\"http://h/a\"}\n")
                                         << true << 0 << qint64(0);
    QTest::newRow("top-level array") << QByteArray(R"([{"ZuUpdaterTitle":"123213","url":"http://h/a"}])") << false << 0
                                     << qint64(0);
    QTest::newRow("empty object") << QByteArray("{}") << false << 0 << qint64(0);
    QTest::newRow("totalSize 1024 as text")
        << QByteArray(R"({"ZuUpdaterTitle":"123213","url":"http://h/a","totalSize":"1024"})") << true << 0
        << qint64(1024);
    QTest::newRow("totalSize abc") << QByteArray(R"({"ZuUpdaterTitle":"123213","url":"http://h/a","totalSize":"abc"})")
                                   << true << 0 << qint64(0);
}

void tst_ZuUdpController::receiveTable()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, accepted);
    const QList<QJsonObject> requests = sendAndCollect(datagram, ZuUdpController::kPort);
    QVERIFY2(!requests.isEmpty(), "the sentinel never arrived");
    QCOMPARE(requests.size(), accepted ? 2 : 1);
    if (!accepted)
        return;
    const UpdateTaskInfo info = decodeUpdateRequest(requests.first());
    QCOMPARE(info.url, QStringLiteral("http://h/a"));
    QTEST(info.installType, "installType");
    QTEST(info.totalSize, "totalSize");
}

// One datagram is read per notification: the second must still be announced.
void tst_ZuUdpController::backToBackDatagramsEachEmitted()
{
    QSignalSpy received(ZuUdpController::instance(), &ZuUdpController::sigRcvUpdateMsg);
    QUdpSocket sender;
    for (const char *url : { "one", "two", "sentinel" }) {
        const QByteArray text = QByteArray(R"({"ZuUpdaterTitle":"123213","url":")") + url + "\"}";
        QCOMPARE(sender.writeDatagram(text, QHostAddress::LocalHost, ZuUdpController::kPort), qint64(text.size()));
    }
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 3, 10000);
    QCOMPARE(received.at(1).at(0).toJsonObject().value("url").toString(), QStringLiteral("two"));
}

// Bound without address sharing: a second socket cannot bind the port beside the service, even asking to.
void tst_ZuUdpController::portIsNotShared()
{
    QUdpSocket squatter;
    QVERIFY(!squatter.bind(QHostAddress::LocalHost, ZuUdpController::kPort,
        QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint));
    QUdpSocket anyAddress;
    QVERIFY(!anyAddress.bind(QHostAddress::AnyIPv4, ZuUdpController::kPort,
        QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint));
}

// What systemd hands over: a bound socket of its own. Here it listens on a free port.
void tst_ZuUdpController::handedOverSocketListens()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    QVERIFY(fd >= 0);
    sockaddr_in at {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof at;
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at), 0);
    QCOMPARE(::getsockname(fd, reinterpret_cast<sockaddr *>(&at), &length), 0);
    const quint16 port = ntohs(at.sin_port);

    QVERIFY(ZuUdpController::instance()->startListen(fd));
    const QList<QJsonObject> requests = sendAndCollect(R"({"ZuUpdaterTitle":"123213","url":"handed"})", port);
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.first().value("url").toString(), QStringLiteral("handed"));
    QVERIFY(ZuUdpController::instance()->startListen()); // back on the fixed port
}

QTEST_GUILESS_MAIN(tst_ZuUdpController)
#include "tst_zuudpcontroller.moc"
