// The pen pop-up (pages, widths, colours, the custom colour chooser) and the pop-up base's hiding.
// Offscreen: the cursor is placed with QCursor::setPos, which must not move a shared X pointer.
#include <zucolorbutton.h>
#include <zucolorpopup.h>
#include <zucolorselectwidget.h>
#include <zuimslider.h>
#include <zupenbutton.h>
#include <zupenpopup.h>

#include <QApplication>
#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSvgItem>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

class tst_ZuPenPopup : public QObject
{
    Q_OBJECT
private slots:
    void newPopup();
    void sliderPositionsGiveWidths_data();
    void sliderPositionsGiveWidths();
    void sliderPressOnThePopup_data();
    void sliderPressOnThePopup();
    void penWidthSetOnHighlighterPageWaits();
    void penWidthNotInList_data();
    void penWidthNotInList();
    void pageSwitchReportsWidthAndColour();
    void presetClickStoresColour();
    void customButtonOpensChooser();
    void hideSignals_data();
    void hideSignals();
    void clickOnOwnToolButtonHidesQuietly();
    void clickElsewhereHides();
    void doubleClickOutsideSaysElsewhere();
    void showPenPlacesAboveAnchor();
};

namespace {

// Finds a part of the pop-up by its object name, at any depth. The tests use the result without
// checking it, so the warning is what names the culprit when a part has been renamed.
template<class T>
T *part(QWidget *popup, const char *name)
{
    T *child = popup->findChild<T *>(QLatin1String(name));
    if (!child)
        qWarning("no child %s", name);
    return child;
}

// Clicks as the user would: the cursor goes there first, since the pop-up's filter reads it.
void clickAt(QWidget *widget, const QPoint &pos)
{
    QCursor::setPos(widget->mapToGlobal(pos));
    QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
}

// Sends a press with no release after it, since a release can close the pop-up too. It does not
// move the cursor, so callers place it first. The position may lie outside the widget.
void press(QWidget *widget, const QPoint &pos)
{
    QMouseEvent event(
        QEvent::MouseButtonPress, pos, widget->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

void tst_ZuPenPopup::newPopup()
{
    ZuPenPopup popup;
    QCOMPARE(popup.objectName(), QStringLiteral("ZuPenPopup"));
    QCOMPARE(popup.penWidth(), 2);
    QCOMPARE(popup.hightWidth(), 9);
    QCOMPARE(popup.penColor(), QColor(QStringLiteral("#FFFFFFFF")));
    QCOMPARE(popup.hightColor(), QColor(QStringLiteral("#FFF8E71C")));
    QVERIFY(popup.isCurrentPen());
    // The width without the custom colour chooser; with the chooser open it is 505.
    QCOMPARE(popup.width(), 300);
    // The pop-up has not been shown yet, so isVisible would be false for every child. isHidden
    // tells whether this one was hidden on purpose.
    QVERIFY(part<QWidget>(&popup, "colorWidget")->isHidden());
    QVERIFY(popup.windowFlags().testFlag(Qt::Popup));
    QVERIFY(popup.windowFlags().testFlag(Qt::FramelessWindowHint));

    auto *penPage = part<ZuColorSelectWidget>(&popup, "penPage");
    auto *hightPage = part<ZuColorSelectWidget>(&popup, "hightPage");
    QCOMPARE(penPage->getCheckedIndex(), 0);
    QCOMPARE(hightPage->getCheckedIndex(), 0);
    QCOMPARE(hightPage->penColor(), QColor(QStringLiteral("#FFF8E71C")));

    auto *slider = part<ZuImSlider>(&popup, "horizontalSlider");
    QCOMPARE(slider->value(), 0);
    QCOMPARE(slider->size(), QSize(200, 33));
    auto *preview = part<ZuPenButton>(&popup, "widthButton");
    QCOMPARE(preview->type(), ZuPenButton::Width);
    QCOMPARE(preview->penWidth(), 2);
    QCOMPARE(preview->penColor(), QColor(Qt::white));
    QVERIFY(!preview->isCheckable());
    QVERIFY(part<QPushButton>(&popup, "penButton")->isChecked());

    // The choosers are pages, not windows; the pen one starts on "#D0021B".
    auto *penChooser = part<ZuColorPopup>(&popup, "penColor");
    QVERIFY(!penChooser->isWindow());
    QVERIFY(!part<ZuColorPopup>(&popup, "highColor")->isWindow());
    QCOMPARE(penChooser->color(), QColor(QStringLiteral("#D0021B")));
}

// In these rows the pen width is the position plus 2. The highlighter's widths grow unevenly, for
// example 17, 19 and 21 at 12 to 14 but 30 at 19, so they have to be looked up and cannot be
// computed from the position.
void tst_ZuPenPopup::sliderPositionsGiveWidths_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<int>("hightWidth");
    QTest::newRow("19") << 19 << 21 << 30;
    QTest::newRow("13") << 13 << 15 << 19;
    QTest::newRow("12") << 12 << 14 << 17;
    QTest::newRow("14") << 14 << 16 << 21;
    QTest::newRow("1") << 1 << 3 << 6;
}

void tst_ZuPenPopup::sliderPositionsGiveWidths()
{
    QFETCH(int, position);
    QFETCH(int, penWidth);
    QFETCH(int, hightWidth);
    ZuPenPopup popup;
    auto *slider = part<ZuImSlider>(&popup, "horizontalSlider");
    auto *preview = part<ZuPenButton>(&popup, "widthButton");
    QSignalSpy penChanged(&popup, &ZuPenPopup::penWidthChanged);
    QSignalSpy hightChanged(&popup, &ZuPenPopup::hightWidthChanged);

    slider->setValue(position);
    QCOMPARE(popup.penWidth(), penWidth);
    QCOMPARE(penChanged.last().at(0).toInt(), penWidth);
    QCOMPARE(preview->penWidth(), penWidth);

    popup.setPenPageVisible(false);
    // The slider reports only changes, and the page switch has just moved it to the highlighter's
    // own width. Going to 0 first makes sure that the next line is a change.
    slider->setValue(0);
    slider->setValue(position);
    QCOMPARE(popup.hightWidth(), hightWidth);
    QCOMPARE(hightChanged.last().at(0).toInt(), hightWidth);
    QCOMPARE(preview->penWidth(), hightWidth);
    QCOMPARE(popup.penWidth(), penWidth); // kept while the other page is current
}

void tst_ZuPenPopup::sliderPressOnThePopup_data()
{
    QTest::addColumn<int>("x");
    // Widths 11, 21 and 2 are slider positions 9, 19 and 0. The slider is 200 wide, so x 196 is
    // close to its right end.
    QTest::addColumn<int>("penWidth");
    QTest::newRow("x 98") << 98 << 11;
    QTest::newRow("x 196") << 196 << 21;
    QTest::newRow("x 0") << 0 << 2;
}

void tst_ZuPenPopup::sliderPressOnThePopup()
{
    QFETCH(int, x);
    QFETCH(int, penWidth);
    ZuPenPopup popup;
    popup.showPen(QPoint(400, 600));
    auto *slider = part<ZuImSlider>(&popup, "horizontalSlider");
    // The pop-up's filter judges a click by where the cursor is, so it must be on the slider
    // before the press. Otherwise the click would count as one outside and close the pop-up.
    QCursor::setPos(slider->mapToGlobal(QPoint(x, 16)));
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(x, 16));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(x, 16));
    QCOMPARE(popup.penWidth(), penWidth);
    QVERIFY(popup.isVisible());
}

void tst_ZuPenPopup::penWidthSetOnHighlighterPageWaits()
{
    ZuPenPopup popup;
    auto *slider = part<ZuImSlider>(&popup, "horizontalSlider");
    popup.setPenPageVisible(false);
    // Position 4 is the highlighter's 9. It differs from position 5, which belongs to the pen
    // width 7 set below, so a slider moved too early would show.
    slider->setValue(4);
    QSignalSpy penChanged(&popup, &ZuPenPopup::penWidthChanged);
    popup.setPenWidth(7);
    QCOMPARE(slider->value(), 4); // only stored
    QCOMPARE(penChanged.count(), 0);
    QCOMPARE(popup.hightWidth(), 9);

    QSignalSpy penClicked(&popup, &ZuPenPopup::penClicked);
    popup.setPenPageVisible(true);
    // Now the stored width takes effect: 7 is position 5 of the pen's list.
    QCOMPARE(slider->value(), 5);
    QCOMPARE(popup.penWidth(), 7);
    // The slider has just moved from 4 to 5. The pen page must already be current when that
    // happens, or the move would be stored as a new highlighter width.
    QCOMPARE(popup.hightWidth(), 9); // position 4 of the highlighter list
    QCOMPARE(penClicked.count(), 1);
    // The page switch reports the width set while the other page was showing, so a listener that
    // missed the silent change catches up here.
    QCOMPARE(penClicked.last().at(0).toInt(), 7);
}

void tst_ZuPenPopup::penWidthNotInList_data()
{
    QTest::addColumn<int>("sliderBefore");
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<QList<int>>("reported");
    // A width outside the list sends the slider to 0. Coming from 6 that is a change, and its slot
    // replaces the stored 25 with the 2 of position 0.
    QTest::newRow("slider elsewhere: the slot resets to 2") << 6 << 2 << QList<int> { 2 };
    // The slider is already at 0, so no slot runs, the 25 stays and nothing is reported.
    QTest::newRow("slider already at 0: stored as is") << 0 << 25 << QList<int> {};
}

void tst_ZuPenPopup::penWidthNotInList()
{
    QFETCH(int, sliderBefore);
    QFETCH(int, penWidth);
    QFETCH(QList<int>, reported);
    ZuPenPopup popup;
    auto *slider = part<ZuImSlider>(&popup, "horizontalSlider");
    // Set before the spy is made, because this move reports a width of its own.
    slider->setValue(sliderBefore);
    QSignalSpy penChanged(&popup, &ZuPenPopup::penWidthChanged);
    popup.setPenWidth(25);
    QCOMPARE(slider->value(), 0);
    QCOMPARE(popup.penWidth(), penWidth);
    QList<int> seen;
    for (const QVariantList &args : penChanged)
        seen << args.at(0).toInt();
    // Compares the whole list of reports, so an extra or repeated one fails the row too.
    QCOMPARE(seen, reported);
}

void tst_ZuPenPopup::pageSwitchReportsWidthAndColour()
{
    ZuPenPopup popup;
    popup.setHightColor(QColor(QStringLiteral("#FF8903F3")));
    popup.setHightWidth(21); // stored only: the pen page is current
    QSignalSpy hightClicked(&popup, &ZuPenPopup::hightClicked);
    QSignalSpy penClicked(&popup, &ZuPenPopup::penClicked);
    // Goes through the button and not through setPenPageVisible, so the button's own connection is
    // tested as well.
    clickAt(part<QPushButton>(&popup, "hightButton"), QPoint(22, 22));
    QVERIFY(!popup.isCurrentPen());
    QCOMPARE(hightClicked.count(), 1);
    QCOMPARE(hightClicked.last().at(0).toInt(), 21);
    QCOMPARE(hightClicked.last().at(1).value<QColor>(), QColor(QStringLiteral("#FF8903F3")));
    // The highlighter width 21 is position 14 in its list. The same position means 16 for the pen,
    // so the page decides how the slider is read.
    QCOMPARE(part<ZuImSlider>(&popup, "horizontalSlider")->value(), 14);
    QCOMPARE(part<ZuPenButton>(&popup, "widthButton")->penWidth(), 21);

    clickAt(part<QPushButton>(&popup, "penButton"), QPoint(22, 22));
    QVERIFY(popup.isCurrentPen());
    QCOMPARE(penClicked.count(), 1);
    QCOMPARE(penClicked.last().at(0).toInt(), 2);
    QCOMPARE(penClicked.last().at(1).value<QColor>(), QColor(QStringLiteral("#FFFFFFFF")));
    // Going back to the pen moves the slider again, and that must not change the highlighter's
    // width.
    QCOMPARE(popup.hightWidth(), 21);
}

void tst_ZuPenPopup::presetClickStoresColour()
{
    ZuPenPopup popup;
    popup.showPen(QPoint(400, 600));
    QSignalSpy penColor(&popup, &ZuPenPopup::penColorChanged);
    auto *penPage = part<ZuColorSelectWidget>(&popup, "penPage");
    ZuColorButton *blue = nullptr;
    // The button is found by its colour and not by its place, so the presets may be put in another
    // order without breaking this test.
    for (ZuColorButton *button : penPage->findChildren<ZuColorButton *>())
        if (button->backColor() == QColor(QStringLiteral("#FF4A90E2")))
            blue = button;
    QVERIFY(blue);
    clickAt(blue, QPoint(17, 17));
    QCOMPARE(penColor.count(), 1);
    QCOMPARE(penColor.last().at(0).value<QColor>(), QColor(QStringLiteral("#FF4A90E2")));
    QCOMPARE(popup.penColor(), QColor(QStringLiteral("#FF4A90E2")));
    // Still the narrow width: a preset colour does not open the chooser.
    QCOMPARE(popup.width(), 300);
}

void tst_ZuPenPopup::customButtonOpensChooser()
{
    ZuPenPopup popup;
    popup.showPen(QPoint(400, 600));
    QVERIFY(popup.isVisible());
    auto *custom = part<ZuColorSelectWidget>(&popup, "penPage")->findChild<ZuCustomColorButton *>();
    auto *colorArea = part<QWidget>(&popup, "colorWidget");
    QVERIFY(custom);
    clickAt(custom, QPoint(17, 17));
    // The pop-up grows from 300 to 505 to make room for the chooser.
    QCOMPARE(popup.width(), 505);
    QVERIFY(colorArea->isVisible());
    auto *chooser = part<ZuColorPopup>(&popup, "penColor");
    QCOMPARE(part<QStackedWidget>(&popup, "stackedWidget_2")->currentWidget(), chooser);

    // A pick in the chooser is the pen colour at once.
    QSignalSpy penColor(&popup, &ZuPenPopup::penColorChanged);
    SVColorArea *square = chooser->getVWidget();
    QCursor::setPos(square->mapToGlobal(QPoint(126, 0)));
    // The press alone must pick the colour, without waiting for a release.
    press(square, QPoint(126, 0));
    QCOMPARE(penColor.count(), 1);
    // Compared with what the chooser itself says, since the colour at this point depends on the
    // hue it is set to.
    QCOMPARE(penColor.last().at(0).value<QColor>(), chooser->color());
    QCOMPARE(popup.penColor(), chooser->color());
    QVERIFY(popup.isVisible());

    // The custom button is a switch: a second click closes the chooser and gives back the narrow
    // width.
    clickAt(custom, QPoint(17, 17));
    QCOMPARE(popup.width(), 300);
    QVERIFY(colorArea->isHidden());

    // A hide closes the chooser too.
    clickAt(custom, QPoint(17, 17));
    QCOMPARE(popup.width(), 505);
    popup.hide();
    QCOMPARE(popup.width(), 300);
    QVERIFY(colorArea->isHidden());
}

// Each row lists the signals of one hide in the order they must come. The flag is set by a left
// press that the pop-up received while open. With it set, the cursor's place decides whether the
// hide counts as a click elsewhere; sigClickedOtherArea also needs a tool button to be set.
void tst_ZuPenPopup::hideSignals_data()
{
    QTest::addColumn<bool>("leftPressed");
    QTest::addColumn<QString>("related");
    QTest::addColumn<QString>("cursorOver");
    QTest::addColumn<QStringList>("signalsSeen");
    const QString hide = QStringLiteral("hidePopupWidget");
    const QString other = QStringLiteral("hideByClickedOtherArea");
    const QString clicked = QStringLiteral("sigClickedOtherArea");
    QTest::newRow("flag set, tool button, cursor outside both") << true << "tool button"
                                                                << "board" << QStringList { hide, other, clicked };
    QTest::newRow("flag clear, tool button, cursor outside both") << false << "tool button"
                                                                  << "board" << QStringList { hide, other };
    QTest::newRow("flag set, cursor over the tool button") << true << "tool button"
                                                           << "tool button" << QStringList { hide };
    // The same place as in the row before, but without the flag: the pop-up received no press, so
    // the hide counts as caused elsewhere even though the cursor is over the button.
    QTest::newRow("flag clear, cursor over the tool button") << false << "tool button"
                                                             << "tool button" << QStringList { hide, other };
    QTest::newRow("flag set, cursor over the pop-up") << true << "tool button"
                                                      << "popup" << QStringList { hide };
    // A related widget or item keeps the hide quiet while the cursor is over it, just as the tool
    // button does, but these rows never expect sigClickedOtherArea.
    QTest::newRow("flag set, related widget, cursor outside") << true << "related widget"
                                                              << "board" << QStringList { hide, other };
    QTest::newRow("flag set, cursor over the related widget") << true << "related widget"
                                                              << "related widget" << QStringList { hide };
    QTest::newRow("flag set, related item, cursor outside") << true << "related item"
                                                            << "board" << QStringList { hide, other };
    QTest::newRow("flag set, cursor over the related item") << true << "related item"
                                                            << "related item" << QStringList { hide };
    // With nothing related, a set flag leaves only the plain signal, wherever the cursor is.
    QTest::newRow("flag set, nothing related") << true << "nothing"
                                               << "board" << QStringList { hide };
}

void tst_ZuPenPopup::hideSignals()
{
    QFETCH(bool, leftPressed);
    QFETCH(QString, related);
    QFETCH(QString, cursorOver);
    QFETCH(QStringList, signalsSeen);

    QWidget bar;
    bar.setGeometry(100, 700, 400, 60);
    auto *toolButton = new QToolButton(&bar);
    toolButton->setGeometry(10, 8, 44, 44);
    auto *other = new QWidget(&bar);
    other->setGeometry(200, 8, 44, 44);
    bar.show();
    QGraphicsScene scene(0, 0, 300, 200);
    auto *item = new QGraphicsSvgItem(QStringLiteral(":/pen/res/imgs/icon_pen1_nor.svg"));
    item->setPos(120, 60);
    scene.addItem(item);
    // The item has no place on the screen of its own. This view gives it one, so it has to be laid
    // out and shown before the places are worked out.
    QGraphicsView view(&scene);
    view.setGeometry(600, 100, 320, 220);
    view.show();

    ZuPenPopup popup;
    if (related == QLatin1String("tool button"))
        popup.setToolAction(toolButton);
    else if (related == QLatin1String("related widget"))
        popup.setRelatedWidget(other);
    else if (related == QLatin1String("related item"))
        popup.setRelatedItem(item, &view);
    // Shown before the press below, since the press counts for the hide that follows it.
    popup.showPen(toolButton->mapToGlobal(QPoint(0, 0)));
    QVERIFY(popup.isVisible());
    if (leftPressed) {
        QCursor::setPos(popup.mapToGlobal(QPoint(150, 100)));
        // Sets the flag. A press inside must not close the pop-up.
        press(&popup, QPoint(150, 100));
        QVERIFY(popup.isVisible());
    }

    // Worked out only now, because the pop-up's place is known once it is shown. The board point
    // (1200,100) lies outside the bar, the view and the pop-up.
    const QMap<QString, QPoint> places { { "board", QPoint(1200, 100) },
        { "tool button", toolButton->mapToGlobal(QPoint(20, 20)) },
        { "related widget", other->mapToGlobal(QPoint(20, 20)) }, { "popup", popup.mapToGlobal(QPoint(150, 100)) },
        { "related item", view.viewport()->mapToGlobal(view.mapFromScene(item->sceneBoundingRect().center())) } };
    QCursor::setPos(places.value(cursorOver));
    QStringList seen;
    connect(&popup, &ZuPenPopupWidget::hidePopupWidget, this, [&] { seen << "hidePopupWidget"; });
    connect(&popup, &ZuPenPopupWidget::hideByClickedOtherArea, this, [&] { seen << "hideByClickedOtherArea"; });
    connect(&popup, &ZuPenPopupWidget::sigClickedOtherArea, this, [&] { seen << "sigClickedOtherArea"; });
    // Hidden by a direct call and not by a click, so only the flag and the cursor's place can make
    // a difference.
    popup.hide();
    QCOMPARE(seen, signalsSeen);

    // The flag lasts one hide only.
    seen.clear();
    popup.show();
    QCursor::setPos(places.value(QStringLiteral("tool button")));
    popup.hide();
    // The same for every row, as the flag is clear. In the tool button rows a flag left over from
    // the first hide would give hidePopupWidget alone.
    QCOMPARE(seen, (QStringList { "hidePopupWidget", "hideByClickedOtherArea" }));
}

// The pop-up window receives the press on its tool button and closes itself; the tool button's own
// handler decides what follows, so nothing says "elsewhere".
void tst_ZuPenPopup::clickOnOwnToolButtonHidesQuietly()
{
    QWidget bar;
    bar.setGeometry(100, 700, 400, 60);
    auto *toolButton = new QToolButton(&bar);
    toolButton->setGeometry(10, 8, 44, 44);
    bar.show();
    ZuPenPopup popup;
    popup.setToolAction(toolButton);
    popup.showPen(toolButton->mapToGlobal(QPoint(0, 0)));
    QSignalSpy elsewhere(&popup, &ZuPenPopupWidget::hideByClickedOtherArea);
    QSignalSpy hidden(&popup, &ZuPenPopupWidget::hidePopupWidget);
    const QPoint onButton = toolButton->mapToGlobal(QPoint(20, 20));
    QCursor::setPos(onButton);
    // In the pop-up's own coordinates this point lies outside it. The press still goes to the
    // pop-up and sets the flag, which is why this hide stays quiet when one with a clear flag
    // would not.
    press(&popup, popup.mapFromGlobal(onButton));
    QVERIFY(!popup.isVisible());
    QCOMPARE(hidden.count(), 1);
    QCOMPARE(elsewhere.count(), 0);
}

void tst_ZuPenPopup::clickElsewhereHides()
{
    QWidget board;
    board.setGeometry(0, 0, 300, 300);
    board.show();
    QToolButton toolButton;
    toolButton.setGeometry(500, 700, 44, 44);
    toolButton.show();
    ZuPenPopup popup;
    popup.setToolAction(&toolButton);
    popup.showPen(toolButton.mapToGlobal(QPoint(0, 0)));
    QSignalSpy elsewhere(&popup, &ZuPenPopupWidget::hideByClickedOtherArea);
    QSignalSpy clicked(&popup, &ZuPenPopupWidget::sigClickedOtherArea);

    // A release anywhere outside counts as well as a press; the filter sees every object's events.
    QCursor::setPos(board.mapToGlobal(QPoint(100, 100)));
    // Sent to the board and not to the pop-up, so it closes the pop-up only if the filter watches
    // the whole application.
    QTest::mouseRelease(&board, Qt::LeftButton, {}, QPoint(100, 100));
    QVERIFY(!popup.isVisible());
    QCOMPARE(elsewhere.count(), 1);
    QCOMPARE(clicked.count(), 0); // the flag was clear: no press reached the pop-up

    // While the cursor is on the pop-up or its tool button, other objects' clicks leave it open.
    popup.showPen(toolButton.mapToGlobal(QPoint(0, 0)));
    QCursor::setPos(toolButton.mapToGlobal(QPoint(5, 5)));
    // The click lands on the board, yet the pop-up stays: the filter goes by the cursor, which
    // rests on the tool button, and not by the widget that gets the event.
    QTest::mouseClick(&board, Qt::LeftButton, {}, QPoint(100, 100));
    QVERIFY(popup.isVisible());
}

void tst_ZuPenPopup::doubleClickOutsideSaysElsewhere()
{
    ZuPenPopup popup;
    popup.showPen(QPoint(400, 600));
    QSignalSpy elsewhere(&popup, &ZuPenPopupWidget::hideByClickedOtherArea);
    auto doubleClick = [&](const QPoint &pos) {
        QMouseEvent event(
            QEvent::MouseButtonDblClick, pos, popup.mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&popup, &event);
    };
    // The cursor stays here for both double clicks. The second one counts as outside because of
    // the position in the event, y -40 above the pop-up, unlike the clicks judged by the cursor.
    QCursor::setPos(popup.mapToGlobal(QPoint(150, 100)));
    doubleClick(QPoint(150, 100));
    QCOMPARE(elsewhere.count(), 0);
    doubleClick(QPoint(150, -40));
    QCOMPARE(elsewhere.count(), 1);
}

void tst_ZuPenPopup::showPenPlacesAboveAnchor()
{
    ZuPenPopup popup;
    popup.showPen(QPoint(400, 600));
    // The left edge is 95 left of the anchor and the bottom edge 18 above it: x is 305, and top
    // plus height is 582. The height is read from the pop-up, so a taller one moves up and not
    // down over its button.
    QCOMPARE(popup.pos(), QPoint(400 - 95, 600 - popup.height() - 18));
}

// Written out instead of QTEST_MAIN because the platform has to be chosen before the application
// object exists. A platform already set in the environment is kept.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tst_ZuPenPopup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_zupenpopup.moc"
