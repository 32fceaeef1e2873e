/*
 * Declares the plug-in's entry point, which owns its three service objects through raw pointers;
 * they are null before the first start and again after each stop, and start relies on that.
 */
#pragma once
#include "ctkPluginActivator.h"

#include <QObject>

class ZuCourseSettingImpl;
class ZuMenuSettingImplEx;
class ZuRoomSettingImplEx;

class ZuCourseSettingActivator : public QObject, public ctkPluginActivator
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "ZUCOURSESETTING_CHENGLING")
    Q_INTERFACES(ctkPluginActivator)
public:
    ZuCourseSettingActivator();
    ~ZuCourseSettingActivator() override;

    void start(ctkPluginContext *context) override;
    void stop(ctkPluginContext *context) override;

private:
    ZuCourseSettingImpl *m_impl = nullptr;
    ZuRoomSettingImplEx *m_roomSetting = nullptr;
    ZuMenuSettingImplEx *m_menuSetting = nullptr;
};
