#pragma once
// The keys the settings plug-in keeps in "setting.ini" and "video.ini", and the forms of their values.
#include <QByteArray>
#include <QString>
#include <QVariant>

namespace ZuSettingKeys {

// Groups of setting.ini and video.ini.
inline const QString kDevice = QStringLiteral("device");
inline const QString kAudio = QStringLiteral("audio");
inline const QString kRoom = QStringLiteral("room");
inline const QString kUser = QStringLiteral("user");
inline const QString kRecord = QStringLiteral("Record");
inline const QString kVideoCodec = QStringLiteral("video_codec");

// [device]
inline const QString kCamera = QStringLiteral("camera");
inline const QString kMicrophone = QStringLiteral("microphone");
inline const QString kSpeaker = QStringLiteral("speaker");
inline const QString kMicrophoneVolume = QStringLiteral("MicrophoneVolume");
inline const QString kSpeakerVolume = QStringLiteral("SpeakerVolume");
inline const QString kMicrophoneOpen = QStringLiteral("MicrophoneOpen");
inline const QString kSpeakerOpen = QStringLiteral("SpeakerOpen");
inline const QString kCameraOpen = QStringLiteral("CameraOpen");
inline const QString kCameraTempUuid = QStringLiteral("CameraTempUUID");
inline const QString kIpCamera = QStringLiteral("ipCamera");
inline const QString kIpCameraUrl = QStringLiteral("ipCameraUrl");
inline const QString kDefinition = QStringLiteral("Definition");
inline const QString kCameraInterlace = QStringLiteral("CameraInterlace");
inline const QString kCameraD3D = QStringLiteral("CameraD3D");
inline const QString kOpenDevice = QStringLiteral("OpenDevice");
inline const QString kOpenDeviceRoom = QStringLiteral("OpenDeviceRoom");
// [audio]
inline const QString kNs = QStringLiteral("ns");
inline const QString kAec = QStringLiteral("aec");
// [room]
inline const QString kAccessTips = QStringLiteral("accessTips");
inline const QString kAccessSound = QStringLiteral("accessSound");
inline const QString kAutoStage = QStringLiteral("autoStage");
// [user]
inline const QString kMqttIp = QStringLiteral("mqttip");
inline const QString kMqttRoomId = QStringLiteral("mqttRoomId");
inline const QString kMqttRoomName = QStringLiteral("mqttRoomName");
inline const QString kBldId = QStringLiteral("bldId");
inline const QString kBldLevelId = QStringLiteral("bldLevelId");
inline const QString kRoomId = QStringLiteral("roomId");
// [Record]
inline const QString kPath = QStringLiteral("path");
inline const QString kWidth = QStringLiteral("width");
inline const QString kHeight = QStringLiteral("height");
// [video_codec]
inline const QString kCodec = QStringLiteral("codec");
inline const QString kCodec2 = QStringLiteral("codec2");

// Switch values.
inline const QString kOpen = QStringLiteral("open");
inline const QString kClose = QStringLiteral("close");

// A device uuid as stored: the lower-case hex text of the Base64 text of its bytes (a byte array, so
// Qt's INI form "@ByteArray(...)"). An empty uuid stores an empty array.
QByteArray encodeDeviceId(const QString &uuid);
// The stored value back to the uuid; an absent or empty value gives an empty text.
QString decodeDeviceId(const QVariant &stored);

// The one reader of an open/close switch: "open" is on, "close" or anything else off, a missing value
// falls back to whenMissing.
bool switchIsOn(const QVariant &stored, bool whenMissing);
inline QString switchValue(bool on) { return on ? kOpen : kClose; }

// Reads and writes setting.ini (getSettingFile) through COption.
QVariant value(const QString &group, const QString &key, const QVariant &defaultValue = QVariant());
void setValue(const QString &group, const QString &key, const QVariant &value);
bool exists(const QString &group, const QString &key);
// [device] "ipCameraUrl" may carry a camera password: after writing it the file is its owner's alone.
void setCameraUrl(const QString &url);

// Replaces ZuSettingsControl's audio record with the chosen devices (uuids), the system volumes as they
// are now and the two switches.
void publishAudioOption(const QString &speakerUuid, const QString &micUuid, bool ns, bool aec);
// The speaker test's sound beside the program.
QString testSoundPath();

} // namespace ZuSettingKeys
