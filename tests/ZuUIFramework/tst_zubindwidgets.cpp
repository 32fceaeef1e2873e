/*
 * Tests helpers that attach to an existing widget with bind(): one lets it be dragged, one draws a
 * shadow of rings, one lays a scroll bar over a scroll area; a list view's gesture handling comes
 * last. Shadows are read through a paint device that notes outlines instead of drawing pixels, and
 * are also compared pixel by pixel on images. The dragging tests share the parent and tile that
 * init() builds and cleanup() deletes, while the others build their own widgets. Several tests
 * bind another helper to the same widget, which must take over even if the earlier one was deleted
 * while bound.
 */
#include "zubordershadow.h"
#include "zuhoverscrollbar.h"
#include "zulistview.h"
#include "zumovableresizehelper.h"

#include <QApplication>
#include <QCursor>
#include <QListWidget>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPicture>
#include <QPointer>
#include <QScroller>
#include <QSignalSpy>
#include <QTest>

namespace {

// Records every outline a painter draws, with the pen colour it was drawn in.
struct Ring
{
    QRectF rect;
    QColor colour;
};

// A paint engine that draws nothing: QPainter hands it state changes and paths, and it keeps the
// current pen and brush to judge each path that arrives. AllFeatures tells QPainter that nothing
// needs emulating, so paths come through as they were drawn.
class RecordingEngine : public QPaintEngine
{
public:
    RecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & QPaintEngine::DirtyPen)
            m_pen = state.pen();
        if (state.state() & QPaintEngine::DirtyBrush)
            m_brush = state.brush();
    }
    // Outlines only: the widget's own background fill is not a ring.
    void drawPath(const QPainterPath &path) override
    {
        // An outline has a pen and no brush. boundingRect() leaves out the pen width, so a ring
        // reports the rectangle it was drawn from.
        if (m_brush.style() == Qt::NoBrush && m_pen.style() != Qt::NoPen)
            rings.append({ path.boundingRect(), m_pen.color() });
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
    Type type() const override { return QPaintEngine::User; }

    QVector<Ring> rings;

private:
    QPen m_pen;
    QBrush m_brush;
};

// Lets QWidget::render() paint into the recording engine. It reports the widget's size at 96 dpi
// and a pixel ratio of 1, so the recorded rectangles are in the widget's own coordinates.
class RecordingDevice : public QPaintDevice
{
public:
    explicit RecordingDevice(const QSize &size)
        : m_size(size)
    {
    }
    ~RecordingDevice() override = default;
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QVector<Ring> rings() const { return m_engine.rings; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    QSize m_size;
    mutable RecordingEngine m_engine;
};

QVector<Ring> paintOnce(QWidget *widget)
{
    // The device has the widget's size, and the rings are copied out before it goes away with its
    // engine. render() also works on a widget that was never shown.
    RecordingDevice device(widget->size());
    widget->render(&device);
    return device.rings();
}

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &local, Qt::MouseButton button = Qt::LeftButton)
{
    // A move has no button of its own but reports the held one; a release reports none held. Code
    // that tests buttons() during a drag depends on this.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, local, widget->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : button, held,
        Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A move as the user makes it: the pointer goes there, and the widget sees the move.
void dragTo(QWidget *widget, const QPoint &local)
{
    // Both ways of asking for the pointer agree this way: QCursor::pos() and the event's global
    // position. The local point is relative to where the widget stands now, so after a move the
    // same point means another place on the screen.
    QCursor::setPos(widget->mapToGlobal(local));
    sendMouse(widget, QEvent::MouseMove, local);
}

// Counts the mouse releases that reach a widget past the filters installed after it.
class ReleaseCounter : public QObject
{
public:
    int releases = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        releases += event->type() == QEvent::MouseButtonRelease;
        return false;
    }
};

} // namespace

class tst_ZuBindWidgets : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void moveHelperDragDistance_data();
    void moveHelperDragDistance();
    void moveHelperRectAndSwitch();
    void moveHelperRebind();
    void shadowRings_data();
    void shadowRings();
    void shadowRebind();
    void shadowOnScreenAsDrawnRings_data();
    void shadowOnScreenAsDrawnRings();
    void shadowInPartialRepaints_data();
    void shadowInPartialRepaints();
    void hoverBarGeometry();
    void hoverBarHorizontalGeometry();
    void hoverBarMirrorsAndHides();
    void hoverBarContentDrag_data();
    void hoverBarContentDrag();
    void listViewReleasesGestureOverBar();

private:
    // m_parent is owned here and freed in cleanup(); m_tile is its child and goes with it, as do
    // the helpers parented to it.
    QWidget *m_parent = nullptr;
    QWidget *m_tile = nullptr;
};

void tst_ZuBindWidgets::init()
{
    m_parent = new QWidget;
    m_parent->setWindowFlags(Qt::FramelessWindowHint);
    m_parent->setGeometry(50, 50, 800, 600);
    // The tile is made before show(), since a child added to a visible parent stays hidden.
    m_tile = new QWidget(m_parent);
    m_tile->setGeometry(100, 100, 160, 90);
    m_parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_parent));
}

void tst_ZuBindWidgets::cleanup()
{
    delete m_parent;
    // Objects given to deleteLater() wait for an event loop; flushing them here keeps them out of
    // the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_ZuBindWidgets::moveHelperDragDistance_data()
{
    QTest::addColumn<QPoint>("drag");
    QTest::addColumn<QPoint>("landsAt");
    // The limit is taken per axis: (-10, -10) stays although the pointer went about 14 px. Once
    // one axis passes 10, the whole offset counts, so (3, 11) lands at (100 + 3, 100 + 11).
    QTest::newRow("10 px right stays") << QPoint(10, 0) << QPoint(100, 100);
    QTest::newRow("10 px up and left stays") << QPoint(-10, -10) << QPoint(100, 100);
    QTest::newRow("11 px right moves") << QPoint(11, 0) << QPoint(111, 100);
    QTest::newRow("11 px down moves") << QPoint(3, 11) << QPoint(103, 111);
    QTest::newRow("far drag follows the pointer") << QPoint(-60, 200) << QPoint(40, 300);
}

void tst_ZuBindWidgets::moveHelperDragDistance()
{
    QFETCH(QPoint, drag);
    QFETCH(QPoint, landsAt);
    auto *helper = new ZuMovableResizeHelper(m_parent);
    helper->bind(m_tile);
    QSignalSpy first(helper, &ZuMovableResizeHelper::sigFirstMove);
    QSignalSpy moved(helper, &ZuMovableResizeHelper::sigMouseMove);
    QSignalSpy released(helper, &ZuMovableResizeHelper::sigMouseRelease);
    const QPoint press(40, 40);
    sendMouse(m_tile, QEvent::MouseButtonPress, press);
    QCOMPARE(helper->operateAction(), ZuMovableResizeHelper::Action_Move);
    dragTo(m_tile, press + drag);
    QCOMPARE(m_tile->pos(), landsAt);
    // The action turns from Move to Moving, and both move signals fire, only in the rows where the
    // tile leaves its place; the release is reported either way.
    const bool didMove = landsAt != QPoint(100, 100);
    QCOMPARE(
        helper->operateAction(), didMove ? ZuMovableResizeHelper::Action_Moving : ZuMovableResizeHelper::Action_Move);
    QCOMPARE(moved.count(), didMove ? 1 : 0);
    QCOMPARE(first.count(), didMove ? 1 : 0);
    sendMouse(m_tile, QEvent::MouseButtonRelease, press);
    QCOMPARE(released.count(), 1);
}

void tst_ZuBindWidgets::moveHelperRectAndSwitch()
{
    auto *helper = new ZuMovableResizeHelper(m_parent);
    helper->bind(m_tile);
    helper->setMovableRect(QRect(0, 0, 400, 300));
    QSignalSpy first(helper, &ZuMovableResizeHelper::sigFirstMove);
    sendMouse(m_tile, QEvent::MouseButtonPress, QPoint(40, 40));
    dragTo(m_tile, QPoint(40, 40) + QPoint(500, -500));
    // 100 + 500 is held at 400 - 160 = 240, and 100 - 500 is held at 0. The next drag starts from
    // this new place and is held at the opposite corner.
    QCOMPARE(m_tile->pos(), QPoint(400 - 160, 0));
    dragTo(m_tile, QPoint(40, 40) + QPoint(-500, 500));
    QCOMPARE(m_tile->pos(), QPoint(0, 300 - 90));
    QCOMPARE(first.count(), 1); // one first move per press
    sendMouse(m_tile, QEvent::MouseButtonRelease, QPoint(40, 40));

    helper->setMovableRect(QRect(10, 10, 100, 60)); // smaller than the tile: it sticks to right and bottom
    // The rectangle is applied at once, without a drag. x = -50 and y = -20 put the tile's right
    // edge at 110 and its bottom edge at 70, the same as the rectangle's, so the tile sticks out
    // to the left and top.
    QCOMPARE(m_tile->pos(), QPoint(10 + 100 - 160, 10 + 60 - 90));

    helper->setMovableRect(QRect(0, 0, 800, 600));
    helper->setIsMovable(false);
    QCOMPARE(m_tile->cursor().shape(), Qt::ArrowCursor);
    QSignalSpy released(helper, &ZuMovableResizeHelper::sigMouseRelease);
    const QPoint before = m_tile->pos();
    sendMouse(m_tile, QEvent::MouseButtonPress, QPoint(40, 40));
    dragTo(m_tile, QPoint(90, 90));
    QCOMPARE(m_tile->pos(), before);
    sendMouse(m_tile, QEvent::MouseButtonRelease, QPoint(40, 40), Qt::RightButton);
    QCOMPARE(released.count(), 1);
    helper->setIsMovable(true);
    QCOMPARE(m_tile->cursor().shape(), Qt::SizeAllCursor);
}

void tst_ZuBindWidgets::moveHelperRebind()
{
    QPointer<ZuMovableResizeHelper> firstHelper = new ZuMovableResizeHelper(m_parent);
    firstHelper->bind(m_tile);
    auto *second = new ZuMovableResizeHelper(m_parent);
    second->bind(m_tile);
    // The first helper is still alive here, since deleteLater() needs the event loop; its silence
    // shows that it no longer reacts to the tile's events.
    QSignalSpy firstMoves(firstHelper.data(), &ZuMovableResizeHelper::sigMouseMove);
    QSignalSpy secondMoves(second, &ZuMovableResizeHelper::sigMouseMove);
    sendMouse(m_tile, QEvent::MouseButtonPress, QPoint(40, 40));
    dragTo(m_tile, QPoint(80, 40));
    QCOMPARE(m_tile->pos(), QPoint(140, 100));
    QCOMPARE(firstMoves.count(), 0);
    QCOMPARE(secondMoves.count(), 1);
    sendMouse(m_tile, QEvent::MouseButtonRelease, QPoint(40, 40));
    QTRY_VERIFY(firstHelper.isNull()); // deleted later

    // A helper destroyed while bound is never touched by the next bind.
    delete second;
    auto *third = new ZuMovableResizeHelper(m_parent);
    third->bind(m_tile);
    QCOMPARE(m_tile->property("CustomMovableResizeHelper").value<QPointer<QObject>>().data(), third);
    sendMouse(m_tile, QEvent::MouseButtonPress, QPoint(40, 40));
    dragTo(m_tile, QPoint(40, 80));
    QCOMPARE(m_tile->pos(), QPoint(140, 140));
    sendMouse(m_tile, QEvent::MouseButtonRelease, QPoint(40, 40));
}

void tst_ZuBindWidgets::shadowRings_data()
{
    QTest::addColumn<int>("blur");
    QTest::addColumn<QVector<int>>("alphas");
    // Alphas run from the innermost ring outwards and fit 150 - 50 * sqrt(i), cut to whole numbers
    // and held at 0: i = 2 gives 79.29, so 79; i = 9 gives 0; i = 10 would fall below 0. The fade
    // depends on the ring's index and not on the radius, so a radius of 3 ends at 79 instead of
    // fading out. -1 makes the test leave the default radius alone.
    QTest::newRow("default 10") << -1 << QVector<int> { 150, 100, 79, 63, 50, 38, 27, 17, 8, 0 };
    QTest::newRow("12: rings past the tenth are invisible")
        << 12 << QVector<int> { 150, 100, 79, 63, 50, 38, 27, 17, 8, 0, 0, 0 };
    QTest::newRow("3") << 3 << QVector<int> { 150, 100, 79 };
    QTest::newRow("0 draws nothing") << 0 << QVector<int> {};
}

void tst_ZuBindWidgets::shadowRings()
{
    QFETCH(int, blur);
    QFETCH(QVector<int>, alphas);
    QWidget widget;
    widget.resize(100, 100);
    auto *shadow = new ZuBorderShadow(&widget);
    if (blur >= 0)
        shadow->setBlurRadius(blur);
    shadow->bind(&widget);
    const QVector<Ring> rings = paintOnce(&widget);
    QCOMPARE(rings.size(), alphas.size());
    const int b = alphas.size();
    for (int i = 0; i < b; ++i) {
        // Rings are drawn from the inside out. With b = 10, i = 0 has inset 10 and is 80 px wide,
        // and i = 9 has inset 1 and is 98 px wide. The size check above keeps at(i) in range.
        const int inset = b - i;
        QCOMPARE(rings.at(i).rect, QRectF(inset, inset, 100 - 2 * inset, 100 - 2 * inset));
        QCOMPARE(rings.at(i).colour.alpha(), alphas.at(i));
        // rgb() leaves out the alpha, which is compared on its own above.
        QCOMPARE(rings.at(i).colour.rgb(), QColor(Qt::lightGray).rgb());
    }
    if (blur < 0) {
        QCOMPARE(rings.first().rect, QRectF(10, 10, 80, 80));
        QCOMPARE(rings.last().rect, QRectF(1, 1, 98, 98));
    }
}

void tst_ZuBindWidgets::shadowRebind()
{
    QWidget widget;
    widget.resize(100, 100);
    QPointer<ZuBorderShadow> first = new ZuBorderShadow(&widget);
    first->bind(&widget);
    auto *second = new ZuBorderShadow(&widget);
    second->setColor(Qt::red);
    second->setBlurRadius(4);
    second->bind(&widget);
    QVector<Ring> rings = paintOnce(&widget);
    // Four rings and not 14: the default ten of the first shadow are gone as soon as the second is
    // bound, even before the first is deleted.
    QCOMPARE(rings.size(), 4);
    for (const Ring &ring : rings)
        QCOMPARE(ring.colour.rgb(), QColor(Qt::red).rgb());
    QTRY_VERIFY(first.isNull());

    second->setColor(Qt::blue); // shows at the next paint
    QCOMPARE(paintOnce(&widget).first().colour.rgb(), QColor(Qt::blue).rgb());

    delete second; // still named by the property
    auto *third = new ZuBorderShadow(&widget);
    third->setBlurRadius(2);
    third->bind(&widget);
    QCOMPARE(paintOnce(&widget).size(), 2);
}

void tst_ZuBindWidgets::shadowOnScreenAsDrawnRings_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("as first shown") << QString();
    QTest::newRow("after a colour change") << QStringLiteral("colour");
    QTest::newRow("after a resize") << QStringLiteral("size");
    QTest::newRow("after a wider band") << QStringLiteral("blur");
    QTest::newRow("after rounder corners") << QStringLiteral("round");
}

// What a screen shows (raster) matches the rings drawn one by one (a picture, played onto an image),
// also once a setting or the size has changed since the last paint.
void tst_ZuBindWidgets::shadowOnScreenAsDrawnRings()
{
    QFETCH(QString, change);
    QWidget widget;
    widget.resize(240, 160);
    widget.setAutoFillBackground(true);
    auto *shadow = new ZuBorderShadow(&widget);
    shadow->setColor(Qt::black);
    shadow->bind(&widget);
    // A first paint, so that whatever the shadow keeps from it is out of date once the change
    // below is made.
    widget.grab();
    if (change == QLatin1String("colour"))
        shadow->setColor(Qt::red);
    else if (change == QLatin1String("size"))
        widget.resize(200, 180);
    else if (change == QLatin1String("blur"))
        shadow->setBlurRadius(14);
    else if (change == QLatin1String("round"))
        shadow->setRoundRadius(30);
    const QImage shown = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QPicture rings;
    widget.render(&rings);
    QImage drawn(widget.size(), QImage::Format_RGB32);
    // A spot that the picture leaves unpainted stays magenta and fails the comparison.
    drawn.fill(Qt::magenta);
    {
        QPainter painter(&drawn);
        rings.play(&painter);
    }
    QCOMPARE(shown.size(), drawn.size());
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor a = QColor(shown.pixel(x, y));
            const QColor b = QColor(drawn.pixel(x, y));
            // Composed once from a layer or ring by ring: the blends round apart by a level or two.
            if (qAbs(a.red() - b.red()) > 2 || qAbs(a.green() - b.green()) > 2 || qAbs(a.blue() - b.blue()) > 2)
                QFAIL(qPrintable(QStringLiteral("(%1, %2): %3 shown, %4 drawn")
                                     .arg(x)
                                     .arg(y)
                                     .arg(a.name(), b.name())));
        }
}

void tst_ZuBindWidgets::shadowInPartialRepaints_data()
{
    QTest::addColumn<QRect>("repainted");
    // 300 x 200 at roundness 20: the arcs run 60 px wide and 40 px high in from each corner.
    QTest::newRow("top edge") << QRect(120, 0, 40, 30);
    QTest::newRow("left edge") << QRect(0, 80, 30, 40);
    QTest::newRow("the innermost ring only") << QRect(120, 9, 40, 3);
    // The innermost ring is inset by 10, so a rectangle starting at 12 misses the straight edges
    // and meets only the curved corner. The bottom-right one ends at x = 287 and y = 187, short of
    // the edges at 290 and 190.
    QTest::newRow("inside the top-left arc, clear of the edges") << QRect(12, 12, 30, 20);
    QTest::newRow("inside the bottom-right arc, clear of the edges") << QRect(250, 165, 38, 23);
    QTest::newRow("the centre, no ring") << QRect(100, 60, 100, 80);
}

// A repaint of part of the widget shows exactly what a whole repaint shows there.
void tst_ZuBindWidgets::shadowInPartialRepaints()
{
    QFETCH(QRect, repainted);
    QWidget widget;
    widget.resize(300, 200);
    widget.setAutoFillBackground(true);
    auto *shadow = new ZuBorderShadow(&widget);
    shadow->setColor(Qt::black);
    shadow->setRoundRadius(20);
    shadow->bind(&widget);
    const QImage whole = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage part(widget.size(), QImage::Format_RGB32);
    part.fill(Qt::magenta);
    // render() puts the region's top left corner at the given offset, so passing that same corner
    // keeps the pixels at their own coordinates.
    widget.render(&part, repainted.topLeft(), QRegion(repainted));
    int inked = 0;
    for (int y = repainted.top(); y <= repainted.bottom(); ++y)
        for (int x = repainted.left(); x <= repainted.right(); ++x) {
            QCOMPARE(part.pixel(x, y), whole.pixel(x, y));
            if (whole.pixel(x, y) != widget.palette().color(QPalette::Window).rgb())
                ++inked;
        }
    // Equal pixels prove little if no ring was there, so a row must contain a pixel that differs
    // from the background. The centre row must contain none and is known by its tag, so renaming
    // that row changes the expected result.
    QCOMPARE(inked > 0, !QByteArray(QTest::currentDataTag()).contains("no ring"));
}

void tst_ZuBindWidgets::hoverBarGeometry()
{
    QListWidget area;
    area.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    for (int i = 0; i < 100; ++i)
        area.addItem(QStringLiteral("row %1").arg(i));
    auto *bar = new ZuHoverScrollBar(Qt::Vertical, &area);
    bar->bind(&area);
    area.resize(300, 200);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QTRY_VERIFY(bar->maximum() > 0);
    QCOMPARE(area.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // At rest the bar is 6 px wide on the right edge: 300 - 6 = 294. Hover widens it to 13 px, so
    // x = 300 - 13 = 287, and insets it by 1 px at both ends, 200 - 2 = 198. Leaving restores the
    // width but keeps the inset.
    QCOMPARE(bar->geometry(), QRect(294, 0, 6, 200));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&area, &enter);
    QCOMPARE(bar->geometry(), QRect(287, 1, 13, 198));
    QVERIFY(bar->styleSheet().contains(QStringLiteral("width:13px")));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&area, &leave);
    QCOMPARE(bar->geometry(), QRect(294, 1, 6, 198));
}

void tst_ZuBindWidgets::hoverBarHorizontalGeometry()
{
    QAbstractScrollArea area;
    auto *bar = new ZuHoverScrollBar(Qt::Horizontal, &area);
    bar->bind(&area);
    QCOMPARE(area.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(area.property("CustomHScrollBar").value<QPointer<QObject>>().data(), bar);
    // A plain scroll area sets no range of its own, and a bar without a range does not widen on
    // hover, so one is set here.
    area.horizontalScrollBar()->setRange(0, 400);
    area.resize(300, 200);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    // The vertical case with the axes swapped: y is 200 - 6 = 194 at rest and 200 - 13 = 187 under
    // the pointer.
    QCOMPARE(bar->geometry(), QRect(0, 194, 300, 6));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&area, &enter);
    QCOMPARE(bar->geometry(), QRect(1, 187, 298, 13));
    QVERIFY(bar->styleSheet().contains(QStringLiteral("height:13px")));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&area, &leave);
    QCOMPARE(bar->geometry(), QRect(1, 194, 298, 6));
}

void tst_ZuBindWidgets::hoverBarMirrorsAndHides()
{
    QAbstractScrollArea area; // sets no ranges of its own
    auto *bar = new ZuHoverScrollBar(Qt::Vertical, &area);
    bar->bind(&area);
    area.resize(300, 200);
    QVERIFY(bar->isHidden());
    QScrollBar *own = area.verticalScrollBar();
    own->setRange(0, 500);
    QCOMPARE(bar->maximum(), 500);
    // isHidden() tells the bar's own state; isVisible() would be false here in any case, because
    // the area is never shown.
    QVERIFY(!bar->isHidden());
    own->setValue(120);
    QCOMPARE(bar->value(), 120);
    bar->setValue(300);
    QCOMPARE(own->value(), 300);

    own->setRange(0, 0);
    QVERIFY(bar->isHidden());
    QEvent enter(QEvent::Enter); // content that fits never widens the bar
    const QRect resting = bar->geometry();
    QApplication::sendEvent(&area, &enter);
    QCOMPARE(bar->geometry(), resting);

    // A bar bound later takes over the property; the earlier one stops following the area's hover.
    auto *later = new ZuHoverScrollBar(Qt::Vertical, &area);
    later->bind(&area);
    QCOMPARE(area.property("CustomVScrollBar").value<QPointer<QObject>>().data(), later);
    delete later; // a destroyed bar named by the property is never used
    auto *third = new ZuHoverScrollBar(Qt::Vertical, &area);
    third->bind(&area);
    own->setRange(0, 40);
    QCOMPARE(third->maximum(), 40);
}

void tst_ZuBindWidgets::hoverBarContentDrag_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("dy");
    QTest::addColumn<int>("scrolled");
    QTest::addColumn<bool>("swallowed");
    // The content follows the pointer, so the value changes by -dy: 100 + 30 = 130 for 30 px up,
    // 100 - 30 = 70 for 30 px down. Somewhere between 20 and 30 px of travel the gesture stops
    // counting as a click, and the release is kept from the viewport.
    QTest::newRow("30 px up: release swallowed") << int(Qt::LeftButton) << -30 << 30 << true;
    QTest::newRow("20 px up: release goes through") << int(Qt::LeftButton) << -20 << 20 << false;
    QTest::newRow("30 px down scrolls back") << int(Qt::LeftButton) << 30 << -30 << true;
    QTest::newRow("right button starts no drag") << int(Qt::RightButton) << -30 << 0 << false;
}

void tst_ZuBindWidgets::hoverBarContentDrag()
{
    QFETCH(int, button);
    QFETCH(int, dy);
    QFETCH(int, scrolled);
    QFETCH(bool, swallowed);
    QAbstractScrollArea area;
    area.resize(300, 200);
    ReleaseCounter counter;
    // Qt calls the filter installed last first, so a release swallowed by the bar's filter does
    // not get to the counter; binding the bar before this line would turn the order round.
    area.viewport()->installEventFilter(&counter); // runs after the bar's filter
    auto *bar = new ZuHoverScrollBar(Qt::Vertical, &area);
    bar->bind(&area);
    area.verticalScrollBar()->setRange(0, 1000);
    area.verticalScrollBar()->setValue(100);
    const auto mouseButton = Qt::MouseButton(button);
    sendMouse(area.viewport(), QEvent::MouseButtonPress, QPoint(150, 100), mouseButton);
    sendMouse(area.viewport(), QEvent::MouseMove, QPoint(150, 100 + dy), mouseButton);
    QCOMPARE(bar->value(), 100 + scrolled);
    QCOMPARE(area.verticalScrollBar()->value(), 100 + scrolled);
    sendMouse(area.viewport(), QEvent::MouseButtonRelease, QPoint(150, 100 + dy), mouseButton);
    QCOMPARE(counter.releases, swallowed ? 0 : 1);
}

void tst_ZuBindWidgets::listViewReleasesGestureOverBar()
{
    ZuListView view;
    const Qt::GestureType grabbed = QScroller::grabGesture(&view, QScroller::LeftMouseButtonGesture);
    QVERIFY(grabbed != Qt::GestureType(0));
    // The bar's own enter and leave reach the view: the gesture is released and then grabbed anew,
    // which registers a fresh recogniser (Qt keeps the old type after an ungrab, so only the re-grab shows).
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(view.verticalScrollBar(), &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view.verticalScrollBar(), &leave);
    const Qt::GestureType regrabbed = QScroller::grabbedGesture(&view);
    QVERIFY(regrabbed != Qt::GestureType(0));
    QVERIFY(regrabbed != grabbed);
}

QTEST_MAIN(tst_ZuBindWidgets)
#include "tst_zubindwidgets.moc"
