// The screenshot overlay driven with QTest mouse and key events over known grabs: selection geometry,
// handles and their limits, tool bar placement, cursors, the scale between grab and screen, and what
// Insert and "save as" write; the tool bar and the "saved" window in a language chosen while they show.
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QScopeGuard>
#include <QSet>

#include "blockedpicturefolder.h"
#include "languageswitch.h"
#include "zuscreenshotarea.h"
#include "zuscreenshotsave.h"
#include "zuscreenshotselect.h"
#include "zuscreenshottool.h"
#include "zuscreenshotwidget.h"

// QFETCH as an expression, for use inside QCOMPARE.
#define FETCHED(Type, name) (*static_cast<Type *>(QTest::qData(#name, ::qMetaTypeId<Type>())))

namespace {

// Every pixel differs from its neighbours, so an off-by-one copy shows.
QImage patternImage(int w, int h)
{
    // Red steps by 7 per column, green by 5 per row and blue by 3 per diagonal, each cut to 8
    // bits. Pixel (200, 100) gives red 1400 & 255 = 120, green 500 & 255 = 244 and blue 900 & 255
    // = 132. The steps are odd, so the pattern repeats only after 256 pixels in either direction.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, ((x + y) * 3) & 255));
    return img;
}

// Puts a known picture on the real screen. Without a frame, on top and at the fixed size of the
// picture, the window shows its pixels one to one with nothing around or over them.
class PatternWindow : public QWidget
{
public:
    explicit PatternWindow(const QImage &img) : m_img(img)
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setFixedSize(img.size());
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).drawImage(0, 0, m_img); }

private:
    QImage m_img;
};

// Delivers one mouse event straight to the widget and returns when it has been handled, so a test
// can check the result on its next line. `button` is the one that changed, `held` the buttons down
// after the event: a left release therefore passes LeftButton and NoButton.
void sendMouse(QWidget *w, QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The whole way is covered by a single move event, so the overlay sees one large step and no
// points between `from` and `to`.
void drag(QWidget *w, const QPoint &from, const QPoint &to)
{
    sendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// A move with no button held, which may change the cursor but must not be taken for a drag.
void hover(QWidget *w, const QPoint &pos) { sendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton); }

void rightClick(QWidget *w, const QPoint &pos)
{
    sendMouse(w, QEvent::MouseButtonPress, pos, Qt::RightButton, Qt::RightButton);
    sendMouse(w, QEvent::MouseButtonRelease, pos, Qt::RightButton, Qt::NoButton);
}

// Stands in for the desktop's file manager. QDesktopServices calls its handler by slot name, which
// is why this has to be a QObject with a slot called `open`.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

} // namespace

// Most tests build an overlay over the pattern with overlay(), drag out a selection and compare
// geometry or saved pixels with the known grab. Coordinates are those of the overlay, and
// selections include both corner pixels: a drag from 100 to 300 is 201 pixels wide.
class TestScreenshotOverlay : public QObject
{
    Q_OBJECT

private:
    // An overlay of w x h logical pixels on a pattern grab scaled by `scale`, shown at (0, 0).
    ZuScreenshotWidget *overlay(int w, int h, int scale = 1)
    {
        // Replaces and deletes an overlay made before, so a pointer from an earlier call is no
        // longer valid.
        m_overlay.reset(new ZuScreenshotWidget(nullptr, new ZuScreenShotTool));
        m_overlay->setGeometry(0, 0, w, h);
        // The grab may be larger than the overlay: 400 x 300 at scale 2 gets an 800 x 600 picture,
        // as on a screen with two device pixels per logical one. It is kept for comparison with
        // what gets saved.
        m_grab = patternImage(w * scale, h * scale);
        m_overlay->startScreenShot(QPixmap::fromImage(m_grab), w, h);
        m_overlay->show();
        // QVERIFY returns without a value and so cannot be used in a function that returns a
        // pointer; a warning is left in the log instead.
        if (!QTest::qWaitForWindowExposed(m_overlay.get()))
            qWarning("overlay not exposed");
        return m_overlay.get();
    }
    // Finds the Insert button by object name in the current overlay's tool bar, so overlay() must
    // have been called first.
    QWidget *okButton() { return m_overlay->toolBar()->findChild<QToolButton *>(QStringLiteral("tbOkButton")); }

    std::unique_ptr<ZuScreenshotWidget> m_overlay;
    QImage m_grab;
    QTemporaryDir m_data;

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        // On Linux Qt takes its data folder from this variable, so the pictures Insert saves land
        // in the temporary folder and not in the user's own data.
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
        QDir().mkpath(ZU_TEST_ARTEFACTS);
    }

    void cleanup()
    {
        m_overlay.reset();
        // The chooser is static and outlives the overlay. The save test's chooser refers to local
        // variables of that test, so it must not be left set once the test has returned.
        ZuScreenshotWidget::setSaveFileChooser({});
    }

    void clickWithoutDragInsertsOnePixel()
    {
        ZuScreenshotWidget *w = overlay(400, 300);
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
        // Press and release on the same point still make a selection, the smallest one possible:
        // both corners are the same pixel, hence 1 x 1.
        QCOMPARE(w->area()->rect(), QRect(200, 100, 1, 1));
        // repaint() paints at once instead of waiting for the event loop, so the tool bar checks
        // below see the state after a paint.
        w->repaint();
        QVERIFY(w->toolBar()->isVisible());
        // The bar's right side lines up with the selection's: 200 - 260 = -60, so it may start
        // left of the overlay. Its top is 7 below the selection's bottom row, 100 + 7 = 107.
        QCOMPARE(w->toolBar()->pos(), QPoint(200 - 260, 107));
        QCOMPARE(w->toolBar()->size(), QSize(260, 75));

        QSignalSpy success(w, &ZuScreenshotWidget::signalsSuccess);
        QTest::mouseClick(okButton(), Qt::LeftButton);
        QCOMPARE(success.count(), 1);
        const QString path = success.first().first().toString();
        QVERIFY(path.startsWith(m_data.path()));
        QVERIFY(path.contains(QStringLiteral("/imageCache/screenshot/ScreenShot")));
        const QImage saved(path);
        QCOMPARE(saved.size(), QSize(1, 1));
        // One pixel is enough to show that the copy starts at the right place, since its
        // neighbours in the pattern have other colours.
        QCOMPARE(saved.pixel(0, 0), m_grab.pixel(200, 100));
        // Insert ends the capture: the button is disabled, so a second click cannot announce
        // another picture, and the overlay is hidden.
        QVERIFY(!okButton()->isEnabled());
        QVERIFY(!w->isVisible());
    }

    void failedInsertAnnouncesEmptyPath()
    {
        // The picture folder cannot be made: a file stands where a folder must be.
        const QString blocker = blockPictureFolder();
        // An empty name means the blocking file could not be made, and the rest of the test would
        // then prove nothing.
        QVERIFY(!blocker.isEmpty());
        ZuScreenshotWidget *w = overlay(200, 150);
        drag(w, QPoint(10, 10), QPoint(50, 50));
        QSignalSpy success(w, &ZuScreenshotWidget::signalsSuccess);
        QTest::mouseClick(okButton(), Qt::LeftButton);
        // Removed before the comparisons, because a failing one returns at once and would leave
        // the folder blocked for the tests that follow.
        QVERIFY(QFile::remove(blocker));
        // A failed save still has to be announced, once and with an empty path, so that the
        // receiver learns the capture is over.
        QCOMPARE(success.count(), 1);
        QCOMPARE(success.first().first().toString(), QString());
        QVERIFY(!w->isVisible());
    }

    void toolBarPlace_data()
    {
        QTest::addColumn<QRect>("selection");
        QTest::addColumn<int>("place");
        QTest::addColumn<QPoint>("toolBarPos");
        // Screen 400 x 300, maxY 299: below needs bottom + 40 <= 299.
        QTest::newRow("below") << QRect(QPoint(100, 100), QPoint(300, 259)) << 2 << QPoint(40, 266);
        // One row lower than above: 260 + 40 = 300 passes 299, so the bar no longer fits below.
        // With the top at 29 it goes inside the selection, 7 below the top: 29 + 7 = 36.
        QTest::newRow("inside top") << QRect(QPoint(100, 29), QPoint(300, 260)) << 8 << QPoint(40, 36);
        // A top of 30 is the first that sends the bar above, one more than in the row before. Its
        // y is then -38, so part of it lies beyond the upper border.
        QTest::newRow("above") << QRect(QPoint(100, 30), QPoint(300, 299)) << 3 << QPoint(40, 30 - 75 + 7);
    }
    void toolBarPlace()
    {
        QFETCH(QRect, selection);
        ZuScreenshotWidget *w = overlay(400, 300);
        // These are the two points the row was built from: a QRect made of two points includes
        // both and gives them back unchanged.
        drag(w, selection.topLeft(), selection.bottomRight());
        // The place is already known when the drag ends; the position is compared only after the
        // repaint.
        QCOMPARE(w->area()->toolBarPlace(), FETCHED(int, place));
        w->repaint();
        QCOMPARE(w->toolBar()->pos(), FETCHED(QPoint, toolBarPos));
        QVERIFY(w->toolBar()->isVisible());
    }

    void edgeDragsStopShortOfTheOppositeSide_data()
    {
        QTest::addColumn<QPoint>("grab");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRect>("expected");
        // Selection (100, 100)-(300, 200).
        QTest::newRow("right edge past left") << QPoint(300, 150) << QPoint(20, 150)
                                              << QRect(QPoint(100, 100), QPoint(114, 200));
        // A dragged side stops 14 short of the opposite one, leaving 15 pixels: 300 - 14 = 286.
        // The selection never turns inside out, however far the pointer goes.
        QTest::newRow("left edge past right") << QPoint(100, 150) << QPoint(390, 150)
                                              << QRect(QPoint(286, 100), QPoint(300, 200));
        QTest::newRow("bottom edge past top") << QPoint(200, 200) << QPoint(200, 5)
                                              << QRect(QPoint(100, 100), QPoint(300, 114));
        QTest::newRow("top edge past bottom") << QPoint(200, 100) << QPoint(200, 290)
                                              << QRect(QPoint(100, 186), QPoint(300, 200));
        // A corner moves two sides at once, and each stops at its own limit: 100 + 14 = 114 both
        // across and down.
        QTest::newRow("bottom-right corner") << QPoint(300, 200) << QPoint(0, 0)
                                             << QRect(QPoint(100, 100), QPoint(114, 114));
        // Away from the opposite side the edge simply follows the pointer, from 300 to 350.
        QTest::newRow("right edge outward") << QPoint(300, 150) << QPoint(350, 150)
                                            << QRect(QPoint(100, 100), QPoint(350, 200));
    }
    void edgeDragsStopShortOfTheOppositeSide()
    {
        QFETCH(QPoint, grab);
        QFETCH(QPoint, to);
        ZuScreenshotWidget *w = overlay(400, 300);
        // The first drag makes the selection. The second starts on its border, so it must resize
        // that selection and not begin a new one.
        drag(w, QPoint(100, 100), QPoint(300, 200));
        drag(w, grab, to);
        QCOMPARE(w->area()->rect(), FETCHED(QRect, expected));
    }

    void moveAgainstBordersStretches_data()
    {
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRect>("expected");
        // Selection (20, 50)-(120, 100) grabbed inside at (70, 75).
        QTest::newRow("left border") << QPoint(40, 75) << QRect(QPoint(0, 50), QPoint(120, 100));
        // The pointer goes up by 70 but the top has only 50 to go, so it stops at 0 while the
        // bottom stays at 100: the selection grows from 51 to 101 rows.
        QTest::newRow("top border") << QPoint(70, 5) << QRect(QPoint(20, 0), QPoint(120, 100));
        // Moved by 300, the right side would reach 420 and is held at the last column, 399, while
        // the left side stays at 20.
        QTest::newRow("right border") << QPoint(370, 75) << QRect(QPoint(20, 50), QPoint(399, 100));
        // With room on all sides both corners move by the same (10, 10) and the size is kept.
        QTest::newRow("free move") << QPoint(80, 85) << QRect(QPoint(30, 60), QPoint(130, 110));
    }
    void moveAgainstBordersStretches()
    {
        ZuScreenshotWidget *w = overlay(400, 300);
        drag(w, QPoint(20, 50), QPoint(120, 100));
        drag(w, QPoint(70, 75), FETCHED(QPoint, to));
        QCOMPARE(w->area()->rect(), FETCHED(QRect, expected));
    }

    void scaledGrabCopiesDevicePixels()
    {
        ZuScreenshotWidget *w = overlay(400, 300, 2);
        drag(w, QPoint(10, 10), QPoint(110, 60));
        // Both ends count: 110 - 10 + 1 = 101 wide and 60 - 10 + 1 = 51 high, in logical pixels.
        QCOMPARE(w->area()->rect(), QRect(10, 10, 101, 51));
        // The same area in pixels of the grab, position and size each doubled: 10 becomes 20, 101
        // becomes 202 and 51 becomes 102.
        QCOMPARE(w->imageRect(), QRect(20, 20, 202, 102));
        QSignalSpy success(w, &ZuScreenshotWidget::signalsSuccess);
        QTest::mouseClick(okButton(), Qt::LeftButton);
        // Images of different formats never compare equal, so the loaded file is first brought to
        // the format of the grab.
        QCOMPARE(QImage(success.first().first().toString()).convertToFormat(QImage::Format_RGB32),
                 m_grab.copy(20, 20, 202, 102));
    }

    void rightClickClears()
    {
        ZuScreenshotWidget *w = overlay(400, 300);
        drag(w, QPoint(100, 100), QPoint(200, 200));
        w->repaint();
        QVERIFY(w->toolBar()->isVisible());
        // A left press outside an existing selection starts nothing.
        drag(w, QPoint(300, 250), QPoint(350, 280));
        // The selection is unchanged: while one exists, only its inside and its handles react to
        // the left button.
        QCOMPARE(w->area()->rect(), QRect(QPoint(100, 100), QPoint(200, 200)));
        rightClick(w, QPoint(150, 150));
        QVERIFY(!w->toolBar()->isVisible());
        // Cleared does not mean a null rectangle: the area then reads as one pixel at the origin.
        QCOMPARE(w->area()->rect(), QRect(0, 0, 1, 1));
        // A second right click finds nothing selected and must leave that state as it is.
        rightClick(w, QPoint(150, 150));
        QCOMPARE(w->area()->rect(), QRect(0, 0, 1, 1));
        // The same drag that was ignored above now makes a selection, which shows that the right
        // click really cleared the old one.
        drag(w, QPoint(300, 250), QPoint(350, 280));
        QCOMPARE(w->area()->rect(), QRect(QPoint(300, 250), QPoint(350, 280)));
    }

    void arrowKeys_data()
    {
        QTest::addColumn<QRect>("selection");
        QTest::addColumn<int>("key");
        QTest::addColumn<QPoint>("topLeft");
        QTest::newRow("left refused") << QRect(QPoint(0, 50), QPoint(100, 100)) << int(Qt::Key_Left) << QPoint(0, 50);
        // The last step that is still allowed: from column 1 to column 0. The row before starts at
        // 0 and must stay there.
        QTest::newRow("left moves") << QRect(QPoint(1, 50), QPoint(100, 100)) << int(Qt::Key_Left) << QPoint(0, 50);
        QTest::newRow("up refused") << QRect(QPoint(10, 0), QPoint(100, 100)) << int(Qt::Key_Up) << QPoint(10, 0);
        QTest::newRow("right refused") << QRect(QPoint(10, 10), QPoint(399, 100)) << int(Qt::Key_Right)
                                       << QPoint(10, 10);
        // The right side may go from 398 to 399, the last column of a 400 wide overlay; from 399
        // the key is refused.
        QTest::newRow("right moves") << QRect(QPoint(10, 10), QPoint(398, 100)) << int(Qt::Key_Right)
                                     << QPoint(11, 10);
        QTest::newRow("down refused") << QRect(QPoint(10, 10), QPoint(100, 299)) << int(Qt::Key_Down)
                                      << QPoint(10, 10);
        QTest::newRow("down moves") << QRect(QPoint(10, 10), QPoint(100, 298)) << int(Qt::Key_Down)
                                    << QPoint(10, 11);
    }
    void arrowKeys()
    {
        QFETCH(QRect, selection);
        ZuScreenshotWidget *w = overlay(400, 300);
        drag(w, selection.topLeft(), selection.bottomRight());
        QTest::keyClick(w, Qt::Key(FETCHED(int, key)));
        const QPoint topLeft = FETCHED(QPoint, topLeft);
        // The size is compared too: a key at the border is refused outright, while a mouse move
        // against it stretches the selection.
        QCOMPARE(w->area()->rect(), QRect(topLeft, selection.size()));
    }

    void cursorPerZone_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<int>("shape");
        // Selection (100, 100)-(300, 200).
        QTest::newRow("inside") << QPoint(200, 150) << int(Qt::SizeAllCursor);
        // The handle is wider than the line itself: this point lies 5 pixels outside the left
        // side, and the next one 8 pixels outside the right.
        QTest::newRow("left edge") << QPoint(95, 150) << int(Qt::SizeHorCursor);
        QTest::newRow("right edge") << QPoint(308, 150) << int(Qt::SizeHorCursor);
        // The handle reaches inwards as well, here 4 pixels below the top side.
        QTest::newRow("top edge") << QPoint(200, 104) << int(Qt::SizeVerCursor);
        QTest::newRow("bottom edge") << QPoint(200, 200) << int(Qt::SizeVerCursor);
        QTest::newRow("top-left") << QPoint(92, 92) << int(Qt::SizeFDiagCursor);
        QTest::newRow("bottom-right") << QPoint(305, 205) << int(Qt::SizeFDiagCursor);
        // This point lies on the top and on the right side at once; the corner has to win over
        // both edges.
        QTest::newRow("top-right") << QPoint(300, 100) << int(Qt::SizeBDiagCursor);
        QTest::newRow("bottom-left") << QPoint(100, 200) << int(Qt::SizeBDiagCursor);
        QTest::newRow("outside") << QPoint(350, 250) << int(Qt::ArrowCursor);
    }
    void cursorPerZone()
    {
        ZuScreenshotWidget *w = overlay(400, 300);
        // Before anything is selected the overlay shows a cursor made from a picture, not one of
        // the standard shapes.
        QCOMPARE(w->cursor().shape(), Qt::BitmapCursor);
        drag(w, QPoint(100, 100), QPoint(300, 200));
        hover(w, FETCHED(QPoint, pos));
        QCOMPARE(int(w->cursor().shape()), FETCHED(int, shape));
    }

    void saveAsWritesTheSuffixFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        // The folders a/b do not exist in the fresh temporary folder, so saving has to create them
        // first.
        QTest::newRow("jpg") << QStringLiteral("a/b/shot.jpg") << QByteArray("jpeg");
        QTest::newRow("png") << QStringLiteral("c/shot.png") << QByteArray("png");
    }
    void saveAsWritesTheSuffixFormat()
    {
        QTemporaryDir dir;
        const QString chosen = dir.filePath(FETCHED(QString, name));
        QString proposed;
        // Takes the place of the file dialog, which would wait for a user: it notes the proposed
        // name and answers with the one from the row.
        ZuScreenshotWidget::setSaveFileChooser([&](const QString &p) {
            proposed = p;
            return chosen;
        });
        ZuScreenshotWidget *w = overlay(400, 300);
        drag(w, QPoint(100, 100), QPoint(300, 200));
        // The "saved" window is a single shared object, so the spy is made here and counts only
        // what this test causes.
        QSignalSpy saved(ZuScreenShotSave::instance(), &ZuScreenShotSave::signalsSuccess);
        QTest::mouseClick(w->toolBar()->findChild<QToolButton *>(QStringLiteral("tbFullBtn")), Qt::LeftButton);
        QVERIFY(proposed.endsWith(QStringLiteral(".PNG")));
        QVERIFY(proposed.contains(QStringLiteral("截图")));
        QCOMPARE(saved.count(), 1);
        // The proposal always ends in .PNG, yet the file must be written in the format its chosen
        // name asks for, so the format is read back from the file.
        QCOMPARE(QImageReader(chosen).format(), FETCHED(QByteArray, format));
        // This button saves the whole overlay area, 400 x 300, although only 201 x 101 of it is
        // selected.
        QCOMPARE(QImage(chosen).size(), QSize(400, 300));
        QCOMPARE(ZuScreenShotSave::instance()->folder(), QFileInfo(chosen).absolutePath());
        QVERIFY(ZuScreenShotSave::instance()->isVisible());
        ZuScreenShotSave::instance()->grab().save(ZU_TEST_ARTEFACTS "/screenshot-saved.png");
        QCOMPARE(ZuScreenShotSave::instance()->size(), QSize(320, 210));

        // The link opens the folder of the file as a local-file URL and hides the window.
        UrlCatcher catcher;
        // From here on file addresses reach the catcher and no real file manager is started.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        auto *link = ZuScreenShotSave::instance()->findChild<QLabel *>(QStringLiteral("labMessage"));
        // The events below go to the window and not to the label, so the middle of the link is
        // converted to window coordinates.
        const QPoint onLink = link->mapTo(ZuScreenShotSave::instance(), link->rect().center());
        QTest::mousePress(ZuScreenShotSave::instance(), Qt::LeftButton, Qt::NoModifier, onLink);
        QTest::mouseRelease(ZuScreenShotSave::instance(), Qt::LeftButton, Qt::NoModifier, onLink);
        // The catcher is a local object, so the handler is taken away before a failing comparison
        // can end the test and destroy it.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.urls, QList<QUrl>{ QUrl::fromLocalFile(QFileInfo(chosen).absolutePath()) });
        QVERIFY(!ZuScreenShotSave::instance()->isVisible());
    }

    void cancelledSaveAsSavesNothing()
    {
        // An empty name is how the chooser reports that the user cancelled.
        ZuScreenshotWidget::setSaveFileChooser([](const QString &) { return QString(); });
        ZuScreenshotWidget *w = overlay(400, 300);
        drag(w, QPoint(100, 100), QPoint(300, 200));
        QSignalSpy saved(ZuScreenShotSave::instance(), &ZuScreenShotSave::signalsSuccess);
        QTest::mouseClick(w->toolBar()->findChild<QToolButton *>(QStringLiteral("tbFullBtn")), Qt::LeftButton);
        QCOMPARE(saved.count(), 0);
        // Cancelling the dialog still ends the capture; the overlay does not come back for a
        // second try.
        QVERIFY(!w->isVisible());
    }

    // Each window switches English -> Chinese -> English while it shows: its labels, and the texts its tool
    // buttons draw under their icons, read as the program's catalogues give them.
    void textsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("tool bar over a selection") << "toolbar";
        QTest::newRow("saved window") << "saved";
    }
    void textsFollowTheLanguage()
    {
        QFETCH(QString, window);
        using languageswitch::Probe;
        const QString catalogueDir = QStringLiteral(CATALOGUE_DIR);
        languageswitch::Session session(catalogueDir);
        QList<Probe> probes;
        // Adds three probes per button: the text it holds, the text it draws when asked, and the
        // text it last painted on the screen. A button can hold the new text and still show the
        // old one, which only the last probe finds. The guarded pointers make a probe give an
        // empty string if its button is gone.
        const auto button = [&](QWidget *root, const char *name, const char *context, const char *source) {
            QPointer<QToolButton> b = root->findChild<QToolButton *>(QLatin1String(name));
            QVERIFY(b);
            probes << Probe { QStringLiteral("%1 text").arg(name), [b] { return b ? b->text() : QString(); },
                context, source };
            probes << Probe { QStringLiteral("%1 drawn").arg(name),
                [b] { return b ? languageswitch::drawnText(b) : QString(); }, context, source };
            QPointer<languageswitch::LastPaint> screen = new languageswitch::LastPaint(b, [b] { return b->text(); });
            probes << Probe { QStringLiteral("%1 on screen").arg(name),
                [screen] { return screen ? screen->painted() : QString(); }, context, source };
        };
        const auto label = [&](QWidget *root, const char *name, const char *context, const char *source) {
            QPointer<QLabel> l = root->findChild<QLabel *>(QLatin1String(name));
            QVERIFY(l);
            probes << Probe { QLatin1String(name), [l] { return l ? l->text() : QString(); }, context, source };
        };
        QWidget *shown = nullptr;
        if (window == QLatin1String("toolbar")) {
            ZuScreenshotWidget *w = overlay(600, 400);
            drag(w, QPoint(100, 100), QPoint(400, 200));
            w->repaint();
            QVERIFY(w->toolBar()->isVisible());
            button(w->toolBar(), "tbFullBtn", "ZuScreenShotTool", "Fullscreen");
            button(w->toolBar(), "tbCancelButton", "ZuScreenShotTool", "Cancel");
            button(w->toolBar(), "tbOkButton", "ZuScreenShotTool", "Insert");
            shown = w;
        } else {
            ZuScreenShotSave *saved = ZuScreenShotSave::instance();
            // The signal alone opens the window with its link; no picture needs to exist at that
            // path.
            emit saved->signalsSuccess(m_data.filePath(QStringLiteral("shot.png")));
            QVERIFY(QTest::qWaitForWindowExposed(saved));
            label(saved, "labSuccessText", "ZuScreenShotSave", "AlreadySave");
            label(saved, "labMessage", "ZuScreenShotSave", "OpenFileDir");
            shown = saved;
        }
        // A QVERIFY that fails inside a lambda leaves only the lambda, so the test has to look for
        // the failure itself before going on.
        if (QTest::currentTestFailed())
            return;
        const auto shoot = [&](const char *language) {
            QVERIFY(shown->grab().save(QStringLiteral(ZU_TEST_ARTEFACTS "/languagelive-screenshot-%1-%2.png")
                                           .arg(window, QLatin1String(language))));
        };
        languageswitch::switchAndVerify(probes, catalogueDir, [&] { shoot("zh_CN"); });
        if (QTest::currentTestFailed())
            return;
        // Lets the event loop run, so that repaints still waiting after the last switch are done
        // before the picture is taken.
        QTest::qWait(200);
        shoot("en_US");
        // The "saved" window is shared and would otherwise stay open over later tests; the overlay
        // is deleted in cleanup() anyway.
        shown->hide();
    }

    // Buttons side by side draw their names at one size in each language, the size the longest name needs:
    // the start window's two (whichever way its back button reads) and the overlay tool bar's three.
    void neighbourNamesAlike_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("back"); // the back button as the room window's state names it
        for (const char *language : { "zh_CN", "en_US", "ja_JP" }) {
            for (const char *back : { "Back Desktop", "Back Meeting" })
                QTest::addRow("%s, %s", language, back) << language << back;
        }
    }
    void neighbourNamesAlike()
    {
        QFETCH(QString, language);
        QFETCH(QString, back);
        QTranslator catalogue;
        QVERIFY(catalogue.load(QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_") + language + QStringLiteral(".qm")));
        // Installed before the two windows are built, so they take their texts from this language
        // from the start.
        QCoreApplication::installTranslator(&catalogue);
        // Takes the catalogue out again on every way out of the test, a failed check included.
        // Declared after the catalogue, it runs while that object still exists.
        const auto removed = qScopeGuard([&catalogue] { QCoreApplication::removeTranslator(&catalogue); });
        ZuScreenShotSelect select;
        select.setBackText(QCoreApplication::translate("ZuScreenShotImpl", back.toLatin1().constData()));
        ZuScreenShotTool bar;
        QStringList faults;
        // Collects the pixel size of each button's drawn name in a set, so more than one entry
        // means that neighbours differ. Faults are gathered and not checked at once, so one run
        // reports both windows.
        const auto alike = [&faults](QWidget *root, const QStringList &names) {
            QStringList drawn;
            QSet<int> sizes;
            for (const QString &name : names) {
                auto *button = root->findChild<QToolButton *>(name);
                const QList<textsweep::DrawnText> texts = button ? textsweep::drawnTexts(button) : QList<textsweep::DrawnText>();
                // A missing button also ends here, since it counts as having drawn no text.
                if (texts.size() != 1) {
                    faults << name + QStringLiteral(": no name drawn");
                    continue;
                }
                sizes.insert(texts.first().font.pixelSize());
                drawn << QStringLiteral("\"%1\" at %2 px").arg(texts.first().text).arg(texts.first().font.pixelSize());
            }
            if (sizes.size() > 1)
                faults << drawn.join(QStringLiteral(", "));
        };
        alike(&select, { QStringLiteral("tbBegin"), QStringLiteral("tbBack") });
        alike(&bar, { QStringLiteral("tbFullBtn"), QStringLiteral("tbCancelButton"), QStringLiteral("tbOkButton") });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The real path: a pattern window on the X screen, the overlay grabs the screen, Insert over the window.
    void insertOverPatternWindowSavesItsPixels()
    {
        const QImage pattern = patternImage(120, 80);
        PatternWindow window(pattern);
        window.move(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The real place is asked for, because a window manager need not put the window exactly
        // where move() wanted it.
        const QPoint origin = window.mapToGlobal(QPoint(0, 0));
        // Exposed is not yet drawn on the screen: a loaded machine paints it later.
        const auto onScreen = [&] {
            // Window 0 stands for the whole screen, so this reads what is really visible at that
            // spot, and not what the window would draw.
            return QGuiApplication::primaryScreen()
                       ->grabWindow(0, origin.x(), origin.y(), pattern.width(), pattern.height())
                       .toImage()
                       .convertToFormat(QImage::Format_RGB32)
                == pattern;
        };
        QVERIFY(QTest::qWaitFor(onScreen, 10000));

        // Built directly and not by overlay(), which would hand it a made-up grab; here
        // grabAndShow() takes the picture from the screen.
        m_overlay.reset(new ZuScreenshotWidget(nullptr, new ZuScreenShotTool));
        ZuScreenshotWidget *w = m_overlay.get();
        w->grabAndShow();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The overlay has its own origin, so the window's screen position is converted before the
        // drag.
        const QPoint o = w->mapFromGlobal(origin);
        // The end point is included, so 119 and 79 select exactly the 120 x 80 pixels of the
        // window.
        drag(w, o, o + QPoint(119, 79));
        w->repaint();
        w->grab().save(ZU_TEST_ARTEFACTS "/screenshot-overlay.png");
        QSignalSpy success(w, &ZuScreenshotWidget::signalsSuccess);
        QTest::mouseClick(okButton(), Qt::LeftButton);
        QCOMPARE(success.count(), 1);
        // Equality of the whole picture shows that the place, the size and the colours survived
        // the way from screen to file, and that the overlay's own drawing did not get into it.
        QCOMPARE(QImage(success.first().first().toString()).convertToFormat(QImage::Format_RGB32), pattern);
    }
};

// Widgets, pixmaps and screen grabs need a full QApplication, which this macro creates before it
// runs the tests.
QTEST_MAIN(TestScreenshotOverlay)
#include "tst_screenshotoverlay.moc"
