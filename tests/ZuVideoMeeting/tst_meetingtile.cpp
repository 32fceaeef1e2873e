// The meeting tile, grid and share strip on their own, on an X server at 1920 x 1080: the page rules of
// the camera and main pictures, the buttons a master and a member see, the corner picture and the swap,
// grid sizes and full view, tiles moving to the strip and back with frames following them, and
// screenshots of each view.
#include "meetingreference.h"
#include "textsweep.h"

#include "convertthread.h"
#include "meetingcontrol.h"
#include "zumaingridlayout.h"
#include "zusharevlayout.h"
#include "zuvideoitemwidget.h"

#include "usersession.h"
#include "zuimagebutton.h"
#include "zuuihelper.h"

#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <climits>

namespace {

// The room area and the full view share this 16:9 size, so the sizes expected below are taken from
// it: half a side is 800 x 450.
constexpr int kW = 1600;
constexpr int kH = 900;

// The parameters go video on, video muted, audio on, audio muted, while the constructor takes both
// "on" flags before both "muted" ones. They are all bool, so a mix-up would compile without a
// word.
Sdk::User user(const QString &id, int role, bool videoOn = true, bool videoMuted = false, bool audioOn = true,
    bool audioMuted = false)
{
    return Sdk::User(id, role, QStringLiteral("Name %1").arg(id), videoOn, audioOn, videoMuted, audioMuted, false,
        false, true);
}

// Replaces this process's own user in the shared session with "me", role 1 for the master and 2
// for a member. The setting outlives the test that made it.
void beMaster(bool master) { UserSession::getInstance()->setUser(user("me", master ? 1 : 2)); }

// A frame with a diagonal gradient in luma and colour bands in chroma, so a screenshot shows it.
QByteArray colourFrame(int width, int height, int shift)
{
    QByteArray frame(int(ConvertThread::frameBytes(width, height)), Qt::Uninitialized);
    // At 320 x 180 with no shift, luma runs from 40 at the top left to 40 + 498 * 160 / 500 = 199
    // at the bottom right. A shift lifts the whole ramp; the 90 used for a screenshot ends at 228,
    // still within a byte.
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j)
            frame[i * width + j] = char(40 + ((i + j + shift) * 160) / (width + height));
    }
    const int luma = width * height;
    // Whatever follows the width * height luma bytes is chroma, kept between 28 and 227 by the
    // remainder. A shift of 1 moves it by 40, so a shift of 5 wraps round to the chroma of shift 0
    // and differs in luma alone. The fallback divisor of 1 covers widths below 2.
    for (int k = luma; k < frame.size(); ++k)
        frame[k] = char(((k - luma) * 3 / (width / 2 ? width / 2 : 1) + shift * 40) % 200 + 28);
    return frame;
}

// Searches the whole tree under the tile by object name and gives null when nothing matches.
// Callers dereference the result at once, so the tile's object names are part of what these tests
// depend on.
ZuImageButton *button(ZuVideoItemWidget &tile, const char *name)
{
    return tile.findChild<ZuImageButton *>(QLatin1String(name));
}

// The folder comes from the build as a string macro. mkpath also succeeds when the folder is
// already there, so it can run for every picture.
QString artefact(const QString &name)
{
    const QString dir = QStringLiteral(ZU_TEST_ARTEFACTS);
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// Keeps the order of the tiles, so one comparison checks both who has a tile and in which place.
QStringList ids(const QList<ZuVideoItemWidget *> &tiles)
{
    QStringList list;
    for (ZuVideoItemWidget *tile : tiles)
        list << tile->user().userId();
    return list;
}

// The room's main area as the room window gives it: the grid, with the strip laid over it.
struct Area
{
    QWidget widget;
    // Both layouts start without a parent; addLayout in the constructor hands them to the cell
    // layout, and so to the widget. They go when the widget goes and must not be deleted by hand.
    ZuMainGridLayout *grid = new ZuMainGridLayout;
    ZuShareVLayout *strip = new ZuShareVLayout;
    Area()
    {
        auto *cell = new QGridLayout(&widget);
        // Without this the style's default margins would shrink the grid, and a lone tile would
        // not measure 1600 x 900.
        cell->setContentsMargins(0, 0, 0, 0);
        cell->addLayout(grid, 0, 0);
        // The same cell as the grid, so the two overlap instead of sharing the space; that is why
        // the strip is hidden until a test moves tiles into it.
        cell->addLayout(strip, 0, 0);
        strip->setStripVisible(false);
        widget.setObjectName(QStringLiteral("MeetingArea"));
        widget.setAttribute(Qt::WA_StyledBackground);
        // The selector names this one widget, so the dark background does not cascade into the
        // tiles and change the colours the screenshots are checked for.
        widget.setStyleSheet(QStringLiteral("QWidget#MeetingArea{background: #1C1F2E;}"));
        widget.setFixedSize(kW, kH);
        widget.move(0, 0);
        widget.show();
    }
    // Pending events run first, so that queued layout and frame updates are in the picture. The
    // grab renders the widget and its children itself instead of reading the screen.
    QImage shot()
    {
        QCoreApplication::processEvents();
        return widget.grab().toImage();
    }
};

} // namespace

// Qt Test runs the slots in the order declared here, and a slot ending in _data fills the table
// for the one it is named after. Tiles are made afresh in the tests, but the session user, the
// meeting model and the sizes from initTestCase are shared by the whole process.
class tst_MeetingTile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstFrameTurnsThePageOnce();
    void cameraStates_data();
    void cameraStates();
    void buttonsByRole_data();
    void buttonsByRole();
    void ownTileChangesNothing();
    void selectionBorder();
    void cornerPicture_data();
    void cornerPicture();
    void swapAndLeavingSecondMode();
    void releasedTileDropsFrames();
    void gridSizes();
    void fullViewAndRemoval();
    void shareStripKeepsOrder();
    void stripCollapses();
    void screenshots();
    void texts_data();
    void texts();
    void namesOnOneLine_data();
    void namesOnOneLine();
};

void tst_MeetingTile::initTestCase()
{
    // These three settings are process-wide, and later expectations are worked out from them: the
    // full view size, the 320 x 180 strip tile and the 60 px task bar that the corner picture
    // keeps clear of.
    ZuUIHelper::set16Ratio9WidgetSize(kW, kH);
    ZuUIHelper::setVideoItemSize(320, 180);
    ZuUIHelper::setTaskBarInfo(Qt::AlignBottom, kW, 60);
    beMaster(true);
}

// The switch to the picture page is a one-time action: setting or updating a user with video on
// arms it, and the next good frame spends it. The picture and the page change arrive through the
// event loop, hence the waits.
void tst_MeetingTile::firstFrameTurnsThePageOnce()
{
    ZuVideoItemWidget tile;
    tile.resize(640, 360);
    tile.setUser(user("a", 2));
    QCOMPARE(tile.cameraPage(), 0);
    QCOMPARE(tile.mainPage(), 1);
    tile.setYuvData(320, 180, colourFrame(320, 180, 0));
    QTRY_COMPARE_WITH_TIMEOUT(tile.cameraPage(), 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!tile.cameraImage().isNull(), 30000);
    const QByteArray frame = colourFrame(320, 180, 3);
    QCOMPARE(tile.cameraImage(), meetingReference(320, 180, colourFrame(320, 180, 0)));
    // Put back by hand: no later frame queues another switch until the rule arms again.
    tile.findChild<QStackedWidget *>(QStringLiteral("StackCamera"))->setCurrentIndex(0);
    tile.setYuvData(320, 180, frame);
    // Waiting for the new picture proves that this frame went all the way through. Page 0 after
    // that means the frame left the page alone, not that it is still on its way.
    QTRY_COMPARE_WITH_TIMEOUT(tile.cameraImage(), meetingReference(320, 180, frame), 30000);
    QCoreApplication::processEvents();
    QCOMPARE(tile.cameraPage(), 0);
    tile.updateUser(user("a", 2)); // video on: armed again
    tile.setYuvData(320, 180, frame);
    QTRY_COMPARE_WITH_TIMEOUT(tile.cameraPage(), 1, 30000);
    // A frame shorter than its size asks for reaches no conversion and turns nothing.
    ZuVideoItemWidget fresh;
    fresh.setUser(user("b", 2));
    // A 320 x 180 frame takes 320 * 180 * 3 / 2 = 86400 bytes, so this one is a single byte short.
    fresh.setYuvData(320, 180, frame.left(86399));
    // Here the bytes are enough but the width is zero, which must be turned away as well.
    fresh.setYuvData(0, 180, frame);
    QCoreApplication::processEvents();
    QCOMPARE(fresh.cameraPage(), 0);
}

void tst_MeetingTile::cameraStates_data()
{
    QTest::addColumn<bool>("videoOn");
    QTest::addColumn<bool>("videoMuted");
    QTest::addColumn<bool>("audioOn");
    QTest::addColumn<bool>("audioMuted");
    QTest::addColumn<QString>("cameraIcon");
    QTest::addColumn<QString>("micIcon");
    QTest::addColumn<int>("cameraPage");
    // Muted wins over on: the camera counts as on, yet the tile shows the muted icon and goes back
    // to page 0.
    QTest::newRow("muted camera, camera on") << true << true << true << false << "videoMute" << "micOpen" << 0;
    QTest::newRow("camera off, microphone off") << false << false << false << false << "videoClose" << "micClose" << 0;
    // The microphone's state must not touch the camera page, so the picture stays up.
    QTest::newRow("microphone muted") << true << false << true << true << "videoOpen" << "micMute" << 1;
}

void tst_MeetingTile::cameraStates()
{
    QFETCH(bool, videoOn);
    QFETCH(bool, videoMuted);
    QFETCH(bool, audioOn);
    QFETCH(bool, audioMuted);
    QFETCH(QString, cameraIcon);
    QFETCH(QString, micIcon);
    QFETCH(int, cameraPage);
    ZuVideoItemWidget tile;
    tile.setUser(user("a", 2));
    // A first frame brings the tile to page 1, so that a 0 found later can only come from the
    // update and not from the starting state.
    tile.setYuvData(64, 36, colourFrame(64, 36, 0));
    QTRY_COMPARE_WITH_TIMEOUT(tile.cameraPage(), 1, 30000);
    tile.updateUser(user("a", 2, videoOn, videoMuted, audioOn, audioMuted));
    tile.setYuvData(64, 36, colourFrame(64, 36, 1)); // after the update: nothing armed unless video is on
    QCoreApplication::processEvents();
    QTRY_COMPARE_WITH_TIMEOUT(tile.cameraPage(), cameraPage, 30000);
    // The icon in use is read from the path in the button's style sheet; a failure prints the
    // whole sheet.
    QVERIFY2(button(tile, "ButtonVideo")->styleSheet().contains(":/images/" + cameraIcon + ".svg"),
        qPrintable(button(tile, "ButtonVideo")->styleSheet()));
    QVERIFY(button(tile, "ButtonMic")->styleSheet().contains(":/images/" + micIcon + ".svg"));
}

// The buttons are enabled when the viewer is the master or the tile is the viewer's own. The host
// icon depends on the role of the tile's user instead, so a member sees it on the master's tile.
void tst_MeetingTile::buttonsByRole_data()
{
    QTest::addColumn<bool>("master");
    QTest::addColumn<QString>("tileUser");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("hostIcon");
    QTest::newRow("master, a member's tile") << true << "a" << true << false;
    QTest::newRow("member, another member's tile") << false << "a" << false << false;
    QTest::newRow("member, the master's tile") << false << "t" << false << true;
    QTest::newRow("member, its own tile") << false << "me" << true << false;
}

void tst_MeetingTile::buttonsByRole()
{
    QFETCH(bool, master);
    QFETCH(QString, tileUser);
    QFETCH(bool, enabled);
    QFETCH(bool, hostIcon);
    // The role is set before the tile is given its user, because the state of the buttons depends
    // on who is looking.
    beMaster(master);
    ZuVideoItemWidget tile;
    tile.setUser(user(tileUser, tileUser == "t" ? 1 : 2));
    // isVisible is false for any child of a window that is not shown, so the search for the badge
    // below needs this.
    tile.show();
    QCOMPARE(button(tile, "ButtonVideo")->isEnabled(), enabled);
    QCOMPARE(button(tile, "ButtonMic")->isEnabled(), enabled);
    QCOMPARE(tile.findChildren<QWidget *>().count() > 0, true);
    bool hostShown = false;
    for (QWidget *w : tile.findChildren<QWidget *>()) {
        // The class is matched by its name, and the width of 24 picks out the host badge among
        // labels of that class.
        if (w->metaObject()->className() == QByteArray("ZuImageLabel") && w->isVisible() && w->width() == 24)
            hostShown = true;
    }
    QCOMPARE(hostShown, hostIcon);
    // Puts the shared session back to the master that initTestCase set up.
    beMaster(true);
}

// A click on one's own tile only asks for the change: the signals go out, while icon and user stay
// as they were. A click by the master on another's tile works the other way round, changing the
// tile at once without an openVideo signal.
void tst_MeetingTile::ownTileChangesNothing()
{
    beMaster(true);
    ZuVideoItemWidget own;
    own.setUser(UserSession::getInstance()->self());
    QSignalSpy opened(MeetingControl::getInstance(), &MeetingControl::openVideo);
    QSignalSpy openedAudio(MeetingControl::getInstance(), &MeetingControl::openAudio);
    const QString before = button(own, "ButtonVideo")->styleSheet();
    button(own, "ButtonVideo")->click();
    button(own, "ButtonMic")->click();
    QCOMPARE(opened.size(), 1);
    QCOMPARE(openedAudio.size(), 1);
    QCOMPARE(button(own, "ButtonVideo")->styleSheet(), before);
    QCOMPARE(own.user().videoMuted, false);
    // Another user's tile: the master's click mutes it here at once.
    ZuVideoItemWidget other;
    other.setUser(user("a", 2));
    button(other, "ButtonVideo")->click();
    QVERIFY(other.user().videoMuted);
    QVERIFY(button(other, "ButtonVideo")->styleSheet().contains("videoMute"));
    // Still the one signal from the own tile: the click on the other tile added none.
    QCOMPARE(opened.size(), 1);
}

// Three border colours are in play. A tile that was selected and then let go gets #3A6476, not the
// #3A3A3A it started with, and loses its buttons until it is selected again.
void tst_MeetingTile::selectionBorder()
{
    ZuVideoItemWidget tile;
    tile.setUser(user("a", 2));
    tile.show();
    auto *frame = tile.findChild<QWidget *>(QStringLiteral("WidgetBorder"));
    QCOMPARE(frame->styleSheet(), QStringLiteral("QWidget#WidgetBorder{border: 1px solid #3A3A3A}"));
    // No name is given, so this takes the first push button directly under the tile. The search
    // stays off deeper levels, where the camera and microphone buttons could match too; the
    // checkable test confirms the find.
    auto *border = tile.findChild<QPushButton *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(border && border->isCheckable());
    border->setChecked(true);
    QCOMPARE(frame->styleSheet(), QStringLiteral("QWidget#WidgetBorder{border: 1px solid #DE6F6F}"));
    QVERIFY(button(tile, "ButtonVideo")->isVisible());
    border->setChecked(false);
    QCOMPARE(frame->styleSheet(), QStringLiteral("QWidget#WidgetBorder{border: 1px solid #3A6476}"));
    QVERIFY(!button(tile, "ButtonVideo")->isVisible());
}

void tst_MeetingTile::cornerPicture_data()
{
    QTest::addColumn<QSize>("tileSize");
    QTest::addColumn<bool>("full");
    QTest::addColumn<QRect>("corner");
    // 1000 / 5.29 = 189.04, 560 / 5.29 = 105.86; margin 8 and half the 60 px task bar.
    QTest::newRow("1000 x 560 normal") << QSize(1000, 560) << false << QRect(1000 - 8 - 189, 560 - 30 - 8 - 106, 189, 106);
    // 1600 / 5.29 = 302.46 and 900 / 5.29 = 170.13, giving 302 x 170. Full view doubles the margin
    // to 16 and keeps clear of the whole 60 px bar, which puts the corner at x 1282, y 654.
    QTest::newRow("full view") << QSize(kW, kH) << true << QRect(kW - 16 - 302, kH - 60 - 16 - 170, 302, 170);
}

void tst_MeetingTile::cornerPicture()
{
    QFETCH(QSize, tileSize);
    QFETCH(bool, full);
    QFETCH(QRect, corner);
    ZuVideoItemWidget tile;
    tile.setUser(user("a", 2));
    tile.setFixedSize(tileSize);
    tile.show();
    if (full)
        tile.setFullScreen(true);
    tile.setSecondMode(true);
    // Full view takes its size from the shared helper, overriding the fixed size given above;
    // otherwise the second mode must leave the tile's size alone.
    QCOMPARE(tile.size(), QSize(full ? QSize(kW, kH) : tileSize));
    QCOMPARE(tile.cameraGeometry(), corner);
    QCOMPARE(button(tile, "ButtonSwitch")->size(), full ? QSize(60, 60) : QSize(30, 30));
    QVERIFY(button(tile, "ButtonSwitch")->isVisible());
}

// The two streams have different sizes, 64 x 36 for the camera and 128 x 72 for the screen, so the
// size of a picture tells which stream fed it before and after the swap.
void tst_MeetingTile::swapAndLeavingSecondMode()
{
    ZuVideoItemWidget tile;
    tile.setUser(user("a", 2));
    tile.setFixedSize(1000, 560);
    tile.show();
    tile.setSecondMode(true);
    const QByteArray camera = colourFrame(64, 36, 0);
    const QByteArray screen = colourFrame(128, 72, 5);
    tile.setYuvData(64, 36, camera);
    tile.setSecondYuvData(128, 72, screen);
    QTRY_COMPARE_WITH_TIMEOUT(tile.cameraImage().size(), QSize(64, 36), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(tile.mainImage().size(), QSize(128, 72), 30000);
    button(tile, "ButtonSwitch")->click();
    QVERIFY(!tile.isCameraFirst());
    QCOMPARE(tile.cameraPage(), 1);
    tile.setYuvData(64, 36, camera); // the camera now feeds the main picture
    tile.setSecondYuvData(128, 72, screen);
    QTRY_COMPARE_WITH_TIMEOUT(tile.mainImage().size(), QSize(64, 36), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(tile.cameraImage().size(), QSize(128, 72), 30000);
    // Leaving the second mode while swapped must also undo the swap; otherwise camera frames would
    // go on feeding the main picture.
    tile.setSecondMode(false);
    QVERIFY(tile.isCameraFirst());
    QVERIFY(!button(tile, "ButtonSwitch")->isVisible());
    QCOMPARE(tile.cameraGeometry(), QRect(0, 0, 1000, 560));
    // A shift not used before in this test, so a match proves the new frame reached the camera
    // picture.
    tile.setYuvData(64, 36, colourFrame(64, 36, 2));
    QTRY_COMPARE_WITH_TIMEOUT(tile.cameraImage(), meetingReference(64, 36, colourFrame(64, 36, 2)), 30000);
}

// A released tile lives on until the event loop deletes it, and frames that come in between must
// leave no picture. The tile deletes itself, so the test does not; the QPointer turns null when
// that happens.
void tst_MeetingTile::releasedTileDropsFrames()
{
    auto *tile = new ZuVideoItemWidget;
    tile->setUser(user("a", 2));
    QPointer<ZuVideoItemWidget> alive(tile);
    tile->release();
    tile->setYuvData(64, 36, colourFrame(64, 36, 0));
    QVERIFY(tile->cameraImage().isNull());
    QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), 30000);
}

// A lone tile fills the area and hides its full-screen button, having nothing to gain from it.
// From the second user on, tiles take half the width and height, and removing users down to one
// must bring the first state back.
void tst_MeetingTile::gridSizes()
{
    Area area;
    area.grid->addUser(user("a", 2));
    QCOMPARE(area.grid->tiles().first()->size(), QSize(kW, kH));
    // isVisibleTo asks whether the button would show if the tile did, so the answer does not
    // depend on the layout having shown the tile yet.
    QVERIFY(!button(*area.grid->tiles().first(), "ButtonFullScreen")->isVisibleTo(area.grid->tiles().first()));
    area.grid->addUser(user("b", 2));
    for (ZuVideoItemWidget *tile : area.grid->tiles()) {
        QCOMPARE(tile->size(), QSize(kW / 2, kH / 2));
        QVERIFY(button(*tile, "ButtonFullScreen")->isVisibleTo(tile));
    }
    area.grid->addUser(user("c", 2));
    area.grid->addUser(user("d", 2));
    // Positions are set when the layout runs from the event loop, so this one is waited for; the
    // fourth tile belongs at (800, 450).
    QTRY_COMPARE_WITH_TIMEOUT(area.grid->tiles().at(3)->pos(), QPoint(kW / 2, kH / 2), 30000); // two rows of two
    area.grid->removeUser(user("c", 2));
    area.grid->removeUser(user("d", 2));
    area.grid->removeUser(user("b", 2));
    QCOMPARE(ids(area.grid->tiles()), QStringList({ "a" }));
    QCOMPARE(area.grid->tiles().first()->size(), QSize(kW, kH));
    QVERIFY(!button(*area.grid->tiles().first(), "ButtonFullScreen")->isVisibleTo(area.grid->tiles().first()));
    area.grid->removeUser(user("nobody", 2)); // no tile: nothing happens
    area.grid->updateUser(user("nobody", 2));
    area.grid->showFrame(QStringLiteral("nobody"), 64, 36, colourFrame(64, 36, 0));
    QCOMPARE(area.grid->tiles().size(), 1);
}

void tst_MeetingTile::fullViewAndRemoval()
{
    Area area;
    for (const char *id : { "a", "b", "c" })
        area.grid->addUser(user(id, 2));
    QCoreApplication::processEvents(); // the layout shows its new widgets from the event loop
    ZuVideoItemWidget *b = area.grid->tiles().at(1);
    b->setFullScreen(true);
    QCOMPARE(b->size(), QSize(kW, kH));
    QVERIFY(!area.grid->tiles().at(0)->isVisible());
    QVERIFY(!area.grid->tiles().at(2)->isVisible());
    QVERIFY(button(*b, "ButtonRestore")->isVisible());
    b->setFullScreen(false);
    QCOMPARE(b->size(), QSize(kW / 2, kH / 2));
    QVERIFY(area.grid->tiles().at(0)->isVisible());
    b->setFullScreen(true);
    // The tile leaves while it fills the area and the others are hidden. Removal has to end the
    // full view too, or the two remaining tiles would stay invisible.
    area.grid->removeUser(user("b", 2));
    QCOMPARE(ids(area.grid->tiles()), QStringList({ "a", "c" }));
    for (ZuVideoItemWidget *tile : area.grid->tiles())
        QVERIFY(tile->isVisible());
}

// Sharing moves the tiles to the strip and back in the same order; frames follow them, while a
// second-stream frame still goes to the grid and finds no tile there.
void tst_MeetingTile::shareStripKeepsOrder()
{
    Area area;
    // The second user is named before any tile exists; the grid must remember it and put b into
    // second mode when b is added.
    area.grid->setSecondUser(QStringLiteral("b"));
    area.grid->setSecondActive(true);
    for (const char *id : { "a", "b", "c" })
        area.grid->addUser(user(id, 2));
    QVERIFY(area.grid->tiles().at(1)->isSecondMode());
    // Makes the move harder: a tile in full view must drop it on the way to the strip and take the
    // strip's size like the rest.
    area.grid->tiles().at(2)->setFullScreen(true);
    area.strip->addWidgets(area.grid->takeWidgets());
    area.strip->setStripVisible(true);
    QVERIFY(area.grid->tiles().isEmpty());
    QCOMPARE(ids(area.strip->tiles()), QStringList({ "a", "b", "c" }));
    for (ZuVideoItemWidget *tile : area.strip->tiles()) {
        QCOMPARE(tile->size(), QSize(320, 180));
        QVERIFY(!tile->isFullScreen());
        QVERIFY(tile->isVisible());
    }
    ZuVideoItemWidget *a = area.strip->tiles().at(0);
    ZuVideoItemWidget *b = area.strip->tiles().at(1);
    area.strip->showFrame(QStringLiteral("a"), 64, 36, colourFrame(64, 36, 0));
    QTRY_COMPARE_WITH_TIMEOUT(a->cameraImage().size(), QSize(64, 36), 30000);
    area.grid->showFrame(QStringLiteral("a"), 48, 36, colourFrame(48, 36, 0)); // the grid has no tile now
    area.grid->showSecondFrame(128, 72, colourFrame(128, 72, 0));
    // With no tiles in the grid this must do nothing to b, which keeps its mode while in the
    // strip.
    area.grid->setSecondActive(true);
    area.strip->showFrame(QStringLiteral("a"), 32, 18, colourFrame(32, 18, 0)); // fences the ones above
    QTRY_COMPARE_WITH_TIMEOUT(a->cameraImage().size(), QSize(32, 18), 30000);
    QVERIFY(b->mainImage().isNull());
    QVERIFY(b->isSecondMode());

    area.grid->addWidgets(area.strip->takeWidgets());
    area.strip->setStripVisible(false);
    QCOMPARE(ids(area.grid->tiles()), QStringList({ "a", "b", "c" }));
    QVERIFY(area.strip->tiles().isEmpty());
    QVERIFY(area.grid->tiles().at(1)->isSecondMode()); // the mode travelled with it
    QCOMPARE(area.grid->tiles().at(0)->size(), QSize(kW / 2, kH / 2));
    // The grid still knows b as its second user, so the same kind of frame that found no tile
    // before now reaches b's main picture.
    area.grid->showSecondFrame(128, 72, colourFrame(128, 72, 0));
    QTRY_COMPARE_WITH_TIMEOUT(area.grid->tiles().at(1)->mainImage().size(), QSize(128, 72), 30000);
}

void tst_MeetingTile::stripCollapses()
{
    Area area;
    area.strip->setStripVisible(true);
    // Made after the strip is shown, so the two signals counted below come from the two clicks
    // alone. Their argument is the new visibility of the background.
    QSignalSpy visible(area.strip, &ZuShareVLayout::sigBGWidgetIsVisible);
    area.strip->collapseButton()->click();
    QVERIFY(!area.strip->background()->isVisible());
    QVERIFY(area.strip->collapseButton()->styleSheet().contains(":/images/down.svg"));
    area.strip->collapseButton()->click();
    QVERIFY(area.strip->background()->isVisible());
    QCOMPARE(visible.size(), 2);
    QCOMPARE(visible.at(0).at(0).toBool(), false);
    QCOMPARE(visible.at(1).at(0).toBool(), true);
}

void tst_MeetingTile::screenshots()
{
    Area area;
    area.grid->addUser(user("t", 1));
    QTRY_VERIFY(area.grid->tiles().first()->isVisible());
    QImage shot = area.shot();
    QCOMPARE(shot.pixelColor(kW / 4, kH / 4), QColor(QStringLiteral("#2E3249"))); // the no-picture page
    QVERIFY(shot.save(artefact("meeting-one-tile.png")));

    area.grid->addUser(user("a", 2));
    area.grid->showFrame(QStringLiteral("a"), 320, 180, colourFrame(320, 180, 0));
    QTRY_COMPARE_WITH_TIMEOUT(area.grid->tiles().at(1)->cameraPage(), 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!area.grid->tiles().at(1)->cameraImage().isNull(), 30000);
    shot = area.shot();
    ZuVideoItemWidget *first = area.grid->tiles().at(0);
    // The middle of the tile's last pixel row, where its 1 px border runs: (400, 449) inside an
    // 800 x 450 tile.
    const QPoint bottom = first->mapTo(&area.widget, QPoint(first->width() / 2, first->height() - 1));
    QCOMPARE(shot.pixelColor(bottom), QColor(QStringLiteral("#3A3A3A"))); // the tile's frame
    QVERIFY(shot.save(artefact("meeting-two-tiles.png")));

    area.grid->addUser(user("b", 2));
    // This user's video is off and no frame is sent for it, so the four-tile picture also shows a
    // tile without a camera image.
    area.grid->addUser(user("c", 2, false));
    area.grid->showFrame(QStringLiteral("b"), 320, 180, colourFrame(320, 180, 90));
    QTRY_VERIFY_WITH_TIMEOUT(!area.grid->tiles().at(2)->cameraImage().isNull(), 30000);
    area.grid->tiles().at(1)->findChild<QPushButton *>(QString(), Qt::FindDirectChildrenOnly)->setChecked(true);
    shot = area.shot();
    ZuVideoItemWidget *selected = area.grid->tiles().at(1);
    const QPoint edge = selected->mapTo(&area.widget, QPoint(selected->width() / 2, selected->height() - 1));
    QCOMPARE(shot.pixelColor(edge), QColor(QStringLiteral("#DE6F6F"))); // selected
    QVERIFY(shot.save(artefact("meeting-four-tiles.png")));

    area.grid->setSecondUser(QStringLiteral("a"));
    area.grid->setSecondActive(true);
    ZuVideoItemWidget *a = area.grid->tiles().at(1);
    // Full view on top of second mode, so the saved picture shows the main and corner pictures at
    // their largest.
    a->setFullScreen(true);
    area.grid->showSecondFrame(640, 360, colourFrame(640, 360, 40));
    area.grid->showFrame(QStringLiteral("a"), 320, 180, colourFrame(320, 180, 0));
    QTRY_VERIFY_WITH_TIMEOUT(!a->mainImage().isNull(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(a->mainPage(), 1, 30000);
    shot = area.shot();
    QVERIFY(shot.save(artefact("meeting-second-mode.png")));
    // The tile goes back among the others before they all move to the strip.
    a->setFullScreen(false);

    area.strip->addWidgets(area.grid->takeWidgets());
    area.strip->setStripVisible(true);
    shot = area.shot();
    QCOMPARE(area.strip->tiles().first()->mapTo(&area.widget, QPoint(0, 0)).y(), 0); // the row on top
    QVERIFY(shot.save(artefact("meeting-share-strip.png")));
}

// The grid of four and the share strip in each language with the program's catalogue: "no picture"
// translated and whole, every name whole where its bar has room, a name past the room elided by width with
// the whole name as its tooltip.
void tst_MeetingTile::texts_data()
{
    QTest::addColumn<textsweep::Language>("language");
    QTest::newRow("Chinese") << textsweep::Language::Chinese;
    QTest::newRow("English") << textsweep::Language::English;
    QTest::newRow("Japanese") << textsweep::Language::Japanese;
}

void tst_MeetingTile::texts()
{
    QFETCH(textsweep::Language, language);
    textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
    QVERIFY(catalogues.loaded());
    beMaster(true);
    const QStringList names { QStringLiteral("Demo Teacher"), QStringLiteral("Demo Student"),
        QStringLiteral("Demo Student Alexandra Catherine Whitfield-Montgomery"), QStringLiteral("Bob") };
    Area area;
    for (int i = 0; i < names.size(); ++i) {
        // Video is off for everyone, which keeps the tiles on the page with the "no picture" text
        // that is to be checked. The first user is the host.
        Sdk::User member = user(QStringLiteral("m%1").arg(i), i == 0 ? 1 : 2, false);
        member.setUserName(names.at(i));
        area.grid->addUser(member);
    }
    QTRY_VERIFY(area.grid->tiles().last()->isVisible());
    textsweep::Options options;
    options.allowed << names;
    QStringList faults;
    // Runs once for the grid and once for the strip, gathering its findings in faults instead of
    // stopping, so that one failure lists the trouble in both views.
    const auto check = [&](const QString &view) {
        QCoreApplication::processEvents();
        QStringList mayElide;
        for (QLabel *label : area.widget.findChildren<QLabel *>()) {
            // An elided label no longer holds the full name as its text, so the tooltip is looked
            // at too; labels with a name in neither place are left to the sweep.
            if (!names.contains(label->text()) && !names.contains(label->toolTip()))
                continue;
            const QString name = names.contains(label->text()) ? label->text() : label->toolTip();
            mayElide << label->objectName();
            // The name has room if it fits the window and also its parent less 80 px: in a parent
            // 320 px wide it may take up to 240.
            const bool fits = label->fontMetrics().horizontalAdvance(name) <= label->window()->width()
                && label->fontMetrics().horizontalAdvance(name) <= label->parentWidget()->width() - 80;
            if (fits && label->text() != name)
                faults << QStringLiteral("%1: \"%2\" shown as \"%3\" with room for it").arg(view, name, label->text());
            if (label->text() != name && label->toolTip() != name)
                faults << QStringLiteral("%1: \"%2\" cut without its tooltip").arg(view, name);
        }
        // Rebuilt for each view, so the sweep accepts elision on the name labels found just now
        // and not on other text.
        options.mayElide = mayElide;
        faults << textsweep::Sweeper(language, options).sweep(&area.widget);
        textsweep::shoot(&area.widget, QStringLiteral("meeting-") + view, language);
    };
    check(QStringLiteral("grid"));
    area.strip->addWidgets(area.grid->takeWidgets());
    area.strip->setStripVisible(true);
    check(QStringLiteral("strip"));
    // Empty entries carry no finding and would make the check below fail without a message.
    faults.removeAll(QString());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void tst_MeetingTile::namesOnOneLine_data()
{
    QTest::addColumn<bool>("strip");
    QTest::newRow("grid") << false;
    QTest::newRow("share strip") << true;
}

// The host's name, after its badge, stands on the same line as every other member's name, in the big tiles
// of the grid (each with its full-screen button) and in the small ones of the share strip (none has one).
void tst_MeetingTile::namesOnOneLine()
{
    QFETCH(bool, strip);
    beMaster(true);
    Area area;
    area.grid->addUser(user("t", 1, false));
    area.grid->addUser(user("a", 2, false));
    area.grid->addUser(user("b", 2, false));
    QTRY_VERIFY(area.grid->tiles().last()->isVisible());
    if (strip) {
        area.strip->addWidgets(area.grid->takeWidgets());
        area.strip->setStripVisible(true);
    }
    const QList<ZuVideoItemWidget *> tiles = strip ? area.strip->tiles() : area.grid->tiles();
    QCOMPARE(tiles.size(), 3);
    QCoreApplication::processEvents();
    // Layout requests still queued for any widget are delivered now, so the labels are measured
    // where they finally stand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QStringList lines;
    // Started at the wrong ends on purpose: the first centre measured replaces both.
    int highest = INT_MAX, lowest = INT_MIN;
    for (ZuVideoItemWidget *tile : tiles) {
        QLabel *name = nullptr;
        for (QLabel *label : tile->findChildren<QLabel *>()) {
            if (label->text() == tile->user().userName())
                name = label;
        }
        QVERIFY(name);
        // Measured from the top of its own tile, so names in different rows of the grid can be
        // compared.
        const int centre = name->mapTo(tile, name->rect().center()).y();
        highest = qMin(highest, centre);
        lowest = qMax(lowest, centre);
        lines << QStringLiteral("%1 at y %2").arg(name->text()).arg(centre);
    }
    // One pixel of difference is allowed for rounding: centres at 160 and 161 pass, 160 and 162 do
    // not.
    QVERIFY2(lowest - highest <= 1, qPrintable(lines.join(QStringLiteral(", "))));
}

QTEST_MAIN(tst_MeetingTile)
#include "tst_meetingtile.moc"
