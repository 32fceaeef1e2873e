// ZuMainController's plug-in loading against the fixture libraries in bin/tests/wplugins. Each fixture
// journals its calls; every case starts with no fixture installed.
#include "ctkPluginContext.h"
#include "ctkPluginFrameworkLauncher.h"
#include "messagecapture.h"
#include "pluginjournal.h"
#include "zucoreinterface.h"
#include "zumaincontroller.h"

#include <QCoreApplication>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

namespace {

const QString kHall = QStringLiteral(R"({"role":0})");
// The context of a teacher in a class. It differs from kHall, so the journal shows which of two
// loads a call came from.
const QString kClass = QStringLiteral(R"({"mode":1,"role":1})");
const QStringList kHallList = { "ZuCourse", "ZuCourseSetting", "ZuPersonalCenter" };
// The first room list of a class outside device rooms.
const QStringList kRoomList = { "ZuScreenShot", "ZuScreencap", "ZuMedia", "ZuCourseSetting",
                                "ZuMember",     "ZuChat",      "ZuRandom", "ZuRoomManager" };

// One line per plug-in, "<name>: call | call | ...", in plug-in name order; activator numbers left out.
QStringList journalByPlugin()
{
    // The map sorts by plug-in name, which makes the result independent of the loading order,
    // while the calls of each plug-in keep their sequence.
    QMap<QString, QStringList> calls;
    static const QRegularExpression number(QStringLiteral(" \\d+$"));
    for (QString entry : PluginJournal::entries()) {
        // Only the first blank separates name and call; the call may hold more blanks, as in an
        // initContext entry with its JSON. From "ZuCourse start 3" remain "ZuCourse" and "start".
        const int blank = entry.indexOf(QLatin1Char(' '));
        QString call = entry.mid(blank + 1);
        if (call.startsWith(QLatin1String("start")) || call.startsWith(QLatin1String("stop")))
            call.remove(number);
        calls[entry.left(blank)].append(call);
    }
    QStringList lines;
    for (auto it = calls.cbegin(); it != calls.cend(); ++it)
        lines.append(it.key() + QStringLiteral(": ") + it.value().join(QStringLiteral(" | ")));
    return lines;
}

QString initContext(const QString &json)
{
    return QStringLiteral("initContext ") + json;
}

} // namespace

// The framework is started once for all cases. Before each row init removes the installed fixtures
// through the controller and empties the journal, so a first load shows the full sequence of
// start, initInterface and initContext, and a later load in the same row shows what is left out
// for a plug-in already there.
class tst_PluginLoading : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void loadingTable_data();
    void loadingTable();
    void clearPluginNeverReachesTheLogin();
    void loadPluginsSkipsTheLoginAndCallsNoInitContext();

private:
    void uninstallAll();
    ZuMainController *m_controller = nullptr;
    ctkPluginContext *m_context = nullptr;
};

void tst_PluginLoading::initTestCase()
{
    QVERIFY(ctkPluginFrameworkLauncher::start(QStringLiteral("org.commontk.eventadmin")));
    m_context = ctkPluginFrameworkLauncher::getPluginContext();
    m_controller = ZuMainController::getInstance();
    m_controller->setContext(m_context);
}

void tst_PluginLoading::init()
{
    // Must precede the clear: the stop calls made by uninstalling would otherwise open the next
    // row's journal.
    uninstallAll();
    PluginJournal::clear();
}

void tst_PluginLoading::uninstallAll()
{
    for (const ctkServiceReference &reference : m_context->getServiceReferences(QStringLiteral(ZuCoreInterface_iid))) {
        // The controller drops its pointer first, while the plug-in behind it is still installed.
        m_controller->removeCoreInterface(qobject_cast<ZuCoreInterface *>(m_context->getService(reference)));
        // A reference gives a null plug-in once its service has been unregistered, hence the
        // check.
        if (const QSharedPointer<ctkPlugin> plugin = reference.getPlugin())
            plugin->uninstall();
    }
}

void tst_PluginLoading::loadingTable_data()
{
    QTest::addColumn<QList<QStringList>>("lists");
    // Runs parallel to lists: entry i is the context for load i, so both need the same length.
    QTest::addColumn<QStringList>("jsons");
    QTest::addColumn<QStringList>("refusing"); // fixtures whose initInterface returns false
    QTest::addColumn<QStringList>("expected");
    // Counts the "Plugin error" messages over all loads of the row.
    QTest::addColumn<int>("pluginErrors");

    const QString started = QStringLiteral("start | initInterface | ");
    QTest::newRow("two hall entries: one install, one initContext per entry")
        << QList<QStringList>({ kHallList, kHallList }) << QStringList({ kHall, kHall }) << QStringList()
        << QStringList({ "ZuCourse: " + started + initContext(kHall) + " | " + initContext(kHall),
                         "ZuCourseSetting: " + started + initContext(kHall) + " | " + initContext(kHall),
                         "ZuPersonalCenter: " + started + initContext(kHall) + " | " + initContext(kHall) })
        << 0;
    // The room list names ZuCourseSetting but not ZuCourse, so the settings plug-in gets the class
    // context twice and ZuCourse none. The three errors come from ZuChat, ZuRandom and ZuMember.
    // The names without a file, such as ZuMedia, leave neither a call nor an error.
    QTest::newRow("first room list after the hall: the course file pairs with the settings entry")
        << QList<QStringList>({ kHallList, kRoomList }) << QStringList({ kHall, kClass }) << QStringList()
        << QStringList({ "ZuCourse: " + started + initContext(kHall),
                         "ZuCourseSetting: " + started + initContext(kHall) + " | " + initContext(kClass) + " | "
                             + initContext(kClass),
                         "ZuMember: start", "ZuPersonalCenter: " + started + initContext(kHall),
                         "ZuRoomManager: " + started + initContext(kClass) })
        << 3;
    // A refusal is not an error and does not uninstall the plug-in; it only withholds initContext
    // in that load. The next load finds the plug-in installed, does not ask initInterface again
    // and passes the context on.
    QTest::newRow("initInterface false, then the next load gives initContext only")
        << QList<QStringList>({ kHallList, kHallList }) << QStringList({ kHall, kHall })
        << QStringList({ "ZuPersonalCenter" })
        << QStringList({ "ZuCourse: " + started + initContext(kHall) + " | " + initContext(kHall),
                         "ZuCourseSetting: " + started + initContext(kHall) + " | " + initContext(kHall),
                         "ZuPersonalCenter: start | initInterface | " + initContext(kHall) })
        << 0;
    // An empty list means nothing, not everything in the folder.
    QTest::newRow("an empty list loads nothing")
        << QList<QStringList>({ QStringList() }) << QStringList({ kHall }) << QStringList() << QStringList() << 0;
    // ZuMember throws from start, so its journal ends there and initInterface is never reached.
    // ZuRoomManager still goes through the whole sequence despite the three failures.
    QTest::newRow("no manifest, no activator and a throwing start: logged, loading goes on")
        << QList<QStringList>({ { "ZuChat", "ZuRandom", "ZuMember", "ZuRoomManager" } }) << QStringList({ kClass })
        << QStringList() << QStringList({ "ZuMember: start", "ZuRoomManager: " + started + initContext(kClass) })
        << 3;
}

void tst_PluginLoading::loadingTable()
{
    QFETCH(QList<QStringList>, lists);
    QFETCH(QStringList, jsons);
    QFETCH(QStringList, refusing);
    QFETCH(QStringList, expected);
    QFETCH(int, pluginErrors);
    // The answers must be in place before the first load, because initInterface is called during
    // it.
    for (const QString &name : refusing)
        PluginJournal::setInitInterfaceResult(name, false);

    testsupport::MessageCapture capture;
    for (int i = 0; i < lists.size(); ++i)
        QCOMPARE(m_controller->loadPlugin(lists.at(i), jsons.at(i)), 0);
    QCOMPARE(journalByPlugin(), expected);
    QCOMPARE(capture.count(QStringLiteral("Plugin error")), pluginErrors);
}

void tst_PluginLoading::clearPluginNeverReachesTheLogin()
{
    m_controller->loadPlugin(kHallList, kHall);
    // The test installs the login through the context itself, since the controller's folder load
    // passes it over.
    const QSharedPointer<ctkPlugin> login = m_context->installPlugin(
        QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QStringLiteral("/wplugins/ZuLogin.so")));
    // A transient start runs the plug-in now without recording that it should start by itself
    // later.
    login->start(ctkPlugin::START_TRANSIENT);
    PluginJournal::clear();

    // A name that no plug-in carries must reach nobody, rather than fall back to all of them.
    m_controller->clearPlugin({ "ZuNobody" });
    QVERIFY(PluginJournal::entries().isEmpty());
    // The login registers without "pluginSymbolicName": neither its name nor empty text reaches it.
    m_controller->clearPlugin(kHallList + QStringList({ "ZuLogin", "" }));
    QCOMPARE(journalByPlugin(), QStringList({ "ZuCourse: clearContext", "ZuCourseSetting: clearContext",
                                              "ZuPersonalCenter: clearContext" }));
    PluginJournal::clear();
    // Clearing leaves the plug-ins installed and started, so the next load journals initContext
    // alone.
    m_controller->loadPlugin(kHallList, kHall); // back in context, still without the login
    QCOMPARE(journalByPlugin(), QStringList({ "ZuCourse: " + initContext(kHall), "ZuCourseSetting: " + initContext(kHall),
                                              "ZuPersonalCenter: " + initContext(kHall) }));
    login->uninstall();
}

void tst_PluginLoading::loadPluginsSkipsTheLoginAndCallsNoInitContext()
{
    testsupport::MessageCapture capture;
    // Loads the whole folder without a list. ZuLogin.so lies in that same folder, yet it appears
    // in no journal line, and no plug-in gets a context because no JSON is given.
    m_controller->loadPlugins(QCoreApplication::applicationDirPath() + QStringLiteral("/wplugins"));
    QCOMPARE(journalByPlugin(), QStringList({ "ZuCourse: start | initInterface", "ZuCourseSetting: start | initInterface",
                                              "ZuMember: start", "ZuPersonalCenter: start | initInterface",
                                              "ZuRoomManager: start | initInterface" }));
    // The same three faulty fixtures as in the table: each is logged once and does not keep the
    // others from loading.
    QCOMPARE(capture.count(QStringLiteral("Plugin error")), 3);
    PluginJournal::clear();
    m_controller->loadPlugin(kHallList, kHall); // the hall after a cache fill installs nothing again
    QCOMPARE(journalByPlugin(), QStringList({ "ZuCourse: " + initContext(kHall), "ZuCourseSetting: " + initContext(kHall),
                                              "ZuPersonalCenter: " + initContext(kHall) }));
}

QTEST_GUILESS_MAIN(tst_PluginLoading)
#include "tst_pluginloading.moc"
