// The login plug-in's small widgets: the password field's eye, the toast's sizes and display times, the
// spinner, the banner, and the notice dialog whose address reaches the system's URL handler.
#include "bannerwidget.h"
#include "loginaskdlg.h"
#include "passwordlineeidt.h"
#include "toast.h"
#include "zuloadingwidget.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// Stands in for the system's URL handler. Qt invokes the registered receiver's method by its name
// given as a string, so open must stay a slot taking one QUrl; renaming it breaks the registration
// without a compile error.
class UrlSink : public QObject
{
    Q_OBJECT
public slots:
    void open(const QUrl &url) { urls.append(url); }

public:
    // In order of arrival, repeats kept, so comparing the whole list also catches an address
    // opened twice.
    QList<QUrl> urls;
};

// Every test builds its widgets on its own stack, so the slots share no widget state and may run
// alone or in any order. A slot ending in _data supplies the rows for the slot of the same name.
class tst_LoginWidgets : public QObject
{
    Q_OBJECT
private slots:
    void eyeFollowsText();
    void eyeStaysReadableAfterClear();
    void eyePlacedOnResize();
    void toastWidth_data();
    void toastWidth();
    void toastPlacementAndInterval_data();
    void toastPlacementAndInterval();
    void toastRestartsOnSecondMessage();
    void spinnerTurnsAndStops();
    void spinnerDotsOrbit();
    void bannerGreyWithoutPicture();
    void bannerNullPictureDrawsNothing();
    void noticeButtons_data();
    void noticeButtons();
    void noticeAddressOpens();
};

// Typing goes through key events rather than setText, as a user would do it. One character brings
// the eye up, deleting it takes the eye away, and neither changes the echo mode.
void tst_LoginWidgets::eyeFollowsText()
{
    PasswordLineEidt field;
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QPushButton *eye = field.findChild<QPushButton *>("PwdLineEditEye");
    QVERIFY(eye && eye->isCheckable());
    QVERIFY(!eye->isVisible());
    QTest::keyClick(&field, Qt::Key_A);
    QVERIFY(eye->isVisible());
    QTest::keyClick(&field, Qt::Key_Backspace);
    QVERIFY(!eye->isVisible());
    QCOMPARE(field.echoMode(), QLineEdit::Password);
}

// The eye's checked state, not the text, decides whether the password is readable: emptying the
// field keeps the choice, and only the second click masks the text again.
void tst_LoginWidgets::eyeStaysReadableAfterClear()
{
    PasswordLineEidt field;
    field.resize(300, 50);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QTest::keyClicks(&field, "secret");
    QPushButton *eye = field.eyeButton();
    QTest::mouseClick(eye, Qt::LeftButton);
    QCOMPARE(field.echoMode(), QLineEdit::Normal);
    field.clear();
    QTest::keyClicks(&field, "again");
    QVERIFY(eye->isVisible() && eye->isChecked());
    QCOMPARE(field.echoMode(), QLineEdit::Normal);
    QTest::mouseClick(eye, Qt::LeftButton);
    QCOMPARE(field.echoMode(), QLineEdit::Password);
}

void tst_LoginWidgets::eyePlacedOnResize()
{
    PasswordLineEidt field;
    // A fixed button size makes the expected place computable: 12 px from the right edge and
    // centred vertically, so 200 - 12 - 14 = 174 and (40 - 10) / 2 = 15.
    field.eyeButton()->setFixedSize(14, 10);
    field.resize(377, 50);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    field.resize(200, 40);
    QTRY_COMPARE(field.eyeButton()->geometry(), QRect(200 - 12 - 14, (40 - 10) / 2, 14, 10));
}

// A width of 0 asks for the fixed short text, which falls under the 300 px minimum and gives 300 +
// 30 = 330. For other rows the test derives the expected width from the measured text, because
// glyph widths seldom add up to exactly 400.
void tst_LoginWidgets::toastWidth_data()
{
    QTest::addColumn<int>("measuredPx");
    QTest::addColumn<int>("toastWidth");
    QTest::newRow("short text") << 0 << 330;
    QTest::newRow("400 px text") << 400 << 430;
}

// A text of about the asked width in the font the toast's label draws with.
static QString textOfWidth(int px, const QFontMetrics &fm)
{
    if (px == 0)
        return QStringLiteral("abc");
    QString text;
    // Wide letters go as far as they fit, then narrow ones fill the rest, so the result reaches px
    // and overshoots it by less than one narrow letter.
    while (fm.horizontalAdvance(text + QLatin1Char('m')) <= px)
        text += QLatin1Char('m');
    while (fm.horizontalAdvance(text) < px)
        text += QLatin1Char('i');
    return text;
}

// The toast is as wide as its text in the label's own font (two pixels to spare, 300 at the least) plus 30.
void tst_LoginWidgets::toastWidth()
{
    QFETCH(int, measuredPx);
    QFETCH(int, toastWidth);
    Toast toast;
    QLabel *label = toast.findChild<QLabel *>("tlToast");
    QVERIFY(label);
    // Applies a style sheet's font now; metrics taken before polishing could belong to another
    // font than the one drawn.
    label->ensurePolished();
    const QFontMetrics fm = label->fontMetrics();
    const QString text = textOfWidth(measuredPx, fm);
    const int measured = fm.horizontalAdvance(text) + 2;
    const int expected = measuredPx ? measured + 30 : toastWidth;
    // Guards the test's own input: 2 of the 6 px are the spare pixels, the other 4 allow for the
    // last letter's overshoot.
    if (measuredPx)
        QVERIFY2(qAbs(measured - measuredPx) <= 6, qPrintable(QString::number(measured)));
    toast.showMessage(text, 0, nullptr);
    QCOMPARE(toast.width(), expected);
    QCOMPARE(toast.height(), 60);
    QCOMPARE(label->width(), expected - 30);
    QCOMPARE(toast.findChild<QFrame *>("frameToast")->width(), expected);
    // The whole text fits the label it is drawn in.
    QVERIFY(label->fontMetrics().horizontalAdvance(text) <= label->contentsRect().width());
}

// The kind sets the display time and the anchor sets the place; the third row shows that a missing
// anchor leaves the time at 2000 ms.
void tst_LoginWidgets::toastPlacementAndInterval_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("anchored");
    QTest::addColumn<int>("intervalMs");
    QTest::newRow("kind 0 over a page") << 0 << true << 2000;
    QTest::newRow("kind 1 over a page") << 1 << true << 3500;
    QTest::newRow("kind 0 without anchor") << 0 << false << 2000;
}

void tst_LoginWidgets::toastPlacementAndInterval()
{
    QFETCH(int, kind);
    QFETCH(bool, anchored);
    QFETCH(int, intervalMs);
    QWidget page;
    page.setGeometry(100, 100, 623, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    Toast toast;
    QElapsedTimer shown;
    // Started before the message, so the measured time can't come out shorter than the toast's
    // real display time.
    shown.start();
    toast.showMessage("abc", kind, anchored ? &page : nullptr);
    QVERIFY(toast.isVisible());
    QCOMPARE(toast.hideIntervalMs(), intervalMs);
    // Here 623 - 330 = 293 is odd, so an exact centre would fall on half a pixel.
    if (anchored) { // centred on the page; an odd difference of widths rounds either way
        const QPoint d = toast.frameGeometry().center() - page.frameGeometry().center();
        QVERIFY2(qAbs(d.x()) <= 1 && qAbs(d.y()) <= 1, qPrintable(QStringLiteral("%1,%2").arg(d.x()).arg(d.y())));
        QCOMPARE(toast.size(), QSize(330, 60));
    } else {
        QCOMPARE(toast.pos(), QPoint(0, 0));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!toast.isVisible(), 20000);
    // Hidden by its own timer, not earlier (a coarse timer may fire up to 5 % early).
    QVERIFY(shown.elapsed() >= intervalMs * 95 / 100);
}

// If the first message's timer kept running, the toast would vanish about 500 ms after the second
// message. The clock starts at the second one, so 1900 ms, the 2000 ms interval less 5 %, proves a
// fresh start.
void tst_LoginWidgets::toastRestartsOnSecondMessage()
{
    Toast toast;
    QElapsedTimer clock;
    toast.showMessage("first", 0, nullptr);
    QTest::qWait(1500); // the gap between the two messages is the case itself
    clock.start();
    toast.showMessage("second", 0, nullptr);
    QCOMPARE(toast.text(), QString("second"));
    QTRY_VERIFY_WITH_TIMEOUT(!toast.isVisible(), 20000);
    QVERIFY(clock.elapsed() >= 1900);
}

void tst_LoginWidgets::spinnerTurnsAndStops()
{
    QWidget parent;
    parent.resize(623, 600);
    ZuLoadingWidget spinner(&parent);
    QCOMPARE(spinner.size(), QSize(167, 167));
    spinner.startLoading();
    QCOMPARE(spinner.pos(), QPoint((623 - 167) / 2, (600 - 167) / 2));
    QList<int> angles;
    QTimer probe;
    // Records changes only. The probe must run faster than the spinner turns: a missed step would
    // appear as 80 degrees and fail the comparison below.
    connect(&probe, &QTimer::timeout, &spinner, [&] {
        if (angles.isEmpty() || angles.last() != spinner.angle())
            angles.append(spinner.angle());
    });
    probe.start(5);
    // Eleven values make ten steps; a full turn takes nine, so the wrap from 320 to 0 is included
    // wherever the recording starts.
    QTRY_VERIFY_WITH_TIMEOUT(angles.size() >= 11, 20000);
    // Steps of 40 degrees, back to 0 after the ninth.
    for (int i = 1; i < angles.size(); ++i)
        QCOMPARE(angles.at(i), (angles.at(i - 1) + 40) % 360);
    spinner.show();
    spinner.stopLoading();
    const int frozen = spinner.angle();
    QTest::qWait(300); // no timer may advance it any more
    QCOMPARE(spinner.angle(), frozen);
    // The parent is never shown, so isVisible would be false regardless; isHidden tells whether
    // the spinner itself was hidden.
    QVERIFY(!spinner.isHidden());
}

void tst_LoginWidgets::spinnerDotsOrbit()
{
    ZuLoadingWidget spinner;
    const QImage image = spinner.grab().toImage();
    // At angle 0 the first dot sits 30 units (50 px at 1.67) right of the centre; the eighth place,
    // 45 degrees above it (clockwise turning), stays empty.
    const QPoint c(167 / 2, 167 / 2);
    // Image y grows downwards, so a negative offset lies above the centre. A dot 50 px out on a
    // diagonal is 50 * 0.707, about 35 px, away on each axis.
    QVERIFY(qGray(image.pixel(c + QPoint(50, 0))) > 150);
    QVERIFY(qGray(image.pixel(c + QPoint(35, -35))) < 110);
    QVERIFY(qGray(image.pixel(c + QPoint(35, 35))) > 150);
    QVERIFY(qGray(image.pixel(c)) < 110);
}

void tst_LoginWidgets::bannerGreyWithoutPicture()
{
    BannerWidget banner;
    banner.setFixedSize(342, 600);
    banner.setAttribute(Qt::WA_NoSystemBackground);
    QImage image(342, 600, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, which would otherwise fill the
    // transparent corners checked below.
    banner.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(QColor(image.pixel(171, 300)), QColor("#D8D8D8"));
    QCOMPARE(QColor(image.pixel(341, 0)), QColor("#D8D8D8"));   // square right corners
    QCOMPARE(QColor(image.pixel(341, 599)), QColor("#D8D8D8"));
    QVERIFY(qAlpha(image.pixel(0, 0)) < 64);                     // rounded left corners
    QVERIFY(qAlpha(image.pixel(0, 599)) < 64);
}

// A picture that fails to load still counts as added: the centre stays fully transparent instead
// of turning grey. The second banner shows that a loadable picture does get painted.
void tst_LoginWidgets::bannerNullPictureDrawsNothing()
{
    BannerWidget banner;
    banner.setFixedSize(342, 600);
    banner.addImage("/nonexistent/banner.svg");
    QImage image(342, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    banner.setAttribute(Qt::WA_NoSystemBackground);
    banner.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(qAlpha(image.pixel(171, 300)), 0);
    BannerWidget real;
    real.setFixedSize(342, 600);
    real.addImage(":/ZuLogin/res/banner/banner_4.svg");
    QVERIFY(QColor(real.grab().toImage().pixel(171, 300)) != QColor("#D8D8D8"));
}

// An empty text hides its button, so the last row leaves the dialog with neither.
void tst_LoginWidgets::noticeButtons_data()
{
    QTest::addColumn<QString>("okText");
    QTest::addColumn<QString>("cancelText");
    QTest::newRow("ok only") << "I known" << "";
    QTest::newRow("both") << "OK" << "Cancel";
    QTest::newRow("none") << "" << "";
}

void tst_LoginWidgets::noticeButtons()
{
    QFETCH(QString, okText);
    QFETCH(QString, cancelText);
    LoginAskDlg dialog;
    dialog.setInfo("message", "http://127.0.0.1/", okText, cancelText);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QPushButton *ok = dialog.findChild<QPushButton *>("okBtn");
    QPushButton *cancel = dialog.findChild<QPushButton *>("cancelBtn");
    QCOMPARE(ok->isVisible(), !okText.isEmpty());
    QCOMPARE(cancel->isVisible(), !cancelText.isEmpty());
    if (ok->isVisible()) {
        QCOMPARE(ok->text(), okText);
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
}

void tst_LoginWidgets::noticeAddressOpens()
{
    UrlSink sink;
    // Only the zutest scheme is diverted, so the click reaches the sink instead of starting a
    // browser.
    QDesktopServices::setUrlHandler("zutest", &sink, "open");
    LoginAskDlg dialog;
    dialog.setInfo("message", "zutest://platform/login?a=1", "I known", QString());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.findChild<QPushButton *>("addressBtn"), Qt::LeftButton);
    QCOMPARE(sink.urls, QList<QUrl>({ QUrl("zutest://platform/login?a=1") }));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    // The registration is global to the process and sink lives on this stack, so it is removed
    // before the slot returns.
    QDesktopServices::unsetUrlHandler("zutest");
}

QTEST_MAIN(tst_LoginWidgets)
#include "tst_loginwidgets.moc"
