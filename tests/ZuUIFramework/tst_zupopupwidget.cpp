/*
 * Drives a popup panel and a menu with the real pointer and reads back the signals, visibility and
 * pixels that result. Each test row gets a new window with two buttons from init(), and the popup
 * under test is tied to one of them or to none. Where the pointer is decides what a hide reports,
 * so the tests move it and wait before they show, press or hide. The menu test needs no pointer:
 * it grabs the menu into an image and samples the corners of one item.
 */
#include "zumenu.h"
#include "zupopupwidget.h"
#include "zupopupwidget_p.h"
#include "zutoolaction.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Moves the real pointer (Xvfb) and waits until Qt reports it there.
bool pointerTo(const QPoint &global)
{
    // The window system moves the pointer asynchronously, so a check straight after setPos() could
    // still see the old place. False after five seconds.
    QCursor::setPos(global);
    return QTest::qWaitFor([&] { return QCursor::pos() == global; }, 5000);
}

} // namespace

class tst_ZuPopupWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void hideSignals_data();
    void hideSignals();
    void pressAnywhereOutsideHides();
    void menuCorners_data();
    void menuCorners();

private:
    QWidget *m_window = nullptr;
    ZuToolAction *m_button = nullptr;
    QPushButton *m_related = nullptr;
};

void tst_ZuPopupWidget::init()
{
    m_window = new QWidget;
    m_window->setWindowFlags(Qt::FramelessWindowHint);
    // A frameless window at 0,0 makes its coordinates equal the global ones, so the cursor points
    // in the rows can be read against these rectangles: 30,410 is on the tool button (20 to 59,
    // 400 to 439) and 110,410 on the related one.
    m_window->setGeometry(0, 0, 600, 500);
    m_button = new ZuToolAction(m_window);
    m_button->setGeometry(20, 400, 40, 40);
    m_related = new QPushButton(m_window);
    m_related->setGeometry(100, 400, 40, 40);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

// Takes both buttons with it; the popups are locals of the tests and are gone by now.
void tst_ZuPopupWidget::cleanup() { delete m_window; }

// The second signal is expected only when three things hold: the popup was pressed, it has a tool
// button or related widget, and the cursor is outside both that and the panel (200 to 299 each
// way). The other rows each break at least one of them.
void tst_ZuPopupWidget::hideSignals_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<bool>("pressFirst");
    QTest::addColumn<QPoint>("cursorAtHide");
    QTest::addColumn<QStringList>("expected");
    const QStringList both = { "hidePopupWidget", "hideByClickedOtherArea" };
    const QStringList hideOnly = { "hidePopupWidget" };
    QTest::newRow("pressed, cursor outside everything") << "tool" << true << QPoint(400, 50) << both;
    QTest::newRow("pressed, cursor on its tool button") << "tool" << true << QPoint(30, 410) << hideOnly;
    QTest::newRow("not pressed, cursor on its tool button") << "tool" << false << QPoint(30, 410) << hideOnly;
    QTest::newRow("not pressed, hidden from code") << "tool" << false << QPoint(400, 50) << hideOnly;
    QTest::newRow("pressed, cursor inside the panel") << "tool" << true << QPoint(250, 250) << hideOnly;
    QTest::newRow("related widget, cursor outside") << "related" << true << QPoint(400, 50) << both;
    QTest::newRow("related widget, cursor on it") << "related" << true << QPoint(110, 410) << hideOnly;
    QTest::newRow("nothing it belongs to") << "none" << true << QPoint(400, 50) << hideOnly;
}

void tst_ZuPopupWidget::hideSignals()
{
    QFETCH(QString, owner);
    QFETCH(bool, pressFirst);
    QFETCH(QPoint, cursorAtHide);
    QFETCH(QStringList, expected);

    ZuPopupWidget popup(m_window);
    if (owner == "tool")
        popup.setToolAction(m_button);
    else if (owner == "related")
        popup.setRelatedWidget(m_related);
    popup.setGeometry(200, 200, 100, 100);
    // The pointer starts inside the panel in each row, wherever the row before left it.
    QVERIFY(pointerTo(QPoint(250, 250)));
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    if (pressFirst)
        QTest::mousePress(&popup, Qt::LeftButton, {}, QPoint(50, 50));
    QCOMPARE(popup.d_func()->pressed, pressFirst);
    QVERIFY(popup.isVisible());

    // Both handlers append to one list, so the comparison also fixes the order: hidePopupWidget
    // first.
    QStringList seen;
    connect(&popup, &ZuPopupWidget::hidePopupWidget, this, [&] { seen << "hidePopupWidget"; });
    connect(&popup, &ZuPopupWidget::hideByClickedOtherArea, this, [&] { seen << "hideByClickedOtherArea"; });
    QVERIFY(pointerTo(cursorAtHide));
    popup.hide();
    QCOMPARE(seen, expected);
    // Hiding must clear the press, or the next showing would start as if already pressed.
    QVERIFY(!popup.d_func()->pressed);
}

void tst_ZuPopupWidget::pressAnywhereOutsideHides()
{
    ZuPopupWidget popup(m_window);
    popup.setToolAction(m_button);
    popup.setGeometry(200, 200, 100, 100);
    QVERIFY(pointerTo(QPoint(250, 250)));
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    QSignalSpy hidden(&popup, &ZuPopupWidget::hidePopupWidget);

    // The event goes to the other button while the real pointer rests in the panel, which shows
    // that the pointer's place counts and not the widget that got the press.
    QTest::mousePress(m_related, Qt::LeftButton); // cursor still inside the panel: it stays
    QVERIFY(popup.isVisible());
    QVERIFY(pointerTo(QPoint(400, 50)));
    QTest::mouseRelease(m_related, Qt::LeftButton); // any press or release with the cursor outside
    QVERIFY(!popup.isVisible());
    // One hide, one signal, though both a press and a release were sent.
    QCOMPARE(hidden.count(), 1);
}

void tst_ZuPopupWidget::menuCorners_data()
{
    QTest::addColumn<int>("actions");
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("topRounded");
    QTest::addColumn<bool>("bottomRounded");
    // A lone item is first and last at once, so all its corners are round.
    QTest::newRow("single item") << 1 << 0 << true << true;
    QTest::newRow("first of three") << 3 << 0 << true << false;
    QTest::newRow("middle of three") << 3 << 1 << false << false;
    QTest::newRow("last of three") << 3 << 2 << false << true;
}

void tst_ZuPopupWidget::menuCorners()
{
    QFETCH(int, actions);
    QFETCH(int, item);
    QFETCH(bool, topRounded);
    QFETCH(bool, bottomRounded);
    ZuMenu menu;
    menu.setItemRadius(8);
    // Red shows wherever an item is not painted. The items' own background and text are
    // transparent, so the fill does not come from this style sheet and no letter can spoil a
    // sample.
    menu.setStyleSheet(QStringLiteral("QMenu{background:#FF0000;border:0px;padding:0px;margin:0px;}"
                                      "QMenu::item{background:transparent;color:transparent;height:40px;}"));
    QList<QAction *> list;
    for (int i = 0; i < actions; ++i)
        list << menu.addAction(QStringLiteral("Entry %1").arg(i));
    menu.setFixedWidth(160);
    // The menu is never shown, so style and size are settled by hand before the grab and the item
    // geometry are taken.
    menu.ensurePolished();
    menu.adjustSize();
    const QImage grabbed = menu.grab().toImage();
    const QRect rect = menu.actionGeometry(list.at(item));
    const QColor itemColour("#2E3249");
    // 12 pixels in is past the radius of 8, so this point is filled whatever the corners are.
    QCOMPARE(grabbed.pixelColor(rect.left() + 12, rect.center().y()), itemColour);
    // A rounded corner leaves its outermost pixel unfilled. For the first of three items the top
    // pixels differ from the item colour (true) and the bottom ones equal it (false), matching the
    // row.
    QCOMPARE(grabbed.pixelColor(rect.topLeft()) != itemColour, topRounded);
    QCOMPARE(grabbed.pixelColor(rect.topRight()) != itemColour, topRounded);
    QCOMPARE(grabbed.pixelColor(rect.bottomLeft()) != itemColour, bottomRounded);
    QCOMPARE(grabbed.pixelColor(rect.bottomRight()) != itemColour, bottomRounded);
}

QTEST_MAIN(tst_ZuPopupWidget)
#include "tst_zupopupwidget.moc"
