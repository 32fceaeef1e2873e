// CKcpEngine over real UDP on loopback: a 1 MiB packet between two of our engines, and 1,000 messages
// echoed by an independent KCP implementation (kcp-go, built from Debian's Go sources at test time).
#include "ciskip.h"
#include "kcpudpendpoint.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstring>
#include <random>
#include <string>

namespace {

constexpr auto kBound = std::chrono::seconds(30); // generous: a bound, not a measurement

std::string randomBytes(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char &byte : bytes)
        byte = char(random());
    return bytes;
}

// Reads every whole message the engine holds onto the end of received.
void drain(CKcpEngine *engine, std::string &received)
{
    for (int size; (size = engine->PeekSize()) > 0;) {
        const size_t at = received.size();
        received.resize(at + size_t(size));
        engine->Recv(&received[at], size);
    }
}

} // namespace

class tst_KcpEngineUdp : public QObject
{
    Q_OBJECT

private slots:
    void oneMebibyteOverLoopback_data();
    void oneMebibyteOverLoopback();
    void interopWithKcpGo_data();
    void interopWithKcpGo();
};

void tst_KcpEngineUdp::oneMebibyteOverLoopback_data()
{
    QTest::addColumn<bool>("stream");
    QTest::newRow("message mode") << false;
    QTest::newRow("stream mode") << true;
}

// A packet larger than one message is cut into the largest slices the engine accepts, as the
// connection does, and arrives whole.
void tst_KcpEngineUdp::oneMebibyteOverLoopback()
{
    QFETCH(bool, stream);
    KcpUdpEndpoint sender(0x2F000001), receiver(0x2F000001);
    QVERIFY(sender.isOpen() && receiver.isOpen());
    sender.configureAsClient(stream);
    receiver.configureAsClient(stream);
    sender.setPeer(receiver.port());
    receiver.setPeer(sender.port());

    const std::string packet = randomBytes(1 << 20, 5);
    const size_t slice = size_t(sender.engine()->MaxMessageBytes());
    for (size_t at = 0; at < packet.size(); at += slice) {
        const int length = int(std::min(slice, packet.size() - at));
        QCOMPARE(sender.engine()->Send(packet.data() + at, length), 0);
    }
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (received.size() < packet.size() && std::chrono::steady_clock::now() < deadline) {
        sender.update();
        receiver.update();
        sender.pump(0);
        receiver.pump(1);
        drain(receiver.engine(), received);
    }
    QCOMPARE(received.size(), packet.size());
    QVERIFY(received == packet);
}

void tst_KcpEngineUdp::interopWithKcpGo_data()
{
    QTest::addColumn<bool>("stream");
    QTest::newRow("message mode") << false;
    QTest::newRow("stream mode") << true;
}

// kcp-go echoes every message; in message mode it also checks that each message it read is whole (its
// first four bytes give its length) and prints "BAD" otherwise. kcp-go cuts its writes into messages of
// at most MSS bytes, so the echo is compared as a byte stream.
void tst_KcpEngineUdp::interopWithKcpGo()
{
    QFETCH(bool, stream);
    const QString go = QStandardPaths::findExecutable(QStringLiteral("go"));
    if (go.isEmpty() || !QFile::exists(QStringLiteral("/usr/share/gocode/src/github.com/xtaci/kcp-go/kcp.go")))
        ZU_SKIP_UNLESS_CI("go or Debian's golang-github-xtaci-kcp-dev is not installed: interop with kcp-go not checked");

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GOPATH"), QStringLiteral("/usr/share/gocode"));
    environment.insert(QStringLiteral("GO111MODULE"), QStringLiteral("off"));
    environment.insert(QStringLiteral("GOFLAGS"), QString());
    environment.insert(QStringLiteral("GOPROXY"), QStringLiteral("off"));
    environment.insert(QStringLiteral("GOCACHE"), QStringLiteral(KCPECHO_GOCACHE));
    environment.insert(QStringLiteral("HOME"), temp.path());
    const QString program = temp.filePath(QStringLiteral("kcpecho"));
    QProcess build;
    build.setProcessEnvironment(environment);
    build.setProcessChannelMode(QProcess::MergedChannels);
    build.start(go, { QStringLiteral("build"), QStringLiteral("-o"), program, QStringLiteral(KCPECHO_SOURCE) });
    QVERIFY2(build.waitForFinished(120000), "go build did not finish");
    QVERIFY2(build.exitCode() == 0, build.readAll().constData());

    QProcess echo;
    echo.start(program, stream ? QStringList { QStringLiteral("-stream") } : QStringList());
    QVERIFY(echo.waitForStarted(10000));
    QVERIFY(echo.waitForReadyRead(10000));
    const QByteArray line = echo.readLine().trimmed();
    QVERIFY2(line.startsWith("PORT "), line.constData());
    const uint16_t port = uint16_t(line.mid(5).toUInt());

    KcpUdpEndpoint client(0x1CE0C0DE);
    QVERIFY(client.isOpen());
    client.configureAsClient(stream);
    client.setPeer(port);

    std::mt19937 random(17);
    std::string sent, received;
    int messages = 0;
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while ((messages < 1000 || received.size() < sent.size()) && std::chrono::steady_clock::now() < deadline) {
        while (messages < 1000 && client.engine()->WaitSnd() < 128) {
            std::string message = randomBytes(4 + random() % 6000, uint32_t(messages));
            const uint32_t length = uint32_t(message.size());
            std::memcpy(&message[0], &length, 4); // little-endian host
            QCOMPARE(client.engine()->Send(message.data(), int(message.size())), 0);
            sent += message;
            ++messages;
        }
        client.update();
        client.pump(1);
        drain(client.engine(), received);
        QVERIFY2(echo.state() == QProcess::Running, echo.readAll().constData());
    }
    QCOMPARE(received.size(), sent.size());
    QVERIFY(received == sent);
    QVERIFY(!echo.readAll().contains("BAD"));
    echo.kill();
    echo.waitForFinished(10000);
}

QTEST_GUILESS_MAIN(tst_KcpEngineUdp)
#include "tst_kcpengineudp.moc"
