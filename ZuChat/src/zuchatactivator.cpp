/*
 * Creates the chat plugin's implementation on start and destroys it on stop; a repeated start
 * keeps the existing one.
 */
#include "zuchatactivator.h"

#include "zuchatimpl.h"

#include <QDebug>

ZuChatActivator::ZuChatActivator() = default;

ZuChatActivator::~ZuChatActivator() = default;

void ZuChatActivator::start(ctkPluginContext *context)
{
    if (!m_impl)
        m_impl = std::make_unique<ZuChatImpl>(context);
}

void ZuChatActivator::stop(ctkPluginContext *)
{
    qDebug() << "unload ZuChat";
    m_impl.reset();
}
