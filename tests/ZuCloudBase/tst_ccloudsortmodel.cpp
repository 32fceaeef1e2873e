/*
 * Checks in which order, and under which filter, the proxy shows the rows of a cloud file model.
 * Rows are written as short structs, turned into the maps that the model takes, and read back
 * through the proxy as a list of names to compare. The order tests cover each sort kind in both
 * directions, random names against a collator, and changes to rows already sorted. The others
 * follow the search text, the trail of opened folders and the mapping back to source rows. No
 * state is shared: each test builds its own model and proxy.
 */
#include "ccloudfilemodel.h"
#include "ccloudsortmodel.h"

#include <QAbstractItemModelTester>
#include <QCollator>
#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

namespace {

constexpr qint64 kDay = 86400000;
// A fixed time in milliseconds, so no result depends on the clock; older rows are set back from it
// by whole days.
constexpr qint64 kToday = 1709251200000;

// The fields that the proxy sorts and filters by. pid names the folder a row lies in, and its
// default "0" is the one a new proxy shows. A status of 2 marks a shared row.
struct Row
{
    QString name;
    bool folder;
    int status;
    qint64 size;
    qint64 time;
    QString pid = QStringLiteral("0");
};

QVariantMap toMap(const Row &row, int id)
{
    return { { "fileId", QString::number(id) }, { "pid", row.pid },         { "fileName", row.name },
             { "is_folder", row.folder },       { "status", row.status },    { "fileSize", row.size },
             { "fileUpdateTime", row.time } };
}

// The position in the list becomes the id, so fileById("0") finds the first row. Rows appended
// later need an id of their own, such as the 7 and 8 in keptKeysFollowChanges.
QVariantList toList(const QList<Row> &rows)
{
    QVariantList list;
    for (int i = 0; i < rows.size(); ++i)
        list.append(toMap(rows.at(i), i));
    return list;
}

// Goes through the proxy's rows from the top, so the list shows both the order and which rows the
// filter let through.
QStringList shownNames(const QAbstractItemModel &proxy)
{
    QStringList names;
    for (int i = 0; i < proxy.rowCount(); ++i)
        names.append(proxy.index(i, 0).data(CCloudFileModel::NameRole).toString());
    return names;
}

Row folder(const char *name, qint64 time = kToday) { return { QString::fromUtf8(name), true, 1, 0, time }; }
Row file(const char *name, qint64 size = 1, qint64 time = kToday) { return { QString::fromUtf8(name), false, 1, size, time }; }
Row shared(const char *name, qint64 time) { return { QString::fromUtf8(name), false, 2, 1, time }; }

} // namespace

// Lets QList<Row> be used as a test data column. The macro has to stand outside any namespace and
// before the first addColumn or QFETCH with this type.
Q_DECLARE_METATYPE(QList<Row>)

class tst_CCloudSortModel : public QObject
{
    Q_OBJECT
private slots:
    void order_data();
    void order();
    void nameOrderAgreesWithTheCollator();
    void keptKeysFollowChanges();
    void search();
    void folderTrail();
    void resetFolderDoesNotRefilter();
    void sourceRows();
};

void tst_CCloudSortModel::order_data()
{
    QTest::addColumn<QList<Row>>("rows");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("down");
    QTest::addColumn<QStringList>("shown");

    // Compared character by character, "b10.txt" would come before "b9.txt". The two files are
    // given first to show that folders move above them.
    const QList<Row> numbered { file("b10.txt"), folder("file10"), file("b9.txt"), folder("file2") };
    QTest::newRow("name, digits by value") << numbered << 1 << true
                                           << QStringList { "file2", "file10", "b9.txt", "b10.txt" };
    // Only the order within each group turns round; the folders stay above the files.
    QTest::newRow("name, reversed") << numbered << 1 << false
                                    << QStringList { "file10", "file2", "b10.txt", "b9.txt" };
    // By pinyin the names begin with a, li and zhang. Their code points would give another order.
    QTest::newRow("name, Chinese by pinyin") << QList<Row> { folder("张三"), folder("阿明"), folder("李四") } << 1 << true
                                             << QStringList { "阿明", "李四", "张三" };

    // Folders have no size to go by, so they keep newest first in both directions, and only the
    // files turn round. For sizes, down = true means the smaller first.
    const QList<Row> sized { file("ten", 10), folder("old", kToday - kDay), file("three hundred", 300),
                             folder("new", kToday), file("twenty", 20) };
    QTest::newRow("size, larger first; folders newest first above")
        << sized << 2 << false << QStringList { "new", "old", "three hundred", "twenty", "ten" };
    QTest::newRow("size, smaller first") << sized << 2 << true
                                         << QStringList { "new", "old", "ten", "twenty", "three hundred" };

    // d-a and d-b have the same time. The higher name comes first in both directions, so the tie
    // does not turn round with the sort.
    const QList<Row> timed { file("f-mid", 1, kToday - kDay), file("f-new", 1, kToday), file("f-old", 1, kToday - 2 * kDay),
                             folder("d-a", kToday), folder("d-b", kToday), folder("d-old", kToday - kDay) };
    QTest::newRow("time, earlier first; equal folders by higher name")
        << timed << 3 << true << QStringList { "d-old", "d-b", "d-a", "f-old", "f-mid", "f-new" };
    QTest::newRow("time, later first") << timed << 3 << false
                                       << QStringList { "d-b", "d-a", "d-old", "f-new", "f-mid", "f-old" };
    // The folder from yesterday stands above the file from today, since the group counts before
    // the time. Of two equally old folders the higher name leads, with digits by value: 10 before
    // 2.
    QTest::newRow("no kind: newest first, folders above files")
        << QList<Row> { file("today", 1, kToday), folder("yesterday", kToday - kDay), folder("file2", kToday - 2 * kDay),
                        folder("file10", kToday - 2 * kDay) }
        << 0 << true << QStringList { "yesterday", "file10", "file2", "today" };

    // Shared rows ignore the chosen kind and direction. At the same time, b (0x62) comes before a
    // (0x61) and both before B (0x42), while a collator would keep b and B together. "Z older" is
    // last of the four because time counts before the name.
    QTest::newRow("shared first, newest first, then higher name by code unit")
        << QList<Row> { folder("dir"), shared("a", kToday), file("plain"), shared("b", kToday),
                        shared("Z older", kToday - kDay), shared("B", kToday) }
        << 1 << true << QStringList { "b", "a", "B", "Z older", "dir", "plain" };
}

void tst_CCloudSortModel::order()
{
    QFETCH(QList<Row>, rows);
    QFETCH(int, kind);
    QFETCH(bool, down);
    QFETCH(QStringList, shown);
    CCloudFileModel model;
    CCloudSortModel proxy;
    // Attached before the source model, so the tester also watches the changes caused by
    // setSourceModel and setFiles. With QtTest reporting, a broken model rule fails the test.
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    proxy.setSourceModel(&model);
    model.setFiles(toList(rows));
    // Sorts rows that are already there; keptKeysFollowChanges sets the sort first and fills the
    // model afterwards.
    proxy.setSort(kind, down);
    QCOMPARE(shownNames(proxy), shown);
}

// The kept sort keys give the order that comparing the names with the collator each time gives.
void tst_CCloudSortModel::nameOrderAgreesWithTheCollator()
{
    // A fixed seed gives the same names on each run, so a failure can be repeated.
    QRandomGenerator random(7);
    // The pieces mix what a sort key could get wrong: upper and lower case, numbers with leading
    // zeros, Chinese, an accent, blanks and punctuation.
    const QStringList pieces { "a", "B", "b", "file", "File", "2", "10", "007", "课", "件", "第", "章", " ", "-", "_", "é" };
    QList<Row> rows;
    QSet<QString> used;
    while (rows.size() < 400) {
        QString name;
        for (int n = 1 + random.bounded(5); n > 0; --n)
            name += pieces.at(random.bounded(pieces.size()));
        if (!used.contains(name)) {
            used.insert(name);
            rows.append(file(name.toUtf8().constData()));
        }
    }
    CCloudFileModel model;
    CCloudSortModel proxy;
    proxy.setSourceModel(&model);
    model.setFiles(toList(rows));
    for (bool down : { true, false }) {
        proxy.setSort(1, down);
        const QStringList names = shownNames(proxy);
        QCOMPARE(names.size(), rows.size());
        QCollator collator { QLocale(QLocale::Chinese) };
        collator.setNumericMode(true);
        // Neighbours are enough, since the order carries over from pair to pair: 400 names need
        // 399 comparisons. Equality is allowed because the collator may rank two different names
        // as equal.
        for (int i = 0; i + 1 < names.size(); ++i) {
            const int order = collator.compare(names.at(i), names.at(i + 1));
            QVERIFY2(down ? order <= 0 : order >= 0, qPrintable(names.at(i) + " | " + names.at(i + 1)));
        }
    }
}

void tst_CCloudSortModel::keptKeysFollowChanges()
{
    CCloudFileModel model;
    CCloudSortModel proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    proxy.setSourceModel(&model);
    proxy.setSort(1, true);
    model.setFiles(toList({ file("b"), file("d"), file("f") }));
    QCOMPARE(shownNames(proxy), (QStringList { "b", "d", "f" }));

    // Id "0" is the row named "b". With the key of its old name it would stay at the top instead
    // of moving to the end.
    CloudFileItem renamed = model.fileById("0");
    renamed.setFileName("z");
    model.updateFile(renamed);
    QCOMPARE(shownNames(proxy), (QStringList { "d", "f", "z" }));

    model.appendFile(CloudFileItem(toMap(file("e"), 7)));
    QCOMPARE(shownNames(proxy), (QStringList { "d", "e", "f", "z" }));
    // An unknown id removes nothing and says so by returning false.
    QVERIFY(model.removeShared("nothing") == false);

    // Status 2 makes this row a shared one, which removeShared can take out again by its id.
    QVariantMap sharedRow = toMap(shared("a", kToday), 8);
    model.appendFile(CloudFileItem(sharedRow));
    QCOMPARE(shownNames(proxy), (QStringList { "a", "d", "e", "f", "z" }));
    QVERIFY(model.removeShared("8"));
    renamed = model.fileById("7");
    renamed.setFileName("c");
    model.updateFile(renamed); // the row after the removed one keeps its own key
    QCOMPARE(shownNames(proxy), (QStringList { "c", "d", "f", "z" }));

    // The new rows use the ids 0 and 1 again, so keys kept for the old rows with these ids must
    // not be used for them.
    model.setFiles(toList({ file("y"), file("x") }));
    QCOMPARE(shownNames(proxy), (QStringList { "x", "y" }));
}

void tst_CCloudSortModel::search()
{
    CCloudFileModel model;
    CCloudSortModel proxy;
    proxy.setSourceModel(&model);
    // Lies in folder "5", outside the current one. That is why three of the four rows show before
    // the search.
    Row deep = file("my document.pdf", 1, kToday - kDay);
    deep.pid = "5";
    Row other = file("notes.txt");
    model.setFiles(toList({ file("DOC.txt"), deep, other, folder("docs") }));
    QCOMPARE(shownNames(proxy).size(), 3);
    proxy.setSearchText("Doc");
    // The search ignores case and looks through all folders, so the row from folder "5" appears.
    // The order is still the one without a kind: the folder first, then the newer file before the
    // older.
    QCOMPARE(shownNames(proxy), (QStringList { "docs", "DOC.txt", "my document.pdf" }));
    proxy.setSearchText(QString());
    QCOMPARE(shownNames(proxy).size(), 3); // the current folder again
    proxy.setSearchText("doc");
    proxy.enterFolder("5"); // opening a folder ends the search
    QCOMPARE(shownNames(proxy), QStringList { "my document.pdf" });
}

// The trail works like the history of a browser: going back keeps the folders ahead, and opening
// another one drops them. No source model is needed for it.
void tst_CCloudSortModel::folderTrail()
{
    CCloudSortModel proxy;
    QVERIFY(!proxy.isSubFolder());
    QCOMPARE(proxy.folderIndex(), 0);
    proxy.enterFolder("A");
    proxy.enterFolder("B");
    // The index counts the steps below the root: 0 is the root, A is 1 and B is 2.
    QCOMPARE(proxy.folderIndex(), 2);
    QVERIFY(!proxy.hasNextFolder());
    proxy.previousFolder();
    proxy.previousFolder();
    QVERIFY(!proxy.isSubFolder());
    proxy.previousFolder(); // at the root: nothing
    QCOMPARE(proxy.folderIndex(), 0);
    // Two steps back have not forgotten A and B, so nextFolder() can open A again.
    QVERIFY(proxy.hasNextFolder());
    proxy.nextFolder();
    QCOMPARE(proxy.folderIndex(), 1);
    proxy.previousFolder();
    proxy.enterFolder("C"); // drops A and B
    QCOMPARE(proxy.folderIndex(), 1);
    QVERIFY(!proxy.hasNextFolder());
    proxy.previousFolder();
    // C took the place of A at index 1, so going forward from the root now leads to C and then
    // ends.
    proxy.nextFolder();
    QCOMPARE(proxy.folderIndex(), 1);
    QVERIFY(proxy.isSubFolder());
    proxy.nextFolder(); // at the end: nothing
    QCOMPARE(proxy.folderIndex(), 1);
}

void tst_CCloudSortModel::resetFolderDoesNotRefilter()
{
    CCloudFileModel model;
    CCloudSortModel proxy;
    proxy.setSourceModel(&model);
    Row inside = file("inside");
    inside.pid = "A";
    model.setFiles(toList({ file("top"), inside }));
    proxy.enterFolder("A");
    QCOMPARE(shownNames(proxy), QStringList { "inside" });
    // Puts the trail back to the root but leaves the shown rows as they are. A caller who wants
    // the root's rows has to set off the filter, as the call below does.
    proxy.resetFolder();
    QVERIFY(!proxy.isSubFolder());
    QCOMPARE(shownNames(proxy), QStringList { "inside" }); // until something re-runs the filter
    // The text was empty before as well, so setSearchText has to run the filter again even when
    // the text does not change.
    proxy.setSearchText(QString());
    QCOMPARE(shownNames(proxy), QStringList { "top" });
}

void tst_CCloudSortModel::sourceRows()
{
    CCloudFileModel model;
    CCloudSortModel proxy;
    proxy.setSourceModel(&model);
    // An empty model gives an empty list, not an error.
    QCOMPARE(proxy.sourceRows(), QList<int>());
    proxy.setSort(1, true);
    Row away = file("away");
    away.pid = "9";
    model.setFiles(toList({ file("c"), away, file("a"), file("b") }));
    // The source rows in the order shown: a is row 2, b is row 3 and c is row 0. Row 1 is missing
    // because its folder "9" is not the current one.
    QCOMPARE(proxy.sourceRows(), (QList<int> { 2, 3, 0 }));
}

QTEST_GUILESS_MAIN(tst_CCloudSortModel)
#include "tst_ccloudsortmodel.moc"
