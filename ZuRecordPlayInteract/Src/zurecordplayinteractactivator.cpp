/*
 * Ties the plug-in's service object to the framework's life cycle: start builds it, and its
 * constructor registers the services; stop destroys it, which withdraws them.
 */
#include "zurecordplayinteractactivator.h"

#include "zurecordplayinteractimpl.h"

#include <QDebug>
#include <QFile>

ZuRecordPlayInteractActivator::ZuRecordPlayInteractActivator() = default;

ZuRecordPlayInteractActivator::~ZuRecordPlayInteractActivator() = default;

void ZuRecordPlayInteractActivator::start(ctkPluginContext *context)
{
    qDebug() << "manifest resource present:"
             << QFile::exists(QStringLiteral(":/ZuRecordPlayInteract/META-INF/MANIFEST.MF"));
    // A repeated start keeps the existing object, so nothing is registered twice.
    if (!m_impl)
        m_impl = std::make_unique<ZuRecordPlayInteractImpl>(context);
}

void ZuRecordPlayInteractActivator::stop(ctkPluginContext *) { m_impl.reset(); }
