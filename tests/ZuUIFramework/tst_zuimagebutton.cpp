/*
 * Builds image, text and border buttons and an image label, then checks the style sheet, size and
 * click signals they end up with. The image tests write real PNG files into a temporary directory
 * first, because the files present decide which picture a button state gets. The resulting style
 * sheet is then compared as text or taken apart by selector. The click tests count signals with a
 * spy. Widgets and directories are local to their test, so no state passes from one test to the
 * next.
 */
#include "zuborderbutton.h"
#include "zuimagebutton.h"
#include "zuimagelabel.h"
#include "zutextbutton.h"
#include "zutooltip.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The image each selector of the button's style sheet names, by selector.
QMap<QString, QString> imagesBySelector(const QString &sheet)
{
    // A selector that occurs twice keeps the image of its last rule, since insert replaces the
    // earlier value.
    QMap<QString, QString> images;
    // The [^}]* part keeps a match inside one rule, so a rule without a quoted image url is
    // skipped instead of borrowing the image of the next one. For example
    // QPushButton:hover{...image: url("/tmp/x/up_hover.png")...} yields the pair QPushButton:hover
    // and up_hover.png.
    static const QRegularExpression rule(QStringLiteral("(QPushButton[^{]*)\\{[^}]*image: url\\(\"([^\"]*)\"\\)"));
    auto it = rule.globalMatch(sheet);
    while (it.hasNext()) {
        const auto match = it.next();
        images.insert(match.captured(1), QFileInfo(match.captured(2)).fileName());
    }
    return images;
}

void writeImage(const QString &path, int w, int h)
{
    // QImage leaves its pixels uninitialised, hence the fill before saving.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // A failed QVERIFY marks the test as failed but returns from this helper alone; the calling
    // test goes on with its next statement.
    QVERIFY(image.save(path));
}

} // namespace

// Qt Test calls a slot named X_data first and then runs X once for each row it added. Slots
// without such a partner run once.
class tst_ZuImageButton : public QObject
{
    Q_OBJECT
private slots:
    void stateFallbacks_data();
    void stateFallbacks();
    void throttledClicks_data();
    void throttledClicks();
    void throttleOpensAgain();
    void tipInfoReusesOneTooltip();
    void textButtonKeepsTextColourUntilSet();
    void borderButtonSizeAndStyle();
    void imageLabelStyle();
};

void tst_ZuImageButton::stateFallbacks_data()
{
    QTest::addColumn<QStringList>("states");
    // Position i in this list belongs to position i of the selectors list in stateFallbacks, so
    // the two must keep the same order.
    QTest::addColumn<QStringList>(
        "expected"); // normal, hover, pressed, disabled, checked, checked hover, checked disabled
    // The check image also serves checked hover, but checked disabled goes back to the normal
    // image, not to the check one.
    QTest::newRow("normal and check only")
        << QStringList { "check" }
        << QStringList { "up.png", "up.png", "up.png", "up.png", "up_check.png", "up_check.png", "up.png" };
    QTest::newRow("every state") << QStringList { "press", "check", "checkhover", "hover", "disable", "checkdisable" }
                                 << QStringList { "up.png", "up_hover.png", "up_press.png", "up_disable.png",
                                        "up_check.png", "up_checkhover.png", "up_checkdisable.png" };
    // The press image covers checked and checked hover when there is no check image. Checked
    // disabled still shows the normal one.
    QTest::newRow("press stands in for check")
        << QStringList { "press" }
        << QStringList { "up.png", "up.png", "up_press.png", "up.png", "up_press.png", "up_press.png", "up.png" };
    // A hover image does not stand in for checked hover: with neither check nor press present,
    // that state falls back to up.png.
    QTest::newRow("disable stands in for checkdisable")
        << QStringList { "disable", "hover" }
        << QStringList { "up.png", "up_hover.png", "up.png", "up_disable.png", "up.png", "up.png", "up_disable.png" };
    QTest::newRow("normal only") << QStringList {}
                                 << QStringList { "up.png", "up.png", "up.png", "up.png", "up.png", "up.png",
                                        "up.png" };
}

void tst_ZuImageButton::stateFallbacks()
{
    QFETCH(QStringList, states);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString base = dir.filePath("up");
    // The normal image exists in every row; the other states are files named with a suffix, such
    // as up_press.png for "press".
    writeImage(base + ".png", 31, 17);
    for (const QString &state : states)
        writeImage(base + "_" + state + ".png", 31, 17);

    ZuImageButton button;
    button.setImagePath(base, "png");
    // The button takes its size from the image. Unequal sides make a swap of width and height show
    // up.
    QCOMPARE(button.size(), QSize(31, 17));
    const QMap<QString, QString> images = imagesBySelector(button.styleSheet());
    const QStringList selectors = { "QPushButton", "QPushButton:hover", "QPushButton:pressed", "QPushButton:!enabled",
        "QPushButton:checked", "QPushButton:checked:hover", "QPushButton:checked:!enabled" };
    // A missing selector would read as an empty string below, while a surplus one would go
    // unnoticed without this count.
    QCOMPARE(images.size(), 7);
    for (int i = 0; i < selectors.size(); ++i)
        QCOMPARE(images.value(selectors.at(i)), expected.at(i));
    // The plain QPushButton rule has to come first and match to the letter, including the full
    // path of the normal image.
    QVERIFY(button.styleSheet().startsWith(QStringLiteral(
        "QPushButton{background:transparent;border: 0px;border-radius:0px;image: url(\"%1.png\");background-repeat: "
        "repeat;}")
                                               .arg(base)));
}

void tst_ZuImageButton::throttledClicks_data()
{
    QTest::addColumn<bool>("reduce");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("passed");
    QTest::newRow("not throttled") << false << 3 << 3;
    QTest::newRow("throttled: one per interval") << true << 3 << 1;
    QTest::newRow("throttled: a single click passes") << true << 1 << 1;
}

void tst_ZuImageButton::throttledClicks()
{
    QFETCH(bool, reduce);
    QFETCH(int, clicks);
    QFETCH(int, passed);
    ZuImageButton button;
    // The unthrottled row leaves the button as constructed, so it also pins down that throttling
    // is off by default.
    if (reduce)
        button.setReduceFrequency(true, 60000); // far longer than the test: the interval never ends here
    QSignalSpy spy(&button, &ZuImageButton::buttonClicked);
    // click() emits synchronously, so the clicks follow one another at once and the spy can be
    // read without running the event loop.
    for (int i = 0; i < clicks; ++i)
        button.click();
    QCOMPARE(spy.count(), passed);
}

void tst_ZuImageButton::throttleOpensAgain()
{
    ZuImageButton button;
    // The wait further down clicks again at every poll through the comma operator, so the first
    // click let through after the interval raises the count from 1 to 2 and ends the wait. The
    // interval is short to keep that wait brief, yet long enough for the two direct clicks to fall
    // inside it.
    button.setReduceFrequency(true, 100);
    QSignalSpy spy(&button, &ZuImageButton::buttonClicked);
    button.click();
    button.click();
    QCOMPARE(spy.count(), 1);
    // Once the interval has passed a click gets through again.
    QTRY_VERIFY_WITH_TIMEOUT((button.click(), spy.count() == 2), 10000);
}

void tst_ZuImageButton::tipInfoReusesOneTooltip()
{
    ZuImageButton button;
    button.setTipInfo("first", Qt::AlignTop);
    button.setTipInfo("second", Qt::AlignBottom);
    // findChildren searches all levels below the button, so a leftover tooltip from the first call
    // would make this 2.
    const QList<ZuToolTip *> tips = button.findChildren<ZuToolTip *>();
    QCOMPARE(tips.size(), 1);
    // The property must hold exactly a QPointer<QObject>. With an unrelated type, value() would
    // return a null pointer and the comparison would fail.
    QCOMPARE(button.property("ToolTip").value<QPointer<QObject>>().data(), tips.first());
    QVERIFY(tips.first()->findChild<QLabel *>());
    QCOMPARE(tips.first()->findChild<QLabel *>()->text(), QStringLiteral("second"));
}

void tst_ZuImageButton::textButtonKeepsTextColourUntilSet()
{
    ZuTextButton button;
    // Border and text start out in the same colour, which is why the next steps change them one at
    // a time.
    QVERIFY(button.styleSheet().startsWith(
        "QPushButton{background:#00000000;border: 1px solid #ff2c7dfb;border-radius:4px;color: #ff2c7dfb;font-size: "
        "12px;}"));
    button.setThemeColor(QColor("#FF112233"));
    QVERIFY(button.styleSheet().contains("#ff2c7dfb")); // nothing visible changes before updateStyle
    button.updateStyle();
    // The theme colour reaches the border, while the text stays at its initial colour until
    // setTextColor is called.
    QVERIFY(button.styleSheet().startsWith(
        "QPushButton{background:#00000000;border: 1px solid #ff112233;border-radius:4px;color: #ff2c7dfb;"));
    button.setTextColor(QColor("#FF112233"));
    button.updateStyle();
    QVERIFY(button.styleSheet().contains("color: #ff112233;"));
    // The disabled state has a border colour of its own, different from the theme colour just set.
    QVERIFY(button.styleSheet().contains("QPushButton:!enabled{background:#00000000;border: 1px solid #ff55677f;"));
}

void tst_ZuImageButton::borderButtonSizeAndStyle()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("face.png");
    writeImage(path, 20, 20);
    ZuBorderButton button;
    button.setBorder(QColor("#FF010203"), 2);
    button.setHoverBorder(QColor("#FF0A0B0C"), 3);
    button.updateStyle();
    // Without an image path the rule carries no image clause at all, rather than one with an empty
    // url.
    QVERIFY(button.styleSheet().startsWith("QPushButton{background:transparent;border: 2px solid "
                                           "#ff010203;border-radius:0px;background-repeat: repeat;}"));
    button.setImagePath(path);
    button.updateStyle();
    // 20 px of image plus the normal 2 px border on both sides gives 24. The 3 px hover border
    // does not count, or the result would be 26.
    QCOMPARE(button.size(), QSize(24, 24));
    QVERIFY(button.styleSheet().contains(
        QStringLiteral("QPushButton:hover{background:transparent;border: 3px solid #ff0a0b0c;border-radius:0px;"
                       "image: url(\"%1\");")
            .arg(path)));
    // The disabled and checked state uses the normal border, not the hover one.
    QVERIFY(button.styleSheet().contains(
        "QPushButton:checked:!enabled{background:transparent;border: 2px solid #ff010203;"));
}

void tst_ZuImageButton::imageLabelStyle()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("pic.png");
    writeImage(path, 12, 34);
    // Constructing with an empty path leaves the style sheet untouched, whereas setting an empty
    // path afterwards writes a rule with an empty url.
    ZuImageLabel empty(QString(), true);
    QVERIFY(empty.styleSheet().isEmpty());
    empty.setImagePath(QString(), false);
    QCOMPARE(empty.styleSheet(), QStringLiteral(".ZuImageLabel{background:transparent;image: url('')}"));
    ZuImageLabel sized(path, true);
    // With true as second argument the label takes on the size of the picture.
    QCOMPARE(sized.size(), QSize(12, 34));
}

// The moc file is included below because the Q_OBJECT class is defined in this .cpp and not in a
// header.
QTEST_MAIN(tst_ZuImageButton)
#include "tst_zuimagebutton.moc"
