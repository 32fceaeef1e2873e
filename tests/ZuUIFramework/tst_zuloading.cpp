/*
 * Checks helper values kept on the application object, text eliding, the pixels a loading spinner
 * draws, the lifetime of a fading tip and the layout of a loading dialog. The helper test expects
 * values nobody has written yet and then writes some itself, so its place at the start matters.
 * Fades and delayed layout are awaited by polling with a generous limit, not by fixed sleeps.
 */
#include "cfloattipswidget.h"
#include "zuloadingui.h"
#include "zuloadingwidget.h"
#include "zuloadingwithtextdialog.h"
#include "zuuihelper.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTest>

class tst_ZuLoading : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the slots in the order they are declared. The values live on qApp for the whole
    // run, so a test that writes them must not be moved ahead of this one.
    void helperReadsZeroBeforeWritten();
    void elideText_data();
    void elideText();
    void spinnerRingGrowsWithTheBox_data();
    void spinnerRingGrowsWithTheBox();
    void floatTipFadesAndDeletesItself();
    void floatTipShownAgainWhileFading();
    void loadingDialogLayout();
};

void tst_ZuLoading::helperReadsZeroBeforeWritten()
{
    QCOMPARE(ZuUIHelper::screenWidth(), 0);
    QCOMPARE(ZuUIHelper::videoItemHeight(), 0);
    QCOMPARE(int(ZuUIHelper::taskBarAlignment()), 0);
    QVERIFY(!ZuUIHelper::toolBarExistPopWidget());
    ZuUIHelper::setTaskBarInfo(Qt::AlignBottom, 0, 40);
    // Qt::AlignBottom is 0x40, that is 64, and the property holds it as a plain int.
    QCOMPARE(qApp->property("taskBarAlignment").toInt(), 64);
    QCOMPARE(ZuUIHelper::taskBarAlignment(), Qt::Alignment(Qt::AlignBottom));
    QCOMPARE(ZuUIHelper::taskBarHeight(), 40);
}

void tst_ZuLoading::elideText_data()
{
    QTest::addColumn<int>("extra");
    QTest::addColumn<bool>("elided");
    // The offset is added to the measured width of the text, so the rows hold for whatever font
    // the machine provides. A width equal to the text still counts as fitting.
    QTest::newRow("exactly as wide") << 0 << false;
    QTest::newRow("one pixel narrower than the text") << -1 << true;
    QTest::newRow("wider than the text") << 30 << false;
}

void tst_ZuLoading::elideText()
{
    QFETCH(int, extra);
    QFETCH(bool, elided);
    QFont font;
    font.setPixelSize(14);
    const QString text = QStringLiteral("CourseID:1234567890");
    const int width = QFontMetrics(font).horizontalAdvance(text) + extra;
    const QString result = ZuUIHelper::elideText(font, width, text);
    QCOMPARE(result != text, elided);
    // U+2026 is the single ellipsis character, not three dots.
    if (elided)
        QVERIFY(result.endsWith(QChar(0x2026)));
}

void tst_ZuLoading::spinnerRingGrowsWithTheBox_data()
{
    QTest::addColumn<int>("box");
    QTest::newRow("100 x 100") << 100;
    // An odd size with a scale of 1.67 shows whether the ring is really scaled or drawn at a fixed
    // radius.
    QTest::newRow("167 x 167") << 167;
}

void tst_ZuLoading::spinnerRingGrowsWithTheBox()
{
    QFETCH(int, box);
    ZuLoadingWidget spinner;
    spinner.setFixedSize(box, box);
    // Full opacity makes the background plain black, so the pixels can be compared exactly.
    spinner.setBackgroundOpacity(1.0);
    const QImage image = spinner.grab().toImage();
    // The first dot sits on the ring at angle 0: 30 units right of the centre, in a 100-unit space.
    const double scale = box / 100.0;
    // For the 100 box this is (80, 50). For 167 it is 83.5 + 50.1, rounded to 134, and 83.5,
    // rounded to 84.
    const QPoint firstDot(qRound(box / 2.0 + 30 * scale), qRound(box / 2.0));
    QCOMPARE(image.pixelColor(firstDot), QColor(Qt::white));
    QCOMPARE(image.pixelColor(box / 2, box / 2), QColor(Qt::black)); // the centre stays dark
    // The eighth place (315 degrees) stays empty.
    const QPoint empty(qRound(box / 2.0 + 30 * scale * 0.7071), qRound(box / 2.0 - 30 * scale * 0.7071));
    // 0.7071 is the cosine of 45 degrees. Since y grows downwards, 315 degrees lies up and to the
    // right: (71, 29) in the 100 box.
    QCOMPARE(image.pixelColor(empty), QColor(Qt::black));
}

void tst_ZuLoading::floatTipFadesAndDeletesItself()
{
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    // The tip deletes itself, so it has to be on the heap, and the QPointer turns null at that
    // moment. A plain pointer would be left dangling.
    QPointer<CFloatTipsWidget> tip = new CFloatTipsWidget(&parent);
    tip->showTips(QStringLiteral("You have been removed from the class"), 400);
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->findChild<QLabel *>(QStringLiteral("labelTips"))->text(),
        QStringLiteral("You have been removed from the class"));
    // The tip's geometry is relative to its parent, so it can be compared directly with the centre
    // of the parent's own rectangle.
    QCOMPARE(tip->geometry().center(), parent.rect().center());
    QTRY_VERIFY_WITH_TIMEOUT(tip.isNull(), 10000);
}

void tst_ZuLoading::floatTipShownAgainWhileFading()
{
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    QPointer<CFloatTipsWidget> tip = new CFloatTipsWidget(&parent);
    // The effect is already in place before the first showTips. It belongs to the tip and must not
    // be used once the tip is gone.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(tip->graphicsEffect());
    QVERIFY(effect);
    tip->showTips(QStringLiteral("first"), 2000);
    // Below 0.9 the fade is clearly running while the tip still exists.
    QTRY_VERIFY_WITH_TIMEOUT(effect->opacity() < 0.9, 10000); // fading
    tip->showTips(QStringLiteral("second"), 2000);
    QCOMPARE(effect->opacity(), 1.0);
    // If the old animation kept running, it would carry on fading the second text and end its
    // display early.
    QCOMPARE(tip->findChild<QPropertyAnimation *>()->state(), QAbstractAnimation::Stopped);
    QVERIFY(tip->isVisible());
    // Showing the tip again postpones its deletion but does not cancel it.
    QTRY_VERIFY_WITH_TIMEOUT(tip.isNull(), 10000);
}

void tst_ZuLoading::loadingDialogLayout()
{
    ZuLoadingWithTextDialog dialog;
    dialog.setLabelText(QStringLiteral("Loading"));
    QCOMPARE(dialog.labelText(), QStringLiteral("Loading"));
    QWidget *content = dialog.findChild<QWidget *>(QStringLiteral("widgetContent"));
    QVERIFY(content);
    dialog.resize(800, 600);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The content box keeps its own size and does not stretch with the 800 x 600 dialog.
    QCOMPARE(content->size(), QSize(156, 156));
    QVERIFY(dialog.findChild<ZuLoadingWidget *>());
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);

    // A text wider than the box widens it instead of being cut off.
    const QString longText = QStringLiteral("The broken line is being reconnected");
    dialog.setLabelText(longText);
    auto *label = content->findChild<QLabel *>();
    // The new width arrives with a later layout pass, so the event loop has to run before the box
    // is measured.
    QTRY_VERIFY(label->width() >= label->fontMetrics().horizontalAdvance(longText));
    QVERIFY(content->width() > 156);
    QCOMPARE(content->height(), 156);
}

QTEST_MAIN(tst_ZuLoading)
#include "tst_zuloading.moc"
