/*
 * Ties the share service's life to the plug-in's: start builds it once, stop destroys it and so
 * withdraws its registrations.
 */
#include "zudesktopshareactivator.h"

#include "zudesktopshareimpl.h"

ZuDesktopShareActivator::ZuDesktopShareActivator() = default;

ZuDesktopShareActivator::~ZuDesktopShareActivator() = default;

void ZuDesktopShareActivator::start(ctkPluginContext *context)
{
    if (!m_impl)
        m_impl = std::make_unique<ZuDesktopShareImpl>(context);
}

void ZuDesktopShareActivator::stop(ctkPluginContext *) { m_impl.reset(); }
