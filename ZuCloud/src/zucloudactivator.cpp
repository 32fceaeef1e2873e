/*
 * Owns the cloud service object between start and stop: a repeated start keeps the existing one,
 * and stop destroys it.
 */
#include "zucloudactivator.h"

#include "zucloudimpl.h"

#include <QDebug>

ZuCloudActivator::ZuCloudActivator() = default;

ZuCloudActivator::~ZuCloudActivator() = default;

void ZuCloudActivator::start(ctkPluginContext *context)
{
    if (!m_impl)
        m_impl = std::make_unique<ZuCloudImpl>(context);
}

void ZuCloudActivator::stop(ctkPluginContext *)
{
    qInfo() << "stop cloud plugin";
    m_impl.reset();
}
