#include "zucontrolleractivator.h"

#include "ctkPluginContext.h"
#include "zucontrollerimpl.h"
#include "zucontrollerservice.h"

ZuControllerActivator::ZuControllerActivator() = default;

ZuControllerActivator::~ZuControllerActivator()
{
    delete m_impl;
}

void ZuControllerActivator::start(ctkPluginContext *context)
{
    // A second start after a stop makes a new service object, whose context replaces the controller's.
    delete m_impl;
    m_impl = new ZuControllerImpl(context);
    context->registerService(ZuControllerService_iid, m_impl);
}

void ZuControllerActivator::stop(ctkPluginContext *)
{
    delete m_impl; // unregisters it
    m_impl = nullptr;
}
