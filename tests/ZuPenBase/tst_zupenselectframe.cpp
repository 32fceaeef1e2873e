// Strokes framed by the pen tool: one stroke through its own delegate, several through the pen select frame.
#include <sceneevents.h>
#include <zudelegatebutton.h>
#include <zugraphicsdelegateframe.h>
#include <zugraphicsscene.h>
#include <zugraphicsstrokesgroup.h>
#include <zupencore.h>
#include <zupenselectframe.h>

#include <QUndoStack>
#include <QtTest>

namespace {

// Names the buttons by their icon files, so a test can compare a whole row, order included, with
// one string. An icon file btn_delete.svg gives "btn_delete"; several names are joined with
// commas.
QString buttonNames(const QList<ZuDelegateButton *> &buttons)
{
    QStringList names;
    for (ZuDelegateButton *button : buttons)
        names << QFileInfo(button->getNormalSvg()).baseName();
    return names.join(',');
}

// A page with an undo stack and the pen tool attached to it, without a view. The stack is set on
// the page before the tool receives the page.
struct Board
{
    Board()
    {
        page.setUndoStack(&stack);
        tool.currentSceneChanged(&page);
    }
    // Draws a short stroke from the given point to 72 right and 30 down, then returns the group it
    // produced. The new group is recognised as the one not yet in strokes, so strokes must go
    // through this method to be told apart. The result is null if no new group is on the page;
    // callers check that first.
    ZuGraphicsStrokesGroup *draw(const QPointF &from)
    {
        tool.inputDevicePress(from, 1.0);
        for (int i = 1; i <= 6; ++i)
            tool.inputDeviceMove(from + QPointF(12 * i, 5 * i), 1.0);
        tool.inputDeviceRelease();
        for (QGraphicsItem *item : page.items()) {
            auto *group = dynamic_cast<ZuGraphicsStrokesGroup *>(item);
            if (group && !strokes.contains(group)) {
                strokes << group;
                return group;
            }
        }
        return nullptr;
    }
    ZuGraphicsScene page;
    QUndoStack stack;
    ZuPenCore tool;
    QList<ZuGraphicsStrokesGroup *> strokes;
};

} // namespace

// Selects strokes directly and then calls updateSelectionFrame(), after which the frame is
// expected on the stroke's delegate for one stroke and on the tool for two.
class tst_ZuPenSelectFrame : public QObject
{
    Q_OBJECT
private slots:
    void oneStrokeGetsItsDelegateFrame();
    void twoStrokesDeletedInOneStep();
};

void tst_ZuPenSelectFrame::oneStrokeGetsItsDelegateFrame()
{
    Board board;
    ZuGraphicsStrokesGroup *stroke = board.draw(QPointF(100, 100));
    QVERIFY(stroke);
    stroke->setSelected(true);
    board.page.updateSelectionFrame();
    ZuGraphicsItemDelegate *delegate = stroke->delegate();
    QVERIFY(delegate->frame() && delegate->frame()->isVisible());
    QCOMPARE(buttonNames(delegate->buttons()), QStringLiteral("btn_delete"));
    // With a single stroke the tool has no select frame at all, so two frames never compete for it
    // here.
    QVERIFY(!board.tool.selectFrame());
}

void tst_ZuPenSelectFrame::twoStrokesDeletedInOneStep()
{
    Board board;
    ZuGraphicsStrokesGroup *first = board.draw(QPointF(100, 100));
    ZuGraphicsStrokesGroup *second = board.draw(QPointF(300, 120));
    QVERIFY(first && second);
    first->setSelected(true);
    second->setSelected(true);
    board.page.updateSelectionFrame();
    ZuPenSelectFrame *frame = board.tool.selectFrame();
    QVERIFY(frame && frame->isVisible());
    QCOMPARE(frame->items().size(), 2);
    QCOMPARE(frame->enclosedGraphicsItems().size(), 2);
    QCOMPARE(buttonNames(frame->buttons()), QStringLiteral("btn_delete"));
    // The cast makes the call go to QGraphicsItem's isVisible().
    QVERIFY(!static_cast<QGraphicsItem *>(board.page.frame())->isVisible()); // the page leaves them to the tool
    ZuDelegateButton *remove = frame->buttons().first();
    // The button's centre is converted to scene coordinates, and press and release share that
    // point, so together they make a click.
    const QPointF at = remove->mapToScene(remove->boundingRect().center());
    ZuSceneEvents::press(remove, at);
    ZuSceneEvents::release(remove, at);
    // A null scene means the stroke has left the page. The same pointers are used again after the
    // undo, so the deletion must keep the objects alive.
    QVERIFY(!first->QGraphicsItem::scene() && !second->QGraphicsItem::scene());
    // Both strokes go in one command, so a single undo() has to bring both back.
    QCOMPARE(board.stack.count(), 1);
    board.stack.undo();
    QCOMPARE(first->QGraphicsItem::scene(), &board.page);
    QCOMPARE(second->QGraphicsItem::scene(), &board.page);
    board.page.deselectAllItems();
    // The frame pointer is still used after deselecting: the frame is emptied, not destroyed.
    QVERIFY(frame->isEmpty());
}

QTEST_MAIN(tst_ZuPenSelectFrame)
#include "tst_zupenselectframe.moc"
