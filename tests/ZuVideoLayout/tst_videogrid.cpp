// The tile grid in a real room window: tiles made, refreshed and released by the model's signals,
// frames to the first tile of an id, collapsing the strip across (floating tiles stay), kind 3 hiding
// every tile, floating tiles put back, and the second stream's page and fitted size. The model's
// signals are emitted here as VideoControl emits them; the scenarios of the plug-in drive them from
// the session library.
#include "videocontrol.h"
#include "zuvideoglayout.h"
#include "zuvideoitemwidget.h"

#include "usersession.h"
#include "zuroommaincontrol.h"
#include "zuuihelper.h"

#include <QBoxLayout>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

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

private:
    ZuVideoItemWidget *floatOne(int index);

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

QTEST_MAIN(tst_VideoGrid)
#include "tst_videogrid.moc"
