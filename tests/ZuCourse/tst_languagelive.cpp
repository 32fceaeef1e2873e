// A language chosen while the hall or a room is open switches every open window at once, with no re-open:
// the hall of the real bin/wplugins/ZuCourse.so and ZuCourseSetting.so (calendar page, day list, list tab
// and its course panel, the settings window with its pages), then the room that the course's start button
// opens, whose plug-ins the controller's initRoom loads from this program's own plug-in folder (room
// manager, members, video strip, board, documents with the quiz tool, random pick, screenshot tool, room
// settings). The teacher "u1001" is signed in over the session and media libraries' objects against the
// gateway and platform stand-ins; the student "u1002" waits in the room as a session library test host.
// Each switch goes English -> Chinese -> English through the controller with the program's catalogues,
// as the settings dialog does, and each text is compared with what the catalogues of the language show.
// Screenshots of the hall and the room in Chinese land in the test artefacts.
#include "courseliststruct.h"
#include "languageswitch.h"
#include "modalhand.h"
#include "noonzone.h"
#include "platformpeer.h"
#include "pluginfolder.h"
#include "roomplugin.h"
#include "sdkscenario.h"
#include "sdkself.h"
#include "webenginetest.h"
#include "zucourselistdelegate.h"

#include "confera.h"
#include "coption.h"
#include "loginsession.h"
#include "zuappproperties.h"
#include "zucoreinterface.h"
#include "zuhallmaincontrol.h"
#include "zumaincontroller.h"
#include "zuroommaincontrol.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLibraryInfo>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

using namespace sdkscenario;

namespace {

constexpr int kWaitMs = 30000;
const QString kTeacher = QStringLiteral("u1001");
const QString kStudent = QStringLiteral("u1002");
using languageswitch::Chinese;
using languageswitch::English;
using languageswitch::Probe;

QString shown(int language, const char *context, const char *source)
{
    return languageswitch::shown(language, QStringLiteral(CATALOGUE_DIR), context, source);
}

// A class the teacher gives, started five minutes ago.
QJsonObject course(const QString &deliverId, const QString &number, const QString &name, const QString &section)
{
    return { { "deliverId", deliverId }, { "courseNumber", number }, { "courseName", name }, { "classPeriod", 1 },
        { "courseType", 1 }, { "teacherId", kTeacher }, { "lecturerName", "Demo Teacher" }, { "passwordFlag", 0 },
        { "coursePassword", "" }, { "autoOnstageFlag", 1 }, { "autoSilentFlag", 0 }, { "members", QJsonArray() },
        { "sections",
            QJsonArray { QJsonObject { { "courseSectionId", section }, { "courseSectionName", name },
                { "minutesFromNow", -5 }, { "length", 50 } } } } };
}

QString text(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->text();
    return widget ? QStringLiteral("(%1 is no text widget)").arg(widget->objectName()) : QStringLiteral("(gone)");
}

// The first visible widget of the type under root whose object name is name.
template<class T>
T *named(QWidget *root, const char *name)
{
    for (T *widget : root ? root->findChildren<T *>(QLatin1String(name)) : QList<T *>()) {
        if (widget->isVisible())
            return widget;
    }
    return root ? root->findChild<T *>(QLatin1String(name)) : nullptr;
}

// The first widget under root whose text is now text.
QAbstractButton *buttonShowing(QWidget *root, const QString &text)
{
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

class tst_LanguageLive : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init() { choose(English); } // a failed switch leaves no other language to the next function
    void hallFollowsTheLanguage();
    void hallSettingsFollowTheLanguage();
    void roomFollowsTheLanguage();

private:
    ZuHallMainControl *hall() { return ZuHallMainControl::getInstance(); }
    QWidget *room() { return ZuRoomMainControl::getInstance()->roomMainWidget(); }
    roomplugin::Loaded startHallPlugin(const QString &file, const QString &symbolicName);
    void openHall();
    void leaveRoom();
    // As the settings dialog does: the setting written, then the controller switches the catalogues.
    static void choose(int language);
    // English -> Chinese (inChinese takes the screenshots) -> English, each probe checked at each step.
    static void switchAndVerify(const QList<Probe> &probes, const std::function<void()> &inChinese)
    {
        languageswitch::switchAndVerify(probes, QStringLiteral(CATALOGUE_DIR), inChinese, choose);
    }
    QModelIndex dayRow(QListView *list, const QString &section);

    QTemporaryDir m_home;
    PlatformPeer m_peer;
    std::unique_ptr<SigGatewayProcess> m_gateway;
    std::unique_ptr<ZuSdkHost> m_host;
    QList<ZuCoreInterface *> m_hallPlugins;
};

roomplugin::Loaded tst_LanguageLive::startHallPlugin(const QString &file, const QString &symbolicName)
{
    const roomplugin::Loaded loaded = roomplugin::start(file, symbolicName);
    if (loaded.core) {
        m_hallPlugins << loaded.core;
        // As the controller's joinHall keeps what it loaded: the language switch reaches the plug-in.
        ZuMainController::getInstance()->addCoreInterface(loaded.core);
    }
    return loaded;
}

void tst_LanguageLive::initTestCase()
{
    zutest::liveAtNoon(); // the section around now stays on today's list however late the suite runs
    ZuMainController *controller = ZuMainController::getInstance();
    choose(English); // the default language at start
    QVERIFY(QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS)));
    qputenv("RTCENGINE_CAMERAS", "1");
    qputenv("RTCENGINE_MODE", "loopback");
    m_gateway = std::make_unique<SigGatewayProcess>(QStringLiteral(SIGGATEWAY_PROGRAM));
    QVERIFY(m_gateway->start());
    QVERIFY(m_peer.start({ QString::number(m_gateway->port()) }));
    m_peer.setProperties(0);
    QVERIFY(
        m_peer.platform->command({ { "cmd", "courseAdd" }, { "course", course("d931", "390931", "Optics", "s931") } }));
    qApp->setProperty(ZuAppProperty::kUuid, kTeacher);
    qApp->setProperty(ZuAppProperty::kUserName, QStringLiteral("Demo Teacher"));
    qApp->setProperty(ZuAppProperty::kZuRole, 1);
    QVERIFY(sdkself::connectSelf(m_peer.platform->port(), kTeacher, QStringLiteral("Demo Teacher")));
    m_host = std::make_unique<ZuSdkHost>(QStringLiteral(ZUSDKHOST_PROGRAM));
    QVERIFY(startMember(*m_host, m_peer.platform->port(), kStudent));
    QVERIFY(joinRoom(*m_host, QStringLiteral("s931"), member(kStudent, 2), kTeacher));

    // The room plug-ins initRoom loads, and the settings plug-in the hall shares with the room, all from
    // this program's own folder (one location per plug-in, as in the client).
    QVERIFY(linkIntoOwnPluginFolder(QStringLiteral(ROOM_PLUGINS).split(QLatin1Char(','))));
    const roomplugin::Loaded course = startHallPlugin(QStringLiteral(COURSE_PLUGIN), QStringLiteral("ZuCourse"));
    QVERIFY(course.core);
    const roomplugin::Loaded settings
        = startHallPlugin(QCoreApplication::applicationDirPath() + QStringLiteral("/wplugins/ZuCourseSetting.so"),
            QStringLiteral("ZuCourseSetting"));
    QVERIFY(settings.core);
    controller->setContext(course.context);
    openHall();
}

void tst_LanguageLive::cleanupTestCase()
{
    if (room())
        leaveRoom();
    for (ZuCoreInterface *core : qAsConst(m_hallPlugins))
        ZuMainController::getInstance()->removeCoreInterface(core);
    m_host.reset();
    rtc::Confera::destroy();
    m_peer.platform.reset();
    m_gateway.reset();
}

void tst_LanguageLive::openHall()
{
    hall()->initHall();
    for (ZuCoreInterface *core : qAsConst(m_hallPlugins))
        core->initContext(QStringLiteral("{\"role\":0}"));
    hall()->joinHall(0);
    QVERIFY(QTest::qWaitForWindowExposed(hall()->hallMainWidget()));
}

void tst_LanguageLive::leaveRoom()
{
    LoginSession::getInstance()->leaveRoom();
    ZuMainController::getInstance()->quitRoom();
    for (ZuCoreInterface *core : qAsConst(m_hallPlugins))
        core->clearContext();
    QTRY_VERIFY(!room());
}

void tst_LanguageLive::choose(int language)
{
    ZuMainController::getInstance()->setSettings(QStringLiteral("system"), QStringLiteral("language"), language);
    languageswitch::choose(language, QStringLiteral(CATALOGUE_DIR));
}

QModelIndex tst_LanguageLive::dayRow(QListView *list, const QString &section)
{
    QModelIndex row;
    (void)QTest::qWaitFor( // an invalid row tells the caller
        [&] {
            for (int i = 0; i < list->model()->rowCount() && !row.isValid(); ++i) {
                const QModelIndex at = list->model()->index(i, 0);
                if (at.data(CourseListStruct::kRole).value<CourseListStruct>().courseSectionId == section)
                    row = at;
            }
            return row.isValid();
        },
        kWaitMs);
    return row;
}

// The hall's tabs and navigation, the calendar page with its month and week days, and the captions of the
// day list's rows, which the rows carry from the reply, all without a new reply.
void tst_LanguageLive::hallFollowsTheLanguage()
{
    QWidget *window = hall()->hallMainWidget();
    QVERIFY(window);
    auto *days = window->findChild<QListView *>(QStringLiteral("courseListView"));
    QVERIFY(days);
    const QModelIndex row = dayRow(days, QStringLiteral("s931"));
    QVERIFY(row.isValid());
    const int requests = m_peer.platform->requests(PlatformPeer::gatewayPath(0) + "/basic/classCalendar/list").size();
    QAbstractButton *navigation = buttonShowing(window, shown(English, "ZuCourseImpl", "Course"));
    QVERIFY(navigation);
    auto rowText = [row](QString CourseListStruct::*field) {
        return [row, field] { return row.data(CourseListStruct::kRole).value<CourseListStruct>().*field; };
    };
    const QList<Probe> probes {
        { "calendar tab", [=] { return text(named<QPushButton>(window, "btnCalendar")); }, "ZuHallMainWidget",
            "课程日历" },
        { "list tab", [=] { return text(named<QPushButton>(window, "btnList")); }, "ZuHallMainWidget", "课程列表" },
        { "navigation", [=] { return navigation->text(); }, "ZuCourseImpl", "Course" },
        { "join button", [=] { return text(named<QPushButton>(window, "pbJoin")); }, "ZuCourseCalendar", "JoinCourse" },
        { "create button", [=] { return text(named<QPushButton>(window, "pbCreate")); }, "ZuCourseCalendar",
            "CreateCourse" },
        { "today button", [=] { return text(named<QPushButton>(window, "pbToday")); }, "ZuCourseCalendar", "Today" },
        { "Monday", [=] { return text(named<QLabel>(window, "lab_Day_1")); }, "LfRemoteCalendar", "一" },
        { "row lecturer caption", rowText(&CourseListStruct::lecturerLabel), "ZuCourseCalendarList",
            "PresenterNameText", QStringLiteral("：") },
    };
    QString monthTitle[2];
    auto *month = named<QLabel>(window, "lab_YearMonthHint");
    QVERIFY(month);
    switchAndVerify(probes, [&] {
        monthTitle[Chinese] = month->text();
        QVERIFY(
            hall()->hallMainWidget()->grab().save(QStringLiteral(ZU_TEST_ARTEFACTS "/languagelive-hall-zh_CN.png")));
    });
    if (QTest::currentTestFailed())
        return;
    monthTitle[English] = month->text();
    QTest::qWait(200);
    QVERIFY(hall()->hallMainWidget()->grab().save(QStringLiteral(ZU_TEST_ARTEFACTS "/languagelive-hall-en_US.png")));
    // The month title is made of the month's name and the year's and month's words of each language.
    QVERIFY2(
        monthTitle[Chinese].contains(shown(Chinese, "LfRemoteCalendar", "Month")), qPrintable(monthTitle[Chinese]));
    QVERIFY2(
        !monthTitle[English].contains(shown(Chinese, "LfRemoteCalendar", "Month")), qPrintable(monthTitle[English]));
    // The row keeps its place and the rest of its record; nothing was asked again.
    QCOMPARE(row.data(CourseListStruct::kRole).value<CourseListStruct>().courseSectionId, QStringLiteral("s931"));
    QCOMPARE(m_peer.platform->requests(PlatformPeer::gatewayPath(0) + "/basic/classCalendar/list").size(), requests);

    // The list tab and the course's panel, with the start button that reads as the course's state.
    QTest::mouseClick(named<QPushButton>(window, "btnList"), Qt::LeftButton);
    QWidget *page = hall()->currentPage();
    QVERIFY(page && page->inherits("ZuCourseList"));
    auto *list = page->findChild<QListView *>(QStringLiteral("listViewOngoing"));
    QVERIFY(list);
    QModelIndex entry;
    QVERIFY(QTest::qWaitFor(
        [&] {
            for (int i = 0; i < list->model()->rowCount() && !entry.isValid(); ++i) {
                const QModelIndex at = list->model()->index(i, 0);
                const auto r = at.data(CourseListDelegateStruct::kRole).value<CourseListDelegateStruct>();
                if (!r.isHeader && r.deliverId == QLatin1String("d931"))
                    entry = at;
            }
            return entry.isValid();
        },
        kWaitMs));
    list->scrollTo(entry);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(entry).center());
    QStackedWidget *panels = page->findChildren<QStackedWidget *>().value(1);
    QVERIFY(panels);
    const auto inPanel = [panels](const char *name) {
        QWidget *panel = panels->currentWidget();
        return panel ? panel->findChild<QWidget *>(QLatin1String(name)) : nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(inPanel("labCourseDetailTitle") && text(inPanel("labCourseDetailTitle")) == "Optics"
            && inPanel("pbSubmit") && inPanel("pbSubmit")->isVisible(),
        kWaitMs);
    const QList<Probe> panel {
        { "start button", [=] { return text(inPanel("pbSubmit")); }, "ZuCourseListTemporary", "Course Begin" },
        { "list tab", [=] { return text(named<QPushButton>(window, "btnList")); }, "ZuHallMainWidget", "课程列表" },
    };
    switchAndVerify(panel, nullptr);
    QTest::mouseClick(named<QPushButton>(window, "btnCalendar"), Qt::LeftButton);
}

// The hall's settings window, modal: its menu and its pages while it stays open.
void tst_LanguageLive::hallSettingsFollowTheLanguage()
{
    QWidget *window = hall()->hallMainWidget();
    QPushButton *gear = named<QPushButton>(window, "btnSetting");
    QVERIFY(gear);
    bool checked = false;
    testsupport::ModalHand hand([&](QDialog *dialog) {
        if (!dialog->inherits("ZuCourseSetting"))
            return;
        const QList<Probe> probes {
            { "terminal entry", [=] { return text(named<QPushButton>(dialog, "pbTerminal")); }, "ZuCourseSetting",
                "Menu Terminal" },
            { "title bar", [=] { return text(named<QLabel>(dialog, "labTopbarTitle")); }, "ZuCourseSetting",
                "ZuCourseSetting" },
            { "terminal page", [=] { return text(dialog->findChild<QLabel *>(QStringLiteral("labMatching"))); },
                "ZuWidgetTerminal", "Equipment matching" },
            { "video page", [=] { return text(dialog->findChild<QLabel *>(QStringLiteral("labUseWebcam"))); },
                "ZuWidgetVideo", "Whether to use a webcam" },
            { "audio page", [=] { return text(dialog->findChild<QLabel *>(QStringLiteral("labNoiseReduction"))); },
                "ZuWidgetAudio", "The audio noise reduction" },
            { "speaker test", [=] { return text(dialog->findChild<QAbstractButton *>(QStringLiteral("pbSubmit"))); },
                "ZuWidgetAudio", "Start Speaker" },
            { "about page", [=] { return text(dialog->findChild<QLabel *>(QStringLiteral("labUpdate"))); },
                "ZuWidgetAbout", "Version update" },
        };
        const auto shoot = [dialog](const char *language) {
            // Each page of the window in turn.
            for (const char *entry : { "pbTerminal", "pbVideo", "pbAudio", "pbAbout" }) {
                QTest::mouseClick(named<QPushButton>(dialog, entry), Qt::LeftButton);
                QTest::qWait(100);
                QVERIFY(dialog->grab().save(QStringLiteral(ZU_TEST_ARTEFACTS "/languagelive-hallsettings-%1-%2.png")
                                                .arg(QLatin1String(entry), QLatin1String(language))));
            }
            QTest::mouseClick(named<QPushButton>(dialog, "pbTerminal"), Qt::LeftButton);
        };
        switchAndVerify(probes, [&] { shoot("zh_CN"); });
        if (QTest::currentTestFailed())
            return;
        shoot("en_US");
        checked = true;
        dialog->reject();
    });
    QTest::mouseClick(gear, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(hand.seen() == 1 && !QApplication::activeModalWidget(), kWaitMs);
    QVERIFY(checked);
}

// The room the course's start button opens: tool bar and tools panel, the plug-ins' tool buttons, the
// member list, the random pick, the video tile without a picture, the course number and the room settings.
void tst_LanguageLive::roomFollowsTheLanguage()
{
    QSettings(getSettingFile(), QSettings::IniFormat).remove(QStringLiteral("device/CameraOpen"));
    auto *days = named<QListView>(hall()->hallMainWidget(), "courseListView");
    QVERIFY(days && days->isVisible());
    QTest::mouseClick(named<QPushButton>(hall()->hallMainWidget(), "pbToday"), Qt::LeftButton);
    const QModelIndex row = dayRow(days, QStringLiteral("s931"));
    QStringList sections;
    for (int i = 0; i < days->model()->rowCount(); ++i)
        sections << days->model()->index(i, 0).data(CourseListStruct::kRole).value<CourseListStruct>().courseSectionId;
    QVERIFY2(row.isValid(), qPrintable(sections.join(QLatin1Char(' '))));
    days->scrollTo(row);
    const QRect rect = days->visualRect(row);
    // The settings plug-in's device check comes first, in an event loop of its own that the press starts;
    // its "In the classroom" enters once the devices were read.
    bool entered = false;
    QTimer hand;
    connect(&hand, &QTimer::timeout, this, [&] {
        for (QWidget *w : QApplication::allWidgets()) {
            QAbstractButton *enter
                = w->isVisible() && w->inherits("ZuRoomSetting") ? named<QAbstractButton>(w, "pbSubmit") : nullptr;
            if (!entered && enter && enter->isVisible() && enter->isEnabled()) {
                entered = true;
                QTest::mouseClick(enter, Qt::LeftButton);
            }
        }
    });
    hand.start(50);
    QTest::mouseClick(
        days->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(rect.right() - 110 + 47, rect.top() + 45));
    QTRY_VERIFY_WITH_TIMEOUT(room() && room()->isVisible(), kWaitMs);
    hand.stop();
    QVERIFY(entered);
    QWidget *window = room();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The board's loading pop-up goes once its pages arrived.
    QTRY_VERIFY_WITH_TIMEOUT(
        [] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && w->inherits("ZuLoadingWithTextDialog"))
                    return false;
            }
            return true;
        }(),
        kWaitMs);

    // Tool buttons are found by their English texts, then followed by pointer.
    const auto tool = [&](const char *context, const char *source) -> QAbstractButton * {
        QAbstractButton *button = nullptr;
        (void)QTest::qWaitFor( // a null button tells the caller
            [&] { return (button = buttonShowing(window, shown(English, context, source))); }, kWaitMs);
        return button;
    };
    struct Tool
    {
        const char *context;
        const char *source;
    };
    const Tool tools[] = { { "ZuToolBar", "Menu" }, { "ZuToolBar", "Tool" }, { "ZuMemberImpl", "Member" },
        { "ZuRandomImpl", "Random" }, { "ZuBoardWidgetImpl", "Pen" }, { "ZuDocumentImpl", "answer" },
        { "ZuScreenShotImpl", "ZuScreenShot" }, { "ZuChatImpl", "Chat" } };
    QList<Probe> probes;
    QPointer<QAbstractButton> member;
    QPointer<QAbstractButton> random;
    QPointer<QAbstractButton> chat;
    for (const Tool &t : tools) {
        QPointer<QAbstractButton> button = tool(t.context, t.source);
        QVERIFY2(button, t.source);
        probes << Probe { QString::fromLatin1(t.source), [button] { return button ? button->text() : QString(); },
            t.context, t.source };
        if (qstrcmp(t.source, "Member") == 0)
            member = button;
        if (qstrcmp(t.source, "Random") == 0)
            random = button;
        if (qstrcmp(t.source, "Chat") == 0)
            chat = button;
    }
    // The texts of every tile that shows no picture now, looked up at each check: a tile can go between
    // checks (the student's, once its stage call is not confirmed within the room's time).
    const auto noPictureTexts = [window] {
        QStringList texts;
        for (QWidget *page : window->findChildren<QWidget *>(QStringLiteral("WidgetNoPicture"))) {
            if (!page->isVisible())
                continue;
            for (QLabel *label : page->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
                texts << label->text();
        }
        texts.removeDuplicates();
        return texts.isEmpty() ? QStringLiteral("(no tile without picture)") : texts.join(QStringLiteral(" | "));
    };
    QTRY_COMPARE_WITH_TIMEOUT(noPictureTexts(), shown(English, "ZuVideoItemWidget", "no picture"), kWaitMs);
    probes << Probe { "tiles without picture", noPictureTexts, "ZuVideoItemWidget", "no picture" };
    probes << Probe { "tools panel",
        [window] {
            for (QLabel *label : window->findChildren<QLabel *>()) {
                if (label->text() == shown(English, "ZuPopupToolsPrivate", "Common")
                    || label->text() == shown(Chinese, "ZuPopupToolsPrivate", "Common"))
                    return label->text();
            }
            return QString();
        },
        "ZuPopupToolsPrivate", "Common" };

    // The member list with its count, and the random pick over the student.
    QTest::mouseClick(member, Qt::LeftButton);
    QWidget *members = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((members = roomplugin::inRoom("ZuMemberWidget")) && members->isVisible(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(text(named<QLabel>(members, "labelTitle")).endsWith(QStringLiteral("(2)")), kWaitMs);
    probes << Probe { "member title", [members] { return text(named<QLabel>(members, "labelTitle")); },
        "ZuMemberWidget", "MemberManager", QStringLiteral("(2)") };
    probes << Probe { "microphone column", [members] { return text(named<QLabel>(members, "label_3")); },
        "ZuMemberWidget", "麦克风" };
    QTest::mouseClick(random, Qt::LeftButton);
    QWidget *pick = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (QWidget *w : QApplication::allWidgets()) {
                if (w->inherits("ZuRandomWidget") && w->isVisible())
                    pick = w;
            }
            return pick != nullptr;
        }(),
        kWaitMs);
    probes << Probe { "random title", [pick] { return text(named<QLabel>(pick, "labelTitle")); }, "ZuRandomWidget",
        "随机选人" };
    probes << Probe { "random start", [pick] { return text(named<QPushButton>(pick, "btnControl")); }, "ZuRandomWidget",
        "Start" };

    // The chat window's own frame (its page is the chat service's).
    QTest::mouseClick(chat, Qt::LeftButton);
    QWidget *chatWindow = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (QWidget *w : QApplication::allWidgets()) {
                if (w->inherits("ZuChatRoomWidget") && w->isVisible())
                    chatWindow = w;
            }
            return chatWindow != nullptr;
        }(),
        kWaitMs);
    probes << Probe { "chat title", [chatWindow] { return text(named<QLabel>(chatWindow, "labelTitle")); },
        "ZuChatRoomWidget", "聊天室" };

    // The room settings: the room menu's entry (the menu itself runs a loop of its own while it shows).
    QAction *setting = nullptr;
    for (QAction *action : window->findChildren<QAction *>()) {
        if (action->text() == shown(English, "ZuCourseSettingImpl", "Setting"))
            setting = action;
    }
    QVERIFY(setting);
    setting->trigger();
    QWidget *settings = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((settings = roomplugin::inRoom("ZuMenuSetting")) && settings->isVisible(), kWaitMs);
    probes << Probe { "room settings entry",
        [settings] { return text(named<QPushButton>(settings, "pbConventional")); }, "ZuMenuSetting",
        "Menu Conventional" };
    probes << Probe { "room option", [settings] { return text(named<QLabel>(settings, "labInState")); },
        "ZuWidgetConventional", "Indicates that the listener is in the state" };
    probes << Probe { "room settings title", [settings] { return text(named<QLabel>(settings, "labTopbarTitle")); },
        "ZuMenuSetting", "ZuMenuSetting" };
    probes << Probe { "setting action", [setting] { return setting->text(); }, "ZuCourseSettingImpl", "Setting" };

    // The room and its windows as they show after each switch (the room as widgets: its video tiles draw
    // through the GPU path, which the server's screen does not keep).
    const auto shoot = [&](const QString &language) {
        const QList<QPair<QString, QWidget *>> shots { { "room", window }, { "members", members },
            { "randompick", pick }, { "roomsettings", settings }, { "chat", chatWindow } };
        for (const auto &shot : shots) {
            QVERIFY(shot.second->grab().save(
                QStringLiteral(ZU_TEST_ARTEFACTS "/languagelive-%1-%2.png").arg(shot.first, language)));
        }
    };
    switchAndVerify(probes, [&] { shoot(QStringLiteral("zh_CN")); });
    if (QTest::currentTestFailed())
        return;
    QTest::qWait(200); // the layouts the new texts asked for
    shoot(QStringLiteral("en_US"));
    settings->close();
}

int main(int argc, char **argv)
{
    webenginetest::prepare(); // the documents and chat plug-ins bring the browser engine
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    int status = 0;
    {
        QApplication app(argc, argv);
        tst_LanguageLive test;
        status = QTest::qExec(&test, argc, argv);
    }
    webenginetest::endAsTheClient(status);
}
#include "tst_languagelive.moc"
