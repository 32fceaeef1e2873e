/*
 * Checks the board scene: which items it owns, how it passes input, clearing and saving on to its
 * tools, and how it draws items. RecordingTool objects stand in for real tools and log the calls
 * they get, so a test adds them to the scene, drives the scene and compares the logs. Clearing is
 * also followed through the undo stack, where one command holds the removed items. The last test
 * covers a separate geometry helper that clamps a point to a rectangle.
 */
#include "zutestitems.h"

#include <zugraphicsscene.h>

#include <zugraphicsbaseitemundocommand.h>

#include <QDomDocument>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QUndoStack>
#include <QtTest>

class tst_ZuCoreGraphicsScene : public QObject
{
    Q_OBJECT
private slots:
    void ownedItems();
    void stylusRouting_data();
    void stylusRouting();
    void toolList();
    void clearItemsWithoutClaims();
    void clearItemsRemovesClaimedItemsInOneStep();
    void exportAndImportByType();
    void xmlExportAndImportByName();
    void visibilityReachesItems();
    void drawItemsBottomUp();
    void pointConstrainedInRect_data();
    void pointConstrainedInRect();
};

// The scene keeps a set of items it owns, apart from the items shown on it, and deleteItem answers
// true just for members of that set. The four items here enter and leave the set in different
// ways.
void tst_ZuCoreGraphicsScene::ownedItems()
{
    ZuCoreGraphicsScene scene;
    QVERIFY(!scene.isModified());

    auto *foreign = new TestRectItem;
    // The qualified call goes straight to the Qt base class, so the item is on the scene without
    // entering the owned set.
    scene.QGraphicsScene::addItem(foreign);
    QVERIFY(!scene.deleteItem(foreign)); // not added through the board scene
    QCOMPARE(foreign->scene(), &scene);
    QCOMPARE(foreign->clearSourceCalls, 0);

    auto *kept = new TestRectItem;
    scene.addItem(kept);
    QVERIFY(scene.isModified());
    // Reset so that the next check proves removeItem marks the scene as modified by itself.
    scene.setIsModified(false);
    // With false the item leaves the scene but stays alive and owned, which is why deleteItem
    // still accepts it below.
    scene.removeItem(kept, false);
    QVERIFY(scene.isModified());
    QVERIFY(!kept->scene());
    QCOMPARE(kept->clearSourceCalls, 0);
    QVERIFY(scene.deleteItem(kept)); // still owned: deleted now

    auto *dropped = new QGraphicsRectItem;
    scene.addItem(dropped);
    scene.removeItem(dropped, true);
    // The pointer may be dangling by now; contains compares addresses and does not read the item.
    QVERIFY(!scene.items().contains(dropped));
    QVERIFY(!scene.deleteItem(dropped)); // gone from the owned set

    auto *unowned = new TestRectItem;
    // Puts an item in the owned set without showing it. Taking it out again hands ownership back
    // to the test, which deletes it at the end. A null pointer is accepted and changes nothing
    // here.
    scene.addItemToDeletion(unowned);
    scene.removeItemFromDeletion(unowned);
    scene.removeItemFromDeletion(nullptr);
    QVERIFY(!scene.deleteItem(unowned));
    delete unowned;
}

void tst_ZuCoreGraphicsScene::stylusRouting_data()
{
    QTest::addColumn<int>("stylus");
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    // The calls come in pairs, first with device id 7 and then without an id, and the log marks
    // the first kind with #7.
    const QStringList all { "press#7", "press", "move#7", "move", "release#7", "release" };
    QTest::newRow("stylus 0 reaches the {0, 1} tool") << 0 << all << QStringList();
    QTest::newRow("stylus 2 reaches none") << 2 << QStringList() << QStringList();
    QTest::newRow("stylus 5 reaches the {5} tool") << 5 << QStringList() << all;
}

// A tool gets input when the current stylus is in its type list. Stylus 2 is in neither list, so
// both logs stay empty.
void tst_ZuCoreGraphicsScene::stylusRouting()
{
    QFETCH(int, stylus);
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    ZuCoreGraphicsScene scene;
    RecordingTool a, b;
    a.setSurportTypeList({ 0, 1 });
    b.setSurportTypeList({ 5 });
    scene.addObject(&a);
    scene.addObject(&b);
    scene.setStylus(stylus);
    // The stylus value is handed to both tools, even to one whose list lacks it; the list filters
    // the input events alone.
    QCOMPARE(a.stylus(), stylus);
    QCOMPARE(b.stylus(), stylus);
    // The handlers return true in every row, including the one where no tool takes the input.
    QVERIFY(scene.inputDevicePress(7, QPointF(1, 1), 0.5));
    QVERIFY(scene.inputDevicePress(QPointF(1, 1), 0.5));
    QVERIFY(scene.inputDeviceMove(7, QPointF(2, 2), 0.5));
    QVERIFY(scene.inputDeviceMove(QPointF(2, 2), 0.5));
    QVERIFY(scene.inputDeviceRelease(7));
    QVERIFY(scene.inputDeviceRelease());
    QCOMPARE(a.calls, first);
    QCOMPARE(b.calls, second);
}

// Adding the same tool twice keeps one entry at its first position, so the list is a, b and not a,
// b, a.
void tst_ZuCoreGraphicsScene::toolList()
{
    ZuCoreGraphicsScene scene;
    RecordingTool a, b;
    scene.addObject(&a);
    scene.addObject(&b);
    scene.addObject(&a);
    QCOMPARE(scene.objectList(), (QList<ZuObjectCore *> { &a, &b }));
    scene.removeObject(&a);
    QCOMPARE(scene.objectList(), QList<ZuObjectCore *> { &b });

    // Item changes, removals and erase requests reach every tool whatever the stylus.
    b.setSurportTypeList({});
    // By now a has been removed and b lists no stylus types, yet b still gets the notice.
    scene.remoteRemoveItem(nullptr);
    QCOMPARE(b.calls, QStringList { "remoteRemoveItem" });
}

// No tool claims the item's type, so the item stays. A command with two empty lists is pushed all
// the same, and with flag false the clear is passed on to the tool.
void tst_ZuCoreGraphicsScene::clearItemsWithoutClaims()
{
    ZuCoreGraphicsScene scene;
    RecordingTool tool;
    scene.addObject(&tool);
    scene.addItem(new TestRectItem);
    scene.clearItems(false);
    QCOMPARE(scene.undoStack()->count(), 1);
    // command() returns a const base pointer. The static_cast relies on clearItems being what
    // pushed the entry.
    auto *command = static_cast<const ZuGraphicsBaseItemUndoCommand *>(scene.undoStack()->command(0));
    QCOMPARE(command->getType(), 3);
    QVERIFY(command->GetRemovedList().isEmpty());
    QVERIFY(command->GetAddedList().isEmpty());
    QCOMPARE(scene.items().size(), 1);
    QCOMPARE(tool.calls, QStringList { "clearItems" });
}

// A tool claims items through its item type list. With flag true, clearing takes the claimed items
// off the page as one command, which undo and redo can replay.
void tst_ZuCoreGraphicsScene::clearItemsRemovesClaimedItemsInOneStep()
{
    ZuGraphicsScene page;
    RecordingTool tool;
    tool.setItemTypeList({ TestRectItem::kType });
    page.addObject(&tool);
    auto *a = new TestRectItem;
    auto *b = new TestRectItem;
    auto *child = new TestRectItem(3, 0, a); // goes with its parent
    auto *unclaimed = new QGraphicsRectItem;
    page.addItem(a);
    page.addItem(b);
    page.addItem(unclaimed);
    // A position other than the default, so the check after undo shows that the item comes back
    // where it was.
    a->setPos(30, 40);
    page.clearItems(true);
    QList<QGraphicsItem *> left; // the page's selection frame, made by the first refit, stays
    for (QGraphicsItem *item : page.items()) {
        // Comparing the top-level item leaves out the frame's child items as well as the frame
        // itself. The frame may be null, hence the first test.
        if (!page.frame() || item->topLevelItem() != page.frame())
            left << item;
    }
    QCOMPARE(left, QList<QGraphicsItem *> { unclaimed });
    QCOMPARE(page.undoStack()->count(), 1);
    // No remote notice, no tool clear with flag true.
    QVERIFY(!tool.calls.contains("remoteRemoveItem") && !tool.calls.contains("clearItems"));
    auto *command = static_cast<const ZuGraphicsBaseItemUndoCommand *>(page.undoStack()->command(0));
    // The child has a claimed type too but is not listed: it leaves and returns with its parent a.
    QCOMPARE(command->GetRemovedList(), (QSet<QGraphicsItem *> { a, b }));

    page.undoStack()->undo();
    QCOMPARE(a->scene(), &page);
    QCOMPARE(b->scene(), &page);
    QCOMPARE(child->scene(), &page);
    QCOMPARE(a->pos(), QPointF(30, 40));
    page.undoStack()->redo();
    QVERIFY(!a->scene() && !b->scene());
}

// Export joins the records of the tools in the order they were added, 1 + 2 = 3 here. Import
// splits a list by item type and gives each tool its share.
void tst_ZuCoreGraphicsScene::exportAndImportByType()
{
    ZuCoreGraphicsScene scene;
    RecordingTool strokes, pictures;
    strokes.setItemTypeList({ 65550 });
    pictures.setItemTypeList({ 65538, 65570 });
    strokes.exportRecords = { ZuSaveDataItem("s1", 65550, "Strokes", {}) };
    pictures.exportRecords = { ZuSaveDataItem("p1", 65538, "", {}), ZuSaveDataItem("v1", 65570, "", {}) };
    scene.addObject(&strokes);
    scene.addObject(&pictures);
    QList<ZuSaveDataItem> out;
    scene.exportScene(out, "ignored");
    QCOMPARE(out.size(), 3);
    QCOMPARE(out.at(0).uuid, QString("s1"));

    // Type 1 belongs to no tool and is dropped. The two others reach the second tool in list
    // order, v2 before p2, although its type list names 65538 first.
    QList<ZuSaveDataItem> records = { ZuSaveDataItem("v2", 65570, "", {}), ZuSaveDataItem("x", 1, "", {}),
                                      ZuSaveDataItem("p2", 65538, "", {}) };
    scene.importScene(records, QString());
    QCOMPARE(strokes.calls, QStringList { "importScene" }); // called with an empty list
    QVERIFY(strokes.imported.isEmpty());
    QCOMPARE(pictures.imported.size(), 2);
    QCOMPARE(pictures.imported.at(0).uuid, QString("v2"));
    QCOMPARE(pictures.imported.at(1).uuid, QString("p2"));
}

// In XML a tool is found by its name, which is also the tag of its element. A tool without a name
// is left out of both directions.
void tst_ZuCoreGraphicsScene::xmlExportAndImportByName()
{
    ZuCoreGraphicsScene scene;
    RecordingTool unnamed, pen;
    pen.name = "penItems";
    scene.addObject(&unnamed);
    scene.addObject(&pen);
    QDomDocument doc;
    QDomElement root = doc.createElement("page");
    doc.appendChild(root);
    scene.exportXmlScene(&doc, &root, QString());
    QCOMPARE(root.childNodes().count(), 1);
    QCOMPARE(root.firstChildElement().tagName(), QString("penItems"));

    // The root now holds penItems, other, a text node and penItems again. Import must step over
    // the unknown element and the text, and call the tool once for each matching element, so
    // twice.
    root.appendChild(doc.createElement("other"));
    root.appendChild(doc.createTextNode("text between"));
    root.appendChild(doc.createElement("penItems"));
    scene.importXmlScene(&doc, &root, QString());
    QVERIFY(unnamed.calls.isEmpty());
    QCOMPARE(pen.calls, (QStringList { "exportSceneXml:penItems", "importSceneXml:penItems", "importSceneXml:penItems" }));
}

void tst_ZuCoreGraphicsScene::visibilityReachesItems()
{
    // Logs the notices instead of checking a final state, so a repeated notice would show up as an
    // extra entry.
    struct VisibleItem : TestRectItem
    {
        void sceneVisibleChanged(bool visible) override { seen << visible; }
        QList<bool> seen;
    };
    ZuCoreGraphicsScene scene;
    auto *item = new VisibleItem;
    scene.addItem(item);
    QVERIFY(!scene.getIsVisible());
    // The scene starts hidden, so this call changes nothing and sends no notice. Of the four
    // calls, the second and the fourth are real changes.
    scene.setIsVisible(false);
    scene.setIsVisible(true);
    scene.setIsVisible(true);
    scene.setIsVisible(false);
    QCOMPARE(item->seen, (QList<bool> { true, false }));
}

// Both rectangles cover the whole image, so the centre pixel shows whichever was painted last.
// Blue was added later and lies higher in the scene, so a red pixel proves that the order of the
// list decides.
void tst_ZuCoreGraphicsScene::drawItemsBottomUp()
{
    ZuCoreGraphicsScene scene;
    auto *red = new QGraphicsRectItem(0, 0, 10, 10);
    red->setBrush(Qt::red);
    red->setPen(Qt::NoPen);
    auto *blue = new QGraphicsRectItem(0, 0, 10, 10);
    blue->setBrush(Qt::blue);
    blue->setPen(Qt::NoPen);
    scene.addItem(red);
    scene.addItem(blue);
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.drawItemsToPainter(&painter, { red, blue }); // red is the top item: painted last
    // Painting has to be finished before the image is read.
    painter.end();
    QCOMPARE(image.pixelColor(5, 5), QColor(Qt::red));
}

// Each coordinate is clamped on its own: in (150, -5) x falls to 100 and y rises to 0. A point on
// the far edge counts as inside and stays.
void tst_ZuCoreGraphicsScene::pointConstrainedInRect_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QPointF>("expected");
    QTest::newRow("outside right and above") << QPointF(150, -5) << QPointF(100, 0);
    QTest::newRow("inside") << QPointF(40, 60) << QPointF(40, 60);
    QTest::newRow("far edge is inside") << QPointF(100, 100) << QPointF(100, 100);
}

void tst_ZuCoreGraphicsScene::pointConstrainedInRect()
{
    QFETCH(QPointF, point);
    QFETCH(QPointF, expected);
    QCOMPARE(ZuGeometryUtils::pointConstrainedInRect(point, QRectF(0, 0, 100, 100)), expected);
    // QRect(0, 0, 100, 100).right() is 99, yet the integer version must give 100 like the other
    // one, so it has to work from x plus width.
    QCOMPARE(ZuGeometryUtils::pointConstrainedInRect(point.toPoint(), QRect(0, 0, 100, 100)), expected.toPoint());
}

QTEST_MAIN(tst_ZuCoreGraphicsScene)
#include "tst_zucoregraphicsscene.moc"
