// The board's small HTTP client against the HTTP stand-in: what a request's callback gets (status and
// body, also for a failure), the 10 s limit of the snapshot queries, and the one download thread.
#include "downloadfilethread.h"
#include "httpnetworkmanager.h"
#include "httppeerprocess.h"

#include <QNetworkReply>
#include <QPointer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

namespace {

const QString kQuery = QStringLiteral("/snapshots/selectzippage");

// Plain fields without a lock, unlike the atomics in which the download test counts.
struct Calls
{
    QList<httpResult> results;
    int failed = 0;
};

} // namespace

class tst_HttpNetworkManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void postReportsStatusAndBody_data();
    void postReportsStatusAndBody();
    void queryAnsweredTooLateEndsWithoutCallback();
    void queryFailureEndsWithoutCallback();
    void downloadsBackToBackShareOneThread();

private:
    QString url(const QString &path) const { return QStringLiteral("http://%1%2").arg(m_peer->origin(), path); }
    QTemporaryDir m_dir;
    std::unique_ptr<HttpPeerProcess> m_peer;
};

void tst_HttpNetworkManager::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("served")));
    QFile file(m_dir.filePath(QStringLiteral("served/a.png")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(200000, 'a'));
    // Closing writes out what QFile still buffers, so the copy made by name below gets all 200000
    // bytes.
    file.close();
    QVERIFY(QFile::copy(file.fileName(), m_dir.filePath(QStringLiteral("served/b.png"))));
    m_peer = std::make_unique<HttpPeerProcess>(
        QStringLiteral(HTTPPEER_SCRIPT), QStringList { QStringLiteral("--files"), m_dir.filePath(QStringLiteral("served")) });
    QVERIFY(m_peer->start());
    qApp->setProperty("zu-domain", QStringLiteral("http://") + m_peer->origin()); // pictures come from its host
}

void tst_HttpNetworkManager::init() { QVERIFY(m_peer->reset()); }

void tst_HttpNetworkManager::postReportsStatusAndBody_data()
{
    QTest::addColumn<QString>("target"); // a path of the peer, or "closed": a port nobody listens on
    QTest::addColumn<QJsonObject>("knobs");
    // An HTTP status, or the negated QNetworkReply error if no HTTP answer came.
    // ConnectionRefusedError is 1, so the closed port gives -1.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("an answer") << QStringLiteral("/echo") << QJsonObject { { "body", "{\"code\":0}" } } << 200
                               << QByteArray("{\"code\":0}");
    QTest::newRow("a server error keeps its status and body")
        << QStringLiteral("/echo") << QJsonObject { { "status", 500 }, { "body", "broken" } } << 500 << QByteArray("broken");
    QTest::newRow("not found") << QStringLiteral("/missing") << QJsonObject() << 404 << QByteArray();
    QTest::newRow("a closed port") << QStringLiteral("closed") << QJsonObject() << -int(QNetworkReply::ConnectionRefusedError)
                                   << QByteArray();
}

void tst_HttpNetworkManager::postReportsStatusAndBody()
{
    QFETCH(QString, target);
    QFETCH(QJsonObject, knobs);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QString address = url(target);
    if (target == QLatin1String("closed")) {
        // Port 0 lets the system pick a free port. The server closes at the end of this block, so
        // by the time of the post nothing listens on that port.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        address = QStringLiteral("http://127.0.0.1:%1/x").arg(server.serverPort());
    } else {
        QVERIFY(m_peer->set(target, knobs));
    }
    httpNetworkManager manager;
    Calls calls;
    manager.post(address, QJsonObject { { "roomid", "r" } }, [&calls](const httpResult &r) { calls.results.append(r); });
    QTRY_COMPARE_WITH_TIMEOUT(calls.results.size(), 1, 20000);
    QCOMPARE(calls.results.first().code, status);
    // The callback gets the address exactly as it was passed to post().
    QCOMPARE(calls.results.first().url, address);
    QCOMPARE(calls.results.first().data, body);
    QTest::qWait(200); // a second call would come right after the first
    QCOMPARE(calls.results.size(), 1);
    if (target != QLatin1String("closed")) {
        const QJsonObject request = m_peer->requests(target).last();
        QCOMPARE(request["contentType"].toString(), QStringLiteral("application/json"));
        // The JSON is sent in its compact form; an indented body would fail this comparison.
        QCOMPARE(request["body"].toString(), QStringLiteral("{\"roomid\":\"r\"}"));
    }
}

// A query the service answers after more than 10 s: the reply is ended and deleted, no callback runs.
void tst_HttpNetworkManager::queryAnsweredTooLateEndsWithoutCallback()
{
    // Two seconds more than the limit of 10 s, so the query must be given up before its answer
    // comes.
    QVERIFY(m_peer->set(kQuery, { { "delayMs", 12000 } }));
    httpNetworkManager manager;
    Calls calls;
    // The first function takes an answer, the second only counts failures. A query that runs out
    // of time must call the second and not the first.
    manager.postWithTimeout(
        url(kQuery), QJsonObject(), [&calls](const httpResult &r) { calls.results.append(r); }, [&calls] { ++calls.failed; });
    // The reply is a child of the manager as soon as the call returns, which is how the test gets
    // hold of it.
    const QList<QNetworkReply *> replies = manager.findChildren<QNetworkReply *>();
    QCOMPARE(replies.size(), 1);
    // A QPointer turns null when its object is deleted, so the wait below ends only once the reply
    // is really gone, not merely finished.
    QPointer<QNetworkReply> reply = replies.first();
    QTRY_VERIFY_WITH_TIMEOUT(reply.isNull(), 30000);
    // Ending the reply must count as one failure, not as a timeout and a network error besides.
    QCOMPARE(calls.failed, 1);
    QVERIFY(calls.results.isEmpty());
    const QJsonObject request = m_peer->requests(kQuery).last();
    QCOMPARE(HttpPeerProcess::header(request, QStringLiteral("Accept")), QStringLiteral("*/*"));
    // Once a request sets this header itself, Qt no longer decompresses the answer, so whoever
    // gets the body has to inflate it.
    QCOMPARE(HttpPeerProcess::header(request, QStringLiteral("Accept-Encoding")), QStringLiteral("gzip, deflate, br"));
}

void tst_HttpNetworkManager::queryFailureEndsWithoutCallback()
{
    // Only the first request fails, so the same manager can show afterwards that it still gets
    // answers.
    QVERIFY(m_peer->set(kQuery, { { "failTimes", 1 } }));
    httpNetworkManager manager;
    Calls calls;
    auto record = [&calls](const httpResult &r) { calls.results.append(r); };
    manager.postWithTimeout(url(kQuery), QJsonObject(), record, [&calls] { ++calls.failed; });
    QTRY_COMPARE_WITH_TIMEOUT(calls.failed, 1, 20000);
    QVERIFY(calls.results.isEmpty());
    // The reply may be deleted a little after the failure is reported, so this is polled and not
    // checked at once.
    QTRY_VERIFY(manager.findChildren<QNetworkReply *>().isEmpty());
    // The next one is answered: its body comes as sent, still compressed.
    manager.postWithTimeout(url(kQuery), QJsonObject(), record, [&calls] { ++calls.failed; });
    QTRY_COMPARE_WITH_TIMEOUT(calls.results.size(), 1, 20000);
    QCOMPARE(calls.results.first().code, 200);
    // These two bytes open every gzip stream, which shows that the body was not unpacked on the
    // way.
    QVERIFY(calls.results.first().data.startsWith("\x1f\x8b"));
    // Still 1 from the first query: an answered one does not call the failure function.
    QCOMPARE(calls.failed, 1);
}

void tst_HttpNetworkManager::downloadsBackToBackShareOneThread()
{
    // The delay keeps the first download busy while the second is requested.
    QVERIFY(m_peer->set(QStringLiteral("/files/a.png"), { { "delayMs", 300 } }));
    httpNetworkManager manager;
    // Atomic because the callbacks run on the download thread while the test reads the counts on
    // its own.
    std::atomic<int> done { 0 };
    std::atomic<int> ok { 0 };
    for (const QString &name : { QStringLiteral("a.png"), QStringLiteral("b.png") }) {
        httpFileRequest request;
        request.url = url(QStringLiteral("/files/") + name);
        request.path = m_dir.filePath(QStringLiteral("got-") + name);
        request.callback = [&done, &ok](const httpFileResult &r) {
            // Must come before the count of finished downloads. The test waits for done to reach 2
            // and then reads ok; the other way round it could read ok before the last one was
            // added.
            ok += r.ok;
            ++done;
        };
        manager.downloadFile(request);
    }
    // Checked right after both requests: the second one joined the first one's thread instead of
    // getting its own.
    QCOMPARE(manager.findChildren<DownloadFileThread *>().size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(done.load(), 2, 30000);
    QCOMPARE(ok.load(), 2);
    QCOMPARE(QFileInfo(m_dir.filePath(QStringLiteral("got-b.png"))).size(), 200000);
    // Finishing the queue has not added a second thread object either.
    QCOMPARE(manager.findChildren<DownloadFileThread *>().size(), 1);
}

QTEST_MAIN(tst_HttpNetworkManager)
#include "tst_httpnetworkmanager.moc"
