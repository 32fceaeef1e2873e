/*
 * Checks the base that board items share: static readers that answer from an item's data roles,
 * the export of common attributes to a map and to XML, and the way back in. decorate() puts known
 * values on one item, an export and import carry them to a second, and compareCommon() looks for
 * the same values there, so the two helpers must change together. Slots with a _data partner run
 * once per row of its table. The last cases cover removal, the copy and move of saved data, and a
 * tool's registration with a scene.
 */
#include "zutestitems.h"

#include <zuqtconvert.h>

#include <QDomDocument>
#include <QFile>
#include <QtTest>

namespace {

const QUuid kUuid("{01234567-89ab-cdef-0123-456789abcdef}");

// An item with every common attribute away from its default.
void decorate(TestRectItem &item)
{
    // A fixed uuid keeps the XML export the same on each run, which the comparison with a stored
    // file depends on.
    item.setUuid(kUuid);
    item.setPos(12.5, -3);
    item.setZValue(4.5);
    item.setTransform(QTransform::fromScale(2, 0.5));
    item.setFlag(QGraphicsItem::ItemIsMovable, true);
    item.setFlag(QGraphicsItem::ItemIsSelectable, true);
    // Goes in as the number -1000, yet compareCommon() expects true here after an import, so this
    // role keeps its meaning but not its type.
    item.setData(0, -1000);
    item.setData(1, true);
}

// A failed check returns from this helper only. The calling slot goes on with its next line,
// although the test is already marked as failed.
void compareCommon(const TestRectItem &restored)
{
    QCOMPARE(restored.pos(), QPointF(12.5, -3));
    QCOMPARE(restored.zValue(), 4.5);
    QCOMPARE(restored.transform(), QTransform::fromScale(2, 0.5));
    QVERIFY(restored.flags() & QGraphicsItem::ItemIsMovable);
    QVERIFY(restored.flags() & QGraphicsItem::ItemIsSelectable);
    QCOMPARE(restored.data(0), QVariant(true)); // the display state comes back as a bool
    QCOMPARE(restored.data(1), QVariant(true));
}

} // namespace

// A Q_OBJECT class inside a .cpp file needs the .moc include at the end of the file, or its
// meta-object code is not built.
class tst_ZuGraphicsItem : public QObject
{
    Q_OBJECT
private slots:
    void roleReaders_data();
    void roleReaders();
    void ownUuid_data();
    void ownUuid();
    void mapExportHasSevenKeys();
    void mapRoundTrip();
    void missingZValueGivesZero();
    void xmlExportEqualsGolden();
    void xmlRoundTrip();
    void removeWithoutDelegate();
    void saveDataItemMove();
    void toolRegistersWithItsScene();
};

void tst_ZuGraphicsItem::roleReaders_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("expected");
    // An invalid QVariant stands for a role that was never written; roleReaders() then skips
    // setData().
    QTest::newRow("locked unset") << 1 << QVariant() << false;
    QTest::newRow("locked") << 1 << QVariant(true) << true;
    QTest::newRow("flippable") << 6 << QVariant(true) << true;
    QTest::newRow("rotatable as int") << 7 << QVariant(1) << true;
    QTest::newRow("can select unset") << 10 << QVariant() << false;
    QTest::newRow("can mouse") << 11 << QVariant(true) << true;
    QTest::newRow("selected move unset") << 13 << QVariant() << false;
    QTest::newRow("selected move false") << 13 << QVariant(false) << false;
    QTest::newRow("selected move") << 13 << QVariant(true) << true;
    QTest::newRow("not selected move") << 14 << QVariant(true) << true;
    // Both rows for role 12 expect true: neither an unset role nor a stored false makes this
    // reader say no, unlike role 13 above.
    QTest::newRow("multiple selected unset") << 12 << QVariant() << true;
    QTest::newRow("multiple selected false") << 12 << QVariant(false) << true;
}

void tst_ZuGraphicsItem::roleReaders()
{
    QFETCH(int, role);
    QFETCH(QVariant, value);
    QFETCH(bool, expected);
    QGraphicsRectItem item;
    if (value.isValid())
        item.setData(role, value);
    // The readers are static and share one signature, so a plain function pointer can hold any of
    // them. A row with a new role needs its own case, because the pointer stays null otherwise.
    bool (*reader)(QGraphicsItem *) = nullptr;
    switch (role) {
    case 1: reader = &ZuGraphicsItem::isLocked; break;
    case 6: reader = &ZuGraphicsItem::isFlippable; break;
    case 7: reader = &ZuGraphicsItem::isRotatable; break;
    case 10: reader = &ZuGraphicsItem::isCanSelect; break;
    case 11: reader = &ZuGraphicsItem::isCanMouse; break;
    case 12: reader = &ZuGraphicsItem::isMultipleSelected; break;
    case 13: reader = &ZuGraphicsItem::isCanSelectedMove; break;
    case 14: reader = &ZuGraphicsItem::isCanNoSelectedMove; break;
    }
    QCOMPARE(reader(&item), expected);
}

void tst_ZuGraphicsItem::ownUuid_data()
{
    QTest::addColumn<QVariant>("role5");
    QTest::addColumn<QUuid>("expected");
    // An unset role and the text of a null uuid must both give a null QUuid.
    QTest::newRow("unset") << QVariant() << QUuid();
    QTest::newRow("null uuid text") << QVariant(QUuid().toString()) << QUuid();
    QTest::newRow("with braces") << QVariant(kUuid.toString()) << kUuid;
    QTest::newRow("without braces") << QVariant(kUuid.toString(QUuid::WithoutBraces)) << kUuid;
}

void tst_ZuGraphicsItem::ownUuid()
{
    QFETCH(QVariant, role5);
    QFETCH(QUuid, expected);
    QGraphicsRectItem item;
    if (role5.isValid())
        item.setData(5, role5);
    QCOMPARE(ZuGraphicsItem::getOwnUuid(&item), expected);
}

void tst_ZuGraphicsItem::mapExportHasSevenKeys()
{
    TestRectItem item;
    decorate(item);
    const QVariantMap map = item.getBaseExportData();
    // QVariantMap sorts by key, so the expected list is alphabetical and a new key belongs at its
    // sorted place. The uuid is not among the keys; it travels in the XML only.
    QCOMPARE(map.keys(), (QStringList { "layerType", "locked", "movable", "pos", "selectable", "transform", "zValue" }));
    QCOMPARE(map.value("zValue"), QVariant("4.5"));
    QCOMPARE(map.value("pos"), QVariant("12.5,-3"));
    // The nine matrix cells row by row: scaling by 2 and 0.5 gives 2,0,0 then 0,0.5,0 then 0,0,1.
    QCOMPARE(map.value("transform"), QVariant("2,0,0,0,0.5,0,0,0,1"));
}

void tst_ZuGraphicsItem::mapRoundTrip()
{
    TestRectItem item;
    decorate(item);
    item.setData(3, 99.0);
    TestRectItem restored;
    // Cleared first, so the flag check in compareCommon() passes only if the import sets it again.
    restored.setFlag(QGraphicsItem::ItemIsSelectable, false);
    restored.importBaseData(item.getBaseExportData());
    compareCommon(restored);
    QVERIFY(!restored.data(3).isValid()); // role 3 is left to the page
}

void tst_ZuGraphicsItem::missingZValueGivesZero()
{
    TestRectItem item;
    decorate(item);
    QVariantMap map = item.getBaseExportData();
    map.remove("zValue");
    TestRectItem restored;
    // Starts at 7 to show that the import writes 0 itself and does not keep the old value.
    restored.setZValue(7);
    restored.importBaseData(map);
    QCOMPARE(restored.zValue(), 0.0);
    QCOMPARE(restored.pos(), QPointF(12.5, -3));
}

void tst_ZuGraphicsItem::xmlExportEqualsGolden()
{
    TestRectItem item;
    decorate(item);
    QDomDocument doc;
    QDomElement root = doc.createElement("item");
    doc.appendChild(root);
    item.exportBaseXml(&doc, &root);
    QFile golden(QFINDTESTDATA("data/baseitem.xml"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    // The one-space indentation is part of the comparison, and the file is opened without the Text
    // flag, so its line ends count too.
    QCOMPARE(doc.toString(1), QString::fromUtf8(golden.readAll()));
    const QString id = root.attribute("id");
    QVERIFY(!id.contains('{') && !id.contains('}'));
    // 32 hex digits and 4 hyphens make 36; braces would make it 38.
    QCOMPARE(id.size(), 36);
}

void tst_ZuGraphicsItem::xmlRoundTrip()
{
    TestRectItem item;
    decorate(item);
    QDomDocument doc;
    QDomElement root = doc.createElement("item");
    doc.appendChild(root);
    item.exportBaseXml(&doc, &root);

    QDomDocument reread;
    // Parsed again from text, so the import sees only what survives being written out.
    QVERIFY(reread.setContent(doc.toString()));
    QDomElement element = reread.documentElement();
    TestRectItem restored;
    restored.importBaseXml(&reread, &element);
    compareCommon(restored);
    QCOMPARE(restored.uuid(), kUuid);
    QCOMPARE(restored.data(3).toDouble(), 4.5); // the imported z becomes the assigned z
}

void tst_ZuGraphicsItem::removeWithoutDelegate()
{
    ZuCoreGraphicsScene scene;
    auto *item = new TestRectItem;
    item->setDelegate(nullptr);
    scene.addItem(item);
    item->remove(true); // ignored
    QCOMPARE(item->scene(), &scene);
}

void tst_ZuGraphicsItem::saveDataItemMove()
{
    ZuSaveDataItem source("u", 65550, "Strokes", { { "k", 1 } });
    ZuSaveDataItem copy(source);
    QCOMPARE(copy.data, source.data);
    ZuSaveDataItem moved(std::move(source));
    QCOMPARE(moved.data.value("k"), QVariant(1));
    // The moved-from object is read on purpose: its map must be empty, which shows that the data
    // was handed on and not copied.
    QVERIFY(source.data.isEmpty());
    ZuSaveDataItem assigned;
    QCOMPARE(assigned.type, 0);
    assigned = std::move(moved);
    QVERIFY(moved.data.isEmpty());
    QCOMPARE(assigned.name, QString("Strokes"));
}

void tst_ZuGraphicsItem::toolRegistersWithItsScene()
{
    ZuCoreGraphicsScene scene;
    RecordingTool tool;
    tool.currentSceneChanged(&scene);
    // The same scene a second time must not register the tool twice; the list below holds it once.
    tool.currentSceneChanged(&scene);
    QCOMPARE(tool.scene(), &scene);
    QCOMPARE(scene.objectList(), QList<ZuObjectCore *> { &tool });
}

QTEST_MAIN(tst_ZuGraphicsItem)
#include "tst_zugraphicsitem.moc"
