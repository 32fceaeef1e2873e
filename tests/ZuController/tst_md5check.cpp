// The updater's two digests: the worker thread Md5Check (1 MiB blocks, progress per block) and
// UpdateMain::getFileMd5 (4 KiB blocks), against digests computed by /usr/bin/python3.
#include "md5check.h"
#include "updatemain.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A sysfs file claims 4096 bytes and yields a few: a read ends early, as when a file shrinks.
const QString kShortFile = QStringLiteral("/sys/devices/system/cpu/online");
} // namespace

// Each digest is compared with one computed outside Qt. The worker cases set path and expected
// digest, start the thread, wait for its end and then read the spies; getFileMd5 is called
// directly. Test files are made on demand in one temporary directory shared by all cases.
class tst_Md5Check : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void workerDigest_data();
    void workerDigest();
    void workerMissingFile();
    void fileMd5_data();
    void fileMd5();
    void readEndingEarlyIsAMismatch();

private:
    QString makeFile(qint64 size);
    QString pythonMd5(const QString &path);

    // Deletes the directory and the files in it when the test object is destroyed.
    QTemporaryDir m_dir;
};

void tst_Md5Check::initTestCase() { QVERIFY(m_dir.isValid()); }

QString tst_Md5Check::makeFile(qint64 size)
{
    // The size alone names the file, as in f4097.bin, and a file that exists is reused. The
    // content must therefore depend on nothing but the size.
    const QString path = m_dir.filePath(QStringLiteral("f%1.bin").arg(size));
    if (QFileInfo::exists(path))
        return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray data(int(size), Qt::Uninitialized);
    // The product alone repeats every 256 bytes, which would make all 4096-byte blocks alike and
    // hide a block read twice or out of order. The quotient shifts the pattern: byte 0 is 0, byte
    // 4096 is 1.
    for (int i = 0; i < data.size(); ++i)
        data[i] = char((i * 131 + i / 4093) & 0xff);
    file.write(data);
    return path;
}

QString tst_Md5Check::pythonMd5(const QString &path)
{
    // The path travels as an argument of its own, without a shell, so it needs no quoting. If
    // Python cannot run, the result is empty text.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"),
            QStringLiteral("import hashlib,sys;print(hashlib.md5(open(sys.argv[1],'rb').read()).hexdigest())"), path });
    python.waitForFinished(30000);
    return QString::fromLatin1(python.readAllStandardOutput().trimmed());
}

void tst_Md5Check::workerDigest_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("upperCase");
    QTest::addColumn<QList<qint64>>("progress"); // bytes checked per signal; the total is the size
    QTest::newRow("empty") << qint64(0) << false << QList<qint64> {};
    QTest::newRow("1 MiB") << qint64(1048576) << false << QList<qint64> { 1048576 };
    // One byte past a block forces a second, short read. The progress values are running totals:
    // 1048576, then 1048577.
    QTest::newRow("1 MiB + 1") << qint64(1048577) << false << QList<qint64> { 1048576, 1048577 };
    QTest::newRow("upper-case digest") << qint64(1048576) << true << QList<qint64> { 1048576 };
}

void tst_Md5Check::workerDigest()
{
    QFETCH(qint64, size);
    QFETCH(bool, upperCase);
    QFETCH(QList<qint64>, progress);
    const QString path = makeFile(size);
    QString expected = pythonMd5(path);
    // Catches a failed Python run here, before an empty digest could be taken for a wrong verdict
    // of the worker.
    QCOMPARE(expected.size(), 32);
    if (upperCase)
        expected = expected.toUpper();

    QObject owner;
    // Owned by the parent declared above. The spies are declared later and so are destroyed first,
    // while the worker still exists.
    auto *worker = new Md5Check(&owner);
    QSignalSpy progressSpy(worker, &Md5Check::checkProgress);
    QSignalSpy finished(worker, &Md5Check::checkedFinished);
    worker->setFilePath(path);
    worker->setExpectedMd5(expected);
    worker->start();
    // The spies hear the worker's thread directly: they are read only once that thread has ended, so no
    // call into a spy is still running when the test reads or destroys it.
    QVERIFY(worker->wait(30000));
    QCOMPARE(finished.count(), 1);
    // The digests are compared with regard to case: the right digest in capitals counts as a
    // mismatch.
    QCOMPARE(finished.at(0).at(0).toBool(), !upperCase);
    QCOMPARE(progressSpy.count(), progress.size());
    for (int i = 0; i < progress.size(); ++i) {
        QCOMPARE(progressSpy.at(i).at(0).toLongLong(), progress.at(i));
        QCOMPARE(progressSpy.at(i).at(1).toLongLong(), size);
    }

    // The worker runs again with the same inputs and the same verdict.
    finished.clear();
    // A QThread may be started again once it has finished. Path and digest are not set anew, so
    // the run must not have used them up.
    worker->start();
    QVERIFY(worker->wait(30000));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), !upperCase);
}

void tst_Md5Check::workerMissingFile()
{
    QObject owner;
    auto *worker = new Md5Check(&owner);
    QSignalSpy progress(worker, &Md5Check::checkProgress);
    QSignalSpy finished(worker, &Md5Check::checkedFinished);
    worker->setFilePath(m_dir.filePath("missing"));
    // This is the well-known MD5 of empty input. A worker that treated a missing file as an empty
    // one would report a match.
    worker->setExpectedMd5(QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    worker->start();
    QVERIFY(worker->wait(30000));
    // The verdict is still sent once, so a listener is not left waiting when the file cannot be
    // opened.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QVERIFY(progress.isEmpty());
}

void tst_Md5Check::fileMd5_data()
{
    QTest::addColumn<qint64>("size");
    QTest::newRow("empty") << qint64(0);
    // Exactly one block, and in the next row one byte more: the two sides of the boundary where a
    // second read begins.
    QTest::newRow("4096") << qint64(4096);
    QTest::newRow("4097") << qint64(4097);
    QTest::newRow("1 MiB + 1") << qint64(1048577);
}

void tst_Md5Check::fileMd5()
{
    QFETCH(qint64, size);
    const QString path = makeFile(size);
    QCOMPARE(QString::fromLatin1(UpdateMain::getFileMd5(path)), pythonMd5(path));
    // A missing file gives an empty result, which differs from the digest that the empty file of
    // the first row must yield.
    QVERIFY(UpdateMain::getFileMd5(m_dir.filePath("missing")).isEmpty());
}

void tst_Md5Check::readEndingEarlyIsAMismatch()
{
    // The file must claim clearly more than it holds for the read to end early. Where the system
    // reports a small size or has no such file, the case cannot be set up and is skipped.
    if (QFileInfo(kShortFile).size() <= 16)
        QSKIP("no sysfs file that claims more than it holds");
    QFile file(kShortFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY(content.size() < QFileInfo(kShortFile).size());

    QVERIFY(UpdateMain::getFileMd5(kShortFile).isEmpty()); // ends, and matches no digest

    QObject owner;
    auto *worker = new Md5Check(&owner);
    QSignalSpy finished(worker, &Md5Check::checkedFinished);
    worker->setFilePath(kShortFile);
    // The expected digest is that of the bytes really there. A worker that hashed what it got and
    // ignored the missing rest would report a match, so false must come from the short read.
    worker->setExpectedMd5(QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex()));
    worker->start();
    QVERIFY(worker->wait(30000));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
}

QTEST_GUILESS_MAIN(tst_Md5Check)
#include "tst_md5check.moc"
