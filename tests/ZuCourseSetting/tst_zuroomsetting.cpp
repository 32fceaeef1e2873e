// The device dialog on the real stack: the session library over the media library with the loopback
// engine (synthetic cameras, device test levels), a private PulseAudio server with null devices, the
// network camera stand-in, and the test process signed in as the dialog finds it before a room: the
// platform stand-in as the scheduler naming the gateway stand-in and the media relay.
#include "confera.h"
#include "devicestage.h"
#include "dialoglanguage.h"
#include "mediasession.h"
#include "rtcengine_fake.h"
#include "rtspserverprocess.h"
#include "yuvimage.h"
#include "zucoursewidgets.h"
#include "zuroomsetting.h"
#include "zusettingkeys.h"
#include "zusettingscontrol.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>

#include "textsweep.h"
#include <QtTest>

#include <memory>

using namespace ZuSettingKeys;
namespace fake = rtcengine::fake;

namespace {

// The test sound server's device names show as the system gives them.
const textsweep::Options kDeviceNames { { QStringLiteral("ConfSink") }, {} };

constexpr int kWaitMs = 30000;

QString artefact(const QString &name)
{
    QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS));
    return QStringLiteral(ZU_TEST_ARTEFACTS "/") + name;
}

// The dialog's controls, found in the order it builds them.
struct Controls
{
    explicit Controls(ZuRoomSetting *dialog)
    {
        const auto boxes = dialog->findChildren<ZuCourseComboBoxListItem *>();
        const auto switches = dialog->findChildren<ZuCourseSwitch *>();
        const auto bars = dialog->findChildren<ZuCourseProgressBar *>();
        const auto sliders = dialog->findChildren<ZuCourseSlider *>();
        cameraBox = boxes.value(0);
        micBox = boxes.value(1);
        speakerBox = boxes.value(2);
        cameraSwitch = switches.value(1);
        micSwitch = switches.value(2);
        speakerSwitch = switches.value(3);
        micBar = bars.value(0);
        speakerBar = bars.value(1);
        micSlider = sliders.value(0);
        speakerSlider = sliders.value(1);
        placeholder = dialog->findChild<QLabel *>(QStringLiteral("labCameraPlaceholder"));
        speakerTest = dialog->findChild<QPushButton *>(QStringLiteral("pbSpeaker"));
        cancel = dialog->findChild<QPushButton *>(QStringLiteral("pbCancel"));
        panel = dialog->findChild<QWidget *>(QStringLiteral("widgetPanel"));
    }
    ZuCourseComboBoxListItem *cameraBox, *micBox, *speakerBox;
    ZuCourseSwitch *cameraSwitch, *micSwitch, *speakerSwitch;
    ZuCourseProgressBar *micBar, *speakerBar;
    ZuCourseSlider *micSlider, *speakerSlider;
    QLabel *placeholder;
    QPushButton *speakerTest, *cancel;
    QWidget *panel;
};

QStringList itemTexts(QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

size_t callCount(const char *name) { return fake::calls(name).size(); }

std::vector<std::string> lastArgs(const char *name)
{
    const auto calls = fake::calls(name);
    return calls.empty() ? std::vector<std::string>() : calls.back().args;
}

} // namespace

class tst_ZuRoomSetting : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void cameraChoice_data();
    void cameraChoice();
    void framesOfTheTestOnly();
    void networkCamera();
    void levels_data();
    void levels();
    void micTestRunsWithSwitchOff();
    void speakerTest();
    void volumeSliders();
    void storedAudioSwitches_data();
    void storedAudioSwitches();
    void rowsOutsideTheListDoNothing();
    void cancelStopsEveryTest_data();
    void cancelStopsEveryTest();
    void catalogueTexts_data();
    void catalogueTexts();
    void followsALanguageSwitch();
    void ipCameraAfterALanguageSwitch();
    void screenshots();

private:
    ZuRoomSetting *openDialog();

    SignedInStage m_stage;
    std::unique_ptr<ZuRoomSetting> m_dialog;
};

void tst_ZuRoomSetting::initTestCase()
{
    QString failure;
    QVERIFY2(m_stage.start(&failure), qPrintable(failure));
    QTRY_VERIFY_WITH_TIMEOUT(fake::hasTable(), kWaitMs); // the engine exists
}

// The engine's pools are joined while the peers still answer, and before the process-wide media engine
// their tasks use is destroyed at exit.
void tst_ZuRoomSetting::cleanupTestCase()
{
    m_dialog.reset();
    rtc::Confera::destroy();
}

void tst_ZuRoomSetting::init()
{
    qputenv("RTCENGINE_CAMERAS", "2");
    QFile::remove(getSettingFile(QString()));
}

void tst_ZuRoomSetting::cleanup()
{
    m_dialog.reset();
}

ZuRoomSetting *tst_ZuRoomSetting::openDialog()
{
    m_dialog = std::make_unique<ZuRoomSetting>();
    m_dialog->init();
    if (!QTest::qWaitForWindowExposed(m_dialog.get()))
        return nullptr;
    return m_dialog.get();
}

// Each row: synthetic cameras listed, the stored camera and network camera setting, and what the dialog
// shows and opens: the saved camera, else the first camera; the network camera only with an address.
void tst_ZuRoomSetting::cameraChoice_data()
{
    QTest::addColumn<QByteArray>("cameras");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("ipCamera");
    QTest::addColumn<QString>("ipCameraUrl");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("openedIndex"); // -1: no camera test opened
    QTest::addColumn<bool>("networkCamera"); // the network camera's preview is the choice
    const QStringList two { "Synthetic camera 1", "Synthetic camera 2", "IP camera" };
    const QString noAddress;
    const QString address = QStringLiteral("rtsp://127.0.0.1:1/none");
    QTest::newRow("nothing stored takes the first") << QByteArray("2") << "" << false << noAddress << two << 0 << 0
                                                    << false;
    QTest::newRow("stored second camera") << QByteArray("2") << "synthetic-2" << false << noAddress << two << 1 << 1
                                          << false;
    QTest::newRow("stored camera gone gives row 0")
        << QByteArray("2") << "/dev/video9" << false << noAddress << two << 0 << 0 << false;
    QTest::newRow("network camera with an address") << QByteArray("2") << "synthetic-2" << true << address << two
                                                    << 2 << -1 << true;
    QTest::newRow("network camera without an address takes the stored one")
        << QByteArray("2") << "synthetic-2" << true << noAddress << two << 1 << 1 << false;
    QTest::newRow("network camera without an address, nothing stored")
        << QByteArray("2") << "" << true << noAddress << two << 0 << 0 << false;
    QTest::newRow("no camera") << QByteArray("0") << "" << false << noAddress << QStringList { "IP camera" } << 0
                               << -1 << false;
}

void tst_ZuRoomSetting::cameraChoice()
{
    QFETCH(QByteArray, cameras);
    QFETCH(QString, stored);
    QFETCH(bool, ipCamera);
    QFETCH(QString, ipCameraUrl);
    QFETCH(QStringList, rows);
    QFETCH(int, current);
    QFETCH(int, openedIndex);
    QFETCH(bool, networkCamera);
    qputenv("RTCENGINE_CAMERAS", cameras);
    if (!stored.isEmpty())
        setValue(kDevice, kCamera, encodeDeviceId(stored));
    setValue(kDevice, kIpCamera, ipCamera);
    setValue(kDevice, kIpCameraUrl, ipCameraUrl);
    VideoOption option = ZuSettingsControl::getInstance()->getVideoOption();
    option.ipCamera = !networkCamera; // the dialog's choice must set it
    ZuSettingsControl::getInstance()->setVideoOption(option);
    const size_t opensBefore = callCount("AveOpenVideoDevice");
    ZuRoomSetting *dialog = openDialog();
    QVERIFY(dialog);
    Controls c(dialog);
    QCOMPARE(itemTexts(c.cameraBox), rows);
    QCOMPARE(c.cameraBox->currentIndex(), current);
    QCOMPARE(value(kDevice, kIpCamera).toBool(), networkCamera);
    if (networkCamera || openedIndex >= 0)
        QCOMPARE(ZuSettingsControl::getInstance()->getVideoOption().ipCamera, networkCamera);
    if (networkCamera) {
        QVERIFY(c.cameraSwitch->isOpen());
        QCOMPARE(ZuSettingsControl::getInstance()->getVideoOption().cameraUrl, ipCameraUrl);
        QCOMPARE(callCount("AveOpenVideoDevice"), opensBefore);
        return;
    }
    QCOMPARE(value(kDevice, kCameraOpen).toBool(), openedIndex >= 0);
    QCOMPARE(c.cameraSwitch->isOpen(), openedIndex >= 0);
    QCOMPARE(c.cameraSwitch->isLocked(), openedIndex < 0);
    if (openedIndex < 0) {
        // A locked switch ignores a click.
        QTest::mousePress(c.cameraSwitch, Qt::LeftButton, {}, QPoint(10, 12));
        QTest::mouseRelease(c.cameraSwitch, Qt::LeftButton, {}, QPoint(10, 12));
        QVERIFY(!c.cameraSwitch->isOpen());
        QCOMPARE(callCount("AveOpenVideoDevice"), opensBefore);
        QVERIFY(c.placeholder->isVisible());
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(callCount("AveOpenVideoDevice") > opensBefore, kWaitMs);
    const std::vector<std::string> open = lastArgs("AveOpenVideoDevice");
    QCOMPARE(QString::fromStdString(open.at(0)).toInt(), dialog->cameraTestId());
    QCOMPARE(QString::fromStdString(open.at(1)).toInt(), openedIndex);
    QCOMPARE(open.at(3), std::string("1280"));
    QCOMPARE(open.at(4), std::string("720"));
    QCOMPARE(value(kDevice, kCameraTempUuid).toString(), QStringLiteral("synthetic-%1").arg(openedIndex + 1));
}

void tst_ZuRoomSetting::framesOfTheTestOnly()
{
    ZuRoomSetting *dialog = openDialog();
    QVERIFY(dialog);
    QElapsedTimer sinceChoice; // the dialog chose its camera while it opened
    sinceChoice.start();
    Controls c(dialog);
    // 500 ms after a camera choice the dialog blanks its preview once more (a coarse timer: 525 ms at the
    // latest). Once that time had passed before an event pass, the blanking has run, and from then on only
    // frames change the preview: the test's frames are awaited after it.
    bool blankingDue = false;
    const auto blanked = [&] {
        const bool ran = blankingDue;
        blankingDue = sinceChoice.elapsed() > 525;
        return ran;
    };
    QTRY_VERIFY_WITH_TIMEOUT(
        blanked() && dialog->currentImage().size() == QSize(1280, 720) && !c.placeholder->isVisible(), kWaitMs);

    // With the engine's frames stopped, a frame under another id is not shown; one under the test's id is.
    const int ownId = dialog->cameraTestId();
    rtc::Confera::getInstance()->stopCameraTest(ownId);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const auto &call : fake::calls("AveCloseVideoDevice"))
                if (call.args.at(0) == std::to_string(ownId))
                    return true;
            return false;
        }(),
        kWaitMs);
    QVERIFY(waitUntilSettled([&] { return dialog->currentImage().cacheKey(); }, 200, kWaitMs));
    const QImage shown = dialog->currentImage();
    const QByteArray red = redFrame(64, 36);
    ZuSdk::MediaSession *media = ZuSdk::MediaSession::getInstance();
    emit media->localCameraYuv(ownId + 100, red, red.size(), 64, 36);
    deliverFrames();
    QCOMPARE(dialog->currentImage(), shown);
    emit media->localCameraYuv(ownId, red, red.size(), 64, 36);
    deliverFrames();
    QCOMPARE(dialog->currentImage().size(), QSize(64, 36));
    QCOMPARE(QColor(dialog->currentImage().pixel(10, 10)), QColor(255, 0, 0));

    // The first row again starts a new test; another row then stops it before the next one is opened.
    emit c.cameraBox->signalCurrentRow(0);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->cameraTestId() != ownId, kWaitMs);
    const int runningId = dialog->cameraTestId();
    QTRY_COMPARE_WITH_TIMEOUT(dialog->currentImage().size(), QSize(1280, 720), kWaitMs);
    const size_t callsBefore = fake::calls().size();
    emit c.cameraBox->signalCurrentRow(1);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->cameraTestId() != runningId, kWaitMs);
    // Both calls are awaited: on a loaded machine other engine calls may come between them.
    int closedAt = -1, openedAt = -1;
    const auto scan = [&] {
        const auto calls = fake::calls();
        closedAt = openedAt = -1;
        for (size_t i = callsBefore; i < calls.size(); ++i) {
            if (calls[i].name == "AveCloseVideoDevice" && calls[i].args.at(0) == std::to_string(runningId)
                && closedAt < 0)
                closedAt = int(i);
            if (calls[i].name == "AveOpenVideoDevice" && openedAt < 0)
                openedAt = int(i);
        }
        return closedAt >= 0 && openedAt >= 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(scan(), kWaitMs);
    QVERIFY(openedAt > closedAt);
}

void tst_ZuRoomSetting::networkCamera()
{
    RtspServerProcess camera;
    QVERIFY(camera.start());
    setValue(kDevice, kIpCameraUrl, camera.url(QStringLiteral("/h264-704")));
    ZuRoomSetting *dialog = openDialog();
    QVERIFY(dialog);
    Controls c(dialog);
    QSignalSpy ipChanged(ZuSettingsControl::getInstance(), &ZuSettingsControl::ipCameraChanged);
    c.cameraBox->setCurrentIndex(2);
    emit c.cameraBox->signalCurrentRow(2);
    QCOMPARE(ipChanged.size(), 1);
    QCOMPARE(ZuSettingsControl::getInstance()->getVideoOption().cameraUrl, camera.url(QStringLiteral("/h264-704")));
    // The stream's pictures (576 lines) replace the synthetic camera's (720).
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->currentImage().isNull() && dialog->currentImage().height() == 576,
        kWaitMs);
    QVERIFY(!c.placeholder->isVisible());

    // A dead address brings the placeholder back.
    setValue(kDevice, kIpCameraUrl, QStringLiteral("rtsp://127.0.0.1:1/none"));
    emit c.cameraBox->signalCurrentRow(2);
    QTRY_VERIFY_WITH_TIMEOUT(c.placeholder->isVisible(), kWaitMs);
}

void tst_ZuRoomSetting::levels_data()
{
    QTest::addColumn<QList<unsigned>>("levels");
    QTest::addColumn<bool>("switchOn");
    QTest::addColumn<QList<int>>("bars");
    QTest::newRow("switch on") << QList<unsigned> { 0, 1, 5, 10, 15 } << true << QList<int> { 0, 25, 127, 255, 255 };
    QTest::newRow("switch off: only 0 clears") << QList<unsigned> { 5, 0 } << false << QList<int> { 77, 0 };
}

// Levels raised by the engine (entries 3 and 5) travel through the media library and the session
// library to the bars.
void tst_ZuRoomSetting::levels()
{
    QFETCH(QList<unsigned>, levels);
    QFETCH(bool, switchOn);
    QFETCH(QList<int>, bars);
    ZuRoomSetting *dialog = openDialog();
    QVERIFY(dialog);
    Controls c(dialog);
    c.micSwitch->setOpen(switchOn);
    c.speakerSwitch->setOpen(switchOn);
    // The microphone test's own levels must not mix in: stop it first.
    rtc::Confera::getInstance()->stopMicTest();
    QTRY_VERIFY_WITH_TIMEOUT(callCount("AveCloseAudioRecordingDevice") > 0, kWaitMs);
    for (int i = 0; i < levels.size(); ++i) {
        c.micBar->setValue(77);
        c.speakerBar->setValue(77);
        QSignalSpy mic(ZuSdk::MediaSession::getInstance(), &ZuSdk::MediaSession::localVolumeLevel);
        QSignalSpy speaker(ZuSdk::MediaSession::getInstance(), &ZuSdk::MediaSession::playFileVolumeLevel);
        const unsigned level = levels.at(i);
        fake::raise([level](const AveCallbackTable &table) {
            table.localVolume(level);
            table.playFileVolume(0, level);
        });
        QTRY_VERIFY_WITH_TIMEOUT(!mic.isEmpty() && !speaker.isEmpty(), kWaitMs);
        QCoreApplication::processEvents();
        QCOMPARE(c.micBar->value(), bars.at(i));
        QCOMPARE(c.speakerBar->value(), bars.at(i));
    }
}

void tst_ZuRoomSetting::micTestRunsWithSwitchOff()
{
    setValue(kDevice, kMicrophoneOpen, false);
    const size_t opens = callCount("AveOpenAudioRecordingDevice");
    ZuRoomSetting *dialog = openDialog();
    QVERIFY(dialog);
    Controls c(dialog);
    QVERIFY(!c.micSwitch->isOpen());
    QCOMPARE(callCount("AveOpenAudioRecordingDevice"), opens + 1);
    QSignalSpy levels(ZuSdk::MediaSession::getInstance(), &ZuSdk::MediaSession::localVolumeLevel);
    QTRY_VERIFY_WITH_TIMEOUT(levels.size() >= 3, kWaitMs);
    QCOMPARE(levels.at(0).at(0).toUInt(), 1u); // the synthetic microphone
    QCOMPARE(c.micBar->value(), 0);
    // Switched on, the same test's levels show.
    QTest::mousePress(c.micSwitch, Qt::LeftButton, {}, QPoint(10, 12));
    QTest::mouseRelease(c.micSwitch, Qt::LeftButton, {}, QPoint(10, 12));
    QVERIFY(value(kDevice, kMicrophoneOpen).toBool());
    QTRY_COMPARE_WITH_TIMEOUT(c.micBar->value(), 25, kWaitMs);
}

void tst_ZuRoomSetting::speakerTest()
{
    ZuRoomSetting *dialog = openDialog();
    QVERIFY(dialog);
    Controls c(dialog);
    QVERIFY(c.speakerBox->count() >= 2); // the two null sinks
    QSignalSpy barMoves(c.speakerBar, &QProgressBar::valueChanged);
    QTest::mouseClick(c.speakerTest, Qt::LeftButton);
    QCOMPARE(c.speakerTest->text(), QStringLiteral("Stop Speaker"));
    QTRY_VERIFY_WITH_TIMEOUT(callCount("AveOpenPlayoutDevice") > 0, kWaitMs);
    QCOMPARE(lastArgs("AveOpenPlayoutDevice").at(2),
        (QCoreApplication::applicationDirPath() + "/config/sound.raw").toStdString());
    QTRY_VERIFY_WITH_TIMEOUT(barMoves.size() >= 4, kWaitMs);
    QSet<int> seen;
    for (const QList<QVariant> &move : qAsConst(barMoves))
        seen.insert(move.at(0).toInt());
    QVERIFY(seen.size() >= 2); // the tone swells and fades
    QVERIFY(*std::max_element(seen.begin(), seen.end()) > 0);
    const size_t closes = callCount("AveClosePlayoutDevice");
    QTest::mouseClick(c.speakerTest, Qt::LeftButton);
    QCOMPARE(c.speakerTest->text(), QStringLiteral("Start Speaker"));
    QTRY_COMPARE_WITH_TIMEOUT(callCount("AveClosePlayoutDevice"), closes + 1, kWaitMs);
}

void tst_ZuRoomSetting::volumeSliders()
{
    ZuRoomSetting *dialog = openDialog();
    QVERIFY(dialog);
    Controls c(dialog);
    c.micSwitch->setOpen(true);
    for (int volume : { 40, 85 }) {
        c.micSlider->setValue(volume);
        emit c.micSlider->sigSliderReleased(volume);
        QTRY_COMPARE_WITH_TIMEOUT(DeviceStage::volumePercent("source"), volume, kWaitMs);
        c.speakerSlider->setValue(volume - 10);
        emit c.speakerSlider->sigSliderReleased(volume - 10);
        QTRY_COMPARE_WITH_TIMEOUT(DeviceStage::volumePercent("sink"), volume - 10, kWaitMs);
        QCOMPARE(ZuSettingsControl::getInstance()->getAudioOption().micVolume, volume);
    }
    // With its switch off the slider leaves the system volume alone.
    c.speakerSwitch->setOpen(false);
    c.speakerSlider->setValue(20);
    emit c.speakerSlider->sigSliderReleased(20);
    QCOMPARE(DeviceStage::volumePercent("sink"), 75);
}

// [audio] "ns" and "aec" as the audio page writes them; a missing key is the page's default, on.
void tst_ZuRoomSetting::storedAudioSwitches_data()
{
    QTest::addColumn<QVariant>("ns");
    QTest::addColumn<QVariant>("aec");
    QTest::addColumn<bool>("nsOn");
    QTest::addColumn<bool>("aecOn");
    QTest::newRow("open and close") << QVariant("open") << QVariant("close") << true << false;
    QTest::newRow("close and open") << QVariant("close") << QVariant("open") << false << true;
    QTest::newRow("missing") << QVariant() << QVariant() << true << true;
}

void tst_ZuRoomSetting::storedAudioSwitches()
{
    QFETCH(QVariant, ns);
    QFETCH(QVariant, aec);
    QFETCH(bool, nsOn);
    QFETCH(bool, aecOn);
    if (ns.isValid())
        setValue(kAudio, kNs, ns);
    if (aec.isValid())
        setValue(kAudio, kAec, aec);
    ZuSettingsControl::getInstance()->setNs(!nsOn);
    ZuSettingsControl::getInstance()->setAec(!aecOn);
    ZuRoomSetting *dialog = openDialog();
    QVERIFY(dialog);
    QCOMPARE(ZuSettingsControl::getInstance()->getAudioOption().ns, nsOn);
    QCOMPARE(ZuSettingsControl::getInstance()->getAudioOption().aec, aecOn);
    // The audio record the dialog saves carries the same flags.
    Controls c(dialog);
    emit c.micSlider->sigSliderReleased(c.micSlider->value());
    QCOMPARE(ZuSettingsControl::getInstance()->getAudioOption().ns, nsOn);
    QCOMPARE(ZuSettingsControl::getInstance()->getAudioOption().aec, aecOn);
}

// A row of an older, longer list (or none at all) picks no device and starts nothing.
void tst_ZuRoomSetting::rowsOutsideTheListDoNothing()
{
    ZuRoomSetting *dialog = openDialog();
    QVERIFY(dialog);
    Controls c(dialog);
    QTRY_VERIFY_WITH_TIMEOUT(callCount("AveOpenAudioRecordingDevice") > 0, kWaitMs);
    const size_t micOpens = callCount("AveOpenAudioRecordingDevice");
    const size_t cameraOpens = callCount("AveOpenVideoDevice");
    const AudioOption before = ZuSettingsControl::getInstance()->getAudioOption();
    for (int row : { c.micBox->count(), c.micBox->count() + 7, -1 }) {
        emit c.micBox->signalCurrentRow(row);
        emit c.speakerBox->signalCurrentRow(row + c.speakerBox->count() - c.micBox->count());
    }
    emit c.cameraBox->signalCurrentRow(c.cameraBox->count());
    // A valid row afterwards is served: the calls above queued nothing before it.
    emit c.micBox->signalCurrentRow(0);
    QTRY_COMPARE_WITH_TIMEOUT(callCount("AveOpenAudioRecordingDevice"), micOpens + 1, kWaitMs);
    QCOMPARE(callCount("AveOpenVideoDevice"), cameraOpens);
    QCOMPARE(ZuSettingsControl::getInstance()->getAudioOption().currentSpeaker, before.currentSpeaker);
}

void tst_ZuRoomSetting::cancelStopsEveryTest_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel button") << "button";
    QTest::newRow("escape") << "escape";
    QTest::newRow("window close") << "close";
}

void tst_ZuRoomSetting::cancelStopsEveryTest()
{
    QFETCH(QString, how);
    ZuRoomSetting *dialog = openDialog();
    QVERIFY(dialog);
    Controls c(dialog);
    QTest::mouseClick(c.speakerTest, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->currentImage().isNull(), kWaitMs);
    const int testId = dialog->cameraTestId();
    const size_t micCloses = callCount("AveCloseAudioRecordingDevice");
    const size_t soundCloses = callCount("AveClosePlayoutDevice");
    QSignalSpy cancelled(dialog, &ZuRoomSetting::signalCancel);
    if (how == "button")
        QTest::mouseClick(c.cancel, Qt::LeftButton);
    else if (how == "escape")
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        dialog->close();
    dialog->close(); // a second close of the hidden dialog is no second cancel
    QVERIFY(!dialog->isVisible());
    QCOMPARE(cancelled.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(callCount("AveCloseAudioRecordingDevice") > micCloses, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(callCount("AveClosePlayoutDevice") > soundCloses, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const auto &call : fake::calls("AveCloseVideoDevice"))
                if (call.args.at(0) == std::to_string(testId))
                    return true;
            return false;
        }(),
        kWaitMs);
}

// The dialog's texts under the main program's catalogues, the plug-in's own Chinese one and none (the source
// texts); every text fits its label or button, the speaker test's second text too.
void tst_ZuRoomSetting::catalogueTexts_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<textsweep::Language>("language");
    QTest::addColumn<QStringList>("texts"); // empty: not compared
    const QString dir = QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_");
    // The level meters read as on the settings page (等级), apart from the volume sliders below them.
    const QStringList chinese { "房间内设置", "启用录播设备", "摄像头", "选择设备", "输入等级", "音量", "输出等级",
        "检测扬声器", "停止检测", "取消", "进入房间", "重新检测", "网络摄像头", "json格式转换失败" };
    QTest::newRow("application, Chinese") << dir + "zh_CN.qm" << textsweep::Language::Chinese << chinese;
    QTest::newRow("application, English")
        << dir + "en_US.qm" << textsweep::Language::English
        << QStringList { "Room Settings", "Use the Recording Device", "Camera", "Device", "Input Level", "Volume",
               "Output Level", "Test Speaker", "Stop Test", "Cancel", "Enter Room", "Detect Again", "IP Camera",
               "JSON format error" };
    QTest::newRow("application, Japanese") << dir + "ja_JP.qm" << textsweep::Language::Japanese << QStringList();
    QTest::newRow("plug-in, Chinese") << ":/trans/ZuCourseSetting_CN" << textsweep::Language::Chinese << chinese;
    QTest::newRow("none") << QString() << textsweep::Language::English
                          << QStringList { "ZuRoomSetting", "Enable the recording device", "Camera", "Select equipment",
                                 "Input level", "The volume", "The output level", "Start Speaker", "Stop Speaker",
                                 "Cancel", "In the classroom", "Redetect", "IP camera", "json format error" };
}

// Open while the language is switched to Chinese and back: captions, buttons, the speaker test's state text
// and the empty device list's text follow at once.
void tst_ZuRoomSetting::followsALanguageSwitch()
{
    using namespace dialoglanguage;
    prepare();
    qputenv("RTCENGINE_CAMERAS", "0");
    run(QStringLiteral("device-check"), [] {
        auto *dialog = new ZuRoomSetting;
        dialog->init();
        return Opened { std::unique_ptr<QWidget>(dialog),
            { title(dialog, "ZuRoomSetting", "ZuRoomSetting"),
                child<QLabel>(dialog, "labCamera", "ZuRoomSetting", "Camera"),
                child<QLabel>(dialog, "labSpeakerLevel", "ZuRoomSetting", "The output level"),
                child<QAbstractButton>(dialog, "pbCancel", "ZuRoomSetting", "Cancel"),
                child<QAbstractButton>(dialog, "pbSpeaker", "ZuRoomSetting", "Start Speaker") } };
    });
    choose(English);
}

void tst_ZuRoomSetting::catalogueTexts()
{
    QFETCH(QString, catalogue);
    QFETCH(textsweep::Language, language);
    QFETCH(QStringList, texts);
    QTranslator translator;
    QVERIFY(catalogue.isEmpty() || translator.load(catalogue));
    QCoreApplication::installTranslator(&translator);
    ZuRoomSetting *dialog = openDialog();
    QVERIFY(dialog);
    Controls c(dialog);
    auto labelText = [dialog](const char *name) { return dialog->findChild<QLabel *>(QLatin1String(name))->text(); };
    // The enter button and the redetect button share their place (and object name) in a stack.
    auto *submit
        = qobject_cast<QStackedWidget *>(dialog->findChild<QPushButton *>(QStringLiteral("pbSubmit"))->parentWidget());
    QVERIFY(submit && submit->count() == 2);
    QTest::mouseClick(c.speakerTest, Qt::LeftButton);
    const QString stopText = c.speakerTest->text();
    QStringList faults = textsweep::Sweeper(language, kDeviceNames).sweep(dialog);
    // The device lists, each opened as a user opens it (the camera list ends in the IP camera entry).
    faults << textsweep::sweepComboLists(dialog, language, kDeviceNames, QStringLiteral("device-check"));
    QTest::mouseClick(c.speakerTest, Qt::LeftButton);
    faults << textsweep::Sweeper(language, kDeviceNames).sweep(c.panel);
    submit->setCurrentIndex(1);
    faults << textsweep::Sweeper(language, kDeviceNames).sweep(submit);
    submit->setCurrentIndex(0);
    // The fixed-size buttons keep their texts whole with air inside the border in the font in force (here the
    // machine's default family, wider than the hall's), the speaker test's both texts.
    for (QPushButton *button : { c.speakerTest, static_cast<QPushButton *>(submit->widget(0)),
             static_cast<QPushButton *>(submit->widget(1)) }) {
        button->ensurePolished();
        const int room = button->width() - 2 * (1 + 4); // ZuTextButton's 1-pixel border, 4 pixels of air
        for (const QString &text : { button->text(), button == c.speakerTest ? stopText : QString() }) {
            const int needed = button->fontMetrics().horizontalAdvance(text);
            if (needed > room)
                faults << QStringLiteral("%1 \"%2\": %3 px in %4 px")
                              .arg(button->objectName(), text)
                              .arg(needed)
                              .arg(room);
        }
    }
    faults.removeDuplicates();
    const QStringList shown { dialog->windowTitle(), labelText("labTopbarTitle"), labelText("labCamera"),
        labelText("labCameraDevice"), labelText("labMicrophoneLevel"), labelText("labMicrophoneVolume"),
        labelText("labSpeakerLevel"), c.speakerTest->text(), stopText, c.cancel->text(), static_cast<QPushButton *>(submit->widget(0))->text(),
        static_cast<QPushButton *>(submit->widget(1))->text(),
        c.cameraBox->itemText(c.cameraBox->count() - 1),
        QCoreApplication::translate("ZuSettingHttpSession", "json format error") };
    if (!texts.isEmpty())
        QCOMPARE(shown, texts);
    QVERIFY(c.panel->grab().save(
        artefact("roomsetting-texts-" + QString(QTest::currentDataTag()).replace(", ", "-") + ".png")));
    if (QByteArray(QTest::currentDataTag()).startsWith("application"))
        QVERIFY(!textsweep::shoot(dialog, QStringLiteral("device-check"), language).isEmpty());
    QCoreApplication::removeTranslator(&translator);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The IP camera row was built in English; after a switch to Chinese its row is still the IP camera (and its
// name shows in Chinese).
void tst_ZuRoomSetting::ipCameraAfterALanguageSwitch()
{
    using namespace dialoglanguage;
    prepare();
    choose(English);
    setValue(kDevice, kIpCameraUrl, QStringLiteral("rtsp://127.0.0.1:1/none"));
    ZuRoomSetting *dialog = openDialog();
    QVERIFY(dialog);
    Controls c(dialog);
    choose(Chinese);
    QTRY_COMPARE(c.cameraBox->itemText(2), shown(Chinese, "ZuRoomSetting", "IP camera"));
    QSignalSpy ipChanged(ZuSettingsControl::getInstance(), &ZuSettingsControl::ipCameraChanged);
    c.cameraBox->setCurrentIndex(2);
    emit c.cameraBox->signalCurrentRow(2);
    choose(English);
    QCOMPARE(ipChanged.size(), 1);
    QVERIFY(ZuSettingsControl::getInstance()->getVideoOption().ipCamera);
    QTRY_COMPARE(c.cameraBox->itemText(2), shown(English, "ZuRoomSetting", "IP camera"));
}

void tst_ZuRoomSetting::screenshots()
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
    ZuRoomSetting *dialog = openDialog();
    QVERIFY(dialog);
    Controls c(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->size(), screen, kWaitMs);
    QCOMPARE(c.panel->geometry(), QRect(screen.width() - 535, (screen.height() - 536) / 2, 525, 536));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->currentImage().isNull(), kWaitMs);
    QVERIFY(dialog->grab().save(artefact("roomsetting-camera-" + size + ".png")));
    const QImage panel = c.panel->grab().toImage();
    QCOMPARE(QColor(panel.pixel(20, 60)).name(), QStringLiteral("#0d1e3b"));

    qputenv("RTCENGINE_CAMERAS", "0");
    dialog->init();
    QTRY_VERIFY_WITH_TIMEOUT(dialog->currentImage().isNull() && c.placeholder->isVisible(), kWaitMs);
    QCOMPARE(c.placeholder->geometry().center(), dialog->rect().center());
    QVERIFY(dialog->grab().save(artefact("roomsetting-placeholder-" + size + ".png")));
}

QTEST_MAIN(tst_ZuRoomSetting)
#include "tst_zuroomsetting.moc"
