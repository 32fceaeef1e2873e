/*
 * Feeds mouse presses, moves and releases to a movable, resizable child widget and checks its
 * geometry, current action and signals after the steps. A press chooses the action, moves beyond a
 * small dead zone carry it out within a permitted rectangle, and a release ends it. Corner drags
 * keep the content at 16:9 inside a 6 px border. A parent window and a tile are built anew for
 * every test, and the last test puts a room information panel into the same parent.
 */
#include "zumovableresizewidget.h"
#include "zuroominfowidget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QLabel>
#include <QTest>

namespace {

// Lets a test dictate the action instead of having it depend on where the press lands. The answer
// must be set before the press, as that is when the widget takes up its action.
class Tile : public ZuMovableResizeWidget
{
public:
    using ZuMovableResizeWidget::ZuMovableResizeWidget;
    Operate_Action answer = Action_Move;
    Operate_Action operateActionAt(const QPoint &) override { return answer; }
};

// Mouse events straight to the widget, with the left button held as a real drag would have it.
void send(QWidget *widget, QEvent::Type type, const QPoint &local)
{
    // By Qt's convention a move names no button of its own but lists the held ones, and a release
    // no longer lists the button that was let go.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    // The global position is worked out from where the widget is now. Once it has moved, the same
    // local point means a different place on the screen.
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class tst_ZuMovableResizeWidget : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init before and cleanup after every test function and every data row, so no
    // geometry or setting carries over.
    void init();
    void cleanup();
    void dragDistance_data();
    void dragDistance();
    void staysInMovableRect();
    void smallStepsFollowOnceMoving();
    void cornerResizeKeepsRatio_data();
    void cornerResizeKeepsRatio();
    void resizeStepBeyondLimitsIsSkipped();
    void switchedOff();
    void roomInfoPanel();

private:
    QWidget *m_parent = nullptr;
    Tile *m_tile = nullptr;
};

void tst_ZuMovableResizeWidget::init()
{
    m_parent = new QWidget;
    m_parent->setWindowFlags(Qt::FramelessWindowHint);
    m_parent->setGeometry(50, 50, 800, 600);
    m_tile = new Tile(m_parent);
    m_tile->setGeometry(100, 100, 172, 102); // 160 x 90 content plus a 6 px border on each side
    m_parent->show();
    // Global positions are reliable only after the window has been placed on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_parent));
}

// The parent owns the tile and any panel a test adds, so deleting it frees them all.
void tst_ZuMovableResizeWidget::cleanup() { delete m_parent; }

void tst_ZuMovableResizeWidget::dragDistance_data()
{
    QTest::addColumn<QPoint>("drag");
    QTest::addColumn<QPoint>("landsAt");
    QTest::newRow("10 px right stays") << QPoint(10, 0) << QPoint(100, 100);
    // Each axis is measured on its own: 10 px on both together is about 14 px of distance, yet
    // still inside the dead zone. The limit itself does not count as a move.
    QTest::newRow("10 px up and left stays") << QPoint(-10, -10) << QPoint(100, 100);
    QTest::newRow("11 px right moves") << QPoint(11, 0) << QPoint(111, 100);
    // Once one axis exceeds 10 px the whole offset applies, including the 3 px to the right.
    QTest::newRow("11 px down moves") << QPoint(3, 11) << QPoint(103, 111);
    QTest::newRow("far drag follows the cursor") << QPoint(-60, 200) << QPoint(40, 300);
}

void tst_ZuMovableResizeWidget::dragDistance()
{
    QFETCH(QPoint, drag);
    QFETCH(QPoint, landsAt);
    QSignalSpy first(m_tile, &ZuMovableResizeWidget::sigFirstMove);
    QSignalSpy moved(m_tile, &ZuMovableResizeWidget::sigMouseMove);
    QSignalSpy released(m_tile, &ZuMovableResizeWidget::sigMouseRelease);
    const QPoint press(50, 50);
    send(m_tile, QEvent::MouseButtonPress, press);
    send(m_tile, QEvent::MouseMove, press + drag);
    QCOMPARE(m_tile->pos(), landsAt);
    const bool didMove = landsAt != QPoint(100, 100);
    // The press sets Action_Move, and leaving the dead zone turns it into Action_Moving. Without
    // that, neither move signal is sent.
    QCOMPARE(m_tile->operateAction(), didMove ? Tile::Action_Moving : Tile::Action_Move);
    QCOMPARE(moved.count(), didMove ? 1 : 0);
    QCOMPARE(first.count(), didMove ? 1 : 0);
    send(m_tile, QEvent::MouseButtonRelease, press);
    // The release is reported whether or not the widget moved.
    QCOMPARE(released.count(), 1);
}

void tst_ZuMovableResizeWidget::staysInMovableRect()
{
    m_tile->setMovableRect(QRect(0, 0, 400, 300));
    QSignalSpy first(m_tile, &ZuMovableResizeWidget::sigFirstMove);
    send(m_tile, QEvent::MouseButtonPress, QPoint(50, 50));
    send(m_tile, QEvent::MouseMove, QPoint(50, 50) + QPoint(500, -500));
    // The tile stops with its edges on the rectangle: 400 - 172 = 228 to the right and 0 at the
    // top.
    QCOMPARE(m_tile->pos(), QPoint(400 - 172, 0));
    send(m_tile, QEvent::MouseMove, QPoint(50, 50) + QPoint(-500, 500));
    // The other way it stops at x = 0 and y = 300 - 102 = 198.
    QCOMPARE(m_tile->pos(), QPoint(0, 300 - 102));
    QCOMPARE(first.count(), 1); // one first move per press
    send(m_tile, QEvent::MouseButtonRelease, QPoint(50, 50));

    m_tile->setMovableRect(QRect(10, 10, 100, 300)); // narrower than the tile: it sticks to the right side
    // Evaluates to -62. Setting the rectangle moves the tile at once, without waiting for a mouse
    // event.
    QCOMPARE(m_tile->x(), 10 + 100 - 172);
}

// A hand drags in small steps: past the dead zone every step of 8 px moves the widget with the pointer,
// so it lands where the pointer is released.
void tst_ZuMovableResizeWidget::smallStepsFollowOnceMoving()
{
    const QPoint press(50, 50);
    send(m_tile, QEvent::MouseButtonPress, press);
    // Taken before the tile moves, so that all later steps are measured from one fixed screen
    // position.
    const QPoint start = m_tile->mapToGlobal(press);
    for (int step = 1; step <= 10; ++step) {
        const QPoint global = start + QPoint(8 * step, 4 * step);
        // Built by hand because send() derives the global position from the tile, which shifts
        // under the pointer during the drag.
        QMouseEvent move(
            QEvent::MouseMove, m_tile->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_tile, &move);
        // Step 1 is 8 px and stays in the dead zone. Step 2 is 16 px and makes the tile jump to
        // the full offset, (116, 108), without subtracting the dead zone.
        QCOMPARE(m_tile->pos(), step == 1 ? QPoint(100, 100) : QPoint(100 + 8 * step, 100 + 4 * step));
    }
    send(m_tile, QEvent::MouseButtonRelease, m_tile->mapFromGlobal(start + QPoint(80, 40)));
    QCOMPARE(m_tile->pos(), QPoint(180, 140));
}

void tst_ZuMovableResizeWidget::cornerResizeKeepsRatio_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("drag");
    QTest::addColumn<QRect>("geometry");
    // A 212 x 112 free rectangle holds 177 x 100 of 16:9 content (200 x 100 available), plus the border.
    QTest::newRow("bottom right") << int(Tile::Action_ResizeBottomRight) << QPoint(170, 100) << QPoint(40, 10)
                                  << QRect(100, 100, 189, 112);
    // The opposite corner stays put when a corner is dragged: here right and bottom, giving x = 83
    // and y = 90.
    QTest::newRow("top left") << int(Tile::Action_ResizeTopLeft) << QPoint(1, 1) << QPoint(-40, -10)
                              << QRect(100 + 172 - 189, 100 + 102 - 112, 189, 112);
    QTest::newRow("top right") << int(Tile::Action_ResizeTopRight) << QPoint(170, 1) << QPoint(40, -10)
                               << QRect(100, 100 + 102 - 112, 189, 112);
    // The free rectangle is 92 x 102, leaving 80 x 90 for content. At 16:9 the width decides, so
    // 80 x 45 plus 12 gives 92 x 57. The right edge and the top stay.
    QTest::newRow("bottom left shrinks") << int(Tile::Action_ResizeBottomLeft) << QPoint(1, 100) << QPoint(80, 0)
                                         << QRect(100 + 172 - 92, 100, 92, 57);
}

void tst_ZuMovableResizeWidget::cornerResizeKeepsRatio()
{
    QFETCH(int, action);
    QFETCH(QPoint, press);
    QFETCH(QPoint, drag);
    QFETCH(QRect, geometry);
    m_tile->answer = Tile::Operate_Action(action);
    QSignalSpy sized(m_tile, &ZuMovableResizeWidget::sigSizeChanged);
    send(m_tile, QEvent::MouseButtonPress, press);
    QCOMPARE(int(m_tile->operateAction()), action);
    // Mouse positions are taken globally, so the move is given relative to where the tile was.
    const QPoint global = m_tile->mapToGlobal(press) + drag;
    QMouseEvent move(
        QEvent::MouseMove, m_tile->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_tile, &move);
    QCOMPARE(m_tile->geometry(), geometry);
    QCOMPARE(sized.count(), 1);
    const QSize content = geometry.size() - QSize(12, 12);
    // Whole pixels cannot always hit 16:9: 177 * 9 = 1593 against 100 * 16 = 1600 is off by 7. A
    // difference under 16 means less than one pixel of height.
    QVERIFY(qAbs(content.width() * 9 - content.height() * 16) < 16);
}

void tst_ZuMovableResizeWidget::resizeStepBeyondLimitsIsSkipped()
{
    m_tile->answer = Tile::Action_ResizeBottomRight;
    // Both limits are below the 189 x 112 the drag asks for. The step is dropped as a whole, not
    // trimmed to 180 x 110.
    m_tile->setMaximumSize(180, 110);
    QSignalSpy sized(m_tile, &ZuMovableResizeWidget::sigSizeChanged);
    const QPoint start = m_tile->mapToGlobal(QPoint(170, 100));
    auto moveTo = [&](const QPoint &global) {
        QMouseEvent move(
            QEvent::MouseMove, m_tile->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_tile, &move);
    };
    send(m_tile, QEvent::MouseButtonPress, QPoint(170, 100));
    moveTo(start + QPoint(40, 10)); // 189 x 112 breaks the maximum
    QCOMPARE(m_tile->geometry(), QRect(100, 100, 172, 102));
    QCOMPARE(sized.count(), 0);
    moveTo(start); // the free rectangle followed the mouse, so back at the start it is 172 x 102 again
    QCOMPARE(m_tile->geometry(), QRect(100, 100, 172, 102));
    // The signal counts accepted resize steps, so it is sent here although the geometry equals the
    // one before.
    QCOMPARE(sized.count(), 1);
}

void tst_ZuMovableResizeWidget::switchedOff()
{
    // Switching off stops the dragging, while the release is still passed on.
    m_tile->setIsMovableResize(false);
    QSignalSpy released(m_tile, &ZuMovableResizeWidget::sigMouseRelease);
    QSignalSpy moved(m_tile, &ZuMovableResizeWidget::sigMouseMove);
    send(m_tile, QEvent::MouseButtonPress, QPoint(50, 50));
    send(m_tile, QEvent::MouseMove, QPoint(150, 150));
    send(m_tile, QEvent::MouseButtonRelease, QPoint(150, 150));
    QCOMPARE(m_tile->pos(), QPoint(100, 100));
    QCOMPARE(moved.count(), 0);
    QCOMPARE(released.count(), 1);
}

void tst_ZuMovableResizeWidget::roomInfoPanel()
{
    // Uses the panel's own operateActionAt, not the answer of Tile.
    auto *panel = new ZuRoomInfoWidget(m_parent);
    QCOMPARE(panel->text(), QStringLiteral("CourseID:123456"));
    // An empty number leaves the bare prefix and does not bring back the initial one.
    panel->setCourseNumber(QString());
    QCOMPARE(panel->text(), QStringLiteral("CourseID:"));
    panel->setCourseNumber("20261214");
    QCOMPARE(panel->text(), QStringLiteral("CourseID:20261214"));
    QCOMPARE(panel->size(), QSize(142, 30));
    // A longer number takes a smaller step of the font in the same panel; one too long even for the smallest
    // step widens the panel, keeping its right edge, and shows whole.
    QLabel *label = panel->findChild<QLabel *>();
    label->ensurePolished(); // style sheets apply at once from here on
    panel->setCourseNumber("2026121400");
    QCOMPARE(panel->size(), QSize(142, 30));
    // The font has left its 14 px step while the panel kept its size.
    QVERIFY(!label->styleSheet().contains(QLatin1String("font-size: 14px")));
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= 142);
    panel->setCourseNumber("cs-meeting-2026-spring-term");
    QVERIFY(label->styleSheet().contains(QLatin1String("font-size: 11px")));
    QVERIFY(panel->width() > 142);
    // The label text needs 6 px of room on either side.
    QVERIFY(panel->width() >= label->fontMetrics().horizontalAdvance(label->text()) + 2 * 6);
    // QRect::right() is x + width - 1, so 141 is the right edge of the original panel at x = 0.
    // The widened panel therefore begins at a negative x.
    QCOMPARE(panel->geometry().right(), 141);
    // A short number undoes both the widening and the smaller font, and the panel returns to its
    // former position.
    panel->setCourseNumber("20261214");
    QCOMPARE(panel->size(), QSize(142, 30));
    QCOMPARE(panel->pos(), QPoint(0, 0));
    QVERIFY(label->styleSheet().contains(QLatin1String("font-size: 14px")));
    panel->setGeometry(500, 300, 142, 30);
    panel->setMovableRect(QRect(100, 100, 600, 338));
    panel->show();
    // A press anywhere, corners included, moves and never resizes.
    for (const QPoint &press : { QPoint(0, 0), QPoint(141, 29), QPoint(70, 15) }) {
        QCOMPARE(panel->operateActionAt(press), ZuMovableResizeWidget::Action_Move);
        send(panel, QEvent::MouseButtonPress, press);
        send(panel, QEvent::MouseMove, press + QPoint(1000, 1000));
        send(panel, QEvent::MouseButtonRelease, press);
        QCOMPARE(panel->size(), QSize(142, 30));
        // Evaluates to (558, 408), the bottom right limit of the movable rectangle. The second and
        // third press start with the panel already there, and it must stay.
        QCOMPARE(panel->pos(), QPoint(100 + 600 - 142, 100 + 338 - 30));
    }
}

QTEST_MAIN(tst_ZuMovableResizeWidget)
#include "tst_zumovableresizewidget.moc"
