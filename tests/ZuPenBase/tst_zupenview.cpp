// The pen tool behind a real view: pointer input draws a stroke, the eraser drag removes it.
#include <zugraphicsscene.h>
#include <zugraphicsstrokesgroup.h>
#include <zugraphicsview.h>
#include <zupencore.h>
#include <zupenobject.h>

#include <QApplication>
#include <QMouseEvent>
#include <QtTest>

namespace {
// QTest::mouseMove on a widget only moves the cursor; send the move itself.
void dragTo(QWidget *widget, const QPoint &pos)
{
    // A move has no button of its own, so the first button argument is NoButton; the second says
    // that the left button is held, which makes it a drag.
    QMouseEvent event(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Presses at the first point, sends a move for each point, the first included, and releases at the
// last. The list must not be empty.
void drag(QWidget *port, const QList<QPoint> &points)
{
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, points.first());
    for (const QPoint &p : points)
        dragTo(port, p);
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, points.last());
}

// Collects the stroke groups and passes over other items on the page, so the tests can count
// strokes by the size of the list.
QList<ZuGraphicsStrokesGroup *> groupsOn(QGraphicsScene *page)
{
    QList<ZuGraphicsStrokesGroup *> groups;
    for (QGraphicsItem *item : page->items())
        if (auto *group = dynamic_cast<ZuGraphicsStrokesGroup *>(item))
            groups.append(group);
    return groups;
}
} // namespace

// Sends mouse events to the viewport of a shown ZuGraphicsView and checks what reaches ZuPenCore:
// one stroke is drawn, then one eraser drag takes it away.
class tst_ZuPenView : public QObject
{
    Q_OBJECT
private slots:
    void drawThenErase();
};

void tst_ZuPenView::drawThenErase()
{
    ZuGraphicsView view;
    view.resize(400, 300);
    view.show();
    // The window must be exposed before input is sent to it.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    ZuPenCore tool;
    tool.currentSceneChanged(view.zuScene());
    int changed = 0; // a QJsonObject& argument: no spy
    connect(&tool, &ZuPenCore::sig_penChanged, this, [&changed](QJsonObject &) { ++changed; });
    QSignalSpy removed(&tool, &ZuPenCore::sig_removeItem);
    // View and tool each hold a stylus setting, so both are switched together: 0 for drawing here,
    // 1 for erasing below.
    view.setStylus(0);
    tool.setStylus(0);
    QList<QPoint> line;
    // 41 points, 6 pixels apart, along y 150.
    for (int x = 60; x <= 300; x += 6)
        line.append({ x, 150 });
    drag(view.viewport(), line);
    QCOMPARE(changed, 1);
    const QList<ZuGraphicsStrokesGroup *> groups = groupsOn(view.zuScene());
    QCOMPARE(groups.size(), 1);
    QVERIFY(groups.first()->items().size() > 5);
    // The id is read while the group is still on the page. The braces are dropped to match the
    // strings that sig_removeItem carries.
    const QString uuid = groups.first()->uuid().toString(QUuid::WithoutBraces);

    view.setStylus(1);
    tool.setStylus(1);
    // The eraser goes straight down at x 180 and so crosses the line at y 150. The first move
    // stops at 120, above the line, to check the disc in mid-drag. The next jumps to 240, so no
    // move lands on the stroke itself.
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, { 180, 60 });
    dragTo(view.viewport(), { 180, 120 });
    QWidget *disc = tool.penObject()->eraserCursor();
    QVERIFY(disc && disc->isVisible());
    dragTo(view.viewport(), { 180, 240 });
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, { 180, 240 });
    QVERIFY(!disc->isVisible());
    QVERIFY(groupsOn(view.zuScene()).isEmpty());
    // The whole drag reports its removals in one signal, whose first argument is the list of ids.
    QCOMPARE(removed.size(), 1);
    QVERIFY(removed.first().at(0).toStringList().contains(uuid));
}

QTEST_MAIN(tst_ZuPenView)
#include "tst_zupenview.moc"
