// UpdateDownloader against Debian's nginx on loopback: the bytes on disk (checked by /usr/bin/python3), the
// Range header each start sends, and that every failed transfer ends in exactly one `finished`.
#include "updatedownloader.h"

#include "nginx/nginxpeer.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The server, its folder and the payload are shared by all tests and not changed after
// initTestCase. Each test writes to a target name of its own, so none finds another's file.
class tst_UpdateDownloader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void wholeFileReplacesTarget();
    void repeatedStartAsksForWholeFileAgain();
    void failuresFinishOnce_data();
    void failuresFinishOnce();
    void unwritableTargetFinishesOnceWithoutProgress();
    void stopOnIdleDoesNothing();
    void newStartAbortsRunningTransfer();

private:
    QString pythonMd5(const QString &path);
    // Waits for the first `finished`, then a little longer for a second one that must not come.
    void waitForOnlyFinish(QSignalSpy &finished);

    // The served folder and the download folder are separate, so a download can't overwrite the
    // file it is later compared with.
    QTemporaryDir m_root;
    QTemporaryDir m_out;
    // Declared after m_root and so destroyed before it, while the served folder still exists.
    NginxPeer m_nginx;
    QByteArray m_payload;
};

void tst_UpdateDownloader::initTestCase()
{
    QVERIFY(m_root.isValid() && m_out.isValid());
    // 3145851 bytes: several MiB, so the transfer takes more than one read, and not a whole number
    // of MiB. The fixed seed gives the same bytes on each run.
    m_payload.resize(3 * 1048576 + 123);
    QRandomGenerator generator(40);
    for (char &c : m_payload)
        c = char(generator.bounded(256));
    QFile file(m_root.filePath("package.bin"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(m_payload);
    // Closing flushes the buffered bytes, so the whole file is on disk before the server can be
    // asked for it.
    file.close();
    QVERIFY(m_nginx.start(m_root.path()));
}

// Hashes in a separate process, so the check depends neither on Qt's hashing nor on the
// downloader's own view of the file. The path goes in as an argument and needs no quoting. Returns
// an empty string after 30 seconds without an end.
QString tst_UpdateDownloader::pythonMd5(const QString &path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"),
            QStringLiteral("import hashlib,sys;print(hashlib.md5(open(sys.argv[1],'rb').read()).hexdigest())"), path });
    if (!python.waitForFinished(30000))
        return {};
    return QString::fromLatin1(python.readAllStandardOutput().trimmed());
}

void tst_UpdateDownloader::waitForOnlyFinish(QSignalSpy &finished)
{
    // The signal may already have been emitted inside download(), and wait() only notices new
    // ones, so the count is looked at first.
    QVERIFY(finished.count() > 0 || finished.wait(30000));
    QTest::qWait(300); // a second report would arrive through the same event loop
    // Counts everything since the spy was made or last cleared, so a test that starts a second
    // transfer clears it in between.
    QCOMPARE(finished.count(), 1);
}

void tst_UpdateDownloader::wholeFileReplacesTarget()
{
    const QString target = m_out.filePath("a/b/c/package.bin"); // the folder chain does not exist yet
    UpdateDownloader downloader(nullptr);
    QSignalSpy progress(&downloader, &UpdateDownloader::downloadProgress);
    QSignalSpy finished(&downloader, &UpdateDownloader::finished);
    downloader.download(m_nginx.origin() + "/package.bin", target);
    waitForOnlyFinish(finished);
    // The second argument is the error text, empty on success. The first, a byte array, is empty
    // too: the content went to the file.
    QCOMPARE(finished.at(0).at(1).toString(), QString());
    QVERIFY(finished.at(0).at(0).toByteArray().isEmpty());
    QCOMPARE(pythonMd5(target), pythonMd5(m_root.filePath("package.bin")));
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last().at(0).toLongLong(), qint64(m_payload.size()));
    QCOMPARE(progress.last().at(1).toLongLong(), qint64(m_payload.size()));

    // A longer file already at the target is replaced, not overwritten in place.
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // 5000 bytes longer than the payload: writing over it without truncating would leave 3150851
    // bytes instead of 3145851.
    old.write(QByteArray(m_payload.size() + 5000, 'x'));
    old.close();
    finished.clear();
    downloader.download(m_nginx.origin() + "/package.bin", target);
    waitForOnlyFinish(finished);
    QCOMPARE(QFileInfo(target).size(), qint64(m_payload.size()));
    QCOMPARE(pythonMd5(target), pythonMd5(m_root.filePath("package.bin")));
}

void tst_UpdateDownloader::repeatedStartAsksForWholeFileAgain()
{
    UpdateDownloader downloader(nullptr);
    QSignalSpy finished(&downloader, &UpdateDownloader::finished);
    const QString target = m_out.filePath("again.bin");
    // The query changes nothing about the file served; it only marks which start a line of the
    // access log belongs to.
    downloader.download(m_nginx.origin() + "/package.bin?first", target);
    QVERIFY(finished.wait(30000));
    downloader.download(m_nginx.origin() + "/package.bin?second", target);
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.count(), 2);
    QCOMPARE(finished.at(1).at(1).toString(), QString());
    QCOMPARE(QFileInfo(target).size(), qint64(m_payload.size()));
    // Both starts must ask from byte 0. The second finds a complete file at the target and must
    // not ask for a range starting at its end, 3145851.
    const QStringList log = m_nginx.accessLog();
    QVERIFY(log.contains(QStringLiteral("/package.bin?first 206 \"bytes=0-\"")));
    QVERIFY2(log.contains(QStringLiteral("/package.bin?second 206 \"bytes=0-\"")), qPrintable(log.join('\n')));
}

void tst_UpdateDownloader::failuresFinishOnce_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("stopMidway");
    QTest::addColumn<bool>("resumable"); // only a broken connection: not an HTTP error, not the owner's stop
    QTest::newRow("404") << "/missing.bin" << false << false;
    QTest::newRow("connection dropped") << "/drop/package.bin" << false << true;
    QTest::newRow("stopped while stalled") << "/slow/package.bin" << true << false;
}

void tst_UpdateDownloader::failuresFinishOnce()
{
    QFETCH(QString, path);
    QFETCH(bool, stopMidway);
    QFETCH(bool, resumable);
    UpdateDownloader downloader(nullptr);
    QSignalSpy progress(&downloader, &UpdateDownloader::downloadProgress);
    QSignalSpy finished(&downloader, &UpdateDownloader::finished);
    // The row's name is part of the target, as in failed_404.bin, so no row sees the partial file
    // of another.
    const QString target = m_out.filePath(QStringLiteral("failed_%1.bin").arg(QTest::currentDataTag()));
    downloader.download(m_nginx.origin() + path, target);
    if (stopMidway) {
        // Waits for a report of more than 0 bytes, so the stop hits a transfer that has begun to
        // deliver and not one still connecting.
        QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toLongLong() > 0, 30000);
        QVERIFY(finished.isEmpty());
        downloader.stop();
        downloader.stop(); // a second stop finds nothing to stop
    }
    waitForOnlyFinish(finished);
    QVERIFY(!finished.at(0).at(1).toString().isEmpty());
    QVERIFY(finished.at(0).at(0).toByteArray().isEmpty());
    if (stopMidway)
        QVERIFY(QFileInfo(target).size() < m_payload.size()); // what arrived stays, closed
    // canResume() and the result of resume() must agree: an HTTP error or the owner's stop leaves
    // nothing to resume, a dropped connection does.
    QCOMPARE(downloader.canResume(), resumable);
    QCOMPARE(downloader.resume(), resumable);
    if (resumable) {
        QVERIFY(finished.wait(30000)); // the resumed transfer reports once more
        // Only the number of reports is checked here, not whether the resumed transfer succeeded.
        QCOMPARE(finished.count(), 2);
    }
}

void tst_UpdateDownloader::unwritableTargetFinishesOnceWithoutProgress()
{
    // A plain file where a folder is needed makes creating the path fail even for root, which
    // permission bits alone would not.
    QFile blocker(m_out.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString target = m_out.filePath("blocker/inside/package.bin"); // a file stands where a folder must be
    UpdateDownloader downloader(nullptr);
    QSignalSpy progress(&downloader, &UpdateDownloader::downloadProgress);
    QSignalSpy finished(&downloader, &UpdateDownloader::finished);
    downloader.download(m_nginx.origin() + "/package.bin", target);
    // No event loop has run since download(), so the report must have been emitted inside that
    // call. Callers have to be connected before they start a download.
    QCOMPARE(finished.count(), 1); // reported at once
    QCOMPARE(finished.at(0).at(1).toString(), QStringLiteral("write %1 file failed").arg(target));
    QTest::qWait(300);
    QCOMPARE(finished.count(), 1);
    QVERIFY(progress.isEmpty());
}

void tst_UpdateDownloader::stopOnIdleDoesNothing()
{
    UpdateDownloader downloader(nullptr);
    QSignalSpy finished(&downloader, &UpdateDownloader::finished);
    downloader.stop();
    // Gives a report queued by stop() time to arrive; checking at once would miss it.
    QTest::qWait(100);
    QVERIFY(finished.isEmpty());
}

void tst_UpdateDownloader::newStartAbortsRunningTransfer()
{
    UpdateDownloader downloader(nullptr);
    QSignalSpy progress(&downloader, &UpdateDownloader::downloadProgress);
    QSignalSpy finished(&downloader, &UpdateDownloader::finished);
    const QString target = m_out.filePath("restarted.bin");
    downloader.download(m_nginx.origin() + "/slow/package.bin", target);
    // The first transfer must really be under way, with bytes received, or the second start would
    // have nothing to abort.
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toLongLong() > 0, 30000);
    // Same downloader and same target: bytes of the aborted transfer must not end up in the new
    // file, which the hash comparison below would show.
    downloader.download(m_nginx.origin() + "/package.bin", target);
    waitForOnlyFinish(finished); // the slow one says nothing more
    QCOMPARE(finished.at(0).at(1).toString(), QString());
    QCOMPARE(pythonMd5(target), pythonMd5(m_root.filePath("package.bin")));
}

// The downloader needs an event loop but no widgets, so a QCoreApplication is enough and no
// display is required.
QTEST_GUILESS_MAIN(tst_UpdateDownloader)
#include "tst_updatedownloader.moc"
