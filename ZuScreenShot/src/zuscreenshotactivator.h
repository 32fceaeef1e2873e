/*
 * Owns the plug-in's two service objects, which live from start until stop or destruction.
 */
#pragma once
#include "ctkPluginActivator.h"

#include <QObject>

#include <memory>

class ZuScreenShotImpl;
class ZuScreenShotImplEx;

class ZuScreenShotActivator : public QObject, public ctkPluginActivator
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "ZUSCREENSHOT_CHENGLING")
    Q_INTERFACES(ctkPluginActivator)
public:
    ZuScreenShotActivator();
    /* Defined in the .cpp, where both pointed-to types are complete, as unique_ptr needs to delete
       them. */
    ~ZuScreenShotActivator() override;

    void start(ctkPluginContext *context) override;
    void stop(ctkPluginContext *context) override;

private:
    std::unique_ptr<ZuScreenShotImpl> m_impl;
    std::unique_ptr<ZuScreenShotImplEx> m_service;
};
