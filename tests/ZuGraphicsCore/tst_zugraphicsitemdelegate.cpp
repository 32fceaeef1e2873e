/*
 * Checks how an item's delegate carries out edits, and which of them leave a step on the page's
 * undo stack. Most tests start from PageWithItem, act through the delegate, then read back the
 * item, the stack and the recorded tool calls. The transform tests depend on an order:
 * startUndoStep() marks the starting state, the item changes, and commitUndoStep() pushes a step
 * only if the two states differ. Items without a page, and children of a group, are tested apart
 * because the delegate then has no stack to use or works on the parent instead.
 */
#include "zutestitems.h"

#include <zucolorundocommand.h>
#include <zugraphicsitemtransformundocommand.h>
#include <zugraphicsscene.h>

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

namespace {

// A page with one tool and one item at (10, 20). Members are destroyed in reverse order, so the
// tool goes before the page it is registered with. The item is a plain pointer that is handed to
// the page in the constructor, so tests must not delete it.
struct PageWithItem
{
    ZuGraphicsScene page;
    RecordingTool tool;
    TestRectItem *item = new TestRectItem(3, 0x1000);

    PageWithItem()
    {
        page.addObject(&tool);
        page.addItem(item);
        // Moving the item directly adds no undo step, so steps() still starts at 0.
        item->setPos(10, 20);
    }
    ZuGraphicsItemDelegate *delegate() const { return item->delegate(); }
    int steps() const { return page.undoStack()->count(); }
};

} // namespace

class tst_ZuGraphicsItemDelegate : public QObject
{
    Q_OBJECT
private slots:
    void flagsWriteRoles_data();
    void flagsWriteRoles();
    void groupChildWorksThroughItsParent();
    void commitUndoStep_data();
    void commitUndoStep();
    void transformStepUndoAndRedo();
    void removeFromRemoteNotifiesNoTool();
    void removeOffPageDoesNothing();
    void setColor();
    void lockAndShowHideReachDescendants();
    void pressSelects();
    void dragHandsOverItsDataOnce();
    void releaseDeselectsOthers_data();
    void releaseDeselectsOthers();
};

void tst_ZuGraphicsItemDelegate::flagsWriteRoles_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("flippable");
    QTest::addColumn<bool>("rotatable");
    QTest::newRow("none") << 0 << false << false;
    QTest::newRow("0x1") << 0x1 << true << false;
    QTest::newRow("0x2") << 0x2 << true << false;
    QTest::newRow("0x4") << 0x4 << false << true;
    QTest::newRow("picture flags 0x1000") << 0x1000 << false << false;
    // 0x14A4 is 0x1000 + 0x400 + 0x80 + 0x20 + 0x4. Of the three low bits only 0x4 is set, hence
    // rotatable but not flippable.
    QTest::newRow("SVG flags 0x14A4") << 0x14A4 << false << true;
    QTest::newRow("0x7") << 0x7 << true << true;
}

void tst_ZuGraphicsItemDelegate::flagsWriteRoles()
{
    QFETCH(int, flags);
    QFETCH(bool, flippable);
    QFETCH(bool, rotatable);
    TestRectItem item(3, flags);
    QCOMPARE(item.delegate()->zuflags(), flags);
    QCOMPARE(ZuGraphicsItem::isFlippable(&item), flippable);
    QCOMPARE(ZuGraphicsItem::isRotatable(&item), rotatable);

    // Clearing the bits leaves the roles as they were.
    item.delegate()->setZuFlag(0x7, false);
    // Only the low three bits go: 0x14A4 becomes 0x14A0, and 0x7 becomes 0.
    QCOMPARE(item.delegate()->zuflags(), flags & ~0x7);
    QVERIFY(!item.delegate()->testZuFlags(0x7));
    QCOMPARE(ZuGraphicsItem::isFlippable(&item), flippable);
    QCOMPARE(ZuGraphicsItem::isRotatable(&item), rotatable);
    item.delegate()->setZuFlag(0x1, true);
    QVERIFY(ZuGraphicsItem::isFlippable(&item));
    // True although 0x4 was cleared above and only 0x1 is set again: one matching bit is enough,
    // not the whole mask.
    QVERIFY(item.delegate()->testZuFlags(0x1 | 0x4));
}

void tst_ZuGraphicsItemDelegate::groupChildWorksThroughItsParent()
{
    ZuGraphicsScene page;
    auto *group = new TestGroupItem;
    group->setData(4, 3);
    // Gives the group something to climb over when increaseZlevelTop() is called at the end.
    auto *sibling = new TestGroupItem;
    sibling->setData(4, 3);
    auto *child = new TestRectItem(3, 0, group);
    // A plain Qt item without a delegate, to show that lock() and showHide() walk down the Qt
    // child tree and don't need board items there.
    auto *grandChild = new QGraphicsRectItem(child);
    page.addItem(group);
    page.addItem(sibling);
    ZuGraphicsItemDelegate *delegate = child->delegate();
    // For a child of a group the delegate acts on the group. Selection, the copy mark and the z
    // level therefore change on the group, while locking and hiding below start at the child.
    QCOMPARE(delegate->delegated(), group);
    QCOMPARE(delegate->castZuGraphicsScene(), &page);
    QVERIFY(!delegate->zuItem()); // the group is no board item
    QCOMPARE(delegate->duplicateItem(), nullptr);

    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    QVERIFY(delegate->mousePressEvent(&press));
    QVERIFY(group->isSelected());
    QVERIFY(!child->isSelected());

    delegate->setCopyChecked(true);
    QVERIFY(group->data(15).toBool());
    QVERIFY(!child->data(15).isValid());
    QVERIFY(delegate->getCopyChecked());

    delegate->lock(true);
    delegate->showHide(false);
    // Lock and display state are written from the child downwards; the group's own roles 0 and 1
    // stay unset. Hidden is stored as 2000, shown as -1000.
    QVERIFY(child->data(1).toBool() && grandChild->data(1).toBool());
    QCOMPARE(child->data(0).toInt(), 2000);
    QCOMPARE(grandChild->data(0).toInt(), 2000);
    QVERIFY(!group->data(1).isValid());
    QVERIFY(!group->data(0).isValid());

    const double before = group->zValue();
    delegate->increaseZlevelTop();
    QVERIFY(group->zValue() > before);
    QCOMPARE(page.undoStack()->count(), 1);
}

void tst_ZuGraphicsItemDelegate::commitUndoStep_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("steps");
    QTest::newRow("nothing changed") << "none" << 0;
    QTest::newRow("moved back to the start") << "there and back" << 0;
    // The compared values are 10 and 10 + 1e-13, which are equal to within a relative difference
    // of 1e-14.
    QTest::newRow("below the fuzzy bound") << "tiny move" << 0;
    // Zero needs its own rows. A purely relative comparison such as qFuzzyCompare finds any value
    // different from 0, yet 1e-13 must count as unchanged and 1e-11 as a move.
    QTest::newRow("zero against 1e-13") << "zero tiny" << 0;
    QTest::newRow("zero against 1e-11") << "zero small" << 1;
    QTest::newRow("moved") << "move" << 1;
    QTest::newRow("z value alone") << "z" << 1;
    QTest::newRow("transform") << "transform" << 1;
    QTest::newRow("resized") << "resize" << 1;
    QTest::newRow("resized below the fuzzy bound") << "tiny resize" << 0;
    QTest::newRow("transform undo switched off") << "switched off" << 0;
}

void tst_ZuGraphicsItemDelegate::commitUndoStep()
{
    QFETCH(QString, change);
    QFETCH(int, steps);
    PageWithItem fixture;
    TestRectItem *item = fixture.item;
    // Must run before startUndoStep(), so that the starting state holds x = 0.
    if (change.startsWith("zero"))
        item->setPos(0, 20);
    fixture.delegate()->startUndoStep();
    if (change == "there and back") {
        item->setPos(50, 50);
        item->setPos(10, 20);
    } else if (change == "tiny move") {
        item->setPos(10 + 1e-13, 20);
    } else if (change == "zero tiny") {
        item->setPos(1e-13, 20);
    } else if (change == "zero small") {
        item->setPos(1e-11, 20);
    } else if (change == "move") {
        item->setPos(11, 20);
    } else if (change == "z") {
        item->setZValue(item->zValue() + 1);
    } else if (change == "transform") {
        item->setTransform(QTransform().rotate(1));
    } else if (change == "resize") {
        item->resize(41, 20);
    } else if (change == "tiny resize") {
        item->resize(40 + 1e-12, 20);
    } else if (change == "switched off") {
        // Switched off after the step was started, and the item really moves; commitUndoStep()
        // must still push nothing.
        fixture.delegate()->setIsCanTransformUndo(false);
        item->setPos(99, 99);
    }
    fixture.delegate()->commitUndoStep(0, 1);
    QCOMPARE(fixture.steps(), steps);
    // The cast relies on the stack holding only ZuUndoCommand objects. Rows with 0 steps have no
    // command to look at.
    if (steps)
        QCOMPARE(static_cast<const ZuUndoCommand *>(fixture.page.undoStack()->command(0))->getType(), 2);
}

void tst_ZuGraphicsItemDelegate::transformStepUndoAndRedo()
{
    PageWithItem fixture;
    TestRectItem *item = fixture.item;
    const double z = item->zValue();
    // Four properties change between start and commit, and together they must make one step, so a
    // single undo() takes all of them back.
    fixture.delegate()->startUndoStep();
    item->setPos(70, 80);
    item->resize(60, 30);
    item->setTransform(QTransform::fromScale(2, 2));
    item->setZValue(z + 5);
    fixture.delegate()->commitUndoStep(3, 4);
    QCOMPARE(fixture.steps(), 1);
    QCOMPARE(item->pos(), QPointF(70, 80)); // the push re-applied the new state
    fixture.page.undoStack()->undo();
    QCOMPARE(item->pos(), QPointF(10, 20));
    // 40 by 20 is the size a new TestRectItem starts with.
    QCOMPARE(item->size(), QSizeF(40, 20));
    QCOMPARE(item->transform(), QTransform());
    QCOMPARE(item->zValue(), z);
    QCOMPARE(item->data(3).toDouble(), z); // role 3 untouched
    fixture.page.undoStack()->redo();
    QCOMPARE(item->pos(), QPointF(70, 80));
    QCOMPARE(item->size(), QSizeF(60, 30));
    QCOMPARE(item->zValue(), z + 5);
}

void tst_ZuGraphicsItemDelegate::removeFromRemoteNotifiesNoTool()
{
    PageWithItem fixture;
    QSignalSpy removing(fixture.delegate(), &ZuGraphicsItemDelegate::removeItem);
    // The second argument marks the removal as coming from remote. The signal, the undo step and
    // the list of removed items work as usual, but the tool must not get remoteRemoveItem; the
    // local removal further down does call it.
    fixture.delegate()->remove(true, true);
    QCOMPARE(removing.count(), 1);
    QVERIFY(!fixture.item->scene());
    // The item leaves the scene but stays listed, which keeps it at hand for undo().
    QVERIFY(fixture.page.getRemoveItems().contains(fixture.item));
    QCOMPARE(fixture.steps(), 1);
    QVERIFY(!fixture.tool.calls.contains("remoteRemoveItem"));

    fixture.page.undoStack()->undo();
    QCOMPARE(fixture.item->scene(), &fixture.page);
    QCOMPARE(fixture.item->pos(), QPointF(10, 20));

    fixture.item->remove(false); // the mix-in: local, without undo
    QCOMPARE(fixture.tool.calls.count("remoteRemoveItem"), 1);
    // QUndoStack::count() includes undone commands, so the first removal's step still counts here.
    QCOMPARE(fixture.steps(), 1);
}

void tst_ZuGraphicsItemDelegate::removeOffPageDoesNothing()
{
    TestRectItem item;
    QSignalSpy removing(item.delegate(), &ZuGraphicsItemDelegate::removeItem);
    // The item is on no scene, so there is neither a page nor an undo stack to work with. The
    // calls must return without effect, and remove() must not emit its signal.
    item.delegate()->remove();
    item.delegate()->increaseZLevelUp();
    item.delegate()->duplicate();
    QCOMPARE(removing.count(), 0);
}

void tst_ZuGraphicsItemDelegate::setColor()
{
    PageWithItem fixture;
    // Set on the item itself, which bypasses the undo stack. The delegate then gets the same color
    // and must see that there is nothing to change.
    fixture.item->setColor(Qt::red);
    fixture.delegate()->setColor(Qt::red);
    QCOMPARE(fixture.steps(), 0);
    fixture.delegate()->setColor(Qt::blue);
    QCOMPARE(fixture.steps(), 1);
    QCOMPARE(fixture.delegate()->color(), QColor(Qt::blue));
    fixture.page.undoStack()->undo();
    QCOMPARE(fixture.item->color(), QColor(Qt::red));
    fixture.page.undoStack()->redo();
    QCOMPARE(fixture.item->color(), QColor(Qt::blue));
    QCOMPARE(static_cast<const ZuUndoCommand *>(fixture.page.undoStack()->command(0))->getType(), 0);

    TestRectItem offPage;
    offPage.delegate()->setColor(Qt::green);
    // Without a page the delegate leaves the color alone; white is the item's starting color.
    QCOMPARE(offPage.color(), QColor(Qt::white));
}

void tst_ZuGraphicsItemDelegate::lockAndShowHideReachDescendants()
{
    TestRectItem item;
    auto *child = new QGraphicsRectItem(&item);
    QSignalSpy shown(item.delegate(), &ZuGraphicsItemDelegate::showOnDisplayChanged);
    // setLocked() writes to the item alone, so the child's role stays unset. lock() also writes to
    // the descendants, even when the value is false.
    item.delegate()->setLocked(true);
    QVERIFY(item.delegate()->isLocked());
    QVERIFY(!child->data(1).isValid());
    item.delegate()->lock(false);
    QVERIFY(!item.delegate()->isLocked());
    QCOMPARE(child->data(1), QVariant(false));
    item.delegate()->showHide(true);
    QCOMPARE(child->data(0).toInt(), -1000);
    // One signal, although the child's state was written as well.
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.first().first(), QVariant(true));

    // A visibility change re-applies the stored display state.
    item.delegate()->showHide(false);
    // Cleared so that only the signal set off by setVisible() is counted.
    shown.clear();
    item.setVisible(false);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.first().first(), QVariant(false));
}

void tst_ZuGraphicsItemDelegate::pressSelects()
{
    PageWithItem fixture;
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    QVERIFY(fixture.delegate()->mousePressEvent(&press));
    QVERIFY(fixture.item->isSelected());
    // The first press is consumed because it selects the item. On an item that is already selected
    // the delegate reports the press as not handled.
    QVERIFY(!fixture.delegate()->mousePressEvent(&press));
    QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
    QVERIFY(!fixture.delegate()->mouseMoveEvent(&move)); // no drag data
}

void tst_ZuGraphicsItemDelegate::dragHandsOverItsDataOnce()
{
    PageWithItem fixture;
    auto *data = new QMimeData;
    data->setData("zu/dragMemoryItem", "x");
    // A QPointer turns null when its object is deleted, which makes the deletion visible without
    // touching the freed memory.
    QPointer<QMimeData> watch(data);
    fixture.delegate()->setMimeData(data);
    fixture.delegate()->setDragPixmap(QPixmap(8, 8));
    QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
    QVERIFY(fixture.delegate()->mouseMoveEvent(&move));
    // No event loop runs inside a test slot, so deferred deletions are delivered by hand here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(watch.isNull()); // the finished drag deleted it
    // The drag owned the data and has deleted it, so the delegate must have dropped its pointer; a
    // second move would otherwise use a dangling one.
    QCOMPARE(fixture.delegate()->mimeData(), nullptr);
    QVERIFY(!fixture.delegate()->mouseMoveEvent(&move)); // nothing left to hand out again
}

void tst_ZuGraphicsItemDelegate::releaseDeselectsOthers_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("othersStay");
    QTest::newRow("no modifier") << int(Qt::NoModifier) << false;
    QTest::newRow("Control") << int(Qt::ControlModifier) << true;
    // Control together with Shift deselects the others, so the modifiers are compared as a whole
    // and not tested for the Control bit.
    QTest::newRow("Control and Shift") << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
}

void tst_ZuGraphicsItemDelegate::releaseDeselectsOthers()
{
    QFETCH(int, modifiers);
    QFETCH(bool, othersStay);
    PageWithItem fixture;
    auto *other = new TestRectItem;
    fixture.page.addItem(other);
    other->setSelected(true);
    fixture.item->setSelected(true);
    // Nothing changes between this start and the release, so the stack must still be empty at the
    // end.
    fixture.delegate()->startUndoStep();
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setModifiers(Qt::KeyboardModifiers(modifiers));
    QVERIFY(fixture.delegate()->mouseReleaseEvent(&release));
    QCOMPARE(other->isSelected(), othersStay);
    QVERIFY(fixture.item->isSelected());
    QCOMPARE(fixture.steps(), 0);
}

int main(int argc, char **argv)
{
    // No window is needed; the offscreen platform also ends a drag at once instead of waiting
    // for a mouse release.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while this object is built, so the variable has to be set
    // before it. That order is why main() is written out instead of using QTEST_MAIN.
    QApplication app(argc, argv);
    tst_ZuGraphicsItemDelegate test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_zugraphicsitemdelegate.moc"
