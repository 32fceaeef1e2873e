/*
 * The plug-in's entry point for the CTK framework, owning the service object between start and
 * stop.
 */
#pragma once
#include "ctkPluginActivator.h"

#include <QObject>

#include <memory>

class ZuScreencapImpl;

class ZuScreencapActivator : public QObject, public ctkPluginActivator
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "ZUSCREENCAP_CHENGLING")
    Q_INTERFACES(ctkPluginActivator)
public:
    ZuScreencapActivator();
    /* Defined in the source file, where ZuScreencapImpl is complete, as unique_ptr needs to delete
       it. */
    ~ZuScreencapActivator() override;

    void start(ctkPluginContext *context) override;
    void stop(ctkPluginContext *context) override;

private:
    std::unique_ptr<ZuScreencapImpl> m_impl;
};
