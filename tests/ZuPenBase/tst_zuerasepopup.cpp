// The eraser pop-up: handle placement and size, drags, releases over the clear button, the clear
// button. The handle is read back from the painted picture: the only white on the track.
#include <zuerasepopup.h>

#include <QApplication>
#include <QCursor>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// Drives the pop-up by hand-made mouse events and checks three results against each other: the
// painted handle, the width getter and the emitted signals. Each test builds its own pop-up and
// shows it before it touches the handle, so no state passes between tests. Spies are attached
// after the setup calls, so they count just what the gesture under test emits. The expected
// numbers pin a placement by width with step 19.5, a reading of the width with step 19, and a grab
// offset kept through a drag.
class tst_ZuErasePopup : public QObject
{
    Q_OBJECT
private slots:
    void newPopup();
    void setEraseWidthPlacesHandle_data();
    void setEraseWidthPlacesHandle();
    void releaseWithoutMoveAfter65ReportsNothing();
    void dragHandle_data();
    void dragHandle();
    void pressBesideHandleDoesNotGrab();
    void releaseOverClearButtonReturnsHandle();
    void clearButtonAsksToClear();
    void showEraseOpensAboveAnchor();
};

namespace {

// Both values are in the pop-up's own pixels, so they compare directly with the positions passed
// to mouse().
struct Handle
{
    QPoint centre;
    int diameter = 0;
};

// More than half white, left of the clear button.
Handle paintedHandle(QWidget *popup)
{
    const QImage image = popup->grab().toImage();
    // Starts null, and uniting a null rectangle with a pixel gives that pixel. If nothing is
    // bright enough, the result is centre (0, 0) and diameter 0, which fails the comparisons
    // instead of passing by chance.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < 220; ++x)
            if (image.pixelColor(x, y).red() > 150)
                box |= QRect(x, y, 1, 1);
    // For a handle 10 wide whose left edge is at 10, this gives 10 + 10 / 2 = 15.
    return { QPoint(box.left() + box.width() / 2, box.top() + box.height() / 2), box.width() };
}

void mouse(QWidget *widget, QEvent::Type type, const QPoint &pos)
{
    QCursor::setPos(widget->mapToGlobal(pos)); // on the pop-up, so its filter keeps it open
    // Qt reports the buttons held after the event, so a release of the left button carries none.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    // Delivered synchronously and straight to this widget, without a search for the child under
    // the point. A release at the clear button's place therefore reaches the pop-up, and its
    // effects can be checked on return.
    QApplication::sendEvent(widget, &event);
}

QList<int> widths(const QSignalSpy &spy)
{
    QList<int> list;
    for (const QVariantList &args : spy)
        list << args.at(0).toInt();
    return list;
}

} // namespace

void tst_ZuErasePopup::newPopup()
{
    ZuErasePopup popup;
    QCOMPARE(popup.eraseWidth(), 30);
    popup.showErase(QPoint(300, 600));
    QCOMPARE(popup.size(), QSize(268, 42));
    const Handle handle = paintedHandle(&popup);
    // x 15 is the first place on the track, index 0.
    QCOMPARE(handle.centre, QPoint(15, 23));
    QCOMPARE(handle.diameter, 10);
}

void tst_ZuErasePopup::setEraseWidthPlacesHandle_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("diameter");
    // x = 15 + index * 19.5, truncated; the paint sizes the handle from x with the same step.
    QTest::newRow("120: drawn as 110") << 120 << 190 << 22;
    // Index 1 gives 34.5, cut to 34. Painting divides back, 19 / 19.5 = 0.97, and lands on index
    // 0, the size of 30. 110 has index 8 and falls on 171 exactly, so it keeps its own size.
    QTest::newRow("65: drawn as 30") << 65 << 34 << 10;
    QTest::newRow("50 is not listed: track start") << 50 << 15 << 10;
    QTest::newRow("75: drawn as 70") << 75 << 73 << 14;
    QTest::newRow("110") << 110 << 171 << 22;
}

void tst_ZuErasePopup::setEraseWidthPlacesHandle()
{
    QFETCH(int, width);
    QFETCH(int, x);
    QFETCH(int, diameter);
    ZuErasePopup popup;
    popup.showErase(QPoint(300, 600));
    QSignalSpy changed(&popup, &ZuErasePopup::eraseWidthChanged);
    popup.setEraseWidth(width);
    // The getter returns the width as given, even 50, for which the track has no place.
    QCOMPARE(popup.eraseWidth(), width);
    const Handle handle = paintedHandle(&popup);
    QCOMPARE(handle.centre, QPoint(x, 23));
    QCOMPARE(handle.diameter, diameter);
    // Setting the width from code must stay silent; the signal is for changes made with the
    // handle.
    QCOMPARE(changed.count(), 0);
}

// The integer step (19) puts x 34 at index 1, which is 65 again.
void tst_ZuErasePopup::releaseWithoutMoveAfter65ReportsNothing()
{
    ZuErasePopup popup;
    popup.showErase(QPoint(300, 600));
    popup.setEraseWidth(65);
    QSignalSpy changed(&popup, &ZuErasePopup::eraseWidthChanged);
    // (34 - 15) / 19 is 1, the width already set. With step 19.5 the index would be 0, and a plain
    // click would report 30.
    mouse(&popup, QEvent::MouseButtonPress, { 34, 23 });
    mouse(&popup, QEvent::MouseButtonRelease, { 34, 23 });
    QCOMPARE(changed.count(), 0);
    QCOMPARE(popup.eraseWidth(), 65);
}

void tst_ZuErasePopup::dragHandle_data()
{
    QTest::addColumn<QList<int>>("path");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<int>("diameter");
    QTest::addColumn<QList<int>>("reported");
    QTest::newRow("to 205") << QList<int> { 205 } << QPoint(204, 21) << 24 << QList<int> { 120 };
    QTest::newRow("to 100, back to 15") << QList<int> { 100, 15 } << QPoint(14, 21) << 10 << QList<int> { 80, 30 };
    // A move off the track is dropped, not clamped: the handle stays at the last accepted place.
    QTest::newRow("past the end stays") << QList<int> { 205, 212 } << QPoint(204, 21) << 24 << QList<int> { 120 };
    QTest::newRow("before the start stays") << QList<int> { 60, 5 } << QPoint(59, 21) << 14 << QList<int> { 70 };
}

void tst_ZuErasePopup::dragHandle()
{
    QFETCH(QList<int>, path);
    QFETCH(QPoint, centre);
    QFETCH(int, diameter);
    QFETCH(QList<int>, reported);
    ZuErasePopup popup;
    popup.showErase(QPoint(300, 600));
    QSignalSpy changed(&popup, &ZuErasePopup::eraseWidthChanged);
    // Grabbed one pixel right of and one above the centre (15, 23). The offset is kept, so the
    // pointer at (205, 20) puts the centre at (204, 21).
    mouse(&popup, QEvent::MouseButtonPress, { 16, 22 });
    for (int x : path)
        mouse(&popup, QEvent::MouseMove, { x, 20 });
    const Handle handle = paintedHandle(&popup);
    QCOMPARE(handle.centre, centre);
    QCOMPARE(handle.diameter, diameter);
    mouse(&popup, QEvent::MouseButtonRelease, { path.last(), 20 });
    QCOMPARE(widths(changed), reported); // the release repeats nothing
    QCOMPARE(popup.eraseWidth(), reported.last());
}

void tst_ZuErasePopup::pressBesideHandleDoesNotGrab()
{
    ZuErasePopup popup;
    popup.showErase(QPoint(300, 600));
    QSignalSpy changed(&popup, &ZuErasePopup::eraseWidthChanged);
    mouse(&popup, QEvent::MouseButtonPress, { 120, 23 }); // on the track, far from the handle
    mouse(&popup, QEvent::MouseMove, { 150, 23 });
    mouse(&popup, QEvent::MouseButtonRelease, { 150, 23 });
    QCOMPARE(changed.count(), 0);
    QCOMPARE(paintedHandle(&popup).centre, QPoint(15, 23));
}

void tst_ZuErasePopup::releaseOverClearButtonReturnsHandle()
{
    ZuErasePopup popup;
    popup.showErase(QPoint(300, 600));
    QSignalSpy changed(&popup, &ZuErasePopup::eraseWidthChanged);
    QSignalSpy clear(&popup, &ZuErasePopup::clearScene);
    // Three pixels left of the centre but still on the handle, so a return to 12 can be told from
    // a return to the track start at 15.
    mouse(&popup, QEvent::MouseButtonPress, { 12, 23 });
    mouse(&popup, QEvent::MouseMove, { 100, 20 });
    mouse(&popup, QEvent::MouseMove, { 236, 20 });
    mouse(&popup, QEvent::MouseButtonRelease, { 236, 20 });
    const Handle handle = paintedHandle(&popup);
    QCOMPARE(handle.centre, QPoint(12, 21)); // where it was grabbed, at half the pop-up's height
    QCOMPARE(widths(changed), (QList<int> { 80, 30 }));
    QCOMPARE(clear.count(), 0);
}

void tst_ZuErasePopup::clearButtonAsksToClear()
{
    ZuErasePopup popup;
    popup.showErase(QPoint(300, 600));
    // Found by object name, so renaming the button breaks this test.
    auto *clearButton = popup.findChild<QPushButton *>(QStringLiteral("emptyBtn"));
    QVERIFY(clearButton);
    QSignalSpy clear(&popup, &ZuErasePopup::clearScene);
    const QPoint centre = clearButton->rect().center();
    QCursor::setPos(clearButton->mapToGlobal(centre));
    QTest::mouseClick(clearButton, Qt::LeftButton, {}, centre);
    QCOMPARE(clear.count(), 1);
    // paintedHandle() stops its scan at x 220 and relies on the button staying right of it.
    QVERIFY(QRect(220, 2, 36, 36).contains(clearButton->geometry().center()));
}

void tst_ZuErasePopup::showEraseOpensAboveAnchor()
{
    ZuErasePopup popup;
    popup.showErase(QPoint(300, 600));
    QVERIFY(popup.isVisible());
    QCOMPARE(popup.pos(), QPoint(300, 600 - 42 - 18));
}

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A platform
    // already set in the environment wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tst_ZuErasePopup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_zuerasepopup.moc"
