/*
 * Holds the video, audio and room options in memory for the whole process, as three structures
 * behind one shared instance. Callers read or replace a whole structure, or go through accessors
 * for single fields. Some single-field setters also emit a signal, for devices and the IP camera
 * only on request, for polling each time. No setter checks its value or compares it with the old
 * one, and no lock guards the fields.
 */
#include "zusettingscontrol.h"

ZuSettingsControl *ZuSettingsControl::getInstance()
{
    static auto *instance = new ZuSettingsControl; // lives until the process ends
    return instance;
}

ZuSettingsControl::ZuSettingsControl() = default;
ZuSettingsControl::~ZuSettingsControl() = default;

VideoOption ZuSettingsControl::getVideoOption() const { return m_video; }
// Replacing a whole structure emits nothing, here and in the audio and room counterparts;
// listeners hear only from the single-field setters that signal.
void ZuSettingsControl::setVideoOption(const VideoOption &option) { m_video = option; }
AudioOption ZuSettingsControl::getAudioOption() const { return m_audio; }
void ZuSettingsControl::setAudioOption(const AudioOption &option) { m_audio = option; }
RoomOption ZuSettingsControl::getRoomOption() const { return m_room; }
void ZuSettingsControl::setRoomOption(const RoomOption &option) { m_room = option; }

bool ZuSettingsControl::aec() const { return m_audio.aec; }
void ZuSettingsControl::setAec(bool on) { m_audio.aec = on; }
bool ZuSettingsControl::ns() const { return m_audio.ns; }
void ZuSettingsControl::setNs(bool on) { m_audio.ns = on; }
bool ZuSettingsControl::autoMute() const { return m_room.autoMute; }
void ZuSettingsControl::setAutoMute(bool on) { m_room.autoMute = on; }
bool ZuSettingsControl::autoStage() const { return m_room.autoStage; }
void ZuSettingsControl::setAutoStage(bool on) { m_room.autoStage = on; }
bool ZuSettingsControl::unMute() const { return m_room.unMute; }
void ZuSettingsControl::setUnMute(bool on) { m_room.unMute = on; }
bool ZuSettingsControl::roomHand() const { return m_room.roomHand; }
void ZuSettingsControl::setRoomHand(bool on) { m_room.roomHand = on; }
bool ZuSettingsControl::ipCamera() const { return m_video.ipCamera; }
QString ZuSettingsControl::cameraUrl() const { return m_video.cameraUrl; }
QString ZuSettingsControl::currentCamera() const { return m_video.currentCamera; }
QString ZuSettingsControl::currentMic() const { return m_audio.currentMic; }
QString ZuSettingsControl::currentSpeaker() const { return m_audio.currentSpeaker; }
bool ZuSettingsControl::polling() const { return m_room.polling; }
int ZuSettingsControl::pollNum() const { return m_room.pollNum; }
int ZuSettingsControl::pollInterval() const { return m_room.pollInterval; }

// The name is stored before the signal, so a directly connected slot already reads the new camera
// from currentCamera().
void ZuSettingsControl::setCurrentCamera(const QString &name, bool notify)
{
    m_video.currentCamera = name;
    if (notify)
        emit deviceChanged(Camera, name);
}

// Here the signal precedes the store: a directly connected slot finds the new name in its
// argument, while currentMic() still returns the previous one.
void ZuSettingsControl::setCurrentMic(const QString &name, bool notify)
{
    if (notify)
        emit deviceChanged(Microphone, name);
    m_audio.currentMic = name;
}

// Same order as for the microphone: signal first, then store.
void ZuSettingsControl::setCurrentSpeaker(const QString &name, bool notify)
{
    if (notify)
        emit deviceChanged(Speaker, name);
    m_audio.currentSpeaker = name;
}

void ZuSettingsControl::setCameraUrl(const QString &url, bool notify)
{
    m_video.cameraUrl = url;
    if (notify)
        emit ipCameraUrlChanged(url);
}

// Switches the flag only; the address set by setCameraUrl stays as it is.
void ZuSettingsControl::setIpCamera(bool on, bool notify)
{
    m_video.ipCamera = on;
    if (notify)
        emit ipCameraChanged(on);
}

// The three polling setters each send the complete state, so a listener needs no further query.
// With polling off, 4 and 10 stored, setPollNum(6) emits (false, 6, 10). Changing all three values
// therefore emits three times, and the first two signals still carry old values.
void ZuSettingsControl::setPolling(bool on)
{
    m_room.polling = on;
    emit pollingChanged(m_room.polling, m_room.pollNum, m_room.pollInterval);
}

void ZuSettingsControl::setPollNum(int count)
{
    m_room.pollNum = count;
    emit pollingChanged(m_room.polling, m_room.pollNum, m_room.pollInterval);
}

void ZuSettingsControl::setPollInterval(int seconds)
{
    m_room.pollInterval = seconds;
    emit pollingChanged(m_room.polling, m_room.pollNum, m_room.pollInterval);
}
