/*
 * Ties one ZuBoardWidgetImpl to the plug-in's running time: start creates and registers it, and
 * stop takes the registrations back before destroying it.
 */
#include "zuboardwidgetactivator.h"

#include "zuboardwidgetimpl.h"

#include "ctkPluginContext.h"
#include "service/event/ctkEventConstants.h"

#include <QDebug>

ZuBoardWidgetActivator::ZuBoardWidgetActivator() = default;

ZuBoardWidgetActivator::~ZuBoardWidgetActivator() = default;

void ZuBoardWidgetActivator::start(ctkPluginContext *context)
{
    // A repeated start keeps the existing object and its registrations.
    if (m_impl)
        return;
    m_impl = std::make_unique<ZuBoardWidgetImpl>(context);
    m_coreRegistration = context->registerService(ZuCoreInterface_iid, m_impl.get());
    // Nothing posts this topic; its events are only logged.
    m_receiveRegistration = context->registerService(ctkEventHandler_iid, m_impl.get(),
        { { ctkEventConstants::EVENT_TOPIC, QStringLiteral("org/chengling/remote/receive") } });
}

void ZuBoardWidgetActivator::stop(ctkPluginContext *)
{
    // The registry holds a plain pointer to m_impl, so both registrations must go before the
    // reset.
    m_receiveRegistration.unregister();
    m_coreRegistration.unregister();
    m_impl.reset();
}
