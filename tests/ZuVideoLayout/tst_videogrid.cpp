// The tile grid in a real room window: tiles made, refreshed and released by the model's signals,
// frames to the first tile of an id, collapsing the strip across (floating tiles stay), kind 3 hiding
// every tile, floating tiles put back, and the second stream's page and fitted size. Floating tiles:
// the teacher's drags, clicks and corner resizes with pointer events through the room window and the
// changes they report (the model keeps the last one per user), and received changes scaled to this
// area. The model's
// signals are emitted here as VideoControl emits them; the scenarios of the plug-in drive them from
// the session library.
#include "videocontrol.h"
#include "zuvideoglayout.h"
#include "zuvideoitemwidget.h"

#include "usersession.h"
#include "zuroommaincontrol.h"
#include "zuuihelper.h"

#include <QBoxLayout>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <thread>

namespace {

Sdk::User user(const QString &id, const QString &name = QString())
{
    return Sdk::User(id, 2, name.isEmpty() ? id : name, true, true, false, false, false, false, true);
}

QByteArray frame(int width, int height)
{
    return QByteArray(width * height + 2 * ((width + 1) / 2) * ((height + 1) / 2), char(0x80));
}

VideoControl *control() { return VideoControl::getInstance(); }

// The strip box is the grid's only item.
QBoxLayout *stripBox(ZuVideoGLayout &grid) { return qobject_cast<QBoxLayout *>(grid.itemAt(0)->layout()); }

QList<ZuVideoItemWidget *> stripOrder(ZuVideoGLayout &grid)
{
    QList<ZuVideoItemWidget *> order;
    QBoxLayout *box = stripBox(grid);
    for (int i = 0; i < box->count(); ++i) {
        if (auto *tile = qobject_cast<ZuVideoItemWidget *>(box->itemAt(i)->widget()))
            order << tile;
    }
    return order;
}

QWidget *video() { return ZuRoomMainControl::getInstance()->videoWidget(); }

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

// Left button pressed at a point of the tile, moved by delta in 8 px steps, released: pointer events
// through the room window, as the pointer gives them.
void gesture(QWidget *tile, const QPoint &press, const QPoint &delta)
{
    settle();
    QWindow *window = tile->window()->windowHandle();
    const QPoint from = tile->mapTo(tile->window(), press);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    const int steps = qMax(qAbs(delta.x()), qAbs(delta.y())) / 8;
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(window, from + delta * i / steps);
    if (delta != QPoint())
        QTest::mouseMove(window, from + delta);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, from + delta);
    settle();
}

void click(QWidget *tile) { gesture(tile, tile->rect().center(), QPoint()); }

// The entry the model keeps for a user: the last change the grid reported for it.
QJsonObject entryOf(const QString &id) { return control()->tileGeometry().value(id); }

QJsonObject entry(int action, const QString &id, const QRect &g, int z)
{
    return { { "action", action }, { "userId", id }, { "parentWidth", 1600 }, { "parentHeight", 900 }, { "x", g.x() },
        { "y", g.y() }, { "z", z }, { "width", g.width() }, { "height", g.height() } };
}

bool isChecked(ZuVideoItemWidget *tile) { return tile->isChecked(); }

} // namespace

class tst_VideoGrid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void tilesFollowTheModel();
    void framesGoToTheFirstTileOfTheId();
    void collapseKeepsFloatingTiles_data();
    void collapseKeepsFloatingTiles();
    void kindThreeHidesEveryTile();
    void restorePutsFloatingTilesBack_data();
    void restorePutsFloatingTilesBack();
    void secondStreamFit_data();
    void secondStreamFit();
    void secondStreamPage();
    void dragOutOfTheStrip_data();
    void dragOutOfTheStrip();
    void clicksRaiseFloatingTilesOnly();
    void stripTileDroppedOnTheStrip();
    void floatingTileMovedResizedAndDropped();
    void membersClickSelectsButDoesNotDrag();
    void receivedChange_data();
    void receivedChange();
    void receivedDropAndRaise();

private:
    ZuVideoItemWidget *floatOne(int index);
    ZuVideoItemWidget *tileOf(const QString &id) const;
    void rebuild(bool teacher);
    QList<ZuVideoItemWidget *> stage(const QStringList &ids);

    ZuVideoGLayout *m_grid = nullptr;
};

void tst_VideoGrid::initTestCase()
{
    UserSession::getInstance()->setUser(user(QStringLiteral("me")));
    QVERIFY(ZuRoomMainControl::getInstance()->initRoom(QStringLiteral("cs-grid")));
    ZuRoomMainControl::getInstance()->showRoom();
    QVERIFY(QTest::qWaitForWindowExposed(ZuRoomMainControl::getInstance()->roomMainWidget()));
}

// A 1600 x 900 area with 320 x 180 tiles, whatever the screen.
void tst_VideoGrid::init()
{
    ZuUIHelper::set16Ratio9WidgetSize(1600, 900);
    ZuUIHelper::setVideoItemSize(320, 180);
    m_grid = new ZuVideoGLayout(true);
    ZuRoomMainControl::getInstance()->addVideoLayout(m_grid);
}

void tst_VideoGrid::cleanup()
{
    for (ZuVideoItemWidget *tile : m_grid->tiles())
        emit control()->userRemove(tile->user());
    delete m_grid->secondPage();
    delete m_grid;
    m_grid = nullptr;
    for (const QString &id : control()->tileGeometry().keys())
        control()->changeVideo(3, id, 1600, 900, 0, 0, 0, 0, 0); // the model forgets the floating tiles
}

void tst_VideoGrid::rebuild(bool teacher)
{
    delete m_grid->secondPage();
    delete m_grid;
    m_grid = new ZuVideoGLayout(teacher);
    ZuRoomMainControl::getInstance()->addVideoLayout(m_grid);
}

ZuVideoItemWidget *tst_VideoGrid::tileOf(const QString &id) const
{
    for (ZuVideoItemWidget *tile : m_grid->tiles()) {
        if (tile->user().userId() == id)
            return tile;
    }
    return nullptr;
}

// Tiles for the ids, laid out in the strip (the last id leads it).
QList<ZuVideoItemWidget *> tst_VideoGrid::stage(const QStringList &ids)
{
    QList<ZuVideoItemWidget *> out;
    for (const QString &id : ids) {
        emit control()->userAdd(user(id));
        out << tileOf(id);
    }
    settle();
    return out;
}

void tst_VideoGrid::cleanupTestCase() { ZuRoomMainControl::getInstance()->freeRoom(); }

// Taken out of the strip as the first move of a drag does.
ZuVideoItemWidget *tst_VideoGrid::floatOne(int index)
{
    ZuVideoItemWidget *tile = m_grid->tiles().at(index);
    emit tile->sigFirstMove();
    return tile;
}

// A second userAdd refreshes the tile; the newest user leads the strip; userUpdate of a user without
// a tile makes none; userRemove releases.
void tst_VideoGrid::tilesFollowTheModel()
{
    emit control()->userAdd(user("a", "Ann"));
    emit control()->userAdd(user("b", "Bob"));
    QCOMPARE(m_grid->tiles().size(), 2);
    QCOMPARE(stripOrder(*m_grid).first()->user().userId(), QStringLiteral("b"));
    emit control()->userAdd(user("a", "Anna"));
    QCOMPARE(m_grid->tiles().size(), 2);
    QCOMPARE(m_grid->tiles().first()->user().userName(), QStringLiteral("Anna"));
    emit control()->userUpdate(user("c"));
    QCOMPARE(m_grid->tiles().size(), 2);
    emit control()->userUpdate(user("b", "Bobby"));
    QCOMPARE(m_grid->tiles().at(1)->user().userName(), QStringLiteral("Bobby"));
    QPointer<ZuVideoItemWidget> a = m_grid->tiles().first();
    emit control()->userRemove(user("a"));
    QCOMPARE(m_grid->tiles().size(), 1);
    QTRY_VERIFY(a.isNull());
    QCOMPARE(stripOrder(*m_grid).size(), 1);
}

// Frames arrive queued from the frame thread, as VideoControl emits them there.
void tst_VideoGrid::framesGoToTheFirstTileOfTheId()
{
    m_grid->addVideo(user("x"));
    m_grid->addVideo(user("x"));
    ZuVideoItemWidget *first = m_grid->tiles().at(0);
    ZuVideoItemWidget *second = m_grid->tiles().at(1);
    std::thread([] { emit control()->dataChanged(QStringLiteral("nobody"), 8, 8, frame(8, 8)); }).join();
    std::thread([] { emit control()->dataChanged(QStringLiteral("x"), 8, 8, frame(8, 8)); }).join();
    QTRY_COMPARE_WITH_TIMEOUT(first->currentImage().size(), QSize(8, 8), 30000);
    // The second tile of the id converts a frame of its own, but never got the first one.
    second->setYuvData(4, 4, frame(4, 4));
    QTRY_COMPARE_WITH_TIMEOUT(second->currentImage().size(), QSize(4, 4), 30000);
    QCOMPARE(first->currentImage().size(), QSize(8, 8));
}

void tst_VideoGrid::collapseKeepsFloatingTiles_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("top strip") << 0;
    QTest::newRow("right strip") << 1;
    QTest::newRow("left strip") << 2;
}

// A hidden strip collapses across to 0 and keeps stretching along its edge; floating tiles stay shown.
void tst_VideoGrid::collapseKeepsFloatingTiles()
{
    QFETCH(int, kind);
    for (const char *id : { "a", "b", "c" })
        emit control()->userAdd(user(id));
    m_grid->setVideoVisible(true);
    m_grid->setLayoutType(kind, false);
    ZuVideoItemWidget *floating = floatOne(0);
    QWidget *video = ZuRoomMainControl::getInstance()->videoWidget();
    QBoxLayout *box = stripBox(*m_grid);
    const Qt::Orientation along = kind == 0 ? Qt::Horizontal : Qt::Vertical;
    const auto length = [&](QSize s) { return along == Qt::Horizontal ? s.width() : s.height(); };
    const auto across = [&](QSize s) { return along == Qt::Horizontal ? s.height() : s.width(); };
    QCOMPARE(across(box->sizeHint()), kind == 0 ? 180 : 320);
    m_grid->setVideoVisible(false);
    // Only the two end spacers are left: as long as before without tiles, nothing across, still
    // stretching along the edge.
    QCOMPARE(across(box->sizeHint()), 0);
    QCOMPARE(length(box->sizeHint()), kind == 0 ? 2 * 320 : 2 * 180);
    QVERIFY(box->expandingDirections() & along);
    for (ZuVideoItemWidget *tile : stripOrder(*m_grid))
        QVERIFY(!tile->isVisibleTo(video));
    QVERIFY(floating->isVisibleTo(video));
    QVERIFY(!m_grid->isInStrip(floating));
    m_grid->setVideoVisible(true);
    for (ZuVideoItemWidget *tile : stripOrder(*m_grid))
        QVERIFY(tile->isVisibleTo(video));
    QCOMPARE(across(box->sizeHint()), kind == 0 ? 180 : 320);
}

void tst_VideoGrid::kindThreeHidesEveryTile()
{
    for (const char *id : { "a", "b" })
        emit control()->userAdd(user(id));
    ZuVideoItemWidget *floating = floatOne(0);
    QWidget *video = ZuRoomMainControl::getInstance()->videoWidget();
    m_grid->setLayoutType(3, false);
    for (ZuVideoItemWidget *tile : m_grid->tiles())
        QVERIFY(!tile->isVisibleTo(video));
    m_grid->setLayoutType(0, false);
    for (ZuVideoItemWidget *tile : m_grid->tiles())
        QVERIFY(!tile->isVisibleTo(video));
    m_grid->setVideoVisible(true);
    QVERIFY(m_grid->tiles().at(1)->isVisibleTo(video));
    QVERIFY(!floating->isVisibleTo(video)); // not an item of the strip
}

void tst_VideoGrid::restorePutsFloatingTilesBack_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("restore");
    QTest::addColumn<bool>("stripShown");
    QTest::newRow("top strip, restored") << 0 << true << true;
    QTest::newRow("top strip, kept") << 0 << false << true;
    QTest::newRow("left strip, restored") << 2 << true << true;
    QTest::newRow("no strip, restored") << 3 << true << false;
    QTest::newRow("hidden top strip, restored") << 0 << true << false;
    QTest::newRow("hidden right strip, kept") << 1 << false << false;
}

// Put back at the strip's end (just before its closing spacer), in strip size.
void tst_VideoGrid::restorePutsFloatingTilesBack()
{
    QFETCH(int, kind);
    QFETCH(bool, restore);
    QFETCH(bool, stripShown);
    for (const char *id : { "a", "b", "c" })
        emit control()->userAdd(user(id));
    ZuVideoItemWidget *floating = floatOne(2); // c, the strip's first
    floating->setBigShow(true);
    floating->setFixedSize(652, 372);
    // As the plug-in switches: the strip's visibility first, then the kind.
    m_grid->setVideoVisible(stripShown);
    m_grid->setLayoutType(kind, restore);
    QCOMPARE(m_grid->isInStrip(floating), restore);
    // Back in the strip it shows as the strip does; floating it keeps its own visibility.
    QWidget *video = ZuRoomMainControl::getInstance()->videoWidget();
    QCOMPARE(floating->isVisibleTo(video), restore ? stripShown : kind != 3);
    if (restore) {
        QCOMPARE(stripOrder(*m_grid).last(), floating);
        QCOMPARE(floating->size(), QSize(320, 180));
    } else {
        QCOMPARE(floating->size(), QSize(652, 372));
    }
    QCOMPARE(stripOrder(*m_grid).size(), restore ? 3 : 2);
}

void tst_VideoGrid::secondStreamFit_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QSize>("size");
    QTest::newRow("top strip: 1600 x 720") << 0 << true << QSize(1280, 720);
    QTest::newRow("right strip: 1280 x 900") << 1 << true << QSize(1280, 720);
    QTest::newRow("left strip: 1280 x 900") << 2 << true << QSize(1280, 720);
    QTest::newRow("no strip: the area") << 3 << true << QSize(1600, 900);
    QTest::newRow("top strip hidden: the area") << 0 << false << QSize(1600, 900);
    QTest::newRow("right strip hidden: the area") << 1 << false << QSize(1600, 900);
}

void tst_VideoGrid::secondStreamFit()
{
    QFETCH(int, kind);
    QFETCH(bool, visible);
    QFETCH(QSize, size);
    m_grid->setLayoutType(kind, false);
    m_grid->setVideoVisible(visible);
    QCOMPARE(m_grid->secondTile()->size(), size);
}

// secondAdd shows the page of content slot 1 and its tile converts the second stream; secondRemove
// goes back to the room's main content.
void tst_VideoGrid::secondStreamPage()
{
    QVERIFY(!m_grid->secondPage()->isVisible());
    emit control()->secondAdd(QStringLiteral("s"), QStringLiteral("Sam"));
    QTRY_VERIFY(m_grid->secondPage()->isVisible());
    std::thread([] { emit control()->secondYuv(16, 8, frame(16, 8)); }).join();
    QTRY_COMPARE_WITH_TIMEOUT(m_grid->secondTile()->currentImage().size(), QSize(16, 8), 30000);
    emit control()->secondRemove();
    QTRY_VERIFY(!m_grid->secondPage()->isVisible());
}

void tst_VideoGrid::dragOutOfTheStrip_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QRect>("expected");
    // The tile's strip place is known only once laid out: x -1 means "where it was dropped".
    QTest::newRow("top strip, into the board") << 0 << QPoint(0, 400) << QRect(-1, -1, 652, 372);
    QTest::newRow("top strip, still over the band: pushed below it") << 0 << QPoint(0, 100) << QRect(-1, 180, 652, 372);
    QTest::newRow("right strip, still over the band: pushed left of it")
        << 1 << QPoint(-40, 0) << QRect(1599 - 320 - 652, -1, 652, 372);
    QTest::newRow("left strip, still over the band: pushed right of it")
        << 2 << QPoint(200, 0) << QRect(320, -1, 652, 372);
}

// A strip tile dragged out floats at 652 x 372, off the band, and is reported as change 5 with the
// picture's geometry (6 px inside the frame) and the first top number.
void tst_VideoGrid::dragOutOfTheStrip()
{
    QFETCH(int, kind);
    QFETCH(QPoint, delta);
    QFETCH(QRect, expected);
    m_grid->setLayoutType(kind, false);
    ZuVideoItemWidget *tile = stage({ "a", "b", "c" }).at(1);
    const QPoint before = tile->pos();
    gesture(tile, tile->rect().center(), delta);
    QVERIFY(!m_grid->isInStrip(tile));
    QRect want = expected;
    want.moveTo(expected.x() < 0 ? before.x() + delta.x() : expected.x(),
        expected.y() < 0 ? before.y() + delta.y() : expected.y());
    QCOMPARE(tile->geometry(), want);
    QCOMPARE(entryOf("b"), entry(5, "b", want.adjusted(6, 6, -6, -6), 1));
    QCOMPARE(tile->property("valueZ").toInt(), 1);
    QVERIFY(isChecked(tile));
    QCOMPARE(m_grid->topNumber(), qint64(1));
}

// A click on another floating tile raises it one above the top; on the front tile or a strip tile
// nothing is reported. Every click selects.
void tst_VideoGrid::clicksRaiseFloatingTilesOnly()
{
    const QList<ZuVideoItemWidget *> tiles = stage({ "a", "b", "c" });
    gesture(tiles.at(0), tiles.at(0)->rect().center(), QPoint(-400, 300));
    gesture(tiles.at(1), tiles.at(1)->rect().center(), QPoint(400, 500));
    QCOMPARE(entryOf("b")["z"].toInt(), 2);
    const QMap<QString, QJsonObject> dragged = control()->tileGeometry();
    click(tiles.at(1)); // the front tile
    QCOMPARE(control()->tileGeometry(), dragged);
    click(tiles.at(2)); // in the strip
    QCOMPARE(control()->tileGeometry(), dragged);
    QVERIFY(isChecked(tiles.at(2)) && !isChecked(tiles.at(1)));
    click(tiles.at(0));
    QCOMPARE(entryOf("a"), entry(4, "a", tiles.at(0)->geometry(), 3));
    QCOMPARE(tiles.at(0)->property("valueZ").toInt(), 3);
    QVERIFY(isChecked(tiles.at(0)) && !isChecked(tiles.at(2)));
    click(tiles.at(0)); // now the front tile
    QCOMPARE(entryOf("a")["z"].toInt(), 3);
    QCOMPARE(m_grid->topNumber(), qint64(3));
}

// The other side never saw it leave: nothing is reported, and it is back in the strip at its size.
void tst_VideoGrid::stripTileDroppedOnTheStrip()
{
    const QList<ZuVideoItemWidget *> tiles = stage({ "a", "b", "c" });
    gesture(tiles.at(2), tiles.at(2)->rect().center(), QPoint(330, 0)); // c, the first, onto b
    QVERIFY(m_grid->isInStrip(tiles.at(2)));
    QCOMPARE(tiles.at(2)->size(), QSize(320, 180));
    QVERIFY(control()->tileGeometry().isEmpty());
    QCOMPARE(m_grid->topNumber(), qint64(0));
}

// A floating tile moved (1), resized by its bottom-right corner (2, the picture's geometry) and
// dropped on the strip (3: the model forgets it).
void tst_VideoGrid::floatingTileMovedResizedAndDropped()
{
    ZuVideoItemWidget *tile = stage({ "a", "b" }).at(0);
    gesture(tile, tile->rect().center(), QPoint(-300, 300));
    const QRect out = tile->geometry();
    gesture(tile, tile->rect().center(), QPoint(-60, 40));
    QCOMPARE(tile->geometry(), out.translated(-60, 40));
    QCOMPARE(entryOf("a"), entry(1, "a", tile->geometry(), 0));
    gesture(tile, QPoint(tile->width() - 4, tile->height() - 4), QPoint(160, 90));
    QCOMPARE(tile->size(), QSize(812, 462));
    QCOMPARE(entryOf("a"), entry(2, "a", tile->geometry().adjusted(6, 6, -6, -6), 0));
    // Back onto the strip's upper half, left of the other tile: inserted before it.
    gesture(tile, tile->rect().center(), QPoint(0, 40 - tile->y()));
    QVERIFY(m_grid->isInStrip(tile));
    QCOMPARE(stripOrder(*m_grid).first(), tile);
    QCOMPARE(tile->size(), QSize(320, 180));
    QVERIFY(!control()->tileGeometry().contains("a"));
}

// A member's tiles do not move, but a click still selects.
void tst_VideoGrid::membersClickSelectsButDoesNotDrag()
{
    rebuild(false);
    const QList<ZuVideoItemWidget *> tiles = stage({ "a", "b" });
    const QPoint before = tiles.at(0)->pos();
    gesture(tiles.at(0), tiles.at(0)->rect().center(), QPoint(0, 400));
    QVERIFY(m_grid->isInStrip(tiles.at(0)));
    QCOMPARE(tiles.at(0)->pos(), before);
    QVERIFY(isChecked(tiles.at(0)));
    click(tiles.at(1));
    QVERIFY(isChecked(tiles.at(1)) && !isChecked(tiles.at(0)));
    QVERIFY(control()->tileGeometry().isEmpty());
}

void tst_VideoGrid::receivedChange_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("action");
    QTest::addColumn<QSize>("parent");
    QTest::addColumn<QRect>("sent");
    QTest::addColumn<QRect>("expected"); // null: the tile stays in the strip, untouched
    QTest::addColumn<bool>("selected");
    // From a 1280 x 720 teacher to this 1600 x 900 area: factor 1.25, the picture grown by 6 px.
    const QSize teacher(1280, 720);
    QTest::newRow("5 floats, grown") << "b" << 5 << teacher << QRect(106, 126, 640, 360) << QRect(126, 151, 812, 462)
                                     << true;
    QTest::newRow("5 beyond the area: clamped")
        << "b" << 5 << teacher << QRect(1200, 700, 640, 360) << QRect(788, 438, 812, 462) << true;
    QTest::newRow("5 before the area: clamped")
        << "b" << 5 << teacher << QRect(-100, -50, 640, 360) << QRect(0, 0, 812, 462) << true;
    QTest::newRow("2 floats, grown") << "b" << 2 << teacher << QRect(106, 126, 640, 360) << QRect(126, 151, 812, 462)
                                     << false;
    QTest::newRow("4 from the strip, grown")
        << "b" << 4 << teacher << QRect(106, 126, 640, 360) << QRect(126, 151, 812, 462) << true;
    QTest::newRow("1 from the strip: moved at strip size")
        << "b" << 1 << teacher << QRect(100, 200, 652, 372) << QRect(125, 250, 320, 180) << false;
    QTest::newRow("same area: factor 1") << "b" << 5 << QSize(1600, 900) << QRect(106, 126, 640, 360)
                                         << QRect(100, 120, 652, 372) << true;
    QTest::newRow("parent width 0: refused")
        << "b" << 5 << QSize(0, 720) << QRect(106, 126, 640, 360) << QRect() << false;
    QTest::newRow("parent height below 0: refused")
        << "b" << 5 << QSize(1280, -1) << QRect(106, 126, 640, 360) << QRect() << false;
    QTest::newRow("user without a tile") << "z" << 5 << teacher << QRect(106, 126, 640, 360) << QRect() << false;
    QTest::newRow("unknown code") << "b" << 9 << teacher << QRect(106, 126, 640, 360) << QRect() << false;
}

void tst_VideoGrid::receivedChange()
{
    QFETCH(QString, id);
    QFETCH(int, action);
    QFETCH(QSize, parent);
    QFETCH(QRect, sent);
    QFETCH(QRect, expected);
    QFETCH(bool, selected);
    rebuild(false);
    stage({ "a", "b" });
    ZuVideoItemWidget *tile = tileOf("b");
    emit control()->videoChanged(
        id, action, parent.width(), parent.height(), sent.x(), sent.y(), sent.width(), sent.height(), 7);
    settle();
    if (expected.isNull()) {
        QVERIFY(m_grid->isInStrip(tile));
        QCOMPARE(tile->size(), QSize(320, 180));
        QCOMPARE(tile->property("valueZ").toInt(), -1);
        QVERIFY(!isChecked(tile));
        return;
    }
    QVERIFY(!m_grid->isInStrip(tile));
    QCOMPARE(tile->geometry(), expected);
    QCOMPARE(isChecked(tile), selected);
    QCOMPARE(tile->property("valueZ").toInt(), selected ? 7 : -1);
    QVERIFY(m_grid->isInStrip(tileOf("a")));
    QCOMPARE(m_grid->topNumber(), qint64(0)); // received numbers do not move the local top
}

// On floating tiles: 4 raises and selects without growing; 3 lands over a strip tile (after it) or,
// elsewhere and with no size, at the strip's end.
void tst_VideoGrid::receivedDropAndRaise()
{
    rebuild(false);
    const QList<ZuVideoItemWidget *> tiles = stage({ "a", "b", "c" }); // strip: c, b, a
    for (const char *id : { "a", "c" })
        emit control()->videoChanged(id, 5, 1600, 900, 300, 400, 640, 360, 1);
    settle();
    QCOMPARE(stripOrder(*m_grid), QList<ZuVideoItemWidget *>({ tiles.at(1) }));
    emit control()->videoChanged("a", 4, 1600, 900, 300, 400, 652, 372, 2);
    QCOMPARE(tiles.at(0)->geometry(), QRect(294, 394, 652, 372));
    QVERIFY(isChecked(tiles.at(0)) && !isChecked(tiles.at(2)));
    QCOMPARE(tiles.at(0)->property("valueZ").toInt(), 2);
    QCOMPARE(video()->children().last(), static_cast<QObject *>(tiles.at(0)));
    // c dropped over b, the one strip tile: after it.
    const QRect b = tiles.at(1)->geometry();
    emit control()->videoChanged("c", 3, 1600, 900, b.x() + 20, b.y() + 10, 652, 372, 0);
    settle();
    QCOMPARE(stripOrder(*m_grid), QList<ZuVideoItemWidget *>({ tiles.at(1), tiles.at(2) }));
    QCOMPARE(tiles.at(2)->size(), QSize(320, 180));
    emit control()->videoChanged("a", 3, 1600, 900, 0, 0, 0, 0, 0);
    settle();
    QCOMPARE(stripOrder(*m_grid), QList<ZuVideoItemWidget *>({ tiles.at(1), tiles.at(2), tiles.at(0) }));
}

QTEST_MAIN(tst_VideoGrid)
#include "tst_videogrid.moc"
