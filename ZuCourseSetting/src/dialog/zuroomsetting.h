#pragma once
// The full-screen device dialog that precedes every room join: the chosen camera's picture fills the
// dialog, a side panel chooses and tests camera, microphone and speaker. GUI thread only.
#include "rtcdeviceinfo.h"

#include <QDialog>
#include <QImage>
#include <QMetaObject>

#include <memory>
#include <vector>

class QLabel;
class QScreen;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class RtspPlayer;
class ZuBorderShadow;
class ZuCourseComboBoxListItem;
class ZuCourseProgressBar;
class ZuCourseSlider;
class ZuLatestFrame;
class ZuCourseSwitch;
class ZuTextButton;
class QTimer;
namespace Sdk {
class Rpc;
}

// A dialog that paints its picture scaled over the whole of itself. Both dialogs are exported from the
// plug-in file.
class Q_DECL_EXPORT ZuVideoPreviewWidget : public QDialog
{
    Q_OBJECT
public:
    explicit ZuVideoPreviewWidget(QWidget *parent = nullptr);
    ~ZuVideoPreviewWidget() override;

    void setImage(const QImage &image);
    const QImage &currentImage() const { return image; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // After image changed: repaints dirty. An opaque picture covers the whole dialog, so the dialog's
    // background is then not painted under it.
    void pictureChanged(const QRegion &dirty);

    QImage image;
};

class Q_DECL_EXPORT ZuRoomSetting : public ZuVideoPreviewWidget
{
    Q_OBJECT
    // How long the entry waits for the other sign-in's answer to call 24; tests shorten it.
    Q_PROPERTY(int signOutWaitMs READ signOutWaitMs WRITE setSignOutWaitMs)
public:
    explicit ZuRoomSetting(QWidget *parent = nullptr);
    ~ZuRoomSetting() override;

    // Fills the lists from the system, restores the stored choices, starts the tests and goes full screen.
    void init();
    void initIpCamera(bool on);
    void initScreentDefault();
    void resetCameraImage();
    void saveAudioOption();
    void saveCameraOption();
    void setCameraStatus(bool on);
    void startSelectedCamera();

    int cameraTestId() const { return m_cameraTestId; }
    // Asks the session library whether the classroom's recording device is free.
    void initMqttArm();
    int signOutWaitMs() const { return m_signOutWaitMs; }
    void setSignOutWaitMs(int ms) { m_signOutWaitMs = ms; }

signals:
    void signalCancel();
    void signalSubmit();

public slots:
    // Escape, a window close and the cancel button end here.
    void reject() override;

protected:
    void hideEvent(QHideEvent *event) override;

private slots:
    // Room calls of type 25, delivered by the session library's dispatcher.
    void onRpcResponse(const Sdk::Rpc &rpc);

private:
    void buildPairedView();
    void onEnterClicked();
    void onGroupList(const QString &userId, int count);
    void showPairText(const char *source); // the pairing message, in the language shown now and later
    void onMqttArmAnswer(int result, const QString &ip, const QString &msg);
    void onRecordingSwitch(bool on);
    // The hall's settings window, to pair a recording device; a pairing there rebuilds this dialog.
    void openSettings();
    void onRedetect();
    void submit();
    void initUI();
    void initConnect();
    void onCameraRow(int row);
    bool isIpCamera(const rtc::RtcDeviceInfo &camera) const;
    void onMicRow(int row);
    void onSpeakerRow(int row);
    void onCameraSwitch(bool on);
    void onMicSwitch(bool on);
    void onSpeakerSwitch(bool on);
    void onMicSliderReleased();
    void onSpeakerSliderReleased();
    void onSpeakerTestClicked();
    void onLocalCameraYuv(int cameraId, const QByteArray &frame, int length, int width, int height);
    void showCameraFrame();
    void updatePicture();
    void onMicLevel(unsigned int level);
    void onSpeakerLevel(unsigned int level);
    void startTest(const rtc::RtcDeviceInfo &camera, int id);
    void stopTest();
    void showView(bool pairedDevice);
    void centrePlaceholder();
    QWidget *deviceRow(QVBoxLayout *into, int leftMargin, QWidget *label, QWidget *control, bool stretchBefore);

    QScreen *m_screen = nullptr;
    ZuBorderShadow *m_shadow = nullptr;
    QWidget *m_topBar = nullptr;
    QWidget *m_panel = nullptr;
    QWidget *m_container = nullptr;
    QLabel *m_topLine = nullptr;
    QStackedWidget *m_views = nullptr;
    QWidget *m_pairedView = nullptr;
    QWidget *m_deviceView = nullptr;
    ZuCourseSwitch *m_recordingSwitch = nullptr;
    ZuTextButton *m_settingButton = nullptr;
    QLabel *m_settingIcon = nullptr;
    ZuCourseSwitch *m_cameraSwitch = nullptr;
    ZuCourseComboBoxListItem *m_cameraBox = nullptr;
    ZuCourseSwitch *m_micSwitch = nullptr;
    ZuCourseComboBoxListItem *m_micBox = nullptr;
    ZuCourseProgressBar *m_micLevelBar = nullptr;
    ZuCourseSlider *m_micVolumeSlider = nullptr;
    ZuCourseSwitch *m_speakerSwitch = nullptr;
    ZuCourseComboBoxListItem *m_speakerBox = nullptr;
    ZuTextButton *m_speakerTestButton = nullptr;
    bool m_speakerTestOn = false;
    ZuCourseProgressBar *m_speakerLevelBar = nullptr;
    ZuCourseSlider *m_speakerVolumeSlider = nullptr;
    ZuTextButton *m_cancelButton = nullptr;
    ZuTextButton *m_enterButton = nullptr;
    ZuTextButton *m_redetectButton = nullptr;
    QStackedWidget *m_bottomStack = nullptr;
    QLabel *m_pairDeviceLabel = nullptr;
    QStackedWidget *m_pairStates = nullptr;
    QWidget *m_pairStarting = nullptr;
    QWidget *m_pairMessage = nullptr;
    QWidget *m_pairSuccess = nullptr;
    QLabel *m_pairText = nullptr;
    const char *m_pairTextSource
        = QT_TR_NOOP("The current device is in class. Continuing the class will end the current class");
    QTimer *m_signOutTimer = nullptr;
    int m_signOutWaitMs = 15000;
    // The enter button's group list query is unanswered; other answers are someone else's.
    bool m_groupListPending = false;
    QMetaObject::Connection m_mqttAnswer;
    QLabel *m_cameraPlaceholder = nullptr;
    int m_cameraTestId = -1;
    std::unique_ptr<ZuLatestFrame> m_cameraFrame; // the newest test frame not yet shown
    RtspPlayer *m_streamPlayer = nullptr;
    std::vector<rtc::RtcDeviceInfo> m_cameras;
    std::vector<rtc::RtcDeviceInfo> m_microphones;
    std::vector<rtc::RtcDeviceInfo> m_speakers;
    rtc::RtcDeviceInfo m_camera;
    rtc::RtcDeviceInfo m_speaker;
    rtc::RtcDeviceInfo m_microphone;
    bool m_noiseSuppression = false;
    bool m_echoCancellation = false;
    bool m_noCamera = false;
};
