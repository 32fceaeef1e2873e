/*
 * Drives a length-limited text edit, a slider, a password field and a styled combo box through
 * real pastes, mouse events and painting, and checks the state they reach. Positions and values
 * are compared with numbers worked out from fixed widget sizes, so the widgets are resized and,
 * where layout matters, shown and exposed first. Widgets are local to their test. The clipboard is
 * shared by the whole desktop session, and the paste test overwrites it.
 */
#include "ctextedit.h"
#include "passwordlineeidt.h"
#include "zuremoteslider.h"
#include "zustyledcombobox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class tst_ZuInputs : public QObject
{
    Q_OBJECT
private slots:
    void textEditCutsSurplusBeforeCursor_data();
    void textEditCutsSurplusBeforeCursor();
    void textEditCounter();
    void sliderMapsOverItsRange_data();
    void sliderMapsOverItsRange();
    void passwordEye();
    void comboBoxAndProxy();
};

void tst_ZuInputs::textEditCutsSurplusBeforeCursor_data()
{
    // Pasting 10 characters into 495 makes 505, five over the limit of 500. The surplus is cut
    // directly before the cursor, so FGHIJ goes and ABCDE stays wherever the paste happened.
    QTest::addColumn<int>("cursorAt"); // where the paste goes into the 495 characters
    QTest::addColumn<QString>("expectedTail");
    QTest::newRow("paste at the end") << 495 << QStringLiteral("xxxxxABCDE");
    // All 495 original characters sit behind the paste and survive, so the tail is made of x
    // alone. Cutting at the end of the text would give the same tail, which is why ABCDE is
    // checked separately.
    QTest::newRow("paste at the start") << 0 << QStringLiteral("xxxxxxxxxx");
}

void tst_ZuInputs::textEditCutsSurplusBeforeCursor()
{
    QFETCH(int, cursorAt);
    QFETCH(QString, expectedTail);
    CTextEdit edit;
    edit.setPlainText(QString(495, QLatin1Char('x')));
    // setPlainText leaves the cursor at the start, so the paste position has to be set explicitly.
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(cursorAt);
    edit.setTextCursor(cursor);
    QApplication::clipboard()->setText(QStringLiteral("ABCDEFGHIJ"));
    edit.paste();
    const QString text = edit.toPlainText();
    QCOMPARE(text.size(), 500);
    QCOMPARE(text.right(10), expectedTail);
    QCOMPARE(text.mid(cursorAt, 5), QStringLiteral("ABCDE")); // the first five pasted characters stay
    // The cursor ends right after the surviving characters: 495 + 5 = 500 for the paste at the
    // end, 0 + 5 = 5 for the one at the start.
    QCOMPARE(edit.textCursor().position(), cursorAt + 5);
    QCOMPARE(edit.findChild<QLabel *>()->text(), QStringLiteral("500/500"));
}

void tst_ZuInputs::textEditCounter()
{
    CTextEdit edit;
    auto *counter = edit.findChild<QLabel *>();
    QCOMPARE(counter->text(), QStringLiteral("0/500"));
    edit.setPlainText(QStringLiteral("hello"));
    QCOMPARE(counter->text(), QStringLiteral("5/500"));
    edit.setMaxLength(20);
    QCOMPARE(counter->text(), QStringLiteral("0/20")); // until the next change
    QCOMPARE(edit.getMaxLength(), 20);
    // The insertion triggers a fresh count: 5 + 1 = 6, now against the new limit.
    edit.insertPlainText(QStringLiteral("!"));
    QCOMPARE(counter->text(), QStringLiteral("6/20"));

    // isHidden() reports the label's own flag. isVisible() would be false here in any case,
    // because the edit itself is not shown yet.
    QVERIFY(counter->isHidden());
    edit.setBadgeVisible(true);
    QVERIFY(counter->isHidden()); // shows at the next resize
    // Qt holds back the resize event of a hidden widget until it is shown, so the counter appears
    // and is placed during show().
    edit.resize(300, 120);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QVERIFY(!counter->isHidden());
    // Works out to (190, 92), measured from the bottom right corner of the 300 x 120 edit.
    QCOMPARE(counter->pos(), QPoint(300 - 100 - 10, 120 - 26 - 2));
}

void tst_ZuInputs::sliderMapsOverItsRange_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<double>("fraction"); // of the way from the minimum end
    QTest::addColumn<int>("value");
    QTest::newRow("middle of 0..100") << int(Qt::Horizontal) << 0 << 100 << 0.5 << 50;
    QTest::newRow("left end of 10..100 gives 10") << int(Qt::Horizontal) << 10 << 100 << 0.0 << 10;
    // 10 + 0.5 * 90 = 55. A mapping that ignored the minimum would give 50, so ranges that start
    // above 0 are the telling ones.
    QTest::newRow("middle of 10..100") << int(Qt::Horizontal) << 10 << 100 << 0.5 << 55;
    QTest::newRow("right end of 10..100") << int(Qt::Horizontal) << 10 << 100 << 1.0 << 100;
    QTest::newRow("vertical middle of 0..100") << int(Qt::Vertical) << 0 << 100 << 0.5 << 50;
    QTest::newRow("vertical bottom of 10..100 gives 10") << int(Qt::Vertical) << 10 << 100 << 0.0 << 10;
    // 10 + 0.25 * 40 = 20, pressed at y = 200 - 50 = 150.
    QTest::newRow("vertical quarter of 10..50") << int(Qt::Vertical) << 10 << 50 << 0.25 << 20;
}

void tst_ZuInputs::sliderMapsOverItsRange()
{
    QFETCH(int, orientation);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(double, fraction);
    QFETCH(int, value);
    ZuRemoteSlider slider;
    slider.setOrientation(Qt::Orientation(orientation));
    slider.setRange(minimum, maximum);
    // A length of 200 px along the slider matches the factor used for the press position below.
    slider.resize(orientation == Qt::Horizontal ? QSize(200, 30) : QSize(30, 200));
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    const int along = int(fraction * 200);
    // y grows downwards while the slider's minimum is at the bottom, so the vertical position is
    // counted back from 200.
    const QPoint at = orientation == Qt::Horizontal ? QPoint(along, 15) : QPoint(15, 200 - along);
    QSignalSpy released(&slider, &ZuRemoteSlider::sigSliderReleased);
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(slider.value(), value); // at once, on the press
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(released.count(), 1);
    // The first argument of the first emission carries the final value.
    QCOMPARE(released.at(0).at(0).toInt(), value);
}

void tst_ZuInputs::passwordEye()
{
    PasswordLineEidt edit;
    edit.setText(QStringLiteral("secret"));
    QCOMPARE(edit.echoMode(), QLineEdit::Password);
    // The eye is looked up by object name, so renaming it in the widget breaks this test.
    auto *eye = edit.findChild<QPushButton *>(QStringLiteral("PwdLineEditEye"));
    QVERIFY(eye && eye->isCheckable() && !eye->isChecked());
    eye->setFixedSize(24, 16); // callers size the eye through its style sheet
    edit.resize(240, 40);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // With the 24 x 16 eye this is x = 240 - 12 - 24 = 204 and y = (40 - 16) / 2 = 12: 12 px from
    // the right edge and centred vertically.
    QCOMPARE(eye->pos(), QPoint(240 - 12 - eye->width(), (40 - eye->height()) / 2));
    // The button is checkable, so one click reveals the text and the next hides it again.
    QTest::mouseClick(eye, Qt::LeftButton);
    QCOMPARE(edit.echoMode(), QLineEdit::Normal);
    QTest::mouseClick(eye, Qt::LeftButton);
    QCOMPARE(edit.echoMode(), QLineEdit::Password);
}

void tst_ZuInputs::comboBoxAndProxy()
{
    ZuStyledComboBox combo;
    // A styled delegate is needed for the ::item rules of a style sheet to take effect in the
    // popup list.
    QVERIFY(qobject_cast<QStyledItemDelegate *>(combo.itemDelegate()));
    // The shadow belongs to the popup's own top-level window, so the flag is looked for there and
    // not on the combo box.
    QVERIFY(combo.view()->window()->windowFlags() & Qt::NoDropShadowWindowHint);

    // The proxy centres a text whatever alignment is asked for.
    AlignComboBoxProxy proxy;
    QImage left(200, 40, QImage::Format_ARGB32);
    left.fill(Qt::white);
    // Copied before anything is painted, so both pictures start from the same white pixels.
    // Painting on the copy detaches it from the first.
    QImage centred = left;
    {
        // The braces end each painter before its image is compared.
        QPainter painter(&left);
        proxy.drawItemText(
            &painter, left.rect(), Qt::AlignLeft, QPalette(), true, QStringLiteral("Mm"), QPalette::WindowText);
    }
    {
        QPainter painter(&centred);
        // The unmodified QProxyStyle, asked for centring, supplies the reference picture.
        QProxyStyle().drawItemText(
            &painter, centred.rect(), Qt::AlignCenter, QPalette(), true, QStringLiteral("Mm"), QPalette::WindowText);
    }
    QCOMPARE(left, centred);
}

QTEST_MAIN(tst_ZuInputs)
#include "tst_zuinputs.moc"
