/*
 * Plug-in entry point whose unique_ptr ties the service object's life to start and stop; the
 * destructor is defined where ZuMemberImpl is complete.
 */
#pragma once
#include "ctkPluginActivator.h"

#include <QObject>

#include <memory>

class ZuMemberImpl;

class ZuMemberActivator : public QObject, public ctkPluginActivator
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "ZUMEMBER_CHENGLING")
    Q_INTERFACES(ctkPluginActivator)
public:
    ZuMemberActivator();
    ~ZuMemberActivator() override;

    void start(ctkPluginContext *context) override;
    void stop(ctkPluginContext *context) override;

private:
    std::unique_ptr<ZuMemberImpl> m_impl;
};
