/*
 * Checks which state image a ZuToolAction paints, which signals it sends on release, how its
 * customise badge answers clicks and how far its shake angle strays. The image tests write
 * single-colour squares to a temporary directory, set the button's state, grab it and read pixels,
 * so a colour stands for a file suffix. The signal tests send synthetic mouse events and compare
 * what arrives, in order or by count. The shake test reads the private timer through the private
 * header, so it depends on that member as well as on the public interface.
 */
#include "zutoolaction.h"
#include "zutoolaction_p.h"

#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One colour per state image, so a grab tells which file was painted.
const QHash<QString, QColor> &stateColours()
{
    // Keep every colour distinct: two suffixes sharing one would let a wrong image pass. The empty
    // suffix stands for the plain image.
    static const QHash<QString, QColor> colours = {
        { "", QColor(200, 10, 10) },
        { "_select", QColor(10, 200, 10) },
        { "_pressed", QColor(10, 10, 200) },
        { "_dis", QColor(200, 200, 10) },
        { "_p", QColor(10, 200, 200) },
        { "_p_pressed", QColor(200, 10, 200) },
        { "_p_dis", QColor(120, 60, 30) },
    };
    return colours;
}

// A QVERIFY that fails in here returns from this helper only; the test is marked as failed, but
// its caller runs on without the file.
void writeStateImage(const QString &prefix, const QString &suffix, bool svg)
{
    // A suffix missing from the table gives an invalid QColor, so a new state image needs an entry
    // there first.
    const QColor colour = stateColours().value(suffix);
    if (svg) {
        QFile file(prefix + suffix + ".svg");
        QVERIFY(file.open(QIODevice::WriteOnly));
        // name() gives the colour as #rrggbb, so QColor(200, 10, 10) is written as #c80a0a. The
        // file is closed when the block ends, before a button reads it.
        file.write(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"39\" height=\"39\">"
                                  "<rect width=\"39\" height=\"39\" fill=\"%1\"/></svg>")
                       .arg(colour.name())
                       .toUtf8());
    } else {
        QImage image(39, 39, QImage::Format_ARGB32);
        image.fill(colour);
        QVERIFY(image.save(prefix + suffix + ".png"));
    }
}

// Bit flags, so one int column can carry a combination: Checked | Down is 3. Normal is merely the
// absence of the others.
enum State { Normal = 0, Checked = 1, Down = 2, Disabled = 4, PopButton = 8, Customise = 16 };

} // namespace

class tst_ZuToolAction : public QObject
{
    Q_OBJECT
private slots:
    void stateImage_data();
    void stateImage();
    void newButtonPaintsPlainImageCentred();
    void releaseSignals_data();
    void releaseSignals();
    void customiseBadge();
    void shakeAngleStaysInRange();
};

void tst_ZuToolAction::stateImage_data()
{
    QTest::addColumn<bool>("svg");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("shown");
    const QStringList all = { "", "_select", "_pressed", "_dis", "_p", "_p_pressed", "_p_dis" };
    // Leaves out both "_dis" and "_p_dis", which forces the fallback rows below.
    const QStringList noDis = { "", "_select", "_pressed", "_p", "_p_pressed" };
    QTest::newRow("png plain") << false << all << int(Normal) << "";
    QTest::newRow("svg plain") << true << all << int(Normal) << "";
    QTest::newRow("checked shows _select") << true << all << int(Checked) << "_select";
    QTest::newRow("checked and pressed shows _pressed") << true << all << int(Checked | Down) << "_pressed";
    QTest::newRow("unchecked and pressed shows _pressed") << false << all << int(Down) << "_pressed";
    QTest::newRow("disabled with _dis") << true << all << int(Disabled) << "_dis";
    QTest::newRow("disabled without _dis falls back") << true << noDis << int(Disabled) << "";
    // The state is 5 here. The fallback goes to the plain image and not to "_select", although the
    // button is checked.
    QTest::newRow("disabled png without _dis falls back") << false << noDis << int(Disabled | Checked) << "";
    QTest::newRow("pop button") << true << all << int(PopButton) << "_p";
    QTest::newRow("pop button checked keeps _p") << true << all << int(PopButton | Checked) << "_p";
    QTest::newRow("pop button pressed") << false << all << int(PopButton | Down) << "_p_pressed";
    QTest::newRow("pop button disabled") << true << all << int(PopButton | Disabled) << "_p_dis";
    QTest::newRow("pop button disabled falls back to _p") << true << noDis << int(PopButton | Disabled) << "_p";
    QTest::newRow("customise mode shows _dis") << true << all << int(Customise | Checked) << "_dis";
    // Down has no say in customise mode: the fallback is the plain image, not "_pressed".
    QTest::newRow("customise mode without _dis") << true << noDis << int(Customise | Down) << "";
}

void tst_ZuToolAction::stateImage()
{
    QFETCH(bool, svg);
    QFETCH(QStringList, files);
    QFETCH(int, state);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    const QString prefix = dir.filePath("tool");
    for (const QString &suffix : files)
        writeStateImage(prefix, suffix, svg);

    ZuToolAction button;
    button.setFixedSize(39, 39);
    button.setStypePre(prefix, svg);
    // Has to come before setChecked(), which QAbstractButton ignores while the button is not
    // checkable.
    button.setCheckable(true);
    button.setChecked(state & Checked);
    // Puts the button in its pressed state without a mouse event, so no click is involved.
    button.setDown(state & Down);
    button.setEnabled(!(state & Disabled));
    button.setIsPopButton(state & PopButton);
    button.setIsCustomise(state & Customise);
    // grab() renders the widget though it was never shown, so this test needs no exposed window.
    const QImage grabbed = button.grab().toImage();
    // Pixel (19, 19) is the centre of the 39 x 39 square, well away from its edges.
    QCOMPARE(grabbed.pixelColor(19, 19), stateColours().value(shown));
}

void tst_ZuToolAction::newButtonPaintsPlainImageCentred()
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath("tool");
    writeStateImage(prefix, "", false);
    ZuToolAction button;
    button.setFixedSize(59, 49);
    button.setStypePre(prefix, false);
    const QImage grabbed = button.grab().toImage();
    const QColor plain = stateColours().value("");
    QCOMPARE(grabbed.pixelColor(10, 5), plain); // the 39 x 39 image starts at ((59-39)/2, (49-39)/2)
    // The last covered pixel: 10 + 38 = 48 across and 5 + 38 = 43 down. The three checks after it
    // each step one pixel outside the left, top and right edges.
    QCOMPARE(grabbed.pixelColor(48, 43), plain);
    QVERIFY(grabbed.pixelColor(9, 5) != plain);
    QVERIFY(grabbed.pixelColor(10, 4) != plain);
    QVERIFY(grabbed.pixelColor(49, 43) != plain);

    // No file exists under this prefix, so the old colour has to vanish from (20, 20), a point the
    // image covered before.
    button.setStylePre(dir.filePath("other"));
    button.updateStype(); // resolves nothing by itself; the next paint does
    QVERIFY(button.grab().toImage().pixelColor(20, 20) != plain);
}

void tst_ZuToolAction::releaseSignals_data()
{
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<QStringList>("signalsSeen");
    // A release on the button gives "released" twice, once before "clicked" and once at the very
    // end. A release outside gives neither "clicked" nor the first "released".
    QTest::newRow("click") << false << QPoint(20, 20)
                           << QStringList { "released", "clicked", "uncheckedPressed", "released" };
    // The click turns an unchecked button into a checked one, hence "checkedPressed". Released
    // outside, the same button stays unchecked and reports "uncheckedPressed".
    QTest::newRow("checkable click") << true << QPoint(20, 20)
                                     << QStringList { "released", "clicked", "checkedPressed", "released" };
    QTest::newRow("release outside") << false << QPoint(150, 150) << QStringList { "uncheckedPressed", "released" };
    QTest::newRow("checkable release outside")
        << true << QPoint(150, 150) << QStringList { "uncheckedPressed", "released" };
}

void tst_ZuToolAction::releaseSignals()
{
    QFETCH(bool, checkable);
    QFETCH(QPoint, releaseAt);
    QFETCH(QStringList, signalsSeen);
    QWidget window;
    window.resize(200, 200);
    auto *button = new ZuToolAction(&window);
    button->setGeometry(0, 0, 39, 39);
    button->setCheckable(checkable);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // One shared list keeps the order across the four signals, which separate spies would lose.
    QStringList seen;
    connect(button, &QAbstractButton::released, this, [&] { seen << "released"; });
    connect(button, &QAbstractButton::clicked, this, [&] { seen << "clicked"; });
    connect(button, &ZuToolAction::checkedPressed, this, [&] { seen << "checkedPressed"; });
    connect(button, &ZuToolAction::uncheckedPressed, this, [&] { seen << "uncheckedPressed"; });
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 20));
    // The position is in button coordinates: (150, 150) is off the 39 x 39 button but still within
    // the 200 x 200 window.
    QTest::mouseRelease(button, Qt::LeftButton, {}, releaseAt);
    QCOMPARE(seen, signalsSeen);
}

void tst_ZuToolAction::customiseBadge()
{
    ZuToolAction button;
    button.setFixedSize(60, 60);
    button.setIsCustomise(true);
    QSignalSpy added(&button, &ZuToolAction::addBoardToolbar);
    QSignalSpy removed(&button, &ZuToolAction::removeFormToolbar);
    QSignalSpy selected(&button, &ZuToolAction::selectedMoveButton);
    QSignalSpy unchecked(&button, &ZuToolAction::uncheckedPressed);
    // In the upper right of the 60 x 60 button; (20, 40), used further down, is off the badge.
    const QPoint badge(45, 5);

    button.setProperty("type", 6);
    button.grab();
    QTest::mouseClick(&button, Qt::LeftButton, {}, badge);
    QCOMPARE(added.count(), 0); // no badge below type 7
    QCOMPARE(unchecked.count(), 0);

    button.setProperty("type", 7);
    button.grab(); // painting places the badge's hit area
    QTest::mouseClick(&button, Qt::LeftButton, {}, badge);
    QCOMPARE(added.count(), 1);

    // From here on the same badge asks for removal instead of adding.
    button.setInBoardTool(true);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 40));
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.last().at(0).toBool(), true);
    QVERIFY(button.isSelectedMove());
    // Removing also clears the selection that the previous click made.
    QTest::mouseClick(&button, Qt::LeftButton, {}, badge);
    QCOMPARE(removed.count(), 1);
    QVERIFY(!button.isSelectedMove());
    // None of the four clicks in customise mode may be reported as an ordinary press.
    QCOMPARE(unchecked.count(), 0);
}

void tst_ZuToolAction::shakeAngleStaysInRange()
{
    ZuToolAction button;
    QSignalSpy ticks(&button.d_func()->jiggleTimer, &QTimer::timeout);
    QList<int> angles;
    // Reads one angle per timer tick, so the ten ticks awaited below also guarantee that the final
    // loop has values to check.
    connect(&button.d_func()->jiggleTimer, &QTimer::timeout, this, [&] { angles << button.randAngel(); });
    button.setIsShake(true);
    QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 10, 20000);
    // Stopping the timer ends the sampling before the list is walked.
    button.setIsShake(false);
    QVERIFY(!button.d_func()->jiggleTimer.isActive());
    // The range is not symmetric: -10 is allowed, 10 is not.
    for (int angle : angles)
        QVERIFY2(angle >= -10 && angle <= 9, qPrintable(QString::number(angle)));
}

QTEST_MAIN(tst_ZuToolAction)
#include "tst_zutoolaction.moc"
