#pragma once
#include "zucontroller_global.h"

#include <QObject>
#include <QString>

struct VideoOption
{
    QString currentCamera;
    bool ipCamera = false;
    QString cameraUrl;
    bool spare1 = true;
    bool interlace = false; // [device] "CameraInterlace"
    bool d3d = true;        // [device] "CameraD3D"
    bool spare2 = true;
};

struct AudioOption
{
    QString currentSpeaker;
    int speakerVolume = 0;
    QString currentMic;
    int micVolume = 0;
    bool ns = true;
    bool aec = true;
};

struct RoomOption
{
    bool roomHand = true;
    bool polling = true;
    int pollNum = 5;
    int pollInterval = 15;
    bool accessSound = true; // [room] "accessSound"
    bool accessTips = true;  // [room] "accessTips"
    bool autoMute = true;
    bool autoStage = true;   // [room] "autoStage"
    bool unMute = true;
    int width = 1280;
    int height = 720;
};

// The process-wide current device and room options, in memory only (the settings plug-in persists them).
// GUI thread; signals are emitted directly from the setters.
class ZUCONTROLLER_EXPORT ZuSettingsControl : public QObject
{
    Q_OBJECT
public:
    enum DeviceKind { Microphone = 1, Speaker = 2, Camera = 3 };

    static ZuSettingsControl *getInstance();
    ~ZuSettingsControl() override;

    VideoOption getVideoOption() const;
    void setVideoOption(const VideoOption &option);
    AudioOption getAudioOption() const;
    void setAudioOption(const AudioOption &option);
    RoomOption getRoomOption() const;
    void setRoomOption(const RoomOption &option);

    bool aec() const;
    void setAec(bool on);
    bool ns() const;
    void setNs(bool on);
    bool autoMute() const;
    void setAutoMute(bool on);
    bool autoStage() const;
    void setAutoStage(bool on);
    bool unMute() const;
    void setUnMute(bool on);
    bool roomHand() const;
    void setRoomHand(bool on);
    bool ipCamera() const;
    QString cameraUrl() const;
    QString currentCamera() const;
    QString currentMic() const;
    QString currentSpeaker() const;
    bool polling() const;
    int pollNum() const;
    int pollInterval() const;

    // Camera: stored, then notified. Microphone and speaker: notified, then stored, so a receiver of
    // deviceChanged still reads the previous microphone or speaker.
    void setCurrentCamera(const QString &name, bool notify);
    void setCurrentMic(const QString &name, bool notify);
    void setCurrentSpeaker(const QString &name, bool notify);
    void setCameraUrl(const QString &url, bool notify);
    void setIpCamera(bool on, bool notify);
    void setPolling(bool on);
    void setPollNum(int count);
    void setPollInterval(int seconds);

signals:
    void deviceChanged(int kind, const QString &name);
    void pollingChanged(bool polling, int pollNum, int pollInterval);
    void ipCameraChanged(bool on);
    void ipCameraUrlChanged(const QString &url);
    void resolutionChanged(int row);

private:
    ZuSettingsControl();
    VideoOption m_video;
    AudioOption m_audio;
    RoomOption m_room;
};
