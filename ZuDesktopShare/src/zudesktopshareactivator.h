/*
 * Declares the plug-in's entry point, owner of the share service between start and stop.
 */
#pragma once
#include "ctkPluginActivator.h"

#include <QObject>

#include <memory>

class ZuDesktopShareImpl;

class ZuDesktopShareActivator : public QObject, public ctkPluginActivator
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "ZUDESKTOPSHARE_CHENGLING")
    Q_INTERFACES(ctkPluginActivator)
public:
    ZuDesktopShareActivator();
    /* Defined in the source file, because unique_ptr needs the complete ZuDesktopShareImpl to
       delete it. */
    ~ZuDesktopShareActivator() override;

    void start(ctkPluginContext *context) override;
    void stop(ctkPluginContext *context) override;

private:
    std::unique_ptr<ZuDesktopShareImpl> m_impl;
};
