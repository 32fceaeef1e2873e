// The select stylus (3): which presses reach items, which items the view moves, the rubber band,
// undo steps of moves and copies, and drag and drop between views.
#include "zutestitems.h"

#include <zugraphicsscene.h>
#include <zugraphicsview.h>
#include <zurubberband.h>
#include <zuundocommand.h>

#include <QApplication>
#include <QDataStream>
#include <QGraphicsEllipseItem>
#include <QGraphicsTextItem>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QPointer>
#include <QTimer>
#include <QUndoStack>

namespace {
// A board item of any type that counts the presses Qt delivers to it.
class TypedItem : public TestRectItem
{
public:
    // The type number comes from the test row, so one class can stand in for each kind of item the
    // view tells apart.
    explicit TypedItem(int itemType, int flags = 0) : TestRectItem(3, flags), m_type(itemType) {}
    int type() const override { return m_type; }
    int presses = 0;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        // Counted before the base handler runs, so a delivered press counts whether or not the
        // base goes on to accept it.
        ++presses;
        TestRectItem::mousePressEvent(event);
    }

private:
    int m_type;
};

// Qt delivers drop events to widgets only while a drag runs: call the handlers themselves.
class DropView : public ZuGraphicsView
{
public:
    using ZuGraphicsView::dragEnterEvent;
    using ZuGraphicsView::dropEvent;
};

// Builds one mouse event and delivers it synchronously, so a test can check the result on the next
// line. The caller passes in buttons the state after the event: LeftButton for a press and for a
// move while held, NoButton for a release or for a move with nothing held.
void send(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Qt reports no causing button for a move; the held buttons travel separately in buttons.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // The position is local to the widget, and the global one is derived from it, so handlers that
    // read either see the same point.
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}
} // namespace

// Each test works on a fresh view: Qt Test calls init() and cleanup() around every test function
// and every data row. A slot whose name ends in _data fills the table for the slot of the same
// name, and the column names there must match the QFETCH names.
class tst_ZuGraphicsViewSelect : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pressReachesItem_data();
    void pressReachesItem();
    void viewMovesItem_data();
    void viewMovesItem();
    void rubberBandSelectsByShape();
    void rubberBandRecoversLostRelease();
    void rubberBandZones_data();
    void rubberBandZones();
    void moveRecordsOneTransformStep();
    void ctrlDragCopies();
    void dragToSecondView_data();
    void dragToSecondView();
    void dropFormats();
    void destroyedMovingItemIsForgotten();

private:
    TypedItem *addItem(int type, bool selected);
    // Gives the centre in viewport coordinates, which is what send() expects. It is worked out
    // anew at each call, so after a move it returns the new place.
    QPoint itemCentre(QGraphicsItem *item) const { return m_view->mapFromScene(item->sceneBoundingRect().center()); }

    // Created in init() and deleted in cleanup(), so a pointer taken from it must not outlive one
    // row.
    ZuGraphicsView *m_view = nullptr;
};

// Runs before every row. The stylus is set before the view is shown, and the wait for exposure
// makes sure that there is a real window before the tests map points and send events.
void tst_ZuGraphicsViewSelect::init()
{
    m_view = new ZuGraphicsView;
    m_view->resize(300, 200);
    m_view->move(0, 0);
    m_view->setStylus(3);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
}

void tst_ZuGraphicsViewSelect::cleanup()
{
    // Deleting the view after every row keeps items, selection and undo steps from leaking into
    // the next one.
    delete m_view;
}

// Puts an item of the given type on the view's scene, which takes ownership of it. Position (-20,
// -10) leaves its centre at the scene's origin, well inside the view, so a press at itemCentre()
// hits it.
TypedItem *tst_ZuGraphicsViewSelect::addItem(int type, bool selected)
{
    auto *item = new TypedItem(type);
    m_view->zuScene()->addItem(item);
    item->setPos(-20, -10);
    item->setSelected(selected);
    return item;
}

// One type can go both ways: 65538 gets the press only when selected, and 65542 only when role 11
// is true. The last two rows pin the defaults, with 65544 refused and 70010 let through.
void tst_ZuGraphicsViewSelect::pressReachesItem_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("canMouse");
    QTest::addColumn<bool>("reaches");
    QTest::newRow("picture unselected") << 65538 << false << false << false;
    QTest::newRow("picture selected") << 65538 << true << false << true;
    QTest::newRow("delegate button") << 65540 << false << false << true;
    QTest::newRow("material") << 65542 << false << false << false;
    QTest::newRow("material with role 11") << 65542 << false << true << true;
    QTest::newRow("strokes group") << 65550 << false << false << true;
    QTest::newRow("group") << 65554 << false << false << false;
    QTest::newRow("65571") << 65571 << false << false << true;
    QTest::newRow("65610") << 65610 << false << false << true;
    QTest::newRow("other board item") << 65544 << false << false << false;
    QTest::newRow("not a board item") << 70010 << false << false << true;
}

void tst_ZuGraphicsViewSelect::pressReachesItem()
{
    QFETCH(int, type);
    QFETCH(bool, selected);
    QFETCH(bool, canMouse);
    QFETCH(bool, reaches);
    TypedItem *item = addItem(type, selected);
    // Set in every row, so most rows test an explicit false and not a role that was never set.
    item->setData(11, canMouse);
    // Sent to the viewport, since that is the widget on which a QGraphicsView receives its mouse
    // events.
    send(m_view->viewport(), QEvent::MouseButtonPress, itemCentre(item), Qt::LeftButton);
    QCOMPARE(item->presses, reaches ? 1 : 0);
    // Ends the press, so that no mouse sequence is still open when cleanup() deletes the view.
    send(m_view->viewport(), QEvent::MouseButtonRelease, itemCentre(item), Qt::NoButton);
}

// Which items follow the pointer depends on type, selection and data roles together. Role 14 lets
// an unselected item move and role 13 a selected one, while a 65538 item moves without any role as
// long as it is not selected.
void tst_ZuGraphicsViewSelect::viewMovesItem_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("role"); // data role set to true, 0 for none
    QTest::addColumn<bool>("moves");
    // This row also sets role 14, see viewMovesItem(). The next row shows that role 14 alone makes
    // the item move, so standing still here proves that role 1 wins.
    QTest::newRow("locked, movable unselected") << 65542 << false << 1 << false;
    QTest::newRow("movable while unselected") << 65542 << false << 14 << true;
    QTest::newRow("movable while selected") << 65542 << true << 13 << true;
    QTest::newRow("role 13 but unselected") << 65542 << false << 13 << false;
    QTest::newRow("picture unselected") << 65538 << false << 0 << true;
    QTest::newRow("picture selected") << 65538 << true << 0 << false;
    QTest::newRow("65546") << 65546 << false << 0 << true;
    QTest::newRow("65541") << 65541 << false << 0 << false;
    QTest::newRow("65571") << 65571 << false << 0 << false;
}

void tst_ZuGraphicsViewSelect::viewMovesItem()
{
    QFETCH(int, type);
    QFETCH(bool, selected);
    QFETCH(int, role);
    QFETCH(bool, moves);
    TypedItem *item = addItem(type, selected);
    // Role 1 needs role 14 beside it: a bare 65542 item would stay put anyway, and the row would
    // then prove nothing about the lock.
    if (role == 1) {
        item->setData(1, true);
        item->setData(14, true);
    } else if (role) {
        item->setData(role, true);
    }
    const QPointF start = item->pos();
    const QPoint from = itemCentre(item);
    send(m_view->viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(m_view->viewport(), QEvent::MouseMove, from + QPoint(30, 20), Qt::LeftButton);
    // Checked before the release, so the item has to follow during the drag and not just jump at
    // its end. The same (30, 20) serves as view offset and scene offset, which holds only while
    // the view is unscaled.
    QCOMPARE(item->pos(), moves ? start + QPointF(30, 20) : start);
    send(m_view->viewport(), QEvent::MouseButtonRelease, from + QPoint(30, 20), Qt::NoButton);
}

// The band goes by an item's real outline, not by its bounding box, and the selection is kept up
// to date at each move: items join when the band touches them and leave when it shrinks away.
void tst_ZuGraphicsViewSelect::rubberBandSelectsByShape()
{
    auto *ellipse = new QGraphicsEllipseItem(0, 0, 100, 100);
    auto *rect = addItem(65542, false);
    // A plain Qt item is not selectable by default, and without this flag it would ignore any
    // attempt to select it.
    ellipse->setFlag(QGraphicsItem::ItemIsSelectable);
    ellipse->setData(10, true);
    rect->setData(10, true);
    ellipse->setPos(-140, -90); // its bounding box's top-left corner is not on the ellipse
    m_view->zuScene()->addItem(ellipse);
    QWidget *port = m_view->viewport();
    const QPoint corner = m_view->mapFromScene(QPointF(-140, -90));
    // The press lands 5 pixels outside the ellipse's box, on empty board, so it starts a band and
    // not an item drag.
    send(port, QEvent::MouseButtonPress, corner - QPoint(5, 5), Qt::LeftButton);
    // The band now ends at scene (-128, -78). The ellipse has its centre at (-90, -40) and radius
    // 50, and that corner is about 53.7 away, so the band cuts the bounding box but misses the
    // ellipse.
    send(port, QEvent::MouseMove, corner + QPoint(12, 12), Qt::LeftButton);
    QVERIFY(!ellipse->isSelected());
    // The band now ends in the middle of the rectangle and above the ellipse's lowest point, so
    // neither item lies wholly inside. Both get selected all the same: touching is enough.
    send(port, QEvent::MouseMove, itemCentre(rect), Qt::LeftButton);
    QVERIFY(ellipse->isSelected());
    QVERIFY(rect->isSelected());
    // This corner is at scene (-80, -30), inside the ellipse but far left of the rectangle, which
    // starts at x = -20.
    send(port, QEvent::MouseMove, corner + QPoint(60, 60), Qt::LeftButton);
    QVERIFY(ellipse->isSelected());
    QVERIFY(!rect->isSelected()); // left the band again
    send(port, QEvent::MouseButtonRelease, corner + QPoint(60, 60), Qt::NoButton);
}

// If the release never arrives, the view must notice at the next move without a held button, hide
// the band and treat the sequence as over.
void tst_ZuGraphicsViewSelect::rubberBandRecoversLostRelease()
{
    QWidget *port = m_view->viewport();
    // QApplication does not deliver a move without buttons to a widget that has no mouse tracking,
    // so the two such moves below would otherwise never reach the view.
    port->setMouseTracking(true); // as Qt does once the page holds items that take hover events
    QSignalSpy released(m_view, &ZuGraphicsView::viewMouseRelease);
    send(port, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
    send(port, QEvent::MouseMove, QPoint(80, 60), Qt::LeftButton);
    const QList<ZuRubberBand *> bands = port->findChildren<ZuRubberBand *>();
    QCOMPARE(bands.size(), 1);
    QVERIFY(bands.first()->isVisible());
    // This QRect constructor takes the bottom-right corner as inclusive, so the expected band is
    // 71 by 51 pixels and covers both pointer positions.
    QCOMPARE(bands.first()->geometry(), QRect(QPoint(10, 10), QPoint(80, 60)));
    send(port, QEvent::MouseMove, QPoint(90, 70), Qt::NoButton); // the release went elsewhere
    QVERIFY(!bands.first()->isVisible());
    QCOMPARE(released.count(), 0); // handled without the view's own release signal
    // The sequence is closed: a further move with no press draws no band.
    send(port, QEvent::MouseMove, QPoint(120, 90), Qt::NoButton);
    // The children are searched again because a wrongly reopened sequence could have created a
    // second band that the first list does not hold.
    for (ZuRubberBand *band : port->findChildren<ZuRubberBand *>())
        QVERIFY(!band->isVisible());
}

// The grab point picks a zone, and the zone decides which edges follow the pointer. Here at is in
// the band's own coordinates, while after is in those of its parent, the viewport.
void tst_ZuGraphicsViewSelect::rubberBandZones_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("zone");
    QTest::addColumn<QRect>("after"); // geometry after dragging from at by (10, 6)
    const QRect start(50, 40, 200, 100);
    QTest::newRow("inside moves") << QPoint(100, 50) << 0 << start.translated(10, 6);
    QTest::newRow("top strip") << QPoint(100, 5) << 1 << start.adjusted(0, 6, 0, 0);
    // Only the grabbed edges move: the left one by 10 and the top one by 6, giving (60, 46) with
    // size 190 by 94, while the bottom-right corner stays put.
    QTest::newRow("top-left corner") << QPoint(5, 5) << 2 << start.adjusted(10, 6, 0, 0);
    QTest::newRow("top-right corner") << QPoint(195, 5) << 3 << start.adjusted(0, 6, 10, 0);
    QTest::newRow("bottom strip") << QPoint(100, 95) << 4 << start.adjusted(0, 0, 0, 6);
    QTest::newRow("bottom-left corner") << QPoint(5, 95) << 5 << start.adjusted(10, 0, 0, 6);
    QTest::newRow("bottom-right corner") << QPoint(195, 95) << 6 << start.adjusted(0, 0, 10, 6);
    // A side strip follows one axis only, so the 6 pixels downwards are dropped.
    QTest::newRow("left strip") << QPoint(5, 50) << 7 << start.adjusted(10, 0, 0, 0);
    QTest::newRow("right strip") << QPoint(195, 50) << 8 << start.adjusted(0, 0, 10, 0);
}

void tst_ZuGraphicsViewSelect::rubberBandZones()
{
    QFETCH(QPoint, at);
    QFETCH(int, zone);
    QFETCH(QRect, after);
    // A separate band on the stack, not the one the view draws. It is destroyed at the end of the
    // row, before cleanup() deletes its parent.
    ZuRubberBand band(QRubberBand::Rectangle, m_view->viewport());
    // Must equal start in rubberBandZones_data(), from which the expected rectangles are derived.
    band.setGeometry(50, 40, 200, 100);
    band.show();
    QCOMPARE(band.zoneAt(at), zone);
    QTest::mousePress(&band, Qt::LeftButton, Qt::NoModifier, at);
    // Built by hand so that it carries the held left button. Its global position is computed while
    // the band is still at its start, and stays valid when the band then moves away under the
    // pointer.
    QMouseEvent move(QEvent::MouseMove, at + QPoint(10, 6), band.mapToGlobal(at + QPoint(10, 6)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&band, &move);
    // After a zone 0 drag the band has moved, so this local point now lies elsewhere on screen.
    // The release must not change the geometry the move has set.
    QTest::mouseRelease(&band, Qt::LeftButton, Qt::NoModifier, at + QPoint(10, 6));
    QCOMPARE(band.geometry(), after);
}

// However many moves a drag has, it must leave one step on the undo stack, recorded at the
// release.
void tst_ZuGraphicsViewSelect::moveRecordsOneTransformStep()
{
    TypedItem *item = addItem(65542, false);
    item->setData(14, true);
    const QPointF start = item->pos();
    const QPoint from = itemCentre(item);
    send(m_view->viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(m_view->viewport(), QEvent::MouseMove, from + QPoint(10, 0), Qt::LeftButton);
    send(m_view->viewport(), QEvent::MouseMove, from + QPoint(25, 5), Qt::LeftButton);
    send(m_view->viewport(), QEvent::MouseButtonRelease, from + QPoint(25, 5), Qt::NoButton);
    QUndoStack *stack = m_view->getUndoStack();
    QCOMPARE(stack->count(), 1);
    // The stack hands out plain QUndoCommand pointers, so the cast is needed to read the type
    // number; a move has to record type 2.
    QCOMPARE(dynamic_cast<const ZuUndoCommand *>(stack->command(0))->getType(), 2);
    stack->undo();
    // One undo goes from (25, 5) straight back to the start, not to the first move's (10, 0).
    QCOMPARE(item->pos(), start);
}

// With Ctrl held, the original stays where it is and a copy follows the pointer. The whole gesture
// is one undo step.
void tst_ZuGraphicsViewSelect::ctrlDragCopies()
{
    // Built here and not by addItem(), which has no way to pass the copyable flag.
    auto *item = new TypedItem(65542, ZuCopyable);
    m_view->zuScene()->addItem(item);
    item->setPos(-20, -10);
    const QPoint from = itemCentre(item);
    QWidget *port = m_view->viewport();
    send(port, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::ControlModifier);
    send(port, QEvent::MouseMove, from + QPoint(5, 0), Qt::LeftButton, Qt::ControlModifier);
    send(port, QEvent::MouseMove, from + QPoint(40, 30), Qt::LeftButton, Qt::ControlModifier);
    send(port, QEvent::MouseButtonRelease, from + QPoint(40, 30), Qt::NoButton, Qt::ControlModifier);
    QCOMPARE(item->pos(), QPointF(-20, -10));
    QList<QGraphicsItem *> copies;
    // The view does not hand the copy over, so it is found as the one other item on the scene with
    // the same type.
    for (QGraphicsItem *other : m_view->zuScene()->items())
        if (other != item && other->type() == 65542)
            copies << other;
    QCOMPARE(copies.size(), 1);
    // Measured from the press, not from the first small move: -20 + 40 = 20 and -10 + 30 = 20.
    QCOMPARE(copies.first()->pos(), QPointF(20, 20)); // the copy follows the pointer from the press
    QVERIFY(!copies.first()->data(16).toBool());
    QCOMPARE(m_view->getUndoStack()->count(), 1);
    m_view->getUndoStack()->undo();
    // Undo takes the copy off the scene but must not delete it, since this line still reads the
    // pointer.
    QVERIFY(copies.first()->scene() == nullptr);
    QVERIFY(item->scene() == m_view->zuScene());
}

void tst_ZuGraphicsViewSelect::dragToSecondView_data()
{
    QTest::addColumn<bool>("dropped");
    QTest::newRow("dropped on the second view") << true;
    QTest::newRow("released over no window") << false;
}

void tst_ZuGraphicsViewSelect::dragToSecondView()
{
    QFETCH(bool, dropped);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("a real drag needs the X server's drag and drop (run under Xvfb)");
    ZuGraphicsView target;
    target.resize(300, 200);
    // The first view stands at x = 0 and is 300 wide, so a gap of 100 pixels keeps the two windows
    // apart.
    target.move(400, 0);
    target.setDropEnable(true);
    target.show();
    QVERIFY(QTest::qWaitForWindowExposed(&target));
    m_view->setDragEnable(true);
    TypedItem *item = addItem(65542, true);
    // The item is selected, and role 13 is what makes a selected item movable.
    item->setData(13, true);
    ZuGraphicsScene *source = m_view->zuScene();
    const QPointF start = item->pos();
    const QPoint from = itemCentre(item);
    const QPoint dropAt(150, 100);
    // With the window as the timer's context, the callback is dropped if the window dies first.
    QPointer<QWindow> window = dropped ? target.windowHandle() : m_view->windowHandle();
    const QPoint releaseAt = dropped ? dropAt : QPoint(360, 500); // below both windows
    // Has to be queued before the drag starts: the drag runs its own event loop inside the send()
    // of the move, and only this timer, firing in that loop, can release the button and let send()
    // return.
    QTimer::singleShot(0, window, [window, releaseAt] {
        QTest::mouseMove(window, releaseAt);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, releaseAt);
    });
    send(m_view->viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(m_view->viewport(), QEvent::MouseMove, from + QPoint(150, 0), Qt::LeftButton); // starts the drag
    QCOMPARE(m_view->getDragItems(), QList<QGraphicsItem *>{item});
    if (dropped) {
        QCOMPARE(item->scene(), target.zuScene());
        QVERIFY(item->isVisible());
        // The item was pressed at its centre, (20, 10) from its origin, and must hang from the
        // pointer by the same offset after the drop.
        QCOMPARE(item->pos(), target.mapToScene(dropAt) - QPointF(20, 10));
        // The item must change hands in the scenes' own lists too: listed by the target, no longer
        // by the source, and not among the source's removed items either.
        QVERIFY(target.zuScene()->getFastAccessItems().contains(item));
        QVERIFY(!source->getFastAccessItems().contains(item));
        QVERIFY(!source->getRemoveItems().contains(item));
        m_view->removeScene(0, false, true); // must not delete the item the target page now holds
        QVERIFY(target.zuScene()->items().contains(item));
    } else {
        QCOMPARE(item->scene(), source);
        QVERIFY(item->isVisible());
        QCOMPARE(item->pos(), start + QPointF(150, 0)); // where the drag left it, not (0, 0)
    }
}

// An unknown format must be refused on entering and again on dropping, while the known one must
// come out as a dropPixmap signal with the path and a scene position.
void tst_ZuGraphicsViewSelect::dropFormats()
{
    DropView view;
    view.resize(300, 200);
    view.setDropEnable(true);
    QMimeData unknown;
    unknown.setText(QStringLiteral("anything"));
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &unknown, Qt::LeftButton, Qt::NoModifier);
    enter.accept(); // the handler itself must refuse
    view.dragEnterEvent(&enter);
    QVERIFY(!enter.isAccepted());
    QDropEvent refused(QPointF(50, 50), Qt::CopyAction, &unknown, Qt::LeftButton, Qt::NoModifier);
    refused.accept();
    view.dropEvent(&refused);
    QVERIFY(!refused.isAccepted());

    QSignalSpy pixmaps(&view, &ZuGraphicsView::dropPixmap);
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // The order is part of the format: first the path, then the offset of the pointer inside the
    // picture.
    stream << QStringLiteral("/tmp/picture.png") << QPoint(10, 5);
    QMimeData picture;
    picture.setData(QStringLiteral("application/x-dnditemdata"), bytes);
    QDropEvent drop(QPointF(100, 80), Qt::CopyAction, &picture, Qt::LeftButton, Qt::NoModifier);
    view.dropEvent(&drop);
    QCOMPARE(pixmaps.count(), 1);
    QVERIFY(drop.isAccepted());
    QCOMPARE(pixmaps.first().at(0).toString(), QStringLiteral("/tmp/picture.png"));
    // The offset is taken off before mapping to the scene: (100, 80) - (10, 5) = (90, 75), so the
    // position is the picture's top-left corner and not the pointer.
    QCOMPARE(pixmaps.first().at(1).toPoint(), view.mapToScene(QPoint(90, 75)).toPoint());
}

// The item dies between press and move. The view must drop its pointer to it, go through the rest
// of the gesture without touching it, and record no undo step.
void tst_ZuGraphicsViewSelect::destroyedMovingItemIsForgotten()
{
    auto *text = new QGraphicsTextItem(QStringLiteral("moving"));
    m_view->zuScene()->addItem(text);
    text->setPos(-20, -10);
    // Kept in a variable because the later events need the point after the item is gone.
    const QPoint at = itemCentre(text);
    send(m_view->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
    delete text; // e.g. removed by a remote member while the pointer is down
    send(m_view->viewport(), QEvent::MouseMove, at + QPoint(5, 5), Qt::LeftButton);
    send(m_view->viewport(), QEvent::MouseButtonRelease, at + QPoint(5, 5), Qt::NoButton);
    QCOMPARE(m_view->getUndoStack()->count(), 0);
}

static int runTests(int argc, char **argv)
{
    // Drags run on the X server when there is one (the test runs under Xvfb); offscreen otherwise.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen when the application object is constructed, so the variable
    // has to be set before this line.
    QApplication app(argc, argv);
    tst_ZuGraphicsViewSelect test;
    return QTest::qExec(&test, argc, argv);
}

int main(int argc, char **argv) { return runTests(argc, argv); }

#include "tst_zugraphicsviewselect.moc"
