#pragma once

// A room member as the session library carries it: the member's room information (JSON) with the
// transport's user id and name. Registered as the meta-type "User" (and "Sdk::User").

#include "zusdk_global.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace Sdk {

class ZUSDK_EXPORT User
{
public:
    User();
    User(const QString &uuid, int role, const QString &name, bool videoOn, bool audioOn, bool videoMuted,
        bool audioMuted, bool authorised, bool handRaised, bool onStage);

    QString userId() const { return m_uuid; }
    void setUserId(const QString &uuid) { m_uuid = uuid; }
    QString userName() const { return m_name; }
    void setUserName(const QString &name) { m_name = name; }
    QString headImg() const { return m_headImg; }
    void setHeadImg(const QString &url) { m_headImg = url; }

    // Compact JSON: "userId", "role", "name", "headImg", "video", "audio", "videoMute", "audioMute",
    // "auth", "hand", "stage", and "drawRights" and "stageRights" when those lists are not empty.
    QString toJson() const;
    static User fromJson(const QString &json);
    // "userId", "name", "headImg".
    QVariantMap toVariantMap() const;
    // Reads the toJson keys; flags may be bools, numbers (0/1) or texts ("true", "1"), as a device sends
    // them in its "userlist".
    static User fromVariantMap(const QVariantMap &map);

    bool operator==(const User &other) const { return m_uuid == other.m_uuid; }
    bool operator!=(const User &other) const { return !(*this == other); }

    int role = 0; // 1: the room's master
    bool videoOn = false;
    bool audioOn = false;
    bool videoMuted = false;
    bool audioMuted = false;
    bool authorised = false;
    bool handRaised = false;
    bool onStage = false;
    // Only the master's record carries it: the members the master has given the drawing right. Other
    // clients learn a member's right from it, never from that member's own "auth".
    QStringList drawRights;
    // Only the master's record carries it: the members the master has put on stage. Other clients take a
    // member's own "stage" only for a member named here.
    QStringList stageRights;
    static constexpr int kMaxDrawRights = 1000; // more entries than that are not read (either list)

private:
    QString m_uuid;
    QString m_name;
    QString m_headImg;
};

// The head-picture cache file of a member's picture address: the application's local data folder +
// "/imageCache/via/" + the hex SHA-1 of the whole address + ".png" (the picture is stored as PNG
// whatever it was fetched as). Distinct addresses name distinct files, whatever their last path part.
// Empty for an empty address. The folder is not created.
ZUSDK_EXPORT QString headImageCachePath(const QString &address);

} // namespace Sdk

Q_DECLARE_METATYPE(Sdk::User)
