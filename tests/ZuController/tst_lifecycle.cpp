// The hall and room life cycle of ZuMainController against real fixture plug-ins in bin/tests/lifecycle/
// wplugins (one per listed name, each journaling its calls), with the real hall and room windows.
#include "ctkPluginContext.h"
#include "ctkPluginFrameworkLauncher.h"
#include "pluginjournal.h"
#include "zucoreinterface.h"
#include "zuhallmaincontrol.h"
#include "zumaincontroller.h"
#include "zuroommaincontrol.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <functional>

namespace {

// The exact text a hall plug-in is expected to receive. The helpers compare it as a string at the
// end of a journal entry, so a change of key order or spacing would count as a different context.
const QString kHallJson = QStringLiteral(R"({"role":0})");
const QStringList kHallList = { "ZuCourse", "ZuCourseSetting", "ZuPersonalCenter" };

// The plug-ins that received "initContext <json>", in the order of their first such call.
QStringList initialisedWith(const QString &json, const QStringList &journal)
{
    // An entry reads "<name> initContext <json>", so the name is what stands before the first
    // blank. A plug-in that is called twice keeps the place of its first call and is listed once,
    // which lets initRoom cut the result into consecutive slices.
    QStringList order;
    const QString call = QStringLiteral(" initContext ") + json;
    for (const QString &entry : journal) {
        if (entry.endsWith(call)) {
            const QString name = entry.left(entry.indexOf(QLatin1Char(' ')));
            if (!order.contains(name))
                order << name;
        }
    }
    return order;
}

// Unlike initialisedWith, this keeps repeats, so a caller can count how often one plug-in got a
// call. It reads the journal as it is now: clear the journal before the step under test, or calls
// from earlier steps are counted too.
QStringList callsOf(const QString &call)
{
    QStringList names;
    for (const QString &entry : PluginJournal::entries()) {
        if (entry.endsWith(QLatin1Char(' ') + call))
            names << entry.left(entry.indexOf(QLatin1Char(' ')));
    }
    return names;
}

// Order and repeats drop out of a comparison made through this, which suits checks where only the
// group of plug-ins reached matters.
QSet<QString> asSet(const QStringList &list) { return QSet<QString>(list.cbegin(), list.cend()); }

// The names of a list that a plug-in file answers to: "ZuMedia" has no file; the file "ZuCourse" pairs
// with the entry "ZuCourseSetting" and so reaches the settings plug-in.
QStringList present(const QStringList &list)
{
    QStringList names = list;
    names.removeAll(QStringLiteral("ZuMedia"));
    return names;
}

// Runs call on the event loop; true when it called QCoreApplication::quit. A quit marks the thread's loops
// as ending, so a loop started after it returns -1 at once; one that runs instead ends through its timer.
// (A quit stays marked for this thread: the quitting case runs last.)
bool quits(const std::function<void()> &call)
{
    bool quitCalled = false;
    QEventLoop loop;
    // The zero timer fires once loop.exec() is running, so call runs inside a live event loop and
    // a quit has a loop to end.
    QTimer::singleShot(0, &loop, [&] {
        call();
        QEventLoop probe;
        QTimer::singleShot(0, &probe, [&] { probe.exit(7); });
        quitCalled = probe.exec() == -1;
        // Needed when call did not quit: nothing else would end the outer loop. After a quit that
        // loop is ending already and this changes nothing.
        loop.exit(0);
    });
    loop.exec();
    return quitCalled;
}

// Answers a dialog that blocks its opener. It must be armed before the action that opens the
// dialog, because the timer then fires inside the dialog's own event loop while the test function
// is stuck in the call. It looks every 10 ms until a visible modal QDialog turns up; another kind
// of modal widget is passed over.
void whenModal(std::function<void(QDialog *)> answer)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            if (dialog->isVisible()) {
                // The timer is stopped before the answer runs, since the answer may process events
                // itself and would otherwise be entered a second time for the same dialog.
                poll->stop();
                poll->deleteLater();
                answer(dialog);
            }
        }
    });
    poll->start(10);
}

// Finds the menu by its object name among all descendants of the room window. Without a room
// window or without the menu the list is empty, so callers need no null check of their own.
QList<QAction *> roomMenu()
{
    QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
    QMenu *menu = room ? room->findChild<QMenu *>(QStringLiteral("bordermenu")) : nullptr;
    return menu ? menu->actions() : QList<QAction *>();
}

// Compares the displayed text, so it works only while the English source texts are shown. Gives
// null when no action matches.
QAction *menuAction(const QString &text)
{
    for (QAction *action : roomMenu()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

// The controller and the two window controls are singletons that outlive a case, so isolation
// rests on the hooks: init uninstalls the plug-ins and empties the journal before every data row,
// and cleanup takes both windows down after it. A case then drives the controller and reads the
// result from the journal, for calls into plug-ins, and from the window controls, for what is
// open.
class tst_LifeCycle : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void initRoom_data();
    void initRoom();
    void roomMenuOncePerWindow();
    void quitQuestion_data();
    void quitQuestion();
    void courseNumber();
    void chineseCatalogue();
    void hallOpensAndCloses();
    // Qt Test runs the slots in declaration order and the rows in the order they are added. That
    // is what keeps the refused login at the very end; a slot added below this pair would run in a
    // thread already marked as quitting.
    void gotoLogin_data();
    void gotoLogin();

private:
    void uninstallAll();
    ZuMainController *m_controller = nullptr;
    // Valid only after the framework has started, so initTestCase fills it. It belongs to the
    // framework and is not deleted here.
    ctkPluginContext *m_context = nullptr;
};

void tst_LifeCycle::initTestCase()
{
    // The framework must run before its context is asked for. If this check fails, Qt Test skips
    // the remaining test functions, so none of them meets a null controller or context.
    QVERIFY(ctkPluginFrameworkLauncher::start(QStringLiteral("org.commontk.eventadmin")));
    m_context = ctkPluginFrameworkLauncher::getPluginContext();
    m_controller = ZuMainController::getInstance();
    m_controller->setContext(m_context);
}

void tst_LifeCycle::init()
{
    // Uninstalling comes first because stopping a plug-in is itself journaled; clearing afterwards
    // leaves the case an empty journal. The clear also drops any initInterface answer set by an
    // earlier row.
    uninstallAll();
    PluginJournal::clear();
}

void tst_LifeCycle::cleanup()
{
    // Runs after a failed check as well, when a case may have returned with either window still
    // open.
    ZuRoomMainControl::getInstance()->freeRoom();
    ZuHallMainControl::getInstance()->quitHall();
    // No event loop runs between two cases, so objects given to deleteLater would linger. This
    // deletes them now, before the next case looks for windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_LifeCycle::uninstallAll()
{
    // The loop walks a list returned by value, so uninstalling does not disturb it although each
    // pass removes a service.
    for (const ctkServiceReference &reference : m_context->getServiceReferences(QStringLiteral(ZuCoreInterface_iid))) {
        // The controller lets go of the interface while the service still exists; after the
        // uninstall the pointer would refer to an object whose plug-in is gone.
        m_controller->removeCoreInterface(qobject_cast<ZuCoreInterface *>(m_context->getService(reference)));
        if (const QSharedPointer<ctkPlugin> plugin = reference.getPlugin())
            plugin->uninstall();
    }
}

void tst_LifeCycle::initRoom_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("deviceRoom");
    // One inner list per loading stage. The order of the stages is checked, the order of the
    // plug-ins within a stage is not.
    QTest::addColumn<QList<QStringList>>("lists");
    QTest::addColumn<QString>("json");
    const QStringList members = { "ZuMember", "ZuChat", "ZuRandom", "ZuRoomManager" };
    const QStringList shots = { "ZuScreenShot", "ZuScreencap" };
    const QStringList media = { "ZuMedia", "ZuCourseSetting" };
    const QStringList device = { "ZuRecordPlayInteract" };
    const QStringList board = { "ZuBoardWidget", "ZuDocumentationWidget" };
    QTest::newRow("teacher, class") << 1 << 1 << false
                                    << QList<QStringList>({ shots + media + members, { "ZuDesktopShare" },
                                           QStringList("ZuVideoLayout") + board })
                                    << R"({"mode":1,"role":1})";
    QTest::newRow("member, meeting") << 2 << 0 << false
                                     << QList<QStringList>(
                                            { media + members, { "ZuDesktopShare" }, { "ZuVideoMeeting" } })
                                     << R"({"mode":0,"role":2})";
    QTest::newRow("teacher, class, device room")
        << 1 << 1 << true << QList<QStringList>({ shots + device + members, {}, board }) << R"({"mode":1,"role":1})";
    // Empty stages take no place in the journal: here one device plug-in and four member plug-ins
    // make up the whole expected order of five.
    QTest::newRow("member, meeting, device room")
        << 2 << 0 << true << QList<QStringList>({ device + members, {}, {} }) << R"({"mode":0,"role":2})";
    // Differs from the first row in the mode alone, which shows that being the teacher is not
    // enough: the screenshot and board plug-ins also need mode 1.
    QTest::newRow("teacher, meeting: no screenshot tools")
        << 1 << 0 << false << QList<QStringList>({ media + members, { "ZuDesktopShare" }, { "ZuVideoMeeting" } })
        << R"({"mode":0,"role":1})";
}

void tst_LifeCycle::initRoom()
{
    QFETCH(int, role);
    QFETCH(int, mode);
    QFETCH(bool, deviceRoom);
    QFETCH(QList<QStringList>, lists);
    QFETCH(QString, json);
    m_controller->joinHall(0); // the settings plug-in is registered, so the course file pairs with it
    // Drops the hall's own calls, so that everything read below was caused by initRoom.
    PluginJournal::clear();

    m_controller->initRoom(role, mode, QStringLiteral("room-42"), deviceRoom);
    QCOMPARE(m_controller->roomId(), QStringLiteral("room-42"));
    QCOMPARE(m_controller->roomType(), mode);
    QVERIFY(ZuRoomMainControl::getInstance()->roomMainWidget());
    QVERIFY(!ZuRoomMainControl::getInstance()->roomMainWidget()->isVisible()); // shown by showRoom only

    // Every plug-in got the one JSON text, and the journal falls into the lists in their order.
    const QStringList journal = PluginJournal::entries();
    const QStringList order = initialisedWith(json, journal);
    QStringList joined;
    // Marks where the next stage begins in the order. In the first row stage one lists eight
    // names, seven without ZuMedia, and takes places 0 to 6; ZuDesktopShare is at 7 and the last
    // three are at 8 to 10, so start ends at 11.
    int start = 0;
    for (const QStringList &list : lists) {
        const QSet<QString> expected = asSet(present(list));
        QCOMPARE(asSet(order.mid(start, expected.size())), expected);
        start += expected.size();
        joined += list;
    }
    // The slices alone would not notice extra plug-ins after the last stage; the equal total rules
    // them out.
    QCOMPARE(order.size(), start);
    for (const QString &entry : journal)
        QVERIFY2(!entry.contains(QLatin1String("initContext")) || entry.endsWith(json), qPrintable(entry));
    // The course file pairs with "ZuCourseSetting" wherever that entry is listed: a second initContext.
    const int settings = callsOf(QStringLiteral("initContext ") + json).count(QStringLiteral("ZuCourseSetting"));
    // Where the entry is listed, one call comes from the settings plug-in's own file and one from
    // the course file. The device rooms leave the entry out, so the plug-in gets none, although
    // the hall has it installed.
    QCOMPARE(settings, joined.contains(QStringLiteral("ZuCourseSetting")) ? 2 : 0);

    // quitRoom clears exactly the joined lists.
    PluginJournal::clear();
    m_controller->quitRoom();
    // The hall's ZuPersonalCenter is still installed at this point. Its absence from the set shows
    // that leaving the room does not clear plug-ins that only the hall had loaded.
    QCOMPARE(asSet(callsOf(QStringLiteral("clearContext"))), asSet(present(joined)));
    QVERIFY(!ZuRoomMainControl::getInstance()->roomMainWidget());
}

void tst_LifeCycle::roomMenuOncePerWindow()
{
    // The second initRoom of a round meets an existing window and must not add to its menu. The
    // second round has a new window, whose menu must be filled again, so a flag kept for the whole
    // process would fail here.
    for (int round = 0; round < 2; ++round) {
        m_controller->initRoom(1, 1, QStringLiteral("room-1"), false);
        m_controller->initRoom(1, 1, QStringLiteral("room-1"), false); // the window exists: no new actions
        const QList<QAction *> actions = roomMenu();
        QStringList texts;
        for (QAction *action : actions)
            texts << action->text() + QLatin1Char('@') + action->property("index").toString();
        // Each text joins the action's label and its "index" property: "Min@2" is the action Min
        // with index 2. The comparison fixes the order and the number of actions as well.
        QCOMPARE(texts, QStringList({ "Min@2", "Quit@3" }));
        m_controller->quitRoom();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void tst_LifeCycle::quitQuestion_data()
{
    // The object name of the button to click, and next to it how many sigQuitRoom signals that
    // click must cause. Closing the dialog counts as a refusal, like Cancel.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("emitted");
    QTest::newRow("OK") << "okButton" << 1;
    QTest::newRow("cancel") << "cancelButton" << 0;
    QTest::newRow("close") << "closeBtn" << 0;
}

void tst_LifeCycle::quitQuestion()
{
    QFETCH(QString, answer);
    QFETCH(int, emitted);
    m_controller->initRoom(2, 1, QStringLiteral("room-7"), false);
    ZuRoomMainControl::getInstance()->showRoom();
    QVERIFY(QTest::qWaitForWindowExposed(ZuRoomMainControl::getInstance()->roomMainWidget()));
    QSignalSpy quitRoom(m_controller, &ZuMainController::sigQuitRoom);
    QString question;
    // Armed before the trigger below. The checks after trigger() count on it returning only once
    // the dialog has been answered, and the lambda writes to question, a local of this function.
    whenModal([&](QDialog *dialog) {
        question = dialog->findChild<QLabel *>(QStringLiteral("label"))->text();
        QCOMPARE(dialog->parentWidget(), ZuRoomMainControl::getInstance()->roomMainWidget());
        auto *button = dialog->findChild<QAbstractButton *>(answer);
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    });
    QAction *quit = menuAction(QStringLiteral("Quit"));
    QVERIFY(quit);
    quit->trigger();
    QCOMPARE(question, QStringLiteral("Confirm withdrawal from class?"));
    QCOMPARE(quitRoom.count(), emitted);

    // The room window is expected to be there still, even after OK: the answer is reported by a
    // signal, and this test does not leave the room on it. So every row can go on to try the
    // second action.
    QAction *minimise = menuAction(QStringLiteral("Min"));
    minimise->trigger();
    // Minimising goes through the window system and may take effect later, so the state is polled.
    QTRY_VERIFY(ZuRoomMainControl::getInstance()->roomMainWidget()->isMinimized());
}

void tst_LifeCycle::courseNumber()
{
    // Searches every label of the window for the prefix. The fallback "none" keeps a missing label
    // apart from a label that is there with an empty number, which reads "CourseID:".
    auto shownNumber = [] {
        for (QLabel *label : ZuRoomMainControl::getInstance()->roomMainWidget()->findChildren<QLabel *>()) {
            if (label->text().startsWith(QLatin1String("CourseID:")))
                return label->text();
        }
        return QStringLiteral("none");
    };
    m_controller->setCourseInfo({ { QStringLiteral("CourseNumber"), QStringLiteral("20261214") },
        { QStringLiteral("CourseName"), QStringLiteral("Physics") } });
    m_controller->initRoom(2, 0, QStringLiteral("room-8"), true);
    QCOMPARE(shownNumber(), QStringLiteral("CourseID:20261214"));
    m_controller->quitRoom();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The second course has no number. The room must then show an empty one and not the 20261214
    // of the course before.
    m_controller->setCourseInfo({ { QStringLiteral("CourseName"), QStringLiteral("Physics") } });
    m_controller->initRoom(2, 0, QStringLiteral("room-8"), true);
    QCOMPARE(shownNumber(), QStringLiteral("CourseID:"));
    const QMap<QString, QVariant> info = m_controller->getCourseInfo();
    // The map handed in lacks this key, yet the map read back holds it with empty text, while the
    // course name comes back unchanged. Code that tests for the key alone cannot tell whether a
    // number was given.
    QVERIFY(info.contains(QStringLiteral("CourseNumber")));
    QVERIFY(info.value(QStringLiteral("CourseNumber")).toString().isEmpty());
    QCOMPARE(info.value(QStringLiteral("CourseName")).toString(), QStringLiteral("Physics"));
    m_controller->quitRoom();
}

void tst_LifeCycle::chineseCatalogue()
{
    // The catalogue is loaded but not installed in the application, so the other cases go on
    // comparing English texts.
    QTranslator catalogue;
    QVERIFY(catalogue.load(QStringLiteral(":/trans/res/zucontroller_zh-CN.qm")));
    // Translations are looked up by context and source text together. If the class name or a
    // source string changes without the catalogue, translate returns an empty string and these
    // comparisons fail.
    const char *context = "ZuMainControllerPrivate";
    QCOMPARE(catalogue.translate(context, "Min"), QStringLiteral("最小化"));
    QCOMPARE(catalogue.translate(context, "Quit"), QStringLiteral("退出课堂"));
    QCOMPARE(catalogue.translate(context, "Confirm withdrawal from class?"), QStringLiteral("确认退出课堂?"));
}

void tst_LifeCycle::hallOpensAndCloses()
{
    m_controller->joinHall(0);
    QCOMPARE(asSet(initialisedWith(kHallJson, PluginJournal::entries())), asSet(kHallList));
    QWidget *hall = ZuHallMainControl::getInstance()->hallMainWidget();
    QVERIFY(hall);
    QVERIFY(QTest::qWaitForWindowExposed(hall));
    PluginJournal::clear();
    m_controller->quitHall();
    QCOMPARE(asSet(callsOf(QStringLiteral("clearContext"))), asSet(kHallList));
    QVERIFY(!ZuHallMainControl::getInstance()->hallMainWidget());

    // Joining the room's window closes the hall.
    m_controller->joinHall(0);
    m_controller->initRoom(2, 0, QStringLiteral("room-9"), false);
    // initRoom only prepares a hidden window; the hall is checked after this call, once the room
    // is on screen.
    m_controller->showRoom();
    QVERIFY(!ZuHallMainControl::getInstance()->hallMainWidget());
    QVERIFY(ZuRoomMainControl::getInstance()->roomMainWidget()->isVisible());
}

void tst_LifeCycle::gotoLogin_data()
{
    // The value that the login fixture's initInterface will return; it decides between a return to
    // the hall and a quit.
    QTest::addColumn<bool>("signsIn");
    QTest::newRow("signs in: back in the hall") << true;
    QTest::newRow("refused: the application quits") << false;
}

void tst_LifeCycle::gotoLogin()
{
    QFETCH(bool, signsIn);
    // Sets up the fullest starting point, a visible room entered from the hall, so that gotoLogin
    // has a room to leave before the login is loaded.
    m_controller->joinHall(0);
    m_controller->initRoom(1, 1, QStringLiteral("room-3"), false);
    m_controller->showRoom();
    qApp->setProperty("username", QStringLiteral("teacher01"));
    qApp->setProperty("password", QStringLiteral("secret"));
    PluginJournal::clear(); // also forgets the answers: the login's comes after
    PluginJournal::setInitInterfaceResult(QStringLiteral("ZuLogin"), signsIn);

    QCOMPARE(quits([this] { m_controller->gotoLogin(1); }), !signsIn);
    // The credentials kept as application properties must be empty after either outcome, not just
    // after a refusal.
    QVERIFY(qApp->property("username").toString().isEmpty());
    QVERIFY(qApp->property("password").toString().isEmpty());
    QVERIFY(!ZuRoomMainControl::getInstance()->roomMainWidget());
    const QStringList journal = PluginJournal::entries();
    const int login = journal.indexOf(QStringLiteral("ZuLogin initInterface"));
    // Greater than zero covers two failures: -1 means that the login was never asked, and 0 that
    // nothing was journaled before it, so the room cannot have been cleared first.
    QVERIFY2(login > 0, qPrintable(journal.join(QLatin1Char('\n'))));
    QVERIFY(journal.mid(0, login).contains(QStringLiteral("ZuRoomManager clearContext"))); // the room went first
    // The pattern has no end anchor because a stop entry may carry a number after the word. One
    // match means that the login is stopped exactly once, whether it signed in or refused.
    QVERIFY(journal.filter(QRegularExpression(QStringLiteral("^ZuLogin stop"))).size() == 1);
    // Some core plug-ins stay registered: ending the login does not take the whole set down with
    // it.
    QVERIFY(m_context->getServiceReferences(QStringLiteral(ZuCoreInterface_iid)).size() > 0);
    // Only what follows the login's initInterface counts here, so that calls made while the room
    // was being left are not taken for the return to the hall.
    const QStringList afterLogin = journal.mid(login + 1);
    if (signsIn) {
        QCOMPARE(asSet(initialisedWith(kHallJson, afterLogin)), asSet(kHallList)); // initContext again
        QVERIFY(ZuHallMainControl::getInstance()->hallMainWidget());
    } else {
        QVERIFY(initialisedWith(kHallJson, afterLogin).isEmpty());
        QVERIFY(!ZuHallMainControl::getInstance()->hallMainWidget());
    }
}

QTEST_MAIN(tst_LifeCycle)
#include "tst_lifecycle.moc"
