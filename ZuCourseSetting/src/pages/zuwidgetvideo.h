#pragma once
// The video page of the settings windows: the local camera, the definition, a network camera by URL,
// and the de-interlacing, D3D and hardware-encoding switches. Mode 1 (the hall's window) tests the
// chosen camera and stores it; mode 3 (the room menu's window) hands the choice to ZuSettingsControl.
// GUI thread only.
#include "rtcdeviceinfo.h"

#include <QWidget>

#include <memory>
#include <vector>

class QLineEdit;
class RtspPlayer;
class ZuCourseComboBoxListItem;
class ZuCourseSwitch;
class ZuLatestFrame;
class ZuTextButton;
class ZuVideoPreviewWidget;

class ZuWidgetVideo : public QWidget
{
    Q_OBJECT
public:
    explicit ZuWidgetVideo(QWidget *parent = nullptr);
    ~ZuWidgetVideo() override;

    void setPageMode(int mode);
    // Reads the cameras and the stored choices; the hosting window calls it each time it shows the page.
    void init();
    void stopTest();
    void startSelectedDefault();

    int pageMode() const { return mode; }
    // The id of the last camera test (-1 before the first); frames under another id are not shown.
    int cameraTestId() const { return m_cameraTestId; }

signals:
    void signalStopTest();

protected:
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    static QStringList definitionTexts();
    void initUI();
    void initConnect();
    void onCameraRow(int row);
    void onDefinitionRow(int row);
    void onWebcamSwitch(bool on);
    void onUrlEdited();
    void onSubmit();
    void onStreamResult(bool result);
    void onCameraFrame(int cameraId, const QByteArray &frame, int length, int width, int height);
    void showCameraFrame();
    void onInterlaceSwitch(bool on);
    void onD3DSwitch(bool on);
    void onEncodeSwitch(bool on);
    void showFrame(const QByteArray &frame, int width, int height);
    void resetPreviewStyle();

    QWidget *hostWidget = nullptr;
    ZuCourseComboBoxListItem *cbDevice = nullptr;
    ZuCourseComboBoxListItem *m_definitionCombox = nullptr;
    ZuCourseSwitch *m_switchUseWebcam = nullptr;
    QLineEdit *leDeviceInspection = nullptr;
    ZuTextButton *m_pbDeviceInspection = nullptr;
    ZuVideoPreviewWidget *preview = nullptr;
    ZuCourseSwitch *interlaceSwitch = nullptr;
    ZuCourseSwitch *d3dSwitch = nullptr;
    ZuCourseSwitch *encodeSwitch = nullptr;
    QWidget *widgetEI = nullptr;
    int m_cameraTestId = -1;
    std::unique_ptr<ZuLatestFrame> m_cameraFrame; // the newest test frame not yet shown
    RtspPlayer *player = nullptr;
    rtc::RtcDeviceInfo currentCamera;
    std::vector<rtc::RtcDeviceInfo> cameraList;
    int mode = 1;
};
