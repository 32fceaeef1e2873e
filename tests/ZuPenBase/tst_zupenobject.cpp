// The stroke builder and its eraser on a real page, with and without a view.
#include <zugraphicspolygonitem.h>
#include <zugraphicsscene.h>
#include <zugraphicsstroke.h>
#include <zugraphicsstrokesgroup.h>
#include <zupenobject.h>
#include <zuqtconvert.h>

#include <QGraphicsView>
#include <QPainter>
#include <QtTest>

namespace {

// Without a sort order the page lists the topmost item first, so with several strokes the first
// entry is not the one drawn first.
QList<ZuGraphicsStrokesGroup *> groupsOn(QGraphicsScene &page)
{
    QList<ZuGraphicsStrokesGroup *> groups;
    for (QGraphicsItem *item : page.items())
        if (auto *group = dynamic_cast<ZuGraphicsStrokesGroup *>(item))
            groups.append(group);
    return groups;
}

// Counts the pieces marked as temporary under data key -2. Each comparison adds 0 or 1.
int tempPiecesOn(QGraphicsScene &page)
{
    int count = 0;
    for (QGraphicsItem *item : page.items())
        count += item->data(-2).toString() == QLatin1String("temp_item");
    return count;
}

// Pieces on the page outside any group: those of open strokes (temporary pieces excluded).
int loosePiecesOn(QGraphicsScene &page)
{
    int count = 0;
    for (QGraphicsItem *item : page.items()) {
        auto *piece = dynamic_cast<ZuGraphicsPolygonItem *>(item);
        // Finished pieces are children of their group, so having no parent marks a piece as part
        // of an open stroke. A failed cast ends the test before the pointer is used.
        count += piece && !piece->parentItem() && item->data(-2).toString() != QLatin1String("temp_item");
    }
    return count;
}

// Draws a whole stroke with the pen's current settings and returns its group, or null if none was
// made. The list must hold at least one point and the pen must have a scene. One point gives a
// press and a release without moves.
ZuGraphicsStrokesGroup *drawLine(ZuPenObject &pen, const QList<QPointF> &points, int touchId = -1)
{
    QJsonObject record;
    const QUuid uuid = QUuid::createUuid();
    pen.inputDevicePress(points.first(), uuid, touchId);
    for (int i = 1; i < points.size(); ++i)
        pen.inputDeviceMove(points.at(i), uuid, touchId);
    pen.inputDeviceRelease(uuid, record, touchId);
    // The page may hold other strokes, so the group is looked up by the uuid made for this one.
    for (QGraphicsItem *item : pen.scene()->items())
        if (auto *group = dynamic_cast<ZuGraphicsStrokesGroup *>(item))
            if (group->uuid() == uuid)
                return group;
    return nullptr;
}

} // namespace

class tst_ZuPenObject : public QObject
{
    Q_OBJECT
private slots:
    void pressReleaseLeavesOneDisc();
    void newPieceOnceDistancePassesTen();
    void translucentStrokePaintsOnce();
    void rebuildKeepsSubUnitSteps();
    void releaseOfUnknownIdLogsKeys();
    void secondPressOnIdFinishesOldStroke();
    void eraseWholeGroup();
    void eraserWidthInSceneUnits();
    void openStrokesNeverErased();
    void secondFingerWaits();
    void areaEraseDiscardsOpenStrokes();
    void eraserCursorShared();
};

void tst_ZuPenObject::pressReleaseLeavesOneDisc()
{
    ZuGraphicsScene page;
    ZuPenObject pen;
    pen.setScene(&page);
    QJsonObject record;
    const QUuid uuid = QUuid::createUuid();
    QVERIFY(pen.inputDevicePress({ 100, 100 }, uuid, -1));
    // The press leaves a temporary piece on the page until the stroke is finished. If the release
    // did not remove it, it would stay behind outside the group.
    QCOMPARE(tempPiecesOn(page), 1);
    QVERIFY(pen.inputDeviceRelease(uuid, record, -1));
    QCOMPARE(tempPiecesOn(page), 0);
    const QList<ZuGraphicsStrokesGroup *> groups = groupsOn(page);
    QCOMPARE(groups.size(), 1);
    ZuGraphicsStrokesGroup *group = groups.first();
    QCOMPARE(group->uuid(), uuid);
    QCOMPARE(group->items().size(), 1);
    const QRectF disc = group->items().first()->polygon().boundingRect();
    // With the default width of 10, a stroke without moves is a round dot centred on the point
    // pressed.
    QVERIFY(qAbs(disc.width() - 10) < 0.05 && qAbs(disc.height() - 10) < 0.05);
    QVERIFY(qAbs(disc.center().x() - 100) < 0.05 && qAbs(disc.center().y() - 100) < 0.05);
    QCOMPARE(group->items().first()->strokesGroup(), group);
    // Written after the page gave the group its z value.
    QVERIFY(group->zValue() != 0);
    // The record holds the z value as text with six significant digits, so the comparison uses the
    // same format.
    QCOMPARE(record.value("zValue").toString(), QString::number(group->zValue(), 'g', 6));
    QCOMPARE(record.value("dataid").toString(), uuid.toString(QUuid::WithoutBraces));
    QCOMPARE(record.value("pos").toString(), QStringLiteral("100,100"));
    QCOMPARE(record.value("width").toInt(), 10);
    QCOMPARE(record.value("color").toString(), ZuQtConvert::colorToString(QColor("#FFFFFF")));
}

void tst_ZuPenObject::newPieceOnceDistancePassesTen()
{
    ZuGraphicsScene page;
    ZuPenObject pen;
    pen.setScene(&page);
    const QUuid uuid = QUuid::createUuid();
    pen.inputDevicePress({ 0, 0 }, uuid, 5);
    pen.inputDeviceMove({ 4, 0 }, uuid, 5); // summed 4
    QCOMPARE(loosePiecesOn(page), 1);
    pen.inputDeviceMove({ 8, 0 }, uuid, 5); // 4 + 8, measured from the first point again
    // From 4 to 8 is a step of only 4. Adding step lengths would give 8 and no new piece;
    // measuring both points from the first gives 4 + 8 = 12, which is past ten.
    QCOMPARE(loosePiecesOn(page), 2);
    QJsonObject record;
    pen.inputDeviceRelease(uuid, record, 5);
    ZuGraphicsStrokesGroup *group = groupsOn(page).value(0);
    QVERIFY(group);
    QCOMPARE(group->items().size(), 2); // the stretch after the last piece stays out
    // Only points at which a piece was made are recorded, so (4,0) does not appear.
    QCOMPARE(record.value("pos").toString(), QStringLiteral("0,0;8,0"));
}

// A half transparent stroke is made of overlapping pieces. Painting them one by one would darken
// each overlap, so the group has to paint them as a single shape.
void tst_ZuPenObject::translucentStrokePaintsOnce()
{
    ZuGraphicsScene page;
    page.setSceneRect(0, 0, 200, 200);
    ZuPenObject pen;
    pen.setScene(&page);
    pen.setStylus(2);
    pen.setMarkerWidth(20);
    // A loop that crosses its own start.
    QList<QPointF> loop;
    // The angle runs through 1.2 turns while the loop sinks by one unit per point. Point 10 lies
    // near (147.6,125.5) and point 40 near (147.6,124.5), so a stroke 20 wide covers itself there.
    for (int i = 0; i <= 40; ++i) {
        const double t = i / 40.0 * 2 * M_PI * 1.2;
        loop.append({ 100 + 50 * std::sin(t), 100 - 50 * std::cos(t) + i });
    }
    loop.prepend({ 100, 20 });
    QVERIFY(drawLine(pen, loop));
    QImage image(200, 200, QImage::Format_ARGB32);
    // Black has no red of its own, so the red channel shows only what the stroke added.
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        page.render(&painter, QRectF(0, 0, 200, 200), QRectF(0, 0, 200, 200));
    }
    // Over black, one coat of #F8E71C at alpha 0.5 gives red 124; a second coat would give 186.
    int maxRed = 0;
    int coated = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int red = qRed(image.pixel(x, y));
            maxRed = qMax(maxRed, red);
            // 100 is below the 124 of a single coat, so fully covered pixels count and faint edges
            // do not.
            coated += red > 100;
        }
    // Without this, a page on which nothing was painted would pass the next check with a red of 0.
    QVERIFY(coated > 1000);
    // 150 lies between one coat at 124 and two at 186.
    QVERIFY2(maxRed < 150, qPrintable(QString::number(maxRed)));
}

void tst_ZuPenObject::rebuildKeepsSubUnitSteps()
{
    QList<QPointF> jitter;
    jitter.append({ 0, 0 });
    for (int i = 0; i < 13; ++i) // each 0.9 from the first point, where every distance is measured
        jitter.append({ 0.9 * std::cos(i * 0.4), 0.9 * std::sin(i * 0.4) });
    ZuGraphicsScene page;
    ZuPenObject pen;
    pen.setScene(&page);
    ZuGraphicsStrokesGroup *rebuilt = pen.strokesGroupFromPoints(jitter);
    QVERIFY(rebuilt);
    // A rebuild cuts each distance to a whole number before adding it. Here 0.9 always becomes 0,
    // so the sum never passes ten and only the first piece exists.
    QCOMPARE(rebuilt->items().size(), 1); // each step truncates to 0
    QCOMPARE(rebuilt->items().first()->strokesGroup(), rebuilt);
    ZuGraphicsStrokesGroup *live = drawLine(pen, jitter);
    QVERIFY(live);
    // Eleven steps give 9.9 and the twelfth gives 10.8, which makes the second piece. The last
    // point starts a new sum and adds none.
    QCOMPARE(live->items().size(), 2); // live sums keep fractions: 12 x 0.9 passes 10
    // No points give a null pointer and not an empty group, so callers have to check the result.
    QCOMPARE(pen.strokesGroupFromPoints({}), nullptr);
}

void tst_ZuPenObject::releaseOfUnknownIdLogsKeys()
{
    ZuGraphicsScene page;
    ZuPenObject pen;
    pen.setScene(&page);
    pen.inputDevicePress({ 0, 0 }, QUuid::createUuid(), 3);
    QJsonObject record;
    // Has to be announced before the call. The test also fails if this exact text never comes: it
    // lists the open id 3 and the released id 7.
    QTest::ignoreMessage(
        QtDebugMsg, "ZuPenObject::inputDeviceRelease warning: no stroke, no temp polygon item. keys: (3) key: 7");
    // A release for an unknown id counts as handled. It leaves the record empty and the stroke of
    // finger 3 open.
    QVERIFY(pen.inputDeviceRelease(QUuid::createUuid(), record, 7));
    QVERIFY(record.isEmpty());
    QVERIFY(pen.hasOpenStroke(3));
}

void tst_ZuPenObject::secondPressOnIdFinishesOldStroke()
{
    ZuGraphicsScene page;
    ZuPenObject pen;
    pen.setScene(&page);
    QList<QUuid> interrupted;
    // This listener only notes the uuid and does not end the stroke, which leaves that to the
    // builder.
    connect(&pen, &ZuPenObject::sig_openStrokeInterrupted, this,
        [&interrupted](int, const QUuid &uuid) { interrupted.append(uuid); });
    const QUuid first = QUuid::createUuid();
    pen.inputDevicePress({ 0, 0 }, first, 4);
    pen.inputDeviceMove({ 30, 0 }, first, 4);
    const QUuid second = QUuid::createUuid();
    pen.inputDevicePress({ 50, 50 }, second, 4);
    QCOMPARE(interrupted, QList<QUuid> { first });
    // Nobody finished it: the builder did, under its own uuid, with no loose pieces left.
    QCOMPARE(groupsOn(page).size(), 1);
    QCOMPARE(groupsOn(page).first()->uuid(), first);
    // The temporary piece and the loose one belong to the new stroke at (50,50); the old stroke's
    // pieces are now inside its group.
    QCOMPARE(tempPiecesOn(page), 1);
    QCOMPARE(loosePiecesOn(page), 1);
}

void tst_ZuPenObject::eraseWholeGroup()
{
    ZuGraphicsScene page;
    ZuPenObject pen;
    pen.setScene(&page);
    // The points are 11 apart, so each move passes ten and adds a piece to the one from the press.
    ZuGraphicsStrokesGroup *group = drawLine(pen, { { 0, 0 }, { 11, 0 }, { 22, 0 } });
    QVERIFY(group);
    QCOMPARE(group->items().size(), 3);
    const QString uuid = group->uuid().toString(QUuid::WithoutBraces);
    QSignalSpy erased(&pen, &ZuPenObject::sig_eraseItem);
    pen.setStylus(1);
    const QUuid eraser = QUuid::createUuid();
    QVERIFY(pen.inputDevicePress({ 11, -40 }, eraser, -1)); // the 30-wide disc reaches y -25
    QCOMPARE(group->QGraphicsItem::scene(), &page);
    // At y 40 the eraser covers 25 to 55 and the stroke only -5 to 5. The hit comes from the path
    // between the two points, so testing the disc at each point alone would miss the stroke.
    QVERIFY(pen.inputDeviceMove({ 11, 40 }, eraser, -1)); // x -4 .. 26 covers all three pieces
    // Erasing takes the group off the page but does not delete it, so the pointer can still be
    // read here.
    QCOMPARE(group->QGraphicsItem::scene(), nullptr);
    QVERIFY(groupsOn(page).isEmpty());
    // One entry per piece hit, not per group: three pieces give the same uuid three times. Whoever
    // reads the list must expect repeats.
    QCOMPARE(pen.erasedUuids(), (QStringList { uuid, uuid, uuid }));
    QCOMPARE(erased.size(), 3);
    for (const QList<QVariant> &args : erased)
        QCOMPARE(args.at(0).toString(), uuid);
    QJsonObject record;
    QVERIFY(pen.inputDeviceRelease(eraser, record, -1));
    QCOMPARE(pen.erasedUuids().size(), 3); // kept until the next press
    pen.inputDevicePress({ 500, 500 }, eraser, -1);
    QVERIFY(pen.erasedUuids().isEmpty());
}

void tst_ZuPenObject::eraserWidthInSceneUnits()
{
    ZuGraphicsScene page;
    page.setSceneRect(-100, -100, 200, 200);
    QGraphicsView view(&page);
    // At scale 2 the eraser's 30 view pixels are 15 scene units, a radius of 7.5. That reaches the
    // near disc, which starts at 7, but not the far one, which starts at 9.
    view.scale(2, 2);
    ZuPenObject pen;
    pen.setScene(&page);
    pen.setPenWidth(2);
    ZuGraphicsStrokesGroup *near = drawLine(pen, { { 0, 8 } }); // disc 7..9: inside radius 7.5
    ZuGraphicsStrokesGroup *far = drawLine(pen, { { 0, 10 } }); // disc 9..11: only a 30-unit eraser reaches it
    pen.setStylus(1);
    pen.setEraserWidth(30);
    pen.inputDevicePress({ 0, 0 }, QUuid::createUuid(), -1);
    QCOMPARE(near->QGraphicsItem::scene(), nullptr);
    QCOMPARE(far->QGraphicsItem::scene(), &page);
    QVERIFY(pen.eraserCursor());
    QCOMPARE(pen.eraserCursor()->width(), 30); // 15 scene units at scale 2
}

void tst_ZuPenObject::openStrokesNeverErased()
{
    ZuGraphicsScene page;
    // The open stroke belongs to another builder on the same page, so the eraser cannot rely on
    // its own list of open strokes to spare it.
    ZuPenObject drawer;
    drawer.setScene(&page);
    const QUuid open = QUuid::createUuid();
    drawer.inputDevicePress({ 0, 0 }, open, 1);
    drawer.inputDeviceMove({ 15, 0 }, open, 1);
    drawer.inputDeviceMove({ 30, 0 }, open, 1);
    const int before = page.items().size();
    ZuPenObject eraser;
    eraser.setScene(&page);
    eraser.setStylus(1);
    eraser.inputDevicePress({ -10, 0 }, QUuid::createUuid(), 2);
    // The path from x -10 to 40 runs over the whole stroke, whose points lie at 0, 15 and 30. The
    // count taken before includes the temporary piece.
    eraser.inputDeviceMove({ 40, 0 }, QUuid::createUuid(), 2);
    QCOMPARE(page.items().size(), before);
    QVERIFY(eraser.erasedUuids().isEmpty());
}

// Only one finger erases at a time. The first one down keeps that role until its release, even if
// another finger rests on a stroke.
void tst_ZuPenObject::secondFingerWaits()
{
    ZuGraphicsScene page;
    ZuPenObject pen;
    pen.setScene(&page);
    ZuGraphicsStrokesGroup *target = drawLine(pen, { { 100, 0 } });
    pen.setStylus(1);
    QSignalSpy erased(&pen, &ZuPenObject::sig_eraseItem);
    pen.inputDevicePress({ -200, -200 }, QUuid(), 1);
    // Exactly on the target, yet nothing may go, because finger 1 holds the eraser far away. The
    // uuids are null, so only the touch ids tell the two apart.
    pen.inputDevicePress({ 100, 0 }, QUuid(), 2);
    pen.inputDeviceMove({ 101, 0 }, QUuid(), 2);
    QCOMPARE(target->QGraphicsItem::scene(), &page);
    QJsonObject record;
    pen.inputDeviceRelease(QUuid(), record, 2); // ends nothing: finger 1 is the eraser
    pen.inputDeviceMove({ -190, -200 }, QUuid(), 1);
    QCOMPARE(target->QGraphicsItem::scene(), &page);
    pen.inputDeviceRelease(QUuid(), record, 1);
    // A move is enough to take over the eraser, with no new press, once finger 1 has released it.
    pen.inputDeviceMove({ 100, 1 }, QUuid(), 2); // now the only eraser
    QCOMPARE(target->QGraphicsItem::scene(), nullptr);
    QCOMPARE(erased.size(), 1);
}

void tst_ZuPenObject::areaEraseDiscardsOpenStrokes()
{
    ZuGraphicsScene page;
    page.setSceneRect(0, 0, 400, 400);
    QGraphicsView view(&page);
    view.resize(400, 400);
    ZuPenObject pen;
    pen.setScene(&page);
    // Both the finished dot at (300,300) and the open stroke near (10,10) lie outside the area
    // erased below. The dot stays; the open stroke is discarded wherever it lies.
    ZuGraphicsStrokesGroup *kept = drawLine(pen, { { 300, 300 } });
    const QUuid open = QUuid::createUuid();
    pen.inputDevicePress({ 10, 10 }, open, -1);
    pen.inputDeviceMove({ 40, 10 }, open, -1);
    QVERIFY(loosePiecesOn(page) > 0);
    pen.setEraseArea(QRectF(180, 180, 20, 20));
    QCOMPARE(loosePiecesOn(page), 0);
    QCOMPARE(tempPiecesOn(page), 0);
    QCOMPARE(groupsOn(page), QList<ZuGraphicsStrokesGroup *> { kept });
    QJsonObject record;
    // The stroke was thrown away, so its release has nothing to finish. New presses are refused as
    // well until setEndErase ends the area mode.
    QVERIFY(!pen.inputDeviceRelease(open, record, -1));
    QVERIFY(!pen.inputDevicePress({ 50, 50 }, open, -1));
    pen.setEndErase();
    QVERIFY(pen.inputDevicePress({ 50, 50 }, QUuid::createUuid(), -1));
}

void tst_ZuPenObject::eraserCursorShared()
{
    ZuGraphicsScene page;
    QGraphicsView view(&page);
    ZuPenObject first;
    ZuPenObject second;
    first.setScene(&page);
    second.setScene(&page);
    first.updateEraserCursor(true, { 0, 0 }, 30);
    second.updateEraserCursor(true, { 0, 0 }, 30);
    QVERIFY(first.eraserCursor());
    // Both builders work on the same view and must share one cursor widget. The viewport's
    // property holds it, which is how the second builder gets the first one's instead of adding
    // another.
    QCOMPARE(second.eraserCursor(), first.eraserCursor());
    QCOMPARE(first.eraserCursor()->objectName(), QStringLiteral("m_wdEraserCursor"));
    QCOMPARE(view.viewport()->property("EraserCursorWidget").value<QWidget *>(), first.eraserCursor());
    first.updateEraserCursor(false, { 0, 0 }, 30);
    // The view is never shown, so isVisible would be false in any case. isVisibleTo tells whether
    // the cursor itself was hidden.
    QVERIFY(!first.eraserCursor()->isVisibleTo(view.viewport()));
}

QTEST_MAIN(tst_ZuPenObject)
#include "tst_zupenobject.moc"
