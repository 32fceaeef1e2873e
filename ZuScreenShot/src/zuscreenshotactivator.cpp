/*
 * Creates the plug-in's two service objects at start, unless they already exist, and destroys them
 * at stop in reverse order of creation.
 */
#include "zuscreenshotactivator.h"

#include "zuscreenshotimpl.h"

ZuScreenShotActivator::ZuScreenShotActivator() = default;

ZuScreenShotActivator::~ZuScreenShotActivator() = default;

void ZuScreenShotActivator::start(ctkPluginContext *context)
{
    if (!m_impl)
        m_impl = std::make_unique<ZuScreenShotImpl>(context);
    if (!m_service)
        m_service = std::make_unique<ZuScreenShotImplEx>(context);
}

void ZuScreenShotActivator::stop(ctkPluginContext *)
{
    m_service.reset();
    m_impl.reset();
}
