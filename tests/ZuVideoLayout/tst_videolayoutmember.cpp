// The real ZuVideoLayout.so on a member's client at 1920 x 1080: the test process is the member M (the
// shared session and media libraries), a session library test host is the teacher T. M follows T's
// call 11 by its action; a desktop share shows M's arrows and its end restores the strip of the last
// layout switch; events on the plug-in's own topic and events while inactive are dropped.
#include "pluginroom.h"

#include "zuuihelper.h"

#include <QScreen>
#include <QTest>

using namespace videoroom;
using namespace pluginroom;

namespace {

// The one arrow shown: a member has one only while a desktop is shared.
QWidget *shownArrow()
{
    for (QWidget *arrow : arrows()) {
        if (arrow->isVisible())
            return arrow;
    }
    return nullptr;
}

} // namespace

class tst_VideoLayoutMember : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void followsTheMastersLayout_data();
    void followsTheMastersLayout();
    void shareShowsTheArrowsUntilItEnds_data();
    void shareShowsTheArrowsUntilItEnds();
    void ownTopicAndInactiveEventsAreDropped();

private:
    // T sends call 11; M has applied it once its "layoutChanged" is posted.
    bool masterLayout(int layout, bool hideVideo, int action);

    VideoRoom m_room;
    PluginRoom m_plugin;
    std::unique_ptr<ZuSdkHost> m_t;
};

void tst_VideoLayoutMember::initTestCase()
{
    QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1920, 1080));
    QVERIFY(m_room.start());
    QVERIFY(m_plugin.startFramework());
    QVERIFY(m_plugin.startEventAdmin());
    m_t = m_room.newMember(QStringLiteral("T"), 1, { 11 });
    QVERIFY(m_t);
    QVERIFY(m_plugin.openRoom(R"({"role":2,"mode":1})"));
    QVERIFY(m_room.joinSelf(QStringLiteral("M"), 2));
    QTRY_COMPARE_WITH_TIMEOUT(tiles().size(), 1, 30000); // the teacher's
    QCOMPARE(menuEntries(1), QStringList());
    QCOMPARE(shownArrows(), 0);
}

void tst_VideoLayoutMember::cleanupTestCase()
{
    m_t.reset();
    rtc::Confera::destroy();
}

bool tst_VideoLayoutMember::masterLayout(int layout, bool hideVideo, int action)
{
    const int before = m_plugin.recorder.titled("layoutChanged").size();
    m_t->command(QStringLiteral("sendGroupRpc"),
        { { "type", 11 },
            { "data", QJsonObject { { "layout", layout + 1 }, { "isHideVideo", hideVideo }, { "type", action } } } });
    return QTest::qWaitFor([&] { return m_plugin.recorder.titled("layoutChanged").size() > before; }, 30000)
        && m_plugin.settle();
}

void tst_VideoLayoutMember::followsTheMastersLayout_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("hideVideo");
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("floatingBack");
    QTest::addColumn<bool>("bandShown");
    QTest::newRow("right strip chosen") << 1 << false << 3 << true << true;
    QTest::newRow("right strip collapsed by the arrow") << 1 << true << 2 << false << false;
    QTest::newRow("right strip expanded by the arrow") << 1 << false << 2 << false << true;
    QTest::newRow("left strip picked") << 2 << false << 1 << true << true;
    QTest::newRow("top strip chosen hidden") << 0 << true << 3 << true << false;
    QTest::newRow("no strip chosen") << 3 << false << 3 << true << false;
    QTest::newRow("top strip chosen") << 0 << false << 3 << true << true;
}

// Actions 1 and 3 put floating tiles back, 2 only collapses or expands; layout 3 posts no
// "bgWidgetIsVisible".
void tst_VideoLayoutMember::followsTheMastersLayout()
{
    QFETCH(int, layout);
    QFETCH(bool, hideVideo);
    QFETCH(int, action);
    QFETCH(bool, floatingBack);
    QFETCH(bool, bandShown);
    QWidget *tile = tiles().first();
    floatTile(tile, QPoint(900, 500));
    m_plugin.recorder.clear();
    QVERIFY(masterLayout(layout, hideVideo, action));
    const ctkEvent changed = m_plugin.recorder.titled("layoutChanged").last();
    QCOMPARE(changed.getProperty("layoutDirection").toInt(), layout);
    QCOMPARE(inStrip(tile), floatingBack);
    const QList<ctkEvent> visibility = m_plugin.recorder.titled("bgWidgetIsVisible");
    if (layout == 3) {
        QVERIFY(visibility.isEmpty());
        QCOMPARE(changed.getProperty("widgetWidth").toInt(), 0);
        QCOMPARE(changed.getProperty("widgetHeight").toInt(), 0);
        QVERIFY(!tile->isVisible());
    } else {
        QCOMPARE(visibility.size(), 1);
        QCOMPARE(visibility.first().getProperty("isVisible").toBool(), !hideVideo);
        QCOMPARE(visibility.first().getProperty("layoutDirection").toInt(), layout);
        QCOMPARE(tile->isVisible(), !floatingBack || !hideVideo); // a floating tile stays shown
    }
    QWidget *shownBand = band(layout == 0);
    QCOMPARE(shownBand->isVisible(), bandShown);
    QCOMPARE(band(layout != 0)->isVisible(), false);
    QCOMPARE(shownArrows(), 0);
    if (!inStrip(tile)) // back for the next row
        QVERIFY(masterLayout(layout, hideVideo, 3));
}

void tst_VideoLayoutMember::shareShowsTheArrowsUntilItEnds_data()
{
    QTest::addColumn<bool>("hiddenAtTheSwitch");
    QTest::newRow("strip shown at the last switch") << false;
    QTest::newRow("strip hidden at the last switch") << true;
}

// A collapse with the member's arrow during the share does not count: the share's end restores the
// strip of the last switch, and switches auto-hide off.
void tst_VideoLayoutMember::shareShowsTheArrowsUntilItEnds()
{
    QFETCH(bool, hiddenAtTheSwitch);
    QVERIFY(masterLayout(0, hiddenAtTheSwitch, 3));
    ZuRoomMainControl::getInstance()->setIsAutoHideToolBar(true);
    m_plugin.post(kShareTopic, QStringLiteral("startShare"));
    QTRY_COMPARE_WITH_TIMEOUT(shownArrows(), 1, 30000);
    QWidget *arrow = shownArrow();
    QVERIFY(arrow);
    const int callsAtT = callsAt(*m_t, 11).size();
    m_plugin.recorder.clear();
    QTest::mouseClick(arrow, Qt::LeftButton); // collapse, or expand a hidden strip
    QTRY_COMPARE_WITH_TIMEOUT(m_plugin.recorder.titled("bgWidgetIsVisible").size(), 1, 30000);
    QCOMPARE(
        m_plugin.recorder.titled("bgWidgetIsVisible").first().getProperty("isVisible").toBool(), hiddenAtTheSwitch);
    QCOMPARE(band(true)->isVisible(), hiddenAtTheSwitch);
    QTest::mouseClick(arrow, Qt::LeftButton);
    QTest::mouseClick(arrow, Qt::LeftButton);
    QCOMPARE(band(true)->isVisible(), hiddenAtTheSwitch);

    m_plugin.post(kShareTopic, QStringLiteral("endShare"));
    QTRY_VERIFY_WITH_TIMEOUT(!ZuRoomMainControl::getInstance()->isAutoHideToolBar(), 30000);
    QCOMPARE(shownArrows(), 0);
    QCOMPARE(band(true)->isVisible(), !hiddenAtTheSwitch);
    QCOMPARE(tiles().first()->isVisible(), !hiddenAtTheSwitch);
    // A member's arrow sends no call 11.
    QVERIFY(m_plugin.settle());
    QCOMPARE(callsAt(*m_t, 11).size(), callsAtT);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (!hiddenAtTheSwitch)
        QVERIFY(ZuRoomMainControl::getInstance()->roomMainWidget()->grab().save(artefact("videolayout-member.png")));
}

void tst_VideoLayoutMember::ownTopicAndInactiveEventsAreDropped()
{
    QVERIFY(masterLayout(0, false, 3));
    ZuRoomMainControl *room = ZuRoomMainControl::getInstance();
    room->setIsAutoHideToolBar(true);
    m_plugin.post(kLayoutTopic, QStringLiteral("startShare"));
    m_plugin.post(kLayoutTopic, QStringLiteral("endShare"));
    QVERIFY(m_plugin.settle());
    QCOMPARE(shownArrows(), 0);
    QVERIFY(room->isAutoHideToolBar());

    m_plugin.service()->clearContext();
    m_plugin.post(kShareTopic, QStringLiteral("startShare"));
    m_plugin.post(kShareTopic, QStringLiteral("endShare"));
    QVERIFY(m_plugin.settle());
    QCOMPARE(shownArrows(), 0);
    QVERIFY(room->isAutoHideToolBar());
    ZuRoomMainControl::getInstance()->freeRoom();
}

QTEST_MAIN(tst_VideoLayoutMember)
#include "tst_videolayoutmember.moc"
