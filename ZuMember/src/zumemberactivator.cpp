/*
 * Creates the plug-in's service object on the first start and destroys it on stop; a repeated
 * start keeps the existing one.
 */
#include "zumemberactivator.h"

#include "zumemberimpl.h"

#include <QDebug>

ZuMemberActivator::ZuMemberActivator() = default;

ZuMemberActivator::~ZuMemberActivator() = default;

void ZuMemberActivator::start(ctkPluginContext *context)
{
    if (!m_impl)
        m_impl = std::make_unique<ZuMemberImpl>(context);
}

void ZuMemberActivator::stop(ctkPluginContext *)
{
    qDebug() << "unload ZuMember";
    m_impl.reset();
}
