/*
 * Builds the course service on start, registers it with the plug-in context and deletes it on
 * stop; a null m_impl means stopped, so a repeated start changes nothing.
 */
#include "zucourseactivator.h"

#include "ctkPluginContext.h"
#include "zucourseimpl.h"

ZuCourseActivator::ZuCourseActivator() = default;

ZuCourseActivator::~ZuCourseActivator() { delete m_impl; }

void ZuCourseActivator::start(ctkPluginContext *context)
{
    if (m_impl)
        return;
    m_impl = new ZuCourseImpl(context);
    context->registerService(
        ZuCoreInterface_iid, m_impl, { { QStringLiteral("pluginSymbolicName"), QStringLiteral("ZuCourse") } });
}

void ZuCourseActivator::stop(ctkPluginContext *)
{
    delete m_impl;
    m_impl = nullptr;
}
