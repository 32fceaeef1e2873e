// The real bin/wplugins/ZuCourseSetting.so loaded by the plug-in framework: its three registrations, its
// life cycle, and the room-entry check as the course plug-in runs it, through the fixture plug-in
// RoomEntryProbe, against the platform stand-in (tests/peers/platform). The session library runs over
// the loopback media engine with synthetic cameras and a private PulseAudio; the group list answer that
// lets the entry through is raised by the test (no other sign-in takes part here). The recording device
// is the device simulator (tests/peers/devicesim) behind Debian's mosquitto. This program's own plug-in
// folder links the real plug-in, so the controller's joinHall and initRoom load it as in the client.
#include "coption.h"
#include "ctkPlugin.h"
#include "ctkPluginContext.h"
#include "ctkPluginFrameworkLauncher.h"
#include "devicesimprocess.h"
#include "devicestage.h"
#include "httppeerprocess.h"
#include "loginsession.h"
#include "mosquittobroker.h"
#include "pluginfolder.h"
#include "pluginjournal.h"
#include "roomentry.h"
#include "sdksession.h"
#include "settingpages.h"
#include "zuappproperties.h"
#include "zucoreinterface.h"
#include "zuhallmaincontrol.h"
#include "zumaincontroller.h"
#include "zuroommaincontrol.h"
#include "zuroomsettingservice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QPointer>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <functional>

using namespace roomentry;
using settingpages::tipText;
using settingpages::tips;

namespace {

// Upper limit for the waits that poll; they go on as soon as their condition holds, so only a
// failing run spends the full 20 s.
constexpr int kWaitMs = 20000;
const QString kUuid = QStringLiteral("u-self");
// Set as an application property in initTestCase and expected back in the access_token header of
// the check request.
const QString kToken = QStringLiteral("tok-9f3");
const QString kValidPath = QStringLiteral("/gateway/basic/pairCourse/client/valid/course");

} // namespace

class tst_CourseSettingPlugin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void registrationsAndCycles();
    void courseCheck_data();
    void courseCheck();
    void nextCallStartsUnchecked();
    void pairing_data();
    void pairing();
    void recordingSwitchOff();
    void pairingViewsInChinese();
    void withoutThePluginTheJoinIsUnchecked();
    void deviceDialogOpensTheSettingsWindow();
    void hallAndRoomEntryPoints();
    void menuServiceReturnsFalse();

private:
    bool installSettings();
    // Runs the probe's join with room info json; drive runs inside the dialog's loop, with the dialog.
    // The dialog is cancelled afterwards if drive left it open, so the join always returns.
    void runEntry(const QString &json, const std::function<void(QDialog *)> &drive);
    // The enter button pressed and the account found in no other room.
    void enter(QDialog *dialog);
    QStringList probeEntries() const;

    // Members are destroyed in reverse order of declaration, so the device simulator goes before
    // the broker it is connected to.
    MosquittoBroker m_broker;
    DeviceSimProcess m_device { QStringLiteral(DEVICESIM_SCRIPT) };
    // A local port with no listener, filled in by initTestCase; pairing uses it to make the broker
    // unreachable.
    quint16 m_refusedPort = 0;
    DeviceStage m_stage;
    HttpPeerProcess m_platform { QStringLiteral(PLATFORM_SCRIPT) };
    ctkPluginContext *m_context = nullptr;
    // Null before the first install and after an uninstall; a plug-in that was merely stopped
    // keeps its handle, hence the state checks next to the null checks.
    QSharedPointer<ctkPlugin> m_settings;
    QSharedPointer<ctkPlugin> m_probePlugin;
    ZuCoreInterface *m_probe = nullptr;
};

void tst_CourseSettingPlugin::initTestCase()
{
    QString failure;
    QVERIFY2(m_stage.start(&failure), qPrintable(failure));
    QVERIFY(m_platform.start());
    QCOMPARE(SdkSession::initSdk(QStringLiteral("127.0.0.1"), m_platform.port()), 0);
    qApp->setProperty(ZuAppProperty::kZuDomain, QStringLiteral("http://") + m_platform.origin());
    qApp->setProperty(ZuAppProperty::kZuService, 0);
    qApp->setProperty(ZuAppProperty::kToken, kToken);
    qApp->setProperty(ZuAppProperty::kUuid, kUuid);

    QVERIFY(QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS)));
    QVERIFY(m_broker.start());
    QVERIFY(m_device.start(m_broker.port()));
    {
        // Listening lets the system choose an unused port, and the end of the block closes it
        // again. A later connection to that number is refused at once, as long as no other program
        // takes the port.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        m_refusedPort = closed.serverPort();
    }

    // The controller's plug-in folder: the real settings plug-in only.
    QVERIFY(linkIntoOwnPluginFolder({ QStringLiteral(SETTING_PLUGIN) }));

    QVERIFY(ctkPluginFrameworkLauncher::start(QStringLiteral("org.commontk.eventadmin")));
    m_context = ctkPluginFrameworkLauncher::getPluginContext();
    m_probePlugin = m_context->installPlugin(QUrl::fromLocalFile(QStringLiteral(PROBE_PLUGIN)));
    QVERIFY(m_probePlugin);
    m_probePlugin->start();
    m_probe = core(m_context, QStringLiteral("RoomEntryProbe"));
    QVERIFY(m_probe);
}

// Runs before each function and also before each data row. Removing the settings file keeps a
// paired device of one row out of the next, and clearing the journal makes index 0 the first entry
// of the current row. The broker port is set again because pairing may have left the refused one.
// Application properties and environment variables are not restored here; a function that changes
// them has to do that itself.
void tst_CourseSettingPlugin::init()
{
    QVERIFY(m_platform.reset());
    QVERIFY(m_device.setStatus(0));
    QVERIFY(m_device.setAnswers(true));
    SdkSession::mqttPort = m_broker.port();
    QFile::remove(getSettingFile(QString()));
    PluginJournal::clear();
}

void tst_CourseSettingPlugin::cleanupTestCase()
{
    if (m_settings && m_settings->getState() == ctkPlugin::ACTIVE)
        m_settings->stop();
}

// Returns at once when the plug-in is active. Otherwise it installs and starts it, which covers
// both the first use and a function that stopped or uninstalled it before. True means the state is
// ACTIVE, not merely that the install gave a handle.
bool tst_CourseSettingPlugin::installSettings()
{
    if (m_settings && m_settings->getState() == ctkPlugin::ACTIVE)
        return true;
    m_settings = m_context->installPlugin(QUrl::fromLocalFile(QStringLiteral(SETTING_PLUGIN)));
    if (!m_settings)
        return false;
    m_settings->start();
    return m_settings->getState() == ctkPlugin::ACTIVE;
}

QStringList tst_CourseSettingPlugin::probeEntries() const
{
    QStringList entries;
    for (const QString &entry : PluginJournal::entries()) {
        // The prefix with its space is 15 characters long, so "RoomEntryProbe show 0 check 1"
        // becomes "show 0 check 1". Entries of other plug-ins are dropped and do not shift the
        // indexes.
        if (entry.startsWith(QLatin1String("RoomEntryProbe ")))
            entries << entry.mid(15);
    }
    return entries;
}

// Returns only after the dialog has closed. A failed check inside drive leaves just that lambda;
// the dialog is then still open and gets cancelled, so the function goes on to its own checks
// instead of hanging.
void tst_CourseSettingPlugin::runEntry(const QString &json, const std::function<void(QDialog *)> &drive)
{
    roomentry::run(m_probe, json, drive);
}

void tst_CourseSettingPlugin::enter(QDialog *dialog)
{
    // Two buttons carry the name pbSubmit, so the text tells this one from "Redetect". The text is
    // the English one: the helper finds nothing while the Chinese catalogue is installed.
    QAbstractButton *enterButton = button(dialog, QStringLiteral("pbSubmit"), QStringLiteral("In the classroom"));
    QVERIFY(enterButton);
    QTRY_VERIFY_WITH_TIMEOUT(enterButton->isEnabled(), kWaitMs);
    QTest::mouseClick(enterButton, Qt::LeftButton);
    // Stands for the session library's answer, with 0 for no room. It has to follow the click,
    // since the dialog ignores a group list that its enter button did not ask for.
    emit LoginSession::getInstance()->userGroupList(kUuid, 0);
}

void tst_CourseSettingPlugin::registrationsAndCycles()
{
    // Repeating the whole cycle shows that stop and uninstall leave nothing behind that would
    // block or double the next registration: the room and menu services must number exactly one
    // each time, and none after stop.
    for (int cycle = 0; cycle < 3; ++cycle) {
        QVERIFY(installSettings());
        QStringList names;
        for (const ctkServiceReference &reference : m_context->getServiceReferences(ZuCoreInterface_iid))
            names << reference.getProperty(QStringLiteral("pluginSymbolicName")).toString();
        // The probe is registered under the same interface id, so the list is searched for the
        // name and its size is not compared.
        QVERIFY2(names.contains(QStringLiteral("ZuCourseSetting")), qPrintable(names.join(',')));
        ZuCoreInterface *settings = core(m_context, QStringLiteral("ZuCourseSetting"));
        QVERIFY(settings);
        QVERIFY(settings->initInterface());
        // A hall context, then text that is no JSON, then the clearing: the calls only have to
        // return, as nothing is compared afterwards.
        settings->initContext(QStringLiteral("{\"role\":0}"));
        settings->initContext(QStringLiteral("not json"));
        settings->clearContext();
        const QList<ctkServiceReference> room = m_context->getServiceReferences(ZuRoomSettingService_iid);
        QCOMPARE(room.size(), 1);
        QVERIFY(m_context->getService<ZuRoomSettingService>(room.first()));
        const QList<ctkServiceReference> menu = m_context->getServiceReferences(ZuMenuSettingService_iid);
        QCOMPARE(menu.size(), 1);
        QVERIFY(m_context->getService<ZuMenuSettingService>(menu.first()));

        QFile manifest(QStringLiteral(":/ZuCourseSetting/META-INF/MANIFEST.MF"));
        QVERIFY(manifest.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(manifest.readAll());
        for (const char *line : { "Plugin-SymbolicName: ZuCourseSetting.Chengling", "Plugin-ActivationPolicy: eager",
                 "Plugin-Category: ZuCourseSetting", "Plugin-Name: ZuCourseSetting", "Plugin-Version: 1.0.0",
                 "Plugin-Description: A plugin for chengling board" })
            QVERIFY2(text.contains(QLatin1String(line)), line);
        // The catalogue the controller is handed is the plug-in's own.
        QTranslator catalogue;
        QVERIFY(catalogue.load(QStringLiteral(":/trans/ZuCourseSetting_CN")));

        m_settings->stop();
        QVERIFY(m_context->getServiceReferences(ZuRoomSettingService_iid).isEmpty());
        QVERIFY(m_context->getServiceReferences(ZuMenuSettingService_iid).isEmpty());
        m_settings->uninstall();
        // With the handle gone, the next cycle, or the next test function, installs from the
        // start.
        m_settings.reset();
    }
}

// Each row: the room info, what the stand-in answers the check with, and what the user sees.
void tst_CourseSettingPlugin::courseCheck_data()
{
    // In the tip column "-" and "" differ: "-" expects no new tip at all, while "" expects a
    // visible tip without text.
    QTest::addColumn<QString>("roomInfo");
    QTest::addColumn<QJsonObject>("knobs");
    QTest::addColumn<QString>("sentSection");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("tip"); // "-": no tip at all
    // msg and errorMsg are made different on purpose. For answer(2001, "no such section") msg is
    // "m-no such section", so a tip taken from the wrong field fails the comparison.
    const auto answer = [](int code, const QString &errorMsg) {
        return QJsonObject { { "json",
            QJsonObject { { "code", code }, { "msg", "m-" + errorMsg }, { "errorMsg", errorMsg } } } };
    };
    const QString section = QStringLiteral("{\"courseID\":\"S-17\"}");
    QTest::newRow("200 lets the join go on") << section << answer(200, "") << "S-17" << true << "-";
    // The answer carries errorMsg "ended", yet the expected tip is a fixed text: for this code the
    // server's wording must not be shown.
    QTest::newRow("8002 course ended") << section << answer(8002, "ended") << "S-17" << false
                                       << QStringLiteral("课程已结束");
    QTest::newRow("other code shows errorMsg")
        << section << answer(2001, "no such section") << "S-17" << false << "no such section";
    QTest::newRow("no JSON shows an empty tip")
        << section << QJsonObject { { "body", "<html>busy</html>" } } << "S-17" << false << "";
    QTest::newRow("connection reset shows nothing")
        << section << QJsonObject { { "close", true } } << "S-17" << false << "-";
    // The answer does have an errorMsg, "elsewhere"; the row checks that it stays unseen for this
    // code.
    QTest::newRow("403 shows nothing") << section << answer(403, "elsewhere") << "S-17" << false << "-";
    QTest::newRow("numeric courseID sends an empty id")
        << QStringLiteral("{\"courseID\":17}") << answer(200, "") << "" << true << "-";
    // Lands about when the camera reset the dialog schedules on opening (500 ms) shows it full screen again.
    QJsonObject late = answer(200, "");
    // The reply is held back 400 ms, so the dialog is told to close close to the moment when the
    // reset would show it again.
    late.insert(QStringLiteral("delayMs"), 400);
    QTest::newRow("200 as the camera reset is due") << section << late << "S-17" << true << "-";
}

// One row is one join. The lambda gathers what can be seen only while the dialog is open (stayed,
// shownTip), and the comparisons follow after the join has returned, together with the journal and
// the request log.
void tst_CourseSettingPlugin::courseCheck()
{
    QFETCH(QString, roomInfo);
    QFETCH(QJsonObject, knobs);
    QFETCH(QString, sentSection);
    QFETCH(bool, accepted);
    QFETCH(QString, tip);
    QVERIFY(installSettings());
    QVERIFY(m_platform.set(kValidPath, knobs));
    // Tips already there are marked, not remembered by address: a new tip can reuse a deleted one's.
    for (QWidget *widget : tips())
        widget->setProperty("oldTip", true);
    bool stayed = false;
    QString shownTip = QStringLiteral("-");
    const int before = m_platform.requests(kValidPath).size(); // the stand-in keeps its log across resets

    runEntry(roomInfo, [&](QDialog *dialog) {
        // Has to exist before the enter click, otherwise a quick hide would be missed.
        const HideWatch hides(dialog);
        enter(dialog);
        // Qt sends a request again once when the connection closes before any answer: at least one.
        QTRY_VERIFY_WITH_TIMEOUT(m_platform.requests(kValidPath).size() > before, kWaitMs);
        if (accepted) {
            // The accepted dialog closes by itself, so there is nothing left to click here.
            QTRY_VERIFY_WITH_TIMEOUT(hides.seen(), kWaitMs);
            return;
        }
        // A refusal leaves the dialog open; a tip, when there is one, comes with the answer.
        const auto newTip = []() -> QString {
            // Scans every widget of the application, since a tip may float or be a child. Marked
            // tips and hidden ones are passed over, and "-" is returned when none is left.
            for (QWidget *widget : tips()) {
                if (!widget->property("oldTip").toBool() && widget->isVisible())
                    return tipText(widget);
            }
            return QStringLiteral("-");
        };
        if (tip == QLatin1String("-")) {
            // That no tip appears cannot be waited for as a condition, so the answer gets a fixed
            // 1.5 s to arrive before the one look.
            QTest::qWait(1500);
            shownTip = newTip();
        } else {
            // The assignment inside the condition keeps the text of the tip that ended the wait,
            // so shownTip holds what was seen even if the tip fades later.
            QTRY_VERIFY_WITH_TIMEOUT((shownTip = newTip()) != QLatin1String("-"), kWaitMs);
        }
        // Read before the second enter and the cancel click, which closes the dialog.
        stayed = dialog->isVisible();
        // A second enter sends a second check.
        const int first = m_platform.requests(kValidPath).size();
        // Works only if the refusal left the enter button usable. The knobs are unchanged, so the
        // second check is refused too and the dialog is still there to be cancelled.
        enter(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(m_platform.requests(kValidPath).size() > first, kWaitMs);
        QTest::mouseClick(button(dialog, QStringLiteral("pbCancel")), Qt::LeftButton);
    });

    // value(0) gives an empty string when the journal has no entry, so a lost join fails the
    // comparison and does not read out of range.
    QCOMPARE(probeEntries().value(0), QStringLiteral("show 0 check %1").arg(accepted ? 1 : 0));
    // The log was before entries long, so index before is the first request of this row. With 3
    // older requests that is entry 3, the fourth, even if a second enter or a repeat by Qt added
    // more.
    const QJsonObject request = m_platform.requests(kValidPath).value(before);
    // The body is compared as exact compact text, for example {"courseSectionId":"S-17"}, so an
    // additional field would fail as well.
    QCOMPARE(request.value("body").toString(),
        QString::fromUtf8(
            QJsonDocument(QJsonObject { { "courseSectionId", sentSection } }).toJson(QJsonDocument::Compact)));
    QCOMPARE(HttpPeerProcess::header(request, "access_token"), kToken);
    if (accepted) {
        // The settings file was removed before the row, so these values were written during this
        // join.
        QVERIFY2(probeEntries().value(1).contains("OpenDeviceRoom=false"), qPrintable(probeEntries().join('|')));
        QVERIFY2(probeEntries().value(1).contains("CameraOpen=true"), qPrintable(probeEntries().join('|')));
        QVERIFY(entryDialog() == nullptr);
    } else {
        QVERIFY(stayed);
        QCOMPARE(shownTip, tip);
    }
}

// After an accepted entry the next one starts unchecked: Escape ends it like cancel.
void tst_CourseSettingPlugin::nextCallStartsUnchecked()
{
    QVERIFY(installSettings());
    QVERIFY(m_platform.set(kValidPath, QJsonObject { { "json", QJsonObject { { "code", 200 } } } }));
    const int before = m_platform.requests(kValidPath).size();
    runEntry(QStringLiteral("{\"courseID\":\"S-1\"}"), [this](QDialog *dialog) {
        const HideWatch hides(dialog);
        enter(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(hides.seen(), kWaitMs);
    });
    runEntry(QStringLiteral("{\"courseID\":\"S-1\"}"), [](QDialog *dialog) {
        const HideWatch hides(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(hides.seen(), kWaitMs);
    });
    QCOMPARE(probeEntries().value(0), QStringLiteral("show 0 check 1"));
    // The accepted join left two entries, its outcome and its keys, at 0 and 1, which puts the
    // second join's outcome at index 2.
    QCOMPARE(probeEntries().value(2), QStringLiteral("show 0 check 0"));
    // One more request in all: the accepted entry sent it, and Escape sent none.
    QCOMPARE(m_platform.requests(kValidPath).size(), before + 1);
}

// Each row: the device's answer to the session library's status query (-1: no broker at the address) and
// what the pairing view then shows.
void tst_CourseSettingPlugin::pairing_data()
{
    // The text column is compared with labOpenText in every row, even where another view is in
    // front. That is why "0 free" and "3 changes nothing" expect the in-class wording although
    // their visible view is a different one.
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enterEnabled");
    QTest::addColumn<bool>("redetectShown");
    const QString inClass
        = QStringLiteral("The current device is in class. Continuing the class will end the current class");
    QTest::newRow("0 free") << 0 << "widgetOpenSuccess" << inClass << true << false;
    QTest::newRow("1 in class") << 1 << "widgetOpenText" << inClass << true << false;
    QTest::newRow("2 in class") << 2 << "widgetOpenText" << inClass << true << false;
    QTest::newRow("-1 unreachable") << -1 << "widgetOpenText"
                                    << QStringLiteral("Check the power-on status and network connection Settings")
                                    << false << true;
    // An unknown result must leave the starting view in place with enter disabled.
    QTest::newRow("3 changes nothing") << 3 << "widgetOpenLoading" << inClass << false << false;
}

void tst_CourseSettingPlugin::pairing()
{
    QFETCH(int, result);
    QFETCH(QString, view);
    QFETCH(QString, text);
    QFETCH(bool, enterEnabled);
    QFETCH(bool, redetectShown);
    QVERIFY(installSettings());
    // Stored before the join, because the dialog chooses between pairing and the local devices
    // when it opens.
    store("user", "mqttip", "127.0.0.1");
    store("user", "mqttRoomName", QStringLiteral("R301"));
    store("device", "OpenDevice", true);
    // The simulator cannot answer -1. The row gets it by sending the library to the port nobody
    // listens on.
    if (result < 0)
        SdkSession::mqttPort = m_refusedPort;
    else
        QVERIFY(m_device.setStatus(result));
    // Created before the dialog opens, so the answer to its first query cannot slip past.
    QSignalSpy answers(LoginSession::getInstance(), &LoginSession::findMqttArmRS);
    // The simulator counts over the whole run; only commands after this number belong to the row.
    const int asked = m_device.count();
    runEntry(QStringLiteral("{\"courseID\":\"S-1\"}"), [&](QDialog *dialog) {
        QWidget *panel = named(dialog, "widgetPanel");
        QTRY_VERIFY_WITH_TIMEOUT(named(dialog, "widgetOpenContainer")->isVisible(), kWaitMs);
        // The panel is 360 high with the pairing view and 536 with the local devices, as
        // recordingSwitchOff checks.
        QCOMPARE(panel->height(), 360);
        QCOMPARE(qobject_cast<QLabel *>(named(dialog, "labPairDevice"))->text(), QStringLiteral("R301"));
        QCOMPARE(stored("device", "CameraOpen").toBool(), false);
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, kWaitMs);
        QCOMPARE(answers.first().at(0).toInt(), result);
        // The spy may record the signal before the dialog has dealt with it. The short pause lets
        // the view settle, and in the row for 3 it gives an unwanted change time to show.
        QTest::qWait(50);
        QVERIFY(named(dialog, qPrintable(view))->isVisible());
        QCOMPARE(qobject_cast<QLabel *>(named(dialog, "labOpenText"))->text(), text);
        QAbstractButton *enterButton = button(dialog, QStringLiteral("pbSubmit"), QStringLiteral("In the classroom"));
        QAbstractButton *redetect = button(dialog, QStringLiteral("pbSubmit"), QStringLiteral("Redetect"));
        // Enter and redetect take turns: exactly one of them is visible, and enter can be visible
        // while disabled, as for result 3.
        QCOMPARE(enterButton->isEnabled(), enterEnabled);
        QCOMPARE(redetect->isVisible(), redetectShown);
        QCOMPARE(enterButton->isVisible(), !redetectShown);
        QVERIFY(dialog->grab().save(QStringLiteral(ZU_TEST_ARTEFACTS "/pairing_%1.png").arg(result)));
        if (redetectShown) {
            // Redetect starts over: the starting view, then the device's own answer.
            SdkSession::mqttPort = m_broker.port();
            QTest::mouseClick(redetect, Qt::LeftButton);
            // Looked at without waiting, so the click itself must bring the starting view back and
            // disable enter. Only the device's answer, status 0 from init, is waited for.
            QVERIFY(named(dialog, "widgetOpenLoading")->isVisible());
            QVERIFY(!enterButton->isEnabled());
            QTRY_VERIFY_WITH_TIMEOUT(named(dialog, "widgetOpenSuccess")->isVisible(), kWaitMs);
            QVERIFY(enterButton->isEnabled());
        }
    });
    // No row presses enter, so each join ends unchecked, even where the device was free.
    QCOMPARE(probeEntries().value(0), QStringLiteral("show 0 check 0"));
    // One query reached the device: this attempt's, or with no broker at first, the redetect's.
    QCOMPARE(m_device.commandsAfter(asked, QStringLiteral("device"), QStringLiteral("status")).size(), 1);
}

// Switching the recording device off brings the local devices back, camera on even without one.
void tst_CourseSettingPlugin::recordingSwitchOff()
{
    QVERIFY(installSettings());
    QVERIFY(m_platform.set(kValidPath, QJsonObject { { "json", QJsonObject { { "code", 200 } } } }));
    store("user", "mqttip", "127.0.0.1");
    store("device", "OpenDevice", true);
    SdkSession::mqttPort = m_broker.port();
    // No camera at all from here on, so the CameraOpen value checked below cannot come from a
    // device that was found.
    qputenv("RTCENGINE_CAMERAS", "0");
    runEntry(QStringLiteral("{\"courseID\":\"S-1\"}"), [this](QDialog *dialog) {
        QTRY_VERIFY_WITH_TIMEOUT(named(dialog, "widgetOpenSuccess")->isVisible(), kWaitMs);
        QCOMPARE(stored("device", "OpenDeviceRoom").toBool(), true);
        QWidget *sw = recordingSwitch(dialog);
        QVERIFY(sw && sw->isVisible());
        // The same point is clicked for off and on; each click toggles the switch.
        QTest::mouseClick(sw, Qt::LeftButton, {}, QPoint(15, 12));
        QTRY_VERIFY_WITH_TIMEOUT(named(dialog, "widgetCloseContainer")->isVisible(), kWaitMs);
        QCOMPARE(named(dialog, "widgetPanel")->height(), 536);
        QCOMPARE(stored("device", "OpenDeviceRoom").toBool(), false);
        QCOMPARE(stored("device", "CameraOpen").toBool(), true);
        // On again: pairing starts over.
        QTest::mouseClick(sw, Qt::LeftButton, {}, QPoint(15, 12));
        QTRY_VERIFY_WITH_TIMEOUT(named(dialog, "widgetOpenContainer")->isVisible(), kWaitMs);
        QCOMPARE(stored("device", "OpenDeviceRoom").toBool(), true);
        QTRY_VERIFY_WITH_TIMEOUT(named(dialog, "widgetOpenSuccess")->isVisible(), kWaitMs);
        // Starts after the switching, so only a hide from here on counts as the accepted entry.
        const HideWatch hides(dialog);
        enter(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(hides.seen(), kWaitMs);
    });
    // Later functions run in the same process and init does not touch the environment, so the
    // cameras are put back here.
    qputenv("RTCENGINE_CAMERAS", "2");
    QCOMPARE(probeEntries().value(0), QStringLiteral("show 0 check 1"));
    // The counterpart of courseCheck, where no device was stored and the same key read false.
    QVERIFY2(probeEntries().value(1).contains("OpenDeviceRoom=true"), qPrintable(probeEntries().join('|')));

    // As a service (no top bar), the recording device cannot be chosen here.
    qApp->setProperty(ZuAppProperty::kZuService, 1);
    // The dialog is left open on purpose; the join helper cancels it.
    runEntry(QStringLiteral("{\"courseID\":\"S-1\"}"),
        [](QDialog *dialog) { QVERIFY(!named(dialog, "widgetTopBar")->isVisible()); });
    qApp->setProperty(ZuAppProperty::kZuService, 0);
}

// The pairing view's three states under the Chinese catalogue: texts, fit, screenshots.
void tst_CourseSettingPlugin::pairingViewsInChinese()
{
    QVERIFY(installSettings());
    QTranslator catalogue;
    QVERIFY(catalogue.load(QStringLiteral(":/trans/ZuCourseSetting_CN")));
    // Installed before the dialog is created, so its texts are translated from the start.
    QCoreApplication::installTranslator(&catalogue);
    store("user", "mqttip", "127.0.0.1");
    store("user", "mqttRoomName", QStringLiteral("三楼 301 教室"));
    store("device", "OpenDevice", true);
    QVERIFY(m_device.setAnswers(false)); // the device stays silent: starting, then the probe gives up
    QStringList shown;
    runEntry(QStringLiteral("{\"courseID\":\"S-1\"}"), [this, &shown](QDialog *dialog) {
        QWidget *panel = named(dialog, "widgetPanel");
        // Waits for one state's view, keeps its label text for the comparison at the end, checks
        // that the text is no wider than the label, and saves the panel under the state's name.
        // Called once per state, in the order in which they appear.
        const auto shoot = [&](const char *state, const char *label) {
            QTRY_VERIFY_WITH_TIMEOUT(named(dialog, state)->isVisible(), kWaitMs);
            auto *text = qobject_cast<QLabel *>(named(dialog, label));
            shown << text->text();
            QVERIFY2(text->fontMetrics().horizontalAdvance(text->text()) <= text->contentsRect().width(),
                qPrintable(text->text()));
            QVERIFY(panel->grab().save(QStringLiteral(ZU_TEST_ARTEFACTS "/pairing-zh_CN-%1.png").arg(state)));
        };
        shoot("widgetOpenLoading", "labOpenLoading");
        shoot("widgetOpenText", "labOpenText");
        QAbstractButton *redetect = button(dialog, QStringLiteral("pbSubmit"), QStringLiteral("重新检测"));
        QVERIFY(redetect && redetect->isVisible());
        QVERIFY(dialog->grab().save(QStringLiteral(ZU_TEST_ARTEFACTS "/pairing-zh_CN-dialog.png")));
        // Answers are switched on before the click, so the new query is the first one the device
        // replies to; its status is still 0, which leads to the success view.
        QVERIFY(m_device.setAnswers(true));
        QTest::mouseClick(redetect, Qt::LeftButton);
        shoot("widgetOpenSuccess", "labSuccess");
    });
    // Taken out before the comparison, which leaves the function when it fails. Later functions
    // look buttons up by their English text.
    QCoreApplication::removeTranslator(&catalogue);
    QCOMPARE(shown, (QStringList { "设备启动中", "请检查录播设备开机状态和网络连接设置", "配对成功" }));
}

void tst_CourseSettingPlugin::withoutThePluginTheJoinIsUnchecked()
{
    // Stopping is enough: the service registrations go with it, and the probe then finds no
    // reference.
    if (m_settings && m_settings->getState() == ctkPlugin::ACTIVE)
        m_settings->stop();
    const int before = m_platform.requests(kValidPath).size();
    bool dialogSeen = false;
    // initContext returns here without running an event loop, so the timer fires during the wait
    // below. Had a dialog opened, its own loop would have run the timer while it was visible.
    QTimer::singleShot(0, this, [&dialogSeen] { dialogSeen = entryDialog() != nullptr; });
    m_probe->initContext(QStringLiteral("{\"courseID\":\"S-1\"}"));
    // The whole list is compared, so a further entry, such as keys, would fail too.
    QCOMPARE(probeEntries(), QStringList { "join unchecked" });
    QTest::qWait(200);
    QVERIFY(!dialogSeen);
    QCOMPARE(m_platform.requests(kValidPath).size(), before);
}

// The device dialog's "Setting" (no recording device stored) opens the hall's settings window; a device
// found there rebuilds the dialog from the settings.
void tst_CourseSettingPlugin::deviceDialogOpensTheSettingsWindow()
{
    QVERIFY(installSettings());
    QStringList opened;
    runEntry(QStringLiteral("{\"courseID\":\"S-1\"}"), [&opened](QDialog *dialog) {
        QAbstractButton *setting = button(dialog, QStringLiteral("pbSettingDevice"));
        QVERIFY(setting && setting->isVisible());
        // init removed the settings file, so no device address is stored and the switch has
        // nothing to switch.
        QVERIFY(!recordingSwitch(dialog)->isVisible());
        // The settings window runs its own loop inside the click on "Setting", so the code after
        // that click waits until the window closes. The timer is started beforehand and works the
        // window from within, looking for it every 20 ms.
        auto *watch = new QTimer;
        QObject::connect(watch, &QTimer::timeout, [watch, &opened] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != QLatin1String("ZuCourseSetting"))
                return;
            // The timer is inside its own slot, so it is deleted later and not at once; stopping
            // it makes sure the steps below happen a single time.
            watch->deleteLater();
            watch->stop();
            opened << QStringLiteral("%1 parent %2").arg(modal->objectName()).arg(modal->parentWidget() != nullptr);
            // The terminal page bound a device: its address is stored, then it reports the find.
            store("user", "mqttip", "127.0.0.1");
            QObject *terminal = nullptr;
            for (QWidget *page : modal->findChildren<QWidget *>()) {
                if (page->inherits("ZuWidgetTerminal"))
                    terminal = page;
            }
            // The page is found by its class name and its signal raised by name, so the test needs
            // neither the class nor its header.
            QVERIFY(terminal && QMetaObject::invokeMethod(terminal, "signalFindSuccess"));
            QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("pbClose")), Qt::LeftButton);
        });
        watch->start(20);
        QTest::mouseClick(setting, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, kWaitMs);
        // The device dialog may become the active modal widget again, so the wait is for any state
        // but the settings window in front.
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget()
                || QApplication::activeModalWidget()->objectName() != QLatin1String("ZuCourseSetting"),
            kWaitMs);
        // init ran again: the recording device's switch replaces the way to pair one.
        QTRY_VERIFY_WITH_TIMEOUT(recordingSwitch(dialog)->isVisible(), kWaitMs);
        QVERIFY(!setting->isVisible());
    });
    QCOMPARE(opened, QStringList { "ZuCourseSetting parent 0" });
}

// Hall, room, hall, room through the controller: its joinHall and initRoom load the plug-in from this
// program's plug-in folder and hand it the hall and room contexts; the window life and context clearing.
void tst_CourseSettingPlugin::hallAndRoomEntryPoints()
{
    // The controller installs the plug-in itself, from its own folder.
    if (m_settings) {
        // Stop, uninstall and drop the handle, so that whatever is found after joinHall was
        // installed by the controller; the lookup below confirms that the name is gone first.
        if (m_settings->getState() == ctkPlugin::ACTIVE)
            m_settings->stop();
        m_settings->uninstall();
        m_settings.reset();
    }
    QVERIFY(!core(m_context, QStringLiteral("ZuCourseSetting")));
    ZuMainController *controller = ZuMainController::getInstance();
    controller->setContext(m_context);
    ZuHallMainControl *hall = ZuHallMainControl::getInstance();
    ZuRoomMainControl *room = ZuRoomMainControl::getInstance();
    qApp->setProperty(ZuAppProperty::kCourseRole, 1);
    const QStringList settingsOnly { QStringLiteral("ZuCourseSetting") };

    // The second round shows that clearing the contexts lets the hall and the room be entered
    // again, with one window and one menu entry as before.
    for (int round = 0; round < 2; ++round) {
        controller->joinHall(0);
        // A second hall context connects nothing more.
        controller->loadPlugin(settingsOnly, QStringLiteral("{\"role\":0}"));
        if (round == 0) { // nothing but the controller installed it
            QVERIFY(core(m_context, QStringLiteral("ZuCourseSetting")));
            for (const ctkServiceReference &reference : m_context->getServiceReferences(ZuCoreInterface_iid)) {
                if (reference.getProperty(QStringLiteral("pluginSymbolicName")).toString()
                    == QLatin1String("ZuCourseSetting"))
                    m_settings = reference.getPlugin();
            }
            QVERIFY(m_settings && m_settings->getState() == ctkPlugin::ACTIVE);
        }
        QVERIFY(QTest::qWaitForWindowExposed(hall->hallMainWidget()));
        auto *settingButton = hall->hallMainWidget()->findChild<QPushButton *>(QStringLiteral("btnSetting"));
        QVERIFY(settingButton);
        QStringList windows;
        auto *watch = new QTimer;
        // Unlike the device dialog's test, this timer keeps running after the first window. Were
        // the button connected twice, a second window would open, be closed and add a second line,
        // and the comparison with a single one would fail.
        QObject::connect(watch, &QTimer::timeout, [&windows, hall] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != QLatin1String("ZuCourseSetting") || !modal->isVisible())
                return;
            windows << QStringLiteral("parent is hall %1").arg(modal->parentWidget() == hall->hallMainWidget());
            QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("pbClose")), Qt::LeftButton);
        });
        watch->start(20);
        QTest::mouseClick(settingButton, Qt::LeftButton);
        // Time for such a second window to turn up before the timer is deleted.
        QTest::qWait(300);
        delete watch;
        QCOMPARE(windows, QStringList { "parent is hall 1" });

        controller->initRoom(1, 1, QStringLiteral("r%1").arg(round), false);
        controller->loadPlugin(settingsOnly, QStringLiteral("{\"mode\":1,\"role\":1}"));
        controller->showRoom(); // leaves the hall: its context is cleared
        QWidget *roomWindow = room->roomMainWidget();
        QVERIFY(QTest::qWaitForWindowExposed(roomWindow));
        auto *menu = roomWindow->findChild<QMenu *>(QStringLiteral("bordermenu"));
        QVERIFY(menu);
        QStringList entries;
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator())
                entries << action->text();
        }
        // The room context was handed over twice, by initRoom and by loadPlugin, and must still
        // give a single entry. It also has to be the first one, since the trigger below takes
        // action 0.
        QCOMPARE(entries.count(QStringLiteral("Setting")), 1);
        QCOMPARE(entries.value(0), QStringLiteral("Setting"));
        QAction *entry = menu->actions().value(0);
        entry->trigger();
        // The guarded pointer turns null when the dialog is destroyed, which the wait after
        // quitRoom relies on.
        QPointer<QWidget> dialog = roomWindow->findChild<QWidget *>(QStringLiteral("ZuMenuSetting"));
        QVERIFY(dialog && dialog->isVisible());
        // A child panel of the room window, centred on it.
        QVERIFY(!dialog->isWindow());
        // The geometry of a child is in its parent's coordinates, so it can be compared with the
        // parent's rect. Two pixels in all are allowed, because integer centres round.
        QVERIFY((dialog->geometry().center() - dialog->parentWidget()->rect().center()).manhattanLength() <= 2);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pbClose")), Qt::LeftButton);
        entry->trigger(); // the same dialog again
        // Closing only hid the dialog; a count of 2 would mean that each trigger builds a new one.
        QCOMPARE(roomWindow->findChildren<QWidget *>(QStringLiteral("ZuMenuSetting")).size(), 1);
        QVERIFY(dialog->isVisible());

        controller->quitRoom();
        QTRY_VERIFY(!dialog);
    }
    // The controller and the application properties outlive this function, so both are put back by
    // hand.
    controller->setContext(nullptr);
    qApp->setProperty(ZuAppProperty::kCourseRole, 0);
}

void tst_CourseSettingPlugin::menuServiceReturnsFalse()
{
    QVERIFY(installSettings());
    const QList<ctkServiceReference> references = m_context->getServiceReferences(ZuMenuSettingService_iid);
    QCOMPARE(references.size(), 1);
    auto *service = m_context->getService<ZuMenuSettingService>(references.first());
    QVERIFY(service);
    QString shown;
    // showMenuSetting keeps control until its dialog is closed, so the steps that look at it and
    // close it are queued first and run inside the dialog's loop.
    QTimer::singleShot(0, qApp, [&shown] {
        QWidget *dialog = nullptr;
        const bool found = QTest::qWaitFor([&dialog] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                // Called through the service, the dialog is a top-level window; opened from the
                // room's menu it is a child panel and would not be in this list.
                if (widget->objectName() == QLatin1String("ZuMenuSetting") && widget->isVisible())
                    dialog = widget;
            }
            return dialog != nullptr;
        });
        if (!found)
            return;
        shown = QStringLiteral("modal %1").arg(dialog->isModal());
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pbClose")), Qt::LeftButton);
    });
    // The result is false although the dialog was shown and closed normally, so a caller cannot
    // read from it whether it appeared; the text in shown proves that.
    QCOMPARE(service->showMenuSetting(), false);
    QCOMPARE(shown, QStringLiteral("modal 1"));
}

QTEST_MAIN(tst_CourseSettingPlugin)
#include "tst_coursesettingplugin.moc"
