/*
 * Ties one ZuRoomManagerImpl to the plug-in's start and stop; the raw pointer owns it, and null
 * means no service object exists.
 */
#pragma once
#include "ctkPluginActivator.h"

#include <QObject>

class ZuRoomManagerImpl;

class ZuRoomManagerActivator : public QObject, public ctkPluginActivator
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "ZUROOMMANAGER_CHENGLING")
    Q_INTERFACES(ctkPluginActivator)
public:
    ZuRoomManagerActivator();
    ~ZuRoomManagerActivator() override;

    void start(ctkPluginContext *context) override;
    void stop(ctkPluginContext *context) override;

private:
    ZuRoomManagerImpl *m_impl = nullptr;
};
