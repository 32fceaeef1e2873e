/*
 * Checks the image choice and style sheets of ZuToolButton, and how ZuMenuButton, ZuRadioButton
 * and ZuCheckButton work with the image button inside them. The image tests write small SVG files
 * and read the shown file name back from the image label's style sheet, so no pixels are compared.
 * Widgets that receive synthetic mouse events are shown and exposed first. Several checks compare
 * exact style sheet text, so even a change in the order of its properties makes them fail.
 */
#include "zucheckbutton.h"
#include "zuimagebutton.h"
#include "zuimagelabel.h"
#include "zumenubutton.h"
#include "zutoolbutton.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Width and height differ on purpose in effect: a label that swapped them would fail the 24 x 20
// size check in imageFallbacks().
void writeSvg(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"20\"><rect width=\"24\" "
               "height=\"20\" fill=\"red\"/></svg>");
}

// The file name of the image the tool button shows now.
QString shown(const ZuToolButton &button)
{
    // Captures the path between url(' and '). Without a match the result is an empty name, which
    // fails the comparison in the caller.
    static const QRegularExpression url(QStringLiteral("url\\('([^']*)'\\)"));
    const QString sheet = button.findChild<ZuImageLabel *>()->styleSheet();
    return QFileInfo(url.match(sheet).captured(1)).fileName();
}

} // namespace

class tst_ZuToolButton : public QObject
{
    Q_OBJECT
private slots:
    void imageFallbacks_data();
    void imageFallbacks();
    void checkableIgnoresPress();
    void sharedStyleRule();
    void menuButtonKeepsOneCheckedState();
    void radioButtonSignals();
    void checkButtonLabelToggles();

private:
    QTemporaryDir m_dir;
};

void tst_ZuToolButton::imageFallbacks_data()
{
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<QStringList>("expected"); // normal, pressed, checked, disabled
    QTest::newRow("only P.svg") << QStringList {} << QStringList { "P.svg", "P.svg", "P.svg", "P.svg" };
    // A missing checked image falls back to the pressed one. The last row shows that the reverse
    // does not hold: a missing pressed image falls back to P.svg even when P_check.svg exists.
    QTest::newRow("P_press.svg without P_check.svg")
        << QStringList { "press" } << QStringList { "P.svg", "P_press.svg", "P_press.svg", "P.svg" };
    QTest::newRow("every state") << QStringList { "press", "check", "disable" }
                                 << QStringList { "P.svg", "P_press.svg", "P_check.svg", "P_disable.svg" };
    QTest::newRow("check without press") << QStringList { "check" }
                                         << QStringList { "P.svg", "P.svg", "P_check.svg", "P.svg" };
}

void tst_ZuToolButton::imageFallbacks()
{
    QFETCH(QStringList, states);
    QFETCH(QStringList, expected);
    // A directory per data row, so that images from an earlier row cannot hide a fallback.
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("P"));
    writeSvg(base + ".svg");
    for (const QString &state : states)
        writeSvg(base + "_" + state + ".svg");

    ZuToolButton button;
    button.setImagePath(base);
    QCOMPARE(shown(button), expected.at(0));
    QCOMPARE(button.findChild<ZuImageLabel *>()->size(), QSize(24, 20)); // adopts the image's size
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTest::mousePress(&button, Qt::LeftButton);
    QCOMPARE(shown(button), expected.at(1));
    QTest::mouseRelease(&button, Qt::LeftButton);
    QCOMPARE(shown(button), expected.at(0));
    // Brings up the checked image by a direct call, without a click.
    button.updateImage(true);
    QCOMPARE(shown(button), expected.at(2));
    // Back to the normal image first, so the disabled one is reached from the unchecked state.
    button.updateImage(false);
    // Switches both the image and the widget's enabled state, and both are checked.
    button.setButtonEnable(false);
    QCOMPARE(shown(button), expected.at(3));
    QVERIFY(!button.isEnabled());
    button.setButtonEnable(true);
    QCOMPARE(shown(button), expected.at(0));
}

void tst_ZuToolButton::checkableIgnoresPress()
{
    const QString base = m_dir.filePath(QStringLiteral("T"));
    writeSvg(base + ".svg");
    // The pressed image exists, so seeing T.svg during the press means it was passed over and not
    // merely absent.
    writeSvg(base + "_press.svg");
    writeSvg(base + "_check.svg");
    ZuToolButton button;
    button.setCheckable(true);
    button.setImagePath(base);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTest::mousePress(&button, Qt::LeftButton);
    QCOMPARE(shown(button), QStringLiteral("T.svg"));
    QTest::mouseRelease(&button, Qt::LeftButton); // a click: checked
    QVERIFY(button.isChecked());
    QCOMPARE(shown(button), QStringLiteral("T_check.svg"));
    button.setChecked(false);
    QCOMPARE(shown(button), QStringLiteral("T.svg"));
}

void tst_ZuToolButton::sharedStyleRule()
{
    ZuToolButton tool;
    // The arguments run top left, top right, bottom left, bottom right, as the text in corners
    // shows.
    tool.setBorderRadius(4, 4, 0, 0);
    QVERIFY(!tool.styleSheet().contains(QStringLiteral("4px"))); // stored only
    tool.setCheckedColor(QColor(QStringLiteral("#112233")));
    tool.updateStyle();
    const QString corners = QStringLiteral("border-top-left-radius:4px;border-top-right-radius:4px;"
                                           "border-bottom-left-radius:0px;border-bottom-right-radius:0px}");
    // The searched text ends with the closing brace, so this counts whole rules: each of seven
    // must end with the same corners.
    QCOMPARE(tool.styleSheet().count(corners), 7);
    QVERIFY(tool.styleSheet().startsWith(
        QStringLiteral("QPushButton{background:#ff2e3249;border: 0px;border-radius:0px;background-repeat: repeat;")));
    // Colours are written with alpha first, so #112233 comes out as #ff112233, fully opaque.
    QVERIFY(tool.styleSheet().contains(QStringLiteral("QPushButton:checked:!enabled{background:#ff112233;")));
    QVERIFY(tool.styleSheet().contains(QStringLiteral("QPushButton:!enabled{background:#ff2e3249;")));

    ZuMenuButton menu;
    // An alpha of 00 makes both of these backgrounds fully transparent.
    QVERIFY(menu.styleSheet().startsWith(QStringLiteral("QPushButton{background:#00f5f5f5;")));
    QVERIFY(menu.styleSheet().contains(QStringLiteral("QPushButton:pressed{background:#00dfdfdf;")));
}

void tst_ZuToolButton::menuButtonKeepsOneCheckedState()
{
    ZuMenuButton menu;
    auto *image = menu.findChild<ZuImageButton *>();
    QVERIFY(menu.isCheckable() && image->isCheckable());
    // Counts changes on the outer button while the state is set once from each side. Two changes
    // must give two signals; a third would mean that one button's update came back from the other.
    QSignalSpy toggled(&menu, &QPushButton::toggled);
    menu.setChecked(true);
    QVERIFY(image->isChecked());
    image->setChecked(false);
    QVERIFY(!menu.isChecked());
    QCOMPARE(toggled.count(), 2); // no echo between the two
}

void tst_ZuToolButton::radioButtonSignals()
{
    ZuRadioButton radio;
    radio.setButtonName(QStringLiteral("Camera"));
    radio.imageButton()->setCheckable(true);
    // No image is set here, so a fixed size gives the button an area to click.
    radio.imageButton()->setFixedSize(20, 20);
    radio.show();
    QVERIFY(QTest::qWaitForWindowExposed(&radio));
    QSignalSpy clicked(&radio, &ZuRadioButton::sigButtonClicked);
    QSignalSpy pressed(&radio, &ZuRadioButton::sigButtonPressed);
    auto *label = radio.findChild<QLabel *>();
    // A click on the label has to act like one on the image button: it checks it and sends both
    // signals once.
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(pressed.count(), 1);
    QVERIFY(radio.imageButton()->isChecked());
    QTest::mouseClick(radio.imageButton(), Qt::LeftButton);
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(pressed.count(), 2);
    QCOMPARE(label->styleSheet(), QStringLiteral("font-size: 16px;color: #FFFFFF;"));
    radio.setTextStyle(12, QColor(QStringLiteral("#336699")));
    // The default sheet spells its colour #FFFFFF, while a colour set through setTextStyle() is
    // written with alpha, so #336699 becomes #ff336699.
    QCOMPARE(label->styleSheet(), QStringLiteral("font-size: 12px;color: #ff336699;"));
}

void tst_ZuToolButton::checkButtonLabelToggles()
{
    ZuCheckButton check;
    // The label can only toggle a checkable button, so this is set before the clicks.
    check.imageButton()->setCheckable(true);
    check.setButtonName(QStringLiteral("Mirror"));
    check.show();
    QVERIFY(QTest::qWaitForWindowExposed(&check));
    auto *label = check.findChild<QLabel *>();
    QCOMPARE(label->styleSheet(), QStringLiteral("font-size: 16px;color: #666666;"));
    QTest::mouseClick(label, Qt::LeftButton);
    QVERIFY(check.imageButton()->isChecked());
    // The second click on the label has to uncheck again, so the label toggles and does not just
    // switch on.
    QTest::mouseClick(label, Qt::LeftButton);
    QVERIFY(!check.imageButton()->isChecked());
}

QTEST_MAIN(tst_ZuToolButton)
#include "tst_zutoolbutton.moc"
