/*
 * Ties one ZuVideoMeetingImpl to the plug-in's running time: start creates it, and stop or the
 * destructor deletes it.
 */
#include "zuvideomeetingactivator.h"

#include "zuvideomeetingimpl.h"

#include <QDebug>
#include <QFile>

ZuVideoMeetingActivator::ZuVideoMeetingActivator() = default;

ZuVideoMeetingActivator::~ZuVideoMeetingActivator() { delete m_impl; }

void ZuVideoMeetingActivator::start(ctkPluginContext *context)
{
    qDebug() << "manifest resource present:" << QFile::exists(QStringLiteral(":/ZuVideoMeeting/META-INF/MANIFEST.MF"));
    if (!m_impl)
        m_impl = new ZuVideoMeetingImpl(context);
}

void ZuVideoMeetingActivator::stop(ctkPluginContext *)
{
    delete m_impl;
    // Lets a later start build a new object and keeps the destructor from deleting twice.
    m_impl = nullptr;
}
