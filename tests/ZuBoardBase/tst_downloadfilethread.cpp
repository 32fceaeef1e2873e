// The board's picture downloads through httpNetworkManager against the HTTP stand-in's file route:
// order, kept files, refused addresses (other hosts too) and answers (past 20 MiB or 30 s), and a manager
// destroyed mid-download.
#include "httppeerprocess.h"
#include "replylimits.h"

#include "downloadfilethread.h"
#include "httpnetworkmanager.h"

#include <QDir>
#include <QMutex>
#include <QTemporaryDir>
#include <QtTest>

#include "testfiles.h"

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// Results arrive on the download thread; the test reads them on its own.
class Results
{
public:
    // The lambda keeps a bare pointer to this object, so a Results must outlive the manager it is
    // used with. The tests declare it before the manager, which is therefore destroyed first.
    std::function<void(const httpFileResult &)> callback()
    {
        return [this](const httpFileResult &result) {
            QMutexLocker lock(&m_mutex);
            m_results.append(result);
        };
    }
    // Hands out a copy made under the lock, so a test can index into it while the download thread
    // goes on appending.
    QList<httpFileResult> all()
    {
        QMutexLocker lock(&m_mutex);
        return m_results;
    }
    // Goes through all() for its lock. The QTRY macros poll this until the expected number of
    // results is there.
    int size() { return all().size(); }

private:
    QMutex m_mutex;
    QList<httpFileResult> m_results;
};

} // namespace

class tst_DownloadFileThread : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void downloadsRunOneAfterAnotherInOrder();
    void anExistingFileIsKept();
    void refusedDownloadsWriteNothing_data();
    void refusedDownloadsWriteNothing();
    void destroyingTheManagerEndsItsDownloads();

private:
    httpFileRequest request(const QString &url, const QString &name, Results *results);
    QString fileUrl(const QString &name) const { return QStringLiteral("http://%1/files/%2").arg(m_peer->origin(), name); }

    // Lives as long as the test object, while m_target and m_peer are made anew for each test and
    // each data row.
    QTemporaryDir m_served;
    std::unique_ptr<QTemporaryDir> m_target;
    std::unique_ptr<HttpPeerProcess> m_peer;
};

void tst_DownloadFileThread::init()
{
    // Qt Test runs this before each test function and each data row. A failed check here keeps
    // that test from running.
    QVERIFY(m_served.isValid());
    QVERIFY(writeFile(m_served.filePath(QStringLiteral("a.png")), "first picture"));
    QVERIFY(writeFile(m_served.filePath(QStringLiteral("b.png")), "second picture"));
    QVERIFY(writeFile(m_served.filePath(QStringLiteral("c.svg")), "<svg/>"));
    m_target = std::make_unique<QTemporaryDir>();
    m_peer = std::make_unique<HttpPeerProcess>(
        QStringLiteral(HTTPPEER_SCRIPT), QStringList { QStringLiteral("--files"), m_served.path() });
    QVERIFY(m_peer->start());
    qApp->setProperty("zu-domain", QStringLiteral("http://") + m_peer->origin()); // the platform's host
}

void tst_DownloadFileThread::cleanup()
{
    m_peer.reset();
    // Deleting the QTemporaryDir removes the downloaded files too. The next test or row starts
    // with an empty folder, which its file counts rely on.
    m_target.reset();
}

// The name serves twice: as the file's path below the target folder, and as a JSON object that is
// expected back in the result's data, so a test can tell which request a result belongs to.
httpFileRequest tst_DownloadFileThread::request(const QString &url, const QString &name, Results *results)
{
    return { url, m_target->filePath(name), QJsonObject { { QStringLiteral("name"), name } }, results->callback() };
}

void tst_DownloadFileThread::downloadsRunOneAfterAnotherInOrder()
{
    // The first answer is held back: a download that did not wait for it would report first.
    m_peer->set(QStringLiteral("/files/a.png"), { { QStringLiteral("delayMs"), 1500 } });
    Results results;
    httpNetworkManager manager;
    // All three are requested before the test waits for anything, so b.png and c.svg are already
    // queued while the answer for a.png is still held back.
    for (const QString &name : { QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.svg") })
        manager.downloadFile(request(fileUrl(name), name, &results));
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 3, 30000);
    const QList<httpFileResult> all = results.all();
    const QStringList names { QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.svg") };
    // The position in the list is the order of arrival. With a.png delayed by 1500 ms, a parallel
    // download would put b.png at index 0 and fail the name check there.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(all.at(i).ok);
        QCOMPARE(all.at(i).data.value(QStringLiteral("name")).toString(), names.at(i));
        QCOMPARE(all.at(i).url, fileUrl(names.at(i)));
        QCOMPARE(readFile(all.at(i).path), readFile(m_served.filePath(names.at(i))));
    }
    QCOMPARE(QDir(m_target->path()).entryList(QDir::Files).size(), 3); // no temporary file left behind

    // The thread ended with its queue; a later request starts it again.
    manager.downloadFile(request(fileUrl(QStringLiteral("b.png")), QStringLiteral("again.png"), &results));
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 4, 30000);
    QVERIFY(results.all().last().ok);
}

void tst_DownloadFileThread::anExistingFileIsKept()
{
    // The served a.png holds "first picture", so the content read at the end shows whether the
    // download replaced the file.
    QVERIFY(writeFile(m_target->filePath(QStringLiteral("a.png")), "kept"));
    Results results;
    httpNetworkManager manager;
    manager.downloadFile(request(fileUrl(QStringLiteral("a.png")), QStringLiteral("a.png"), &results));
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 30000);
    // A file that is already there counts as a success, not as a refusal.
    QVERIFY(results.all().first().ok);
    QCOMPARE(readFile(m_target->filePath(QStringLiteral("a.png"))), QByteArray("kept"));
}

// Qt Test calls this before init() runs for the first row, so m_peer is null here and its port is
// unknown. Rows therefore carry the placeholders %1 and %port, which the test fills in.
void tst_DownloadFileThread::refusedDownloadsWriteNothing_data()
{
    QTest::addColumn<QString>("url"); // %1 is the stand-in's host and port, %port its port
    QTest::addColumn<QJsonObject>("knobs"); // of the path /files/x.png
    QTest::addColumn<QString>("target"); // relative to the download folder
    QTest::addColumn<bool>("ok");
    const QJsonObject none;
    QTest::newRow("a file: address") << QStringLiteral("file:///etc/hostname") << none << QStringLiteral("x.png") << false;
    QTest::newRow("an ftp address") << QStringLiteral("ftp://%1/files/a.png") << none << QStringLiteral("x.png") << false;
    QTest::newRow("no address") << QString() << none << QStringLiteral("x.png") << false;
    QTest::newRow("not found") << QStringLiteral("http://%1/files/missing.png") << none << QStringLiteral("x.png") << false;
    // init() writes no x.png into the served folder, so the answers for that path come from the
    // knobs. The body "oops" must not end up in the target file.
    QTest::newRow("a server error")
        << QStringLiteral("http://%1/files/x.png") << QJsonObject { { QStringLiteral("status"), 500 }, { QStringLiteral("body"), QStringLiteral("oops") } } << QStringLiteral("x.png")
        << false;
    QTest::newRow("a redirect to file:") << QStringLiteral("http://%1/files/x.png")
                                         << QJsonObject { { QStringLiteral("location"), QStringLiteral("file:///etc/hostname") } } << QStringLiteral("x.png") << false;
    // 25 * 1024 * 1024 is 26214400 bytes, above the limit of 20971520. The last row sends exactly
    // the limit and must pass, so the limit itself is still allowed.
    QTest::newRow("25 MiB") << QStringLiteral("http://%1/files/x.png")
                            << QJsonObject { { QStringLiteral("bodyBytes"), 25 * 1024 * 1024 } } << QStringLiteral("x.png") << false;
    // The address is good here and the target is not. The missing folder must not be created
    // either, since the check afterwards counts folders too.
    QTest::newRow("a folder that does not exist")
        << QStringLiteral("http://%1/files/a.png") << none << QStringLiteral("missing/x.png") << false;
    // The same stand-in by another name: a host that is neither the platform's nor a resource host.
    QTest::newRow("another host") << QStringLiteral("http://localhost:%port/files/a.png") << none
                                  << QStringLiteral("x.png") << false;
    // The first address is on the platform's host and only the redirect leads away, so checking
    // the requested address alone would let this one through.
    QTest::newRow("a redirect to another host")
        << QStringLiteral("http://%1/files/x.png")
        << QJsonObject { { QStringLiteral("location"), QStringLiteral("http://localhost:%port/files/a.png") } }
        << QStringLiteral("x.png") << false;
    // Uses a.png, a file that is really served, so only the endless answer can be the reason for
    // the refusal.
    QTest::newRow("without end") << QStringLiteral("http://%1/files/a.png")
                                 << QJsonObject { { QStringLiteral("endless"), true } } << QStringLiteral("x.png") << false;
    // Bytes keep coming in this row, so a limit on silence alone would not end it; the download as
    // a whole needs a deadline.
    QTest::newRow("dripping past the deadline")
        << QStringLiteral("http://%1/files/x.png")
        << QJsonObject { { QStringLiteral("dripMs"), 250 }, { QStringLiteral("bodyBytes"), 100000 } }
        << QStringLiteral("x.png") << false;
    // The sound neighbours of the rows above.
    QTest::newRow("a redirect to http") << QStringLiteral("http://%1/files/x.png")
                                        << QJsonObject { { QStringLiteral("location"), QStringLiteral("/files/a.png") } } << QStringLiteral("x.png") << true;
    QTest::newRow("20 MiB") << QStringLiteral("http://%1/files/x.png")
                            << QJsonObject { { QStringLiteral("bodyBytes"), 20 * 1024 * 1024 } } << QStringLiteral("x.png") << true;
}

void tst_DownloadFileThread::refusedDownloadsWriteNothing()
{
    QFETCH(QString, url);
    QFETCH(QJsonObject, knobs);
    QFETCH(QString, target);
    QFETCH(bool, ok);
    const QString port = QString::number(m_peer->port());
    // QFETCH made a local copy, so filling in the port changes this run's knobs and not the stored
    // row.
    if (knobs.contains(QStringLiteral("location")))
        knobs.insert(QStringLiteral("location"), knobs.value(QStringLiteral("location")).toString().replace("%port", port));
    // Knobs belong to a path, so they must go to the one the address ends with: a.png for "without
    // end", x.png for the other rows that have knobs.
    const QString path = QStringLiteral("/files/") + (url.endsWith(QLatin1String("a.png")) ? "a.png" : "x.png");
    if (!knobs.isEmpty())
        QVERIFY(m_peer->set(path, knobs));
    url.replace(QStringLiteral("%port"), port);
    // Needs a name to last until the function ends; an unnamed temporary would be gone before the
    // download starts.
    const replylimits::ShortDeadline deadline(knobs);
    Results results;
    httpNetworkManager manager;
    // Addresses such as the file: one have no %1, and calling arg() on them would only print a
    // warning.
    manager.downloadFile(request(url.contains(QLatin1String("%1")) ? url.arg(m_peer->origin()) : url, target, &results));
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 30000);
    QCOMPARE(results.all().first().ok, ok);
    // Hidden files and folders are listed as well, so a partial file under a temporary name would
    // be counted. A success leaves exactly one entry, the target.
    const QStringList left = QDir(m_target->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QCOMPARE(left.size(), ok ? 1 : 0);
    if (url.contains(QLatin1String("localhost")) || knobs.contains(QStringLiteral("location")))
        QCOMPARE(m_peer->requests(QStringLiteral("/files/a.png")).size(), ok ? 1 : 0); // never asked off the hosts
}

void tst_DownloadFileThread::destroyingTheManagerEndsItsDownloads()
{
    // A minute's delay keeps a.png unanswered for the rest of the test, so b.png is still waiting
    // behind it when the manager goes.
    m_peer->set(QStringLiteral("/files/a.png"), { { QStringLiteral("delayMs"), 60000 } });
    Results results;
    {
        httpNetworkManager manager;
        manager.downloadFile(request(fileUrl(QStringLiteral("a.png")), QStringLiteral("a.png"), &results));
        manager.downloadFile(request(fileUrl(QStringLiteral("b.png")), QStringLiteral("b.png"), &results));
        // Without this wait the manager could be gone before the first download had begun, and the
        // test would not cover ending a running one.
        QVERIFY(m_peer->waitForRequests(QStringLiteral("/files/a.png"), 1));
    } // joins the download thread: nothing may call back afterwards
    // Neither the running download nor the queued one reports, not even as a failure.
    QCOMPARE(results.size(), 0);
    QVERIFY(QDir(m_target->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

QTEST_GUILESS_MAIN(tst_DownloadFileThread)
#include "tst_downloadfilethread.moc"
