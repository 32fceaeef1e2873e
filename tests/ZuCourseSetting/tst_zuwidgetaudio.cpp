// The audio page on the real stack: the session library over the media library with the loopback
// engine (the device tests' levels, the call record), a private PulseAudio with two null sinks and two
// null sources (pactl reads defaults and volumes back), the test process signed in as in the hall. The
// page is hosted alone; its windows come later.
#include "confera.h"
#include "devicestage.h"
#include "mediasession.h"
#include "rtcengine_fake.h"
#include "settingpages.h"
#include "zucoursewidgets.h"
#include "zuroomsetting.h"
#include "zusettingkeys.h"
#include "zusettingscontrol.h"
#include "zuwidgetaudio.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

#include <memory>

using namespace ZuSettingKeys;
using namespace settingpages;
namespace fake = rtcengine::fake;

namespace {

// Upper limit for each wait, in milliseconds. A wait ends as soon as its condition holds, so only
// a failing test spends the full 30 seconds.
constexpr int kWaitMs = 30000;

// The page's controls, found in the order it builds them.
struct Controls
{
    // The lookup goes by position, so the page must create speaker before microphone and noise
    // suppression before echo cancellation. QList::value gives a null pointer for a missing entry
    // instead of asserting. The pointers hold until the page is destroyed; a second init() on the
    // same page leaves them usable.
    explicit Controls(ZuWidgetAudio *page)
    {
        const auto boxes = page->findChildren<ZuCourseComboBoxListItem *>();
        const auto bars = page->findChildren<ZuCourseProgressBar *>();
        const auto sliders = page->findChildren<ZuCourseSlider *>();
        const auto switches = page->findChildren<ZuCourseSwitch *>();
        speakerBox = boxes.value(0);
        micBox = boxes.value(1);
        speakerBar = bars.value(0);
        micBar = bars.value(1);
        speakerSlider = sliders.value(0);
        micSlider = sliders.value(1);
        nsSwitch = switches.value(0);
        aecSwitch = switches.value(1);
        speakerTest = page->findChild<QPushButton *>(QStringLiteral("pbSubmit"));
        micTest = page->findChild<QPushButton *>(QStringLiteral("pbMicrophone"));
    }
    ZuCourseComboBoxListItem *speakerBox, *micBox;
    ZuCourseProgressBar *speakerBar, *micBar;
    ZuCourseSlider *speakerSlider, *micSlider;
    ZuCourseSwitch *nsSwitch, *aecSwitch;
    QPushButton *speakerTest, *micTest;
};

// Only the text comes back, not whether the command succeeded. Callers compare it with a bare
// device name, so a failed command shows up as a mismatch there.
QString pactlOut(const QStringList &arguments)
{
    QString output;
    PrivatePulseServer::pactl(arguments, &output);
    return output;
}

// The index argument of the last call of that name, -1 without one.
int lastIndex(const char *name, size_t argument)
{
    const auto calls = fake::calls(name);
    // The size check also gives -1 when the call was recorded with too few arguments. Arguments
    // are recorded as text, so the chosen one must be a number for std::stoi. As -1 is no valid
    // row, a comparison with a row fails instead of matching by chance.
    return calls.empty() || calls.back().args.size() <= argument ? -1 : std::stoi(calls.back().args[argument]);
}

// Reads the raw line from the settings file, not the decoded value, so that tests can compare the
// exact stored form. The added equals sign keeps a longer key with the same beginning from
// matching. A missing key gives an empty string, which lets a before and after comparison also
// prove that nothing was written.
QString storedLine(const QString &key)
{
    for (const QString &line : fileLines(getSettingFile(QString()))) {
        if (line.startsWith(key + QLatin1Char('=')))
            return line;
    }
    return QString();
}

} // namespace

// Qt Test runs initTestCase() once, and init() and cleanup() around each data row. The sound
// server and the signed-in session are therefore shared by the whole run, while the settings file,
// the call record and the page are fresh for each row.
class tst_ZuWidgetAudio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void switchesAtInit_data();
    void switchesAtInit();
    void storedMicrophone_data();
    void storedMicrophone();
    void speakerShownIsTheDefault();
    void choosingDevices();
    void levels_data();
    void levels();
    void hidingStopsTheTests();
    void emptyListsAndStaleRows();
    void volumeSliders_data();
    void volumeSliders();
    void sameValueAsTheDeviceDialog();
    void catalogueTexts_data();
    void catalogueTexts();

private:
    ZuWidgetAudio *openPage();

    // Started once and kept for the whole run. init() puts back the default devices but not
    // removed modules, so a test that unloads a source has to load it again itself.
    SignedInStage m_stage;
    // Owns the page under test. The raw pointer from openPage() and the Controls made from it are
    // valid only until this is reset or replaced.
    std::unique_ptr<ZuWidgetAudio> m_page;
};

void tst_ZuWidgetAudio::initTestCase()
{
    QString failure;
    QVERIFY2(m_stage.start(&failure), qPrintable(failure));
    // Brings the number of microphones to two. Later tests use the row numbers directly:
    // confsource is row 0 and confsource2 is row 1.
    QVERIFY(m_stage.addSource(QStringLiteral("confsource2")));
    QTRY_VERIFY_WITH_TIMEOUT(fake::hasTable(), kWaitMs); // the engine exists
    QCOMPARE(rtc::RtcDeviceInfo::getMicList().size(), size_t(2));
    QCOMPARE(rtc::RtcDeviceInfo::getSoundList().size(), size_t(2));
}

void tst_ZuWidgetAudio::init()
{
    // Without the file no key exists, which the rows for a first init and for no stored microphone
    // depend on.
    QFile::remove(getSettingFile(QString()));
    // Some tests move the default sink to confsink2. The page shows the system's default speaker,
    // so a leftover default would change the row that the next test starts from.
    QVERIFY(PrivatePulseServer::pactl({ "set-default-sink", "confsink" }));
    QVERIFY(PrivatePulseServer::pactl({ "set-default-source", "confsource" }));
    // The tests wait for the first or second call of a name and some expect no call at all, so the
    // record has to start anew for each row.
    fake::reset();
}

void tst_ZuWidgetAudio::cleanup()
{
    // This also runs after a failed check has left the test function early, so a microphone or
    // speaker test still running is ended before the next row. The page is null when the failure
    // came before it was opened.
    if (m_page)
        m_page->hide(); // stops the tests
    m_page.reset();
}

// Shows the page first and then calls init(), which reads the devices and settings, so a test must
// store its values before calling this. The result is null if the window never gets exposed, hence
// the check after each call. The assignment builds the new page before it deletes an old one; a
// test that needs the old one gone first resets m_page itself.
ZuWidgetAudio *tst_ZuWidgetAudio::openPage()
{
    m_page = std::make_unique<ZuWidgetAudio>();
    m_page->resize(600, 480);
    m_page->show();
    m_page->init();
    if (!QTest::qWaitForWindowExposed(m_page.get()))
        return nullptr;
    return m_page.get();
}

// Each row: the stored switch values (empty: missing), and what the page shows, stores and tells the engine.
void tst_ZuWidgetAudio::switchesAtInit_data()
{
    QTest::addColumn<QString>("ns");
    QTest::addColumn<QString>("aec");
    QTest::addColumn<bool>("nsOn");
    QTest::addColumn<bool>("aecOn");
    QTest::newRow("first init: both written open") << QString() << QString() << true << true;
    QTest::newRow("stored close and open") << "close" << "open" << false << true;
    QTest::newRow("stored open and close") << "open" << "close" << true << false;
}

// Follows one value through four places: the stored key, the switch, the shared options and the
// engine. In the row with stored close and open, noise suppression starts as close and the engine
// gets "0"; after the click the key is open and the engine gets "1".
void tst_ZuWidgetAudio::switchesAtInit()
{
    QFETCH(QString, ns);
    QFETCH(QString, aec);
    QFETCH(bool, nsOn);
    QFETCH(bool, aecOn);
    // An empty column means that the key is left out, not stored as empty text. For that row the
    // checks after openPage() prove that init() itself wrote open for both keys.
    if (!ns.isEmpty())
        setValue(kAudio, kNs, ns);
    if (!aec.isEmpty())
        setValue(kAudio, kAec, aec);
    ZuWidgetAudio *page = openPage();
    QVERIFY(page);
    Controls c(page);
    QCOMPARE(value(kAudio, kNs).toString(), nsOn ? kOpen : kClose);
    QCOMPARE(value(kAudio, kAec).toString(), aecOn ? kOpen : kClose);
    QCOMPARE(c.nsSwitch->isOpen(), nsOn);
    QCOMPARE(c.aecSwitch->isOpen(), aecOn);
    QCOMPARE(ZuSettingsControl::getInstance()->ns(), nsOn);
    QCOMPARE(ZuSettingsControl::getInstance()->aec(), aecOn);
    // The engine calls are waited for because they need not be recorded yet when init() returns.
    // The last call is read only after the wait, since back() on an empty list is undefined.
    QVERIFY(fake::waitForCalls("AveSetNsStatus", 1, kWaitMs));
    QVERIFY(fake::waitForCalls("AveSetAecStatus", 1, kWaitMs));
    QCOMPARE(fake::calls("AveSetNsStatus").back().args, std::vector<std::string> { nsOn ? "1" : "0" });
    QCOMPARE(fake::calls("AveSetAecStatus").back().args, std::vector<std::string> { aecOn ? "1" : "0" });

    // A click turns the switch over: the key, the shared options and the engine follow.
    QTest::mouseClick(c.nsSwitch, Qt::LeftButton, {}, c.nsSwitch->rect().center());
    QCOMPARE(value(kAudio, kNs).toString(), nsOn ? kClose : kOpen);
    QCOMPARE(ZuSettingsControl::getInstance()->ns(), !nsOn);
    // The count is a running total: the first call came from init() and the second comes from the
    // click. Waiting for only one would return at once and could compare the old argument.
    QVERIFY(fake::waitForCalls("AveSetNsStatus", 2, kWaitMs));
    QCOMPARE(fake::calls("AveSetNsStatus").back().args, std::vector<std::string> { nsOn ? "0" : "1" });
    QTest::mouseClick(c.aecSwitch, Qt::LeftButton, {}, c.aecSwitch->rect().center());
    QCOMPARE(value(kAudio, kAec).toString(), aecOn ? kClose : kOpen);
    QVERIFY(fake::waitForCalls("AveSetAecStatus", 2, kWaitMs));
    QCOMPARE(fake::calls("AveSetAecStatus").back().args, std::vector<std::string> { aecOn ? "0" : "1" });
}

// Each row: the stored microphone, the row shown and the device its test opens.
void tst_ZuWidgetAudio::storedMicrophone_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("row");
    QTest::newRow("none stored: the first") << QString() << 0;
    QTest::newRow("the second stored") << "confsource2" << 1;
    QTest::newRow("gone since: the first, the key kept") << "usb-mic-unplugged" << 0;
}

void tst_ZuWidgetAudio::storedMicrophone()
{
    QFETCH(QString, stored);
    QFETCH(int, row);
    if (!stored.isEmpty())
        setValue(kDevice, kMicrophone, encodeDeviceId(stored));
    // Taken before the page opens, so that the later comparison covers construction, init() and
    // the microphone test. For the unplugged device it shows that falling back to row 0 does not
    // overwrite the stored choice.
    const QString before = storedLine(kMicrophone);
    ZuWidgetAudio *page = openPage();
    QVERIFY(page);
    Controls c(page);
    QCOMPARE(c.micBox->count(), 2);
    QCOMPARE(c.micBox->currentIndex(), row);
    QTest::mouseClick(c.micTest, Qt::LeftButton);
    QVERIFY(fake::waitForCalls("AveOpenAudioRecordingDevice", 1, kWaitMs));
    // Argument 1 of the recorded call is the device index. With confsource2 stored it has to be 1,
    // which shows that the test opens the device on display and not simply the first one.
    QCOMPARE(lastIndex("AveOpenAudioRecordingDevice", 1), row);
    QCOMPARE(storedLine(kMicrophone), before); // nothing written until the user chooses
    // The same button ends the running test, so the device is not left open by this row.
    QTest::mouseClick(c.micTest, Qt::LeftButton);
}

void tst_ZuWidgetAudio::speakerShownIsTheDefault()
{
    // The stored speaker is not what the page shows: the system's default is.
    setValue(kDevice, kSpeaker, encodeDeviceId(QStringLiteral("confsink2")));
    ZuWidgetAudio *page = openPage();
    QVERIFY(page);
    Controls c(page);
    QCOMPARE(c.speakerBox->count(), 2);
    QCOMPARE(c.speakerBox->itemText(c.speakerBox->currentIndex()),
        QString::fromStdString(rtc::RtcDeviceInfo::getSoundInfoByUuid("confsink").deviceName()));
    QVERIFY(PrivatePulseServer::pactl({ "set-default-sink", "confsink2" }));
    setValue(kDevice, kSpeaker, encodeDeviceId(QStringLiteral("confsink")));
    // A second init() on the same page must read the default sink again. The names are looked up
    // by device id because the box shows a readable name, not confsink or confsink2.
    page->init();
    QCOMPARE(c.speakerBox->itemText(c.speakerBox->currentIndex()),
        QString::fromStdString(rtc::RtcDeviceInfo::getSoundInfoByUuid("confsink2").deviceName()));
    QTest::mouseClick(c.speakerTest, Qt::LeftButton);
    QVERIFY(fake::waitForCalls("AveOpenPlayoutDevice", 1, kWaitMs));
    QCOMPARE(lastIndex("AveOpenPlayoutDevice", 1), c.speakerBox->currentIndex());
    // Argument 2 is the sound file that the speaker test plays. Only its end is compared, since
    // the directory in front depends on where the program runs.
    QVERIFY(QString::fromStdString(fake::calls("AveOpenPlayoutDevice").back().args.at(2)).endsWith("/config/sound.raw"));
    QCOMPARE(c.speakerTest->text(), QStringLiteral("Stop Speaker"));
    QTest::mouseClick(c.speakerTest, Qt::LeftButton);
    QVERIFY(fake::waitForCalls("AveClosePlayoutDevice", 1, kWaitMs));
    QCOMPARE(c.speakerTest->text(), QStringLiteral("Start Speaker"));
}

void tst_ZuWidgetAudio::choosingDevices()
{
    ZuWidgetAudio *page = openPage();
    QVERIFY(page);
    Controls c(page);
    // The spy starts after the page has opened, so it counts only the user's choices. In the
    // signal the first argument is 1 for a microphone and 2 for a speaker, and the second is the
    // plain device id.
    QSignalSpy changed(ZuSettingsControl::getInstance(), &ZuSettingsControl::deviceChanged);

    // A microphone: stored and announced, while the system's default source stays.
    QVERIFY(pickRow(c.micBox, 1));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0), QVariantList({ 1, QStringLiteral("confsource2") }));
    // The stored value is encoded, so it has to be decoded before it can be compared with the id
    // that the signal carried.
    QCOMPARE(decodeDeviceId(value(kDevice, kMicrophone)), QStringLiteral("confsource2"));
    QCOMPARE(ZuSettingsControl::getInstance()->getAudioOption().currentMic, QStringLiteral("confsource2"));
    QCOMPARE(pactlOut({ "get-default-source" }), QStringLiteral("confsource"));

    // A speaker: stored, announced, and the system's default sink from then on.
    QVERIFY(pickRow(c.speakerBox, 1));
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.at(1), QVariantList({ 2, QStringLiteral("confsink2") }));
    QCOMPARE(decodeDeviceId(value(kDevice, kSpeaker)), QStringLiteral("confsink2"));
    // The sound server is a separate process and may apply the change a little later. The macro
    // evaluates its expression again on each try, so pactl is run anew until the new default shows
    // up.
    QTRY_COMPARE_WITH_TIMEOUT(pactlOut({ "get-default-sink" }), QStringLiteral("confsink2"), kWaitMs);
    QCOMPARE(ZuSettingsControl::getInstance()->getAudioOption().currentSpeaker, QStringLiteral("confsink2"));
}

// Levels of both tests as they arrive from the session library, and the meter values they give.
void tst_ZuWidgetAudio::levels_data()
{
    QTest::addColumn<uint>("level");
    QTest::addColumn<int>("meter");
    QTest::newRow("0") << 0u << 0;
    QTest::newRow("1") << 1u << 25;
    QTest::newRow("5") << 5u << 127;
    QTest::newRow("10") << 10u << 255;
    QTest::newRow("40") << 40u << 255;
}

void tst_ZuWidgetAudio::levels()
{
    QFETCH(uint, level);
    QFETCH(int, meter);
    ZuWidgetAudio *page = openPage();
    QVERIFY(page);
    Controls c(page);
    // No row expects 200, so a bar that misses its signal is noticed, even in the row for level 0.
    // It also shows that a microphone level leaves the speaker bar alone.
    c.micBar->setValue(200);
    c.speakerBar->setValue(200);
    ZuSdk::MediaSession *media = ZuSdk::MediaSession::getInstance();
    // The signals are emitted straight from the session object, so no device test has to run. The
    // bars are compared right after each emit, which requires the page to handle the levels
    // synchronously.
    emit media->localVolumeLevel(level);
    QCOMPARE(c.micBar->value(), meter);
    QCOMPARE(c.speakerBar->value(), 200);
    emit media->playFileVolumeLevel(level);
    QCOMPARE(c.speakerBar->value(), meter);
}

void tst_ZuWidgetAudio::hidingStopsTheTests()
{
    ZuWidgetAudio *page = openPage();
    QVERIFY(page);
    Controls c(page);
    // The loopback engine raises a running microphone test's level.
    QTest::mouseClick(c.micTest, Qt::LeftButton);
    QCOMPARE(c.micTest->text(), QStringLiteral("Stop Microphone"));
    QTRY_VERIFY_WITH_TIMEOUT(c.micBar->value() > 0, kWaitMs);
    QVERIFY(shot(page).save(artefact("audiopage-testing.png")));

    // No speaker test is running, so the bar is given a value by hand; otherwise the check for 0
    // after hiding would prove nothing.
    c.speakerBar->setValue(90);
    page->hide();
    QCOMPARE(c.micBar->value(), 0);
    QCOMPARE(c.speakerBar->value(), 0);
    // Hiding closes the device and clears the bars but leaves the button text as it was. The last
    // part of this test depends on that state.
    QCOMPARE(c.micTest->text(), QStringLiteral("Stop Microphone"));
    QVERIFY(fake::waitForCalls("AveCloseAudioRecordingDevice", 1, kWaitMs));
    QVERIFY(waitUntilSettled([&] { return c.micBar->value(); }, 300, kWaitMs)); // levels made before the close
    // Late levels may have raised the bar again after hiding had cleared it. Setting it to 0 once
    // they have settled makes any further level visible in the check below.
    c.micBar->setValue(0);
    QTest::qWait(300); // no further level arrives once the test is closed
    QCOMPARE(c.micBar->value(), 0);

    // Shown again, the next click ends the test the page still counts as running.
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    // The number of open calls before the click is the reference. If it is the same afterwards,
    // the click ended the old test and did not start a new one.
    const size_t opened = fake::calls("AveOpenAudioRecordingDevice").size();
    QTest::mouseClick(c.micTest, Qt::LeftButton);
    QCOMPARE(c.micTest->text(), QStringLiteral("Start Microphone"));
    // Gives an unwanted open call time to be recorded; a check right after the click could pass
    // too early.
    QTest::qWait(200);
    QCOMPARE(fake::calls("AveOpenAudioRecordingDevice").size(), opened);
}

void tst_ZuWidgetAudio::emptyListsAndStaleRows()
{
    ZuWidgetAudio *page = openPage();
    QVERIFY(page);
    Controls c(page);
    QCOMPARE(c.micBox->count(), 2);
    // Both microphones go away; the next init keeps the old rows but has no device behind them.
    QVERIFY(PrivatePulseServer::pactl({ "unload-module", "module-null-source" }));
    QTRY_VERIFY_WITH_TIMEOUT(rtc::RtcDeviceInfo::getMicList().empty(), kWaitMs);
    page->init();
    QCOMPARE(c.micBox->count(), 2);
    QSignalSpy changed(ZuSettingsControl::getInstance(), &ZuSettingsControl::deviceChanged);
    // The row can still be picked, but no device stands behind it. The page must neither announce
    // a change nor store a key, since there is no id that it could use.
    QVERIFY(pickRow(c.micBox, 1));
    QVERIFY(changed.isEmpty());
    QVERIFY(!exists(kDevice, kMicrophone));
    // The test button does nothing without microphones.
    QTest::mouseClick(c.micTest, Qt::LeftButton);
    QCOMPARE(c.micTest->text(), QStringLiteral("Start Microphone"));
    QTest::qWait(200);
    QVERIFY(fake::calls("AveOpenAudioRecordingDevice").empty());

    // A page that never saw a microphone shows the empty text and ignores the button too.
    m_page.reset();
    page = openPage();
    QVERIFY(page);
    Controls fresh(page);
    QCOMPARE(fresh.micBox->count(), 0);
    QVERIFY(fresh.micBox->emptyLabel()->isVisible());
    QTest::mouseClick(fresh.micTest, Qt::LeftButton);
    QCOMPARE(fresh.micTest->text(), QStringLiteral("Start Microphone"));
    // Later tests need two microphones again, with confsource loaded first so that the rows stay 0
    // and 1. The wait makes sure that the media library has noticed both before the next test
    // begins.
    QVERIFY(PrivatePulseServer::pactl({ "load-module", "module-null-source", "source_name=confsource" }));
    QVERIFY(m_stage.addSource(QStringLiteral("confsource2")));
    QTRY_COMPARE_WITH_TIMEOUT(rtc::RtcDeviceInfo::getMicList().size(), size_t(2), kWaitMs);
}

void tst_ZuWidgetAudio::volumeSliders_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("microphone") << "source";
    QTest::newRow("speaker") << "sink";
}

void tst_ZuWidgetAudio::volumeSliders()
{
    QFETCH(QString, kind);
    const bool mic = kind == QLatin1String("source");
    ZuWidgetAudio *page = openPage();
    QVERIFY(page);
    Controls c(page);
    // Opening the page must already have stored the system's current volume, before any slider is
    // moved.
    QCOMPARE(value(kDevice, mic ? kMicrophoneVolume : kSpeakerVolume).toInt(), DeviceStage::volumePercent(kind));
    ZuCourseSlider *slider = mic ? c.micSlider : c.speakerSlider;
    QSignalSpy changed(ZuSettingsControl::getInstance(), &ZuSettingsControl::deviceChanged);
    // A click at a quarter of the groove sets the value there (the slider jumps to the click).
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() / 4, slider->height() / 2));
    const int volume = slider->value();
    // The exact value depends on the style and the handle size, so a range around 25 is accepted.
    // The value actually reached is then the reference for the server, the stored key and the
    // shared options.
    QVERIFY2(volume > 15 && volume < 35, qPrintable(QString::number(volume)));
    QTRY_COMPARE_WITH_TIMEOUT(DeviceStage::volumePercent(kind), volume, kWaitMs);
    QCOMPARE(value(kDevice, mic ? kMicrophoneVolume : kSpeakerVolume).toInt(), volume);
    // One click has to give exactly one announcement. It carries the id of the device whose volume
    // changed, here the default one, because no other row was picked.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0), QVariantList({ mic ? 1 : 2, mic ? QStringLiteral("confsource") : QStringLiteral("confsink") }));
    const AudioOption option = ZuSettingsControl::getInstance()->getAudioOption();
    QCOMPARE(mic ? option.micVolume : option.speakerVolume, volume);
}

void tst_ZuWidgetAudio::sameValueAsTheDeviceDialog()
{
    ZuWidgetAudio *page = openPage();
    QVERIFY(page);
    QVERIFY(pickRow(Controls(page).micBox, 1));
    const QString fromPage = storedLine(kMicrophone);
    // QSettings writes a QByteArray in this form, so the check proves that the encoded id is
    // stored as bytes and not as plain text.
    QVERIFY(fromPage.startsWith(QStringLiteral("microphone=@ByteArray(")));
    m_page.reset();

    // The device dialog stores the same microphone on its enter button.
    QFile::remove(getSettingFile(QString()));
    ZuRoomSetting dialog;
    dialog.init();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const auto boxes = dialog.findChildren<ZuCourseComboBoxListItem *>();
    QVERIFY(pickRow(boxes.value(1), 1));
    QAbstractButton *enter = nullptr;
    // The object name alone does not identify the button, so the text decides. The pointer stays
    // null if no button carries that text, and the check after the loop catches this.
    for (QPushButton *button : dialog.findChildren<QPushButton *>(QStringLiteral("pbSubmit")))
        if (button->text() == QLatin1String("In the classroom"))
            enter = button;
    QVERIFY(enter && enter->isEnabled());
    QSignalSpy submitted(&dialog, &ZuRoomSetting::signalSubmit);
    QTest::mouseClick(enter, Qt::LeftButton);
    QCOMPARE(storedLine(kMicrophone).toUtf8(), fromPage.toUtf8());
    // The dialog is a local object, so waiting here also keeps it alive until its submit has gone
    // through.
    QVERIFY(submitted.wait(kWaitMs)); // the account is in no other room
}

void tst_ZuWidgetAudio::catalogueTexts_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QStringList>("texts");
    // CATALOGUE_DIR has to be a string literal set by the build, because it is joined with the
    // file name at compile time. The twelve texts in each row must keep the order in which
    // catalogueTexts() collects them.
    const QString dir = QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_");
    const QStringList chinese { "扬声器", "选择设备", "检测扬声器", "输出等级", "音量", "麦克风", "检测麦克风",
        "停止检测", "输入等级", "输入音量", "音频降噪", "回音消除" };
    QTest::newRow("application, Chinese") << dir + "zh_CN.qm" << chinese;
    QTest::newRow("application, English")
        << dir + "en_US.qm"
        << QStringList { "Speaker", "Select Device", "Test", "Output", "Output volume", "MIC", "Test", "Stop Test",
               "Input", "Input volume", "Noise Reduction", "Echo Cancellation" };
    // This catalogue comes from the Qt resources and is named without a suffix; QTranslator also
    // tries the name with .qm added.
    QTest::newRow("plug-in, Chinese") << ":/trans/ZuCourseSetting_CN" << chinese;
}

void tst_ZuWidgetAudio::catalogueTexts()
{
    QFETCH(QString, catalogue);
    QFETCH(QStringList, texts);
    QTranslator translator;
    QVERIFY(translator.load(catalogue));
    // The translator must be installed before the page is built, so that texts set during
    // construction are already looked up in it.
    QCoreApplication::installTranslator(&translator);
    ZuWidgetAudio *page = openPage();
    QVERIFY(page);
    Controls c(page);
    auto labelText = [page](const char *name) { return page->findChild<QLabel *>(QLatin1String(name))->text(); };
    // The stop text is on the button only while a test runs, so it is read between two clicks. The
    // second click brings back the start text, which the list below expects for the same button.
    QTest::mouseClick(c.micTest, Qt::LeftButton);
    const QString stopText = c.micTest->text();
    QTest::mouseClick(c.micTest, Qt::LeftButton);
    const QStringList shown { labelText("labTitle"), labelText("labSpeaker"), c.speakerTest->text(),
        labelText("labSpeakerLevel"), labelText("labSpeakerVolume"), labelText("labTitle2"), c.micTest->text(),
        stopText, labelText("labMicrophoneLevel"), labelText("labMicrophoneVolume"), labelText("labNoiseReduction"),
        labelText("labEliminate") };
    QCOMPARE(shown, texts);
    // The row name becomes part of the file name: "application, Chinese" gives
    // audiopage-application-Chinese.png.
    QVERIFY(shot(page).save(artefact("audiopage-" + QString(QTest::currentDataTag()).replace(", ", "-") + ".png")));
    QVERIFY2(cutLabel(page).isEmpty(), qPrintable(cutLabel(page)));
    // Both buttons switch to the stop text while running, so its width is checked against each of
    // them and not only the one that was clicked.
    for (QPushButton *button : { c.speakerTest, c.micTest })
        QVERIFY2(button->fontMetrics().horizontalAdvance(stopText) <= button->width(), qPrintable(stopText));
    // Takes the catalogue away before the next row. If a check above fails first, the destructor
    // of QTranslator removes it instead.
    QCoreApplication::removeTranslator(&translator);
}

// Creates the application object and runs the slots. The moc file has to be included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_ZuWidgetAudio)
#include "tst_zuwidgetaudio.moc"
