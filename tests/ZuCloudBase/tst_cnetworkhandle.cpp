/*
 * Checks how the network handle builds requests, judges replies and retries on a second host, and
 * how the MD5 checker reports on a file. Network cases build a request, post it, wait for the
 * reply to finish and pass its body to the envelope parser. The client host, the common path and
 * the token belong to the whole process, so each case sets the host it needs before building a
 * request. Log capture starts before the first case and is judged after the last. MD5 cases join
 * the worker thread before they read their signal spies.
 */
#include "cloudlogcapture.h"
#include "cnetworkhandle.h"
#include "httppeerprocess.h"
#include "lfmd5check.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Distinctive enough that finding it in a log line can only mean that the token was logged.
const QString kToken = QStringLiteral("tok-secret-4711");

// Reaches the protected operations the cloud clients use.
class TestHandle : public CNetWorkHandle
{
    Q_OBJECT
public:
    using CNetWorkHandle::deleteReply;
    using CNetWorkHandle::generateRequest;
    using CNetWorkHandle::generateRequestV2;
    using CNetWorkHandle::isNewSuccess;
    using CNetWorkHandle::parsePostReply;
    using CNetWorkHandle::postJson;

    // Counts the replies that parsePostReply let through; replies that led to a retry are not
    // counted.
    int retriedReplies = 0;
public slots:
    // Serves both the first reply and its retry, since the slot is passed to parsePostReply for
    // the new reply. It finds its reply through sender(), so it works only when called by a
    // signal.
    void onRetried()
    {
        auto *reply = qobject_cast<QNetworkReply *>(sender());
        if (!reply || !parsePostReply(this, reply, SLOT(onRetried())))
            return; // a retry was sent; the failed reply is already released
        ++retriedReplies;
        deleteReply(reply);
    }
};

// Listening on port 0 lets the system choose a free port. The server is gone when the function
// returns, so a connection to that port is refused at once rather than timing out.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort(); // closed again when server goes
}

// Hashes the file with Python as a reference independent of the tested code. The path goes in as
// an argument, so it needs no quoting. If Python fails the result is empty, which the caller
// catches by its length.
QByteArray pythonMd5(const QString &path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 { QStringLiteral("-c"),
                   QStringLiteral("import hashlib,sys;print(hashlib.md5(open(sys.argv[1],'rb').read()).hexdigest())"),
                   path });
    python.waitForFinished(30000);
    return python.readAllStandardOutput().trimmed();
}

} // namespace

class tst_CNetWorkHandle : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void envelope_data();
    void envelope();
    void refusedConnectionIsConnectServerFail();
    void standardHeadersInOrder_data();
    void standardHeadersInOrder();
    void requestUrls();
    void retryGoesToAddressOnce();
    void md5_data();
    void md5();
    void md5StoppedReportsNothing();
    void md5OfShrinkingFileFailsInsteadOfSpinning();
    void md5OfMissingFileFails();

private:
    QTemporaryDir m_dir;
};

void tst_CNetWorkHandle::initTestCase()
{
    // Capture has to be in place before any request is made, or the check at the end would miss
    // the early lines.
    cloudtest::installLogCapture();
    QVERIFY(m_dir.isValid());
}

void tst_CNetWorkHandle::cleanupTestCase()
{
    // This check gives the next one its meaning: with nothing captured, a search for the token
    // would find nothing either.
    QVERIFY(!cloudtest::linesWith(QStringLiteral("POST /gateway/")).isEmpty()); // requests are logged...
    QCOMPARE(cloudtest::linesWith(kToken), QStringList());                     // ...but never their token
}

// The rows fix the rules for judging a reply. An array is a success, even an empty one, and an
// object is a success only with the number 200 as its code. The object is kept only on success.
// Anything that is not JSON, an empty body included, becomes a connection failure.
void tst_CNetWorkHandle::envelope_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QString>("errorMsg");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("hasObject");
    QTest::addColumn<int>("arraySize");
    QTest::newRow("empty array") << QByteArray("[]") << true << "" << "" << 0 << false << 0;
    QTest::newRow("array") << QByteArray("[1,{\"a\":2}]") << true << "" << "" << 0 << false << 2;
    QTest::newRow("empty object") << QByteArray("{}") << false << "" << "" << 0 << false << 0;
    QTest::newRow("code 200 without data") << QByteArray("{\"code\":200}") << true << "" << "" << 200 << true << 0;
    // The code is text here, so it reads as 0 and the reply fails. The error text is still kept,
    // because a code is present; the row without any code leaves it empty.
    QTest::newRow("code 200 as text") << QByteArray("{\"code\":\"200\",\"errorMsg\":\"e\"}") << false << "" << "e" << 0
                                      << false << 0;
    QTest::newRow("duplicate name") << QByteArray("{\"code\":2004,\"errorMsg\":\"exists\",\"msg\":\"m\"}") << false
                                    << "m" << "exists" << 2004 << false << 0;
    QTest::newRow("no code keeps errorMsg empty") << QByteArray("{\"errorMsg\":\"x\",\"msg\":\"m\"}") << false << "m"
                                                  << "" << 0 << false << 0;
    QTest::newRow("not JSON") << QByteArray("<html>bad gateway</html>") << false << "Connect server fail" << "" << 0
                              << false << 0;
    QTest::newRow("empty body") << QByteArray() << false << "Connect server fail" << "" << 0 << false << 0;
}

void tst_CNetWorkHandle::envelope()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, success);
    QFETCH(QString, msg);
    QFETCH(QString, errorMsg);
    QFETCH(int, code);
    QFETCH(bool, hasObject);
    QFETCH(int, arraySize);
    TestHandle handle;
    // A fresh result for each row, so fields expected to be empty cannot hold values of an earlier
    // reply.
    OUTPUT_PARAM out;
    QCOMPARE(handle.isNewSuccess(body, out), success);
    QCOMPARE(out.msg, msg);
    QCOMPARE(out.errorMsg, errorMsg);
    QCOMPARE(out.code, code);
    QCOMPARE(!out.jsonObject.isEmpty(), hasObject);
    QCOMPARE(out.jsonArray.size(), arraySize);
}

void tst_CNetWorkHandle::refusedConnectionIsConnectServerFail()
{
    TestHandle handle;
    CNetWorkHandle::setClientHost(QStringLiteral("http://127.0.0.1:%1/gateway").arg(closedPort()), QString());
    QNetworkReply *reply = handle.postJson(handle.generateRequestV2(QStringLiteral("/basic/uploader/selectFileList")),
                                           QByteArrayLiteral("{}"));
    // The reply can finish only while the event loop runs, inside wait, so attaching the spy after
    // posting misses nothing.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(10000));
    QCOMPARE(reply->error(), QNetworkReply::ConnectionRefusedError);
    OUTPUT_PARAM out;
    // A refused connection delivers no body, so the caller gets the same message as for an empty
    // reply, without looking at the network error.
    QVERIFY(!handle.isNewSuccess(reply->readAll(), out));
    QCOMPARE(out.msg, QStringLiteral("Connect server fail"));
    handle.deleteReply(reply);
}

void tst_CNetWorkHandle::standardHeadersInOrder_data()
{
    // The column is a QVariant rather than a string so that a row can stand for a property that
    // was never set.
    QTest::addColumn<QVariant>("token");
    QTest::newRow("with a token") << QVariant(kToken);
    QTest::newRow("without a token: empty header") << QVariant();
}

void tst_CNetWorkHandle::standardHeadersInOrder()
{
    QFETCH(QVariant, token);
    HttpPeerProcess peer(QStringLiteral(CLOUDAPI_SCRIPT));
    QVERIFY(peer.start());
    // The token is taken from this application property, so it has to be set before the request is
    // generated.
    qApp->setProperty("token", token);
    CNetWorkHandle::setClientHost(QStringLiteral("http://%1/gateway").arg(peer.origin()), QString());
    TestHandle handle;
    const QString path = QStringLiteral("/gateway/basic/uploader/countCloudDiskSize");
    QNetworkReply *reply =
        handle.postJson(handle.generateRequest(QStringLiteral("/basic/uploader/countCloudDiskSize"), QString()), "{}");
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(10000));
    handle.deleteReply(reply);
    // An invalid value removes the property, so later cases do not send this token.
    qApp->setProperty("token", QVariant());

    QVERIFY(peer.waitForRequests(path, 1));
    // The peer gives the headers as a list of name and value pairs, which keeps their order and
    // any repeats; a JSON object would lose both.
    const QJsonArray headers = peer.requests(path).first().value(QStringLiteral("headers")).toArray();
    const QStringList ours { QStringLiteral("content-type"), QStringLiteral("organization"), QStringLiteral("version"),
                             QStringLiteral("access_token"), QStringLiteral("device_type") };
    QList<QPair<QString, QString>> seen;
    for (const QJsonValue &header : headers) {
        const QString name = header.toArray().at(0).toString().toLower();
        // Headers added by Qt itself are skipped. Names are compared in lower case because HTTP
        // ignores their case. One of ours sent twice would make the list longer and fail the
        // comparison.
        if (ours.contains(name))
            seen.append({ name, header.toArray().at(1).toString() });
    }
    // The empty values matter: these headers must be sent even with nothing in them, and one left
    // out would shorten the list. Without a token, token.toString() is empty as well.
    const QList<QPair<QString, QString>> expected {
        { QStringLiteral("content-type"), QStringLiteral("application/json") },
        { QStringLiteral("organization"), QString() },
        { QStringLiteral("version"), QString() },
        { QStringLiteral("access_token"), token.toString() },
        { QStringLiteral("device_type"), QStringLiteral("client") },
    };
    QCOMPARE(seen, expected);
}

void tst_CNetWorkHandle::requestUrls()
{
    TestHandle handle;
    // No request is sent in this case; only the built URLs are compared, so the host need not
    // exist.
    CNetWorkHandle::setClientHost(QStringLiteral("http://example.invalid/gateway"), QString());
    const QString path = QStringLiteral("/basic/uploader/countCloudDiskSize");
    // With no common path set, both ways of building a request must agree. This has to be checked
    // before the common path is set below.
    QCOMPARE(handle.generateRequest(path, QString()).url(), handle.generateRequestV2(path).url());
    // The second argument goes between the host and the path.
    QCOMPARE(handle.generateRequest(path, QStringLiteral("/v2")).url().toString(),
             QStringLiteral("http://example.invalid/gateway/v2") + path);
    CNetWorkHandle::setCommonPath(QStringLiteral("/common"));
    // An empty second argument brings in the common path, while generateRequestV2 leaves it out
    // and joins host and path directly.
    QCOMPARE(handle.generateRequest(path, QString()).url().toString(),
             QStringLiteral("http://example.invalid/gateway/common") + path);
    QCOMPARE(handle.generateRequestV2(path).url().toString(), QStringLiteral("http://example.invalid/gateway") + path);
    // The common path is static, so it is cleared again for the cases that follow.
    CNetWorkHandle::setCommonPath(QString());
}

void tst_CNetWorkHandle::retryGoesToAddressOnce()
{
    HttpPeerProcess peer(QStringLiteral(CLOUDAPI_SCRIPT));
    QVERIFY(peer.start());
    const QString domain = QStringLiteral("http://127.0.0.1:%1/gateway").arg(closedPort());
    // The first value is the domain, which refuses connections, and the second is the address,
    // where the peer listens. Only a retry that changes hosts can succeed.
    CNetWorkHandle::setClientHost(domain, QStringLiteral("http://%1/gateway").arg(peer.origin()));
    TestHandle handle;
    const QString path = QStringLiteral("/basic/uploader/countCloudDiskSize");
    QNetworkReply *first = handle.postJson(handle.generateRequestV2(path), "{}");
    // The path and the body are attached to the reply because a finished reply does not give back
    // what was posted. The path has no host in it, so it can be joined to the other one.
    first->setProperty("url", path);
    first->setProperty("updata", QByteArrayLiteral("{}"));
    connect(first, SIGNAL(finished()), &handle, SLOT(onRetried()));

    // The refused first reply sends one retry to the address; the retry's answer is read.
    QTRY_COMPARE_WITH_TIMEOUT(handle.retriedReplies, 1, 10000);
    // The peer saw exactly one request: the first never reached it, and the answered retry did not
    // cause another.
    QCOMPARE(peer.requests(QStringLiteral("/gateway") + path).size(), 1);
    QCOMPARE(CNetWorkHandle::clientCurHost(), domain); // later requests go to the domain again
    CNetWorkHandle::setClientHost(QString(), QString());
}

// Progress is reported once for each chunk of up to 1048576 bytes. A file of three chunks and 5
// bytes gives 4 signals, and an empty file gives none but must still finish with a result.
void tst_CNetWorkHandle::md5_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("progressSignals");
    QTest::newRow("empty file: no progress") << qint64(0) << 0;
    QTest::newRow("three bytes") << qint64(3) << 1;
    QTest::newRow("exactly one chunk") << qint64(1048576) << 1;
    QTest::newRow("three chunks and a bit") << qint64(3 * 1048576 + 5) << 4;
}

void tst_CNetWorkHandle::md5()
{
    QFETCH(qint64, size);
    QFETCH(int, progressSignals);
    const QString path = m_dir.filePath(QStringLiteral("hash-%1.bin").arg(size));
    {
        // The file lives in an inner scope so that it is flushed and closed before Python and the
        // checker read it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray bytes(int(size), Qt::Uninitialized);
        // A pattern that varies makes chunks read in the wrong place or cut short change the hash.
        // It starts 7, 138, 13, the last being 269 less 256.
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 131 + 7) & 0xff);
        file.write(bytes);
    }
    const QByteArray expected = pythonMd5(path);
    // An MD5 in hex has 32 characters, so a failed Python run stops the test here instead of being
    // compared.
    QCOMPARE(expected.size(), 32);

    LfMd5Check check;
    QSignalSpy progress(&check, &LfMd5Check::checkProgress);
    QSignalSpy finished(&check, &LfMd5Check::checkedFinished);
    QSignalSpy result(&check, &LfMd5Check::checkedResult);
    check.startCheck(path, QString::fromLatin1(expected));
    QVERIFY(check.wait(30000)); // joined: the spies are complete
    QCOMPARE(result.size(), 1);
    QCOMPARE(result.first().first().toString(), QString::fromLatin1(expected));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(progress.size(), progressSignals);
    // The last signal must report the full size as done, also when the final chunk is only 5
    // bytes.
    if (progressSignals > 0)
        QCOMPARE(progress.last(), (QVariantList { size, size }));
}

void tst_CNetWorkHandle::md5StoppedReportsNothing()
{
    const QString path = m_dir.filePath(QStringLiteral("stop.bin"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Four chunks of data, so a stop after the first chunk comes while there is still work
        // left.
        file.write(QByteArray(4 * 1048576, 'x'));
    }
    LfMd5Check check;
    // The direct connection runs the stop in the worker thread, right after a chunk. A queued one
    // would need this thread's event loop, which does not run while wait blocks, so the stop would
    // come too late.
    connect(&check, &LfMd5Check::checkProgress, &check, [&check] { check.stopCheck(); }, Qt::DirectConnection);
    QSignalSpy finished(&check, &LfMd5Check::checkedFinished);
    QSignalSpy result(&check, &LfMd5Check::checkedResult);
    check.startCheck(path, QString());
    QVERIFY(check.wait(30000)); // joined: the spies are complete
    // A stopped check stays silent: it reports neither success nor failure, unlike a file that
    // cannot be read.
    QCOMPARE(finished.size(), 0);
    QCOMPARE(result.size(), 0);
}

void tst_CNetWorkHandle::md5OfShrinkingFileFailsInsteadOfSpinning()
{
    const QString path = m_dir.filePath(QStringLiteral("shrink.bin"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(3 * 1048576, 'y'));
    }
    LfMd5Check check;
    // After the first chunk the file is cut short: the next read returns nothing.
    connect(&check, &LfMd5Check::checkProgress, &check, [path] { QFile::resize(path, 0); }, Qt::DirectConnection);
    QSignalSpy finished(&check, &LfMd5Check::checkedFinished);
    QSignalSpy result(&check, &LfMd5Check::checkedResult);
    check.startCheck(path, QString());
    // The limit also catches a reader that keeps asking for bytes that no longer exist: wait would
    // then return false.
    QVERIFY(check.wait(30000)); // joined: the spies are complete
    // A file that ends early is a failure, reported once as finished with false, and no hash of
    // the partial data is given out.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(result.size(), 0);
}

void tst_CNetWorkHandle::md5OfMissingFileFails()
{
    LfMd5Check check;
    QSignalSpy finished(&check, &LfMd5Check::checkedFinished);
    QSignalSpy result(&check, &LfMd5Check::checkedResult);
    // The file is never created, so opening it fails. That must be reported in the same way as a
    // failed read: one finished signal with false and no result.
    check.startCheck(m_dir.filePath(QStringLiteral("absent.bin")), QString());
    QVERIFY(check.wait(30000)); // joined: the spies are complete
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(result.size(), 0);
}

QTEST_GUILESS_MAIN(tst_CNetWorkHandle)
#include "tst_cnetworkhandle.moc"
