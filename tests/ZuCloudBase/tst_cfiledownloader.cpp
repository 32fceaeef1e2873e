// The download task against the cloud API stand-in: range values, one connection per transfer,
// refused ranges (200, short, reset) and ranges past the reply limits, the MD5 check, restoring from a record, pause and cancel.
#include "ccloudutil.h"
#include "cfiledownloader.h"
#include "cfiletransfercache.h"
#include "httppeerprocess.h"
#include "messagecapture.h"
#include "replylimits.h"
#include "transferfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace cloudtest;

namespace {
// Milliseconds for each polling wait, which ends early once its condition holds.
constexpr int kBound = 30000;
const QString kDownloadPath = QStringLiteral("/gateway/basic/uploader/download");
}

class tst_CFileDownloader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void fetchesInRangesOnOneConnection();
    void refusedRangeFailsWithoutCorruption_data();
    void refusedRangeFailsWithoutCorruption();
    void rangePastTheLimitsFailsAndRetries_data();
    void rangePastTheLimitsFailsAndRetries();
    void wrongMd5FailsAndRetriesFromZero();
    void emptyFileFinishesWithoutRequest();
    void freeNameKeepsCompleteSuffix_data();
    void freeNameKeepsCompleteSuffix();
    void restoredTaskAgreesWithItsFile_data();
    void restoredTaskAgreesWithItsFile();
    void pauseKeepsRangeInFlightAndResumeGoesOn();
    void cancelRemovesOnlyItsOwnFiles();
    void cloudNamesStayInTheirFolders();

private:
    // The task is a child of the test object, so it lives until the run ends and callers do not
    // delete it.
    CFileDownloader *makeTask(const QString &id, const QString &name, qint64 size, const QString &md5);
    QString rangeOf(const QJsonObject &request) const;
    QStringList ranges(const QString &id);
    void seed(const QString &id, qint64 size, int contentSeed);

    QTemporaryDir m_home;
    QString m_folder;
    std::unique_ptr<HttpPeerProcess> m_peer;
};

void tst_CFileDownloader::initTestCase()
{
    // Comes first, so that the record and cache folders asked of CCloudUtil later lie inside the
    // temporary directory and not in the user's own home.
    usePrivateXdg(m_home);
    m_peer = std::make_unique<HttpPeerProcess>(QStringLiteral(CLOUDAPI_SCRIPT));
    QVERIFY(m_peer->start());
    CNetWorkHandle::setClientHost(QStringLiteral("http://%1/gateway").arg(m_peer->origin()), QString());
}

void tst_CFileDownloader::init()
{
    QVERIFY(m_peer->reset());
    m_folder = m_home.path() + QStringLiteral("/dl/") + QString::fromLatin1(QTest::currentTestFunction());
    // The tag is null for a test without data rows. With one, "short body" gives a subfolder
    // short_body, so rows that use the same file name do not meet each other's files.
    if (QTest::currentDataTag())
        m_folder += QLatin1Char('/') + QString::fromUtf8(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    QVERIFY(QDir().mkpath(m_folder));
    // Records left by an earlier test would break the checks that this folder is empty or that a
    // record is gone.
    QDir(CCloudUtil::getDownloadPath()).removeRecursively();
}

// The contentSeed must be the number the test gives to patternBytes(), or the expected bytes and
// MD5 will not match what is served.
void tst_CFileDownloader::seed(const QString &id, qint64 size, int contentSeed)
{
    // JSON numbers are doubles, which hold whole numbers exactly up to 2^53, far above the sizes
    // used here.
    QJsonObject file { { QStringLiteral("fileId"), id }, { QStringLiteral("fileName"), QStringLiteral("x.bin") },
                       { QStringLiteral("totalSize"), double(size) }, { QStringLiteral("contentSeed"), contentSeed } };
    QVERIFY(m_peer->command({ { QStringLiteral("cmd"), QStringLiteral("seed") },
                              { QStringLiteral("files"), QJsonArray { file } } }));
}

CFileDownloader *tst_CFileDownloader::makeTask(const QString &id, const QString &name, qint64 size, const QString &md5)
{
    CLOUD_FILE file;
    file.fileId = id;
    file.fileName = name;
    file.fileSize = size;
    file.fileMd5 = md5;
    // This is the path asked for. The task may settle on another, so tests that depend on it read
    // downloadInfo().filePath back.
    file.filePath = m_folder + QLatin1Char('/') + name;
    auto *task = new CFileDownloader(this);
    task->setTaskId(id);
    task->addTask(file);
    return task;
}

// Headers are recorded as name and value pairs. The name is compared without regard to case, as
// HTTP demands, and a request without the header gives an empty string.
QString tst_CFileDownloader::rangeOf(const QJsonObject &request) const
{
    for (const QJsonValue &header : request.value(QStringLiteral("headers")).toArray()) {
        if (header.toArray().at(0).toString().compare(QLatin1String("Range"), Qt::CaseInsensitive) == 0)
            return header.toArray().at(1).toString();
    }
    return QString();
}

// Keeps one entry for each request, in recorded order, with an empty one where no Range was sent.
// The list can therefore be compared whole, and an extra or a plain request shows up.
QStringList tst_CFileDownloader::ranges(const QString &id)
{
    QStringList values;
    for (const QJsonObject &request : m_peer->requests(kDownloadPath + QStringLiteral("?id=") + id))
        values << rangeOf(request);
    return values;
}

void tst_CFileDownloader::fetchesInRangesOnOneConnection()
{
    seed(QStringLiteral("21"), 2500000, 1);
    const QByteArray expected = patternBytes(1, 2500000);
    const QString md5 = md5Of(expected);
    CFileDownloader *task = makeTask(QStringLiteral("21"), QStringLiteral("lesson.docx"), 2500000, md5);
    QVERIFY(task->start());
    QTRY_COMPARE_WITH_TIMEOUT(task->status(), int(QmlEnum::Task_Complete), kBound);

    // Ranges are 1048576 bytes long with inclusive ends. 2500000 bytes make two full ranges and a
    // last one of 402848, which ends at 2499999.
    QCOMPARE(ranges(QStringLiteral("21")),
             (QStringList { QStringLiteral("bytes=0-1048575"), QStringLiteral("bytes=1048576-2097151"),
                            QStringLiteral("bytes=2097152-2499999") }));
    // Each request carries the number of the connection it came in on; one distinct value means
    // the ranges shared a single connection.
    QSet<int> connections;
    for (const QJsonObject &request : m_peer->requests(kDownloadPath + QStringLiteral("?id=21")))
        connections.insert(request.value(QStringLiteral("connection")).toInt());
    QCOMPARE(connections.size(), 1);
    QCOMPARE(readAll(m_folder + QStringLiteral("/lesson.docx")), expected);
    // A finished download is also kept in the file cache, named by its MD5 plus the suffix of the
    // original name.
    QCOMPARE(readAll(CCloudUtil::getFileCachePath() + QLatin1Char('/') + md5 + QStringLiteral(".docx")), expected);
    // The record must be gone after completion; hidden files are listed as well, so a leftover
    // under a dotted name would be found.
    QVERIFY(QDir(CCloudUtil::getDownloadPath()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void tst_CFileDownloader::refusedRangeFailsWithoutCorruption_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("200 in place of 206") << "full200";
    QTest::newRow("short body") << "short";
    QTest::newRow("reset inside the body") << "reset";
}

void tst_CFileDownloader::refusedRangeFailsWithoutCorruption()
{
    QFETCH(QString, fault);
    // The first character of the tag is appended as its character code: '2' gives 350, 's' gives
    // 3115 and 'r' gives 3114. Each row so has its own id, but a new row starting with the same
    // letter as another would share one.
    const QString id = QStringLiteral("3") + QString::number(QTest::currentDataTag()[0]);
    seed(id, 2500000, 2);
    const QByteArray expected = patternBytes(2, 2500000);
    const QString path = kDownloadPath + QStringLiteral("?id=") + id;
    // The second range is held, then answered with the fault.
    QVERIFY(m_peer->set(path, { { QStringLiteral("hold"), 1 }, { QStringLiteral("holdSkip"), 1 } }));
    CFileDownloader *task = makeTask(id, QStringLiteral("f.bin"), 2500000, md5Of(expected));
    QVERIFY(task->start());
    // The fault may be set only once the second range has been recorded; set earlier, it could
    // strike the first one.
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->requests(path).size() >= 2, kBound);
    // One fault only, so that the retry further down gets a proper answer.
    QVERIFY(m_peer->set(path, { { QStringLiteral("fault"), fault }, { QStringLiteral("faultTimes"), 1 } }));
    QVERIFY(m_peer->command({ { QStringLiteral("cmd"), QStringLiteral("release") }, { QStringLiteral("path"), path } }));
    QTRY_COMPARE_WITH_TIMEOUT(task->status(), int(QmlEnum::Task_Error), kBound);
    QCOMPARE(task->errorCode(), int(QmlEnum::Error_Trans));
    QCOMPARE(task->errorString(), QStringLiteral("download failed"));
    // The file holds exactly the first range: no byte of the faulty reply may stay, even where
    // part of its body had arrived.
    QCOMPARE(readAll(task->downloadInfo().filePath), expected.left(1048576));
    CFileTransferCache record;
    // The record on disk must agree with the file, because a task restored from it continues at
    // receivedSize.
    QVERIFY(record.open(task->recordPath(), QIODevice::ReadOnly));
    Download_Info info;
    QVERIFY(record.read(info));
    QCOMPARE(info.receivedSize, qint64(1048576));

    task->retry();
    QTRY_COMPARE_WITH_TIMEOUT(task->status(), int(QmlEnum::Task_Complete), kBound);
    QCOMPARE(readAll(task->downloadInfo().filePath), expected);
    // After the first range, the second appears twice, once failed and once retried. The retry
    // goes on at 1048576 and does not fetch the good part again.
    QCOMPARE(ranges(id).mid(1), (QStringList { QStringLiteral("bytes=1048576-2097151"), QStringLiteral("bytes=1048576-2097151"),
                                               QStringLiteral("bytes=2097152-2499999") }));
}

// A range read whole at its end: one that drips, says it is longer than asked, or has no end is given up
// as a network failure, and the file keeps only the ranges before it.
void tst_CFileDownloader::rangePastTheLimitsFailsAndRetries_data()
{
    QTest::addColumn<QJsonObject>("knobs");
    // The rows come from a shared list of breaches, built for a reader that expects 1048576 bytes,
    // the length of one full range.
    for (const replylimits::Breach &breach : replylimits::readerBreaches(1048576))
        QTest::newRow(breach.name) << breach.knobs;
}

void tst_CFileDownloader::rangePastTheLimitsFailsAndRetries()
{
    QFETCH(QJsonObject, knobs);
    // The row names come from elsewhere, so the id is made from a hash of the name to keep rows
    // apart.
    const QString id = QStringLiteral("7") + QString::number(qHash(QByteArray(QTest::currentDataTag())));
    seed(id, 2500000, 4);
    const QByteArray expected = patternBytes(4, 2500000);
    const QString path = kDownloadPath + QStringLiteral("?id=") + id;
    testsupport::MessageCapture capture;
    // A named object, so it lasts until the test returns and covers the retry as well.
    const replylimits::ShortDeadline deadline(knobs);
    QVERIFY(m_peer->set(path, knobs));
    CFileDownloader *task = makeTask(id, QStringLiteral("l.bin"), 2500000, md5Of(expected));
    QVERIFY(task->start());
    // This wait is stretched by kSlowdown, since some of these replies end only when a deadline
    // runs out.
    QTRY_COMPARE_WITH_TIMEOUT(task->status(), int(QmlEnum::Task_Error), kBound * testsupport::kSlowdown);
    // The status alone would not tell why the task failed; the warning shows that the reply guard
    // ended the transfer.
    QVERIFY(replylimits::hasGuardAbort(capture.lines(QtWarningMsg)));
    QCOMPARE(task->errorCode(), int(QmlEnum::Error_Trans));
    QCOMPARE(task->errorString(), QStringLiteral("download failed"));
    // Here the knobs hit the very first range, so there is nothing before it to keep.
    QCOMPARE(QFileInfo(task->downloadInfo().filePath).size(), qint64(0));

    // Takes the knobs away so that the retry is served normally. The seeded file has to outlast
    // this reset, because it is not seeded again.
    QVERIFY(m_peer->reset());
    task->retry();
    QTRY_COMPARE_WITH_TIMEOUT(task->status(), int(QmlEnum::Task_Complete), kBound);
    QCOMPARE(readAll(task->downloadInfo().filePath), expected);
}

// The bytes arrive whole and only the sum is wrong. Nothing tells which range is bad, so file and
// count both go back to 0 and the retry starts over, unlike after a refused range.
void tst_CFileDownloader::wrongMd5FailsAndRetriesFromZero()
{
    seed(QStringLiteral("41"), 1500000, 3);
    CFileDownloader *task = makeTask(QStringLiteral("41"), QStringLiteral("m.bin"), 1500000,
                                     QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    QVERIFY(task->start());
    QTRY_COMPARE_WITH_TIMEOUT(task->status(), int(QmlEnum::Task_Error), kBound);
    QCOMPARE(task->errorCode(), int(QmlEnum::Error_Trans));
    QCOMPARE(QFileInfo(task->downloadInfo().filePath).size(), qint64(0));
    QCOMPARE(task->downloadInfo().receivedSize, qint64(0));
    // A file that failed its check must not enter the cache, where it would be stored under an MD5
    // it does not have.
    QVERIFY(!QFileInfo::exists(CCloudUtil::getFileCachePath() + QStringLiteral("/0123456789ABCDEF0123456789ABCDEF.bin")));
    task->retry();
    // 1500000 bytes take two ranges, so the third request, at index 2, is the first one of the
    // retry.
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->requests(kDownloadPath + QStringLiteral("?id=41")).size() >= 3, kBound);
    QCOMPARE(ranges(QStringLiteral("41")).at(2), QStringLiteral("bytes=0-1048575"));
    // The sum is wrong again, so the task ends in the same error. Waiting for it keeps this
    // transfer from running on into the next test.
    QTRY_COMPARE_WITH_TIMEOUT(task->status(), int(QmlEnum::Task_Error), kBound);
}

void tst_CFileDownloader::emptyFileFinishesWithoutRequest()
{
    QJsonObject file { { QStringLiteral("fileId"), QStringLiteral("50") }, { QStringLiteral("contentText"), QString() } };
    QVERIFY(m_peer->command({ { QStringLiteral("cmd"), QStringLiteral("seed") },
                              { QStringLiteral("files"), QJsonArray { file } } }));
    CFileDownloader *task = makeTask(QStringLiteral("50"), QStringLiteral("empty.txt"), 0, md5Of(QByteArray()));
    QVERIFY(task->start());
    // Compared at once without polling: with nothing to fetch, start() itself must bring the task
    // to completion.
    QCOMPARE(task->status(), int(QmlEnum::Task_Complete));
    // The user still gets a file, though no byte was transferred.
    QVERIFY(QFileInfo(m_folder + QStringLiteral("/empty.txt")).isFile());
    QVERIFY(m_peer->requests(kDownloadPath + QStringLiteral("?id=50")).isEmpty());
}

void tst_CFileDownloader::freeNameKeepsCompleteSuffix_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("free name stays") << QStringList() << "a.tar.gz" << "a.tar.gz";
    // The counter goes before the first dot of the suffix, giving a(1).tar.gz and not a.tar(1).gz.
    QTest::newRow("double suffix") << QStringList { "a.tar.gz" } << "a.tar.gz" << "a(1).tar.gz";
    QTest::newRow("no suffix") << QStringList { "notes" } << "notes" << "notes(1)";
    // Numbers already taken are passed over: with report.pdf and report(1).pdf present, 2 is the
    // first free one.
    QTest::newRow("counter goes on") << QStringList { "report.pdf", "report(1).pdf" } << "report.pdf"
                                     << "report(2).pdf";
}

void tst_CFileDownloader::freeNameKeepsCompleteSuffix()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, name);
    QFETCH(QString, chosen);
    for (const QString &file : existing)
        QVERIFY(writeAll(m_folder + QLatin1Char('/') + file, "x"));
    QCOMPARE(CFileDownloader::freeFileName(m_folder + QLatin1Char('/') + name), m_folder + QLatin1Char('/') + chosen);
}

void tst_CFileDownloader::restoredTaskAgreesWithItsFile_data()
{
    QTest::addColumn<qint64>("recorded");
    QTest::addColumn<int>("goodBytes");
    QTest::addColumn<int>("junkBytes");
    QTest::addColumn<QString>("firstRange");
    // The file has 1348576 bytes but the record vouches for 1048576 only. The 300000 beyond it are
    // dropped and the download goes on at the recorded count.
    QTest::newRow("bytes past the record are cut") << qint64(1048576) << 1048576 << 300000
                                                   << "bytes=1048576-2097151";
    // The record claims 2097152 bytes but 700000 are on disk, so the file wins. The next range is
    // a full one from there, ending at 700000 + 1048576 - 1 = 1748575, and is not aligned to
    // multiples of the range length.
    QTest::newRow("a shorter file lowers the record") << qint64(2097152) << 700000 << 0 << "bytes=700000-1748575";
}

void tst_CFileDownloader::restoredTaskAgreesWithItsFile()
{
    QFETCH(qint64, recorded);
    QFETCH(int, goodBytes);
    QFETCH(int, junkBytes);
    QFETCH(QString, firstRange);
    const QString id = recorded == 1048576 ? QStringLiteral("61") : QStringLiteral("62");
    seed(id, 3000000, 4);
    const QByteArray expected = patternBytes(4, 3000000);
    const QString dataPath = m_folder + QStringLiteral("/r.bin");
    // The junk is a run of 'J' in place of the pattern, so any of it left in the file would spoil
    // the final comparison.
    QVERIFY(writeAll(dataPath, expected.left(goodBytes) + QByteArray(junkBytes, 'J')));
    Download_Info info;
    info.fileId = id;
    info.fileName = QStringLiteral("r.bin");
    info.filePath = dataPath;
    info.fileMd5 = md5Of(expected);
    info.totalSize = 3000000;
    info.receivedSize = recorded;
    // The record is named after the file id, in the folder where running tasks keep theirs.
    const QString recordPath = CCloudUtil::getDownloadPath() + QLatin1Char('/') + id + QStringLiteral(".dat");
    {
        CFileTransferCache cache;
        // The inner block ends this object's life before the task opens the same record.
        QVERIFY(cache.open(recordPath, QIODevice::ReadWrite | QIODevice::Truncate));
        QVERIFY(cache.write(info));
    }
    auto *task = new CFileDownloader(this);
    QVERIFY(task->addCache(recordPath));
    // Restoring does not start the transfer: the task stands still, with its id read from the
    // record, until start() is called.
    QCOMPARE(task->status(), int(QmlEnum::Task_Stopping));
    QCOMPARE(task->taskId(), id);
    QVERIFY(task->start());
    QTRY_COMPARE_WITH_TIMEOUT(task->status(), int(QmlEnum::Task_Complete), kBound);
    // value(0) gives an empty string if no request was made, so the comparison fails cleanly where
    // at(0) would assert.
    QCOMPARE(ranges(id).value(0), firstRange);
    QCOMPARE(task->downloadInfo().filePath, dataPath); // a restored task keeps its path
    QCOMPARE(readAll(dataPath), expected);
    QVERIFY(!QFileInfo::exists(recordPath));
}

void tst_CFileDownloader::pauseKeepsRangeInFlightAndResumeGoesOn()
{
    seed(QStringLiteral("71"), 2500000, 5);
    const QByteArray expected = patternBytes(5, 2500000);
    const QString path = kDownloadPath + QStringLiteral("?id=71");
    // The first request passes and the second is held, which leaves the task with one range stored
    // and one in flight.
    QVERIFY(m_peer->set(path, { { QStringLiteral("hold"), 1 }, { QStringLiteral("holdSkip"), 1 } }));
    CFileDownloader *task = makeTask(QStringLiteral("71"), QStringLiteral("p.bin"), 2500000, md5Of(expected));
    QVERIFY(task->start());
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->requests(path).size() >= 2, kBound);
    task->pause();
    task->resume(); // the second range is still in flight: nothing new is sent
    task->pause();
    QVERIFY(m_peer->command({ { QStringLiteral("cmd"), QStringLiteral("release") }, { QStringLiteral("path"), path } }));
    // Pausing does not throw away the range in flight: once released it is stored and counted,
    // which gives 2 * 1048576 = 2097152.
    QTRY_COMPARE_WITH_TIMEOUT(task->downloadInfo().receivedSize, qint64(2097152), kBound);
    QCOMPARE(task->status(), int(QmlEnum::Task_Pausing));
    // Still two requests: the resume in between sent no duplicate, and the pause kept the third
    // range from being asked for.
    QCOMPARE(m_peer->requests(path).size(), 2);
    task->resume();
    QTRY_COMPARE_WITH_TIMEOUT(task->status(), int(QmlEnum::Task_Complete), kBound);
    // One more request fetches the last 402848 bytes, so nothing was transferred twice.
    QCOMPARE(m_peer->requests(path).size(), 3);
    QCOMPARE(readAll(m_folder + QStringLiteral("/p.bin")), expected);
}

void tst_CFileDownloader::cancelRemovesOnlyItsOwnFiles()
{
    seed(QStringLiteral("81"), 2500000, 6);
    const QString path = kDownloadPath + QStringLiteral("?id=81");
    QVERIFY(m_peer->set(path, { { QStringLiteral("hold"), 1 }, { QStringLiteral("holdSkip"), 1 } }));
    CFileDownloader *task = makeTask(QStringLiteral("81"), QStringLiteral("c.bin"), 2500000, QString());
    QVERIFY(task->start());
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->requests(path).size() >= 2, kBound);
    // The record must exist before the cancel, or the check that it was removed would prove
    // nothing.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(task->recordPath()), kBound);
    task->cancel();
    // State and files are checked right after cancel(), without polling: the clean-up must be
    // finished when the call returns, though a reply is still held.
    QCOMPARE(task->status(), int(QmlEnum::Task_Delete));
    QVERIFY(!QFileInfo::exists(task->recordPath()));
    QVERIFY(!QFileInfo::exists(m_folder + QStringLiteral("/c.bin")));
    QVERIFY(m_peer->command({ { QStringLiteral("cmd"), QStringLiteral("release") }, { QStringLiteral("path"), path } }));

    // A task cancelled before it started has made no file: the user's file of that name stays.
    QVERIFY(writeAll(m_folder + QStringLiteral("/mine.bin"), "keep"));
    CFileDownloader *waiting = makeTask(QStringLiteral("81"), QStringLiteral("mine.bin"), 2500000, QString());
    waiting->cancel();
    QCOMPARE(readAll(m_folder + QStringLiteral("/mine.bin")), QByteArray("keep"));
}

// Both the id and the name come from the cloud and both become part of a local path: the id names
// the record, the name the downloaded file. Parent folder steps in either must not lead out of the
// folder meant for it.
void tst_CFileDownloader::cloudNamesStayInTheirFolders()
{
    QJsonObject file { { QStringLiteral("fileId"), QStringLiteral("../9") }, { QStringLiteral("contentText"), QStringLiteral("hello") } };
    QVERIFY(m_peer->command({ { QStringLiteral("cmd"), QStringLiteral("seed") },
                              { QStringLiteral("files"), QJsonArray { file } } }));
    CFileDownloader *task = makeTask(QStringLiteral("../9"), QStringLiteral("../../evil.txt"), 5, QString());
    // Only the parent folders are compared here; the exact file name is checked after the
    // download.
    QCOMPARE(QFileInfo(task->downloadInfo().filePath).absolutePath(), QFileInfo(m_folder).absoluteFilePath());
    QCOMPARE(QFileInfo(task->recordPath()).absolutePath(), QFileInfo(CCloudUtil::getDownloadPath()).absoluteFilePath());
    QVERIFY(task->start());
    QTRY_COMPARE_WITH_TIMEOUT(task->status(), int(QmlEnum::Task_Complete), kBound);
    // Each slash has become an underscore while the dots stay, so ../../evil.txt turns into
    // .._.._evil.txt, an ordinary file name.
    QCOMPARE(readAll(m_folder + QStringLiteral("/.._.._evil.txt")), QByteArray("hello"));
}

QTEST_GUILESS_MAIN(tst_CFileDownloader)
#include "tst_cfiledownloader.moc"
