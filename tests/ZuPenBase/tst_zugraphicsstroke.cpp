// Smoothing of samples, piece outlines and colours, and the shared stroke's life.
#include <zugraphicspolygonitem.h>
#include <zugraphicsstroke.h>
#include <zustrokeoutline.h>

#include <QPen>
#include <QtTest>

// Feeds samples one at a time to a stroke and compares what each call returns with what the stroke
// keeps, then checks the outline helpers, the colours of a piece and the ownership between pieces
// and stroke. The declaration lets a list of points travel through a test data column. Samples
// depend on the ones before them, since smoothing joins midpoints of neighbours, so every
// smoothing case starts from a new stroke. Strokes given to pieces are created with new, because
// the last piece deletes them.
Q_DECLARE_METATYPE(QList<QPointF>)

class tst_ZuGraphicsStroke : public QObject
{
    Q_OBJECT
private slots:
    void smoothing_data();
    void smoothing();
    void curveAfterTwoSamples();
    void unsmoothedSample();
    void outlineBounds_data();
    void outlineBounds();
    void rimAlpha_data();
    void rimAlpha();
    void sharedStrokeLife();
    void copyHasNoStroke();
};

void tst_ZuGraphicsStroke::smoothing_data()
{
    QTest::addColumn<QList<QPointF>>("samples");
    QTest::addColumn<QList<QPointF>>("returned"); // of the last sample
    QTest::addColumn<int>("smoothCount");
    QTest::newRow("first sample alone") << QList<QPointF> { { 3, 4 } } << QList<QPointF> { { 3, 4 } } << 1;
    // The midpoint of (0, 0) and (10, 20). The call returns the start point again, but the stroke
    // already holds it, so two points are kept and not three.
    QTest::newRow("second brings the midpoint")
        << QList<QPointF> { { 0, 0 }, { 10, 20 } } << QList<QPointF> { { 0, 0 }, { 5, 10 } } << 2;
}

void tst_ZuGraphicsStroke::smoothing()
{
    QFETCH(QList<QPointF>, samples);
    QFETCH(QList<QPointF>, returned);
    QFETCH(int, smoothCount);
    ZuGraphicsStroke stroke;
    QList<StrokePoint> last;
    // Just the result of the last call is checked; the earlier ones build up the state it depends
    // on. Widths run 4, 6, so the midpoint of two samples gets 5.
    for (int i = 0; i < samples.size(); ++i)
        last = stroke.addPoint(samples.at(i), 4 + 2 * i, true);
    QCOMPARE(last.size(), returned.size());
    for (int i = 0; i < returned.size(); ++i)
        QCOMPARE(QPointF(last.at(i).x, last.at(i).y), returned.at(i));
    QCOMPARE(stroke.smoothPoints().size(), smoothCount);
    if (samples.size() == 2)
        QCOMPARE(last.at(1).width, 5.0); // widths averaged
}

void tst_ZuGraphicsStroke::curveAfterTwoSamples()
{
    ZuGraphicsStroke stroke;
    stroke.addPoint({ 0, 0 }, 4, true);
    stroke.addPoint({ 10, 0 }, 4, true);
    const QList<StrokePoint> curve = stroke.addPoint({ 20, 10 }, 4, true);
    // Both ends and nine points between them, which makes index 5 the middle of the curve.
    QCOMPARE(curve.size(), 11);
    QCOMPARE(QPointF(curve.first().x, curve.first().y), QPointF(5, 0));
    // The curve ends at the midpoint of (10, 0) and (20, 10), not at the newest sample, so the
    // next curve can go on from there.
    QCOMPARE(QPointF(curve.last().x, curve.last().y), QPointF(15, 5));
    // The quadratic through (10, 0) at t = 0.5: 0.25 * (5,0) + 0.5 * (10,0) + 0.25 * (15,5).
    QVERIFY(qAbs(curve.at(5).x - 10) < 1e-6);
    QVERIFY(qAbs(curve.at(5).y - 1.25) < 1e-6);
    for (const StrokePoint &p : curve)
        QCOMPARE(p.width, 4.0);
    // (5, 0), the midpoint of the second call, is not kept twice.
    const QList<StrokePoint> smooth = stroke.smoothPoints();
    // One point from the first call, one new from the second and ten new from the third.
    QCOMPARE(smooth.size(), 12);
    int fives = 0;
    for (const StrokePoint &p : smooth)
        fives += QPointF(p.x, p.y) == QPointF(5, 0);
    QCOMPARE(fives, 1);
}

void tst_ZuGraphicsStroke::unsmoothedSample()
{
    ZuGraphicsStroke stroke;
    stroke.addPoint({ 0, 0 }, 2, true);
    stroke.addPoint({ 10, 0 }, 2, true);
    stroke.addPoint({ 20, 10 }, 2, true);
    const QList<StrokePoint> pair = stroke.addPoint({ 30, 30 }, 6, false);
    QCOMPARE(pair.size(), 2);
    // An unsmoothed sample is joined to the raw sample before it, not to (15, 5), where the
    // smoothed curve ended.
    QCOMPARE(QPointF(pair.at(0).x, pair.at(0).y), QPointF(20, 10));
    QCOMPARE(QPointF(pair.at(1).x, pair.at(1).y), QPointF(30, 30));
    // The width is taken as given; averaging with the 2 before it would give 4.
    QCOMPARE(pair.at(1).width, 6.0);
}

void tst_ZuGraphicsStroke::outlineBounds_data()
{
    QTest::addColumn<QPolygonF>("outline");
    QTest::addColumn<QRectF>("bounds");
    QTest::addColumn<QPointF>("inside");
    QTest::addColumn<QPointF>("outside");
    // Width 4 means radius 2, so the box reaches 2 past both end points: x from -2 to 12. The
    // inside point lies 1.4 past the end; the outside one is about 2.55 from it.
    QTest::newRow("stadium 10 x 4") << strokeOutlinePolygon({ { 0, 0, 4 }, { 10, 0, 4 } }, true, true)
                                    << QRectF(-2, -2, 14, 4) << QPointF(11.4, 0)
                                    << QPointF(11.8, 1.8); // the round end: in the box, out of the radius-2 cap
    // Equal end points must still give a full circle, here with radius 6 / 2 = 3.
    QTest::newRow("circle of radius 3") << capsulePolygon(QPointF(5, 5), QPointF(5, 5), 6, 6) << QRectF(2, 2, 6, 6)
                                        << QPointF(7.8, 5) << QPointF(7.5, 7.5);
    // A single point has no direction to follow, yet gives a disc even with both flags false.
    QTest::newRow("one point is a disc") << strokeOutlinePolygon({ { 1, 1, 2 } }, false, false) << QRectF(0, 0, 2, 2)
                                         << QPointF(1, 1) << QPointF(1.9, 1.9);
}

void tst_ZuGraphicsStroke::outlineBounds()
{
    QFETCH(QPolygonF, outline);
    QFETCH(QRectF, bounds);
    QFETCH(QPointF, inside);
    QFETCH(QPointF, outside);
    const QRectF got = outline.boundingRect();
    // Round parts are made of straight edges, so the box may miss the exact extreme by a little.
    QVERIFY2(qAbs(got.left() - bounds.left()) < 0.05 && qAbs(got.right() - bounds.right()) < 0.05
            && qAbs(got.top() - bounds.top()) < 0.05 && qAbs(got.bottom() - bounds.bottom()) < 0.05,
        qPrintable(QStringLiteral("%1 %2 %3 %4").arg(got.left()).arg(got.top()).arg(got.width()).arg(got.height())));
    // With the winding rule, parts of an outline that overlap in the same direction stay filled;
    // the odd-even rule would show holes there.
    QVERIFY(outline.containsPoint(inside, Qt::WindingFill));
    QVERIFY(!outline.containsPoint(outside, Qt::WindingFill));
}

void tst_ZuGraphicsStroke::rimAlpha_data()
{
    QTest::addColumn<double>("alpha");
    QTest::addColumn<double>("rim"); // -1: no outline pen
    QTest::newRow("opaque") << 1.0 << -1.0;
    // The rim is no fixed share of the fill: alpha 0.5 gets about 0.017, less than the 0.02 that
    // alpha 0.1 gets.
    QTest::newRow("highlighter") << 0.5 << 0.5 / 30;
    QTest::newRow("faint") << 0.1 << 0.02;
    QTest::newRow("nearly opaque") << 0.9 << 0.45;
}

void tst_ZuGraphicsStroke::rimAlpha()
{
    QFETCH(double, alpha);
    QFETCH(double, rim);
    ZuGraphicsPolygonItem piece(QPolygonF({ { 0, 0 }, { 4, 0 }, { 4, 4 } }));
    QColor color(Qt::red);
    color.setAlphaF(alpha);
    piece.setColor(color);
    QCOMPARE(piece.brush().style(), Qt::SolidPattern);
    QCOMPARE(piece.brush().color(), color);
    if (rim < 0) {
        QCOMPARE(piece.pen().style(), Qt::NoPen);
        return;
    }
    QCOMPARE(piece.pen().style(), Qt::SolidLine);
    QVERIFY(qAbs(piece.pen().color().alphaF() - rim) < 1.0 / 255); // 8-bit alpha
    // rgb() leaves alpha out, so this compares just the red, green and blue of rim and fill.
    QCOMPARE(piece.pen().color().rgb(), color.rgb());
}

void tst_ZuGraphicsStroke::sharedStrokeLife()
{
    // The stroke dies with its last piece: a detached second piece keeps it alive.
    auto *first = new ZuGraphicsPolygonItem(QPolygonF());
    auto *second = new ZuGraphicsPolygonItem(QPolygonF());
    // Must be on the heap: the pieces own it together, and the last one to go deletes it.
    auto *stroke = new ZuGraphicsStroke;
    first->setStroke(stroke);
    second->setStroke(stroke);
    first->setStroke(stroke); // listed once, last
    // Setting the same stroke again moves the piece to the end of the list instead of adding it
    // twice.
    QCOMPARE(stroke->polygonItems(), (QList<ZuGraphicsPolygonItem *> { second, first }));
    // A piece can't be detached this way, so the stroke isn't left without an owner by mistake.
    second->setStroke(nullptr); // ignored
    QCOMPARE(second->stroke(), stroke);
    delete first;
    QCOMPARE(stroke->polygonItems(), QList<ZuGraphicsPolygonItem *> { second });
    QCOMPARE(second->stroke(), stroke);
    delete second; // deletes the stroke; ASan/valgrind runs see a leak or double free here
}

void tst_ZuGraphicsStroke::copyHasNoStroke()
{
    ZuGraphicsPolygonItem piece(QPolygonF({ { 0, 0 }, { 4, 0 }, { 4, 4 } }));
    auto *stroke = new ZuGraphicsStroke;
    piece.setStroke(stroke);
    piece.setFullPolygon(QPolygonF({ { 1, 1 } }));
    piece.setPos(3, 4); // the copy takes the scene transform
    QColor half(Qt::blue);
    half.setAlphaF(0.5);
    piece.setColor(half);
    std::unique_ptr<ZuItem> copy(piece.deepCopy());
    auto *copied = dynamic_cast<ZuGraphicsPolygonItem *>(copy.get());
    QVERIFY(copied);
    // The copy joins no stroke, so deleting it leaves the original's stroke and its list of pieces
    // alone.
    QCOMPARE(copied->stroke(), nullptr);
    QCOMPARE(copied->color(), half);
    QCOMPARE(copied->fullPolygon(), piece.fullPolygon());
    // The position of the original turns up as a translation in the copy's transform.
    QCOMPARE(copied->transform(), QTransform::fromTranslate(3, 4));
    QCOMPARE(stroke->polygonItems(), QList<ZuGraphicsPolygonItem *> { &piece });
}

QTEST_MAIN(tst_ZuGraphicsStroke)
#include "tst_zugraphicsstroke.moc"
