/*
 * Builds the plug-in's two service objects on start and tears them down in reverse order on stop;
 * each is made when absent, so a repeated start registers neither twice.
 */
#include "zuloginactivator.h"

#include "ctkPluginContext.h"
#include "zuloginimpl.h"
#include "zuloginimplex.h"

ZuLoginActivator::ZuLoginActivator() = default;

ZuLoginActivator::~ZuLoginActivator() = default;

void ZuLoginActivator::start(ctkPluginContext *context)
{
    if (!m_impl)
        m_impl = std::make_unique<ZuLoginImpl>(context);
    if (!m_implEx) {
        m_implEx = std::make_unique<ZuLoginImplEx>(context);
        context->registerService(ZuLoginService_iid, m_implEx.get());
    }
}

void ZuLoginActivator::stop(ctkPluginContext *)
{
    m_implEx.reset(); // its registration ends with the object
    m_impl.reset();
}
