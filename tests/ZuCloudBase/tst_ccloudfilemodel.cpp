/*
 * Runs a file list model through the Qt Test framework: rows go in as variant maps, and the tests
 * read them back through role numbers, lookups by id or parent, and emitted signals. Small helpers
 * build the maps and fill a model, and table-driven tests get their cases from the "_data" slot of
 * the same name. Each test builds its own model or item, so the one thing shared between them is
 * the process time zone, which has to be set before any date text is compared. The last test
 * applies random changes and compares the model's lookups with a plain scan of its rows.
 */
#include "ccloudfilemodel.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <ctime>

namespace {

// "2024-03-01 08:00:00" in Asia/Shanghai.
constexpr qint64 kMarch1 = 1709251200000;

// Builds one reply element with the keys the tests rely on. "fileUrl" and "shareId" are left out,
// so a test that needs them inserts them itself.
QVariantMap row(const QString &id, const QString &pid, const QString &name, bool folder, int status = 1,
                qint64 time = kMarch1)
{
    return { { "fileId", id }, { "pid", pid }, { "fileName", name }, { "is_folder", folder },
             { "status", status }, { "fileUpdateTime", time }, { "fileSize", 2048 } };
}

// Rows described as "<status>[c][f]": c checked, f folder.
void fill(CCloudFileModel &model, const QStringList &specs)
{
    // The row number doubles as the file id, so a test can tell from an id which row it came from.
    // "1cf" at position 1 becomes a folder with id "1", name "n1" and status 1, checked.
    QVariantList rows;
    for (int i = 0; i < specs.size(); ++i) {
        const QString &spec = specs.at(i);
        rows.append(row(QString::number(i), "0", QStringLiteral("n%1").arg(i), spec.contains('f'),
                        spec.left(1).toInt()));
    }
    model.setFiles(rows);
    // Checking has to follow setFiles, because loading rows resets the flags (see
    // refreshClearsFlags).
    for (int i = 0; i < specs.size(); ++i) {
        if (specs.at(i).contains('c'))
            model.checkRow(i, true);
    }
}

// Lists the row numbers present at the time of the call, so it must run after the model is filled.
QList<int> allRows(const CCloudFileModel &model)
{
    QList<int> rows;
    for (int i = 0; i < model.rowCount(); ++i)
        rows.append(i);
    return rows;
}

} // namespace

class tst_CCloudFileModel : public QObject
{
    Q_OBJECT
private slots:
    // QTest runs this slot before the test slots, so the zone is in place for all of them.
    void initTestCase();
    void roles();
    void namesAndSuffixes_data();
    void namesAndSuffixes();
    void ageTexts_data();
    void ageTexts();
    void selectionState_data();
    void selectionState();
    void refreshClearsFlags();
    void exclusiveFlagsTouchOnlyListedRows();
    void sharedRows();
    void lookupsAnswerAsAScan();
};

void tst_CCloudFileModel::initTestCase()
{
    // The expected date texts are local times, such as "08:00" for midnight UTC. Without a fixed
    // zone they would depend on the machine.
    qputenv("TZ", "Asia/Shanghai");
    // Makes the C library read the changed TZ value.
    tzset();
}

void tst_CCloudFileModel::roles()
{
    CCloudFileModel model;
    // Attached before the rows are loaded, so it also watches the signals of setFiles and turns a
    // broken model rule into a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QByteArrayList names { "id",        "pid",  "status",     "name",     "url",      "itemChecked",
                                 "itemTouched", "itemEdited", "icon", "size", "sizeString", "time",
                                 "timeString", "isFolder", "filename", "filesuffix" };
    const QHash<int, QByteArray> roleNames = model.roleNames();
    QCOMPARE(roleNames.size(), names.size());
    // Role numbers start at 257, which is Qt::UserRole + 1, and follow the order of the names. A
    // role inserted in the middle shifts the later ones and breaks the numbers used throughout
    // these tests.
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(roleNames.value(257 + i), names.at(i));

    QVariantMap big = row("7", "3", "film.MP4", false);
    big.insert("fileUrl", "http://store.invalid/7");
    // One more than 2^32, so a size squeezed into 32 bits would come back as 1 instead of "4.0G".
    big.insert("fileSize", (qint64(1) << 32) + 1);
    // Age is measured against the real clock here. Two hours and one second reads "2hour" until
    // the age reaches three hours, so a slow run does no harm.
    big.insert("fileUpdateTime", QDateTime::currentMSecsSinceEpoch() - 2 * 3600000 - 1000);
    model.setFiles({ big, QString("not a map") });
    const QModelIndex first = model.index(0, 0);
    QCOMPARE(first.data(257).toString(), QStringLiteral("7"));
    QCOMPARE(first.data(258).toString(), QStringLiteral("3"));
    QCOMPARE(first.data(259).toInt(), 1);
    QCOMPARE(first.data(261).toString(), QStringLiteral("http://store.invalid/7"));
    QCOMPARE(first.data(265).toString(), QStringLiteral("qrc:/image/icon/video.svg"));
    QCOMPARE(first.data(266).toLongLong(), (qint64(1) << 32) + 1);
    QCOMPARE(first.data(267).toString(), QStringLiteral("4.0G"));
    QCOMPARE(first.data(269).toString(), QStringLiteral("2hour"));
    // 256 and 273 lie just outside the role range 257 to 272 and must give an invalid variant.
    QVERIFY(!first.data(256).isValid());
    QVERIFY(!first.data(273).isValid());
    // A reply element that is no map is an empty row.
    const QModelIndex second = model.index(1, 0);
    QCOMPARE(second.data(257).toString(), QString());
    QCOMPARE(second.data(270).toBool(), false);
    QVERIFY(!model.index(2, 0).data(257).isValid());
    // Asking for a row past the end gives an item with an empty id.
    QCOMPARE(model.fileAt(2).fileId(), QString());
}

void tst_CCloudFileModel::namesAndSuffixes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("namePart");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("icon");
    // The split is at the last dot, and the dot belongs to the suffix.
    QTest::newRow("two dots") << "report.final.pdf" << false << "report.final" << ".pdf" << "pdf.svg";
    QTest::newRow("no dot") << "README" << false << "README" << "" << "unknown.svg";
    QTest::newRow("only a leading dot") << ".bashrc" << false << "" << ".bashrc" << "unknown.svg";
    QTest::newRow("ends in a dot") << "draft." << false << "draft" << "." << "unknown.svg";
    QTest::newRow("upper-case suffix") << "Scan.PNG" << false << "Scan" << ".PNG" << "image.svg";
    // A folder name is never split here: ".2 notes" stays part of the name.
    QTest::newRow("folder with a dot") << "v1.2 notes" << true << "v1.2 notes" << "" << "folder.svg";
}

void tst_CCloudFileModel::namesAndSuffixes()
{
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(QString, namePart);
    QFETCH(QString, suffix);
    QFETCH(QString, icon);
    CCloudFileModel model;
    model.setFiles({ row("1", "0", name, folder) });
    const QModelIndex index = model.index(0, 0);
    QCOMPARE(index.data(271).toString(), namePart);
    QCOMPARE(index.data(272).toString(), suffix);
    QCOMPARE(index.data(265).toString(), QStringLiteral("qrc:/image/icon/") + icon);
    QCOMPARE(index.data(271).toString() + index.data(272).toString(), name); // a rename keeps the suffix
}

void tst_CCloudFileModel::ageTexts_data()
{
    QTest::addColumn<qint64>("age");
    QTest::addColumn<QString>("text");
    // The cases sit on both sides of each limit, and units are rounded down: 3599999 ms is 59.99
    // minutes and reads "59min".
    QTest::newRow("59999 ms") << qint64(59999) << "just";
    QTest::newRow("one minute") << qint64(60000) << "1min";
    QTest::newRow("just under an hour") << qint64(3599999) << "59min";
    QTest::newRow("one hour") << qint64(3600000) << "1hour";
    QTest::newRow("just under a day") << qint64(86399999) << "23hour";
    QTest::newRow("one day: local date") << qint64(86400000) << "2024.03.01 08:00";
    QTest::newRow("a year: local date") << qint64(366) * 86400000 << "2024.03.01 08:00";
    // A negative age, as from a clock that runs behind, counts as just now.
    QTest::newRow("in the future") << qint64(-3600000) << "just";
}

void tst_CCloudFileModel::ageTexts()
{
    QFETCH(qint64, age);
    QFETCH(QString, text);
    const CloudFileItem item(row("1", "0", "a.pdf", false, 1, kMarch1));
    // The current time is passed in, so the limits can be hit to the millisecond without depending
    // on the clock.
    QCOMPARE(item.timeTextAt(kMarch1 + age), text);
}

void tst_CCloudFileModel::selectionState_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<int>>("asked");
    QTest::addColumn<int>("state");
    // The expected states are sums of bits: 1 something is checked, 2 a folder is among it, 4 only
    // folders are, 8 all asked rows are checked. One folder of two gives 1 + 2 + 4 = 7, and all
    // files give 1 + 8 = 9. An empty request gives 0, not "all".
    QTest::newRow("no rows") << QStringList { "1c" } << QList<int> {} << 0;
    QTest::newRow("nothing checked") << QStringList { "1", "1f" } << QList<int> { 0, 1 } << 0;
    QTest::newRow("one file of two") << QStringList { "1c", "1" } << QList<int> { 0, 1 } << 1;
    QTest::newRow("a folder and a file of three") << QStringList { "1cf", "1c", "1" } << QList<int> { 0, 1, 2 } << 3;
    QTest::newRow("one folder of two") << QStringList { "1cf", "1" } << QList<int> { 0, 1 } << 7;
    QTest::newRow("all files") << QStringList { "1c", "1c" } << QList<int> { 0, 1 } << 9;
    // The status-2 row is not counted in the total, so two checked rows of two give 8, plus 1 and
    // 2 for the mix with a folder: 11.
    QTest::newRow("shared row left out") << QStringList { "2", "1cf", "1c" } << QList<int> { 0, 1, 2 } << 11;
    QTest::newRow("all folders") << QStringList { "1cf", "1cf" } << QList<int> { 0, 1 } << 15;
    QTest::newRow("a checked shared row is no selection") << QStringList { "2c", "1" } << QList<int> { 0, 1 } << 0;
    // Row 5 does not exist but still counts, so one of two is checked and bit 8 stays off.
    QTest::newRow("a row out of range stays in the total") << QStringList { "1c" } << QList<int> { 0, 5 } << 1;
    QTest::newRow("only the asked rows count") << QStringList { "1c", "1" } << QList<int> { 0 } << 9;
}

void tst_CCloudFileModel::selectionState()
{
    QFETCH(QStringList, rows);
    QFETCH(QList<int>, asked);
    QFETCH(int, state);
    CCloudFileModel model;
    fill(model, rows);
    QCOMPARE(model.checkStateOf(asked), state);
}

void tst_CCloudFileModel::refreshClearsFlags()
{
    CCloudFileModel model;
    fill(model, { "1c", "1cf", "1" });
    model.editOnly(2, true, allRows(model));
    model.touchOnly(1, allRows(model));
    // Row 2 is edited but not checked and row 9 does not exist, so two files remain.
    QCOMPARE(model.checkedFiles({ 2, 1, 0, 9 }).size(), 2);
    QCOMPARE(model.checkedFiles({ 1, 0 }).first().fileId(), QStringLiteral("1")); // in the order asked
    // The second load uses the same ids "0" to "2", which shows that flags are not carried over to
    // a row with a known id.
    fill(model, { "1", "1f", "1" });
    for (int i = 0; i < model.rowCount(); ++i) {
        const QModelIndex index = model.index(i, 0);
        QCOMPARE(index.data(262).toBool(), false);
        QCOMPARE(index.data(263).toBool(), false);
        QCOMPARE(index.data(264).toBool(), false);
    }
}

void tst_CCloudFileModel::exclusiveFlagsTouchOnlyListedRows()
{
    CCloudFileModel model;
    fill(model, { "1c", "1c", "1c", "1" });
    // Created after fill, so the signals from loading and checking are not counted.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.checkOnly(9, { 0, 1 }); // a row outside the model changes nothing
    QCOMPARE(changed.size(), 0);
    QCOMPARE(model.checkedFiles(allRows(model)).size(), 3);

    model.checkOnly(3, { 3, 1, 7 }); // row 0 and 2 lie in another folder: untouched
    // Row 3 becomes checked and row 1 unchecked, one signal for each; row 7 does not exist and is
    // skipped.
    QCOMPARE(changed.size(), 2);
    for (const QList<QVariant> &signal : changed) {
        const QModelIndex top = signal.at(0).value<QModelIndex>();
        QCOMPARE(top, signal.at(1).value<QModelIndex>());
        QCOMPARE(top.column(), 0);
        // An empty role list tells views that any role may have changed.
        QCOMPARE(signal.at(2).value<QVector<int>>(), QVector<int>());
    }
    QStringList checked;
    for (const CloudFileItem &item : model.checkedFiles(allRows(model)))
        checked.append(item.fileId());
    QCOMPARE(checked, (QStringList { "0", "2", "3" }));

    model.editOnly(1, true, { 0, 1 });
    QCOMPARE(model.index(1, 0).data(264).toBool(), true);
    // Clearing is exclusive too: row 1 loses its flag although row 0 is the one named.
    model.editOnly(0, false, { 0, 1 });
    QCOMPARE(model.index(1, 0).data(264).toBool(), false);
}

void tst_CCloudFileModel::sharedRows()
{
    CCloudFileModel model;
    QVariantMap pending = row("s", "0", "shared.pdf", false, 2);
    pending.insert("shareId", 41);
    QVariantMap mixed = row("m", "0", "mixed.pdf", false, 3);
    mixed.insert("shareId", 42);
    QVariantMap noKey = row("k", "0", "nokey.pdf", false, 2);
    // Two rows share the id "s", the own one at row 0 and the shared one at row 1, so lookups by
    // id alone cannot tell them apart.
    model.setFiles({ row("s", "0", "own.pdf", false), pending, mixed, noKey });
    QVERIFY(model.hasShared());
    QCOMPARE(model.shareIdOf("s"), qint64(41)); // the own row of the same id is passed over
    QCOMPARE(model.shareIdOf("m"), qint64(42)); // status 3 counts as shared here...
    QCOMPARE(model.shareIdOf("k"), qint64(-1)); // no "shareId"
    QCOMPARE(model.shareIdOf("absent"), qint64(-1));
    QVERIFY(!model.removeShared("m")); // ...but only status 2 is removed
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QVERIFY(model.removeShared("s"));
    QCOMPARE(removed.size(), 1);
    // Argument 1 of rowsRemoved is the first removed row: the shared row 1 went, not the own row
    // 0.
    QCOMPARE(removed.first().at(1).toInt(), 1);
    QCOMPARE(model.fileById("s").fileName(), QStringLiteral("own.pdf"));
    QVERIFY(model.removeShared("k"));
    QVERIFY(model.hasShared()); // the status-3 row
    model.setFiles({ row("a", "0", "a", false) });
    QVERIFY(!model.hasShared());
}

// The model answers lookups from indexes; after any sequence of changes they must match a scan.
void tst_CCloudFileModel::lookupsAnswerAsAScan()
{
    // The fixed seed gives the same numbers on each run, so a failing step can be reproduced.
    QRandomGenerator random(20240301);
    const auto randomRow = [&random] {
        // Twelve ids for lists of up to 19 loaded rows and more appended ones make duplicates
        // common, which is where an index and a scan are most likely to differ.
        const QString id = QString::number(random.bounded(12));
        QVariantMap made = row(id, QString::number(random.bounded(4)), QStringLiteral("name%1").arg(random.bounded(100)),
                               random.bounded(2) == 0, 1 + random.bounded(3));
        made.insert("shareId", random.bounded(1000));
        return made;
    };
    CCloudFileModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (int step = 0; step < 400; ++step) {
        switch (random.bounded(5)) {
        case 0: {
            QVariantList rows;
            for (int i = random.bounded(20); i > 0; --i)
                rows.append(randomRow());
            model.setFiles(rows);
            break;
        }
        case 1: model.appendFile(CloudFileItem(randomRow())); break;
        // The id may be absent from the model or present several times; both must leave the
        // lookups consistent.
        case 2: model.updateFile(CloudFileItem(randomRow())); break;
        case 3: model.removeShared(QString::number(random.bounded(12))); break;
        // The row may lie past the end of the list.
        default: model.checkRow(random.bounded(20), true); break;
        }
        for (int id = 0; id < 12; ++id) {
            const QString key = QString::number(id);
            int firstRow = -1;
            qint64 shareId = -1;
            QStringList children;
            // Scanning backwards lets lower rows overwrite higher ones, so firstRow and shareId
            // end up as those of the first match. The two may come from different rows, since
            // shareId needs bit 2 in the status (2 or 3).
            for (int r = model.rowCount() - 1; r >= 0; --r) {
                const CloudFileItem item = model.fileAt(r);
                if (item.fileId() == key) {
                    firstRow = r;
                    if (item.status() & 2)
                        shareId = item.map.contains("shareId") ? item.map.value("shareId").toLongLong() : -1;
                }
            }
            // Children are expected in row order, so this scan runs forwards.
            for (int r = 0; r < model.rowCount(); ++r) {
                if (model.fileAt(r).pid() == key)
                    children.append(model.fileAt(r).fileName() + model.fileAt(r).fileId());
            }
            const CloudFileItem found = model.fileById(key);
            // An unknown id must give an item with an empty map.
            QCOMPARE(found.map, firstRow < 0 ? QVariantMap() : model.fileAt(firstRow).map);
            QCOMPARE(found.checked, firstRow >= 0 && model.fileAt(firstRow).checked);
            QStringList indexed;
            for (const CloudFileItem &child : model.childrenOf(key))
                indexed.append(child.fileName() + child.fileId());
            QCOMPARE(indexed, children);
            QCOMPARE(model.shareIdOf(key), shareId);
        }
    }
}

// Runs the tests with a core application and no GUI, so no display is needed. The class is defined
// in a .cpp file, so its moc output has to be included below.
QTEST_GUILESS_MAIN(tst_CCloudFileModel)
#include "tst_ccloudfilemodel.moc"
