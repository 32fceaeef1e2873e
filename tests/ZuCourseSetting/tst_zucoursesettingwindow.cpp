// The hall's settings window and the room's settings dialog on the real stack as the pages' tests run it
// (signed in, loopback media engine with synthetic cameras, private PulseAudio, settings in a temporary
// folder), the platform stand-in (tests/peers/platform) answering the update check and the terminal
// page's requests. Menus, the
// update mark, the device log-out restart, the room options and their dispatcher message, and the
// screenshots in both languages.
#include "devicestage.h"
#include "httppeerprocess.h"
#include "messagedispatcher.h"
#include "requestlog.h"
#include "rtcengine_fake.h"
#include "settingpages.h"
#include "textsweep.h"
#include "zuappproperties.h"
#include "zucoursesetting.h"
#include "zucourseswitch.h"
#include "zucoursewidgets.h"
#include "zuhallmaincontrol.h"
#include "zumaincontroller.h"
#include "zumenusetting.h"
#include "zurestart.h"
#include "zuroomsetting.h"
#include "zusettingkeys.h"
#include "zusettingscontrol.h"
#include "zuwidgetabout.h"
#include "zuwidgetaudio.h"
#include "zuwidgetrecord.h"
#include "zuwidgetterminal.h"
#include "zuwidgetvideo.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

using namespace ZuSettingKeys;
using namespace settingpages;

namespace {

// The test sound server's device names show as the system gives them.
const textsweep::Options kDeviceNames { { QStringLiteral("ConfSink") }, {} };

constexpr int kWaitMs = 20000;
const QString kUpdatePath = QStringLiteral("/gateway/device/brisko/classroom/v1/appmanager/getupdate?appid=103");
const QString kTreePath = QStringLiteral("/gateway/edu/bld/getBldClassroomTree");
const QString kSelected = QStringLiteral("#2C7DFB");

// Receives dispatcher message 2004 as the course plug-in does.
class AutoStageReceiver : public QObject
{
public:
    QList<QVariant> values;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != CLCustomEvent::kEventType)
            return QObject::event(event);
        auto *message = static_cast<CLCustomEvent *>(event);
        if (message->type() == DEF_ROOM_AUTOSTAGE)
            values << message->data();
        return true;
    }
};

// A menu entry by object name; "Recording" is the one entry without a name.
QPushButton *entry(QWidget *window, const QString &name)
{
    QWidget *menu = window->findChild<QWidget *>(QStringLiteral("widgetMenu"));
    for (QPushButton *button : menu->findChildren<QPushButton *>()) {
        if (button->objectName() == (name == QLatin1String("Recording") ? QString() : name))
            return button;
    }
    return nullptr;
}

QStringList visibleEntries(QWidget *window)
{
    QStringList texts;
    QWidget *menu = window->findChild<QWidget *>(QStringLiteral("widgetMenu"));
    for (QPushButton *button : menu->findChildren<QPushButton *>()) {
        if (button->isVisibleTo(window))
            texts << button->text();
    }
    return texts;
}

bool isSelected(QPushButton *button) { return button->styleSheet().contains(kSelected); }

QString currentPage(QWidget *window)
{
    return QString::fromLatin1(window->findChild<QStackedWidget *>()->currentWidget()->metaObject()->className());
}

// Runs action on the next modal dialog that opens (within kWaitMs), from inside its exec.
void onNextModal(std::function<void(QWidget *)> action)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start(20);
}


} // namespace

class tst_ZuCourseSettingWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void menuTable_data();
    void menuTable();
    void closeEndsExec();
    void videoFirst_data();
    void videoFirst();
    void updateMark();
    void terminalRelays();
    void deviceLogoutRestartsOnce();
    void roomDialogCourseRole2();
    void roomDialogCourseRole1KeepsLastPage();
    void roomOptionsWithoutRoomGroup();
    void roomOptionSwitches_data();
    void roomOptionSwitches();
    void roomDialogCloseOrder_data();
    void roomDialogCloseOrder();
    void screenshots_data();
    void screenshots();

private:
    ZuCourseSetting *openWindow();

    SignedInStage m_stage;
    HttpPeerProcess *m_platform = nullptr;
    RequestLog m_log;
    std::unique_ptr<ZuCourseSetting> m_window;
    std::unique_ptr<ZuMenuSetting> m_room;
    int m_restarts = 0;
};

void tst_ZuCourseSettingWindow::initTestCase()
{
    QString failure;
    QVERIFY2(m_stage.start(&failure), qPrintable(failure));
    QTRY_VERIFY_WITH_TIMEOUT(rtcengine::fake::hasTable(), kWaitMs);
    m_platform = m_stage.platform.get();
    m_log.setPeer(m_platform);
    qApp->setProperty(ZuAppProperty::kZuDomain, QStringLiteral("http://") + m_platform->origin());
    qApp->setProperty(ZuAppProperty::kZuAppId, QStringLiteral("103"));
    qApp->setProperty(ZuAppProperty::kToken, QStringLiteral("tk-u1001"));
    ZuMainController::getInstance()->setVersion(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"));
    ZuRestart::setRestartHook([this] { ++m_restarts; });
}

void tst_ZuCourseSettingWindow::init()
{
    QVERIFY(m_platform->reset());
    m_log.mark({ kUpdatePath, kTreePath });
    QFile::remove(getSettingFile(QString()));
    qApp->setProperty(ZuAppProperty::kZuService, 0);
    qApp->setProperty(ZuAppProperty::kZuRole, 0);
    qApp->setProperty(ZuAppProperty::kCourseRole, 0);
    m_restarts = 0;
}

void tst_ZuCourseSettingWindow::cleanup()
{
    m_window.reset();
    m_room.reset();
    ZuHallMainControl::getInstance()->quitHall();
}

ZuCourseSetting *tst_ZuCourseSettingWindow::openWindow()
{
    m_window = std::make_unique<ZuCourseSetting>();
    m_window->show();
    return QTest::qWaitForWindowExposed(m_window.get()) ? m_window.get() : nullptr;
}

void tst_ZuCourseSettingWindow::menuTable_data()
{
    QTest::addColumn<QString>("entryName");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("stopsTest");
    QTest::newRow("terminal") << "pbTerminal" << "ZuWidgetTerminal" << true;
    QTest::newRow("video") << "pbVideo" << "ZuWidgetVideo" << false;
    QTest::newRow("audio") << "pbAudio" << "ZuWidgetAudio" << true;
    QTest::newRow("about") << "pbAbout" << "ZuWidgetAbout" << true;
    QTest::newRow("recording") << "Recording" << "ZuWidgetRecord" << false;
}

void tst_ZuCourseSettingWindow::menuTable()
{
    QFETCH(QString, entryName);
    QFETCH(QString, page);
    QFETCH(bool, stopsTest);
    ZuCourseSetting *window = openWindow();
    QVERIFY(window);
    QCOMPARE(currentPage(window), QStringLiteral("ZuWidgetTerminal"));
    // Start elsewhere, so that the click changes the page.
    QTest::mouseClick(entry(window, entryName == "pbVideo" ? "pbAbout" : "pbVideo"), Qt::LeftButton);
    QSignalSpy stops(window->findChild<ZuWidgetVideo *>(), &ZuWidgetVideo::signalStopTest);
    QPushButton *button = entry(window, entryName);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(currentPage(window), page);
    QCOMPARE(stops.count(), stopsTest ? 1 : 0);
    for (QPushButton *other : window->findChild<QWidget *>("widgetMenu")->findChildren<QPushButton *>())
        QCOMPARE(isSelected(other), other == button);
}

void tst_ZuCourseSettingWindow::closeEndsExec()
{
    ZuCourseSetting window;
    QSignalSpy stops(window.findChild<ZuWidgetVideo *>(), &ZuWidgetVideo::signalStopTest);
    QTimer::singleShot(300, &window, [&window] {
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("pbClose")), Qt::LeftButton);
    });
    window.exec();
    QVERIFY(!window.isVisible());
    QCOMPARE(stops.count(), 1);
}

void tst_ZuCourseSettingWindow::videoFirst_data()
{
    QTest::addColumn<bool>("byRole");
    QTest::newRow("hall opener, zu-role 2") << true;
    QTest::newRow("zu-service 1") << false;
}

void tst_ZuCourseSettingWindow::videoFirst()
{
    QFETCH(bool, byRole);
    if (!byRole)
        qApp->setProperty(ZuAppProperty::kZuService, 1);
    m_window = std::make_unique<ZuCourseSetting>();
    if (byRole)
        m_window->showVideoFirst();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(visibleEntries(m_window.get()), (QStringList { "Menu Video", "Menu Audio", "Menu About", "Recording" }));
    QCOMPARE(currentPage(m_window.get()), QStringLiteral("ZuWidgetVideo"));
    QVERIFY(isSelected(entry(m_window.get(), "pbVideo")));
    // The video page was initialised: its camera list is filled.
    QTRY_VERIFY(m_window->findChild<ZuWidgetVideo *>()->findChild<ZuCourseComboBoxListItem *>()->count() > 0);
}

void tst_ZuCourseSettingWindow::updateMark()
{
    ZuHallMainControl *hall = ZuHallMainControl::getInstance();
    hall->initHall();
    QLabel *hallMark = hall->hallMainWidget()->findChild<QLabel *>(QStringLiteral("labHasUpdate"));
    QVERIFY(hallMark);
    QVERIFY(m_platform->set(kUpdatePath, { { "offer", QJsonObject { { "app_version", "9.0.0" } } } }));
    ZuCourseSetting *window = openWindow();
    QVERIFY(window);
    QLabel *mark = window->findChild<QLabel *>(QStringLiteral("labRedRircle"));
    QCOMPARE(mark->parentWidget(), entry(window, "pbAbout"));
    QCOMPARE(mark->geometry(), QRect(110, 8, 6, 6));
    QTRY_VERIFY_WITH_TIMEOUT(mark->isVisible(), kWaitMs);
    QVERIFY(hallMark->isVisibleTo(hall->hallMainWidget()));

    // On the about page the next click hides it; an answer shows it even there.
    QTest::mouseClick(entry(window, "pbAbout"), Qt::LeftButton);
    QVERIFY(!mark->isVisible());
    window->checkUpdate();
    QTRY_VERIFY_WITH_TIMEOUT(mark->isVisible(), kWaitMs);
    QTest::mouseClick(entry(window, "pbAbout"), Qt::LeftButton);
    QVERIFY(!mark->isVisible());
    QTest::mouseClick(entry(window, "Recording"), Qt::LeftButton);
    QVERIFY(mark->isVisible());

    // The last answer wins, in the window and in the hall.
    QVERIFY(m_platform->reset());
    window->checkUpdate();
    QTRY_VERIFY_WITH_TIMEOUT(!mark->isVisible(), kWaitMs);
    QVERIFY(!hallMark->isVisibleTo(hall->hallMainWidget()));
    QTest::mouseClick(entry(window, "pbVideo"), Qt::LeftButton);
    QVERIFY(!mark->isVisible());
}

void tst_ZuCourseSettingWindow::terminalRelays()
{
    ZuCourseSetting *window = openWindow();
    QVERIFY(window);
    QSignalSpy found(window, &ZuCourseSetting::signalFindSuccess);
    QSignalSpy opened(window, &ZuCourseSetting::signalOpenDivice);
    ZuWidgetTerminal *terminal = window->findChild<ZuWidgetTerminal *>();
    emit terminal->signalFindSuccess();
    emit terminal->signalOpenDivice(true);
    emit terminal->signalOpenDivice(false);
    QCOMPARE(found.count(), 1);
    QCOMPARE(opened.count(), 2);
    QCOMPARE(opened.at(0).at(0).toBool(), true);
    QCOMPARE(opened.at(1).at(0).toBool(), false);
}

void tst_ZuCourseSettingWindow::deviceLogoutRestartsOnce()
{
    QVERIFY(m_platform->set(kTreePath, { { "codes", QJsonArray { 403, 403 } } }));
    ZuCourseSetting *window = openWindow();
    QVERIFY(window);
    QStringList shown;
    onNextModal([&shown](QWidget *modal) {
        shown << modal->objectName() << modal->findChild<QLabel *>(QStringLiteral("label"))->text();
        auto *ok = modal->findChild<QPushButton *>(QStringLiteral("okButton"));
        shown << ok->text();
        for (const char *hidden : { "cancelButton", "closeBtn" }) {
            if (modal->findChild<QPushButton *>(QLatin1String(hidden))->isVisible())
                shown << QLatin1String(hidden);
        }
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    // The terminal page's picker asks for the school tree: the platform answers 403.
    auto *field = window->findChild<ZuCourseLineEditIcon *>(QStringLiteral("leMatching"));
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(40, field->height() / 2));
    QTRY_COMPARE_WITH_TIMEOUT(m_restarts, 1, kWaitMs);
    QCOMPARE(shown,
        (QStringList { "ZuMessageDialog", "The account has been logged in to another device", "Now I know" }));
    // A second refusal neither asks again nor restarts twice.
    window->findChild<ZuWidgetTerminal *>()->picker()->hide();
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(40, field->height() / 2));
    QVERIFY(m_log.wait(kTreePath, 2));
    QTest::qWait(300);
    QCOMPARE(m_restarts, 1);
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_ZuCourseSettingWindow::roomDialogCourseRole2()
{
    qApp->setProperty(ZuAppProperty::kCourseRole, 2);
    m_room = std::make_unique<ZuMenuSetting>();
    for (int opening = 0; opening < 3; ++opening) {
        m_room->showVideoFirst();
        m_room->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_room.get()));
        QCOMPARE(currentPage(m_room.get()), QStringLiteral("ZuWidgetVideo"));
        QCOMPARE(visibleEntries(m_room.get()), (QStringList { "Menu Video", "Menu Audio", "Recording" }));
        for (QPushButton *other : m_room->findChild<QWidget *>("widgetMenu")->findChildren<QPushButton *>())
            QCOMPARE(isSelected(other), other == entry(m_room.get(), "pbVideo"));
        // The next opening starts on video again, whichever page was left.
        const QString left = opening == 0 ? QStringLiteral("pbAudio") : QStringLiteral("Recording");
        QTest::mouseClick(entry(m_room.get(), left), Qt::LeftButton);
        QCOMPARE(currentPage(m_room.get()),
            opening == 0 ? QStringLiteral("ZuWidgetAudio") : QStringLiteral("ZuWidgetRecord"));
        QTest::mouseClick(m_room->findChild<QPushButton *>(QStringLiteral("pbClose")), Qt::LeftButton);
        QVERIFY(!m_room->isVisible());
    }
}

void tst_ZuCourseSettingWindow::roomDialogCourseRole1KeepsLastPage()
{
    qApp->setProperty(ZuAppProperty::kCourseRole, 1);
    m_room = std::make_unique<ZuMenuSetting>();
    m_room->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_room.get()));
    QCOMPARE(currentPage(m_room.get()), QStringLiteral("ZuWidgetConventional"));
    QTest::mouseClick(entry(m_room.get(), "Recording"), Qt::LeftButton);
    QTest::mouseClick(m_room->findChild<QPushButton *>(QStringLiteral("pbClose")), Qt::LeftButton);
    m_room->show();
    QCOMPARE(currentPage(m_room.get()), QStringLiteral("ZuWidgetRecord"));
    QVERIFY(isSelected(entry(m_room.get(), "Recording")));
    QTest::mouseClick(entry(m_room.get(), "pbConventional"), Qt::LeftButton);
    QCOMPARE(currentPage(m_room.get()), QStringLiteral("ZuWidgetConventional"));

    // With another role the entry only takes the selected look.
    qApp->setProperty(ZuAppProperty::kCourseRole, 3);
    QTest::mouseClick(entry(m_room.get(), "pbAudio"), Qt::LeftButton);
    QSignalSpy stops(m_room->findChild<ZuWidgetVideo *>(), &ZuWidgetVideo::signalStopTest);
    QTest::mouseClick(entry(m_room.get(), "pbConventional"), Qt::LeftButton);
    QCOMPARE(currentPage(m_room.get()), QStringLiteral("ZuWidgetAudio"));
    QVERIFY(isSelected(entry(m_room.get(), "pbConventional")));
    QVERIFY(!isSelected(entry(m_room.get(), "pbAudio")));
    QCOMPARE(stops.count(), 0);
}

void tst_ZuCourseSettingWindow::roomOptionsWithoutRoomGroup()
{
    RoomOption before;
    before.accessTips = false;
    before.accessSound = true;
    before.autoStage = true;
    ZuSettingsControl::getInstance()->setRoomOption(before);
    ZuWidgetConventional page;
    const auto switches = page.findChildren<ZuCourseSwitch *>();
    QCOMPARE(switches.size(), 3);
    QCOMPARE(switches.at(0)->isOpen(), true);
    QCOMPARE(switches.at(1)->isOpen(), false);
    QCOMPARE(switches.at(2)->isOpen(), false);
    const RoomOption after = ZuSettingsControl::getInstance()->getRoomOption();
    QCOMPARE(after.accessTips, true);
    QCOMPARE(after.accessSound, false);
    QCOMPARE(after.autoStage, false);
    QVERIFY(!QFile::exists(getSettingFile(QString())) || !exists(kRoom, kAccessTips));
    QVERIFY(!exists(kRoom, kAccessSound) && !exists(kRoom, kAutoStage));
}

void tst_ZuCourseSettingWindow::roomOptionSwitches_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("key");
    QTest::newRow("entry notices") << 0 << kAccessTips;
    QTest::newRow("entry chime") << 1 << kAccessSound;
    QTest::newRow("automatic stage") << 2 << kAutoStage;
}

void tst_ZuCourseSettingWindow::roomOptionSwitches()
{
    QFETCH(int, index);
    QFETCH(QString, key);
    AutoStageReceiver receiver;
    GetMessageDispatcher()->Register(DEF_ROOM_AUTOSTAGE, &receiver);
    ZuWidgetConventional page;
    page.resize(600, 300);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    ZuCourseSwitch *option = page.findChildren<ZuCourseSwitch *>().at(index);
    const bool initial = option->isOpen();
    QList<QVariant> expected;
    for (int click = 0; click < 2; ++click) {
        QTest::mouseClick(option, Qt::LeftButton, {}, option->rect().center());
        const bool now = option->isOpen();
        QCOMPARE(now, click == 0 ? !initial : initial);
        QCOMPARE(value(kRoom, key).toBool(), now);
        const RoomOption shared = ZuSettingsControl::getInstance()->getRoomOption();
        QCOMPARE(index == 0 ? shared.accessTips : index == 1 ? shared.accessSound : shared.autoStage, now);
        if (index == 2)
            expected << QVariant(now);
    }
    QCoreApplication::processEvents();
    QTest::qWait(50);
    GetMessageDispatcher()->UnRegister(DEF_ROOM_AUTOSTAGE, &receiver);
    QCOMPARE(receiver.values, expected);
    for (const QVariant &posted : receiver.values)
        QCOMPARE(posted.userType(), int(QMetaType::Bool));
}

void tst_ZuCourseSettingWindow::roomDialogCloseOrder_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("close button") << false;
    QTest::newRow("Escape, as the close button") << true;
}

void tst_ZuCourseSettingWindow::roomDialogCloseOrder()
{
    QFETCH(bool, escape);
    m_room = std::make_unique<ZuMenuSetting>();
    m_room->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_room.get()));
    QStringList order;
    connect(m_room.get(), &ZuMenuSetting::signalWindowStat, this,
        [&order](bool status) { order << QStringLiteral("windowStat %1").arg(status); });
    connect(m_room.get(), &ZuMenuSetting::signalClose, this, [&order] { order << QStringLiteral("close"); });
    QSignalSpy stops(m_room->findChild<ZuWidgetVideo *>(), &ZuWidgetVideo::signalStopTest);
    if (escape)
        QTest::keyClick(m_room.get(), Qt::Key_Escape);
    else
        QTest::mouseClick(m_room->findChild<QPushButton *>(QStringLiteral("pbClose")), Qt::LeftButton);
    QCOMPARE(order, (QStringList { "windowStat 0", "close" }));
    QCOMPARE(stops.count(), 1);
    QVERIFY(!m_room->isVisible());
}

void tst_ZuCourseSettingWindow::screenshots_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("menu");
    QTest::newRow("zh_CN") << "zh_CN" << QStringList { "录播终端配对", "视频", "音频", "关于我们", "录制" };
    QTest::newRow("en_US") << "en_US"
                           << QStringList { "Recording Pairing", "Video", "Audio", "About Us", "Recording" };
    QTest::newRow("ja_JP") << "ja_JP"
                           << QStringList { QString::fromUtf8("録画端末ペアリング"), QString::fromUtf8("ビデオ"),
                                  QString::fromUtf8("オーディオ"), QString::fromUtf8("製品情報"), QString::fromUtf8("録画") };
}

void tst_ZuCourseSettingWindow::screenshots()
{
    QFETCH(QString, language);
    QFETCH(QStringList, menu);
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_") + language + QStringLiteral(".qm")));
    QCoreApplication::installTranslator(&translator);
    const auto sweepLanguage = language == QLatin1String("zh_CN") ? textsweep::Language::Chinese
        : language == QLatin1String("ja_JP")                          ? textsweep::Language::Japanese
                                                                      : textsweep::Language::English;
    QVERIFY(m_platform->set(kUpdatePath,
        { { "offer",
            QJsonObject { { "app_version", "9.0.0" }, { "app_size", 1048576 }, { "app_force_update", 0 },
                { "app_url", "http://127.0.0.1:9/client.sh" }, { "app_name", "Remote" } } } }));

    ZuCourseSetting *window = openWindow();
    QVERIFY(window);
    QCOMPARE(window->size(), QSize(779, 578));
    QCOMPARE(visibleEntries(window), menu);
    QLabel *mark = window->findChild<QLabel *>(QStringLiteral("labRedRircle"));
    QTRY_VERIFY_WITH_TIMEOUT(mark->isVisible(), kWaitMs);
    const QStringList entries { "pbTerminal", "pbVideo", "pbAudio", "pbAbout", "Recording" };
    for (const QString &name : entries) {
        QTest::mouseClick(entry(window, name), Qt::LeftButton);
        if (name == "pbVideo") { // the synthetic camera's picture
            auto *preview = window->findChild<ZuVideoPreviewWidget *>(QStringLiteral("videoPreview"));
            QTRY_VERIFY_WITH_TIMEOUT(!preview->currentImage().isNull(), kWaitMs);
            // The picture stands in its own row: under the webcam switch's label, above the next row's line.
            const QRect shown(preview->mapTo(window, QPoint(0, 0)), preview->size());
            const QPoint label = window->findChild<QLabel *>(QStringLiteral("labUseWebcam"))->mapTo(window, QPoint(0, 0));
            const QPoint line
                = window->findChild<QLabel *>(QStringLiteral("laStaggeredLine"))->mapTo(window, QPoint(0, 0));
            QCOMPARE(shown.left(), label.x());
            QVERIFY2(shown.top() > label.y() && shown.bottom() < line.y(),
                qPrintable(QStringLiteral("picture over y %1..%2, label at %3, line at %4")
                               .arg(shown.top())
                               .arg(shown.bottom())
                               .arg(label.y())
                               .arg(line.y())));
        }
        QTest::qWait(100);
        const QImage image = window->grab().toImage();
        QVERIFY(image.save(artefact(QStringLiteral("settingwindow_%1_%2.png").arg(language, name))));
        QVERIFY(!textsweep::shoot(window, QStringLiteral("settings-") + name, sweepLanguage).isEmpty());
        QCOMPARE(cutLabel(window), QString());
        QStringList faults = textsweep::Sweeper(sweepLanguage, kDeviceNames).sweep(window);
        // The page's lists (devices, resolutions), each opened as a user opens it.
        faults << textsweep::sweepComboLists(window, sweepLanguage, kDeviceNames, QStringLiteral("settings-") + name);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Panel, selected entry and the title bar's line.
        QCOMPARE(image.pixelColor(300, 20).name(), QStringLiteral("#0d1e3b"));
        const QPoint inEntry = entry(window, name)->mapTo(window, QPoint(5, 5));
        QCOMPARE(image.pixelColor(inEntry).name(), QStringLiteral("#2c7dfb"));
        QCOMPARE(image.pixelColor(300, 10 + 39).name(), QStringLiteral("#75777d"));
    }
    QCOMPARE(mark->isVisible(), true);

    // The update offer the about page opens, over the settings window.
    QStringList updateFaults;
    onNextModal([&updateFaults, window, sweepLanguage](QWidget *modal) {
        QTest::qWait(100);
        textsweep::shoot(modal, QStringLiteral("settings-update-offer"), sweepLanguage);
        updateFaults = textsweep::Sweeper(sweepLanguage, { { QStringLiteral("Remote  V9.0.0") }, {}, {} }).sweep(modal);
        updateFaults << textsweep::offCentre(modal, window);
        static_cast<QDialog *>(modal)->reject();
    });
    QTest::mouseClick(entry(window, QStringLiteral("pbAbout")), Qt::LeftButton);
    const QPoint shownAt = window->pos();
    window->move(40, 30); // away from the screen's middle, where a dialog without an owner shows
    QTRY_COMPARE(window->pos(), QPoint(40, 30));
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("pbUpdate")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!updateFaults.isEmpty(), kWaitMs);
    updateFaults.removeAll(QString());
    QVERIFY2(updateFaults.isEmpty(), qPrintable(updateFaults.join(QLatin1Char('\n'))));
    window->move(shownAt);

    m_room = std::make_unique<ZuMenuSetting>();
    m_room->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_room.get()));
    QTest::qWait(100);
    const QImage room = m_room->grab().toImage();
    QVERIFY(room.save(artefact(QStringLiteral("roomsetting_%1.png").arg(language))));
    QCOMPARE(cutLabel(m_room.get()), QString());
    QCOMPARE(room.pixelColor(300, 20).name(), QStringLiteral("#0d1e3b"));
    // Every page of the room's settings.
    QStringList roomFaults;
    for (QPushButton *page : m_room->findChild<QWidget *>(QStringLiteral("widgetMenu"))->findChildren<QPushButton *>()) {
        if (!page->isVisible())
            continue;
        QTest::mouseClick(page, Qt::LeftButton);
        QTest::qWait(100);
        QVERIFY(!textsweep::shoot(m_room.get(), QStringLiteral("room-settings-") + page->objectName(), sweepLanguage)
                     .isEmpty());
        roomFaults << textsweep::Sweeper(sweepLanguage, kDeviceNames).sweep(m_room.get());
        roomFaults << textsweep::sweepComboLists(
            m_room.get(), sweepLanguage, kDeviceNames, QStringLiteral("room-settings-") + page->objectName());
    }
    QVERIFY2(roomFaults.isEmpty(), qPrintable(roomFaults.join(QLatin1Char('\n'))));

    auto *popup = new ZuMessagePopup(nullptr, ZuWidgetAbout::tr("The Latest Version"));
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    QCOMPARE(popup->size(), QSize(350, 60));
    QVERIFY(popup->grab().toImage().save(artefact(QStringLiteral("popup_%1.png").arg(language))));
    QVERIFY(!textsweep::shoot(popup, QStringLiteral("settings-latest-version"), sweepLanguage).isEmpty());
    const QStringList popupFaults = textsweep::Sweeper(sweepLanguage, {}).sweep(popup);
    QVERIFY2(popupFaults.isEmpty(), qPrintable(popupFaults.join(QLatin1Char('\n'))));
    delete popup;
    QCoreApplication::removeTranslator(&translator);
}

QTEST_MAIN(tst_ZuCourseSettingWindow)
#include "tst_zucoursesettingwindow.moc"
