/*
 * Creates the service object on start and destroys it on stop; a repeated start keeps the existing
 * one.
 */
#include "zuscreencapactivator.h"

#include "zuscreencapimpl.h"

ZuScreencapActivator::ZuScreencapActivator() = default;

ZuScreencapActivator::~ZuScreencapActivator() = default;

void ZuScreencapActivator::start(ctkPluginContext *context)
{
    if (!m_impl)
        m_impl = std::make_unique<ZuScreencapImpl>(context);
}

void ZuScreencapActivator::stop(ctkPluginContext *) { m_impl.reset(); }
