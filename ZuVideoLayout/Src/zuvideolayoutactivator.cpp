/*
 * Creates the layout implementation at a start that finds none and deletes it at stop, while the
 * service object is made once and reused by later starts.
 */
#include "zuvideolayoutactivator.h"

#include "zuvideolayoutimpl.h"
#include "zuvideolayoutserviceimpl.h"

#include <QDebug>
#include <QFile>

ZuVideoLayoutActivator::ZuVideoLayoutActivator() = default;

ZuVideoLayoutActivator::~ZuVideoLayoutActivator() { delete m_impl; }

void ZuVideoLayoutActivator::start(ctkPluginContext *context)
{
    qDebug() << "ZuVideoLayout manifest exists:"
             << QFile::exists(QStringLiteral(":/ZuVideoLayout/META-INF/MANIFEST.MF"));
    if (m_impl)
        return; // a second start keeps the first service object
    m_impl = new ZuVideoLayoutImpl(context);
    if (!m_service)
        m_service = new ZuVideoLayoutServiceImpl(context);
}

void ZuVideoLayoutActivator::stop(ctkPluginContext *)
{
    delete m_impl;
    // Null lets a later start build a new object and makes the destructor's delete do nothing.
    m_impl = nullptr;
}
