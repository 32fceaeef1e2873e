#pragma once
// The audio page of the settings windows: microphone and speaker with their system volumes and tests,
// noise suppression and echo cancellation. Every change is written at once. GUI thread only.
#include "rtcdeviceinfo.h"

#include <QWidget>

#include <vector>

class ZuCourseComboBoxListItem;
class ZuCourseProgressBar;
class ZuCourseSlider;
class ZuCourseSwitch;
class ZuTextButton;

class ZuWidgetAudio : public QWidget
{
    Q_OBJECT
public:
    explicit ZuWidgetAudio(QWidget *parent = nullptr);
    ~ZuWidgetAudio() override;

    // Reads devices, volumes and the two switches; the hosting window calls it each time it shows the page.
    void init();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void initUI();
    void initConnect();
    void onMicrophoneRow(int row);
    void onSpeakerRow(int row);
    void onMicrophoneVolume(int volume);
    void onSpeakerVolume(int volume);
    void onNoiseSuppression(bool on);
    void onEchoCancellation(bool on);
    void onMicrophoneTest();
    void showTestStates(); // the two test buttons' texts
    void onSpeakerTest();
    void saveAudioOption();

    ZuCourseComboBoxListItem *cbSpeaker = nullptr;
    ZuTextButton *pbSubmit = nullptr;
    ZuCourseProgressBar *speakerLevel = nullptr;
    ZuCourseSlider *speakerSlider = nullptr;
    ZuCourseComboBoxListItem *cbMicrophone = nullptr;
    ZuTextButton *pbMicrophone = nullptr;
    ZuCourseProgressBar *microphoneLevel = nullptr;
    ZuCourseSlider *microphoneSlider = nullptr;
    ZuCourseSwitch *nsSwitch = nullptr;
    ZuCourseSwitch *aecSwitch = nullptr;
    std::vector<rtc::RtcDeviceInfo> speakerList;
    std::vector<rtc::RtcDeviceInfo> micList;
    bool micTesting = false;
    bool speakerTesting = false;
    rtc::RtcDeviceInfo currentSpeaker;
    rtc::RtcDeviceInfo currentMic;
    bool ns = false;
    bool aec = false;
    int micVolume = 0;
    int speakerVolume = 0;
};
