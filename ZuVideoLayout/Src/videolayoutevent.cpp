/*
 * Looks the event admin up afresh on each call instead of keeping a pointer to it. postEvent is
 * asynchronous, so the caller does not wait for the handlers.
 */
#include "videolayoutevent.h"

#include "ctkPluginContext.h"
#include "service/event/ctkEventAdmin.h"

void postVideoLayoutEvent(ctkPluginContext *context, const ctkDictionary &properties)
{
    const ctkServiceReference reference = context->getServiceReference(QStringLiteral(ctkEventAdmin_iid));
    QObject *service = reference ? context->getService(reference) : nullptr;
    if (auto *admin = qobject_cast<ctkEventAdmin *>(service))
        admin->postEvent(ctkEvent(QStringLiteral("org/chengling/ZuRemote/videoLayout"), properties));
}
