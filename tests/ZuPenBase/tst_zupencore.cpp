// The pen tool: what it reports, touch strokes, remote replay and strokes rebuilt from records.
#include <zugraphicspolygonitem.h>
#include <zugraphicsscene.h>
#include <zugraphicsstrokesgroup.h>
#include <zupencore.h>
#include <zupenobject.h>

#include <QGraphicsView>
#include <QJsonArray>
#include <QtTest>

namespace {

// One report of the tool, kept by value so that it can be checked, or replayed into another tool,
// after the stroke has ended.
struct Sent
{
    QUuid stroke;
    int actionType = 0;
    QJsonObject json;
    // Empty for a press or a move. The release fills it, and the finished stroke's record carries
    // the same id.
    QString messageid;
};

// Records what the tool reports, in order.
struct Recorder
{
    // The lambdas hold a pointer to this recorder while the connections live as long as the tool.
    // So the recorder must stay at its address, and the tool must report nothing once the recorder
    // is gone.
    explicit Recorder(ZuPenCore &tool)
    {
        QObject::connect(&tool, &ZuPenCore::sig_sendRemoteData, &tool,
            [this](const QUuid &stroke, int type, const QJsonObject &json, const QString &id) {
                sent.append({ stroke, type, json, id });
            });
        // The signal hands over a reference to the tool's record. Appending copies it, so what the
        // tool does with the record afterwards does not reach the list.
        QObject::connect(
            &tool, &ZuPenCore::sig_penChanged, &tool, [this](QJsonObject &record) { records.append(record); });
        QObject::connect(
            &tool, &ZuPenCore::sig_removeItem, &tool, [this](const QStringList &uuids) { removed.append(uuids); });
    }
    QList<Sent> sent;
    QList<QJsonObject> records;
    QList<QStringList> removed;
};

// Lists the finished strokes from the bottom of the page upwards. The page also returns the pieces
// inside each group, and the cast drops those.
QList<ZuGraphicsStrokesGroup *> groupsOn(QGraphicsScene &page)
{
    QList<ZuGraphicsStrokesGroup *> groups;
    for (QGraphicsItem *item : page.items(Qt::AscendingOrder))
        if (auto *group = dynamic_cast<ZuGraphicsStrokesGroup *>(item))
            groups.append(group);
    return groups;
}

} // namespace

class tst_ZuPenCore : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test does not run a slot ending in _data as a test of its own; it fills the table from
    // which the slot without that ending is run once per row.
    void reportedObjects_data();
    void reportedObjects();
    void twoTouchStrokes();
    void pointerPressFinishesOpenPointerStroke();
    void remoteReplayEqualsLocal();
    void remoteHighlighterKeepsIds();
    void remoteEraserWidthFraction();
    void paintPen_data();
    void paintPen();
    void withoutRemoteNothingReported();
    void eraseScrollEndsTouchStrokes();
};

// Nine rows, three per tool, all describing the same input: press at (10,20), move to (30,40),
// release. Each row picks out one of the three reports.
void tst_ZuPenCore::reportedObjects_data()
{
    QTest::addColumn<int>("stylus");
    QTest::addColumn<int>("step"); // 0 press, 1 move, 2 release
    QTest::addColumn<int>("actionType");
    QTest::addColumn<QJsonObject>("expected"); // without "uuid"
    // The test sets neither the pen's colour nor any width, so white, 10 and the eraser's 30 are
    // what a new tool starts with. The id of -1 stands for the pointer, whose calls pass no touch
    // id.
    const QJsonObject pen { { "pen", true }, { "width", 10 }, { "color", "#ffffff" }, { "id", -1 } };
    const QJsonObject marker { { "pen", false }, { "width", 10 }, { "color", "#f8e71c" }, { "id", -1 } };
    const QJsonObject eraser { { "width", 30.0 }, { "id", -1 } };
    // The object comes in by value, so the insertions do not change the base that the other rows
    // share.
    auto with = [](QJsonObject o, int type, double x, double y) {
        o.insert("mousetype", type);
        o.insert("x", x);
        o.insert("y", y);
        return o;
    };
    QTest::newRow("pen press") << 0 << 0 << 2 << with(pen, 0, 10, 20);
    QTest::newRow("pen move") << 0 << 1 << 2 << with(pen, 1, 30, 40);
    // A release reports the position as 0,0 and not as the last point (30,40), so a receiver must
    // not draw to it.
    QTest::newRow("pen release") << 0 << 2 << 2 << with(pen, 2, 0, 0);
    QTest::newRow("highlighter press") << 2 << 0 << 2 << with(marker, 0, 10, 20);
    QTest::newRow("highlighter move") << 2 << 1 << 2 << with(marker, 1, 30, 40);
    QTest::newRow("highlighter release") << 2 << 2 << 2 << with(marker, 2, 0, 0);
    // Eraser reports use action type 3 where both drawing tools use 2, and they carry neither a
    // colour nor the "pen" key.
    QTest::newRow("eraser press") << 1 << 0 << 3 << with(eraser, 0, 10, 20);
    QTest::newRow("eraser move") << 1 << 1 << 3 << with(eraser, 1, 30, 40);
    QTest::newRow("eraser release") << 1 << 2 << 3 << with(eraser, 2, 0, 0);
}

void tst_ZuPenCore::reportedObjects()
{
    QFETCH(int, stylus);
    QFETCH(int, step);
    QFETCH(int, actionType);
    QFETCH(QJsonObject, expected);
    ZuGraphicsScene page;
    ZuPenCore tool;
    tool.currentSceneChanged(&page);
    tool.setStylus(stylus);
    QColor translucent(QStringLiteral("#f8e71c"));
    translucent.setAlphaF(0.3); // the alpha never travels
    tool.setMarkerColor(translucent);
    Recorder recorder(tool);
    tool.inputDevicePress({ 10, 20 }, 1.0);
    tool.inputDeviceMove({ 30, 40 }, 1.0);
    QVERIFY(tool.inputDeviceRelease());
    // One report per input call, which is what lets the row's step serve as the index.
    QCOMPARE(recorder.sent.size(), 3);
    const Sent &sent = recorder.sent.at(step);
    QCOMPARE(sent.actionType, actionType);
    // The uuid is new on each run, so it is taken out of a copy and checked by itself. What is
    // left has to match exactly: an extra key fails the row just as a missing one does.
    QJsonObject json = sent.json;
    QCOMPARE(json.take("uuid").toString(), sent.stroke.toString(QUuid::WithoutBraces));
    QCOMPARE(json, expected);
    QCOMPARE(sent.stroke, recorder.sent.first().stroke);
    QCOMPARE(sent.messageid.isEmpty(), step != 2);
    // Only the release row can compare message ids, since the earlier reports have none. The
    // record names the stroke under "dataid", without braces like the reported uuid.
    if (step == 2 && stylus != 1) {
        QCOMPARE(recorder.records.size(), 1);
        QCOMPARE(recorder.records.first().value("messageid").toString(), sent.messageid);
        QCOMPARE(recorder.records.first().value("dataid").toString(), sent.stroke.toString(QUuid::WithoutBraces));
    }
    // The page was empty, yet the eraser still announces its result once, for the whole stroke and
    // not once per move.
    if (stylus == 1)
        QCOMPARE(recorder.removed.size(), 1);
}

// Two fingers draw in turns, so a tool that kept a single open stroke would mix their points or
// their uuids.
void tst_ZuPenCore::twoTouchStrokes()
{
    ZuGraphicsScene page;
    ZuPenCore tool;
    tool.currentSceneChanged(&page);
    Recorder recorder(tool);
    tool.inputDevicePress(1, { 0, 0 }, 1.0);
    tool.inputDevicePress(2, { 0, 100 }, 1.0);
    tool.inputDeviceMove(1, { 50, 0 }, 1.0);
    tool.inputDeviceMove(2, { 50, 100 }, 1.0);
    // The order is press 1, press 2, move 1, move 2: indexes 0 and 2 belong to finger 1, indexes 1
    // and 3 to finger 2.
    QCOMPARE(recorder.sent.size(), 4);
    const QUuid first = recorder.sent.at(0).stroke;
    const QUuid second = recorder.sent.at(1).stroke;
    QVERIFY(first != second);
    QCOMPARE(recorder.sent.at(2).stroke, first);
    QCOMPARE(recorder.sent.at(3).stroke, second);
    QCOMPARE(recorder.sent.at(1).json.value("id").toInt(), 2);
    // The first release closes the stroke; the second finds nothing open for finger 1 and answers
    // false. The stroke builder's own release differs here and answers true for an id it does not
    // know.
    QVERIFY(tool.inputDeviceRelease(1));
    QVERIFY(!tool.inputDeviceRelease(1));
    QVERIFY(tool.penObject()->hasOpenStroke(2));
    // The other stroke is still open, so the forced end finishes it.
    tool.foucesMouseRelease();
    QVERIFY(!tool.penObject()->hasOpenStroke(2));
    // Records follow the order in which strokes end: first the released finger 1, then finger 2
    // through the forced end, hence index 1 below.
    QCOMPARE(recorder.records.size(), 2);
    QCOMPARE(recorder.records.at(1).value("dataid").toString(), second.toString(QUuid::WithoutBraces));
    QCOMPARE(groupsOn(page).size(), 2);
}

void tst_ZuPenCore::pointerPressFinishesOpenPointerStroke()
{
    ZuGraphicsScene page;
    ZuPenCore tool;
    tool.currentSceneChanged(&page);
    Recorder recorder(tool);
    tool.inputDevicePress({ 0, 0 }, 1.0);
    tool.inputDeviceMove({ 40, 0 }, 1.0);
    const QUuid first = recorder.sent.first().stroke;
    tool.inputDevicePress({ 0, 50 }, 1.0); // no release came
    // Reports so far: 0 press, 1 move, 2 the release that the tool supplies for the old stroke, 3
    // the new press. The old stroke must be closed before the new one is reported, or receivers
    // would see two open strokes under the pointer's id.
    QCOMPARE(recorder.sent.at(2).json.value("mousetype").toInt(), 2);
    QCOMPARE(recorder.sent.at(2).stroke, first);
    QCOMPARE(recorder.records.size(), 1);
    QCOMPARE(recorder.records.first().value("dataid").toString(), first.toString(QUuid::WithoutBraces));
    QVERIFY(recorder.sent.at(3).stroke != first);
    // An open stroke is not yet a group, so the second one has to be released before both can be
    // counted.
    tool.inputDeviceRelease();
    const QList<ZuGraphicsStrokesGroup *> groups = groupsOn(page);
    QCOMPARE(groups.size(), 2);
    QVERIFY(groups.at(0)->uuid() != groups.at(1)->uuid());
}

// Feeds the reports of one tool into another and expects the same pieces on both pages. This holds
// only while local and remote strokes go through the same building steps.
void tst_ZuPenCore::remoteReplayEqualsLocal()
{
    ZuGraphicsScene local;
    ZuPenCore drawer;
    drawer.currentSceneChanged(&local);
    drawer.setPenColor(QColor(QStringLiteral("#3366ff")));
    drawer.setPenWidth(6);
    Recorder recorder(drawer);
    drawer.inputDevicePress({ 10, 10 }, 1.0);
    // A zigzag: x grows by 7 each time, y climbs in steps of 6 and drops back at every fifth
    // point. For i = 4 the point is (38,34), for i = 5 it is (45,10).
    for (int i = 1; i <= 30; ++i)
        drawer.inputDeviceMove({ 10.0 + i * 7, 10.0 + (i % 5) * 6 }, 1.0);
    drawer.inputDeviceRelease();

    ZuGraphicsScene remote;
    ZuPenCore receiver;
    receiver.currentSceneChanged(&remote);
    Recorder received(receiver);
    for (const Sent &sent : recorder.sent) {
        QJsonObject json = sent.json;
        // The signal passes the message id beside the json, while remoteData looks for it inside,
        // so it has to be put in before the replay.
        json.insert("messageid", sent.messageid);
        receiver.remoteData(QStringLiteral("member-1"), sent.actionType, json);
    }
    const QList<ZuGraphicsStrokesGroup *> mine = groupsOn(local);
    const QList<ZuGraphicsStrokesGroup *> theirs = groupsOn(remote);
    QCOMPARE(mine.size(), 1);
    QCOMPARE(theirs.size(), 1);
    QCOMPARE(theirs.first()->uuid(), mine.first()->uuid());
    QCOMPARE(theirs.first()->items().size(), mine.first()->items().size());
    // The counts were compared just above and a mismatch ends the test there, so the index is in
    // range for both groups.
    for (int i = 0; i < mine.first()->items().size(); ++i) {
        QCOMPARE(theirs.first()->items().at(i)->polygon(), mine.first()->items().at(i)->polygon());
        QCOMPARE(theirs.first()->items().at(i)->brush(), mine.first()->items().at(i)->brush());
    }
    QCOMPARE(received.records.size(), 1);
    QCOMPARE(received.records.first().value("messageid"), recorder.records.first().value("messageid"));
    QCOMPARE(receiver.penColor(), QColor(Qt::white)); // the local settings are the receiver's own
}

// One member draws two highlighter strokes at once. The reports alternate between ids 1 and 2, and
// each must reach its own stroke.
void tst_ZuPenCore::remoteHighlighterKeepsIds()
{
    ZuGraphicsScene page;
    ZuPenCore receiver;
    receiver.currentSceneChanged(&page);
    // Sends one report for the given finger. The y value is 50 times the id, so the strokes lie
    // apart at 50 and 100.
    auto action = [&](int id, int type, double x, const QString &uuid) {
        receiver.remoteData("member-2", 2,
            { { "x", x }, { "y", double(id * 50) }, { "mousetype", type }, { "id", id }, { "width", 12 },
                { "color", "#00ff00" }, { "pen", false }, { "uuid", uuid } });
    };
    const QString a = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString b = QUuid::createUuid().toString(QUuid::WithoutBraces);
    action(1, 0, 0, a);
    action(2, 0, 0, b);
    action(1, 1, 40, a);
    action(2, 1, 40, b);
    action(1, 2, 0, a);
    action(2, 2, 0, b);
    const QList<ZuGraphicsStrokesGroup *> groups = groupsOn(page);
    QCOMPARE(groups.size(), 2);
    for (ZuGraphicsStrokesGroup *group : groups) {
        QCOMPARE(group->stylus(), 2);
        // One piece from the press and one from the move, whose 40 units are past the distance of
        // ten at which a new piece is made.
        QCOMPARE(group->items().size(), 2);
        // The colour arrives without alpha, and the receiver gives a highlighter stroke its half
        // transparency itself.
        QVERIFY(qAbs(group->items().first()->brush().color().alphaF() - 0.5) < 0.01);
    }
}

void tst_ZuPenCore::remoteEraserWidthFraction()
{
    ZuGraphicsScene page;
    ZuPenCore receiver;
    receiver.currentSceneChanged(&page);
    // A separate builder puts the target on the page, so the receiver has to find it there and not
    // among strokes of its own.
    ZuPenObject drawer;
    drawer.setScene(&page);
    QJsonObject record;
    const QUuid target = QUuid::createUuid();
    drawer.setPenWidth(2);
    // A disc 2 wide at y 10 starts at y 9. The eraser at the origin has a radius of 22.5 / 2 =
    // 11.25 and therefore touches it.
    drawer.inputDevicePress({ 0, 10 }, target, -1);
    drawer.inputDeviceRelease(target, record, -1);
    QSignalSpy removed(&receiver, &ZuPenCore::sig_removeItem);
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // 22.5: sent scaled to this view. Read as a whole number it was 0 and erased nothing.
    receiver.remoteData(
        "member-3", 3, { { "x", 0.0 }, { "y", 0.0 }, { "mousetype", 0 }, { "width", 22.5 }, { "uuid", uuid } });
    receiver.remoteData(
        "member-3", 3, { { "x", 0.0 }, { "y", 0.0 }, { "mousetype", 2 }, { "width", 22.5 }, { "uuid", uuid } });
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.first().at(0).toStringList(), QStringList { target.toString(QUuid::WithoutBraces) });
}

void tst_ZuPenCore::paintPen_data()
{
    QTest::addColumn<int>("viewWidth");
    // A record may hold the z value as text or as a number; both rows must end at 12.
    QTest::addColumn<QJsonValue>("zValue");
    // The view's width divided by the record's "boardWidth": 960 / 1920 = 0.5.
    QTest::addColumn<double>("scale");
    QTest::newRow("1920 record on a 960 view") << 960 << QJsonValue("12") << 0.5;
    QTest::newRow("same width, numeric z") << 1920 << QJsonValue(12.0) << 1.0;
}

void tst_ZuPenCore::paintPen()
{
    QFETCH(int, viewWidth);
    QFETCH(QJsonValue, zValue);
    QFETCH(double, scale);
    ZuGraphicsScene page;
    QGraphicsView view(&page);
    // The scale comes from this size; the view need not be shown for it.
    view.resize(viewWidth, 540);
    ZuPenCore tool;
    tool.currentSceneChanged(&page);
    // The record is of type 0, so painting it has to leave the highlighter for a moment. The
    // checks further down make sure that the tool returns to it.
    tool.setStylus(2);
    const QString dataid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QJsonObject record { { "dataid", dataid }, { "pos", "100,100;200,100;300,100" }, { "zValue", zValue },
        { "color", "#FF3366FF" }, { "type", 0 }, { "width", 4 }, { "dx", 0.5 }, { "dy", 10.0 }, { "firstY", 100 },
        { "boardWidth", 1920 } };
    tool.paintPen(record);
    const QList<ZuGraphicsStrokesGroup *> groups = groupsOn(page);
    QCOMPARE(groups.size(), 1);
    ZuGraphicsStrokesGroup *group = groups.first();
    QCOMPARE(group->uuid().toString(QUuid::WithoutBraces), dataid);
    QCOMPARE(group->zValue(), 12.0);
    // The group's offset shrinks with the page, like its points: at 0.5 it becomes (0.25, 5).
    QCOMPARE(group->pos(), QPointF(0.5 * scale, 10 * scale));
    // Drawn with the record's width 4 (4 x 0.5 = 2 is too thin): the first disc is 4 across.
    const QRectF first = group->items().first()->polygon().boundingRect();
    QVERIFY2(qAbs(first.width() - 4) < 0.05, qPrintable(QString::number(first.width())));
    QCOMPARE(group->items().first()->getCorrespondingPoint(), QPointF(100 * scale, 100 * scale));
    QCOMPARE(group->items().last()->getCorrespondingPoint(), QPointF(300 * scale, 100 * scale));
    // The tool's own settings come back.
    QCOMPARE(tool.penObject()->stylus(), 2);
    QCOMPARE(tool.penWidth(), 10);
    QCOMPARE(tool.penColor(), QColor(Qt::white));
    // Only at scale 1 do page coordinates equal those in the record, so only there can the text
    // written back be compared with the original.
    if (scale == 1.0) {
        QJsonObject again;
        group->setSnaphotData(again);
        QCOMPARE(again.value("dx").toDouble(), 0.5);
        QCOMPARE(again.value("pos").toString(), record.value("pos").toString());
    }
}

void tst_ZuPenCore::withoutRemoteNothingReported()
{
    ZuGraphicsScene page;
    ZuPenCore tool;
    tool.currentSceneChanged(&page);
    tool.setIsCanRemote(false);
    Recorder recorder(tool);
    tool.inputDevicePress({ 0, 0 }, 1.0);
    tool.inputDeviceRelease();
    QVERIFY(recorder.sent.isEmpty());
    QCOMPARE(groupsOn(page).size(), 1); // local drawing goes on
    tool.remoteData("member", 2, { { "x", 5.0 }, { "y", 5.0 }, { "mousetype", 0 }, { "pen", true }, { "width", 3 } });
    // Still the local group and its single disc. With remote work switched off, incoming reports
    // are ignored as well, or this press would have added pieces.
    QCOMPARE(page.items().size(), 2);
}

// A touch scroll cuts the strokes short: nothing of them stays, and the room is told to delete them.
void tst_ZuPenCore::eraseScrollEndsTouchStrokes()
{
    ZuGraphicsScene page;
    ZuPenCore tool;
    tool.currentSceneChanged(&page);
    Recorder recorder(tool);
    QSignalSpy erased(&tool, &ZuPenCore::sig_eraseItem);
    tool.inputDevicePress(1, {0, 0}, 1.0);
    tool.inputDevicePress(2, {0, 50}, 1.0);
    tool.inputDeviceMove(1, {40, 0}, 1.0);
    tool.eraseScrollItem();
    QVERIFY(page.items().isEmpty());
    // The pieces are already gone, but the stroke itself is still open and its release succeeds.
    // The release must lead to an erase signal, not to a finished group.
    QVERIFY(tool.inputDeviceRelease(1));
    QCOMPARE(erased.size(), 1);
    QCOMPARE(erased.at(0).at(0).toString(), recorder.sent.at(0).stroke.toString(QUuid::WithoutBraces));
    tool.sendEraseScrollItem(); // ends finger 2 the same way
    QCOMPARE(erased.size(), 2);
    QCOMPARE(erased.at(1).at(0).toString(), recorder.sent.at(1).stroke.toString(QUuid::WithoutBraces));
    // Finger 2 never lifted, so the tool reports the release for it and receivers are not left
    // with an open stroke.
    QCOMPARE(recorder.sent.last().json.value("mousetype").toInt(), 2);
    QVERIFY(page.items().isEmpty());
    // The flag is off again: the next stroke is an ordinary one.
    tool.inputDevicePress(3, {0, 0}, 1.0);
    tool.inputDeviceRelease(3);
    QCOMPARE(erased.size(), 2);
    // The group and its one disc, so the third stroke stayed on the page.
    QCOMPARE(page.items().size(), 2);
}

// The test class is declared in a source file, so the output of moc has to be included after it.
// Without that line its meta object would be missing at link time.
QTEST_MAIN(tst_ZuPenCore)
#include "tst_zupencore.moc"
