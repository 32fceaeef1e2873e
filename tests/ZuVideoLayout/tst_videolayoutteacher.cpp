// The real ZuVideoLayout.so on the teacher's client at 1920 x 1080: the test process is the teacher T
// (the shared session and media libraries, as in the program), session library test hosts are the
// members A, B and C, put on stage by T. The menu entry by role, the four layouts chosen in the dialog
// with their events and call 11 at every member, the layout in use chosen again, the strip arrow, the
// desktop share events, the layout service and a member's second stream; screenshots.
#include "pluginroom.h"

#include "zuuihelper.h"

#include "loginsession.h"
#include "messagedispatcher.h"
#include "usersession.h"
#include "zuvideolayoutservice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTranslator>

using namespace videoroom;
using namespace pluginroom;

namespace {

const QStringList kMembers { "A", "B", "C" };

QSize expectedBand(int layout)
{
    if (layout == 0)
        return QSize(ZuUIHelper::widgetWidth16Ratio9(), ZuUIHelper::videoItemHeight() + 1);
    if (layout == 1 || layout == 2)
        return QSize(ZuUIHelper::videoItemWidth(), ZuUIHelper::widgetHeight16Ratio9());
    return QSize(0, 0);
}

QSize eventSize(const ctkEvent &event)
{
    return QSize(event.getProperty("widgetWidth").toInt(), event.getProperty("widgetHeight").toInt());
}

QObject *dialog()
{
    for (QWidget *widget : ZuRoomMainControl::getInstance()->roomMainWidget()->findChildren<QWidget *>()) {
        if (widget->inherits("ZuLayoutChoiceWidget"))
            return widget;
    }
    return nullptr;
}

QList<QWidget *> dialogEntries(QWidget *dialog)
{
    QList<QWidget *> buttons;
    for (QWidget *widget : dialog->findChildren<QWidget *>()) {
        if (widget->inherits("ZuBorderButton"))
            buttons << widget;
    }
    std::sort(buttons.begin(), buttons.end(), [](QWidget *a, QWidget *b) {
        const QPoint pa = a->mapToGlobal(QPoint());
        const QPoint pb = b->mapToGlobal(QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return buttons;
}

bool saveRoom(const QString &name)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); // the strip closes its gaps first
    return ZuRoomMainControl::getInstance()->roomMainWidget()->grab().save(artefact(name));
}

} // namespace

class tst_VideoLayoutTeacher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void manifestAndCatalogue();
    void menuEntryByRole_data();
    void menuEntryByRole();
    void teacherStagesThreeMembers();
    void layoutsChosenInTheDialog();
    void layoutInUseChosenAgain();
    void stripArrowCollapsesForEveryone();
    void shareChangesNothingButAutoHide();
    void layoutServiceEvents();
    void secondStreamOfAMember();

private:
    // Call 11 payloads a member has received so far.
    QList<QJsonObject> layoutCalls(ZuSdkHost &host) const;
    bool everyMemberGot(const QJsonObject &call);

    VideoRoom m_room;
    PluginRoom m_plugin;
    QList<std::shared_ptr<ZuSdkHost>> m_members;
};

void tst_VideoLayoutTeacher::initTestCase()
{
    QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1920, 1080));
    QVERIFY(m_room.start());
    QVERIFY(m_plugin.startFramework());
    // Without the event admin the service posts nothing, and nothing breaks.
    auto *service = qobject_cast<ZuVideoLayoutService *>(m_plugin.layoutService());
    QVERIFY(service);
    QWidget early;
    service->addVideo(&early, QStringLiteral("early"));
    service->removeVideo(QStringLiteral("early"));
    QVERIFY(m_plugin.startEventAdmin());
}

void tst_VideoLayoutTeacher::cleanupTestCase()
{
    m_members.clear();
    rtc::Confera::destroy();
}

QList<QJsonObject> tst_VideoLayoutTeacher::layoutCalls(ZuSdkHost &host) const
{
    QList<QJsonObject> out;
    for (const QJsonObject &line : callsAt(host, 11))
        out << line["data"].toObject();
    return out;
}

bool tst_VideoLayoutTeacher::everyMemberGot(const QJsonObject &call)
{
    for (const auto &member : m_members) {
        if (!QTest::qWaitFor(
                [&] { return layoutCalls(*member).value(layoutCalls(*member).size() - 1) == call; }, 30000))
            return false;
    }
    return true;
}

void tst_VideoLayoutTeacher::manifestAndCatalogue()
{
    QFile file(QStringLiteral(":/ZuVideoLayout/META-INF/MANIFEST.MF"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const char *line : { "Plugin-SymbolicName: ZuVideoLayout.Chengling", "Plugin-ActivationPolicy: eager",
             "Plugin-Category: ZuVideoLayout", "Plugin-Name: ZuVideoLayout", "Plugin-Version: 1.0.0" })
        QVERIFY2(text.contains(QLatin1String(line)), line);
    QTranslator catalogue;
    QVERIFY(catalogue.load(QStringLiteral(":/trans/ZuVideoLayout_CN.qm")));
    QCOMPARE(catalogue.translate("ZuVideoLayoutImpl", "layout"), QStringLiteral("布局"));
    QCOMPARE(catalogue.translate("ZuLayoutChoiceWidget", "layout four"), QStringLiteral("布局四"));
}

void tst_VideoLayoutTeacher::menuEntryByRole_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<int>("entries");
    QTest::newRow("teacher") << R"({"role":1,"mode":1})" << 1;
    QTest::newRow("member") << R"({"role":2,"mode":1})" << 0;
    QTest::newRow("no role") << R"({"mode":1})" << 0;
    QTest::newRow("not JSON") << "role=1" << 0;
}

// One "layout" entry at menu index 1 for the teacher, per room; none otherwise.
void tst_VideoLayoutTeacher::menuEntryByRole()
{
    QFETCH(QString, json);
    QFETCH(int, entries);
    QVERIFY(m_plugin.openRoom(json));
    QCOMPARE(menuEntries(1), QStringList(QVector<QString>(entries, QStringLiteral("layout")).toList()));
    QCOMPARE(shownArrows(), entries); // the top band's arrow: the teacher's
    m_plugin.leaveRoom();
}

void tst_VideoLayoutTeacher::teacherStagesThreeMembers()
{
    QVERIFY(m_plugin.openRoom(R"({"role":1,"mode":1})"));
    QVERIFY(m_room.joinSelf(QStringLiteral("T"), 1));
    QTRY_COMPARE_WITH_TIMEOUT(tiles().size(), 1, 30000); // T's own
    for (const QString &id : kMembers) {
        std::shared_ptr<ZuSdkHost> member = m_room.newMember(id, 2, { 11 });
        QVERIFY(member);
        QVERIFY(member->command(QStringLiteral("stageReply"), { { "on", true } })["result"].toBool());
        m_members << member;
        GetMessageDispatcher()->PostLfMessage(DEF_USER_STAGE_ON, id);
    }
    QTRY_COMPARE_WITH_TIMEOUT(tiles().size(), 4, 30000);
    for (QWidget *tile : tiles()) {
        QTRY_VERIFY(tile->isVisible());
        QVERIFY(inStrip(tile));
        QCOMPARE(tile->size(), QSize(320, 180));
    }
}

// Clicks in the dialog, opened from the menu; each choice posts "layoutChanged" with the band's size
// and reaches every member as call 11 {"layout": n + 1, "isHideVideo": false, "type": 3}.
void tst_VideoLayoutTeacher::layoutsChosenInTheDialog()
{
    QAction *entry = menuAction(QStringLiteral("layout"));
    QVERIFY(entry);
    m_plugin.recorder.clear();
    bool ran = false;
    QTimer::singleShot(0, this, [&] {
        auto *shown = qobject_cast<QWidget *>(QApplication::activeModalWidget());
        QVERIFY(shown && shown->inherits("ZuLayoutChoiceWidget"));
        QCOMPARE(shown->size(), QSize(776, 554));
        const QList<QWidget *> buttons = dialogEntries(shown);
        QCOMPARE(buttons.size(), 4);
        QVERIFY(qobject_cast<QAbstractButton *>(buttons.at(0))->isChecked()); // the layout in use
        QTRY_VERIFY(shown->isVisible());
        QVERIFY(shown->grab().save(artefact(QStringLiteral("videolayout-dialog.png"))));
        const QList<int> order { 1, 2, 3, 0 };
        for (int i = 0; i < order.size(); ++i) {
            const int layout = order.at(i);
            QTest::mouseClick(buttons.at(layout), Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(m_plugin.recorder.titled("layoutChanged").size(), i + 1, 30000);
            const ctkEvent event = m_plugin.recorder.titled("layoutChanged").last();
            QCOMPARE(event.getProperty("layoutDirection").toInt(), layout);
            QCOMPARE(eventSize(event), expectedBand(layout));
            QVERIFY(everyMemberGot({ { "layout", layout + 1 }, { "isHideVideo", false }, { "type", 3 } }));
        }
        ran = true;
        shown->close();
    });
    entry->trigger(); // modal until the timer's hand closes it
    QVERIFY(ran);
    QCOMPARE(m_plugin.recorder.titled("layoutChanged").size(), 4);
    QVERIFY(m_plugin.recorder.titled("bgWidgetIsVisible").isEmpty());
}

// The entry of the layout in use reported again: floating tiles go back, the event and call 11 again.
// Screenshots of the four layouts with a floating tile.
void tst_VideoLayoutTeacher::layoutInUseChosenAgain()
{
    QObject *choice = dialog();
    QVERIFY(choice);
    int calls = layoutCalls(*m_members.first()).size(); // all sent so far have arrived
    const auto choose = [&](int layout) {
        QVERIFY(QMetaObject::invokeMethod(choice, "onButtonToggled", Q_ARG(int, layout), Q_ARG(bool, true)));
        ++calls;
        QTRY_COMPARE_WITH_TIMEOUT(layoutCalls(*m_members.first()).size(), calls, 30000);
        QCOMPARE(layoutCalls(*m_members.first()).last(),
            QJsonObject({ { "layout", layout + 1 }, { "isHideVideo", false }, { "type", 3 } }));
    };
    int previous = 0;
    for (int layout : { 0, 1, 2, 3, 0 }) {
        QWidget *floating = tiles().first();
        if (previous != 3) { // hidden tiles are not dragged
            floatTile(floating, QPoint(700, 400));
            QVERIFY(!inStrip(floating));
        }
        previous = layout;
        const int before = m_plugin.recorder.titled("layoutChanged").size();
        choose(layout);
        QVERIFY(inStrip(floating));
        QCOMPARE(floating->size(), QSize(320, 180));
        QTRY_COMPARE_WITH_TIMEOUT(m_plugin.recorder.titled("layoutChanged").size(), before + 1, 30000);
        QCOMPARE(m_plugin.recorder.titled("layoutChanged").last().getProperty("layoutDirection").toInt(), layout);
        for (QWidget *tile : tiles())
            QCOMPARE(tile->isVisible(), layout != 3);
        if (layout != 3)
            floatTile(tiles().at(1), QPoint(760, 460));
        QVERIFY(saveRoom(QStringLiteral("videolayout-layout%1.png").arg(layout)));
        choose(layout);
    }
}

// The teacher's arrow collapses the top strip: "bgWidgetIsVisible" with the band's size, the strip's
// tiles hidden, call 11 with type 2 at every member; floating tiles stay where they are.
void tst_VideoLayoutTeacher::stripArrowCollapsesForEveryone()
{
    QWidget *floating = tiles().first();
    floatTile(floating, QPoint(800, 500));
    QCOMPARE(shownArrows(), 1);
    QWidget *arrow = nullptr;
    for (QWidget *candidate : arrows())
        arrow = candidate->isVisible() ? candidate : arrow;
    m_plugin.recorder.clear();
    QTest::mouseClick(arrow, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_plugin.recorder.titled("bgWidgetIsVisible").size(), 1, 30000);
    const ctkEvent event = m_plugin.recorder.titled("bgWidgetIsVisible").first();
    QCOMPARE(event.getProperty("layoutDirection").toInt(), 0);
    QCOMPARE(event.getProperty("isVisible").toBool(), false);
    QCOMPARE(eventSize(event), expectedBand(0));
    QVERIFY(everyMemberGot({ { "layout", 1 }, { "isHideVideo", true }, { "type", 2 } }));
    QVERIFY(!band(true)->isVisible());
    for (QWidget *tile : tiles())
        QCOMPARE(tile->isVisible(), tile == floating);
    QVERIFY(!inStrip(floating));
    QVERIFY(saveRoom(QStringLiteral("videolayout-collapsed.png")));
    QTest::mouseClick(arrow, Qt::LeftButton);
    QVERIFY(everyMemberGot({ { "layout", 1 }, { "isHideVideo", false }, { "type", 2 } }));
    QVERIFY(band(true)->isVisible());
    QVERIFY(m_plugin.recorder.titled("layoutChanged").isEmpty());
    QVERIFY(QMetaObject::invokeMethod(dialog(), "onButtonToggled", Q_ARG(int, 0), Q_ARG(bool, true)));
}

// On the teacher's client "startShare" changes nothing; "endShare" only switches auto-hide off.
void tst_VideoLayoutTeacher::shareChangesNothingButAutoHide()
{
    ZuRoomMainControl *room = ZuRoomMainControl::getInstance();
    room->setIsAutoHideToolBar(true);
    m_plugin.post(kShareTopic, QStringLiteral("startShare"));
    QVERIFY(m_plugin.settle());
    QVERIFY(room->isAutoHideToolBar());
    QCOMPARE(shownArrows(), 1);
    // The plug-in's own topic is ignored, whatever the title.
    m_plugin.post(kLayoutTopic, QStringLiteral("endShare"));
    QVERIFY(m_plugin.settle());
    QVERIFY(room->isAutoHideToolBar());
    m_plugin.post(kShareTopic, QStringLiteral("endShare"));
    QTRY_VERIFY_WITH_TIMEOUT(!room->isAutoHideToolBar(), 30000);
    QCOMPARE(shownArrows(), 1);
    QVERIFY(band(true)->isVisible());
}

void tst_VideoLayoutTeacher::layoutServiceEvents()
{
    auto *service = qobject_cast<ZuVideoLayoutService *>(m_plugin.layoutService());
    QVERIFY(service);
    QWidget board;
    m_plugin.recorder.clear();
    service->addVideo(&board, QStringLiteral("doc-7"));
    service->removeVideo(QStringLiteral("doc-7"));
    QTRY_COMPARE_WITH_TIMEOUT(m_plugin.recorder.titled("removeVideo").size(), 1, 30000);
    const QList<ctkEvent> added = m_plugin.recorder.titled("addVideo");
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.first().getProperty("videoWidget").userType(), qMetaTypeId<QWidget *>());
    QCOMPARE(added.first().getProperty("videoWidget").value<QWidget *>(), &board);
    QCOMPARE(added.first().getProperty("videoId").toString(), QStringLiteral("doc-7"));
    QCOMPARE(
        m_plugin.recorder.titled("removeVideo").first().getProperty("videoId").toString(), QStringLiteral("doc-7"));
    QVERIFY(m_plugin.settle());
    QCOMPARE(tiles().size(), 4); // received on the plug-in's own topic and ignored
}

// A member's second stream: "secondAdd" {"userId", "userName"} and content slot 1; its end
// "secondRemove" and slot 0.
void tst_VideoLayoutTeacher::secondStreamOfAMember()
{
    QWidget *page = nullptr;
    for (QWidget *tile : widgetsOf("ZuVideoItemWidget")) {
        if (!tile->property("valueZ").isValid())
            page = tile->parentWidget();
    }
    QVERIFY(page);
    QVERIFY(!page->isVisible());
    m_plugin.recorder.clear();
    ZuSdkHost &b = *m_members.at(1);
    // Only a member the teacher lets draw may share: T grants B the right first.
    UserSession::getInstance()->setDrawRight(LoginSession::getInstance()->roomId(), QStringLiteral("B"), true);
    b.command(QStringLiteral("startPublish"), { { "index", 1 }, { "types", 2 }, { "width", 320 }, { "height", 180 } });
    QVERIFY(m_room.announce(QStringLiteral("B"), 1, false));
    QTRY_COMPARE_WITH_TIMEOUT(m_plugin.recorder.titled("secondAdd").size(), 1, 30000);
    const ctkEvent added = m_plugin.recorder.titled("secondAdd").first();
    QCOMPARE(added.getProperty("userId").toString(), QStringLiteral("B"));
    QCOMPARE(added.getProperty("userName").toString(), QStringLiteral("B"));
    QTRY_VERIFY(page->isVisible());
    b.command(QStringLiteral("stopPublish"), { { "index", 1 }, { "types", 2 } });
    QVERIFY(m_room.withdraw(QStringLiteral("B"), 1, false));
    QTRY_COMPARE_WITH_TIMEOUT(m_plugin.recorder.titled("secondRemove").size(), 1, 30000);
    QTRY_VERIFY(!page->isVisible());
}

QTEST_MAIN(tst_VideoLayoutTeacher)
#include "tst_videolayoutteacher.moc"
