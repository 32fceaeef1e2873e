#pragma once
#include <QJsonObject>
#include <QObject>

// Services of the settings plug-in for the course plug-in. Found by name through the plug-in context and
// cast by interface id; both run on the GUI thread. Keep the slot order: callers bind by slot.

// The device and course check before a room join. setRoomInfo({"courseID": section id text}), then
// showRoomSetting (blocks in a nested event loop while the full-screen device dialog runs; its result
// is false either way), then isCheckSuccess: true only when the platform accepted the course section.
class ZuRoomSettingService
{
public:
    virtual ~ZuRoomSettingService() = default;
    virtual bool showRoomSetting() = 0;
    virtual bool isCheckSuccess() = 0;
    virtual void setRoomInfo(const QJsonObject &info) = 0;
};

// The room's settings dialog, run modally.
class ZuMenuSettingService
{
public:
    virtual ~ZuMenuSettingService() = default;
    virtual bool showMenuSetting() = 0;
};

#define ZuRoomSettingService_iid "org.zu.service.remote.ZuRoomSettingService"
Q_DECLARE_INTERFACE(ZuRoomSettingService, ZuRoomSettingService_iid)
#define ZuMenuSettingService_iid "org.zu.service.remote.ZuMenuSettingService"
Q_DECLARE_INTERFACE(ZuMenuSettingService, ZuMenuSettingService_iid)
