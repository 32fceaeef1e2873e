// The single-instance peer: socket naming, one message per connection, and a receiver that stays
// responsive whatever a raw client does (closing early, stopping short, going silent, announcing too
// much, or connecting as another user).
#include "qtlocalpeer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kAppId = QStringLiteral("/opt/zu/bin/zuremotemain");

QByteArray frame(quint32 length, const QByteArray &body)
{
    uchar header[4];
    qToBigEndian<quint32>(length, header);
    return QByteArray(reinterpret_cast<const char *>(header), 4) + body;
}

// Sends from another thread: the receiving peer needs this thread's event loop meanwhile.
std::future<bool> sendLater(QtLocalPeer *sender, const QString &message)
{
    return std::async(std::launch::async, [sender, message] { return sender->sendMessage(message, 5000); });
}

// Keeps this thread's event loop running until the sender is done (a generous bound).
bool waitFor(std::future<bool> &result)
{
    QDeadlineTimer deadline(20000);
    while (result.wait_for(std::chrono::seconds(0)) != std::future_status::ready && !deadline.hasExpired())
        QTest::qWait(10);
    return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready && result.get();
}

} // namespace

class tst_QtLocalPeer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        QFile::setPermissions(
            m_runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        qputenv("XDG_SESSION_ID", "c2");
    }

    // Name "qtsingleapp-<6 letters>-<CRC-16/X.25 hex>-<session>", checked against an independent CRC.
    void socketName()
    {
        QProcess python;
        python.start("/usr/bin/python3",
            { "-c", R"(
import sys
crc = 0xffff
for b in sys.argv[1].encode():
    crc ^= b
    for _ in range(8):
        crc = (crc >> 1) ^ 0x8408 if crc & 1 else crc >> 1
print('%x' % (crc ^ 0xffff))
)",
                kAppId });
        QVERIFY(python.waitForFinished(30000));
        const QString crc = QString::fromLatin1(python.readAllStandardOutput().trimmed());
        QCOMPARE(QtLocalPeer::socketNameFor(kAppId), "qtsingleapp-zuremo-" + crc + "-c2");
        QtLocalPeer peer(nullptr, kAppId);
        QCOMPARE(peer.socketName(), m_runtime.path() + "/qtsingleapp-zuremo-" + crc + "-c2");
    }

    void secondPeerSendsToFirst()
    {
        QtLocalPeer first(nullptr, kAppId), second(nullptr, kAppId);
        QVERIFY(!first.isClient());
        QVERIFY(second.isClient());
        QVERIFY(!first.isClient()); // asking again keeps it the first
        QCOMPARE(QFileInfo(first.socketName()).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther),
            QFileDevice::Permissions());
        QSignalSpy received(&first, &QtLocalPeer::messageReceived);
        auto sent = sendLater(&second, QStringLiteral("用户&*&*@@$#pw"));
        QVERIFY(waitFor(sent));
        QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 10000);
        QCOMPARE(received.at(0).at(0).toString(), QStringLiteral("用户&*&*@@$#pw"));
        QVERIFY(!first.sendMessage("x", 1000)); // the first instance sends nothing
    }

    void rawClientLeavesItResponsive_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("closes");
        QTest::newRow("closes before the length") << QByteArray("\0\0", 2) << true;
        QTest::newRow("short body then closes") << frame(100, "only ten b") << true;
        QTest::newRow("silent, stays connected") << QByteArray() << false;
        QTest::newRow("short body, stays connected") << frame(100, "only ten b") << false;
        QTest::newRow("announces 2 GiB") << frame(0x7fffffff, "x") << false;
    }
    void rawClientLeavesItResponsive()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, closes);
        QtLocalPeer first(nullptr, kAppId), second(nullptr, kAppId);
        QVERIFY(!first.isClient());
        QVERIFY(second.isClient());
        QSignalSpy received(&first, &QtLocalPeer::messageReceived);

        QLocalSocket raw;
        raw.connectToServer(first.socketName());
        QVERIFY(raw.waitForConnected(5000));
        raw.write(bytes);
        raw.flush();
        if (closes)
            raw.disconnectFromServer();

        auto sent = sendLater(&second, QStringLiteral("after"));
        QVERIFY(waitFor(sent));
        QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 10000);
        QCOMPARE(received.at(0).at(0).toString(), QStringLiteral("after"));
        if (!closes) // the receiver drops it within its idle limit, without a message
            QTRY_COMPARE_WITH_TIMEOUT(raw.state(), QLocalSocket::UnconnectedState, 20000);
        QCOMPARE(received.count(), 1);
        QVERIFY(raw.readAll().isEmpty()); // no "ack" for an incomplete message
    }

    // Even with the folder and socket opened to everyone, a peer of another uid is refused.
    void otherUserIsRefused()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to connect as another user");
        QtLocalPeer first(nullptr, kAppId);
        QVERIFY(!first.isClient());
        QSignalSpy received(&first, &QtLocalPeer::messageReceived);
        QVERIFY(::chmod(QFile::encodeName(m_runtime.path()).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(first.socketName()).constData(), 0777) == 0);
        const QByteArray path = QFile::encodeName(first.socketName());
        const QByteArray message = frame(8, "u&*&*@@$");

        const pid_t child = ::fork();
        if (child == 0) {
            // Plain system calls only: this is a forked copy of a threaded process.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            memcpy(address.sun_path, path.constData(), size_t(path.size()));
            if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
                ::_exit(4);
            (void)::write(fd, message.constData(), size_t(message.size()));
            char answer[3];
            ::_exit(::read(fd, answer, 3) > 0 ? 1 : 0); // refused: closed without an answer
        }
        int status = -1;
        pid_t reaped = 0; // polled by hand: QTRY_* evaluates its condition once more after success
        QDeadlineTimer deadline(20000);
        while ((reaped = ::waitpid(child, &status, WNOHANG)) == 0 && !deadline.hasExpired())
            QTest::qWait(10);
        QCOMPARE(reaped, child);
        ::chmod(QFile::encodeName(m_runtime.path()).constData(), 0700);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(received.count(), 0);
    }

private:
    QTemporaryDir m_runtime;
};

QTEST_GUILESS_MAIN(tst_QtLocalPeer)
#include "tst_qtlocalpeer.moc"
