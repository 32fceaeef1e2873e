/*
 * Checks clicks, hover, sliding and tooltips by sending Qt events straight to the widgets and
 * reading back positions, visibility and signal counts. sendMouse and sendPlain deliver
 * synchronously, so a check may follow on the next line, while sliding and delayed showing are
 * awaited with a timeout. Functions ending in _data fill a table, and the test of the same name
 * runs once per row, fetching the columns by name. Tooltip placement is tested on a frameless
 * button at a fixed screen position, so the expected coordinates are plain numbers.
 */
#include "zubasestylewidget.h"
#include "zuimagelabel.h"
#include "zuroominfowidget.h"
#include "zutooltip.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &local)
{
    // A release carries no held button, because Qt reports the state after the event; a press
    // still lists the left one. The local point may lie outside the widget, which is how a drag
    // that ends elsewhere is played.
    QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void sendPlain(QWidget *widget, QEvent::Type type)
{
    QEvent event(type);
    QApplication::sendEvent(widget, &event);
}

// A frameless top-level button at a known place on the screen (no window manager under Xvfb).
QPushButton *placedButton(const QRect &geometry)
{
    auto *button = new QPushButton;
    // Without a frame the geometry set here is also the place of the client area, so
    // mapToGlobal(0, 0) gives the rectangle's own corner. The caller owns the button.
    button->setWindowFlags(Qt::FramelessWindowHint);
    button->setGeometry(geometry);
    return button;
}

} // namespace

class tst_ZuBaseStyleWidget : public QObject
{
    Q_OBJECT
private slots:
    void escapeLeavesOpen_data();
    void escapeLeavesOpen();
    void clickSignal_data();
    void clickSignal();
    void hoverFlag();
    void appearAndDisappear();
    void disappearWhileAppearing();
    void tooltipPlacement_data();
    void tooltipPlacement();
    void tooltipLeaveBeforeDelay();
    void rebindAfterTooltipDestroyed();
};

void tst_ZuBaseStyleWidget::escapeLeavesOpen_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("base dialog") << "base";
    QTest::newRow("image label") << "label";
    QTest::newRow("room information panel") << "info";
}

void tst_ZuBaseStyleWidget::escapeLeavesOpen()
{
    QFETCH(QString, kind);
    std::unique_ptr<ZuBaseStyleWidget> dialog;
    if (kind == "base")
        dialog.reset(new ZuBaseStyleWidget);
    else if (kind == "label")
        dialog.reset(new ZuImageLabel);
    else
        dialog.reset(new ZuRoomInfoWidget);
    dialog->resize(200, 100);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QSignalSpy rejected(dialog.get(), &QDialog::rejected);
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    QVERIFY(dialog->isVisible());
    QCOMPARE(rejected.count(), 0);
}

void tst_ZuBaseStyleWidget::clickSignal_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("clicks");
    QTest::newRow("release inside") << true << QPoint(50, 50) << 1;
    // x = 250 lies past the 200 px wide dialog, so the press still counts but no click follows.
    QTest::newRow("dragged out and released outside") << true << QPoint(250, 50) << 0;
    QTest::newRow("disabled") << false << QPoint(50, 50) << 0;
}

void tst_ZuBaseStyleWidget::clickSignal()
{
    QFETCH(bool, enabled);
    QFETCH(QPoint, releaseAt);
    QFETCH(int, clicks);
    ZuBaseStyleWidget dialog;
    dialog.resize(200, 100);
    dialog.setEnabled(enabled);
    QSignalSpy pressed(&dialog, &ZuBaseStyleWidget::pressSignal);
    QSignalSpy clicked(&dialog, &ZuBaseStyleWidget::mouseClickSignal);
    sendMouse(&dialog, QEvent::MouseButtonPress, QPoint(50, 50));
    sendMouse(&dialog, QEvent::MouseButtonRelease, releaseAt);
    // QWidget drops mouse events while disabled, so that row expects no press either; the row that
    // drags out still expects one.
    QCOMPARE(pressed.count(), enabled ? 1 : 0);
    QCOMPARE(clicked.count(), clicks);
}

void tst_ZuBaseStyleWidget::hoverFlag()
{
    ZuBaseStyleWidget dialog;
    QSignalSpy entered(&dialog, &ZuBaseStyleWidget::enterSignal);
    QSignalSpy left(&dialog, &ZuBaseStyleWidget::leaveSignal);
    sendPlain(&dialog, QEvent::Enter);
    QVERIFY(dialog.isHovering());
    sendPlain(&dialog, QEvent::Leave);
    QVERIFY(!dialog.isHovering());
    QCOMPARE(entered.count(), 1);
    QCOMPARE(left.count(), 1);
}

void tst_ZuBaseStyleWidget::appearAndDisappear()
{
    ZuBaseStyleWidget dialog;
    dialog.setGeometry(400, 300, 200, 100);
    dialog.appear(ZuBaseStyleWidget::Appear_FromLeft);
    QCOMPARE(dialog.pos(), QPoint(200, 300)); // one width to the left at once
    QVERIFY(dialog.isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(dialog.pos(), QPoint(400, 300), 10000);
    // The last position can be reached while the animation is still running, so wait for it to
    // stop; otherwise the spy below could catch the end of the slide in instead of the slide out.
    QTRY_VERIFY(!dialog.findChild<QAbstractAnimation *>()
        || dialog.findChild<QAbstractAnimation *>()->state() == QAbstractAnimation::Stopped);
    QSignalSpy finished(dialog.findChild<QAbstractAnimation *>(), &QAbstractAnimation::finished);
    // disappear() takes no direction, so the way out has to come from the earlier appear().
    dialog.disappear();
    QVERIFY(finished.wait(10000));
    QCOMPARE(dialog.pos(), QPoint(200, 300)); // slid back out to the left
    QVERIFY(!dialog.isVisible());
}

void tst_ZuBaseStyleWidget::disappearWhileAppearing()
{
    ZuBaseStyleWidget dialog;
    dialog.disappear(); // before any appear: nothing
    dialog.setGeometry(400, 300, 200, 100);
    dialog.appear(ZuBaseStyleWidget::Appear_FromBottom);
    QVERIFY(dialog.isVisible());
    // The event loop has not run since appear(), so the slide in is still under way; the dialog
    // must be hidden on return, without a slide out.
    dialog.disappear();
    QVERIFY(!dialog.isVisible());
}

void tst_ZuBaseStyleWidget::tooltipPlacement_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QPoint>("expected");
    // The first two rows centre the 60 px tip on the 100 px button: 200 + (100 - 60) / 2 = 220.
    // Above gives 300 - 26 - 6 = 268, a gap of 6 px; below gives 300 + 26 + 6 = 332, counted from
    // the button's top with the tip's height of 26 and not the button's 40.
    QTest::newRow("above") << int(Qt::AlignTop) << QPoint(220, 268);
    QTest::newRow("below, by its own height") << int(Qt::AlignBottom) << QPoint(220, 332);
    QTest::newRow("any other alignment") << int(Qt::AlignLeft) << QPoint(0, 0);
}

void tst_ZuBaseStyleWidget::tooltipPlacement()
{
    QFETCH(int, alignment);
    QFETCH(QPoint, expected);
    std::unique_ptr<QPushButton> button(placedButton(QRect(200, 300, 100, 40)));
    ZuToolTip tip;
    tip.setFixedSize(60, 26);
    tip.setTipInfo("Share", Qt::Alignment(alignment));
    tip.bind(button.get());
    button->show();
    QVERIFY(QTest::qWaitForWindowExposed(button.get()));
    QVERIFY(!tip.isVisible());
    QCOMPARE(button->mapToGlobal(QPoint(0, 0)), QPoint(200, 300));

    sendPlain(button.get(), QEvent::Enter);
    // The tip is placed at the enter itself, before the delay has run out, and must not move again
    // when it appears.
    QCOMPARE(tip.pos(), expected);
    QVERIFY(!tip.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(tip.isVisible(), 10000); // after the 500 ms delay
    QCOMPARE(tip.pos(), expected);
    sendMouse(button.get(), QEvent::MouseButtonRelease, QPoint(5, 5));
    QVERIFY(!tip.isVisible());
}

void tst_ZuBaseStyleWidget::tooltipLeaveBeforeDelay()
{
    std::unique_ptr<QPushButton> left(placedButton(QRect(200, 300, 100, 40)));
    std::unique_ptr<QPushButton> right(placedButton(QRect(400, 300, 100, 40)));
    ZuToolTip leftTip;
    ZuToolTip rightTip;
    leftTip.bind(left.get());
    rightTip.bind(right.get());
    left->show();
    right->show();
    QVERIFY(QTest::qWaitForWindowExposed(right.get()));

    sendPlain(left.get(), QEvent::Enter);
    sendPlain(left.get(), QEvent::Leave); // within the delay
    sendPlain(right.get(), QEvent::Enter);
    QTRY_VERIFY_WITH_TIMEOUT(rightTip.isVisible(), 10000); // a full delay later, the left one never showed
    QVERIFY(!leftTip.isVisible());
}

void tst_ZuBaseStyleWidget::rebindAfterTooltipDestroyed()
{
    QWidget widget;
    auto *first = new ZuToolTip;
    first->bind(&widget);
    first->bind(nullptr); // ignored
    delete first;
    // The property holds a QPointer, which turns null when the tooltip is destroyed; a plain
    // pointer would dangle there.
    QVERIFY(widget.property("ToolTip").value<QPointer<QObject>>().isNull());
    ZuToolTip second;
    second.bind(&widget);
    QCOMPARE(widget.property("ToolTip").value<QPointer<QObject>>().data(), &second);

    ZuToolTip third;
    third.setFixedSize(10, 10);
    third.bind(&widget); // the second tooltip no longer watches the widget
    widget.setGeometry(100, 100, 50, 50);
    sendPlain(&widget, QEvent::Enter);
    QTRY_VERIFY_WITH_TIMEOUT(third.isVisible(), 10000);
    QVERIFY(!second.isVisible());
}

QTEST_MAIN(tst_ZuBaseStyleWidget)
#include "tst_zubasestylewidget.moc"
