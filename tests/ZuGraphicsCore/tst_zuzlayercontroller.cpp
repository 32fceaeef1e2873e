/*
 * Checks how z values are handed out and rearranged inside layers. An item carries its layer in
 * data role 4 and its z value in role 3, and the controller works on those: generateZLevel() gives
 * the next value of a layer, while changeZLevelTo() exchanges or shifts values among the items of
 * one layer. The Band helper fills a scene with known values and reports them to the controller,
 * after which the tests compare the stored values, the real z values and the debug messages.
 */
#include <zugraphicsitem.h>
#include <zuzlayercontroller.h>

#include "messagecapture.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QtTest>

#include <memory>

namespace {

// A scene with one item per stored z, all of one layer; the controller knows the values.
struct Band
{
    QGraphicsScene scene;
    // Declared after the scene it points to, so it is created later and destroyed earlier.
    ZuZLayerController controller { &scene };
    QList<QGraphicsItem *> items;

    // The layer is set first, because the controller files the reported value under the item's
    // layer. Reporting it matters for later moves: after 2, 3 and 4 have been added, a move to the
    // top takes 5. The scene owns the item from addItem() on.
    QGraphicsItem *add(int layer, double z)
    {
        auto *item = new QGraphicsRectItem(0, 0, 10, 10);
        ZuZLayerController::setLayerType(item, itemLayerType::Enum(layer));
        ZuGraphicsItem::assignZValue(item, z);
        controller.shiftStoredZValue(item, z);
        scene.addItem(item);
        items << item;
        return item;
    }

    // Lists role 3 in the order of adding, not in z order, so a position in the result always
    // means the same item.
    QList<double> stored() const
    {
        QList<double> out;
        for (QGraphicsItem *item : items)
            out << item->data(3).toDouble();
        return out;
    }
};

} // namespace

Q_DECLARE_METATYPE(QList<double>)

class tst_ZuZLayerController : public QObject
{
    Q_OBJECT
private slots:
    void generate_data();
    void generate();
    void fullBandSaysSo();
    void limits();
    void moves_data();
    void moves();
    void onlyItemInLayer();
    void unsetLayerIsAnError();
    void layersSevenAndElevenShareABand();
    void debugListing();
};

// Each row lists three successive results of a fresh controller. Some layers count up by one, such
// as 2, 3, 4 for strokes; others repeat one fixed value. Without a layer the result is -20000002,
// one below errorNum().
void tst_ZuZLayerController::generate_data()
{
    QTest::addColumn<int>("layer");
    QTest::addColumn<QList<double>>("values");
    QTest::newRow("strokes") << 3 << QList<double> { 2, 3, 4 };
    QTest::newRow("selection frame") << 12 << QList<double> { 1009999, 1009999, 1009999 };
    QTest::newRow("item frame") << 4 << QList<double> { 1000098, 1000098, 1000098 };
    QTest::newRow("layer 1") << 1 << QList<double> { -1000001, -1000001, -1000001 };
    QTest::newRow("pictures") << 2 << QList<double> { -999999, -999998, -999997 };
    QTest::newRow("layer 11") << 11 << QList<double> { 1001001, 1001002, 1001003 };
    QTest::newRow("no layer") << 0 << QList<double> { -20000002, -20000002, -20000002 };
}

// No item is ever added here, so the counting comes from the controller's own state and not from
// looking through the scene.
void tst_ZuZLayerController::generate()
{
    QFETCH(int, layer);
    QFETCH(QList<double>, values);
    QGraphicsScene scene;
    ZuZLayerController controller(&scene);
    QList<double> got;
    for (int i = 0; i < values.size(); ++i)
        got << controller.generateZLevel(itemLayerType::Enum(layer));
    QCOMPARE(got, values);
}

// After 99 values the band is used up. Further calls do not fail: they repeat the last value,
// 1000199, and log a message each time, so items may then share a z value.
void tst_ZuZLayerController::fullBandSaysSo()
{
    QGraphicsScene scene;
    ZuZLayerController controller(&scene);
    for (int i = 0; i < 99; ++i)
        controller.generateZLevel(itemLayerType::FrameToolBarLayer);
    testsupport::MessageCapture debug;
    QCOMPARE(controller.generateZLevel(itemLayerType::FrameToolBarLayer), 1000199.0);
    QCOMPARE(controller.generateZLevel(itemLayerType::FrameToolBarLayer), 1000199.0);
    QCOMPARE(debug.lines(QtDebugMsg), (QStringList { "new values are over for the scope 6", "new values are over for the scope 6" }));

    debug.clear();
    // The two overloads differ for an unknown layer: passing 13 directly returns the error number
    // with a message, while an item marked 13 is silently treated as having no layer.
    QCOMPARE(controller.generateZLevel(itemLayerType::Enum(13)), ZuZLayerController::errorNum());
    QCOMPARE(debug.lines(QtDebugMsg), QStringList { "Number is out of layer scope" });

    QGraphicsRectItem item;
    item.setData(4, 13);
    debug.clear();
    QCOMPARE(controller.generateZLevel(&item), -20000002.0); // an unknown role 4 reads as layer 0
    QVERIFY(debug.lines(QtDebugMsg).isEmpty());
}

void tst_ZuZLayerController::limits()
{
    QGraphicsScene scene;
    ZuZLayerController controller(&scene);
    QCOMPARE(ZuZLayerController::errorNum(), -20000001.0);
    QVERIFY(controller.validLayerType(itemLayerType::NoLayer));
    QVERIFY(controller.validLayerType(itemLayerType::SelectionFrameLayer));
    QVERIFY(!controller.validLayerType(itemLayerType::Enum(13)));
    // The limits lie outside the values handed out: layer 11 has the bottom limit 1001000 and its
    // first generated value is 1001001.
    QCOMPARE(controller.getBottomLimit(itemLayerType::Layer11), 1001000.0);
    QCOMPARE(controller.getTopLimit(itemLayerType::Layer11), 1001100.0);
    // An unknown layer gives 0 here and not errorNum(), so comparing with the error number does
    // not detect it.
    QCOMPARE(controller.getTopLimit(itemLayerType::Enum(13)), 0.0);
}

// The destinations are 0 for up, 1 for down, 2 for top and 3 for bottom. Moving to the bottom
// takes the value below the lowest if there is room, so 5, 10 gives 4. Strokes start at 2, so with
// 2, 3, 7, 10 the item takes 2 and the others shift up until a gap: 2 becomes 3, 3 becomes 4, and
// 7 stays. Without such a gap, the last one shifted takes the 10 that the item gave up.
void tst_ZuZLayerController::moves_data()
{
    QTest::addColumn<QList<double>>("start");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("destination");
    QTest::addColumn<QList<double>>("end");
    QTest::newRow("up swaps with the next") << QList<double> { 2, 3, 4 } << 0 << 0 << QList<double> { 3, 2, 4 };
    QTest::newRow("up on the highest") << QList<double> { 2, 3, 4 } << 2 << 0 << QList<double> { 2, 3, 4 };
    QTest::newRow("down swaps with the previous") << QList<double> { 2, 3, 4 } << 2 << 1 << QList<double> { 2, 4, 3 };
    QTest::newRow("down on the lowest") << QList<double> { 2, 3, 4 } << 0 << 1 << QList<double> { 2, 3, 4 };
    QTest::newRow("top takes a fresh value") << QList<double> { 2, 3, 4 } << 0 << 2 << QList<double> { 5, 3, 4 };
    QTest::newRow("top on the highest") << QList<double> { 2, 3, 4 } << 2 << 2 << QList<double> { 2, 3, 4 };
    QTest::newRow("bottom below a gap") << QList<double> { 5, 10 } << 1 << 3 << QList<double> { 5, 4 };
    QTest::newRow("bottom walks until a gap") << QList<double> { 2, 3, 7, 10 } << 3 << 3 << QList<double> { 3, 4, 7, 2 };
    QTest::newRow("bottom walks up to the item") << QList<double> { 2, 3, 4, 10 } << 3 << 3
                                                 << QList<double> { 3, 4, 10, 2 };
    QTest::newRow("bottom on the lowest") << QList<double> { 2, 3, 4 } << 0 << 3 << QList<double> { 2, 3, 4 };
}

void tst_ZuZLayerController::moves()
{
    QFETCH(QList<double>, start);
    QFETCH(int, index);
    QFETCH(int, destination);
    QFETCH(QList<double>, end);
    Band band;
    for (double z : start)
        band.add(3, z);
    // Added last, so the indexes of the row still point at the right items, and its -5 is expected
    // at the end of the list.
    band.add(2, -5); // another layer is never touched
    QGraphicsItem *item = band.items.at(index);
    const double result = band.controller.changeZLevelTo(item, ZuZLayerController::moveDestination(destination));
    QCOMPARE(result, end.at(index));
    QCOMPARE(band.stored(), end + QList<double> { -5 });
    // The real z value and the copy in role 3 have to change together, also for neighbours that
    // were shifted.
    for (QGraphicsItem *each : qAsConst(band.items))
        QCOMPARE(each->zValue(), each->data(3).toDouble());
}

// The second item has the same z value but another layer, so it does not count as a neighbour. The
// call returns the unchanged value and says why.
void tst_ZuZLayerController::onlyItemInLayer()
{
    Band band;
    QGraphicsItem *item = band.add(3, 7);
    band.add(2, 7);
    testsupport::MessageCapture debug;
    QCOMPARE(band.controller.changeZLevelTo(item, ZuZLayerController::top), 7.0);
    QCOMPARE(debug.lines(QtDebugMsg), QStringList { "only one item exists in layer. Have nothing to change" });
    QCOMPARE(item->zValue(), 7.0);
}

// This item has a z value but was never given a layer. The move is refused with the error number,
// and the value 9 stays.
void tst_ZuZLayerController::unsetLayerIsAnError()
{
    Band band;
    band.add(3, 2);
    auto *item = new QGraphicsRectItem;
    ZuGraphicsItem::assignZValue(item, 9);
    band.scene.addItem(item);
    testsupport::MessageCapture debug;
    QCOMPARE(band.controller.changeZLevelTo(item, ZuZLayerController::up), -20000001.0);
    QCOMPARE(debug.lines(QtDebugMsg),
             QStringList { "item's layer is out of the scope. Can't implement z-layer changing operation" });
    QCOMPARE(item->zValue(), 9.0);
}

// Both layers start at the same value because each counts for itself within the same range. Moves
// still look at one layer only: going up from 1001001, the item swaps with 1001003 and passes over
// 1001002, which belongs to layer 11.
void tst_ZuZLayerController::layersSevenAndElevenShareABand()
{
    Band band;
    const double seven = band.controller.generateZLevel(itemLayerType::Layer7);
    const double eleven = band.controller.generateZLevel(itemLayerType::Layer11);
    QCOMPARE(seven, eleven);
    QGraphicsItem *a = band.add(7, 1001001);
    band.add(7, 1001003);
    QGraphicsItem *other = band.add(11, 1001002);
    band.controller.changeZLevelTo(a, ZuZLayerController::up);
    QCOMPARE(band.stored(), (QList<double> { 1001003, 1001001, 1001002 }));
    QCOMPARE(other->zValue(), 1001002.0);
}

// Pins the exact text logged by a swap, including the double space: 3 is the neighbour's value and
// 2 the item's own before the exchange.
void tst_ZuZLayerController::debugListing()
{
    Band band;
    QGraphicsItem *item = band.add(3, 2);
    band.add(3, 3);
    testsupport::MessageCapture debug;
    band.controller.changeZLevelTo(item, ZuZLayerController::up);
    QCOMPARE(debug.lines(QtDebugMsg), (QStringList { "item data zvalue=  2", "marked value 3.000000", "current value 2" }));
}

QTEST_MAIN(tst_ZuZLayerController)
#include "tst_zuzlayercontroller.moc"
