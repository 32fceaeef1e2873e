// Icon, head-image, badge and count-down buttons.
#include "clfheadbutton.h"
#include "ctimerbutton.h"
#include "iconbutton.h"
#include "lficonbutton.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// One tick of the button's one-second timer, without waiting a second.
void tick(CTimerButton &button)
{
    QTimer *timer = button.findChild<QTimer *>();
    // The timer must be a running child of the button with a one-second interval; a button that
    // has stopped counting has no tick to give.
    QVERIFY(timer && timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    // QTimer::timeout is a private signal, so it is raised by name through the meta-object. The
    // direct connection runs the button's slot before this returns, and the caller can compare the
    // text at once.
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}

// Picks the first direct child label whose style sheet does not mention btn_vip, or null when
// there is none. The test slot of the same name hides this function inside the class, hence the
// call as ::badge.
QLabel *badge(LfIconButton &button)
{
    for (QLabel *label : button.findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!label->styleSheet().contains(QLatin1String("btn_vip")))
            return label;
    }
    return nullptr;
}

} // namespace

class tst_ZuButtons : public QObject
{
    Q_OBJECT
private slots:
    void timerButtonCountsDownAndResets();
    void timerButtonStopEmitsNothing();
    void badge_data();
    void badge();
    void iconButtonMarkerFollowsTheCheck();
    void headButtonWithoutPicture();
};

void tst_ZuButtons::timerButtonCountsDownAndResets()
{
    CTimerButton button;
    QSignalSpy timeouts(&button, &CTimerButton::sig_timeout);
    QCOMPARE(button.text(), QStringLiteral("Send Code"));
    QVERIFY(button.isCheckable());
    QTest::mouseClick(&button, Qt::LeftButton);
    QVERIFY(button.running());
    QCOMPARE(button.text(), QStringLiteral("60s after"));
    // Sixty ticks lead from 59 down to 0. At 0 the button still counts and shows "0s after"; only
    // the 61st tick ends the run, emits the signal and restores the caption.
    for (int left = 59; left >= 0; --left) {
        tick(button);
        QCOMPARE(button.text(), QStringLiteral("%1s after").arg(left));
    }
    QCOMPARE(timeouts.count(), 0);
    tick(button); // the tick after 0
    QCOMPARE(timeouts.count(), 1);
    QVERIFY(!button.running());
    QVERIFY(!button.isChecked());
    QCOMPARE(button.text(), QStringLiteral("Send Code"));
    QTest::mouseClick(&button, Qt::LeftButton); // starts from 60 again
    QCOMPARE(button.text(), QStringLiteral("60s after"));
}

void tst_ZuButtons::timerButtonStopEmitsNothing()
{
    CTimerButton button;
    QSignalSpy timeouts(&button, &CTimerButton::sig_timeout);
    QTest::mouseClick(&button, Qt::LeftButton);
    tick(button);
    tick(button);
    // Stopped at 58, the button gets its caption back as it does after a full run, but without
    // sig_timeout.
    button.stop();
    QVERIFY(!button.running());
    QCOMPARE(button.text(), QStringLiteral("Send Code"));
    QCOMPARE(timeouts.count(), 0);
    QTest::mouseClick(&button, Qt::LeftButton);
    // The new run begins at 60, not at the 58 where the last one was stopped.
    QCOMPARE(button.text(), QStringLiteral("60s after"));
}

// The shown number is held between 0 and 99: 120 becomes 99 and -3 becomes 0. One digit gives a
// width of 16, two digits a width of 20.
void tst_ZuButtons::badge_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::newRow("above 99") << 120 << "99" << 20;
    QTest::newRow("negative") << -3 << "0" << 16;
    QTest::newRow("one digit") << 9 << "9" << 16;
    QTest::newRow("two digits") << 10 << "10" << 20;
}

void tst_ZuButtons::badge()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QFETCH(int, width);
    LfIconButton button;
    QLabel *label = ::badge(button);
    QVERIFY(label);
    QVERIFY(label->isHidden());
    button.setRedpoint(true, count);
    QVERIFY(!label->isHidden());
    QCOMPARE(label->text(), text);
    QCOMPARE(label->width(), width);
    button.setRedpoint(false);
    QVERIFY(label->isHidden());
    // Switching the badge off also empties its text, so no old number is left behind.
    QVERIFY(label->text().isEmpty());
}

void tst_ZuButtons::iconButtonMarkerFollowsTheCheck()
{
    IconButton button;
    button.resize(90, 72);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QLabel *marker = button.findChild<QLabel *>();
    QVERIFY(marker->isHidden());
    QVERIFY(!button.iconButton()->isChecked());
    button.setChecked(true);
    QVERIFY(marker->isVisible());
    QVERIFY(button.iconButton()->isChecked());
    // The marker lies on the left edge, 16 wide, over the full height of 72.
    QCOMPARE(marker->geometry(), QRect(0, 0, 16, 72));
    button.setChecked(false);
    QVERIFY(marker->isHidden());
    QVERIFY(!button.iconButton()->isChecked());
}

void tst_ZuButtons::headButtonWithoutPicture()
{
    CLfHeadButton button;
    button.setPixmapSize(60);
    button.resize(60, 60);
    // grab() paints the button without showing it, so no window has to be exposed first.
    const QImage image = button.grab().toImage();
    QCOMPARE(image.pixelColor(30, 30), QColor(QStringLiteral("#D8D8D8"))); // grey disc
    const QColor ring = image.pixelColor(30, 1); // the antialiased red ring at the edge
    // Antialiasing blends the ring with what lies under it, so the exact colour is not fixed. Red
    // must exceed green by more than 40 while green equals blue.
    QVERIFY2(ring.red() - ring.green() > 40 && ring.green() == ring.blue(), qPrintable(ring.name()));
    button.setIsDrawBorder(false);
    const QColor plain = button.grab().toImage().pixelColor(30, 1);
    // Equal red and green mean that no tint of the ring is left at the same pixel.
    QVERIFY2(plain.red() == plain.green(), qPrintable(plain.name()));
}

QTEST_MAIN(tst_ZuButtons)
#include "tst_zubuttons.moc"
