// The pen pop-up's parts: colour grid and buttons, the jumping slider, the pen button's drawing and
// this library's tool-bar button.
#include <zucolorbutton.h>
#include <zucolorselectwidget.h>
#include <zuimslider.h>
#include <zupenbutton.h>
#include <zupentoolaction.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Checks the pop-up's widgets one at a time, by state, by emitted signals and by single pixels of
// a grabbed image, without golden files. Slots with a _data() partner run once per row and build
// fresh widgets each time. The colour grid tests share presets() and buttonAt(), which find a cell
// by its colour, so they rely on those colours being distinct. The tool button test writes its own
// solid-coloured images to a temporary directory, so the colour in the middle tells which image
// was chosen.
class tst_ZuPenWidgets : public QObject
{
    Q_OBJECT
private slots:
    void gridTakesElevenColours_data();
    void gridTakesElevenColours();
    void gridClicksReportIndexColourAndCustom();
    void changeColorChecksMatches_data();
    void changeColorChecksMatches();
    void changeColorByIndexRecolours();
    void colourButtonPaints();
    void sliderJumpsToPress_data();
    void sliderJumpsToPress();
    void newPenButton();
    void widthPreviewStrokeFollowsWidth_data();
    void widthPreviewStrokeFollowsWidth();
    void toolActionImageOfEachState_data();
    void toolActionImageOfEachState();
    void toolActionReleaseSignals_data();
    void toolActionReleaseSignals();
    void toolActionSettersAlwaysNotify();
};

namespace {

// Hues are 30 degrees apart and wrap at 360, so up to 12 colours are distinct; a thirteenth would
// repeat the first. buttonAt() depends on this.
QList<QColor> presets(int count)
{
    QList<QColor> colors;
    for (int i = 0; i < count; ++i)
        colors.append(QColor::fromHsv(i * 30 % 360, 200, 220));
    return colors;
}

// findChildren() also matches subclasses, so the custom button is included: 11 presets and 1
// custom make 12.
QList<ZuColorButton *> gridButtons(ZuColorSelectWidget &grid) { return grid.findChildren<ZuColorButton *>(); }

// Finds a cell by what it shows: the custom button by its class, a preset by its original colour.
// A recoloured cell is no longer found, so take its pointer beforehand. Null means no match.
ZuColorButton *buttonAt(ZuColorSelectWidget &grid, int index)
{
    for (ZuColorButton *button : gridButtons(grid)) {
        const bool custom = qobject_cast<ZuCustomColorButton *>(button) != nullptr;
        // Both sides must agree: the custom index accepts just the custom button, and another
        // index just a plain one. value() yields an invalid colour for an index out of range,
        // where at() would assert.
        if ((index == ZuColorSelectWidget::kCustomIndex) == custom
            && (custom || button->backColor() == presets(11).value(index)))
            return button;
    }
    return nullptr;
}

} // namespace

void tst_ZuPenWidgets::gridTakesElevenColours_data()
{
    QTest::addColumn<int>("colours");
    QTest::addColumn<int>("buttons");
    // Eleven is the one size here that fills the grid; with ten or twelve it stays without
    // buttons.
    QTest::newRow("ten") << 10 << 0;
    QTest::newRow("eleven") << 11 << 12;
    QTest::newRow("twelve") << 12 << 0;
}

void tst_ZuPenWidgets::gridTakesElevenColours()
{
    QFETCH(int, colours);
    QFETCH(int, buttons);
    ZuColorSelectWidget grid;
    grid.setColorList(presets(colours));
    QCOMPARE(gridButtons(grid).size(), buttons);
    QCOMPARE(grid.findChildren<ZuCustomColorButton *>().size(), buttons ? 1 : 0);
    // Filling the grid checks nothing, so index -1 and an invalid colour hold in all three rows.
    QCOMPARE(grid.getCheckedIndex(), -1);
    QVERIFY(!grid.penColor().isValid());
}

void tst_ZuPenWidgets::gridClicksReportIndexColourAndCustom()
{
    ZuColorSelectWidget grid;
    grid.setColorList(presets(11));
    grid.show();
    QSignalSpy clicked(&grid, &ZuColorSelectWidget::colorClicked);

    // Indexes count from 0, so index 4 is the fifth cell.
    ZuColorButton *fifth = buttonAt(grid, 4);
    QVERIFY(fifth);
    QTest::mouseClick(fifth, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    // The signal carries the index, the colour and whether the custom button was clicked.
    QCOMPARE(clicked.last().at(0).toInt(), 4);
    QCOMPARE(clicked.last().at(1).value<QColor>(), presets(11).at(4));
    QCOMPARE(clicked.last().at(2).toBool(), false);
    QCOMPARE(grid.getCheckedIndex(), 4);
    QCOMPARE(grid.penColor(), presets(11).at(4));

    ZuColorButton *custom = buttonAt(grid, ZuColorSelectWidget::kCustomIndex);
    QVERIFY(custom);
    QTest::mouseClick(custom, Qt::LeftButton);
    // The custom button reports index 11 with an invalid colour, as it stands for no preset; the
    // flag tells the receiver so.
    QCOMPARE(clicked.last().at(0).toInt(), 11);
    QVERIFY(!clicked.last().at(1).value<QColor>().isValid());
    QCOMPARE(clicked.last().at(2).toBool(), true);
    QCOMPARE(grid.getCheckedIndex(), 11);
    QVERIFY(!fifth->isChecked()); // one checked at most
    QVERIFY(!grid.penColor().isValid());

    // Grid places: four to a row, the custom button at row 2, column 3.
    QCOMPARE(custom->pos().y(), buttonAt(grid, 8)->pos().y());
    // Index 11 falls at row 11 / 4 = 2 and column 11 % 4 = 3, so it shares its y with cell 8 and
    // its x with cell 3. Cell 4 starts the second row, under cell 0.
    QCOMPARE(custom->pos().x(), buttonAt(grid, 3)->pos().x());
    QCOMPARE(buttonAt(grid, 4)->pos().x(), buttonAt(grid, 0)->pos().x());
}

void tst_ZuPenWidgets::changeColorChecksMatches_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("checked");
    QTest::newRow("a preset") << presets(11).at(7) << 7;
    QTest::newRow("invalid: the custom button") << QColor() << 11;
    // No cell has this colour, so the check stays on cell 2, where the test put it first.
    QTest::newRow("no such colour: unchanged") << QColor(1, 2, 3) << 2;
}

void tst_ZuPenWidgets::changeColorChecksMatches()
{
    QFETCH(QColor, color);
    QFETCH(int, checked);
    ZuColorSelectWidget grid;
    grid.setColorList(presets(11));
    // Starting from cell 2 gives the row without a match a state to keep, one that differs from
    // the initial -1.
    grid.changeColor(presets(11).at(2));
    QCOMPARE(grid.getCheckedIndex(), 2);
    grid.changeColor(color);
    QCOMPARE(grid.getCheckedIndex(), checked);
}

void tst_ZuPenWidgets::changeColorByIndexRecolours()
{
    ZuColorSelectWidget grid;
    grid.setColorList(presets(11));
    // The pointer is taken before recolouring, because buttonAt() looks for the preset colour.
    ZuColorButton *sixth = buttonAt(grid, 5);
    grid.changeColor(5, Qt::magenta);
    QCOMPARE(sixth->backColor(), QColor(Qt::magenta));
    // Valid indexes end at 11, the custom button. 12 and -1 lie just outside on either side and
    // must leave the 12 buttons as they are.
    grid.changeColor(12, Qt::magenta); // no cell there
    grid.changeColor(-1, Qt::magenta);
    QCOMPARE(gridButtons(grid).size(), 12);
}

void tst_ZuPenWidgets::colourButtonPaints()
{
    ZuColorButton button;
    button.setBackColor(QColor(QStringLiteral("#4A90E2")));
    QCOMPARE(button.size(), QSize(35, 35));
    QVERIFY(button.isCheckable());
    QImage plain = button.grab().toImage();
    // Pixel 17 is the middle of 35, counted from 0 to 34.
    QCOMPARE(plain.pixelColor(17, 17), QColor(QStringLiteral("#4A90E2")));
    QCOMPARE(plain.pixelColor(5, 17), QColor(QStringLiteral("#4A90E2"))); // a full disc
    button.setChecked(true);
    QImage checked = button.grab().toImage();
    QCOMPARE(checked.pixelColor(17, 17), QColor(QStringLiteral("#4A90E2")));
    // Going inwards from the left edge of a checked button, x 1 is ring, x 4 is gap and x 17 is
    // disc. The gap shows the palette's window colour because nothing is painted over it.
    QCOMPARE(checked.pixelColor(1, 17), QColor(QStringLiteral("#DE6F6F"))); // the ring
    QCOMPARE(checked.pixelColor(4, 17), button.palette().window().color()); // gap between ring and disc
}

void tst_ZuPenWidgets::sliderJumpsToPress_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("value");
    // The pop-up's slider: 200 wide, 0 to 19; value = x / 196 * 19, truncated.
    QTest::newRow("x 98") << 98 << 9;
    // 196 / 196 * 19 = 19, the top of the range. For the row above, 98 / 196 * 19 = 9.5 is cut to
    // 9.
    QTest::newRow("x 196") << 196 << 19;
    // 199 / 196 * 19 = 19.3, which must not go past the maximum of 19.
    QTest::newRow("right of the track") << 199 << 19;
    QTest::newRow("x 0") << 0 << 0;
    // 21 / 196 * 19 = 2.04, just over a step, so the value is 2.
    QTest::newRow("x 21") << 21 << 2;
}

void tst_ZuPenWidgets::sliderJumpsToPress()
{
    QFETCH(int, x);
    QFETCH(int, value);
    ZuImSlider slider;
    slider.setOrientation(Qt::Horizontal);
    slider.setRange(0, 19);
    slider.setFixedSize(200, 33);
    // No row expects 10, so a press that changes nothing fails in each of them.
    slider.setValue(10);
    slider.show();
    QSignalSpy pressed(&slider, &ZuImSlider::sigMousePressed);
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(x, 16));
    QCOMPARE(pressed.count(), 1);
    // The value is read before the release, so the press alone must have moved the handle.
    QCOMPARE(slider.value(), value);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(x, 16));
}

void tst_ZuPenWidgets::newPenButton()
{
    ZuPenButton button;
    QVERIFY(button.isCheckable());
    QCOMPARE(button.type(), ZuPenButton::Pen);
    QCOMPARE(button.penWidth(), 3);
    QCOMPARE(button.backColor(), QColor(QStringLiteral("#FF00B2B0")));
    // No pen colour is set on a new button, which shows as an invalid QColor.
    QVERIFY(!button.penColor().isValid());
    button.resize(44, 44);
    const QImage image = button.grab().toImage();
    // A point near the top edge, in the middle, lies on the button's body. It is grey when
    // unchecked and takes backColor() when checked.
    QCOMPARE(image.pixelColor(22, 4), QColor(QStringLiteral("#FF838AA2")));
    button.setChecked(true);
    QCOMPARE(button.grab().toImage().pixelColor(22, 4), QColor(QStringLiteral("#FF00B2B0")));
}

void tst_ZuPenWidgets::widthPreviewStrokeFollowsWidth_data()
{
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<double>("strokeUnits");
    // The stroke is half the pen width in whole units: 21 / 2 and 20 / 2 both give 10, 3 / 2 and 2
    // / 2 both give 1.
    QTest::newRow("21: 10 units") << 21 << 10.0;
    QTest::newRow("20: 10 units") << 20 << 10.0;
    QTest::newRow("3: 1 unit") << 3 << 1.0;
    QTest::newRow("2: 1 unit") << 2 << 1.0;
    QTest::newRow("10: 5 units") << 10 << 5.0;
}

// On a 96-pixel button a grid unit is a pixel. The ribbon's bottom edge runs straight at grid y 53
// between x 25 and 31; the red below it in column 28 is half the stroke.
void tst_ZuPenWidgets::widthPreviewStrokeFollowsWidth()
{
    QFETCH(int, penWidth);
    QFETCH(double, strokeUnits);
    ZuPenButton button;
    button.setType(ZuPenButton::Width);
    button.setPenColor(Qt::red);
    button.setPenWidth(penWidth);
    // 96 pixels make one grid unit one pixel, so the stroke can be measured by counting pixels.
    button.resize(96, 96);
    const QImage image = button.grab().toImage();
    const QColor back(QStringLiteral("#FF838AA2"));
    double cover = 0;
    // Adds up how red column 28 is, from 0 for the background to 1 for pure red, so a half-covered
    // antialiased pixel counts as about a half.
    for (int y = 45; y < 80; ++y)
        cover += (image.pixelColor(28, y).red() - back.red()) / double(255 - back.red());
    // Rows 45 to 52 are 8 pixels of ribbon above the edge at 53, and half the stroke lies below
    // it. For width 21 that makes 8 + 10 / 2 = 13, for width 3 it makes 8.5.
    QVERIFY2(qAbs(cover - (8 + strokeUnits / 2)) < 0.1, qPrintable(QString::number(cover)));
}

void tst_ZuPenWidgets::toolActionImageOfEachState_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("down");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("hasDisabledImage");
    QTest::addColumn<QColor>("shown");
    QTest::addColumn<QColor>("background");
    // The colour is invalid on purpose: the test takes it as a sign to compare with the window
    // colour.
    const QColor normal; // transparent: the window shows through
    const QColor checkedColour(QStringLiteral("#FFDE6F6F"));
    QTest::newRow("idle") << false << false << true << true << QColor(Qt::red) << normal;
    QTest::newRow("pressed") << false << true << true << true << QColor(Qt::green) << checkedColour;
    QTest::newRow("checked") << true << false << true << true << QColor(Qt::blue) << checkedColour;
    // Pressed wins over checked when both hold.
    QTest::newRow("checked and pressed") << true << true << true << true << QColor(Qt::green) << checkedColour;
    QTest::newRow("disabled") << false << false << false << true << QColor(Qt::yellow) << normal;
    // Without a disabled image the plain one is shown, although the button is checked, and the
    // checked background is left out too.
    QTest::newRow("disabled without its image") << true << false << false << false << QColor(Qt::red) << normal;
}

void tst_ZuPenWidgets::toolActionImageOfEachState()
{
    QFETCH(bool, checked);
    QFETCH(bool, down);
    QFETCH(bool, enabled);
    QFETCH(bool, hasDisabledImage);
    QFETCH(QColor, shown);
    QFETCH(QColor, background);
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("eraser"));
    // A failing QVERIFY returns from the lambda alone, and the test goes on to the next image.
    auto write = [](const QString &path, const QColor &color) {
        QImage image(28, 28, QImage::Format_ARGB32);
        image.fill(color);
        QVERIFY(image.save(path));
    };
    // The style prefix is a path without an ending; the button finds the image of a state by
    // adding a suffix to it: none, _pressed, _select or _dis.
    write(prefix + QStringLiteral(".png"), Qt::red);
    write(prefix + QStringLiteral("_pressed.png"), Qt::green);
    write(prefix + QStringLiteral("_select.png"), Qt::blue);
    // Leaving the file out is what sets up the fallback row.
    if (hasDisabledImage)
        write(prefix + QStringLiteral("_dis.png"), Qt::yellow);

    penbase::ZuToolAction button;
    button.setStylePre(prefix);
    button.setCheckable(true);
    button.setChecked(checked);
    button.setDown(down);
    button.setEnabled(enabled);
    button.resize(60, 60);
    const QImage image = button.grab().toImage();
    // The image is 28 pixels wide on a 60 pixel button, so (30, 30) shows the image and (2, 2),
    // near the corner, shows the background.
    QCOMPARE(image.pixelColor(30, 30), shown);
    QCOMPARE(image.pixelColor(2, 2), background.isValid() ? background : button.palette().window().color());
}

void tst_ZuPenWidgets::toolActionReleaseSignals_data()
{
    QTest::addColumn<bool>("checkedBefore");
    QTest::addColumn<QStringList>("order");
    // QAbstractButton emits released and clicked first. The button then adds the signal for its
    // new checked state and a second released, so a slot on released runs twice per click.
    QTest::newRow("the click checks it") << false
                                         << QStringList { "released", "clicked", "checkedPressed", "released" };
    QTest::newRow("the click unchecks it")
        << true << QStringList { "released", "clicked", "uncheckedPressed", "released" };
}

void tst_ZuPenWidgets::toolActionReleaseSignals()
{
    QFETCH(bool, checkedBefore);
    QFETCH(QStringList, order);
    ZuToolPenButton button;
    QCOMPARE(button.penColor(), QColor(Qt::white));
    button.setCheckable(true);
    button.setChecked(checkedBefore);
    button.resize(44, 44);
    button.show();
    // The slots run directly as the signals are emitted, so the list records their order.
    QStringList seen;
    connect(&button, &QAbstractButton::released, this, [&] { seen << "released"; });
    connect(&button, &QAbstractButton::clicked, this, [&] { seen << "clicked"; });
    connect(&button, &penbase::ZuToolAction::checkedPressed, this, [&] { seen << "checkedPressed"; });
    connect(&button, &penbase::ZuToolAction::uncheckedPressed, this, [&] { seen << "uncheckedPressed"; });
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(22, 22));
    QCOMPARE(seen, order);

    seen.clear();
    QTest::mouseClick(&button, Qt::RightButton, {}, QPoint(22, 22));
    QCOMPARE(seen, QStringList()); // only the left button reports
}

void tst_ZuPenWidgets::toolActionSettersAlwaysNotify()
{
    penbase::ZuToolAction button;
    QSignalSpy prefix(&button, &penbase::ZuToolAction::stylePreChanged);
    QSignalSpy svg(&button, &penbase::ZuToolAction::isSvgChanged);
    button.setStylePre(QStringLiteral(":/a"));
    // Setting the same prefix again still notifies, which is why two signals are expected.
    button.setStylePre(QStringLiteral(":/a"));
    button.setIsSvg(false);
    QCOMPARE(prefix.count(), 2);
    QCOMPARE(svg.count(), 1);
    // Reading by name goes through the meta-object, as a style sheet or Designer would.
    QCOMPARE(button.property("stylePre").toString(), QStringLiteral(":/a"));
    QCOMPARE(button.font().pixelSize(), 12);
    QCOMPARE(button.toolButtonStyle(), Qt::ToolButtonIconOnly);
}

int main(int argc, char **argv)
{
    // The plugin is loaded by the QApplication constructor, so this has to come first.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tst_ZuPenWidgets test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_zupenwidgets.moc"
