/*
 * Turns calls on the login service into events on the login topic, which ZuLoginImpl later handles
 * on its own thread. The caller gets no result back, and the two requests differ just in the title
 * passed to post.
 */
#include "zuloginimplex.h"

#include "ctkPluginContext.h"
#include "service/event/ctkEventAdmin.h"

ZuLoginImplEx::ZuLoginImplEx(ctkPluginContext *context)
    : m_context(context)
{
}

ZuLoginImplEx::~ZuLoginImplEx() = default;

void ZuLoginImplEx::backLogin(const QString &username, const QString &pwd)
{
    post(QStringLiteral("backlogin"), username, pwd);
}

void ZuLoginImplEx::switchAccount(const QString &username, const QString &pwd)
{
    post(QStringLiteral("switchaccount"), username, pwd);
}

void ZuLoginImplEx::post(const QString &title, const QString &username, const QString &pwd)
{
    const ctkServiceReference ref = m_context->getServiceReference(QStringLiteral("org.commontk.service.event.EventAdmin"));
    auto *admin = ref ? m_context->getService<ctkEventAdmin>(ref) : nullptr;
    if (!admin)
        return;
    // These property names must stay the ones that ZuLoginImpl::handleEvent reads.
    admin->postEvent(ctkEvent(kZuLoginTopic, { { QStringLiteral("title"), title },
                                               { QStringLiteral("username"), username }, { QStringLiteral("pwd"), pwd } }));
}
