/*
 * Stores and reads the plug-in's settings and converts device ids and switches to and from their
 * stored form. The accessors build a short-lived COption on the path from getSettingFile() for a
 * single operation, so no open settings object is shared between calls.
 */
#include "zusettingkeys.h"

#include "coption.h"
#include "rtcdeviceinfo.h"
#include "zusettingscontrol.h"

#include <QCoreApplication>

#include <QFile>

namespace ZuSettingKeys {

// For example "ab" becomes "YWI=" in Base64 and then "5957493d" in hex; decodeDeviceId() must undo
// the two steps in reverse order.
QByteArray encodeDeviceId(const QString &uuid) { return uuid.toUtf8().toBase64().toHex(); }

QString decodeDeviceId(const QVariant &stored)
{
    return QString::fromUtf8(QByteArray::fromBase64(QByteArray::fromHex(stored.toByteArray())));
}

bool switchIsOn(const QVariant &stored, bool whenMissing)
{
    // Only an absent value takes the fallback; an empty stored text counts as off.
    if (!stored.isValid())
        return whenMissing;
    return stored.toString() == kOpen;
}

QVariant value(const QString &group, const QString &key, const QVariant &defaultValue)
{
    COption option(getSettingFile(QString()));
    return option.getOption(group, key, defaultValue);
}

void setValue(const QString &group, const QString &key, const QVariant &value)
{
    COption option(getSettingFile(QString()));
    option.setOption(group, key, value);
}

bool exists(const QString &group, const QString &key)
{
    COption option(getSettingFile(QString()));
    return option.isExistKey(group, key);
}

void setCameraUrl(const QString &url)
{
    const QString file = getSettingFile(QString());
    // The temporary COption is gone at the end of this statement, before the permissions are set
    // on the same path.
    COption(file).setOption(kDevice, kIpCameraUrl, url);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

void publishAudioOption(const QString &speakerUuid, const QString &micUuid, bool ns, bool aec)
{
    AudioOption option;
    option.currentSpeaker = speakerUuid;
    option.speakerVolume = rtc::RtcDeviceInfo::getSysSoundVolume();
    option.currentMic = micUuid;
    option.micVolume = rtc::RtcDeviceInfo::getSysMicVolume();
    option.ns = ns;
    option.aec = aec;
    ZuSettingsControl::getInstance()->setAudioOption(option);
}

QString testSoundPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/config/sound.raw"); }

} // namespace ZuSettingKeys
