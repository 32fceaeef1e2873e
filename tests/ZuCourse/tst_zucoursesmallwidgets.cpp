// The small course widgets: the switch's press and release, the hour and minute picker's signals, the
// duration text in English and Chinese, the pop-up list's closing rules, the typed button's looks and
// signal, and the busy indicator's turning and centring.
#include "zucoursebutton.h"
#include "zucoursepopupaction.h"
#include "zucourserollingui.h"
#include "zucourseswitch.h"
#include "zucourseutil.h"
#include "zuloadingwidget.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

// Tests each widget by itself, with no server, comparing its signals, geometry, style sheet and
// painted pixels with fixed values. Input comes from QTest or from events built by hand and sent
// straight to the widget. PaintLog serves the busy indicator: it installs itself as the widget's
// event filter and notes angle() at each Paint event, just before the widget handles it, so one
// angle painted twice appears twice. It lets each event through and keeps a plain pointer, so the
// widget must outlive the log's use.
class PaintLog : public QObject
{
public:
    explicit PaintLog(ZuLoadingWidget *w)
        : m_widget(w)
    {
        w->installEventFilter(this);
    }
    QList<int> angles;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            angles << m_widget->angle();
        return false;
    }

private:
    ZuLoadingWidget *m_widget;
};

class tst_ZuCourseSmallWidgets : public QObject
{
    Q_OBJECT

private slots:
    // The press decides and the release position does not matter: (300, -40) lies far outside the
    // 40 x 26 switch and still toggles, while a press outside the track fails even when released
    // inside it. The button travels as an int and is cast back in the test.
    void switchToggle_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<int>("button");
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<bool>("toggles");
        QTest::newRow("in the track") << QPoint(10, 12) << int(Qt::LeftButton) << QPoint(10, 12) << true;
        QTest::newRow("track corner") << QPoint(5, 7) << int(Qt::LeftButton) << QPoint(5, 7) << true;
        QTest::newRow("released far away") << QPoint(20, 12) << int(Qt::LeftButton) << QPoint(300, -40) << true;
        QTest::newRow("above the track") << QPoint(10, 3) << int(Qt::LeftButton) << QPoint(10, 12) << false;
        QTest::newRow("right of the track") << QPoint(31, 12) << int(Qt::LeftButton) << QPoint(10, 12) << false;
        QTest::newRow("right button") << QPoint(10, 12) << int(Qt::RightButton) << QPoint(10, 12) << false;
    }

    void switchToggle()
    {
        QFETCH(QPoint, press);
        QFETCH(int, button);
        QFETCH(QPoint, release);
        QFETCH(bool, toggles);
        ZuCourseSwitch toggle;
        toggle.setFixedSize(40, 26);
        toggle.show();
        QSignalSpy clicked(&toggle, &ZuCourseSwitch::signalClicked);
        // Both starting states run in one row. With a toggling press the signal carries the new
        // state, so false comes first, from an open switch, and then true. setOpen adds nothing to
        // the count, so 2 means one signal for each press.
        for (bool before : { true, false }) {
            toggle.setOpen(before);
            QTest::mousePress(&toggle, Qt::MouseButton(button), Qt::NoModifier, press);
            QTest::mouseRelease(&toggle, Qt::MouseButton(button), Qt::NoModifier, release);
            QCOMPARE(toggle.isOpen(), toggles ? !before : before);
        }
        QCOMPARE(clicked.count(), toggles ? 2 : 0);
        if (toggles) {
            QCOMPARE(clicked.at(0).at(0).toBool(), false);
            QCOMPARE(clicked.at(1).at(0).toBool(), true);
        }
    }

    void switchPaintsItsState()
    {
        ZuCourseSwitch toggle;
        toggle.setFixedSize(40, 26);
        QSignalSpy clicked(&toggle, &ZuCourseSwitch::signalClicked);
        toggle.setOpen(true);
        // grab() paints a widget that was never shown, so no window is needed. The points lie at
        // half height: open, the knob covers x = 23 and leaves 8 free; closed, it covers 11 and
        // leaves 26 free.
        QImage open = toggle.grab().toImage();
        QCOMPARE(open.pixelColor(8, 13), QColor("#2C7DFB"));  // track left of the knob
        QCOMPARE(open.pixelColor(23, 13), QColor("#FFFFFF")); // knob at the right
        toggle.setOpen(false);
        QImage closed = toggle.grab().toImage();
        QCOMPARE(closed.pixelColor(26, 13), QColor("#3E456B"));
        QCOMPARE(closed.pixelColor(11, 13), QColor("#FFFFFF"));
        QCOMPARE(clicked.count(), 0); // setOpen is silent
    }

    // An hour of -1 leaves the picker at its starting time. Each confirm row expects a cancel
    // before the submit, so a receiver must not take signalCancel as the end of the matter. The
    // cancel button gives the signal twice.
    void pickerSignals_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("untouched confirm") << "pbSubmit" << -1 << -1 << QStringList { "cancel", "submit 12:30" };
        QTest::newRow("set confirm") << "pbSubmit" << 8 << 5 << QStringList { "cancel", "submit 8:5" };
        QTest::newRow("last values") << "pbSubmit" << 23 << 59 << QStringList { "cancel", "submit 23:59" };
        QTest::newRow("cancel") << "pbCancel" << 8 << 5 << QStringList { "cancel", "cancel" };
    }

    void pickerSignals()
    {
        QFETCH(QString, button);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QStringList, expected);
        ZuCourseRollingUI picker;
        QCOMPARE(picker.size(), QSize(121, 190));
        QVERIFY(picker.windowFlags() & Qt::Popup);
        if (hour >= 0) {
            picker.setHour(hour);
            picker.setMinute(minute);
        }
        QStringList seen;
        connect(&picker, &ZuCourseRollingUI::signalCancel, this, [&] { seen << "cancel"; });
        connect(&picker, &ZuCourseRollingUI::signalSubmit, this,
            [&](int h, int m) { seen << QStringLiteral("submit %1:%2").arg(h).arg(m); });
        // The lambdas are connected before this, so the list holds each signal from showing to
        // hiding, in order. Checking the order is why one list is used and not a spy for each
        // signal.
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        auto *pressed = picker.findChild<ZuCourseButton *>(button);
        QVERIFY(pressed);
        QTest::mouseClick(pressed, Qt::LeftButton);
        QCOMPARE(seen, expected);
        QVERIFY(!picker.isVisible());
    }

    void pickerClosedOutside()
    {
        ZuCourseRollingUI picker;
        QSignalSpy cancel(&picker, &ZuCourseRollingUI::signalCancel);
        QSignalSpy submit(&picker, &ZuCourseRollingUI::signalSubmit);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        picker.close(); // what a click outside the pop-up does
        // Closing alone emits signalCancel once, which accounts for the cancel that pickerSignals
        // sees ahead of each submit.
        QCOMPARE(cancel.count(), 1);
        QCOMPARE(submit.count(), 0);
    }

    void formatDuration_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("0") << 0 << "0Minute" << "0分钟";
        QTest::newRow("45") << 45 << "45Minute" << "45分钟";
        // Hours begin above 60, not at it: 60 stays in minutes and 61 becomes 1 hour 1 minute.
        // From there the minutes are kept even when zero, as with 120. 605 splits into 10 x 60 +
        // 5.
        QTest::newRow("60") << 60 << "60Minute" << "60分钟";
        QTest::newRow("61") << 61 << "1Hour1Minute" << "1小时1分钟";
        QTest::newRow("90") << 90 << "1Hour30Minute" << "1小时30分钟";
        QTest::newRow("120") << 120 << "2Hour0Minute" << "2小时0分钟";
        QTest::newRow("605") << 605 << "10Hour5Minute" << "10小时5分钟";
    }

    void formatDuration()
    {
        QFETCH(int, minutes);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        QCOMPARE(ZuCourseUtil::getInstance(), ZuCourseUtil::getInstance());
        // Must run before the catalogue is installed, since the same call then returns Chinese.
        QCOMPARE(ZuCourseUtil::getInstance()->formatDuration(minutes), english);
        QTranslator catalogue;
        QVERIFY(catalogue.load(QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_zh_CN.qm"))); // the one installed
        QCoreApplication::installTranslator(&catalogue);
        const QString translated = ZuCourseUtil::getInstance()->formatDuration(minutes);
        // The text is fetched first and the catalogue removed before the comparison, which returns
        // from the test on failure. The next row's English check needs the catalogue gone.
        QCoreApplication::removeTranslator(&catalogue);
        QCOMPARE(translated, chinese);
    }

    void popupClosesUnlessEntered()
    {
        QWidget page;
        page.resize(400, 300);
        // Declared after its parent, so it is destroyed first and takes itself off the parent's
        // list. In the opposite order the page would delete an object that lives on the stack.
        ZuCoursePopupAction popup(&page);
        popup.addItem(QStringLiteral("Edit"));
        page.show();
        popup.moveBelow(QRect(100, 50, 40, 20));
        // Centred under the rectangle: its middle is x = 100 + 20, less half the list's width of
        // 116, giving 62. Its lower edge is 50 + 20, plus a gap of 5, giving 75.
        QCOMPARE(popup.pos(), QPoint(100 + 20 - 58, 50 + 20 + 5));
        QVERIFY(!popup.isWindow());

        popup.showPopup();
        QVERIFY(popup.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!popup.isVisible(), 10000); // the 2000 ms check, never entered

        popup.showPopup();
        // Enter and Leave are sent by hand, so the test does not depend on where the real pointer
        // is.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&popup, &enter);
        // Runs 600 ms beyond the 2000 ms check, so the list is still visible because it was
        // entered and not because the check is yet to come.
        QTest::qWait(2600); // past the check: the entered list stays
        QVERIFY(popup.isVisible());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&popup, &leave);
        QVERIFY(!popup.isVisible()); // leaving closes at once
    }

    // The types are the numeric values of ZuCourseButtonType. The last column is any text that the
    // pressed style sheet must contain, either a colour or an icon's file name. In the last two
    // rows the type stays the same while pressed.
    void buttonPressedLook_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("pressedType");
        QTest::addColumn<QString>("pressedColour");
        QTest::newRow("small") << 12 << 13 << "#2C7DFB";
        QTest::newRow("outline") << 10 << 7 << "#2C7DFB";
        QTest::newRow("close icon") << 5 << 6 << "CloseRed.svg";
        QTest::newRow("blue stays") << 2 << 2 << "#2B90E9";
        QTest::newRow("close image stays") << 1 << 1 << "IconClose.svg";
    }

    void buttonPressedLook()
    {
        QFETCH(int, type);
        QFETCH(int, pressedType);
        QFETCH(QString, pressedColour);
        QWidget window;
        window.resize(300, 200);
        ZuCourseButton button(&window, ZuCourseButton::ZuCourseButtonType(type));
        QCOMPARE(button.size(), QSize(100, 27));
        window.show();
        // Kept from before the press, so the release can be shown to restore the style sheet
        // exactly.
        const QString look = button.styleSheet();
        QSignalSpy clicked(&button, &ZuCourseButton::signalClicked);
        QSignalSpy inherited(&button, &QPushButton::clicked);
        QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(int(button.buttonType()), pressedType);
        QVERIFY(button.styleSheet().contains(pressedColour));
        QCOMPARE(clicked.count(), 0);
        // The point is outside the 100 x 27 button, yet signalClicked is still emitted, once and
        // on release only.
        QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(250, 150)); // outside
        QCOMPARE(int(button.buttonType()), type);
        QCOMPARE(button.styleSheet(), look);
        QCOMPARE(clicked.count(), 1);
        // QPushButton's own clicked stays silent here, so code that uses this button has to
        // connect to signalClicked.
        QCOMPARE(inherited.count(), 0);
    }

    void buttonDisabledTypes()
    {
        QWidget window;
        ZuCourseButton button(&window, ZuCourseButton::Disabled);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!button.isEnabled());
        QVERIFY(button.styleSheet().contains("#75777D"));
        QSignalSpy clicked(&button, &ZuCourseButton::signalClicked);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 0);

        const QString look = button.styleSheet();
        // Look and enabled state both stay as the previous type left them, here disabled.
        button.setButtonType(ZuCourseButton::Unused); // 9 changes nothing
        QCOMPARE(button.styleSheet(), look);
        QVERIFY(!button.isEnabled());

        // Choosing a normal type enables the button again, and clicks are reported once more.
        button.setButtonType(ZuCourseButton::Outline);
        QVERIFY(button.isEnabled());
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        button.setButtonType(ZuCourseButton::Unused);
        QVERIFY(button.isEnabled());
        // The same Unused type now leaves the button enabled, since it was enabled before.
        // buttonType() does report the new value, so it can differ from the type whose look is on
        // screen.
        QCOMPARE(int(button.buttonType()), 9);
    }

    void busyTurnsAndResumes()
    {
        QWidget parent;
        parent.resize(400, 300);
        ZuLoadingWidget busy(&parent);
        QCOMPARE(busy.size(), QSize(167, 167));
        // Attached before start(), so the paint at angle 0 is recorded as well.
        PaintLog log(&busy);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QCOMPARE(busy.angle(), 0);
        busy.start();
        QCOMPARE(busy.pos(), QPoint(116, 66));
        // A full turn and past it: 0, 40, ..., 320, 0.
        QTRY_VERIFY_WITH_TIMEOUT(log.angles.count(0) >= 2 && log.angles.lastIndexOf(0) > log.angles.indexOf(320), 20000);
        busy.stop();
        const int stoppedAt = busy.angle();
        for (int i = 1; i < log.angles.size(); ++i) {
            // Adding 360 before the remainder handles the wrap: from 320 to 0 gives 40, like any
            // other step. Painting the same angle again gives 0, which is allowed because a
            // repaint need not come from a turn.
            const int step = (log.angles[i] - log.angles[i - 1] + 360) % 360;
            QVERIFY2(step == 0 || step == 40, qPrintable(QStringLiteral("%1 -> %2").arg(log.angles[i - 1]).arg(log.angles[i])));
            QVERIFY(log.angles[i] % 40 == 0 && log.angles[i] <= 320);
        }
        QTest::qWait(300);
        // 300 ms without a change shows that stop() really ends the turning.
        QCOMPARE(busy.angle(), stoppedAt);
        // Emptied so that the last entry can come only from the second run.
        log.angles.clear();
        busy.start();
        QTRY_VERIFY_WITH_TIMEOUT(!log.angles.isEmpty() && log.angles.last() != stoppedAt, 20000);
        // start() goes on from where it stopped and does not reset to 0: stopped at 80 the next
        // angle is 120, and stopped at 320 it is 0.
        QCOMPARE(log.angles.last(), (stoppedAt + 40) % 360);
        busy.stop();
    }

    void busyCentring_data()
    {
        QTest::addColumn<QSize>("parentSize");
        QTest::addColumn<QPoint>("pos");
        QTest::newRow("400 x 300") << QSize(400, 300) << QPoint(116, 66);
        // Half of 201 - 167 is 17, and half of 170 - 167 is 1.5, cut down to 1.
        QTest::newRow("odd sizes") << QSize(201, 170) << QPoint(17, 1);
        QTest::newRow("smaller parent") << QSize(100, 100) << QPoint(-33, -33); // truncation towards zero
        // The invalid size is the sign for no parent; busyCentring then passes a null pointer and
        // gives the unused parent a stand-by size.
        QTest::newRow("no parent") << QSize() << QPoint(0, 0);
    }

    void busyCentring()
    {
        QFETCH(QSize, parentSize);
        QFETCH(QPoint, pos);
        QWidget parent;
        parent.resize(parentSize.isValid() ? parentSize : QSize(10, 10));
        ZuLoadingWidget busy(parentSize.isValid() ? &parent : nullptr);
        // Starts away from each expected position, so that even (0, 0) without a parent proves
        // that start() moved the widget.
        busy.move(40, 40);
        busy.start();
        QCOMPARE(busy.pos(), pos);
        QVERIFY(busy.isRunning());
        QVERIFY(!busy.isVisible()); // start does not show it
        busy.stop();
    }
};

// The macro supplies main() with a QApplication. No web engine view is created here, so the
// environment settings used for one are not needed.
QTEST_MAIN(tst_ZuCourseSmallWidgets)
#include "tst_zucoursesmallwidgets.moc"
