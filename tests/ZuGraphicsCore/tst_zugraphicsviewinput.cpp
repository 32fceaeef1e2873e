// Pointer, tablet, wheel, key, touch and gesture input of the view reaching a recording tool.
#include "widgettouch.h"
#include "zutestitems.h"

#include <zugraphicsscene.h>
#include <zugraphicsview.h>
#include <zuviewwanderundocommand.h>

#include <QApplication>
#include <QGestureEvent>
#include <QPinchGesture>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTabletEvent>
#include <QTest>
#include <QTouchDevice>
#include <QUndoStack>

// Sends made-up input events to a shown view and checks what arrives at a PointTool, which keeps
// the calls, points, pressures and erase areas it receives. init builds a fresh view and tool
// before each test run, that is, each data row, and cleanup deletes them. The touch device and the
// clock value live on across runs. A typical test sets the stylus, clears the recorded calls,
// sends events and then compares the records or the view's zoom, scene rectangle and undo stack.
class tst_ZuGraphicsViewInput : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pressReachesToolOnce_data();
    void pressReachesToolOnce();
    void tabletReachesTool();
    void panPushesWanderOnlyWhenMoved();
    void wheelZoomBounds();
    void pressNearSpecialItem_data();
    void pressNearSpecialItem();
    void ctrlASelectsSelectable();
    void twoFingersDrawApart();
    void palm_data();
    void palm();
    void touchSynthesizedMouseIgnored();
    void pinchZoomsOnlyWithHand_data();
    void pinchZoomsOnlyWithHand();

private:
    // View and tool belong to the test object: init creates them and cleanup deletes them.
    ZuGraphicsView *m_view = nullptr;
    PointTool *m_tool = nullptr;
    QTouchDevice *m_touch = nullptr;
    // The time the view sees, through the clock set in init. It moves only when a test changes it,
    // so time limits can be tested to the millisecond without waiting.
    qint64 m_now = 1000;
};

namespace {
// Qt hands out its own touch ids: name them a, b, ... in order of appearance.
// QTest::mouseMove on a widget only moves the cursor; send the move itself.
void dragTo(QWidget *widget, const QPoint &pos, Qt::MouseButtons buttons = Qt::LeftButton,
            Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // A move is not caused by a button, so the button is NoButton and the held ones go into the
    // next argument. sendEvent delivers before it returns, so the event can live on the stack.
    QMouseEvent event(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

// Makes calls comparable whatever ids Qt gives out: press#7, press#9, move#7 becomes press#a,
// press#b, move#a. Calls without a hash stay as they are.
QString namedIds(const QStringList &calls)
{
    QStringList ids;
    QStringList out;
    for (QString call : calls) {
        const int hash = call.indexOf('#');
        if (hash >= 0) {
            const QString id = call.mid(hash + 1);
            if (!ids.contains(id))
                ids << id;
            // The id's place in the list gives the letter, so the same finger keeps its letter for
            // the whole sequence. This yields letters for up to 26 ids.
            call = call.left(hash + 1) + QChar('a' + ids.indexOf(id));
        }
        out << call;
    }
    return out.join(',');
}
} // namespace

void tst_ZuGraphicsViewInput::init()
{
    // init runs before every row, but one touch device serves them all.
    if (!m_touch) {
        m_touch = QTest::createTouchDevice();
    }
    m_view = new ZuGraphicsView;
    m_view->resize(400, 300);
    m_view->move(50, 50);
    // The lambda reads the member at each call, so a later change of m_now reaches the view
    // without setting the clock again.
    m_view->setClock([this] { return m_now; });
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    m_tool = new PointTool;
    // The list covers the stylus numbers set in these tests (0, 2, 3 and 5) as well as 1, to which
    // a palm switches.
    m_tool->setSurportTypeList({0, 1, 2, 3, 5});
    m_tool->currentSceneChanged(m_view->zuScene());
}

void tst_ZuGraphicsViewInput::cleanup()
{
    delete m_view;
    delete m_tool;
}

void tst_ZuGraphicsViewInput::pressReachesToolOnce_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QPoint>("clamped");
    QTest::addColumn<QStringList>("calls");
    const QStringList drawn{"press", "release"};
    QTest::newRow("left inside") << int(Qt::LeftButton) << QPoint(100, 80) << QPoint(100, 80) << drawn;
    // A press 30 pixels left of the view is brought to its edge: x goes from -30 to 0 and y stays
    // 80.
    QTest::newRow("left outside") << int(Qt::LeftButton) << QPoint(-30, 80) << QPoint(0, 80) << drawn;
    // The right button draws nothing, but its release still reaches the tool. The null point marks
    // that there is no position to check.
    QTest::newRow("right") << int(Qt::RightButton) << QPoint(100, 80) << QPoint() << QStringList{"release"};
}

void tst_ZuGraphicsViewInput::pressReachesToolOnce()
{
    QFETCH(int, button);
    QFETCH(QPoint, pos);
    QFETCH(QPoint, clamped);
    QFETCH(QStringList, calls);
    m_view->setStylus(0);
    m_tool->calls.clear();
    QTest::mousePress(m_view->viewport(), Qt::MouseButton(button), Qt::NoModifier, pos);
    QTest::mouseRelease(m_view->viewport(), Qt::MouseButton(button), Qt::NoModifier, pos);
    QCOMPARE(m_tool->calls.join(','), calls.join(','));
    if (!clamped.isNull()) {
        // One point for press and release together: the release adds none.
        QCOMPARE(m_tool->points.size(), 1);
        QCOMPARE(m_tool->points.first(), m_view->mapToScene(clamped));
        // A mouse has no pressure of its own, so the tool gets full pressure.
        QCOMPARE(m_tool->pressures.first(), 1.0);
    }
}

void tst_ZuGraphicsViewInput::tabletReachesTool()
{
    m_view->setStylus(0);
    m_tool->calls.clear();
    const QPointF at(120, 90);
    const QPointF scenePos = m_view->mapToScene(at.toPoint());
    const QEvent::Type types[] = {QEvent::TabletPress, QEvent::TabletMove, QEvent::TabletRelease};
    for (QEvent::Type type : types) {
        // The pressure is 0.3 on purpose, to differ from the 1.0 expected below. Buttons are empty
        // on release, as they are no longer held.
        QTabletEvent event(type, at, m_view->mapToGlobal(at.toPoint()), QTabletEvent::Stylus, QTabletEvent::Pen, 0.3,
                           0, 0, 0, 0, 0, Qt::NoModifier, 1, type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton,
                           type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
        // Tablet events go to the view itself, while the mouse tests send theirs to the viewport.
        QApplication::sendEvent(m_view, &event);
    }
    QCOMPARE(m_tool->calls.join(','), QStringList({"press", "move", "release"}).join(','));
    // The tool receives the scene point rounded to whole numbers.
    QCOMPARE(m_tool->points.first(), QPointF(scenePos.toPoint()));
    // Two entries, for press and move; the pen's 0.3 does not come through.
    QCOMPARE(m_tool->pressures, (QList<double>{1.0, 1.0}));
}

void tst_ZuGraphicsViewInput::panPushesWanderOnlyWhenMoved()
{
    m_view->setStylus(5);
    m_tool->calls.clear();
    QUndoStack *stack = m_view->getUndoStack();
    // A finished two-finger touch does not keep blocking the mouse pan.
    QWidget *port = m_view->viewport();
    WidgetTouch(port, m_touch).press(1, QPoint(20, 20)).press(2, QPoint(60, 20));
    WidgetTouch(port, m_touch).release(1, QPoint(20, 20)).release(2, QPoint(60, 20));
    QTest::mousePress(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    dragTo(m_view->viewport(), QPoint(140, 120));
    // The drag ends where it began, so there is nothing to undo and no command may be pushed,
    // although the view moved in between.
    dragTo(m_view->viewport(), QPoint(100, 100));
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QCOMPARE(stack->count(), 0);
    const QRectF before = m_view->sceneRect();
    QTest::mousePress(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    dragTo(m_view->viewport(), QPoint(150, 130));
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 130));
    QCOMPARE(stack->count(), 1);
    // Dragging by (50, 30) shifts the visible rectangle by (-50, -30), so the content follows the
    // pointer.
    QCOMPARE(m_view->sceneRect(), before.translated(-50, -30));
    stack->undo();
    QCOMPARE(m_view->sceneRect(), before);
    // Panning must not start a stroke, neither from the mouse nor from the two fingers.
    QVERIFY(m_tool->calls.filter("press").isEmpty());
}

void tst_ZuGraphicsViewInput::pressNearSpecialItem_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("gap");
    QTest::addColumn<QString>("calls");
    // With this type, 10 pixels from the item still draws and 30 no longer does; then only the
    // release reaches the tool.
    QTest::newRow("ruler 10 px away") << 65547 << 10 << "press,move,release";
    QTest::newRow("ruler 30 px away") << 65547 << 30 << "release";
    QTest::newRow("65599 beside") << 65599 << 5 << "press,move,release";
    // At the same distance of 5 the outcome depends on the item's type alone.
    QTest::newRow("ordinary item beside") << 65542 << 5 << "release";
}

// Beside a ruler-like item the select stylus draws with the tools instead of selecting.
void tst_ZuGraphicsViewInput::pressNearSpecialItem()
{
    QFETCH(int, type);
    QFETCH(int, gap);
    QFETCH(QString, calls);
    class Special : public QGraphicsRectItem
    {
    public:
        Special(int type) : QGraphicsRectItem(0, 0, 60, 20), m_type(type) {}
        // The view has to tell these items apart by type(), and a plain QGraphicsRectItem would
        // report its own fixed type.
        int type() const override { return m_type; }
        int m_type;
    };
    m_view->setStylus(3);
    m_tool->calls.clear();
    auto *item = new Special(type);
    // The qualified call goes straight to the Qt base class and passes over any addItem of the
    // page class.
    m_view->zuScene()->QGraphicsScene::addItem(item);
    // The item is 60 wide and 20 high, so this is the middle of its lower edge plus the gap. At
    // zoom 1 scene units equal pixels.
    const QPoint at = m_view->mapFromScene(QPointF(30, 20 + gap));
    QTest::mousePress(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    dragTo(m_view->viewport(), at + QPoint(3, 3));
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, at + QPoint(3, 3));
    // Keeps only the drawing calls, so other calls the tool may record do not affect the result.
    QCOMPARE(m_tool->calls.filter(QRegularExpression("^(press|move|release)")).join(','), calls);
}

void tst_ZuGraphicsViewInput::wheelZoomBounds()
{
    QSignalSpy scales(m_view, &ZuGraphicsView::scaleChanged);
    // Sends one wheel event at the middle of the 400 x 300 view; a delta of 120 is one notch of a
    // usual wheel.
    auto wheel = [this](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(200, 150), m_view->mapToGlobal(QPoint(200, 150)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_view->viewport(), &event);
    };
    wheel(120, Qt::ControlModifier);
    QCOMPARE(m_view->currentZoom(), 1.0); // flag 1 is off
    m_view->setViewFlags(1);
    // From 1.0 to 4.0 takes 300 steps of 0.01, so the last 20 or so turn against the upper bound.
    for (int i = 0; i < 320; ++i)
        wheel(120, Qt::ControlModifier);
    // Adding 0.01 over and over gathers rounding errors, so the bound is checked as a range that
    // allows less than one step of overshoot.
    QVERIFY2(m_view->currentZoom() < 4.01 && m_view->currentZoom() > 4.0 - 1e-6,
             qPrintable(QString::number(m_view->currentZoom(), 'g', 12)));
    // Down from 4.0 to 0.1 is 390 steps, which leaves about 30 at the lower bound.
    for (int i = 0; i < 420; ++i)
        wheel(-120, Qt::ControlModifier);
    QVERIFY2(m_view->currentZoom() > 0.09 && m_view->currentZoom() < 0.1 + 1e-6,
             qPrintable(QString::number(m_view->currentZoom(), 'g', 12)));
    // 320 + 420 signals: one for each notch, even at a bound, and none for the first notch, when
    // zooming was off.
    QCOMPARE(scales.count(), 740);
    for (int i = 1; i < scales.count(); ++i) { // steps of 0.01, or none at a bound
        const double step = qAbs(scales.at(i).at(0).toDouble() - scales.at(i - 1).at(0).toDouble());
        QVERIFY(step < 1e-9 || qAbs(step - 0.01) < 1e-9);
    }
    const double zoom = m_view->currentZoom();
    // Without Ctrl the wheel must leave the zoom alone, even with the flag set.
    wheel(120, Qt::NoModifier);
    QCOMPARE(m_view->currentZoom(), zoom);
}

void tst_ZuGraphicsViewInput::ctrlASelectsSelectable()
{
    auto *allowed = new TestRectItem;
    auto *refused = new TestRectItem;
    // Select all takes an item only if this data entry is true; the second item lacks it and stays
    // unselected.
    allowed->setData(10, true);
    m_view->zuScene()->addItem(allowed);
    m_view->zuScene()->addItem(refused);
    m_view->setFocus();
    QTest::keyClick(m_view, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(allowed->isSelected());
    QVERIFY(!refused->isSelected());
}

void tst_ZuGraphicsViewInput::twoFingersDrawApart()
{
    m_view->setStylus(0);
    m_tool->calls.clear();
    QWidget *port = m_view->viewport();
    WidgetTouch(port, m_touch).press(1, QPoint(50, 50)).press(2, QPoint(200, 50));
    WidgetTouch(port, m_touch).move(1, QPoint(60, 60)).move(2, QPoint(210, 60));
    // The second finger stays where it was while the first lifts, and still arrives as a move,
    // hence the second move#b below.
    WidgetTouch(port, m_touch).release(1, QPoint(60, 60)).move(2, QPoint(210, 60));
    WidgetTouch(port, m_touch).release(2, QPoint(210, 60));
    QCOMPARE(namedIds(m_tool->calls), QStringLiteral("press#a,press#b,move#a,move#b,release#a,move#b,release#b"));
    QCOMPARE(m_tool->points.at(0), m_view->mapToScene(QPoint(50, 50)));
    // Points are kept in order of arrival: two presses at 0 and 1, then the moves at 2 and 3, so
    // index 3 is the second finger's move.
    QCOMPARE(m_tool->points.at(3), m_view->mapToScene(QPoint(210, 60)));
}

void tst_ZuGraphicsViewInput::palm_data()
{
    QTest::addColumn<int>("span");
    QTest::addColumn<qint64>("after");
    QTest::addColumn<bool>("erases");
    const double r = QGuiApplication::primaryScreen()->devicePixelRatio();
    QTest::newRow("100 px at once") << 100 << qint64(0) << true;
    QTest::newRow("100 px after 200 ms") << 100 << qint64(200) << true;
    QTest::newRow("100 px after 201 ms") << 100 << qint64(201) << false;
    // Half the span is held against 30 divided by the pixel ratio. At ratio 1 the limit is 30, so
    // 25 and 29.5 do not erase; at ratio 2 it is 15 and both do. The 60 px row gives exactly 30
    // and erases at ratio 1 too.
    QTest::newRow("50 px") << 50 << qint64(0) << (25 >= 30 / r);
    QTest::newRow("59 px") << 59 << qint64(0) << (29.5 >= 30 / r);
    QTest::newRow("60 px") << 60 << qint64(0) << true;
    QTest::newRow("200 px") << 200 << qint64(0) << true;
}

void tst_ZuGraphicsViewInput::palm()
{
    QFETCH(int, span);
    QFETCH(qint64, after);
    QFETCH(bool, erases);
    m_view->setStylus(2);
    m_tool->calls.clear();
    QWidget *port = m_view->viewport();
    const QPoint corner(100, 100);
    // Four fingers that span a box twice as wide as high. Whole-number division applies: a span of
    // 59 puts the lower ones 29 down.
    const QPoint finger[] = {corner, corner + QPoint(span, 0), corner + QPoint(0, span / 2),
                             corner + QPoint(span / 2, span / 2)};
    WidgetTouch(port, m_touch).press(1, finger[0]);
    // The clock moves between the first finger and the other three; 200 ms still makes a palm, 201
    // ms does not.
    m_now += after;
    WidgetTouch(port, m_touch).move(1, finger[0]).press(2, finger[1]).press(3, finger[2])
        .press(4, finger[3]);
    // A palm switches the stylus from 2 to 1; otherwise it stays at 2.
    QCOMPARE(m_view->getStylus(), erases ? 1 : 2);
    if (erases) {
        QCOMPARE(m_tool->eraseAreas.size(), 1);
        QCOMPARE(m_tool->eraseAreas.first().size(), QSizeF(span, span));
        // The erase area is a square with the span as its side, centred on the fingers' box. For
        // 100 the box runs from (100, 100) to (200, 150), so the centre is (150, 125). span / 2 is
        // cut to a whole number first, as it was for the fingers.
        QCOMPARE(m_tool->eraseAreas.first().center(), QPointF(corner) + QPointF(span / 2.0, (span / 2) / 2.0));
    }
    WidgetTouch(port, m_touch).release(1, finger[0]).move(2, finger[1]).move(3, finger[2])
        .move(4, finger[3]);
    WidgetTouch(port, m_touch).release(2, finger[1]).release(3, finger[2]).move(4, finger[3]);
    // Lifting some of the fingers does not end the palm; only the last one gives the earlier
    // stylus back.
    QCOMPARE(m_view->getStylus(), erases ? 1 : 2);
    WidgetTouch(port, m_touch).release(4, finger[3]);
    QCOMPARE(m_view->getStylus(), 2);
    if (erases) {
        QVERIFY(m_tool->calls.contains("endErase"));
        QCOMPARE(m_tool->calls.filter("press#").size(), 1); // the first finger drew until the palm came
    } else {
        // Without a palm each finger is a stroke of its own, with one press and one release.
        QCOMPARE(m_tool->calls.filter("press#").size(), 4);
        QCOMPARE(m_tool->calls.filter("release#").size(), 4);
    }
}

void tst_ZuGraphicsViewInput::touchSynthesizedMouseIgnored()
{
    m_view->setStylus(0);
    m_tool->calls.clear();
    QWidget *port = m_view->viewport();
    WidgetTouch(port, m_touch).press(7, QPoint(80, 90));
    // The mouse events come while the finger is down, at the same place. If one got through, an
    // extra call would stand between the finger's press and release.
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, QPoint(80, 90));
    dragTo(port, QPoint(80, 90));
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, QPoint(80, 90));
    WidgetTouch(port, m_touch).release(7, QPoint(80, 90));
    QCOMPARE(namedIds(m_tool->calls), QStringLiteral("press#a,release#a"));
}

void tst_ZuGraphicsViewInput::pinchZoomsOnlyWithHand_data()
{
    QTest::addColumn<int>("stylus");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("zoom");
    QTest::newRow("hand 1.5") << 5 << 1.5 << 1.5;
    // The zoom is held within the wheel's bounds: 9 ends at 4.0, and 0.01 in the next row at 0.1.
    QTest::newRow("hand 9") << 5 << 9.0 << 4.0;
    QTest::newRow("hand 0.01") << 5 << 0.01 << 0.1;
    // With any factor other than 1 the zoom would change, so 1.0 shows that the pinch was ignored.
    QTest::newRow("pen") << 0 << 1.5 << 1.0;
}

void tst_ZuGraphicsViewInput::pinchZoomsOnlyWithHand()
{
    QFETCH(int, stylus);
    QFETCH(double, factor);
    QFETCH(double, zoom);
    m_view->setStylus(stylus);
    m_tool->calls.clear();
    // The gesture is filled in by hand and sent directly, so the result does not depend on Qt
    // recognising finger movements.
    QPinchGesture pinch;
    pinch.setScaleFactor(factor);
    pinch.setChangeFlags(QPinchGesture::ScaleFactorChanged);
    QGestureEvent event(QList<QGesture *>{&pinch});
    QApplication::sendEvent(m_view, &event);
    QCOMPARE(m_view->currentZoom(), zoom);
}

// Qt picks its platform while QApplication is being built, so the default is set first and a value
// already present is kept. qExec's result becomes the exit code, which is not zero when a test
// fails.
static int runTests(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tst_ZuGraphicsViewInput test;
    return QTest::qExec(&test, argc, argv);
}

int main(int argc, char **argv) { return runTests(argc, argv); }

#include "tst_zugraphicsviewinput.moc"
