/*
 * Checks the static helpers of CCloudUtil row by row: size texts, file kinds by suffix, cache
 * folders, and the rules that turn names and ids into file names. QtTest feeds the rows of each
 * _data function one at a time to the function of the same name, which fetches them by column
 * name. The paths depend on two things set here: HOME, moved to a temporary folder before the
 * first lookup, and the application property userid, cleared after each row. The folder checks
 * delete what they create, so every row starts from a bare data folder.
 */
#include "ccloudutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class tst_CCloudUtil : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void sizeText_data();
    void sizeText();
    void fileKinds_data();
    void fileKinds();
    void folders_data();
    void folders();
    void reducedNames_data();
    void reducedNames();
    void md5AndIds_data();
    void md5AndIds();
    void joinStaysInFolder_data();
    void joinStaysInFolder();

private:
    QTemporaryDir m_home;
};

// An invalid temporary folder would leave an empty path for HOME, so that is ruled out first. Test
// mode then makes QStandardPaths use separate test locations below HOME.
void tst_CCloudUtil::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QStandardPaths::setTestModeEnabled(true);
}

// Runs after a failed row too, so a user id cannot leak into the next one. Setting an invalid
// QVariant removes a dynamic property.
void tst_CCloudUtil::cleanup()
{
    qApp->setProperty("userid", QVariant());
}

// A unit starts only above its limit, not at it: 1024 is still bytes and 1048576 is still 1024K. K
// values are cut to whole numbers, M and G have one decimal. A negative size lies below every
// limit and stays in bytes.
void tst_CCloudUtil::sizeText_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0B";
    QTest::newRow("negative") << qint64(-5) << "-5B";
    QTest::newRow("1024 is still bytes") << qint64(1024) << "1024B";
    // 1025 / 1024 = 1.001, cut to 1.
    QTest::newRow("1025 rounds down") << qint64(1025) << "1K";
    QTest::newRow("1 MiB is still K") << qint64(1048576) << "1024K";
    QTest::newRow("1.5 MiB") << qint64(1572864) << "1.5M";
    QTest::newRow("1 GiB is still M") << qint64(1073741824) << "1024.0M";
    QTest::newRow("quota") << qint64(53687091200) << "50.0G";
    // Guards the 64-bit path: cut to 32 bits, 4294967297 would become 1 and read 1B.
    QTest::newRow("4 GiB + 1") << (qint64(1) << 32) + 1 << "4.0G";
}

void tst_CCloudUtil::sizeText()
{
    QFETCH(qint64, size);
    QFETCH(QString, text);
    QCOMPARE(CCloudUtil::getFileSize(size), text);
}

// Each name belongs to one kind at most. Archives, course files and unknown names have an icon but
// answer false to all four questions.
void tst_CCloudUtil::fileKinds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("av");
    QTest::addColumn<bool>("document");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("text");
    const QString icons = QStringLiteral("qrc:/image/icon/");
    QTest::newRow("word, any case") << "Report.DOCX" << icons + "word.svg" << false << true << false << false;
    QTest::newRow("pdf") << "a.pdf" << icons + "pdf.svg" << false << true << false << false;
    QTest::newRow("presentation") << "talk.ppt" << icons + "ppt.svg" << false << true << false << false;
    QTest::newRow("spreadsheet") << "sums.xlsx" << icons + "excel.svg" << false << true << false << false;
    QTest::newRow("picture") << "photo.JPG" << icons + "image.svg" << false << false << true << false;
    QTest::newRow("video") << "clip.rmvb" << icons + "video.svg" << true << false << false << false;
    QTest::newRow("audio, mixed case") << "talk.Mp3" << icons + "audio.svg" << true << false << false << false;
    QTest::newRow("text") << "notes.txt" << icons + "txt.svg" << false << false << false << true;
    // The suffix may hold a dash, so it is everything after the last dot and not just a run of
    // letters.
    QTest::newRow("archive with a dash") << "x.7-zip" << icons + "zip.svg" << false << false << false << false;
    // Only gz is looked at here, and it is not among the known suffixes.
    QTest::newRow("only the last suffix counts") << "archive.tar.gz" << icons + "unknown.svg" << false << false << false
                                                 << false;
    QTest::newRow("course file") << "lesson.zuba" << icons + "zuba.svg" << false << false << false << false;
    QTest::newRow("no dot: the name is its suffix") << "pdf" << icons + "pdf.svg" << false << true << false << false;
    QTest::newRow("no dot, unknown") << "README" << icons + "unknown.svg" << false << false << false << false;
    // Nothing follows the last dot, so the suffix is empty; the pdf before it does not count.
    QTest::newRow("ends in a dot") << "odd.pdf." << icons + "unknown.svg" << false << false << false << false;
}

void tst_CCloudUtil::fileKinds()
{
    QFETCH(QString, name);
    QFETCH(QString, icon);
    QFETCH(bool, av);
    QFETCH(bool, document);
    QFETCH(bool, picture);
    QFETCH(bool, text);
    QCOMPARE(CCloudUtil::getFileIcon(name), icon);
    QCOMPARE(CCloudUtil::isAV(name), av);
    QCOMPARE(CCloudUtil::isDocument(name), document);
    QCOMPARE(CCloudUtil::isPixmap(name), picture);
    QCOMPARE(CCloudUtil::isTxt(name), text);
}

// The segment carries the slashes on both sides. With userid 42 the download folder is
// cloudCache/42/downloadCache; without one it is cloudCache//downloadCache, and the double slash
// is compared as text.
void tst_CCloudUtil::folders_data()
{
    QTest::addColumn<QVariant>("userId");
    QTest::addColumn<QString>("userSegment");
    QTest::newRow("userid 42") << QVariant(42) << "/42/";
    QTest::newRow("userid unset: empty segment") << QVariant() << "//";
}

void tst_CCloudUtil::folders()
{
    QFETCH(QVariant, userId);
    QFETCH(QString, userSegment);
    qApp->setProperty("userid", userId);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // Must come before any deletion: this function later removes the data folder with all its
    // content, which may only happen inside the temporary HOME.
    QVERIFY2(data.startsWith(m_home.path()), qPrintable(data)); // test mode under our own HOME

    const QString cache = data + QStringLiteral("/cloudCache");
    QCOMPARE(CCloudUtil::getCachePath(), cache);
    // Has to be checked before the getters below, since those create their folders and cloudCache
    // along with them.
    QVERIFY(!QDir(cache).exists()); // asking for it does not make it
    // Pairs a path with its getter, so one loop checks both the text returned and the folder made
    // by the call. Plain function pointers work because the getters are static.
    struct Expected
    {
        QString path;
        QString (*get)();
    };
    // The database folder lies beside cloudCache, and fileCache has no user segment, so neither
    // changes with the user. The other three do.
    const Expected expected[] = {
        { data + QStringLiteral("/bdb"), &CCloudUtil::getDBPath },
        { cache + QStringLiteral("/fileCache"), &CCloudUtil::getFileCachePath },
        { cache + userSegment + QStringLiteral("downloadCache"), &CCloudUtil::getDownloadPath },
        { cache + userSegment + QStringLiteral("historyCache"), &CCloudUtil::getHistoryPath },
        { cache + userSegment + QStringLiteral("uploadCache"), &CCloudUtil::getUploadPath },
    };
    for (const Expected &entry : expected) {
        QCOMPARE(entry.get(), entry.path);
        QVERIFY2(QDir(entry.path).exists(), qPrintable(entry.path));
    }
    // Cleared again so that the folder found afterwards can only come from initCachePath.
    QDir(cache).removeRecursively();
    CCloudUtil::initCachePath();
    QVERIFY(QDir(cache).exists());
    // The next row expects cloudCache to be absent at its start.
    QDir(data).removeRecursively();
}

// Each slash, back slash, colon or control character becomes one underscore, and all else stays,
// dots included. So ../x turns into .._x, a single component that no longer climbs. An empty
// result means refusal, and callers have to treat it so.
void tst_CCloudUtil::reducedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reduced"); // empty: refused
    QTest::newRow("parent step") << "../x" << ".._x";
    QTest::newRow("two components") << "a/b" << "a_b";
    QTest::newRow("back slash") << "a\\..\\b" << "a_.._b";
    // Nothing in this name would be replaced, yet as a path it means the parent folder, so it is
    // refused outright.
    QTest::newRow("parent") << ".." << "";
    QTest::newRow("current") << "." << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("drive colon") << "c:d" << "c_d";
    // Tab, newline and 0x7f are replaced one by one: three characters, three underscores.
    QTest::newRow("control characters") << QStringLiteral("a\tb\nc") + QChar(0x7f) << "a_b_c_";
    QTest::newRow("valid name") << "report.final.pdf" << "report.final.pdf";
    QTest::newRow("valid Chinese name") << QStringLiteral("课件 第1讲.pptx") << QStringLiteral("课件 第1讲.pptx");
    QTest::newRow("leading dot stays") << ".hidden" << ".hidden";
}

void tst_CCloudUtil::reducedNames()
{
    QFETCH(QString, name);
    QFETCH(QString, reduced);
    QCOMPARE(CCloudUtil::safeFileName(name), reduced);
}

// An MD5 text is exactly 32 hex digits in either case. An id of letters, digits, dash and
// underscore serves as its own file name, with its case kept; a dot or slash makes the helper use
// the id's hash instead.
void tst_CCloudUtil::md5AndIds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isMd5");
    QTest::addColumn<QString>("idName"); // "hash": the MD5 of the id
    QTest::newRow("md5 lower") << "d41d8cd98f00b204e9800998ecf8427e" << true << "d41d8cd98f00b204e9800998ecf8427e";
    QTest::newRow("md5 upper") << "D41D8CD98F00B204E9800998ECF8427E" << true << "D41D8CD98F00B204E9800998ECF8427E";
    QTest::newRow("31 digits") << "d41d8cd98f00b204e9800998ecf8427" << false << "d41d8cd98f00b204e9800998ecf8427";
    QTest::newRow("not hex") << "g41d8cd98f00b204e9800998ecf8427e" << false << "g41d8cd98f00b204e9800998ecf8427e";
    QTest::newRow("plain id") << "file_12-a" << false << "file_12-a";
    QTest::newRow("id with a path") << "../../etc/x" << false << "hash";
    QTest::newRow("id with a dot") << "12.dat" << false << "hash";
    // An empty id stays empty and is not hashed, so it cannot pass for a real name.
    QTest::newRow("empty id") << "" << false << "";
}

void tst_CCloudUtil::md5AndIds()
{
    QFETCH(QString, text);
    QFETCH(bool, isMd5);
    QFETCH(QString, idName);
    QCOMPARE(CCloudUtil::isMd5Text(text), isMd5);
    // For hashed ids only the form and the repeatability are checked, not a fixed value.
    if (idName == QLatin1String("hash")) {
        const QString name = CCloudUtil::safeIdName(text);
        QVERIFY(CCloudUtil::isMd5Text(name));
        QCOMPARE(CCloudUtil::safeIdName(text), name); // stable: the same id finds the same file
    } else {
        QCOMPARE(CCloudUtil::safeIdName(text), idName);
    }
}

// Unlike safeFileName, the join repairs nothing: a/b becomes a_b there but is refused here with an
// empty result.
void tst_CCloudUtil::joinStaysInFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("joined"); // empty: refused
    QTest::newRow("plain") << "/data/cloudCache/fileCache" << "a.pdf" << "/data/cloudCache/fileCache/a.pdf";
    // The folder is taken as it stands. Tidying the double slash would give a path that differs
    // from what getDownloadPath returns without a user.
    QTest::newRow("empty user segment kept") << "/data/cloudCache//downloadCache" << "7.dat"
                                             << "/data/cloudCache//downloadCache/7.dat";
    QTest::newRow("parent step") << "/data/fileCache" << "../x" << "";
    QTest::newRow("parent") << "/data/fileCache" << ".." << "";
    QTest::newRow("two components") << "/data/fileCache" << "a/b" << "";
    QTest::newRow("empty name") << "/data/fileCache" << "" << "";
    // Without this refusal the result would be /a, a file in the root folder.
    QTest::newRow("no folder") << "" << "a" << "";
}

void tst_CCloudUtil::joinStaysInFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, joined);
    QCOMPARE(CCloudUtil::joinInFolder(folder, name), joined);
}

// No window system is needed, only the application object that carries the userid property.
QTEST_GUILESS_MAIN(tst_CCloudUtil)
#include "tst_ccloudutil.moc"
