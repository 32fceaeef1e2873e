// The personal centre's round head buttons and the head picture clip: what they paint, the picture they
// keep, the clip's zoom, drags and frame rules, and the file Submit writes.
#include "clfheadbutton.h" // the UI framework's button of the same name, for the ring comparison
#include "zuheadbuttons.h"
#include "clickinloop.h"
#include "zuimageclip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

namespace {

// What the button's centre shows when there is no picture or it can't be read.
const QColor kDisc(0xD8, 0xD8, 0xD8);

// Renders without the window background, so pixels the widget leaves alone keep alpha 0;
// headButton relies on that for the corner. The image has a ratio of 1, so widget coordinates are
// pixel coordinates under a scale factor too.
QImage paint(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A margin rather than an exact colour, since smoothing blends the ring's edge. #2C7DFB has blue
// 251 against red 44 and passes; the grey disc has equal parts and fails.
bool bluish(QRgb pixel) { return qAlpha(pixel) > 0 && qBlue(pixel) > qRed(pixel) + 40; }

// Splits at half the width: of 300 columns, 0 to 149 take left and 150 to 299 take right. PNG
// loses nothing, so tests can compare exact colours.
QString picture(const QTemporaryDir &dir, const QString &name, const QSize &size, const QColor &left,
    const QColor &right)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(left);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = size.width() / 2; x < size.width(); ++x)
            image.setPixelColor(x, y, right);
    }
    const QString path = dir.filePath(name);
    image.save(path, "PNG");
    return path;
}

// Sends one event of 120, a usual wheel notch, for each step; the sign of steps gives the
// direction. sendEvent delivers at once, so the result can be checked right after.
void wheel(QWidget *widget, int steps)
{
    for (int i = 0; i < qAbs(steps); ++i) {
        const QPoint at = widget->rect().center();
        QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, steps > 0 ? 120 : -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &event);
    }
}

// Press, one move and release. The move names the held button in its button state and none as its
// cause, as Qt does for real moves.
void drag(QWidget *widget, const QPoint &from, const QPoint &to, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(widget, button, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, widget->mapToGlobal(to), Qt::NoButton, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QTest::mouseRelease(widget, button, {}, to);
}

} // namespace

class tst_HeadButtons : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void headButton_data();
    void headButton();
    void stretchedAndScaled();
    void ringIsOurOwn();
    void ownerAndHover();
    void zoomLimits();
    void dragPictureAndFrame_data();
    void dragPictureAndFrame();
    void rightButtonDoesNothing();
    void constrainClip_data();
    void constrainClip();
    void submitWritesTheClip();

private:
    // Holds the test pictures and the data folder; the directory is deleted along with the test
    // object.
    QTemporaryDir m_dir;
};

void tst_HeadButtons::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // On Linux this moves the application's data folder into the temporary one. It must precede
    // any look-up of that folder, or submitWritesTheClip would delete and write in the user's own.
    qputenv("XDG_DATA_HOME", m_dir.filePath("data").toUtf8());
}

void tst_HeadButtons::headButton_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("border");
    QTest::addColumn<QColor>("centre");
    QTest::newRow("no picture") << QString() << true << kDisc;
    // Nothing ever writes missing.png, so a failed load must look just like no picture at all.
    QTest::newRow("unreadable path") << m_dir.filePath("missing.png") << true << kDisc;
    QTest::newRow("picture") << picture(m_dir, "green.png", { 40, 40 }, Qt::green, Qt::green) << true
                             << QColor(Qt::green);
    QTest::newRow("border off") << QString() << false << kDisc;
}

void tst_HeadButtons::headButton()
{
    QFETCH(QString, path);
    QFETCH(bool, border);
    QFETCH(QColor, centre);
    ZuPersonal::CLfHeadButton button;
    button.setFixedSize(60, 60);
    button.setPixmapSize(60);
    button.setIsDrawBorder(border);
    // Without a path setPixmap isn't called at all, so that row tests the button as it was built.
    if (!path.isEmpty())
        button.setPixmap(path);
    const QImage image = paint(button);
    QCOMPARE(image.pixelColor(30, 30), centre);
    QCOMPARE(qAlpha(image.pixel(1, 1)), 0); // outside the circle
    // Comparing with border covers both cases: with the ring off, the same pixel must not be blue.
    QCOMPARE(bluish(image.pixel(30, 0)), border); // the #2C7DFB ring at the top
    QCOMPARE(bluish(image.pixel(0, 30)), border);
}

void tst_HeadButtons::stretchedAndScaled()
{
    ZuPersonal::CLfHeadButton button;
    button.setFixedSize(60, 60);
    button.setPixmapSize(60);
    button.setPixmap(picture(m_dir, "wide.png", { 120, 40 }, Qt::red, Qt::blue));
    const QImage image = paint(button);
    // Stretched, not cropped: each half of the wide picture fills half of the square.
    QCOMPARE(image.pixelColor(15, 30), QColor(Qt::red));
    // The 60 pixel square changes colour at column 30, so columns 15 and 45 lie in the middle of
    // each half, well away from blending at the seam.
    QCOMPARE(image.pixelColor(45, 30), QColor(Qt::blue));
    // The kept picture is its copy at 60 times the device pixel ratio (90 x 90 under QT_SCALE_FACTOR 1.5).
    const int side = int(60 * qApp->devicePixelRatio());
    // QPixmap::size() counts device pixels, hence the ratio in side; at 1 it is simply 60 x 60.
    QCOMPARE(button.pixmap().size(), QSize(side, side));
    if (qgetenv("QT_SCALE_FACTOR") == "1.5")
        QCOMPARE(button.pixmap().size(), QSize(90, 90));
}

void tst_HeadButtons::ringIsOurOwn()
{
    // Both classes of the name live in one process: ours draws the blue ring, the framework's its red one.
    ZuPersonal::CLfHeadButton ours;
    ::CLfHeadButton framework;
    // The two classes are unrelated types of one name, so both are cast to their common base to
    // share a list.
    for (QPushButton *button : { static_cast<QPushButton *>(&ours), static_cast<QPushButton *>(&framework) })
        button->setFixedSize(60, 60);
    ours.setPixmapSize(60);
    framework.setPixmapSize(60);
    QVERIFY(bluish(paint(ours).pixel(30, 0)));
    const QRgb theirs = paint(framework).pixel(30, 1);
    // The strict comparison also fails on an unpainted pixel, where red and blue are both 0.
    QVERIFY(qRed(theirs) > qBlue(theirs));
}

void tst_HeadButtons::ownerAndHover()
{
    ZuHeaderButton button;
    QCOMPARE(button.ownerWidget(), nullptr);
    QWidget owner;
    // The owner is only a pointer the button remembers, not its parent: both live on the stack
    // here and neither deletes the other.
    button.setOwnerWidget(&owner);
    QCOMPARE(button.ownerWidget(), &owner);
    QSignalSpy hover(&button, &ZuHeaderButton::signalHover);
    // The hover signal is raised by a plain mouse move, so no enter event is needed first.
    QMouseEvent move(QEvent::MouseMove, QPoint(5, 5), QPoint(5, 5), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &move);
    QCOMPARE(hover.count(), 1);
}

// Zoom counts in tenths of the picture's own size and moves by one per wheel step, between 5 and
// 40: 500 x 400 becomes 250 x 200 at 5 and 2000 x 1600 at 40.
void tst_HeadButtons::zoomLimits()
{
    ImageClipHelper helper;
    helper.setFixedSize(329, 213);
    helper.setImage(picture(m_dir, "big.png", { 500, 400 }, Qt::red, Qt::blue));
    // First at its own size, centred.
    QCOMPARE(helper.imageRect().size(), QSize(500, 400));
    QCOMPARE(helper.imageRect().center(), helper.rect().center());
    wheel(&helper, -5);
    QCOMPARE(helper.zoom(), 5);
    QCOMPARE(helper.imageRect().size(), QSize(250, 200));
    wheel(&helper, -1);
    QCOMPARE(helper.zoom(), 5);
    // From 5, 35 steps reach 40 exactly, so the next step alone tests the upper limit.
    wheel(&helper, 35);
    QCOMPARE(helper.zoom(), 40);
    QCOMPARE(helper.imageRect().size(), QSize(2000, 1600));
    wheel(&helper, 1);
    QCOMPARE(helper.zoom(), 40);
    QCOMPARE(helper.imageRect().center(), helper.rect().center()); // zoom keeps the centre
    QCOMPARE(helper.clipRect().size(), QSize(150, 150));           // and the frame
}

void tst_HeadButtons::dragPictureAndFrame_data()
{
    QTest::addColumn<QPoint>("from"); // relative to the frame's top-left corner
    QTest::addColumn<QPoint>("by");
    QTest::addColumn<QPoint>("pictureMoves");
    QTest::addColumn<QRect>("frame"); // relative to the first frame; the frame at (90, 32) 150 x 150
    // With the frame at (90, 32) the press lands at (50, 52), on the picture but left of the
    // frame, so the picture follows the mouse and the frame stays.
    QTest::newRow("outside the frame moves the picture")
        << QPoint(-40, 20) << QPoint(12, -7) << QPoint(12, -7) << QRect(0, 0, 150, 150);
    QTest::newRow("inside the frame moves it") << QPoint(75, 75) << QPoint(10, 5) << QPoint() << QRect(10, 5, 150, 150);
    // The frame would go to x = 90 - 200 = -110 and is held at 0, which is -90 from its start. The
    // limit is the widget's edge, not the picture's, which begins at x = 15; the size is kept.
    QTest::newRow("the frame stops at the left edge")
        << QPoint(75, 75) << QPoint(-200, 0) << QPoint() << QRect(-90, 0, 150, 150);
    // A QRect's last pixel is at width - 1, hence 149 for a 150 pixel frame. A sideways drag of 20
    // adds 20 to the height too, so the frame stays square.
    QTest::newRow("bottom-right corner +20") << QPoint(149, 149) << QPoint(20, 0) << QPoint() << QRect(0, 0, 170, 170);
    // The top edge moves out with the left one although the mouse only went sideways; the opposite
    // corner stays, as -20 + 170 = 150.
    QTest::newRow("top-left corner -20") << QPoint(0, 0) << QPoint(-20, 0) << QPoint() << QRect(-20, -20, 170, 170);
}

void tst_HeadButtons::dragPictureAndFrame()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, by);
    QFETCH(QPoint, pictureMoves);
    QFETCH(QRect, frame);
    ImageClipHelper helper;
    helper.setFixedSize(329, 213);
    helper.setImage(picture(m_dir, "mid.png", { 300, 200 }, Qt::red, Qt::blue));
    const QRect firstFrame = helper.clipRect();
    // The rows' offsets assume this first frame, so it is checked before any drag. Centring leaves
    // 89.5 and 31.5 on each side, and the frame begins at 90 and 32.
    QCOMPARE(firstFrame, QRect(90, 32, 150, 150));
    const QRect firstPicture = helper.imageRect();
    const QPoint start = firstFrame.topLeft() + from;
    drag(&helper, start, start + by);
    QCOMPARE(helper.imageRect(), firstPicture.translated(pictureMoves));
    QCOMPARE(helper.clipRect(), frame.translated(firstFrame.topLeft()));
}

void tst_HeadButtons::rightButtonDoesNothing()
{
    ImageClipHelper helper;
    helper.setFixedSize(329, 213);
    helper.setImage(picture(m_dir, "mid.png", { 300, 200 }, Qt::red, Qt::blue));
    const QRect frame = helper.clipRect();
    const QRect image = helper.imageRect();
    // One drag starts inside the frame and the next outside it, so both the frame's and the
    // picture's movement are tried.
    drag(&helper, frame.center(), frame.center() + QPoint(30, 30), Qt::RightButton);
    drag(&helper, QPoint(5, 5), QPoint(40, 40), Qt::RightButton);
    QCOMPARE(helper.clipRect(), frame);
    QCOMPARE(helper.imageRect(), image);
}

// Regions 1 to 8 cut the edge that is out of bounds and then fit the other side to the new length;
// region 9 shifts the frame back and keeps its size.
void tst_HeadButtons::constrainClip_data()
{
    // Bounds (0, 0, 100, 100): left and top 0, right and bottom 99.
    QTest::addColumn<int>("region");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("inside: unchanged") << 1 << QRect(10, 10, 50, 50) << QRect(10, 10, 50, 50);
    // The right edge stays at 49, so cutting the left to 0 leaves a width of 50. The bottom stays
    // at 79 and the top becomes 79 - 50 = 29; with both edges counted, the height is 51.
    QTest::newRow("1 past the left") << 1 << QRect(-10, 20, 60, 60) << QRect(0, 29, 50, 51);
    QTest::newRow("1 past the top") << 1 << QRect(20, -10, 60, 60) << QRect(29, 0, 51, 50);
    // The same rectangle as the row above, but here the left edge is held at 20 and the right one
    // gives way, to 20 + 50 = 70.
    QTest::newRow("2 past the top") << 2 << QRect(20, -10, 60, 60) << QRect(20, 0, 51, 50);
    // Cutting the right edge to 99 leaves a width of 40, and the top follows from the fixed
    // bottom: 49 - 40 = 9. That also brings the top back inside.
    QTest::newRow("3 past the right") << 3 << QRect(60, -10, 60, 60) << QRect(60, 9, 40, 41);
    QTest::newRow("4 past the left") << 4 << QRect(-10, 20, 60, 60) << QRect(0, 20, 50, 51);
    QTest::newRow("6 past the left") << 6 << QRect(-10, 20, 60, 60) << QRect(0, 20, 50, 51);
    QTest::newRow("5 past the right") << 5 << QRect(60, 20, 60, 60) << QRect(60, 20, 40, 41);
    QTest::newRow("8 past the bottom") << 8 << QRect(20, 60, 60, 60) << QRect(20, 60, 41, 40);
    QTest::newRow("7 past the bottom") << 7 << QRect(20, 60, 60, 60) << QRect(20, 60, 41, 40);
    QTest::newRow("9 past the top left") << 9 << QRect(-10, -5, 50, 50) << QRect(0, 0, 50, 50);
    // The size is kept, so both coordinates go back to 100 - 50 = 50.
    QTest::newRow("9 past the bottom right") << 9 << QRect(70, 80, 50, 50) << QRect(50, 50, 50, 50);
}

void tst_HeadButtons::constrainClip()
{
    QFETCH(int, region);
    QFETCH(QRect, rect);
    QFETCH(QRect, expected);
    QCOMPARE(ImageClipHelper::constrainClip(QRect(0, 0, 100, 100), rect, region), expected);
}

void tst_HeadButtons::submitWritesTheClip()
{
    // Worked out after initTestCase has redirected the data folder, so it lies inside m_dir.
    const QString file =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/cacheHeader/header.png");
    // A file left from before could otherwise pass for the one Submit writes.
    QFile::remove(file);
    ZuImageClip clip;
    clip.initUI();
    clip.setImage(picture(m_dir, "mid.png", { 300, 200 }, Qt::red, Qt::blue));
    // Has to be set up before exec(), which doesn't return until the dialog closes; the click then
    // comes from inside its loop.
    clickInLoop(clip.findChild<QPushButton *>("pbSubmit"));
    QCOMPARE(clip.exec(), int(QDialog::Accepted));
    QCOMPARE(clip.savedPath(), file);
    const QImage saved(file);
    QCOMPARE(saved.size(), QSize(150, 150));
    // The file may load in another pixel format than the clip's image, so both are converted
    // before they are compared.
    QCOMPARE(saved.convertToFormat(QImage::Format_ARGB32), clip.image().convertToFormat(QImage::Format_ARGB32));
    // The frame straddles the picture's two halves: red left of the middle, blue right of it.
    QCOMPARE(saved.pixelColor(10, 75), QColor(Qt::red));
    // Frame and picture share a centre, so the frame covers picture columns 75 to 224 and the
    // colours meet at column 75 of the saved image.
    QCOMPARE(saved.pixelColor(140, 75), QColor(Qt::blue));

    // Cancel and the close button write nothing.
    QFile::remove(file);
    // Each button gets a fresh dialog, and the file is looked for only after both have closed, so
    // a write by either would show.
    for (const char *button : { "pbCancel", "pbClose" }) {
        ZuImageClip other;
        other.initUI();
        clickInLoop(other.findChild<QPushButton *>(button));
        QCOMPARE(other.exec(), int(QDialog::Rejected));
    }
    QVERIFY(!QFile::exists(file));
}

QTEST_MAIN(tst_HeadButtons)
#include "tst_headbuttons.moc"
