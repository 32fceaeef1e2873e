// The controller's interactive update entry points against the HTTP stand-in (gateway and compare
// queries): what updateProgram signals and shows for each offer, the pending update program, and the
// stored update that checkUpdate offers without asking the network.
#include "updatedialog.h"
#include "updatemain.h"
#include "updateprogramdialog.h"
#include "zumaincontroller.h"

#include "httppeerprocess.h"
#include "messagecapture.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// The query string belongs to the key here: set() and requests() are both called with the path and
// "?appid=103" together.
const QString kGateway = QStringLiteral("/gateway/device/brisko/classroom/v1/appmanager/getupdate?appid=103");
const QString kCompare = QStringLiteral("/base/update/version/compare.do");

// Gateway answer in the nesting the updater reads: code, then data.update_info. Only the version
// and the force flag vary; the rest is filler that these tests do not check.
QJsonObject record(const QString &version, int force)
{
    return QJsonObject { { "code", 200 },
        { "data",
            QJsonObject { { "update_info",
                QJsonObject { { "app_url", "http://127.0.0.1:9/client.sh" }, { "app_version", version },
                    { "app_name", "Remote" }, { "app_size", 1048576 }, { "app_force_update", force } } } } } };
}

// Records which dialog was modal when it opened, and rejects it.
class DialogWatcher : public QObject
{
public:
    DialogWatcher()
    {
        // A modal dialog runs its own event loop, so this timer keeps firing while the tested call
        // is blocked inside it. Without the reject below, a blocking call such as checkUpdate
        // would never return.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            // Only visible buttons are recorded, since a forced offer is told from an optional one
            // by which buttons it shows. Sorting makes the text independent of the order in which
            // findChildren() returns them.
            QStringList visible;
            for (auto *button : modal->findChildren<QPushButton *>()) {
                if (button->isVisible())
                    visible.append(button->objectName());
            }
            std::sort(visible.begin(), visible.end());
            // The entry reads like "UpdateProgramDialog:acceptBtn,closeButton,ignoreBtn". It is
            // taken before reject(), while the buttons are still visible. The cast below is
            // unchecked, so whatever becomes modal in these tests has to be a QDialog.
            opened.append(modal->objectName() + QLatin1Char(':') + visible.join(QLatin1Char(',')));
            static_cast<QDialog *>(modal)->reject();
        });
        m_timer.start(20);
    }
    QStringList opened;

private:
    QTimer m_timer;
};
} // namespace

class tst_UpdateEntry : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void updateProgram_data();
    void updateProgram();
    void pendingUpdaterStaysAndNothingExits();
    void checkUpdateOffersStoredForcedUpdate();
    void checkUpdateWithNothingStoredAsksCompare();
    void checkUpdate1ShowsOnlyForced();

private:
    // The user's state file: the program folder is only read.
    QString stateFile() const
    {
        // Worked out on each call rather than kept in a member, because the location follows
        // XDG_DATA_HOME, which initTestCase() sets only after this object is built.
        return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
            + QStringLiteral("/config/update.ini");
    }
    QString besideProgram() const
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/config/update.ini");
    }

    QTemporaryDir m_home;
    HttpPeerProcess m_peer { QStringLiteral(HTTPPEER_SCRIPT) };
};

void tst_UpdateEntry::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Set before the controller is first used, so that state, cache and settings paths resolve
    // inside the temporary folder and not in the home of whoever runs the tests.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath("cache")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
    QVERIFY(m_peer.start());
    // origin() is read after start() and is joined to the scheme here.
    qApp->setProperty("zu-domain", QStringLiteral("http://") + m_peer.origin());
    // The running version the offers are measured against: 5.9.9 is equal and 6.0.0 is newer.
    ZuMainController::getInstance()->setVersion("5", "9", "9");
}

void tst_UpdateEntry::init()
{
    // checkUpdateOffersStoredForcedUpdate() writes this file, and a leftover would make the next
    // test show a dialog where it expects none.
    QFile::remove(stateFile());
    QFile::remove(besideProgram()); // what an older build left
    QVERIFY(m_peer.reset());
}

void tst_UpdateEntry::updateProgram_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<int>("force");
    QTest::addColumn<bool>("needed");
    QTest::newRow("same version: state 0") << "5.9.9" << 0 << false;
    QTest::newRow("newer: state 1") << "6.0.0" << 0 << true;
    QTest::newRow("newer forced: state 2, dialog still not forced") << "6.0.0" << 1 << true;
}

void tst_UpdateEntry::updateProgram()
{
    QFETCH(QString, offered);
    QFETCH(int, force);
    QFETCH(bool, needed);
    QVERIFY(m_peer.set(kGateway, { { "json", record(offered, force) } }));
    ZuMainController *controller = ZuMainController::getInstance();
    DialogWatcher watcher;
    QList<bool> signalled;
    QStringList modalAtSignal;
    // The lambda notes which dialog is modal at the moment of the signal; looking after
    // updateProgram() returns could not show the order of the two.
    QMetaObject::Connection connection = connect(controller, &ZuMainController::sigNeedUpgrade, this, [&](bool need) {
        signalled.append(need);
        QWidget *modal = QApplication::activeModalWidget();
        modalAtSignal.append(modal ? modal->objectName() : QString());
    });
    controller->updateProgram();
    QTRY_COMPARE_WITH_TIMEOUT(signalled.size(), 1, 30000);
    QCOMPARE(signalled.at(0), needed);
    QCOMPARE(modalAtSignal, QStringList { QString() }); // the signal comes before any dialog
    if (needed) {
        QTRY_COMPARE_WITH_TIMEOUT(watcher.opened.size(), 1, 30000);
        // Both newer rows expect the same three buttons, so the ignore and close buttons stay even
        // when app_force_update is 1. checkUpdate1 differs: its forced dialog shows acceptBtn
        // alone.
        QCOMPARE(watcher.opened.at(0), QStringLiteral("UpdateProgramDialog:acceptBtn,closeButton,ignoreBtn"));
    }
    // The dialog goes once the run is over.
    QTRY_VERIFY_WITH_TIMEOUT(
        [] {
            // The macro calls the lambda again at every try. topLevelWidgets() lists hidden
            // widgets too, so a dialog that is merely hidden and not deleted keeps this false.
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (qobject_cast<UpdateProgramDialog *>(widget))
                    return false;
            }
            return true;
        }(),
        30000);
    // Checked last, so that a dialog opened late in the run would also be caught.
    if (!needed)
        QVERIFY(watcher.opened.isEmpty());
    // The controller and this test object both outlive the function, while the lambda holds
    // references to its locals. A signal in a later test would otherwise write to variables that
    // are gone.
    disconnect(connection);
}

void tst_UpdateEntry::pendingUpdaterStaysAndNothingExits()
{
    const QString pending = UpdateMain::defaultUpdateFolder() + QStringLiteral("/update");
    QDir().mkpath(QFileInfo(pending).absolutePath());
    QFile file(pending);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nexit 0\n");
    file.close();
    QVERIFY(m_peer.set(kGateway, { { "json", record("5.9.9", 0) } }));
    testsupport::MessageCapture capture;
    // The spy is in place before the call, so no signal can be missed.
    QSignalSpy need(ZuMainController::getInstance(), &ZuMainController::sigNeedUpgrade);
    ZuMainController::getInstance()->updateProgram();
    // Compared without waiting: the message has to be logged before updateProgram() returns, and
    // exactly once.
    QCOMPARE(capture.count(QStringLiteral("pending update program left where it is:")), 1);
    QVERIFY(capture.lines().filter(pending).size() >= 1);
    QVERIFY(need.wait(30000)); // the query still runs, in this same process
    QVERIFY(QFileInfo::exists(pending));
    // The pending file must not be copied beside the program either.
    QVERIFY(!QFileInfo::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/update")));
    // init() does not clear this path, so the test removes its own file.
    QFile::remove(pending);
}

void tst_UpdateEntry::checkUpdateOffersStoredForcedUpdate()
{
    QDir().mkpath(QFileInfo(stateFile()).absolutePath());
    {
        // The inner block ends the QSettings object, which writes the file to disk before
        // checkUpdate() looks for it.
        QSettings settings(stateFile(), QSettings::IniFormat);
        settings.setValue("update/need", 2);
        settings.setValue("update/versionCode", 12);
        settings.setValue("update/versionName", "5.4.1");
    }
    // Counts are compared with a starting value, so the test does not depend on earlier requests.
    const int gatewayBefore = m_peer.requests(kGateway).size();
    const int compareBefore = m_peer.requests(kCompare).size();
    DialogWatcher watcher;
    // This blocks in the dialog until the watcher rejects it, and a rejected offer gives false.
    QVERIFY(!ZuMainController::checkUpdate(false)); // rejected
    QCOMPARE(watcher.opened, QStringList { QStringLiteral("UpdateDialog:btnUpdate") }); // forced: no ignore
    QCOMPARE(m_peer.requests(kCompare).size(), compareBefore); // offered before anything was asked
    // Rejecting starts the older compare query (the event loop must run for it to go out).
    QTRY_COMPARE_WITH_TIMEOUT(m_peer.requests(kCompare).size(), compareBefore + 1, 30000);
    QCOMPARE(m_peer.requests(kCompare).last().value("body").toString(), QStringLiteral("product_id=17&version_code=1"));
    QCOMPARE(m_peer.requests(kGateway).size(), gatewayBefore);
    QVERIFY(!QFileInfo::exists(besideProgram()));
}

void tst_UpdateEntry::checkUpdateWithNothingStoredAsksCompare()
{
    const int compareBefore = m_peer.requests(kCompare).size();
    DialogWatcher watcher;
    QVERIFY(!ZuMainController::checkUpdate(false));
    // Waiting for the request first gives a dialog the chance to open before the list is checked
    // for being empty.
    QTRY_COMPARE_WITH_TIMEOUT(m_peer.requests(kCompare).size(), compareBefore + 1, 30000);
    QVERIFY(watcher.opened.isEmpty());
}

void tst_UpdateEntry::checkUpdate1ShowsOnlyForced()
{
    ZuMainController *controller = ZuMainController::getInstance();
    DialogWatcher watcher;
    // An optional offer comes first. If it opened a dialog, that entry would stand at index 0, and
    // its extra buttons would fail the comparison further down.
    QVERIFY(m_peer.set(kGateway, { { "json", record("6.0.0", 0) } }));
    const int gatewayBefore = m_peer.requests(kGateway).size();
    QVERIFY(!controller->checkUpdate1(false));
    QTRY_COMPARE_WITH_TIMEOUT(m_peer.requests(kGateway).size(), gatewayBefore + 1, 30000);
    QVERIFY(m_peer.reset());
    QVERIFY(m_peer.set(kGateway, { { "json", record("6.0.0", 1) } }));
    // False is expected for the forced offer as well, so the result does not tell whether a dialog
    // is shown.
    QVERIFY(!controller->checkUpdate1(false));
    QTRY_COMPARE_WITH_TIMEOUT(watcher.opened.size(), 1, 30000);
    QCOMPARE(watcher.opened.at(0), QStringLiteral("UpdateProgramDialog:acceptBtn"));
    // At 20 ms a tick the watcher gets about fifteen looks in this time, enough to record a second
    // dialog.
    QTest::qWait(300);
    QCOMPARE(watcher.opened.size(), 1); // once per answer, however often it was asked
}

QTEST_MAIN(tst_UpdateEntry)
#include "tst_updateentry.moc"
