// The classroom tile on its own: frames that reach the converter and those dropped before it, the
// converted image against sws_scale, the newest pending frame winning, the page, icon and button
// rules, selection by clicks, corner handles, and screenshots at a 1920 x 1080 screen (tiles 320 x 180).
#include "swsreference.h"
#include "textsweep.h"

#include "videocontrol.h"
#include "zuvideoitemwidget.h"

#include "usersession.h"
#include "zuimagebutton.h"
#include "zuimagelabel.h"
#include "zuuihelper.h"

#include <QDir>
#include <QLabel>
#include <QRandomGenerator>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace {

// A whole I420 frame (luma, then chroma planes of the rounded-up half sides) of seeded noise.
QByteArray noiseFrame(int width, int height, quint32 seed)
{
    // An odd side still needs a chroma sample for its last column or row, hence the rounding up: 3
    // x 3 gives 9 + 2 * 2 * 2 = 17 bytes, where width * height * 3 / 2 would give 13.
    const int length = width * height + 2 * ((width + 1) / 2) * ((height + 1) / 2);
    // The buffer may start uninitialized because the loop below writes it from the first byte to
    // the last.
    QByteArray frame(length, Qt::Uninitialized);
    // The same seed gives the same bytes on every run, so a mismatch can be reproduced; different
    // seeds give frames that can be told apart.
    QRandomGenerator random(seed);
    for (int i = 0; i < length; ++i)
        frame[i] = char(random.bounded(256));
    return frame;
}

// The on and muted flags come in pairs here, video first, while the constructor takes both on
// flags before both muted ones, so the arguments change places on the way. The id also serves as
// the name.
Sdk::User user(const QString &id, int role, bool videoOn, bool videoMuted, bool audioOn, bool audioMuted)
{
    return Sdk::User(id, role, id, videoOn, audioOn, videoMuted, audioMuted, false, false, true);
}

// Replaces the session's local user with "me", role 1 for a teacher and 2 for a member. The
// session is shared by all tests of the process, so a test that switches to the member has to
// switch back.
void beTeacher(bool teacher)
{
    UserSession::getInstance()->setUser(user("me", teacher ? 1 : 2, true, false, true, false));
}

// The buttons are told apart by their order among the tile's children: camera first, microphone
// second. Creating them in another order would swap the two helpers. value() gives a null pointer,
// not an assertion, when a button is missing.
ZuImageButton *cameraButton(ZuVideoItemWidget &tile) { return tile.findChildren<ZuImageButton *>().value(0); }
ZuImageButton *micButton(ZuVideoItemWidget &tile) { return tile.findChildren<ZuImageButton *>().value(1); }

QString borderSheet(ZuVideoItemWidget &tile)
{
    return tile.findChild<QWidget *>(QStringLiteral("WidgetBorder"))->styleSheet();
}

// The tile has other image labels too, such as the "no picture" image and the badge, so the corner
// handles are recognised by their 14 x 14 size. Hidden handles are found as well, which lets
// callers check visibility themselves.
QList<ZuImageLabel *> handles(ZuVideoItemWidget &tile)
{
    QList<ZuImageLabel *> found;
    for (ZuImageLabel *label : tile.findChildren<ZuImageLabel *>()) {
        if (label->size() == QSize(14, 14))
            found << label;
    }
    return found;
}

// The directory comes from a macro set by the build. mkpath also creates missing parents and
// succeeds when the directory is already there.
QString artefact(const QString &name)
{
    const QString dir = QStringLiteral(ZU_TEST_ARTEFACTS);
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}

} // namespace

// Qt Test runs the slots in the order of their declaration and calls a slot once per row of its
// _data function. Tests build their own tiles; what they share is the session's local user and the
// tile size, both set in initTestCase.
class tst_VideoTile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void framesBeforeTheConverter_data();
    void framesBeforeTheConverter();
    void conversionMatchesSwscale_data();
    void conversionMatchesSwscale();
    void newestPendingFrameWins();
    void pageFollowsRecordAndFrames_data();
    void pageFollowsRecordAndFrames();
    void iconsFollowTheRecord_data();
    void iconsFollowTheRecord();
    void buttonsByRole_data();
    void buttonsByRole();
    void clicksOnTheButtons();
    void clickOutsideUnchecks();
    void handlesAndBorderWhileFloating();
    void releasedTileDropsFrames();
    void screenshots();
    void texts_data();
    void texts();
};

void tst_VideoTile::initTestCase()
{
    // Fixed pixel positions below rely on this screen. A failure here keeps the other tests from
    // running, since Qt Test stops when initTestCase fails.
    QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1920, 1080));
    ZuUIHelper::setVideoItemSize(320, 180); // the strip tile at a 1920 x 1080 screen
    beTeacher(true);
}

// A frame needs at least the I420 length for its sides: 24 bytes for 4 x 4, so 23 is dropped, and
// 12 for 4 x 2, so 40 passes with its tail unused.
void tst_VideoTile::framesBeforeTheConverter_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("converted");
    QTest::newRow("whole, even sides") << 4 << 4 << 24 << true;
    QTest::newRow("whole, odd sides") << 3 << 3 << 17 << true;
    QTest::newRow("longer than whole") << 4 << 2 << 40 << true;
    QTest::newRow("8192 wide") << 8192 << 2 << 8192 * 2 + 2 * 4096 << true;
    // The usual shortcut falls short on odd sides: 321 * 181 * 3 / 2 is 87151, but the planes need
    // 58101 + 2 * 161 * 91 = 87403 bytes, 252 more.
    QTest::newRow("odd sides, w x h x 3 / 2") << 321 << 181 << 87151 << false;
    QTest::newRow("one byte short") << 4 << 4 << 23 << false;
    QTest::newRow("empty") << 320 << 180 << 0 << false;
    // A length check alone would let this row and the next pass: the formula gives 0 and a
    // negative number for these sides, and 1000 bytes exceed both. The sides need a check of their
    // own.
    QTest::newRow("zero width") << 0 << 180 << 1000 << false;
    QTest::newRow("negative height") << 4 << -4 << 1000 << false;
    // This row and the next carry all the bytes their sides call for, so nothing but the limit of
    // 8192 a side can drop them.
    QTest::newRow("wider than 8192") << 8193 << 2 << 8193 * 2 + 2 * 4097 << false;
    QTest::newRow("taller than 8192") << 2 << 8193 << 2 * 8193 + 2 * 4097 << false;
}

// A dropped frame never reaches the converter: the next whole frame is the first image, and the
// "no picture" page stays until then.
void tst_VideoTile::framesBeforeTheConverter()
{
    // The page is read after one pass of the event loop, without waiting for the conversion, so an
    // accepted frame has to turn the page by itself.
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, length);
    QFETCH(bool, converted);
    ZuVideoItemWidget tile;
    tile.setYuvData(width, height, QByteArray(length, char(0x80)));
    QCoreApplication::processEvents();
    QCOMPARE(tile.currentPage(), converted ? 1 : 0);
    // No row uses 2 x 2, so an image of that size can only come from this marker, which is 4 + 2 =
    // 6 bytes long.
    const QByteArray marker = noiseFrame(2, 2, 1);
    tile.setYuvData(2, 2, marker);
    // Conversion finishes later, so the image is polled for. In the converted rows the row's own
    // image may show up first, which the polling tolerates.
    QTRY_VERIFY_WITH_TIMEOUT(tile.currentImage().size() == QSize(2, 2), 30000);
    if (!converted)
        QVERIFY(sameBytes(tile.currentImage(), swsReference(2, 2, marker)));
}

// Even and odd sides are both covered: 17 x 9 has chroma planes of 9 x 5, where the last column
// and row of samples serve a single luma column and row.
void tst_VideoTile::conversionMatchesSwscale_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("2 x 2") << QSize(2, 2);
    QTest::newRow("17 x 9") << QSize(17, 9);
    QTest::newRow("320 x 180") << QSize(320, 180);
    QTest::newRow("321 x 181") << QSize(321, 181);
    QTest::newRow("1920 x 1080") << QSize(1920, 1080);
}

void tst_VideoTile::conversionMatchesSwscale()
{
    QFETCH(QSize, size);
    ZuVideoItemWidget tile;
    const QByteArray frame = noiseFrame(size.width(), size.height(), 7);
    tile.setYuvData(size.width(), size.height(), frame);
    // A new tile has a null image, so the first non-null one must stem from the frame just handed
    // over.
    QTRY_VERIFY_WITH_TIMEOUT(!tile.currentImage().isNull(), 30000);
    QCOMPARE(tile.currentImage().size(), size); // at the frame's own size, scaled only when painted
    QVERIFY(sameBytes(tile.currentImage(), swsReference(size.width(), size.height(), frame)));
}

// Frames handed over faster than they are converted replace the pending one: the last is shown.
void tst_VideoTile::newestPendingFrameWins()
{
    // The loop never returns to the event loop, so 40 frames of 3,110,400 bytes pile up on the
    // tile. Earlier ones may still be converted and shown for a while; the test asks that the
    // image settles on the last, seed 139.
    ZuVideoItemWidget tile;
    QByteArray last;
    for (quint32 i = 0; i < 40; ++i) {
        last = noiseFrame(1920, 1080, 100 + i);
        tile.setYuvData(1920, 1080, last);
    }
    // Computed once up front, because the QTRY macro evaluates its expression again on every poll.
    const QImage expected = swsReference(1920, 1080, last);
    QTRY_VERIFY_WITH_TIMEOUT(sameBytes(tile.currentImage(), expected), 30000);
}

// Page 1 needs a frame and page 0 follows a muted or closed record. After such a record frames are
// ignored until the camera is open again, and opening alone does not bring page 1 back.
void tst_VideoTile::pageFollowsRecordAndFrames_data()
{
    QTest::addColumn<QString>("steps"); // open, muted, closed: a record; frame: one frame
    QTest::addColumn<int>("page");
    QTest::newRow("camera open, no frame yet") << "open" << 0;
    QTest::newRow("camera open, then a frame") << "open frame" << 1;
    QTest::newRow("first frame whatever the record") << "closed frame" << 1;
    QTest::newRow("muted after frames") << "open frame muted" << 0;
    QTest::newRow("closed after frames") << "open frame closed" << 0;
    QTest::newRow("frames after muted bring nothing back") << "open frame muted frame" << 0;
    QTest::newRow("open again, then a frame") << "open frame muted open frame" << 1;
    QTest::newRow("open again, no frame yet") << "open frame closed open" << 0;
}

// Traced for "open frame muted open frame": the page goes 0, 1, 0, 0, 1. Dropping the last step
// would leave it at 0.
void tst_VideoTile::pageFollowsRecordAndFrames()
{
    QFETCH(QString, steps);
    QFETCH(int, page);
    ZuVideoItemWidget tile;
    const QByteArray frame = noiseFrame(4, 4, 3);
    for (const QString &step : steps.split(' ')) {
        // Any word but "frame" becomes a record: "open" is on and not muted, "muted" is on and
        // muted, "closed" is off and not muted. The audio flags stay the same throughout, so they
        // cannot influence the page.
        if (step == "frame")
            tile.setYuvData(4, 4, frame);
        else
            tile.updateUser(user("u", 2, step != "closed", step == "muted", true, false));
        // Events run after every step, so whatever a step has queued takes effect before the next
        // one, not after the whole sequence.
        QCoreApplication::processEvents();
    }
    QCOMPARE(tile.currentPage(), page);
}

// Two flags choose among three icons and the muted flag is looked at first: off and muted gives
// the mute icon, off and not muted the closed one.
void tst_VideoTile::iconsFollowTheRecord_data()
{
    QTest::addColumn<bool>("videoOn");
    QTest::addColumn<bool>("videoMuted");
    QTest::addColumn<bool>("audioOn");
    QTest::addColumn<bool>("audioMuted");
    QTest::addColumn<QString>("camera");
    QTest::addColumn<QString>("mic");
    QTest::newRow("both open") << true << false << true << false << "videoOpen"
                               << "micOpen";
    QTest::newRow("both closed") << false << false << false << false << "videoClose"
                                 << "micClose";
    QTest::newRow("muted beats open") << true << true << true << true << "videoMute"
                                      << "micMute";
    QTest::newRow("muted while closed") << false << true << false << true << "videoMute"
                                        << "micMute";
}

void tst_VideoTile::iconsFollowTheRecord()
{
    QFETCH(bool, videoOn);
    QFETCH(bool, videoMuted);
    QFETCH(bool, audioOn);
    QFETCH(bool, audioMuted);
    QFETCH(QString, camera);
    QFETCH(QString, mic);
    ZuVideoItemWidget tile;
    tile.setUser(user("u", 2, videoOn, videoMuted, audioOn, audioMuted));
    // The camera's sheet is compared from its selector up to the image, which pins the transparent
    // background and the missing border too; for the microphone the image is enough.
    QVERIFY(cameraButton(tile)->styleSheet().contains(
        "QPushButton{background:transparent;border: 0px;border-radius:0px;image: url(\":/images/" + camera
        + ".svg\")"));
    QVERIFY(micButton(tile)->styleSheet().contains("url(\":/images/" + mic + ".svg\")"));
    QCOMPARE(cameraButton(tile)->size(), QSize(24, 24));
}

// The rows follow three rules. Buttons are enabled for a teacher or on one's own tile, selection
// makes them visible for a teacher, and the badge depends on the tile's user having role 1,
// whoever is looking. A member's own tile therefore has enabled buttons that stay hidden.
void tst_VideoTile::buttonsByRole_data()
{
    QTest::addColumn<bool>("teacher");
    QTest::addColumn<QString>("tileUser");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("visibleWhenSelected");
    QTest::addColumn<bool>("badge");
    QTest::newRow("teacher, a member's tile") << true << "s" << 2 << true << true << false;
    QTest::newRow("teacher, own tile") << true << "me" << 1 << true << true << true;
    QTest::newRow("member, another member's tile") << false << "s" << 2 << false << false << false;
    QTest::newRow("member, the teacher's tile") << false << "t" << 1 << false << false << true;
    QTest::newRow("member, own tile") << false << "me" << 2 << true << false << false;
}

void tst_VideoTile::buttonsByRole()
{
    QFETCH(bool, teacher);
    QFETCH(QString, tileUser);
    QFETCH(int, role);
    QFETCH(bool, enabled);
    QFETCH(bool, visibleWhenSelected);
    QFETCH(bool, badge);
    // The role is set before the tile gets its user, so the tile meets the right local user from
    // the start.
    beTeacher(teacher);
    ZuVideoItemWidget tile;
    tile.setUser(user(tileUser, role, true, false, true, false));
    tile.show();
    // isVisible() is false for a child whose window is not shown, so without a shown tile the
    // visibility checks after selection could not succeed.
    QVERIFY(QTest::qWaitForWindowExposed(&tile));
    QVERIFY(!cameraButton(tile)->isVisible());
    QCOMPARE(cameraButton(tile)->isEnabled(), enabled);
    QCOMPARE(micButton(tile)->isEnabled(), enabled);
    tile.setChecked(true);
    QCOMPARE(cameraButton(tile)->isVisible(), visibleWhenSelected);
    QCOMPARE(micButton(tile)->isVisible(), visibleWhenSelected);
    QCOMPARE(tile.findChildren<ZuImageLabel *>().value(1)->isVisible(), badge); // after "no picture"
    // Other tests expect a teacher as the local user.
    beTeacher(true);
}

// The teacher's click on a member's camera flips its muted flag at once; on the own tile a click only
// asks for the own camera or microphone.
void tst_VideoTile::clicksOnTheButtons()
{
    // The spies sit on the control, which is shared by the tiles, so the requests of both tiles
    // below are counted in the same two lists.
    VideoControl *control = VideoControl::getInstance();
    QSignalSpy openVideo(control, &VideoControl::openVideo);
    QSignalSpy openAudio(control, &VideoControl::openAudio);
    ZuVideoItemWidget member;
    member.setUser(user("s", 2, true, false, true, false));
    // Shows the buttons without selecting the tile. The clicks go straight to the button widgets,
    // so the tile need not be on the screen.
    member.setButtonsVisible(true);
    QTest::mouseClick(cameraButton(member), Qt::LeftButton);
    QVERIFY(member.user().videoMuted);
    QVERIFY(cameraButton(member)->styleSheet().contains("videoMute.svg"));
    QTest::mouseClick(micButton(member), Qt::LeftButton);
    QVERIFY(member.user().audioMuted);
    QVERIFY(micButton(member)->styleSheet().contains("micMute.svg"));
    // A second click has to undo the first, which shows that the flag is toggled and not merely
    // set.
    QTest::mouseClick(cameraButton(member), Qt::LeftButton);
    QVERIFY(!member.user().videoMuted);
    // Sizes are never negative, so a sum of 0 means that neither signal was emitted for the
    // member's tile.
    QCOMPARE(openVideo.size() + openAudio.size(), 0);

    ZuVideoItemWidget own;
    // Taking the record from the session gives the tile the local user's id, which is what makes
    // it the own tile.
    own.setUser(UserSession::getInstance()->self());
    own.setButtonsVisible(true);
    QTest::mouseClick(cameraButton(own), Qt::LeftButton);
    QTest::mouseClick(micButton(own), Qt::LeftButton);
    QCOMPARE(openVideo.size(), 1);
    QCOMPARE(openAudio.size(), 1);
    // The own tile's flag and icon stay as they were: the click asks, and the tile does not assume
    // that the request is granted.
    QVERIFY(!own.user().videoMuted);
    QVERIFY(cameraButton(own)->styleSheet().contains("videoOpen.svg"));
}

// A left press anywhere outside the tile removes its selection; one inside keeps it.
void tst_VideoTile::clickOutsideUnchecks()
{
    // The second window starts at x = 700, well clear of the tile, which covers x from 100 to 419.
    // A press in it is outside the tile beyond doubt.
    QWidget elsewhere;
    elsewhere.setGeometry(700, 100, 200, 200);
    elsewhere.show();
    ZuVideoItemWidget tile;
    tile.move(100, 100);
    tile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tile) && QTest::qWaitForWindowExposed(&elsewhere));
    tile.setChecked(true);
    // QTest's press does not move the real cursor, so it is moved here and waited for. That way
    // QCursor::pos() and the event's position agree, whichever of them a handler reads.
    QCursor::setPos(tile.mapToGlobal(QPoint(160, 90)));
    QTRY_COMPARE(QCursor::pos(), tile.mapToGlobal(QPoint(160, 90)));
    // The press is sent to the window, not to a widget, so Qt finds the target itself and the
    // event takes the path of real input.
    QTest::mousePress(tile.windowHandle(), Qt::LeftButton, {}, QPoint(160, 90));
    QTest::mouseRelease(tile.windowHandle(), Qt::LeftButton, {}, QPoint(160, 90));
    QVERIFY(tile.isChecked());
    QCursor::setPos(elsewhere.mapToGlobal(QPoint(50, 50)));
    QTRY_COMPARE(QCursor::pos(), elsewhere.mapToGlobal(QPoint(50, 50)));
    QTest::mousePress(elsewhere.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
    // Checked before the release: the press alone must remove the selection.
    QVERIFY(!tile.isChecked());
    // Ends the press, so that no button counts as held down in the tests that follow.
    QTest::mouseRelease(elsewhere.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
}

// Floating (big) and movable: a selected tile shows its four handles and the red border; a press
// near a handle starts that corner's resize, elsewhere a move; a strip tile always moves.
void tst_VideoTile::handlesAndBorderWhileFloating()
{
    ZuVideoItemWidget tile;
    tile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tile));
    // (2, 2) lies in a corner, yet it starts a move: the corners have no meaning until the tile is
    // movable and floating.
    QCOMPARE(tile.pressAction(QPoint(2, 2)), ZuMovableResizeWidget::Action_Move);
    tile.setMovable(true);
    tile.setBigShow(true);
    // The handles are already visible once the tile floats, before any setChecked call; in this
    // sequence it is the later unchecking that hides them.
    QCOMPARE(handles(tile).size(), 4);
    for (ZuImageLabel *handle : handles(tile))
        QVERIFY(handle->isVisible());
    tile.setChecked(true);
    QCOMPARE(borderSheet(tile), QStringLiteral("QWidget#WidgetBorder{border: 1px solid #DE6F6F}"));
    for (ZuImageLabel *handle : handles(tile))
        QVERIFY(handle->isVisible());
    tile.setChecked(false);
    QVERIFY(borderSheet(tile).contains("#3A6476"));
    for (ZuImageLabel *handle : handles(tile))
        QVERIFY(!handle->isVisible());
    tile.setChecked(true);
    // The points sit at growing distances from their corners. (30, 175) is 30 px in from the left
    // edge, more than the width of a 14 px handle, so the area that starts a resize is larger than
    // the handle drawn in it.
    QCOMPARE(tile.pressAction(QPoint(0, 0)), ZuMovableResizeWidget::Action_ResizeTopLeft);
    QCOMPARE(tile.pressAction(QPoint(319, 0)), ZuMovableResizeWidget::Action_ResizeTopRight);
    QCOMPARE(tile.pressAction(QPoint(30, 175)), ZuMovableResizeWidget::Action_ResizeBottomLeft);
    QCOMPARE(tile.pressAction(QPoint(300, 160)), ZuMovableResizeWidget::Action_ResizeBottomRight);
    QCOMPARE(tile.pressAction(QPoint(160, 90)), ZuMovableResizeWidget::Action_Move);
    // The tile is unchecked and checked again so that the border is judged after a fresh selection
    // made while the tile is not movable.
    tile.setMovable(false);
    tile.setChecked(false);
    tile.setChecked(true);
    QVERIFY(borderSheet(tile).contains("#3A6476")); // selected but not movable: the plain border
}

void tst_VideoTile::releasedTileDropsFrames()
{
    // Created on the heap because release() leads to the tile's deletion; the test must not delete
    // it a second time.
    auto *tile = new ZuVideoItemWidget;
    QPointer<ZuVideoItemWidget> alive(tile);
    tile->show();
    // release() hides the tile at once but leaves the object alive until the event loop runs, so
    // the calls on the raw pointer below are still valid. They must stay ahead of the QTRY wait,
    // which lets the deletion happen.
    tile->release();
    QVERIFY(!tile->isVisible());
    tile->setYuvData(4, 4, noiseFrame(4, 4, 9));
    QCOMPARE(tile->currentPage(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), 30000);
}

void tst_VideoTile::screenshots()
{
    ZuVideoItemWidget empty;
    empty.setUser(user("Teacher Li", 1, true, false, true, false));
    empty.move(40, 40);
    empty.show();
    ZuVideoItemWidget playing;
    playing.setUser(user("Student Wang", 2, true, false, true, false));
    playing.move(400, 40);
    playing.show();
    QImage picture(320, 180, QImage::Format_RGB32);
    // Red grows with x and green with y, up to 254 at x = 319 and 253 at y = 179, while blue stays
    // at 128.
    for (int y = 0; y < 180; ++y) {
        for (int x = 0; x < 320; ++x)
            picture.setPixel(x, y, qRgb(x * 255 / 320, y * 255 / 180, 128));
    }
    // The gradient as I420 through the tile's own path.
    QByteArray frame(320 * 180 * 3 / 2, char(128));
    // Only luma is written, so the picture comes out grey: the chroma bytes keep their neutral
    // 128. The last index is 179 * 320 + 319 = 57599, just before the first chroma byte at 57600.
    for (int y = 0; y < 180; ++y) {
        for (int x = 0; x < 320; ++x)
            frame[y * 320 + x] = char(qGray(picture.pixel(x, y)));
    }
    playing.setYuvData(320, 180, frame);
    ZuVideoItemWidget floating;
    floating.setUser(user("Student Zhao", 2, true, false, false, true));
    floating.setMovable(true);
    floating.setBigShow(true);
    floating.setChecked(true);
    floating.move(760, 40);
    floating.show();
    QVERIFY(QTest::qWaitForWindowExposed(&floating));
    // The image arrives from the conversion some time after the call, and a grab taken earlier
    // would miss the picture.
    QTRY_VERIFY_WITH_TIMEOUT(!playing.currentImage().isNull(), 30000);
    QTest::qWait(0);
    QCoreApplication::processEvents();

    const QImage emptyShot = empty.grab().toImage();
    const QImage playingShot = playing.grab().toImage();
    const QImage floatingShot = floating.grab().toImage();
    // The images are saved before the pixel checks, so they are there to look at when one of those
    // fails.
    QVERIFY(emptyShot.save(artefact("videotile-no-picture.png")));
    QVERIFY(playingShot.save(artefact("videotile-frames.png")));
    QVERIFY(floatingShot.save(artefact("videotile-floating.png")));
    // grab() gives device pixels, so this holds at a scale factor of 1, where the coordinates
    // below are also widget coordinates.
    QCOMPARE(emptyShot.size(), QSize(320, 180));
    // The no-picture page, its 1 px border and a name bar darker at the top than the page.
    QCOMPARE(emptyShot.pixelColor(160, 150), QColor("#2E3249"));
    QCOMPARE(emptyShot.pixelColor(0, 90), QColor("#3A6476"));
    QVERIFY(emptyShot.pixelColor(160, 1).lightness() < QColor("#2E3249").lightness());
    QCOMPARE(floatingShot.pixelColor(6, 90), QColor("#DE6F6F")); // inside the 6 px margin of a floating tile
    // The same spot that shows the page's colour on the empty tile must show something else once a
    // frame is drawn.
    QVERIFY(playingShot.pixelColor(160, 150) != QColor("#2E3249"));
}


// A tile without a picture in each language with the program's catalogue: "no picture" translated and whole,
// a member's name whole where the name bar has room and elided by width, whole in its tooltip, only past it.
void tst_VideoTile::texts_data()
{
    QTest::addColumn<textsweep::Language>("language");
    QTest::addColumn<QString>("name");
    // Three languages with two names each make six rows, and addRow builds the row names in printf
    // style.
    for (const auto &language : { std::make_pair("Chinese", textsweep::Language::Chinese),
             std::make_pair("English", textsweep::Language::English),
             std::make_pair("Japanese", textsweep::Language::Japanese) }) {
        QTest::addRow("%s, a teacher's short name", language.first) << language.second << QStringLiteral("Demo Teacher");
        QTest::addRow("%s, a name longer than the tile", language.first)
            << language.second << QStringLiteral("Demo Student Alexandra Catherine Whitfield-Montgomery");
    }
}

void tst_VideoTile::texts()
{
    QFETCH(textsweep::Language, language);
    QFETCH(QString, name);
    // Created ahead of the tile, so texts the tile looks up while it is built come from this
    // language. It is also destroyed after the tile.
    textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
    QVERIFY(catalogues.loaded());
    beTeacher(true);
    ZuVideoItemWidget tile;
    // Both video flags are off, which keeps the tile on its "no picture" page. The helper uses the
    // id as the name, so the name under test is set separately.
    Sdk::User member = user(QStringLiteral("t1"), 1, false, false, true, false);
    member.setUserName(name);
    tile.setUser(member);
    tile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tile));
    // An elided label no longer holds the full name as its text, so the tooltip is compared as
    // well. If neither matches, the pointer stays null and the check below fails with the name as
    // its message.
    QLabel *label = nullptr;
    for (QLabel *candidate : tile.findChildren<QLabel *>()) {
        if (candidate->text() == name || candidate->toolTip() == name)
            label = candidate;
    }
    QVERIFY2(label, qPrintable(name));
    // The name is data and not a text from the catalogue, so it is listed as allowed, and its
    // label is entered as one that may be elided.
    textsweep::Options options;
    options.allowed << name;
    options.mayElide << label->objectName();
    // Faults are gathered in a list and checked at the very end, so one run reports them all and
    // the screenshot is taken even when there are some.
    QStringList faults = textsweep::Sweeper(language, options).sweep(&tile);
    // The name bar keeps 60 px for other things: on a tile 320 px wide, a name of up to 260 px
    // must appear whole, and a wider one must have its full text as the tooltip.
    const bool fits = label->fontMetrics().horizontalAdvance(name) <= tile.width() - 60;
    if (fits && label->text() != name)
        faults << QStringLiteral("name \"%1\" shown as \"%2\" with room for it").arg(name, label->text());
    if (!fits && label->toolTip() != name)
        faults << QStringLiteral("elided name without its whole text as tooltip: \"%1\"").arg(label->toolTip());
    textsweep::shoot(&tile, fits ? QStringLiteral("videotile-short-name") : QStringLiteral("videotile-long-name"),
        language);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// Supplies main() with a QApplication, which widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_VideoTile)
#include "tst_videotile.moc"
