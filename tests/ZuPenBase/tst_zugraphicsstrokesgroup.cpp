// The strokes group: colour rule, map and XML forms, the snapshot record and the deep copy.
#include <zugraphicsitemdelegate.h>
#include <zugraphicspolygonitem.h>
#include <zugraphicsstroke.h>
#include <zugraphicsstrokesgroup.h>
#include <zuqtconvert.h>

#include <QDomDocument>
#include <QJsonDocument>
#include <QPen>
#include <QtTest>

namespace {

// Builds groups of three pieces and sends them through the map form, the XML form, the snapshot
// record and the deep copy, then compares the result with the source or with a stored golden file.
// The fixed uuid lets the XML be compared from run to run. fillThree() supplies the common content
// and addPiece() links each piece to its stroke, group, list and parent, since the exports and
// copies read those links. The two import forms differ on purpose in what they expect: the map
// gives every piece the group's colour, the XML keeps the brush of each piece.
const QUuid kGroupUuid(QStringLiteral("{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}"));

// A group filled the way the stroke builder fills one: pieces listed in `items` and children.
void addPiece(ZuGraphicsStrokesGroup &group, const QPolygonF &polygon, const QPointF &point, ZuGraphicsStroke *stroke)
{
    auto *piece = new ZuGraphicsPolygonItem(polygon);
    piece->setFullPolygon(polygon);
    piece->setCorrespondingPoint(point);
    piece->setStroke(stroke);
    piece->setStrokesGroup(&group);
    // Listing and parenting are separate steps, and both are needed. A piece that is just a child
    // exports with index -1, as unlistedChildImportsFirst() shows. As a child it is also deleted
    // with the group, so nothing here frees it.
    group.items().append(piece);
    group.addToGroup(piece);
}

void fillThree(ZuGraphicsStrokesGroup &group)
{
    group.setUuid(kGroupUuid);
    // One stroke for all three pieces; it goes when the last of them is deleted.
    auto *stroke = new ZuGraphicsStroke;
    addPiece(group, QPolygonF({ { 0, 0 }, { 4, 0 }, { 4, 4 } }), { 1, 2 }, stroke);
    addPiece(group, QPolygonF({ { 2, 2 }, { 8, 2 }, { 8, 6 } }), { 3, 4 }, stroke);
    addPiece(group, QPolygonF({ { 5, 5 }, { 9, 5 }, { 9, 9 } }), { 5, 6 }, stroke);
    // Comes after the pieces are in, because setColor() passes the colour on to the listed ones.
    // With stylus 2 it is stored at half alpha.
    group.setColor(QColor(QStringLiteral("#FF3366")));
    group.setPenWidth(6);
    // Moves the pieces along, as they are already children of the group.
    group.setPos(10.5, -2);
}

QString golden(const QString &name, const QByteArray &produced)
{
    const QString path = QFINDTESTDATA("data") + QLatin1Char('/') + name;
    // Setting this variable, even to an empty value, rewrites the golden file from the current
    // output, so the comparison then passes whatever was produced. Look at the changed file before
    // keeping it.
    if (qEnvironmentVariableIsSet("ZU_WRITE_GOLDENS")) {
        // Lives in this inner block so that it is flushed and closed before the file is opened for
        // reading below.
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(produced);
    }
    QFile file(path);
    // An absent or unreadable golden file gives a null string, so the comparison fails instead of
    // being skipped.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

class tst_ZuGraphicsStrokesGroup : public QObject
{
    Q_OBJECT
private slots:
    void colourRule_data();
    void colourRule();
    void constructorKeepsColour();
    void mapImportRecolours();
    void xmlImportKeepsBrushes();
    void xmlEqualsGolden();
    void recordEqualsGolden();
    void emptyGroup();
    void unlistedChildImportsFirst();
    void deepCopySharesNewStroke();
    void delegateIsDeleteOnly();
};

void tst_ZuGraphicsStrokesGroup::colourRule_data()
{
    QTest::addColumn<int>("stylus");
    QTest::addColumn<QColor>("given");
    QTest::addColumn<QColor>("stored");
    QColor translucentRed(255, 0, 0, 40);
    QColor halfRed(255, 0, 0);
    // Set as a fraction because QColor keeps more than 8 bits of alpha: neither 127 nor 128 would
    // compare equal to 0.5.
    halfRed.setAlphaF(0.5);
    QTest::newRow("pen makes opaque") << 0 << translucentRed << QColor(255, 0, 0);
    QTest::newRow("highlighter halves") << 2 << QColor(255, 0, 0) << halfRed;
    // Alpha is set to one half, not multiplied by it: 40 becomes about 128, not 20.
    QTest::newRow("highlighter halves any alpha") << 2 << translucentRed << halfRed;
    // Qt::transparent is black with alpha 0, so without this exception the pen rule would turn it
    // into opaque black.
    QTest::newRow("pen keeps transparent") << 0 << QColor(Qt::transparent) << QColor(Qt::transparent);
    QTest::newRow("highlighter keeps transparent") << 2 << QColor(Qt::transparent) << QColor(Qt::transparent);
}

void tst_ZuGraphicsStrokesGroup::colourRule()
{
    QFETCH(int, stylus);
    QFETCH(QColor, given);
    QFETCH(QColor, stored);
    ZuGraphicsStrokesGroup group(Qt::white, stylus);
    auto *stroke = new ZuGraphicsStroke;
    addPiece(group, QPolygonF({ { 0, 0 }, { 4, 0 }, { 4, 4 } }), {}, stroke);
    group.setColor(given);
    // The colour is held by the group, by the piece and in the brush that paints it, and the three
    // must agree.
    QCOMPARE(group.color(), stored);
    QCOMPARE(group.items().first()->color(), stored);
    QCOMPARE(group.items().first()->brush().color(), stored);
}

void tst_ZuGraphicsStrokesGroup::constructorKeepsColour()
{
    ZuGraphicsStrokesGroup group(Qt::red, 2);
    // Stylus 2 would get half alpha from setColor(), yet red is still opaque here.
    QCOMPARE(group.color(), QColor(Qt::red)); // no alpha rule until setColor
    // QGraphicsItem::UserType is 65536, so this is UserType + 14.
    QCOMPARE(group.type(), 65550);
    QCOMPARE(group.data(0).toInt(), -1000);
    QCOMPARE(group.data(4).toInt(), 3);
    QCOMPARE(group.data(5).toUuid(), group.uuid());
    QCOMPARE(group.penWidth(), 2);
}

void tst_ZuGraphicsStrokesGroup::mapImportRecolours()
{
    ZuGraphicsStrokesGroup source(Qt::white, 2);
    fillThree(source);
    QVariantMap map = source.exportItem();
    QStringList keys = map.keys();
    keys.sort();
    QCOMPARE(keys,
        (QStringList { "color", "layerType", "locked", "movable", "polygons", "pos", "selectable", "transform",
            "zValue" })); // the seven common keys, then the group's two
    QVERIFY(!map.contains(QStringLiteral("width")) && !map.contains(QStringLiteral("type")));
    // A piece painted differently on the way still takes the group's colour on import.
    QVariantList polygons = map.value(QStringLiteral("polygons")).toList();
    QCOMPARE(polygons.size(), 3);
    // toList() and toMap() return copies, so the changed brush has to be put back into the list,
    // and the list into the map, or the import would see the old one.
    QVariantMap second = polygons.at(1).toMap();
    second.insert(QStringLiteral("brush"), QVariant::fromValue(QBrush(Qt::green)));
    polygons[1] = second;
    map.insert(QStringLiteral("polygons"), polygons);

    ZuGraphicsStrokesGroup imported(Qt::white, 2);
    imported.importItem(map);
    QCOMPARE(imported.items().size(), 3);
    for (ZuGraphicsPolygonItem *piece : imported.items()) {
        QCOMPARE(piece->brush().color(), source.color());
        QCOMPARE(piece->strokesGroup(), &imported);
        // All imported pieces share one stroke, so it lives until the last of them is gone.
        QCOMPARE(piece->stroke(), imported.items().first()->stroke());
    }
    QCOMPARE(imported.items().at(2)->polygon(), source.items().at(2)->polygon());
    QCOMPARE(imported.pos(), QPointF(10.5, -2));
}

void tst_ZuGraphicsStrokesGroup::xmlImportKeepsBrushes()
{
    ZuGraphicsStrokesGroup source(Qt::white, 0);
    fillThree(source);
    // Colours this piece alone, after the group's colour was handed out, so group and piece now
    // differ.
    source.items().at(1)->setColor(Qt::green);
    QDomDocument doc;
    QDomElement element = doc.createElement(QStringLiteral("strokesGroup"));
    doc.appendChild(element);
    source.exportItemXml(&doc, &element, QString());

    ZuGraphicsStrokesGroup imported(Qt::white, 0);
    imported.importItemXml(&doc, &element, QString());
    QCOMPARE(imported.items().size(), 3);
    QCOMPARE(imported.color(), source.color());
    QCOMPARE(imported.items().at(0)->brush().color(), source.color());
    QCOMPARE(imported.items().at(1)->brush().color(), QColor(Qt::green));
    QCOMPARE(imported.items().at(1)->fullPolygon(), source.items().at(1)->fullPolygon());
    QCOMPARE(imported.stylus(), 0);
    // Uuid and stylus travel in the XML; neither is among the keys of the map form.
    QCOMPARE(imported.uuid(), kGroupUuid);
}

void tst_ZuGraphicsStrokesGroup::xmlEqualsGolden()
{
    ZuGraphicsStrokesGroup group(Qt::white, 2);
    fillThree(group);
    QDomDocument doc;
    QDomElement element = doc.createElement(QStringLiteral("strokesGroup"));
    doc.appendChild(element);
    group.exportItemXml(&doc, &element, QStringLiteral("ignored"));
    // The indent of 1 is part of the golden text, so changing it breaks the comparison.
    const QString produced = doc.toString(1);
    QCOMPARE(produced, golden(QStringLiteral("strokesgroup.xml"), produced.toUtf8()));
    QVERIFY(!produced.contains(QLatin1String("<width")));
}

void tst_ZuGraphicsStrokesGroup::recordEqualsGolden()
{
    ZuGraphicsStrokesGroup group(Qt::white, 2);
    fillThree(group);
    group.setZValue(1234.5);
    // Filled in before the call to show that the record is added to, not replaced.
    QJsonObject record { { QStringLiteral("messageid"), QStringLiteral("kept") } };
    group.setSnaphotData(record);
    // These are the corresponding points given to addPiece(), in list order, not the group's own
    // position (10.5, -2).
    QCOMPARE(record.value(QStringLiteral("pos")).toString(), QStringLiteral("1,2;3,4;5,6"));
    QCOMPARE(record.value(QStringLiteral("messageid")).toString(), QStringLiteral("kept"));
    const QByteArray produced = QJsonDocument(record).toJson(QJsonDocument::Indented);
    QCOMPARE(QString::fromUtf8(produced), golden(QStringLiteral("strokesgroup_record.json"), produced));
}

void tst_ZuGraphicsStrokesGroup::emptyGroup()
{
    ZuGraphicsStrokesGroup group;
    QVERIFY(group.exportItem().value(QStringLiteral("polygons")).toList().isEmpty());
    QJsonObject record;
    group.setSnaphotData(record);
    QCOMPARE(record.value(QStringLiteral("pos")).toString(), QString());
    // The default of -1 tells a missing key, or one that isn't a number, from a stored 0.
    QCOMPARE(record.value(QStringLiteral("firstY")).toInt(-1), 0);
    QCOMPARE(record.value(QStringLiteral("width")).toInt(), 2);
}

void tst_ZuGraphicsStrokesGroup::unlistedChildImportsFirst()
{
    ZuGraphicsStrokesGroup source(Qt::white, 0);
    fillThree(source);
    auto *stray = new ZuGraphicsPolygonItem(QPolygonF({ { 7, 7 }, { 8, 7 }, { 8, 8 } }));
    source.addToGroup(stray); // a child, not listed
    const QVariantList polygons = source.exportItem().value(QStringLiteral("polygons")).toList();
    // The stray is exported last but with index -1.
    QCOMPARE(polygons.last().toMap().value(QStringLiteral("index")).toInt(), -1);
    ZuGraphicsStrokesGroup imported;
    imported.importItem(source.exportItem());
    QCOMPARE(imported.items().size(), 4);
    // Import goes by index, not by place in the exported list: -1 comes before 0, 1 and 2. The
    // stray is also a listed piece from now on, which makes four.
    QCOMPARE(imported.items().first()->polygon(), stray->polygon());
}

void tst_ZuGraphicsStrokesGroup::deepCopySharesNewStroke()
{
    ZuGraphicsStrokesGroup group(Qt::white, 2);
    fillThree(group);
    group.setTransform(QTransform().rotate(30));
    group.setZValue(77);
    std::unique_ptr<ZuItem> copy(group.deepCopy());
    auto *copied = dynamic_cast<ZuGraphicsStrokesGroup *>(copy.get());
    QVERIFY(copied);
    QCOMPARE(copied->color(), group.color());
    QCOMPARE(copied->stylus(), 2);
    // fillThree() set 6, but the copy has 2, the width a new group starts with; the map leaves the
    // width out too.
    QCOMPARE(copied->penWidth(), 2);
    // Position and transform stay separate here, whereas the copy of a single piece takes its
    // position into the transform.
    QCOMPARE(copied->pos(), group.pos());
    QCOMPARE(copied->transform(), group.transform());
    QCOMPARE(copied->zValue(), 77.0);
    QCOMPARE(copied->items().size(), 3);
    ZuGraphicsStroke *stroke = copied->items().first()->stroke();
    // The copied pieces need a stroke of their own, so that deleting either group leaves the
    // other's stroke alone.
    QVERIFY(stroke && stroke != group.items().first()->stroke());
    for (ZuGraphicsPolygonItem *piece : copied->items()) {
        QCOMPARE(piece->stroke(), stroke);
        QCOMPARE(piece->parentItem(), copied);
        QCOMPARE(piece->strokesGroup(), copied);
    }
    // The copy lies where the original does.
    QCOMPARE(copied->items().at(1)->sceneBoundingRect(), group.items().at(1)->sceneBoundingRect());
    QCOMPARE(group.pos(), QPointF(10.5, -2));
}

void tst_ZuGraphicsStrokesGroup::delegateIsDeleteOnly()
{
    ZuGraphicsStrokesGroup group;
    QVERIFY(group.delegate());
    // Compares the whole value and not just one bit, so any further flag makes this fail.
    QCOMPARE(group.delegate()->zuflags(), 0x1000);
    QCOMPARE(group.delegate()->parent(), &group);
}

QTEST_MAIN(tst_ZuGraphicsStrokesGroup)
#include "tst_zugraphicsstrokesgroup.moc"
