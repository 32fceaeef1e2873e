// The item frame, the delegate's controls and the delegate buttons.
#include "zutestitems.h"

#include <goldenimage.h>
#include <sceneevents.h>
#include <zudelegatebutton.h>
#include <zugraphicsdelegateframe.h>
#include <zugraphicsitemtransformundocommand.h>
#include <zugraphicsscene.h>
#include <zugraphicsview.h>

#include <QGraphicsView>
#include <QUndoStack>
#include <QtTest>

#include <cmath>

namespace {

// The values are indexes into the frame's handles() list: rotation first, then clockwise from the
// top left. They must follow the order of that list, and visibleHandles prints the same numbers.
enum Handle { Rotation, TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };

// A 100 x 50 item at (200, 100) on a page with an undo stack, selected and framed.
struct Framed
{
    // The transform is set before the controls are created, so the frame meets an item that is
    // already turned or mirrored. The item is selected first, as it would be when a user sees the
    // frame.
    explicit Framed(int flags, const QTransform &transform = QTransform(), const QRectF &rect = QRectF(0, 0, 100, 50))
    {
        page.setUndoStack(&stack);
        item = new TestRectItem(3, flags);
        item->setRect(rect);
        item->setPen(Qt::NoPen); // bounding rectangle = rectangle
        item->setPos(200, 100);
        item->setTransform(transform);
        page.addItem(item);
        item->setSelected(true);
        delegate()->createControls();
        delegate()->showControls();
    }
    ZuGraphicsItemDelegate *delegate() const { return item->delegate(); }
    ZuGraphicsDelegateFrame *frame() const { return delegate()->frame(); }
    // Goes through scene coordinates, so it also holds for a turned frame, and can be called again
    // after the item has moved.
    QPointF handleCentre(int handle) const
    {
        QGraphicsItem *h = frame()->handles().at(handle);
        return h->mapToScene(h->boundingRect().center());
    }
    // The offsets are measured from the press point, not from the previous one: {(10, 0), (20, 0)}
    // ends 20 to the right of the handle's centre.
    void drag(int handle, const QList<QPointF> &offsets)
    {
        const QPointF from = handleCentre(handle);
        QList<QPointF> path;
        for (const QPointF &offset : offsets)
            path << from + offset;
        ZuSceneEvents::drag(frame(), from, path);
    }
    // Angle of the item's x axis on screen, counter-clockwise, 0 to 360.
    double itemAngle() const
    {
        // Mapping two points and taking the line between them cancels any translation. QTransform
        // turns clockwise on screen while QLineF counts counter-clockwise, so rotate(90) maps (1,
        // 0) to (0, 1) and reads as 270.
        const QTransform t = item->transform();
        return QLineF(t.map(QPointF(0, 0)), t.map(QPointF(1, 0))).angle();
    }

    ZuGraphicsScene page;
    // Declared after the page, so it is destroyed first and its commands go while the page still
    // exists.
    QUndoStack stack;
    TestRectItem *item = nullptr;
};

// The index must be 0 to 3. It follows the fixedCorner columns below (top left, top right, bottom
// left, bottom right), not the clockwise Handle order.
QPointF cornerOf(const QRectF &r, int corner)
{
    const QPointF corners[] = { r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight() };
    return corners[corner];
}

// Positions come out of chains of floating-point transforms, so they are compared with a small
// distance instead of exactly.
bool near(const QPointF &a, const QPointF &b) { return QLineF(a, b).length() < 1e-6; }

// Joins the indexes of the shown handles, for example 1357 for the four corners.
// isVisibleTo(frame) leaves out whether the frame itself is shown, so the result describes the
// handles alone.
QString visibleHandles(const ZuGraphicsDelegateFrame *frame)
{
    QString out;
    const QList<QGraphicsItem *> handles = frame->handles();
    for (int i = 0; i < handles.size(); ++i)
        out += handles.at(i)->isVisibleTo(frame) ? QString::number(i) : QString();
    return out;
}

} // namespace

// The gesture tests send scene events straight to the frame or a button through ZuSceneEvents. The
// two-finger test instead sends touch events to the viewport of a shown view, so the whole path
// from view to frame takes part.
class tst_ZuGraphicsDelegateFrame : public QObject
{
    Q_OBJECT
private slots:
    void frameFitsItem();
    void handlesShown_data();
    void handlesShown();
    void scaleDrag_data();
    void scaleDrag();
    void minimumAtQuarterTurn_data();
    void minimumAtQuarterTurn();
    void refusedGesture_data();
    void refusedGesture();
    void rotationSnaps_data();
    void rotationSnaps();
    void pullingOnLeavesSnap();
    void resizingMode_data();
    void resizingMode();
    void createControlsTwice();
    void keepAspectFitsMinimum();
    void selectionChangeFreesControls();
    void deleteButtonRemovesWithUndo();
    void buttonClick_data();
    void buttonClick();
    void checkButtonToggles();
    void twoFingersScaleFramedItem_data();
    void twoFingersScaleFramedItem();
    void rotatedFrameScreenshot();
};

void tst_ZuGraphicsDelegateFrame::frameFitsItem()
{
    Framed f(ZuRotatable | ZuResizableEdges);
    QVERIFY(f.frame()->isVisible());
    // The item is 100 x 50, so the frame is 18 wider, 9 on each side, and 44 higher. With its
    // centre at y 112 it reaches from 65 to 159: 9 below the item and 35 above it, where the
    // rotation handle sits.
    QCOMPARE(f.frame()->rect().size(), QSizeF(118, 94));
    // Centred on the item (250, 125), the rotation handle above its top edge at y 100.
    QCOMPARE(f.frame()->mapToScene(f.frame()->rect().center()), QPointF(250, 112));
    // The frame's top is at 65, so the centre of the rotation handle lies 9 below it and 26 above
    // the item's top edge.
    QCOMPARE(f.handleCentre(Rotation), QPointF(250, 74));
    QCOMPARE(f.handleCentre(TopLeft), QPointF(200, 100));
    QCOMPARE(f.handleCentre(BottomRight), QPointF(300, 150));
    // A moved item takes its frame along.
    f.item->setPos(220, 100);
    QCOMPARE(f.handleCentre(TopLeft), QPointF(220, 100));
}

// The digits are Handle values. Without the rotatable flag the 0 is missing, and keeping the
// aspect ratio leaves the corners, since an edge handle would change one side alone. The corners
// flag by itself still shows the edge handles.
void tst_ZuGraphicsDelegateFrame::handlesShown_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("visible");
    QTest::newRow("rotatable and resizable") << int(ZuRotatable | ZuResizableEdges) << false << "012345678";
    QTest::newRow("resizable only") << int(ZuResizableCorners) << false << "12345678";
    QTest::newRow("keep aspect: corners") << int(ZuKeepAspectRatio) << false << "1357";
    QTest::newRow("rotatable only") << int(ZuRotatable) << false << "0";
    QTest::newRow("locked") << int(ZuRotatable | ZuResizableEdges) << true << "";
}

void tst_ZuGraphicsDelegateFrame::handlesShown()
{
    QFETCH(int, flags);
    QFETCH(bool, locked);
    QFETCH(QString, visible);
    Framed f(flags);
    // Called after the controls are shown, so lock has to update handles that are already visible.
    f.delegate()->lock(locked);
    QCOMPARE(visibleHandles(f.frame()), visible);
}

// Offsets are in scene coordinates, and factors compare the scene bounding rectangle before and
// after. The handles are named by their place on screen: on a mirrored item the top-left handle
// still drags the top-left corner seen there, and the opposite corner stays fixed.
void tst_ZuGraphicsDelegateFrame::scaleDrag_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<int>("handle");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<QSizeF>("factor");
    QTest::addColumn<int>("fixedCorner"); // of the scene bounding rectangle: 0 TL, 1 TR, 2 BL, 3 BR
    const QTransform none;
    const QTransform flipH = QTransform::fromScale(-1, 1);
    const QTransform flipV = QTransform::fromScale(1, -1);
    const QTransform flipBoth = QTransform::fromScale(-1, -1);
    const int edges = ZuResizableEdges;
    const int aspect = ZuKeepAspectRatio;
    QTest::newRow("bottom-right by (50, 25)")
        << edges << none << int(BottomRight) << QPointF(50, 25) << QSizeF(1.5, 1.5) << 0;
    // The width asks for 150 / 100 = 1.5 and the height for 100 / 50 = 2; the smaller factor is
    // used for both.
    QTest::newRow("keep aspect by (50, 50)")
        << aspect << none << int(BottomRight) << QPointF(50, 50) << QSizeF(1.5, 1.5) << 0;
    // By the same rule the factors are 1.5 and 1, so nothing changes although the pointer moved 50
    // to the right.
    QTest::newRow("keep aspect by (50, 0)")
        << aspect << none << int(BottomRight) << QPointF(50, 0) << QSizeF(1, 1) << 0;
    // The width would shrink to 5. The drag is refused as a whole and not stopped at the minimum,
    // so the factor stays 1 and no undo step is made.
    QTest::newRow("under the minimum width")
        << edges << none << int(BottomRight) << QPointF(-95, 0) << QSizeF(1, 1) << 0;
    QTest::newRow("top-left by (-50, -25)")
        << edges << none << int(TopLeft) << QPointF(-50, -25) << QSizeF(1.5, 1.5) << 3;
    // An edge handle follows one axis: the 7 downwards has no effect here, nor has the 3 sideways
    // in the row for the top edge.
    QTest::newRow("right edge by 50") << edges << none << int(Right) << QPointF(50, 7) << QSizeF(1.5, 1) << 0;
    QTest::newRow("top edge by -25") << edges << none << int(Top) << QPointF(3, -25) << QSizeF(1, 1.5) << 3;
    // Scaling by -1 puts the item at x 100 to 200. Pulling its left side out by 50 gives 150 / 100
    // = 1.5, while the corner at (200, 150) stays.
    QTest::newRow("mirrored H, top-left")
        << edges << flipH << int(TopLeft) << QPointF(-50, -25) << QSizeF(1.5, 1.5) << 3;
    QTest::newRow("mirrored H, bottom-right")
        << edges << flipH << int(BottomRight) << QPointF(50, 25) << QSizeF(1.5, 1.5) << 0;
    QTest::newRow("mirrored V, top-right")
        << edges << flipV << int(TopRight) << QPointF(50, -25) << QSizeF(1.5, 1.5) << 2;
    QTest::newRow("mirrored both, bottom-left")
        << edges << flipBoth << int(BottomLeft) << QPointF(-50, 25) << QSizeF(1.5, 1.5) << 1;
    QTest::newRow("mirrored H, right edge") << edges << flipH << int(Right) << QPointF(50, 0) << QSizeF(1.5, 1) << 0;
}

// Each gesture is one undo step that restores the item.
void tst_ZuGraphicsDelegateFrame::scaleDrag()
{
    QFETCH(int, flags);
    QFETCH(QTransform, transform);
    QFETCH(int, handle);
    QFETCH(QPointF, offset);
    QFETCH(QSizeF, factor);
    QFETCH(int, fixedCorner);
    Framed f(flags, transform);
    const QRectF before = f.item->sceneBoundingRect();
    const QTransform beforeTransform = f.item->transform();
    f.drag(handle, { offset });
    const QRectF after = f.item->sceneBoundingRect();
    QVERIFY2(qAbs(after.width() - before.width() * factor.width()) < 1e-6, qPrintable(QString::number(after.width())));
    QVERIFY2(
        qAbs(after.height() - before.height() * factor.height()) < 1e-6, qPrintable(QString::number(after.height())));
    // Size alone would not show a shift; the corner opposite the handle must not move either.
    QVERIFY(near(cornerOf(after, fixedCorner), cornerOf(before, fixedCorner)));
    // A gesture that leaves the item as it was must not push an empty undo step.
    const bool changed = factor != QSizeF(1, 1);
    QCOMPARE(f.stack.count(), changed ? 1 : 0);
    if (changed) {
        // command() returns the base type, so the cast checks that the gesture pushed a transform
        // command and not some other kind.
        QVERIFY(dynamic_cast<const ZuGraphicsItemTransformUndoCommand *>(f.stack.command(0)));
        f.stack.undo();
        QCOMPARE(f.item->transform(), beforeTransform);
    }
}

// A half turn gives m11 = m22 = -1, the same matrix as mirroring both ways, hence the name of the
// last row.
void tst_ZuGraphicsDelegateFrame::minimumAtQuarterTurn_data()
{
    QTest::addColumn<double>("turn");
    QTest::newRow("90 degrees") << 90.0;
    QTest::newRow("270 degrees") << 270.0;
    QTest::newRow("mirrored") << 180.0;
}

// An item lower than the minimum gets the minimum-size correction; at a quarter turn m11 is 0.
void tst_ZuGraphicsDelegateFrame::minimumAtQuarterTurn()
{
    QFETCH(double, turn);
    // The item is 6 high, so the correction applies from the start of the drag. After a turn by 90
    // degrees the scale sits in m12 and m21.
    Framed f(ZuResizableEdges, QTransform().rotate(turn), QRectF(0, 0, 100, 6));
    f.drag(BottomRight, { QPointF(4, 4) });
    const QTransform t = f.item->transform();
    // A scale worked out by dividing by m11 would become infinite or NaN here and spread to other
    // entries, so all six are checked.
    for (double v : { t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy() })
        QVERIFY2(std::isfinite(v), qPrintable(QString::number(v)));
    // Not flipped by the correction: the item keeps its own turn.
    QVERIFY2(qAbs(std::remainder(f.itemAngle() - std::fmod(360 - turn, 360), 360)) < 1e-6,
        qPrintable(QString::number(f.itemAngle())));
    QVERIFY(f.item->sceneBoundingRect().width() >= 10 - 1e-9 || f.item->sceneBoundingRect().height() >= 10 - 1e-9);
}

void tst_ZuGraphicsDelegateFrame::refusedGesture_data()
{
    QTest::addColumn<QString>("why");
    QTest::newRow("locked") << "locked";
    QTest::newRow("copy-marked") << "copy";
}

void tst_ZuGraphicsDelegateFrame::refusedGesture()
{
    QFETCH(QString, why);
    Framed f(ZuResizableEdges | ZuRotatable);
    // Both points are taken while the handles are still shown, because locking hides them.
    const QPointF corner = f.handleCentre(BottomRight);
    const QPointF rotation = f.handleCentre(Rotation);
    if (why == "locked")
        f.delegate()->lock(true);
    else
        f.delegate()->setCopyChecked(true);
    // The events go to the frame directly, so a hidden handle alone would not stop the drag; the
    // frame itself has to refuse it. The copy-marked row needs the same refusal.
    ZuSceneEvents::drag(f.frame(), corner, { corner + QPointF(50, 25) });
    ZuSceneEvents::drag(f.frame(), rotation, { rotation + QPointF(60, 40) });
    QCOMPARE(f.item->transform(), QTransform());
    QCOMPARE(f.stack.count(), 0);
}

// Turns are counter-clockwise. The snapping rows lie 2 degrees from the angle they snap to. The
// last row expects 290 because itemAngle reports 0 to 360, and -70 + 360 = 290.
void tst_ZuGraphicsDelegateFrame::rotationSnaps_data()
{
    QTest::addColumn<double>("turn");
    QTest::addColumn<double>("angle");
    QTest::newRow("43 snaps to 45") << 43.0 << 45.0;
    QTest::newRow("32 snaps to 30") << 32.0 << 30.0;
    QTest::newRow("20 stays") << 20.0 << 20.0;
    QTest::newRow("-2 snaps to 0") << -2.0 << 0.0;
    QTest::newRow("-70 stays") << -70.0 << 290.0;
}

void tst_ZuGraphicsDelegateFrame::rotationSnaps()
{
    QFETCH(double, turn);
    QFETCH(double, angle);
    Framed f(ZuRotatable);
    const QPointF centre = f.item->sceneBoundingRect().center();
    const QPointF handle = f.handleCentre(Rotation);
    // In fromPolar 90 degrees points straight up, where the handle starts, so a turn of 43 aims at
    // 133. The radius of 80 differs from the handle's own distance of 51, which shows that the
    // direction alone sets the angle.
    const QPointF to = QLineF::fromPolar(80, 90 + turn).translated(centre).p2();
    ZuSceneEvents::drag(f.frame(), handle, { to });
    QVERIFY2(qAbs(std::remainder(f.itemAngle() - angle, 360)) < 1e-6, qPrintable(QString::number(f.itemAngle())));
    // Rotation is about the item's centre, and the gesture is one undo step.
    QVERIFY(near(f.item->sceneBoundingRect().center(), centre));
    // A turn that snaps back to 0 leaves the item unchanged, so it adds no undo step.
    QCOMPARE(f.stack.count(), angle == 0 ? 0 : 1);
}

// Small pulls keep the snap until they add up to more than the tolerance.
void tst_ZuGraphicsDelegateFrame::pullingOnLeavesSnap()
{
    // Each move adds 2 degrees. If the frame measured every move from the snapped angle and forgot
    // the rest, the item would be stuck at 45 for good.
    Framed f(ZuRotatable);
    const QPointF centre = f.item->sceneBoundingRect().center();
    auto at = [&centre](double turn) { return QLineF::fromPolar(80, 90 + turn).translated(centre).p2(); };
    ZuSceneEvents::press(f.frame(), f.handleCentre(Rotation));
    QList<double> angles;
    for (double turn : { 43.0, 45.0, 47.0, 49.0, 51.0 }) {
        ZuSceneEvents::move(f.frame(), at(turn));
        // Rounded to thousandths so that the snapped angles can be compared with exactly 45.
        angles << std::round(f.itemAngle() * 1000) / 1000;
    }
    ZuSceneEvents::release(f.frame(), at(51));
    QCOMPARE(angles.mid(0, 3), (QList<double> { 45, 45, 45 }));
    // The events at 43, 45 and 47 hold the snap. At 49 the pull is 4 degrees past it and the item
    // turns again, and at 51 it turns further.
    QVERIFY2(angles.at(3) > 45 && angles.at(4) > angles.at(3), qPrintable(QString::number(angles.at(3))));
}

// In this mode the corners change the item's size: pulling the top left by (-30, -10) gives 100 +
// 30 = 130 and 50 + 10 = 60. The edge handles have no effect. A width of 100 - 95 = 5 is refused,
// so the old size stays.
void tst_ZuGraphicsDelegateFrame::resizingMode_data()
{
    QTest::addColumn<int>("handle");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<int>("fixedCorner");
    QTest::newRow("right edge changes nothing") << int(Right) << QPointF(30, 0) << QSizeF(100, 50) << 0;
    QTest::newRow("bottom edge changes nothing") << int(Bottom) << QPointF(0, 30) << QSizeF(100, 50) << 0;
    QTest::newRow("top-left grows, bottom-right stays") << int(TopLeft) << QPointF(-30, -10) << QSizeF(130, 60) << 3;
    QTest::newRow("top-right grows, bottom-left stays") << int(TopRight) << QPointF(30, -10) << QSizeF(130, 60) << 2;
    QTest::newRow("under the minimum") << int(TopLeft) << QPointF(95, 0) << QSizeF(100, 50) << 3;
}

void tst_ZuGraphicsDelegateFrame::resizingMode()
{
    QFETCH(int, handle);
    QFETCH(QPointF, offset);
    QFETCH(QSizeF, size);
    QFETCH(int, fixedCorner);
    Framed f(ZuResizableEdges);
    f.frame()->setOperationMode(ZuGraphicsDelegateFrame::Resizing);
    // Called again so that the handles are shown for the new mode. The edge handles stay visible
    // in it even though dragging them does nothing.
    f.delegate()->showControls();
    QVERIFY(f.frame()->handles().at(handle)->isVisible());
    const QRectF before = f.item->sceneBoundingRect();
    f.drag(handle, { offset });
    QCOMPARE(f.item->size(), size);
    // The new size goes into the item's rectangle, and its transform must stay the identity.
    QCOMPARE(f.item->transform(), QTransform());
    QVERIFY(near(cornerOf(f.item->sceneBoundingRect(), fixedCorner), cornerOf(before, fixedCorner)));
}

// Framed has already created the controls once. A second call must keep the same frame and must
// not add another bar or a second set of buttons.
void tst_ZuGraphicsDelegateFrame::createControlsTwice()
{
    Framed f(ZuDeletable | ZuCopyable | ZuZOrderable);
    ZuGraphicsDelegateFrame *frame = f.frame();
    f.delegate()->createControls();
    f.delegate()->showControls();
    QCOMPARE(f.frame(), frame);
    QCOMPARE(f.delegate()->buttons().size(), 3);
    QList<ZuGraphicsDelegateBottomItem *> bars;
    for (QGraphicsItem *child : frame->childItems()) {
        // The frame's handles are children too, so the bar is picked out by its type.
        if (auto *bar = dynamic_cast<ZuGraphicsDelegateBottomItem *>(child))
            bars << bar;
    }
    QCOMPARE(bars.size(), 1);
    QVERIFY(bars.first()->isVisible());
    // The bar starts 160 to the left of the frame's right edge, as checked at the end, so a width
    // of 150 ends it 10 inside that edge.
    QCOMPARE(bars.first()->widget()->width(), 150);
    QStringList row;
    for (QGraphicsItem *child : bars.first()->childItems()) {
        auto *button = static_cast<ZuDelegateButton *>(child);
        // Each button becomes its icon name and x position, so one string comparison covers both
        // which buttons exist and where they stand.
        row << QFileInfo(button->getNormalSvg()).baseName() + '@' + QString::number(button->pos().x());
    }
    // Sorted by text, so the check does not depend on the order of the child items. The positions
    // 11, 56 and 101 are 45 apart: top, copy, delete from left to right.
    row.sort();
    QCOMPARE(row.join(','), QStringLiteral("btn_copy@56,btn_delete@101,btn_top@11"));
    // Right-aligned under the frame.
    QCOMPARE(bars.first()->pos(), QPointF(frame->rect().right() - 160, frame->rect().bottom() + 5));
}

// The minimum of an item that keeps its aspect ratio has the item's own shape: at 200 x 100, a
// width of 10 goes with a height of 5. The delegate and its frame must agree on it.
void tst_ZuGraphicsDelegateFrame::keepAspectFitsMinimum()
{
    Framed f(ZuKeepAspectRatio, QTransform(), QRectF(0, 0, 200, 100));
    QCOMPARE(f.delegate()->getMinSize(), QSizeF(10, 5));
    QCOMPARE(f.frame()->getMinSize(), QSizeF(10, 5));
}

void tst_ZuGraphicsDelegateFrame::selectionChangeFreesControls()
{
    Framed f(ZuDeletable | ZuRotatable);
    // QPointer turns null when the object is destroyed, so the test can tell a frame taken off the
    // scene from a deleted one.
    QPointer<ZuGraphicsDelegateFrame> frame = f.frame();
    f.item->setSelected(false);
    QVERIFY(!f.delegate()->controlsExist());
    QVERIFY(f.delegate()->buttons().isEmpty());
    // The frame leaves the scene at once but is still alive here; its deletion is deferred.
    QVERIFY(!frame->scene());
    // No event loop runs in the test, so the deferred deletions have to be sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(frame.isNull());
}

// The click frees the controls that hold the button itself.
void tst_ZuGraphicsDelegateFrame::deleteButtonRemovesWithUndo()
{
    Framed f(ZuDeletable);
    // value(0) gives null for an empty list, which the next line reports as a failure instead of
    // crashing.
    ZuDelegateButton *button = f.delegate()->buttons().value(0);
    QVERIFY(button && button->isVisible());
    // Worked out before the click, while the button is still on the scene.
    const QPointF at = button->mapToScene(button->boundingRect().center());
    ZuSceneEvents::press(button, at);
    ZuSceneEvents::release(button, at);
    QVERIFY(!f.item->scene());
    QCOMPARE(f.stack.count(), 1);
    // The controls are really destroyed before the undo, which shows that the command can restore
    // the item without them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f.stack.undo();
    QCOMPARE(f.item->scene(), &f.page);
}

// The limit belongs to the long click: 1199 ms is still a click and 1200 ms is a long one. A press
// gives one signal or the other, not both.
void tst_ZuGraphicsDelegateFrame::buttonClick_data()
{
    QTest::addColumn<qint64>("heldMs");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("longClicks");
    QTest::newRow("1199 ms") << qint64(1199) << 1 << 0;
    QTest::newRow("1200 ms") << qint64(1200) << 0 << 1;
    QTest::newRow("at once") << qint64(0) << 1 << 0;
}

void tst_ZuGraphicsDelegateFrame::buttonClick()
{
    QFETCH(qint64, heldMs);
    QFETCH(int, clicks);
    QFETCH(int, longClicks);
    qint64 now = 5000;
    // A settable clock makes the hold time exact without sleeping. It is set on the class and
    // reads the local variable by reference, so it must not outlive this function.
    ZuDelegateButton::setClock([&now] { return now; });
    QGraphicsScene scene;
    auto *button = new ZuDelegateButton(
        QStringLiteral(":/graphicscore/res/imgs/btn_delete.svg"), nullptr, nullptr, Qt::BottomRightSection);
    button->setPressSvg(QStringLiteral(":/graphicscore/res/imgs/btn_delete_pressed.svg"));
    scene.addItem(button);
    // The bounding rectangle is in the button's own unscaled units; multiplied by the scale it
    // gives the size of 38 on the scene.
    QCOMPARE(button->boundingRect().width() * button->scale(), 38.0);
    QSignalSpy clicked(button, &ZuDelegateButton::clicked);
    QSignalSpy longClicked(button, &ZuDelegateButton::longClicked);
    ZuSceneEvents::press(button, QPointF(5, 5));
    QVERIFY(button->isPressed());
    now += heldMs;
    ZuSceneEvents::release(button, QPointF(5, 5));
    // Put back before the signal counts are compared, so a wrong count cannot leave the clock
    // pointing at a dead variable.
    ZuDelegateButton::setClock(nullptr);
    QCOMPARE(clicked.count(), clicks);
    QCOMPARE(longClicked.count(), longClicks);
    if (clicks)
        QCOMPARE(clicked.first().first().toBool(), false);
}

// The clicked signal carries the new state: true after the first click, false after the second,
// which leaves the button unchecked.
void tst_ZuGraphicsDelegateFrame::checkButtonToggles()
{
    QGraphicsScene scene;
    auto *button = new ZuCheckDelegateButton(
        QStringLiteral(":/graphicscore/res/imgs/btn_copy.svg"), nullptr, nullptr, Qt::BottomRightSection);
    scene.addItem(button);
    QSignalSpy clicked(button, &ZuDelegateButton::clicked);
    QSignalSpy longClicked(button, &ZuDelegateButton::longClicked);
    for (int i = 0; i < 2; ++i) {
        ZuSceneEvents::press(button, QPointF(5, 5));
        ZuSceneEvents::release(button, QPointF(5, 5));
    }
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked.at(0).first().toBool(), true);
    QCOMPARE(clicked.at(1).first().toBool(), false);
    QCOMPARE(longClicked.count(), 0);
    QVERIFY(!button->isChecked());
}

// Both rows run past their bound on purpose. Spreading ends at about 113 + 2 * 80 = 273 pixels, a
// factor near 2.4, and pinching at 113 - 80 = 33, near 0.3. The item must stop at exactly 2.0 and
// 0.5.
void tst_ZuGraphicsDelegateFrame::twoFingersScaleFramedItem_data()
{
    QTest::addColumn<int>("step"); // pixels each finger moves outwards per event
    QTest::addColumn<int>("events");
    QTest::addColumn<double>("bound");
    // The fingers start about 113 pixels apart.
    QTest::newRow("spread to 2.0") << 1 << 80 << 2.0;
    QTest::newRow("pinch to 0.5") << -1 << 40 << 0.5;
}

// Each new factor goes beyond every earlier one; the whole sequence is one undo step.
void tst_ZuGraphicsDelegateFrame::twoFingersScaleFramedItem()
{
    QFETCH(int, step);
    QFETCH(int, events);
    QFETCH(double, bound);
    QTouchDevice *touch = QTest::createTouchDevice();
    ZuGraphicsView view;
    view.resize(800, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setStylus(3);
    ZuGraphicsScene *page = view.zuScene();
    auto *item = new TestRectItem(3, ZuResizableEdges);
    item->setRect(0, 0, 100, 50);
    page->addItem(item);
    item->setSelected(true);
    item->delegate()->createControls();
    item->delegate()->showControls();
    ZuGraphicsDelegateFrame *frame = item->delegate()->frame();
    // One finger on each side strip of the frame, between the handles.
    const QPointF left = frame->mapToScene(QPointF(frame->rect().left() + 3, frame->rect().center().y() - 14));
    const QPointF right = frame->mapToScene(QPointF(frame->rect().right() - 3, frame->rect().center().y() - 14));
    // Makes sure that the finger lands on the frame itself and not on a handle. The cast gives
    // both sides of QCOMPARE the same type.
    QCOMPARE(page->itemAt(left, view.transform()), static_cast<QGraphicsItem *>(frame));
    // Touch points are given in viewport pixels, so the scene points are mapped once and then
    // moved in whole pixels.
    QPoint a = view.mapFromScene(left), b = view.mapFromScene(right);
    // Steps already on the stack before the gesture must not count.
    const int startCount = view.getUndoStack()->count();
    QWidget *port = view.viewport();
    QTest::touchEvent(port, touch).press(1, a, port).press(2, b, port);
    QList<double> seen;
    for (int i = 0; i < events; ++i) {
        a -= QPoint(step, 0);
        b += QPoint(step, 0);
        QTest::touchEvent(port, touch).move(1, a, port).move(2, b, port);
        // The item is not turned, so m11 is its horizontal scale.
        const double m11 = item->transform().m11();
        // Repeated values are left out: small finger moves can stay within one step of 0.01, and
        // the factor stands still once the bound is reached.
        if (seen.isEmpty() || seen.last() != m11)
            seen << m11;
    }
    QTest::touchEvent(port, touch).release(1, a, port).release(2, b, port);
    // More than ten different values show that the scale followed the fingers and did not jump to
    // the bound.
    QVERIFY2(seen.size() > 10, qPrintable(QString::number(seen.size())));
    QCOMPARE(seen.last(), bound);
    for (int i = 1; i < seen.size(); ++i) {
        // Strictly rising when spreading and strictly falling when pinching, so a single step back
        // fails the test.
        QVERIFY(step > 0 ? seen.at(i) > seen.at(i - 1) : seen.at(i) < seen.at(i - 1));
        QVERIFY(qAbs(seen.at(i) * 100 - std::round(seen.at(i) * 100)) < 1e-6); // steps of 0.01
    }
    QCOMPARE(view.getUndoStack()->count(), startCount + 1);
    view.getUndoStack()->undo();
    QCOMPARE(item->transform(), QTransform());
}

// A framed item turned by 30 degrees: outline, nine handles, rotation line and bottom tool bar.
void tst_ZuGraphicsDelegateFrame::rotatedFrameScreenshot()
{
    ZuGraphicsScene page;
    page.setSceneRect(0, 0, 480, 360);
    page.setBackgroundBrush(QColor(QStringLiteral("#FF3F5F76")));
    auto *item = new UnmarkedRectItem(3, ZuRotatable | ZuResizableEdges | ZuDeletable | ZuCopyable | ZuZOrderable);
    item->setRect(0, 0, 160, 90);
    item->setBrush(QColor(QStringLiteral("#F2C14E")));
    item->setPen(Qt::NoPen);
    // The origin is the centre of the 160 x 90 item, so turning it leaves the centre at (160 + 80,
    // 110 + 45) = (240, 155).
    item->setTransformOriginPoint(80, 45);
    item->setPos(160, 110);
    // This sets the item's rotation property, not its transform, so the frame has to follow that
    // as well.
    item->setRotation(30);
    page.addItem(item);
    item->setSelected(true);
    item->delegate()->createControls();
    item->delegate()->showControls();
    QGraphicsView view(&page);
    // Without a border and scroll bars the 480 x 360 view shows exactly the scene rectangle, one
    // pixel per unit, so the image lines up with the stored one.
    view.setFrameShape(QFrame::NoFrame);
    view.setRenderHint(QPainter::Antialiasing);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(480, 360);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Checked before the image, so a missing handle is reported by its number and not just as a
    // picture that differs.
    QCOMPARE(visibleHandles(item->delegate()->frame()), QStringLiteral("012345678"));
    const QImage image = view.grab().toImage();
    QVERIFY(testsupport::matchesGolden(image, QFINDTESTDATA("data"), QStringLiteral("frame_rotated30.png")));
}

QTEST_MAIN(tst_ZuGraphicsDelegateFrame)
#include "tst_zugraphicsdelegateframe.moc"
