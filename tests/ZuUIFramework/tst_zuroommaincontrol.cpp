/*
 * Drives the room window through the ZuRoomMainControl singleton and reads the result back from
 * the widgets: which bar a tool id lands in, menu order, content pages, loading dialogs, layers,
 * stay-on-top and auto-hiding bars. The controller outlives the single test, so init() builds a
 * room for course 123 before each one, and cleanup() frees it and runs the pending deletions.
 * initRoom() leaves the window hidden; tests that need it on screen call showRoom(), and wait for
 * the exposure where they depend on it.
 */
#include "zuflowlayout.h"
#include "zuimagebutton.h"
#include "zuloadingwithtextdialog.h"
#include "zumenu.h"
#include "zupopuptools.h"
#include "zuroominfowidget.h"
#include "zuroommaincontrol.h"
#include "zuroommainwidget.h"
#include "zutoolaction.h"
#include "zutoolbar.h"
#include "zuuihelper.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QWindow>

namespace {

ZuRoomMainControl *control() { return ZuRoomMainControl::getInstance(); }

// Null when no room exists, so it can be used only between initRoom() and freeRoom(); the tests
// use the result unchecked.
ZuRoomMainWidget *window() { return qobject_cast<ZuRoomMainWidget *>(control()->roomMainWidget()); }

// Moves the real pointer, in screen coordinates, and waits up to 5 s until the position reads
// back, because the window system may apply the move later. False means it never got there.
bool pointerTo(const QPoint &global)
{
    QCursor::setPos(global);
    return QTest::qWaitFor([&] { return QCursor::pos() == global; }, 5000);
}

QList<QWidget *> rowOrder(ZuToolBar *bar)
{
    // The row is found by its object name. Without it the list comes back empty, so a comparison
    // fails instead of the test crashing.
    auto *row = bar->findChild<QHBoxLayout *>(QStringLiteral("layout"));
    QList<QWidget *> widgets;
    // A spacer or stretch in the row has no widget and would show up as a null entry, so comparing
    // the whole list also proves that there is none.
    for (int i = 0; row && i < row->count(); ++i)
        widgets << row->itemAt(i)->widget();
    return widgets;
}

// Uses isHidden(), which tells whether the bar itself was hidden, not whether it is on screen at
// the moment.
bool barsVisible(ZuRoomMainWidget *room)
{
    for (ZuToolBar *bar : room->toolBars()) {
        if (bar->isHidden())
            return false;
    }
    return true;
}

} // namespace

// Qt Test finds these slots by name: init() and cleanup() run around each test, and
// toolPlacement_data() supplies the rows for toolPlacement().
class tst_ZuRoomMainControl : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void initRoomOnce();
    void noWindowDoesNothing();
    void toolPlacement_data();
    void toolPlacement();
    void panelToolAndToolButton();
    void menuActionsByIndex();
    void closeRequestKeepsWindow();
    void loadingShaderKeepsOneDialog();
    void loadingWithText();
    void contentPages();
    void backgroundColourAndLayers();
    void stayOnTopWithoutTaskBar();
    void autoHideToolBars();
};

void tst_ZuRoomMainControl::init()
{
    // This flag is not part of the room. autoHideToolBars() sets it to true midway, and a failed
    // check there returns before the reset, so it is cleared here for the next test.
    ZuUIHelper::setToolBarExistPopWidget(false);
    // initRoom() refuses while a room exists, so success here also shows that the previous room
    // was freed. If it fails, the test function is not run.
    QVERIFY(control()->initRoom(QStringLiteral("123")));
}

void tst_ZuRoomMainControl::cleanup()
{
    control()->freeRoom();
    // Runs the deletions scheduled with deleteLater() now, for all objects, so no window waiting
    // for deletion reaches into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_ZuRoomMainControl::initRoomOnce()
{
    QWidget *first = control()->roomMainWidget();
    QVERIFY(first);
    QVERIFY(!first->isVisible()); // built, not shown yet
    // A second call is refused and changes nothing: the window and its course id 123 stay.
    QVERIFY(!control()->initRoom(QStringLiteral("456")));
    QCOMPARE(control()->roomMainWidget(), first);
    QCOMPARE(window()->roomInfoWidget()->text(), QStringLiteral("CourseID:123"));

    // The controller forgets the window at once, but the window may exist until the deferred
    // deletes run. The QPointer turns null only when it is really destroyed.
    QPointer<QWidget> old = first;
    control()->freeRoom();
    QCOMPARE(control()->roomMainWidget(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(old.isNull());
    QVERIFY(control()->initRoom(QStringLiteral("456")));
    QCOMPARE(window()->roomInfoWidget()->text(), QStringLiteral("CourseID:456"));
}

void tst_ZuRoomMainControl::noWindowDoesNothing()
{
    QPointer<QWidget> content = new QWidget;
    control()->setContent(content); // becomes a child of the window
    QWidget share;
    control()->freeRoom();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(content.isNull());
    QCOMPARE(control()->contentWidget(), nullptr); // never handed out once its window is gone
    // Gives the tool a parent, so the checks below can show that without a window addToolBtn()
    // neither hides nor reparents it. The holder also deletes the tool at the end.
    QWidget holder;
    auto *tool = new ZuToolAction(&holder);
    control()->addToolBtn(1, tool, false);
    control()->setToolButtonVisible(1, false);
    QVERIFY(!tool->isHidden());
    QCOMPARE(tool->parentWidget(), &holder);
    QCOMPARE(control()->videoWidget(), nullptr);
    QCOMPARE(control()->shadeWidget(), nullptr);
    QCOMPARE(control()->backgroundWdget(), nullptr);
    // An invalid colour is the answer for no window; it differs from Qt::transparent, which is a
    // valid colour.
    QVERIFY(!control()->backgroundColor().isValid());
    QVERIFY(!control()->isAutoHideToolBar());
    control()->setDesktopShareWidget(&share); // works without a window
    QCOMPARE(control()->getDesktopShareWidget(), &share);
    QVERIFY(control()->initRoom(QStringLiteral("1")));
    QCOMPARE(control()->getDesktopShareWidget(), &share);
}

// The rows sit on the edges of the id ranges: up to 100 goes to the main bar, 101 to 199 to the
// panel, 200 to 299 to the second bar, and from 300 to the third.
void tst_ZuRoomMainControl::toolPlacement_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("place");
    QTest::newRow("-1") << -1 << "main";
    QTest::newRow("0") << 0 << "main";
    QTest::newRow("100") << 100 << "main";
    QTest::newRow("101") << 101 << "panel";
    QTest::newRow("199") << 199 << "panel";
    QTest::newRow("200") << 200 << "second";
    QTest::newRow("299") << 299 << "second";
    QTest::newRow("300") << 300 << "third";
    QTest::newRow("1000") << 1000 << "third";
}

void tst_ZuRoomMainControl::toolPlacement()
{
    QFETCH(int, id);
    QFETCH(QString, place);
    auto *tool = new ZuToolAction;
    control()->addToolBtn(id, tool, false);
    ZuRoomMainWidget *room = window();
    // Looks the id up in all four places, so a tool registered twice fails too. For id 199 only
    // "panel" may give the tool, and the other three must be null. popupTools() can be null, hence
    // the check.
    const QMap<QString, QWidget *> found = {
        { "main", room->mainToolBar()->tool(id) },
        { "panel", room->mainToolBar()->popupTools() ? room->mainToolBar()->popupTools()->tool(id) : nullptr },
        { "second", room->secondToolBar()->tool(id) },
        { "third", room->thirdToolBar()->tool(id) },
    };
    for (auto it = found.begin(); it != found.end(); ++it)
        QCOMPARE(it.value(), it.key() == place ? tool : nullptr);
    // A panel tool brings the "Tool" button at id 3; nothing else adds to the bars.
    QCOMPARE(room->mainToolBar()->tool(3) != nullptr, place == "panel");
    if (place == "panel")
        delete tool; // the panel takes it into a row only when the room is shown
}

void tst_ZuRoomMainControl::panelToolAndToolButton()
{
    QMap<int, ZuToolAction *> main;
    // Added as 4 then 2, and below as 103 then 102, so the ascending order checked later must come
    // from the ids and not from the order of the calls.
    for (int id : { 4, 2 }) {
        main[id] = new ZuToolAction;
        control()->addToolBtn(id, main[id], true);
    }
    auto *documents = new ZuToolAction;
    auto *random = new ZuToolAction;
    control()->addToolBtn(103, random, false);
    control()->addToolBtn(102, documents, true);
    control()->showRoom();
    ZuRoomMainWidget *room = window();
    QVERIFY(QTest::qWaitForWindowExposed(room));
    auto *toolButton = qobject_cast<ZuToolAction *>(room->mainToolBar()->tool(3));
    QVERIFY(toolButton);
    QCOMPARE(toolButton->text(), QStringLiteral("Tool"));
    QCOMPARE(rowOrder(room->mainToolBar()), (QList<QWidget *> { main[2], toolButton, main[4] }));
    // The tool's parent is a container, and the parent of that container is the panel.
    QCOMPARE(documents->parentWidget()->parentWidget(), room->mainToolBar()->popupTools());
    // One flow of the panel tools in ascending id order; the three group titles stay hidden.
    const QList<ZuFlowLayout *> flows = room->mainToolBar()->popupTools()->findChildren<ZuFlowLayout *>();
    QVERIFY(!flows.isEmpty());
    QCOMPARE(flows.last()->count(), 2);
    QCOMPARE(flows.last()->itemAt(0)->widget(), documents);
    QCOMPARE(flows.last()->itemAt(1)->widget(), random);
    for (QLabel *title : room->mainToolBar()->popupTools()->findChildren<QLabel *>())
        QVERIFY(title->isHidden());

    // Enabling and visibility reach different tools: setToolButtonEnabled() leaves panel tool 102
    // enabled but disables id 4 on the bar, while setToolButtonVisible() hides both the panel tool
    // 102 and the bar tool 2.
    control()->setToolButtonEnabled(102, false);
    QVERIFY(documents->isEnabled());
    control()->setToolButtonVisible(102, false);
    QVERIFY(documents->isHidden());
    control()->setToolButtonEnabled(4, false);
    QVERIFY(!main[4]->isEnabled());
    control()->setToolButtonVisible(2, false);
    QVERIFY(main[2]->isHidden());

    // Removal takes the tool out of the row and out of the id lookup, and leaves it to the caller
    // to delete.
    control()->removeToolBtn(4, main[4]);
    QCOMPARE(rowOrder(room->mainToolBar()), (QList<QWidget *> { main[2], toolButton }));
    QCOMPARE(room->mainToolBar()->tool(4), nullptr);
    delete main[4]; // not deleted by the bar
}

void tst_ZuRoomMainControl::menuActionsByIndex()
{
    // Both actions live on the stack and are gone before cleanup() frees the room; a QAction takes
    // itself out of the widgets showing it when it is destroyed.
    QAction video("Video");
    QAction settings("Settings");
    // Index 1 is added before index 0, so the order settings, video must come from the index. The
    // first action also brings the menu button, at id 204.
    control()->addMenuAction(1, &video);
    ZuToolBar *second = window()->secondToolBar();
    auto *menuButton = qobject_cast<ZuToolAction *>(second->tool(204));
    QVERIFY(menuButton);
    QCOMPARE(menuButton->text(), QStringLiteral("Menu"));
    QCOMPARE(menuButton->stylePre(), QStringLiteral(":/ZuUIFramework/menu"));
    control()->addMenuAction(0, &settings);
    QCOMPARE(second->tool(204), menuButton); // one menu button per window
    QCOMPARE(second->menu()->actions(), (QList<QAction *> { &settings, &video }));
    QCOMPARE(video.property("index").toInt(), 1);
}

void tst_ZuRoomMainControl::closeRequestKeepsWindow()
{
    control()->showRoom();
    ZuRoomMainWidget *room = window();
    QVERIFY(QTest::qWaitForWindowExposed(room));
    QSignalSpy quit(control(), &ZuRoomMainControl::quitClient);
    // Closing the QWindow sends the widget a close event it may refuse. The room stays open and
    // the controller emits quitClient once.
    room->windowHandle()->close(); // as the window system asks
    QCOMPARE(quit.count(), 1);
    QVERIFY(room->isVisible());
    // Escape closes a plain QDialog; here it must neither hide the room nor emit quitClient again.
    QTest::keyClick(room, Qt::Key_Escape);
    QVERIFY(room->isVisible());
    QCOMPARE(quit.count(), 1);
}

void tst_ZuRoomMainControl::loadingShaderKeepsOneDialog()
{
    control()->showRoom();
    ZuRoomMainWidget *room = window();
    QVERIFY(QTest::qWaitForWindowExposed(room));
    control()->showLoadingShader(true, "first");
    control()->showLoadingShader(true, "second");
    QWidget *layer = room->loadingLayer();
    QVERIFY(layer->isVisible());
    QCOMPARE(layer->size(), room->size());
    // Searches afresh at each call, so the same lambda shows one dialog after two requests and
    // none after hiding.
    auto dialogs = [&] { return layer->findChildren<ZuLoadingWithTextDialog *>(); };
    QCOMPARE(dialogs().size(), 1);
    QTRY_VERIFY(dialogs().first()->isVisible()); // shown 100 ms later
    QCOMPARE(dialogs().first()->labelText(), QStringLiteral("second"));
    QCOMPARE(dialogs().first()->size(), layer->size());
    control()->showLoadingShader(false, QString());
    // No events are processed by the test before this check, so a dialog merely scheduled with
    // deleteLater() would still be found.
    QVERIFY(dialogs().isEmpty());
    QVERIFY(!layer->isVisible());
}

void tst_ZuRoomMainControl::loadingWithText()
{
    control()->showRoom();
    ZuRoomMainWidget *room = window();
    control()->showLoadingWithText(true, "joining");
    QPointer<QWidget> dialog = room->loadingDialog();
    QVERIFY(dialog);
    // The second request keeps the dialog and only changes its text; hiding then destroys it
    // within the call, as the QPointer shows.
    control()->showLoadingWithText(true, "still joining");
    QCOMPARE(room->loadingDialog(), dialog.data());
    QCOMPARE(qobject_cast<ZuLoadingWithTextDialog *>(dialog.data())->labelText(), QStringLiteral("still joining"));
    QCOMPARE(dialog->size(), room->size());
    control()->showLoadingWithText(false, QString());
    QVERIFY(dialog.isNull());
}

void tst_ZuRoomMainControl::contentPages()
{
    ZuRoomMainWidget *room = window();
    QWidget *first = room->currentContentWidget();
    control()->setCurrentContentWidget(Content_Video); // nothing registered yet
    QCOMPARE(room->currentContentWidget(), first);
    auto *video = new QWidget;
    auto *laterVideo = new QWidget;
    control()->addContentWidget(video, Content_Video);
    control()->setCurrentContentWidget(Content_Video);
    QCOMPARE(room->currentContentWidget(), video);
    // The later page takes over Content_Video. Switching to Content_Main and back shows which page
    // the key now names.
    control()->addContentWidget(laterVideo, Content_Video);
    control()->setCurrentContentWidget(Content_Main);
    QCOMPARE(room->currentContentWidget(), first);
    control()->setCurrentContentWidget(Content_Video);
    QCOMPARE(room->currentContentWidget(), laterVideo);
    QVERIFY(room->isAncestorOf(video)); // the earlier page stays in the stack

    auto *board = new QWidget;
    control()->setContent(board);
    QCOMPARE(control()->contentWidget(), board);
    // setContent() puts the widget inside the first page and does not add a page of its own.
    QVERIFY(first->isAncestorOf(board));
    QCOMPARE(control()->videoWidget(), room->videoWidget());
}

void tst_ZuRoomMainControl::backgroundColourAndLayers()
{
    ZuRoomMainWidget *room = window();
    QCOMPARE(control()->backgroundColor(), QColor("#1F1F1F"));
    // The colour is written with its alpha first, so #1F1F1F becomes #ff1f1f1f and transparent
    // stays #00000000. The leading dot limits the rule to this exact class, so subclasses do not
    // match.
    QCOMPARE(room->styleSheet(), QStringLiteral(".ZuRoomMainWidget{background: #ff1f1f1f;}"));
    control()->setRoomBackgroundColor(Qt::transparent);
    QCOMPARE(room->styleSheet(), QStringLiteral(".ZuRoomMainWidget{background: #00000000;}"));
    QCOMPARE(control()->backgroundColor(), QColor(Qt::transparent));

    control()->showRoom();
    QVERIFY(QTest::qWaitForWindowExposed(room));
    QWidget *shade = control()->shadeWidget();
    QCOMPARE(shade->objectName(), QStringLiteral("widgetShade"));
    control()->showRoomShade(true);
    QVERIFY(shade->isVisible());
    QCOMPARE(shade->geometry(), room->rect());
    // raise() moves a widget to the end of its parent's child list, so the last child is the
    // topmost one.
    QCOMPARE(room->children().last(), shade); // raised above its siblings
    control()->setNoStartedWidgetVisible(true);
    QVERIFY(room->notStartedLabel()->isVisible());
    QCOMPARE(room->notStartedLabel()->text(),
        QStringLiteral("The lecturer has not entered the course, please wait patiently"));
    control()->setBottomLayerVisible(false);
    QVERIFY(room->findChild<QStackedWidget *>()->isHidden());
}

void tst_ZuRoomMainControl::stayOnTopWithoutTaskBar()
{
    // A precondition: with this property unset, the margins must be the same before and after
    // going on top.
    QVERIFY(!qApp->property("taskBarAlignment").isValid()); // this display has no work area
    ZuRoomMainWidget *room = window();
    QCOMPARE(room->toolBarGrid()->contentsMargins(), QMargins(20, 0, 20, 6));
    // Going on top also switches auto-hide on, but leaving it does not switch it off again.
    control()->setRoomMainIsTop(true);
    QVERIFY(room->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(control()->isAutoHideToolBar());
    QCOMPARE(room->toolBarGrid()->contentsMargins(), QMargins(20, 0, 20, 6));
    control()->setRoomMainIsTop(false);
    QVERIFY(!(room->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(control()->isAutoHideToolBar()); // left as it was
    // Qt hides a widget when its window flags change, so the room has to be shown again after each
    // switch.
    QVERIFY(room->isVisible());
}

void tst_ZuRoomMainControl::autoHideToolBars()
{
    auto *pen = new ZuToolAction;
    control()->addToolBtn(0, pen, true);
    control()->addToolBtn(201, new ZuToolAction, false);
    control()->addToolBtn(301, new ZuToolAction, false);
    control()->showRoom();
    ZuRoomMainWidget *room = window();
    QVERIFY(QTest::qWaitForWindowExposed(room));
    ZuToolBar *main = room->mainToolBar();
    QTimer *timer = room->autoHideTimer();
    // Each ticks.wait() below lasts until one more timeout, at most 10 s, so the bars are judged
    // after a tick and not after a guessed delay.
    QSignalSpy ticks(timer, &QTimer::timeout);
    // The bar has no useful centre to point at until the layout has given it a width.
    QTRY_VERIFY(main->width() > 0);

    // The pointer is on the bar before auto-hide starts, so no tick can find the bars unhovered
    // and hide them early.
    QVERIFY(pointerTo(main->mapToGlobal(main->rect().center())));
    control()->setIsAutoHideToolBar(true);
    QTRY_VERIFY(main->isHovering());
    QVERIFY(ticks.wait(10000));
    QVERIFY(barsVisible(room)); // hovered: kept

    QVERIFY(pointerTo(QPoint(room->width() / 2, 20)));
    QTRY_VERIFY(!main->isHovering());
    // Set once hovering has ended, so the open pop-up is the only reason left to keep the bars.
    ZuUIHelper::setToolBarExistPopWidget(true);
    QVERIFY(ticks.wait(10000));
    QVERIFY(barsVisible(room)); // a pop-up is open: kept

    // With neither reason left, one tick hides every bar, shows the fold button in their place and
    // stops the timer.
    ZuUIHelper::setToolBarExistPopWidget(false);
    QVERIFY(ticks.wait(10000));
    for (ZuToolBar *bar : room->toolBars())
        QVERIFY(bar->isHidden());
    QVERIFY(room->foldButton()->isVisible());
    QVERIFY(!timer->isActive());

    // The click reverses all of this: bars back, fold button hidden, timer running for the next
    // round.
    QTest::mouseClick(room->foldButton(), Qt::LeftButton);
    QVERIFY(barsVisible(room));
    QVERIFY(room->foldButton()->isHidden());
    QVERIFY(timer->isActive());

    // Switching auto-hide off stops the timer and leaves the bars shown.
    control()->setIsAutoHideToolBar(false);
    QVERIFY(!timer->isActive());
    QVERIFY(barsVisible(room));
}

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_ZuRoomMainControl)
#include "tst_zuroommaincontrol.moc"
