/*
 * Builds the plug-in's three service objects when the framework starts it, registers each with the
 * plug-in context, and deletes them on stop or destruction. Each pointer doubles as the "already
 * registered" mark, so a second start without a stop in between creates and registers nothing
 * twice.
 */
#include "zucoursesettingactivator.h"

#include "ctkPluginContext.h"
#include "zucoursesettingimpl.h"
#include "zucoreinterface.h"
#include "zuroomsettingimplex.h"

#include <QDebug>

ZuCourseSettingActivator::ZuCourseSettingActivator() = default;

ZuCourseSettingActivator::~ZuCourseSettingActivator()
{
    delete m_impl;
    delete m_roomSetting;
    delete m_menuSetting;
}

void ZuCourseSettingActivator::start(ctkPluginContext *context)
{
    if (!m_impl) {
        m_impl = new ZuCourseSettingImpl(context);
        context->registerService(
            ZuCoreInterface_iid, m_impl, { { QStringLiteral("pluginSymbolicName"), QStringLiteral("ZuCourseSetting") } });
    }
    if (!m_roomSetting) {
        m_roomSetting = new ZuRoomSettingImplEx(context);
        context->registerService(ZuRoomSettingService_iid, m_roomSetting);
    }
    if (!m_menuSetting) {
        m_menuSetting = new ZuMenuSettingImplEx(context);
        context->registerService(ZuMenuSettingService_iid, m_menuSetting);
    }
}

void ZuCourseSettingActivator::stop(ctkPluginContext *)
{
    qDebug() << "unload ZuCourseSetting";
    // The framework drops a stopped plug-in's registrations; the objects go with them.
    delete m_impl;
    // Null again, so that a later start builds a new object and the destructor's delete does
    // nothing.
    m_impl = nullptr;
    delete m_roomSetting;
    m_roomSetting = nullptr;
    delete m_menuSetting;
    m_menuSetting = nullptr;
}
