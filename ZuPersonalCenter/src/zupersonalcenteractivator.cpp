/*
 * Ties the service object's life to the plug-in's: start builds it, its constructor registers it
 * with the framework, and stop destroys it.
 */
#include "zupersonalcenteractivator.h"

#include "zupersonalcenterimpl.h"

ZuPersonalCenterActivator::ZuPersonalCenterActivator() = default;

ZuPersonalCenterActivator::~ZuPersonalCenterActivator() = default;

void ZuPersonalCenterActivator::start(ctkPluginContext *context)
{
    if (!m_impl) // a second start keeps the first service
        m_impl = std::make_unique<ZuPersonalCenterImpl>(context);
}

void ZuPersonalCenterActivator::stop(ctkPluginContext *) { m_impl.reset(); }
