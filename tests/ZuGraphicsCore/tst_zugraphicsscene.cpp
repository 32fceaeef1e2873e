/*
 * Drives a page and checks the state it keeps beside Qt's own item list: fast-access items,
 * removed items, the next z value and the undo stack. Adding, removing, duplicating and restacking
 * items all touch that state, so undo has to restore it along with the scene. Tools registered
 * with addObject() record the calls they get, which shows whom the page reached and in what order.
 * Each slot builds its own page, so z values count from the beginning again.
 */
#include "zutestitems.h"

#include <zugraphicsbaseitemundocommand.h>
#include <zugraphicsscene.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QUndoStack>
#include <QtTest>

namespace {

// The using declaration makes pasteMenu() public, so the test can ask for the menu without a
// window or a mouse event.
class PasteablePage : public ZuGraphicsScene
{
public:
    using ZuGraphicsScene::pasteMenu;
};

// Returns the values in the order of the given list, not in stacking order, so { 5, 3, 4 } means
// that the first item is on top.
QList<double> zValues(const QList<QGraphicsItem *> &items)
{
    QList<double> out;
    for (QGraphicsItem *item : items)
        out << item->zValue();
    return out;
}

} // namespace

Q_DECLARE_METATYPE(QList<double>)

class tst_ZuGraphicsScene : public QObject
{
    Q_OBJECT
private slots:
    void zValueOnAdd();
    void removedItems();
    void normalizedSceneRect_data();
    void normalizedSceneRect();
    void stageCurtain();
    void deleteKeyRemovesEachWithItsOwnStep();
    void duplicateUndoRedoReturnsToItsPlace();
    void zLevelUndoOfTop();
    void zLevelUndoOfBottom();
    void selectionFrameToolSteps();
    void releaseWithSelectionStylus();
    void pasteGoesToFirstToolWithAFormat();
    void thumbnailBackground();
};

void tst_ZuGraphicsScene::zValueOnAdd()
{
    ZuGraphicsScene page;
    QList<QGraphicsItem *> strokes;
    for (int i = 0; i < 3; ++i) {
        strokes << new TestRectItem(3);
        page.addItem(strokes.last());
    }
    // On a new page the first item of this layer gets 2, and each further one gets the next whole
    // number.
    QCOMPARE(zValues(strokes), (QList<double> { 2, 3, 4 }));
    QCOMPARE(strokes.at(2)->data(3).toDouble(), 4.0);
    QCOMPARE(page.getFastAccessItems(), strokes);

    auto *taken = new TestRectItem(3);
    taken->setZValue(3); // another fast-access item has z 3
    page.addItem(taken);
    // 3 is in use, so the item gets the next value of the layer, 5, and not the nearest gap.
    QCOMPARE(taken->zValue(), 5.0);

    auto *free = new TestRectItem(3);
    free->setZValue(40);
    page.addItem(free);
    QCOMPARE(free->zValue(), 40.0);
    auto *next = new TestRectItem(3);
    page.addItem(next);
    QCOMPARE(next->zValue(), 41.0); // the free value raised the layer

    auto *error = new TestRectItem(3);
    // The error number counts as having no z value. The layer stands at 41 after the previous
    // item, so this one gets 42.
    error->setZValue(ZuZLayerController::errorNum());
    page.addItem(error);
    QCOMPARE(error->zValue(), 42.0);

    auto *picture = new TestRectItem(2);
    // Sets the z value without adding the item to the page, so the page does not own it and the
    // test deletes it itself. Role 3 is not written on this path.
    page.setSelectedZLevel(picture);
    QCOMPARE(picture->zValue(), -999999.0);
    QVERIFY(!picture->data(3).isValid());
    delete picture;
}

void tst_ZuGraphicsScene::removedItems()
{
    ZuGraphicsScene page;
    auto *item = new TestRectItem;
    page.addItem(item);
    item->setSelected(true);
    page.removeItem(item, false);
    // The second removal of the same item must not list it twice.
    page.removeItem(item, false);
    QCOMPARE(page.getRemoveItems(), QList<QGraphicsItem *> { item });
    QVERIFY(page.getFastAccessItems().isEmpty());
    QVERIFY(!item->isSelected());
    // Adding the item again takes it off the removed list and back into the fast-access items; an
    // item must not be in both.
    page.addItem(item);
    QVERIFY(page.getRemoveItems().isEmpty());
    QCOMPARE(page.getFastAccessItems(), QList<QGraphicsItem *> { item });

    // With true the page keeps no record of the item, so undo could not bring it back and the
    // caller has to delete it.
    page.removeItem(item, true);
    QVERIFY(page.getRemoveItems().isEmpty());
    QVERIFY(!item->scene());
    delete item; // the caller owns it

    // A container that reports its own type number. Only the child inside it is selected, and
    // removing the container must clear that selection too.
    struct Container : QGraphicsRectItem
    {
        int type() const override { return 65572; }
    };
    auto *container = new Container;
    auto *inner = new QGraphicsRectItem(container);
    inner->setFlag(QGraphicsItem::ItemIsSelectable);
    page.addItem(container);
    inner->setSelected(true);
    page.removeItem(container, false);
    QVERIFY(!inner->isSelected());
}

void tst_ZuGraphicsScene::normalizedSceneRect_data()
{
    QTest::addColumn<QRectF>("item");
    QTest::addColumn<double>("aspect");
    QTest::addColumn<QRectF>("expected");
    QTest::newRow("empty page, 16/9") << QRectF() << 16.0 / 9 << QRectF(-960, -540, 1920, 1080);
    // Aspect 0 means no adjustment; the rectangle then simply covers the 1920 by 1080 page and the
    // items.
    QTest::newRow("empty page, aspect 0") << QRectF() << 0.0 << QRectF(-960, -540, 1920, 1080);
    QTest::newRow("item below, aspect 0") << QRectF(0, 500, 10, 140) << 0.0 << QRectF(-960, -540, 1920, 1180);
    // The item ends at y = 640, so the height grows from 1080 to 1180. At 16/9 that needs a width
    // of about 2097.8, and the extra 177.8 is split between left and right, so x is about -1048.9.
    QTest::newRow("item below widens") << QRectF(0, 500, 10, 140) << 16.0 / 9
                                       << QRectF(-960 - (1180 * 16.0 / 9 - 1920) / 2, -540, 1180 * 16.0 / 9, 1180);
    // The item ends at x = 1160, so the width is 2120 and the height 1192.5. Half of the extra
    // 112.5 goes above, so y is -596.25.
    QTest::newRow("item right heightens") << QRectF(900, 0, 260, 10) << 16.0 / 9
                                          << QRectF(-960, -540 - (2120 * 9.0 / 16 - 1080) / 2, 2120, 2120 * 9.0 / 16);
    QTest::newRow("hidden item ignored") << QRectF(0, 5000, 10, 10) << 16.0 / 9 << QRectF(-960, -540, 1920, 1080);
}

void tst_ZuGraphicsScene::normalizedSceneRect()
{
    QFETCH(QRectF, item);
    QFETCH(double, aspect);
    QFETCH(QRectF, expected);
    ZuGraphicsScene page;
    if (!item.isNull()) {
        auto *rect = new QGraphicsRectItem(item);
        // The outline would add half its pen width to the bounding rectangle and shift the
        // expected numbers.
        rect->setPen(Qt::NoPen);
        page.addItem(rect);
        // Only the row at y = 5000 is hidden; the limit of 1000 merely tells it from the other
        // rows.
        rect->setVisible(item.top() < 1000);
    }
    const QRectF got = page.normalizedSceneRect(aspect);
    // 16/9 has no exact double value, so the sides are compared with a tolerance.
    QVERIFY2(qAbs(got.x() - expected.x()) < 1e-6 && qAbs(got.y() - expected.y()) < 1e-6
                 && qAbs(got.width() - expected.width()) < 1e-6 && qAbs(got.height() - expected.height()) < 1e-6,
             qPrintable(QString("%1 %2 %3 %4").arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
}

void tst_ZuGraphicsScene::stageCurtain()
{
    ZuGraphicsScene page;
    QVERIFY(!page.hasStageCurtainItem());
    auto *curtain = new QGraphicsRectItem(0, 0, 10, 10);
    page.addStageCurtainItem(curtain);
    QVERIFY(page.hasStageCurtainItem());
    QCOMPARE(curtain->zValue(), 1010001.0);
    // The curtain lies on the page but is kept apart from ordinary items: it is no fast-access
    // item and gets no assigned z value in role 3.
    QVERIFY(page.getFastAccessItems().isEmpty());
    QVERIFY(!curtain->data(3).isValid());
    // Passing null only makes the page forget the curtain; the item itself stays on the scene.
    page.addStageCurtainItem(nullptr);
    QVERIFY(!page.hasStageCurtainItem());
    QCOMPARE(curtain->scene(), &page);
}

void tst_ZuGraphicsScene::deleteKeyRemovesEachWithItsOwnStep()
{
    ZuGraphicsScene page;
    RecordingTool tool;
    page.addObject(&tool);
    auto *a = new TestRectItem;
    auto *b = new TestRectItem;
    // Selectable but no board item, so the Delete key must pass over it even though it is
    // selected.
    auto *plain = new QGraphicsRectItem(0, 0, 5, 5);
    plain->setFlag(QGraphicsItem::ItemIsSelectable);
    page.addItem(a);
    page.addItem(b);
    page.addItem(plain);
    a->setSelected(true);
    b->setSelected(true);
    plain->setSelected(true);

    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(&page, &other);
    QCOMPARE(page.undoStack()->count(), 0);

    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(&page, &del);
    // Two board items give two steps, so it takes two undo() calls to bring both back.
    QCOMPARE(page.undoStack()->count(), 2);
    QVERIFY(!a->scene() && !b->scene());
    QCOMPARE(plain->scene(), &page);
    QCOMPARE(tool.calls.count("remoteRemoveItem"), 2);
    page.undoStack()->undo();
    page.undoStack()->undo();
    QCOMPARE(a->scene(), &page);
    QCOMPARE(b->scene(), &page);
}

void tst_ZuGraphicsScene::duplicateUndoRedoReturnsToItsPlace()
{
    ZuGraphicsScene page;
    auto *original = new TestRectItem;
    original->setColor(Qt::green);
    page.addItem(original);
    original->setPos(25, 35);
    ZuGraphicsItem *copy = page.duplicateItem(original);
    QVERIFY(copy);
    auto *copyItem = dynamic_cast<TestRectItem *>(copy);
    QCOMPARE(copyItem->scene(), &page);
    QCOMPARE(copyItem->pos(), QPointF(25, 35));
    QCOMPARE(copyItem->color(), QColor(Qt::green));
    QCOMPARE(page.undoStack()->count(), 1);
    QCOMPARE(page.duplicateItem(nullptr), nullptr);

    // Moved directly, without an undo step, so the stack still holds only the duplication and
    // undo() takes the copy away.
    copyItem->setPos(60, 70);
    page.undoStack()->undo();
    QVERIFY(!copyItem->scene());
    // Undo notes the last position in role 356 before the copy leaves the page.
    QCOMPARE(copyItem->data(356).toPointF(), QPointF(60, 70));
    QVERIFY(page.getRemoveItems().contains(copyItem));
    // Moved while off the page, to show that redo() goes by the noted position and not by where
    // the item happens to be.
    copyItem->setPos(0, 0);
    page.undoStack()->redo();
    QCOMPARE(copyItem->scene(), &page);
    QCOMPARE(copyItem->pos(), QPointF(60, 70));
}

void tst_ZuGraphicsScene::zLevelUndoOfTop()
{
    ZuGraphicsScene page;
    QList<QGraphicsItem *> items;
    for (int i = 0; i < 3; ++i) {
        items << new TestRectItem;
        page.addItem(items.last());
    }
    QGraphicsItem *a = items.at(0);
    // The three items have 2, 3 and 4, so the top is a new value, 5, and the other two keep
    // theirs.
    QCOMPARE(page.changeZLevelTo(a, ZuZLayerController::top, true), 5.0);
    QCOMPARE(zValues(items), (QList<double> { 5, 3, 4 })); // the push changed nothing further
    QCOMPARE(page.undoStack()->count(), 1);
    QCOMPARE(static_cast<const ZuUndoCommand *>(page.undoStack()->command(0))->getType(), 7);

    page.undoStack()->undo(); // climbed three stored steps: three steps down
    QVERIFY(a->zValue() < items.at(1)->zValue());
    QVERIFY(items.at(1)->zValue() < items.at(2)->zValue());
    // The stacking order is back, but the numbers are 3, 4, 5 and not the earlier 2, 3, 4. Undo of
    // a move to the top promises the order only.
    QCOMPARE(zValues(items), (QList<double> { 3, 4, 5 }));

    page.undoStack()->redo();
    QVERIFY(a->zValue() > items.at(2)->zValue());
}

void tst_ZuGraphicsScene::zLevelUndoOfBottom()
{
    ZuGraphicsScene page;
    QList<QGraphicsItem *> items;
    for (int i = 0; i < 3; ++i) {
        items << new TestRectItem;
        page.addItem(items.last());
    }
    auto *delegate = static_cast<TestRectItem *>(items.at(2))->delegate();
    delegate->increaseZlevelBottom();
    // Going to the bottom uses no new value: the item takes 2 and the others move up by one. Undo
    // can therefore restore the exact numbers here.
    QCOMPARE(zValues(items), (QList<double> { 3, 4, 2 }));
    page.undoStack()->undo();
    QCOMPARE(zValues(items), (QList<double> { 2, 3, 4 }));
}

void tst_ZuGraphicsScene::selectionFrameToolSteps()
{
    ZuGraphicsScene page;
    RecordingTool other, mine, second;
    other.setItemTypeList({ 65550 });
    mine.setItemTypeList({ TestRectItem::kType });
    second.setItemTypeList({ TestRectItem::kType });
    page.addObject(&other);
    page.addObject(&mine);
    page.addObject(&second);
    auto *a = new TestRectItem;
    auto *b = new TestRectItem;
    page.addItem(a);
    page.addItem(b);

    a->setSelected(true);
    page.updateSelectionFrame();
    // All three tools are told to hide their frames first. Then the first tool whose type list
    // fits the selected item shows one; the second fitting tool is not asked.
    QCOMPARE(other.calls, QStringList { "hideFrameItems" });
    QCOMPARE(mine.calls, (QStringList { "hideFrameItems", "showFrame" }));
    QCOMPARE(second.calls, QStringList { "hideFrameItems" });

    mine.calls.clear();
    second.calls.clear();
    mine.mainShowFrames = false;
    b->setSelected(true);
    page.updateSelectionFrame();
    // Two selected items reach the tool in a single call, with their count after the colon.
    QCOMPARE(mine.calls, (QStringList { "hideFrameItems", "showFrameItems:2" }));
    QCOMPARE(second.calls, QStringList { "hideFrameItems" }); // framed by the page

    mine.calls.clear();
    page.deselectAllItems();
    QVERIFY(page.selectedItems().isEmpty());
    QCOMPARE(mine.calls, QStringList { "hideFrameItems" });
    // The frame object outlives the selection and is only hidden.
    QVERIFY(page.frame() && !page.frame()->isVisible());
}

void tst_ZuGraphicsScene::releaseWithSelectionStylus()
{
    ZuGraphicsScene page;
    RecordingTool tool;
    tool.setSurportTypeList({ 3 });
    page.addObject(&tool);
    page.setStylus(3);
    // Drops whatever setStylus() may have recorded, so only the calls made by the release are
    // compared.
    tool.calls.clear();
    QVERIFY(page.inputDeviceRelease());
    QCOMPARE(tool.calls, (QStringList { "release", "hideFrameItems", "hideFrameItems" }));
    page.setStylus(0);
    tool.calls.clear();
    QVERIFY(page.inputDeviceRelease());
    QVERIFY(tool.calls.isEmpty()); // stylus 0 reaches no {3} tool and frames nothing
}

void tst_ZuGraphicsScene::pasteGoesToFirstToolWithAFormat()
{
    PasteablePage page;
    RecordingTool none, first, second;
    none.setSurportPasteTypeList({ "image/png" });
    // The clipboard below has no uri list, so this tool matches on its second format: one fitting
    // entry is enough. The third tool would fit as well but comes later.
    first.setSurportPasteTypeList({ "text/uri-list", "zu/dragMemoryItem" });
    second.setSurportPasteTypeList({ "zu/dragMemoryItem" });
    page.addObject(&none);
    page.addObject(&first);
    page.addObject(&second);
    auto *data = new QMimeData;
    data->setData("zu/dragMemoryItem", "x");
    QApplication::clipboard()->setMimeData(data);
    QMenu *menu = page.pasteMenu();
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().first()->shortcut(), QKeySequence(QKeySequence::Paste));
    QVERIFY(menu->windowFlags() & Qt::FramelessWindowHint);
    // The action reads the paste position from this property when triggered, so it must be set
    // before trigger().
    menu->setProperty("posF", QPointF(12, 34));
    menu->actions().first()->trigger();
    QCOMPARE(first.pastedAt, QList<QPointF> { QPointF(12, 34) });
    QVERIFY(second.pastedAt.isEmpty());
    QVERIFY(none.pastedAt.isEmpty());
}

void tst_ZuGraphicsScene::thumbnailBackground()
{
    ZuGraphicsScene page;
    page.setSceneRect(0, 0, 100, 100);
    QImage image(50, 50, QImage::Format_ARGB32);
    // White differs from the expected background, so the pixel check can pass only if the page has
    // painted there.
    image.fill(Qt::white);
    QPainter painter(&image);
    page.renderSceneThumb(&painter, QRectF(0, 0, 50, 50));
    // Painting must be finished before the image is read.
    painter.end();
    QCOMPARE(image.pixelColor(25, 25), QColor("#FF3F5F76"));
    QCOMPARE(page.getNominalSize(), QSize(1920, 1080));
    QVERIFY(page.getIsBackColor());
    QVERIFY(!page.uuid().isNull());
    QVERIFY(page.getIsBackColor());
}

QTEST_MAIN(tst_ZuGraphicsScene)
#include "tst_zugraphicsscene.moc"
