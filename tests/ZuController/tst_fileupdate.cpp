// The file update against Debian's nginx on loopback: the add list of update.ini fetched file by file into
// the update folder, verified by MD5, the result in update.ini; failures (bad digest, a path out of the
// folder, 404, a dropped connection) end in exactly one downloadFinished(false) and the error box.
#include "updatemain.h"

#include "nginx/nginxpeer.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// Closes the updater's error boxes as they open and counts them.
class BoxCloser : public QObject
{
    Q_OBJECT
public:
    // The box blocks its caller in an event loop of its own, but timers still fire there. So a
    // poll every 20 ms can find the box and close it, after which the updater's call returns.
    BoxCloser()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // The cast gives null both when no modal window is open and when it is some other
            // kind, and the poll then does nothing.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts.append(box->text());
                box->accept();
            }
        });
        m_timer.start(20);
    }
    // One text for each box closed, so the size is the number of boxes.
    QStringList texts;

private:
    QTimer m_timer;
};

// Receives what the updater hands to the system's browser.
class BrowserCatcher : public QObject
{
    Q_OBJECT
public slots:
    // QDesktopServices calls this by its name as a string, so it must stay a slot that takes one
    // QUrl.
    void open(const QUrl &url) { urls.append(url); }

public:
    QList<QUrl> urls;
};

// toHex gives lower-case digits; the row with the upper-case digest builds on that.
QByteArray md5(const QByteArray &data) { return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex(); }
} // namespace

// Each test writes an update.ini with store, lets an UpdateMain read it and start, then checks the
// signals, the files and what stored finds in the ini. The web root and its nginx serve all tests,
// while init gives every test and row a new installation folder.
class tst_FileUpdate : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void threeFilesVerified();
    void failures_data();
    void failures();
    void emptyListVerifiesAtOnce();
    void package_data();
    void package();
    void removeDirTakesEverything();

private:
    QVariantMap item(const QString &urlPath, const QString &path, const QByteArray &digest, qint64 size) const;
    void store(const QVariantList &add, const QVariantList &del = {});
    QVariant stored(const QString &key);

    QTemporaryDir m_home;
    QTemporaryDir m_root;
    // Stands for the installation folder. Replacing the pointer deletes the folder of the previous
    // test, so no update.ini or download carries over.
    std::unique_ptr<QTemporaryDir> m_folder;
    NginxPeer m_nginx;
    // The bytes served, by path below the web root; the tests compare the downloads with them.
    QMap<QString, QByteArray> m_files;
    BrowserCatcher m_browser;
};

void tst_FileUpdate::initTestCase()
{
    QVERIFY(m_home.isValid() && m_root.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath("cache")));
    // The sizes add up to 3000, the total_size that store writes.
    const QList<QPair<QString, int>> files { { "bin/one.bin", 1000 }, { "two.bin", 1500 },
        { "lib/deep/three.bin", 500 } };
    for (const auto &file : files) {
        QByteArray data(file.second, Qt::Uninitialized);
        for (int i = 0; i < data.size(); ++i)
            data[i] = char((i * 7 + file.second) & 0xff);
        // Creates bin and lib/deep, as opening a file for writing doesn't make its folders.
        QDir().mkpath(QFileInfo(m_root.filePath(file.first)).absolutePath());
        QFile out(m_root.filePath(file.first));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(data);
        m_files.insert(file.first, data);
    }
    QVERIFY(m_nginx.start(m_root.path()));
    // Catches every https address the updater opens, so no browser starts during the tests.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "open");
}

// The handler object is a member and dies with this test, so Qt must not keep a pointer to it.
void tst_FileUpdate::cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

void tst_FileUpdate::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_browser.urls.clear();
}

// One entry of the add list. The address and the target path are separate, which lets the failure
// rows pair a good download with a bad target.
QVariantMap tst_FileUpdate::item(
    const QString &urlPath, const QString &path, const QByteArray &digest, qint64 size) const
{
    return { { "url", m_nginx.origin() + urlPath }, { "path", path }, { "md5", QString::fromLatin1(digest) },
        { "size", size } };
}

void tst_FileUpdate::store(const QVariantList &add, const QVariantList &del)
{
    QDir().mkpath(m_folder->filePath("config"));
    // The settings reach the disk when this object goes out of scope at the end, before an updater
    // reads them.
    QSettings settings(m_folder->filePath("config/update.ini"), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    settings.setValue("update/need", 1);
    // False selects the update file by file; package() sets it to true for the single download.
    settings.setValue("update/isDown", false);
    settings.setValue("update/add", add);
    settings.setValue("update/del", del);
    settings.setValue("update/total_size", 3000);
    settings.setValue("update/updateDir", m_folder->filePath("update"));
    // Starts as true, so the false expected after a success shows that the updater wrote it.
    settings.setValue("update/back", true);
}

QVariant tst_FileUpdate::stored(const QString &key)
{
    // A new object for each question, so the answer reflects what the updater has stored by then.
    QSettings settings(m_folder->filePath("config/update.ini"), QSettings::IniFormat);
    return settings.value(QStringLiteral("update/") + key);
}

void tst_FileUpdate::threeFilesVerified()
{
    store({ item("/bin/one.bin", "bin/one.bin", md5(m_files["bin/one.bin"]), 1000),
        item("/two.bin", "two.bin", md5(m_files["two.bin"]), 1500),
        item("/lib/deep/three.bin", "lib/deep/three.bin", md5(m_files["lib/deep/three.bin"]), 500) });
    // Left over from an earlier attempt: removed before the first file.
    QDir().mkpath(m_folder->filePath("update/stale"));
    QFile stale(m_folder->filePath("update/stale/old.txt"));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();

    UpdateMain updater(nullptr);
    updater.initSettings(m_folder->path());
    QVERIFY(updater.readUpdateState());
    // The spies must be connected before startDown, or early signals would be missed.
    QSignalSpy percent(&updater, &UpdateMain::downloadPercent);
    QSignalSpy finished(&updater, &UpdateMain::downloadFinished);
    updater.startDown();
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    for (auto it = m_files.constBegin(); it != m_files.constEnd(); ++it) {
        QFile file(m_folder->filePath("update/" + it.key()));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(it.key()));
        QCOMPARE(file.readAll(), it.value());
    }
    QVERIFY(!QFileInfo::exists(m_folder->filePath("update/stale")));
    QCOMPARE(stored("need").toInt(), 1);
    QCOMPARE(stored("move").toBool(), true);
    QCOMPARE(stored("back").toBool(), false);

    // Progress: the total is the update size and a tenth; each file starts where the last one ended.
    QVERIFY(!percent.isEmpty());
    // one.bin has 1000 bytes and two.bin 1500, so while the second file arrives the sum runs from
    // just above 1000 up to 2500.
    bool secondStartsAt1000 = false;
    for (const QVariantList &row : percent) {
        // 3000 bytes and a tenth of that, 300, make 3300, and the total must be the same in every
        // signal.
        QCOMPARE(row.at(1).toLongLong(), qint64(3300));
        secondStartsAt1000 |= row.at(0).toLongLong() > 1000 && row.at(0).toLongLong() <= 2500;
    }
    QVERIFY(secondStartsAt1000);
    // The download stops at 3000 of 3300; the last tenth is not reported here.
    QCOMPARE(percent.last().at(0).toLongLong(), qint64(3000));
    QVERIFY(m_browser.urls.isEmpty());
}

void tst_FileUpdate::failures_data()
{
    QTest::addColumn<QVariantList>("add");
    QTest::addColumn<QVariantList>("del");
    QTest::addColumn<bool>("downloadPage"); // opened after a failed verification only
    const QByteArray good = md5(m_files["two.bin"]);
    // Well formed, 32 hex digits, but not the digest of the file, so the download succeeds and
    // only the verification fails.
    QTest::newRow("wrong digest") << QVariantList { item("/two.bin", "two.bin", QByteArray(32, 'a'), 1500) }
                                  << QVariantList {} << true;
    // The digest is right apart from its case, so the comparison is by exact text.
    QTest::newRow("upper-case digest") << QVariantList { item("/two.bin", "two.bin", good.toUpper(), 1500) }
                                       << QVariantList {} << true;
    QTest::newRow("404") << QVariantList { item("/missing.bin", "missing.bin", good, 1500) } << QVariantList {}
                         << false;
    QTest::newRow("connection dropped") << QVariantList { item("/drop/two.bin", "two.bin", good, 1500) }
                                        << QVariantList {} << false;
    // From the update folder this would land one level up, in the installation folder, where
    // failures() looks for two.bin.
    QTest::newRow("parent folder") << QVariantList { item("/two.bin", "../two.bin", good, 1500) } << QVariantList {}
                                   << false;
    QTest::newRow("absolute path") << QVariantList { item("/two.bin", "/tmp/two.bin", good, 1500) } << QVariantList {}
                                   << false;
    // Read as slashes, the path goes into a, up twice and out of the update folder, so it ends at
    // the same place as the row with "../two.bin".
    QTest::newRow("backslash") << QVariantList { item("/two.bin", "a\\..\\..\\two.bin", good, 1500) } << QVariantList {}
                               << false;
    // The add entry is good and only the del path climbs out, so this case is found after the
    // download and opens the page like a failed verification.
    QTest::newRow("del leaves the installation") << QVariantList { item("/two.bin", "two.bin", good, 1500) }
                                                 << QVariantList { QVariantMap { { "path", "../../etc" } } } << true;
}

void tst_FileUpdate::failures()
{
    QFETCH(QVariantList, add);
    QFETCH(QVariantList, del);
    QFETCH(bool, downloadPage);
    store(add, del);
    // Must run before startDown, as a box that nobody closes would block the test.
    BoxCloser boxes;
    UpdateMain updater(nullptr);
    updater.initSettings(m_folder->path());
    QVERIFY(updater.readUpdateState());
    QSignalSpy finished(&updater, &UpdateMain::downloadFinished);
    updater.startDown();
    // Waits for the box and not for the signal: a refused path may be reported before startDown
    // returns, and a wait on the spy would then miss it.
    QTRY_COMPARE_WITH_TIMEOUT(boxes.texts.size(), 1, 30000);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(boxes.texts.at(0), QStringLiteral("升级失败，请去官网进行下载")); // the catalogue is installed
    QCOMPARE(m_browser.urls.size(), downloadPage ? 1 : 0);
    if (downloadPage) {
        QCOMPARE(m_browser.urls.at(0).path(), QStringLiteral("/download.html"));
        QCOMPARE(m_browser.urls.at(0).fragment(), QStringLiteral("download"));
    }
    // store writes no move key and the folder is new, so a true could only come from the updater.
    QCOMPARE(stored("move").toBool(), false); // nothing recorded
    QVERIFY(!QFileInfo::exists(m_folder->filePath("two.bin")));
    // A file of that name in /tmp may belong to someone else; only one with the size of the
    // download, 1500 bytes, counts as a failure.
    QVERIFY(
        !QFileInfo::exists(QStringLiteral("/tmp/two.bin")) || QFileInfo(QStringLiteral("/tmp/two.bin")).size() != 1500);
    QTest::qWait(300); // no second report through the event loop
    QCOMPARE(finished.count(), 1);
}

void tst_FileUpdate::emptyListVerifiesAtOnce()
{
    store({});
    UpdateMain updater(nullptr);
    updater.initSettings(m_folder->path());
    QVERIFY(updater.readUpdateState());
    QSignalSpy finished(&updater, &UpdateMain::downloadFinished);
    updater.startDown();
    // With nothing to fetch the signal comes from within startDown, so it is counted directly
    // without waiting.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(stored("need").toInt(), 1);
    QCOMPARE(stored("move").toBool(), true);
}

void tst_FileUpdate::package_data()
{
    QTest::addColumn<QString>("urlPath");
    QTest::addColumn<bool>("ok");
    QTest::newRow("downloaded") << "/two.bin" << true;
    QTest::newRow("404") << "/missing/two.bin" << false;
    QTest::newRow("connection dropped") << "/drop/two.bin" << false;
}

void tst_FileUpdate::package()
{
    QFETCH(QString, urlPath);
    QFETCH(bool, ok);
    store({});
    {
        // The inner block ends the life of this object, which writes the values out before the
        // updater reads them.
        QSettings settings(m_folder->filePath("config/update.ini"), QSettings::IniFormat);
        settings.setValue("update/isDown", true);
        settings.setValue("update/downUrl", m_nginx.origin() + urlPath);
        // Both this 2 and the true for move differ from what a success records, so each check
        // below can tell a write from a value left alone.
        settings.setValue("update/need", 2);
        settings.setValue("update/move", true);
    }
    const QString cache = m_home.filePath("cache");
    // Also removes the file of an earlier row, so a row can't pass with an old download.
    QDir(cache).removeRecursively(); // the cache folder is created on demand
    UpdateMain updater(nullptr);
    updater.initSettings(m_folder->path());
    QVERIFY(updater.readUpdateState());
    QSignalSpy finished(&updater, &UpdateMain::downloadFinished);
    QList<int> needAtFinish;
    // The lambda runs while the signal is being sent and reads the ini at that moment, which shows
    // what a receiver would find.
    connect(&updater, &UpdateMain::downloadFinished, this, [&] { needAtFinish.append(stored("need").toInt()); });
    updater.startDown();
    QVERIFY(finished.wait(30000));
    // Leaves time for a second signal, which the count below would reveal.
    QTest::qWait(300);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), ok);
    // Recorded before the dialogs hear of it: need 0, move false; a failure records nothing.
    QCOMPARE(needAtFinish, QList<int> { ok ? 0 : 2 });
    // A success turns move to false; a failure leaves the true written above.
    QCOMPARE(stored("move").toBool(), !ok);
    if (ok) {
        QFile file(cache + "/two.bin");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), m_files["two.bin"]);
        // The server logged a range request from byte 0 and answered 206, so the download asks for
        // a range even when it starts at the beginning.
        QVERIFY(m_nginx.accessLog().contains(QStringLiteral("/two.bin 206 \"bytes=0-\"")));
    }
}

void tst_FileUpdate::removeDirTakesEverything()
{
    const QString top = m_folder->filePath("tree");
    QDir().mkpath(top + "/a/b/c");
    // One file at the top, one hidden and one three folders down. A listing that skips hidden
    // files would leave .hidden, and its folder could then not be removed.
    for (const char *name : { "/x", "/a/.hidden", "/a/b/c/y" }) {
        QFile file(top + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(UpdateMain::removeDir(top));
    QVERIFY(!QFileInfo::exists(top));
    // A folder that doesn't exist counts as removed.
    QVERIFY(UpdateMain::removeDir(m_folder->filePath("never-there")));
}

QTEST_MAIN(tst_FileUpdate)
#include "tst_fileupdate.moc"
