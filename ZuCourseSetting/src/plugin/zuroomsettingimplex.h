#pragma once
// The settings plug-in's services for the course plug-in: the device dialog and course check before a
// room join, and the room's settings dialog. GUI thread.
#include "zuroomsettingservice.h"

#include <QJsonObject>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

class ZuRoomSetting;
class ctkPluginContext;

class ZuRoomSettingImplEx : public QObject, public ZuRoomSettingService
{
    Q_OBJECT
    Q_INTERFACES(ZuRoomSettingService)
public:
    explicit ZuRoomSettingImplEx(ctkPluginContext *context);
    ~ZuRoomSettingImplEx() override;

    bool showRoomSetting() override;
    bool isCheckSuccess() override;
    void setRoomInfo(const QJsonObject &info) override;

signals:
    void signalCancel();
    void signalSubmit();
    void sigCheckSuccess();

private:
    void sendCourseCheck();
    void onCourseCheck(bool status, const QString &msg, int code);
    void dropCourseCheck();

    ctkPluginContext *m_context = nullptr;
    QJsonObject m_roomInfo;
    bool m_checkSuccess = false;
    // Only the answer to this service's own check counts; other users of the HTTP client keep theirs.
    QMetaObject::Connection m_checkAnswer;
};

class ZuMenuSettingImplEx : public QObject, public ZuMenuSettingService
{
    Q_OBJECT
    Q_INTERFACES(ZuMenuSettingService)
public:
    explicit ZuMenuSettingImplEx(ctkPluginContext *context);
    ~ZuMenuSettingImplEx() override;

    bool showMenuSetting() override;

private:
    ctkPluginContext *m_context = nullptr;
};
