/*
 * Ties the implementation object's life to the plugin's: start creates and registers it, and does
 * nothing when one already exists.
 */
#include "zudocumentactivator.h"

#include "zudocumentimpl.h"

#include "ctkPluginContext.h"
#include "service/event/ctkEventConstants.h"

ZuDocumentActivator::ZuDocumentActivator() = default;

ZuDocumentActivator::~ZuDocumentActivator() = default;

void ZuDocumentActivator::start(ctkPluginContext *context)
{
    if (m_impl)
        return;
    m_impl = std::make_unique<ZuDocumentImpl>(context);
    // Nothing posts this topic.
    m_receiveRegistration = context->registerService(ctkEventHandler_iid, m_impl.get(),
        { { ctkEventConstants::EVENT_TOPIC, QStringLiteral("org/chengling/remote/receive") } });
}

void ZuDocumentActivator::stop(ctkPluginContext *)
{
    // Withdrawn before the object is destroyed, so that the framework does not keep a handler that
    // is gone.
    m_receiveRegistration.unregister();
    m_impl.reset();
}
