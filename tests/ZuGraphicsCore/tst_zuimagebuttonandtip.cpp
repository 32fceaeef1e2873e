// The graphics library's image button (state images by suffix, click throttle) and its tooltip.
#include <zugraphicscorebuttons.h>

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using graphicscore::ZuGraphicscoreToolTip;
using graphicscore::ZuImageButton;

// Tests share two image files in a temporary directory, which is removed together with the test
// object. Leaving out the hover, checked and disabled images is deliberate: those states can then
// only show what the button falls back to.
class tst_ZuImageButtonAndTip : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void stateImagesFallBack_data();
    void stateImagesFallBack();
    void sheetNamesEveryState();
    void throttleLetsOneClickThrough();
    void withoutThrottleEveryClickCounts();
    void secondTooltipReplacesFirst();
    void tooltipPlacement_data();
    void tooltipPlacement();

private:
    QTemporaryDir m_dir;
    QString m_base; // has only the normal (red) and the press (green) image
};

namespace {

// Writes a 24 by 16 image in a single colour, so that one pixel tells which file was drawn. A
// failed QVERIFY marks the test as failed but returns only from this helper, not from its caller.
void writeImage(const QString &path, const QColor &color)
{
    QImage image(24, 16, QImage::Format_ARGB32);
    image.fill(color);
    QVERIFY(image.save(path));
}

} // namespace

// Runs once before all tests. The path in m_base has no suffix and no extension, because the
// button adds those itself.
void tst_ZuImageButtonAndTip::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_base = m_dir.filePath(QStringLiteral("tool"));
    writeImage(m_base + QStringLiteral(".png"), Qt::red);
    writeImage(m_base + QStringLiteral("_press.png"), Qt::green);
}

// Being disabled outweighs being checked: a checked button shows the press image, but once
// disabled it goes back to the normal one.
void tst_ZuImageButtonAndTip::stateImagesFallBack_data()
{
    QTest::addColumn<bool>("down");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QColor>("shown");
    QTest::newRow("normal") << false << false << true << QColor(Qt::red);
    QTest::newRow("pressed: the press image") << true << false << true << QColor(Qt::green);
    QTest::newRow("checked falls back to press") << false << true << true << QColor(Qt::green);
    QTest::newRow("disabled falls back to normal") << false << false << false << QColor(Qt::red);
    QTest::newRow("checked and disabled falls back to normal") << false << true << false << QColor(Qt::red);
}

void tst_ZuImageButtonAndTip::stateImagesFallBack()
{
    QFETCH(bool, down);
    QFETCH(bool, checked);
    QFETCH(bool, enabled);
    QFETCH(QColor, shown);
    ZuImageButton button;
    button.setImagePath(m_base, QStringLiteral("png"));
    QCOMPARE(button.size(), QSize(24, 16)); // the normal image's size
    // A button that is not checkable ignores setChecked(), so this has to come first.
    button.setCheckable(true);
    button.setChecked(checked);
    button.setDown(down);
    button.setEnabled(enabled);
    button.show();
    // grab() renders the widget without needing the screen, and (12, 8) is the middle of the 24 by
    // 16 image, away from any edge.
    QCOMPARE(button.grab().toImage().pixelColor(12, 8), shown);
}

// Hover and checked-hover cannot be forced without a pointer: read them from the sheet.
void tst_ZuImageButtonAndTip::sheetNamesEveryState()
{
    ZuImageButton button;
    button.setImagePath(m_base, QStringLiteral("png"));
    const QString normal = m_base + QStringLiteral(".png");
    const QString press = m_base + QStringLiteral("_press.png");
    const QString sheet = button.styleSheet();
    // Finds the rule for one selector and cuts out the path of its image. The brace belongs to the
    // search text, so "QPushButton:checked" cannot match the rule for "QPushButton:checked:hover".
    auto imageOf = [&](const QString &selector) {
        const int at = sheet.indexOf(selector + QLatin1Char('{'));
        // A missing rule gives an empty string, which makes the comparison fail instead of reading
        // the path of another rule.
        if (at < 0)
            return QString();
        // The opening url(" is 5 characters long, so from points at the first character of the
        // path.
        const int from = sheet.indexOf(QLatin1String("url(\""), at) + 5;
        return sheet.mid(from, sheet.indexOf(QLatin1String("\")"), from) - from);
    };
    QCOMPARE(imageOf(QStringLiteral("QPushButton")), normal);
    QCOMPARE(imageOf(QStringLiteral("QPushButton:hover")), normal);
    QCOMPARE(imageOf(QStringLiteral("QPushButton:pressed")), press);
    QCOMPARE(imageOf(QStringLiteral("QPushButton:!enabled")), normal);
    QCOMPARE(imageOf(QStringLiteral("QPushButton:checked")), press);
    // A checked state without an image of its own goes to the press image, while the disabled one
    // below goes to the normal image.
    QCOMPARE(imageOf(QStringLiteral("QPushButton:checked:hover")), press);
    QCOMPARE(imageOf(QStringLiteral("QPushButton:checked:!enabled")), normal);
}

void tst_ZuImageButtonAndTip::throttleLetsOneClickThrough()
{
    ZuImageButton button;
    button.setReduceFrequency(true, 1000);
    QSignalSpy clicked(&button, &ZuImageButton::buttonClicked);
    // No event loop runs between the clicks, so the throttle timer cannot have fired.
    button.click();
    button.click();
    button.click();
    // It is the first click that counts, and at once: the signal is not held back until the
    // interval ends.
    QCOMPARE(clicked.count(), 1);
    // Once the interval is over, the next click counts again.
    QTRY_VERIFY_WITH_TIMEOUT((button.click(), clicked.count() == 2), 10000);
}

// Without a call to setReduceFrequency() nothing is held back, so throttling is off by default.
void tst_ZuImageButtonAndTip::withoutThrottleEveryClickCounts()
{
    ZuImageButton button;
    QSignalSpy clicked(&button, &ZuImageButton::buttonClicked);
    button.click();
    button.click();
    button.click();
    QCOMPARE(clicked.count(), 3);
}

// A widget has one tooltip at a time: binding a second one must also cut the first off from the
// widget's events, or both would show.
void tst_ZuImageButtonAndTip::secondTooltipReplacesFirst()
{
    QWidget window;
    window.setGeometry(300, 300, 200, 100);
    auto *target = new QWidget(&window);
    target->setGeometry(50, 40, 80, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    ZuGraphicscoreToolTip first;
    first.setTipInfo(QStringLiteral("first"), Qt::AlignTop);
    first.bind(target);
    ZuGraphicscoreToolTip second;
    second.setTipInfo(QStringLiteral("second"), Qt::AlignBottom);
    second.bind(target);
    // The widget itself remembers its current tooltip, in a dynamic property that holds a
    // QPointer.
    QCOMPARE(target->property("ToolTip").value<QPointer<QObject>>().data(), &second);

    // An unlikely position serves as a marker: if the first tooltip still reacted to the enter
    // event, it would be moved away from here.
    const QPoint untouched(-777, -777);
    first.move(untouched);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(target, &enter);
    // Polled, since the tooltip need not appear at once; after the leave event below it must be
    // hidden immediately.
    QTRY_VERIFY_WITH_TIMEOUT(second.isVisible(), 10000);
    QCOMPARE(first.pos(), untouched); // the first one no longer sees the widget's events
    QVERIFY(!first.isVisible());

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(target, &leave);
    QVERIFY(!second.isVisible());
}

void tst_ZuImageButtonAndTip::tooltipPlacement_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("above");
    QTest::addColumn<bool>("atOrigin");
    QTest::newRow("top") << int(Qt::AlignTop) << true << false;
    QTest::newRow("bottom") << int(Qt::AlignBottom) << false << false;
    // An alignment other than top or bottom gets no placement, and the tooltip appears at the
    // screen position (0, 0).
    QTest::newRow("other") << int(Qt::AlignLeft) << false << true;
}

void tst_ZuImageButtonAndTip::tooltipPlacement()
{
    QFETCH(int, alignment);
    QFETCH(bool, above);
    QFETCH(bool, atOrigin);
    ZuImageButton button;
    button.setImagePath(m_base, QStringLiteral("png"));
    button.move(400, 400);
    button.setTipInfo(QStringLiteral("Eraser"), Qt::Alignment(alignment));
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // setTipInfo() on the button creates the tooltip as its child, so it can be found without an
    // accessor.
    auto *tip = button.findChild<ZuGraphicscoreToolTip *>();
    QVERIFY(tip);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&button, &enter);
    QTRY_VERIFY_WITH_TIMEOUT(tip->isVisible(), 10000);

    const QPoint g = button.mapToGlobal(QPoint(0, 0));
    // The tooltip is centred on the button with 6 pixels to spare. For a button at (400, 400), 24
    // wide, and a tooltip of 60 by 20, x is 400 + 12 - 30 = 382, and y is 374 above or 426 below.
    // The lower offset is counted from the button's top edge and uses the tooltip's height.
    const QPoint expected = atOrigin ? QPoint(0, 0)
        : above                      ? QPoint(g.x() + button.width() / 2 - tip->width() / 2, g.y() - tip->height() - 6)
                                     : QPoint(g.x() + button.width() / 2 - tip->width() / 2, g.y() + tip->height() + 6);
    QCOMPARE(tip->pos(), expected);

    // A release alone, with no press before it, is enough to hide the tooltip.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &release);
    QVERIFY(!tip->isVisible());
}

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Comes after the platform variable is set, because the constructor reads it.
    QApplication app(argc, argv);
    tst_ZuImageButtonAndTip test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_zuimagebuttonandtip.moc"
