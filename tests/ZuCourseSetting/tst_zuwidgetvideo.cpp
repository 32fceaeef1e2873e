// The video page on the real stack: the loopback engine's synthetic cameras and their test frames, the
// network camera stand-in (tests/peers/rtspserver) for the stream preview, the settings files in a
// temporary folder. The page is hosted alone in a plain window standing in for its settings window.
// Also the fresh setting.ini that opening the audio, video and terminal pages leaves.
#include "confera.h"
#include "devicestage.h"
#include "mediasession.h"
#include "messagecapture.h"
#include "rtcengine_fake.h"
#include "rtspserverprocess.h"
#include "settingpages.h"
#include "zucoursewidgets.h"
#include "zuroomsetting.h"
#include "zusettingkeys.h"
#include "zusettingscontrol.h"
#include "zuwidgetaudio.h"
#include "zuwidgetterminal.h"
#include "yuvimage.h"
#include "zuwidgetvideo.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace ZuSettingKeys;
using namespace settingpages;
namespace fake = rtcengine::fake;

namespace {

// Upper bound in milliseconds for the polling waits. They return as soon as their condition holds,
// so the full 30 seconds are spent only by a failing run.
constexpr int kWaitMs = 30000;

// Paint events a widget receives while the counter lives.
struct PaintCounter : QObject
{
    // Qt drops an event filter when the filtering object is destroyed, so letting the counter go
    // out of scope is enough to stop counting.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The comparison adds 1 for a paint event and 0 for anything else.
        count += event->type() == QEvent::Paint;
        // Returning false passes the event on, so the widget still paints while it is being
        // counted.
        return false;
    }
    int count = 0;
};

// Non-owning pointers to the page's controls, usable only while the page lives. Tests keep using
// one Controls after calling init() again on the same page, so init() has to refill the existing
// widgets and not replace them.
struct Controls
{
    // Combo boxes and switches are taken by their position among the page's children, the rest by
    // object name. Adding a switch ahead of another in the page shifts every later role here. A
    // control that isn't found leaves a null pointer, which the tests dereference without a check.
    explicit Controls(ZuWidgetVideo *page)
    {
        const auto boxes = page->findChildren<ZuCourseComboBoxListItem *>();
        const auto switches = page->findChildren<ZuCourseSwitch *>();
        cameraBox = boxes.value(0);
        definitionBox = boxes.value(1);
        webcamSwitch = switches.value(0);
        interlaceSwitch = switches.value(1);
        d3dSwitch = switches.value(2);
        encodeSwitch = switches.value(3);
        url = page->findChild<QLineEdit *>(QStringLiteral("leDeviceInspection"));
        submit = page->findChild<QPushButton *>(QStringLiteral("pbDeviceInspection"));
        urlRow = page->findChild<QWidget *>(QStringLiteral("widgetEI"));
        preview = page->findChild<ZuVideoPreviewWidget *>(QStringLiteral("videoPreview"));
    }
    ZuCourseComboBoxListItem *cameraBox, *definitionBox;
    ZuCourseSwitch *webcamSwitch, *interlaceSwitch, *d3dSwitch, *encodeSwitch;
    QLineEdit *url;
    QPushButton *submit;
    QWidget *urlRow;
    ZuVideoPreviewWidget *preview;
};

// Opens the video settings file anew on each call, so it sees what the page has stored and not a
// cached value. A missing key comes back as an invalid QVariant, which lets a test tell "never
// written" from a stored value.
QVariant codecValue(const QString &key)
{
    COption option(getVideoSettingFile(QString()));
    return option.getOption(kVideoCodec, key, QVariant());
}

// The index counts from 0 in the engine's camera list; one past the end gives an empty string
// instead of an out-of-range access.
QString cameraUuid(int index)
{
    const auto cameras = rtc::RtcDeviceInfo::getCameraList();
    return index < int(cameras.size()) ? QString::fromStdString(cameras[size_t(index)].deviceUuid()) : QString();
}

// Calls of that name since the index from on whose first argument is the test id (-1: any).
int openedSince(size_t from)
{
    // Counts the open calls logged after the first from entries: with 6 calls logged, from 4 gives
    // 2 and from 6 gives 0. The comparison comes first because the sizes are unsigned and a
    // negative difference would wrap.
    const auto calls = fake::calls("AveOpenVideoDevice");
    return int(calls.size() > from ? calls.size() - from : 0);
}

// Searches the whole log, not just the calls since some index, so the answer is only meaningful
// for an id that no earlier test has closed. Ids are logged as text, hence the conversion.
bool closed(int testId)
{
    for (const auto &call : fake::calls("AveCloseVideoDevice"))
        if (call.args.at(0) == std::to_string(testId))
            return true;
    return false;
}

// Sends a real mouse click to the middle of the switch, so the page reacts as it would to a user
// and not to a setter.
void click(ZuCourseSwitch *sw) { QTest::mouseClick(sw, Qt::LeftButton, {}, sw->rect().center()); }

} // namespace

// Qt Test runs the private slots in the order declared: initTestCase() once, then init() and
// cleanup() around each test function and each of its data rows. A slot ending in _data supplies
// the rows for the slot it is named after.
class tst_ZuWidgetVideo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstInitInTheHall();
    void hardwareEncoding();
    void webcamOnAtInit();
    void framesOfTheTestOnly();
    void networkPreview();
    void deadUrl();
    void stopTestSignal();
    void definition_data();
    void definition();
    void cameraInTheRoom();
    void freshSettingFile();
    void catalogueTexts_data();
    void catalogueTexts();

private:
    ZuWidgetVideo *openPage(int mode);

    // Declared before the window so that it is destroyed after it: a page left over is gone before
    // the stage is taken down.
    SignedInStage m_stage;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window through Qt's parent relation, so it must never be deleted separately.
    ZuWidgetVideo *m_page = nullptr;
};

void tst_ZuWidgetVideo::initTestCase()
{
    QString failure;
    QVERIFY2(m_stage.start(&failure), qPrintable(failure));
    // Nothing may open a page or read the fake's call log until the fake reports its table.
    QTRY_VERIFY_WITH_TIMEOUT(fake::hasTable(), kWaitMs);
}

void tst_ZuWidgetVideo::init()
{
    // Set again for every test because freshSettingFile() changes it to 0, and the environment
    // would carry that into the tests after it.
    qputenv("RTCENGINE_CAMERAS", "2");
    QFile::remove(getSettingFile(QString()));
    QFile::remove(getVideoSettingFile(QString()));
    // The settings control is a singleton that outlives each page, so deleting the files isn't
    // enough: cameraInTheRoom(), for one, leaves a network camera and its URL in it.
    ZuSettingsControl::getInstance()->setVideoOption(VideoOption());
}

void tst_ZuWidgetVideo::cleanup()
{
    if (m_window)
        m_window->hide(); // stops test and stream
    // Deletes the page too, as a child of the window; the raw pointer is cleared next so that it
    // doesn't dangle.
    m_window.reset();
    m_page = nullptr;
}

// The page in a window of the settings window's content size; the window is the page's host for tips
// in the hall, none in the room.
ZuWidgetVideo *tst_ZuWidgetVideo::openPage(int mode)
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(620, 560);
    // Only the hall, mode 1, hands the window to the constructor. The next line parents the page
    // in both modes, so the room's page is also laid out in the window and deleted with it.
    m_page = new ZuWidgetVideo(mode == 1 ? m_window.get() : nullptr);
    m_page->setParent(m_window.get());
    (new QVBoxLayout(m_window.get()))->addWidget(m_page);
    // The mode has to be set before init(), which takes the network camera from the settings file
    // in the hall but from the shared VideoOption in the room.
    m_page->setPageMode(mode);
    m_window->show();
    m_page->init();
    // A window that never gets exposed gives null, so callers check the result before they build
    // Controls from it.
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return nullptr;
    return m_page;
}

void tst_ZuWidgetVideo::firstInitInTheHall()
{
    // The log may already hold calls from earlier tests, so its size now serves as the starting
    // point for the wait below.
    const size_t before = fake::calls("AveOpenVideoDevice").size();
    ZuWidgetVideo *page = openPage(1);
    QVERIFY(page);
    Controls c(page);
    // The first init() writes these three defaults to the file. The definition and the codec are
    // only shown with their defaults and stay unwritten until the user chooses.
    QCOMPARE(value(kDevice, kIpCamera).toString(), QStringLiteral("false"));
    QCOMPARE(value(kDevice, kCameraInterlace).toString(), kClose);
    QCOMPARE(value(kDevice, kCameraD3D).toString(), kClose);
    QVERIFY(!exists(kDevice, kDefinition));
    QCOMPARE(c.definitionBox->currentText(), QStringLiteral("high definition"));
    QVERIFY(!codecValue(kCodec).isValid());
    QVERIFY(c.encodeSwitch->isOpen());
    QVERIFY(!c.webcamSwitch->isOpen() && !c.urlRow->isVisible());
    // The first camera's test runs and its frames fill the preview.
    QCOMPARE(c.cameraBox->count(), 2);
    // The open call has to be in the log before back() is read. Its first argument is the test id,
    // its second the camera's index as text, "0" for the first camera.
    QVERIFY(fake::waitForCalls("AveOpenVideoDevice", before + 1, kWaitMs));
    const auto open = fake::calls("AveOpenVideoDevice").back().args;
    QCOMPARE(open.at(0), std::to_string(page->cameraTestId()));
    QCOMPARE(open.at(1), std::string("0"));
    QCOMPARE(decodeDeviceId(value(kDevice, kCamera)), cameraUuid(0));
    QVERIFY(c.preview->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!c.preview->currentImage().isNull(), kWaitMs);
    QCOMPARE(c.preview->currentImage().size(), QSize(1280, 720));
    QVERIFY(shot(page).save(artefact("videopage-hall.png")));

    // Choosing the other camera stops this test before the next opens.
    const int first = page->cameraTestId();
    QSignalSpy changed(ZuSettingsControl::getInstance(), &ZuSettingsControl::deviceChanged);
    QVERIFY(pickRow(c.cameraBox, 1));
    // The close reaches the log asynchronously, so it is polled for.
    QTRY_VERIFY_WITH_TIMEOUT(closed(first), kWaitMs);
    // A new id for each test is what lets the page tell late frames of the old camera from those
    // of the new one.
    QVERIFY(page->cameraTestId() != first);
    QCOMPARE(decodeDeviceId(value(kDevice, kCamera)), cameraUuid(1));
    QCOMPARE(changed.size(), 1);
    // A camera choice is announced once, as the value 3 and the plain uuid, although the file
    // holds the uuid encoded. cameraInTheRoom() expects the same pair.
    QCOMPARE(changed.at(0), QVariantList({ 3, cameraUuid(1) }));
}

void tst_ZuWidgetVideo::hardwareEncoding()
{
    ZuWidgetVideo *page = openPage(1);
    QVERIFY(page);
    Controls c(page);
    QVERIFY(c.encodeSwitch->isOpen());
    click(c.encodeSwitch);
    // Switching off stores 1 under both codec keys, switching on stores 3. Calling init() after
    // each click shows that the switch is read back from the file.
    QCOMPARE(codecValue(kCodec).toInt(), 1);
    QCOMPARE(codecValue(kCodec2).toInt(), 1);
    page->init();
    QVERIFY(!c.encodeSwitch->isOpen());
    click(c.encodeSwitch);
    QCOMPARE(codecValue(kCodec).toInt(), 3);
    QCOMPARE(codecValue(kCodec2).toInt(), 3);
    page->init();
    QVERIFY(c.encodeSwitch->isOpen());

    // De-interlacing and D3D rendering are stored switches.
    click(c.interlaceSwitch);
    QCOMPARE(value(kDevice, kCameraInterlace).toString(), kOpen);
    // Each click has to reach both the file and the shared VideoOption, so both are checked.
    QVERIFY(ZuSettingsControl::getInstance()->getVideoOption().interlace);
    click(c.d3dSwitch);
    QCOMPARE(value(kDevice, kCameraD3D).toString(), kOpen);
    QVERIFY(ZuSettingsControl::getInstance()->getVideoOption().d3d);
    click(c.d3dSwitch);
    QCOMPARE(value(kDevice, kCameraD3D).toString(), kClose);
    QVERIFY(!ZuSettingsControl::getInstance()->getVideoOption().d3d);
}

void tst_ZuWidgetVideo::webcamOnAtInit()
{
    // Written before the page opens, because init() reads them. The camera is stored encoded, as
    // the page itself stores it.
    setValue(kDevice, kCamera, encodeDeviceId(cameraUuid(1)));
    setValue(kDevice, kIpCamera, true);
    setValue(kDevice, kIpCameraUrl, QStringLiteral("rtsp://127.0.0.1:1/cam"));
    const size_t before = fake::calls("AveOpenVideoDevice").size();
    ZuWidgetVideo *page = openPage(1);
    QVERIFY(page);
    Controls c(page);
    QCOMPARE(c.cameraBox->currentIndex(), 1);
    QVERIFY(c.webcamSwitch->isOpen());
    QVERIFY(c.urlRow->isVisible());
    QCOMPARE(c.url->text(), QStringLiteral("rtsp://127.0.0.1:1/cam"));
    // That something doesn't happen can't be polled for, so a fixed pause gives an unwanted open
    // call time to show up.
    QTest::qWait(300);
    QCOMPARE(openedSince(before), 0);
    // An id of -1 means that no camera test is running.
    QCOMPARE(page->cameraTestId(), -1);

    // Switching the webcam off restarts the stored camera's test.
    QSignalSpy ipChanged(ZuSettingsControl::getInstance(), &ZuSettingsControl::ipCameraChanged);
    click(c.webcamSwitch);
    QVERIFY(!c.urlRow->isVisible());
    QCOMPARE(value(kDevice, kIpCamera).toBool(), false);
    QCOMPARE(ipChanged.size(), 1);
    QCOMPARE(ipChanged.at(0).at(0).toBool(), false);
    QVERIFY(fake::waitForCalls("AveOpenVideoDevice", before + 1, kWaitMs));
    // The second argument "1" is the index of the stored camera, so the test didn't fall back to
    // the first one.
    QCOMPARE(fake::calls("AveOpenVideoDevice").back().args.at(1), std::string("1"));
}

void tst_ZuWidgetVideo::framesOfTheTestOnly()
{
    ZuWidgetVideo *page = openPage(1);
    QVERIFY(page);
    Controls c(page);
    QTRY_VERIFY_WITH_TIMEOUT(!c.preview->currentImage().isNull(), kWaitMs);
    const int ownId = page->cameraTestId();
    // Stops the engine's test behind the page's back. The page keeps its id and goes on accepting
    // frames that carry it, while the synthetic camera no longer mixes its own pictures in.
    rtc::Confera::getInstance()->stopCameraTest(ownId);
    QTRY_VERIFY_WITH_TIMEOUT(closed(ownId), kWaitMs);
    QTest::qWait(100);
    deliverFrames(); // frames queued before the close
    // The picture to compare with, taken only after the camera's leftover frames have been
    // delivered.
    const QImage shown = c.preview->currentImage();
    const QByteArray red = redFrame(64, 36);
    ZuSdk::MediaSession *media = ZuSdk::MediaSession::getInstance();
    // A frame under another id must leave the picture alone; the same frame under the page's own
    // id, sent further down, must replace it.
    emit media->localCameraYuv(ownId + 7, red, red.size(), 64, 36);
    deliverFrames();
    QCOMPARE(c.preview->currentImage(), shown);
    emit media->localCameraYuv(ownId, red, red.size(), 64, 36);
    deliverFrames();
    QCOMPARE(c.preview->currentImage().size(), QSize(64, 36));
    QCOMPARE(QColor(c.preview->currentImage().pixel(10, 10)), QColor(255, 0, 0));

    // Frames that arrive faster than they are converted are not each converted and painted, which
    // would keep the GUI thread from ever getting back to its input: the newest one is shown, once.
    QByteArray grey(64 * 36 * 3 / 2, char(128));
    PaintCounter paints(c.preview);
    // Sends 49 red frames and one grey one without returning to the event loop. A grey result
    // after a single paint proves that the last frame won and the others were dropped.
    for (int i = 0; i < 50; ++i)
        emit media->localCameraYuv(ownId, i == 49 ? grey : red, red.size(), 64, 36);
    deliverFrames();
    QCOMPARE(paints.count, 1);
    QCOMPARE(c.preview->currentImage(), yuv420ToQImage(grey, 64, 36));
}

void tst_ZuWidgetVideo::networkPreview()
{
    RtspServerProcess camera;
    QVERIFY(camera.start());
    ZuWidgetVideo *page = openPage(1);
    QVERIFY(page);
    Controls c(page);
    click(c.webcamSwitch);
    QVERIFY(c.urlRow->isVisible());
    QVERIFY(!c.submit->isEnabled() || c.url->text().isEmpty());

    // The URL carries a camera password: stored for the owner alone, never logged.
    const QString url = camera.url(QStringLiteral("/h264-704")).replace(QStringLiteral("rtsp://"),
        QStringLiteral("rtsp://viewer:s3cret-pw@"));
    // Capturing starts before the URL is typed, so log lines written while editing, storing or
    // submitting are all searched.
    testsupport::MessageCapture log;
    QSignalSpy urlChanged(ZuSettingsControl::getInstance(), &ZuSettingsControl::ipCameraUrlChanged);
    c.url->setFocus();
    // Typed key by key and finished with Return, so that storing goes through the line edit's own
    // signals.
    QTest::keyClicks(c.url, url);
    QTest::keyClick(c.url, Qt::Key_Return);
    QCOMPARE(value(kDevice, kIpCameraUrl).toString(), url);
    // Passes when the owner can read the file and neither group nor others can read or write it;
    // execute bits aren't looked at.
    const auto ownerOnly = [] {
        const QFile::Permissions permissions = QFile::permissions(getSettingFile(QString()));
        return permissions.testFlag(QFile::ReadOwner)
            && !(permissions & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    };
    QVERIFY(ownerOnly());
    click(c.interlaceSwitch); // later writes keep the file its owner's
    QVERIFY(ownerOnly());
    QVERIFY(!urlChanged.isEmpty());
    // Only the last announcement is compared, since the signal may come more than once.
    QCOMPARE(urlChanged.last().at(0).toString(), url);
    QVERIFY(c.submit->isEnabled());
    QTest::mouseClick(c.submit, Qt::LeftButton);
    // The stream's pictures (576 lines) replace the synthetic camera's (720).
    QTRY_VERIFY_WITH_TIMEOUT(!c.preview->currentImage().isNull() && c.preview->currentImage().height() == 576,
        kWaitMs);
    QVERIFY(shot(page).save(artefact("videopage-stream.png")));
    // This line has to be found first: it proves the capture receives the page's messages, without
    // which a count of 0 for the password would mean nothing.
    QVERIFY(log.count(QStringLiteral("///m_pbDeviceInspection")) >= 1);
    QCOMPARE(log.count(QStringLiteral("s3cret")), 0);
    QVERIFY(tipTexts().filter(QStringLiteral("No webcam")).isEmpty());
}

void tst_ZuWidgetVideo::deadUrl()
{
    quint16 deadPort = 0;
    {
        // Listening on a port chosen by the system and closing the server at the end of the block
        // yields a local port where a connection should be refused.
        QTcpServer closedServer;
        QVERIFY(closedServer.listen(QHostAddress::LocalHost));
        deadPort = closedServer.serverPort();
    }
    ZuWidgetVideo *page = openPage(1);
    QVERIFY(page);
    Controls c(page);
    click(c.webcamSwitch);
    c.url->setText(QStringLiteral("rtsp://127.0.0.1:%1/none").arg(deadPort));
    QTest::mouseClick(c.submit, Qt::LeftButton);
    const QString text = QStringLiteral("No webcam detected. Please check the URL and try again");
    QTRY_VERIFY_WITH_TIMEOUT(tipTexts().contains(text), kWaitMs);
    for (QWidget *tip : tips()) {
        if (tipText(tip) != text)
            continue;
        // The tip's parent is the window that openPage() passed to the constructor in mode 1.
        QCOMPARE(tip->parentWidget(), m_window.get()); // over the hosting window
        QCOMPARE(tipDurationMs(tip), 3000);
    }
}

void tst_ZuWidgetVideo::stopTestSignal()
{
    RtspServerProcess camera;
    QVERIFY(camera.start());
    ZuWidgetVideo *page = openPage(1);
    QVERIFY(page);
    Controls c(page);
    QTRY_VERIFY_WITH_TIMEOUT(!c.preview->currentImage().isNull(), kWaitMs);
    // The stream beside the camera test (the submit button stops only an earlier stream).
    c.url->setText(camera.url(QStringLiteral("/h264-1080")));
    QTest::mouseClick(c.submit, Qt::LeftButton);
    // Camera and stream draw into the same preview, so the height tells them apart: 720 lines for
    // the synthetic camera, 1080 for the stream.
    QTRY_COMPARE_WITH_TIMEOUT(c.preview->currentImage().height(), 1080, kWaitMs);
    // Read before the signal, as the page's id may no longer be this one once the test has
    // stopped.
    const int testId = page->cameraTestId();
    emit page->signalStopTest();
    QTRY_VERIFY_WITH_TIMEOUT(closed(testId), kWaitMs);
    // Once the frames made before the close have landed, the picture stays.
    QVERIFY(waitUntilSettled([&] { return c.preview->currentImage().cacheKey(); }, 200, kWaitMs));
    const qint64 last = c.preview->currentImage().cacheKey();
    // Far longer than the gap between frames of a running source, so one that was still active
    // would change the key.
    QTest::qWait(600);
    QCoreApplication::processEvents();
    QCOMPARE(c.preview->currentImage().cacheKey(), last); // neither test nor stream shows anything more
}

// Each row: the page's mode and whether a definition choice is announced beside being stored.
void tst_ZuWidgetVideo::definition_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("announced");
    QTest::newRow("hall") << 1 << 0;
    // Mode 3 is the room, where the choice has to be signalled as well as written to the file.
    QTest::newRow("room") << 3 << 1;
}

void tst_ZuWidgetVideo::definition()
{
    QFETCH(int, mode);
    QFETCH(int, announced);
    ZuWidgetVideo *page = openPage(mode);
    QVERIFY(page);
    Controls c(page);
    QCOMPARE(c.definitionBox->count(), 3);
    QSignalSpy resolution(ZuSettingsControl::getInstance(), &ZuSettingsControl::resolutionChanged);
    QVERIFY(pickRow(c.definitionBox, 2));
    QCOMPARE(value(kDevice, kDefinition).toInt(), 2);
    QCOMPARE(resolution.size(), announced);
    // Guarded because the hall expects no signal, and at(0) on an empty spy would abort the run.
    if (announced)
        QCOMPARE(resolution.at(0).at(0).toInt(), 2);
    // Row 2 must come back as "standard definition" from the stored value, not from what the box
    // still shows.
    page->init();
    QCOMPARE(c.definitionBox->currentText(), QStringLiteral("standard definition"));
}

void tst_ZuWidgetVideo::cameraInTheRoom()
{
    const size_t before = fake::calls("AveOpenVideoDevice").size();
    ZuWidgetVideo *page = openPage(3);
    QVERIFY(page);
    Controls c(page);
    QVERIFY(!c.preview->isVisible());
    QVERIFY(!c.urlRow->isVisible());
    // The hall's first init() writes this key; the room's must leave the file without it.
    QVERIFY(!exists(kDevice, kIpCamera));
    QSignalSpy changed(ZuSettingsControl::getInstance(), &ZuSettingsControl::deviceChanged);
    QVERIFY(pickRow(c.cameraBox, 1));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0), QVariantList({ 3, cameraUuid(1) }));
    // In the room the chosen camera goes into the shared option only, and the file stays without a
    // camera key.
    QCOMPARE(ZuSettingsControl::getInstance()->getVideoOption().currentCamera, cameraUuid(1));
    QVERIFY(!exists(kDevice, kCamera));
    QTest::qWait(200);
    QCOMPARE(openedSince(before), 0);

    // A network camera chosen in the hall shows in the room, with the camera list disabled.
    VideoOption option = ZuSettingsControl::getInstance()->getVideoOption();
    option.ipCamera = true;
    option.cameraUrl = QStringLiteral("rtsp://127.0.0.1:1/room");
    ZuSettingsControl::getInstance()->setVideoOption(option);
    page->init();
    QVERIFY(c.webcamSwitch->isOpen() && c.urlRow->isVisible());
    QCOMPARE(c.url->text(), QStringLiteral("rtsp://127.0.0.1:1/room"));
    QVERIFY(!c.cameraBox->isEnabled());
    QVERIFY(shot(page).save(artefact("videopage-room.png")));
}

// Opening the three pages on a fresh file with no camera listed writes their defaults and nothing else.
void tst_ZuWidgetVideo::freshSettingFile()
{
    qputenv("RTCENGINE_CAMERAS", "0");
    // Confirms that the engine reads the variable when it lists the cameras, without which the
    // rest of the test would prove nothing.
    QVERIFY(rtc::RtcDeviceInfo::getCameraList().empty());
    {
        // The block ends the audio and terminal pages before the file is read. The video page
        // belongs to m_window and lives on until cleanup().
        ZuWidgetAudio audio;
        audio.show();
        audio.init();
        ZuWidgetTerminal terminal;
        terminal.show();
        ZuWidgetVideo *page = openPage(1);
        QVERIFY(page);
        QCOMPARE(page->cameraTestId(), -1);
    }
    QStringList lines = fileLines(getSettingFile(QString()));
    // Both lists are sorted, so the order of lines doesn't matter, but a missing, extra or
    // repeated line still fails. Which section a key stands in isn't checked.
    lines.sort();
    // The two volumes are asked for at run time, as they depend on the devices of the machine
    // running the test.
    QStringList expected { "[audio]", "aec=open", "ns=open", "[device]", "CameraD3D=close", "CameraInterlace=close",
        QStringLiteral("MicrophoneVolume=%1").arg(DeviceStage::volumePercent("source")), "OpenDevice=false",
        QStringLiteral("SpeakerVolume=%1").arg(DeviceStage::volumePercent("sink")), "ipCamera=false" };
    expected.sort();
    QCOMPARE(lines, expected);
    // The codec default is only shown, so the video settings file isn't even created.
    QVERIFY(!QFile::exists(getVideoSettingFile(QString())));
}

void tst_ZuWidgetVideo::catalogueTexts_data()
{
    QTest::addColumn<QString>("catalogue");
    // The ten texts have to stand in the order in which catalogueTexts() collects them: two device
    // labels, three definitions, the webcam label, the submit button, then the labels for
    // de-interlacing, D3D and encoding.
    QTest::addColumn<QStringList>("texts");
    const QString dir = QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_");
    const QStringList chinese { "选择设备", "视频清晰度", "超清", "高清", "标清", "是否使用网络摄像头", "检测",
        "反交错(如果您的视频出现闪烁或失真，可尝试打开)", "D3D渲染(如果您的软件文字出现偏差或丢失，可尝试打开)",
        "启用硬件编码" };
    QTest::newRow("application, Chinese") << dir + "zh_CN.qm" << chinese;
    QTest::newRow("application, English")
        << dir + "en_US.qm"
        << QStringList { "Select Device", "Video Resolution", "UHD", "HD", "SD", "Enable webcam?", "Detect",
               "Deinterlace (try to enable if video flicker or distort)",
               "D3D rendering (try to enable if text appears skewed or missing)", "Enable hardware encoding" };
    // This catalogue is loaded from a Qt resource, not from the catalogue directory, and must give
    // the same Chinese texts.
    QTest::newRow("plug-in, Chinese") << ":/trans/ZuCourseSetting_CN" << chinese;
}

void tst_ZuWidgetVideo::catalogueTexts()
{
    QFETCH(QString, catalogue);
    QFETCH(QStringList, texts);
    QTranslator translator;
    QVERIFY(translator.load(catalogue));
    // Installed before the page is created, so the texts are already translated while its controls
    // are being built.
    QCoreApplication::installTranslator(&translator);
    // With the webcam on, the URL row and its submit button are visible and so take part in the
    // screenshot and the check for cut labels.
    setValue(kDevice, kIpCamera, true);
    ZuWidgetVideo *page = openPage(1);
    QVERIFY(page);
    Controls c(page);
    // Two labels share this object name, so they are told apart by their order: the camera's
    // first, the definition's second.
    const auto labels = page->findChildren<QLabel *>(QStringLiteral("labDevice"));
    auto labelText = [page](const char *name) { return page->findChild<QLabel *>(QLatin1String(name))->text(); };
    QStringList shown { labels.value(0)->text(), labels.value(1)->text() };
    for (int i = 0; i < c.definitionBox->count(); ++i)
        shown << c.definitionBox->itemText(i);
    shown << labelText("labUseWebcam") << c.submit->text() << labelText("labStaggered") << labelText("labD3D")
          << labelText("labEncode");
    QCOMPARE(shown, texts);
    QVERIFY(shot(page).save(artefact("videopage-" + QString(QTest::currentDataTag()).replace(", ", "-") + ".png")));
    // An empty result passes; otherwise the returned text becomes the failure message.
    QVERIFY2(cutLabel(page).isEmpty(), qPrintable(cutLabel(page)));
    // Keeps the translation out of the next row. If a check returns early, the translator's
    // destructor removes it as well.
    QCoreApplication::removeTranslator(&translator);
}

// Creates the application object and runs the class. The moc file is included below because a
// Q_OBJECT class defined in a .cpp file needs its generated code in the same translation unit.
QTEST_MAIN(tst_ZuWidgetVideo)
#include "tst_zuwidgetvideo.moc"
