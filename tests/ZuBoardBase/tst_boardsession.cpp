// The board session object in one process: pages and their tools, view scaling and scrolling, the
// event filter, and received batches fed through RemoteSession as the transport delivers them (what
// is applied, scaled, refused and caught up). Sending over the wire is tst_boardsync's.
#include "messagecapture.h"

#include "remotesession.h"
#include "zuboard.pb.h"
#include "zubroadbrushobject.h"
#include "zuremotecore.h"

#include <zugraphicsscene.h>
#include <zugraphicsstrokesgroup.h>
#include <zugraphicsview.h>
#include <zupencore.h>

#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

#include <cmath>
#include <limits>

using Right = ZuBroadBrushObject::SenderRight;
using zuboard::OneAction;

namespace {

// Received actions are matched against this id exactly, including upper and lower case.
const QString kBoard = QStringLiteral("board-1");

// Records what the board hands to the current page's pen tool.
class RecordingPen : public ZuPenCore
{
public:
    // One remoteData() call as the board made it: the batch's sender id, the action type, and the
    // values after scaling to this view.
    struct Call
    {
        QString id;
        int type;
        QJsonObject obj;
    };
    // Only records and draws nothing, so tests using this pen look at calls and not at strokes on
    // the page.
    void remoteData(const QString &id, int type, const QJsonObject &obj) override { calls.append({ id, type, obj }); }
    QList<Call> calls;
};

// Makes one pen point. Mouse type 0 begins a stroke, 1 continues it and 2 ends it. The uuid is
// fixed, so points belong to one stroke unless the caller sets another.
OneAction penAction(double x, double y, int vwidth, const QString &board = kBoard, int mousetype = 1)
{
    OneAction action;
    action.set_actiontype(OneAction::Pen);
    action.set_boardid(board.toStdString());
    // The sender's view width sets the scale: on the 1000-pixel test board, 1000 leaves positions
    // alone and 2000 halves them.
    action.set_vwidth(vwidth);
    action.set_vheight(vwidth / 2);
    action.set_page(1);
    zuboard::PenData *pen = action.mutable_pendata();
    pen->set_x(x);
    pen->set_y(y);
    pen->set_width(6);
    pen->set_pen(true);
    pen->set_mousetype(mousetype);
    pen->set_uuid("11111111-2222-3333-4444-555555555555");
    pen->set_color("#ff000000");
    return action;
}

// Packs the actions in list order. The sender id here is what the payload claims about itself; the
// name the transport reports is passed to deliver() separately.
QByteArray batchOf(const QList<OneAction> &actions, const QString &senderId = QStringLiteral("peer-process"))
{
    zuboard::Actions batch;
    batch.set_senderid(senderId.toStdString());
    for (const OneAction &action : actions)
        *batch.add_data() = action;
    // The serialized bytes may contain zeros; fromStdString() copies by length and so keeps them.
    return QByteArray::fromStdString(batch.SerializeAsString());
}

// Raises the transport's signal directly, with no network involved. The tests check results on the
// next line, so they rely on the board having handled the batch when this returns.
void deliver(const QByteArray &bytes, const QString &sender = QStringLiteral("teacher"))
{
    emit RemoteSession::getInstance()->receiveData(bytes, sender);
}

// Finds the finished strokes on a page. The list follows the scene's stacking order, not drawing
// order, so tests with several strokes compare sets of uuids.
QList<ZuGraphicsStrokesGroup *> groupsOn(QGraphicsScene *page)
{
    QList<ZuGraphicsStrokesGroup *> groups;
    for (QGraphicsItem *item : page->items())
        if (auto *group = dynamic_cast<ZuGraphicsStrokesGroup *>(item))
            groups.append(group);
    return groups;
}

} // namespace

// Several tests read or set the board's own fields, such as m_scenePens, m_pendingMoves and
// m_catchUpTimer, so a change to how the board keeps these has to be followed here.
class tst_BoardSession : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // pages and settings
    void newBoardHasOnePageAndItsOwnUuid();
    void jumpSceneKeepsTheSelectedHighlighter();
    void settingsReachEveryPage_data();
    void settingsReachEveryPage();
    void setUuidReachesEveryRemoteTool();
    void clearItemsIsOneLocalUndoStep();
    void withdrawnRightEndsTheOpenStroke();

    // view geometry and scrolling
    void scaleView_data();
    void scaleView();
    void verticalModeAndPageNumbers();
    void onlyTheTeacherPublishesItsPosition_data();
    void onlyTheTeacherPublishesItsPosition();
    void wheelStepsOfATenth_data();
    void wheelStepsOfATenth();
    void touchScroll_data();
    void touchScroll();

    // received batches
    void onlyThisBoardsActionsApplyInBatchOrder();
    void positionsScaleToThisView_data();
    void positionsScaleToThisView();
    void receivedScrollIsMarkedAsReceived();
    void teachersPositionScrollsAlikeFromAHandOrASnapshot_data();
    void teachersPositionScrollsAlikeFromAHandOrASnapshot();
    void moveThenReleaseFlushesTheRecordOnce();
    void deleteRemovesAndRecordsTheUuid();
    void actionsWithoutAUsableScaleAreSkipped_data();
    void actionsWithoutAUsableScaleAreSkipped();
    void numbersBeyondTheBoardAreDropped_data();
    void numbersBeyondTheBoardAreDropped();
    void hostSignalsCarryTheirKeys();
    void catchUpStartsOnceForAStrokeTheSnapshotLacks_data();
    void catchUpStartsOnceForAStrokeTheSnapshotLacks();
    void catchUpAsksTheServiceAfterItsDelay();
    void sendersRightsDecideWhatApplies_data();
    void sendersRightsDecideWhatApplies();
    void oversizedBatchesAreDropped_data();
    void oversizedBatchesAreDropped();
    void boardNotSharedIgnoresBatches();

private:
    // A shown 1000 x 600 board on uuid kBoard; its pen tool replaced by a recorder when asked.
    void makeBoard(bool recordPen);
    // One pen tool for each page the board has made, which can be more than sceneCount() after a
    // page was removed.
    QList<ZuPenCore *> pens() const { return m_board->m_scenePens.values(); }
    QList<ZuRemoteCore *> remotes() const { return m_board->m_penRemotes.values(); }
    // A stroke drawn on the current page by a remote pen; returns its uuid.
    QUuid remoteStroke();

    std::unique_ptr<ZuBroadBrushObject> m_board;
    // Owned by the test and not by the board; cleanup() deletes it.
    RecordingPen *m_recorder = nullptr;
    // Read by the callback from makeBoard() each time the board asks, so a test can change a
    // sender's right on a live board.
    Right m_right = Right::Master;
};

// All tests run on one object, so a right changed by one of them has to be put back before the
// next.
void tst_BoardSession::init() { m_right = Right::Master; }

void tst_BoardSession::cleanup()
{
    // The board must not be left pointing at the recorder when that is deleted, so its own tool
    // goes back first. If the board has meanwhile switched to another tool, there is nothing to
    // restore.
    if (m_board && m_recorder && m_board->m_penCore == m_recorder)
        m_board->m_penCore = m_board->m_scenePens.first();
    delete m_recorder;
    m_recorder = nullptr;
    // The board goes after the recorder, and the deferred deletes it leaves behind are then
    // carried out before the next test starts.
    m_board.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_BoardSession::makeBoard(bool recordPen)
{
    m_board = std::make_unique<ZuBroadBrushObject>();
    m_board->setUuid(kBoard);
    m_board->setRemote(true);
    m_board->setAuthorize(true);
    // Role 2 is a student, which publishes no scroll position; tests about publishing set role 1.
    m_board->setRole(2);
    m_board->setSenderRights([this](const QString &) { return m_right; });
    m_board->setViewMove(0, 0, 1000, 600);
    // With both scroll bars hidden, the viewport keeps the full 1000 x 600 that the expected
    // numbers are worked out from.
    m_board->view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_board->setVerticalScrollBarVisible(false);
    // The scene is as large as the view, so there is nothing to scroll until a test enlarges it.
    m_board->view()->zuScene()->setSceneRect(0, 0, 1000, 600);
    m_board->showScreen();
    if (recordPen) {
        m_recorder = new RecordingPen;
        // Only the current tool is swapped. The page's real pen stays in m_scenePens, which is
        // where cleanup() finds it again.
        m_board->m_penCore = m_recorder;
    }
}

// Delivers a stroke of eleven points from x 100 to 300 at y 200, all in one batch: the first has
// mouse type 0, the last 2, the rest 1. The sender width equals the board's 1000, so nothing is
// scaled.
QUuid tst_BoardSession::remoteStroke()
{
    const QUuid stroke = QUuid::createUuid();
    QList<OneAction> actions;
    for (int i = 0; i <= 10; ++i) {
        OneAction a = penAction(100 + 20 * i, 200, 1000, kBoard, i == 0 ? 0 : (i == 10 ? 2 : 1));
        // Replaces the fixed uuid of penAction(), so that two calls make two separate strokes.
        a.mutable_pendata()->set_uuid(stroke.toString(QUuid::WithoutBraces).toStdString());
        actions.append(a);
    }
    deliver(batchOf(actions));
    return stroke;
}

// ---- pages and settings

void tst_BoardSession::newBoardHasOnePageAndItsOwnUuid()
{
    ZuBroadBrushObject board;
    // The board's own id is a uuid without dashes or braces: 32 lowercase hex digits.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(board.uuid()).hasMatch());
    QVERIFY(ZuBroadBrushObject().uuid() != board.uuid());
    QCOMPARE(board.sceneCount(), 1);
    QCOMPARE(board.m_scenePens.size(), 1);
    QCOMPARE(board.m_penRemotes.size(), 1);
    QCOMPARE(board.m_penRemotes.value(board.penCore()), board.m_remoteCore);
    // The view stays hidden until showScreen() is called.
    QVERIFY(!board.view()->isVisible());
    ZuPenCore *pen = board.penCore();
    // The only page has index 0, so 1 is out of range: the jump must change neither the page nor
    // the pen tool.
    board.jumpScene(1);
    QCOMPARE(board.view()->currentSceneIndex(), 0);
    QCOMPARE(board.penCore(), pen);
}

void tst_BoardSession::jumpSceneKeepsTheSelectedHighlighter()
{
    makeBoard(false);
    // Each added page becomes the current one, which is why the remote tool reports page 3
    // afterwards. Its page numbers start at 1, while scene indexes start at 0.
    m_board->addScene(true);
    m_board->addScene(true);
    QCOMPARE(m_board->sceneCount(), 3);
    QCOMPARE(m_board->m_remoteCore->page(), 3);
    // Set through the tool of the third page only; after the jump all three tools must hold the
    // same colour and width.
    m_board->penCore()->setMarkerColor(QColor(0, 160, 0));
    m_board->penCore()->setMarkerWidth(23);
    // Stylus 2 is the highlighter, and jumping to another page must not fall back to the pen.
    m_board->view()->setStylus(2);
    m_board->jumpScene(0);
    QCOMPARE(m_board->view()->currentSceneIndex(), 0);
    // The current tool must be the one registered for the page now shown, not the one that was in
    // use before the jump.
    QCOMPARE(m_board->penCore(), m_board->m_scenePens.value(m_board->view()->zuScene()));
    QCOMPARE(m_board->m_remoteCore->page(), 1);
    for (ZuPenCore *pen : pens()) {
        QCOMPARE(pen->markerColor(), QColor(0, 160, 0));
        QCOMPARE(pen->markerWidth(), 23);
    }
    QCOMPARE(m_board->view()->getStylus(), 2);
}

// The stylus column holds the tool each call selects: 0 for the pen, 1 for the eraser, 2 for the
// highlighter.
void tst_BoardSession::settingsReachEveryPage_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("stylus");
    QTest::newRow("pen") << "setPen" << 0;
    QTest::newRow("pen colour") << "setPenColor" << 0;
    QTest::newRow("highlighter width") << "setHightWidth" << 2;
    QTest::newRow("eraser") << "setEraseWidth" << 1;
}

// Three pages, one of them taken off the view: every pen tool the board made gets the value, and the
// view's stylus follows the operation whatever was selected before.
void tst_BoardSession::settingsReachEveryPage()
{
    QFETCH(QString, operation);
    QFETCH(int, stylus);
    makeBoard(false);
    m_board->addScene(true);
    m_board->addScene(true);
    // Takes out the middle page. Its pen tool stays in m_scenePens, hence two scenes but three
    // tools below.
    m_board->removeScene(1);
    QCOMPARE(m_board->sceneCount(), 2);
    // Starts from a stylus that differs from the expected one, so a call that leaves the selection
    // alone cannot pass.
    m_board->view()->setStylus(operation == "setEraseWidth" ? 3 : 1);
    const QColor blue(0, 0, 255);
    if (operation == "setPen")
        m_board->setPen(blue, 7);
    else if (operation == "setPenColor")
        m_board->setPenColor(blue);
    else if (operation == "setHightWidth")
        m_board->setHightWidth(17);
    else
        m_board->setEraseWidth(12);
    QCOMPARE(pens().size(), 3);
    for (ZuPenCore *pen : pens()) {
        // The prefix matches both setPen and setPenColor, as both change the colour; the width is
        // checked for setPen alone.
        if (operation.startsWith("setPen"))
            QCOMPARE(pen->penColor(), blue);
        if (operation == "setPen")
            QCOMPARE(pen->penWidth(), 7);
        if (operation == "setHightWidth")
            QCOMPARE(pen->markerWidth(), 17);
        if (operation == "setEraseWidth")
            QCOMPARE(pen->eraserWidth(), 12.0);
    }
    QCOMPARE(m_board->view()->getStylus(), stylus);
}

void tst_BoardSession::setUuidReachesEveryRemoteTool()
{
    makeBoard(false);
    m_board->addScene(true);
    m_board->addScene(true);
    // Makes the first page current again, so the new uuid has to reach the tools of two pages that
    // are not shown.
    m_board->jumpScene(0);
    m_board->setUuid(QStringLiteral("doc-7"));
    QCOMPARE(remotes().size(), 3);
    for (ZuRemoteCore *remote : remotes())
        QCOMPARE(remote->boardUuid(), QStringLiteral("doc-7"));
}

// Two strokes go with one undo step, and come back with it; undo and redo stay local.
void tst_BoardSession::clearItemsIsOneLocalUndoStep()
{
    makeBoard(false);
    const QUuid first = remoteStroke();
    const QUuid second = remoteStroke();
    QGraphicsScene *page = m_board->view()->zuScene();
    QCOMPARE(groupsOn(page).size(), 2);
    // Taken as a baseline because the two strokes may have put steps of their own on the stack.
    const int steps = m_board->view()->zuScene()->undoStack()->count();
    m_board->clearItems();
    QVERIFY(groupsOn(page).isEmpty());
    // Exactly one step more, however many strokes the clear removed, so a single undo brings back
    // both.
    QCOMPARE(m_board->view()->zuScene()->undoStack()->count(), steps + 1);
    m_board->undo();
    QSet<QUuid> back;
    for (ZuGraphicsStrokesGroup *group : groupsOn(page))
        back.insert(group->uuid());
    // The strokes must return with their old uuids, since later received moves and deletes address
    // them by uuid.
    QCOMPARE(back, QSet<QUuid>({ first, second }));
    m_board->redo();
    QVERIFY(groupsOn(page).isEmpty());
}

void tst_BoardSession::withdrawnRightEndsTheOpenStroke()
{
    makeBoard(false);
    m_board->setPen(Qt::black, 4);
    ZuPenCore *pen = m_board->penCore();
    // Opens a local stroke that is deliberately never released; the moves below take it from x 110
    // to 290.
    pen->inputDevicePress(QPointF(100, 100), 1.0);
    for (int x = 110; x < 300; x += 10)
        pen->inputDeviceMove(QPointF(x, 100), 1.0);
    // An open stroke is not yet a group on the page; it becomes one when it ends.
    QVERIFY(groupsOn(m_board->view()->zuScene()).isEmpty());
    // Withdrawing the right must finish the open stroke and keep it, not discard it.
    m_board->setAuthorize(false);
    QCOMPARE(groupsOn(m_board->view()->zuScene()).size(), 1);
    pen->inputDeviceMove(QPointF(400, 100), 1.0); // the stroke is over: nothing more joins it
    QCOMPARE(groupsOn(m_board->view()->zuScene()).size(), 1);
}

// ---- view geometry and scrolling

void tst_BoardSession::scaleView_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<bool>("fill");
    QTest::addColumn<QSize>("viewSize");
    QTest::addColumn<float>("m11"); // the view keeps the scale as a float
    QTest::addColumn<float>("scaleY");
    // The height limits the scale: 500 / 900 = 0.5556, kept as 0.56. The width follows the
    // unrounded ratio, 500 x 16 / 9 = 888.9, cut to 888.
    QTest::newRow("kept proportions") << false << QSize(1000, 500) << false << QSize(888, 500) << 0.56f << 0.56f;
    // The view takes the whole area, and the width sets the transform: 1040 / 1600 = 0.65.
    // m_scaleY still holds the height's own ratio, 0.56.
    QTest::newRow("filled") << false << QSize(1040, 500) << true << QSize(1040, 500) << 0.65f << 0.56f;
    QTest::newRow("vertical, same size") << true << QSize(1600, 900) << true << QSize(1600, 900) << 1.0f << 1.0f;
}

void tst_BoardSession::scaleView()
{
    QFETCH(bool, vertical);
    QFETCH(QSize, area);
    QFETCH(bool, fill);
    QFETCH(QSize, viewSize);
    QFETCH(float, m11);
    QFETCH(float, scaleY);
    makeBoard(false);
    m_board->setViewMove(0, 0, 1600, 900);
    // The scales are taken relative to this size, so it has to be set before scaleView().
    m_board->setViewOriginSize(QSize(1600, 900));
    if (vertical) {
        // The content size comes first, because the tall scene of vertical mode is laid out from
        // it.
        m_board->setContentWidgetSize(QSize(1600, 900));
        m_board->setViewVertical(0);
    }
    m_board->scaleView(area.width(), area.height(), fill);
    QCOMPARE(m_board->view()->size(), viewSize);
    // m11() is a double, so it is narrowed to float to be compared with the float column.
    QCOMPARE(float(m_board->view()->transform().m11()), m11);
    QCOMPARE(float(m_board->view()->transform().m22()), m11); // uniform
    QCOMPARE(m_board->m_scaleY, scaleY);
}

void tst_BoardSession::verticalModeAndPageNumbers()
{
    makeBoard(false);
    m_board->setViewMove(0, 0, 1000, 800);
    m_board->setContentWidgetSize(QSize(1920, 1080));
    m_board->setViewVertical(0);
    QVERIFY(m_board->verticalMode());
    // The scene starts half a content size left of and above the origin, at (-960, -540), and is
    // 54000 / 1080 = 50 contents high.
    QCOMPARE(m_board->view()->zuScene()->sceneRect(), QRectF(-960, -540, 1920, 54000));
    QSignalSpy pages(m_board.get(), &ZuBroadBrushObject::sig_pageChanged);
    m_board->setScenePos(0, false);
    // Page numbers advance with the view's height of 800: position 0 gives 1.5, and 1600, two
    // heights further down, gives 3.5.
    QCOMPARE(pages.takeLast().at(0).toDouble(), 1.5);
    QCOMPARE(m_board->getCurrentPage(), 2); // the top of the board rounds up
    m_board->setScenePos(1600, false);
    QCOMPARE(pages.takeLast().at(0).toDouble(), 3.5);
    QCOMPARE(m_board->scenePos(), 1600);
    m_board->setScenePos(10000000, false); // clamped to the end
    QCOMPARE(m_board->scenePos(), m_board->view()->verticalScrollBar()->maximum());
}

void tst_BoardSession::onlyTheTeacherPublishesItsPosition_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("published");
    QTest::newRow("teacher") << 1 << true;
    QTest::newRow("student") << 2 << false;
}

void tst_BoardSession::onlyTheTeacherPublishesItsPosition()
{
    QFETCH(int, role);
    QFETCH(bool, published);
    makeBoard(false);
    m_board->setContentWidgetSize(QSize(1000, 600));
    m_board->setViewVertical(0);
    m_board->setRole(role);
    QSignalSpy positions(m_board.get(), &ZuBroadBrushObject::sig_scenePosChanged);
    m_board->setScenePos(700, false);
    QCOMPARE(positions.size(), published ? 1 : 0);
    // The published pair is the view's width and the distance from the scene's top. That top lies
    // at -600 / 2 = -300, so scroll position 700 is published as 1000.
    if (published)
        QCOMPARE(positions.first(), QVariantList({ 1000, 700 + 300 }));
}

// One step is a tenth of the 700-pixel view, so 70, whatever the size of the angle.
void tst_BoardSession::wheelStepsOfATenth_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("expected");
    QTest::newRow("up") << true << 120 << 7000 - 70;
    QTest::newRow("down") << true << -120 << 7000 + 70;
    // Only a positive angle scrolls up; zero is handled like a negative one.
    QTest::newRow("no delta scrolls down") << true << 0 << 7000 + 70;
    QTest::newRow("pages mode") << false << 120 << 7000;
}

void tst_BoardSession::wheelStepsOfATenth()
{
    QFETCH(bool, vertical);
    QFETCH(int, angle);
    QFETCH(int, expected);
    makeBoard(false);
    // The height is set to 700 before the vertical layout is made, as both the step and the
    // scene's top at -350 depend on it.
    m_board->setViewMove(0, 0, 1000, 700);
    m_board->setContentWidgetSize(QSize(1000, 700));
    m_board->setViewVertical(0);
    m_board->m_verticalMode = vertical; // the same tall scene, with the board's mode as given
    m_board->setScenePos(7000, false);
    QSignalSpy scrolled(m_board.get(), &ZuBroadBrushObject::sig_scrollView);
    QWidget *port = m_board->view()->viewport();
    QWheelEvent wheel(QPointF(500, 350), QPointF(port->mapToGlobal(QPoint(500, 350))), QPoint(), QPoint(0, angle),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Goes through Qt's normal delivery, so the event filter on the viewport sees the wheel first,
    // and the result is there when the call returns.
    QApplication::sendEvent(port, &wheel);
    QCOMPARE(m_board->scenePos(), expected);
    if (vertical)
        QCOMPARE(scrolled.last().at(0).toInt(), expected + 350); // the scene top is -350
}

void tst_BoardSession::touchScroll_data()
{
    QTest::addColumn<bool>("rights");
    QTest::addColumn<int>("fingers");
    QTest::addColumn<int>("elapsedMs");
    QTest::addColumn<int>("delta"); // scroll change; 0: none
    QTest::addColumn<int>("strokesLeft"); // strokes the pen had begun, once the gesture started
    // Fingers first at y 400; the update has its first finger at y 350 and the last at 300.
    QTest::newRow("two fingers quickly") << true << 2 << 100 << 50 << 0;
    QTest::newRow("three fingers at 300 ms") << true << 3 << 300 << 50 << 0;
    // At 400 ms the gesture no longer counts as quick: the scroll changes by -30 instead of 50,
    // and the stroke already begun stays on the page.
    QTest::newRow("two fingers late") << true << 2 << 400 << -30 << 1;
    // In this row and the next two the gesture is not taken as a scroll. The -1 means that the
    // number of strokes is not checked.
    QTest::newRow("one finger") << true << 1 << 100 << 0 << -1;
    QTest::newRow("four fingers") << true << 4 << 100 << 0 << -1;
    QTest::newRow("no drawing rights") << false << 2 << 100 << 0 << -1;
}

// The board's filter sees the touch events of the viewport (called here as Qt calls it, so the view's
// own touch drawing stays out of the picture); the clock is the test's.
void tst_BoardSession::touchScroll()
{
    QFETCH(bool, rights);
    QFETCH(int, fingers);
    QFETCH(int, elapsedMs);
    QFETCH(int, delta);
    QFETCH(int, strokesLeft);
    makeBoard(false);
    qint64 now = 1000000;
    // The callback reads now through a reference, so adding elapsedMs below moves the board's
    // clock without waiting.
    m_board->setClock([&now] { return now; });
    m_board->setContentWidgetSize(QSize(1000, 600));
    m_board->setViewVertical(0);
    // Far enough from both ends of the tall scene that no expected change is cut off by the scroll
    // range.
    m_board->setScenePos(3000, false);
    m_board->setAuthorize(rights);
    m_board->setPen(Qt::black, 4);
    ZuPenCore *pen = m_board->penCore();
    QGraphicsScene *page = m_board->view()->zuScene();
    pen->inputDevicePress(1, QPointF(100, 100), 1.0); // a finger that began a stroke
    for (int x = 110; x < 300; x += 10)
        pen->inputDeviceMove(1, QPointF(x, 100), 1.0);

    QTouchDevice *device = QTest::createTouchDevice();
    QWidget *port = m_board->view()->viewport();
    // Builds a touch event with the fingers numbered from 0 in list order and hands it straight to
    // the filter. The result is whether the filter swallowed the event; every call here expects
    // false, so the view still gets it.
    auto touch = [&](QEvent::Type type, const QList<QPointF> &at) {
        QList<QTouchEvent::TouchPoint> points;
        for (int i = 0; i < at.size(); ++i) {
            QTouchEvent::TouchPoint p(i);
            p.setPos(at.at(i));
            p.setState(type == QEvent::TouchBegin ? Qt::TouchPointPressed : Qt::TouchPointMoved);
            points.append(p);
        }
        QTouchEvent event(type, device, Qt::NoModifier, Qt::TouchPointStates(), points);
        return m_board->eventFilter(port, &event);
    };
    QVERIFY(!touch(QEvent::TouchBegin, { { 200, 400 } }));
    QVERIFY(!touch(QEvent::TouchUpdate, { { 200, 400 } })); // the gesture's clock starts
    now += elapsedMs;
    // With three fingers this gives (200, 350), (250, 325) and (300, 300); with two, (200, 350)
    // and (250, 300).
    QList<QPointF> update { { 200, 350 } };
    for (int i = 1; i < fingers; ++i)
        update.append({ 200.0 + 50 * i, fingers == 2 || i == fingers - 1 ? 300.0 : 325.0 });
    QVERIFY(!touch(QEvent::TouchUpdate, update));
    QCOMPARE(m_board->scenePos(), 3000 + delta);
    // While a gesture scrolls, the stylus is switched to 18 so that the fingers do not draw;
    // otherwise it stays on the pen, 0.
    QCOMPARE(m_board->view()->getStylus(), delta != 0 ? 18 : 0);
    if (strokesLeft >= 0)
        QCOMPARE(groupsOn(page).size(), strokesLeft);
    QVERIFY(!touch(QEvent::TouchEnd, update));
    // Lifting the fingers restores the pen, and a start time of 0 means that no gesture is
    // running.
    QCOMPARE(m_board->view()->getStylus(), 0);
    QCOMPARE(m_board->m_touchStartTime, 0);
}

// ---- received batches

void tst_BoardSession::onlyThisBoardsActionsApplyInBatchOrder()
{
    makeBoard(true);
    // Of the four actions only the first and last carry this board's exact id; "Board-1" differs
    // in case alone and must be ignored.
    deliver(batchOf({ penAction(10, 1, 1000), penAction(20, 2, 1000, QStringLiteral("board-2")),
        penAction(30, 3, 1000, QStringLiteral("Board-1")), penAction(40, 4, 1000) }));
    QCOMPARE(m_recorder->calls.size(), 2);
    QCOMPARE(m_recorder->calls.at(0).obj["x"].toDouble(), 10.0);
    QCOMPARE(m_recorder->calls.at(1).obj["x"].toDouble(), 40.0);
    QCOMPARE(m_recorder->calls.at(0).id, QStringLiteral("peer-process")); // the payload's sender id
    // Type 2 is the pen action, the same number the scaling rows use; their eraser is 3.
    QCOMPARE(m_recorder->calls.at(0).type, 2);
}

void tst_BoardSession::positionsScaleToThisView_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("viewScale");
    QTest::addColumn<QJsonObject>("expected"); // keys checked in the object the pen tool gets
    // Positions are multiplied by 1000 / 2000, this view's width over the sender's, so 500 becomes
    // 250 and 200 becomes 100.
    QTest::newRow("pen at scale 1") << 2 << 1.0 << QJsonObject { { "x", 250.0 }, { "y", 100.0 }, { "width", 6.0 } };
    // The view's own scale divides the result again, 250 / 2 = 125, because the pen works in scene
    // coordinates and not in pixels.
    QTest::newRow("pen at scale 2") << 2 << 2.0 << QJsonObject { { "x", 125.0 }, { "y", 50.0 }, { "width", 6.0 } };
    QTest::newRow("eraser at scale 1") << 3 << 1.0 << QJsonObject { { "x", 250.0 }, { "width", 20.0 } };
}

// A 1000-pixel board, a sender 2000 wide: x 500, y 200; pen width 6 unscaled, eraser width 40 halved.
void tst_BoardSession::positionsScaleToThisView()
{
    QFETCH(int, type);
    QFETCH(double, viewScale);
    QFETCH(QJsonObject, expected);
    makeBoard(true);
    m_board->view()->setTransform(QTransform::fromScale(viewScale, viewScale));
    OneAction action = penAction(500, 200, 2000);
    action.set_time(1700000000123);
    if (type == 3) {
        action.set_actiontype(OneAction::Eraser);
        zuboard::EraserData *eraser = action.mutable_eraserdata();
        eraser->set_x(500);
        eraser->set_y(200);
        eraser->set_width(40);
        eraser->set_mousetype(1);
    }
    deliver(batchOf({ action }));
    QCOMPARE(m_recorder->calls.size(), 1);
    const QJsonObject got = m_recorder->calls.first().obj;
    // Only the keys listed in the row are compared, so each row can name just the values it is
    // about.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(got[it.key()].toDouble(), it.value().toDouble());
    // The sender's view size is passed on unscaled, next to the scaled positions.
    QCOMPARE(got["vwidth"].toInt(), 2000);
    QCOMPARE(got["vheight"].toInt(), 1000);
    // The time in milliseconds is too large for an int but well below 2^53, so it survives the
    // trip through a JSON double exactly.
    QCOMPARE(qint64(got["time"].toDouble()), Q_INT64_C(1700000000123));
    QCOMPARE(got["mousetype"].toInt(), 1);
    if (type == 2) {
        QCOMPARE(got["page"].toInt(), 1);
        QVERIFY(got["pen"].toBool());
        QCOMPARE(got["color"].toString(), QStringLiteral("#ff000000"));
    }
}

void tst_BoardSession::receivedScrollIsMarkedAsReceived()
{
    makeBoard(false);
    // Only the teacher's role publishes positions, so the signal could not be observed with the
    // default role 2.
    m_board->setRole(1);
    m_board->view()->zuScene()->setSceneRect(0, -50, 1000, 5000);
    QSignalSpy positions(m_board.get(), &ZuBroadBrushObject::sig_scenePosChanged);
    OneAction hand;
    hand.set_actiontype(OneAction::Hand);
    hand.set_boardid(kBoard.toStdString());
    hand.set_vwidth(1000);
    hand.mutable_handdata()->set_y(300);
    hand.mutable_handdata()->set_scale(1.0);
    deliver(batchOf({ hand }));
    // The received 300 counts from the scene's top at -50, so the scroll bar goes to 300 - 50 =
    // 250.
    QCOMPARE(m_board->scenePos(), 250);
    QCOMPARE(positions.size(), 1);
    // The position is published once, in the sender's terms again: 250 + 50 = 300.
    QCOMPARE(positions.first().at(1).toInt(), 300);
}

void tst_BoardSession::teachersPositionScrollsAlikeFromAHandOrASnapshot_data()
{
    QTest::addColumn<double>("viewScale");
    QTest::addColumn<int>("scroll");
    // A teacher 1000 wide at scene position 300; this view is 1000 pixels wide, its scene from y -50.
    QTest::newRow("unscaled board") << 1.0 << 250;
    QTest::newRow("board shown at twice the size") << 2.0 << 200; // (300 / 2 - 50) x 2
}

// A member who joins late takes the teacher's position from the host's kept copy, one who was there
// from the teacher's Hand action: both land on the same line of the board. So does the position this
// board publishes as a teacher, fed back.
void tst_BoardSession::teachersPositionScrollsAlikeFromAHandOrASnapshot()
{
    QFETCH(double, viewScale);
    QFETCH(int, scroll);
    makeBoard(false);
    m_board->setRole(1);
    m_board->view()->setTransform(QTransform::fromScale(viewScale, viewScale));
    m_board->view()->zuScene()->setSceneRect(0, -50, 1000, 5000);
    QSignalSpy published(m_board.get(), &ZuBroadBrushObject::sig_scenePosChanged);
    // Moves the board away between checks. Without this, a call that did nothing would pass, since
    // the board would still be at the expected position.
    const auto scrollToTop = [this] {
        m_board->setScenePos(m_board->view()->verticalScrollBar()->minimum(), true);
        return m_board->scenePos();
    };
    OneAction hand;
    hand.set_actiontype(OneAction::Hand);
    hand.set_boardid(kBoard.toStdString());
    hand.set_vwidth(1000);
    hand.mutable_handdata()->set_y(300);
    hand.mutable_handdata()->set_scale(1.0);
    deliver(batchOf({ hand }));
    QCOMPARE(m_board->scenePos(), scroll);
    QVERIFY(!published.isEmpty());
    // Read out before scrollToTop() moves the board, as that may publish a position of its own.
    const int keptWidth = published.last().at(0).toInt();
    const int keptPos = published.last().at(1).toInt();

    QVERIFY(scrollToTop() != scroll);
    m_board->setScenePosBySnapshot(1000, 300, 0);
    QCOMPARE(m_board->scenePos(), scroll);
    scrollToTop();
    // Feeds back what this board published itself, so publishing and restoring must be exact
    // inverses at both view scales.
    m_board->setScenePosBySnapshot(keptWidth, keptPos, 0);
    QCOMPARE(m_board->scenePos(), scroll);
}

void tst_BoardSession::moveThenReleaseFlushesTheRecordOnce()
{
    makeBoard(false);
    const QUuid stroke = remoteStroke();
    const QList<ZuGraphicsStrokesGroup *> groups = groupsOn(m_board->view()->zuScene());
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups.first()->uuid(), stroke);
    const QString id = stroke.toString(QUuid::WithoutBraces);
    // Sends one Move for the stroke. The message id contains the mouse type, which shows below
    // which message the pending record came from.
    auto move = [&](double x, double y, int mousetype) {
        OneAction a;
        a.set_actiontype(OneAction::Move);
        a.set_boardid(kBoard.toStdString());
        a.set_vwidth(2000); // half the positions
        a.set_messageid("move-" + std::to_string(mousetype));
        a.mutable_movedata()->set_uuid(id.toStdString());
        a.mutable_movedata()->set_x(x);
        a.mutable_movedata()->set_y(y);
        a.mutable_movedata()->set_mousetype(mousetype);
        deliver(batchOf({ a }));
    };
    QUndoStack *undo = m_board->view()->zuScene()->undoStack();
    // The baseline for counting: the first move must add exactly one undo step, and the repeated
    // move none.
    const int steps = undo->count();
    move(101, 61, 1);
    // The sender's width of 2000 halves 101 and 61 to 50.5 and 30.5, which become 50 and 30.
    QCOMPARE(groups.first()->pos(), QPointF(50, 30)); // each cut toward zero
    QCOMPARE(undo->count(), steps + 1);
    // A move in progress is held back under the item's uuid until the release, so a long drag
    // leaves one record and not one for each step.
    QCOMPARE(m_board->m_pendingMoves.keys(), QStringList({ id }));
    QCOMPARE(m_board->m_pendingMoves.value(id)["messageid"].toString(), QStringLiteral("move-1"));
    QCOMPARE(m_board->m_pendingMoves.value(id)["dx"].toDouble(), 50.0);
    move(101, 61, 1); // no move: no skip entry is left to swallow the next local move
    QCOMPARE(undo->count(), steps + 1);
    // The release carries (0, 0), but only its mouse type counts: the stored record is flushed and
    // the item stays at (50, 30).
    move(0, 0, 2);
    QVERIFY(m_board->m_pendingMoves.isEmpty());
    move(0, 0, 2); // nothing stored: nothing flushed
    QVERIFY(m_board->m_pendingMoves.isEmpty());
    QCOMPARE(groups.first()->pos(), QPointF(50, 30));
    // The next local move of the item is reported again (it is not taken for a received one).
    groups.first()->setPos(60, 30);
    QCOMPARE(m_board->m_pendingMoves.value(id)["dx"].toDouble(), 60.0);
}

void tst_BoardSession::deleteRemovesAndRecordsTheUuid()
{
    makeBoard(false);
    const QString id = remoteStroke().toString(QUuid::WithoutBraces);
    // The signal is watched on the remote tool of the current page, where the stroke lies.
    QSignalSpy removed(m_board->m_remoteCore, &ZuRemoteCore::sig_removeItem);
    auto del = [&](const QString &uuid) {
        OneAction a;
        a.set_actiontype(OneAction::Delete);
        a.set_boardid(kBoard.toStdString());
        // Some positive width is needed even though a delete has no position, since actions
        // without a usable scale are skipped.
        a.set_vwidth(1920);
        a.mutable_deletedata()->set_uuid(uuid.toStdString());
        return a;
    };
    deliver(batchOf({ del(QStringLiteral("not-a-uuid")), del(id) }));
    QVERIFY(groupsOn(m_board->view()->zuScene()).isEmpty());
    // Both ids are recorded in the order received, even the one that is no uuid, while the signal
    // comes only for the item really removed.
    QCOMPARE(m_board->m_removedUuids, QStringList({ "not-a-uuid", id }));
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.first().at(0).toString(), id);
}

void tst_BoardSession::actionsWithoutAUsableScaleAreSkipped_data()
{
    QTest::addColumn<int>("vwidth");
    QTest::addColumn<double>("viewScale");
    QTest::addColumn<double>("x");
    // The sender's width is the divisor of the scale, so zero would give no finite position and a
    // negative width would mirror it.
    QTest::newRow("sender width 0") << 0 << 1.0 << 10.0;
    QTest::newRow("negative sender width") << -1920 << 1.0 << 10.0;
    // The view's scale is used with two decimals, so 0.004 becomes 0.00 and cannot be divided by.
    QTest::newRow("view scale rounding to 0.00") << 1000 << 0.004 << 10.0;
    QTest::newRow("infinite x") << 1000 << 1.0 << std::numeric_limits<double>::infinity();
    QTest::newRow("not a number") << 1000 << 1.0 << std::nan("");
}

// Each skipped action leaves the next one of the batch to apply.
void tst_BoardSession::actionsWithoutAUsableScaleAreSkipped()
{
    QFETCH(int, vwidth);
    QFETCH(double, viewScale);
    QFETCH(double, x);
    makeBoard(true);
    m_board->view()->setTransform(QTransform::fromScale(viewScale, viewScale));
    OneAction bad = penAction(x, 10, vwidth);
    OneAction good = penAction(10, 10, 1000);
    good.set_messageid("good");
    deliver(batchOf({ bad, good }));
    // Below 0.005 the scale rounds to zero for this view whatever the sender, so the good action
    // is skipped as well.
    if (viewScale < 0.005) {
        QVERIFY(m_recorder->calls.isEmpty()); // no action is usable at this scale
        return;
    }
    QCOMPARE(m_recorder->calls.size(), 1);
    QCOMPARE(m_recorder->calls.first().obj["messageid"].toString(), QStringLiteral("good"));
}

void tst_BoardSession::numbersBeyondTheBoardAreDropped_data()
{
    QTest::addColumn<int>("type"); // the action's type; -1: a scroll handed to receiveData directly
    QTest::addColumn<int>("vwidth"); // on this 1000 wide board: 1000 keeps positions, 10 multiplies by 100
    QTest::addColumn<double>("value");
    // 1e10 is beyond the largest int, 2147483647, even without scaling.
    QTest::newRow("move x beyond an int") << int(OneAction::Move) << 1000 << 1e10;
    // 2e5 looks harmless as sent, but 1000 / 10 multiplies it by 100 to 2e7, above 2^24 =
    // 16777216. The limit has to be applied after scaling.
    QTest::newRow("move x beyond 2^24 once scaled") << int(OneAction::Move) << 10 << 2e5;
    QTest::newRow("hand y beyond an int") << int(OneAction::Hand) << 1000 << 1e10;
    QTest::newRow("hand y beyond 2^24 once scaled") << int(OneAction::Hand) << 10 << 2e5;
    QTest::newRow("pen x beyond an int") << int(OneAction::Pen) << 1000 << -1e10;
    QTest::newRow("eraser width beyond an int") << int(OneAction::Eraser) << 1000 << 1e12;
    QTest::newRow("scroll handed in beyond an int") << -1 << 1000 << 3e9;
}

// An action with a number that has no place on a board is dropped with a log line; the board, its
// items and its scroll position stay as they were, and the next action of the batch applies.
void tst_BoardSession::numbersBeyondTheBoardAreDropped()
{
    QFETCH(int, type);
    QFETCH(int, vwidth);
    QFETCH(double, value);
    makeBoard(false);
    // The scene is taller than the 600-pixel view, so the board can be scrolled to 400 and a
    // wrongly applied Hand would show.
    m_board->view()->zuScene()->setSceneRect(0, 0, 1000, 5000);
    const QUuid stroke = remoteStroke();
    const QList<ZuGraphicsStrokesGroup *> groups = groupsOn(m_board->view()->zuScene());
    QCOMPARE(groups.size(), 1);
    m_board->setScenePos(400, true);
    const int scrolled = m_board->scenePos();
    const QPointF at = groups.first()->pos();

    if (type < 0) {
        // Also a check in itself: Qt Test fails the test if the announced message never comes. It
        // must be set up before the call that logs.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("drops a scroll beyond the board")));
        // Hands the scroll to the board directly, past the unpacking of a batch, so this path
        // needs a range check of its own.
        m_board->receiveData(OneAction::Hand, QStringLiteral("peer"), { { QStringLiteral("y"), value } });
    } else {
        OneAction bad;
        bad.set_actiontype(OneAction::ActionType(type));
        bad.set_boardid(kBoard.toStdString());
        bad.set_vwidth(vwidth);
        bad.set_vheight(600);
        const std::string id = stroke.toString(QUuid::WithoutBraces).toStdString();
        switch (type) {
        case OneAction::Move:
            bad.mutable_movedata()->set_uuid(id);
            bad.mutable_movedata()->set_x(value);
            bad.mutable_movedata()->set_y(10);
            bad.mutable_movedata()->set_mousetype(1);
            break;
        case OneAction::Hand:
            bad.mutable_handdata()->set_y(value);
            bad.mutable_handdata()->set_scale(1);
            break;
        case OneAction::Pen:
            // Replaces the whole action, including the size set above, which is why the board id
            // and width are passed again.
            bad = penAction(value, 10, vwidth, kBoard, 0);
            break;
        default:
            // The eraser is placed on the stroke, which runs from x 100 to 300 at y 200, so
            // applying it would visibly damage the item.
            bad.mutable_eraserdata()->set_x(150);
            bad.mutable_eraserdata()->set_y(200);
            bad.mutable_eraserdata()->set_width(value);
            break;
        }
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("drops an action of type %1 with a number beyond the board").arg(type)));
        // A complete stroke of two points at one place, with its own uuid, follows the bad action
        // to show that the rest of the batch is still applied.
        OneAction next = penAction(700, 500, 1000, kBoard, 0);
        next.mutable_pendata()->set_uuid(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
        OneAction end = next;
        end.mutable_pendata()->set_mousetype(2);
        deliver(batchOf({ bad, next, end }));
        QCOMPARE(groupsOn(m_board->view()->zuScene()).size(), 2); // the next stroke applied
    }
    // The same group object must still be on the page, not a copy or a remnant left by the eraser.
    QVERIFY(groupsOn(m_board->view()->zuScene()).contains(groups.first()));
    QCOMPARE(groups.first()->pos(), at);
    QCOMPARE(m_board->scenePos(), scrolled);
}

void tst_BoardSession::hostSignalsCarryTheirKeys()
{
    makeBoard(false);
    QSignalSpy scaled(m_board.get(), &ZuBroadBrushObject::sig_scaleWidget);
    QSignalSpy moved(m_board.get(), &ZuBroadBrushObject::sig_widgetMove);
    OneAction scale;
    scale.set_actiontype(OneAction::ScaleView);
    scale.set_boardid(kBoard.toStdString());
    scale.set_vwidth(1280);
    scale.set_vheight(720);
    scale.set_time(5);
    scale.mutable_scaleviewdata()->set_scale(1.5);
    scale.mutable_scaleviewdata()->set_width(800);
    scale.mutable_scaleviewdata()->set_height(450);
    // Starts as a copy, so the board id, the time and the sender's size of 1280 x 720 carry over
    // to the second action.
    OneAction widget = scale;
    widget.set_actiontype(OneAction::WidgetMove);
    widget.mutable_widgetmovedata()->set_x(10);
    widget.mutable_widgetmovedata()->set_y(-20);
    deliver(batchOf({ scale, widget }));
    QCOMPARE(scaled.size(), 1);
    // The whole object is compared, so an added key fails as well as a missing one. The sender's
    // size appears twice, as pwidth and pheight and as vwidth and vheight.
    QCOMPARE(scaled.first().at(0).toJsonObject(),
        QJsonObject({ { "scale", 1.5 }, { "width", 800 }, { "height", 450 }, { "pwidth", 1280 }, { "pheight", 720 },
            { "time", 5 }, { "vwidth", 1280 }, { "vheight", 720 } }));
    QCOMPARE(moved.size(), 1);
    // Here width and height are the sender's view size, not the 800 x 450 of the scale action.
    QCOMPARE(moved.first().at(0).toJsonObject(),
        QJsonObject({ { "x", 10 }, { "y", -20 }, { "width", 1280 }, { "height", 720 }, { "time", 5 },
            { "vwidth", 1280 }, { "vheight", 720 } }));
}

// The snapshot is marked with message "A". A finished stroke with another id means that the
// snapshot lacks something, so a catch-up is due.
void tst_BoardSession::catchUpStartsOnceForAStrokeTheSnapshotLacks_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("markedPage");
    QTest::addColumn<QString>("firstRelease");
    QTest::addColumn<bool>("started");
    QTest::newRow("a stroke after the snapshot") << false << 1 << "B" << true;
    QTest::newRow("the snapshot's own stroke") << false << 1 << "A" << false;
    // The actions carry page 1 and the mark is for page 0, so there is nothing to compare with and
    // nothing starts.
    QTest::newRow("another page's mark") << false << 0 << "B" << false;
    // Vertical mode is one long page, so the mark is looked up under 0 although the action still
    // says page 1.
    QTest::newRow("vertical mode looks up page 0") << true << 0 << "B" << true;
}

void tst_BoardSession::catchUpStartsOnceForAStrokeTheSnapshotLacks()
{
    QFETCH(bool, vertical);
    QFETCH(int, markedPage);
    QFETCH(QString, firstRelease);
    QFETCH(bool, started);
    makeBoard(true);
    if (vertical) {
        m_board->setContentWidgetSize(QSize(1000, 600));
        m_board->setViewVertical(0);
    }
    m_board->m_pageSnapshotUuid.insert(markedPage, QStringLiteral("A"));
    auto release = [&](const QString &messageid, int mousetype) {
        OneAction a = penAction(1, 1, 1000, kBoard, mousetype);
        a.set_messageid(messageid.toStdString());
        deliver(batchOf({ a }));
    };
    release(QStringLiteral("B"), 1); // not finished: decides nothing
    QVERIFY(!m_board->m_catchUpTimer);
    release(firstRelease, 2);
    QCOMPARE(m_board->m_catchUpTimer != nullptr, started);
    QTimer *timer = m_board->m_catchUpTimer;
    if (started)
        QVERIFY(timer->isActive() && timer->isSingleShot() && timer->interval() == 2000);
    // Holds in both cases: a running timer is not replaced, and a decision against catching up is
    // not reopened by a later stroke.
    release(QStringLiteral("C"), 2); // decided once per board
    QCOMPARE(m_board->m_catchUpTimer, timer);
    // Only direct children are counted, so timers inside the board's other objects do not disturb
    // the result.
    QCOMPARE(m_board->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly).size(), started ? 1 : 0);
}

void tst_BoardSession::catchUpAsksTheServiceAfterItsDelay()
{
    makeBoard(true);
    m_board->m_pageSnapshotUuid.insert(1, QStringLiteral("A"));
    testsupport::MessageCapture log;
    OneAction a = penAction(1, 1, 1000, kBoard, 2);
    a.set_messageid("B");
    deliver(batchOf({ a }));
    QVERIFY(m_board->m_catchUpTimer);
    QSignalSpy fired(m_board->m_catchUpTimer, &QTimer::timeout);
    // The timer runs for 2 seconds; waiting up to 10 leaves room for a slow machine.
    QVERIFY(fired.wait(10000));
    QCOMPARE(log.count(QStringLiteral("timer out")), 1);
    // The used mark is removed, so the old snapshot is no longer taken as the state of page 1.
    QVERIFY(!m_board->m_pageSnapshotUuid.contains(1));
}

void tst_BoardSession::sendersRightsDecideWhatApplies_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<bool>("strokeApplies");
    QTest::addColumn<bool>("clearApplies");
    QTest::addColumn<int>("warnings");
    QTest::newRow("the room's master") << int(Right::Master) << true << true << 0;
    // The stroke applies but the clear does not, as clearing the page needs the master's right;
    // the refusal is logged once.
    QTest::newRow("an authorised member") << int(Right::Draw) << true << false << 1;
    // The batch is refused as a whole, with one log line and not one for each of its six actions.
    QTest::newRow("a member without rights") << int(Right::None) << false << false << 1;
}

// One batch: a page clear and then a stroke. A refused batch applies nothing at all.
void tst_BoardSession::sendersRightsDecideWhatApplies()
{
    QFETCH(int, right);
    QFETCH(bool, strokeApplies);
    QFETCH(bool, clearApplies);
    QFETCH(int, warnings);
    makeBoard(false);
    // The first stroke has to be applied whatever right the row tests, so it is sent as the
    // master.
    m_right = Right::Master;
    const QUuid first = remoteStroke();
    m_right = Right(right);
    QString sender;
    // Also notes the name the board asks about, to show below whose rights were looked up.
    m_board->setSenderRights([&sender, right](const QString &s) {
        sender = s;
        return Right(right);
    });
    OneAction clear;
    clear.set_actiontype(OneAction::ClearItems);
    clear.set_boardid(kBoard.toStdString());
    clear.set_vwidth(1920);
    // The clear stands before the stroke, so when both apply, the first stroke is gone and the
    // second remains.
    QList<OneAction> actions { clear };
    const QUuid second = QUuid::createUuid();
    for (int i = 0; i <= 4; ++i) {
        OneAction a = penAction(100 + 30 * i, 400, 1000, kBoard, i == 0 ? 0 : (i == 4 ? 2 : 1));
        a.mutable_pendata()->set_uuid(second.toString(QUuid::WithoutBraces).toStdString());
        actions.append(a);
    }
    // Starts after the setup, so only lines logged for this batch are counted.
    testsupport::MessageCapture log;
    deliver(batchOf(actions, QStringLiteral("forged-sender-id")), QStringLiteral("member-C"));
    QCOMPARE(sender, QStringLiteral("member-C")); // the transport's, never the payload's
    QSet<QUuid> uuids;
    for (ZuGraphicsStrokesGroup *group : groupsOn(m_board->view()->zuScene()))
        uuids.insert(group->uuid());
    QCOMPARE(uuids.contains(first), !clearApplies);
    QCOMPARE(uuids.contains(second), strokeApplies);
    QCOMPARE(log.count(QStringLiteral("refuses")), warnings);
    // When everything is refused, the log must name the sender, so that the cause can be found.
    if (right == int(Right::None))
        QCOMPARE(log.count(QStringLiteral("member-C")), 1);
}

void tst_BoardSession::oversizedBatchesAreDropped_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("padding");
    QTest::addColumn<bool>("applied");
    // The limit is inclusive: 5,000 actions pass and one more drops the whole batch, not just the
    // surplus.
    QTest::newRow("5,000 actions") << 5000 << 0 << true;
    QTest::newRow("5,001 actions") << 5001 << 0 << false;
    // The 200 bytes left over make room for the one pen action and the fields around the padding,
    // which keeps the total below the limit.
    QTest::newRow("just under 1 MiB") << 1 << 1024 * 1024 - 200 << true;
    QTest::newRow("over 1 MiB") << 1 << 1024 * 1024 << false;
}

void tst_BoardSession::oversizedBatchesAreDropped()
{
    QFETCH(int, count);
    QFETCH(int, padding);
    QFETCH(bool, applied);
    makeBoard(true);
    QList<OneAction> actions;
    for (int i = 0; i < count; ++i)
        actions.append(penAction(i, 0, 1000));
    if (padding > 0) {
        OneAction big; // another board's: only its size counts
        big.set_actiontype(OneAction::Color);
        big.set_boardid("board-2");
        big.set_data(std::string(size_t(padding), 'x'));
        actions.append(big);
    }
    const QByteArray bytes = batchOf(actions);
    // Checks the test's own data: the batch must really lie on the intended side of 1 MiB, or the
    // row would prove nothing.
    QCOMPARE(bytes.size() > 1024 * 1024, padding >= 1024 * 1024);
    testsupport::MessageCapture log;
    deliver(bytes);
    // The padding action belongs to another board, so an accepted large batch still gives exactly
    // count calls.
    QCOMPARE(m_recorder->calls.size(), applied ? count : 0);
    QCOMPARE(log.count(QStringLiteral("drops a batch")), applied ? 0 : 1);
}

void tst_BoardSession::boardNotSharedIgnoresBatches()
{
    makeBoard(true);
    // The board id and the sender's right would allow the action; only the switched-off sharing
    // keeps it out.
    m_board->setRemote(false);
    deliver(batchOf({ penAction(1, 1, 1000) }));
    QVERIFY(m_recorder->calls.isEmpty());
    m_board->setRemote(true);
    deliver(QByteArray("\xff\xff\xff", 3)); // undecodable: dropped whole
    QVERIFY(m_recorder->calls.isEmpty());
}

QTEST_MAIN(tst_BoardSession)
#include "tst_boardsession.moc"
