// Record files: bytes against goldens written from the record rules, read back by Python's struct,
// atomic replacement, and refusal of short or impossible records.
#include "cfiletransfercache.h"
#include "transferfixture.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace cloudtest;

// The slots share one temporary folder, so each works on a file name of its own in it;
// replaceKeepsNoTailAndNoTemp takes a separate folder because it lists what is left there. The
// golden tests check a record three ways or two: exact bytes, the Python reader, and for download
// and upload also a second CFileTransferCache.
class tst_CFileTransferCache : public QObject
{
    Q_OBJECT
private slots:
    void downloadRecordMatchesGolden();
    void uploadRecordMatchesGolden();
    void historyRecordMatchesGolden();
    void replaceKeepsNoTailAndNoTemp();
    void damagedRecordsGiveNothing_data();
    void damagedRecordsGiveNothing();
    void nullTextReadsEmpty();
    void writeWithoutOpenFails();

private:
    QString path(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }
    // Has the Python script unpack the file as a record of this kind and hand its fields back as
    // JSON. Output that does not parse gives an empty object, so the field comparisons that follow
    // fail on empty texts and zeros rather than pass.
    QJsonObject python(const QString &kind, const QString &file) const
    {
        return QJsonDocument::fromJson(pythonRead(QStringLiteral(RECORDREAD_SCRIPT), kind, file)).object();
    }

    QTemporaryDir m_dir;
};

void tst_CFileTransferCache::downloadRecordMatchesGolden()
{
    // A 3670016-byte file after its third block.
    Download_Info info;
    // The sizes are whole steps of the 1048576-byte block: 3145728 is three blocks and 3670016 is
    // three and a half, so half a block is still to come.
    info.fileId = QStringLiteral("f-77");
    info.fileName = QStringLiteral("lecture 1.mp4");
    info.filePath = QStringLiteral("/home/u/Downloads/lecture 1.mp4");
    info.fileMd5 = QStringLiteral("0123456789abcdef0123456789abcdef");
    info.fileUrl = QStringLiteral("oss/lecture.mp4");
    info.totalSize = 3670016;
    info.receivedSize = 3145728;
    info.speed = 99;         // not stored
    info.remainingTime = 7;  // not stored
    CFileTransferCache cache;
    QVERIFY(cache.open(path(QStringLiteral("f-77.dat")), QIODevice::ReadWrite | QIODevice::Truncate));
    QVERIFY(cache.write(info));
    // The order is fixed: five texts, two 64-bit sizes, then the 32-bit block size. The block size
    // is not set above, so 1048576 also pins the record's default. Writing speed or remaining time
    // as well would make the file longer than this.
    const QByteArray golden = Golden()
                                  .text(info.fileId).text(info.fileName).text(info.filePath).text(info.fileMd5)
                                  .text(info.fileUrl).i64(3670016).i64(3145728).i32(1048576)
                                  .bytes();
    // The cache is still open here, so a successful write must already have put the whole record
    // under its final name, not wait for close.
    QCOMPARE(readAll(path(QStringLiteral("f-77.dat"))), golden);

    const QJsonObject fields = python(QStringLiteral("download"), path(QStringLiteral("f-77.dat")));
    QCOMPARE(fields.value(QStringLiteral("fileName")).toString(), info.fileName);
    // JSON numbers arrive as doubles, which hold whole numbers exactly up to 2 to the power 53, so
    // comparing sizes this way loses nothing.
    QCOMPARE(fields.value(QStringLiteral("totalSize")).toDouble(), 3670016.0);
    QCOMPARE(fields.value(QStringLiteral("receivedSize")).toDouble(), 3145728.0);
    QCOMPARE(fields.value(QStringLiteral("blockSize")).toInt(), 1048576);

    // A second object reads the file, so nothing can come from state the writing object still
    // holds.
    CFileTransferCache reader;
    QVERIFY(reader.open(path(QStringLiteral("f-77.dat")), QIODevice::ReadOnly));
    Download_Info back;
    QVERIFY(reader.read(back));
    QCOMPARE(back.filePath, info.filePath);
    QCOMPARE(back.receivedSize, info.receivedSize);
    QCOMPARE(back.speed, 0); // kept from the fresh record, not read
}

void tst_CFileTransferCache::uploadRecordMatchesGolden()
{
    UPLOAD_INFO info;
    // The upload record keeps its texts as UTF-8 bytes, while the golden is built from QString.
    // This name is 10 bytes but 6 characters, so an encoder that took bytes for characters would
    // store a different text.
    info.fileName = QStringLiteral("笔记.pdf").toUtf8();
    info.fileMd5 = QByteArrayLiteral("fedcba9876543210fedcba9876543210");
    info.filePath = QStringLiteral("/home/u/笔记.pdf").toUtf8();
    info.uploadId = QByteArrayLiteral("up5002");
    info.folderId = QByteArrayLiteral("5001");
    // Cut to 32 bits this size would come back as 705032704, so both the golden and the Python
    // field would show the loss.
    info.totalSize = 5000000000LL; // past 32 bits
    info.uploadedSize = 2097152;
    info.partNumber = 3;
    info.createTime = 1700000000;
    info.step = 1; // fileUrl is still unset: a null text, 0xFFFFFFFF
    CFileTransferCache cache;
    QVERIFY(cache.open(path(QStringLiteral("up.dat")), QIODevice::ReadWrite | QIODevice::Truncate));
    QVERIFY(cache.write(info));
    // The unset file URL sits between the upload id and the sizes, and the folder id comes last,
    // after the step. The damaged upload row relies on that position when it cuts the end off.
    const QByteArray golden = Golden()
                                  .text(QStringLiteral("笔记.pdf")).text(QStringLiteral("fedcba9876543210fedcba9876543210"))
                                  .text(QStringLiteral("/home/u/笔记.pdf")).text(QStringLiteral("up5002"))
                                  .text(QString()).i64(5000000000LL).i64(2097152).i32(1048576).i32(3)
                                  .i64(1700000000).i32(1).text(QStringLiteral("5001"))
                                  .bytes();
    QCOMPARE(readAll(path(QStringLiteral("up.dat"))), golden);

    const QJsonObject fields = python(QStringLiteral("upload"), path(QStringLiteral("up.dat")));
    QCOMPARE(fields.value(QStringLiteral("fileName")).toString(), QStringLiteral("笔记.pdf"));
    QCOMPARE(fields.value(QStringLiteral("totalSize")).toDouble(), 5000000000.0);
    QCOMPARE(fields.value(QStringLiteral("step")).toInt(), 1);
    QCOMPARE(fields.value(QStringLiteral("folderId")).toString(), QStringLiteral("5001"));

    CFileTransferCache reader;
    QVERIFY(reader.open(path(QStringLiteral("up.dat")), QIODevice::ReadOnly));
    UPLOAD_INFO back;
    QVERIFY(reader.read(back));
    // A fresh record starts as new, and a successful read clears the flag. The damaged upload row
    // checks the other half: a refused read leaves it set.
    QCOMPARE(back.isNew, false);
    QCOMPARE(back.fileName, info.fileName);
    QCOMPARE(back.totalSize, info.totalSize);
    QCOMPARE(back.partNumber, 3);
}

void tst_CFileTransferCache::historyRecordMatchesGolden()
{
    History_info info;
    info.type = 1;
    info.fileName = QStringLiteral("a.docx");
    info.fileMd5 = QStringLiteral("0123456789abcdef0123456789abcdef");
    info.filePath = QStringLiteral("/d/a.docx");
    info.fileSizeStr = QStringLiteral("1.5M");
    info.fileTime = QStringLiteral("2024.01.02");
    info.checked = true; // not stored
    CFileTransferCache cache;
    // This record is written through a write-only open and closed before the file is compared,
    // unlike the download and upload cases, which compare while the writer is still open.
    QVERIFY(cache.open(path(QStringLiteral("h.dat")), QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(cache.write(info));
    cache.close();
    // A history record begins with its 32-bit type and then holds five texts. The size is stored
    // as the display text, not as a number, and the checked flag adds no bytes.
    const QByteArray golden = Golden()
                                  .i32(1).text(info.fileName).text(info.fileMd5).text(info.filePath)
                                  .text(info.fileSizeStr).text(info.fileTime)
                                  .bytes();
    QCOMPARE(readAll(path(QStringLiteral("h.dat"))), golden);
    const QJsonObject fields = python(QStringLiteral("history"), path(QStringLiteral("h.dat")));
    QCOMPARE(fields.value(QStringLiteral("type")).toInt(), 1);
    QCOMPARE(fields.value(QStringLiteral("fileTime")).toString(), info.fileTime);
}

void tst_CFileTransferCache::replaceKeepsNoTailAndNoTemp()
{
    // A shorter record replaces a longer one whole; the writer leaves nothing else in the folder.
    QTemporaryDir folder;
    const QString file = folder.path() + QStringLiteral("/r.dat");
    Download_Info info;
    info.fileId = QStringLiteral("1");
    info.fileName = QStringLiteral("a much longer name than the next one.bin");
    info.totalSize = 10;
    CFileTransferCache cache;
    QVERIFY(cache.open(file, QIODevice::ReadWrite | QIODevice::Truncate));
    QVERIFY(cache.write(info));
    // The second record is shorter by the length of the name. Overwriting in place without cutting
    // the file would leave the end of the first record behind the new one.
    info.fileName = QStringLiteral("b");
    info.receivedSize = 10;
    QVERIFY(cache.write(info));
    // Comparing with encode is enough here, since the golden tests pin the format; this case asks
    // only that the file holds the second record and nothing more.
    QCOMPARE(readAll(file), CFileTransferCache::encode(info));
    // Hidden files are listed too, so a temporary file whose name begins with a dot would also be
    // caught.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("r.dat") });
}

void tst_CFileTransferCache::damagedRecordsGiveNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    Download_Info download;
    download.fileId = QStringLiteral("9");
    download.totalSize = 100;
    download.receivedSize = 50;
    // The undamaged record serves as the base: each later row changes one thing, so a refusal can
    // be traced to that one value.
    const QByteArray good = CFileTransferCache::encode(download);
    QTest::newRow("empty download file") << "download" << QByteArray();
    // The record ends in 8 bytes of received size and 4 of block size. Dropping 6 bytes removes
    // the whole block size and the last 2 bytes of the received size, so the cut falls inside a
    // field.
    QTest::newRow("download cut in its sizes") << "download" << good.left(good.size() - 6);
    download.receivedSize = 200;
    QTest::newRow("download received past its size") << "download" << CFileTransferCache::encode(download);
    download.receivedSize = -1;
    QTest::newRow("download received below zero") << "download" << CFileTransferCache::encode(download);
    // The received size goes back to a legal value, so that the zero block size alone must cause
    // the refusal.
    download.receivedSize = 0;
    download.blockSize = 0;
    QTest::newRow("download block of zero") << "download" << CFileTransferCache::encode(download);
    UPLOAD_INFO upload;
    upload.totalSize = 10;
    // One byte past the end, 11 of 10, is already refused; the limit itself is legal.
    upload.uploadedSize = 11;
    QTest::newRow("upload sent past its size") << "upload" << CFileTransferCache::encode(upload);
    upload.uploadedSize = 0;
    const QByteArray goodUpload = CFileTransferCache::encode(upload);
    // An unset folder id still takes 4 bytes at the end of the record. Cutting exactly those
    // leaves a file that stops cleanly after the step, so the reader must notice that a whole
    // field is absent.
    QTest::newRow("upload without its folder id") << "upload" << goodUpload.left(goodUpload.size() - 4);
    QTest::newRow("empty history file") << "history" << QByteArray();
    History_info history;
    // The other cases use the types 0 and 1; a well-formed record with any text layout must still
    // be refused when its type is 7.
    history.type = 7;
    QTest::newRow("history of an unknown kind") << "history" << CFileTransferCache::encode(history);
}

void tst_CFileTransferCache::damagedRecordsGiveNothing()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    const QString file = path(QStringLiteral("damaged.dat"));
    QVERIFY(writeAll(file, bytes));
    CFileTransferCache cache;
    QVERIFY(cache.open(file, QIODevice::ReadOnly));
    // Starts as true, so the final check passes only if the read itself reported failure.
    bool read = true;
    if (kind == QLatin1String("download")) {
        Download_Info info;
        read = cache.read(info);
        QVERIFY(info.fileId.isEmpty()); // left as it was
    } else if (kind == QLatin1String("upload")) {
        UPLOAD_INFO info;
        read = cache.read(info);
        // The flag is cleared only by a successful read, so finding it still set shows that a
        // refused record does not reach the caller's object.
        QVERIFY(info.isNew);
    } else {
        History_info info;
        read = cache.read(info);
    }
    QVERIFY(!read);
}

void tst_CFileTransferCache::nullTextReadsEmpty()
{
    // The one real text stands between null ones. It can come out right only if the reader takes
    // exactly the 4-byte marker for a null text and no characters after it.
    const QByteArray bytes = Golden()
                                 .i32(0).text(QString()).text(QStringLiteral("m")).text(QString()).text(QString())
                                 .text(QString())
                                 .bytes();
    const QString file = path(QStringLiteral("null.dat"));
    QVERIFY(writeAll(file, bytes));
    CFileTransferCache cache;
    QVERIFY(cache.open(file, QIODevice::ReadOnly));
    History_info info;
    QVERIFY(cache.read(info));
    QVERIFY(info.fileName.isEmpty());
    QCOMPARE(info.fileMd5, QStringLiteral("m"));
}

void tst_CFileTransferCache::writeWithoutOpenFails()
{
    CFileTransferCache cache;
    // Both calls must fail cleanly on an object that was never opened, and the write must also
    // leave a readable reason in errorString.
    QVERIFY(!cache.write(Download_Info()));
    QCOMPARE(cache.errorString(), QStringLiteral("File not open!"));
    Download_Info info;
    QVERIFY(!cache.read(info));
}

QTEST_GUILESS_MAIN(tst_CFileTransferCache)
#include "tst_cfiletransfercache.moc"
