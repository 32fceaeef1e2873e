// The upload task against the cloud API stand-in: parts, has-upload answers, a stale record, pause
// with a part in flight, failed parts, replies after cancel and 64-bit sizes.
#include "ccloudfileuploader.h"
#include "ccloudutil.h"
#include "cfiletransfercache.h"
#include "httppeerprocess.h"
#include "messagecapture.h"
#include "replylimits.h"
#include "transferfixture.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace cloudtest;

namespace {
// Longest wait in milliseconds for each QTRY check. A check returns as soon as its condition
// holds, so the size of this bound costs time only when a test fails.
constexpr int kBound = 30000;
// These paths are used both to steer the peer's answers and to look up its requests. They carry
// the /gateway prefix because the peer records the whole request path, while initTestCase gives
// the client a host that already ends in /gateway.
const QString kHasUpload = QStringLiteral("/gateway/basic/oss/get/has/upload");
const QString kInit = QStringLiteral("/gateway/basic/oss/init/uploadId/oss");
const QString kPart = QStringLiteral("/gateway/basic/oss/continue/upload/oss");
const QString kMerge = QStringLiteral("/gateway/basic/oss/merge/oss");
const QString kCancel = QStringLiteral("/gateway/BaseDocument/partupload/cancel.do");
} // namespace

// One peer process and one private home serve all the tests. Tests are kept apart by m_before,
// which hides older requests, and by m_seed, which gives each test its own bytes, MD5 and folder.
class tst_CCloudFileUploader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void newFileGoesUpInParts();
    void heldFileMergesWithoutParts();
    void newUploadIdStartsAgainAtPartOne();
    void pausedPartIsCountedOnceAndNeverSentTwice();
    void failedPartIsSentAgainWithItsNumber();
    void partPastTheLimitsFails_data();
    void partPastTheLimitsFails();
    void repliesAfterCancelChangeNothing();
    void mergeSizesKeep64Bits_data();
    void mergeSizesKeep64Bits();

private:
    QString localFile(const QString &name, const QByteArray &bytes);
    // The task is a child of the test object, so it lives until the whole run ends. Tasks of
    // earlier tests still exist while later ones run.
    CCloudFileUploader *newTask(const QString &path);
    QStringList partNumbers();
    // The peer hands the request body over as text. A body that is not a JSON object gives an
    // empty object, so the comparison that follows fails instead of crashing.
    QJsonObject bodyOf(const QJsonObject &request) const
    {
        return QJsonDocument::fromJson(request.value(QStringLiteral("body")).toString().toUtf8()).object();
    }
    // The requests of path since this test began (the peer keeps those of the whole program).
    QList<QJsonObject> seen(const QString &path) { return m_peer->requests(path).mid(m_before.value(path)); }
    // Lets the peer answer the requests it holds back on path. QVERIFY in a helper returns only
    // from the helper: the test is marked as failed, but its next lines still run.
    void release(const QString &path)
    {
        QVERIFY(m_peer->command({ { QStringLiteral("cmd"), QStringLiteral("release") }, { QStringLiteral("path"), path } }));
    }

    // Declared before the peer and so destroyed after it: the peer is gone before its surroundings
    // are deleted.
    QTemporaryDir m_home;
    std::unique_ptr<HttpPeerProcess> m_peer;
    // Number of requests per path at the start of the current test; seen() skips that many.
    QHash<QString, int> m_before;
    // Raised by init() before each test function and each data row, so the first test works with
    // 11.
    int m_seed = 10;
};

void tst_CCloudFileUploader::initTestCase()
{
    // Has to come before the first task, since the upload, cache and record folders are looked up
    // through CCloudUtil and must lie in the temporary home.
    usePrivateXdg(m_home);
    m_peer = std::make_unique<HttpPeerProcess>(QStringLiteral(CLOUDAPI_SCRIPT));
    QVERIFY(m_peer->start());
    CNetWorkHandle::setClientHost(QStringLiteral("http://%1/gateway").arg(m_peer->origin()), QString());
}

void tst_CCloudFileUploader::init()
{
    QVERIFY(m_peer->reset());
    QVERIFY(m_peer->command({ { QStringLiteral("cmd"), QStringLiteral("seed") } }));
    // Counted after the peer is set up and before the test sends anything. A path left out of this
    // list has no entry, so seen() would return its requests from the whole program; a test that
    // looks at a new path must add it here.
    for (const QString &path : { kHasUpload, kInit, kPart, kMerge, kCancel })
        m_before.insert(path, m_peer->requests(path).size());
    ++m_seed;
}

// The seed is part of the folder, so two tests can use the same file name without meeting. Within
// one test the same name gives the same path.
QString tst_CCloudFileUploader::localFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_home.path() + QStringLiteral("/up/") + QString::number(m_seed) + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).path());
    writeAll(path, bytes);
    return path;
}

CCloudFileUploader *tst_CCloudFileUploader::newTask(const QString &path)
{
    auto *task = new CCloudFileUploader(this);
    // The 6 comes out again as loginFlag in the body of the merge request, where
    // newFileGoesUpInParts checks it.
    task->addTask(path, QStringLiteral("0"), 6);
    return task;
}

// Reads the "part" form field of each part request of this test, in the order the peer lists them.
// A part sent twice shows up twice, which is what the tests for pausing and failing rely on.
QStringList tst_CCloudFileUploader::partNumbers()
{
    QStringList parts;
    for (const QJsonObject &request : seen(kPart))
        parts << request.value(QStringLiteral("form")).toObject().value(QStringLiteral("part")).toString();
    return parts;
}

void tst_CCloudFileUploader::newFileGoesUpInParts()
{
    // 2621440 bytes are two and a half parts of 1048576, so the last part is a short one.
    const QByteArray bytes = patternBytes(m_seed, 2621440);
    const QString md5 = md5Of(bytes);
    CCloudFileUploader *task = newTask(localFile(QStringLiteral("talk.bin"), bytes));
    QVERIFY(task->start());
    QTRY_COMPARE_WITH_TIMEOUT(task->status(), int(QmlEnum::Task_Complete), kBound);

    const QList<QJsonObject> parts = seen(kPart);
    QCOMPARE(parts.size(), 3);
    const qint64 sizes[] = { 1048576, 1048576, 524288 };
    for (int i = 0; i < 3; ++i) {
        const QJsonObject form = parts.at(i).value(QStringLiteral("form")).toObject();
        const QJsonObject file = form.value(QStringLiteral("file")).toObject();
        QCOMPARE(form.value(QStringLiteral("part")).toString(), QString::number(i + 1));
        QCOMPARE(form.value(QStringLiteral("fileName")).toString(), QStringLiteral("talk.bin"));
        // The expected type is "video/" followed by the file's suffix, whatever the file is;
        // failedPartIsSentAgainWithItsNumber expects "video/pdf" in the same way.
        QCOMPARE(file.value(QStringLiteral("contentType")).toString(), QStringLiteral("video/bin"));
        QCOMPARE(qint64(file.value(QStringLiteral("size")).toDouble()), sizes[i]);
        // Part i has to hold the bytes from i * 1048576 on. For i = 2 that is offset 2097152 and
        // 524288 bytes, which end exactly at 2621440. The MD5 shows that the right slice went out,
        // not just one of the right length.
        QCOMPARE(file.value(QStringLiteral("md5")).toString(), md5Of(bytes.mid(i * 1048576, int(sizes[i]))));
    }
    // value(0) gives an empty object when there was no request, so a missing request shows as a
    // failed comparison; at(0) would assert.
    QCOMPARE(bodyOf(seen(kHasUpload).value(0)).value(QStringLiteral("md5")).toString(), md5);
    const QJsonObject merge = bodyOf(seen(kMerge).value(0));
    QCOMPARE(merge.value(QStringLiteral("size")).toDouble(), 2621440.0);
    QCOMPARE(merge.value(QStringLiteral("loginFlag")).toInt(), 6);
    QCOMPARE(merge.value(QStringLiteral("uniqueIdentifier")).toString(), md5);

    const QVariantMap cloud = task->cloudFile();
    QCOMPARE(cloud.value(QStringLiteral("fileSize")).toLongLong(), qint64(2621440));
    QCOMPARE(cloud.value(QStringLiteral("fileMd5")).toString(), md5);
    QVERIFY(!cloud.value(QStringLiteral("fileId")).toString().isEmpty());
    // A finished upload leaves neither its record nor a hidden temporary file. The check covers
    // the whole folder, so a record left by another test would fail it too; this test runs first.
    QVERIFY(QDir(CCloudUtil::getUploadPath()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The finished file is also in the local cache, named by its MD5 and the original suffix.
    QCOMPARE(readAll(CCloudUtil::getFileCachePath() + QLatin1Char('/') + md5 + QStringLiteral(".bin")), bytes);
}

void tst_CCloudFileUploader::heldFileMergesWithoutParts()
{
    const QByteArray bytes = "the platform has these bytes already";
    // contentText is the same text as the local file, so the MD5 in the has-upload request finds
    // this entry.
    QJsonObject held { { QStringLiteral("fileId"), QStringLiteral("7") }, { QStringLiteral("contentText"), QString::fromLatin1(bytes) },
                       { QStringLiteral("accLocation"), QStringLiteral("oss/held") } };
    QVERIFY(m_peer->command({ { QStringLiteral("cmd"), QStringLiteral("seed") }, { QStringLiteral("files"), QJsonArray { held } } }));
    CCloudFileUploader *task = newTask(localFile(QStringLiteral("same.txt"), bytes));
    QVERIFY(task->start());
    QTRY_COMPARE_WITH_TIMEOUT(task->status(), int(QmlEnum::Task_Complete), kBound);
    // The has-upload answer alone leads to the merge: no upload id is asked for and no byte is
    // sent.
    QVERIFY(seen(kPart).isEmpty());
    QVERIFY(seen(kInit).isEmpty());
    QCOMPARE(seen(kMerge).size(), 1);
    // The location of the held file has to travel from the has-upload answer into the merge
    // request, since no part upload could supply one.
    QCOMPARE(bodyOf(seen(kMerge).at(0)).value(QStringLiteral("relativePath")).toString(), QStringLiteral("oss/held"));
}

void tst_CCloudFileUploader::newUploadIdStartsAgainAtPartOne()
{
    // A record of an upload the platform no longer knows ("2"): its parts start again from byte 0.
    const QByteArray bytes = patternBytes(m_seed, 2621440);
    const QString path = localFile(QStringLiteral("stale.bin"), bytes);
    // The record claims that two parts are done: 2 * 1048576 = 2097152 bytes, with part 3 next. A
    // task that went by these numbers would send only the last 524288 bytes under the new upload
    // id.
    UPLOAD_INFO info;
    info.fileName = "stale.bin";
    info.filePath = path.toUtf8();
    info.fileMd5 = md5Of(bytes).toUtf8();
    info.uploadId = "gone";
    info.totalSize = 2621440;
    info.uploadedSize = 2097152;
    info.partNumber = 3;
    info.step = 1;
    // Same naming as the task's own records: the MD5 of the file with ".dat" in the upload folder.
    const QString record = CCloudUtil::getUploadPath() + QLatin1Char('/') + md5Of(bytes) + QStringLiteral(".dat");
    {
        // The inner block ends the writer's life before addCache reads the same path.
        CFileTransferCache cache;
        QVERIFY(cache.open(record, QIODevice::ReadWrite | QIODevice::Truncate));
        QVERIFY(cache.write(info));
    }
    auto *task = new CCloudFileUploader(this);
    QVERIFY(task->addCache(record));
    QCOMPARE(task->status(), int(QmlEnum::Task_Stopping));
    // The step comes from addCache and not from the record, which says 1. The restored task stays
    // put until start() is called.
    QCOMPARE(task->uploadInfo().step, 4);
    QVERIFY(task->start());
    QTRY_COMPARE_WITH_TIMEOUT(task->status(), int(QmlEnum::Task_Complete), kBound);
    QCOMPARE(seen(kInit).size(), 1);
    QCOMPARE(partNumbers(), (QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") }));
    // The part number alone would not show that reading went back to the start of the file; the
    // MD5 of the first 1048576 bytes does.
    QCOMPARE(seen(kPart).at(0).value(QStringLiteral("form")).toObject().value(QStringLiteral("file")).toObject()
                 .value(QStringLiteral("md5")).toString(),
             md5Of(bytes.left(1048576)));
    QVERIFY(!QFileInfo::exists(record));
}

void tst_CCloudFileUploader::pausedPartIsCountedOnceAndNeverSentTwice()
{
    const QByteArray bytes = patternBytes(m_seed, 2621440);
    // holdSkip lets the first part request through and hold keeps back the answer to the next one,
    // so part 1 completes and part 2 stays in flight.
    QVERIFY(m_peer->set(kPart, { { QStringLiteral("hold"), 1 }, { QStringLiteral("holdSkip"), 1 } }));
    CCloudFileUploader *task = newTask(localFile(QStringLiteral("p.bin"), bytes));
    QVERIFY(task->start());
    // The second request reaching the peer means that part 1 has been answered and part 2 is on
    // its way. Pausing earlier would test a different moment.
    QTRY_COMPARE_WITH_TIMEOUT(seen(kPart).size(), 2, kBound);
    task->pause();
    task->resume(); // part 2 is still in flight: nothing new goes out
    task->pause();
    release(kPart);
    // The answer to part 2 arrives while the task is paused and still has to count: part 3 becomes
    // the next one and 2 * 1048576 = 2097152 bytes are done. Counting it twice would give 3145728.
    QTRY_COMPARE_WITH_TIMEOUT(task->uploadInfo().partNumber, 3, kBound);
    QCOMPARE(task->status(), int(QmlEnum::Task_Pausing));
    QCOMPARE(task->uploadInfo().uploadedSize, qint64(2097152));
    CFileTransferCache record;
    // The record on disk has to move on with the task, or a restart from it would send part 2
    // again.
    QVERIFY(record.open(task->recordPath(), QIODevice::ReadOnly));
    UPLOAD_INFO written;
    QVERIFY(record.read(written));
    QCOMPARE(written.partNumber, 3);
    // Part 3 must not go out before resume(), although the answer to part 2 has come in.
    QCOMPARE(seen(kPart).size(), 2);
    task->resume();
    QTRY_COMPARE_WITH_TIMEOUT(task->status(), int(QmlEnum::Task_Complete), kBound);
    QCOMPARE(partNumbers(), (QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") }));
}

void tst_CCloudFileUploader::failedPartIsSentAgainWithItsNumber()
{
    const QByteArray bytes = patternBytes(m_seed, 1048576); // exactly one part
    // The peer fails the first part request and answers the next one normally.
    QVERIFY(m_peer->set(kPart, { { QStringLiteral("failTimes"), 1 } }));
    CCloudFileUploader *task = newTask(localFile(QStringLiteral("f.pdf"), bytes));
    QVERIFY(task->start());
    QTRY_COMPARE_WITH_TIMEOUT(task->status(), int(QmlEnum::Task_Error), kBound);
    // Both tests with a failing part expect this step together with Task_Error and the same error
    // text.
    QCOMPARE(task->uploadInfo().step, -97);
    QVERIFY(task->error());
    QCOMPARE(task->errorString(), QStringLiteral("upload failed"));
    task->retry();
    QTRY_COMPARE_WITH_TIMEOUT(task->status(), int(QmlEnum::Task_Complete), kBound);
    // The retry repeats part 1. Had the failed part been counted, the list would read 1, 2, or the
    // only part would be missing from the merge.
    QCOMPARE(partNumbers(), (QStringList { QStringLiteral("1"), QStringLiteral("1") }));
    QCOMPARE(seen(kPart).at(1).value(QStringLiteral("form")).toObject().value(QStringLiteral("file")).toObject()
                 .value(QStringLiteral("contentType")).toString(),
             QStringLiteral("video/pdf"));
}

// The part's own answer dripped past the deadline, padded past 1 MiB or without end: the part fails as
// a network failure does, and the task waits for a retry.
void tst_CCloudFileUploader::partPastTheLimitsFails_data()
{
    QTest::addColumn<QJsonObject>("knobs");
    // One data row per breach, so a breach added to replylimits is tested here without a change to
    // this file.
    for (const replylimits::Breach &breach : replylimits::httpPeerBreaches())
        QTest::newRow(breach.name) << breach.knobs;
}

void tst_CCloudFileUploader::partPastTheLimitsFails()
{
    QFETCH(QJsonObject, knobs);
    QVERIFY(m_peer->set(kPart, knobs));
    // Set up before the task starts, so the part request runs under it, and kept in a named object
    // that lasts to the end of the test. A temporary would be gone at the end of this statement.
    const replylimits::ShortDeadline deadline(knobs);
    // Starts capturing before the upload does; the warning checked below would otherwise be lost.
    testsupport::MessageCapture log;
    // 1000 bytes make a single part, so the first part answer is the one that breaks the limits.
    CCloudFileUploader *task = newTask(localFile(QStringLiteral("f.pdf"), patternBytes(m_seed, 1000)));
    QVERIFY(task->start());
    QTRY_COMPARE_WITH_TIMEOUT(task->status(), int(QmlEnum::Task_Error), kBound);
    // An ordinary network failure ends in the same status, step and text. Only the logged warning
    // tells the two apart.
    QVERIFY(replylimits::hasGuardAbort(log.lines(QtWarningMsg))); // given up by the limits themselves
    QCOMPARE(task->uploadInfo().step, -97);
    QCOMPARE(task->errorString(), QStringLiteral("upload failed"));
    QCOMPARE(seen(kMerge).size(), 0);
}

void tst_CCloudFileUploader::repliesAfterCancelChangeNothing()
{
    const QByteArray bytes = patternBytes(m_seed, 2621440);
    QVERIFY(m_peer->set(kPart, { { QStringLiteral("hold"), 1 }, { QStringLiteral("holdSkip"), 1 } }));
    CCloudFileUploader *task = newTask(localFile(QStringLiteral("c.bin"), bytes));
    QVERIFY(task->start());
    QTRY_COMPARE_WITH_TIMEOUT(seen(kPart).size(), 2, kBound);
    // Waits until the record exists; without this, the check after cancel() that it is gone would
    // prove nothing.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(task->recordPath()), kBound);
    task->cancel();
    // No event loop runs between cancel() and these two checks, so the status and the record's
    // removal must not depend on the peer's answer to the cancel request.
    QCOMPARE(task->status(), int(QmlEnum::Task_Delete));
    QVERIFY(!QFileInfo::exists(task->recordPath()));
    QTRY_COMPARE_WITH_TIMEOUT(seen(kCancel).size(), 1, kBound);
    release(kPart);
    // A second upload runs to its end after the held reply went out; the first stays cancelled.
    CCloudFileUploader *other = newTask(localFile(QStringLiteral("o.bin"), patternBytes(m_seed + 100, 1000)));
    QVERIFY(other->start());
    QTRY_COMPARE_WITH_TIMEOUT(other->status(), int(QmlEnum::Task_Complete), kBound);
    QCOMPARE(task->status(), int(QmlEnum::Task_Delete));
    QVERIFY(!QFileInfo::exists(task->recordPath()));
    QCOMPARE(seen(kPart).size(), 3); // parts 1 and 2 of the first, one of the second
}

void tst_CCloudFileUploader::mergeSizesKeep64Bits_data()
{
    QTest::addColumn<QJsonValue>("totalSize");
    QTest::addColumn<qint64>("fileSize");
    // 4294967297 is 2^32 + 1. Cut to 32 bits it would be 1, so a narrow type anywhere on the way
    // shows.
    QTest::newRow("past 32 bits") << QJsonValue(4294967297.0) << Q_INT64_C(4294967297);
    QTest::newRow("as text") << QJsonValue(QStringLiteral("4294967297")) << Q_INT64_C(4294967297);
    // A number this large fits no 64-bit integer. It has to become 0 and not the undefined result
    // of a plain cast; the negative size below ends as 0 as well.
    QTest::newRow("past 2^53") << QJsonValue(1e300) << qint64(0);
    QTest::newRow("negative") << QJsonValue(-5) << qint64(0);
}

void tst_CCloudFileUploader::mergeSizesKeep64Bits()
{
    QFETCH(QJsonValue, totalSize);
    QFETCH(qint64, fileSize);
    // Fixed answers to has-upload and merge replace the peer's own, so totalSize is the only thing
    // that differs between the rows.
    QVERIFY(m_peer->set(kHasUpload, { { QStringLiteral("json"), QJsonObject { { QStringLiteral("code"), 200 },
        { QStringLiteral("data"), QJsonObject { { QStringLiteral("uploadFlag"), QStringLiteral("0") }, { QStringLiteral("url"), QStringLiteral("u") } } } } } }));
    QVERIFY(m_peer->set(kMerge, { { QStringLiteral("json"), QJsonObject { { QStringLiteral("code"), 200 },
        { QStringLiteral("data"), QJsonObject { { QStringLiteral("id"), 9 }, { QStringLiteral("totalSize"), totalSize },
                                                { QStringLiteral("updateTime"), QStringLiteral("2024-01-02 03:04:05") } } } } } }));
    // The local file is one byte long, so a size of 4294967297 in cloudFile() can only come from
    // the merge answer.
    CCloudFileUploader *task = newTask(localFile(QStringLiteral("big.mkv"), "x"));
    QVERIFY(task->start());
    QTRY_COMPARE_WITH_TIMEOUT(task->status(), int(QmlEnum::Task_Complete), kBound);
    const QVariantMap cloud = task->cloudFile();
    QCOMPARE(cloud.value(QStringLiteral("fileSize")).toLongLong(), fileSize);
    // The answer carries the id as the number 9; the task hands it on as text.
    QCOMPARE(cloud.value(QStringLiteral("fileId")).toString(), QStringLiteral("9"));
    // The time text names no zone and is read as local time. The expected value is built the same
    // way, so the test holds in any time zone.
    QCOMPARE(cloud.value(QStringLiteral("fileUpdateTime")).toLongLong(),
             QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::LocalTime).toMSecsSinceEpoch());
}

QTEST_GUILESS_MAIN(tst_CCloudFileUploader)
#include "tst_ccloudfileuploader.moc"
