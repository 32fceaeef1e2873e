/*
 * Checks how a flow layout breaks boxes of fixed size into rows, and the height it reports for a
 * given width. Most tests use boxes of 100 by 40 with gaps of 10, so the expected numbers follow
 * by adding. The owner widget is never shown: the tests call heightForWidth() or setGeometry()
 * directly and read the result at once. The height signal, hidden boxes, default spacing and the
 * taking of items are covered too.
 */
#include "zuflowlayout.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

QWidget *fixedBox(QWidget *parent, int w, int h)
{
    auto *box = new QWidget(parent);
    box->setFixedSize(w, h);
    return box;
}

} // namespace

class tst_ZuFlowLayout : public QObject
{
    Q_OBJECT
private slots:
    void heightForWidth_data();
    void heightForWidth();
    void placesAndWraps();
    void hiddenWidgetTakesNoPlace();
    void heightChangeOnlyWhenRowsChange();
    void spacingAndTakeAt();
};

void tst_ZuFlowLayout::heightForWidth_data()
{
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // Without boxes only the margins count: 5 above and 5 below give 10 at either width.
    QTest::newRow("empty with margin 5, narrow") << 5 << 0 << 10 << 10;
    QTest::newRow("empty with margin 5, wide") << 5 << 0 << 1000 << 10;
    // Three boxes and two gaps need 3 * 100 + 2 * 10 = 320. One pixel less makes two rows, 40 + 10
    // + 40 = 90.
    QTest::newRow("three boxes end at pixel 319") << 0 << 3 << 320 << 40;
    QTest::newRow("one pixel less wraps the third") << 0 << 3 << 319 << 90;
    QTest::newRow("one box per row") << 0 << 3 << 100 << 140;
    // The first box of a row is placed even if it does not fit; wrapping it would only leave an
    // empty row above.
    QTest::newRow("a box wider than the row stays in the first") << 0 << 1 << 50 << 40;
    // The margins take 10 from the width and add 10 to the height: 330 leaves the 320 that one row
    // needs, 329 does not.
    QTest::newRow("margins on both sides") << 5 << 3 << 330 << 50;
    QTest::newRow("margins make it wrap") << 5 << 3 << 329 << 100;
}

void tst_ZuFlowLayout::heightForWidth()
{
    QFETCH(int, margin);
    QFETCH(int, boxes);
    QFETCH(int, width);
    QFETCH(int, height);
    QWidget owner;
    auto *flow = new ZuFlowLayout(&owner, margin, 10, 10);
    for (int i = 0; i < boxes; ++i)
        flow->addWidget(fixedBox(&owner, 100, 40));
    QVERIFY(flow->hasHeightForWidth());
    QCOMPARE(flow->heightForWidth(width), height);
}

void tst_ZuFlowLayout::placesAndWraps()
{
    QWidget owner;
    auto *flow = new ZuFlowLayout(&owner, 0, 10, 10);
    QList<QWidget *> boxes;
    for (int i = 0; i < 3; ++i) {
        boxes.append(fixedBox(&owner, 100, 40));
        flow->addWidget(boxes.last());
    }
    flow->setGeometry(QRect(0, 0, 320, 200));
    QCOMPARE(boxes[2]->geometry(), QRect(220, 0, 100, 40));
    flow->setGeometry(QRect(0, 0, 319, 200));
    QCOMPARE(boxes[1]->geometry(), QRect(110, 0, 100, 40));
    QCOMPARE(boxes[2]->geometry(), QRect(0, 50, 100, 40));
}

void tst_ZuFlowLayout::hiddenWidgetTakesNoPlace()
{
    QWidget owner;
    auto *flow = new ZuFlowLayout(&owner, 0, 10, 10);
    QList<QWidget *> boxes;
    for (int i = 0; i < 3; ++i) {
        boxes.append(fixedBox(&owner, 100, 40));
        flow->addWidget(boxes.last());
    }
    boxes[1]->hide();
    // Two boxes and one gap fill 210 exactly, so a hidden box that still took its place or its gap
    // would force a second row. No box is on screen here, so the layout must tell a hidden box
    // from one whose owner is not shown.
    QCOMPARE(flow->heightForWidth(210), 40);
    flow->setGeometry(QRect(0, 0, 210, 100));
    QCOMPARE(boxes[2]->pos(), QPoint(110, 0));

    boxes[1]->show();
    QCOMPARE(flow->heightForWidth(210), 90);
    flow->setGeometry(QRect(0, 0, 210, 100));
    QCOMPARE(boxes[1]->pos(), QPoint(110, 0));
    QCOMPARE(boxes[2]->pos(), QPoint(0, 50));
}

void tst_ZuFlowLayout::heightChangeOnlyWhenRowsChange()
{
    QWidget owner;
    auto *flow = new ZuFlowLayout(&owner, 0, 10, 10);
    for (int i = 0; i < 3; ++i)
        flow->addWidget(fixedBox(&owner, 100, 40));
    QSignalSpy heights(flow, &ZuFlowLayout::sglHeightChange);
    flow->setGeometry(QRect(0, 0, 320, 100)); // the first arrangement always announces its height
    QCOMPARE(heights.count(), 1);
    QCOMPARE(heights.last().at(0).toInt(), 40);
    // Still one row of height 40, so nothing is announced. Width 319 makes two rows, and 300 keeps
    // those two.
    flow->setGeometry(QRect(0, 0, 400, 100));
    QCOMPARE(heights.count(), 1);
    flow->setGeometry(QRect(0, 0, 319, 100));
    QCOMPARE(heights.count(), 2);
    QCOMPARE(heights.last().at(0).toInt(), 90);
    flow->setGeometry(QRect(0, 0, 300, 100));
    QCOMPARE(heights.count(), 2);
}

void tst_ZuFlowLayout::spacingAndTakeAt()
{
    QWidget owner;
    auto *flow = new ZuFlowLayout(&owner, 0, 7, 9);
    flow->setHorizontalSpacing(-1);
    flow->setVerticalSpacing(-1);
    // A spacing of -1 leaves the values from the constructor in force.
    QCOMPARE(flow->horizontalSpacing(), 7);
    QCOMPARE(flow->verticalSpacing(), 9);
    flow->addWidget(fixedBox(&owner, 10, 10));
    // An index outside the list gives null and removes nothing.
    QCOMPARE(flow->takeAt(1), nullptr);
    QCOMPARE(flow->takeAt(-1), nullptr);
    QCOMPARE(flow->count(), 1);
    QLayoutItem *item = flow->takeAt(0);
    QVERIFY(item);
    QCOMPARE(flow->count(), 0);
    // takeAt() hands the item over to the caller. Deleting it leaves the box alone, which still
    // belongs to the owner widget.
    delete item;
}

QTEST_MAIN(tst_ZuFlowLayout)
#include "tst_zuflowlayout.moc"
