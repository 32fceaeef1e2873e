/*
 * Creates the room manager's service object when the plug-in starts and deletes it at stop.
 */
#include "zuroommanageractivator.h"

#include "zuroommanagerimpl.h"

#include <QDebug>

ZuRoomManagerActivator::ZuRoomManagerActivator() = default;

ZuRoomManagerActivator::~ZuRoomManagerActivator()
{
    delete m_impl;
}

void ZuRoomManagerActivator::start(ctkPluginContext *context)
{
    if (!m_impl)
        m_impl = new ZuRoomManagerImpl(context);
}

void ZuRoomManagerActivator::stop(ctkPluginContext *)
{
    qDebug() << "ZuRoomManager stop";
    delete m_impl;
    // The destructor deletes this pointer too, so it must not dangle.
    m_impl = nullptr;
}
