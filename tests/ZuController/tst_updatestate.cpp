// The updater's state file update.ini: its size limit, what readUpdateState and hasReadyUpdate make of
// stored values, and the writes of ignoreVersion and setNeedUpdate as another reader sees them.
#include "updatemain.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The tests prepare an update.ini, load it into a new UpdateMain with initSettings(), and compare
// what readUpdateState() and the other queries report, or read the file back with a second
// QSettings. init() replaces m_folder before each test function and data row, so stored keys do
// not carry over. m_home stays the same for the whole run, so files in its cache folder do carry
// over.
class tst_UpdateState : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void oversizedFileIsDropped_data();
    void oversizedFileIsDropped();
    void readUpdateState_data();
    void readUpdateState();
    void hasReadyUpdate_data();
    void hasReadyUpdate();
    void ignoreWithoutVersionCodeIgnoresStoredUpdate();
    void setNeedUpdateIsOnDiskAtOnce();

private:
    QString iniPath() const { return m_folder->filePath(QStringLiteral("config/update.ini")); }
    void writeIni(const QVariantMap &values); // keys of [update]

    QTemporaryDir m_home;
    // Held by pointer so that init() can put a new folder in its place; the assignment deletes the
    // former folder with its content.
    std::unique_ptr<QTemporaryDir> m_folder;
};

void tst_UpdateState::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Set before the tests create an UpdateMain or ask QStandardPaths, so that package lookups end
    // below m_home and not in the cache of the user running the test.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath("cache")));
}

void tst_UpdateState::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void tst_UpdateState::writeIni(const QVariantMap &values)
{
    QDir().mkpath(m_folder->filePath("config"));
    QSettings settings(iniPath(), QSettings::IniFormat);
    // The codec has to be set before the values are written; without one QSettings stores
    // non-ASCII characters as escape sequences.
    settings.setIniCodec("UTF-8");
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        settings.setValue(QStringLiteral("update/") + it.key(), it.value());
}

void tst_UpdateState::oversizedFileIsDropped_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("kept");
    // The limit is inclusive: 1048576 bytes (1024 * 1024) are still accepted, and one byte more
    // makes the updater drop the file.
    QTest::newRow("1048576 kept") << qint64(1048576) << true;
    QTest::newRow("1048577 dropped") << qint64(1048577) << false;
}

void tst_UpdateState::oversizedFileIsDropped()
{
    QFETCH(qint64, size);
    QFETCH(bool, kept);
    // A valid file padded with a comment line up to the size.
    const QByteArray head = "[update]\nneed=1\nversionCode=7\n;";
    QDir().mkpath(m_folder->filePath("config"));
    QFile file(iniPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The head is 31 bytes and ends in ';', which turns the padding into a comment. For 1048576
    // this adds 1048544 times 'x' and a newline: 31 + 1048544 + 1 = 1048576.
    file.write(head + QByteArray(int(size - head.size() - 1), 'x') + '\n');
    file.close();
    QCOMPARE(QFileInfo(iniPath()).size(), size);

    UpdateMain updater(nullptr);
    updater.initSettings(m_folder->path());
    // Checked before readUpdateState(), so it is initSettings() that removes the file. After that
    // the updater reports state 0, the same as with nothing stored.
    QCOMPARE(QFileInfo::exists(iniPath()), kept);
    QCOMPARE(updater.readUpdateState(), kept);
    QCOMPARE(updater.getUpdateInfo().value("state").toInt(), kept ? 1 : 0);
}

void tst_UpdateState::readUpdateState_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("forced");
    QTest::newRow("nothing stored") << QVariantMap {} << false << 0 << false;
    // A missing ignoreCode does not count as ignoring version 12, so the update is offered.
    QTest::newRow("need 1, no ignoreCode")
        << QVariantMap { { "need", 1 }, { "versionCode", 12 } } << true << 1 << false;
    QTest::newRow("need 2") << QVariantMap { { "need", 2 }, { "versionCode", 12 } } << true << 2 << true;
    // Ignoring changes the result alone: state stays 2 and the update still counts as forced, so
    // callers must not take isForceUpdate() as a sign that an update is to be offered.
    QTest::newRow("need 2 ignored") << QVariantMap { { "need", 2 }, { "versionCode", 12 }, { "ignoreCode", 12 } }
                                    << false << 2 << true;
    QTest::newRow("need 1, other version ignored")
        << QVariantMap { { "need", 1 }, { "versionCode", 12 }, { "ignoreCode", 11 } } << true << 1 << false;
    // An unknown need value is passed on as the state but gives neither an offer nor a forced
    // update.
    QTest::newRow("need 3") << QVariantMap { { "need", 3 } } << false << 3 << false;
}

void tst_UpdateState::readUpdateState()
{
    QFETCH(QVariantMap, stored);
    QFETCH(bool, result);
    QFETCH(int, state);
    QFETCH(bool, forced);
    // Added to every row, even "nothing stored", so the details are also checked where
    // readUpdateState() returns false.
    stored.insert("versionName", "5.3.0");
    stored.insert("versionContent", "notes");
    stored.insert("total_size", 100);
    writeIni(stored);
    UpdateMain updater(nullptr);
    updater.initSettings(m_folder->path());
    QCOMPARE(updater.readUpdateState(), result);
    const QVariantMap info = updater.getUpdateInfo();
    QCOMPARE(info.value("state").toInt(), state);
    QCOMPARE(updater.isForceUpdate(), forced);
    QCOMPARE(info.value("ver").toString(), QStringLiteral("5.3.0"));
    QCOMPARE(info.value("content").toString(), QStringLiteral("notes"));
    QCOMPARE(info.value("totalsize").toLongLong(), qint64(100));
}

void tst_UpdateState::hasReadyUpdate_data()
{
    QTest::addColumn<bool>("back");
    QTest::addColumn<bool>("package"); // a package update (else a file update)
    QTest::addColumn<bool>("filesPresent"); // the package, or the file with its digest
    QTest::addColumn<bool>("ready");
    // back is a precondition of its own: with back false the package does not count as ready
    // although it is there.
    QTest::newRow("back false, package there") << false << true << true << false;
    QTest::newRow("package there") << true << true << true << true;
    QTest::newRow("package missing") << true << true << false << false;
    QTest::newRow("files verified") << true << false << true << true;
    // For a file update, filesPresent false does not mean a missing file: the file is written with
    // other content.
    QTest::newRow("file digest wrong") << true << false << false << false;
}

void tst_UpdateState::hasReadyUpdate()
{
    QFETCH(bool, back);
    QFETCH(bool, package);
    QFETCH(bool, filesPresent);
    QFETCH(bool, ready);
    const QString updateDir = m_folder->filePath("files");
    const QByteArray content = "new program file\n";
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());
    QVariantMap stored { { "need", 1 }, { "back", back }, { "isDown", package }, { "updateDir", updateDir },
        { "downUrl", "http://127.0.0.1:9/dl/setup.sh?x=1" } };
    if (!package) {
        // The size 17 is the byte length of content, newline included, and md5 is taken from the
        // same bytes; change them together.
        stored.insert("add",
            QVariantList { QVariantMap { { "url", "u" }, { "path", "bin/tool" }, { "md5", md5 }, { "size", 17 } } });
    }
    writeIni(stored);
    // The query string remains part of the cached name: the URL ending in /dl/setup.sh?x=1 is
    // looked up as "setup.sh?x=1".
    const QString packagePath
        = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/setup.sh?x=1";
    // The cache folder outlives the row, so the file from "package there" would otherwise still be
    // found in "package missing".
    QFile::remove(packagePath);
    // Writing is skipped in one case, the missing package. The QFile lives in this block, so it is
    // closed and flushed before the updater looks at it.
    if (filesPresent || !package) {
        const QString path = package ? packagePath : updateDir + "/bin/tool";
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The wrong content is 9 bytes long, so it differs from the stored entry in size as well
        // as in digest.
        file.write(filesPresent ? content : QByteArray("tampered\n"));
    }
    UpdateMain updater(nullptr);
    updater.initSettings(m_folder->path());
    // True in all rows, whatever back and the files say; the difference between them shows in
    // hasReadyUpdate() alone.
    QVERIFY(updater.readUpdateState());
    QCOMPARE(updater.updateFolder(), updateDir);
    QCOMPARE(updater.hasReadyUpdate(), ready);
}

void tst_UpdateState::ignoreWithoutVersionCodeIgnoresStoredUpdate()
{
    // No versionCode is stored here, so ignoreVersion() has no code to remember and still has to
    // leave an ignoreCode key behind.
    writeIni({ { "need", 2 } });
    UpdateMain updater(nullptr);
    updater.initSettings(m_folder->path());
    QVERIFY(updater.readUpdateState());
    updater.ignoreVersion();
    // The call also leaves need at 1, so the second updater's refusal below comes from the ignored
    // version and not from a cleared need.
    updater.setNeedUpdate(true, false); // syncs
    QSettings reader(iniPath(), QSettings::IniFormat);
    // Presence has to be tested by itself, since value() of a missing key also converts to an
    // empty string.
    QVERIFY(reader.contains("update/ignoreCode"));
    QCOMPARE(reader.value("update/ignoreCode").toString(), QString());
    UpdateMain second(nullptr);
    second.initSettings(m_folder->path());
    QVERIFY(!second.readUpdateState());
}

void tst_UpdateState::setNeedUpdateIsOnDiskAtOnce()
{
    // The start values are the opposite of what is expected next: need goes from 2 to 1, back from
    // true to false, move from false to true. Each comparison therefore proves a write.
    writeIni({ { "need", 2 }, { "back", true }, { "move", false } });
    UpdateMain updater(nullptr);
    updater.initSettings(m_folder->path());
    updater.setNeedUpdate(true, true);
    QSettings reader(iniPath(), QSettings::IniFormat); // while the updater still holds its settings
    QCOMPARE(reader.value("update/need").toInt(), 1);
    QCOMPARE(reader.value("update/move").toBool(), true);
    QCOMPARE(reader.value("update/back").toBool(), false);
    updater.setNeedUpdate(false, false);
    // The reader keeps the values it has loaded; sync() makes it take in what the updater has
    // written since.
    reader.sync();
    QCOMPARE(reader.value("update/need").toInt(), 0);
    QCOMPARE(reader.value("update/move").toBool(), false);
}

QTEST_MAIN(tst_UpdateState)
#include "tst_updatestate.moc"
