/*
 * Plug-in entry point that owns ZuCloudImpl, which is only forward declared here, so constructor
 * and destructor are defined where the type is complete.
 */
#pragma once
#include "ctkPluginActivator.h"

#include <QObject>

#include <memory>

class ZuCloudImpl;

class ZuCloudActivator : public QObject, public ctkPluginActivator
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "ZUCLOUD_CHENGLING")
    Q_INTERFACES(ctkPluginActivator)
public:
    ZuCloudActivator();
    ~ZuCloudActivator() override;

    void start(ctkPluginContext *context) override;
    void stop(ctkPluginContext *context) override;

private:
    std::unique_ptr<ZuCloudImpl> m_impl;
};
