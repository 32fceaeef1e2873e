/*
 * Entry point the plug-in loader finds through the metadata below; it owns the one service object,
 * which exists only between start and stop.
 */
#pragma once
#include "ctkPluginActivator.h"

#include <QObject>

#include <memory>

class ZuRandomImpl;

class ZuRandomActivator : public QObject, public ctkPluginActivator
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "ZURANDOM_CHENGLING")
    Q_INTERFACES(ctkPluginActivator)
public:
    ZuRandomActivator();
    ~ZuRandomActivator() override;

    void start(ctkPluginContext *context) override;
    void stop(ctkPluginContext *context) override;

private:
    std::unique_ptr<ZuRandomImpl> m_impl;
};
