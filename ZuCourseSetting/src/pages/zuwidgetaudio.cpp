/*
 * Shows the speaker and microphone controls and keeps the settings file, the audio engine and the
 * page in step. The constructor builds the widgets and connects them; init() then loads devices,
 * volumes and switches, and has to run before the pickers and tests have devices to work on.
 * Device and volume changes are stored, published as one combined option by saveAudioOption() and
 * announced through deviceChanged; the two switches are stored and passed to ZuSettingsControl and
 * Confera instead. A combo box row is used as an index into micList or speakerList, so boxes and
 * lists must keep the same order.
 */
#include "zuwidgetaudio.h"

#include "confera.h"
#include "coption.h"
#include "mediasession.h"
#include "zucoursewidgets.h"
#include "zupagerows.h"
#include "zuretranslate.h"
#include "zusettingkeys.h"
#include "zusettingscontrol.h"
#include "zutextbutton.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace ZuSettingKeys;
using namespace ZuPageRows;

namespace {

rtc::Confera *confera() { return rtc::Confera::getInstance(); }

QString uuidOf(const rtc::RtcDeviceInfo &device) { return QString::fromStdString(device.deviceUuid()); }

// Keeps the order and length of the list, so row n of a combo box is element n of the vector.
// Devices with the same name stay separate rows; dropping duplicates here would shift the rows
// that onMicrophoneRow() and onSpeakerRow() look up.
QStringList namesOf(const std::vector<rtc::RtcDeviceInfo> &devices)
{
    QStringList names;
    for (const rtc::RtcDeviceInfo &device : devices)
        names << QString::fromStdString(device.deviceName());
    return names;
}

// Takes the empty text as a function, not a string, so that it can be translated afresh each time
// the binding runs.
ZuCourseComboBoxListItem *deviceBox(QWidget *parent, const std::function<QString()> &emptyText)
{
    auto *box = new ZuCourseComboBoxListItem(parent);
    box->setFixedSize(263, 30);
    // emptyText is captured by copy because the binding can run long after the caller's function
    // object has gone.
    ZuRetranslate::bind(box, [box, emptyText] { box->setEmptyText(emptyText()); });
    box->updateStyle();
    return box;
}

// Callers pass an empty text here: showTestStates() writes the real one, which depends on whether
// a test is running.
ZuTextButton *testButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new ZuTextButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(79, 30);
    button->setText(text);
    button->updateStyle();
    return button;
}

// Levels reach this 0 to 255 range through ZuCourseProgressBar::levelValue(), as connected in
// initConnect().
ZuCourseProgressBar *levelMeter(QWidget *parent)
{
    auto *bar = new ZuCourseProgressBar(parent);
    bar->setFixedSize(267, 8);
    bar->setRange(0, 255);
    bar->setValue(0);
    return bar;
}

// The range 0 to 100 is used unscaled in both directions: init() puts the system volume straight
// into the slider, and the volume handlers pass the slider's value straight to the system.
ZuCourseSlider *volumeSlider(QWidget *parent)
{
    auto *slider = new ZuCourseSlider(parent);
    slider->setFixedSize(267, 24);
    slider->setSliderOrientation(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setValue(0);
    return slider;
}

// Open means the function is on. This is just the starting look; init() sets the switch from the
// stored value.
ZuCourseSwitch *openSwitch(QWidget *parent)
{
    auto *sw = new ZuCourseSwitch(parent);
    sw->setFixedSize(30, 21);
    sw->setOpen(true);
    return sw;
}

} // namespace

ZuWidgetAudio::ZuWidgetAudio(QWidget *parent)
    : QWidget(parent)
{
    // The widgets come first, since initConnect() dereferences the pointers that initUI() fills.
    // No device is read until init().
    initUI();
    initConnect();
}

ZuWidgetAudio::~ZuWidgetAudio() = default;

void ZuWidgetAudio::initUI()
{
    // The page shares its object name (and so its style) with the about page.
    setObjectName(QStringLiteral("ZuWidgetAbout"));
    // The selector names this one widget, so the transparent background does not spread to the
    // child controls. It has to match the object name set just above.
    setStyleSheet(QStringLiteral("QWidget#ZuWidgetAbout{background: transparent;border: 0px;}"));
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const auto emptyText = [] { return tr("No equipment"); };

    QHBoxLayout *r = row(rows, 15, 0);
    // QT_TRANSLATE_NOOP marks the literal for the translation tools and returns it untranslated;
    // the translation is looked up later. The context given to ZuRetranslate::text must therefore
    // equal the one in the macro.
    r->addWidget(ZuRetranslate::text(
        label(this, "labTitle", QString(), 0, 18), "ZuWidgetAudio", QT_TRANSLATE_NOOP("ZuWidgetAudio", "The speaker")));
    r->addStretch();
    r = row(rows, 13, 20);
    r->addWidget(ZuRetranslate::text(label(this, "labSpeaker", QString(), 100, 18), "ZuWidgetAudio",
        QT_TRANSLATE_NOOP("ZuWidgetAudio", "Select Device")));
    r->addSpacing(20);
    cbSpeaker = deviceBox(this, emptyText);
    r->addWidget(cbSpeaker);
    r->addSpacing(7);
    // This is the button of the speaker test, whatever its name says: initConnect() ties it to
    // onSpeakerTest().
    pbSubmit = testButton(this, "pbSubmit", QString());
    r->addWidget(pbSubmit);
    r->addStretch();
    r = row(rows, 13, 20);
    r->addWidget(ZuRetranslate::text(label(this, "labSpeakerLevel", QString(), 100, 18), "ZuWidgetAudio",
        QT_TRANSLATE_NOOP("ZuWidgetAudio", "The output level")));
    r->addSpacing(20);
    speakerLevel = levelMeter(this);
    r->addWidget(speakerLevel);
    r->addStretch();
    r = row(rows, 13, 20);
    r->addWidget(ZuRetranslate::text(label(this, "labSpeakerVolume", QString(), 100, 18), "ZuWidgetAudio",
        QT_TRANSLATE_NOOP("ZuWidgetAudio", "The volume")));
    r->addSpacing(20);
    speakerSlider = volumeSlider(this);
    r->addWidget(speakerSlider);
    r->addStretch();
    row(rows, 10, 20)->addWidget(separator(this, "labLine"));

    r = row(rows, 15, 0);
    r->addWidget(ZuRetranslate::text(label(this, "labTitle2", QString(), 0, 18), "ZuWidgetAudio",
        QT_TRANSLATE_NOOP("ZuWidgetAudio", "The Microphone")));
    r->addStretch();
    r = row(rows, 13, 20);
    // As wide as the speaker's label, so that both device boxes line up.
    r->addWidget(ZuRetranslate::text(label(this, "labMicrophone", QString(), 100, 18), "ZuWidgetAudio",
        QT_TRANSLATE_NOOP("ZuWidgetAudio", "Select Device")));
    r->addSpacing(20);
    cbMicrophone = deviceBox(this, emptyText);
    r->addWidget(cbMicrophone);
    r->addSpacing(7);
    // showTestStates() writes to both test buttons, so its binding may only follow once this
    // second button exists.
    pbMicrophone = testButton(this, "pbMicrophone", QString());
    // The test buttons read as the tests' states; made again at a language change.
    ZuRetranslate::bind(this, [this] { showTestStates(); });
    r->addWidget(pbMicrophone);
    r->addStretch();
    r = row(rows, 13, 20);
    r->addWidget(ZuRetranslate::text(label(this, "labMicrophoneLevel", QString(), 100, 18), "ZuWidgetAudio",
        QT_TRANSLATE_NOOP("ZuWidgetAudio", "Input level")));
    r->addSpacing(20);
    microphoneLevel = levelMeter(this);
    r->addWidget(microphoneLevel);
    r->addStretch();
    r = row(rows, 13, 20);
    r->addWidget(ZuRetranslate::text(label(this, "labMicrophoneVolume", QString(), 100, 18), "ZuWidgetAudio",
        QT_TRANSLATE_NOOP("ZuWidgetAudio", "Input volume")));
    r->addSpacing(20);
    microphoneSlider = volumeSlider(this);
    r->addWidget(microphoneSlider);
    r->addStretch();
    row(rows, 10, 20)->addWidget(separator(this, "labLine"));

    r = row(rows, 5, 20);
    r->addWidget(ZuRetranslate::text(label(this, "labNoiseReduction", QString(), 0, 18), "ZuWidgetAudio",
        QT_TRANSLATE_NOOP("ZuWidgetAudio", "The audio noise reduction")));
    r->addStretch();
    nsSwitch = openSwitch(this);
    r->addWidget(nsSwitch);
    row(rows, 8, 20)->addWidget(separator(this, "labEliminateLine"));
    r = row(rows, 5, 20);
    r->addWidget(ZuRetranslate::text(label(this, "labEliminate", QString(), 0, 18), "ZuWidgetAudio",
        QT_TRANSLATE_NOOP("ZuWidgetAudio", "Reply to eliminate")));
    r->addStretch();
    aecSwitch = openSwitch(this);
    r->addWidget(aecSwitch);
    rows->addStretch();
}

// Connects the controls to their handlers and the media session's level signals to the two meters.
void ZuWidgetAudio::initConnect()
{
    connect(pbSubmit, &QPushButton::clicked, this, &ZuWidgetAudio::onSpeakerTest);
    connect(pbMicrophone, &QPushButton::clicked, this, &ZuWidgetAudio::onMicrophoneTest);
    connect(cbMicrophone, &ZuCourseComboBoxListItem::signalCurrentRow, this, &ZuWidgetAudio::onMicrophoneRow,
        Qt::UniqueConnection);
    connect(cbSpeaker, &ZuCourseComboBoxListItem::signalCurrentRow, this, &ZuWidgetAudio::onSpeakerRow,
        Qt::UniqueConnection);
    ZuSdk::MediaSession *media = ZuSdk::MediaSession::getInstance();
    // The meter is the connection's context object: Qt drops the connection when the meter is
    // destroyed and runs the lambda in the meter's thread, even if the level is emitted from
    // another one.
    connect(media, &ZuSdk::MediaSession::playFileVolumeLevel, speakerLevel,
        [this](unsigned int level) { speakerLevel->setValue(ZuCourseProgressBar::levelValue(level)); });
    // This does not look at micTesting, so the meter follows each level the session reports, test
    // or no test.
    connect(media, &ZuSdk::MediaSession::localVolumeLevel, microphoneLevel,
        [this](unsigned int level) { microphoneLevel->setValue(ZuCourseProgressBar::levelValue(level)); });
    connect(speakerSlider, &ZuRemoteSlider::sigSliderReleased, this, &ZuWidgetAudio::onSpeakerVolume);
    connect(microphoneSlider, &ZuRemoteSlider::sigSliderReleased, this, &ZuWidgetAudio::onMicrophoneVolume);
    connect(nsSwitch, &ZuCourseSwitch::signalClicked, this, &ZuWidgetAudio::onNoiseSuppression);
    connect(aecSwitch, &ZuCourseSwitch::signalClicked, this, &ZuWidgetAudio::onEchoCancellation);
}

// Reloads everything the page shows and applies the two switches to the session. If a device list
// is empty, the box, the current device and the volume member of that kind keep their earlier
// values. The new list is assigned before its box is refilled, so a row signal raised by the
// refill is checked against the new devices.
void ZuWidgetAudio::init()
{
    COption option(getSettingFile(QString()));

    micList = rtc::RtcDeviceInfo::getMicList();
    if (!micList.empty()) {
        cbMicrophone->clear();
        cbMicrophone->setItems(namesOf(micList));
        // The identifier is stored in encoded form by onMicrophoneRow(). An empty result means
        // that no microphone was chosen yet, and the first one in the list becomes current.
        const QString stored = decodeDeviceId(option.getOption(kDevice, kMicrophone, QVariant()));
        if (!stored.isEmpty()) {
            currentMic = rtc::RtcDeviceInfo::getMicInfoByUuid(stored.toStdString());
            qDebug() << "mic index" << currentMic.deviceIndex() << QString::fromStdString(currentMic.deviceName());
            // The device index doubles as the row. A stored microphone with index 2 selects row 2;
            // one that is no longer found has index -1, and row 0 with the first device takes its
            // place.
            if (currentMic.deviceIndex() != -1) {
                cbMicrophone->setCurrentIndex(currentMic.deviceIndex());
            } else {
                cbMicrophone->setCurrentIndex(0);
                currentMic = micList.front();
            }
        } else {
            currentMic = micList.front();
        }
        micVolume = rtc::RtcDeviceInfo::getSysMicVolume();
    }

    speakerList = rtc::RtcDeviceInfo::getSoundList();
    if (!speakerList.empty()) {
        cbSpeaker->clear();
        cbSpeaker->setItems(namesOf(speakerList));
        // The page shows the system's default speaker, whatever was stored.
        currentSpeaker = rtc::RtcDeviceInfo::getDefaultSound();
        // Index -1 means no usable default was reported, so the first speaker stands in and the
        // box shows row 0.
        if (currentSpeaker.deviceIndex() == -1) {
            cbSpeaker->setCurrentIndex(0);
            currentSpeaker = speakerList.front();
        } else {
            cbSpeaker->setCurrentIndex(currentSpeaker.deviceIndex());
        }
        speakerVolume = rtc::RtcDeviceInfo::getSysSoundVolume();
    }

    // Volumes go from the system to the file, not back: the stored numbers are overwritten with
    // what was just read and are not used to set the system volume.
    option.setOption(kDevice, kMicrophoneVolume, micVolume);
    option.setOption(kDevice, kSpeakerVolume, speakerVolume);
    microphoneSlider->setValue(micVolume);
    speakerSlider->setValue(speakerVolume);

    // Only a missing key is filled in, so a switch the user turned off stays off. Writing the
    // default before the reads below lets them find a value on the first run.
    if (!option.isExistKey(kAudio, kNs)) {
        option.setOption(kAudio, kNs, kOpen);
        nsSwitch->setOpen(true);
    }
    if (!option.isExistKey(kAudio, kAec)) {
        option.setOption(kAudio, kAec, kOpen);
        aecSwitch->setOpen(true);
    }
    ns = switchIsOn(option.getOption(kAudio, kNs, QVariant()), true);
    aec = switchIsOn(option.getOption(kAudio, kAec, QVariant()), true);
    nsSwitch->setOpen(ns);
    aecSwitch->setOpen(aec);

    // Applied on each load, even when nothing changed, so that the control object and the engine
    // start from the stored state without a click.
    ZuSettingsControl::getInstance()->setNs(ns);
    ZuSettingsControl::getInstance()->setAec(aec);
    confera()->setAecStatus(aec);
    confera()->setNsStatus(ns);
}

void ZuWidgetAudio::onMicrophoneRow(int row)
{
    // The combo box may still show rows of an earlier, longer list: those are no device of this one.
    if (row < 0 || row >= int(micList.size()))
        return;
    currentMic = micList[size_t(row)];
    if (currentMic.deviceIndex() == -1)
        return;
    const QString uuid = uuidOf(currentMic);
    // currentMic is already set at this point, which saveAudioOption() below relies on: it reads
    // the current devices from the members, not from arguments.
    setValue(kDevice, kMicrophone, encodeDeviceId(uuid));
    microphoneSlider->setValue(rtc::RtcDeviceInfo::getSysMicVolume());
    saveAudioOption();
    emit ZuSettingsControl::getInstance()->deviceChanged(ZuSettingsControl::Microphone, uuid);
}

// Stores the chosen speaker, makes it the system's default, then publishes and announces it.
void ZuWidgetAudio::onSpeakerRow(int row)
{
    // With two speakers, rows 0 and 1 pass; row 2 or -1 is ignored and the current speaker stays.
    if (row < 0 || row >= int(speakerList.size()))
        return;
    currentSpeaker = speakerList[size_t(row)];
    if (currentSpeaker.deviceIndex() == -1)
        return;
    const QString uuid = uuidOf(currentSpeaker);
    setValue(kDevice, kSpeaker, encodeDeviceId(uuid));
    speakerSlider->setValue(rtc::RtcDeviceInfo::getSysSoundVolume());
    // init() shows the system's default speaker and not the stored one, so this call is what keeps
    // the choice on the page at the next load.
    rtc::RtcDeviceInfo::setDefaultSound(currentSpeaker);
    saveAudioOption();
    emit ZuSettingsControl::getInstance()->deviceChanged(ZuSettingsControl::Speaker, uuid);
}

// Sets the system volume first, then stores and publishes it. The announcement is the same
// deviceChanged signal a new device sends, here with the unchanged identifier, so receivers cannot
// tell the two cases apart by its arguments.
void ZuWidgetAudio::onMicrophoneVolume(int volume)
{
    qDebug() << "microphoneVolume" << volume;
    rtc::RtcDeviceInfo::setSysMicVolume(volume);
    setValue(kDevice, kMicrophoneVolume, volume);
    saveAudioOption();
    emit ZuSettingsControl::getInstance()->deviceChanged(ZuSettingsControl::Microphone, uuidOf(currentMic));
}

void ZuWidgetAudio::onSpeakerVolume(int volume)
{
    qDebug() << "speakerVolume" << volume;
    rtc::RtcDeviceInfo::setSysSoundVolume(volume);
    setValue(kDevice, kSpeakerVolume, volume);
    saveAudioOption();
    emit ZuSettingsControl::getInstance()->deviceChanged(ZuSettingsControl::Speaker, uuidOf(currentSpeaker));
}

// Besides storing and applying the value, this updates ns, which saveAudioOption() passes on with
// the next device or volume change.
void ZuWidgetAudio::onNoiseSuppression(bool on)
{
    ns = on;
    setValue(kAudio, kNs, switchValue(on));
    ZuSettingsControl::getInstance()->setNs(on);
    confera()->setNsStatus(on);
}

// Works like onNoiseSuppression(): member, file, control object, then engine.
void ZuWidgetAudio::onEchoCancellation(bool on)
{
    aec = on;
    setValue(kAudio, kAec, switchValue(on));
    ZuSettingsControl::getInstance()->setAec(on);
    confera()->setAecStatus(on);
}

// Each text names what the next click does, so a running test reads "Stop". tr() is called on each
// run, which makes this usable for language changes as well.
void ZuWidgetAudio::showTestStates()
{
    pbMicrophone->setText(micTesting ? tr("Stop Microphone") : tr("Start Microphone"));
    pbSubmit->setText(speakerTesting ? tr("Stop Speaker") : tr("Start Speaker"));
}

// Without a microphone nothing happens: flag and text stay as they are. Otherwise the flag flips
// first, because both the text and the start or stop choice depend on its new value.
void ZuWidgetAudio::onMicrophoneTest()
{
    if (micList.empty())
        return;
    micTesting = !micTesting;
    showTestStates();
    if (micTesting)
        confera()->startMicTest(currentMic, nullptr, nullptr);
    else
        confera()->stopMicTest();
}

// Same toggle as the microphone test, playing the file from testSoundPath() on the current
// speaker.
void ZuWidgetAudio::onSpeakerTest()
{
    if (speakerList.empty())
        return;
    speakerTesting = !speakerTesting;
    showTestStates();
    if (speakerTesting)
        confera()->startSoundTest(currentSpeaker, testSoundPath().toStdString(), nullptr, nullptr);
    else
        confera()->stopSoundTest();
}

// Publishes both devices and both switches together, so one changed value is sent along with the
// three unchanged ones.
void ZuWidgetAudio::saveAudioOption()
{
    publishAudioOption(uuidOf(currentSpeaker), uuidOf(currentMic), ns, aec);
}

// Ends both tests when the page goes out of sight, so that neither the microphone nor the test
// sound runs on behind another page. The stops are called whether or not a test is running.
void ZuWidgetAudio::hideEvent(QHideEvent *event)
{
    // The flags and the buttons' texts stay: the next click toggles from where the user left them.
    confera()->stopMicTest();
    confera()->stopSoundTest();
    // A meter holds its last value until a new level arrives; without this reset the page could
    // reopen with a bar left from the stopped test.
    microphoneLevel->setValue(0);
    speakerLevel->setValue(0);
    QWidget::hideEvent(event);
}
