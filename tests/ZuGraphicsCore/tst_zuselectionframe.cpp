// The selection frame round several items: enclosing, buttons, drags, copy drags and commands.
#include "zutestitems.h"

#include <goldenimage.h>
#include <sceneevents.h>
#include <zudelegatebutton.h>
#include <zugraphicsdelegateframe.h>
#include <zugraphicsitemtransformundocommand.h>
#include <zugraphicsscene.h>
#include <zuselectionframe.h>

#include <QGraphicsView>
#include <QUndoStack>
#include <QtTest>

namespace {

// A page whose tool claims the test items but leaves multi-selections to the page's frame.
struct Page
{
    // The wiring is done in the body because stack and tool are declared after page and do not
    // exist yet while page is being constructed. The stack has to be attached before any drag or
    // command, since the tests count what arrives on it.
    Page()
    {
        page.setUndoStack(&stack);
        tool.setItemTypeList({ TestRectItem::kType });
        tool.currentSceneChanged(&page);
    }
    // Every item is 60 by 40 and is selected as soon as it is added, so the selection grows with
    // each call. A test that wants an unselected neighbour has to deselect it afterwards. Zero for
    // z means that no value was asked for, and the item then keeps whatever the page gave it.
    TestRectItem *add(int flags, const QPointF &pos, double z = 0)
    {
        auto *item = new UnmarkedRectItem(3, flags);
        item->setRect(0, 0, 60, 40);
        item->setPen(Qt::NoPen); // bounding rectangle = rectangle
        item->setPos(pos);
        item->setZValue(z);
        page.addItem(item);
        if (z != 0)
            ZuGraphicsItem::assignZValue(item, z); // the page keeps a free z value but stores it only here
        item->setSelected(true);
        return item;
    }
    // The explicit update makes the frame match the current selection before it is handed out. The
    // cast is unchecked and relies on the page's frame being a ZuSelectionFrame. Later updates go
    // to the same object, so a test may keep the pointer while it changes the selection.
    ZuSelectionFrame *frame()
    {
        page.updateSelectionFrame();
        return static_cast<ZuSelectionFrame *>(page.frame());
    }
    ZuGraphicsScene page;
    QUndoStack stack;
    RecordingTool tool;
};

// Identifies buttons by the file name of their normal icon, without folder and extension, and
// keeps the list order. A comparison with "btn_delete,btn_copy" therefore checks order as well as
// presence.
QString buttonNames(const QList<ZuDelegateButton *> &buttons)
{
    QStringList names;
    for (ZuDelegateButton *button : buttons)
        names << QFileInfo(button->getNormalSvg()).baseName();
    return names.join(',');
}

// Looks only at direct children and returns the first bar found, or null when there is none, which
// callers have to check before using it.
ZuGraphicsDelegateBottomItem *toolBarOf(QGraphicsItem *frame)
{
    for (QGraphicsItem *child : frame->childItems()) {
        if (auto *bar = dynamic_cast<ZuGraphicsDelegateBottomItem *>(child))
            return bar;
    }
    return nullptr;
}

} // namespace

// Each test builds its own Page, so the undo stack starts empty and a count of 1 means that the
// tested gesture or command pushed exactly one entry.
class tst_ZuSelectionFrame : public QObject
{
    Q_OBJECT
private slots:
    void buttonsFollowCommonFlags_data();
    void buttonsFollowCommonFlags();
    void toolBarOnlyForSeveral_data();
    void toolBarOnlyForSeveral();
    void lockedItemWidensButStays();
    void dragIsOneMacro();
    void controlDragCopies();
    void emptyMacro_data();
    void emptyMacro();
    void zTopKeepsOrder();
    void removeIsOneMacro();
    void emptyFrameColor();
    void pageFramesOnlySeveral();
    void selectionFrameScreenshot();
};

// Copy needs its flag on both items: in the first row only one has it and the button is missing.
// Delete is expected in both rows, even where the second item lacks ZuDeletable. The bar is 60
// wide for one button and 45 wider for each further one, so three buttons give 60 + 2 * 45 = 150.
void tst_ZuSelectionFrame::buttonsFollowCommonFlags_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("buttons");
    QTest::addColumn<int>("toolBarWidth");
    QTest::newRow("picture and stroke") << int(ZuDeletable | ZuCopyable) << int(ZuDeletable) << "btn_delete" << 60;
    QTest::newRow("both copyable and z-ordered")
        << int(ZuDeletable | ZuCopyable | ZuZOrderable) << int(ZuCopyable | ZuZOrderable)
        << "btn_delete,btn_copy,btn_top" << 150;
}

void tst_ZuSelectionFrame::buttonsFollowCommonFlags()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, buttons);
    QFETCH(int, toolBarWidth);
    Page p;
    p.add(first, QPointF(0, 0));
    p.add(second, QPointF(100, 50));
    ZuSelectionFrame *frame = p.frame();
    QCOMPARE(buttonNames(frame->buttons()), buttons);
    // The frame is the union of both rectangles: the second item starts at (100, 50) and adds 60
    // by 40, which ends at (160, 90).
    QCOMPARE(frame->rect(), QRectF(0, 0, 160, 90));
    ZuGraphicsDelegateBottomItem *bar = toolBarOf(frame);
    QVERIFY(bar && bar->isVisible());
    QCOMPARE(bar->widget()->width(), toolBarWidth);
    // The last button leftmost, 45 apart.
    QCOMPARE(frame->buttons().first()->pos(), QPointF(11 + 45 * (frame->buttons().size() - 1), 9));
}

void tst_ZuSelectionFrame::toolBarOnlyForSeveral_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("shown");
    QTest::newRow("one item") << 1 << false;
    QTest::newRow("two items") << 2 << true;
}

// Uses a frame of its own instead of the page's, so that a single item can be enclosed directly,
// without the page deciding which frame is responsible for it.
void tst_ZuSelectionFrame::toolBarOnlyForSeveral()
{
    QFETCH(int, count);
    QFETCH(bool, shown);
    Page p;
    QList<QGraphicsItem *> items;
    for (int i = 0; i < count; ++i)
        items << p.add(ZuDeletable, QPointF(80 * i, 0));
    ZuSelectionFrame frame;
    // The qualified call goes straight to the Qt base class and skips whatever ZuGraphicsScene
    // does in its own addItem.
    p.page.QGraphicsScene::addItem(&frame);
    frame.setEnclosedItems(items);
    // Visibility is asked relative to the frame, so a hidden frame does not turn the result false;
    // only the bar's own state counts.
    QCOMPARE(toolBarOf(&frame)->isVisibleTo(&frame), shown);
    // The frame is a local object, so the scene has to give it up before it is destroyed here.
    p.page.QGraphicsScene::removeItem(&frame);
}

// A locked item still counts for the frame's rectangle but is left out of the enclosed items, and
// so does not follow a drag. The lock is set before frame() is called, because that is when the
// selection is gathered.
void tst_ZuSelectionFrame::lockedItemWidensButStays()
{
    Page p;
    TestRectItem *free = p.add(ZuDeletable, QPointF(0, 0));
    TestRectItem *locked = p.add(ZuDeletable, QPointF(200, 100));
    locked->delegate()->lock(true);
    ZuSelectionFrame *frame = p.frame();
    // The locked item reaches from (200, 100) to (260, 140), which sets the far corner although
    // only the free item is listed as enclosed.
    QCOMPARE(frame->rect(), QRectF(0, 0, 260, 140));
    QCOMPARE(frame->enclosedGraphicsItems(), (QList<QGraphicsItem *> { free }));
    // The drag ends 30 right and 10 down of the press point. The expected translation is that
    // total, not the sum of the offsets of both moves.
    ZuSceneEvents::drag(frame, QPointF(30, 20), { QPointF(45, 20), QPointF(60, 30) });
    QCOMPARE(free->transform(), QTransform::fromTranslate(30, 10));
    QCOMPARE(locked->transform(), QTransform());
    QCOMPARE(free->pos(), QPointF(0, 0)); // the transform moves, not the position
}

void tst_ZuSelectionFrame::dragIsOneMacro()
{
    Page p;
    QList<TestRectItem *> items { p.add(ZuDeletable, QPointF(0, 0)), p.add(ZuDeletable, QPointF(100, 0)),
        p.add(ZuDeletable, QPointF(200, 0)) };
    ZuSelectionFrame *frame = p.frame();
    ZuSceneEvents::drag(frame, QPointF(30, 20), { QPointF(40, 25), QPointF(50, 40) });
    // The frame moves along by (20, 20), the way from (30, 20) to (50, 40). Its width stays 260,
    // from the first item's left edge at 0 to the third one's right edge at 200 + 60.
    QCOMPARE(frame->rect(), QRectF(20, 20, 260, 40));
    QCOMPARE(p.stack.count(), 1);
    const QUndoCommand *macro = p.stack.command(0);
    QCOMPARE(macro->text(), QStringLiteral("UndoTransaction"));
    QCOMPARE(macro->childCount(), 3);
    QStringList info;
    for (int i = 0; i < macro->childCount(); ++i) {
        // The cast doubles as a type check: each child has to be a transform command, one for each
        // dragged item.
        auto *step = dynamic_cast<const ZuGraphicsItemTransformUndoCommand *>(macro->child(i));
        QVERIFY(step);
        info << QStringLiteral("(%1, %2)").arg(step->complexFirst()).arg(step->complexSecond());
    }
    // Each step carries its index within the macro and the total number of steps, so the three
    // children of one drag can be recognised as belonging together.
    QCOMPARE(info.join(' '), QStringLiteral("(0, 3) (1, 3) (2, 3)"));
    p.stack.undo();
    for (TestRectItem *item : items)
        QCOMPARE(item->transform(), QTransform());
}

// With Control held, the originals stay put and copies follow the mouse. Both items carry
// ZuCopyable here; emptyMacro() covers the case where only one does.
void tst_ZuSelectionFrame::controlDragCopies()
{
    Page p;
    TestRectItem *a = p.add(ZuDeletable | ZuCopyable, QPointF(0, 0));
    TestRectItem *b = p.add(ZuCopyable, QPointF(100, 0));
    ZuSelectionFrame *frame = p.frame();
    const int before = p.page.getFastAccessItems().size();
    ZuSceneEvents::press(frame, QPointF(30, 20), Qt::ControlModifier);
    // The two moves bracket the drag threshold: 8 from the press point creates nothing yet, 12
    // creates the copies.
    ZuSceneEvents::move(frame, QPointF(38, 20), Qt::ControlModifier);
    QCOMPARE(p.page.getFastAccessItems().size(), before);
    QCOMPARE(a->transform(), QTransform());
    ZuSceneEvents::move(frame, QPointF(42, 20), Qt::ControlModifier);
    // New items are appended to the fast access list, so everything from the old size onwards is a
    // copy.
    const QList<QGraphicsItem *> copies = p.page.getFastAccessItems().mid(before);
    QCOMPARE(copies.size(), 2);
    ZuSceneEvents::move(frame, QPointF(60, 30), Qt::ControlModifier);
    ZuSceneEvents::release(frame, QPointF(60, 30), Qt::ControlModifier);
    for (QGraphicsItem *copy : copies) {
        // The offset counts from the press point (30, 20) and not from (42, 20), where the copies
        // appeared, hence (30, 10) at the end.
        QCOMPARE(copy->transform(), QTransform::fromTranslate(30, 10));
        QCOMPARE(copy->type(), TestRectItem::kType);
    }
    QCOMPARE(a->transform(), QTransform());
    QCOMPARE(b->transform(), QTransform());
    QCOMPARE(p.stack.count(), 1);
    QCOMPARE(p.stack.command(0)->text(), QStringLiteral("UndoTransaction"));
    QCOMPARE(p.stack.command(0)->childCount(), 2);
    p.stack.undo();
    // The copies are still read after the undo, so undoing must take them out of the scene without
    // deleting them.
    for (QGraphicsItem *copy : copies)
        QVERIFY(!copy->scene());
}

void tst_ZuSelectionFrame::emptyMacro_data()
{
    QTest::addColumn<bool>("control");
    QTest::addColumn<QPointF>("to");
    QTest::newRow("control over a partly copyable selection") << true << QPointF(70, 50);
    QTest::newRow("press and release in place") << false << QPointF(30, 20);
}

// A gesture that changes nothing still leaves one macro without children on the stack. The first
// row moves far enough to copy, but one item is not copyable, so neither a copy nor a move
// happens.
void tst_ZuSelectionFrame::emptyMacro()
{
    QFETCH(bool, control);
    QFETCH(QPointF, to);
    Page p;
    TestRectItem *a = p.add(ZuCopyable, QPointF(0, 0));
    TestRectItem *b = p.add(ZuDeletable, QPointF(100, 0));
    ZuSelectionFrame *frame = p.frame();
    const int before = p.page.getFastAccessItems().size();
    const Qt::KeyboardModifiers modifiers = control ? Qt::ControlModifier : Qt::NoModifier;
    // The first move goes to the midpoint, (50, 35) for the target (70, 50). For the row in place
    // both points equal the press point.
    ZuSceneEvents::drag(frame, QPointF(30, 20), { (QPointF(30, 20) + to) / 2, to }, modifiers);
    QCOMPARE(a->transform(), QTransform());
    QCOMPARE(b->transform(), QTransform());
    QCOMPARE(p.page.getFastAccessItems().size(), before);
    QCOMPARE(p.stack.count(), 1);
    QCOMPARE(p.stack.command(0)->text(), QStringLiteral("UndoTransaction"));
    QCOMPARE(p.stack.command(0)->childCount(), 0);
}

// The selected items are added as 5, 1, 3, so that selection order differs from z order. Raising
// them has to lift all three above the unselected 7 and still leave them sorted as 1, 3, 5 were,
// in one undo entry.
void tst_ZuSelectionFrame::zTopKeepsOrder()
{
    Page p;
    TestRectItem *other = p.add(ZuDeletable, QPointF(300, 0), 7);
    other->setSelected(false);
    TestRectItem *five = p.add(ZuDeletable, QPointF(0, 0), 5);
    TestRectItem *one = p.add(ZuDeletable, QPointF(100, 0), 1);
    TestRectItem *three = p.add(ZuDeletable, QPointF(200, 0), 3);
    QCOMPARE(one->data(3).toDouble(), 1.0);
    ZuSelectionFrame *frame = p.frame();
    // The command is called by name through the meta-object, so renaming it still compiles and
    // only fails here at run time.
    QVERIFY(QMetaObject::invokeMethod(frame->commands(), "increaseZlevelTop"));
    QVERIFY(one->zValue() > other->zValue());
    QVERIFY(one->zValue() < three->zValue());
    QVERIFY(three->zValue() < five->zValue());
    QCOMPARE(p.stack.count(), 1);
}

void tst_ZuSelectionFrame::removeIsOneMacro()
{
    Page p;
    TestRectItem *a = p.add(ZuDeletable, QPointF(0, 0));
    TestRectItem *b = p.add(ZuDeletable, QPointF(100, 0));
    ZuSelectionFrame *frame = p.frame();
    ZuDelegateButton *remove = frame->buttons().first();
    // The button is nested inside the frame, so its centre has to be mapped to scene coordinates
    // before it can serve as a mouse position.
    const QPointF at = remove->mapToScene(remove->boundingRect().center());
    ZuSceneEvents::press(remove, at);
    ZuSceneEvents::release(remove, at);
    QVERIFY(!a->scene() && !b->scene());
    QCOMPARE(p.stack.count(), 1);
    QCOMPARE(p.stack.command(0)->childCount(), 2);
    p.stack.undo();
    QVERIFY(a->scene() && b->scene());
}

// With nothing selected the page still has a frame, empty and hidden, and its colour command has
// to answer with white. The local colour starts out invalid, so white can only come from the call.
void tst_ZuSelectionFrame::emptyFrameColor()
{
    Page p;
    ZuSelectionFrame *frame = p.frame();
    QVERIFY(frame->isEmpty());
    QVERIFY(!frame->isVisible());
    QColor color;
    QVERIFY(QMetaObject::invokeMethod(frame->commands(), "color", Q_RETURN_ARG(QColor, color)));
    QCOMPARE(color, QColor(QStringLiteral("#FFFFFF")));
}

// One selected item goes to its tool's frame, several to the page's; a tool that frames them itself takes them.
void tst_ZuSelectionFrame::pageFramesOnlySeveral()
{
    Page p;
    p.add(ZuDeletable, QPointF(0, 0));
    ZuSelectionFrame *frame = p.frame();
    QVERIFY(!frame->isVisible());
    QVERIFY(p.tool.calls.contains("showFrame"));
    p.add(ZuDeletable, QPointF(100, 0));
    p.page.updateSelectionFrame();
    QVERIFY(frame->isVisible());
    QCOMPARE(frame->enclosedGraphicsItems().size(), 2);
    // From here on the tool frames several items itself: the page's frame hides although both
    // items are still selected, and the tool is handed the two items instead.
    p.tool.mainShowFrames = false;
    p.page.updateSelectionFrame();
    QVERIFY(!frame->isVisible());
    QCOMPARE(p.tool.calls.last(), QStringLiteral("showFrameItems:2"));
    // No update is requested after this call, so the frame has to be empty as a result of
    // deselecting alone.
    p.page.deselectAllItems();
    QVERIFY(frame->isEmpty());
}

// Scene and view are both 480 by 300, without border or scroll bars, so that the scene maps to the
// image one to one and the result can be compared with the stored picture.
void tst_ZuSelectionFrame::selectionFrameScreenshot()
{
    Page p;
    p.page.setSceneRect(0, 0, 480, 300);
    p.page.setBackgroundBrush(QColor(QStringLiteral("#FF3F5F76")));
    const QColor colours[] = { QColor("#F2C14E"), QColor("#5DA9E9"), QColor("#9BC53D") };
    const QPointF places[] = { QPointF(60, 50), QPointF(190, 90), QPointF(300, 40) };
    for (int i = 0; i < 3; ++i) {
        TestRectItem *item = p.add(ZuDeletable | ZuCopyable | ZuZOrderable, places[i]);
        // The new sizes are set before frame() is called, so that the frame encloses them: x from
        // 60 to 410 and y from 40 to 190.
        item->setRect(0, 0, 110, 80 + 20 * i);
        item->setBrush(colours[i]);
        item->setPen(Qt::NoPen);
    }
    ZuSelectionFrame *frame = p.frame();
    QVERIFY(frame->isVisible());
    QGraphicsView view(&p.page);
    view.setFrameShape(QFrame::NoFrame);
    view.setRenderHint(QPainter::Antialiasing);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(480, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage image = view.grab().toImage();
    QVERIFY(testsupport::matchesGolden(image, QFINDTESTDATA("data"), QStringLiteral("selection_three.png")));
}

QTEST_MAIN(tst_ZuSelectionFrame)
#include "tst_zuselectionframe.moc"
