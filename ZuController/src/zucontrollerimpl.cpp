/*
 * Passes the plug-in context to the controller singleton as the service object is built; events
 * are ignored.
 */
#include "zucontrollerimpl.h"

#include "zumaincontroller.h"

#include <QDebug>

ZuControllerImpl::ZuControllerImpl(ctkPluginContext *context, QObject *parent)
    : QObject(parent)
{
    qDebug() << "init controller";
    ZuMainController::getInstance()->setContext(context);
}

ZuControllerImpl::~ZuControllerImpl() = default;

void ZuControllerImpl::handleEvent(const ctkEvent &) {}
