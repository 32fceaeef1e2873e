/*
 * Ties the service object's life to the plug-in's: start creates it once, a repeated start keeps
 * it, stop destroys it.
 */
#include "zurandomactivator.h"

#include "zurandomimpl.h"

#include <QDebug>

ZuRandomActivator::ZuRandomActivator() = default;

ZuRandomActivator::~ZuRandomActivator() = default;

void ZuRandomActivator::start(ctkPluginContext *context)
{
    if (!m_impl)
        m_impl = std::make_unique<ZuRandomImpl>(context);
}

void ZuRandomActivator::stop(ctkPluginContext *)
{
    qDebug() << "unload ZuRandom";
    m_impl.reset();
}
