/*
 * Checks a tool bar that keeps buttons by integer id, lays them out in one row and opens a menu or
 * a panel above itself. Every test and data row gets a new frameless host window and bar from
 * init(), and cleanup() deletes the host with all its children. Layout tests find the row by its
 * object name and compare order, margins and sizes. Pop-up tests also move the real pointer,
 * because closing a pop-up depends on where the pointer is, and they watch a static flag in
 * ZuUIHelper that must be set while a pop-up is open and cleared afterwards.
 */
#include "zumenu.h"
#include "zupopuptools.h"
#include "zutoolaction.h"
#include "zutoolbar.h"
#include "zuuihelper.h"

#include <QAction>
#include <QHBoxLayout>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Test columns are stored through Qt's meta-type system, so addColumn<QMargins>() and QFETCH need
// this declaration, and it must stand at global scope.
Q_DECLARE_METATYPE(QMargins)

namespace {

// Moving the cursor is a request to the window system and may take effect late, so this polls for
// up to 5 seconds. False means the pointer never arrived, and callers should fail then instead of
// testing with the pointer elsewhere.
bool pointerTo(const QPoint &global)
{
    QCursor::setPos(global);
    return QTest::qWaitFor([&] { return QCursor::pos() == global; }, 5000);
}

// Reads the row through the layout's object name, so renaming that layout gives an empty list
// here. An item that holds no widget shows up as a null entry.
QList<QWidget *> rowOrder(ZuToolBar *bar)
{
    auto *row = bar->findChild<QHBoxLayout *>(QStringLiteral("layout"));
    QList<QWidget *> widgets;
    for (int i = 0; row && i < row->count(); ++i)
        widgets << row->itemAt(i)->widget();
    return widgets;
}

// geometry() of a child is relative to its parent, so the origin is mapped to screen coordinates
// before it is compared with a pop-up window.
QRect globalRect(const QWidget *widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

} // namespace

class tst_ZuToolBar : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void arrangeByIdWithRoundedEnds_data();
    void arrangeByIdWithRoundedEnds();
    void addingTwiceKeepsOneInRow();
    void rowPadding_data();
    void rowPadding();
    void emptyBarCollapses();
    void deletedToolsAreForgotten();
    void menuOpensAboveItsButton();
    void panelToolClickClosesPanel();
    void realClicksToggle_data();
    void realClicksToggle();

private:
    // Owns the bar, and through it the tools still inside; a new one is made for each data row.
    QWidget *m_host = nullptr;
    ZuToolBar *m_bar = nullptr;
};

void tst_ZuToolBar::init()
{
    // The flag is static and outlives a test, so one that failed with a pop-up open would
    // otherwise affect the next.
    ZuUIHelper::setToolBarExistPopWidget(false);
    m_host = new QWidget;
    m_host->setWindowFlags(Qt::FramelessWindowHint);
    // With the bar at (200, 100) inside it, this asks for a bar at y = 500 on the screen, which
    // leaves room above for the pop-ups.
    m_host->setGeometry(100, 400, 900, 300);
    m_bar = new ZuToolBar(m_host);
    m_bar->move(200, 100);
}

void tst_ZuToolBar::cleanup() { delete m_host; }

// A room plug-in deletes its buttons at clearContext while the room window lives on; the bar and its
// panel go on working without them, and a bar destroyed with tools inside it does not crash.
void tst_ZuToolBar::deletedToolsAreForgotten()
{
    m_host->show();
    auto *kept = new ZuToolAction;
    auto *gone = new ZuToolAction;
    auto *panelGone = new ZuToolAction;
    m_bar->addTool(1, kept, true);
    m_bar->addTool(2, gone, true);
    m_bar->addPopupWidget(104, panelGone);
    m_bar->arrangeTools();
    // Measured instead of assumed, since adding a panel tool gives the bar an opener button of its
    // own.
    const int inRow = rowOrder(m_bar).size();
    // Deleted directly, without removeTool(), so the bar and the panel have to notice the loss by
    // themselves.
    delete gone;
    delete panelGone;
    QVERIFY(!m_bar->tool(2));
    QCOMPARE(m_bar->tool(1), kept);
    QVERIFY(!m_bar->popupTools()->tool(104));
    m_bar->arrangeTools();
    m_bar->resize(m_bar->width() + 40, m_bar->height()); // recounts the visible tools
    // Two buttons were deleted but only one leaves the row; the other lived in the panel.
    QCOMPARE(rowOrder(m_bar).size(), inRow - 1);
    QVERIFY(rowOrder(m_bar).contains(kept));
    m_bar->addTool(3, new ZuToolAction, true); // still a child of the bar when the host goes
}

void tst_ZuToolBar::arrangeByIdWithRoundedEnds_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QList<int>>("order");
    // The first list is the order of adding, the second the order expected in the row, which
    // follows the numeric id.
    QTest::newRow("7, 0, 5") << QList<int> { 7, 0, 5 } << QList<int> { 0, 5, 7 };
    QTest::newRow("single tool") << QList<int> { 4 } << QList<int> { 4 };
    QTest::newRow("negative id first") << QList<int> { 3, -1 } << QList<int> { -1, 3 };
}

// Adds tools in the given order, arranges them and checks both the order in the row and the corner
// radii. For ids 7, 0, 5 the row is 0, 5, 7: tool 0 gets 6 on its left corners, tool 7 on its
// right ones and tool 5 none.
void tst_ZuToolBar::arrangeByIdWithRoundedEnds()
{
    QFETCH(QList<int>, ids);
    QFETCH(QList<int>, order);
    QMap<int, ZuToolAction *> byId;
    for (int id : ids) {
        byId[id] = new ZuToolAction;
        byId[id]->setBorderRadius(3); // stale radii are reset by the ordering
        m_bar->addTool(id, byId[id], false);
    }
    m_bar->arrangeTools();
    QList<QWidget *> expected;
    for (int id : order)
        expected << byId[id];
    QCOMPARE(rowOrder(m_bar), expected);

    for (int i = 0; i < order.size(); ++i) {
        ZuToolAction *tool = byId[order[i]];
        // A single tool is first and last at once, so all four of its corners are rounded.
        const bool first = i == 0;
        const bool last = i == order.size() - 1;
        QCOMPARE(tool->topLeftRadius(), first ? 6.0 : 0.0);
        QCOMPARE(tool->bottomLeftRadius(), first ? 6.0 : 0.0);
        QCOMPARE(tool->topRightRadius(), last ? 6.0 : 0.0);
        QCOMPARE(tool->bottomRightRadius(), last ? 6.0 : 0.0);
        QCOMPARE(tool->size(), QSize(39, 39));
    }
}

void tst_ZuToolBar::addingTwiceKeepsOneInRow()
{
    auto *tool = new ZuToolAction;
    tool->setCheckable(true);
    m_bar->addTool(1, tool, true);
    // The second id for a button already in the bar is ignored: the button stays under id 1 and id
    // 2 stays empty.
    m_bar->addTool(2, tool, true);
    QCOMPARE(rowOrder(m_bar).size(), 1);
    QCOMPARE(m_bar->tool(1), tool);
    QCOMPARE(m_bar->tool(2), nullptr);

    auto *other = new ZuToolAction;
    other->setCheckable(true);
    m_bar->addTool(5, other, true);
    tool->click();
    other->click();
    QVERIFY(!tool->isChecked()); // one exclusive group per bar
    // Takes the button out of the row, the id lookup and the exclusive group, but leaves it alive.
    m_bar->removeTool(5, other);
    QCOMPARE(rowOrder(m_bar).size(), 1);
    QCOMPARE(m_bar->tool(5), nullptr);
    // Both buttons end up checked, which an exclusive group would not allow.
    tool->click();
    QVERIFY(other->isChecked()); // out of the group, not deleted
    delete other;
}

void tst_ZuToolBar::rowPadding_data()
{
    QTest::addColumn<int>("tools");
    QTest::addColumn<int>("hidden");
    QTest::addColumn<QMargins>("margins");
    QTest::newRow("one visible tool") << 1 << 0 << QMargins(3, 3, 4, 4);
    QTest::newRow("two visible tools") << 2 << 0 << QMargins(23, 3, 23, 4);
    // The padding follows the number of visible tools, so two tools with one hidden get the
    // margins of a single one.
    QTest::newRow("two tools, one hidden") << 2 << 1 << QMargins(3, 3, 4, 4);
    QTest::newRow("four tools, one hidden") << 4 << 1 << QMargins(23, 3, 23, 4);
}

void tst_ZuToolBar::rowPadding()
{
    QFETCH(int, tools);
    QFETCH(int, hidden);
    QFETCH(QMargins, margins);
    for (int i = 0; i < tools; ++i) {
        auto *tool = new ZuToolAction;
        m_bar->addTool(i, tool, false);
        // Hidden explicitly before the host is shown, so showing the host does not bring the tool
        // back.
        if (i < hidden)
            tool->hide();
    }
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
    QTRY_COMPARE(m_bar->rowMargins(), margins);
    const int visible = tools - hidden;
    // Each tool is 39 wide with 20 between neighbours. Four tools with one hidden give 3 * 39 + 2
    // * 20 + 23 + 23 = 203; a single visible one gives 39 + 3 + 4 = 46. The height is 39 + 3 + 4 =
    // 46 in each row.
    QTRY_COMPARE(m_bar->size(), QSize(visible * 39 + (visible - 1) * 20 + margins.left() + margins.right(), 46));
}

void tst_ZuToolBar::emptyBarCollapses()
{
    auto *tool = new ZuToolAction;
    m_bar->addTool(0, tool, false);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
    QTRY_COMPARE(m_bar->size(), QSize(46, 46));
    // With its last visible tool hidden the bar shrinks to nothing and drops its margins. It must
    // still react when that tool is shown again, though it has no size by then.
    tool->hide();
    QTRY_COMPARE(m_bar->size(), QSize(0, 0));
    QCOMPARE(m_bar->rowMargins(), QMargins());
    tool->show();
    QTRY_COMPARE(m_bar->size(), QSize(46, 46));
    QCOMPARE(m_bar->rowMargins(), QMargins(3, 3, 4, 4));
}

void tst_ZuToolBar::menuOpensAboveItsButton()
{
    // Both actions die at the end of this test, before cleanup() deletes the menu; Qt takes a
    // destroyed action out of the widgets that hold it.
    QAction first("Settings");
    QAction second("Quit");
    // Added in reverse to show that the menu sorts by id and not by the order of adding.
    m_bar->addMenuAction(1, &second);
    m_bar->addMenuAction(0, &first);
    // The bar makes this button itself and files it under id 204.
    auto *button = qobject_cast<ZuToolAction *>(m_bar->tool(204));
    QVERIFY(button);
    QCOMPARE(button, m_bar->menuButton());
    QCOMPARE(button->text(), QStringLiteral("Menu"));
    QCOMPARE(m_bar->menu()->actions(), (QList<QAction *> { &first, &second }));
    QCOMPARE(m_bar->menu()->objectName(), QStringLiteral("bordermenu"));
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
    QVERIFY(pointerTo(globalRect(button).center()));

    QRect opened;
    bool flagWhileOpen = false;
    QVariant isShowWhileOpen;
    bool pointerAway = false;
    // Queued before the click, because the click blocks in the menu's own event loop and the
    // lambda has to run inside that loop. It copies what it sees into locals, since the menu is
    // closed again by the time the checks below run.
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(m_bar->menu()->isVisible());
        opened = m_bar->menu()->geometry();
        flagWhileOpen = ZuUIHelper::toolBarExistPopWidget();
        isShowWhileOpen = m_bar->menu()->property("isShow");
        QCursor::setPos(QPoint(5, 5)); // away from the button: closing clears the flags
        pointerAway = QTest::qWaitFor([] { return QCursor::pos() == QPoint(5, 5); }, 5000);
        m_bar->menu()->hide();
    });
    QTest::mouseClick(button, Qt::LeftButton); // returns once the menu's own loop has ended
    QVERIFY(pointerAway);
    const QRect buttonRect = globalRect(button);
    QCOMPARE(opened.height(), 102);
    QCOMPARE(opened.width(), 160);
    QCOMPARE(opened.right(), buttonRect.right());
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1. With the button's
    // top at 503 the menu ends at 492, which leaves rows 493 to 502 free.
    QCOMPARE(opened.bottom(), buttonRect.top() - 10 - 1);
    QVERIFY(flagWhileOpen);
    QCOMPARE(isShowWhileOpen.toBool(), true);
    QCOMPARE(m_bar->menu()->property("isShow").toBool(), false);
    QVERIFY(!ZuUIHelper::toolBarExistPopWidget());
    QVERIFY(!button->isDown());
}

void tst_ZuToolBar::panelToolClickClosesPanel()
{
    m_bar->addTool(0, new ZuToolAction, false);
    auto *documents = new ZuToolAction;
    documents->setText("Documents");
    m_bar->addPopupWidget(102, documents);
    m_bar->addPopupWidget(150, nullptr); // ignored
    ZuPopupTools *panel = m_bar->popupTools();
    QVERIFY(panel);
    QCOMPARE(panel->tool(102), documents);
    QCOMPARE(panel->tool(150), nullptr);
    // The first panel tool makes the bar create this opener under id 3.
    auto *opener = qobject_cast<ZuToolAction *>(m_bar->tool(3));
    QVERIFY(opener);
    QCOMPARE(opener->text(), QStringLiteral("Tool"));
    QCOMPARE(panel->toolAction(), opener);
    m_bar->arrangeTools();
    panel->loadPopupToolButton();
    // 74 x 54, wider only where the name needs it in the test's font.
    QCOMPARE(documents->height(), 54);
    QVERIFY2(documents->width() >= 74 && documents->width() <= 80, qPrintable(QString::number(documents->width())));
    QVERIFY(documents->isPopButton());
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));

    QVERIFY(pointerTo(globalRect(opener).center()));
    QTest::mouseClick(opener, Qt::LeftButton);
    // Unlike the menu, the panel does not block the click, so its appearance is awaited.
    QTRY_VERIFY(panel->isVisible());
    QVERIFY(ZuUIHelper::toolBarExistPopWidget());
    QCOMPARE(panel->property("isShow").toBool(), true);
    const QPoint barOrigin = m_bar->mapToGlobal(QPoint(0, 0));
    // The panel is centred over the whole bar, not over its opener, with a gap of 10. For a 144
    // wide bar and the 384 wide panel the offset is (144 - 384) / 2 = -120, so the panel starts
    // 120 to the left of the bar.
    QCOMPARE(panel->pos(),
        QPoint(barOrigin.x() + (m_bar->width() - panel->width()) / 2, barOrigin.y() - panel->height() - 10));
    QCOMPARE(panel->width(), 384);

    QSignalSpy closedByClick(panel, &ZuPopupWidget::hideByClickedOtherArea);
    QVERIFY(pointerTo(globalRect(documents).center()));
    QTest::mouseClick(documents, Qt::LeftButton);
    // Checked without waiting: the panel has to be closed by the time the click returns.
    QVERIFY(!panel->isVisible());
    QCOMPARE(closedByClick.count(), 1);
    QCOMPARE(panel->property("isShow").toBool(), false);
    QVERIFY(!ZuUIHelper::toolBarExistPopWidget());
}

void tst_ZuToolBar::realClicksToggle_data()
{
    QTest::addColumn<bool>("menu");
    QTest::addColumn<bool>("closeOnButton"); // the second click on the opening button, else elsewhere
    QTest::newRow("panel, button again") << false << true;
    QTest::newRow("panel, click elsewhere") << false << false;
    QTest::newRow("menu, button again") << true << true;
    QTest::newRow("menu, click elsewhere") << true << false;
}

// Clicks of the X server (xdotool), so Qt's own pop-up handling takes part.
void tst_ZuToolBar::realClicksToggle()
{
    QFETCH(bool, menu);
    QFETCH(bool, closeOnButton);
    m_bar->addTool(0, new ZuToolAction, false);
    QAction entry("Settings");
    ZuToolAction *button = nullptr;
    QWidget *popup = nullptr;
    if (menu) {
        m_bar->addMenuAction(0, &entry);
        button = m_bar->menuButton();
        popup = m_bar->menu();
    } else {
        m_bar->addPopupWidget(102, new ZuToolAction);
        button = qobject_cast<ZuToolAction *>(m_bar->tool(3));
        popup = m_bar->popupTools();
        m_bar->popupTools()->loadPopupToolButton();
    }
    m_bar->arrangeTools();
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
    const QPoint onButton = globalRect(button).center();
    // Low in the 300 high host, below the bar, while the pop-ups open above it.
    const QPoint elsewhere = m_host->mapToGlobal(QPoint(20, 280));

    // The menu runs its own event loop while open, so the script is driven by a timer that fires
    // inside it as well. A closed pop-up must stay closed for a while: a replayed click would reopen it.
    std::unique_ptr<QProcess> xdotool;
    // start() does not wait, so the poll timer keeps running. Later steps wait for clicked(), so a
    // process has ended before the next click replaces it.
    auto click = [&](const QPoint &at) {
        xdotool.reset(new QProcess);
        xdotool->start("xdotool", { "mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1" });
    };
    auto clicked = [&] { return xdotool && xdotool->state() == QProcess::NotRunning && xdotool->exitCode() == 0; };
    int closedPolls = 0;
    // Wants ten closed polls in a row, about 200 ms at the 20 ms interval; one poll that finds the
    // pop-up open, the flag set or the button down starts the count again.
    auto staysClosed = [&] {
        const bool closed
            = clicked() && !popup->isVisible() && !ZuUIHelper::toolBarExistPopWidget() && !button->isDown();
        closedPolls = closed ? closedPolls + 1 : 0;
        return closedPolls >= 10;
    };
    // Pairs of a condition and the action to run once it holds: open, close in the way the row
    // asks for, stay closed, open again, close by a click elsewhere, stay closed. The reopening
    // shows that the first closing left no stale state behind.
    const QList<std::pair<std::function<bool()>, std::function<void()>>> steps = {
        { [] { return true; }, [&] { click(onButton); } },
        { [&] { return clicked() && popup->isVisible() && ZuUIHelper::toolBarExistPopWidget(); },
            [&] { click(closeOnButton ? onButton : elsewhere); } },
        { staysClosed, [&] { click(onButton); } },
        { [&] { return clicked() && popup->isVisible(); }, [&] { click(elsewhere); } },
        { staysClosed, [] {} },
    };
    int step = 0;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        // At most one step runs per tick. The bound matters because the timer goes on firing after
        // the last step, and closedPolls is reset so that each stay-closed wait counts from zero.
        if (step < steps.size() && steps[step].first()) {
            closedPolls = 0;
            steps[step].second();
            ++step;
        }
    });
    poll.start();
    const bool finished = QTest::qWaitFor([&] { return step == steps.size(); }, 30000);
    QVERIFY2(finished,
        qPrintable(QStringLiteral("stuck before step %1: visible %2, flag %3, down %4")
                       .arg(step)
                       .arg(popup->isVisible())
                       .arg(ZuUIHelper::toolBarExistPopWidget())
                       .arg(button->isDown())));
}

QTEST_MAIN(tst_ZuToolBar)
#include "tst_zutoolbar.moc"
