// A tray tile as a user meets it: its vertical label and who may click it.

#include "documentminitem.h"

#include <QSignalSpy>
#include <QtTest>

// Exercises a DocumentMinItem tile directly, through its setters, a real mouse click and its shape
// getters. Each test builds its own tile, so nothing carries over between tests or data rows. The
// label and click tests are table driven: Qt Test fills the table from the _data slot, then runs
// the test once per row.
class tst_DocumentMinItem : public QObject
{
    Q_OBJECT
private slots:
    void label_data();
    void label();
    void onlyATeachersClickCounts_data();
    void onlyATeachersClickCounts();
    void outlineFollowsTheHeight();
};

void tst_DocumentMinItem::label_data()
{
    QTest::addColumn<QString>("fileName");
    // Each character of the label is followed by a newline, the last one included, so a row
    // without that final newline fails.
    QTest::addColumn<QString>("label");
    QTest::newRow("inner dot kept") << QStringLiteral("report.final.pdf")
                                    << QStringLiteral("r\ne\np\no\nr\nt\n.\nf\ni\nn\na\nl\n");
    QTest::newRow("no dot") << QStringLiteral("notes") << QStringLiteral("n\no\nt\ne\ns\n");
    // The dot in a.b belongs to the folder, so the expected label comes from deck alone.
    QTest::newRow("folder dropped") << QStringLiteral("/tmp/a.b/deck.pptx") << QStringLiteral("d\ne\nc\nk\n");
}

void tst_DocumentMinItem::label()
{
    QFETCH(QString, fileName);
    QFETCH(QString, label);
    DocumentMinItem tile;
    tile.setFileName(fileName);
    QCOMPARE(tile.label(), label);
}

void tst_DocumentMinItem::onlyATeachersClickCounts_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("clicks");
    QTest::newRow("teacher") << 1 << 1;
    QTest::newRow("student") << 2 << 0;
    QTest::newRow("no room yet") << -1 << 0;
}

void tst_DocumentMinItem::onlyATeachersClickCounts()
{
    QFETCH(int, role);
    QFETCH(int, clicks);
    DocumentMinItem tile;
    tile.setRole(role);
    tile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tile));
    QSignalSpy clicked(&tile, &DocumentMinItem::clicked);
    // The spy has to exist before this click. The point lies near the middle of the 44 x 200 tile.
    QTest::mouseClick(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(20, 100));
    QCOMPARE(clicked.size(), clicks);
}

void tst_DocumentMinItem::outlineFollowsTheHeight()
{
    DocumentMinItem tile;
    QCOMPARE(tile.size(), QSize(44, 200));
    QCOMPARE(tile.textRect(), QRect(0, 26, 40, 230));
    tile.setFixedHeight(251);
    tile.changePath();
    // After changePath the text height is the tile's height less fifty: 251 gives 201.
    QCOMPARE(tile.textRect(), QRect(0, 26, 40, 201));
    const QRectF bounds = tile.outline().boundingRect();
    QCOMPARE(bounds.left(), 0.5);
    QCOMPARE(bounds.right(), 41.5);
    QCOMPARE(bounds.bottom(), 250.0); // the left edge runs to h - 1
    QVERIFY(tile.outline().contains(QPointF(2, 5))); // the left edge is the tab's full height
    QVERIFY(!tile.outline().contains(QPointF(40, 5))); // the right edge is shorter at each end
    QVERIFY(!tile.outline().contains(QPointF(40, 245)));
    QVERIFY(tile.outline().contains(QPointF(40, 125)));
}

QTEST_MAIN(tst_DocumentMinItem)
#include "tst_documentminitem.moc"
