// The colour pop-up: hue bar and saturation-value square picks, the pop-up's wiring, and its look.
#include <zucolorpopup.h>

#include <goldenimage.h>

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

// Every test builds its own widget, so no colour or hue carries over from one to the next.
class tst_ZuColorPopup : public QObject
{
    Q_OBJECT
private slots:
    void hueBarPicks_data();
    void hueBarPicks();
    void squarePicks_data();
    void squarePicks();
    void defaultColorIsQuiet();
    void pickInSquareBecomesColour();
    void clearBackDropsTheDarkBackground();
    void looksAsDrawn();
};

namespace {

// The event goes straight to the widget without a hit test, so positions outside it, such as x 400
// on a bar of 146, arrive as well.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

void tst_ZuColorPopup::hueBarPicks_data()
{
    QTest::addColumn<int>("pressX");
    QTest::addColumn<int>("moveX"); // -1: no move
    // The hue runs from right to left: the rows fit 360 * (1 - p) with the fraction cut off.
    QTest::addColumn<int>("hue");
    // 146 wide, margins 6: the press is limited to x 143; p = (x - 6) / 140, at least 0.003.
    QTest::newRow("press at the left end") << 0 << -1 << 358;
    // p would be 0 and is raised to 0.003: 360 * 0.997 = 358.92, so 358. A press at 0 ends the
    // same way.
    QTest::newRow("press on the left margin") << 6 << -1 << 358;
    QTest::newRow("press in the middle") << 76 << -1 << 180;
    // Limited to 143, p is 137 / 140, which leaves 7.7 and so 7.
    QTest::newRow("press at the right end is limited") << 145 << -1 << 7;
    // A move may go on to x 146, where p is 1 and the hue 0, which a press cannot reach.
    QTest::newRow("drag to the right end") << 76 << 146 << 0;
    QTest::newRow("drag past the right end") << 76 << 400 << 0;
}

void tst_ZuColorPopup::hueBarPicks()
{
    QFETCH(int, pressX);
    QFETCH(int, moveX);
    QFETCH(int, hue);
    HColorArea bar;
    // The width enters the formula: 146 less the two margins gives the 140 it divides by.
    bar.setFixedSize(146, 25);
    bar.show();
    QSignalSpy picked(&bar, &HColorArea::hueChangedSignal);
    sendMouse(&bar, QEvent::MouseButtonPress, { pressX, 12 });
    if (moveX >= 0)
        sendMouse(&bar, QEvent::MouseMove, { moveX, 12 });
    QVERIFY(!picked.isEmpty());
    // A drag reports the press too, so only the last value belongs to the end of the movement.
    QCOMPARE(picked.last().at(0).toInt(), hue);
}

void tst_ZuColorPopup::squarePicks_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("saturation");
    QTest::addColumn<int>("value");
    QTest::newRow("top-right corner") << QPoint(126, 0) << 255 << 255;
    QTest::newRow("bottom-left corner") << QPoint(0, 144) << 0 << 0;
    QTest::newRow("beyond the corners is clamped") << QPoint(300, -50) << 255 << 255;
    // 63 of 126 and 72 of 144 are both one half: 127.5, cut to 127. Value counts from the bottom
    // up.
    QTest::newRow("centre") << QPoint(63, 72) << 127 << 127;
}

void tst_ZuColorPopup::squarePicks()
{
    QFETCH(QPoint, at);
    QFETCH(int, saturation);
    QFETCH(int, value);
    SVColorArea square;
    square.setFixedSize(126, 144);
    square.show();
    // The square reports the hue along with its own two numbers, so it is set first, and before
    // the spy exists.
    square.hueChangedSlot(200);
    QSignalSpy picked(&square, &SVColorArea::svChangedSignal);
    sendMouse(&square, QEvent::MouseButtonPress, at);
    QCOMPARE(picked.count(), 1);
    QCOMPARE(picked.last(), (QVariantList { 200, saturation, value }));
}

void tst_ZuColorPopup::defaultColorIsQuiet()
{
    ZuColorPopup popup;
    QSignalSpy changed(&popup, &ZuColorPopup::colorChanged);
    const QColor red(QStringLiteral("#D0021B"));
    popup.setDefalutColor(red);
    // Setting the default must stay silent, while setColor() below announces the same kind of
    // change once.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(popup.color(), red);

    const QColor blue(QStringLiteral("#4A90E2"));
    popup.setColor(blue);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.last().at(0).value<QColor>(), blue);
    QCOMPARE(popup.color(), blue);
}

// A pick in the square makes the colour from the hue the bar gave and the square's place, once.
void tst_ZuColorPopup::pickInSquareBecomesColour()
{
    ZuColorPopup popup;
    popup.show();
    QSignalSpy changed(&popup, &ZuColorPopup::colorChanged);
    // The same place as the middle row of hueBarPicks_data().
    sendMouse(popup.getHWidget(), QEvent::MouseButtonPress, { 76, 12 }); // hue 180
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.last().at(0).value<QColor>().hsvHue(), 180);

    sendMouse(popup.getVWidget(), QEvent::MouseButtonPress, { 126, 0 });
    QCOMPARE(changed.count(), 2);
    const QColor picked = changed.last().at(0).value<QColor>();
    // QColor's comparison includes the colour model, so the result has to be held as HSV and not
    // merely look the same.
    QCOMPARE(picked, QColor::fromHsv(180, 255, 255));
    QCOMPARE(popup.color(), picked);
}

void tst_ZuColorPopup::clearBackDropsTheDarkBackground()
{
    ZuColorPopup popup;
    popup.setDefalutColor(QColor(QStringLiteral("#D0021B")));
    const QImage before = popup.grab().toImage();
    // A point near the lower left corner that shows the bare background.
    QCOMPARE(before.pixelColor(10, 190), QColor(QStringLiteral("#2E3249")));
    popup.clearBack();
    const QImage after = popup.grab().toImage();
    QCOMPARE(after.pixelColor(10, 190).alpha(), 0);
}

void tst_ZuColorPopup::looksAsDrawn()
{
    ZuColorPopup popup;
    // The picture depends on the selected colour, so it is fixed before the comparison.
    popup.setDefalutColor(QColor(QStringLiteral("#D0021B")));
    popup.show();
    QCOMPARE(popup.size(), QSize(192, 216));
    QVERIFY(testsupport::matchesGolden(
        popup.grab().toImage(), QFINDTESTDATA("data"), QStringLiteral("screen_colorpopup.png")));
}

int main(int argc, char **argv)
{
    // Has to happen before QApplication is created, because that is when the platform is chosen. A
    // value already set is respected.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tst_ZuColorPopup test;
    // Records where this source lies, which QFINDTESTDATA uses to find the data folder.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_zucolorpopup.moc"
