/*
 * Creates the controller's service object when the plug-in starts and deletes it on stop.
 */
#pragma once
#include "ctkPluginActivator.h"

#include <QObject>

class ZuControllerImpl;

class ZuControllerActivator : public QObject, public ctkPluginActivator
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "ZUCONTROLLER_CHENGLING")
    Q_INTERFACES(ctkPluginActivator)
public:
    ZuControllerActivator();
    ~ZuControllerActivator() override;

    void start(ctkPluginContext *context) override;
    void stop(ctkPluginContext *context) override;

private:
    /* Owned here and null while stopped, so deleting it again does nothing. */
    ZuControllerImpl *m_impl = nullptr;
};
