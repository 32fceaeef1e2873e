// Resuming after SIGKILL: the transfer host (bin/peers/cloudhost) is killed during a 20 MiB download
// or after the second part of an upload, started again, and must finish with the right bytes.
#include "cloudhostprocess.h"
#include "httppeerprocess.h"
#include "transferfixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace cloudtest;

namespace {
// Upper limit in milliseconds for the polling waits. They end as soon as their condition holds, so
// a large value costs time only when a test fails.
constexpr int kBound = 60000;
constexpr qint64 kDownloadSize = 20 * 1048576;
const QString kDownloadPath = QStringLiteral("/gateway/basic/uploader/download");
const QString kPart = QStringLiteral("/gateway/basic/oss/continue/upload/oss");

QString cloudCache(const QString &home)
{
    return home + QStringLiteral("/data/cloudhost/cloudCache");
}

// Searches all subfolders and includes hidden files, so leftovers of any name are found. A folder
// that does not exist gives an empty list, which counts as nothing left.
QStringList filesUnder(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}
} // namespace

// One peer process serves all cases, while each case has a home folder of its own. That folder is
// the only thing handed from a killed host to its successor, so whatever the second host knows it
// must have read from disk.
class tst_CloudHost : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void killedDownloadResumes_data();
    void killedDownloadResumes();
    void killedUploadResumesAfterItsParts();

private:
    std::unique_ptr<CloudHostProcess> startHost(const QString &home);

    std::unique_ptr<HttpPeerProcess> m_peer;
    QByteArray m_bytes;
    QString m_md5;
};

// The peer makes the file's content from seed 9, and patternBytes makes the same bytes here
// without a transfer. The final MD5 comparisons depend on the two agreeing.
void tst_CloudHost::initTestCase()
{
    m_peer = std::make_unique<HttpPeerProcess>(QStringLiteral(CLOUDAPI_SCRIPT));
    QVERIFY(m_peer->start());
    QJsonObject file { { QStringLiteral("fileId"), QStringLiteral("900") }, { QStringLiteral("totalSize"), double(kDownloadSize) },
                       { QStringLiteral("contentSeed"), 9 } };
    QVERIFY(m_peer->command({ { QStringLiteral("cmd"), QStringLiteral("seed") }, { QStringLiteral("files"), QJsonArray { file } } }));
    m_bytes = patternBytes(9, kDownloadSize);
    m_md5 = md5Of(m_bytes);
}

// Returns null when the process does not start, which the callers check, since QVERIFY cannot be
// used in a function that returns a value. Each new process gets the peer's address first, before
// any transfer command.
std::unique_ptr<CloudHostProcess> tst_CloudHost::startHost(const QString &home)
{
    auto host = std::make_unique<CloudHostProcess>(QStringLiteral(CLOUDHOST_PROGRAM), home);
    if (!host->start())
        return nullptr;
    host->command(QStringLiteral("host"), { { QStringLiteral("host"), QStringLiteral("http://%1/gateway").arg(m_peer->origin()) } });
    return host;
}

void tst_CloudHost::killedDownloadResumes_data()
{
    QTest::addColumn<QString>("point");
    QTest::addColumn<qint64>("killAt"); // bytes in the data file
    QTest::newRow("after the first record") << "record" << qint64(0);
    QTest::newRow("while a range is held") << "held" << qint64(0);
    QTest::newRow("inside the first range") << "first" << qint64(0);
    // KILL_SEED repeats the points of an earlier run.
    const quint32 seed = qEnvironmentVariableIsSet("KILL_SEED") ? quint32(qEnvironmentVariableIntValue("KILL_SEED"))
                                                                : QRandomGenerator::global()->generate();
    qInfo() << "random kill points from seed" << seed;
    // A generator of its own makes the three points depend on the seed alone, so setting KILL_SEED
    // to the logged number repeats them.
    QRandomGenerator random(seed);
    for (int i = 1; i <= 3; ++i)
        QTest::addRow("inside a body, random point %d", i) << "random" << qint64(random.bounded(1, int(kDownloadSize / 2))); // far from the end: a late kill must not find it finished
}

void tst_CloudHost::killedDownloadResumes()
{
    QFETCH(QString, point);
    QFETCH(qint64, killAt);
    QVERIFY(m_peer->reset());
    QTemporaryDir home;
    const QString target = home.path() + QStringLiteral("/Downloads");
    QVERIFY(QDir().mkpath(target));
    const QString dataPath = target + QStringLiteral("/lecture.mp4");
    const QString records = cloudCache(home.path()) + QStringLiteral("//downloadCache");
    const QString path = kDownloadPath + QStringLiteral("?id=900");
    // The peer's request log outlives reset, as the upload case shows by counting across one, so
    // requests are counted from this mark rather than from zero.
    const int before = m_peer->requests(path).size();
    // Three requests are answered and the fourth is held, which is why the wait below looks for
    // the mark plus four.
    if (point == QLatin1String("held"))
        QVERIFY(m_peer->set(path, { { QStringLiteral("hold"), 1 }, { QStringLiteral("holdSkip"), 3 } }));
    // A slow body keeps the transfer running long enough for the kill to land inside it.
    if (point == QLatin1String("random") || point == QLatin1String("first"))
        QVERIFY(m_peer->set(path, { { QStringLiteral("slowBody"), true } }));

    std::unique_ptr<CloudHostProcess> host = startHost(home.path());
    QVERIFY(host);
    host->command(QStringLiteral("download"), { { QStringLiteral("id"), QStringLiteral("900") }, { QStringLiteral("name"), QStringLiteral("lecture.mp4") },
                                                { QStringLiteral("size"), double(kDownloadSize) }, { QStringLiteral("md5"), m_md5 },
                                                { QStringLiteral("folder"), target } });
    // Killing waits for both a record on disk and a full block of 1048576 bytes in the data file,
    // so there is real progress to resume from.
    if (point == QLatin1String("record"))
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(records).entryList(QDir::Files).isEmpty() && QFileInfo(dataPath).size() >= 1048576, kBound);
    else if (point == QLatin1String("first"))
        QVERIFY(m_peer->waitForRequests(path, before + 1));
    else if (point == QLatin1String("held"))
        QTRY_VERIFY_WITH_TIMEOUT(m_peer->requests(path).size() >= before + 4, kBound);
    else
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(dataPath).size() >= killAt, kBound);
    host->kill();
    qInfo() << "killed with" << QFileInfo(dataPath).size() << "bytes in the file, aimed at" << killAt;
    // The host has reported no message yet. Without this check a transfer that had already
    // finished would make the resume test pass without resuming anything.
    QVERIFY(host->lines(QStringLiteral("message")).isEmpty()); // it had not finished
    QVERIFY(m_peer->reset()); // a held answer stays held for good: the killed host never reads it

    // The same home folder is used again, so the new process finds the records and the partial
    // file of the killed one.
    host = startHost(home.path());
    QVERIFY(host);
    const QJsonObject loaded = host->command(QStringLiteral("loadCache"));
    QCOMPARE(loaded.value(QStringLiteral("downloads")).toInt(), 1);
    QVERIFY(host->lines(QStringLiteral("message")).value(0).value(QStringLiteral("id")).toInt() == 1014);
    // Row 0 is the single download that loadCache has just reported. The test starts it explicitly
    // and then waits for message 1013.
    host->command(QStringLiteral("start"), { { QStringLiteral("queue"), QStringLiteral("download") }, { QStringLiteral("row"), 0 } });
    QVERIFY(host->waitFor([](const QJsonObject &line) { return line.value(QStringLiteral("id")).toInt() == 1013; }));
    // The hash of the whole file shows that no range was skipped, doubled or written at the wrong
    // offset where the two runs meet.
    QCOMPARE(md5Of(readAll(dataPath)), m_md5);
    QCOMPARE(QFileInfo(dataPath).size(), kDownloadSize);
    // After finishing, the resume record must be gone, a copy named by its MD5 must be in the file
    // cache, and the download folder must hold the target file alone, without a partial one beside
    // it.
    QVERIFY(filesUnder(records).isEmpty());
    QCOMPARE(md5Of(readAll(cloudCache(home.path()) + QStringLiteral("/fileCache/") + m_md5 + QStringLiteral(".mp4"))), m_md5);
    QCOMPARE(QDir(target).entryList(QDir::Files), QStringList { QStringLiteral("lecture.mp4") });
}

void tst_CloudHost::killedUploadResumesAfterItsParts()
{
    QVERIFY(m_peer->reset());
    QTemporaryDir home;
    // 2621440 bytes are two and a half blocks, so the upload has parts of 1048576, 1048576 and
    // 524288 bytes.
    const QByteArray bytes = patternBytes(31, 2621440);
    const QString local = home.path() + QStringLiteral("/talk.bin");
    QVERIFY(writeAll(local, bytes));
    const int before = m_peer->requests(kPart).size();
    // Parts 1 and 2 are answered and the third is held, so the kill comes when exactly two parts
    // are known to be stored.
    QVERIFY(m_peer->set(kPart, { { QStringLiteral("hold"), 1 }, { QStringLiteral("holdSkip"), 2 } }));

    std::unique_ptr<CloudHostProcess> host = startHost(home.path());
    QVERIFY(host);
    host->command(QStringLiteral("upload"), { { QStringLiteral("path"), local }, { QStringLiteral("folder"), QStringLiteral("0") } });
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->requests(kPart).size() >= before + 3, kBound); // part 3 is held
    host->kill();
    QVERIFY(m_peer->reset()); // part 3 is never stored: its sender is gone

    host = startHost(home.path());
    QVERIFY(host);
    QCOMPARE(host->command(QStringLiteral("loadCache")).value(QStringLiteral("uploads")).toInt(), 1);
    host->command(QStringLiteral("start"), { { QStringLiteral("queue"), QStringLiteral("upload") }, { QStringLiteral("row"), 0 } });
    QVERIFY(host->waitFor([](const QJsonObject &line) { return line.value(QStringLiteral("id")).toInt() == 1021; }));

    // Waits for the one request that the second run should add. The exact count below then fails
    // if parts 1 or 2 were sent again.
    QVERIFY(m_peer->waitForRequests(kPart, before + 4));
    const QList<QJsonObject> parts = m_peer->requests(kPart).mid(before);
    QCOMPARE(parts.size(), 4); // 1, 2 and the held 3 before the kill; 3 again after it
    const QJsonObject last = parts.last().value(QStringLiteral("form")).toObject();
    QCOMPARE(last.value(QStringLiteral("part")).toString(), QStringLiteral("3"));
    // Part 3 starts at 2 times 1048576, which is 2097152. Its hash proves that the resumed host
    // read from that offset and sent the remaining 524288 bytes, not the start of the file.
    QCOMPARE(last.value(QStringLiteral("file")).toObject().value(QStringLiteral("md5")).toString(), md5Of(bytes.mid(2097152)));
    // The latest query for an existing upload must carry the MD5 of the whole file, not of the
    // part that remains.
    const QJsonObject has = m_peer->requests(QStringLiteral("/gateway/basic/oss/get/has/upload")).last();
    QVERIFY(has.value(QStringLiteral("body")).toString().contains(md5Of(bytes)));

    QList<int> ids;
    // These lines belong to the second process only. It must report exactly two messages in this
    // order, and the first must give the full file size rather than what was left to send.
    for (const QJsonObject &line : host->lines(QStringLiteral("message")))
        ids << line.value(QStringLiteral("id")).toInt();
    QCOMPARE(ids, (QList<int> { 1002, 1021 }));
    QCOMPARE(host->lines(QStringLiteral("message")).at(0).value(QStringLiteral("payload")).toObject().value(QStringLiteral("fileSize")).toDouble(),
             2621440.0);
    // A finished upload leaves one history record, and its resume record is removed, so a later
    // start would not load it again.
    QCOMPARE(QDir(cloudCache(home.path()) + QStringLiteral("//historyCache")).entryList(QDir::Files).size(), 1);
    QVERIFY(filesUnder(cloudCache(home.path()) + QStringLiteral("//uploadCache")).isEmpty());
}

QTEST_GUILESS_MAIN(tst_CloudHost)
#include "tst_cloudhost.moc"
