/*
 * Declares the plug-in's entry point, which owns the service object from start to stop.
 */
#pragma once
#include "ctkPluginActivator.h"

#include <QObject>

#include <memory>

class ZuPersonalCenterImpl;

class ZuPersonalCenterActivator : public QObject, public ctkPluginActivator
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "ZUPERSONALCENTER_CHENGLING")
    Q_INTERFACES(ctkPluginActivator)
public:
    ZuPersonalCenterActivator();
    /* Defined in the source file, because unique_ptr needs the complete ZuPersonalCenterImpl to
       delete it. */
    ~ZuPersonalCenterActivator() override;

    void start(ctkPluginContext *context) override;
    void stop(ctkPluginContext *context) override;

private:
    std::unique_ptr<ZuPersonalCenterImpl> m_impl;
};
