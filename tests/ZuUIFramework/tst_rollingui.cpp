/*
 * Sends synthetic mouse and wheel events to a RollingUI picker and checks the current value, the
 * reported values and the offset left in readMoveDist. The pickers are never shown, so resize
 * alone gives them the size from which cell widths follow. Drags need a press before the moves
 * that are measured against it. The value is checked straight after the input, while the report
 * that follows a slide has to be waited for.
 */
#include "rollingui.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

// Delivery is synchronous, so the caller can check the picker on the next line. The global
// position is derived from the local one, which keeps both consistent for code that reads either.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &local)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // Qt's held buttons describe the state after the event: a press already includes its button,
    // and a release no longer does.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Returns the accepted flag as it stands after delivery. Only the vertical angle delta is set; the
// pixel delta stays null.
bool turn(QWidget *widget, int delta)
{
    QWheelEvent event(QPointF(10, 10), widget->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

} // namespace

class tst_RollingUI : public QObject
{
    Q_OBJECT
private slots:
    void valuesAndIndex();
    void dragStepsByCell_data();
    void dragStepsByCell();
    void limitStopsDrag();
    void wheelAtTheEnds_data();
    void wheelAtTheEnds();
    void releaseSnapsAndReports();
};

void tst_RollingUI::valuesAndIndex()
{
    RollingUI picker(3, QStringLiteral("min"));
    QCOMPARE(picker.getCurrentValue(), 0); // no values yet
    picker.setValueRange({ 10, 20, 30, 40, 50 });
    QCOMPARE(picker.getCurrentValue(), 40); // index 3
    picker.setCurrentValue(7);
    // 0 is not among the five values, so it can't be mistaken for an entry.
    QCOMPARE(picker.getCurrentValue(), 0); // outside the values
    picker.setCurrentValue(-1);
    QCOMPARE(picker.getCurrentValue(), 0);
    picker.setCurrentValue(0);
    picker.setLimitIndex(2, true);
    // The limit pulls index 0 up to 2, which holds 30.
    QCOMPARE(picker.getCurrentValue(), 30);
    QCOMPARE(picker.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
}

void tst_RollingUI::dragStepsByCell_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("drag");
    QTest::addColumn<int>("value");
    // Count 3: four cells of 100 px across 400 px.
    QTest::newRow("99 px left stays") << int(Qt::Horizontal) << -99 << 40;
    QTest::newRow("100 px left: next value") << int(Qt::Horizontal) << -100 << 50;
    QTest::newRow("100 px right: previous value") << int(Qt::Horizontal) << 100 << 30;
    QTest::newRow("vertical 100 px up: next value") << int(Qt::Vertical) << -100 << 50;
    QTest::newRow("vertical 99 px down stays") << int(Qt::Vertical) << 99 << 40;
}

void tst_RollingUI::dragStepsByCell()
{
    QFETCH(int, orientation);
    QFETCH(int, drag);
    QFETCH(int, value);
    RollingUI picker(3, QString(), Qt::Orientation(orientation));
    picker.resize(orientation == Qt::Horizontal ? QSize(400, 60) : QSize(60, 400));
    picker.setValueRange({ 10, 20, 30, 40, 50, 60, 70 }); // index 4 of 7, value 50
    // Without this the drag would start from index 4. Index 3 holds 40, so one step gives 30 or
    // 50.
    picker.setCurrentValue(3);
    const QPoint to = orientation == Qt::Horizontal ? QPoint(200 + drag, 30) : QPoint(30, 200 + drag);
    sendMouse(&picker, QEvent::MouseButtonPress, orientation == Qt::Horizontal ? QPoint(200, 30) : QPoint(30, 200));
    sendMouse(&picker, QEvent::MouseMove, to);
    // Checked before any release: the step has to happen during the move itself.
    QCOMPARE(picker.getCurrentValue(), value);
}

void tst_RollingUI::limitStopsDrag()
{
    RollingUI picker(3);
    picker.resize(400, 60);
    picker.setValueRange({ 0, 1, 2, 3, 4 });
    picker.setCurrentValue(2);
    picker.setLimitIndex(2, true);
    // Created after the setup, so the count covers the drag alone.
    QSignalSpy changed(&picker, &RollingUI::sigValueChanged);
    sendMouse(&picker, QEvent::MouseButtonPress, QPoint(200, 30));
    sendMouse(&picker, QEvent::MouseMove, QPoint(230, 30)); // towards smaller values
    // 30 px is far less than the 100 px cell, so this report comes from the limit and not from a
    // completed step.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 2);
    QCOMPARE(picker.readMoveDist(), 0);
    sendMouse(&picker, QEvent::MouseMove, QPoint(330, 30)); // the drag has ended
    QCOMPARE(picker.getCurrentValue(), 2);
    QCOMPARE(picker.readMoveDist(), 0);
    // The other way still works.
    sendMouse(&picker, QEvent::MouseButtonPress, QPoint(200, 30));
    // Needs the new press, since the earlier drag is over. 100 px to the left is one full cell,
    // hence index 3.
    sendMouse(&picker, QEvent::MouseMove, QPoint(100, 30));
    QCOMPARE(picker.getCurrentValue(), 3);
}

// The values 0 to 4 equal their indexes, so the value column is also the expected index. A
// negative delta goes to the next value.
void tst_RollingUI::wheelAtTheEnds_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("value");
    QTest::newRow("down past the last") << 4 << -120 << 4;
    QTest::newRow("up past the first") << 0 << 120 << 0;
    QTest::newRow("down to the next") << 2 << -120 << 3;
    QTest::newRow("up to the previous") << 2 << 120 << 1;
}

void tst_RollingUI::wheelAtTheEnds()
{
    QFETCH(int, index);
    QFETCH(int, delta);
    QFETCH(int, value);
    RollingUI picker(3);
    picker.resize(400, 60);
    picker.setValueRange({ 0, 1, 2, 3, 4 });
    picker.setCurrentValue(index);
    turn(&picker, delta); // off: the plain widget handling
    QCOMPARE(picker.getCurrentValue(), index);
    picker.setEnabelWheelEvent(true);
    QSignalSpy changed(&picker, &RollingUI::sigValueChanged);
    QVERIFY(!turn(&picker, delta)); // ignored, so the parent sees it too
    // The value changes at once, before the slide has finished.
    QCOMPARE(picker.getCurrentValue(), value);
    if (value != index) {
        QVERIFY(picker.readMoveDist() != 0); // the slide starts one spacing away
        QVERIFY(changed.wait(5000)); // and reports at its end
        QCOMPARE(changed.at(0).at(0).toInt(), value);
    } else {
        // Gives a wrongly started slide or a queued signal the chance to show up before the
        // checks.
        QCoreApplication::processEvents();
        QCOMPARE(picker.readMoveDist(), 0); // no slide started at either end
        QCOMPARE(changed.count(), 0);
    }
}

void tst_RollingUI::releaseSnapsAndReports()
{
    RollingUI picker(3);
    picker.resize(400, 60);
    picker.setValueRange({ 0, 1, 2, 3, 4 });
    picker.setCurrentValue(2);
    QSignalSpy changed(&picker, &RollingUI::sigValueChanged);
    sendMouse(&picker, QEvent::MouseButtonPress, QPoint(200, 30));
    sendMouse(&picker, QEvent::MouseMove, QPoint(140, 30)); // past half a cell
    // 60 of 100 px is nearer to the next cell, so the release goes on to index 3 instead of
    // falling back to 2.
    sendMouse(&picker, QEvent::MouseButtonRelease, QPoint(140, 30));
    QCOMPARE(picker.getCurrentValue(), 3);
    QVERIFY(changed.wait(5000));
    // Only the last report counts here, so earlier ones during the drag would not matter.
    QCOMPARE(changed.last().at(0).toInt(), 3);
    QCOMPARE(picker.readMoveDist(), 0);
}

QTEST_MAIN(tst_RollingUI)
#include "tst_rollingui.moc"
